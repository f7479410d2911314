#include "app/MainStoryboard.h"

#include "app/PendingScreenViewController.h"
#include "crop/TQImageCropperViewController.h"
#include "share/KXShareViewController.h"
#include "editor/ImageLayoutViewController.h"
#include "editor/TestViewController.h"
#include "library/KXLibraryViewController.h"
#include "library/LibraryScene.h"
#include "settings/SettingsScene.h"
#include "settings/SettingsViewController.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

// The modal screens that come with later parts of the program, each under its title key.
void addPendingScenes(ui::Storyboard& storyboard)
{
    const std::pair<const char*, const char*> scenes[] = {
        {"PurchaseController", "BORDERSTITLE"},
    };
    for (const auto& [identifier, title] : scenes)
        storyboard.addScene(identifier, [title] { return PendingScreenViewController::create(title); });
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
    addPendingScenes(*storyboard);
    // The first screen: the photo picker in a navigation controller with its bar hidden.
    std::weak_ptr<ui::Storyboard> weak = storyboard;
    storyboard->addScene("RootNavigation", [weak] {
        const auto board = weak.lock();
        return ui::NavigationController::create(board ? board->instantiateViewControllerWithIdentifier("LibraryController")
                                                      : nullptr);
    });
    storyboard->setInitialScene("RootNavigation");
    storyboard->addSegue("LibraryController", "presentSettings", ui::SegueKind::Push, "SettingsController");
    storyboard->addSegue("LibraryController", "presentEditor", ui::SegueKind::Push, "EditorController");
    storyboard->addSegue("EditorController", "ShowLibrayView", ui::SegueKind::Modal, "LibraryController");
    storyboard->addSegue("EditorController", "GotoPurchasePage", ui::SegueKind::Modal, "PurchaseController");
    storyboard->addSegue("EditorController", "TestView", ui::SegueKind::Push, "TestViewController");
}
