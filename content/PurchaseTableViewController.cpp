#include "content/PurchaseTableViewController.h"

#include <cmath>
#include <functional>

#include "base/Format.h"
#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "common/KXSizeCommon.h"
#include "content/BackgroundManager.h"
#include "content/ContentNotifications.h"
#include "content/FilterManager.h"
#include "content/OverlayManager.h"
#include "content/PurchasePackageCell.h"
#include "content/StickerManager.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "ui/AlertView.h"

namespace {

using Packages = std::vector<std::shared_ptr<HostablePackage>>;

struct RowContent {
    std::string title;
    std::string content;
    std::shared_ptr<graphics::Image> artwork;
};

// What each list type lists and how its rows read.
struct ListType {
    std::function<Packages()> packages;
    const char* archiveSuffix;
    std::function<RowContent(const HostablePackage&)> row;
};

template <class Manager, class Catalogue>
Packages hostedOf(Catalogue catalogue)
{
    const auto hosted = Manager::paidPackagesIn(catalogue());
    return Packages(hosted.begin(), hosted.end());
}

template <class Package>
std::function<RowContent(const HostablePackage&)> rowOf(std::function<RowContent(const Package&)> make)
{
    return [make](const HostablePackage& package) { return make(static_cast<const Package&>(package)); };
}

std::string countText(const char* formatKey, int count)
{
    return base::format(foundation::localized(formatKey), count);
}

const ListType& listType(unsigned type)
{
    static const ListType types[] = {
        {[] { return hostedOf<BackgroundManager>(&BackgroundManager::backgroundPackages); }, "_Borders",
         rowOf<BackgroundPackage>([](const BackgroundPackage& p) {
             return RowContent{p.title(), countText("BORDERSCELL", p.count()), p.backgroundPurchaseImage()};
         })},
        {[] { return hostedOf<OverlayManager>(&OverlayManager::overlayPackages); }, "_Overlay",
         rowOf<OverlayPackage>([](const OverlayPackage& p) {
             return RowContent{p.title(), countText("OVERLAYSCELL", p.count()), p.overlayPurchaseImage()};
         })},
        {[] { return hostedOf<StickerManager>(&StickerManager::stickerPackages); }, "_Stickers",
         rowOf<StickerPackage>([](const StickerPackage& p) { return RowContent{{}, {}, p.stickerPurchaseImage()}; })},
        {[] { return hostedOf<FilterManager>(&FilterManager::filterPackages); }, "_Filters",
         rowOf<FilterPackage>([](const FilterPackage& p) {
             return RowContent{p.title(), base::format("%d Filters", p.count()), p.purchaseImage()};
         })},
    };
    return types[type];
}

void post(const char* name, const foundation::NotificationObject& object = {})
{
    foundation::NotificationCenter::defaultCenter().post(name, object);
}

}  // namespace

std::shared_ptr<PurchaseTableViewController> PurchaseTableViewController::create()
{
    return std::shared_ptr<PurchaseTableViewController>(new PurchaseTableViewController());
}

std::shared_ptr<ui::TableView> PurchaseTableViewController::tableView() const
{
    return isViewLoaded() ? std::dynamic_pointer_cast<ui::TableView>(const_cast<PurchaseTableViewController*>(this)->view())
                          : nullptr;
}

std::string PurchaseTableViewController::archiveNameOf(const HostablePackage& package) const
{
    return package.inAppPurchaseID() + listType(type).archiveSuffix;
}

void PurchaseTableViewController::loadView()
{
    auto table = ui::TableView::create(base::Rect(0, 0, KXSizeCommon::screenWidth(), 400));
    table->registerClass(PurchasePackageCell::kReuseIdentifier, [] { return PurchasePackageCell::create(); });
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    setView(table);
}

void PurchaseTableViewController::viewDidLoad()
{
    cellHeight_ = std::floor(float(KXSizeCommon::screenWidth() / 320.0 * 146.0));
    downloading_ = false;
    assetDownloader = AssetDownloader::create();
    assetDownloader->delegate = std::static_pointer_cast<PurchaseTableViewController>(sharedController());
    packages = type <= kTypeFilters ? listType(type).packages() : Packages{};
    const auto table = tableView();
    const auto self = std::static_pointer_cast<PurchaseTableViewController>(sharedController());
    table->setRowHeight(cellHeight_);
    table->setDataSource(self);
    table->setDelegate(self);
}

void PurchaseTableViewController::viewWillAppear(bool)
{
    post(content::kUpdatePurchasePageNotification, std::make_shared<int>(int(type)));
    if (downloading_)
        post(content::kShowDownloadHUDNotification);
}

int PurchaseTableViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(packages.size());
}

std::shared_ptr<ui::TableViewCell> PurchaseTableViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<PurchasePackageCell>(
        table.dequeueReusableCellWithIdentifier(PurchasePackageCell::kReuseIdentifier, indexPath));
    configureCell(*cell, indexPath.row());
    return cell;
}

void PurchaseTableViewController::configureCell(PurchasePackageCell& cell, int row) const
{
    const HostablePackage& package = *packages[std::size_t(row)];
    const RowContent content = listType(type).row(package);
    cell.packageTitleLabel->setText(content.title);
    cell.packageContentLabel->setText(content.content);
    cell.packageImage->setImage(content.artwork);
    const bool framed = type == kTypeBorders;
    const bool downloaded = package.isPurchased();
    cell.row = row;
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.overlayView->setHidden(!downloaded);
    cell.overlayDisplayView->setHidden(downloaded);
    cell.purchaseButton->setHidden(downloaded);
    cell.overlayBorderView->setHidden(downloaded || !framed);
    cell.delegate = std::static_pointer_cast<PurchaseTableViewController>(
        const_cast<PurchaseTableViewController*>(this)->sharedController());
}

void PurchaseTableViewController::downloadItemAtRow(int row)
{
    if (type > kTypeFilters || row < 0 || std::size_t(row) >= packages.size())
        return;
    const auto package = packages[std::size_t(row)];
    base::log("%@", package->title());
    // A package without identifier has no archive; the indicator would wait for ever.
    if (package->inAppPurchaseID().empty())
        return;
    post(content::kShowDownloadHUDNotification);
    AnalyticsHelper::sharedInstance().logUsageEvent("download_started", {{"package", package->title()}});
    downloadingPackages_[type] = package;
    assetDownloader->downloadFileWithName(archiveNameOf(*package), package->inAppPurchaseID());
    downloading_ = true;
}

void PurchaseTableViewController::downloaderFinishedDownloading(AssetDownloader&)
{
    base::log("finished Downloading");
    downloading_ = false;
    post(content::kHideDownloadHUDNotification);
    const auto package = std::move(downloadingPackages_[type]);
    if (!package)
        return;
    package->setPackagePurchases();
    if (const auto table = tableView())
        table->reloadData();
}

void PurchaseTableViewController::downloaderFailedDownloading(AssetDownloader& downloader)
{
    AnalyticsHelper::sharedInstance().logUsageEvent("download_failed");
    base::log("failed download");
    downloading_ = false;
    post(content::kHideDownloadHUDNotification);
    ui::AlertView::create("Download Failed", AssetDownloader::messageFor(downloader.failure()), {}, "Ok")->show();
    downloadingPackages_ = {};
}
