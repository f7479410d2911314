#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {

// A kind of picture file Kadrix reads.
struct PictureType {
    std::string_view format;  // the decoder's name for it, as the file's content tells it
    std::string_view mimeType;
    std::vector<std::string_view> extensions;  // lower case, without the dot
};

// Every picture type the decoders read, and nothing else: the photo library lists
// files by these extensions, a picture handed over from outside is decoded only
// when its content is one of them, and the desktop entry offers Kadrix for their
// MIME types.
std::span<const PictureType> readablePictureTypes();

bool readsFormat(std::string_view format);
// Whether a file with this extension (any case, without the dot) is a picture type Kadrix reads.
bool readsExtension(std::string_view extension);
// The MIME types as a desktop entry lists them: each followed by ';'.
std::string desktopMimeTypes();

}  // namespace graphics
