/*
 * Plays a composition item on one decoding thread, one requested stretch of playback at a time.
 * The main thread records a Run with a fresh generation number under the mutex and wakes the
 * thread. The thread reads samples, waits on the clock for each, writes sound directly and posts
 * frames and the end back to the main queue. Each posted call and each step of a run checks its
 * generation against the newest, so a seek, rate change or destruction makes older work drop out.
 * The current time and frame change only in show and reachEnd, on the main thread.
 */
#include "media/Player.h"

#include <algorithm>

#include "dispatch/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "media/CompositionTrackReader.h"

namespace media {

namespace {

// Sound is queued this far ahead of its time, so that the server never runs dry.
constexpr double kAudioLead = 0.2;

// Just after a frame's time: playing on from there starts with the next frame.
MediaTime justAfter(MediaTime time)
{
    // One tick of a 90000-per-second timescale past the frame.
    return time + MediaTime::make(1, 90000);
}

}  // namespace

std::shared_ptr<Player> Player::create(std::shared_ptr<PlayerItem> item, std::shared_ptr<Clock> clock,
                                       AudioOutputFactory audioOutput)
{
    if (!item || !clock)
        return nullptr;
    if (!audioOutput)
        audioOutput = [](SampleBuffer::AudioFormat format) { return AudioOutput::open(format, "Video preview"); };
    auto player = std::shared_ptr<Player>(new Player(std::move(item), std::move(clock), std::move(audioOutput)));
    // The thread starts only once the player is fully built; it holds a raw pointer, which the
    // destructor keeps valid by joining the thread.
    player->thread_ = std::thread([raw = player.get()] { raw->decodeLoop(); });
    return player;
}

Player::Player(std::shared_ptr<PlayerItem> item, std::shared_ptr<Clock> clock, AudioOutputFactory audioOutput)
    : item_(std::move(item)), clock_(std::move(clock)), audioOutput_(std::move(audioOutput))
{
}

Player::~Player()
{
    {
        std::lock_guard lock(mutex_);
        // Setting stopping_ under the lock makes both the thread's wait and isCurrent see it, so a
        // run in progress returns at its next check.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

double Player::rate() const
{
    std::lock_guard lock(mutex_);
    return wanted_.rate;
}

void Player::setRate(double rate)
{
    // Asking for the current rate again restarts nothing, so play() while playing keeps its place.
    if (rate == this->rate())
        return;
    // Negative rates become 0, a pause; playing resumes from just after the last frame shown, not
    // from that frame again.
    restart(resumeFrom_, std::max(rate, 0.0));
}

void Player::seekToTime(MediaTime time)
{
    // An invalid time counts as zero, and the target is kept within [0, duration].
    const MediaTime target = std::clamp(time.isValid() ? time : MediaTime::zero(), MediaTime::zero(), item_->duration());
    currentTime_ = target;
    resumeFrom_ = target;
    // The rate is kept: while paused the thread stays idle, and a later play starts from the
    // target.
    restart(target, rate());
}

// Whatever was under way stops; frames and the end already on their way are dropped.
void Player::restart(MediaTime from, double rate)
{
    {
        std::lock_guard lock(mutex_);
        // A new generation makes isCurrent false for the previous run and for anything it has
        // already posted.
        wanted_ = Run{wanted_.generation + 1, from, rate};
    }
    changed_.notify_all();
}

bool Player::isCurrent(std::uint64_t generation) const
{
    std::lock_guard lock(mutex_);
    return wanted_.generation == generation && !stopping_;
}

Player::ObserverToken Player::addFrameObserver(FrameObserver observer)
{
    const ObserverToken token = nextToken_++;
    // The new observer hears the last frame before any later one; tokens count up and are never
    // reused.
    if (currentFrame_)
        observer(currentFrame_);
    observers_.emplace(token, std::move(observer));
    return token;
}

void Player::removeFrameObserver(ObserverToken token)
{
    observers_.erase(token);
}

void Player::decodeLoop()
{
    std::unique_ptr<AudioOutput> output;
    std::uint64_t done = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // done holds the generation last played, so a finished run is not replayed until restart
        // is called; a rate of 0 keeps the thread waiting.
        changed_.wait(lock, [&] { return stopping_ || (wanted_.rate > 0 && wanted_.generation != done); });
        if (stopping_)
            return;
        const Run run = wanted_;
        lock.unlock();
        // The lock is released while playing so that the main thread can restart or stop in the
        // meantime.
        playRun(run, output);
        lock.lock();
        done = run.generation;
    }
}

// Hands out the samples of both tracks in time order, each when the clock says.
void Player::playRun(const Run& run, std::unique_ptr<AudioOutput>& output)
{
    const auto& composition = *item_->composition();
    const auto videoTracks = composition.tracksWithMediaType(MediaType::Video);
    const auto audioTracks = composition.tracksWithMediaType(MediaType::Audio);
    std::optional<CompositionTrackReader> video, audio;
    if (!videoTracks.empty())
        video.emplace(*videoTracks.front(), run.from);
    const auto format = item_->audioFormat();
    if (format && !audioTracks.empty() && run.rate == 1) {
        audio.emplace(*audioTracks.front(), run.from, *format);
        // The output is opened once, at the first run with sound, and kept for later runs.
        if (!output)
            output = audioOutput_(*format);
    }
    const double anchor = clock_->now();
    // Example: in a run from 10 s at rate 2, the sample at 14 s is due 2 s after the anchor.
    const auto dueAt = [&](MediaTime time) { return anchor + (time - run.from).seconds() / run.rate; };
    auto frame = video ? video->nextSample() : nullptr;
    auto sound = audio ? audio->nextSample() : nullptr;
    while (frame || sound) {
        // Sound goes first when its queueing time, kAudioLead before it is due, comes before the
        // frame's time. For example, sound at 1.0 s beats a frame at 1.1 s and is written 0.8 s
        // into a run from 0.
        const bool soundFirst = sound && (!frame || sound->presentationTime().seconds() - kAudioLead
                                                        < frame->presentationTime().seconds());
        auto& next = soundFirst ? sound : frame;
        clock_->waitUntil(dueAt(next->presentationTime()) - (soundFirst ? kAudioLead : 0));
        if (!isCurrent(run.generation)) {
            // Sound already queued on the output is dropped when the run has been replaced or
            // stopped.
            if (output)
                output->flush();
            return;
        }
        if (soundFirst) {
            output->write(*sound);
            sound = audio->nextSample();
        } else {
            // The frame carries its run's generation, and the weak pointer lets a destroyed player
            // ignore it.
            dispatch::async(dispatch::mainQueue(), [weak = weak_from_this(), shown = frame, run] {
                if (auto self = weak.lock())
                    self->show(shown, run.generation);
            });
            frame = video->nextSample();
        }
    }
    // The end comes at the item's duration, which may lie after the last sample.
    clock_->waitUntil(dueAt(item_->duration()));
    dispatch::async(dispatch::mainQueue(), [weak = weak_from_this(), run] {
        if (auto self = weak.lock())
            self->reachEnd(run.generation);
    });
}

void Player::show(std::shared_ptr<const SampleBuffer> frame, std::uint64_t generation)
{
    if (!isCurrent(generation))
        return;
    currentTime_ = frame->presentationTime();
    resumeFrom_ = justAfter(currentTime_);
    currentFrame_ = std::move(frame);
    // Iterating a copy lets an observer add or remove observers during the call.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers)
        observer(currentFrame_);
}

void Player::reachEnd(std::uint64_t generation)
{
    if (!isCurrent(generation))
        return;
    currentTime_ = item_->duration();
    resumeFrom_ = currentTime_;
    if (actionAtItemEnd_ == ActionAtItemEnd::Pause) {
        std::lock_guard lock(mutex_);
        // The rate changes without a new generation, so the thread stays idle and rate() reports a
        // pause.
        wanted_.rate = 0;
    }
    foundation::NotificationCenter::defaultCenter().post(kPlayerItemDidPlayToEndTimeNotification, item_);
}

}  // namespace media
