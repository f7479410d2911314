#include "services/RatingPrompt.h"

#include <chrono>

#include "base/Log.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"

namespace services {

namespace {

const char* const kUseCount = "RatingPromptUseCount";
const char* const kEventCount = "RatingPromptEventCount";
const char* const kFirstUsed = "RatingPromptFirstUsed";
const char* const kVersion = "RatingPromptVersion";
const char* const kRatedVersion = "RatingPromptRatedVersion";
const char* const kDeclinedVersion = "RatingPromptDeclinedVersion";
const char* const kLastReminded = "RatingPromptLastReminded";

constexpr double kSecondsPerDay = 86400;

double now()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string applicationVersion()
{
    const auto v = foundation::Bundle::main().infoValue("CFBundleShortVersionString");
    return v ? v->toString() : std::string();
}

// A new version starts the counts again, as a new version deserves a fresh look.
void startCountsForThisVersion(foundation::UserDefaults& d)
{
    const std::string version = applicationVersion();
    if (d.stringForKey(kVersion) == version)
        return;
    d.setString(kVersion, version);
    d.setInteger(kUseCount, 0);
    d.setInteger(kEventCount, 0);
    d.setFloat(kFirstUsed, now());
    d.removeObjectForKey(kLastReminded);
}

}  // namespace

RatingPrompt& RatingPrompt::shared()
{
    static RatingPrompt instance;
    return instance;
}

void RatingPrompt::configure(const Settings& settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

RatingPrompt::Settings RatingPrompt::settings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

void RatingPrompt::setPresenter(Presenter presenter)
{
    std::lock_guard lock(mutex_);
    presenter_ = std::move(presenter);
}

void RatingPrompt::countUse()
{
    auto& d = foundation::UserDefaults::standard();
    startCountsForThisVersion(d);
    d.setInteger(kUseCount, d.integerForKey(kUseCount) + 1);
    d.synchronize();
}

void RatingPrompt::applicationLaunched()
{
    countUse();
    if (settings().promptAtLaunch)
        promptIfDue();
}

void RatingPrompt::applicationWillEnterForeground()
{
    countUse();
    promptIfDue();
}

void RatingPrompt::logSignificantEvent()
{
    auto& d = foundation::UserDefaults::standard();
    startCountsForThisVersion(d);
    d.setInteger(kEventCount, d.integerForKey(kEventCount) + 1);
    d.synchronize();
}

bool RatingPrompt::shouldPromptForRating() const
{
    const Settings s = settings();
    if (s.previewMode)
        return true;
    const auto& d = foundation::UserDefaults::standard();
    const std::string version = applicationVersion();
    const auto rated = d.stringForKey(kRatedVersion);
    if (rated && (*rated == version || !s.promptForNewVersionIfUserRated))
        return false;
    if (d.stringForKey(kDeclinedVersion) == version)
        return false;
    // The running version is taken as the latest: the store is not asked.
    const double daysUsed = (now() - d.floatForKey(kFirstUsed)) / kSecondsPerDay;
    const auto uses = d.integerForKey(kUseCount);
    if (uses < s.usesUntilPrompt || d.integerForKey(kEventCount) < s.eventsUntilPrompt ||
        daysUsed < s.daysUntilPrompt)
        return false;
    if (s.usesPerWeekForPrompt > 0 && uses / (daysUsed / 7) < s.usesPerWeekForPrompt)
        return false;
    if (d.hasKey(kLastReminded) &&
        (now() - d.floatForKey(kLastReminded)) / kSecondsPerDay < s.remindPeriod)
        return false;
    return true;
}

void RatingPrompt::promptIfDue()
{
    if (!shouldPromptForRating())
        return;
    Presenter presenter;
    {
        std::lock_guard lock(mutex_);
        presenter = presenter_;
    }
    if (settings().verboseLogging)
        base::log("The rating prompt is due");
    if (presenter)
        presenter([this](Answer a) { answer(a); });
}

void RatingPrompt::answer(Answer answer)
{
    auto& d = foundation::UserDefaults::standard();
    switch (answer) {
    case Answer::Rate:
        d.setString(kRatedVersion, applicationVersion());
        break;
    case Answer::RemindLater:
        d.setFloat(kLastReminded, now());
        break;
    case Answer::Decline:
        d.setString(kDeclinedVersion, applicationVersion());
        break;
    }
    d.synchronize();
}

}  // namespace services
