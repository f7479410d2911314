#include "content/PurchaseViewController.h"

#include "common/AnalyticsHelper.h"
#include "content/ContentNotifications.h"
#include "content/PurchasePagesViewController.h"
#include "content/PurchaseTableViewController.h"
#include "device/Device.h"
#include "foundation/Bundle.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/Storyboard.h"

namespace {

constexpr int kPageCount = 3;
const char* const kTitleKeys[] = {"BORDERSTITLE", "OVERLAYSTITLE", "STICKERSTITLE", "FILTERSTITLE"};

}  // namespace

std::shared_ptr<PurchaseViewController> PurchaseViewController::create()
{
    return std::shared_ptr<PurchaseViewController>(new PurchaseViewController());
}

const char* PurchaseViewController::titleKeyOfType(int type)
{
    return type >= 0 && type < int(std::size(kTitleKeys)) ? kTitleKeys[type] : nullptr;
}

void PurchaseViewController::viewDidLoad()
{
    showingHUD_ = false;
    AnalyticsHelper::sharedInstance().logAnalyticsEvent("download_screen");
    addHeader();
    pageControl->setNumberOfPages(kPageCount);
    const int first = PurchasePagesViewController::firstPageIndex(selectedCategory);
    headerViewKX->setTitle(foundation::localized(kTitleKeys[first]));
    pageControl->setCurrentPage(first);
}

void PurchaseViewController::addHeader()
{
    headerViewKX = KXHeaderView::headerViewWithStyle(
        KXHeaderViewStyleDark, std::static_pointer_cast<PurchaseViewController>(sharedController()));
    headerViewKX->setLeftButtonPopType(AnimatedFlatButton::kIconClose);
    headerViewKX->setRightButtonHidden(true);
    view()->addSubview(headerViewKX);
    const double headerHeight = headerViewKX->frame().height();
    const base::Rect bounds = view()->bounds();
    if (const auto container = purchaseContainer.lock())
        container->setFrame(base::Rect(0, headerHeight, bounds.width(), bounds.height() - headerHeight));
    pageControl = ui::PageControl::create(base::Rect(bounds.width() * 0.5 - 70, headerHeight - 15, 140, 15));
    headerViewKX->addSubview(pageControl);
}

void PurchaseViewController::viewWillAppear(bool)
{
    observe(content::kUpdatePurchasePageNotification, &PurchaseViewController::updatePage);
    observe(content::kShowDownloadHUDNotification, &PurchaseViewController::showDownloadHUD);
    observe(content::kShowDownloadHUDProgressNotification, &PurchaseViewController::showDownloadHUDProgress);
    observe(content::kHideDownloadHUDNotification, &PurchaseViewController::hideDownloadHUD);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
    if (device::current().systemVersion >= 7)
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

// The indicator is the list's: it goes with it, and comes back with a page whose download still runs.
void PurchaseViewController::viewWillDisappear(bool)
{
    dismissDownloadHUD();
    for (const auto token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    observers_.clear();
}

void PurchaseViewController::observe(const char* name,
                                     void (PurchaseViewController::*reaction)(const foundation::Notification&))
{
    std::weak_ptr<PurchaseViewController> weak = std::static_pointer_cast<PurchaseViewController>(sharedController());
    observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        name, [weak, reaction](const foundation::Notification& notification) {
            if (const auto self = weak.lock())
                ((*self).*reaction)(notification);
        }));
}

void PurchaseViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>&)
{
    if (segue.identifier() != "LoadPageController" || selectedCategory.empty())
        return;
    if (const auto pages = std::dynamic_pointer_cast<PurchasePagesViewController>(segue.destinationViewController()))
        pages->selectedCategory = selectedCategory;
}

void PurchaseViewController::updatePage(const foundation::Notification& notification)
{
    const auto type = notification.object.as<int>();
    if (!type)
        return;
    pageControl->setCurrentPage(*type);
    if (const char* key = titleKeyOfType(*type))
        headerViewKX->setTitle(foundation::localized(key));
}

void PurchaseViewController::showDownloadHUD(const foundation::Notification&)
{
    showingHUD_ = true;
    ui::ProgressHUD::showProgress(0, foundation::localized("DOWNLOADING"), ui::ProgressHUDMaskType::Clear);
}

void PurchaseViewController::showDownloadHUDProgress(const foundation::Notification& notification)
{
    const auto fraction = notification.object.as<double>();
    if (showingHUD_ && fraction)
        ui::ProgressHUD::showProgress(*fraction, foundation::localized("DOWNLOADING"), ui::ProgressHUDMaskType::Clear);
}

void PurchaseViewController::hideDownloadHUD(const foundation::Notification&)
{
    dismissDownloadHUD();
}

void PurchaseViewController::dismissDownloadHUD()
{
    if (showingHUD_)
        ui::ProgressHUD::dismiss();
    showingHUD_ = false;
}

void PurchaseViewController::headerTappedLeftButton(KXHeaderView&, AnimatedFlatButton&)
{
    if (const auto listener = delegate.lock())
        listener->purchaseControllerIsDismissing(*this);
    dismissViewController(true);
}
