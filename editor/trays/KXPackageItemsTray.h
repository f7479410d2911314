/*
 * A generic tray that serves the packages and items of one catalogue. Package supplies its items
 * through the Items member pointer, and each Item must offer name(), color() and keyname(). Every
 * delegate-facing hook looks up the item at an index path and does nothing when that item or the
 * delegate is missing. It then calls the matching pure virtual tell method, so each subclass
 * decides what its own delegate hears.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/trays/KXCatalogueTray.h"
#include "editor/trays/KXDoubleTrayWLevelsSlider.h"

// A levels tray over a catalogue's packages: each item of a package is shown
// with its name and colour and previewed on the current photo, and the
// delegate hears which item was chosen and at what intensity. The filters and
// overlays trays add their catalogue, their look and what their delegate is told.
template <class Package, class Item, const std::vector<std::shared_ptr<Item>>& (Package::*Items)() const,
          class Delegate>
class KXPackageItemsTray : public KXCatalogueTray<KXDoubleTrayWLevelsSlider, Package, Item, Items, Delegate> {
    using Catalogue = KXCatalogueTray<KXDoubleTrayWLevelsSlider, Package, Item, Items, Delegate>;

public:
    void showLevelTray() override
    {
        KXDoubleTrayWLevelsSlider::showLevelTray();
        if (const auto owner = this->delegate())
            owner->trayIsShowingLevels(*this);
    }

protected:
    using ItemLook = KXDoubleTrayWLevelsSlider::ItemLook;
    using PreviewMaker = KXDoubleTrayWLevelsSlider::PreviewMaker;
    using PreviewFunction = std::shared_ptr<graphics::Image> (*)(const std::shared_ptr<Item>&, const TrayThumb&);

    // preview_ is the plain function that every preview maker calls. The subclass picks it at
    // construction.
    KXPackageItemsTray(const base::Rect& frame, PreviewFunction preview) : Catalogue(frame), preview_(preview) {}

    virtual void tellReset(Delegate& owner) = 0;
    virtual void tellChosen(Delegate& owner, std::shared_ptr<Item> item) = 0;
    virtual void tellIntensity(Delegate& owner, float intensity, std::shared_ptr<Item> item) = 0;

    std::optional<ItemLook> itemLookAtIndexPath(const ui::IndexPath& indexPath) const override
    {
        const auto item = this->itemAtIndexPath(indexPath);
        if (!item)
            return std::nullopt;
        return ItemLook{item->name(), item->color()};
    }

    std::string itemKeyAtIndexPath(const ui::IndexPath& indexPath) const override
    {
        const auto item = this->itemAtIndexPath(indexPath);
        // An empty key is returned when the index path has no item.
        return item ? item->keyname() : std::string();
    }

    PreviewMaker previewMakerForItemAtIndexPath(const ui::IndexPath& indexPath, const TrayThumb& thumb) override
    {
        auto item = this->itemAtIndexPath(indexPath);
        // No maker is returned without an item or without a photo to preview on.
        if (!item || !thumb.image)
            return {};
        // The function pointer, the item and a copy of the thumb are captured by value, so running
        // the maker later does not touch the tray.
        return [preview = preview_, item = std::move(item), thumb] { return preview(item, thumb); };
    }

    void resetWasChosen() override
    {
        if (const auto owner = this->delegate())
            tellReset(*owner);
    }

    void itemWasChosenAtIndexPath(const ui::IndexPath& indexPath) override
    {
        const auto item = this->itemAtIndexPath(indexPath);
        const auto owner = this->delegate();
        if (item && owner)
            tellChosen(*owner, item);
    }

    void selectedIntensity(float intensity) override
    {
        const auto& selected = this->topSelectedIndexPath();
        // With no top selection there is no item, so the intensity is dropped.
        const auto item = selected ? this->itemAtIndexPath(*selected) : nullptr;
        const auto owner = this->delegate();
        if (item && owner)
            tellIntensity(*owner, intensity, item);
    }

private:
    PreviewFunction preview_;
};
