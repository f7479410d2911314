#pragma once

#include <string>

// The text for a key of the camera's own table "CWCamera"; the key itself where
// the table lacks it.
std::string CWCameraLocalizedString(const std::string& key);
