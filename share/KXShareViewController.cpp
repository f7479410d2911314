/*
 * Runs the share screen: a caption text view with a hashtag strip as its keyboard accessory, above
 * a table of share targets. viewDidLoad fills cellTypes_ before building views, since the table
 * reads it for its row count and each row's style. Starting to edit the caption dims the table and
 * enables a clear button over it that ends editing; ending editing undoes both. Selecting a row
 * runs the target through shareTo and then saves the caption's hashtags. File targets write the
 * picture to the documents folder and show an open-in menu; the others present a mail, compose or
 * text-message sheet.
 */
#include "share/KXShareViewController.h"

#include "base/Format.h"
#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "common/Common.h"
#include "common/HashTagManager.h"
#include "common/KXColorCommon.h"
#include "device/Device.h"
#include "foundation/Bundle.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "graphics/BitmapContext.h"
#include "graphics/ImageCodec.h"
#include "graphics/NamedImages.h"
#include "services/Analytics.h"
#include "share/KXShareCell.h"
#include "ui/AlertView.h"

namespace {

// Passed as the pop type of the header's left button.
constexpr int kBackIcon = 3;
constexpr double kTableFadeDuration = 0.2;
// Alpha the table fades to while the caption is being edited.
constexpr double kDimmedTableAlpha = 0.2;
// Height of the hashtag strip shown above the keyboard.
constexpr double kHashtagStripHeight = 40;
// Below this system version the SMS row is left out, and shareImageSMS returns without doing
// anything.
constexpr double kMinimumSMSSystem = 7.0;
// Side of the square thumbnail sent with a WeChat share.
constexpr double kWeChatThumbnailSide = 100;

graphics::Font captionFont()
{
    return graphics::Font::namedOrSystemFont("Gotham-Medium", 15);
}

void showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    ui::AlertView::create(title, message, {}, button)->show();
}

void logPublish(const char* event)
{
    services::Analytics::shared().logEvent(event);
}

// The whole picture squeezed into the square.
std::optional<graphics::EncodedData> wechatThumbnail(const std::shared_ptr<graphics::Image>& image)
{
    const base::Size side{kWeChatThumbnailSide, kWeChatThumbnailSide};
    // No image, no context or a failed PNG encode all give nullopt, so the caller can treat any
    // nullopt as a reason not to share.
    const auto context = image ? graphics::BitmapContext::create(side, false) : nullptr;
    if (!context)
        return std::nullopt;
    context->drawImage(*image, base::Rect(base::Point{0, 0}, side));
    auto png = graphics::encodePNG(*context->makeImage());
    if (!png)
        return std::nullopt;
    return std::move(png).value();
}

}  // namespace

std::shared_ptr<KXShareViewController> KXShareViewController::create()
{
    return std::shared_ptr<KXShareViewController>(new KXShareViewController());
}

std::shared_ptr<KXShareViewController> KXShareViewController::initWithShareImage(std::shared_ptr<graphics::Image> image)
{
    auto controller = create();
    controller->setShareImage(std::move(image));
    return controller;
}

std::shared_ptr<KXShareViewController> KXShareViewController::sharedSelf()
{
    return std::static_pointer_cast<KXShareViewController>(sharedController());
}

void KXShareViewController::viewDidLoad()
{
    // cellTypes_ must exist before initUI, because the table it creates may ask for rows at once.
    initCellTypesArray();
    initUI();
}

// Sina Weibo between Facebook and WhatsApp, SMS between WeChat and e-mail, each where offered.
void KXShareViewController::initCellTypesArray()
{
    // In a Chinese locale on system 7 or later this gives ten rows: Instagram, Gallery, Twitter,
    // Facebook, Weibo, WhatsApp, WeChat, SMS, Email, Others; with neither condition met it gives
    // eight.
    cellTypes_ = {KXShareCellTypeInstagram, KXShareCellTypeGallery, KXShareCellTypeTwitter, KXShareCellTypeFacebook};
    if (Common::isChineseLang())
        cellTypes_.push_back(KXShareCellTypeWeibo);
    cellTypes_.insert(cellTypes_.end(), {KXShareCellTypeWhatsapp, KXShareCellTypeWeChat});
    if (device::current().systemVersion >= kMinimumSMSSystem)
        cellTypes_.push_back(KXShareCellTypeSMS);
    cellTypes_.insert(cellTypes_.end(), {KXShareCellTypeEmail, KXShareCellTypeOthers});
}

