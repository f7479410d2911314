// Renders every piece of built-in and hosted artwork into a few PNG sheets, read
// from the built bundle and the package archives exactly as the program finds
// them, so that a person can judge the whole at a glance. Reports anything a
// catalogue names that is missing.
//
// usage: kadrix_contact_sheet <bundle folder> <archive folder> <output folder>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QPainter>

#include "archive/ZipReader.h"
#include "artwork/ArtworkTool.h"
#include "artwork/Raster.h"
#include "artwork/Typeface.h"
#include "content/BackgroundManager.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"

namespace {

namespace fs = std::filesystem;

struct Tile {
    QImage image;
    std::string label;
};

struct Section {
    std::string title;
    std::vector<Tile> tiles;
};

class Sources {
public:
    Sources(fs::path bundle, fs::path archives) : bundle_(std::move(bundle)), archives_(std::move(archives)) {}

    QImage bundleImage(const std::string& name)
    {
        for (const char* suffix : {"@2x.png", ".png", "@3x.png"}) {
            const QImage image(QString::fromStdString((bundle_ / (name + suffix)).string()));
            if (!image.isNull())
                return image;
        }
        return missing(name);
    }

    QImage archiveImage(const std::string& archive, const std::string& entry)
    {
        const std::string what = archive + ".zip:" + entry;
        auto found = readers_.find(archive);
        if (found == readers_.end())
            found = readers_.emplace(archive, archive::ZipReader::open(archives_ / (archive + ".zip"))).first;
        auto& reader = found->second;
        if (!reader)
            return missing(what + " (" + reader.error().message + ")");
        const auto bytes = (*reader)->read(entry);
        if (!bytes)
            return missing(what + " (" + bytes.error().message + ")");
        const QImage image = QImage::fromData(bytes->data(), int(bytes->size()));
        return image.isNull() ? missing(what + " (not an image)") : image;
    }

    int missingCount() const { return missing_; }

private:
    QImage missing(const std::string& what)
    {
        std::fprintf(stderr, "missing: %s\n", what.c_str());
        ++missing_;
        return {};
    }

