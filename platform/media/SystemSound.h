#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"
#include "media/AudioOutput.h"
#include "media/SampleBuffer.h"

namespace dispatch {
class Queue;
}

namespace media {

// A short sound read once into memory (the shutter, a recording beep) and played
// through the audio output on a queue of its own, without holding up the caller.
class SystemSound : public std::enable_shared_from_this<SystemSound> {
public:
    // "name.wav" of the main bundle.
    static base::Result<std::shared_ptr<SystemSound>> createWithBundleResource(const std::string& name);
    static base::Result<std::shared_ptr<SystemSound>> createWithPath(const std::filesystem::path& path);

    // All of the sound, decoded.
    const std::shared_ptr<const SampleBuffer>& samples() const { return samples_; }
    // Plays the sound; the completion runs on the sound's queue once it has been heard.
    // Refused once the sound is disposed of.
    base::Result<void> play(std::function<void()> completion = {});
    // Lets the sound go: nothing plays from now on.
    void dispose();

private:
    explicit SystemSound(std::shared_ptr<const SampleBuffer> samples);
    void playNow(const std::function<void()>& completion);

    std::shared_ptr<const SampleBuffer> samples_;
    std::shared_ptr<dispatch::Queue> queue_;
    std::mutex mutex_;
    bool disposed_ = false;
    std::unique_ptr<AudioOutput> output_;  // on the queue only
};

}  // namespace media