void KXShareViewController::initUI()
{
    const auto root = view();
    root->setBackgroundColor(KXColorCommon::whiteColor());
    // The header gets this controller, and its check button starts hidden because it is only
    // needed while the caption is edited.
    headerViewKX_ = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleDark, sharedSelf());
    headerViewKX_->setTitle(foundation::localized("SHARE"));
    headerViewKX_->setLeftButtonPopType(kBackIcon);
    headerViewKX_->setRightButtonImage(graphics::imageNamed("button_check"));
    headerViewKX_->setRightButtonHidden(true);
    root->addSubview(headerViewKX_);

    // The view stacks header, caption area and table: a 64-point header on a 568-point view puts
    // the caption at y 64 and the table at y 164, 568 - 64 - 100 = 404 points tall.
    const double headerHeight = headerViewKX_->frame().height();
    const double width = root->bounds().width();
    hashtagView_ = ui::View::create({0, headerHeight, width, kCaptionHeight});
    hashtagView_->setBackgroundColor(base::Color::clear());
    root->addSubview(hashtagView_);
    setUpHastagControls();

    const base::Rect tableFrame{0, headerHeight + kCaptionHeight, width,
                                root->bounds().height() - headerHeight - kCaptionHeight};
    shareTableView_ = ui::TableView::create(tableFrame);
    shareTableView_->setBackgroundColor(KXColorCommon::whiteColor());
    shareTableView_->setSeparatorColor(KXColorCommon::whiteColor());
    shareTableView_->setRowHeight(kRowHeight);
    shareTableView_->registerClass(KXShareCell::kReuseIdentifier, [] { return KXShareCell::create(); });
    shareTableView_->setDelegate(sharedSelf());
    shareTableView_->setDataSource(sharedSelf());
    root->addSubview(shareTableView_);

    // Same frame as the table and added after it, so it lies over the table. It stays disabled
    // except while the caption is edited, and then a tap on it ends editing instead of choosing a
    // target.
    dismissKeyboardButton_ = ui::Button::create(ui::ButtonType::Custom, tableFrame);
    dismissKeyboardButton_->setBackgroundColor(base::Color::clear());
    dismissKeyboardButton_->setTitle(std::string());
    // Weak capture, so the button's handler does not keep the controller alive.
    const std::weak_ptr<KXShareViewController> weak = sharedSelf();
    dismissKeyboardButton_->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (const auto self = weak.lock())
            self->dismissKeyboard();
    });
    dismissKeyboardButton_->setEnabled(false);
    root->addSubview(dismissKeyboardButton_);
}

void KXShareViewController::setUpHastagControls()
{
    hashTagTextView_ = ui::TextView::create(hashtagView_->bounds());
    hashTagTextView_->setBackgroundColor(KXColorCommon::whiteColor());
    hashTagTextView_->setFont(captionFont());
    hashTagTextView_->setDelegate(sharedSelf());
    hashtagView_->addSubview(hashTagTextView_);

    // Placeholder drawn over the empty caption; it is hidden once editing starts.
    hashTagPlaceHolderLabel_ = ui::Label::create({15, 4, 250, 30});
    hashTagPlaceHolderLabel_->setTextColor(KXColorCommon::textPlaceholderColor());
    hashTagPlaceHolderLabel_->setFont(captionFont());
    hashTagPlaceHolderLabel_->setText(foundation::localized("HASHTAGS"));
    hashTagPlaceHolderLabel_->setBackgroundColor(base::Color::clear());
    hashtagView_->addSubview(hashTagPlaceHolderLabel_);

    // As the text view's input accessory, the strip shows above the keyboard only while the
    // caption is edited; its width follows the root view.
    const auto strip = HashTagSelectorView::initWithFrame({0, 0, view()->bounds().width(), kHashtagStripHeight});
    // Taps on the strip come back through hashtagsDidChooseHashTag.
    strip->setDelegate(sharedSelf());
    hashTagTextView_->setInputAccessoryView(strip);

    auto separator = ui::View::create({0, hashtagView_->bounds().height() - 2, hashtagView_->bounds().width(), 1});
    separator->setBackgroundColor(KXColorCommon::tableSeparatorColor());
    hashtagView_->addSubview(separator);
}

