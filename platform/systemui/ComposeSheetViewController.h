#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "services/Outbox.h"
#include "systemui/OutboxSheetViewController.h"

namespace ui {

class ImageView;
class TextView;

enum class ComposeSheetResult { Cancelled, Done };

// The stand-in of the phone's share sheets and message composer: a sheet with
// the text and the picture whose Post leaves the message and its attachments
// in the outbox, for the user to send with the service's own program, and says so.
class ComposeSheetViewController : public OutboxSheetViewController {
public:
    using CompletionHandler = std::function<void(ComposeSheetResult result)>;

    // The service names the sheet and its outbox file.
    static std::shared_ptr<ComposeSheetViewController> create(std::string serviceName);

    const std::string& serviceName() const { return serviceName_; }
    void setSubject(std::string subject) { message_.subject = std::move(subject); }
    void setInitialText(std::string text);
    // Shown on the sheet and attached as "image.png"; false when it cannot be encoded.
    bool addImage(const std::shared_ptr<const graphics::Image>& image);
    // False, attaching nothing, for empty data.
    bool addAttachmentData(std::vector<std::uint8_t> data, const std::string& typeIdentifier, std::string fileName);
    void setCompletionHandler(CompletionHandler handler) { completionHandler_ = std::move(handler); }

    std::string text() const;
    const std::vector<services::OutboxAttachment>& attachments() const { return message_.attachments; }

    // The sheet's two buttons. A Post that cannot write says so and keeps the sheet.
    void post();
    void cancel();

    void loadView() override;

    static constexpr double kBarHeight = 64;

private:
    explicit ComposeSheetViewController(std::string serviceName);
    void finish(ComposeSheetResult result);

    std::string serviceName_;
    services::OutboxMessage message_;
    std::shared_ptr<const graphics::Image> image_;
    CompletionHandler completionHandler_;
    std::shared_ptr<TextView> textView_;
};

}  // namespace ui
