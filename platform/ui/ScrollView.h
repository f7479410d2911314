#pragma once

#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollMotion.h"
#include "ui/View.h"

namespace ui {

class PanGestureRecognizer;
class ScrollView;
class TouchDelayGestureRecognizer;

// What a scroll view tells its delegate; every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // Every change of the offset: drags, deceleration, animated and direct scrolls.
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // The finger lets go; the delegate may move where the scrolling comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, base::Point /*velocity*/, base::Point& /*targetOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    // An animated setContentOffset (or scroll to top) came to its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
};

// A view whose content is larger than itself, as the phone's scroll views: the
// content offset is the bounds' origin; a drag moves it, resisting past the
// edges when the view bounces; on release it decelerates with the phone's feel
// (and snaps to whole pages when paging) and springs back to the edges. Scroll
// indicators show while it moves. The content gets a touch only after a moment
// (delaysContentTouches), so a finger that moves at once scrolls wherever it
// started; a drag that starts on a control that already has the touch leaves
// it to the control (see touchesShouldCancelInContentView), and a drag across a
// direction the view cannot scroll is left to the views around it.
class ScrollView : public View, public GestureRecognizerDelegate {
public:
    static std::shared_ptr<ScrollView> create(const base::Rect& frame = {});
    ~ScrollView() override;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    base::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(const base::Point& offset);
    // Animated: eases there in 0.3 s, calling the delegate's did-scroll on the way.
    void setContentOffset(const base::Point& offset, bool animated);
    base::Size contentSize() const { return contentSize_; }
    void setContentSize(const base::Size& size);
    base::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const base::EdgeInsets& insets);
    // The offsets the content comes to rest between.
    base::Point minimumContentOffset() const;
    base::Point maximumContentOffset() const;
    // Scrolls as little as needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const base::Rect& rect, bool animated);

    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    // A tap on the status bar scrolls the one visible scroll view that allows it to the top.
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    // Answers whether it scrolled.
    bool scrollToTop();
    // A mouse wheel or touchpad moves the offset by the delta (points), within
    // the edges; a paging view turns one page. Answers whether it moved, so
    // that a view that cannot leaves the wheel to the scroll view around it.
    bool scrollByWheel(const base::Point& delta);
    // An up-and-down wheel over a view that scrolls only sideways moves it
    // sideways (down: to the right); false for any other view.
    bool scrollSidewaysByWheel(double delta);

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return motion_.has_value() && decelerating_; }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    // While text in it is edited: how far the on-screen keyboard reaches up over
    // the view's bottom, and room added below the content to scroll clear of it.
    double keyboardOverlap() const;
    double keyboardInset() const { return keyboardInset_; }
    void setKeyboardInset(double inset);
    // Default true: touches reach the content after TouchDelayGestureRecognizer::kDelay unless a drag began.
    bool delaysContentTouches() const;
    void setDelaysContentTouches(bool delays);

    // Whether a drag that began on the view (a descendant) scrolls; controls keep their touches.
    virtual bool touchesShouldCancelInContentView(const View& view) const;

    // The view's own answer to its superview's recognisers stays visible beside the delegate's.
    using View::gestureRecognizerShouldBegin;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) override;
    void layoutSubviews() override;

    static constexpr double kAnimatedScrollDuration = 0.3;
    static constexpr double kIndicatorThickness = 2.5;
    static constexpr double kIndicatorInset = 3;

protected:
    explicit ScrollView(const base::Rect& frame);
    // Makes the recogniser and the indicators once the view is shared.
    void build();
    // The offset changed (before the delegate hears of it).
    virtual void contentOffsetDidChange() {}

private:
    struct Motion {
        ScrollMotion x, y;
        double start = 0;
    };
    void handlePan(PanGestureRecognizer& pan);
    void beginDragging();
    void dragTo(const base::Point& translation);
    void endDragging(const base::Point& panVelocity);
    base::Point restingTarget(const base::Point& velocity) const;
    base::Point pageTarget(const base::Point& velocity) const;
    base::Point wheelPageTarget(const base::Point& delta) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void startMotion(ScrollMotion x, ScrollMotion y, bool decelerating);
    void stepMotion();
    void stopMotion();
    void finishMotion();
    void updateIndicators();
    void hideIndicatorsSoon();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    base::Size contentSize_;
    base::EdgeInsets contentInset_;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool pagingEnabled_ = false;
    double decelerationRate_ = ScrollMotion::kNormalRate;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    double keyboardInset_ = 0;
    bool dragging_ = false;
    bool decelerating_ = false;
    base::Point dragStart_;
    base::Point dragBeginOffset_;
    std::optional<Motion> motion_;
    int motionTimer_ = 0;
    int hideTimer_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<TouchDelayGestureRecognizer> touchDelay_;
    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<View> horizontalIndicator_;
};

}  // namespace ui