    fs::path bundle_;
    fs::path archives_;
    std::map<std::string, archive::Result<std::unique_ptr<archive::ZipReader>>> readers_;
    int missing_ = 0;
};

QImage render(const std::string& heading, const std::vector<Section>& sections, int columns, int tile,
              const QColor& tileBackground)
{
    const int margin = 24;
    const int labelHeight = 16;
    const int sectionHeading = 34;
    int height = margin * 2 + 56;
    for (const auto& section : sections)
        height += sectionHeading + int((section.tiles.size() + columns - 1) / columns) * (tile + labelHeight + 8) + 12;
    const int width = margin * 2 + columns * (tile + 8);
    QImage sheet = artwork::filledCanvas(width, height, QColor(250, 250, 248));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(QColor(22, 31, 36));
    p.setFont(artwork::catalogueFont("Gotham-Bold", 28));
    p.drawText(QRect(margin, margin, width, 40), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(heading));
    int y = margin + 56;
    for (const auto& section : sections) {
        p.setPen(QColor(22, 31, 36));
        p.setFont(artwork::catalogueFont("Gotham-Bold", 18));
        p.drawText(QRect(margin, y, width, sectionHeading), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(section.title));
        y += sectionHeading;
        for (std::size_t i = 0; i < section.tiles.size(); ++i) {
            const int x = margin + int(i % columns) * (tile + 8);
            const int top = y + int(i / columns) * (tile + labelHeight + 8);
            const QRect box(x, top, tile, tile);
            p.fillRect(box, tileBackground);
            const QImage& image = section.tiles[i].image;
            if (image.isNull()) {
                p.fillRect(box, QColor(255, 0, 80));
            } else {
                const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
                p.drawImage(QRect(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted), image);
            }
            p.setPen(QColor(90, 96, 104));
            p.setFont(artwork::catalogueFont("Gotham-Bold", 10));
            p.drawText(QRect(x, top + tile + 2, tile, labelHeight), Qt::AlignCenter,
                       QString::fromStdString(section.tiles[i].label));
        }
        y += int((section.tiles.size() + columns - 1) / columns) * (tile + labelHeight + 8) + 12;
    }
    return sheet;
}

std::vector<Section> stickerSections(Sources& sources)
{
    std::vector<Section> sections;
    for (const auto& package : StickerManager::stickerPackages()) {
        Section section{package->title() + (package->isPremium() ? "  (hosted: " + package->inAppPurchaseID() +
                                                                      "_Stickers.zip)"
                                                                : "  (built in)"),
                        {}};
        for (const auto& sticker : package->stickers()) {
            const QImage image = package->isPremium()
                                     ? sources.archiveImage(package->inAppPurchaseID() + "_Stickers",
                                                            artwork::fileNameOf(sticker->imagePath()))
                                     : sources.bundleImage(sticker->imageName());
            section.tiles.push_back({image, sticker->name()});
            // The thumbnail must be there too.
            if (package->isPremium())
                sources.archiveImage(package->inAppPurchaseID() + "_Stickers",
                                     artwork::fileNameOf(sticker->thumbImagePath()));
            else
                sources.bundleImage(sticker->thumbImageName());
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<Section> backgroundSections(Sources& sources)
{
    std::vector<Section> sections;
    for (const auto& package : BackgroundManager::backgroundPackages()) {
        Section section{package->title() + (package->isPremium() ? "  (hosted: " + package->inAppPurchaseID() +
                                                                      "_Borders.zip)"
                                                                : "  (built in)"),
                        {}};
        for (const auto& background : package->backgrounds()) {
            const QImage image = package->isPremium()
                                     ? sources.archiveImage(package->inAppPurchaseID() + "_Borders",
                                                            artwork::fileNameOf(background->imagePath()))
                                     : sources.bundleImage(background->imageName());
            section.tiles.push_back({image.isNull() ? image : artwork::scaledSmoothly(image, 200, 200),
                                     background->name()});
            if (package->isPremium())
                sources.archiveImage(package->inAppPurchaseID() + "_Borders",
                                     artwork::fileNameOf(background->thumbImagePath()));
            else
                sources.bundleImage(background->thumbImageName());
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<Section> overlaySections(Sources& sources)
{
    std::vector<Section> sections;
    for (const auto& package : OverlayManager::overlayPackages()) {
        Section section{package->title() + (package->isPremium() ? "  (hosted: " + package->inAppPurchaseID() +
                                                                      "_Overlay.zip)"
                                                                : "  (built in)") +
                            "  - each on the sample photograph, as its thumbnail shows it",
                        {}};
        for (const auto& overlay : package->overlays()) {
            if (overlay->imageName().empty() && overlay->imagePath().empty())
                continue;
            const QImage thumbnail = package->isPremium()
                                         ? sources.archiveImage(package->inAppPurchaseID() + "_Overlay",
                                                                artwork::fileNameOf(overlay->thumbImagePath()))
                                         : sources.bundleImage(overlay->thumbImageName());
            if (package->isPremium())
                sources.archiveImage(package->inAppPurchaseID() + "_Overlay", artwork::fileNameOf(overlay->imagePath()));
            else
                sources.bundleImage(overlay->imageName());
            section.tiles.push_back({thumbnail, overlay->keyname()});
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<Section> packageArtSections(Sources& sources)
{
    Section stickers{"Sticker packages: tray headers and download-list artwork", {}};
    for (const auto& package : StickerManager::stickerPackages()) {
        stickers.tiles.push_back({sources.bundleImage("Stickers/" + package->inAppPurchaseID() + "_PackageImage"),
                                  package->title()});
        stickers.tiles.push_back({sources.bundleImage("Stickers/" + package->inAppPurchaseID() + "_PurchaseImage"),
                                  package->title()});
    }
    Section backgrounds{"Background packages: download-list artwork", {}};
    for (const auto& package : BackgroundManager::backgroundPackages())
        backgrounds.tiles.push_back(
            {sources.bundleImage("backgrounds/" + package->title() + "_PurchaseImage"), package->title()});
    Section overlays{"Overlay packages: download-list artwork", {}};
    for (const auto& package : OverlayManager::overlayPackages())
        overlays.tiles.push_back(
            {sources.bundleImage("Overlays/" + package->title() + "_PurchaseImage"), package->title()});
    Section program{"The program's own pictures (white icons shown on the header's dark colour)", {}};
    for (const char* name : {"KadrixLogo_Header", "Settings Icon", "Share", "trash_icon2", "button_check",
                             "Add_Photo_Plus", "Done Button", "Font Background", "sticker_package_image_placeholder",
                             "Def_Purchase_Image"})
        program.tiles.push_back({sources.bundleImage(name), name});
    return {program, stickers, backgrounds, overlays};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <bundle folder> <archive folder> <output folder>\n", argv[0]);
        return 2;
    }
    Sources sources(argv[1], argv[2]);
    const fs::path out = argv[3];
    artwork::writePng(render("Kadrix artwork: program pictures and package artwork", packageArtSections(sources), 6,
                             230, QColor(40, 50, 58)),
                      out / "contact-sheet-1-interface-and-packages.png");
    artwork::writePng(render("Kadrix artwork: stickers", stickerSections(sources), 20, 96, QColor(232, 232, 236)),
                      out / "contact-sheet-2-stickers.png");
    artwork::writePng(render("Kadrix artwork: backgrounds", backgroundSections(sources), 16, 110, QColor(232, 232, 236)),
                      out / "contact-sheet-3-backgrounds.png");
    artwork::writePng(render("Kadrix artwork: overlays", overlaySections(sources), 15, 120, QColor(232, 232, 236)),
                      out / "contact-sheet-4-overlays.png");
    std::printf("%d missing\n", sources.missingCount());
    return sources.missingCount() == 0 ? 0 : 1;
}
