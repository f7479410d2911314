#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace services {

// Asks the user now and then to rate the program. It counts uses, significant
// events and days in the user defaults and decides when the prompt is due; the
// prompt itself is shown by whoever installs a presenter (the ui, once alerts exist).
class RatingPrompt {
public:
    struct Settings {
        bool promptForNewVersionIfUserRated = false;
        bool onlyPromptIfLatestVersion = true;
        bool promptAtLaunch = true;
        int usesUntilPrompt = 10;
        int eventsUntilPrompt = 10;
        double daysUntilPrompt = 10;
        double usesPerWeekForPrompt = 0;
        double remindPeriod = 1;  // days
        bool verboseLogging = false;
        bool previewMode = false;
    };
    enum class Answer { Rate, RemindLater, Decline };
    // Shows the prompt; calls the continuation with the user's answer.
    using Presenter = std::function<void(std::function<void(Answer)>)>;

    static RatingPrompt& shared();

    void configure(const Settings& settings);
    Settings settings() const;
    void setPresenter(Presenter presenter);

    // A launch counts one use and, with promptAtLaunch, shows the prompt when due.
    void applicationLaunched();
    // A return to the foreground counts one use too and shows the prompt when due.
    void applicationWillEnterForeground();
    void logSignificantEvent();
    bool shouldPromptForRating() const;
    // Answers the user's choice as the presenter reports it.
    void answer(Answer answer);

private:
    RatingPrompt() = default;
    void promptIfDue();
    void countUse();

    mutable std::mutex mutex_;
    Settings settings_;
    Presenter presenter_;
};

}  // namespace services
