/*
 * Tests the camera view controller and its container against the scripted sensors, synthetic
 * devices and camera roll set up by CameraControllerTest. Two static helpers, orientation from
 * acceleration and the GPS dictionary, are checked directly on tables of inputs. The other tests
 * open the camera, then let frames arrive with capture, move the UI clock with
 * ui::testing::advance, and pump the main queue until a condition holds. They then decode the
 * files in the camera roll and read their metadata. Recording tests record scenes, save them
 * through the preview and check the merge, the export failure and scene-file cleanup. Container
 * tests follow its child list and view frames through each slide.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "CameraControllerFixture.h"
#include "base/Log.h"
#include "camera/CWCameraLibrary.h"
#include "camera/ImageCrop.h"
#include "common/Common.h"
#include "dispatch/Testing.h"
#include "foundation/Paths.h"
#include "graphics/ImageCodec.h"
#include "graphics/Metadata.h"
#include "media/MovieAsset.h"
#include "ui/Application.h"

namespace {

using photostest::kBlue;
using photostest::kGreen;
using photostest::kRed;
using photostest::Rgb;

// Reads the whole file as raw bytes, so a saved photo can be compared byte for byte with the JPEG
// that was handed in. A file that cannot be opened gives empty data.
graphics::EncodedData contentsOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds a UTC time point from calendar fields, rounding the seconds to whole microseconds. For
// example, 59.25 adds 59 250 000 µs, which the GPS dictionary later prints as 23:59:59.250000.
std::chrono::system_clock::time_point utc(int y, unsigned m, unsigned d, int hours, int minutes, double seconds)
{
    const auto day = std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
    return day + std::chrono::hours{hours} + std::chrono::minutes{minutes}
           + std::chrono::microseconds{std::llround(seconds * 1e6)};
}

TEST(CWCameraViewControllerOrientationTest, AccelerationGivesTheOrientationTestedInOrder)
{
    // The axes are tested in order, x before y. So (0.9, -0.9) gives 4 and not the 1 that y alone
    // would give. A reading of 0.75 on an axis counts, 0.74 on both does not, and (0, 0) picks
    // nothing.
    const struct {
        double x, y;
        // An empty optional means the reading yields no orientation.
        std::optional<int> orientation;
    } cases[] = {
        {0.75, 0, 4},     {-0.75, 0, 3},   {0, -0.75, 1},     {0, 0.75, 2},
        {0.9, -0.9, 4},   {-0.9, 0.9, 3},  {0.74, -0.74, {}}, {0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWCameraViewController::orientationForAcceleration(c.x, c.y), c.orientation) << c.x << ", " << c.y;
}

TEST(CWCameraViewControllerGPSTest, TheDictionaryTakesMagnitudesWithReferencesAndLeavesOutUnknownValues)
{
    // Every sign here is negative, so each of these values must come back as a magnitude with its
    // reference instead.
    sensors::Location south;
    south.coordinate = {-33.8568, -151.2153};
    south.altitude = -12.5;
    south.verticalAccuracy = 5;
    south.speed = 10;
    south.course = 270;
    south.timestamp = utc(2015, 3, 1, 23, 59, 59.25);
    // Traced: latitude -33.8568 becomes 33.8568 with S, and longitude -151.2153 becomes 151.2153
    // with W. Altitude -12.5 becomes 12.5 with AltitudeRef 1. Speed 10 becomes 36.0, a factor of
    // 3.6, under ref K.
    const auto gps = CWCameraViewController::gpsDictionaryForLocation(south);
    EXPECT_EQ(gps.at("GPSVersion").toString(), "2.2.0.0");
    EXPECT_EQ(gps.at("LatitudeRef").toString(), "S");
    EXPECT_EQ(gps.at("LongitudeRef").toString(), "W");
    EXPECT_FLOAT_EQ(float(gps.at("Latitude").toDouble()), 33.8568f);
    EXPECT_FLOAT_EQ(float(gps.at("Longitude").toDouble()), 151.2153f);
    EXPECT_EQ(gps.at("AltitudeRef").toInteger(), 1);
    EXPECT_DOUBLE_EQ(gps.at("Altitude").toDouble(), 12.5);
    EXPECT_EQ(gps.at("SpeedRef").toString(), "K");
    EXPECT_DOUBLE_EQ(gps.at("Speed").toDouble(), 36.0);
    EXPECT_EQ(gps.at("TrackRef").toString(), "T");
    EXPECT_DOUBLE_EQ(gps.at("Track").toDouble(), 270.0);
    // The time keeps six fractional digits and the date uses colons, matching the utc value built
    // above.
    EXPECT_EQ(gps.at("TimeStamp").toString(), "23:59:59.250000");
    EXPECT_EQ(gps.at("DateStamp").toString(), "2015:03:01");

    // Speed and course stay at their defaults here, and a negative vertical accuracy drops the
    // altitude even though it is set to 30. All six of those keys must be absent, not zero.
    sensors::Location unknowns;
    unknowns.coordinate = {51.5, 0.0};
    unknowns.altitude = 30;
    unknowns.verticalAccuracy = -1;
    const auto partial = CWCameraViewController::gpsDictionaryForLocation(unknowns);
    EXPECT_EQ(partial.at("LatitudeRef").toString(), "N");
    // A longitude of exactly 0.0 is reported as E.
    EXPECT_EQ(partial.at("LongitudeRef").toString(), "E");
    for (const char* key : {"Altitude", "AltitudeRef", "Speed", "SpeedRef", "Track", "TrackRef"})
        EXPECT_FALSE(partial.count(key)) << key;
}

// With the controller shown

TEST_F(CameraControllerTest, AccelerometerSamplesTurnTheScreenAndAFlatPhoneKeepsIt)
{
    // Each sample reads as time, x, y, z, as the orientation table bears out. The first (y -1)
    // gives 1, the second (x -0.9) gives 3, and the third (x 0.1, y 0.2, z -1) is under 0.75 on
    // both axes, so it picks nothing and 3 must stay.
    sensors::MotionManager::useScript(sensors::AccelerometerScript{
        {{0.0, 0, -1, 0}, {0.2, -0.9, 0.1, 0}, {0.4, 0.1, 0.2, -1}}, sensors::ScriptClock::Virtual});
    openCamera();
    const auto screen = std::static_pointer_cast<CustomCamera>(controller->customCamera());
    // Waits for the camera screen to turn before the clock reaches the flat sample. Otherwise the
    // check below could pass on a screen that never turned.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return screen->deviceOrientation() == 3; }));
    ui::testing::advance(0.5);
    EXPECT_EQ(controller->deviceOrientation(), 3) << "lying flat keeps landscape left";
    EXPECT_EQ(screen->deviceOrientation(), 3);
}

TEST_F(CameraControllerTest, ATapSavesOneGeotaggedPhotoIntoTheCameraRoll)
{
    sensors::Location fix;
    fix.coordinate = {-41.2865, 174.7762};
    fix.altitude = 8;
    fix.verticalAccuracy = 3;
    fix.timestamp = utc(2016, 7, 14, 9, 30, 0);
    // One fix at time 0 on the virtual clock. The wait below confirms that the controller has
    // turned it into a GPS dictionary before any photo is taken, so the photo can carry it.
    sensors::LocationManager::useScript(sensors::LocationScript{{{0.0, fix}}, {}, sensors::ScriptClock::Virtual});
    openCamera();
    controller->geoTag(true);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return controller->getGPSDictionary().has_value(); }));

    // The first start marks a photo as under way. The second, made before that photo's data
    // arrives, must not start another.
    controller->cameraViewStartRecording();
    EXPECT_TRUE(controller->isProcessingPhoto());
    controller->cameraViewStartRecording();  // before the first photo's data: no second photo
    capture(0.2);
    ASSERT_TRUE(waitForCameraRoll(1));
    // Once processing clears, one more burst of frames with no new request must still leave
    // exactly one photo.
    dispatch::testing::runMainQueueUntil([&] { return !controller->isProcessingPhoto(); });
    EXPECT_FALSE(controller->isProcessingPhoto());
    capture(0.2);
    dispatch::testing::runMainQueueUntilIdle();
    ASSERT_EQ(cameraRoll().size(), 1u);

    const auto metadata = graphics::readImageMetadata(fileOf(cameraRoll()[0]));
    // Latitude -41.2865 must be stored as 41.2865 with ref S, while the positive longitude is
    // stored as it is.
    ASSERT_TRUE(metadata.ok() && metadata->gps);
    EXPECT_EQ(metadata->gps->at("LatitudeRef").toString(), "S");
    EXPECT_NEAR(metadata->gps->at("Latitude").toDouble(), 41.2865, 1e-4);
    EXPECT_NEAR(metadata->gps->at("Longitude").toDouble(), 174.7762, 1e-4);
    EXPECT_EQ(metadata->gps->at("DateStamp").toString(), "2016:07:14");
    const auto saved = graphics::decodeImage(fileOf(cameraRoll()[0]));
    ASSERT_TRUE(saved.ok());
    EXPECT_GT((*saved)->size().height, (*saved)->size().width) << "taken upright in portrait";
    // The saved photo's thumbnail is set on the library button asynchronously, so the main queue
    // is pumped until the image appears.
    const auto thumbnail = std::static_pointer_cast<CustomCamera>(controller->customCamera())->photoLibraryButton();
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] { return thumbnail->backgroundImageForState(ui::ControlStateNormal) != nullptr; }))
        << "the photo shows as the library's thumbnail";
}

// Photos the controller encodes anew keep the moment they were taken.
TEST_F(CameraControllerTest, ProcessedPhotosKeepTheirCaptureDate)
{
    openCamera();
    const struct {
        const char* what;
        bool front, square;
    } cases[] = {{"back, square", false, true}, {"front", true, false}, {"front, square", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useCamera(c.front, c.square);
        const auto before = cameraRoll().size();
        controller->cameraViewStartRecording();
        capture(0.2);
        ASSERT_TRUE(waitForCameraRoll(before + 1));
        dispatch::testing::runMainQueueUntil([&] { return !controller->isProcessingPhoto(); });

        const auto file = fileOf(cameraRoll().back());
        const auto saved = graphics::decodeImage(file);
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ((*saved)->size().width == (*saved)->size().height, c.square);
        const auto metadata = graphics::readImageMetadata(file);
        ASSERT_TRUE(metadata.ok());
        ASSERT_TRUE(metadata->dateTimeOriginal);
        // The date and time take 19 characters in the EXIF form, the subseconds three digits, and
        // the offset six characters, a sign and hours:minutes.
        EXPECT_EQ(metadata->dateTimeOriginal->dateTime.size(), 19u) << metadata->dateTimeOriginal->dateTime;
        EXPECT_EQ(metadata->dateTimeOriginal->subsecond.size(), 3u);
        EXPECT_EQ(metadata->dateTimeOriginal->utcOffset.size(), 6u);
        // The digitized date must be written along with the original and must equal it.
        EXPECT_EQ(metadata->dateTimeDigitized, metadata->dateTimeOriginal);
    }
}

TEST_F(CameraControllerTest, StillsAreMirroredForTheFrontCameraAndCroppedToTheCentredSquare)
{
    openCamera();
    const struct {
        const char* what;
        bool front, square;
        int exifOrientation;
        int width, height;  // as shown
        Rgb topLeft, topRight;
    } cases[] = {
        {"back", false, false, 1, 30, 40, kRed, kGreen},
        {"front", true, false, 1, 30, 40, kGreen, kRed},
        {"back, square", false, true, 1, 30, 30, kRed, kGreen},
        {"front, square", true, true, 1, 30, 30, kGreen, kRed},
        // Stored on its side and shown turned right (blue top left, red top right), then mirrored.
        {"front, stored on its side", true, false, 6, 30, 40, kRed, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useCamera(c.front, c.square);
        const auto before = cameraRoll().size();
        // The sideways case stores 40 × 30 with EXIF orientation 6, which shows upright as 30 ×
        // 40, the same size as the plain cases.
        const auto jpeg = c.exifOrientation == 1 ? photostest::quadrantJpeg(30, 40, 1) : photostest::quadrantJpeg(40, 30, 6);
        // Hands the JPEG straight to the capture callback, so the result depends on the
        // controller's processing alone, not on the synthetic camera's frames.
        controller->captureImageDataDidFinish(jpeg, {});
        ASSERT_TRUE(waitForCameraRoll(before + 1));
        const auto file = fileOf(cameraRoll().back());
        if (!c.front && !c.square) {
            EXPECT_EQ(contentsOf(file), jpeg) << "kept byte for byte";
        }
        const auto saved = graphics::decodeImage(file);
        ASSERT_TRUE(saved.ok());
        // Applies the stored orientation, so sizes and pixels are compared as a viewer would see
        // them.
        const auto shown = ImageCrop::rotateUIImage(*saved);
        ASSERT_EQ(shown->size(), (base::Size{double(c.width), double(c.height)}));
        EXPECT_TRUE(photostest::near(photostest::pixelAt(*shown, 4, 4), c.topLeft));
        // Samples four pixels in from each top corner. The last column is width - 1, so with width
        // 30 the right sample sits at x 25.
        EXPECT_TRUE(photostest::near(photostest::pixelAt(*shown, c.width - 5, 4), c.topRight));
    }
}

TEST_F(CameraControllerTest, BurstTicksSaveEachSampledFrameOnceAndCount)
{
    openCamera();
    const auto screen = std::static_pointer_cast<CustomCamera>(controller->customCamera());
    controller->cameraViewStartBurstMode();
    // The counter runs one ahead of the saved frames: 1 before any, 2 after the first, 3 after the
    // second.
    EXPECT_EQ(controller->burstPhotoCounter(), 1u);
    EXPECT_EQ(controller->cameraManager()->whiteBalanceMode(), 0) << "locked for the burst";

    capture(1.0 / 30);  // the first frame is sampled
    // A burst frame is saved on a tick of the UI clock, not when it arrives, so the clock is
    // advanced after each capture.
    ui::testing::advance(0.13);
    ASSERT_TRUE(waitForCameraRoll(1));
    EXPECT_EQ(controller->burstPhotoCounter(), 2u);
    EXPECT_EQ(screen->burstModeCounter()->text(), "2");

    // A tick with no newly sampled frame must not save the previous frame again.
    ui::testing::advance(0.13);  // no new frame
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(controller->burstPhotoCounter(), 2u);

    capture(5.0 / 30);  // the next sample, five frames on
    ui::testing::advance(0.13);
    ASSERT_TRUE(waitForCameraRoll(2));
    EXPECT_EQ(controller->burstPhotoCounter(), 3u);
    EXPECT_EQ(screen->burstModeCounter()->text(), "3");

    // After the burst stops, more sampled frames and ticks must save nothing, and white balance
    // goes from locked (0) to continuous (2).
    controller->cameraViewStopBurstMode();
    capture(5.0 / 30);
    ui::testing::advance(0.5);
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(cameraRoll().size(), 2u);
    EXPECT_EQ(controller->cameraManager()->whiteBalanceMode(), 2) << "continuous after the burst";
    const auto frame = graphics::decodeImage(fileOf(cameraRoll()[0]));
    ASSERT_TRUE(frame.ok());
    EXPECT_GT((*frame)->size().height, (*frame)->size().width) << "turned upright in portrait";
    // Every burst frame, not only the first, must carry the capture date with subseconds and
    // offset.
    for (const auto& saved : cameraRoll()) {
        const auto metadata = graphics::readImageMetadata(fileOf(saved));
        ASSERT_TRUE(metadata.ok() && metadata->dateTimeOriginal) << "a burst photo carries its capture date";
        EXPECT_EQ(metadata->dateTimeOriginal->subsecond.size(), 3u);
        EXPECT_EQ(metadata->dateTimeOriginal->utcOffset.size(), 6u);
    }
}

// What is under way as the camera is closed, and how it is closed.
struct ClosingCase {
    const char* what;
    bool burst;   // the trigger held into a burst; else a tap whose photo is still coming
    bool escape;  // else the close control
};

// Lets googletest print the case by its description in failure messages instead of as raw bytes.
void PrintTo(const ClosingCase& example, std::ostream* out)
{
    *out << example.what;
}

class CameraClosingTest : public CameraControllerTest, public testing::WithParamInterface<ClosingCase> {};

// Nothing is taken or saved once the camera starts closing: not the burst the
// trigger still holds, nor a photo whose data comes after the close began.
TEST_P(CameraClosingTest, NothingIsSavedOnceTheCameraStartsClosing)
{
    openContainer();
    const auto screen = std::static_pointer_cast<CustomCamera>(controller->customCamera());
    // The trigger stays held through the close in the burst cases, so the burst cannot end simply
    // because the touch ended.
    const auto& trigger = *screen->triggerBackground();
    const auto middle = trigger.bounds().center();
    ASSERT_TRUE(ui::testing::touchDown(trigger, 1, middle));
    if (GetParam().burst) {
        // Holding just past the burst threshold switches to burst mode before any frame is
        // captured.
        ui::testing::advance(CustomCamera::kBurstHoldSeconds + 0.05);
        ASSERT_TRUE(controller->isInBurstMode());
        capture(1.0 / 30);
        ui::testing::advance(0.13);
        ASSERT_TRUE(waitForCameraRoll(1)) << "the burst saves while the trigger is held";
    } else {
        ASSERT_TRUE(ui::testing::touchUp(trigger, 1, middle));
        ASSERT_TRUE(controller->isProcessingPhoto());
    }
    // Settles all pending main-queue work, so `saved` counts what arrived before the close began
    // and nothing later.
    dispatch::testing::runMainQueueUntilIdle();
    const std::size_t saved = cameraRoll().size();

    if (GetParam().escape) {
        ui::testing::pressKey(*window, ui::Key::Escape);
    } else {
        ASSERT_TRUE(ui::testing::tap(*screen->closeButton(), screen->closeButton()->bounds().center()));
    }
    // The fixture's opener takes the dismissal, so one close must reach it exactly once.
    ASSERT_EQ(opener->dismissals, 1);
    // Four more sampled frames and ticks arrive after the close. In the photo case the pending
    // photo's data arrives here as well, and none of it may be saved.
    for (int tick = 0; tick < 4; ++tick) {
        capture(5.0 / 30);
        ui::testing::advance(0.13);
    }
    if (GetParam().burst) {
        ASSERT_TRUE(ui::testing::touchUp(trigger, 1, middle));
    }
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !controller->isProcessingPhoto(); }));
    EXPECT_FALSE(controller->isInBurstMode());
    // The wait is expected to time out. A true result means the roll grew after closing, and the
    // message reports how many photos were saved.
    EXPECT_FALSE(dispatch::testing::runMainQueueUntil([&] { return cameraRoll().size() > saved; },
                                                      std::chrono::milliseconds(1500)))
        << cameraRoll().size() - saved << " photos saved after the close began";
}

INSTANTIATE_TEST_SUITE_P(Closing, CameraClosingTest,
                         testing::Values(ClosingCase{"BurstThenEscape", true, true},
                                         ClosingCase{"BurstThenClose", true, false},
                                         ClosingCase{"PhotoThenEscape", false, true}),
                         [](const testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.what); });

TEST_F(CameraControllerTest, AFailedCaptureShowsTheErrorAndFreesTheTrigger)
{
    media::SyntheticDeviceOptions refusing;
    // The back camera refuses its input, so the capture fails before any photo data exists.
    refusing.backCameraFaults.refuseInput = true;
    useDevices(refusing);
    openCamera(1);
    controller->cameraViewStartRecording();
    const auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
    // After the error, the controller must be ready for another capture: not processing and with
    // no burst count.
    EXPECT_FALSE(controller->isProcessingPhoto());
    EXPECT_EQ(controller->burstPhotoCounter(), 0u);
}

TEST_F(CameraControllerTest, AFailedPhotoSaveIsLoggedAndShown)
{
    library.reset();
    // A library built with "denied" refuses the save. Its callback ignores saved files, so nothing
    // reaches the camera roll.
    library = std::make_unique<cameratest::CameraLibrary>([](const std::filesystem::path&) {}, "denied");
    openCamera();
    // Created before the capture, so the log line written during the failed save is collected.
    base::LogCapture log;
    controller->captureImageDataDidFinish(photostest::quadrantJpeg(30, 40, 1), {});
    const auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error saving photo");
    EXPECT_TRUE(log.contains("Error saving photo"));
}

TEST_F(CameraControllerTest, TheCloseControlAsksTheOpenerAndElseDismissesTheCamera)
{
    openCamera();
    // When the opener takes the dismissal, the controller stays the window's root and is not
    // dismissed by itself.
    controller->closeCamera();
    EXPECT_EQ(opener->dismissals, 1);
    EXPECT_EQ(window->rootViewController(), controller);

    auto presenter = ui::ViewController::create();
    window->setRootViewController(presenter);
    ui::testing::advance(0.1);
    // With the opener declining, closeCamera must dismiss the controller from whatever presented
    // it.
    opener->takesDismiss = false;
    presenter->presentViewController(controller, false);
    ui::testing::advance(0.5);
    ASSERT_EQ(presenter->presentedViewController(), controller);
    controller->closeCamera();
    ui::testing::advance(1);
    EXPECT_FALSE(presenter->presentedViewController()) << "dismissed itself";
}

TEST_F(CameraControllerTest, DeniedLibraryAccessShowsTheAlertInsteadOfTheAlbumList)
{
    library.reset();
    library = std::make_unique<cameratest::CameraLibrary>([](const std::filesystem::path&) {}, "denied");
    openContainer();
    // With access denied, only the alert appears. The album list is never created and the camera
    // stays the container's only child.
    controller->openLibrary();
    ASSERT_TRUE(waitForAlert());
    ui::testing::advance(1);
    EXPECT_FALSE(container->cameraLibraryListViewController());
    EXPECT_EQ(container->childViewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{controller}));
}

}  // namespace

namespace {

// Recording, the preview and the export

class CameraRecordingTest : public CameraControllerTest {
protected:
    // Each recording test starts from the container with the camera already in video mode.
    void SetUp() override
    {
        CameraControllerTest::SetUp();
        openContainer();
        controller->cameraViewStartVideoMode();
    }

    // The length of a scene's picture, which is the scene's length in the merge.
    static double pictureSeconds(const std::string& scenePath)
    {
        const auto movie = media::MovieAsset::open(scenePath);
        EXPECT_TRUE(movie.ok());
        // Reports failure through EXPECT and returns 0, so a missing scene spoils the sum instead
        // of throwing from at().
        return movie.ok() ? movie->tracksWithMediaType(media::MediaType::Video).at(0).duration.seconds() : 0;
    }

    // Two scenes with a pause between them; answers their recorded seconds.
    double recordTwoScenes()
    {
        controller->cameraViewStartRecordingVideo();
        capture(1.0);
        // The 0.5 s captured while paused must not be recorded, so the two scenes hold about 1.0 +
        // 1.5 = 2.5 s.
        controller->cameraViewPauseRecordingVideo();
        capture(0.5);
        controller->cameraViewResumeRecordingVideo();
        capture(1.5);
        controller->cameraViewPauseRecordingVideo();
        capture(0.1);  // the sound heard with the last pictures arrives after the pause
        // Empty blocks run synchronously on the capture and writer queues, letting the work queued
        // there before them go first, so the scene files are written before their lengths are
        // read.
        dispatch::sync(controller->cameraManager()->captureQueue(), [] {});
        dispatch::sync(controller->cameraManager()->writerQueue(), [] {});
        double seconds = 0;
        for (const auto& scene : controller->cameraManager()->videoScenes())
            seconds += pictureSeconds(scene.scenePath);
        return seconds;
    }

    // The recorded scene files in the data folder.
    static std::vector<std::filesystem::path> sceneFiles()
    {
        std::vector<std::filesystem::path> files;
        // The error_code form yields an empty list if the folder cannot be read, instead of
        // throwing.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(foundation::paths::documentsDirectory(), error))
            if (entry.path().filename().string().starts_with("RecordedMovie_"))
                files.push_back(entry.path());
        return files;
    }

    // Next on the camera, then on the preview once it has slid in.
    std::shared_ptr<VideoPlaybackViewController> saveFromThePreview()
    {
        controller->renderVideo();
        // Waits past the slide, so the preview is the container's only child before Next is
        // pressed.
        ui::testing::advance(CWCameraContainer::kTransitionDuration + 0.1);
        const auto preview = controller->videoPlayback();
        EXPECT_EQ(container->childViewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{preview}));
        preview->nextAction();
        return preview;
    }
};

TEST_F(CameraRecordingTest, ScenesGoThroughThePreviewIntoOneMovieInTheCameraRoll)
{
    const double recorded = recordTwoScenes();
    EXPECT_NEAR(recorded, 2.5, 0.1);
    const auto preview = saveFromThePreview();
    // The Next button stays disabled while the save runs, so a second press cannot start a second
    // export.
    EXPECT_FALSE(preview->nextButton()->isEnabled()) << "one save at a time";
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !opener->videos.empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(opener->videos, std::vector<std::string>{Common::getFinalVideoFilePath()});
    // The merge and the saved movie must each match the recorded length within one frame at 30 per
    // second.
    EXPECT_NEAR(controller->mixComposition()->duration().seconds(), recorded, 1.0 / 30);
    ASSERT_TRUE(waitForCameraRoll(1));
    const auto movie = media::MovieAsset::open(fileOf(cameraRoll()[0]));
    ASSERT_TRUE(movie.ok()) << movie.error().message;
    EXPECT_NEAR(movie->duration().seconds(), recorded, 1.0 / 30);
    EXPECT_EQ(cameraRoll()[0].mediaType, photos::MediaType::Video);
    const auto firstScene = media::MovieAsset::open(controller->cameraManager()->videoScenes().at(0).scenePath);
    ASSERT_TRUE(firstScene.ok());
    EXPECT_FALSE(movie->creationTime().empty()) << "the movie carries its capture date";
    // The movie takes its creation time from its first scene, not from when it was exported.
    EXPECT_EQ(movie->creationTime(), firstScene->creationTime()) << "the date its first scene was recorded";
}

// A preview is never shown again once the camera is back: its player and the
// decoder in it go with it.
TEST_F(CameraRecordingTest, BackFromThePreviewLetsGoOfItsPlayer)
{
    recordTwoScenes();
    controller->renderVideo();
    ui::testing::advance(CWCameraContainer::kTransitionDuration + 0.1);
    // Weak pointers, so the test itself keeps neither the preview nor its player alive.
    const std::weak_ptr<VideoPlaybackViewController> preview = controller->videoPlayback();
    ASSERT_FALSE(preview.expired());
    const std::weak_ptr<media::Player> player = preview.lock()->avPlayer();
    ASSERT_FALSE(player.expired());
    preview.lock()->backAction();
    ui::testing::advance(CWCameraContainer::kTransitionDuration + 0.1);
    dispatch::testing::runMainQueueUntilIdle();
    ASSERT_EQ(container->childViewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{controller}));
    EXPECT_TRUE(preview.expired());
    EXPECT_TRUE(player.expired());
}

TEST_F(CameraRecordingTest, ClosingOverARecordingAsksFirstAndDeleteDropsItsFiles)
{
    recordTwoScenes();
    ASSERT_EQ(sceneFiles().size(), 2u);
    // Answers 0 then 1. Cancel leaves the camera open and the files in place, while Delete closes
    // the camera and drops them. Since dismissals accumulate and cancel comes first, the expected
    // count equals the answer.
    for (const int answer : {0, 1}) {
        controller->closeCamera();
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert) << answer;
        EXPECT_EQ(alert->message(), "Your video will be deleted.");
        // The controller's handler is called directly with the answer, then the alert is dismissed
        // without animation, so the next close can show a new one.
        controller->alertViewClickedButtonAtIndex(*alert, answer);
        alert->dismissWithClickedButtonIndex(answer, false);
        ui::testing::advance(1);
        EXPECT_EQ(opener->dismissals, answer) << "only Delete closes the camera";
        EXPECT_EQ(sceneFiles().empty(), answer == 1) << "only Delete drops the recording";
    }
}

// The scenes serve the preview, which plays on after the save; once the camera
// closes, only the saved movie is left.
TEST_F(CameraRecordingTest, ASavedRecordingLeavesNoSceneFilesOnceTheCameraCloses)
{
    recordTwoScenes();
    saveFromThePreview();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !opener->videos.empty(); }, std::chrono::seconds(60)));
    // Drops every owner of the controller and container. The scene files go only once these are
    // gone, since the preview may still be playing them.
    window->setRootViewController(nullptr);
    controller.reset();
    container.reset();
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil([] { return sceneFiles().empty(); }));
    EXPECT_TRUE(std::filesystem::exists(opener->videos.front())) << "the movie handed to the opener stays";
}

// Escape with the trigger still held: the question comes over a paused recording.
TEST_F(CameraRecordingTest, EscapeWhileTheTriggerIsHeldPausesTheRecordingBeforeAsking)
{
    const auto screen = std::dynamic_pointer_cast<CustomCamera>(controller->customCamera());
    ASSERT_TRUE(screen);
    const auto& video = *screen->videoButton();
    ASSERT_TRUE(ui::testing::tap(video, video.bounds().center()));
    const auto& trigger = *screen->triggerBackground();
    // The switch goes on once its cover has been blurred.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
        ui::testing::advance(0.1);
        return screen->longPressGestureRecognizer()->view().get() == &trigger;
    }));
    ASSERT_TRUE(ui::testing::touchDown(trigger, 1, trigger.bounds().center()));
    // The held trigger starts recording, and the following second of frames is recorded.
    ui::testing::advance(0.5);
    capture(1.0);
    ASSERT_TRUE(controller->isRecordingVideo());

    // Escape pauses the recording before asking. Only the sound already captured may still arrive,
    // after which the lapsed time is fixed.
    ui::testing::pressKey(*window, ui::Key::Escape);
    ASSERT_TRUE(ui::AlertView::visibleAlert());
    capture(0.1);  // the sound heard before the pause still arrives
    const double recorded = controller->cameraManager()->lapsedTime();
    EXPECT_GT(recorded, 0.5);
    capture(1.0);
    EXPECT_EQ(controller->cameraManager()->lapsedTime(), recorded) << "nothing is recorded under the question";
    // Releasing the trigger under the question must not start or split a scene, so exactly one
    // scene remains.
    ASSERT_TRUE(ui::testing::touchUp(trigger, 1, trigger.bounds().center()));
    ui::testing::advance(0.5);
    EXPECT_EQ(controller->cameraManager()->videoScenes().size(), 1u);
    // Answers 0 to clear the question, leaving the camera open.
    ui::AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false);
}

TEST_F(CameraRecordingTest, AFailedExportEndsTheWaitWithAnError)
{
    recordTwoScenes();
    // A folder that cannot be replaced stands where the movie goes.
    const std::filesystem::path blocked = Common::getFinalVideoFilePath();
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked / "kept");
    const auto preview = saveFromThePreview();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([] { return ui::AlertView::visibleAlert() != nullptr; },
                                                     std::chrono::seconds(60)));
    ui::testing::advance(1);
    // The failure must remove the "please wait" view, re-enable Next, and hand nothing to the
    // opener or the camera roll.
    EXPECT_FALSE(preview->loadingView() && preview->loadingView()->superview()) << "no more \"please wait\"";
    EXPECT_TRUE(preview->nextButton()->isEnabled());
    EXPECT_TRUE(opener->videos.empty());
    EXPECT_TRUE(cameraRoll().empty());
    // Removes the folder, since its path is the one every export writes to.
    std::filesystem::remove_all(blocked);
}

TEST_F(CameraRecordingTest, TheMergeLeavesOutASceneWithoutItsFile)
{
    recordTwoScenes();
    const auto scenes = controller->cameraManager()->videoScenes();
    ASSERT_EQ(scenes.size(), 2u);
    const double second = pictureSeconds(scenes[1].scenePath);
    // The first scene's file is deleted while its entry stays. The merge must skip that scene
    // instead of failing, leaving the second scene's length and one segment per track.
    std::filesystem::remove(scenes[0].scenePath);
    const auto composition = controller->cameraManager()->renderVideo();
    EXPECT_NEAR(composition->duration().seconds(), second, 1.0 / 30);
    for (const auto& track : composition->tracks())
        EXPECT_EQ(track->segments().size(), 1u);
}

}  // namespace

namespace {

// The container

using Children = std::vector<std::shared_ptr<ui::ViewController>>;

TEST_F(CameraControllerTest, TheContainerSlidesToTheAlbumsAndThePreviewAndBack)
{
    openContainer();
    // Opening the container sets itself as the camera's container delegate and hides the status
    // bar.
    EXPECT_EQ(controller->containerDelegate.lock(), container);
    EXPECT_EQ(container->childViewControllers(), Children{controller});
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    const auto settle = [] { ui::testing::advance(CWCameraContainer::kTransitionDuration + 0.1); };
    const base::Rect screen = ui::Screen::bounds();

    controller->openLibrary();
    settle();
    const auto list = container->cameraLibraryListViewController();
    ASSERT_TRUE(list);
    EXPECT_EQ(container->childViewControllers(), Children{list});
    EXPECT_EQ(list->view()->frame(), screen) << "slid up into place";
    // The library list slides up over the camera, which moves up by one full screen height.
    EXPECT_EQ(controller->view()->frame().minY(), -screen.height());

    const auto grid = CWCameraLibrary::create(container);
    container->switchFromController(list, grid);
    settle();
    // Switching forward keeps the list as a child beneath the grid. Going back removes only the
    // grid.
    EXPECT_EQ(container->childViewControllers(), (Children{list, grid})) << "the list stays under the grid";
    EXPECT_EQ(grid->view()->frame(), screen) << "slid in from the right";

    container->backFromController(grid);
    settle();
    EXPECT_EQ(container->childViewControllers(), Children{list});
    EXPECT_EQ(list->view()->frame(), screen);

    container->backFromController(list);
    settle();
    EXPECT_EQ(container->childViewControllers(), Children{controller});
    EXPECT_EQ(controller->view()->frame(), screen);
    // Back from the list restores the camera's frame and puts its view in the container's view
    // again.
    EXPECT_EQ(controller->view()->superview(), container->view());

    controller->renderVideo();
    settle();
    EXPECT_EQ(container->childViewControllers(), Children{controller->videoPlayback()});
    container->backFromController(controller->videoPlayback());
    settle();
    EXPECT_EQ(container->childViewControllers(), Children{controller});
    EXPECT_EQ(controller->view()->frame(), screen);
}

TEST_F(CameraControllerTest, ACameraControllerGivenToTheContainerKeepsItsContainerDelegate)
{
    container = CWCameraContainer::initWithDelegate(opener);
    const auto other = CWCameraContainer::initWithDelegate(opener);
    controller = CWCameraViewController::initWithDelegate(opener, cameraScreen());
    // A container delegate set before the container shows must be kept. The container uses the
    // given controller as its default and does not overwrite its delegate with itself.
    controller->containerDelegate = other;
    container->cameraViewController = controller;
    show(container, 2);
    EXPECT_EQ(container->defaultCameraViewController(), controller);
    EXPECT_EQ(controller->containerDelegate.lock(), other);
}

}  // namespace
