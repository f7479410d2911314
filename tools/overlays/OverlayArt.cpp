// Makes the overlay artwork: the built-in textures with their thumbnails and
// every package's download-list artwork in the bundle, and the archives of the
// hosted packages.

#include <cstdio>

#include <QPainter>

#include "artwork/ArtworkTool.h"
#include "artwork/Raster.h"
#include "artwork/SampleScene.h"
#include "artwork/Typeface.h"
#include "content/OverlayManager.h"
#include "overlays/OverlayTextures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOverlayPixels = 1024;
constexpr int kThumbnailPoints = 70;
constexpr QSize kPurchaseImagePoints{375, 171};

// The textures of a package, without the clear item.
std::vector<std::shared_ptr<Overlay>> texturesOf(const OverlayPackage& package)
{
    std::vector<std::shared_ptr<Overlay>> textures;
    for (const auto& overlay : package.overlays())
        if (!overlay->imageName().empty() || !overlay->imagePath().empty())
            textures.push_back(overlay);
    return textures;
}

// The stem is the key without its position: "Light Leaks 3" belongs to "Light Leaks".
std::string stemOf(const OverlayPackage& package)
{
    const auto textures = texturesOf(package);
    if (textures.empty())
        return {};
    const std::string& key = textures.front()->keyname();
    return key.substr(0, key.rfind(' '));
}

void checkDesigns(const OverlayPackage& package)
{
    if (overlays::designCount(stemOf(package)) != int(texturesOf(package).size())) {
        std::fprintf(stderr, "overlays: no designs for every texture of %s\n", package.title().c_str());
        std::exit(1);
    }
}

QImage thumbnail(const QImage& texture, int pixels)
{
    return artwork::overlayBlend(artwork::sampleScene(pixels, pixels), texture);
}

// The sample photograph in strips, each under another texture of the package, and its name.
QImage purchaseArtwork(const OverlayPackage& package, QSize pixels, double)
{
    const std::string stem = stemOf(package);
    const int count = int(texturesOf(package).size());
    const QImage scene = artwork::sampleScene(pixels.width(), pixels.height());
    QImage image = scene;
    QPainter p(&image);
    const int strips = 4;
    const double stripWidth = double(pixels.width()) / strips;
    for (int i = 0; i < strips; ++i) {
        const QImage texture = overlays::overlayArt(stem, i * count / strips, 512);
        const QImage blended = artwork::overlayBlend(scene, texture);
        const QRectF strip(i * stripWidth, 0, stripWidth, pixels.height());
        p.drawImage(strip, blended, strip);
        p.fillRect(QRectF(strip.right() - 1, 0, 2, pixels.height()), QColor(255, 255, 255, 180));
    }
    const QRectF band(0, pixels.height() * 0.8, pixels.width(), pixels.height() * 0.2);
    p.fillRect(band, QColor(22, 31, 36, 235));
    p.setPen(Qt::white);
    p.setFont(artwork::catalogueFont("Gotham-Bold", pixels.height() * 0.12));
    p.drawText(band, Qt::AlignCenter, QString::fromStdString(package.title()).toUpper());
    return image;
}

void writeBundle(const fs::path& bundle)
{
    for (const auto& package : OverlayManager::overlayPackages()) {
        checkDesigns(*package);
        artwork::writeScaledVariants(bundle, "Overlays/" + package->title() + "_PurchaseImage", kPurchaseImagePoints,
                                     [&](QSize pixels, double scale) { return purchaseArtwork(*package, pixels, scale); });
        if (package->isPremium())
            continue;
        const auto textures = texturesOf(*package);
        for (std::size_t i = 0; i < textures.size(); ++i) {
            const QImage texture = overlays::overlayArt(stemOf(*package), int(i), kOverlayPixels);
            artwork::writePng(texture, bundle / (textures[i]->imageName() + ".png"));
            artwork::writeScaledVariants(bundle, textures[i]->thumbImageName(), {kThumbnailPoints, kThumbnailPoints},
                                         [&](QSize pixels, double) { return thumbnail(texture, pixels.width()); });
        }
    }
}

bool writeArchive(const std::string& identifier, artwork::PackageArchive& archive)
{
    for (const auto& package : OverlayManager::paidPackagesIn(OverlayManager::overlayPackages())) {
        if (package->inAppPurchaseID() != identifier)
            continue;
        checkDesigns(*package);
        const auto textures = texturesOf(*package);
        for (std::size_t i = 0; i < textures.size(); ++i) {
            const QImage texture = overlays::overlayArt(stemOf(*package), int(i), kOverlayPixels);
            archive.add(artwork::fileNameOf(textures[i]->imagePath()), artwork::pngBytes(texture));
            archive.add(artwork::fileNameOf(textures[i]->thumbImagePath()),
                        artwork::pngBytes(thumbnail(texture, kThumbnailPoints * 2)));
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
