/*
 * Takes still photos from a connection's next frame. Each capture request is counted in
 * unfinished_ at once. It then either waits in waiting_ or, when the session is not running or the
 * connection is not this output's, fails straight away. deliver() hands the waiting requests of
 * the delivering connection their frame, and sessionDidStop() fails the rest. complete() builds
 * each result on the serial queue, lowering the count and telling the observer before the
 * completion runs.
 */
#include "media/CaptureStillImageOutput.h"

#include <chrono>

#include "graphics/BitmapContext.h"
#include "graphics/Metadata.h"
#include "media/CaptureDate.h"
#include "media/ImagePropertyKeys.h"
#include "media/SampleBufferImage.h"

namespace media {

namespace {

// The middle 1/factor of the picture, enlarged back to the picture's size.
std::shared_ptr<graphics::Image> zoomed(const std::shared_ptr<graphics::Image>& image, double factor)
{
    // A factor of 1 or less means no zoom, and the frame's image is returned unchanged.
    if (factor <= 1.0)
        return image;
    const base::Size size{double(image->pixelWidth()), double(image->pixelHeight())};
    const auto context = graphics::BitmapContext::create(size, true, 1.0);
    if (!context)
        return nullptr;
    // The image is drawn factor times larger and centred: a 1000-pixel-wide frame at factor 2 is
    // drawn 2000 wide from x = -500, so the context keeps its middle 500 pixels.
    const base::Size enlarged{size.width * factor, size.height * factor};
    context->drawImage(*image, {{(size.width - enlarged.width) / 2, (size.height - enlarged.height) / 2}, enlarged});
    return context->makeImage();
}

base::Value::Dictionary stillAttachments(int width, int height, const CaptureDevice& device,
                                         const graphics::ExifDateTime& taken)
{
    const CaptureFormat format = device.activeFormat();
    // Exposure is one frame period of the active format, 1/30 s at 30 fps; a format without a
    // frame rate gives 0.
    const double exposure = format.framesPerSecond > 0 ? 1.0 / format.framesPerSecond : 0.0;
    base::Value::Dictionary exif = exifDates(taken);
    exif[kExifExposureTime] = exposure;
    exif[kExifPixelXDimension] = width;
    exif[kExifPixelYDimension] = height;
    exif[kExifFlash] = device.flashMode() == FlashMode::On ? 1 : 0;
    return {{kImagePropertyOrientation, 1},
            {kImagePropertyPixelWidth, width},
            {kImagePropertyPixelHeight, height},
            {kImagePropertyExifDictionary, std::move(exif)}};
}

base::Result<std::shared_ptr<const SampleBuffer>> makeStill(const SampleBuffer& frame,
                                                            const CaptureConnection& connection,
                                                            const StillImageOutputSettings& settings)
{
    const auto image = zoomed(imageFromSampleBuffer(frame), connection.videoScaleAndCropFactor());
    if (!image)
        return base::Error{base::ErrorCode::Invalid, "The camera's frame holds no picture"};
    const auto upright = graphics::Image::create(image->bitmap(), 1.0, connection.uprightImageOrientation());
    auto jpeg = graphics::encodeJPEG(*upright, settings.quality);
    if (!jpeg)
        return jpeg.error();
    // Taken and stored in the same moment, as a camera's still is.
    const auto taken = exifDateTime(std::chrono::system_clock::now());
    // Orientation 1 is written because the picture was made upright before encoding; no GPS is
    // written here.
    auto tagged = graphics::writeImageMetadata(
        *jpeg, {.orientation = 1, .gps = std::nullopt, .dateTimeOriginal = taken, .dateTimeDigitized = taken});
    if (!tagged)
        return tagged.error();
    const int width = int(upright->size().width);
    const int height = int(upright->size().height);
    // The still keeps the frame's presentation time, so it stays on the session's clock.
    auto still = SampleBuffer::makeEncodedImage(width, height, std::move(*tagged), frame.presentationTime());
    return still->withAttachments(stillAttachments(width, height, *connection.input()->device(), taken));
}

}  // namespace

std::shared_ptr<CaptureStillImageOutput> CaptureStillImageOutput::create()
{
    return std::shared_ptr<CaptureStillImageOutput>(new CaptureStillImageOutput());
}

CaptureStillImageOutput::CaptureStillImageOutput() : queue_(dispatch::Queue::createSerial("still image output")) {}

StillImageOutputSettings CaptureStillImageOutput::outputSettings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

void CaptureStillImageOutput::setOutputSettings(StillImageOutputSettings settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

bool CaptureStillImageOutput::isCapturingStillImage() const
{
    std::lock_guard lock(mutex_);
    return unfinished_ > 0;
}

void CaptureStillImageOutput::setCapturingStillImageObserver(std::function<void(bool)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void CaptureStillImageOutput::setCapturing(bool capturing)
{
    std::function<void(bool)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer)
        observer(capturing);
}

void CaptureStillImageOutput::captureStillImageAsynchronously(const std::shared_ptr<CaptureConnection>& connection,
                                                              Completion completion)
{
    Request request{connection, std::move(completion)};
    bool accepted = false;
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // A refused request is counted too, so the capturing flag still goes true and back to
        // false around its failure.
        accepted = sessionRunning_ && isConnected(connection);
        // Only the request that lifts the count from zero turns the flag on; the observer is then
        // called outside the lock.
        first = unfinished_ == 0;
        ++unfinished_;
        if (accepted)
            waiting_.push_back(request);
    }
    if (first)
        setCapturing(true);
    if (!accepted)
        complete({request}, [](const Request&) -> base::Result<std::shared_ptr<const SampleBuffer>> {
            return base::Error{base::ErrorCode::Refused, "The still output has no running camera connection"};
        });
}

void CaptureStillImageOutput::deliver(const std::shared_ptr<const SampleBuffer>& buffer,
                                      const std::shared_ptr<CaptureConnection>& connection)
{
    std::vector<Request> due;
    StillImageOutputSettings settings;
    {
        std::lock_guard lock(mutex_);
        // Every waiting request of this connection gets this same frame; requests of other
        // connections wait for their own.
        std::erase_if(waiting_, [&](Request& request) {
            if (request.connection != connection)
                return false;
            due.push_back(std::move(request));
            return true;
        });
        // The settings are copied together with the requests, so all stills of this frame use the
        // same settings even if they change during encoding.
        settings = settings_;
    }
    if (!due.empty())
        complete(std::move(due), [buffer, settings](const Request& request) {
            return makeStill(*buffer, *request.connection, settings);
        });
}

void CaptureStillImageOutput::sessionDidStart()
{
    std::lock_guard lock(mutex_);
    sessionRunning_ = true;
}

void CaptureStillImageOutput::sessionDidStop()
{
    std::vector<Request> abandoned;
    {
        std::lock_guard lock(mutex_);
        sessionRunning_ = false;
        // waiting_ is emptied under the lock, so a frame arriving after the stop finds nothing
        // left to complete.
        abandoned.swap(waiting_);
    }
    if (!abandoned.empty())
        complete(std::move(abandoned), [](const Request&) -> base::Result<std::shared_ptr<const SampleBuffer>> {
            return base::Error{base::ErrorCode::Unavailable, "The capture session stopped before the photo was taken"};
        });
}

void CaptureStillImageOutput::complete(
    std::vector<Request> requests,
    std::function<base::Result<std::shared_ptr<const SampleBuffer>>(const Request&)> result)
{
    // The queued work keeps the output alive until it runs; create() makes every instance
    // shared-owned, which shared_from_this needs.
    const auto self = std::static_pointer_cast<CaptureStillImageOutput>(shared_from_this());
    dispatch::async(queue_, [self, requests = std::move(requests), result = std::move(result)] {
        for (const auto& request : requests) {
            auto taken = result(request);
            // Done before the completion runs, so that a photo it starts is a new capture.
            bool last = false;
            {
                std::lock_guard lock(self->mutex_);
                last = --self->unfinished_ == 0;
            }
            // Only the request that brings the count to zero reports false, once per busy period.
            if (last)
                self->setCapturing(false);
            if (request.completion)
                request.completion(std::move(taken));
        }
    });
}

base::Result<graphics::EncodedData> CaptureStillImageOutput::jpegStillImageDataRepresentation(const SampleBuffer& buffer)
{
    if (buffer.encodedData().empty())
        return base::Error{base::ErrorCode::Invalid, "The buffer holds no still photo"};
    const auto& attachments = buffer.attachments();
    graphics::ImageMetadata fields;
    // Only orientation and GPS are carried over; an orientation that is not a number, or a GPS
    // entry that is not a dictionary, is ignored.
    if (const auto it = attachments.find(kImagePropertyOrientation); it != attachments.end() && it->second.isNumber())
        fields.orientation = int(it->second.toInteger());
    if (const auto it = attachments.find(kImagePropertyGPSDictionary);
        it != attachments.end() && it->second.dictionary())
        fields.gps = *it->second.dictionary();
    return graphics::writeImageMetadata(buffer.encodedData(), fields);
}

}  // namespace media
