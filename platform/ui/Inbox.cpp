#include "ui/Inbox.h"

#include "base/Log.h"
#include "foundation/Paths.h"
#include "foundation/URL.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

fs::path unusedName(const fs::path& folder, const fs::path& name)
{
    fs::path candidate = folder / name;
    for (int n = 1; fs::exists(fs::symlink_status(candidate)); ++n)
        candidate = folder / (name.stem().string() + "-" + std::to_string(n) + name.extension().string());
    return candidate;
}

}  // namespace

bool Inbox::acceptsFile(const fs::path& file)
{
    // A link counts as what it points to: a picture the user keeps elsewhere opens, a device does not.
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status)) {
        base::log("Inbox: %@ is no regular file and is refused", file.string());
        return false;
    }
    const auto size = fs::file_size(file, ec);
    if (ec || size > kMaximumFileSize) {
        base::log("Inbox: %@ is too large and is refused", file.string());
        return false;
    }
    return true;
}

std::optional<fs::path> Inbox::copyIntoInbox(const fs::path& file)
{
    if (!acceptsFile(file))
        return std::nullopt;
    const fs::path inbox = foundation::paths::inboxDirectory();
    const fs::path partial = inbox / (".incoming-" + file.filename().string() + ".partial");
    std::error_code ec;
    fs::copy_file(file, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        const fs::path target = unusedName(inbox, file.filename());
        fs::rename(partial, target, ec);
        if (!ec)
            return target;
    }
    fs::remove(partial, ec);
    base::log("Inbox: %@ could not be copied", file.string());
    return std::nullopt;
}

std::string Inbox::urlToHandOver(const std::string& url)
{
    const auto file = foundation::url::filePath(url);
    if (!file)
        return url;
    const auto copy = copyIntoInbox(*file);
    return copy ? foundation::url::fileURL(*copy) : url;
}

}  // namespace ui
