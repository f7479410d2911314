#pragma once

#include <array>
#include <memory>
#include <vector>

#include "content/AssetDownloader.h"
#include "content/HostablePackage.h"
#include "content/PurchasePackageCellDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class PurchasePackageCell;

// One page of the download list: the hosted packages of one catalogue, a row
// each, and the page's own downloader. A package is marked downloaded only when
// its archive has been fetched and every file of it is in place.
class PurchaseTableViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public PurchasePackageCellDelegate,
                                    public AssetDownloaderDelegate {
public:
    // List types: the catalogue a page lists.
    static constexpr unsigned kTypeBorders = 0;
    static constexpr unsigned kTypeOverlays = 1;
    static constexpr unsigned kTypeStickers = 2;
    static constexpr unsigned kTypeFilters = 3;

    static std::shared_ptr<PurchaseTableViewController> create();

    int index = 0;
    unsigned type = kTypeBorders;
    std::vector<std::shared_ptr<HostablePackage>> packages;
    std::shared_ptr<AssetDownloader> assetDownloader;

    std::shared_ptr<ui::TableView> tableView() const;
    bool isDownloading() const { return downloading_; }
    double cellHeight() const { return cellHeight_; }
    // The name of the package's archive on the server, e.g. "Flare_Overlay".
    std::string archiveNameOf(const HostablePackage& package) const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& /*indexPath*/) override
    {
        return cellHeight_;
    }

    void downloadItemAtRow(int row) override;
    void downloaderFinishedDownloading(AssetDownloader& downloader) override;
    void downloaderFailedDownloading(AssetDownloader& downloader) override;

private:
    PurchaseTableViewController() = default;
    void configureCell(PurchasePackageCell& cell, int row) const;

    bool downloading_ = false;
    double cellHeight_ = 0;
    // The package whose archive is being fetched, per list type.
    std::array<std::shared_ptr<HostablePackage>, 4> downloadingPackages_;
};
