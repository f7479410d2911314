#pragma once

#include <filesystem>

namespace foundation {

// The program's places, each created on first use. Each can be moved by an
// environment variable (in brackets); otherwise it follows the XDG places.
namespace paths {
// $KADRIX_CONFIG_DIR, else $XDG_CONFIG_HOME/kadrix, else ~/.config/kadrix
std::filesystem::path configurationDirectory();
// $KADRIX_DATA_DIR, else $XDG_DATA_HOME/kadrix, else ~/.local/share/kadrix
std::filesystem::path dataDirectory();
// $KADRIX_DOCUMENTS_DIR, else <data>/Documents
std::filesystem::path documentsDirectory();
// <documents>/Inbox: files handed over by other programs
std::filesystem::path inboxDirectory();
// $KADRIX_CACHE_DIR, else $XDG_CACHE_HOME/kadrix, else ~/.cache/kadrix
std::filesystem::path cachesDirectory();
// $TMPDIR/kadrix-<uid>, else /tmp/kadrix-<uid>
std::filesystem::path temporaryDirectory();
}  // namespace paths

}  // namespace foundation
