#include "photos/AssetPicture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/Log.h"
#include "coreimage/Context.h"
#include "coreimage/Image.h"
#include "coreimage/StoredEdits.h"
#include "graphics/BitmapContext.h"
#include "graphics/ImageCodec.h"
#include "photos/Store.h"
#include "photos/VideoInspector.h"

namespace photos {
namespace {

std::atomic<std::uint64_t> decodesTried{0};

// Decoders take a longer side; 0 means the whole picture.
int decoderSide(int wanted, int width, int height)
{
    const int whole = std::max(width, height);
    return wanted > 0 && wanted < whole ? wanted : whole;
}

base::Result<std::shared_ptr<graphics::Image>> videoStill(const Store& store, const AssetRecord& record,
                                                          const LongerSideFor& longerSide)
{
    const auto inspector = VideoInspector::installed();
    if (!inspector)
        return base::Error::make(base::ErrorCode::Unavailable,
                                 "No still for the video %@: no video decoder is installed", record.path);
    auto still = inspector->still(store.fileOf(record), longerSide(record.pixelWidth, record.pixelHeight));
    if (!still)
        return base::Error::make(base::ErrorCode::Corrupt, "No still could be decoded from the video %@", record.path);
    return still;
}

const coreimage::Context& editContext()
{
    static const auto context = coreimage::Context::create();
    return *context;
}

std::shared_ptr<graphics::Image> withoutEdits(const std::shared_ptr<graphics::Image>& upright, const base::Error& cause)
{
    base::log("Stored edits could not be applied (%@); showing the photo without them", cause);
    return upright;
}

}  // namespace

base::Result<std::shared_ptr<graphics::Image>> loadPicture(const Store& store, const AssetRecord& record,
                                                           const LongerSideFor& longerSide)
{
    ++decodesTried;
    if (record.mediaType == MediaType::Video)
        return videoStill(store, record, longerSide);
    const auto file = store.fileOf(record);
    if (record.adjustmentData.empty()) {
        const int wanted = longerSide(record.uprightWidth(), record.uprightHeight());
        return graphics::decodeThumbnail(file, decoderSide(wanted, record.uprightWidth(), record.uprightHeight()));
    }
    // Edits may crop: the size asked for follows the edited picture.
    const auto whole = graphics::decodeThumbnail(file, std::max(record.pixelWidth, record.pixelHeight));
    if (!whole)
        return whole.error();
    const auto edited = withStoredEdits(*whole, record.adjustmentData);
    const int wanted = longerSide(int(edited->size().width), int(edited->size().height));
    const int side = decoderSide(wanted, int(edited->size().width), int(edited->size().height));
    auto scaled = scaledToLongerSide(edited, side);
    if (!scaled)
        return base::Error::make(base::ErrorCode::TooLarge, "The edited photo %@ cannot be drawn at its size",
                                 record.path);
    return scaled;
}

std::uint64_t pictureDecodesTried()
{
    return decodesTried;
}

base::Result<std::shared_ptr<graphics::Image>> loadStoredBitmap(const Store& store, const AssetRecord& record)
{
    if (record.mediaType != MediaType::Image)
        return base::Error::make(base::ErrorCode::Unsupported, "%@ is no photo: only photos have a stored bitmap",
                                 record.path);
    const auto stored = graphics::decodeImage(store.fileOf(record));
    if (!stored)
        return stored.error();
    return (*stored)->withScale(1.0, graphics::Orientation::Up);
}

std::shared_ptr<graphics::Image> scaledToLongerSide(const std::shared_ptr<graphics::Image>& image, int side)
{
    if (!image || !image->bitmap())
        return nullptr;
    const base::Size size{image->size().width * image->scale(), image->size().height * image->scale()};
    const double longer = std::max(size.width, size.height);
    if (image->orientation() == graphics::Orientation::Up && image->scale() == 1.0 && longer <= side)
        return image;
    const double factor = longer > side ? side / longer : 1.0;
    const base::Size target{std::max(1.0, std::round(size.width * factor)), std::max(1.0, std::round(size.height * factor))};
    const auto context = graphics::BitmapContext::create(target, false, 1.0);
    if (!context)
        return nullptr;
    context->drawImage(*image, base::Rect{{0, 0}, target});
    return context->takeImage();
}

std::shared_ptr<graphics::Image> centredSquare(const std::shared_ptr<graphics::Image>& upright, int side, double scale)
{
    if (!upright || !upright->bitmap())
        return nullptr;
    const base::Size size = upright->size();
    const double cover = side / scale / std::min(size.width, size.height);
    const base::Size drawn{size.width * cover, size.height * cover};
    const base::Size square{side / scale, side / scale};
    const auto context = graphics::BitmapContext::create(square, false, scale);
    if (!context)
        return nullptr;
    context->drawImage(*upright, base::Rect{{(square.width - drawn.width) / 2, (square.height - drawn.height) / 2}, drawn});
    return context->takeImage();
}

std::shared_ptr<graphics::Image> withStoredEdits(const std::shared_ptr<graphics::Image>& upright,
                                                 const std::string& edits)
{
    const base::Rect extent{{0, 0}, {double(upright->pixelWidth()), double(upright->pixelHeight())}};
    const auto chain = coreimage::StoredEdits::parse(edits, extent);
    if (!chain)
        return withoutEdits(upright, chain.error());
    const auto output = coreimage::StoredEdits::apply(*chain, coreimage::Image::withImage(*upright));
    if (!output)
        return withoutEdits(upright, output.error());
    const auto rendered = editContext().createImage(**output, (*output)->extent());
    if (!rendered)
        return withoutEdits(upright, rendered.error());
    return *rendered;
}

}  // namespace photos
