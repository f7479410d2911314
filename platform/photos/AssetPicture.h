#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Result.h"
#include "graphics/Image.h"
#include "photos/AssetRecord.h"

namespace photos {

class Store;

// The longer side wanted for a picture of the given upright size; 0 for the
// whole picture.
using LongerSideFor = std::function<int(int width, int height)>;

// The asset's picture as the library shows it: upright, with its stored edits
// rendered, no larger than the sizing asks (never enlarged); a video gives its
// still. Photos without edits are decoded straight at the size asked for.
// A failure says why: the decoder's cause for a photo (NotFound for a file
// that is gone, Corrupt...), Unavailable for a video without a video decoder.
base::Result<std::shared_ptr<graphics::Image>> loadPicture(const Store& store, const AssetRecord& record,
                                                           const LongerSideFor& longerSide);
// The pictures loadPicture has tried to decode from the library's files in this
// process, made or failed: the work that stored previews and remembered failures save.
std::uint64_t pictureDecodesTried();

// The bitmap as the file stores it, not turned and without edits, orientation Up.
// Unsupported for a video.
base::Result<std::shared_ptr<graphics::Image>> loadStoredBitmap(const Store& store, const AssetRecord& record);

// The image redrawn upright with its longer side at most `side` pixels, at
// scale 1; the image itself when it is upright and small enough already.
std::shared_ptr<graphics::Image> scaledToLongerSide(const std::shared_ptr<graphics::Image>& image, int side);

// The centred square of the picture, `side` pixels wide, at the given scale.
std::shared_ptr<graphics::Image> centredSquare(const std::shared_ptr<graphics::Image>& upright, int side, double scale);

// Stored edits rendered onto an upright picture. The picture itself, with a log
// line, when the edits cannot be read or rendered.
std::shared_ptr<graphics::Image> withStoredEdits(const std::shared_ptr<graphics::Image>& upright,
                                                 const std::string& edits);

}  // namespace photos
