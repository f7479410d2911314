/*
 * Declares the share screen controller, which is the delegate of its header, the hashtag strip,
 * the caption text view and the mail composer, and the table's data source and delegate. Most
 * public methods are therefore callbacks from those views rather than calls for clients. Clients
 * make it with create or initWithShareImage, set the picture and a weak delegate, and let
 * viewDidLoad build the screen. In the shown code the private per-target methods are called only
 * from shareTo, which maps a KXShareCellType number to one of them.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/EmailService.h"
#include "common/KXHeaderView.h"
#include "editor/KXShareViewControllerDelegate.h"
#include "share/HashTagSelectorView.h"
#include "systemui/ComposeSheetViewController.h"
#include "systemui/DocumentInteractionController.h"
#include "systemui/MailComposeViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

// The last screen: a caption over a table of share targets. A chosen target
// gets the exported picture with the caption (the default hashtag when none
// was typed), and the caption's hashtags then join the history.
class KXShareViewController : public ui::ViewController,
                              public KXShareScreen,
                              public KXHeaderViewDelegate,
                              public HashTagSelectorViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::TextViewDelegate,
                              public ui::MailComposeViewControllerDelegate {
public:
    // The constructor is private, so the controller lives in a shared_ptr, which sharedSelf casts
    // from when handing itself to views.
    static std::shared_ptr<KXShareViewController> create();
    // Same as create followed by setShareImage.
    static std::shared_ptr<KXShareViewController> initWithShareImage(std::shared_ptr<graphics::Image> image);

    // The picture is read at share time, not at load, so it may be set after viewDidLoad.
    void setShareImage(std::shared_ptr<graphics::Image> image) override { imageToSend_ = std::move(image); }
    void setDelegate(std::weak_ptr<KXShareViewControllerDelegate> delegate) override { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    // Target numbers in table row order; row i shows and shares cellTypes_[i].
    const std::vector<int>& cellTypes() const { return cellTypes_; }
    // The caption text, or the default hashtag when the caption is empty.
    std::string hashTagString() const;

    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void hashtagsDidChooseHashTag(HashTagSelectorView& selector, const std::string& hashTag) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void mailComposeControllerDidFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                                        const std::optional<std::string>& error) override;

    // Runs a target by its number.
    void shareTo(int cellType);

    const std::shared_ptr<KXHeaderView>& headerViewKX() const { return headerViewKX_; }
    const std::shared_ptr<ui::TextView>& hashTagTextView() const { return hashTagTextView_; }
    const std::shared_ptr<ui::Label>& hashTagPlaceHolderLabel() const { return hashTagPlaceHolderLabel_; }
    const std::shared_ptr<ui::TableView>& shareTableView() const { return shareTableView_; }
    const std::shared_ptr<ui::Button>& dismissKeyboardButton() const { return dismissKeyboardButton_; }
    const std::shared_ptr<ui::DocumentInteractionController>& docControllerForInstagram() const
    {
        return docControllerForInstagram_;
    }

    // Height of the caption area between the header and the table.
    static constexpr double kCaptionHeight = 100;
    // Row height of the share table; KXShareCell lays itself out to the same 55 points.
    static constexpr double kRowHeight = 55;

private:
    KXShareViewController() = default;
    // This controller's own shared pointer, used to register as delegate and for weak captures in
    // handlers.
    std::shared_ptr<KXShareViewController> sharedSelf();
    void initCellTypesArray();
    void initUI();
    void setUpHastagControls();
    void hideShareTable();
    void showShareTable();
    void dismissKeyboard();
    void saveHashtags();

    void shareImageInstagram();
    void shareImageGallery();
    void shareImageWhatsapp();
    void shareImageOthers();
    void shareImageEmail();
    void shareImageTwitter();
    void shareImageFacebook();
    void shareImageWeibo();
    void shareImageSMS();
    void shareImageWechat();
    // The sheet is dismissed whatever the user did; onPosted runs only after a Post.
    void presentComposeSheet(const std::shared_ptr<ui::ComposeSheetViewController>& sheet,
                             std::function<void()> onPosted);
    void shareImageSocial(const char* service, std::function<void()> onPosted);
    // Writes the file and shows its open-in menu; false when nothing was handed over.
    bool openIn(const char* fileName, const char* uti, std::optional<std::string> caption, const char* targetName);
    // Encodes imageToSend_ and writes it into the documents folder under fileName; nullopt when
    // there is no picture or the encode or write fails.
    std::optional<std::filesystem::path> writeShareFile(const char* fileName, bool asJPEG) const;
    // Records one publish: sets the published flag and logs the frame and background events.
    void _updateAnalyticsForThisPublish();

    // KXShareCellType numbers, filled once by initCellTypesArray.
    std::vector<int> cellTypes_;
    // Weak, so the owner that dismisses this screen is not kept alive by it.
    std::weak_ptr<KXShareViewControllerDelegate> delegate_;
    std::shared_ptr<graphics::Image> imageToSend_;
    std::shared_ptr<KXHeaderView> headerViewKX_;
    std::shared_ptr<ui::View> hashtagView_;
    std::shared_ptr<ui::TextView> hashTagTextView_;
    std::shared_ptr<ui::Label> hashTagPlaceHolderLabel_;
    std::shared_ptr<ui::TableView> shareTableView_;
    std::shared_ptr<ui::Button> dismissKeyboardButton_;
    // Holds the interaction controller of the latest file share, whatever its target.
    std::shared_ptr<ui::DocumentInteractionController> docControllerForInstagram_;
    // Null until the first SMS share.
    std::shared_ptr<EmailService> textMessageService_;
};
