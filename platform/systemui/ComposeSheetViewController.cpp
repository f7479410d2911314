/*
 * Holds a message draft (a subject that starts as the service name, a body and attachments) and
 * builds a sheet with a bar holding the title, Cancel and Post, a text view, and the picture if
 * one was added before loading. Before loadView the body lives only in message_; afterwards the
 * text view holds the live text, which text() reads and setInitialText updates. Post saves a copy
 * of the draft, with the current text, to the outbox. Both buttons end in finish, which reports
 * the result to the completion handler; a failed save reports nothing and leaves the sheet open.
 */
#include "systemui/ComposeSheetViewController.h"

#include "base/Log.h"
#include "graphics/ImageCodec.h"
#include "systemui/DocumentInteractionController.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace ui {

namespace {

// Used both as the text view's horizontal inset (15 - 5 = 10) and as the gap between the text view
// and the picture.
constexpr double kMargin = 15;
constexpr double kButtonWidth = 80;
constexpr double kTextHeight = 120;
constexpr double kPictureSide = 180;
const base::Color kBarColor = base::Color::grey(0.97);

}  // namespace

// The constructor is private, so make_shared cannot reach it and the pointer is built from new.
std::shared_ptr<ComposeSheetViewController> ComposeSheetViewController::create(std::string serviceName)
{
    return std::shared_ptr<ComposeSheetViewController>(new ComposeSheetViewController(std::move(serviceName)));
}

ComposeSheetViewController::ComposeSheetViewController(std::string serviceName) : serviceName_(std::move(serviceName))
{
    // The subject defaults to the service name until setSubject replaces it.
    message_.subject = serviceName_;
}

void ComposeSheetViewController::setInitialText(std::string text)
{
    message_.body = std::move(text);
    // Once the view is loaded, the text view owns the visible text, so it is kept in step with the
    // stored body.
    if (textView_)
        textView_->setText(message_.body);
}

// The image is attached as PNG, and image_ is set only after the attachment is stored. A picture
// shown on the sheet therefore always has a matching attachment.
bool ComposeSheetViewController::addImage(const std::shared_ptr<const graphics::Image>& image)
{
    if (!image)
        return false;
    auto png = graphics::encodePNG(*image);
    if (!png || !addAttachmentData(std::move(png).value(), "public.png", "image.png"))
        return false;
    image_ = image;
    return true;
}

bool ComposeSheetViewController::addAttachmentData(std::vector<std::uint8_t> data, const std::string& typeIdentifier,
                                                   std::string fileName)
{
    if (data.empty())
        return false;
    // For example, "public.png" with "image.png" yields "image/png".
    const std::string mimeType = DocumentInteractionController::mimeTypeForUTI(typeIdentifier, fileName);
    message_.attachments.push_back({std::move(data), mimeType, std::move(fileName)});
    return true;
}

std::string ComposeSheetViewController::text() const
{
    // Before loadView there is no text view, so the stored body is the text.
    return textView_ ? textView_->text() : message_.body;
}

void ComposeSheetViewController::loadView()
{
    const base::Rect bounds = Screen::bounds();
    auto root = View::create(bounds);
    root->setBackgroundColor(base::Color::white());
    auto bar = View::create(base::Rect(0, 0, bounds.width(), kBarHeight));
    bar->setBackgroundColor(kBarColor);
    // The title fills the space between the two buttons. On a 375-wide screen it sits at x = 80
    // with width 375 - 160 = 215, just below the status bar.
    auto title = Label::create(base::Rect(kButtonWidth, Screen::kStatusBarHeight, bounds.width() - 2 * kButtonWidth, 44));
    title->setText(serviceName_);
    title->setFont(graphics::Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);
    // Capturing only a weak pointer means the closures held by the bar's buttons do not keep the
    // controller alive.
    const std::weak_ptr<ComposeSheetViewController> weak =
        std::static_pointer_cast<ComposeSheetViewController>(sharedController());
    // Turns a member function into a button action that does nothing once the controller is gone.
    const auto calling = [weak](void (ComposeSheetViewController::*action)()) {
        return [weak, action] {
            if (const auto self = weak.lock())
                ((*self).*action)();
        };
    };
    addBarButton(*bar, "Cancel", 0, kButtonWidth, false, calling(&ComposeSheetViewController::cancel));
    addBarButton(*bar, "Post", bounds.width() - kButtonWidth, kButtonWidth, true, calling(&ComposeSheetViewController::post));
    root->addSubview(bar);

    textView_ = TextView::create(base::Rect(0, kBarHeight, bounds.width(), kTextHeight));
    textView_->setFont(graphics::Font::systemFont(15));
    textView_->setTextContainerInset({10, kMargin - 5, 10, kMargin - 5});
    textView_->setText(message_.body);
    root->addSubview(textView_);
    // The picture is centred under the text view: its top is 64 + 120 + 15 = 199, and its left
    // edge is (375 - 180) / 2 = 97.5 on a 375-wide screen.
    if (image_) {
        auto picture = ImageView::create(
            base::Rect((bounds.width() - kPictureSide) / 2, kBarHeight + kTextHeight + kMargin, kPictureSide, kPictureSide));
        picture->setContentMode(ContentMode::ScaleAspectFit);
        picture->setImage(image_);
        root->addSubview(picture);
    }
    setView(root);
}

void ComposeSheetViewController::cancel()
{
    finish(ComposeSheetResult::Cancelled);
}

void ComposeSheetViewController::post()
{
    // A copy is saved so the stored draft is not changed; its body is taken from the text view
    // when one exists.
    services::OutboxMessage message = message_;
    message.body = text();
    const services::OutboxFile saved = services::Outbox::save(message, serviceName_);
    // An empty path means the save failed. The error is logged and shown, and finish is not
    // called, so the sheet stays open for another try.
    if (saved.path.empty()) {
        base::log("%@", saved.error);
        AlertView::create("Cannot Post", saved.error, {}, "OK")->show();
        return;
    }
    base::log("The %@ message was saved as %@", serviceName_, saved.path.string());
    showSavedToOutbox(base::format("The %@ message was not sent from this computer.", serviceName_), saved.path);
    finish(ComposeSheetResult::Done);
}

void ComposeSheetViewController::finish(ComposeSheetResult result)
{
    // A sheet whose view was never loaded has no text view to stop editing.
    if (isViewLoaded())
        view()->endEditing(true);
    // Cancel and a successful Post both end here; without a handler the result is simply dropped.
    if (completionHandler_)
        completionHandler_(result);
}

}  // namespace ui
