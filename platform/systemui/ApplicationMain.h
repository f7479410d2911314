#pragma once

#include <functional>
#include <memory>

#include "ui/Application.h"

namespace ui {

// Runs the program: makes the window with the initial screen of the main
// storyboard (the Info value "UIMainStoryboardFile"), launches the delegate and
// runs the event loop.
// A non-option argument is a file or URL handed to the program at launch; a
// file is copied into the Inbox and the copy is handed over. One program runs on
// its folders: a later start hands its argument to it, brings its window forward
// and ends, without making the delegate; one that cannot says so, on a display
// in an alert of its own, and ends with status 1 once that is dismissed. The delegate is made, with whatever the
// program sets up before it, only once the folders are this program's.
int applicationMain(int argc, char** argv, const std::function<std::shared_ptr<ApplicationDelegate>()>& makeDelegate);

}  // namespace ui
