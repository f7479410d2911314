#include "content/PackageInstaller.h"

#include "archive/InstallRecord.h"
#include "archive/Result.h"
#include "archive/ZipExtractor.h"
#include "base/Log.h"
#include "content/HostablePackage.h"

namespace fs = std::filesystem;

namespace {

// The record goes only once the flag is written.
void recordDownload(const fs::path& documents, const std::string& downloadedFlag)
{
    if (HostablePackage::recordDownload(downloadedFlag))
        archive::InstallRecord::removeFinished(documents);
}

}  // namespace

archive::Result<std::vector<fs::path>> PackageInstaller::install(const fs::path& archiveFile, const fs::path& documents,
                                                                 const std::string& downloadedFlag)
{
    auto placed = archive::ZipExtractor::extract(archiveFile, documents, {}, downloadedFlag);
    if (placed && !downloadedFlag.empty())
        recordDownload(documents, downloadedFlag);
    return placed;
}

void PackageInstaller::finishInterrupted(const fs::path& documents)
{
    const auto finished = archive::InstallRecord::readFinished(documents);
    if (!finished || finished->label.empty())
        return;
    base::log("Recorded the download of package %@, left unrecorded by a run that did not finish", finished->label);
    recordDownload(documents, finished->label);
}
