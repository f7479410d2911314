#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/View.h"

// The top of the camera's album screens: a black bar with a centred title, and
// the close button at its left end.
namespace CWAlbumScreenBar {

inline constexpr double kHeight = 50;

std::shared_ptr<ui::View> makeTopContainerBar(double width, const std::string& title);
std::shared_ptr<ui::Button> makeCloseButton(std::function<void()> close);

}  // namespace CWAlbumScreenBar
