#include "app/MainStoryboard.h"

#include "settings/SettingsScene.h"
#include "settings/SettingsViewController.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

void registerMainStoryboard()
{
    auto storyboard = ui::Storyboard::define("MainStoryboard");
    storyboard->addScene<SettingsViewController>(
        "SettingsController", [] { return SettingsViewController::create(); },
        [](SettingsViewController& controller) { return loadSettingsScene(controller); });
    // The first screen: a navigation controller with its bar hidden. Until the
    // photo picker ("LibraryController") exists, its root is the settings screen.
    std::weak_ptr<ui::Storyboard> weak = storyboard;
    storyboard->addScene("RootNavigation", [weak] {
        const auto board = weak.lock();
        return ui::NavigationController::create(board ? board->instantiateViewControllerWithIdentifier("SettingsController")
                                                      : nullptr);
    });
    storyboard->setInitialScene("RootNavigation");
    storyboard->addSegue("LibraryController", "presentSettings", ui::SegueKind::Push, "SettingsController");
}
