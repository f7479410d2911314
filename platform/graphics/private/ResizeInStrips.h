#pragma once

// A smooth resize of rows that arrive a strip at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QSize>

#include "base/Error.h"
#include "base/Result.h"
#include "graphics/Bitmap.h"

namespace graphics {

// Fills `count` rows of premultiplied RGBA, bytesPerRow apart, with the next rows of the picture.
using StripReader = std::function<std::optional<base::Error>(std::uint8_t* firstRow, std::size_t bytesPerRow, int count)>;

// The picture of `source` pixels, read a strip at a time, resized to `target` as Qt's
// smooth resize of the whole picture would resize it: a strip whose edges fall on
// whole rows of both heights reduces alone exactly as it would within the picture,
// so only one strip is held instead of the whole picture. Heights without such a
// strip short of the whole, and enlargements, are read in one strip.
base::Result<std::shared_ptr<Bitmap>> resizedInStrips(QSize source, QSize target, const StripReader& read);

}  // namespace graphics
