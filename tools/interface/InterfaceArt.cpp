// Makes the program's own pictures: the header bar's logo and icons, the
// editor's tab-bar icons, the empty cell's placeholder, the text palette's
// button and backdrop, the share targets' badges, and the fallbacks of the
// package artwork.

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "artwork/ArtworkTool.h"
#include "artwork/Raster.h"
#include "artwork/Shapes.h"
#include "artwork/Typeface.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr QSize kHeaderButtonPoints{44, 44};

// A drawing in points on a transparent canvas of the given pixels.
QImage drawn(QSize pixels, double scale, const std::function<void(QPainter&)>& draw)
{
    QImage image = artwork::transparentCanvas(pixels.width(), pixels.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    return image;
}

// Header icons: white lines 2 points wide in the middle 24 points of a 44-point button.
void settingsIcon(QPainter& p)
{
    QPainterPath gear;
    const QPointF c(22, 22);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * kPi / (teeth * 4) - kPi / 2;
        const double r = (i % 4 == 0 || i % 4 == 1) ? 11.5 : 8.6;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? gear.moveTo(q) : gear.lineTo(q);
    }
    gear.closeSubpath();
    p.setPen(artwork::linePen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(gear);
    p.drawEllipse(c, 3.6, 3.6);
}

void shareIcon(QPainter& p)
{
    p.setPen(artwork::linePen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(17, 19);
    tray.lineTo(14, 19);
    tray.lineTo(14, 33);
    tray.lineTo(30, 33);
    tray.lineTo(30, 19);
    tray.lineTo(27, 19);
    p.drawPath(tray);
    p.drawLine(QPointF(22, 9.5), QPointF(22, 26));
    QPainterPath head;
    head.moveTo(17.5, 14);
    head.lineTo(22, 9.5);
    head.lineTo(26.5, 14);
    p.drawPath(head);
}

void trashIcon(QPainter& p)
{
    p.setPen(artwork::linePen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12.5, 14), QPointF(31.5, 14));
    QPainterPath lid;
    lid.moveTo(18.5, 14);
    lid.lineTo(18.5, 11);
    lid.lineTo(25.5, 11);
    lid.lineTo(25.5, 14);
    p.drawPath(lid);
    QPainterPath bin;
    bin.moveTo(15, 14);
    bin.lineTo(16.5, 33);
    bin.lineTo(27.5, 33);
    bin.lineTo(29, 14);
    p.drawPath(bin);
    p.drawLine(QPointF(20, 18.5), QPointF(20.3, 28.5));
    p.drawLine(QPointF(24, 18.5), QPointF(23.7, 28.5));
}

void checkIcon(QPainter& p)
{
    QPainterPath check;
    check.moveTo(12, 23);
    check.lineTo(19, 30);
    check.lineTo(32.5, 15);
    p.setPen(artwork::linePen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
}

// The logo: a square parted like a collage and the name beside it.
void logo(QPainter& p, QSizeF size)
{
    const double h = size.height();
    const double mark = h * 0.72;
    const QRectF square(2, (h - mark) / 2, mark, mark);
    p.setPen(artwork::linePen(Qt::white, mark * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square, mark * 0.2, mark * 0.2);
    p.drawLine(QPointF(square.center().x(), square.top()), QPointF(square.center().x(), square.bottom()));
    p.drawLine(QPointF(square.center().x(), square.center().y()), QPointF(square.right(), square.center().y()));
    QPainterPath word;
    word.addText(0, 0, artwork::catalogueFont("Veggieburger", 100), "kadrix");
    const QRectF bounds = word.boundingRect();
    const double fit = (h * 0.62) / bounds.height();
    QTransform place;
    place.translate(square.right() + h * 0.28, h / 2);
    place.scale(fit, fit);
    place.translate(-bounds.left(), -bounds.center().y());
    p.fillPath(place.map(word), Qt::white);
}

void cameraIcon(QPainter& p)
{
    p.setPen(artwork::linePen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(artwork::cameraOutlinePath({11, 16}));
}

// The desktop's icon of the program: the logo's mark on the brand's red.
void appIcon(QPainter& p, QSizeF size)
{
    const double side = size.width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 52, 64));
    p.drawRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
    const QRectF mark(side * 0.24, side * 0.24, side * 0.52, side * 0.52);
    p.setPen(artwork::linePen(Qt::white, side * 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark, mark.width() * 0.2, mark.width() * 0.2);
    p.drawLine(QPointF(mark.center().x(), mark.top()), QPointF(mark.center().x(), mark.bottom()));
    p.drawLine(mark.center(), QPointF(mark.right(), mark.center().y()));
}

void addPhotoPlus(QPainter& p)
{
    const QPointF c(50, 50);
    p.setPen(artwork::linePen(QColor(255, 255, 255, 235), 3));
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(c, 22, 22);
    p.setPen(artwork::linePen(QColor(255, 255, 255, 245), 4));
    p.drawLine(QPointF(50, 39), QPointF(50, 61));
    p.drawLine(QPointF(39, 50), QPointF(61, 50));
}

void doneButton(QPainter& p)
{
    QLinearGradient fill(0, 0, 0, 40);
    fill.setColorAt(0, QColor(44, 56, 64));
    fill.setColorAt(1, QColor(22, 31, 36));
    p.fillRect(QRectF(0, 0, 89, 40), fill);
    p.fillRect(QRectF(0, 0, 1, 40), QColor(255, 255, 255, 40));
    p.setPen(QColor(255, 255, 255));
    p.setFont(artwork::catalogueFont("Gotham-Bold", 15));
    p.drawText(QRectF(0, 0, 89, 40), Qt::AlignCenter, "Done");
}

void fontBackground(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 40, 40), QColor(28, 37, 43));
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    for (double d = -40; d < 40; d += 5)
        p.drawLine(QPointF(d, 40), QPointF(d + 40, 0));
}

void placeholderBanner(QPainter& p, QSizeF size)
{
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), size), 8, 8);
    p.fillPath(card, QColor(236, 238, 241));
    p.setClipPath(card);
    p.setPen(Qt::NoPen);
    const QColor shapes[] = {QColor(205, 210, 218), QColor(220, 224, 230)};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(shapes[i % 2]);
        p.drawPath(artwork::starPath({size.width() * (0.1 + i * 0.17), size.height() * (i % 2 ? 0.3 : 0.7)},
                                     size.height() * 0.22, size.height() * 0.1, 5, i * 0.3));
    }
    p.setPen(QColor(120, 128, 140));
    p.setFont(artwork::catalogueFont("Gotham-Bold", size.height() * 0.22));
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, "STICKERS");
}

