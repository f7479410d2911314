#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"
#include "ui/CollectionView.h"
#include "ui/View.h"

class KXEditorTabBar;

// Supplies the tab bar's buttons.
class KXEditorTabBarDataSource {
public:
    virtual ~KXEditorTabBarDataSource() = default;
    virtual int numberOfButtonsInTabBar(KXEditorTabBar& tabBar) = 0;
    virtual std::shared_ptr<const graphics::Image> tabBarIconForIndex(KXEditorTabBar& tabBar, int index) = 0;
    virtual std::string tabBarTextForIndex(KXEditorTabBar& tabBar, int index) = 0;
};

class KXEditorTabBarDelegate {
public:
    virtual ~KXEditorTabBarDelegate() = default;
    virtual void tabBarTappedButtonAtIndex(KXEditorTabBar& tabBar, int index) = 0;
};

// The strip of icon buttons along the bottom of the editor: a horizontally
// scrolling row that asks its data source for the buttons and tells its
// delegate which one was tapped. The gap between buttons is chosen so that a
// half button shows at the right edge, hinting that the row scrolls.
class KXEditorTabBar : public ui::View,
                       public ui::CollectionViewDataSource,
                       public ui::CollectionViewDelegateFlowLayout {
public:
    // Along the bottom of the application frame, as wide as it and
    // editorTabBarHeight high; the editor moves it to its place when it appears.
    static std::shared_ptr<KXEditorTabBar> tabBarWithDelegate(std::weak_ptr<KXEditorTabBarDelegate> delegate,
                                                              std::weak_ptr<KXEditorTabBarDataSource> dataSource);
    // The gap for a bar `width` wide with buttons `buttonWidth` wide.
    static double cellSpacingForWidth(double width, double buttonWidth);

    void reloadButtons();

    double collectionCellSpacing() const { return collectionCellSpacing_; }
    std::weak_ptr<KXEditorTabBarDelegate> delegate;
    std::weak_ptr<KXEditorTabBarDataSource> dataSource;
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    std::optional<base::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                     ui::CollectionViewLayout& layout,
                                                     const ui::IndexPath& indexPath) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                              ui::CollectionViewLayout& layout, int section) override;

private:
    explicit KXEditorTabBar(const base::Rect& frame);
    void initUI();

    double collectionCellSpacing_ = 0;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
