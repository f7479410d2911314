#pragma once

// The notifications the editor's canvas posts and observes; the texts are the
// ones the editor screen and the trays use.

// A sticker became the selected item.
inline constexpr const char* kSelectedStickerNotification = "SelectedSticker";
// A text box became the selected item.
inline constexpr const char* kSelectedTextOverlayNotification = "SelectedTextOverlay";
// The photo, rather than a sticker or a text box, is the selection.
inline constexpr const char* kSelectedImageNotification = "SelectedImage";
// The selected sticker or text box is to be deleted.
inline constexpr const char* kDeleteButtonPressedNotification = "DeleteButtonPressed";
// A text box started editing and the keyboard opens.
inline constexpr const char* kKeyboardShowingNotification = "KeyboardShowing";
// The border size changed.
inline constexpr const char* kBorderChangedNotification = "BorderChanged";
// An adjustment value changed.
inline constexpr const char* kAdjustmentsChangedNotification = "AdjustmentsChanged";
