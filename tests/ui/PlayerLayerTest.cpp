#include <numbers>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "media/SilentAudioOutput.h"
#include "media/SyntheticPattern.h"
#include "media/SyntheticScene.h"
#include "media/VirtualClock.h"
#include "support/TemporaryDirectory.h"
#include "ui/PlayerLayer.h"

namespace {

// A player, on virtual time and without sound, of a half-second scene recorded a
// quarter turn from upright whose frames are numbered from the given one.
std::shared_ptr<media::Player> playerOfATurnedScene(const std::filesystem::path& dir, std::int64_t firstFrame)
{
    const auto scene = dir / "RecordedMovie_0.m4v";
    mediatest::SyntheticSceneOptions options;
    options.seconds = 0.5;
    options.firstFrame = firstFrame;
    options.transform = base::AffineTransform::makeRotation(std::numbers::pi / 2);
    if (!mediatest::writeSyntheticScene(scene, options))
        return nullptr;
    auto composition = mediatest::composeScenes({scene});
    if (!composition)
        return nullptr;
    return media::Player::create(media::PlayerItem::create(*composition), std::make_shared<media::VirtualClock>(),
                                 [](media::SampleBuffer::AudioFormat) {
                                     return std::make_unique<media::SilentAudioOutput>();
                                 });
}

TEST(PlayerLayer, ShowsThePlayersFrameUprightInItsGravity)
{
    testsupport::TemporaryDirectory dir;
    const auto player = playerOfATurnedScene(dir.path(), 0);
    ASSERT_TRUE(player);
    auto layer = ui::PlayerLayer::create(player);
    EXPECT_FALSE(layer->isReadyForDisplay());
    EXPECT_EQ(layer->contentsGravity(), ui::ContentsGravity::ResizeAspect);
    layer->setVideoGravity(ui::VideoGravity::ResizeAspectFill);
    EXPECT_EQ(layer->contentsGravity(), ui::ContentsGravity::ResizeAspectFill);

    player->play();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return player->rate() == 0; }));
    ASSERT_TRUE(layer->isReadyForDisplay());
    const auto contents = layer->contents();
    EXPECT_EQ(contents->orientation(), graphics::Orientation::Right);
    EXPECT_EQ(contents->size(), (base::Size{240, 320})) << "portrait, as recorded";
    const auto& bitmap = *contents->bitmap();
    EXPECT_EQ(media::SyntheticPattern::readFrameNumber(bitmap.data(), bitmap.width(), bitmap.height(),
                                                       static_cast<int>(bitmap.bytesPerRow())),
              14)
        << "the last frame";

    // A second layer on the same player shows the frame on display at once.
    EXPECT_TRUE(ui::PlayerLayer::create(player)->isReadyForDisplay());
}

// A paused player shows nothing; its layer shows the frame at the player's time
// (the first one) as soon as it is read, upright.
TEST(PlayerLayer, ShowsTheFirstFrameBeforeThePlayerPlays)
{
    testsupport::TemporaryDirectory dir;
    const auto player = playerOfATurnedScene(dir.path(), 7);
    ASSERT_TRUE(player);
    auto layer = ui::PlayerLayer::create(player);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return layer->isReadyForDisplay(); }));
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(player->currentFrame()) << "the player itself has shown nothing";
    const auto contents = layer->contents();
    EXPECT_EQ(contents->size(), (base::Size{240, 320})) << "portrait, as recorded";
    const auto& bitmap = *contents->bitmap();
    EXPECT_EQ(media::SyntheticPattern::readFrameNumber(bitmap.data(), bitmap.width(), bitmap.height(),
                                                       static_cast<int>(bitmap.bytesPerRow())),
              7);
}

}  // namespace
