#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/View.h"

class ColorSelectorView;

// Hears the palette's choices (the text box being edited).
class ColorSelectorViewDelegate {
public:
    virtual ~ColorSelectorViewDelegate() = default;
    virtual void colorsDidChooseColor(ColorSelectorView& selector, const base::Color& color) = 0;
    // The Done button was touched.
    virtual void colorsTapDismiss(ColorSelectorView& selector) = 0;
};

// The strip of text colours shown above the keyboard while a text box is
// edited: 35 colours in a horizontally scrolling row, and a Done button at its
// right end. Main thread only.
class ColorSelectorView : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static constexpr double kDoneButtonWidth = 89;
    static constexpr double kCellSide = 40;

    static std::shared_ptr<ColorSelectorView> initWithFrame(const base::Rect& frame);

    std::shared_ptr<ColorSelectorViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ColorSelectorViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<base::Color>& colors() const { return colors_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    void populateColorArray();
    void done();
    // "#" and six hexadecimal digits: red, green and blue; opaque.
    static base::Color colorFromHexString(const std::string& hex);

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

private:
    explicit ColorSelectorView(const base::Rect& frame);
    void build();

    std::weak_ptr<ColorSelectorViewDelegate> delegate_;
    std::vector<base::Color> colors_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
