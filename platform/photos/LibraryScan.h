#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "photos/AssetRecord.h"

namespace photos {

class Index;
class MediaPropertyReads;

struct ScanSummary {
    int added = 0;
    int changed = 0;
    int moved = 0;
    int removed = 0;
    bool folderAway = false;  // nothing was listed: see LibraryScan::folderIsAway
};

// One pass that brings the index in line with the folder: new files are
// entered, changed files read again, vanished files dropped, and a file that
// moved between folders keeps its identity (same name, size and time). Folders
// directly under the root become albums. Hidden files and folders and symbolic
// links are passed over; the temporary files of an interrupted write are removed.
// A root that is away or cannot be read leaves the index alone, and so does a
// folder under it for what it held.
// New files are entered in small transactions, newest first, so readers see the
// index fill with what a grid shows first; once the queues stop at the program's
// end, the scan enters no further transaction and the next one enters the rest.
class LibraryScan {
public:
    // The first transaction's records (the newest new files), told as soon as it
    // is entered; the rest are read once the call returns.
    using NewestEntered = std::function<void(const std::vector<AssetRecord>& newest)>;

    // `unreadable` remembers files whose header could not be read (by path, size
    // and time), so that each is reported once per run of the program.
    LibraryScan(std::filesystem::path root, Index& index, std::set<std::string>& unreadable,
                NewestEntered newestEntered = {});
    ScanSummary run();

    // Whether the folder of a library whose index holds photos is away rather than
    // emptied: it is missing (renamed, or a drive unmounted with its mount point),
    // or it holds nothing but hidden entries and is not the folder its photos were
    // listed in (a mount point whose drive or share is not mounted yet, an empty
    // folder put in the place of one renamed). Its rows stay meanwhile.
    static bool folderIsAway(const std::filesystem::path& root, const Index& index);

private:
    bool listFolder();
    void rememberListedFolder();
    bool listEntries(const std::filesystem::path& folder);
    bool liesInUnreadableFolder(const std::string& path) const;
    void classifyIndexedAssets();
    void matchMovedFiles();
    bool inspect(const std::filesystem::path& path, AssetRecord& record);
    void leaveOut(const AssetRecord& record, const base::Error& why);
    void keepRowsWhoseFileIsThere();
    void applyUpdates();
    void enterNewFiles();
    void enterReads(MediaPropertyReads&& reads);
    void syncFolderAlbums();

    std::filesystem::path root_;
    Index& index_;
    std::set<std::string>& unreadable_;
    NewestEntered newestEntered_;
    std::map<std::string, AssetRecord> files_;  // by relative path: stamps only
    std::set<std::string> folders_;
    std::vector<std::string> unreadableFolders_;  // relative, ending in '/'
    std::vector<AssetRecord> changed_;
    std::vector<AssetRecord> moved_;
    std::vector<AssetRecord> vanished_;
    std::vector<AssetRecord> new_;
    ScanSummary summary_;
};

}  // namespace photos
