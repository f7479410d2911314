#include "photos/LibraryRoot.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QProcess>
#include <QString>

#include "base/Format.h"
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

// A link whose target is away (on a drive not mounted yet) names that target, as
// it does while the target is there; a loop of links is left as it is.
std::filesystem::path followedLinks(std::filesystem::path path)
{
    constexpr int kMostLinks = 40;
    std::error_code ec;
    for (int links = 0; links < kMostLinks && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
         ++links) {
        const auto target = std::filesystem::read_symlink(path, ec);
        if (ec)
            break;
        path = path.parent_path() / target;  // an absolute target replaces the whole
    }
    return path;
}

}  // namespace

std::filesystem::path normalisedRoot(const std::filesystem::path& root)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(root);
    absolute = followedLinks(absolute.has_filename() ? absolute : absolute.parent_path());
    std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, ec);
    if (ec)
        normal = absolute.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

std::filesystem::path libraryRootDirectory()
{
    return normalisedRoot(chosenRoot());
}

std::filesystem::path indexFileForRoot(const std::filesystem::path& root)
{
    const std::string key = normalisedRoot(root).string();
    return foundation::paths::dataDirectory() / base::format("PhotoLibrary-%016llx.sqlite",
                                                             (unsigned long long)stableHash(key));
}

}  // namespace photos
