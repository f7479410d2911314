#pragma once

#include <memory>
#include <string>

#include "effects/FilterDescription.h"
#include "graphics/Image.h"

namespace dispatch {
class Queue;
}
namespace gpu {
class Operation;
}

// Turns a catalogue filter into a filtered copy of an image: each key names a
// preset chain of GPU filters (or, for filters not marked GPU, a Core Image
// preset), blended with the unfiltered image by an intensity. Cheap to make;
// one caller at a time. Every GPU run of the process passes synchronously
// through one serial queue, so at most one runs at a time. A run reports
// nothing to analytics: the choice of a filter is the user's, not a run's.
class ImageFilterManager {
public:
    // "filterSerialQueue", made once and kept for the process.
    static std::shared_ptr<dispatch::Queue> filterSerialQueue();
    // The colour-lookup grids kept between runs go, once no screen shows filters.
    static void forgetKeptLookups();

    // None for no image; the image itself for a GPU filter without a key.
    std::shared_ptr<graphics::Image> filterImage(const std::shared_ptr<graphics::Image>& image,
                                                 const FilterDescription& filter, float intensity);
    std::shared_ptr<graphics::Image> filterImage(const std::shared_ptr<graphics::Image>& image,
                                                 const FilterDescription& filter);

    // None while the application is not active, or when the GPU cannot run.
    std::shared_ptr<graphics::Image> applyGPUFilter(const std::string& key,
                                                    const std::shared_ptr<graphics::Image>& image, float intensity);
    // Builds the preset of the key into `GPUfilter`; an unknown key builds a
    // pass-through, with a log line.
    void setGPUFilter(const std::string& key);
    // An unknown key passes the image through, with a log line.
    std::shared_ptr<graphics::Image> applyCIFilterForKeyName(const std::string& key,
                                                             const std::shared_ptr<graphics::Image>& image);
    // Nothing to prepare: every preset is built for its run.
    void prepareStaticFilter();

    // The chain of the last GPU run.
    const std::shared_ptr<gpu::Operation>& GPUfilter() const { return GPUfilter_; }

private:
    std::shared_ptr<gpu::Operation> GPUfilter_;
};
