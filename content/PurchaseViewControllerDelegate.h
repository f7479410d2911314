#pragma once

class PurchaseViewController;

// Told by the download list just before it dismisses itself.
class PurchaseViewControllerDelegate {
public:
    virtual ~PurchaseViewControllerDelegate() = default;
    virtual void purchaseControllerIsDismissing(PurchaseViewController& controller) = 0;
};
