#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/CWCameraViewControllerDelegate.h"
#include "common/KXHeaderView.h"
#include "common/LibraryIdentifier.h"
#include "content/PurchaseViewControllerDelegate.h"
#include "editor/KXEditorTabBar.h"
#include "editor/KXLayoutManager.h"
#include "editor/KXShareViewControllerDelegate.h"
#include "editor/trays/KXBackgroundsTray.h"
#include "editor/trays/KXFiltersTray.h"
#include "editor/trays/KXFontsTray.h"
#include "editor/trays/KXOverlaysTray.h"
#include "editor/trays/KXStickersTray.h"
#include "editor/trays/KXStitchesTray.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "library/KXInitialImageReceiver.h"
#include "library/KXLibraryViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/ViewController.h"

class CustomTextField;
class KXCacheManager;

// The editor screen: the header, the square canvas of the composition
// controller and the tab bar under it. Each tab-bar button opens a tray that
// slides in over the tab bar (at most one at a time) or acts at once; the
// screen hands the composition to the picker (to fill a cell or choose a
// background), the crop screen, the download list and the share screen and
// takes their answers back. Main thread only.
//
// The building, header and trays are in ImageLayoutViewController.cpp; the
// hand-offs and the answers to the trays in ImageLayoutViewControllerHandOffs.cpp.
class ImageLayoutViewController : public ui::ViewController,
                                  public KXInitialImageReceiver,
                                  public KXHeaderViewDelegate,
                                  public KXEditorTabBarDataSource,
                                  public KXEditorTabBarDelegate,
                                  public KXLayoutManagerDelegate,
                                  public KXStitchesTrayDelegate,
                                  public KXBackgroundsTrayDelegate,
                                  public KXFiltersTrayDelegate,
                                  public KXStickersTrayDelegate,
                                  public KXOverlaysTrayDelegate,
                                  public KXFontsTrayDelegate,
                                  public KXLibraryViewControllerDelegate,
                                  public KXShareViewControllerDelegate,
                                  public PurchaseViewControllerDelegate,
                                  public CWCameraViewControllerDelegate,
                                  public ui::AlertViewDelegate {
public:
    // Where the next photo chosen in the picker goes besides a cell index.
    static constexpr int kPickingBackground = -5;
    static constexpr int kPickingNothing = -1000;
    // How long a tray takes to slide in or out.
    static constexpr double kTraySlideDuration = 0.3;
    // Scenes of the storyboard the editor presents without a segue.
    static constexpr const char* kShareScene = "ShareController";
    static constexpr const char* kCropScene = "CropController";

    static std::shared_ptr<ImageLayoutViewController> create();
    ~ImageLayoutViewController() override;

    std::shared_ptr<graphics::Image> initialImage;
    std::optional<LibraryIdentifier> initialImageIdentifier;
    std::shared_ptr<KXLayoutManager> layoutManager;
    std::shared_ptr<KXLayoutView> layoutView;
    std::shared_ptr<KXEditorTabBar> tabBar;
    std::shared_ptr<KXHeaderView> headerViewKX;
    std::atomic<int> cellIndexWeArePickingImageFor{0};
    std::shared_ptr<ui::View> activePopupTray;

    // KXInitialImageReceiver: the picker's hand-over.
    void setInitialImage(std::shared_ptr<graphics::Image> image) override { initialImage = std::move(image); }
    void setInitialImageIdentifier(const LibraryIdentifier& identifier) override
    {
        initialImageIdentifier = identifier;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>& sender) override;

    // The canvas between the header and the tab bar.
    base::Rect layoutViewFrame();

    // Tray state, as the header buttons show it.
    bool showingTray() const { return showingTray_; }
    bool hidingTray() const { return hidingTray_; }
    bool showingDeleteButton() const { return showingDeleteButton_; }
    bool showingLevelsButtons() const { return showingLevelsButtons_; }
    const std::optional<ui::IndexPath>& indexSelectedFont() const { return indexSelectedFont_; }
    const std::string& selIAPCategory() const { return selIAPCategory_; }
    const std::shared_ptr<graphics::Image>& finalImageToShare() const { return finalImageToShare_; }

    // Tab bar.
    int numberOfButtonsInTabBar(KXEditorTabBar& tabBar) override;
    std::shared_ptr<const graphics::Image> tabBarIconForIndex(KXEditorTabBar& tabBar, int index) override;
    std::string tabBarTextForIndex(KXEditorTabBar& tabBar, int index) override;
    void tabBarTappedButtonAtIndex(KXEditorTabBar& tabBar, int index) override;

    // Trays.
    void _showFramesSelectorTray();
    void presentBackgroundsTray();
    void presentFiltersTray();
    void presentStickersTray();
    void presentOverlayTray();
    void presentFontTrayForTextField(const std::shared_ptr<CustomTextField>& textField);
    void presentAdjustmentsTray();
    void showTrayWithAnimation(bool animated);
    void hideTrayWithAnimation(bool animated);
    void _killAnyActivePopupWithAnimation(bool animated);
    void hideLevelsWithCancel(bool cancel);

    // Header.
    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override;

    // Start over.
    void askForCancelAndReset();
    // The same question for work that replaces this one from outside: "YES" clears the
    // previews and answers true in place of going back to the picker, "NO" answers false.
    // A "YES" to the header's question asked before answers true as well.
    void askForCancelAndReset(std::function<void(bool startOver)> answer);
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void _cancelAndReset();

    // Tab-bar actions that are not trays.
    void performKadrix();
    void addTextBox();
    void presentCropScreen();

    // Picker.
    void showLibraryView();
    void selectedNewImage(std::shared_ptr<graphics::Image> image, const std::optional<LibraryIdentifier>& identifier);
    void libraryDidChooseImage(KXLibraryViewController& library, const std::shared_ptr<graphics::Image>& image,
                               const std::optional<LibraryIdentifier>& identifier) override;
    void libraryWantsDismiss(KXLibraryViewController& library) override;

    // Camera: the button in the header beside the right button opens it.
    const std::shared_ptr<ui::Button>& cameraButton() const { return cameraButton_; }
    void openCamera();
    void captureVideoDidFinish(const std::string& path) override;

    // Share.
    void share();
    void shareControllerWantsDismiss(ui::ViewController& shareController) override;

    // Tray choices.
    void stitchesTrayDidChooseCollage(KXStitchesTray& tray, std::shared_ptr<KXCollage> collage) override;
    void backgroundsTrayDidChooseBackground(KXBackgroundsTray& tray, std::shared_ptr<Background> background) override;
    void backgroundsTrayWantsCustomBackground(KXBackgroundsTray& tray) override;
    void filtersTrayDidChooseFilter(KXFiltersTray& tray, std::shared_ptr<Filter> filter, float intesity) override;
    // The level slider never opens: its intensities change nothing.
    void filtersTrayChangeIntesity(KXFiltersTray& /*tray*/, float /*intesity*/, std::shared_ptr<Filter> /*filter*/) override {}
    void filtersTrayWantsResetFilters(KXFiltersTray& tray) override;
    void overlayTrayDidChooseOverlay(KXOverlaysTray& tray, std::shared_ptr<Overlay> overlay, float intesity) override;
    void overlayTrayChangeIntesity(KXOverlaysTray& /*tray*/, float /*intesity*/, std::shared_ptr<Overlay> /*overlay*/) override {}
    void overlayTrayWantsResetOverlay(KXOverlaysTray& tray) override;
    void trayIsShowingLevels(KXDoubleTrayWLevelsSlider& tray) override;
    void stickerTrayDidChooseSticker(KXStickersTray& tray, std::shared_ptr<graphics::Image> image) override;
    void fontsTrayDidChooseFont(KXFontsTray& tray, const graphics::Font& font, const ui::IndexPath& indexPath) override;

    // Download list.
    void trayWantsIAPPage(KXDoubleTray& tray, const std::string& category) override;
    void purchaseControllerIsDismissing(ui::ViewController& list) override;

    // Composition controller.
    void layoutManagerRequestedImageForlayerAtCellAtIndex(KXLayoutManager& manager, int index) override;
    void layoutManagerfinishedApplyingFilters(KXLayoutManager& manager) override;
    void layoutManagerfinishedApplyingOverlays(KXLayoutManager& manager) override;
    void layoutManagerFinishedExportingImage(KXLayoutManager& manager, std::shared_ptr<graphics::Image> image) override;

    // The image unchanged when its longer side is at most the export size, else
    // a copy with its longer side at the export size.
    static std::shared_ptr<graphics::Image> resizeImage(const std::shared_ptr<graphics::Image>& image);

private:
    ImageLayoutViewController() = default;
    std::shared_ptr<ImageLayoutViewController> sharedSelf();

    void observeNotifications();
    void addTabBar();
    void generateTabBarContent();
    void addHeader();
    void setupHeaderLeftButton();
    void setupHeaderRightButton();
    void addCameraButton();

    void selectedTextOverlay(const foundation::Notification& notification);
    void selectedSticker(const foundation::Notification& notification);
    void keyboardShowing(const foundation::Notification& notification);
    void selectedImage(const foundation::Notification& notification);
    void showPurchasePage(const foundation::Notification& notification);
    std::shared_ptr<ui::AlertView> startOverAlert();

    // Makes the tray the open one, shows it and titles the header with the key.
    void openTray(std::shared_ptr<ui::View> tray, const char* titleKey, bool animated);
    // The open tray when it is of the class; none while it slides out.
    template <class Tray>
    std::shared_ptr<Tray> openTrayOf() const
    {
        return hidingTray_ ? nullptr : std::dynamic_pointer_cast<Tray>(activePopupTray);
    }
    // Stickers and text boxes deselect and stay put under the collage, backgrounds and filters trays.
    void deselectOverlayItems();
    // The stickers and fonts trays: the trash button deletes the selected item and the cells hold still.
    void showDeleteButtonOverCells();
    // The tray's slide-out has ended: it leaves the screen, and the editor
    // forgets it unless another tray has taken its place meanwhile.
    void finishHidingTray(const std::shared_ptr<ui::View>& tray);
    // Shows the progress indicator with the status while a filter or overlay pass runs.
    void showApplyingStatus(const char* statusKey);
    // A modal screen of the storyboard, none when it has no such scene.
    std::shared_ptr<ui::ViewController> instantiateScene(const std::string& identifier);

    bool showingTray_ = false;
    bool hidingTray_ = false;
    bool showingDeleteButton_ = false;
    bool showingLevelsButtons_ = false;
    std::optional<ui::IndexPath> indexSelectedFont_;
    std::string selIAPCategory_;
    std::vector<std::shared_ptr<const graphics::Image>> tabBarIcons_;
    std::vector<std::string> tabBarStrings_;
    KXCacheManager* cacheManager_ = nullptr;
    std::shared_ptr<graphics::Image> finalImageToShare_;
    std::vector<foundation::ObserverToken> observers_;
    std::shared_ptr<ui::Button> cameraButton_;
    // The question asked for outside work and who hears its answer.
    std::weak_ptr<ui::AlertView> replaceWorkAlert_;
    std::function<void(bool startOver)> replaceWorkAnswer_;
};
