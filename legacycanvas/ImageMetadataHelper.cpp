/*
 * A process-wide store, guarded by one mutex, holds whether the composition is a single photo
 * along with that photo's metadata dictionary. Both setters drop their input while the flag is
 * false. getCleanedImageMetadata hands out only the GPS entry, copied into a fresh dictionary.
 */
#include "legacycanvas/ImageMetadataHelper.h"

ImageMetadataHelper& ImageMetadataHelper::sharedInstance()
{
    // A function-local static is built once, on the first call, and C++11 makes that construction
    // thread-safe.
    static ImageMetadataHelper helper;
    return helper;
}

bool ImageMetadataHelper::isSingleImage() const
{
    std::lock_guard lock(mutex_);
    return isSingleImage_;
}

void ImageMetadataHelper::setIsSingleImage(bool single)
{
    std::lock_guard lock(mutex_);
    isSingleImage_ = single;
}

std::optional<base::Value::Dictionary> ImageMetadataHelper::metadataDic() const
{
    std::lock_guard lock(mutex_);
    return metadataDic_;
}

void ImageMetadataHelper::reset()
{
    std::lock_guard lock(mutex_);
    isSingleImage_ = true;
    metadataDic_.reset();
}

void ImageMetadataHelper::setImageMetadata(const base::Value::Dictionary& metadata)
{
    std::lock_guard lock(mutex_);
    // This replaces the whole dictionary, including any GPS entry set earlier.
    if (isSingleImage_)
        metadataDic_ = metadata;
}

void ImageMetadataHelper::setImageGPSMetadata(const base::Value::Dictionary& gps)
{
    std::lock_guard lock(mutex_);
    if (!isSingleImage_)
        return;
    // Starting from an empty dictionary when none is stored lets GPS be set before, or without,
    // the rest of the metadata.
    auto metadata = metadataDic_.value_or(base::Value::Dictionary{});
    metadata[kGPSDictionaryKey] = gps;
    metadataDic_ = std::move(metadata);
}

std::optional<base::Value::Dictionary> ImageMetadataHelper::getCleanedImageMetadata() const
{
    std::lock_guard lock(mutex_);
    if (!isSingleImage_ || !metadataDic_)
        return std::nullopt;
    const auto gps = metadataDic_->find(kGPSDictionaryKey);
    // A GPS entry that is not itself a dictionary counts as none.
    if (gps == metadataDic_->end() || !gps->second.dictionary())
        return std::nullopt;
    return base::Value::Dictionary{{kGPSDictionaryKey, gps->second}};
}
