#include "ui/CollectionReusableView.h"

namespace ui {

std::shared_ptr<CollectionReusableView> CollectionReusableView::create(const base::Rect& frame)
{
    return std::shared_ptr<CollectionReusableView>(new CollectionReusableView(frame));
}

}  // namespace ui
