#pragma once

// libpng's reading of PNG files, for the platform's .cpp files only.

#include <memory>
#include <string>

#include "base/Result.h"
#include "graphics/Bitmap.h"
#include "graphics/EncodedSource.h"

namespace graphics {

// The whole picture in premultiplied RGBA by libpng: every colour type and bit
// depth, a transparent colour (tRNS) as alpha, 16-bit samples scaled to 8 bits,
// interlaced or not; colours as stored, as for every other format. TooLarge beyond
// the bitmap limits, checked before any pixel is decoded; Corrupt for damaged or
// cut data. A file is read a piece at a time as libpng asks for it.
base::Result<std::shared_ptr<Bitmap>> decodePng(const EncodedSource& source, const std::string& what);

}  // namespace graphics
