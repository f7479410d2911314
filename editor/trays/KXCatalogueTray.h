#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "editor/trays/KXDoubleTray.h"

// A tray over a catalogue: its packages in the lower row, the items of each in
// the upper one, and a delegate of the tray's own kind that hears the choices.
template <class Base, class Package, class Item, const std::vector<std::shared_ptr<Item>>& (Package::*Items)() const,
          class Delegate>
class KXCatalogueTray : public Base {
public:
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }

protected:
    explicit KXCatalogueTray(const base::Rect& frame) : Base(frame) {}

    std::shared_ptr<Item> itemAtIndexPath(const ui::IndexPath& indexPath) const
    {
        return this->itemAt(indexPath, Items);
    }
    int cellsForTopSection(int section) override { return this->template itemCountAt<Package>(section); }
    std::shared_ptr<KXDoubleTrayDelegate> doubleTrayDelegate() const override { return delegate(); }

private:
    std::weak_ptr<Delegate> delegate_;
};
