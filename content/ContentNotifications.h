#pragma once

// The notifications content posts; the texts are the ones observers listen for.
namespace content {

// A new clean thumbnail for the filter previews, posted with the thumbnail.
inline constexpr const char* kUpdateFilterThumbsNotification = "UpdateFilterThumbs";
// A new clean thumbnail for the overlay previews, posted with the thumbnail.
inline constexpr const char* kUpdateOverlaysThumbsNotification = "UpdateOverlaysThumbs";

// The fraction of a package archive received, posted with a double from 0 to 1.
inline constexpr const char* kShowDownloadHUDProgressNotification = "showDownloadHUDProgress";
// The download list: a page comes into view, posted with its list type as an int.
inline constexpr const char* kUpdatePurchasePageNotification = "updatePurchasePage";
// The download list: a page's download runs, or ended.
inline constexpr const char* kShowDownloadHUDNotification = "showDownloadHUD";
inline constexpr const char* kHideDownloadHUDNotification = "hideDownloadHUD";

}  // namespace content
