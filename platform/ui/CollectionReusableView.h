#pragma once

#include <memory>
#include <string>

#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/View.h"

namespace ui {

// A view a collection view reuses: cells and supplementary views. A view
// leaving the screen waits in its reuse queue with its subviews kept, and is
// told prepareForReuse before it is handed out again.
class CollectionReusableView : public View {
public:
    static std::shared_ptr<CollectionReusableView> create(const base::Rect& frame = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    // The layout placed the view; the frame is already applied.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& /*attributes*/) {}

protected:
    explicit CollectionReusableView(const base::Rect& frame) : View(frame) {}

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    // The queue it waits in when off screen; empty: it was not dequeued and is not kept.
    std::string reuseQueue_;
};

}  // namespace ui
