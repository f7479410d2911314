#pragma once

#include <memory>
#include <vector>

#include "content/PackageStoreCategory.h"
#include "ui/PageViewController.h"

class PurchaseTableViewController;

// The download list's three pages (backgrounds, overlays, stickers), side by
// side without wrapping round; the first shown follows the category.
class PurchasePagesViewController : public ui::PageViewController,
                                    public ui::PageViewControllerDataSource,
                                    public ui::PageViewControllerDelegate {
public:
    static std::shared_ptr<PurchasePagesViewController> create();

    PackageStoreCategory selectedCategory;
    const std::vector<std::shared_ptr<PurchaseTableViewController>>& pages() const { return pages_; }

    void viewDidLoad() override;
    std::shared_ptr<ui::ViewController> viewControllerBefore(ui::PageViewController& pages,
                                                             ui::ViewController& page) override;
    std::shared_ptr<ui::ViewController> viewControllerAfter(ui::PageViewController& pages,
                                                            ui::ViewController& page) override;

    // 0 for the backgrounds page, 1 for overlays, 2 for stickers.
    static int firstPageIndex(const PackageStoreCategory& category);

private:
    PurchasePagesViewController() = default;
    std::shared_ptr<ui::ViewController> pageAt(int index) const;

    std::vector<std::shared_ptr<PurchaseTableViewController>> pages_;
};
