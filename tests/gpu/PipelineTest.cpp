/*
 * Runs the filter pipeline end to end and compares each result with colours worked out on the CPU
 * by the support helpers. Pictures feed filters, filters feed further targets through addTarget,
 * and groups chain steps. A frame can only be taken with imageFromCurrentFramebuffer after
 * useNextFrameForImageCapture was called before the run. The tests cover pass-through fidelity and
 * orientation, refusal while the application is in the background, custom shaders with named
 * uniforms, and the error code and message a failed run reports. They also cover a process without
 * EGL, chain order, one step fanned into both inputs of a blend, and runs from successive threads.
 */
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "device/Device.h"
#include "gpu/BrightnessFilter.h"
#include "gpu/Context.h"
#include "gpu/ContrastFilter.h"
#include "gpu/Filter.h"
#include "gpu/FilterGroup.h"
#include "gpu/MixBlendFilter.h"
#include "gpu/PassThroughFilter.h"
#include "gpu/Picture.h"
#include "gpu/ShaderSnippets.h"

using namespace gputest;

namespace {

// Leaves the application active whatever the test did.
struct ActiveAfterwards {
    // A destructor also runs when an ASSERT leaves the test body early, so a failed check cannot
    // leave later tests in the background state.
    ~ActiveAfterwards() { device::setApplicationState(device::ApplicationState::Active); }
};

TEST(GpuPipeline, PassThroughKeepsPixelsScaleAndPremultipliedAlpha)
{
    // Column 0 is fully transparent and alpha rises to 1.0 at column 5. The scale of 2.0 must come
    // through to the output.
    const auto input = makeImage(
        6, 4, [](int x, int y) { return Rgba{x / 5.0, y / 3.0, 0.3, x == 0 ? 0.0 : 0.2 + 0.16 * x}; }, 2.0);
    const auto output = gpu::PassThroughFilter::create()->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->scale(), 2.0);
    EXPECT_EQ(output->orientation(), graphics::Orientation::Up);
    ASSERT_EQ(output->pixelWidth(), 6);
    ASSERT_EQ(output->pixelHeight(), 4);
    // Premultiplied bytes survive the trip through straight colour within one step.
    for (std::size_t i = 0; i < input->bitmap()->byteCount(); ++i)
        EXPECT_NEAR(output->bitmap()->data()[i], input->bitmap()->data()[i], 1) << "byte " << i;
}

struct OrientationCase {
    graphics::Orientation orientation;
    int width;
    int height;
    std::vector<int> storedIndexes;  // the stored pixel shown at each upright place, row by row
};

class GpuPictureOrientation : public testing::TestWithParam<OrientationCase> {};

// Stored pixels of a 3 x 2 bitmap are numbered 0 1 2 / 3 4 5; the output is upright.
TEST_P(GpuPictureOrientation, OutputIsUpright)
{
    const auto& c = GetParam();
    // The red channel encodes the stored index: pixel n gets (n + 1) x 0.1. Reading red back at
    // each output place therefore shows which stored pixel landed there.
    const auto input =
        makeImage(3, 2, [](int x, int y) { return Rgba{(y * 3 + x + 1) * 0.1, 0, 0}; }, 1.0, c.orientation);
    const auto output = gpu::PassThroughFilter::create()->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->orientation(), graphics::Orientation::Up);
    // The Left and Right orientations swap the sides, so a 3 x 2 bitmap comes out 2 x 3.
    ASSERT_EQ(output->pixelWidth(), c.width);
    ASSERT_EQ(output->pixelHeight(), c.height);
    for (int i = 0; i < c.width * c.height; ++i)
        expectColor(*output, i % c.width, i / c.width, {(c.storedIndexes[std::size_t(i)] + 1) * 0.1, 0, 0});
}

using graphics::Orientation;
// Example: for Right, the first upright row is stored 3 then 0, that is stored column 0 read from
// the bottom up.
INSTANTIATE_TEST_SUITE_P(All, GpuPictureOrientation,
                         testing::Values(OrientationCase{Orientation::Up, 3, 2, {0, 1, 2, 3, 4, 5}},
                                         OrientationCase{Orientation::Down, 3, 2, {5, 4, 3, 2, 1, 0}},
                                         OrientationCase{Orientation::Left, 2, 3, {2, 5, 1, 4, 0, 3}},
                                         OrientationCase{Orientation::Right, 2, 3, {3, 0, 4, 1, 5, 2}},
                                         OrientationCase{Orientation::UpMirrored, 3, 2, {2, 1, 0, 5, 4, 3}},
                                         OrientationCase{Orientation::DownMirrored, 3, 2, {3, 4, 5, 0, 1, 2}},
                                         OrientationCase{Orientation::LeftMirrored, 2, 3, {0, 3, 1, 4, 2, 5}},
                                         OrientationCase{Orientation::RightMirrored, 2, 3, {5, 2, 4, 1, 3, 0}}));

