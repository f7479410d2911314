#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "content/ContentPackage.h"
#include "editor/trays/KXBottomTray.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class KXDoubleTray;

// What every two-row tray asks of its owner.
class KXDoubleTrayDelegate {
public:
    virtual ~KXDoubleTrayDelegate() = default;
    // The footer button asks for the package download list at that category.
    virtual void trayWantsIAPPage(KXDoubleTray& tray, const std::string& category) = 0;
};

// A tray of two rows kept in step: the lower row lists the usable packages of
// a catalogue, the upper row every item of those packages, one section per
// package. Subclasses fill the rows through the hooks below. Main thread only.
class KXDoubleTray : public KXBottomTray,
                     public ui::CollectionViewDataSource,
                     public ui::CollectionViewDelegateFlowLayout {
public:
    using Packages = std::vector<std::shared_ptr<ContentPackage>>;

    // The footer button of the lower row that opens the download list.
    struct FooterButton {
        base::Rect frame;
        std::string titleKey;
        std::string fontName;
        base::Color color;
        bool shown = true;
        std::string category;
    };

    static base::Size bestFrameSize();
    ~KXDoubleTray() override;

    const std::shared_ptr<ui::CollectionView>& bottomCollection() const { return bottomCollection_; }
    const std::shared_ptr<ui::CollectionView>& topCollection() const { return topCollection_; }
    const std::shared_ptr<ui::CollectionViewFlowLayout>& topCollectionLayout() const { return topCollectionLayout_; }
    const std::shared_ptr<ui::CollectionViewFlowLayout>& bottomCollectionLayout() const
    {
        return bottomCollectionLayout_;
    }
    int indexBottomSel() const { return indexBottomSel_; }
    const Packages& bottomItems() const { return bottomItems_; }
    const Packages& totalBottomItems() const { return totalBottomItems_; }

    // Reads the catalogue again and shows its first package from the start; the
    // editor calls it when the download list closes.
    virtual void reloadTrayData();
    // Highlights package p in the lower row, bringing it to the middle when asked.
    void selectPackageAtIndes(int index, bool scroll);
    // The footer button's action.
    void openIAP();

    // Collection view answers.
    int numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Cell builders.
    static std::shared_ptr<ui::Label> cellTitle(const std::string& title);
    static std::shared_ptr<ui::ImageView> cellSelectedImage();
    static std::shared_ptr<ui::ImageView> topCellImage(std::shared_ptr<const graphics::Image> image);

protected:
    explicit KXDoubleTray(const base::Rect& frame);
    void initWithFrame() override;

    // Hooks.
    // Fills totalBottomItems and bottomItems; both empty here.
    virtual void initData();
    virtual int cellsForTopSection(int section);
    // The upper row's cell; a plain "topCell" here.
    virtual std::shared_ptr<ui::CollectionViewCell> topCellForItemAtIndexPath(const ui::IndexPath& indexPath);
    // A header of either row; none here.
    virtual std::shared_ptr<ui::CollectionReusableView> headerForCollection(ui::CollectionView& collectionView,
                                                                            const ui::IndexPath& indexPath);
    // An item of the upper row was tapped: scrolls it to the middle.
    virtual void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath);
    // The lower row's footer button, when the tray has one.
    virtual std::optional<FooterButton> footerButton() const { return std::nullopt; }
    virtual std::shared_ptr<KXDoubleTrayDelegate> doubleTrayDelegate() const { return nullptr; }

    template <class Package>
    void setBottomItems(const std::vector<std::shared_ptr<Package>>& usable,
                        const std::vector<std::shared_ptr<Package>>& total)
    {
        setBottomItems(Packages(usable.begin(), usable.end()), Packages(total.begin(), total.end()));
    }
    void setBottomItems(Packages usable, Packages total);
    // The package of that section of the upper row, as the tray's own type; none outside.
    template <class Package>
    std::shared_ptr<Package> packageAt(int section) const
    {
        if (section < 0 || std::size_t(section) >= bottomItems_.size())
            return nullptr;
        return std::static_pointer_cast<Package>(bottomItems_[std::size_t(section)]);
    }
    // The item at the path, from the package's list of that section; none outside.
    template <class Package, class Item>
    std::shared_ptr<Item> itemAt(const ui::IndexPath& indexPath,
                                 const std::vector<std::shared_ptr<Item>>& (Package::*items)() const) const
    {
        const auto package = packageAt<Package>(indexPath.section);
        if (!package)
            return nullptr;
        const auto& list = ((*package).*items)();
        if (indexPath.item < 0 || std::size_t(indexPath.item) >= list.size())
            return nullptr;
        return list[std::size_t(indexPath.item)];
    }
    template <class Package>
    int itemCountAt(int section) const
    {
        const auto package = packageAt<Package>(section);
        return package ? package->count() : 0;
    }
    bool isTopCollection(const ui::CollectionView& collectionView) const
    {
        return &collectionView == topCollection_.get();
    }
    // Observes a notification for the tray's life; the callback gets the tray while it lives.
    void observe(const std::string& name, std::function<void(KXDoubleTray&, const foundation::Notification&)> handler);

private:
    void buildBottomCollection();
    void buildTopCollection();
    std::shared_ptr<ui::CollectionViewCell> packageCellForItemAtIndexPath(const ui::IndexPath& indexPath);
    std::shared_ptr<ui::CollectionReusableView> footerForIndexPath(const ui::IndexPath& indexPath);
    void selectedBottomItemAtIndexPath(const ui::IndexPath& indexPath);

    std::shared_ptr<ui::CollectionView> bottomCollection_;
    std::shared_ptr<ui::CollectionView> topCollection_;
    std::shared_ptr<ui::CollectionViewFlowLayout> topCollectionLayout_;
    std::shared_ptr<ui::CollectionViewFlowLayout> bottomCollectionLayout_;
    int indexBottomSel_ = 0;
    Packages bottomItems_;
    Packages totalBottomItems_;
    std::vector<foundation::ObserverToken> observers_;
};
