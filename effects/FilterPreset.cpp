#include "effects/FilterPreset.h"

#include <utility>

std::optional<FilterPreset> filterPresetForKey(std::string_view key)
{
    static constexpr std::pair<std::string_view, FilterPreset> keys[] = {
        {"Original_1", FilterPreset::Original}, {"Original_2", FilterPreset::Year1989},
        {"Original_3", FilterPreset::Wasatch},  {"Original_4", FilterPreset::Organic},
        {"Original_5", FilterPreset::Luna},     {"Original_6", FilterPreset::Newport},
        {"Original_7", FilterPreset::Aspen},    {"Original_8", FilterPreset::Sahara},
        {"Original_9", FilterPreset::Rio},      {"Original_10", FilterPreset::Moscow},
        {"Original_11", FilterPreset::Seoul},   {"Original_12", FilterPreset::Madrid},
        {"Original_13", FilterPreset::Tokyo},   {"Original_14", FilterPreset::Paris},
        {"Original_15", FilterPreset::Havana},  {"Original_16", FilterPreset::Canvas},
        {"Original_17", FilterPreset::Vignette},
    };
    for (const auto& [name, preset] : keys) {
        if (name == key)
            return preset;
    }
    return std::nullopt;
}