// There are two overloads because the two Result types differ. An ASSERT here only leaves this
// helper, not the calling test.
void expectRefused(const base::Result<void>& result)
{
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, base::ErrorCode::Refused) << result.error().message;
}

void expectRefused(const base::Result<std::shared_ptr<graphics::Image>>& result)
{
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, base::ErrorCode::Refused) << result.error().message;
}

TEST(GpuPipeline, EveryRunIsRefusedWhileTheApplicationIsInactive)
{
    ActiveAfterwards restore;
    const auto input = makeSolid(4, 4, {0.2, 0.4, 0.6});
    const auto filter = gpu::BrightnessFilter::create(0.1f);

    // While in the background, direct filtering, a picture run and a capture are all refused with
    // Refused.
    device::setApplicationState(device::ApplicationState::Background);
    expectRefused(filter->imageByFilteringImage(input));
    const auto picture = gpu::Picture::create(input);
    picture->addTarget(filter);
    filter->useNextFrameForImageCapture();
    expectRefused(picture->processImage());
    expectRefused(filter->imageFromCurrentFramebuffer());

    // A frame made while active is not handed out once the application has gone inactive.
    device::setApplicationState(device::ApplicationState::Active);
    filter->useNextFrameForImageCapture();
    ASSERT_TRUE(picture->processImage());
    device::setApplicationState(device::ApplicationState::Background);
    expectRefused(filter->imageFromCurrentFramebuffer());

    device::setApplicationState(device::ApplicationState::Active);
    // Once the application is active again, runs work again, so the refusal lasts only while the
    // application is inactive.
    EXPECT_TRUE(filter->imageByFilteringImage(input));
}

TEST(GpuPipeline, NothingCapturedWithoutAskingForTheFrame)
{
    const auto picture = gpu::Picture::create(makeSolid(2, 2, {0.5, 0.5, 0.5}));
    const auto filter = gpu::PassThroughFilter::create();
    picture->addTarget(filter);
    // The run itself succeeds, but no capture was asked for, so the frame is reported NotFound and
    // not as a refusal.
    ASSERT_TRUE(picture->processImage());
    const auto captured = filter->imageFromCurrentFramebuffer();
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error().code, base::ErrorCode::NotFound);
}

TEST(GpuPipeline, CustomShaderReadsItsNamedUniforms)
{
    // The body uses inputImageTexture, textureCoordinate and fragColor without declaring them, so
    // these names must come from the prepended preamble.
    const std::string source = std::string(gpu::fragmentShaderPreamble) + R"(
uniform vec3 tint;
uniform float amount;
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    fragColor = vec4(mix(color.rgb, tint, amount), color.a);
}
)";
    const auto filter = gpu::Filter::create(source);
    filter->setUniform("tint", gpu::Vec3{1.0f, 0.0f, 0.5f});
    filter->setUniform("amount", 0.25f);
    filter->setUniform("unusedName", 3);  // ignored
    const auto input = makeRow(sampleColors());
    const auto output = filter->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    // mix(c, tint, 0.25) is c x 0.75 + tint x 0.25. A tint of red 1 adds 0.25, green 0 adds
    // nothing, and blue 0.5 adds 0.125.
    expectEveryPixel(*input, *output, [](Rgba c) {
        return Rgba{c.r * 0.75 + 0.25, c.g * 0.75, c.b * 0.75 + 0.125, c.a};
    });
}

std::shared_ptr<gpu::Filter> brokenShader()
{
    // The body uses an undeclared identifier, so the shader fails to compile when it is run.
    return gpu::Filter::create(std::string(gpu::fragmentShaderPreamble) + "void main() { oops; }");
}

std::shared_ptr<gpu::Filter> filterWithEmptyTexture()
{
    const auto filter = gpu::Filter::create(std::string(gpu::fragmentShaderPreamble) + R"(
uniform sampler2D lookup;
void main() { fragColor = texture(lookup, textureCoordinate); }
)");
    // The bound texture has a size but no bitmap. The failure message must name the uniform in
    // quotes.
    filter->setTexture("lookup", graphics::Image::createWithoutBitmap({4, 4}));
    return filter;
}

