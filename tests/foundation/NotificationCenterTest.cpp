#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"

using foundation::Notification;
using foundation::NotificationCenter;
using foundation::NotificationObject;
using foundation::ObserverToken;

TEST(NotificationCenter, ObserverOfOneSenderHearsOnlyThatSender)
{
    NotificationCenter center;
    const auto first = std::make_shared<std::string>("first");
    const auto second = std::make_shared<std::string>("second");
    std::vector<std::string> anyHeard;
    std::vector<std::string> firstHeard;
    center.addObserver("UpdateFilterThumbs",
                       [&](const Notification& n) { anyHeard.push_back(*n.object.as<std::string>()); });
    center.addObserver(
        "UpdateFilterThumbs", [&](const Notification& n) { firstHeard.push_back(*n.object.as<std::string>()); },
        first);

    center.post("UpdateFilterThumbs", first);
    center.post("UpdateFilterThumbs", second);
    center.post("UpdateOverlaysThumbs", first);

    EXPECT_EQ(anyHeard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(firstHeard, (std::vector<std::string>{"first"}));
}

TEST(NotificationCenter, PayloadIsReadBackOnlyWithItsOwnType)
{
    NotificationCenter center;
    NotificationObject received;
    center.addObserver("showDownloadHUDProgress", [&](const Notification& n) { received = n.object; });

    center.post("showDownloadHUDProgress", std::make_shared<const double>(0.5));

    ASSERT_NE(received.as<double>(), nullptr);
    EXPECT_EQ(*received.as<double>(), 0.5);
    EXPECT_EQ(received.as<int>(), nullptr);
}

TEST(NotificationCenter, ADeadSenderIsNotMistakenForANewObjectAtItsAddress)
{
    NotificationCenter center;
    auto sender = std::make_shared<int>(1);
    int* const address = sender.get();
    int heard = 0;
    center.addObserver("BorderChanged", [&](const Notification&) { ++heard; }, sender);
    sender.reset();

    // Another live object that answers to the dead sender's address.
    const auto owner = std::make_shared<int>(2);
    const std::shared_ptr<int> lookalike(owner, address);
    center.post("BorderChanged", lookalike);

    EXPECT_EQ(heard, 0);
}

struct RemovalCase {
    const char* name;
    bool removeSelf;
};

class NotificationRemovalDuringDelivery : public testing::TestWithParam<RemovalCase> {};

// Observers A, B, C in that order; B removes either itself or C while the post is delivered.
TEST_P(NotificationRemovalDuringDelivery, RemovedObserverIsNotCalledAgain)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    ObserverToken b = 0;
    ObserverToken c = 0;
    center.addObserver("SelectedImage", [&](const Notification&) { calls.push_back("A"); });
    b = center.addObserver("SelectedImage", [&](const Notification&) {
        calls.push_back("B");
        center.removeObserver(GetParam().removeSelf ? b : c);
    });
    c = center.addObserver("SelectedImage", [&](const Notification&) { calls.push_back("C"); });

    center.post("SelectedImage");
    center.post("SelectedImage");

    const std::vector<std::string> expected = GetParam().removeSelf
                                                  ? std::vector<std::string>{"A", "B", "C", "A", "C"}
                                                  : std::vector<std::string>{"A", "B", "A", "B"};
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotificationRemovalDuringDelivery,
                         testing::Values(RemovalCase{"Itself", true}, RemovalCase{"AnotherLaterOne", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationCenter, ObserverAddedDuringDeliveryHearsOnlyLaterPosts)
{
    NotificationCenter center;
    int lateCalls = 0;
    bool added = false;
    center.addObserver("KeyboardShowing", [&](const Notification&) {
        if (!std::exchange(added, true))
            center.addObserver("KeyboardShowing", [&](const Notification&) { ++lateCalls; });
    });

    center.post("KeyboardShowing");
    EXPECT_EQ(lateCalls, 0);
    center.post("KeyboardShowing");
    EXPECT_EQ(lateCalls, 1);
}

TEST(NotificationCenter, PostFromABackgroundThreadIsDeliveredOnThatThread)
{
    NotificationCenter center;
    std::thread::id deliveredOn;
    center.addObserver("hideDownloadHUD", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });

    std::thread::id poster;
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        center.post("hideDownloadHUD");
    });
    thread.join();

    EXPECT_EQ(deliveredOn, poster);
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
}

TEST(NotificationCenter, ThreadsAddingPostingAndRemovingAtOnceEachHearTheirOwnPosts)
{
    NotificationCenter center;
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<int> heard(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto self = std::make_shared<int>(t);
            for (int round = 0; round < kRounds; ++round) {
                const ObserverToken token = center.addObserver(
                    "updatePurchasePage", [&, t](const Notification&) { ++heard[t]; }, self);
                center.post("updatePurchasePage", self);
                center.removeObserver(token);
                center.post("updatePurchasePage", self);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(heard, std::vector<int>(kThreads, kRounds));
}

TEST(NotificationCenter, DefaultCenterCarriesPostsBetweenItsUsers)
{
    int heard = 0;
    const ObserverToken token =
        NotificationCenter::defaultCenter().addObserver("DeleteButtonPressed", [&](const Notification&) { ++heard; });
    NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    NotificationCenter::defaultCenter().removeObserver(token);
    NotificationCenter::defaultCenter().post("DeleteButtonPressed");

    EXPECT_EQ(heard, 1);
}