void defaultPurchase(QPainter& p, QSizeF size)
{
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(44, 56, 64));
    fill.setColorAt(1, QColor(22, 31, 36));
    p.fillRect(QRectF(QPointF(0, 0), size), fill);
    p.setPen(artwork::linePen(QColor(255, 255, 255, 60), 2));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const QRectF tile(size.width() * (0.3 + i * 0.14), size.height() * 0.18 + i * 4, size.height() * 0.46,
                          size.height() * 0.46);
        p.drawRoundedRect(tile, 6, 6);
    }
    p.setPen(QColor(255, 255, 255, 220));
    p.setFont(artwork::catalogueFont("Gotham-Bold", size.height() * 0.12));
    p.drawText(QRectF(0, size.height() * 0.72, size.width(), size.height() * 0.2), Qt::AlignCenter, "KADRIX PACK");
}

// Tab-bar icons: dark lines 2 points wide in the middle 26 points of a 44-point square.
const QColor kTabInk(15, 21, 24);

void tabPen(QPainter& p)
{
    p.setPen(artwork::linePen(kTabInk, 2));
    p.setBrush(Qt::NoBrush);
}

void collageTab(QPainter& p)
{
    tabPen(p);
    const QRectF square(9, 9, 26, 26);
    p.drawRoundedRect(square, 3, 3);
    p.drawLine(QPointF(22, 9), QPointF(22, 35));
    p.drawLine(QPointF(22, 22), QPointF(35, 22));
}

void kadrixTab(QPainter& p)
{
    const QRectF square(9, 9, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 52, 64));
    p.drawRoundedRect(square, 6, 6);
    p.setPen(artwork::linePen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(6, 6, -6, -6), 2, 2);
}

void bordersTab(QPainter& p)
{
    tabPen(p);
    p.drawRect(QRectF(9, 9, 26, 26));
    p.drawRect(QRectF(15, 15, 14, 14));
    p.setPen(artwork::linePen(kTabInk, 1));
    for (double d = 9; d < 35; d += 5) {
        p.drawLine(QPointF(d, 9), QPointF(9, d));
        p.drawLine(QPointF(35, 44 - d), QPointF(44 - d, 35));
    }
}

void filtersTab(QPainter& p)
{
    tabPen(p);
    p.drawEllipse(QPointF(22, 16.5), 7.5, 7.5);
    p.drawEllipse(QPointF(17, 26), 7.5, 7.5);
    p.drawEllipse(QPointF(27, 26), 7.5, 7.5);
}

