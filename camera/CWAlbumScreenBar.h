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
// A black screen with the bar and the close button on top; answers the area below the bar.
base::Rect installOn(ui::View& root, const std::shared_ptr<ui::View>& bar, const std::shared_ptr<ui::Button>& close);

}  // namespace CWAlbumScreenBar
