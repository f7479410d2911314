#pragma once

#include <string>

// How a tray asks for the download list: the page it opens at.
using PackageStoreCategory = std::string;

inline constexpr const char* kPackageStoreCategoryBorders = "BORDERS";
inline constexpr const char* kPackageStoreCategoryOverlays = "OVERLAYS";
inline constexpr const char* kPackageStoreCategoryStickers = "STICKERS";
inline constexpr const char* kPackageStoreCategoryFilters = "FILTERS";
