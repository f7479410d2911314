/*
 * Checks that each camera sound loads from the bundle as short, audible mono 44.1 kHz samples,
 * plays through to its completion callback and refuses to play once disposed, and that an unknown
 * name gives NotFound.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "media/SystemSound.h"

namespace {

using namespace media;

TEST(SystemSound, TheCameraSoundsLoadFromTheBundleAndPlayToTheEnd)
{
    for (const char* name : {"shutter", "begin_record", "end_record"}) {
        SCOPED_TRACE(name);
        auto sound = SystemSound::createWithBundleResource(name);
        ASSERT_TRUE(sound) << sound.error().message;
        const auto& samples = *(*sound)->samples();
        EXPECT_EQ(samples.audioFormat().sampleRate, 44100);
        EXPECT_EQ(samples.audioFormat().channels, 1);
        EXPECT_GT(samples.duration().seconds(), 0.1);
        EXPECT_LT(samples.duration().seconds(), 0.5) << "a short sound";
        // peak is the largest absolute sample, so a silent or clipping sound fails.
        float peak = 0;
        for (const float value : samples.samples())
            peak = std::max(peak, std::abs(value));
        EXPECT_GT(peak, 0.3f) << "audible";
        EXPECT_LE(peak, 1.0f);

        dispatch::Semaphore heard;
        // The completion callback signals the semaphore; the wait allows up to 30 s for playback
        // to end.
        ASSERT_TRUE((*sound)->play([&] { heard.signal(); }));
        EXPECT_TRUE(heard.waitFor(std::chrono::seconds(30)));
        (*sound)->dispose();
        EXPECT_EQ((*sound)->play().error().code, base::ErrorCode::Refused);
    }
}

TEST(SystemSound, ASoundThatIsNotThereIsAnError)
{
    EXPECT_EQ(SystemSound::createWithBundleResource("no_such_sound").error().code, base::ErrorCode::NotFound);
}

}  // namespace