std::string KXShareViewController::hashTagString() const
{
    // An empty caption, or no text view yet, falls back to the default hashtag, so shares and the
    // saved history use it when nothing was typed.
    const std::string caption = hashTagTextView_ ? hashTagTextView_->text() : std::string();
    return caption.empty() ? HashTagManager::defaultHashTag() : caption;
}

// ---------------------------------------------------------------------------
// Header, caption and hashtag strip

void KXShareViewController::headerTappedLeftButton(KXHeaderView&, AnimatedFlatButton&)
{
    // The back button asks the owner to dismiss the screen; with no living delegate the tap does
    // nothing.
    if (const auto delegate = delegate_.lock())
        delegate->shareControllerWantsDismiss(*this);
}

void KXShareViewController::headerTappedRightButton(KXHeaderView&, AnimatedFlatButton&)
{
    // The check button only ends editing; the header returns to its share state through
    // textViewDidEndEditing.
    dismissKeyboard();
}

void KXShareViewController::dismissKeyboard()
{
    hashTagTextView_->resignFirstResponder();
}

void KXShareViewController::hashtagsDidChooseHashTag(HashTagSelectorView&, const std::string& hashTag)
{
    if (hashTag.empty())
        return;
    // Joins with one space: caption "#a" plus "#b" gives "#a #b", "#a " also gives "#a #b", and an
    // empty caption gives " #b".
    std::string caption = hashTagTextView_->text();
    if (caption.empty() || caption.back() != ' ')
        caption += ' ';
    hashTagTextView_->setText(caption + hashTag);
}

void KXShareViewController::textViewDidBeginEditing(ui::TextView&)
{
    // The table fades and the cover button takes taps, so a row cannot be chosen while typing.
    hideShareTable();
    hashTagPlaceHolderLabel_->setHidden(true);
    // Pre-fills the default hashtag when the caption is empty; if the user clears it again,
    // hashTagString falls back to the same tag.
    if (hashTagTextView_->text().empty())
        hashTagTextView_->setText(HashTagManager::defaultHashTag());
    // Check button shown and back button hidden, so while editing the header can only end editing,
    // not leave the screen.
    headerViewKX_->setRightButtonHidden(false);
    headerViewKX_->setLeftButtonHidden(true);
    headerViewKX_->setTitle(foundation::localized("CAPTION"));
}

void KXShareViewController::textViewDidEndEditing(ui::TextView&)
{
    showShareTable();
    headerViewKX_->setRightButtonHidden(true);
    headerViewKX_->setLeftButtonHidden(false);
    headerViewKX_->setTitle(foundation::localized("SHARE"));
}

void KXShareViewController::hideShareTable()
{
    const std::weak_ptr<KXShareViewController> weak = sharedSelf();
    // Fades the table to 0.2 over 0.2 seconds and enables the cover button only once the fade
    // completes; the completion checks that the controller still exists first.
    ui::View::animate(
        kTableFadeDuration, [this] { shareTableView_->setAlpha(kDimmedTableAlpha); },
        [weak](bool) {
            if (const auto self = weak.lock())
                self->dismissKeyboardButton_->setEnabled(true);
        });
}

