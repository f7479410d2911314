#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/trays/KXDoubleTrayWLevelsSlider.h"

// A levels tray over a catalogue's packages: each item of a package is shown
// with its name and colour and previewed on the current photo, and the
// delegate hears which item was chosen and at what intensity. The filters and
// overlays trays differ only in their catalogue and what their delegate is told.
template <class Package, class Item, const std::vector<std::shared_ptr<Item>>& (Package::*Items)() const,
          class Delegate>
class KXPackageItemsTray : public KXDoubleTrayWLevelsSlider {
public:
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }

    void showLevelTray() override
    {
        KXDoubleTrayWLevelsSlider::showLevelTray();
        if (const auto owner = delegate())
            owner->trayIsShowingLevels(*this);
    }

protected:
    using PreviewFunction = std::shared_ptr<graphics::Image> (*)(const std::shared_ptr<Item>&, const TrayThumb&);

    KXPackageItemsTray(const base::Rect& frame, PreviewFunction preview)
        : KXDoubleTrayWLevelsSlider(frame), preview_(preview)
    {
    }

    virtual void tellReset(Delegate& owner) = 0;
    virtual void tellChosen(Delegate& owner, std::shared_ptr<Item> item) = 0;
    virtual void tellIntensity(Delegate& owner, float intensity, std::shared_ptr<Item> item) = 0;

    std::shared_ptr<Item> itemAtIndexPath(const ui::IndexPath& indexPath) const { return itemAt(indexPath, Items); }

    int cellsForTopSection(int section) override { return itemCountAt<Package>(section); }

    std::shared_ptr<KXDoubleTrayDelegate> doubleTrayDelegate() const override { return delegate(); }

    std::optional<ItemLook> itemLookAtIndexPath(const ui::IndexPath& indexPath) const override
    {
        const auto item = itemAtIndexPath(indexPath);
        if (!item)
            return std::nullopt;
        return ItemLook{item->name(), item->color()};
    }

    std::string itemKeyAtIndexPath(const ui::IndexPath& indexPath) const override
    {
        const auto item = itemAtIndexPath(indexPath);
        return item ? item->keyname() : std::string();
    }

    PreviewMaker previewMakerForItemAtIndexPath(const ui::IndexPath& indexPath, const TrayThumb& thumb) override
    {
        auto item = itemAtIndexPath(indexPath);
        if (!item || !thumb.image)
            return {};
        return [preview = preview_, item = std::move(item), thumb] { return preview(item, thumb); };
    }

    void resetWasChosen() override
    {
        if (const auto owner = delegate())
            tellReset(*owner);
    }

    void itemWasChosenAtIndexPath(const ui::IndexPath& indexPath) override
    {
        const auto item = itemAtIndexPath(indexPath);
        const auto owner = delegate();
        if (item && owner)
            tellChosen(*owner, item);
    }

    void selectedIntensity(float intensity) override
    {
        const auto item = topSelectedIndexPath() ? itemAtIndexPath(*topSelectedIndexPath()) : nullptr;
        const auto owner = delegate();
        if (item && owner)
            tellIntensity(*owner, intensity, item);
    }

private:
    PreviewFunction preview_;
    std::weak_ptr<Delegate> delegate_;
};
