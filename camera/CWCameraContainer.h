#pragma once

#include <memory>

#include "camera/CWCameraContainerDelegate.h"
#include "camera/CWCameraLibraryList.h"
#include "camera/CWCameraViewController.h"
#include "camera/CWCameraViewControllerDelegate.h"
#include "ui/ViewController.h"

// The camera's root screen: shows the camera controller it builds over the
// camera screen view, and slides between it and the screens the camera opens
// inside itself (the album list, the album grid, the video preview). Main thread only.
class CWCameraContainer : public ui::ViewController, public CWCameraContainerDelegate {
public:
    static std::shared_ptr<CWCameraContainer> initWithDelegate(std::weak_ptr<CWCameraViewControllerDelegate> delegate);

    bool prefersStatusBarHidden() const { return true; }

    std::weak_ptr<CWCameraViewControllerDelegate> delegate;
    // When set before the view loads, used instead of the one the container builds.
    std::shared_ptr<CWCameraViewController> cameraViewController;
    const std::shared_ptr<CWCameraLibraryList>& cameraLibraryListViewController() const { return libraryList_; }
    // The camera controller: the one set from outside, else the one built on first use.
    const std::shared_ptr<CWCameraViewController>& defaultCameraViewController();

    void viewDidLoad() override;
    // Escape goes back as the shown screen's own back or close control does;
    // on the camera itself it closes the camera.
    bool handleEscape() override;

    void setLibraryListViewController(const std::shared_ptr<CWCameraLibraryList>& list) override;
    void backFromController(const std::shared_ptr<ui::ViewController>& from) override;
    void switchFromController(const std::shared_ptr<ui::ViewController>& from,
                              const std::shared_ptr<ui::ViewController>& to) override;

    static constexpr double kTransitionDuration = 0.5;

private:
    CWCameraContainer() = default;

    // Both views move together by (dx, dy) times their own size, with the
    // appearance calls of the two screens; `from` leaves its parent at the end
    // unless it stays under `to`.
    void transition(const std::shared_ptr<ui::ViewController>& from, const std::shared_ptr<ui::ViewController>& to,
                    double dx, double dy, bool fromStays);

    std::shared_ptr<CWCameraLibraryList> libraryList_;
    std::shared_ptr<CWCameraViewController> builtCamera_;
    int runningTransitions_ = 0;
};
