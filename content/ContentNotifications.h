#pragma once

// The notifications content posts; the texts are the ones observers listen for.
namespace content {

// A new clean thumbnail for the filter previews, posted with the thumbnail.
inline constexpr const char* kUpdateFilterThumbsNotification = "UpdateFilterThumbs";
// A new clean thumbnail for the overlay previews, posted with the thumbnail.
inline constexpr const char* kUpdateOverlaysThumbsNotification = "UpdateOverlaysThumbs";

}  // namespace content
