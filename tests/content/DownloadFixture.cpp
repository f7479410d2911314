/*
 * Sets up and tears down the environment of a download test. The constructor makes sure a Qt
 * application exists, points the "PackageHost" setting at the test server's origin, empties the
 * Documents folder and removes each hosted identifier's user default. The destructor unsets the
 * host again. The helpers read a built archive from the packages directory, serve it under
 * "/kxpackages/", and list every entry under the folder that holds Documents, with its size.
 */
#include "content/DownloadFixture.h"

#include "archive/ZipWriting.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "support/QtApplication.h"

namespace fs = std::filesystem;

namespace {

// Every hosted package's identifier, whose downloaded flag a test may have set.
const char* const kHostedIdentifiers[] = {
    "Sparkle", "Words", "Faces", "Summer", "Party", "Hipster", "Badges", "Bubbles", "LoveNotes", "Weather",
    "Christmas", "Camo", "Cosmo", "BW", "PolkaDot", "BW2", "Animal", "GalaxyTribal", "Chevron", "WoodChevron",
    "GlitterChevron", "BW3", "Gold", "Glitter", "Line", "Tribal", "Geometric", "Pink", "Flare", "GlitterOverlay",
    "LightLeaks", "Retro", "Vintage", "Haze", "Leaks", "Texture"};

}  // namespace

DownloadFixture::DownloadFixture()
{
    testsupport::ensureQtApplication();
    foundation::Configuration::shared().set("PackageHost", server.origin());
    // Only the entries inside Documents are removed and not the folder itself, so documents()
    // still names an existing directory for the test.
    for (const auto& item : fs::directory_iterator(documents()))
        fs::remove_all(item.path());
    // Clearing these keys keeps a flag set by an earlier test from making a package look
    // downloaded in this one.
    for (const char* identifier : kHostedIdentifiers)
        foundation::UserDefaults::standard().removeObjectForKey(identifier);
}

DownloadFixture::~DownloadFixture()
{
    // Unsetting the host means a later test that makes no fixture does not reach a server that is
    // already gone.
    foundation::Configuration::shared().set("PackageHost", std::nullopt);
}

std::vector<std::uint8_t> DownloadFixture::builtArchive(const std::string& name)
{
    // serveBuiltArchive treats an empty result as a missing archive.
    return ziptest::fileBytes(fs::path(KADRIX_PACKAGES_DIR) / (name + ".zip"));
}

void DownloadFixture::serveBuiltArchive(const std::string& name)
{
    const auto bytes = builtArchive(name);
    // ASSERT_FALSE returns from this void function on failure, so an empty archive is never
    // served, and the failure message names it.
    ASSERT_FALSE(bytes.empty()) << name;
    server.serve("/kxpackages/" + name + ".zip", bytes);
}

fs::path DownloadFixture::documents() const
{
    return foundation::paths::documentsDirectory();
}

std::map<std::string, std::uintmax_t> DownloadFixture::dataFiles() const
{
    // The walk starts one level above Documents, so entries next to Documents are listed too.
    const fs::path root = documents().parent_path();
    std::map<std::string, std::uintmax_t> files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        files[item.path().lexically_relative(root).string()] = item.is_regular_file() ? item.file_size() : 0;
    return files;
}
