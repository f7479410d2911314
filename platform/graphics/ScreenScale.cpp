#include "graphics/ScreenScale.h"

#include <atomic>

namespace graphics {

namespace {

std::atomic<double> currentScreenScale{2.0};

}  // namespace

double screenScale()
{
    return currentScreenScale.load(std::memory_order_relaxed);
}

void setScreenScale(double scale)
{
    if (scale > 0)
        currentScreenScale.store(scale, std::memory_order_relaxed);
}

}  // namespace graphics
