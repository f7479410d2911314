/*
 * Runs the program under test in a real X window. The constructor makes a temporary work folder
 * and starts a private Xvfb that picks its own display number. It then starts the program on that
 * display with its output going to a log, and waits for a viewable top-level window titled
 * "Kadrix" and its first drawn frame. A failing step stops the chain and leaves its reason in
 * failure_. Input is faked through XTest at coordinates relative to the window origin found at
 * start, and pixels are read back with XGetImage. The destructor undoes everything in reverse
 * order.
 */
#include "RealWindow.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The test process's environment, filtered and copied into every spawned child.
extern char** environ;

namespace realwindow {

namespace {

// Sleep between checks in every polling loop here.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kDisplayStartDeadline = std::chrono::seconds(15);
constexpr auto kWindowDeadline = std::chrono::seconds(60);
// The pipe's write end gets this number in the Xvfb child, the first above standard input, output
// and error.
constexpr int kDisplayNumberFd = 3;
// The X core protocol reports the wheel as buttons 4 (up, away from the user) and 5 (down, towards
// the user).
constexpr unsigned kWheelAway = 4, kWheelTowards = 5;

// Starts a program found through PATH with exactly the given environment, and answers its pid, or
// 0 when posix_spawnp fails. argv and envp point into the caller's strings, which outlive the
// call.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions)
{
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // The ending signals as a desktop leaves them, whatever started the tests.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t endings;
    sigemptyset(&endings);
    // These three signals are reset to their default action in the child. A signal ignored in the
    // test runner, as SIGHUP is under nohup, then cannot hide how the program reacts to it.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endings, signal);
    posix_spawnattr_setsigdefault(&attributes, &endings);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    return failed ? 0 : pid;
}

// Sends SIGTERM and polls waitpid. After 5 s it sends SIGKILL and waits without a limit. Zero or
// negative pids are skipped, so a failed or already reaped start costs nothing.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Reaps the child once it has ended. A pid that is not a child of this process makes waitpid fail,
// which reads as not running.
bool running(pid_t pid)
{
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

// The inherited environment without what would keep the program off the display.
std::vector<std::string> programEnvironment(const std::string& display, const std::vector<std::string>& extra)
{
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Names are taken up to the first '='; an entry without one is compared whole.
        if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "WAYLAND_DISPLAY")
            result.push_back(entry);
    }
    result.push_back("DISPLAY=" + display);
    result.push_back("QT_QPA_PLATFORM=xcb");
    // Scale 1 makes window pixels match the fixed coordinates the tests use.
    result.push_back("KADRIX_WINDOW_SCALE=1");
    // Caller settings are appended after the fixed ones, not merged, so a repeated name appears
    // twice.
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

}  // namespace

// Compares index by index over the shorter vector only. An empty capture, as from a failed
// XGetImage, therefore gives 0.
int Pixels::differences(const Pixels& other) const
{
    int count = 0;
    for (std::size_t i = 0; i < std::min(rgb.size(), other.rgb.size()); ++i)
        count += rgb[i] != other.rgb[i];
    return count;
}

// Index i lies in column area.x + i % area.width. Example: with x 150 and width 220, differing
// indices 10 and 230 are both column 160, so the mean is 160.
double Pixels::meanDifferentColumn(const Pixels& other) const
{
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < std::min(rgb.size(), other.rgb.size()); ++i) {
        if (rgb[i] != other.rgb[i]) {
            sum += area.x + int(i) % area.width;
            ++count;
        }
    }
    return count ? sum / count : -1;
}

// Each step runs only when the one before succeeded. On an early stop, the members it would have
// set keep their zero values, and the destructor handles those.
RealWindow::RealWindow(std::vector<std::string> environment, std::string program)
{
    // mkdtemp replaces the Xs in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/kadrix-realwindow-XXXXXX";
    if (!mkdtemp(pattern)) {
        failure_ = "no temporary folder";
        return;
    }
    work_ = pattern;
    if (startDisplay() && startProgram(program, environment))
        findWindow();
}

// The program is stopped while its display still runs, and the X connection is closed before Xvfb
// ends. The folder holding both logs is removed last.
RealWindow::~RealWindow()
{
    stop(programPid_);
    if (display_)
        XCloseDisplay(display_);
    stop(xvfbPid_);
    if (!work_.empty())
        std::filesystem::remove_all(work_);
}