void KXShareViewController::showShareTable()
{
    const std::weak_ptr<KXShareViewController> weak = sharedSelf();
    // Restores full opacity over 0.2 seconds, then disables the cover button so taps reach the
    // table again.
    ui::View::animate(
        kTableFadeDuration, [this] { shareTableView_->setAlpha(1); },
        [weak](bool) {
            if (const auto self = weak.lock())
                self->dismissKeyboardButton_->setEnabled(false);
        });
}

// ---------------------------------------------------------------------------
// Table

int KXShareViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(cellTypes_.size());
}

std::optional<double> KXShareViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // Every row has the same height, matching the table's rowHeight.
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> KXShareViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(KXShareCell::kReuseIdentifier, indexPath);
    // A cell that is not a KXShareCell is returned unstyled.
    if (const auto shareCell = std::dynamic_pointer_cast<KXShareCell>(cell))
        shareCell->setCellStyle(cellTypes_.at(indexPath.row()));
    return cell;
}

void KXShareViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The hashtags are saved after the target runs and whether or not it succeeded, since shareTo
    // reports no result.
    shareTo(cellTypes_.at(indexPath.row()));
    saveHashtags();
}

void KXShareViewController::saveHashtags()
{
    HashTagManager::addHashtagsFromString(hashTagString());
}

void KXShareViewController::shareTo(int cellType)
{
    // Each case returns the void result of its target; a number outside the enum does nothing.
    switch (cellType) {
    case KXShareCellTypeInstagram: return shareImageInstagram();
    case KXShareCellTypeGallery: return shareImageGallery();
    case KXShareCellTypeWhatsapp: return shareImageWhatsapp();
    case KXShareCellTypeOthers: return shareImageOthers();
    case KXShareCellTypeEmail: return shareImageEmail();
    case KXShareCellTypeTwitter: return shareImageTwitter();
    case KXShareCellTypeFacebook: return shareImageFacebook();
    case KXShareCellTypeWeibo: return shareImageWeibo();
    case KXShareCellTypeWeChat: return shareImageWechat();
    case KXShareCellTypeSMS: return shareImageSMS();
    default: return;
    }
}

// ---------------------------------------------------------------------------
// Targets

// Written whole or not at all; a failed encode or write answers none, so a
// target never hands over the file of an earlier share.
std::optional<std::filesystem::path> KXShareViewController::writeShareFile(const char* fileName, bool asJPEG) const
{
    // With no picture there is nothing to write.
    if (!imageToSend_)
        return std::nullopt;
    // JPEG at quality 1.0, or PNG, chosen by the caller.
    const auto encoded = asJPEG ? graphics::encodeJPEG(*imageToSend_, 1.0) : graphics::encodePNG(*imageToSend_);
    if (!encoded) {
        base::log("The picture could not be encoded for %@", std::string(fileName));
        return std::nullopt;
    }
    const auto folder = foundation::paths::documentsDirectory();
    std::error_code ec;
    // Any error lands in ec and is not checked; success is decided by the write's result alone.
    std::filesystem::create_directories(folder, ec);
    const auto path = folder / fileName;
    const auto& bytes = encoded.value();
    // The encoded bytes are copied into a string for the atomic write.
    if (!foundation::writeFileAtomically(path, std::string(bytes.begin(), bytes.end()))) {
        base::log("The picture could not be written to %@", path.string());
        return std::nullopt;
    }
    return path;
}

bool KXShareViewController::openIn(const char* fileName, const char* uti, std::optional<std::string> caption,
                                   const char* targetName)
{
    // Only "Image.png" is encoded as PNG; the Instagram and WhatsApp files are JPEG with their own
    // extensions.
    const bool asJPEG = std::string(fileName) != "Image.png";
    const auto file = writeShareFile(fileName, asJPEG);
    if (!file) {
        showAlert("", base::format("Error encountered while sharing to %@, please try again", std::string(targetName)),
                  "Ok");
        return false;
    }
    // Kept in a member so the interaction controller lives on while its menu is shown; each file
    // share replaces the previous one.
    docControllerForInstagram_ = ui::DocumentInteractionController::interactionControllerWithURL(*file);
    docControllerForInstagram_->setUTI(uti);
    // Only Instagram passes a caption, attached under the InstagramCaption annotation key.
    if (caption)
        docControllerForInstagram_->setAnnotation({{"InstagramCaption", *caption}});
    // The general publish analytics run only when the menu was actually shown.
    if (!docControllerForInstagram_->presentOpenInMenuFromRect({}, *view(), true)) {
        showAlert("", base::format("No application on this computer opens pictures for %@", std::string(targetName)),
                  "Ok");
        return false;
    }
    _updateAnalyticsForThisPublish();
    return true;
}

