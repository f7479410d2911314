#include "photos/LibraryRoot.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QProcess>
#include <QString>

#include "base/Format.h"
#include "base/Log.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"

namespace photos {
namespace {

std::filesystem::path homeDirectory()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path("/");
}

// xdg-user-dir answers the home folder itself when no Pictures folder is set.
std::optional<std::filesystem::path> desktopPicturesDirectory()
{
    QProcess process;
    process.start("xdg-user-dir", {"PICTURES"});
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QString answer = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (answer.isEmpty())
        return std::nullopt;
    const std::filesystem::path folder = answer.toStdString();
    if (folder.lexically_normal() == homeDirectory().lexically_normal())
        return std::nullopt;
    return folder;
}

std::filesystem::path chosenRoot()
{
    if (const char* moved = std::getenv("KADRIX_PICTURES_DIR"); moved && *moved)
        return moved;
    if (const auto configured = foundation::Configuration::shared().value("PicturesDirectory"))
        return *configured;
    if (const auto desktop = desktopPicturesDirectory())
        return *desktop;
    return homeDirectory() / "Pictures";
}

// FNV-1a: stable across builds and runs, unlike std::hash.
std::uint64_t stableHash(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::filesystem::path normalisedRoot(const std::filesystem::path& root)
{
    std::error_code ec;
    std::filesystem::path normal = std::filesystem::weakly_canonical(std::filesystem::absolute(root), ec);
    if (ec)
        normal = std::filesystem::absolute(root).lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

std::filesystem::path libraryRootDirectory()
{
    const std::filesystem::path root = normalisedRoot(chosenRoot());
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec)
        base::log("Could not create the photo library folder %@: %@", root.string(), ec.message());
    return root;
}

std::filesystem::path indexFileForRoot(const std::filesystem::path& root)
{
    const std::string key = normalisedRoot(root).string();
    return foundation::paths::dataDirectory() / base::format("PhotoLibrary-%016llx.sqlite",
                                                             (unsigned long long)stableHash(key));
}

}  // namespace photos
