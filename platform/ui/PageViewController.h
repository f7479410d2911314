#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"

namespace ui {

class PageViewController;
class PanGestureRecognizer;

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    // None: there is no page on that side.
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController& pages, ViewController& page) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController& pages, ViewController& page) = 0;
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    // A swipe brought the pending page into view.
    virtual void willTransitionToViewControllers(PageViewController& /*pages*/,
                                                 const std::vector<std::shared_ptr<ViewController>>& /*pending*/)
    {
    }
    // The swipe's page has come to rest: `completed` says whether the pending page is now shown.
    virtual void didFinishAnimating(PageViewController& /*pages*/, bool /*finished*/,
                                    const std::vector<std::shared_ptr<ViewController>>& /*previous*/, bool /*completed*/)
    {
    }
};

enum class PageDirection { Forward, Reverse };

// Pages side by side that the user swipes between, as the phone's page view
// controllers in the scroll style: the data source gives the page before or
// after the shown one (none at the ends, where the pages resist and spring
// back); a swipe further than half the width, or a quick flick, turns the page,
// otherwise it springs back. The pages get their appearance calls as they come
// into view, and the reverse ones when a swipe is given up.
class PageViewController : public ViewController, public GestureRecognizerDelegate {
public:
    static std::shared_ptr<PageViewController> create();

    void setDataSource(std::weak_ptr<PageViewControllerDataSource> source) { dataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The page shown (one).
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    // Shows the first of the controllers; animated, it slides in from the side
    // the direction gives. The delegate is not told.
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, PageDirection direction,
                            bool animated, std::function<void(bool finished)> completion = {});

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

    static constexpr double kTurnDuration = 0.3;
    // Points per second towards a neighbour that turn the page whatever the distance.
    static constexpr double kFlickVelocity = 300;

protected:
    PageViewController() = default;
    void viewDidLoad() override;
    // The shown page takes the view's size, which an embedding may have changed since.
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    void handlePan(PanGestureRecognizer& pan);
    void beginSwipe(double dx);
    void moveSwipe(double dx);
    void endSwipe(double dx, double velocity);
    void finishSwipe(bool completed);
    void placePages(double offset);
    void showPage(const std::shared_ptr<ViewController>& page);
    void removePage(const std::shared_ptr<ViewController>& page);
    bool isOnScreen() const;
    std::shared_ptr<ViewController> current() const { return pages_.empty() ? nullptr : pages_.front(); }

    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<ViewController>> pages_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    // The swipe under way: its neighbour and direction (-1 towards the page after).
    std::shared_ptr<ViewController> pending_;
    double pendingSide_ = 0;
    double offset_ = 0;
};

}  // namespace ui