// The cause of a failed step reaches the end of the chain, wherever the step is.
TEST(GpuPipeline, AFailedRunSaysWhy)
{
    const auto photo = makeSolid(4, 4, {0.1, 0.2, 0.3});
    struct Case {
        const char* what;
        std::shared_ptr<gpu::Operation> chain;
        std::shared_ptr<const graphics::Image> input;
        base::ErrorCode code;
        const char* message;
    };
    // The second case puts the failing shader first of three steps, so its error has to pass
    // through the two later steps unchanged. The fourth case is one pixel wider than the context's
    // maximum texture size.
    const Case cases[] = {
        {"a shader that does not compile", brokenShader(), photo, base::ErrorCode::Invalid, "does not compile"},
        {"a step before the last fails",
         gpu::FilterGroup::chain(
             {brokenShader(), gpu::PassThroughFilter::create(), gpu::BrightnessFilter::create(0.1f)}),
         photo, base::ErrorCode::Invalid, "does not compile"},
        {"a texture without pixels", filterWithEmptyTexture(), photo, base::ErrorCode::Invalid, "\"lookup\""},
        {"an image wider than the GPU takes", gpu::PassThroughFilter::create(),
         makeSolid(gpu::Context::shared().maxTextureSize() + 1, 1, {0.5, 0.5, 0.5}), base::ErrorCode::TooLarge,
         "outside what the GPU takes"},
        {"an image without pixels", gpu::PassThroughFilter::create(), graphics::Image::createWithoutBitmap({10, 10}),
         base::ErrorCode::Invalid, "without pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto output = c.chain->imageByFilteringImage(c.input);
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error().code, c.code) << output.error().message;
        EXPECT_NE(output.error().message.find(c.message), std::string::npos) << output.error().message;
    }
}

// A process whose EGL cannot start: every run says the GPU is unavailable, which
// a caller tells apart from the refusal while inactive.
TEST(GpuPipelineDeathTest, WithoutEglEveryRunIsUnavailable)
{
    // EXPECT_EXIT runs the block in a child process. Pointing the EGL vendor list at a nonexistent
    // file leaves EGL without a driver. The child prints the error message to stderr, where the
    // matcher looks for the text, and exits 0 only if the code is Unavailable. std::_Exit skips
    // destructors and atexit handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose context has not started
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            const auto photo = makeSolid(2, 2, {0.5, 0.5, 0.5});
            const auto output = gpu::PassThroughFilter::create()->imageByFilteringImage(photo);
            const bool unavailable = !output && output.error().code == base::ErrorCode::Unavailable;
            std::fprintf(stderr, "%s\n", output ? "filtered" : output.error().message.c_str());
            std::_Exit(unavailable ? 0 : 1);
        },
        testing::ExitedWithCode(0), "the GPU is unavailable");
}

// Models of the two filters on the CPU. Brightness adds 0.2, and contrast scales the distance from
// 0.5 by 1.5. Each step clamps to 0..1, as every stored output does.
double brightnessThenContrast(double c)
{
    return clamp01((clamp01(c + 0.2) - 0.5) * 1.5 + 0.5);
}

double contrastThenBrightness(double c)
{
    return clamp01(clamp01((c - 0.5) * 1.5 + 0.5) + 0.2);
}

// Applies f to red, green and blue and keeps alpha.
Rgba perChannel(Rgba c, double (*f)(double))
{
    return {f(c.r), f(c.g), f(c.b), c.a};
}

TEST(GpuPipeline, ChainOrderMatters)
{
    const auto input = makeRow(sampleColors());

    // Wired by hand from a picture...
    const auto picture = gpu::Picture::create(input);
    const auto brightness = gpu::BrightnessFilter::create(0.2f);
    const auto contrast = gpu::ContrastFilter::create(1.5f);
    picture->addTarget(brightness);
    brightness->addTarget(contrast);
    // The capture has to be asked for before the run, or the frame is not kept.
    contrast->useNextFrameForImageCapture();
    ASSERT_TRUE(picture->processImage());
    const auto first = contrast->imageFromCurrentFramebuffer().value();

    // ...and the other way round as a group.
    const auto group =
        gpu::FilterGroup::chain({gpu::ContrastFilter::create(1.5f), gpu::BrightnessFilter::create(0.2f)});
    const auto second = group->imageByFilteringImage(input).value();

    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    expectEveryPixel(*input, *first, [](Rgba c) { return perChannel(c, brightnessThenContrast); });
    expectEveryPixel(*input, *second, [](Rgba c) { return perChannel(c, contrastThenBrightness); });
    // Mid-grey: 0.8 one way, 0.7 the other.
    EXPECT_GT(colorAt(*first, 2, 0).r - colorAt(*second, 2, 0).r, 0.09);
}

