#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Told by the package download list just before it dismisses itself.
class PurchaseViewControllerDelegate {
public:
    virtual ~PurchaseViewControllerDelegate() = default;
    virtual void purchaseControllerIsDismissing(ui::ViewController& list) = 0;
};

// What the presenter hands the download list before its view loads: who to
// tell when it closes, and the PackageStoreCategory whose page it opens at.
class PurchaseScreen {
public:
    virtual ~PurchaseScreen() = default;
    virtual void setDelegate(std::weak_ptr<PurchaseViewControllerDelegate> delegate) = 0;
    virtual void setSelectedCategory(const std::string& category) = 0;
};
