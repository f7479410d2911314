#include "artwork/ArtworkTool.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include <QGuiApplication>

#include "artwork/Raster.h"

namespace artwork {

void writeScaledVariants(const std::filesystem::path& bundle, const std::string& name, QSize points,
                         const std::function<QImage(QSize pixels, double scale)>& render)
{
    for (const int scale : {1, 2, 3}) {
        const QSize pixels(points.width() * scale, points.height() * scale);
        const std::string suffix = scale == 1 ? ".png" : "@" + std::to_string(scale) + "x.png";
        writePng(render(pixels, scale), bundle / (name + suffix));
    }
}

std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

int runArtworkTool(int argc, char** argv, const ArtworkTool& tool)
{
    // Fonts need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "bundle" && argc == 3) {
        tool.writeBundle(argv[2]);
        return 0;
    }
    if (mode == "archive" && argc == 4) {
        PackageArchive archive(argv[3]);
        if (!tool.writeArchive(argv[2], archive)) {
            std::fprintf(stderr, "%s: no hosted package \"%s\"\n", argv[0], argv[2]);
            return 1;
        }
        archive.finish();
        return 0;
    }
    std::fprintf(stderr, "usage: %s bundle <bundle folder> | archive <identifier> <zip>\n", argv[0]);
    return 2;
}

}  // namespace artwork
