#pragma once

#include <optional>
#include <string_view>

// The GPU presets of the filter catalogue, named as the catalogue names them.
enum class FilterPreset {
    Original,
    Year1989,
    Wasatch,
    Organic,
    Luna,
    Newport,
    Aspen,
    Sahara,
    Rio,
    Moscow,
    Seoul,
    Madrid,
    Tokyo,
    Paris,
    Havana,
    Canvas,
    Vignette,
};

// The preset of a catalogue key, "Original_1" to "Original_17"; none for any other key.
std::optional<FilterPreset> filterPresetForKey(std::string_view key);
