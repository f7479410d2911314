/*
 * Keeps one border width for the whole process in an atomic and turns it into export pixels by
 * scaling with the export size over the screen width.
 */
#include "collage/CellBorderManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/Common.h"
#include "common/KXSizeCommon.h"

namespace {

constexpr double kDefaultBorderSize = 6.0;

// Written on the main thread, read by the export renderer's queue as well.
std::atomic<double>& currentBorderSize()
{
    static std::atomic<double> size{kDefaultBorderSize};
    return size;
}

double scaledToExport(double points)
{
    // With a 1200-pixel export, a 400-point screen and a 6-point border, round(1200 / 400 × 6)
    // gives 18.
    return std::round(Common::exportImageSize() / KXSizeCommon::screenWidth() * points);
}

}  // namespace

double CellBorderManager::borderSize()
{
    return currentBorderSize().load();
}

void CellBorderManager::setBorderSize(double size)
{
    currentBorderSize().store(size);
}

void CellBorderManager::resetValue()
{
    setBorderSize(defaultBorderSize());
}

double CellBorderManager::defaultBorderSize()
{
    return kDefaultBorderSize;
}

double CellBorderManager::exportBorderSize()
{
    return scaledToExport(borderSize());
}

double CellBorderManager::singleCollageBorderSize()
{
    // A width of 10 gives 4, and a width of 5 gives 0.
    return std::max(0.0, borderSize() - defaultBorderSize());
}

double CellBorderManager::singleCollageExportBorderSize()
{
    return scaledToExport(singleCollageBorderSize());
}
