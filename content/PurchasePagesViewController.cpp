#include "content/PurchasePagesViewController.h"

#include "content/PurchaseTableViewController.h"
#include "ui/Storyboard.h"

namespace {

constexpr int kPageCount = 3;

}  // namespace

std::shared_ptr<PurchasePagesViewController> PurchasePagesViewController::create()
{
    return std::shared_ptr<PurchasePagesViewController>(new PurchasePagesViewController());
}

int PurchasePagesViewController::firstPageIndex(const PackageStoreCategory& category)
{
    if (category == kPackageStoreCategoryOverlays)
        return 1;
    if (category == kPackageStoreCategoryStickers)
        return 2;
    return 0;
}

void PurchasePagesViewController::viewDidLoad()
{
    ui::PageViewController::viewDidLoad();
    const auto self = std::static_pointer_cast<PurchasePagesViewController>(sharedController());
    setDataSource(self);
    setDelegate(self);
    const auto board = storyboard();
    for (int index = 0; index < kPageCount && board; ++index) {
        auto page = std::dynamic_pointer_cast<PurchaseTableViewController>(
            board->instantiateViewControllerWithIdentifier("PurchaseTable"));
        if (!page)
            return;
        page->index = index;
        page->type = unsigned(index);
        pages_.push_back(page);
    }
    if (const auto first = pageAt(firstPageIndex(selectedCategory)))
        setViewControllers({first}, ui::PageDirection::Forward, false);
}

std::shared_ptr<ui::ViewController> PurchasePagesViewController::pageAt(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? pages_[std::size_t(index)] : nullptr;
}

std::shared_ptr<ui::ViewController> PurchasePagesViewController::viewControllerBefore(ui::PageViewController&,
                                                                                     ui::ViewController& page)
{
    return pageAt(static_cast<PurchaseTableViewController&>(page).index - 1);
}

std::shared_ptr<ui::ViewController> PurchasePagesViewController::viewControllerAfter(ui::PageViewController&,
                                                                                    ui::ViewController& page)
{
    return pageAt(static_cast<PurchaseTableViewController&>(page).index + 1);
}
