/*
 * Tests how the app delegate handles URLs opened from other programs. A file URL holding a
 * readable image opens a new picker stack with the editor on top. Other URLs and refused files
 * leave the window's root controller as it was. The fixture opens a phone-sized picker window,
 * gives the delegate that window, clears the social-login client's records and empties the inbox.
 * offered() reads those records to tell whether a URL was passed on, and editorShown() finds the
 * editor probe on top of the root navigation stack.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/AppDelegate.h"
#include "foundation/Paths.h"
#include "foundation/URL.h"
#include "library/PickerFixture.h"
#include "services/SocialLogin.h"
#include "ui/Inbox.h"

namespace fs = std::filesystem;
using pickertest::EditorProbe;
namespace t = ui::testing;

namespace {

// A real small JPEG whose frame header claims 12000 x 12000 pixels.
graphics::EncodedData jpegClaimingTooManyPixels()
{
    // Scans for the 0xFF 0xC0 baseline frame marker. In that header the height starts 5 bytes and
    // the width 7 bytes after the marker, each as two big-endian bytes; i + 8 < size keeps both
    // pairs in range.
    auto jpeg = photostest::quadrantJpeg(16, 16, 1);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            for (std::size_t at : {i + 5, i + 7}) {
                // 12000 is written high byte first: 12000 >> 8 is 46 and 12000 & 0xFF is 224, and
                // 46 * 256 + 224 = 12000.
                jpeg[at] = std::uint8_t(12000 >> 8);
                jpeg[at + 1] = std::uint8_t(12000 & 0xFF);
            }
            return jpeg;
        }
    // With no frame header the test fails here instead of going on with an unchanged image.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

class IncomingImageTest : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        open("iphone6", [](const fs::path&) {});
        delegate = AppDelegate::create();
        // The delegate must use the fixture's window, or the root controller it replaces would not
        // be the one the tests read.
        delegate->window = window;
        services::SocialLogin::shared().reset();
        // A refused file stays in the inbox: each test starts with an empty one.
        fs::remove_all(foundation::paths::inboxDirectory());
        // A folder outside the inbox, for files that must not be deleted.
        elsewhere = outside.path();
    }

    bool offered(const std::string& url) const
    {
        // Only "url" records whose name equals the exact URL string count.
        for (const auto& record : services::SocialLogin::shared().records())
            if (record.kind == "url" && record.name == url)
                return true;
        return false;
    }

    std::shared_ptr<EditorProbe> editorShown() const
    {
        // Null when the root is not a navigation controller or its top controller is not an editor
        // probe.
        const auto root = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
        return root ? std::dynamic_pointer_cast<EditorProbe>(root->topViewController()) : nullptr;
    }

    std::shared_ptr<AppDelegate> delegate;
    testsupport::TemporaryDirectory outside;
    fs::path elsewhere;
};

}  // namespace

TEST_F(IncomingImageTest, ImagesOpenAndOnlyInboxCopiesAreDeleted)
{
    const fs::path inbox = foundation::paths::inboxDirectory();
    const fs::path albums = elsewhere / "albums";
    photostest::writeFile(albums / "kept.jpg", photostest::quadrantJpeg(40, 30, 6), 1);
    struct Case {
        const char* what;
        fs::path file;
        bool link, deleted;
    };
    // Each case gives where the file lives and whether it is a symbolic link; only files in the
    // inbox, links included, are expected to be deleted.
    const Case cases[] = {
        {"in the inbox", inbox / "photo.jpg", false, true},
        {"elsewhere", elsewhere / "photo.jpg", false, false},
        {"a link elsewhere", elsewhere / "link.jpg", true, false},
        {"a link in the inbox", inbox / "link.jpg", true, true},
        {"a Latin-1 name in the inbox", inbox / "Caf\xe9.jpg", false, true},
        {"a Latin-1 name elsewhere", elsewhere / "Caf\xe9.jpg", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every link points to the one kept photo in albums, which must outlive all cases.
        if (c.link)
            fs::create_symlink(albums / "kept.jpg", c.file);
        else
            photostest::writeFile(c.file, photostest::quadrantJpeg(40, 30, 6), 1);
        const auto before = window->rootViewController();
        const std::string url = foundation::url::fileURL(c.file);
        EXPECT_FALSE(delegate->openURL(url, "org.example.files", {})) << "the social-login client takes no file";
        // One second lets the picker and editor appear before they are inspected.
        t::advance(1);
        const auto editor = editorShown();
        ASSERT_TRUE(editor);
        EXPECT_NE(window->rootViewController(), before) << "a fresh picker under a fresh stack";
        ASSERT_TRUE(editor->image);
        EXPECT_EQ(editor->image->orientation(), graphics::Orientation::Up);
        EXPECT_EQ(editor->image->size(), base::Size(30, 40));
        EXPECT_FALSE(editor->identifier);
        // symlink_status does not follow links, so a removed link reads as gone even though its
        // target remains.
        EXPECT_EQ(fs::exists(fs::symlink_status(c.file)), !c.deleted);
        // Files that open are still passed on to the social-login client.
        EXPECT_TRUE(offered(url));
    }
    EXPECT_TRUE(fs::exists(albums / "kept.jpg")) << "a link's removal leaves what it points to";
}

// A refused file stays where it is, in the inbox too; the screens do not change.
TEST_F(IncomingImageTest, RefusedFilesChangeNothing)
{
    const fs::path inbox = foundation::paths::inboxDirectory();
    const struct {
        const char* what;
        std::function<fs::path()> make;
    } cases[] = {
        {"not an image", [&] {
             // Five bytes of text under a .jpg name, so only the content shows it is no image.
             photostest::writeFile(inbox / "notes.jpg", {'h', 'e', 'l', 'l', 'o'}, 1);
             return inbox / "notes.jpg";
         }},
        {"not an image, elsewhere", [&] {
             photostest::writeFile(elsewhere / "notes.jpg", {'h', 'e', 'l', 'l', 'o'}, 1);
             return elsewhere / "notes.jpg";
         }},
        {"a link to a pipe", [&] {
             // Opening a named pipe for reading blocks until a writer appears; the link puts such
             // a pipe inside the inbox.
             EXPECT_EQ(mkfifo((elsewhere / "pipe.jpg").c_str(), 0600), 0);
             fs::create_symlink(elsewhere / "pipe.jpg", inbox / "pipe.jpg");
             return inbox / "pipe.jpg";
         }},
        {"a folder", [&] {
             fs::create_directories(inbox / "folder.jpg");
             return inbox / "folder.jpg";
         }},
        {"over 100 MB", [&] {
             photostest::writeFile(inbox / "huge.jpg", photostest::quadrantJpeg(40, 30, 1), 1);
             // One byte over the inbox's maximum size, so it is refused on size alone even though
             // it starts as a valid JPEG.
             fs::resize_file(inbox / "huge.jpg", ui::Inbox::kMaximumFileSize + 1);
             return inbox / "huge.jpg";
         }},
        {"too many pixels", [&] {
             photostest::writeFile(inbox / "vast.jpg", jpegClaimingTooManyPixels(), 1);
             return inbox / "vast.jpg";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = c.make();
        const auto before = window->rootViewController();
        const std::string url = foundation::url::fileURL(file);
        EXPECT_FALSE(delegate->openURL(url, "org.example.files", {}));
        // Half a second for anything that might appear before the root is compared.
        t::advance(0.5);
        EXPECT_EQ(window->rootViewController(), before);
        EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
        // A refused file is not passed on to the social-login client either.
        EXPECT_FALSE(offered(url));
    }
}

TEST_F(IncomingImageTest, OtherURLsGoToTheSocialLoginClientOnly)
{
    const auto before = window->rootViewController();
    // A login URL from a browser reaches the client but opens no screen.
    EXPECT_FALSE(delegate->openURL("kadrixlogin://authorize?code=1", "org.example.browser", {}));
    EXPECT_EQ(window->rootViewController(), before);
    EXPECT_TRUE(offered("kadrixlogin://authorize?code=1"));
    // "FILE" is not the "file" scheme.
    EXPECT_FALSE(delegate->openURL("FILE:///tmp/photo.jpg", "", {}));
    // The upper-case URL goes to the client like any other URL.
    EXPECT_TRUE(offered("FILE:///tmp/photo.jpg"));
    EXPECT_EQ(window->rootViewController(), before);
}
