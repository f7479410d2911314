#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/Value.h"

namespace foundation {

// XML property lists, the format of the bundle's lists, localisation tables and
// the user-defaults file.
// Outside input: anything malformed, unknown or nested too deeply answers none.
std::optional<base::Value> readPropertyList(const std::string& xml);
std::optional<base::Value> readPropertyListFile(const std::filesystem::path& path);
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

}  // namespace foundation
