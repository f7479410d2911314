#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace realwindow {

// A rectangle of window pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of an area, 0xRRGGBB each.
struct Pixels {
    Area area;
    std::vector<unsigned> rgb;

    // How many pixels differ from the other capture of the same area.
    int differences(const Pixels& other) const;
    // The mean column of the pixels that differ (-1 when none do).
    double meanDifferentColumn(const Pixels& other) const;
};

// The built program in a real window: a private Xvfb (on the display number it
// picks itself), the program started on it with private folders, input sent
// through XTest and the window read back with XGetImage.
class RealWindow {
public:
    // Environment settings for the program, "NAME=value"; what to start, when not the
    // program itself (its launcher).
    explicit RealWindow(std::vector<std::string> environment = {}, std::string program = KADRIX_PROGRAM);
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    // Empty when the window is up; otherwise why not (no Xvfb, the program failed).
    const std::string& failure() const { return failure_; }
    // Xvfb could not start: the tests skip.
    bool displayUnavailable() const { return displayUnavailable_; }
    // What the program wrote, for failure messages.
    std::string programLog() const;
    pid_t programPid() const { return programPid_; }

    Pixels capture(const Area& area);
    void tap(int x, int y);
    void drag(int fromX, int fromY, int toX, int toY);
    // Presses, keeps the finger down for the time, and lifts it.
    void hold(int x, int y, std::chrono::milliseconds duration);
    // Positive steps turn the wheel towards the user (showing what is below).
    void wheel(int x, int y, int steps);
    void type(const std::string& asciiText);
    // One press and release of the key with the X key name ("Escape").
    void pressKey(const std::string& keyName);
    // Asks the window to close as a window manager does: a WM_DELETE_WINDOW message.
    void closeByWindowManager();
    // The program's wait status once it has ended; nothing while it still runs at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline);

    // Polls until the condition holds or the deadline passes; answers whether it held.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // Polls until the area differs from the capture in at least `atLeast` pixels.
    bool waitForChange(const Pixels& before, int atLeast = 1,
                       std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // Polls until the area stops changing (an animation ending): unchanged over
    // several polls, so one slow frame does not count.
    void waitUntilStill(const Area& area);

private:
    bool startDisplay();
    bool startProgram(const std::string& program, const std::vector<std::string>& environment);
    bool findWindow();
    void moveTo(int x, int y);
    void button(unsigned number, bool pressed);

    std::filesystem::path work_;
    pid_t xvfbPid_ = 0;
    pid_t programPid_ = 0;
    std::string displayName_;
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    int originX_ = 0, originY_ = 0;
    std::string failure_;
    bool displayUnavailable_ = false;
};

}  // namespace realwindow
