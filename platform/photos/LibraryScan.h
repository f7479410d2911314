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

// How the folder at a library's root stands to the library's index.
enum class FolderPresence {
    Listed,      // the folder last listed there; any folder, for an index that holds no photos
    Recognised,  // another folder holding the indexed files: a copy put back, a drive renumbered
    Away,        // missing, holding no photos, or a mount point with nothing mounted on it
    Another,     // another folder of photos in its place: a library of its own
};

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
// presenceOf) is a copy: its files are the indexed ones by path and size, or by
// name and size when moved, whatever their times, and it keeps the rows of the
// files it lacks until it is listed again.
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

    // A folder is the library's when it is the one last listed, or when it holds
    // most of the indexed files by relative path and size (copies keep no exact
    // times); an index that never recorded its folder (an older version's) takes
    // one holding any of them. Any other folder holding photos is another library,
    // unless it is a mount point with nothing mounted on it (it sits on its
    // parent's device, where the library was listed on another).
    static FolderPresence presenceOf(const std::filesystem::path& root, const Index& index);
    // Whether the folder of a library whose index holds photos is away rather than
    // emptied, or another library's: the index's rows stay meanwhile, and nothing
    // is written into it.
    static bool folderIsAway(const std::filesystem::path& root, const Index& index);
    // Whether the folder (relative, as an album's) lies in one that was a mount
    // point when last listed and is now missing, or not recognised as above.
    static bool mountPointIsAway(const std::filesystem::path& root, const Index& index, const std::string& folder);

private:
    void setAsideMountPointsAway();
    bool listFolder();
    void rememberListedFolders();
    bool listEntries(const std::filesystem::path& folder, std::uint64_t device);
    bool liesInKeptFolder(const std::string& path) const;
    void classifyIndexedAssets();
    void matchMovedFiles();
    bool takeMovedRow(std::vector<AssetRecord>& gone, const AssetRecord& file, bool fromCopy);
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
    // Found in a first listed folder by path and size, with the copy's time, their edits kept.
    std::vector<AssetRecord> restamped_;
    std::vector<AssetRecord> vanished_;
    // Not found in a first listed folder: kept, unless found moved.
    std::vector<AssetRecord> absentFromCopy_;
    std::vector<AssetRecord> new_;
    ScanSummary summary_;
};

}  // namespace photos
