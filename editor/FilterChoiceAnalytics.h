#pragma once

class Filter;

// Records the user's choice of a preset filter: sets the preset's flag and logs
// its event, once per choice. Filters outside the GPU presets report nothing.
void logFilterChoice(const Filter& filter);
