/*
 * Finds the V4L2 video capture nodes of a folder and turns each one into a capture device. Each
 * node is opened just long enough to ask for its capabilities, pixel formats, frame sizes and
 * frame rates. The combinations whose pixel format appears in the table become modes, thinned to
 * one per size and rate. The device's source opener later maps a chosen format back to its mode.
 * It then opens the node through FFmpeg's video4linux2 input with that size, rate and pixel
 * format.
 */
#include "media/V4L2Cameras.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/Log.h"
#include "media/DeviceSource.h"

namespace media {

namespace {

// A pixel format of V4L2 that FFmpeg's V4L2 input decodes, by FFmpeg's name.
struct PixelFormat {
    std::uint32_t fourcc;
    const char* name;
    bool compressed;
};

// Both JPEG fourccs map to the same decoder name; the compressed flag only ranks modes in
// choices().
constexpr PixelFormat pixelFormats[] = {
    {V4L2_PIX_FMT_YUYV, "yuyv422", false}, {V4L2_PIX_FMT_UYVY, "uyvy422", false},
    {V4L2_PIX_FMT_NV12, "nv12", false},    {V4L2_PIX_FMT_YUV420, "yuv420p", false},
    {V4L2_PIX_FMT_RGB24, "rgb24", false},  {V4L2_PIX_FMT_BGR24, "bgr24", false},
    {V4L2_PIX_FMT_GREY, "gray", false},    {V4L2_PIX_FMT_MJPEG, "mjpeg", true},
    {V4L2_PIX_FMT_JPEG, "mjpeg", true},
};

struct FrameSize {
    int width;
    int height;
};

// Where a node names a range rather than a list, the usual sizes and rates in it.
constexpr FrameSize rangeSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};
// Listed fastest first, so a range yields 30 before 15.
constexpr int rangeRates[] = {30, 15};
// What a node that lists no rates is asked for; the driver picks the nearest.
constexpr int assumedRate = 30;

// One way a node delivers pictures.
struct Mode {
    CaptureFormat format;
    // Points into pixelFormats, which lives for the whole program.
    const PixelFormat* pixelFormat;
};

struct Camera {
    CaptureDeviceDescription description;
    std::vector<Mode> modes;  // in the order of the description's formats
};

bool query(int fd, unsigned long request, void* argument)
{
    // Retries a call interrupted by a signal; any other failure, including the end of an
    // enumeration, returns false.
    int status = 0;
    do
        status = ::ioctl(fd, request, argument);
    while (status < 0 && errno == EINTR);
    return status == 0;
}

std::string text(const std::uint8_t* bytes, std::size_t size)
{
    const auto* begin = reinterpret_cast<const char*>(bytes);
    // Driver strings are fixed arrays that need not end in a NUL; the text stops at the first NUL
    // or at the array's end.
    return std::string(begin, std::find(begin, begin + size, '\0'));
}

// The videoN nodes of the folder by N.
std::vector<std::filesystem::path> videoNodes(const std::filesystem::path& folder)
{
    std::vector<std::pair<int, std::filesystem::path>> numbered;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string_view prefix = "video";
        int number = 0;
        const char* end = name.data() + name.size();
        // Only a name that is "video" and then a whole number counts; sorting by that number puts
        // video10 after video2. An unreadable folder simply yields no nodes.
        if (name.size() > prefix.size() && name.starts_with(prefix)
            && std::from_chars(name.data() + prefix.size(), end, number).ptr == end)
            numbered.emplace_back(number, entry->path());
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::filesystem::path> nodes;
    for (auto& node : numbered)
        nodes.push_back(std::move(node.second));
    return nodes;
}

bool isCaptureNode(int fd, v4l2_capability& capability)
{
    if (!query(fd, VIDIOC_QUERYCAP, &capability))
        return false;
    // A camera's metadata node shares the device's capabilities but not its own.
    const std::uint32_t caps =
        capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

std::vector<FrameSize> frameSizes(int fd, std::uint32_t fourcc)
{
    std::vector<FrameSize> sizes;
    v4l2_frmsizeenum size{};
    size.pixel_format = fourcc;
    // Indices run from 0 until the driver refuses one.
    for (; query(fd, VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.push_back({static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height)});
            continue;
        }
        // A stepwise or continuous range comes as a single entry, so only the common sizes inside
        // it are taken. Example: widths and heights from 16 in steps of 16 admit 640 x 480 and
        // 1280 x 720, but not 1920 x 1080, since 1080 - 16 is not a multiple of 16.
        const auto& range = size.stepwise;
        const auto fits = [](int value, std::uint32_t min, std::uint32_t max, std::uint32_t step) {
            const auto unsignedValue = static_cast<std::uint32_t>(value);
            return unsignedValue >= min && unsignedValue <= max && (step <= 1 || (unsignedValue - min) % step == 0);
        };
        for (const FrameSize candidate : rangeSizes)
            if (fits(candidate.width, range.min_width, range.max_width, range.step_width)
                && fits(candidate.height, range.min_height, range.max_height, range.step_height))
                sizes.push_back(candidate);
        break;
    }
    return sizes;
}

std::vector<int> frameRates(int fd, std::uint32_t fourcc, FrameSize size)
{
    std::vector<int> rates;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = static_cast<std::uint32_t>(size.width);
    interval.height = static_cast<std::uint32_t>(size.height);
    for (; query(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            const v4l2_fract period = interval.discrete;
            if (period.numerator > 0)
                rates.push_back(
                    static_cast<int>(std::lround(static_cast<double>(period.denominator) / period.numerator)));
            continue;
        }
        const auto seconds = [](v4l2_fract period) {
            return period.denominator > 0 ? static_cast<double>(period.numerator) / period.denominator : 0.0;
        };
        for (const int rate : rangeRates)
            if (1.0 / rate >= seconds(interval.stepwise.min) && 1.0 / rate <= seconds(interval.stepwise.max))
                rates.push_back(rate);
        break;
    }
    // A period longer than two seconds rounds to a rate of 0 and is dropped; when nothing is left,
    // the node is asked for the assumed rate.
    std::erase(rates, 0);
    if (rates.empty())
        rates.push_back(assumedRate);
    return rates;
}

std::vector<Mode> modes(int fd)
{
    std::vector<Mode> found;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (; query(fd, VIDIOC_ENUM_FMT, &description); ++description.index) {
        const auto* pixelFormat =
            std::find_if(std::begin(pixelFormats), std::end(pixelFormats),
                         [&](const PixelFormat& known) { return known.fourcc == description.pixelformat; });
        // Pixel formats missing from the table are passed over.
        if (pixelFormat == std::end(pixelFormats))
            continue;
        for (const FrameSize size : frameSizes(fd, description.pixelformat))
            for (const int rate : frameRates(fd, description.pixelformat, size)) {
                CaptureFormat format;
                format.width = size.width;
                format.height = size.height;
                format.framesPerSecond = rate;
                // Every size of the format is paired with every rate it offers at that size.
                found.push_back({format, pixelFormat});
            }
    }
    return found;
}

bool sameFormat(const CaptureFormat& a, const CaptureFormat& b)
{
    return a.width == b.width && a.height == b.height && a.framesPerSecond == b.framesPerSecond;
}

// One mode per size and rate, uncompressed where the node offers both, and
// first the largest one up to 1280 x 720 at a fluid rate, as a phone camera starts.
std::vector<Mode> choices(std::vector<Mode> all)
{
    std::stable_sort(all.begin(), all.end(), [](const Mode& a, const Mode& b) {
        // Stable, so uncompressed modes come first and the driver's order holds within each group.
        // The first mode of a size and rate then wins the deduplication.
        return !a.pixelFormat->compressed && b.pixelFormat->compressed;
    });
    std::vector<Mode> unique;
    for (const Mode& mode : all) {
        const auto sameAsMode = [&](const Mode& kept) { return sameFormat(kept.format, mode.format); };
        if (std::none_of(unique.begin(), unique.end(), sameAsMode))
            unique.push_back(mode);
    }
    const auto area = [](const Mode& mode) { return mode.format.width * mode.format.height; };
    const auto startsWell = [&](const Mode& mode) {
        return mode.format.framesPerSecond >= 24 && area(mode) <= 1280 * 720;
    };
    auto first = unique.end();
    for (auto mode = unique.begin(); mode != unique.end(); ++mode)
        if (startsWell(*mode) && (first == unique.end() || area(*mode) > area(*first)))
            first = mode;
    if (first != unique.end())
        std::rotate(unique.begin(), first, first + 1);
    return unique;
}

std::optional<Camera> describe(int fd, const std::filesystem::path& path)
{
    v4l2_capability capability{};
    if (!isCaptureNode(fd, capability))
        return std::nullopt;
    Camera camera;
    camera.modes = choices(modes(fd));
    // A capture node with no decodable mode is not offered.
    if (camera.modes.empty())
        return std::nullopt;
    auto& description = camera.description;
    const std::string bus = text(capability.bus_info, sizeof capability.bus_info);
    // The bus address is preferred over the node path when the driver reports one.
    description.uniqueID = "v4l2:" + (bus.empty() ? path.string() : bus);
    description.localizedName = text(capability.card, sizeof capability.card);
    description.mediaType = MediaType::Video;
    // The camera's own automatics run; locking them is not offered, since no
    // control reaches the camera (a lock would be reported and not happen).
    description.focusModes = {FocusMode::ContinuousAutoFocus};
    description.exposureModes = {ExposureMode::ContinuousAutoExposure};
    description.whiteBalanceModes = {WhiteBalanceMode::ContinuousAutoWhiteBalance};
    // Formats are listed in mode order, which puts the preferred mode first.
    for (const Mode& mode : camera.modes)
        description.formats.push_back(mode.format);
    return camera;
}

std::optional<Camera> describeNode(const std::filesystem::path& path)
{
    // Opened without blocking and closed at once: the node is only queried here, and streaming
    // opens it again through FFmpeg.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    auto camera = describe(fd, path);
    ::close(fd);
    return camera;
}

CaptureDevice::SourceOpener opener(const std::filesystem::path& path, std::vector<Mode> modes,
                                   std::shared_ptr<Clock> clock)
{
    return [node = path.string(), modes = std::move(modes),
            clock = std::move(clock)](const CaptureFormat& format) -> std::unique_ptr<SampleSource> {
        // Only size and rate are compared; the mode supplies the pixel format FFmpeg is told to
        // expect. Example: 1280 x 720 at 30 from a YUYV mode gives video_size "1280x720",
        // framerate "30" and input_format "yuyv422".
        const auto mode = std::find_if(modes.begin(), modes.end(),
                                       [&](const Mode& candidate) { return sameFormat(candidate.format, format); });
        // A format the node was not found to offer opens nothing.
        if (mode == modes.end())
            return nullptr;
        const DeviceInputSettings settings{
            "video4linux2", node,
            {{"video_size", std::to_string(format.width) + "x" + std::to_string(format.height)},
             {"framerate", std::to_string(format.framesPerSecond)},
             {"input_format", mode->pixelFormat->name}}};
        auto source = DeviceSource::open(settings, MediaType::Video, clock);
        if (!source) {
            // An open failure is logged and reported as no source.
            base::log("Camera %@ cannot deliver: %@", node, source.error());
            return nullptr;
        }
        return std::move(source).value();
    };
}

}  // namespace

std::vector<std::shared_ptr<CaptureDevice>> V4L2Cameras::probe(const std::filesystem::path& folder,
                                                              std::shared_ptr<Clock> clock)
{
    std::vector<std::shared_ptr<CaptureDevice>> cameras;
    for (const auto& path : videoNodes(folder)) {
        auto camera = describeNode(path);
        if (!camera)
            continue;
        // The second camera found is called front and every other one back; nodes that are not
        // cameras do not count.
        camera->description.position =
            cameras.size() == 1 ? CaptureDevicePosition::Front : CaptureDevicePosition::Back;
        cameras.push_back(
            CaptureDevice::create(std::move(camera->description), opener(path, std::move(camera->modes), clock), clock));
    }
    return cameras;
}

}  // namespace media
