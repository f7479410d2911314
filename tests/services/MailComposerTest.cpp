/*
 * Checks UrlOpener and MailComposer with the desktop faked: SetUp installs a scheme query that
 * answers from the handled set, and launchers that record what they are given instead of starting
 * programs. Mail goes to the mail program when one handles mailto, and otherwise is written to the
 * outbox as a message file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Configuration.h"
#include "services/MailComposer.h"
#include "services/Outbox.h"
#include "services/UrlOpener.h"

using services::MailComposer;
using services::MailOutcome;
using services::UrlOpener;

namespace {

std::string readFile(const std::filesystem::path& file)
{
    // Binary mode keeps the CRLF line ends as written, which the outbox checks depend on.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The desktop as the tests say it is: programs for some schemes, launches recorded.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Notes every scheme asked about, so a test can see which URLs reached the query and in
        // what form.
        UrlOpener::shared().setSchemeQuery([this](const std::string& scheme) {
            asked.push_back(scheme);
            return handled.contains(scheme);
        });
        UrlOpener::shared().setLauncher([this](const std::string& url, const UrlOpener::Completion& done) {
            opened.push_back(url);
            // Answers at once, so openURL's completion has already run when openURL returns.
            done(true);
        });
        MailComposer::shared().setLauncher([this](const std::vector<std::string>& arguments) {
            mailArguments = arguments;
            return true;
        });
    }

    std::set<std::string> handled;
    std::vector<std::string> asked, opened, mailArguments;
};

services::MailMessage supportMessage()
{
    services::MailMessage message;
    message.recipients = {"support@kadrix.example"};
    message.subject = "Kadrix";
    message.body = "\n\n\nApp Name: Kadrix iOS";
    return message;
}

TEST_F(DesktopTest, CanOpenUrlsTheDesktopHandles)
{
    // Only these schemes have a program here; http is left out, so it must be refused.
    handled = {"twitter", "https"};
    EXPECT_TRUE(UrlOpener::shared().canOpenURL("https://kadrix.example/app"));
    EXPECT_FALSE(UrlOpener::shared().canOpenURL("http://kadrix.example")) << "no browser for http here";
    EXPECT_TRUE(UrlOpener::shared().canOpenURL("Twitter://user?screen_name=kadrixapp"));
    EXPECT_FALSE(UrlOpener::shared().canOpenURL("tweetbot:///user_profile/kadrixapp"));
    // Neither a string without a scheme nor the empty string reaches the query: asked holds four
    // schemes for six calls, and "Twitter" arrives as "twitter".
    EXPECT_FALSE(UrlOpener::shared().canOpenURL("no scheme at all"));
    EXPECT_FALSE(UrlOpener::shared().canOpenURL(""));
    // The web's schemes are asked about like any other, in lower case.
    EXPECT_EQ(asked, (std::vector<std::string>{"https", "http", "twitter", "tweetbot"}));
    std::optional<bool> answer;
    UrlOpener::shared().openURL("twitter://user?screen_name=kadrixapp", [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(opened, std::vector<std::string>{"twitter://user?screen_name=kadrixapp"});
}

TEST_F(DesktopTest, MailGoesToTheMailProgramWithItsAttachmentFile)
{
    handled = {"mailto"};
    auto message = supportMessage();
    // The attachment's name carries a parent-folder part; the file handed over is expected to bear
    // only the last component.
    message.attachments.push_back({{'P', 'N', 'G'}, "image/png", "../KadrixImage"});
    const auto delivery = MailComposer::shared().send(message);
    if (delivery.outcome == MailOutcome::SavedToOutbox)
        GTEST_SKIP() << "xdg-email is not installed here";
    ASSERT_EQ(delivery.outcome, MailOutcome::HandedOver);
    // Eight arguments: five for encoding, subject and body, then --attach and the file, then the
    // recipient last.
    ASSERT_EQ(mailArguments.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(mailArguments.begin(), mailArguments.begin() + 5),
              (std::vector<std::string>{"--utf8", "--subject", "Kadrix", "--body", message.body}));
    EXPECT_EQ(mailArguments[5], "--attach");
    // The attachment keeps its own name inside a folder of its own.
    const std::filesystem::path file = mailArguments[6];
    EXPECT_EQ(file.filename(), "KadrixImage");
    EXPECT_EQ(readFile(file), "PNG");
    EXPECT_EQ(mailArguments[7], "support@kadrix.example");
}

TEST_F(DesktopTest, WithoutAMailProgramTheMessageWaitsInTheOutbox)
{
    // No scheme is handled here, so there is no mailto program and the message falls back to the
    // outbox.
    auto message = supportMessage();
    // A non-ASCII subject, expected below as a UTF-8 base64 encoded word in the header.
    message.subject = "Kadrix \u00e9t\u00e9";
    message.attachments.push_back({{0, 1, 2, 250}, "image/png", "KadrixImage"});
    const auto delivery = MailComposer::shared().send(message);
    ASSERT_EQ(delivery.outcome, MailOutcome::SavedToOutbox);
    EXPECT_TRUE(mailArguments.empty());
    EXPECT_EQ(delivery.path.parent_path(), services::Outbox::directory());
    EXPECT_EQ(delivery.path.extension(), ".eml");
    const std::string text = readFile(delivery.path);
    EXPECT_NE(text.find("To: support@kadrix.example\r\n"), std::string::npos);
    EXPECT_NE(text.find("Subject: =?UTF-8?B?S2Fkcml4IMOpdMOp?=\r\n"), std::string::npos);
    // The body's bare line breaks are written as CRLF.
    EXPECT_NE(text.find("\r\n\r\n\r\n\r\nApp Name: Kadrix iOS\r\n"), std::string::npos);
    EXPECT_NE(text.find("Content-Disposition: attachment; filename=\"KadrixImage\""), std::string::npos);
    EXPECT_NE(text.find("AAEC+g==\r\n"), std::string::npos);

    // A second message in the same second gets a name of its own.
    EXPECT_NE(MailComposer::shared().send(supportMessage()).path, delivery.path);
}

TEST_F(DesktopTest, OutboxThatCannotBeWrittenFails)
{
    // Removing the outbox and putting a file at its path makes writing there fail; the file is
    // removed again at the end so later sends can make the folder.
    std::filesystem::remove_all(services::Outbox::directory());
    std::ofstream(services::Outbox::directory()) << "a file in the way";
    const auto delivery = MailComposer::shared().send(supportMessage());
    EXPECT_EQ(delivery.outcome, MailOutcome::Failed);
    EXPECT_FALSE(delivery.error.empty());
    std::filesystem::remove(services::Outbox::directory());
}

TEST_F(DesktopTest, MailCanBeSwitchedOff)
{
    EXPECT_TRUE(MailComposer::shared().canSendMail());
    // NO switches mail off; unsetting the key afterwards gives later tests the default back.
    foundation::Configuration::shared().set("MailEnabled", "NO");
    EXPECT_FALSE(MailComposer::shared().canSendMail());
    foundation::Configuration::shared().set("MailEnabled", std::nullopt);
}

}  // namespace
