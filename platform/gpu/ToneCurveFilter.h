#pragma once

#include <array>
#include <memory>
#include <string>

#include "gpu/Filter.h"
#include "gpu/ToneCurves.h"

namespace gpu {

// Maps each colour channel through its tone curve table (values between table
// entries interpolated). Alpha is kept.
class ToneCurveFilter : public Filter {
public:
    static std::shared_ptr<ToneCurveFilter> create(const ToneCurves& curves);
    // A missing or malformed curves file is logged, and the filter then passes
    // the image through.
    static std::shared_ptr<ToneCurveFilter> createFromFile(const std::string& path);

    bool hasCurves() const { return hasCurves_; }

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    explicit ToneCurveFilter(const ToneCurves* curves);

    bool hasCurves_;
    // Red, green and blue tables, 0 to 1.
    std::array<std::array<float, 256>, 3> tables_{};
};

}  // namespace gpu
