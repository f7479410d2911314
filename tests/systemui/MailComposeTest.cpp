#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "services/MailComposer.h"
#include "services/Outbox.h"
#include "services/UrlOpener.h"
#include "systemui/MailComposeViewController.h"
#include "ui/AlertView.h"
#include "ui/UiFixture.h"

using base::Rect;
namespace t = ui::testing;

namespace {

class Finish : public ui::MailComposeViewControllerDelegate {
public:
    std::optional<ui::MailComposeResult> result;
    void mailComposeControllerDidFinish(ui::MailComposeViewController& controller, ui::MailComposeResult r,
                                        const std::optional<std::string>&) override
    {
        result = r;
        controller.dismissViewController(true);
    }
};

class MailComposeTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = showPlainRoot();
        services::UrlOpener::shared().setSchemeQuery([](const std::string&) { return false; });
        composer = ui::MailComposeViewController::create();
        composer->setMailComposeDelegate(finish);
        composer->setToRecipients({"support@kadrix.example"});
        composer->setSubject("Kadrix");
        composer->setMessageBody("\n\nDetails", false);
        composer->addAttachmentData({1, 2, 3}, "image/png", "KadrixImage");
        root->presentViewController(composer, true);
        t::advance(1);
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::MailComposeViewController> composer;
    std::shared_ptr<Finish> finish = std::make_shared<Finish>();
};

TEST_F(MailComposeTest, ShowsTheMessageAndSendsWhatWasEdited)
{
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"support@kadrix.example"});
    EXPECT_EQ(composer->attachmentNames(), std::vector<std::string>{"KadrixImage"});
    // The body has the keyboard; typing adds to it.
    t::typeText(*window, "Hello");
    EXPECT_EQ(composer->messageBody(), "\n\nDetailsHello");
    composer->send();
    EXPECT_EQ(finish->result, ui::MailComposeResult::Saved);
    // No mail program here: an alert says where the message went.
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message().find(services::Outbox::directory().string()), std::string::npos);
    alert->dismissWithClickedButtonIndex(0, false);
    t::advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(MailComposeTest, CancelFinishesWithNothingSent)
{
    const auto before = services::MailComposer::shared().records().size();
    composer->cancel();
    t::advance(1);
    EXPECT_EQ(finish->result, ui::MailComposeResult::Cancelled);
    EXPECT_EQ(services::MailComposer::shared().records().size(), before);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
