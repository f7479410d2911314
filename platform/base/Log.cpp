#include "base/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace base {

namespace {

std::mutex& capturesMutex()
{
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& captures()
{
    static std::vector<LogCapture*> list;
    return list;
}

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return format("%s.%03d", buf, int(millis));
}

}  // namespace

void logLine(std::string_view text)
{
    const std::string line = format("%s Kadrix[%d:%ld] %s\n", timestamp(), int(getpid()),
                                    long(syscall(SYS_gettid)), text);
    std::lock_guard lock(capturesMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    for (LogCapture* c : captures()) {
        std::lock_guard own(c->mutex_);
        c->lines_.emplace_back(text);
    }
}

LogCapture::LogCapture()
{
    std::lock_guard lock(capturesMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(capturesMutex());
    std::erase(captures(), this);
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void LogCapture::clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace base
