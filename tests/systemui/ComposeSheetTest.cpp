#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "services/Outbox.h"
#include "systemui/ComposeSheetViewController.h"
#include "ui/AlertView.h"
#include "ui/UiFixture.h"

namespace {

class ComposeSheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = showPlainRoot();
        sheet = ui::ComposeSheetViewController::create("Twitter");
        sheet->setInitialText("#sun");
        sheet->setCompletionHandler([this](ui::ComposeSheetResult result) {
            answer = result;
            root->dismissViewController(false);
        });
        root->presentViewController(sheet, false);
        ui::testing::advance(0.5);
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::ComposeSheetViewController> sheet;
    std::optional<ui::ComposeSheetResult> answer;
};

TEST_F(ComposeSheetTest, CancelAnswersCancelledAndWritesNothing)
{
    std::filesystem::remove_all(services::Outbox::directory());
    sheet->cancel();
    EXPECT_EQ(answer, ui::ComposeSheetResult::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(services::Outbox::directory()));
}

TEST_F(ComposeSheetTest, PostWritesTheEditedTextAndAnswersDone)
{
    EXPECT_FALSE(sheet->addAttachmentData({}, "public.data", "empty.png"));
    ASSERT_TRUE(sheet->addAttachmentData({1, 2, 3}, "public.data", "image.png"));
    EXPECT_EQ(sheet->attachments().at(0).mimeType, "image/png");
    sheet->setInitialText("#sun #sea");
    sheet->post();
    EXPECT_EQ(answer, ui::ComposeSheetResult::Done);
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::directory_iterator(services::Outbox::directory()))
        if (entry.path().filename().string().find("-Twitter") != std::string::npos)
            file = entry.path();
    ASSERT_FALSE(file.empty());
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("#sun #sea"), std::string::npos);
    EXPECT_NE(text.find("filename=\"image.png\""), std::string::npos);
    EXPECT_NE(text.find("AQID"), std::string::npos) << "the attachment's bytes in base64";
}

TEST_F(ComposeSheetTest, APostThatCannotWriteSaysSoAndKeepsTheSheet)
{
    std::filesystem::remove_all(services::Outbox::directory());
    std::filesystem::create_directories(services::Outbox::directory().parent_path());
    std::ofstream(services::Outbox::directory()) << "a file in the way";
    sheet->post();
    ui::testing::advance(0.5);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(ui::AlertView::visibleAlert());
    EXPECT_EQ(root->presentedViewController(), sheet);
    std::filesystem::remove(services::Outbox::directory());
}

}  // namespace
