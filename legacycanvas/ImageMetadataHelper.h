#pragma once

#include <mutex>
#include <optional>

#include "base/Value.h"

// The photo metadata to keep with a single-photo composition of the earlier
// canvas; a collage keeps none. One per process.
class ImageMetadataHelper {
public:
    // The key of the GPS dictionary in a metadata dictionary.
    static constexpr const char* kGPSDictionaryKey = "{GPS}";

    static ImageMetadataHelper& sharedInstance();

    bool isSingleImage() const;
    void setIsSingleImage(bool single);
    std::optional<base::Value::Dictionary> metadataDic() const;

    // Single photo, no metadata.
    void reset();
    // Kept only while the composition is a single photo.
    void setImageMetadata(const base::Value::Dictionary& metadata);
    void setImageGPSMetadata(const base::Value::Dictionary& gps);
    // Only the GPS dictionary, while a single photo's metadata holds one; otherwise none.
    std::optional<base::Value::Dictionary> getCleanedImageMetadata() const;

private:
    ImageMetadataHelper() = default;

    mutable std::mutex mutex_;
    bool isSingleImage_ = true;
    std::optional<base::Value::Dictionary> metadataDic_;
};