void stickersTab(QPainter& p)
{
    tabPen(p);
    p.drawPath(artwork::starPath({22, 23}, 13.5, 6, 5));
}

void overlayTab(QPainter& p)
{
    tabPen(p);
    p.drawRoundedRect(QRectF(9, 13, 20, 20), 2, 2);
    p.setBrush(QColor(15, 21, 24, 70));
    p.drawRoundedRect(QRectF(15, 9, 20, 20), 2, 2);
}

void textTab(QPainter& p)
{
    p.setPen(artwork::linePen(kTabInk, 2.5));
    p.drawLine(QPointF(11, 11), QPointF(33, 11));
    p.drawLine(QPointF(22, 11), QPointF(22, 34));
    p.drawLine(QPointF(17, 34), QPointF(27, 34));
}

void adjustTab(QPainter& p)
{
    const double knobs[] = {16, 28, 20};
    for (int i = 0; i < 3; ++i) {
        const double y = 13 + i * 9;
        tabPen(p);
        p.drawLine(QPointF(9, y), QPointF(35, y));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(knobs[i], y), 3, 3);
    }
}

void cropTab(QPainter& p)
{
    tabPen(p);
    QPainterPath marks;
    marks.moveTo(14, 8);
    marks.lineTo(14, 30);
    marks.lineTo(36, 30);
    marks.moveTo(8, 14);
    marks.lineTo(30, 14);
    marks.lineTo(30, 36);
    p.drawPath(marks);
}

// The camera's album screens and review screen.
void cameraReturnIcon(QPainter& p)
{
    p.setPen(artwork::linePen(Qt::white, 2.5));
    QPainterPath chevron;
    chevron.moveTo(19, 12);
    chevron.lineTo(11, 20);
    chevron.lineTo(19, 28);
    p.drawPath(chevron);
}

void videoItemGradient(QPainter& p, QSizeF size)
{
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 200));
    p.fillRect(QRectF(QPointF(0, 0), size), shade);
}

void videoItemIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0.5, 8, 7), 1.5, 1.5);
    QPainterPath lens;
    lens.moveTo(8.5, 4);
    lens.lineTo(12, 1);
    lens.lineTo(12, 7);
    lens.closeSubpath();
    p.drawPath(lens);
}

void cropSelected(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(2, 2, 40, 40), 8, 8);
    cropTab(p);
}

// Share-target badges: a white glyph on a coloured rounded square. Our own
// neutral marks; named services get their initial.
constexpr QSize kShareBadgePoints{35, 35};

void badge(QPainter& p, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(0.5, 0.5, 34, 34), 8, 8);
    p.setPen(artwork::linePen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
}

void initialBadge(QPainter& p, const QColor& color, const char* initial)
{
    badge(p, color);
    p.setFont(artwork::catalogueFont("Gotham-Bold", 20));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 35, 35), Qt::AlignCenter, initial);
}

void albumBadge(QPainter& p)
{
    badge(p, QColor(238, 52, 64));
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 12, 21, 15), 2.5, 2.5);
    p.drawPath(body);
    p.drawLine(QPointF(13, 12), QPointF(15, 9));
    p.drawLine(QPointF(15, 9), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(22, 12));
    p.drawEllipse(QPointF(17.5, 19.5), 4, 4);
}

void messageBadge(QPainter& p)
{
    badge(p, QColor(76, 190, 100));
    QPainterPath bubble;
    bubble.addEllipse(QRectF(7, 8, 21, 16));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPath(bubble);
    QPainterPath tail;
    tail.moveTo(11, 20);
    tail.lineTo(9, 27.5);
    tail.lineTo(17, 23);
    tail.closeSubpath();
    p.drawPath(tail);
}

void mailBadge(QPainter& p)
{
    badge(p, QColor(52, 120, 220));
    p.drawRoundedRect(QRectF(7, 10.5, 21, 14), 1.5, 1.5);
    QPainterPath flap;
    flap.moveTo(7.5, 11.5);
    flap.lineTo(17.5, 19);
    flap.lineTo(27.5, 11.5);
    p.drawPath(flap);
}

void othersBadge(QPainter& p)
{
    badge(p, QColor(142, 142, 147));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (double x : {10.5, 17.5, 24.5})
        p.drawEllipse(QPointF(x, 17.5), 2.5, 2.5);
}

