#pragma once

#include <filesystem>
#include <memory>

#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Image.h"

#include <string>
#include <vector>

#include "ui/KeyEvent.h"

namespace ui {
class View;
class Window;
}

// Helpers for tests of views: virtual time, touch input with timing, snapshots.
namespace ui::testing {

// Makes a GUI application (Qt's offscreen platform) when there is none, so
// text can be laid out, and puts the animation clock on virtual time.
void setUp();

// Frames of virtual time.
inline constexpr double kFrame = 1.0 / 60;

double now();
// Moves virtual time on frame by frame, running timers, ending animations and
// draining the main queue at every frame.
void advance(double seconds);
// Runs what waits on the main queue (completions among it).
void drainMainQueue();

// Touch input at points of a view, which must be in a window with a host;
// each answers false (with a log line) otherwise. Time moves by frames between
// the steps; after the last lift-off it does not move.
bool tap(const View& view, const base::Point& point, int taps = 1, int fingers = 1);
bool longPress(const View& view, const base::Point& point, double duration = 1.0);
bool drag(const View& view, const base::Point& from, const base::Point& to, double duration = 0.25, int fingers = 1);
// Two fingers on a horizontal line through the centre, from one distance apart to another.
bool pinch(const View& view, const base::Point& center, double startDistance, double endDistance,
           double duration = 0.25);
// Two fingers `radius` from the centre turning by the angle (clockwise positive).
bool rotate(const View& view, const base::Point& center, double radius, double radians, double duration = 0.25);

// Single touch steps, for sequences of one's own.
bool touchDown(const View& view, int id, const base::Point& point);
bool touchMove(const View& view, int id, const base::Point& point);
bool touchUp(const View& view, int id, const base::Point& point);

// Keys for the window's first responder, as from the desktop's keyboard: each
// character of the text one key press at a time.
void typeText(Window& window, const std::string& text);
void pressKey(Window& window, Key key);

// A one-line label whose text, at the size it is drawn, is wider than the label.
struct CutLabel {
    std::string text;
    double neededWidth = 0;
    double width = 0;
};
// The labels with text that show on screen in the view's tree (not hidden,
// not transparent, not clipped away) and cannot show all of it.
std::vector<CutLabel> cutLabels(const View& view);

// The view and its subviews as they show now, in its bounds.
std::shared_ptr<graphics::Image> snapshot(View& view, double scale = 2);
bool writePNG(View& view, const std::filesystem::path& file, double scale = 2);
// The colour of the image's pixel under a point (in the image's points).
base::Color colorAt(const graphics::Image& image, const base::Point& point);

}  // namespace ui::testing
