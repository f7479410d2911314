#pragma once

#include <string>

// What the image filters need to know of a catalogue filter: the key of its
// preset, whether the preset runs on the GPU or through Core Image, and the
// colour-cube file of the cube filter service.
struct FilterDescription {
    std::string keyname;
    bool gpuImage = true;
    std::string filterPath;
};
