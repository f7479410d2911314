#pragma once

#include <atomic>
#include <map>
#include <string>

#include "ui/Application.h"

// The run flags, in declaration order: getter name, setter suffix.
#define KX_ANALYTICS_FLAGS(X)                         \
    X(somethingPublished, SomethingPublished)         \
    X(currentFrameIsSingle, CurrentFrameIsSingle)     \
    X(currentBackgroundIsPaid, CurrentBackgroundIsPaid) \
    X(publishedInstagram, PublishedInstagram)         \
    X(saveToCameraRoll, SaveToCameraRoll)             \
    X(publishedTwitter, PublishedTwitter)             \
    X(publishedOthers, PublishedOthers)               \
    X(publishedFacebook, PublishedFacebook)           \
    X(filter1989, Filter1989)                         \
    X(filterWasatch, FilterWasatch)                   \
    X(filterOrganic, FilterOrganic)                   \
    X(filterLuna, FilterLuna)                         \
    X(filterNewport, FilterNewport)                   \
    X(filterAspen, FilterAspen)                       \
    X(filterSahara, FilterSahara)                     \
    X(filterRio, FilterRio)                           \
    X(filterMoscow, FilterMoscow)                     \
    X(filterSeoul, FilterSeoul)                       \
    X(filterMadrid, FilterMadrid)                     \
    X(filterTokyo, FilterTokyo)                       \
    X(filterParis, FilterParis)                       \
    X(filterHavana, FilterHavana)                     \
    X(filterCanvas, FilterCanvas)                     \
    X(filterVignette, FilterVignette)                 \
    X(filterOriginal, FilterOriginal)                 \
    X(flitwingApp, FlitwingApp)                       \
    X(gymtroveApp, GymtroveApp)                       \
    X(animationSwitch, AnimationSwitch)               \
    X(textUsed, TextUsed)                             \
    X(dowloadScreen, DowloadScreen)                   \
    X(hashtagChange, HashtagChange)                   \
    X(writeReview, WriteReview)                       \
    X(croppedPhoto, CroppedPhoto)                     \
    X(stickerAdded, StickerAdded)

// Starts the reporting services, forwards a few usage events and keeps the
// flags of the current run. One instance per process; the flags may be set
// from any thread.
class AnalyticsHelper {
public:
    static AnalyticsHelper& sharedInstance();
    AnalyticsHelper(const AnalyticsHelper&) = delete;
    AnalyticsHelper& operator=(const AnalyticsHelper&) = delete;

    // Starts the three reporting services; neither argument is read.
    void launchAdNetworksIn(ui::Application& application, const ui::LaunchOptions& launchOptions);
    void initCrashReporting();
    void initBetaTesting();
    void initUsage();

    void logBetaTestingCheckpoint(const std::string& name);
    void logUsageEvent(const std::string& event);
    void logUsageEvent(const std::string& event, const std::map<std::string, std::string>& parameters);
    // Kept for the callers that send them; these events go nowhere.
    void logAnalyticsEvent(const std::string& event);
    void logAnalyticsEvent(const std::string& event, const std::map<std::string, std::string>& attributes);

#define KX_FLAG_ACCESSORS(name, Name)                                 \
    bool name() const { return flags_[Flag::name].load(); }          \
    void set##Name(bool value) { flags_[Flag::name].store(value); }
    KX_ANALYTICS_FLAGS(KX_FLAG_ACCESSORS)
#undef KX_FLAG_ACCESSORS

private:
    struct Flag {
        enum : int {
#define KX_FLAG_INDEX(name, Name) name,
            KX_ANALYTICS_FLAGS(KX_FLAG_INDEX)
#undef KX_FLAG_INDEX
            count
        };
    };

    AnalyticsHelper();
    void initFlags();

    std::atomic<bool> flags_[Flag::count] = {};
};
