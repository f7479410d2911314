#pragma once

#include <memory>

#include "editor/trays/KXBottomTray.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"

// The adjustments tray: four adjustment names and a slider for the chosen
// one's value. While the finger drags, a change is applied at most every
// 0.15 s; the value under the finger when it lifts is always applied. Every
// applied change posts "AdjustmentsChanged". It has no delegate.
class KXAdjustmentsTray : public KXBottomTray, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static constexpr int kAdjustmentCount = 4;
    static constexpr double kSlideInterval = 0.15;

    static std::shared_ptr<KXAdjustmentsTray> create(const base::Rect& frame);
    static base::Size bestFrameSize();

    const std::shared_ptr<ui::CollectionView>& adjustmentsCollection() const { return adjustmentsCollection_; }
    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    const std::shared_ptr<ui::View>& zeroLine() const { return zeroLine_; }
    int indexSelAdjust() const { return indexSelAdjust_; }

    void setSlider();
    void sliderAction();
    void sliderActionEnd();
    void adjusWithValue(float value);
    void setSliderZeroBarWithMinValue(double minValue, double maxValue, double defValue);
    static std::shared_ptr<ui::Label> cellTitle(const std::string& title);
    static std::shared_ptr<ui::ImageView> cellSelectedBackgroundImage();

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    explicit KXAdjustmentsTray(const base::Rect& frame);
    void initWithFrame() override;

private:
    std::shared_ptr<ui::CollectionView> adjustmentsCollection_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::View> zeroLine_;
    int indexSelAdjust_ = 0;
    // On the animation clock, so tests step it.
    double lastSlide_ = 0;
};
