#pragma once

#include <memory>
#include <vector>

#include "common/KXHeaderView.h"
#include "content/PackageStoreCategory.h"
#include "content/PurchaseViewControllerDelegate.h"
#include "foundation/NotificationCenter.h"
#include "ui/PageControl.h"
#include "ui/ViewController.h"

// The download list's container: the header with its three page dots, the page
// controller embedded in `purchaseContainer` (segue "LoadPageController"), and
// the modal progress indicator while a page downloads.
class PurchaseViewController : public ui::ViewController, public KXHeaderViewDelegate, public PurchaseScreen {
public:
    static std::shared_ptr<PurchaseViewController> create();

    std::weak_ptr<PurchaseViewControllerDelegate> delegate;
    // Set before the view loads; chooses the first page.
    PackageStoreCategory selectedCategory;
    // Outlet of the scene.
    std::weak_ptr<ui::View> purchaseContainer;
    std::shared_ptr<KXHeaderView> headerViewKX;
    std::shared_ptr<ui::PageControl> pageControl;

    void setDelegate(std::weak_ptr<PurchaseViewControllerDelegate> listener) override { delegate = std::move(listener); }
    void setSelectedCategory(const PackageStoreCategory& category) override { selectedCategory = category; }
    bool isShowingHUD() const { return showingHUD_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>& sender) override;
    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void headerTappedRightButton(KXHeaderView& /*header*/, AnimatedFlatButton& /*button*/) override {}

    // The header title of each list type.
    static const char* titleKeyOfType(int type);

private:
    PurchaseViewController() = default;
    void addHeader();
    void observe(const char* name, void (PurchaseViewController::*reaction)(const foundation::Notification&));
    void updatePage(const foundation::Notification& notification);
    void showDownloadHUD(const foundation::Notification& notification);
    void showDownloadHUDProgress(const foundation::Notification& notification);
    void hideDownloadHUD(const foundation::Notification& notification);
    void dismissDownloadHUD();

    bool showingHUD_ = false;
    std::vector<foundation::ObserverToken> observers_;
};