void KXShareViewController::_updateAnalyticsForThisPublish()
{
    // Marks that something was published and logs two events: single or multi frame, and paid or
    // free background.
    auto& analytics = AnalyticsHelper::sharedInstance();
    analytics.setSomethingPublished(true);
    logPublish(analytics.currentFrameIsSingle() ? "publish_single_frame" : "publish_multi_frame");
    logPublish(analytics.currentBackgroundIsPaid() ? "publish_paid_bg" : "publish_free_bg");
}

void KXShareViewController::shareImageInstagram()
{
    // Instagram-specific analytics follow only when the general publish was recorded.
    if (!openIn("Image.igo", "com.instagram.exclusivegram", hashTagString(), "Instagram"))
        return;
    AnalyticsHelper::sharedInstance().setPublishedInstagram(true);
    logPublish("publish_instagram");
}

void KXShareViewController::shareImageWhatsapp()
{
    // WhatsApp records only the general publish analytics that openIn logs on success.
    openIn("Image.wai", "net.whatsapp.image", std::nullopt, "WhatsApp");
}

void KXShareViewController::shareImageOthers()
{
    // Written as Image.png with the generic image type, so any app that opens images can take it.
    if (!openIn("Image.png", "public.image", std::nullopt, "other applications"))
        return;
    AnalyticsHelper::sharedInstance().setPublishedOthers(true);
    logPublish("publish_others");
}

// "SAVED" only once the photo is in the album, "Not Saved" with the reason the
// library gave; each tap saves its own photo.
void KXShareViewController::shareImageGallery()
{
    if (!imageToSend_)
        return;
    // The callback captures nothing from the controller, so its alerts show even if the screen is
    // gone; a failure with reason "disk full" shows the translated message followed by " disk
    // full".
    Common::sharedCommons().saveToKXAlbum(imageToSend_, [](bool saved, const std::string& whyNot) {
        if (!saved) {
            const std::string message = foundation::localized("PHOTONOTSAVED");
            showAlert(foundation::localized("SAVEFAILED"), whyNot.empty() ? message : message + " " + whyNot,
                      foundation::localized("OK"));
            return;
        }
        AnalyticsHelper::sharedInstance().setSaveToCameraRoll(true);
        logPublish("publish_saveToCameraRoll");
        showAlert(foundation::localized("SAVED"), foundation::localized("PHOTOSAVED"), foundation::localized("OK"));
    });
}

void KXShareViewController::shareImageEmail()
{
    // Stays empty when there is no picture or encoding fails; that case gives the same alert as a
    // device that cannot send mail.
    std::optional<graphics::EncodedData> png;
    if (imageToSend_)
        if (auto encoded = graphics::encodePNG(*imageToSend_))
            png = std::move(encoded).value();
    if (!ui::MailComposeViewController::canSendMail() || !png) {
        showAlert("Error", "It is not possible to send an email on this device", "OK");
        return;
    }
    auto composer = ui::MailComposeViewController::create();
    composer->setMailComposeDelegate(sharedSelf());
    // The picture goes in as a PNG attachment and the caption or default hashtag becomes the
    // plain-text body.
    composer->addAttachmentData(std::move(*png), "image/png", "KadrixImage");
    composer->setSubject("Kadrix");
    composer->setMessageBody(hashTagString(), false);
    presentViewController(composer, true);
}

