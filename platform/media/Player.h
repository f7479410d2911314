#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "media/AudioOutput.h"
#include "media/Clock.h"
#include "media/PlayerItem.h"

namespace media {

// Posted on the main queue, with the item as its object, when playback reaches the item's end.
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";

// Plays one item: a thread decodes its tracks and paces them by a clock, sound
// goes to an audio output and frames to the observers on the main queue. Used
// on the main thread. The current time is that of the frame last shown.
class Player : public std::enable_shared_from_this<Player> {
public:
    enum class ActionAtItemEnd { Pause, None };
    using FrameObserver = std::function<void(const std::shared_ptr<const SampleBuffer>&)>;
    using ObserverToken = std::uint64_t;
    using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>(SampleBuffer::AudioFormat)>;

    // None without an item. By default the machine's clock and the desktop's sound.
    static std::shared_ptr<Player> create(std::shared_ptr<PlayerItem> item,
                                          std::shared_ptr<Clock> clock = Clock::system(),
                                          AudioOutputFactory audioOutput = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    void play() { setRate(1); }
    void pause() { setRate(0); }
    // 0 is paused. Sound plays only at rate 1.
    double rate() const;
    void setRate(double rate);
    // Playing goes on from the time (within the item) when the player plays.
    void seekToTime(MediaTime time);
    MediaTime currentTime() const { return currentTime_; }
    ActionAtItemEnd actionAtItemEnd() const { return actionAtItemEnd_; }
    void setActionAtItemEnd(ActionAtItemEnd action) { actionAtItemEnd_ = action; }

    // Each frame as it is due, on the main queue; the frame last shown at once when there is one.
    ObserverToken addFrameObserver(FrameObserver observer);
    void removeFrameObserver(ObserverToken token);
    const std::shared_ptr<const SampleBuffer>& currentFrame() const { return currentFrame_; }

private:
    // One stretch of playing: from a time at a rate, until the next change.
    struct Run {
        std::uint64_t generation = 0;
        MediaTime from;
        double rate = 0;
    };

    Player(std::shared_ptr<PlayerItem> item, std::shared_ptr<Clock> clock, AudioOutputFactory audioOutput);

    void restart(MediaTime from, double rate);
    bool isCurrent(std::uint64_t generation) const;
    void decodeLoop();
    void playRun(const Run& run, std::unique_ptr<AudioOutput>& output);
    void show(std::shared_ptr<const SampleBuffer> frame, std::uint64_t generation);
    void reachEnd(std::uint64_t generation);

    const std::shared_ptr<PlayerItem> item_;
    const std::shared_ptr<Clock> clock_;
    const AudioOutputFactory audioOutput_;

    // Main thread only.
    MediaTime currentTime_ = MediaTime::zero();
    MediaTime resumeFrom_ = MediaTime::zero();
    std::shared_ptr<const SampleBuffer> currentFrame_;
    ActionAtItemEnd actionAtItemEnd_ = ActionAtItemEnd::Pause;
    std::map<ObserverToken, FrameObserver> observers_;
    ObserverToken nextToken_ = 1;

    // Shared with the decoding thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Run wanted_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace media
