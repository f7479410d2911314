/*
 * Sets the album grid layout once, in the private constructor: square items of 79 points, one
 * point between items and between lines, no section inset, vertical scrolling.
 */
#include "camera/CWCollectionViewFlowLayout.h"

namespace {

constexpr double kItemSide = 79;
constexpr double kSpacing = 1;

}  // namespace

std::shared_ptr<CWCollectionViewFlowLayout> CWCollectionViewFlowLayout::create()
{
    return std::shared_ptr<CWCollectionViewFlowLayout>(new CWCollectionViewFlowLayout());
}

CWCollectionViewFlowLayout::CWCollectionViewFlowLayout()
{
    setItemSize({kItemSide, kItemSide});
    setScrollDirection(ui::ScrollDirection::Vertical);
    setSectionInset({});
    setMinimumLineSpacing(kSpacing);
    setMinimumInteritemSpacing(kSpacing);
}
