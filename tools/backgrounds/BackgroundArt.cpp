// Makes the background artwork: the built-in colours with their thumbnails and
// every package's download-list artwork in the bundle, and the archives of the
// hosted packages.

#include <cstdio>

#include <QPainter>
#include <QPainterPath>

#include "artwork/ArtworkTool.h"
#include "artwork/Raster.h"
#include "artwork/Typeface.h"
#include "backgrounds/BackgroundThemes.h"
#include "content/BackgroundManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBackgroundPixels = 1024;
constexpr int kThumbnailPoints = 70;
// The backgrounds tray cuts this many pixels off every side of a thumbnail.
constexpr int kThumbnailMarginPixels = 10;
constexpr QSize kPurchaseImagePoints{375, 171};

std::string stemOf(const BackgroundPackage& package)
{
    return package.isPremium() ? package.inAppPurchaseID() : package.title();
}

void checkDesigns(const BackgroundPackage& package)
{
    if (backgrounds::designCount(stemOf(package)) != package.count()) {
        std::fprintf(stderr, "backgrounds: %d designs for the %d backgrounds of %s\n",
                     backgrounds::designCount(stemOf(package)), package.count(), stemOf(package).c_str());
        std::exit(1);
    }
}

QImage thumbnail(const QImage& art, int pixels)
{
    const int inner = pixels - 2 * kThumbnailMarginPixels;
    return artwork::withTransparentMargin(artwork::scaledSmoothly(art, inner, inner), pixels, kThumbnailMarginPixels);
}

// Four of the package's backgrounds fanned out like swatches, and its name.
QImage purchaseArtwork(const BackgroundPackage& package, QSize pixels, double scale)
{
    const std::string stem = stemOf(package);
    QImage image = artwork::filledCanvas(pixels.width(), pixels.height(), QColor(246, 244, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = pixels.width();
    const double h = pixels.height();
    const QImage backdrop = backgrounds::backgroundArt(stem, 0, int(w));
    p.setOpacity(0.25);
    p.drawImage(QRectF(0, (h - w) / 2, w, w), backdrop);
    p.setOpacity(1);
    const double swatch = h * 0.62;
    const int shown = std::min(4, package.count());
    for (int i = 0; i < shown; ++i) {
        const int index = i * package.count() / shown;
        const QImage art = backgrounds::backgroundArt(stem, index, int(swatch * 1.5));
        p.save();
        p.translate(w * 0.5 + (i - (shown - 1) / 2.0) * swatch * 0.78, h * 0.44);
        p.rotate((i - (shown - 1) / 2.0) * 7);
        const QRectF square(-swatch / 2, -swatch / 2, swatch, swatch);
        p.fillRect(square.translated(0, 3 * scale), QColor(0, 0, 0, 50));
        p.fillRect(square.adjusted(-3 * scale, -3 * scale, 3 * scale, 3 * scale), Qt::white);
        p.drawImage(square, art);
        p.restore();
    }
    const QRectF band(0, h * 0.8, w, h * 0.2);
    p.fillRect(band, QColor(22, 31, 36, 235));
    p.setPen(Qt::white);
    p.setFont(artwork::catalogueFont("Gotham-Bold", h * 0.12));
    p.drawText(band, Qt::AlignCenter, QString::fromStdString(package.title()).toUpper());
    return image;
}

void writeBundle(const fs::path& bundle)
{
    for (const auto& package : BackgroundManager::backgroundPackages()) {
        checkDesigns(*package);
        artwork::writeScaledVariants(bundle, "backgrounds/" + package->title() + "_PurchaseImage", kPurchaseImagePoints,
                                     [&](QSize pixels, double scale) { return purchaseArtwork(*package, pixels, scale); });
        if (package->isPremium())
            continue;
        for (int i = 0; i < package->count(); ++i) {
            const auto& background = *package->backgrounds()[std::size_t(i)];
            const QImage art = backgrounds::backgroundArt(stemOf(*package), i, kBackgroundPixels);
            artwork::writePng(art, bundle / (background.imageName() + ".png"));
            artwork::writeScaledVariants(bundle, background.thumbImageName(), {kThumbnailPoints, kThumbnailPoints},
                                         [&](QSize pixels, double) { return thumbnail(art, pixels.width()); });
        }
    }
}

bool writeArchive(const std::string& identifier, artwork::PackageArchive& archive)
{
    for (const auto& package : BackgroundManager::paidPackagesIn(BackgroundManager::backgroundPackages())) {
        if (package->inAppPurchaseID() != identifier)
            continue;
        checkDesigns(*package);
        for (int i = 0; i < package->count(); ++i) {
            const auto& background = *package->backgrounds()[std::size_t(i)];
            const QImage art = backgrounds::backgroundArt(identifier, i, kBackgroundPixels);
            archive.add(artwork::fileNameOf(background.imagePath()), artwork::pngBytes(art));
            archive.add(artwork::fileNameOf(background.thumbImagePath()),
                        artwork::pngBytes(thumbnail(art, kThumbnailPoints * 2)));
        }
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    return artwork::runArtworkTool(argc, argv, {writeBundle, writeArchive});
}
