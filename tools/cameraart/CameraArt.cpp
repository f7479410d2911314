// Makes the camera screens' pictures: the strips and masks, the grid, the
// trigger and its marks, the mode and option buttons with their selected
// looks, and the focus and exposure markers.

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "artwork/ArtworkTool.h"
#include "artwork/Raster.h"
#include "artwork/Shapes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const QColor kSelected(255, 204, 0);

// Icons are drawn in a 40-point square, centred in the picture and scaled to its shorter side.
using Icon = void (*)(QPainter&, const QColor&);

void flashIcon(QPainter& p, const QColor& color)
{
    QPainterPath bolt;
    bolt.moveTo(22, 8);
    bolt.lineTo(13, 22);
    bolt.lineTo(20, 22);
    bolt.lineTo(18, 32);
    bolt.lineTo(27, 18);
    bolt.lineTo(20, 18);
    bolt.closeSubpath();
    p.setPen(artwork::linePen(color, 1.8));
    p.setBrush(color == kSelected ? QBrush(color) : Qt::NoBrush);
    p.drawPath(bolt);
}

void rotateIcon(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(11, 11, 18, 18);
    p.drawArc(ring, 30 * 16, 150 * 16);
    p.drawArc(ring, 210 * 16, 150 * 16);
    p.drawLine(QPointF(27.8, 15.5), QPointF(28.4, 10.5));
    p.drawLine(QPointF(27.8, 15.5), QPointF(23, 14.5));
    p.drawLine(QPointF(12.2, 24.5), QPointF(11.6, 29.5));
    p.drawLine(QPointF(12.2, 24.5), QPointF(17, 25.5));
}

void cameraIcon(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(artwork::cameraOutlinePath({9, 14}));
}

void videoIcon(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 13, 17, 14), 2, 2);
    QPainterPath lens;
    lens.moveTo(25, 18);
    lens.lineTo(32, 14);
    lens.lineTo(32, 26);
    lens.lineTo(25, 22);
    p.drawPath(lens);
}

void moreIcon(QPainter& p, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (double x : {12.0, 20.0, 28.0})
        p.drawEllipse(QPointF(x, 20), 2.3, 2.3);
}

void squareIcon(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(11, 11, 18, 18));
}

void gridIcon(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(11, 11, 18, 18));
    for (double at : {17.0, 23.0}) {
        p.drawLine(QPointF(at, 11), QPointF(at, 29));
        p.drawLine(QPointF(11, at), QPointF(29, at));
    }
}

void geotagIcon(QPainter& p, const QColor& color)
{
    QPainterPath pin;
    pin.moveTo(20, 31);
    pin.cubicTo(13, 22, 12, 19, 12, 16.5);
    pin.arcTo(QRectF(12, 8.5, 16, 16), 180, -180);
    pin.cubicTo(28, 19, 27, 22, 20, 31);
    p.setPen(artwork::linePen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pin);
    p.drawEllipse(QPointF(20, 16.5), 3, 3);
}

void whiteBalanceIcon(QPainter& p, const QColor& color)
{
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, "WB");
    p.setPen(artwork::linePen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 12, 24, 16), 3, 3);
}

void cloudIcon(QPainter& p, const QColor& color)
{
    QPainterPath cloud;
    cloud.moveTo(13, 27);
    cloud.arcTo(QRectF(8, 18, 10, 9), 270, -180);
    cloud.arcTo(QRectF(13, 11, 14, 13), 180, -180);
    cloud.arcTo(QRectF(23, 17, 10, 10), 90, -180);
    cloud.closeSubpath();
    p.setPen(artwork::linePen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cloud);
}

void closeIcon(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 2.2));
    p.drawLine(QPointF(12, 12), QPointF(28, 28));
    p.drawLine(QPointF(28, 12), QPointF(12, 28));
}

void triggerMark(QPainter& p, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(20, 20), 20, 20);
}

void triggerRing(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(20, 20), 17.5, 17.5);
}

// Square brackets at the corners, yellow.
void focusMarker(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    for (int corner = 0; corner < 4; ++corner) {
        const double sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
        const QPointF at(20 - sx * 17, 20 - sy * 17);
        p.drawLine(at, at + QPointF(sx * 7, 0));
        p.drawLine(at, at + QPointF(0, sy * 7));
    }
    p.drawLine(QPointF(20, 3), QPointF(20, 6));
    p.drawLine(QPointF(20, 34), QPointF(20, 37));
    p.drawLine(QPointF(3, 20), QPointF(6, 20));
    p.drawLine(QPointF(34, 20), QPointF(37, 20));
}

