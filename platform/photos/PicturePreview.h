#pragma once

#include <memory>

#include "base/Result.h"
#include "graphics/Image.h"
#include "photos/AssetPicture.h"
#include "photos/AssetRecord.h"

namespace photos {

class Store;

// Small pictures of the library's assets kept in its index, so that a grid's
// first screen needs no photo file: a picture asked for at a thumbnail's size is
// decoded at the preview's size, the preview kept, and the picture made from it;
// later requests that the preview holds enough pixels for are answered from it.
// A photo smaller than a preview is its own preview, kept without loss, and
// answers every request.
inline constexpr int kPreviewSide = 256;

// The asset's preview, upright; none when there is none for its file and edits as they are now.
std::shared_ptr<graphics::Image> storedPreview(const Store& store, const AssetRecord& record);

// The picture at the sizing made from the preview; none when the preview holds fewer pixels than that.
std::shared_ptr<graphics::Image> pictureFromPreview(const std::shared_ptr<graphics::Image>& preview,
                                                    const LongerSideFor& longerSide);

// As loadPicture, keeping a preview on the way when the picture asked for is no
// larger than one, or that none can be made when the photo's file cannot give a picture.
// Such a failure answers again at once, without decoding, until the file or its edits change.
base::Result<std::shared_ptr<graphics::Image>> loadPictureKeepingPreview(Store& store, const AssetRecord& record,
                                                                         const LongerSideFor& longerSide);

// The picture made from the stored preview when it holds enough pixels, else as loadPictureKeepingPreview.
base::Result<std::shared_ptr<graphics::Image>> loadPictureFromPreviewOrFile(Store& store, const AssetRecord& record,
                                                                           const LongerSideFor& longerSide);

}  // namespace photos
