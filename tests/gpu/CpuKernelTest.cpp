/*
 * Runs each filter chain twice on the same test picture, once with the shared context on the GPU
 * and once on the CPU. The two results must match in size and scale, and no premultiplied byte may
 * differ by more than the case's tolerance. ProcessorChoice switches the context for one run and
 * restores it afterwards. runOn builds a fresh chain under that setting, and every case is checked
 * in two orientations. The cases cover single filters, grouped chains, a branching lookup-blur-mix
 * group, and a sharpen step between curves and saturation.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "gpu/BrightnessFilter.h"
#include "gpu/ColorMatrixFilter.h"
#include "gpu/Context.h"
#include "gpu/ContrastFilter.h"
#include "gpu/ConvolutionFilter.h"
#include "gpu/FilterGroup.h"
#include "gpu/GaussianBlurFilter.h"
#include "gpu/LookupFilter.h"
#include "gpu/MixBlendFilter.h"
#include "gpu/PosterizeFilter.h"
#include "gpu/SaturationFilter.h"
#include "gpu/SharpenFilter.h"
#include "gpu/ToneCurveFilter.h"
#include "gpu/VignetteFilter.h"

// Where the context uses the CPU kernels, a chain gives what its shaders give.

using namespace gputest;

namespace {

using Chain = std::shared_ptr<gpu::Operation>;

// Sets where frames are made for as long as it lives.
class ProcessorChoice {
public:
    // The processor in use before is saved here and restored by the destructor. So the change
    // lasts only for this scope, even on an early return.
    explicit ProcessorChoice(gpu::Context::Processor processor) : before_(gpu::Context::shared().processor())
    {
        gpu::Context::shared().setProcessor(processor);
    }
    ~ProcessorChoice() { gpu::Context::shared().setProcessor(before_); }

private:
    gpu::Context::Processor before_;
};

std::shared_ptr<graphics::Image> runOn(gpu::Context::Processor processor, const std::function<Chain()>& chain,
                                       const std::shared_ptr<graphics::Image>& input)
{
    // The chain is built inside the scope, so both making it and filtering with it happen under
    // the chosen processor.
    const ProcessorChoice choice(processor);
    // A failed filtering becomes nullptr, which the test's ASSERT_TRUE checks then report.
    return chain()->imageByFilteringImage(input).valueOr(nullptr);
}

// Smooth gradients with a sharp edge, a band at half alpha and a corner at a
// quarter. (Fully transparent pixels have no colour once premultiplied, while
// a shader that reads its neighbours, as sharpening does, still sees theirs.)
std::shared_ptr<graphics::Image> testPicture(graphics::Orientation orientation = graphics::Orientation::Up)
{
    return makeImage(
        96, 64,
        [](int x, int y) {
            // Alpha is 0.25 in the 8×8 corner, 0.5 in rows 40 to 47, and 1 everywhere else.
            const double a = x < 8 && y < 8 ? 0.25 : (y >= 40 && y < 48 ? 0.5 : 1.0);
            const double edge = x >= 60 && x < 70 ? 0.9 : 0.0;
            // Red wraps through fmod: x = 59 gives 0.62, x = 60 gives 0.53, x = 69 gives 0.63 and
            // x = 70 gives 0.74. The blue sine stays in 0 to 1 through abs.
            return Rgba{std::fmod(x / 95.0 + edge, 1.0), y / 63.0, std::abs(std::sin(x * 0.1 + y * 0.07)), a};
        },
        1.0, orientation);
}

// The largest difference of any premultiplied component, 0 to 1.
double largestDifference(const graphics::Image& a, const graphics::Image& b)
{
    const auto& first = *a.bitmap();
    const auto& second = *b.bitmap();
    double largest = 0;
    // Walks the first image's bytes and indexes the second in step. The test asserts equal sizes
    // before calling this. One 8-bit level is 1/255, about 0.0039.
    for (std::size_t i = 0; i < first.byteCount(); ++i)
        largest = std::max(largest, std::abs(int(first.data()[i]) - int(second.data()[i])) / 255.0);
    return largest;
}

std::shared_ptr<gpu::ToneCurves> curves()
{
    // Parsed once and shared by every case. Points are written as (input, output), for four curves
    // of two or three points each.
    static const auto made = std::make_shared<gpu::ToneCurves>(
        gpu::ToneCurves::fromData(acv({{{0, 10}, {128, 150}, {255, 240}},
                                       {{0, 0}, {90, 60}, {255, 255}},
                                       {{0, 20}, {255, 230}},
                                       {{0, 0}, {160, 200}, {255, 255}}}))
            .value());
    return made;
}

std::shared_ptr<const graphics::Image> twistedLookup()
{
    // A 512×512 lookup made once, on first use, that sends (r, g, b) to (g, √b, r²).
    static const auto image = lookupImage([](Rgba c) { return Rgba{c.g, std::sqrt(c.b), c.r * c.r}; });
    return image;
}

Chain glow(float sigma)
{
    const auto first = gpu::LookupFilter::create(twistedLookup(), "first");
    const auto blur = gpu::GaussianBlurFilter::create(sigma);
    const auto mix = gpu::MixBlendFilter::create(0.14f);
    const auto second = gpu::ContrastFilter::create(1.3f);
    // The lookup's output feeds both the blur and mix input 0. The blurred copy goes to mix input
    // 1, and the mix then feeds the contrast step.
    first->addTarget(blur);
    first->addTarget(mix, 0);
    blur->addTarget(mix, 1);
    mix->addTarget(second);
    const auto group = gpu::FilterGroup::create();
    for (const Chain& step : std::vector<Chain>{first, blur, mix, second})
        group->addFilter(step);
    // The lookup is the group's only entry and the contrast step is its exit. The blur and mix sit
    // inside the group.
    group->setInitialFilters({first});
    group->setTerminalFilter(second);
    return group;
}

struct ChainCase {
    std::string name;
    std::function<Chain()> chain;
    // The 8-bit rounding, and one level more where a wide blur is made at
    // reduced size: its sharpest features (an alpha step at a corner) move by
    // a fraction of a pixel.
    double within = tolerance;
};

class CpuKernels : public testing::TestWithParam<ChainCase> {};

TEST_P(CpuKernels, GiveWhatTheShadersGive)
{
    // Each picture is also made with Right orientation, and the two processors must agree in both.
    for (const auto orientation : {graphics::Orientation::Up, graphics::Orientation::Right}) {
        const auto input = testPicture(orientation);
        const auto onGpu = runOn(gpu::Context::Processor::Gpu, GetParam().chain, input);
        const auto onCpu = runOn(gpu::Context::Processor::Cpu, GetParam().chain, input);
        ASSERT_TRUE(onGpu);
        ASSERT_TRUE(onCpu);
        // Sizes are asserted before the byte comparison, since largestDifference indexes both
        // images with the CPU image's byte count.
        ASSERT_EQ(onCpu->pixelWidth(), onGpu->pixelWidth());
        ASSERT_EQ(onCpu->pixelHeight(), onGpu->pixelHeight());
        EXPECT_EQ(onCpu->scale(), onGpu->scale());
        EXPECT_LE(largestDifference(*onCpu, *onGpu), GetParam().within) << "orientation " << int(orientation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, CpuKernels,
    testing::Values(
        ChainCase{"Curves", [] { return gpu::ToneCurveFilter::create(*curves()); }},
        ChainCase{"BrightnessThenContrastClampsBetween",
                  [] {
                      return gpu::FilterGroup::chain(
                          {gpu::BrightnessFilter::create(0.3f), gpu::ContrastFilter::create(1.8f)});
                  }},
        ChainCase{"PosterizeCurvesContrast",
                  [] {
                      return gpu::FilterGroup::chain({gpu::PosterizeFilter::create(10),
                                                      gpu::ToneCurveFilter::create(*curves()),
                                                      gpu::ContrastFilter::create(0.7f)});
                  }},
        ChainCase{"Saturation", [] { return gpu::SaturationFilter::create(1.6f); }},
        ChainCase{"SepiaAtSevenTenths", [] { return gpu::ColorMatrixFilter::createSepia(0.7f); }},
        ChainCase{"MatrixThatChangesAlpha",
                  [] {
                      return gpu::ColorMatrixFilter::create(
                          {0.5f, 0.5f, 0, 0, 0, 1, 0, 0.2f, 0.3f, 0, 0.7f, 0, 0, 0, 0.5f, 0.6f});
                  }},
        ChainCase{"Vignette", [] { return gpu::VignetteFilter::create({{0.4f, 0.6f}, {0.2f, 0.1f, 0.0f}, 0.2f, 0.6f}); }},
        ChainCase{"Lookup", [] { return gpu::LookupFilter::create(twistedLookup(), "twisted"); }},
        ChainCase{"LookupAtHalf", [] { return gpu::LookupFilter::create(twistedLookup(), "twisted", 0.5f); }},
        ChainCase{"Emboss", [] { return gpu::ConvolutionFilter::createEmboss(1.0f); }},
        ChainCase{"NarrowBlur", [] { return gpu::GaussianBlurFilter::create(2.0f); }},
        ChainCase{"WideBlur", [] { return gpu::GaussianBlurFilter::create(10.0f); }, 3.0 / 255},
        ChainCase{"LookupWithAGlowBetween", [] { return glow(10.0f); }, 3.0 / 255},
        ChainCase{"ShaderOnlyStepBetweenKernels",
                  [] {
                      return gpu::FilterGroup::chain({gpu::ToneCurveFilter::create(*curves()),
                                                      gpu::SharpenFilter::create(0.5f),
                                                      gpu::SaturationFilter::create(0.5f)});
                  }}),
    [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

}  // namespace
