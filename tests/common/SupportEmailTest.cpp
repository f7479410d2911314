#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/Common.h"
#include "common/EmailService.h"
#include "common/SystemDetailsManager.h"
#include "device/Device.h"
#include "foundation/Configuration.h"
#include "foundation/UserDefaults.h"
#include "services/MailComposer.h"
#include "ui/UiFixture.h"

namespace t = ui::testing;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        out.push_back(line);
    return out;
}

class SupportEmailTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        saved = device::current();
        window->makeKeyAndVisible();
        presenter = ui::ViewController::create();
        window->setRootViewController(presenter);
        t::advance(1);
    }

    void TearDown() override
    {
        device::setCurrent(saved);
        foundation::UserDefaults::standard().removeObjectForKey("kImageExportSize");
        UiTest::TearDown();
    }

    device::DeviceProfile saved;
    std::shared_ptr<ui::ViewController> presenter;
};

TEST_F(SupportEmailTest, DetailsTextForGivenDeviceValues)
{
    device::DeviceProfile p;
    p.modelName = "iPhone";
    p.hardwareModel = "iPhone5,2";
    p.systemVersion = 7.1;
    p.preferredLanguages = {"de-CH", "en"};
    p.wifiAvailable = true;
    p.cellularAvailable = false;
    p.physicalMemory = 1073741824;
    p.diskTotal = 16ull * 1024 * 1024 * 1024;
    p.diskFree = 1536ull * 1024 * 1024;
    device::setCurrent(p);
    Common::setExportImageSize(1536);
    const auto details = lines(SystemDetailsManager::getSystemDetailsString());
    ASSERT_EQ(details.size(), 13u);
    const std::vector<std::string> expected{
        "App Name: Kadrix iOS",   "App Version: 1",   "Image Export Size: 1536 x 1536", "Model: iPhone",
        "Platform: iPhone5,2",    "System Version: 7.1", "Language: de-CH",            "WiFi: Yes",
        "Cell Network: No",       "Total Memory: 1024.00 MB"};
    EXPECT_EQ(std::vector<std::string>(details.begin(), details.begin() + 10), expected);
    EXPECT_EQ(details[10].rfind("Used Memory: ", 0), 0u);
    EXPECT_EQ(details[10].substr(details[10].size() - 3), " MB");
    EXPECT_EQ(details[11], "Total Disk Space: 16.00 GB");
    EXPECT_EQ(details[12], "Free Disk Space: 1.50 GB");
    EXPECT_EQ(SystemDetailsManager::getSystemDetailsString().back(), 'B');  // no line feed at the end
}

TEST_F(SupportEmailTest, ComposerWithoutRecipientThenCancelReturnsToThePresenter)
{
    auto service = EmailService::create();
    service->sendEmailTo(std::nullopt, "Kadrix", "\n\n\n\n\nDetails", presenter);
    t::advance(1);
    const auto composer = std::dynamic_pointer_cast<ui::MailComposeViewController>(presenter->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(service->viewControllerSendingEmail(), presenter);
    EXPECT_TRUE(composer->toRecipients().empty());
    EXPECT_EQ(composer->subject(), "Kadrix");
    EXPECT_EQ(composer->messageBody(), "\n\n\n\n\nDetails");
    const auto mailRecords = services::MailComposer::shared().records().size();
    composer->cancel();
    t::advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_EQ(presenter->appearanceState(), ui::AppearanceState::Appeared);
    EXPECT_FALSE(service->viewControllerSendingEmail());
    EXPECT_EQ(services::MailComposer::shared().records().size(), mailRecords);
}

TEST_F(SupportEmailTest, NothingWithoutMail)
{
    foundation::Configuration::shared().set("MailEnabled", "NO");
    EXPECT_FALSE(EmailService::deviceIsMailEnabled());
    EmailService::create()->sendEmailTo("support@kadrix.example", "Kadrix", "text", presenter);
    t::advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
    foundation::Configuration::shared().set("MailEnabled", std::nullopt);
}

}  // namespace
