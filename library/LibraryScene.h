#pragma once

#include <memory>

#include "ui/View.h"

class KXLibraryViewController;

// The picker's scene of the storyboard: the grid (three columns, 5 points
// between items and rows), the message behind it and the camera button; the
// header and the album drop-down come from the controller.
std::shared_ptr<ui::View> loadLibraryScene(KXLibraryViewController& controller);
