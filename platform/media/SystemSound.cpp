/*
 * Loads a sound file whole into one audio buffer and plays it without blocking the caller. play()
 * queues the work on the sound's serial queue, where playNow() opens the audio output once, writes
 * the samples and drains them before calling the completion. The mutex guards only the disposed
 * flag; the output is touched only on the queue.
 */
#include "media/SystemSound.h"

#include "dispatch/Dispatch.h"
#include "foundation/Bundle.h"
#include "media/MovieAsset.h"
#include "media/MovieAudioReader.h"

namespace media {

namespace {

base::Result<std::shared_ptr<const SampleBuffer>> decodeWhole(const std::filesystem::path& path)
{
    auto asset = MovieAsset::open(path);
    if (!asset)
        return asset.error();
    const auto tracks = asset->tracksWithMediaType(MediaType::Audio);
    if (tracks.empty())
        return base::Error::make(base::ErrorCode::Unsupported, "%@ holds no sound", path.string());
    // The reader is asked for the first sound track's own rate and channels.
    auto reader = MovieAudioReader::open(path, {tracks.front().sampleRate, tracks.front().channels});
    if (!reader)
        return reader.error();
    std::vector<float> all;
    while (auto samples = (*reader)->nextSamples())
        all.insert(all.end(), samples->samples().begin(), samples->samples().end());
    if (all.empty())
        return base::Error::make(base::ErrorCode::Corrupt, "%@ holds no samples", path.string());
    // All chunks are joined into one buffer that starts at time zero.
    return SampleBuffer::makeAudio((*reader)->format(), std::move(all), MediaTime::zero());
}

}  // namespace

base::Result<std::shared_ptr<SystemSound>> SystemSound::createWithBundleResource(const std::string& name)
{
    const auto path = foundation::Bundle::main().pathForResource(name, "wav");
    if (!path)
        return base::Error::make(base::ErrorCode::NotFound, "no sound %@ in the bundle", name);
    return createWithPath(*path);
}

base::Result<std::shared_ptr<SystemSound>> SystemSound::createWithPath(const std::filesystem::path& path)
{
    auto samples = decodeWhole(path);
    if (!samples)
        return samples.error();
    // Built with new because the constructor is private; play() needs this shared owner for
    // shared_from_this().
    return std::shared_ptr<SystemSound>(new SystemSound(std::move(*samples)));
}

SystemSound::SystemSound(std::shared_ptr<const SampleBuffer> samples)
    : samples_(std::move(samples)), queue_(dispatch::Queue::createSerial("media.systemsound"))
{
}

base::Result<void> SystemSound::play(std::function<void()> completion)
{
    std::lock_guard lock(mutex_);
    if (disposed_)
        return base::Error::make(base::ErrorCode::Refused, "a system sound played after it was disposed of");
    // The task holds its own reference, so the sound stays alive until it has played even if the
    // caller lets go. The serial queue plays requests one after another.
    dispatch::async(queue_, [self = shared_from_this(), completion = std::move(completion)] { self->playNow(completion); });
    return {};
}

void SystemSound::playNow(const std::function<void()>& completion)
{
    if (!output_)
        output_ = AudioOutput::open(samples_->audioFormat(), "System sound");
    output_->write(*samples_);
    output_->drain();
    if (completion)
        completion();
}

void SystemSound::dispose()
{
    std::lock_guard lock(mutex_);
    // Plays already queued by play() still run, since playNow() does not look at the flag.
    disposed_ = true;
}

}  // namespace media
