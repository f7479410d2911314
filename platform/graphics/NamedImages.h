#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"

namespace foundation {
class Bundle;
}

namespace graphics {

// An image of the main bundle by name, as the phone's named images: "name" or
// "name.png" (another extension names that file), optionally in a folder
// ("Stickers/foo"). Of "name@3x", "name@2x" and "name" it takes the variant of the
// screen scale, else the highest scale there is, and gives the image that scale.
// Images are decoded once and shared (from any thread); none when there is no such image.
std::shared_ptr<Image> imageNamed(const std::string& name);
std::shared_ptr<Image> imageNamed(const std::string& name, const foundation::Bundle& bundle);

// Forgets the shared named images, as on a memory warning.
void purgeNamedImages();

}  // namespace graphics
