/*
 * Hosts the camera controller as a child and moves between it and the album list, album grid and
 * video preview by sliding both views at once. switchFromController and backFromController choose
 * the direction and which screen stays a child, then hand off to transition. transition keeps a
 * count of running slides that handleEscape reads, so Escape does nothing mid-slide. The album
 * list is remembered separately so that leaving the grid can return to it.
 */
#include "camera/CWCameraContainer.h"

#include "camera/CWCameraLibrary.h"
#include "camera/CustomCamera.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

namespace {

// The album grid and the video preview come in from the right; the album list from below.
bool slidesSideways(const std::shared_ptr<ui::ViewController>& screen)
{
    // The album grid and the video preview move along x; every other screen moves along y.
    return std::dynamic_pointer_cast<CWCameraLibrary>(screen) || std::dynamic_pointer_cast<VideoPlaybackViewController>(screen);
}

}  // namespace

std::shared_ptr<CWCameraContainer> CWCameraContainer::initWithDelegate(
    std::weak_ptr<CWCameraViewControllerDelegate> delegate)
{
    // The constructor is private, so a plain new is used here instead of make_shared.
    auto container = std::shared_ptr<CWCameraContainer>(new CWCameraContainer);
    container->delegate = std::move(delegate);
    return container;
}

const std::shared_ptr<CWCameraViewController>& CWCameraContainer::defaultCameraViewController()
{
    if (cameraViewController)
        return cameraViewController;
    // The built controller is cached, so the camera screen's interface is built at most once. The
    // delegate set at that moment is the one it keeps.
    if (!builtCamera_) {
        auto screen = CustomCamera::initWithFrame(ui::Screen::bounds());
        screen->buildInterface();
        builtCamera_ = CWCameraViewController::initWithDelegate(delegate, screen);
    }
    return builtCamera_;
}

void CWCameraContainer::viewDidLoad()
{
    view()->setBackgroundColor(base::Color::rgb(0, 0, 0));
    const auto& camera = defaultCameraViewController();
    // An existing live container delegate is left as it is.
    if (!camera->containerDelegate.lock())
        camera->containerDelegate = std::static_pointer_cast<CWCameraContainer>(shared_from_this());
    embedChildViewController(camera, view());
}

bool CWCameraContainer::handleEscape()
{
    // An alert answers Escape itself.
    if (ui::AlertView::visibleAlert())
        return false;
    const auto& children = childViewControllers();
    // Mid-slide there is no one screen to go back from.
    if (children.empty() || runningTransitions_ > 0)
        return runningTransitions_ > 0;
    // The last child is the screen on top.
    const auto& shown = children.back();
    if (shown == defaultCameraViewController())
        defaultCameraViewController()->closeCamera();
    else
        backFromController(shown);
    return true;
}

void CWCameraContainer::setLibraryListViewController(const std::shared_ptr<CWCameraLibraryList>& list)
{
    libraryList_ = list;
}

void CWCameraContainer::switchFromController(const std::shared_ptr<ui::ViewController>& from,
                                             const std::shared_ptr<ui::ViewController>& to)
{
    if (!from || !to)
        return;
    // The new screen becomes a child before it slides in, so the appearance calls reach a child.
    addChildViewController(to);
    const bool sideways = slidesSideways(to);
    // The album list stays a child under the album grid.
    transition(from, to, sideways ? -1 : 0, sideways ? 0 : -1, std::dynamic_pointer_cast<CWCameraLibrary>(to) != nullptr);
}

void CWCameraContainer::backFromController(const std::shared_ptr<ui::ViewController>& from)
{
    if (!from)
        return;
    std::shared_ptr<ui::ViewController> to;
    // The grid returns to the album list, which stayed a child under it and so is not added again.
    // Any other screen returns to the camera, which is added back as a child.
    if (std::dynamic_pointer_cast<CWCameraLibrary>(from)) {
        to = libraryList_;
    } else {
        to = defaultCameraViewController();
        addChildViewController(to);
    }
    // Without a remembered album list the grid stays where it is.
    if (!to)
        return;
    const bool sideways = slidesSideways(from);
    // The offsets are the reverse of those in switchFromController, and `from` always leaves its
    // parent.
    transition(from, to, sideways ? 1 : 0, sideways ? 0 : 1, false);
}

void CWCameraContainer::transition(const std::shared_ptr<ui::ViewController>& from,
                                   const std::shared_ptr<ui::ViewController>& to, double dx, double dy,
                                   bool fromStays)
{
    // Appearance calls are made only while the container itself is on screen.
    const bool shown = appearanceState() == ui::AppearanceState::Appeared;
    const auto& toView = to->view();
    const auto& fromView = from->view();
    // The incoming view is added only if it is not already in the container's view.
    if (toView->superview() != view())
        view()->addSubview(toView);
    if (shown) {
        from->beginAppearanceTransition(false, true);
        to->beginAppearanceTransition(true, true);
    }
    const auto move = [dx, dy](ui::View& moved) {
        const base::Rect frame = moved.frame();
        moved.setFrame(frame.offsetBy(dx * frame.width(), dy * frame.height()));
    };
    // This count is raised before the slide starts and lowered in the completion, so handleEscape
    // sees every slide that has not finished.
    ++runningTransitions_;
    ui::View::animate(kTransitionDuration, [&] {
        move(*fromView);
        move(*toView);
    }, [self = std::static_pointer_cast<CWCameraContainer>(shared_from_this()), from, to, shown, fromStays](bool) {
        --self->runningTransitions_;
        from->view()->removeFromSuperview();
        if (shown) {
            from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        to->didMoveToParentViewController(self.get());
        if (!fromStays) {
            // willMoveToParentViewController(nullptr) comes before removal from the parent, as
            // view controller containment expects.
            from->willMoveToParentViewController(nullptr);
            from->removeFromParentViewController();
        }
    });
}
