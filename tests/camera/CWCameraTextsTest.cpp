/*
 * Checks that the camera's texts and fonts resolve. Each camera key must give a non-empty text
 * that differs from the key. The preview's phrases come from the general localized table, not the
 * camera's. Each camera font name must have an existing file and load under that same name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/CWCameraLocalizedString.h"
#include "foundation/Bundle.h"
#include "graphics/Font.h"

namespace {

TEST(CWCameraTexts, EveryKeyTheCameraUsesHasAnEnglishText)
{
    for (const char* key :
         {"general.error.title", "pickerimage.nopolicy", "pickerimage.nophoto", "button.retake", "button.use"}) {
        const std::string text = CWCameraLocalizedString(key);
        EXPECT_NE(text, key) << "missing from the CWCamera table";
        EXPECT_FALSE(text.empty()) << key;
    }
    for (const char* key : {"please wait", "Video saved!"})
        EXPECT_FALSE(foundation::localized(key).empty()) << key;
    EXPECT_EQ(foundation::localized("please wait"), "Please wait") << "the preview's own table, not the camera's";
    // An unknown key comes back as itself, so a camera text equal to its key above means the key
    // is absent from the camera table.
    EXPECT_EQ(CWCameraLocalizedString("no.such.key"), "no.such.key");
}

TEST(CWCameraTexts, TheCameraFontsHaveFiles)
{
    for (const char* name : {"Avenir-Book", "Avenir-Medium"}) {
        const auto file = graphics::fontFile(name);
        ASSERT_TRUE(file) << name;
        EXPECT_TRUE(std::filesystem::exists(*file)) << name;
        EXPECT_EQ(graphics::Font::named(name, 12)->name, name);
    }
}

}  // namespace
