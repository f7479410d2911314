// Makes the sticker artwork: the built-in stickers, every package's banner
// and download-list artwork in the bundle, and the archives of the hosted packages.

#include <cmath>
#include <cstdio>
#include <memory>

#include <QPainter>

#include "artwork/ArtworkTool.h"
#include "artwork/Raster.h"
#include "artwork/Typeface.h"
#include "content/StickerManager.h"
#include "stickers/StickerThemes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStickerPixels = 768;
constexpr int kArchiveThumbnailPixels = 120;
constexpr QSize kThumbnailPoints{60, 60};
constexpr QSize kPackageImagePoints{188, 63};
constexpr QSize kPurchaseImagePoints{375, 171};

QImage renderSticker(const stickers::Motif& motif, int pixels)
{
    const double margin = pixels * 0.07;
    QImage art = artwork::transparentCanvas(pixels, pixels);
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(margin, margin);
    painter.scale((pixels - 2 * margin) / 100.0, (pixels - 2 * margin) / 100.0);
    motif(painter);
    painter.end();
    return artwork::dieCut(art, std::max(2, int(margin * 0.55)));
}

std::vector<stickers::Motif> designsOf(const StickerPackage& package)
{
    auto designs = stickers::designsFor(package.inAppPurchaseID());
    if (int(designs.size()) != package.count()) {
        std::fprintf(stderr, "stickers: %zu designs for the %d stickers of %s\n", designs.size(), package.count(),
                     package.inAppPurchaseID().c_str());
        std::exit(1);
    }
    return designs;
}

// The package title and a row of its stickers on the theme's colour.
QImage packageArtwork(const StickerPackage& package, QSize pixels, double scale, int shown)
{
    const auto look = stickers::lookFor(package.inAppPurchaseID());
    const auto designs = designsOf(package);
    QImage image = artwork::transparentCanvas(pixels.width(), pixels.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = pixels.width();
    const double h = pixels.height();
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, w, h), 8 * scale, 8 * scale);
    p.fillPath(card, look.background);
    p.setClipPath(card);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 9; ++i)
        p.drawEllipse(QPointF(w * (0.08 + 0.13 * i), h * (i % 2 ? 0.2 : 0.85)), h * 0.18, h * 0.18);

    const double stickerSize = shown > 3 ? h * 0.52 : std::min(h * 0.86, w * 0.52 / shown * 1.2);
    const double titleWidth = shown > 3 ? w * 0.9 : w * 0.42;
    const QRectF titleBox = shown > 3 ? QRectF(w * 0.05, h * 0.06, titleWidth, h * 0.3)
                                      : QRectF(w * 0.04, h * 0.18, titleWidth, h * 0.64);
    QPainterPath title;
    title.addText(0, 0, artwork::catalogueFont(look.font, 100), QString::fromStdString(package.title()));
    const QRectF bounds = title.boundingRect();
    const double fit = std::min(titleBox.width() / bounds.width(), titleBox.height() / bounds.height());
    QTransform place;
    place.translate(shown > 3 ? titleBox.center().x() : titleBox.left(), titleBox.center().y());
    place.scale(fit, fit);
    place.translate(shown > 3 ? -bounds.center().x() : -bounds.left(), -bounds.center().y());
    const QPainterPath placedTitle = place.map(title);
    p.strokePath(placedTitle, QPen(look.accent == stickers::palette::ink ? QColor(255, 255, 255, 160)
                                                                          : QColor(0, 0, 0, 70),
                                   3 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(placedTitle, look.accent);

    const int step = std::max(1, int(designs.size()) / shown);
    for (int i = 0; i < shown; ++i) {
        const QImage sticker = renderSticker(designs[std::size_t(i * step)], int(stickerSize));
        const double x = shown > 3 ? w * (i + 0.5) / shown - stickerSize / 2
                                   : w * 0.46 + i * (w * 0.52 - stickerSize) / (shown - 1);
        const double y = shown > 3 ? h * 0.4 + (i % 2) * h * 0.04 : (h - stickerSize) / 2;
        p.save();
        p.translate(x + stickerSize / 2, y + stickerSize / 2);
        p.rotate((i % 2 ? 8 : -6));
        p.drawImage(QPointF(-stickerSize / 2, -stickerSize / 2), sticker);
        p.restore();
    }
    return image;
}

void writeBundle(const fs::path& bundle)
{
    for (const auto& package : StickerManager::stickerPackages()) {
        const std::string id = package->inAppPurchaseID();
        artwork::writeScaledVariants(bundle, "Stickers/" + id + "_PackageImage", kPackageImagePoints,
                                     [&](QSize pixels, double scale) { return packageArtwork(*package, pixels, scale, 3); });
        artwork::writeScaledVariants(bundle, "Stickers/" + id + "_PurchaseImage", kPurchaseImagePoints,
                                     [&](QSize pixels, double scale) { return packageArtwork(*package, pixels, scale, 5); });
        if (package->isPremium())
            continue;
        const auto designs = designsOf(*package);
        for (std::size_t i = 0; i < designs.size(); ++i) {
            const auto& sticker = *package->stickers()[i];
            artwork::writePng(renderSticker(designs[i], kStickerPixels), bundle / (sticker.imageName() + ".png"));
            artwork::writeScaledVariants(bundle, sticker.thumbImageName(), kThumbnailPoints,
                                         [&](QSize pixels, double) { return renderSticker(designs[i], pixels.width()); });
        }
    }
}

bool writeArchive(const std::string& identifier, artwork::PackageArchive& archive)
{
    for (const auto& package : StickerManager::paidPackagesIn(StickerManager::stickerPackages())) {
        if (package->inAppPurchaseID() != identifier)
            continue;
        const auto designs = designsOf(*package);
        for (std::size_t i = 0; i < designs.size(); ++i) {
            const auto& sticker = *package->stickers()[i];
            archive.add(artwork::fileNameOf(sticker.imagePath()),
                        artwork::pngBytes(renderSticker(designs[i], kStickerPixels)));
            archive.add(artwork::fileNameOf(sticker.thumbImagePath()),
                        artwork::pngBytes(renderSticker(designs[i], kArchiveThumbnailPixels)));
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
