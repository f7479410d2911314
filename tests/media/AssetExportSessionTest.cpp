#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "media/AssetExportSession.h"
#include "media/MovieAsset.h"
#include "media/MovieFrameReader.h"
#include "media/SyntheticScene.h"
#include "support/TemporaryDirectory.h"

namespace {

using namespace media;

constexpr double kFrame = 1.0 / 30;

struct ExportFixture {
    testsupport::TemporaryDirectory dir;
    std::filesystem::path output = dir.path() / "RecordedMovie.m4v";

    std::filesystem::path writeScene(int index, double seconds, std::int64_t firstFrame,
                                     base::AffineTransform transform = {})
    {
        const auto path = dir.path() / ("RecordedMovie_" + std::to_string(index) + ".m4v");
        mediatest::SyntheticSceneOptions options;
        options.seconds = seconds;
        options.firstFrame = firstFrame;
        options.transform = transform;
        EXPECT_TRUE(mediatest::writeSyntheticScene(path, options));
        return path;
    }

    // Exports and waits for the completion, which must come exactly once.
    std::shared_ptr<AssetExportSession> exportComposition(std::shared_ptr<const MutableComposition> composition,
                                                          bool cancelAtOnce = false)
    {
        auto session = AssetExportSession::create(std::move(composition), kAssetExportPresetHighestQuality);
        EXPECT_TRUE(session);
        session->setOutputPath(output);
        session->setOutputFileType(AssetExportSession::FileType::QuickTimeMovie);
        session->setShouldOptimizeForNetworkUse(true);
        auto done = std::make_shared<dispatch::Semaphore>();
        auto completions = std::make_shared<std::atomic<int>>(0);
        session->exportAsynchronously([done, completions] {
            ++*completions;
            done->signal();
        });
        if (cancelAtOnce)
            session->cancelExport();
        EXPECT_TRUE(done->waitFor(std::chrono::minutes(2)));
        EXPECT_EQ(completions->load(), 1);
        return session;
    }
};

// The four-character types of a file's top-level boxes, in order.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> types;
    unsigned char header[8];
    while (file.read(reinterpret_cast<char*>(header), sizeof header)) {
        const auto bigEndian = [](const unsigned char* bytes, int count) {
            std::uint64_t value = 0;
            for (int i = 0; i < count; ++i)
                value = (value << 8) | bytes[i];
            return value;
        };
        std::uint64_t size = bigEndian(header, 4);
        std::uint64_t headerSize = 8;
        types.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
        if (size == 1) {  // a 64-bit size follows
            unsigned char large[8];
            file.read(reinterpret_cast<char*>(large), sizeof large);
            size = bigEndian(large, 8);
            headerSize = 16;
        }
        if (size < headerSize)
            break;
        file.seekg(static_cast<std::streamoff>(size - headerSize), std::ios::cur);
    }
    return types;
}

TEST(AssetExportSession, TwoScenesExportIntoOneMovieWithBothTracksAndContinuousFrames)
{
    ExportFixture fixture;
    const auto portrait = base::AffineTransform::makeRotation(std::numbers::pi / 2);
    const auto composition = mediatest::composeScenes(
        {fixture.writeScene(0, 1.0, 0), fixture.writeScene(1, 0.5, 30, portrait)});
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error()->message;
    EXPECT_FALSE(session->error());
    EXPECT_EQ(session->progress(), 1.0f);

    const auto asset = MovieAsset::open(fixture.output);
    ASSERT_TRUE(asset) << asset.error().message;
    EXPECT_NEAR(asset->duration().seconds(), 1.5, kFrame);
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    const auto audio = asset->tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NEAR(video[0].duration.seconds(), 1.5, kFrame);
    EXPECT_NEAR(audio[0].duration.seconds(), 1.5, kFrame);
    EXPECT_NEAR(video[0].preferredTransform.b, portrait.b, 1e-4);
    EXPECT_NEAR(video[0].preferredTransform.c, portrait.c, 1e-4);

    auto reader = MovieFrameReader::open(fixture.output);
    ASSERT_TRUE(reader);
    std::int64_t expected = 0;
    while (auto frame = (*reader)->nextFrame()) {
        EXPECT_EQ(mediatest::frameNumber(*frame), expected);
        EXPECT_NEAR(frame->presentationTime().seconds(), expected * kFrame, 0.002);
        ++expected;
    }
    EXPECT_EQ(expected, 45);

    const auto boxes = topLevelBoxes(fixture.output);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    ASSERT_NE(moov, boxes.end());
    EXPECT_LT(moov, std::find(boxes.begin(), boxes.end(), "mdat")) << "the index comes first for streaming";
    EXPECT_FALSE(std::filesystem::exists(fixture.output.string() + ".partial"));
}

TEST(AssetExportSession, AnExportReplacesTheFileAtItsPath)
{
    ExportFixture fixture;
    std::ofstream(fixture.output) << "an earlier export";
    const auto composition = mediatest::composeScenes({fixture.writeScene(0, 0.5, 0)});
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition);
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed);
    const auto asset = MovieAsset::open(fixture.output);
    ASSERT_TRUE(asset);
    EXPECT_NEAR(asset->duration().seconds(), 0.5, kFrame);
}

TEST(AssetExportSession, ExportsThatCannotBeDoneFailWithAReasonAndLeaveTheOldFile)
{
    ExportFixture fixture;
    std::ofstream(fixture.output) << "an earlier export";
    const auto scene = fixture.writeScene(0, 0.5, 0);
    auto missing = mediatest::composeScenes({scene});
    ASSERT_TRUE(missing);
    const auto moved = fixture.dir.path() / "moved.m4v";
    std::filesystem::rename(scene, moved);

    const struct {
        const char* what;
        std::shared_ptr<const MutableComposition> composition;
        base::ErrorCode code;
    } cases[] = {
        {"no scene", MutableComposition::create(), base::ErrorCode::Invalid},
        {"a scene file gone", *missing, base::ErrorCode::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto session = fixture.exportComposition(c.composition);
        EXPECT_EQ(session->status(), AssetExportSession::Status::Failed);
        ASSERT_TRUE(session->error());
        EXPECT_EQ(session->error()->code, c.code);
        std::ifstream kept(fixture.output);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier export");
    }
    EXPECT_FALSE(AssetExportSession::create(MutableComposition::create(), "a preset nobody knows"));
}

TEST(AssetExportSession, ACancelledExportEndsCancelledWithoutAFile)
{
    ExportFixture fixture;
    const auto composition = mediatest::composeScenes({fixture.writeScene(0, 1.0, 0)});
    ASSERT_TRUE(composition);
    const auto session = fixture.exportComposition(*composition, true);
    EXPECT_EQ(session->status(), AssetExportSession::Status::Cancelled);
    EXPECT_FALSE(session->error());
    EXPECT_FALSE(std::filesystem::exists(fixture.output));
    EXPECT_FALSE(std::filesystem::exists(fixture.output.string() + ".partial"));
}

}  // namespace
