#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Format.h"

namespace base {

// Writes "<time> Kadrix[pid:tid] text" to standard error.
void logLine(std::string_view text);

template <class... Args>
void log(std::string_view fmt, const Args&... args)
{
    logLine(format(fmt, args...));
}

// Collects the text of every line logged while it lives (from any thread).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view text) const;  // some line holds this text
    void clear();

private:
    friend void logLine(std::string_view text);
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace base