// Xvfb writes its display number to the pipe. It is read one byte at a time up to a newline,
// within 15 s.
bool RealWindow::startDisplay()
{
    int fds[2];
    if (pipe(fds) != 0) {
        failure_ = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end becomes descriptor 3 in the child, matching the "-displayfd 3" argument.
    posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayNumberFd);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (work_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT, 0600);
    // Xvfb takes the first free display number and writes it to the descriptor.
    xvfbPid_ = spawn({"Xvfb", "-displayfd", std::to_string(kDisplayNumberFd), "-screen", "0", "600x1000x24",
                      "-nolisten", "tcp"},
                     programEnvironment(":0", {}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so the pipe reports hang-up once Xvfb exits or
    // closes it, rather than staying open until the deadline.
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + kDisplayStartDeadline;
    char c = 0;
    // Stops on a failed spawn (pid 0), the deadline or a poll error. poll returns at least every
    // 100 ms, so the deadline is rechecked.
    while (xvfbPid_ && std::chrono::steady_clock::now() < deadline && poll(&wait, 1, 100) >= 0) {
        if (!(wait.revents & (POLLIN | POLLHUP)))
            continue;
        // A failed read, end of file or the newline ends the number; "99\n" gives "99".
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // No number or no connection marks the display unavailable, so tests skip rather than fail.
    if (number.empty() || !(display_ = XOpenDisplay((":" + number).c_str()))) {
        failure_ = "Xvfb could not start a display (is the xvfb package installed?)";
        displayUnavailable_ = true;
        return false;
    }
    displayName_ = ":" + number;
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTest no input can be faked; this is a failure, not a skip.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        failure_ = "the display has no XTest extension";
        return false;
    }
    return true;
}

// Standard output goes to program.log, truncated, and standard error becomes a copy of it, so both
// end up in what programLog reads.
bool RealWindow::startProgram(const std::string& program, const std::vector<std::string>& environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto log = (work_ / "program.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so the log must be opened before it is duplicated.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    programPid_ = spawn({program}, programEnvironment(displayName_, environment), &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!programPid_)
        failure_ = "could not start " + program;
    return programPid_ != 0;
}

// Polls for up to 60 s for the window. It then records the window's root position and waits for a
// first frame, which also gets up to 60 s.
bool RealWindow::findWindow()
{
    const auto shown = [this] {
        // Once the program has ended, the window tree is no longer queried.
        if (!running(programPid_))
            return false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return false;
        // Only direct children of the root are searched. The loop stops at the first match because
        // window_ then becomes non-zero.
        for (unsigned i = 0; i < count && !window_; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
                XFetchName(display_, children[i], &name) && name && std::strcmp(name, "Kadrix") == 0)
                window_ = children[i];
            // XFetchName allocates the title, so it is freed whether or not it matched.
            if (name)
                XFree(name);
        }
        if (children)
            XFree(children);
        return window_ != 0;
    };
    if (!waitUntil(shown, kWindowDeadline)) {
        failure_ = "the program showed no window";
        return false;
    }
    Window child = 0;
    // The window origin in root coordinates, which moveTo adds to every pointer position.
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &originX_, &originY_, &child);
    // The first frame is drawn once the window holds more than one colour.
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window_, &attributes);
    const Area whole{0, 0, attributes.width, attributes.height};
    // A window still filled with a single colour counts as not drawn. An empty capture makes
    // any_of false, so it does not count either.
    const bool drawn = waitUntil([&] {
        const Pixels pixels = capture(whole);
        return std::any_of(pixels.rgb.begin(), pixels.rgb.end(), [&](unsigned p) { return p != pixels.rgb[0]; });
    }, kWindowDeadline);
    if (!drawn)
        failure_ = "the window stayed blank";
    return drawn;
}