// A ring with short rays, a sun.
void exposureMarker(QPainter& p, const QColor& color)
{
    p.setPen(artwork::linePen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(20, 20), 11, 11);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        p.drawLine(QPointF(20 + 14 * std::cos(a), 20 + 14 * std::sin(a)),
                   QPointF(20 + 17.5 * std::cos(a), 20 + 17.5 * std::sin(a)));
    }
}

QImage icon(QSize pixels, double scale, QSizeF points, Icon draw, const QColor& color)
{
    QImage image = artwork::transparentCanvas(pixels.width(), pixels.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    const double side = std::min(points.width(), points.height());
    p.translate((points.width() - side) / 2, (points.height() - side) / 2);
    p.scale(side / 40, side / 40);
    draw(p, color);
    return image;
}

// A translucent dark strip; the masks of the square crop use it as well.
QImage strip(QSize pixels, double)
{
    QImage image = artwork::transparentCanvas(pixels.width(), pixels.height());
    image.fill(QColor(0, 0, 0, 150));
    return image;
}

// Thin lines dividing the preview into thirds.
QImage gridPicture(QSize pixels, double scale)
{
    QImage image = artwork::transparentCanvas(pixels.width(), pixels.height());
    QPainter p(&image);
    p.setPen(QPen(QColor(255, 255, 255, 150), scale * 0.75));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(pixels.width() * i / 3.0, 0), QPointF(pixels.width() * i / 3.0, pixels.height()));
        p.drawLine(QPointF(0, pixels.height() * i / 3.0), QPointF(pixels.width(), pixels.height() * i / 3.0));
    }
    return image;
}

void writeBundle(const std::filesystem::path& bundle)
{
    struct Picture {
        const char* name;
        QSize points;
        Icon draw;
        QColor color;
    };
    const Picture icons[] = {
        {"camera_button_flash", {40, 40}, flashIcon, Qt::white},
        {"camera_button_flash_selected", {40, 40}, flashIcon, kSelected},
        {"camera_button_rotate", {40, 40}, rotateIcon, Qt::white},
        {"camera_button_cloud", {40, 40}, cloudIcon, Qt::white},
        {"camera_icon", {40, 40}, cameraIcon, Qt::white},
        {"video_icon", {40, 40}, videoIcon, Qt::white},
        {"camera_button_more", {50, 50}, moreIcon, Qt::white},
        {"camera_square", {38, 42}, squareIcon, Qt::white},
        {"camera_square_selected", {38, 42}, squareIcon, kSelected},
        {"camera_grid_button", {27, 41}, gridIcon, Qt::white},
        {"camera_grid_button_selected", {27, 41}, gridIcon, kSelected},
        {"camera_geotag", {45, 42}, geotagIcon, Qt::white},
        {"camera_geotag_selected", {45, 42}, geotagIcon, kSelected},
        {"camera_WB", {45, 42}, whiteBalanceIcon, Qt::white},
        {"camera_WB_selected", {45, 42}, whiteBalanceIcon, kSelected},
        {"camera_button_trigger_background", {85, 75}, triggerRing, Qt::white},
        {"camera_button_trigger_camera", {51, 51}, triggerMark, Qt::white},
        {"camera_focus_icon", {65, 65}, focusMarker, kSelected},
        {"camera_exposure_icon", {78, 78}, exposureMarker, kSelected},
        // The plain camera view's controls.
        {"flip", {30, 30}, rotateIcon, Qt::white},
        {"flipSelected", {30, 30}, rotateIcon, kSelected},
        {"flash", {30, 30}, flashIcon, Qt::white},
        {"flashSelected", {30, 30}, flashIcon, kSelected},
        {"cameraGridNormal", {30, 30}, gridIcon, Qt::white},
        {"cameraGridSelected", {30, 30}, gridIcon, kSelected},
        {"close", {30, 30}, closeIcon, Qt::white},
        {"trigger", {66, 66}, triggerRing, Qt::black},
    };
    for (const auto& picture : icons)
        artwork::writeScaledVariants(bundle, picture.name, picture.points, [&](QSize pixels, double scale) {
            return icon(pixels, scale, QSizeF(picture.points), picture.draw, picture.color);
        });
    artwork::writeScaledVariants(bundle, "camera_top_rectangle", {320, 41}, strip);
    artwork::writeScaledVariants(bundle, "camera_bottom_rectangle", {570, 102}, strip);
    artwork::writeScaledVariants(bundle, "camera_grid", {320, 524}, gridPicture);
}

}  // namespace

int main(int argc, char** argv)
{
    return artwork::runArtworkTool(argc, argv, {writeBundle, [](const std::string&, artwork::PackageArchive&) {
                                                    return false;
                                                }});
}
