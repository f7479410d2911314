#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

namespace foundation {

// XML property lists, the format of the bundle's lists, localisation tables and
// the user-defaults file.
// Outside input: anything malformed, unknown or nested too deeply answers none.
std::optional<base::Value> readPropertyList(const std::string& xml);
std::optional<base::Value> readPropertyListFile(const std::filesystem::path& path);
// Reads what can be read: a value that cannot is skipped, and a break in the XML
// ends the list with what came before it. Each loss is described in `skipped`;
// none only when not even the root could be read.
std::optional<base::Value> readPropertyListRecovering(const std::string& xml, std::vector<std::string>& skipped);
std::optional<base::Value> readPropertyListFileRecovering(const std::filesystem::path& path,
                                                          std::vector<std::string>& skipped);
// Empty when the value cannot be written (see isPropertyListValue).
std::string writePropertyList(const base::Value& value);
// Temporary file, flush, rename: the file is either the old one or the new one.
// Parent folders are created. False (and a log line) on failure.
bool writePropertyListFile(const base::Value& value, const std::filesystem::path& path);

// Whether the value can be written and read back as it is: no null anywhere,
// strings and keys in valid UTF-8 with only characters XML allows, dates in the
// years 1 to 9999, nesting no deeper than readers accept.
bool isPropertyListValue(const base::Value& value);

// The same atomic write for any bytes.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);
// Removes the temporaries beside `path` whose writer is no longer running (a crash
// mid-write); a live writer's temporary is left alone.
void removeStaleTemporaries(const std::filesystem::path& path);
// A new empty file beside `path`, named as its temporaries are, for a replacement
// written by other means; none (and a log line) on failure.
std::optional<std::filesystem::path> createTemporaryFileBeside(const std::filesystem::path& path);
// Links a damaged file as "<path>.<label>-<UTC time>" (never over an earlier one),
// leaving it in place, so that nothing written later replaces it; none (and a log
// line) on failure.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path, const std::string& label);
// As keepAside, then the file leaves its own name.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, const std::string& label);

}  // namespace foundation