// Reads the whole file on every call, so it includes output written after the failure it reports.
// A missing file gives an empty string.
std::string RealWindow::programLog() const
{
    std::ifstream file(work_ / "program.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The area is relative to the window. A failed XGetImage, such as for an area outside the window,
// leaves rgb empty.
Pixels RealWindow::capture(const Area& area)
{
    Pixels pixels{area, {}};
    XImage* image = XGetImage(display_, window_, area.x, area.y, unsigned(area.width), unsigned(area.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    // Pixels are stored row by row, so pixel (x, y) is at index y * width + x.
    pixels.rgb.reserve(std::size_t(area.width) * std::size_t(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x)
            pixels.rgb.push_back(unsigned(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    return pixels;
}

// Screen -1 means the pointer's current screen; window coordinates are shifted by the origin.
void RealWindow::moveTo(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, originX_ + x, originY_ + y, CurrentTime);
    // The flush sends the request at once instead of leaving it in Xlib's buffer.
    XFlush(display_);
}

void RealWindow::button(unsigned number, bool pressed)
{
    XTestFakeButtonEvent(display_, number, pressed, CurrentTime);
    XFlush(display_);
}

void RealWindow::tap(int x, int y)
{
    moveTo(x, y);
    button(Button1, true);
    button(Button1, false);
}

// The button stays pressed for the whole sleep, so the program sees a long press.
void RealWindow::hold(int x, int y, std::chrono::milliseconds duration)
{
    moveTo(x, y);
    button(Button1, true);
    std::this_thread::sleep_for(duration);
    button(Button1, false);
}

// Moves in 12 steps using integer division. Example: from y 372 to 150 the first step is 372 +
// (-222 * 1) / 12 = 354, and step 12 lands exactly on 150.
void RealWindow::drag(int fromX, int fromY, int toX, int toY)
{
    constexpr int kSteps = 12;
    moveTo(fromX, fromY);
    button(Button1, true);
    for (int i = 1; i <= kSteps; ++i)
        moveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    button(Button1, false);
}

// Each step is a press and release of button 5 for positive steps or button 4 for negative ones.
// Zero steps only moves the pointer.
void RealWindow::wheel(int x, int y, int steps)
{
    moveTo(x, y);
    for (int i = 0; i < std::abs(steps); ++i) {
        button(steps > 0 ? kWheelTowards : kWheelAway, true);
        button(steps > 0 ? kWheelTowards : kWheelAway, false);
    }
}

// Focuses the window, then maps each character to its keysym and keycode. Shift_L is held when the
// key's unshifted keysym differs: 'W' sits on the 'w' key, so it is sent with Shift.
void RealWindow::type(const std::string& asciiText)
{
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    for (const char c : asciiText) {
        const char name[2] = {c, 0};
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
        const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != XStringToKeysym(name);
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        if (shifted)
            XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    }
    XFlush(display_);
}

// keyName is an X keysym name, and focus is set first so the key reaches the window.
void RealWindow::pressKey(const std::string& keyName)
{
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName.c_str()));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

// The WM_PROTOCOLS message carries WM_DELETE_WINDOW as its first datum. It is sent straight to the
// window, because no window manager is started on this display.
void RealWindow::closeByWindowManager()
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
}

// Polls a non-blocking waitpid until it reaps the program. Because waitUntil checks before it
// looks at the clock, a zero deadline checks exactly once.
std::optional<int> RealWindow::waitForExit(std::chrono::milliseconds deadline)
{
    int status = 0;
    const bool ended = programPid_ > 0 && waitUntil([&] { return waitpid(programPid_, &status, WNOHANG) == programPid_; }, deadline);
    if (!ended)
        return std::nullopt;
    programPid_ = 0;  // reaped: nothing is left to stop
    return status;
}

// The condition is evaluated before the clock is read, so it runs at least once, even with a zero
// deadline.
bool RealWindow::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Ten unchanged captures in a row, at least 200 ms apart in total, end the wait. It is bounded by
// waitUntil's default 5 s, and its result is not returned.
void RealWindow::waitUntilStill(const Area& area)
{
    auto last = capture(area);
    int stillPolls = 0;
    waitUntil([&] {
        const auto now = capture(area);
        // Any changed pixel resets the count to zero.
        stillPolls = now.differences(last) == 0 ? stillPolls + 1 : 0;
        last = now;
        return stillPolls >= 10;
    });
}

// Fresh captures of before.area are compared with the earlier one. An empty capture gives 0
// differences, so it never counts as a change.
bool RealWindow::waitForChange(const Pixels& before, int atLeast, std::chrono::milliseconds deadline)
{
    return waitUntil([&] { return capture(before.area).differences(before) >= atLeast; }, deadline);
}

}  // namespace realwindow
