#include "render/BandedRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "dispatch/Dispatch.h"
#include "graphics/Bitmap.h"
#include "ui/Layer.h"

namespace {

constexpr int kMinimumBandRows = 64;
constexpr int kMaximumBands = 8;
// A band is drawn a strip at a time through one small bitmap, so that the bands
// together hold a fraction of the picture beside it rather than a second copy.
constexpr int kStripRows = 128;

// As ui::Renderer sizes its picture: float noise dropped, then rounded up.
int pixelsFor(double points, double scale)
{
    return int(std::ceil(points * scale - 1e-6));
}

}  // namespace

int bandCountForHeight(int pixelHeight)
{
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaximumBands);
    return std::clamp(pixelHeight / kMinimumBandRows, 1, threads);
}

std::shared_ptr<graphics::Image> renderInBands(ui::Layer& layer, const ui::RenderOptions& options, int bands)
{
    const base::Rect area = options.area.value_or(layer.bounds()).standardized();
    const double scale = options.scale > 0 ? options.scale : 1;
    const int width = pixelsFor(area.width(), scale), height = pixelsFor(area.height(), scale);
    if (bands <= 1 || height < bands || width < 1 || !graphics::withinBitmapLimits(width, height))
        return ui::Renderer::render(layer, options);
    // Laid out and displayed here, once, so that the bands only read the tree.
    layer.prepareTreeForRendering();
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height, graphics::Bitmap::Initial::Unset);
    dispatch::Group group;
    const auto queue = dispatch::globalQueue(dispatch::Priority::High);
    for (int band = 0; band < bands; ++band) {
        group.async(queue, [&, band] {
            const int top = height * band / bands, bottom = height * (band + 1) / bands;
            graphics::Bitmap strip(width, std::min(kStripRows, bottom - top), graphics::Bitmap::Initial::Unset);
            for (int y = top; y < bottom; y += strip.height()) {
                const int rows = std::min(strip.height(), bottom - y);
                std::memset(strip.data(), 0, strip.byteCount());  // a drawing that is not opaque starts clear
                ui::RenderOptions part = options;
                part.area = base::Rect(area.minX(), area.minY() + y / scale, area.width(), rows / scale);
                ui::Renderer::renderInto(layer, strip, part);
                std::memcpy(bitmap->row(y), strip.data(), std::size_t(rows) * strip.bytesPerRow());
            }
        });
    }
    group.wait();
    return graphics::Image::create(std::move(bitmap), scale);
}