TEST(GpuPipeline, GroupFeedsOneStepIntoBothInputsOfABlend)
{
    const auto brightness = gpu::BrightnessFilter::create(0.2f);
    // Contrast 0 turns every channel into 0.5, since (c - 0.5) x 0 + 0.5 is 0.5.
    const auto grey = gpu::ContrastFilter::create(0.0f);
    const auto blend = gpu::MixBlendFilter::create(0.5f);
    // Both inputs are opaque and the mix is 0.5, so the blend is the plain average. The
    // expectation therefore holds whichever input the blend counts as first.
    brightness->addTarget(blend);
    brightness->addTarget(grey);
    grey->addTarget(blend);
    const auto group = gpu::FilterGroup::create();
    for (const auto& step : std::vector<std::shared_ptr<gpu::Operation>>{brightness, grey, blend})
        group->addFilter(step);
    // The initial filters receive the group's input, and the terminal filter's frame becomes the
    // group's output.
    group->setInitialFilters({brightness});
    group->setTerminalFilter(blend);

    const auto input = makeRow(sampleColors());
    const auto output = group->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    const auto half = [](double c) { return (clamp01(c + 0.2) + 0.5) / 2; };
    expectEveryPixel(*input, *output, [&](Rgba c) { return Rgba{half(c.r), half(c.g), half(c.b), c.a}; });
    // The group runs again with the same steps.
    EXPECT_TRUE(group->imageByFilteringImage(input));
}

TEST(GpuPipeline, MixBlendLaysTheSecondInputOverTheFirstByItsAlpha)
{
    const Rgba base{0.2, 0.4, 0.6};
    const Rgba overlay{1.0, 0.0, 0.5, 0.5};
    // By its alpha, the overlay moves the base t = 0.5 x 0.14 = 0.07 of the way. Red becomes 0.2 +
    // 0.8 x 0.07 = 0.256, and the result is opaque.
    const auto blend = gpu::MixBlendFilter::create(0.14f);
    const auto first = gpu::Picture::create(makeSolid(4, 4, base));
    const auto second = gpu::Picture::create(makeSolid(4, 4, overlay));
    first->addTarget(blend);
    second->addTarget(blend);
    blend->useNextFrameForImageCapture();
    // The blend has two inputs, so both pictures run before its frame is taken.
    ASSERT_TRUE(first->processImage());
    ASSERT_TRUE(second->processImage());
    const auto output = blend->imageFromCurrentFramebuffer().value();
    ASSERT_TRUE(output);
    const double t = 0.5 * 0.14;
    expectColor(*output, 1, 2,
                {base.r + (overlay.r - base.r) * t, base.g + (overlay.g - base.g) * t,
                 base.b + (overlay.b - base.b) * t, 1.0});
}

TEST(GpuPipeline, RunsFromOneThreadAfterAnother)
{
    // The serial queue may run each task on another pool thread.
    const auto input = makeRow(sampleColors());
    auto filter = gpu::BrightnessFilter::create(0.1f);
    // The four outputs come from this thread, from two later threads, and from a fresh filter made
    // after the first one was destroyed on yet another thread.
    std::vector<std::shared_ptr<graphics::Image>> outputs(4);
    outputs[0] = filter->imageByFilteringImage(input).value();
    for (std::size_t i = 1; i < 3; ++i)
        std::thread([&] { outputs[i] = filter->imageByFilteringImage(input).value(); }).join();
    std::thread([&] { filter.reset(); }).join();  // its textures freed over there
    // A new filter must still work after the first filter's resources were released from another
    // thread.
    outputs[3] = gpu::BrightnessFilter::create(0.1f)->imageByFilteringImage(input).value();
    for (const auto& output : outputs) {
        ASSERT_TRUE(output);
        expectEveryPixel(*input, *output, [](Rgba c) { return Rgba{c.r + 0.1, c.g + 0.1, c.b + 0.1, c.a}; });
    }
}

}  // namespace