void writeBundle(const fs::path& bundle)
{
    struct Picture {
        const char* name;
        QSize points;
        std::function<void(QPainter&, QSizeF)> draw;
    };
    const Picture pictures[] = {
        {"KadrixLogo_Header", {112, 30}, logo},
        {"Settings Icon", kHeaderButtonPoints, [](QPainter& p, QSizeF) { settingsIcon(p); }},
        {"Share", kHeaderButtonPoints, [](QPainter& p, QSizeF) { shareIcon(p); }},
        {"trash_icon2", kHeaderButtonPoints, [](QPainter& p, QSizeF) { trashIcon(p); }},
        {"button_check", kHeaderButtonPoints, [](QPainter& p, QSizeF) { checkIcon(p); }},
        {"Camera Icon", kHeaderButtonPoints, [](QPainter& p, QSizeF) { cameraIcon(p); }},
        {"AppIcon", {128, 128}, appIcon},
        {"Add_Photo_Plus", {100, 100}, [](QPainter& p, QSizeF) { addPhotoPlus(p); }},
        {"add_photo_img", {100, 100}, [](QPainter& p, QSizeF) { addPhotoPlus(p); }},
        {"Done Button", {89, 40}, [](QPainter& p, QSizeF) { doneButton(p); }},
        {"Font Background", {40, 40}, [](QPainter& p, QSizeF) { fontBackground(p); }},
        {"sticker_package_image_placeholder", {188, 63}, placeholderBanner},
        {"Def_Purchase_Image", {375, 171}, defaultPurchase},
        {"Collage", kHeaderButtonPoints, [](QPainter& p, QSizeF) { collageTab(p); }},
        {"Kadrix", kHeaderButtonPoints, [](QPainter& p, QSizeF) { kadrixTab(p); }},
        {"Borders", kHeaderButtonPoints, [](QPainter& p, QSizeF) { bordersTab(p); }},
        {"Filters", kHeaderButtonPoints, [](QPainter& p, QSizeF) { filtersTab(p); }},
        {"Stickers2", kHeaderButtonPoints, [](QPainter& p, QSizeF) { stickersTab(p); }},
        {"Overlay", kHeaderButtonPoints, [](QPainter& p, QSizeF) { overlayTab(p); }},
        {"Text", kHeaderButtonPoints, [](QPainter& p, QSizeF) { textTab(p); }},
        {"Adjust", kHeaderButtonPoints, [](QPainter& p, QSizeF) { adjustTab(p); }},
        {"Crop", kHeaderButtonPoints, [](QPainter& p, QSizeF) { cropTab(p); }},
        {"CropSelected", kHeaderButtonPoints, [](QPainter& p, QSizeF) { cropSelected(p); }},
        {"camera_button_return", {30, 40}, [](QPainter& p, QSizeF) { cameraReturnIcon(p); }},
        {"camera_video_item_gradient", {80, 20}, videoItemGradient},
        {"camera_video_item_icon", {12, 8}, [](QPainter& p, QSizeF) { videoItemIcon(p); }},
        {"Camera Roll", kShareBadgePoints, [](QPainter& p, QSizeF) { albumBadge(p); }},
        {"SMS Button", kShareBadgePoints, [](QPainter& p, QSizeF) { messageBadge(p); }},
        {"Mail Button", kShareBadgePoints, [](QPainter& p, QSizeF) { mailBadge(p); }},
        {"Others Button", kShareBadgePoints, [](QPainter& p, QSizeF) { othersBadge(p); }},
        {"Instagram", kShareBadgePoints, [](QPainter& p, QSizeF) { initialBadge(p, QColor(190, 60, 140), "I"); }},
        {"Twitter Button", kShareBadgePoints, [](QPainter& p, QSizeF) { initialBadge(p, QColor(40, 160, 235), "T"); }},
        {"Facebook Button", kShareBadgePoints, [](QPainter& p, QSizeF) { initialBadge(p, QColor(60, 90, 155), "F"); }},
        {"Whatsapp Button", kShareBadgePoints, [](QPainter& p, QSizeF) { initialBadge(p, QColor(40, 180, 90), "W"); }},
        {"Sina Weibo Button", kShareBadgePoints, [](QPainter& p, QSizeF) { initialBadge(p, QColor(215, 40, 50), "W"); }},
        {"WeChat Button", kShareBadgePoints, [](QPainter& p, QSizeF) { initialBadge(p, QColor(20, 160, 40), "W"); }},
    };
    for (const auto& picture : pictures)
        artwork::writeScaledVariants(bundle, picture.name, picture.points, [&](QSize pixels, double scale) {
            return drawn(pixels, scale, [&](QPainter& p) { picture.draw(p, QSizeF(picture.points)); });
        });
}

}  // namespace

int main(int argc, char** argv)
{
    return artwork::runArtworkTool(argc, argv, {writeBundle, [](const std::string&, artwork::PackageArchive&) {
                                                    return false;
                                                }});
}
