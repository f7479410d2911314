#include "app/MainStoryboard.h"

#include "content/PurchasePagesViewController.h"
#include "content/PurchaseScene.h"
#include "content/PurchaseTableViewController.h"
#include "content/PurchaseViewController.h"
#include "crop/TQImageCropperViewController.h"
#include "editor/ImageLayoutViewController.h"
#include "editor/TestViewController.h"
#include "library/KXLibraryViewController.h"
#include "library/LibraryScene.h"
#include "settings/SettingsScene.h"
#include "settings/SettingsViewController.h"
#include "share/KXShareViewController.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

// The package download list: its container, the page controller embedded in it, and one page.
void addDownloadList(ui::Storyboard& storyboard)
{
    storyboard.addScene<PurchaseViewController>(
        "PurchaseController", [] { return PurchaseViewController::create(); },
        [](PurchaseViewController& controller) { return loadPurchaseScene(controller); });
    storyboard.addScene("PurchasePages", [] { return PurchasePagesViewController::create(); });
    storyboard.addScene("PurchaseTable", [] { return PurchaseTableViewController::create(); });
    storyboard.addEmbedSegue("PurchaseController", "LoadPageController", "PurchasePages",
                             [](ui::ViewController& source) {
                                 const auto* list = dynamic_cast<PurchaseViewController*>(&source);
                                 return list ? list->purchaseContainer.lock() : nullptr;
                             });
}

}  // namespace

void registerMainStoryboard()
{
    auto storyboard = ui::Storyboard::define("MainStoryboard");
    storyboard->addScene<KXLibraryViewController>(
        "LibraryController", [] { return KXLibraryViewController::create(); },
        [](KXLibraryViewController& controller) { return loadLibraryScene(controller); });
    storyboard->addScene<SettingsViewController>(
        "SettingsController", [] { return SettingsViewController::create(); },
        [](SettingsViewController& controller) { return loadSettingsScene(controller); });
    storyboard->addScene("EditorController", [] { return ImageLayoutViewController::create(); });
    storyboard->addScene<TestViewController>(
        "TestViewController", [] { return TestViewController::create(); },
        [](TestViewController& controller) { return TestViewController::loadScene(controller); });
    storyboard->addScene(ImageLayoutViewController::kShareScene, [] { return KXShareViewController::create(); });
    storyboard->addScene(ImageLayoutViewController::kCropScene, [] { return TQImageCropperViewController::create(); });
    // The first screen: the photo picker in a navigation controller with its bar hidden.
    std::weak_ptr<ui::Storyboard> weak = storyboard;
    storyboard->addScene("RootNavigation", [weak] {
        const auto board = weak.lock();
        return ui::NavigationController::create(board ? board->instantiateViewControllerWithIdentifier("LibraryController")
                                                      : nullptr);
    });
    storyboard->setInitialScene("RootNavigation");
    storyboard->addSegue("LibraryController", "presentSettings", ui::SegueKind::Push, "SettingsController");
    addDownloadList(*storyboard);
    storyboard->addSegue("SettingsController", "GotoPurchasePage", ui::SegueKind::Modal, "PurchaseController");
    storyboard->addSegue("LibraryController", "presentEditor", ui::SegueKind::Push, "EditorController");
    storyboard->addSegue("EditorController", "ShowLibrayView", ui::SegueKind::Modal, "LibraryController");
    storyboard->addSegue("EditorController", "GotoPurchasePage", ui::SegueKind::Modal, "PurchaseController");
    storyboard->addSegue("EditorController", "TestView", ui::SegueKind::Push, "TestViewController");
}