void KXShareViewController::mailComposeControllerDidFinish(ui::MailComposeViewController&, ui::MailComposeResult,
                                                           const std::optional<std::string>&)
{
    // Dismisses the composer whatever the result, and logs no analytics for e-mail.
    dismissViewController(true);
}

void KXShareViewController::presentComposeSheet(const std::shared_ptr<ui::ComposeSheetViewController>& sheet,
                                                std::function<void()> onPosted)
{
    const std::weak_ptr<KXShareViewController> weak = sharedSelf();
    // onPosted is moved into the handler. The weak capture lets the sheet outlive the controller;
    // if it is gone the dismissal is skipped, but onPosted still runs after Done.
    sheet->setCompletionHandler([weak, onPosted = std::move(onPosted)](ui::ComposeSheetResult result) {
        if (const auto self = weak.lock())
            self->dismissViewController(true);
        if (result == ui::ComposeSheetResult::Done && onPosted)
            onPosted();
    });
    presentViewController(sheet, true);
}

void KXShareViewController::shareImageSocial(const char* service, std::function<void()> onPosted)
{
    auto sheet = ui::ComposeSheetViewController::create(service);
    // The compose text starts as the caption, or the default hashtag.
    sheet->setInitialText(hashTagString());
    sheet->addImage(imageToSend_);
    presentComposeSheet(sheet, std::move(onPosted));
}

void KXShareViewController::shareImageTwitter()
{
    shareImageSocial("Twitter", [] {
        AnalyticsHelper::sharedInstance().setPublishedTwitter(true);
        logPublish("publish_twitter");
    });
}

void KXShareViewController::shareImageFacebook()
{
    shareImageSocial("Facebook", [] {
        AnalyticsHelper::sharedInstance().setPublishedFacebook(true);
        logPublish("publish_facebook");
    });
}

void KXShareViewController::shareImageWeibo()
{
    // Weibo passes no callback, so a post records no analytics.
    shareImageSocial("Sina Weibo", nullptr);
}

void KXShareViewController::shareImageSMS()
{
    // Checked here too because shareTo is public and can be called with the SMS number on any
    // system.
    if (device::current().systemVersion < kMinimumSMSSystem)
        return;
    // Left empty when there is no picture or encoding fails; the message is still attempted with
    // it.
    graphics::EncodedData png;
    if (imageToSend_)
        if (auto encoded = graphics::encodePNG(*imageToSend_))
            png = std::move(encoded).value();
    // Made on the first SMS share and reused afterwards.
    if (!textMessageService_)
        textMessageService_ = EmailService::create();
    // A false result from the service means nothing was sent, and the user is told.
    if (!textMessageService_->sendTextMessage(hashTagString(), std::move(png), "public.data", "image.png", sharedSelf()))
        showAlert("Error", "It is not possible to send the image by sms on this device", "OK");
}

// The application id is configuration and stays out of every log line; without
// it the client is not registered and refuses the request.
void KXShareViewController::shareImageWechat()
{
    const auto appID = foundation::Configuration::shared().value("WeChatAppID");
    // A missing value and an empty one both count as not registered.
    const bool registered = appID && !appID->empty();
    if (!registered)
        base::log("Failed to register with Weixin");
    auto sheet = ui::ComposeSheetViewController::create("WeChat");
    const auto thumbnail = wechatThumbnail(imageToSend_);
    // One alert covers all three failures: not registered, no thumbnail, or a sheet that refuses
    // the picture. Short-circuiting means addImage is only tried when the first two pass.
    if (!registered || !thumbnail || !sheet->addImage(imageToSend_)) {
        showAlert("Error", "It is not possible to send the image using WeChat", "OK");
        return;
    }
    // The 100-point PNG thumbnail travels as an attachment beside the full picture.
    sheet->addAttachmentData(*thumbnail, "public.png", "thumbnail.png");
    sheet->setSubject("Kadrix");
    sheet->setInitialText(hashTagString());
    // WeChat passes no callback, so a post records no analytics.
    presentComposeSheet(sheet, nullptr);
}
