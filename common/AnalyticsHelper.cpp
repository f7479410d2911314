#include "common/AnalyticsHelper.h"

#include <exception>
#include <mutex>

#include "base/Log.h"
#include "foundation/Configuration.h"
#include "services/Analytics.h"
#include "services/BetaReporter.h"
#include "services/CrashReporter.h"

namespace {

std::terminate_handler previousTerminateHandler = nullptr;

std::string currentExceptionDescription()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "(no exception)";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "(unknown exception)";
    }
}

// Reports the crash, then lets it go on: the process still ends as it would have.
[[noreturn]] void uncaughtExceptionHandler()
{
    const std::string exception = currentExceptionDescription();
    base::log("AppDelegate received uncaught exeption handler invocation, exception = %@", exception);
    services::Analytics::shared().logError("Uncaught", "Crash!", exception);
    if (previousTerminateHandler)
        previousTerminateHandler();
    std::abort();
}

// Enough of a key to tell which one is set, never the key itself.
std::string masked(const std::string& key)
{
    if (key.size() <= 4)
        return std::string(key.size(), '*');
    return key.substr(0, 4) + std::string(key.size() - 4, '*');
}

std::string configured(const char* key)
{
    return foundation::Configuration::shared().valueOr(key, {});
}

}  // namespace

AnalyticsHelper& AnalyticsHelper::sharedInstance()
{
    static AnalyticsHelper instance;
    return instance;
}

AnalyticsHelper::AnalyticsHelper()
{
    initFlags();
}

void AnalyticsHelper::initFlags()
{
    setSomethingPublished(false);
    setPublishedInstagram(false);
    setPublishedTwitter(false);
    setSaveToCameraRoll(false);
    setPublishedOthers(false);
    setPublishedFacebook(false);
}

void AnalyticsHelper::launchAdNetworksIn(ui::Application&, const ui::LaunchOptions&)
{
    initCrashReporting();
    initBetaTesting();
    initUsage();
}

void AnalyticsHelper::initCrashReporting()
{
    services::CrashReporter::shared().start(configured("CrashReporterAPIKey"));
}

void AnalyticsHelper::initBetaTesting()
{
    services::BetaReporter::shared().start(configured("BetaTestingAppToken"));
}

void AnalyticsHelper::initUsage()
{
    static std::once_flag installed;
    std::call_once(installed, [] { previousTerminateHandler = std::set_terminate(uncaughtExceptionHandler); });
    const std::string key = configured("AnalyticsAppKey");
    base::log("Initializing Usage with app key [%@]", masked(key));
    services::Analytics::shared().startSession(key);
}

void AnalyticsHelper::logBetaTestingCheckpoint(const std::string& name)
{
    services::BetaReporter::shared().passCheckpoint(name);
}

void AnalyticsHelper::logUsageEvent(const std::string& event)
{
    services::Analytics::shared().logEvent(event);
}

void AnalyticsHelper::logUsageEvent(const std::string& event, const std::map<std::string, std::string>& parameters)
{
    services::Analytics::shared().logEvent(event, parameters);
}

void AnalyticsHelper::logAnalyticsEvent(const std::string&) {}

void AnalyticsHelper::logAnalyticsEvent(const std::string&, const std::map<std::string, std::string>&) {}
