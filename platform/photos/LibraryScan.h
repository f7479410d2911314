#pragma once

#include <filesystem>
#include <functional>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "photos/AssetRecord.h"
#include "photos/Index.h"

namespace photos {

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
// Rows are dropped only for files deleted from the folder last listed: a root
// that is away or cannot be read leaves the index alone, and so does a folder
// under it for what it held, whether it cannot be read or is a mount point that
// is away. A folder listed for the first time in the place of another (see
// folderIsAway) keeps the rows of the files it lacks until it is listed again.
// New files are entered in small transactions, newest first, so readers see the
// index fill with what a grid shows first; once the queues stop at the program's
// end, or once the index refuses a transaction (a full disk, damage), the scan
// enters no further transaction and the next one enters the rest.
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
    // or it is not the folder its photos were last listed in (a mount point whose
    // drive or share is not mounted yet, a folder put in the place of one renamed),
    // whatever it holds, unless most of the files indexed in it are there as they
    // were (the same drive given another device number, a copy put back). Its
    // rows stay meanwhile, and nothing is written into it.
    static bool folderIsAway(const std::filesystem::path& root, const Index& index);
    // Whether the folder (relative, as an album's) lies in one that was a mount
    // point when last listed and is now missing, or away in the same sense.
    static bool mountPointIsAway(const std::filesystem::path& root, const Index& index, const std::string& folder);

private:
    void setAsideMountPointsAway();
    bool listFolder();
    void rememberListedFolders();
    bool listEntries(const std::filesystem::path& folder, std::uint64_t device);
    bool liesInKeptFolder(const std::string& path) const;
    void classifyIndexedAssets();
    void matchMovedFiles();
    bool inspect(const std::filesystem::path& path, AssetRecord& record);
    void leaveOut(const AssetRecord& record, const base::Error& why);
    void keepRowsWhoseFileIsThere();
    void applyUpdates();
    void enterNewFiles();
    // False when the index refused a batch.
    bool enterReads(MediaPropertyReads&& reads);
    void syncFolderAlbums();

    std::filesystem::path root_;
    Index& index_;
    std::set<std::string>& unreadable_;
    NewestEntered newestEntered_;
    std::map<std::string, AssetRecord> files_;  // by relative path: stamps only
    std::set<std::string> folders_;
    // Relative, ending in '/' ("" for the root). Not listed: those that cannot be
    // read and mount points that are away. First listed: folders in the place of
    // others, recognised by the files they hold.
    std::vector<std::string> notListedFolders_;
    std::vector<std::string> firstListedFolders_;
    std::map<std::string, FolderIdentity> mountPointsAway_;
    std::map<std::string, FolderIdentity> mountPointsFound_;
    std::vector<AssetRecord> changed_;
    std::vector<AssetRecord> moved_;
    std::vector<AssetRecord> vanished_;
    std::vector<AssetRecord> new_;
    ScanSummary summary_;
};

}  // namespace photos
