/*
 * Runs the photo library screen: a three-column grid of thumbnails under a header, a drop-down
 * list of albums that the header's right button opens and closes, and grey messages behind the
 * grid for missing access, an empty album or a library that cannot be read. usesPhotosFramework
 * picks one of two paths. One fetches albums and assets through photos:: on a background queue.
 * The other asks KXPhoneLibraryManager for album dictionaries and asset URLs. Loads start from
 * viewWillAppear, the foreground and active notifications, and album choices; each takes a new
 * generation number, and its answer is installed on the main queue only while still the latest. On
 * the photos path, grid scrolling preheats thumbnails above and below the visible area through a
 * caching image manager.
 */
#include "library/KXLibraryViewController.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "base/Format.h"
#include "base/Log.h"
#include "common/KXColorCommon.h"
#include "common/KXSizeCommon.h"
#include "device/Device.h"
#include "graphics/NamedImages.h"
#include "library/AlbumTableViewCell.h"
#include "library/AssetCollectionCell.h"
#include "library/KXPhoneLibraryManager.h"
#include "photos/AssetsLibrary.h"
#include "photos/Authorization.h"
#include "photos/ImageManager.h"
#include "photos/LibraryAsset.h"
#include "photos/PhotoLibrary.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Nib.h"
#include "ui/Window.h"

namespace {

// Albums whose TYPE entry equals this go to the front of the list in avAssetInitLibrary; the rest
// are appended.
constexpr long long kCameraRollType = 16;
// Red, green and blue of the message text, on the 0 to 255 scale that rgb255 takes.
constexpr double kMessageGrey = 85;

// Guards sharedThumbnailSize, which viewDidLoad writes and thumbnailSize reads, so a reader never
// sees half a write.
std::mutex thumbnailSizeMutex;
// Zero-sized until viewDidLoad runs on the photos path; then the side of one grid square in both
// directions.
base::Size sharedThumbnailSize;

// Sets a message label's text, font and grey; frame and alignment are left to the caller.
void configureMessageLabel(ui::Label& label, const std::string& text, const graphics::Font& font)
{
    label.setText(text);
    label.setFont(font);
    label.setTextColor(base::Color::rgb255(kMessageGrey, kMessageGrey, kMessageGrey));
}

// The headline says what happened, over the library's own reason.
std::string unreadableLibraryHeadline(const photos::Error& error)
{
    switch (error.code) {
    case photos::ErrorCode::FolderNotWritable:
        return "Kadrix cannot write your photo library";
    case photos::ErrorCode::FolderWithoutPhotos:
        return "Kadrix cannot find your photos";
    default:
        return "Kadrix cannot read your photo library";
    }
}

// Each code the library answers when it cannot be used (see unreadableLibraryHeadline).
bool isLibraryFailure(photos::ErrorCode code)
{
    switch (code) {
    case photos::ErrorCode::WriteFailed:
    case photos::ErrorCode::FolderNotWritable:
    case photos::ErrorCode::FolderWithoutPhotos:
        return true;
    default:
        return false;
    }
}

// One sort on key with its flag false, the form fetchAlbumAssets relies on for newest first, plus
// whether the fetch answers before a scan ends.
photos::FetchOptions sortedBy(photos::SortKey key, bool beforeScanEnds)
{
    photos::FetchOptions options;
    options.sortDescriptors.push_back({key, false});
    options.beforeScanEnds = beforeScanEnds;
    return options;
}

// Every regular user album, listed under "All Photos".
photos::FetchResult<photos::AssetCollection> fetchUserAlbums(bool beforeScanEnds)
{
    photos::FetchOptions options;
    options.beforeScanEnds = beforeScanEnds;
    // Only regular albums; "All Photos" is not among them, the table adds it as row 0.
    return photos::AssetCollection::fetchAssetCollectionsWithType(
        photos::AssetCollectionType::Album, photos::AssetCollectionSubtype::AlbumRegular, &options);
}

// The photos of an album, or of every moment for "All Photos", newest first;
// before a scan under way ends, what the library knows first.
std::vector<std::shared_ptr<photos::Asset>> fetchAlbumAssets(const std::shared_ptr<photos::AssetCollection>& album,
                                                             bool beforeScanEnds)
{
    // Inside each collection the photos sort by modification date.
    const auto byModification = sortedBy(photos::SortKey::ModificationDate, beforeScanEnds);
    std::vector<std::shared_ptr<photos::Asset>> assets;
    const auto append = [&](const photos::AssetCollection& collection) {
        for (const auto& asset : photos::Asset::fetchAssetsInAssetCollection(collection, &byModification))
            assets.push_back(asset);
    };
    // A null album stands for All Photos.
    if (album) {
        append(*album);
        return assets;
    }
    // Moments come in end-date order and their photos are appended one moment after another: with
    // moment A of 3 photos sorting before moment B of 2, the result holds 5 photos, A's three
    // first.
    const auto byEnd = sortedBy(photos::SortKey::EndDate, beforeScanEnds);
    for (const auto& moment : photos::AssetCollection::fetchMomentsWithOptions(&byEnd))
        append(*moment);
    return assets;
}

// A desktop has no privacy settings screen: the user's refusal lasts until the
// next start, a setting's until it is changed.
std::string howToAllowAccess()
{
    // When a setting decides, the message names it; otherwise it gives the restart advice.
    if (const auto setting = photos::Authorization::decidingSetting())
        return base::format("Access is turned off by the setting\n%@:\nchange it and start Kadrix again\n", *setting);
    return "To allow access, quit Kadrix,\nstart it again and choose OK\nwhen it asks for your photos\n";
}

// The same photos in the same order, each with the same file and edits.
bool sameAssets(const std::vector<std::shared_ptr<photos::Asset>>& a, const std::vector<std::shared_ptr<photos::Asset>>& b)
{
    // The four-iterator std::equal returns false when the lengths differ, so 10 photos never match
    // 11; equal lengths are compared pair by pair.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        const auto& r = x->record();
        const auto& s = y->record();
        return r.uuid == s.uuid && r.sameFileAndEdits(s) && r.modificationDate == s.modificationDate;
    });
}

std::string albumName(const base::Value::Dictionary& album)
{
    // An album without a NAME entry gets an empty string.
    const auto found = album.find("NAME");
    return found == album.end() ? std::string() : found->second.toString();
}

// The index paths of the grid's items in a rectangle of its content, in the layout's order.
std::vector<ui::IndexPath> aapl_indexPathsForElementsInRect(ui::CollectionView& collectionView, const base::Rect& rect)
{
    std::vector<ui::IndexPath> indexPaths;
    // Elements of other categories are skipped; only cells stand for photos.
    for (const auto& attributes : collectionView.layoutAttributesForElementsInRect(rect))
        if (attributes.category == ui::CollectionElementCategory::Cell)
            indexPaths.push_back(attributes.indexPath);
    return indexPaths;
}

}  // namespace

std::shared_ptr<KXLibraryViewController> KXLibraryViewController::create()
{
    // Returned as a shared_ptr, which sharedSelf and every weak capture below depend on.
    return std::shared_ptr<KXLibraryViewController>(new KXLibraryViewController());
}

KXLibraryViewController::~KXLibraryViewController()
{
    // An observer still null was never added, because viewDidLoad did not run, and is skipped.
    for (const auto observer : {foregroundObserver_, activeObserver_})
        if (observer)
            foundation::NotificationCenter::defaultCenter().removeObserver(observer);
}

std::shared_ptr<KXLibraryViewController> KXLibraryViewController::sharedSelf()
{
    return std::static_pointer_cast<KXLibraryViewController>(sharedController());
}

base::Size KXLibraryViewController::thumbnailSize()
{
    // Copies the size while holding the lock; callers get a value, not a reference into the shared
    // one.
    std::lock_guard lock(thumbnailSizeMutex);
    return sharedThumbnailSize;
}

bool KXLibraryViewController::usesPhotosFramework()
{
    return device::current().systemVersion >= 8.0;
}

bool KXLibraryViewController::isOnScreen()
{
    // isViewLoaded is tested first, so a controller whose view was never loaded counts as off
    // screen.
    return isViewLoaded() && view()->window() != nullptr;
}

// ---------------------------------------------------------------------------
// Building the screen

void KXLibraryViewController::viewDidLoad()
{
    // Three squares per row with 10 points left over for spacing: a 320 wide screen gives squares
    // 103.33 wide.
    const double side = (KXSizeCommon::screenWidth() - 10) / 3;
    if (const auto grid = assetsCollectionView.lock())
        if (const auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(grid->collectionViewLayout()))
            flow->setItemSize({side, side});
    // Only the photos path makes thumbnails through the caching manager at this size; the other
    // path shows each asset's own thumbnail.
    if (usesPhotosFramework()) {
        imageManager = photos::CachingImageManager::create();
        std::lock_guard lock(thumbnailSizeMutex);
        sharedThumbnailSize = {side, side};
    }
    view()->setBackgroundColor(KXColorCommon::backgroundColor());
    // Order matters: addHeader places the grid under the header, the tap button copies the grid's
    // frame, and the album table goes above that button at the grid's top.
    addHeader();
    initExternalTapButtonForAlbums();
    initAssetCollectionView();
    initAlbumTable();
    initBackMessage();
    setTopLeftButtonAppearance();
    setTopRightButtonShowAppearance();
    // The first viewWillAppear then loads the library.
    needsLibraryRefresh = true;
    // The observers capture a weak reference, so they never keep the controller alive.
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    foregroundObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kApplicationWillEnterForegroundNotification, [weak](const foundation::Notification&) {
            if (const auto self = weak.lock())
                self->applicationEnteredForeground();
        });
    // A library that could not be read is tried again whenever the program is back.
    activeObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kApplicationDidBecomeActiveNotification, [weak](const foundation::Notification&) {
            if (const auto self = weak.lock(); self && self->showingUnreadableLibraryMessage)
                self->applicationEnteredForeground();
        });
}

void KXLibraryViewController::addHeader()
{
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    headerViewKX = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleColor, weak);
    headerViewKX->setKadrixTitle();
    view()->addSubview(headerViewKX);
    // The grid starts just below the header and takes the rest of the height: a 60 high header in
    // a 568 high view leaves 508.
    const double top = headerViewKX->frame().height();
    if (const auto grid = assetsCollectionView.lock())
        grid->setFrame(base::Rect(0, top, view()->frame().width(), view()->frame().height() - top));
}

void KXLibraryViewController::initExternalTapButtonForAlbums()
{
    const auto grid = assetsCollectionView.lock();
    // The button covers the grid, or the whole view without one, so a tap anywhere below the open
    // drop-down closes it.
    albumsViewExtTapButton = ui::Button::create(ui::ButtonType::Custom, grid ? grid->frame() : view()->bounds());
    albumsViewExtTapButton->setBackgroundColor(base::Color::clear());
    albumsViewExtTapButton->setTitle(std::string());
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    albumsViewExtTapButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (const auto self = weak.lock())
            self->dismissAlbumsView();
    });
    // Enabled only while the drop-down is fully open; showAlbumTable and hideAlbumTable switch it.
    albumsViewExtTapButton->setEnabled(false);
    view()->addSubview(albumsViewExtTapButton);
}

void KXLibraryViewController::initAssetCollectionView()
{
    const auto grid = assetsCollectionView.lock();
    if (!grid)
        return;
    const auto self = sharedSelf();
    // The controller is both delegate and data source of the grid, held there weakly.
    grid->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    grid->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    grid->setScrollsToTop(true);
    // cellForItemAtIndexPath dequeues cells by this identifier.
    grid->registerNib(ui::Nib::nibWithName(AssetCollectionCell::kReuseIdentifier),
                      AssetCollectionCell::kReuseIdentifier);
    grid->setBackgroundColor(base::Color::clear());
}

void KXLibraryViewController::initAlbumTable()
{
    const auto grid = assetsCollectionView.lock();
    const double top = grid ? grid->frame().minY() : 0;
    const double width = view()->frame().width();
    // Zero height at first: with clipsToBounds the table inside stays invisible until the
    // container's height is animated open.
    albumsTableContainerView = ui::View::create(base::Rect(0, top, width, 0));
    albumsTableContainerView->setBackgroundColor(KXColorCommon::whiteColor());
    albumsTableContainerView->setAlpha(1);
    albumsTableContainerView->setClipsToBounds(true);
    // Above the tap button, so taps on the list reach the table rather than closing it.
    view()->insertSubviewAbove(albumsTableContainerView, albumsViewExtTapButton.get());

    albumsTableView = ui::TableView::create(base::Rect(0, 0, width, 0));
    albumsTableView->setBackgroundColor(base::Color::clear());
    albumsTableView->registerNib(ui::Nib::nibWithName(AlbumTableViewCell::kReuseIdentifier),
                                 AlbumTableViewCell::kReuseIdentifier);
    const auto self = sharedSelf();
    albumsTableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    albumsTableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // Off while closed; setAlbumScrollsToTop gives scroll-to-top to the table only while the
    // drop-down is open.
    albumsTableView->setScrollsToTop(false);
    albumsTableView->setSeparatorInset(base::EdgeInsets());
    albumsTableView->setSeparatorColor(KXColorCommon::tableSeparatorColor());
    albumsTableContainerView->addSubview(albumsTableView);
}

void KXLibraryViewController::initBackMessage()
{
    // Every message view starts hidden and empty; the show methods fill them.
    if (const auto image = backMessageImage.lock()) {
        image->setHidden(true);
        image->setBackgroundColor(base::Color::clear());
        image->setImage(nullptr);
    }
    for (const auto& weakLabel : {backMessageTopLabel, backMessageBottomLabel})
        if (const auto label = weakLabel.lock()) {
            label->setHidden(true);
            label->setBackgroundColor(base::Color::clear());
            label->setText("");
        }
}

void KXLibraryViewController::setTopLeftButtonAppearance()
{
    // A modal screen gets a pop-type left button, any other the settings image.
    if (isModal)
        headerViewKX->setLeftButtonPopType(3);
    else
        headerViewKX->setLeftButtonImage(graphics::imageNamed("Settings Icon"));
}

void KXLibraryViewController::setTopRightButtonShowAppearance()
{
    headerViewKX->setRightButtonPopType(10);
}

void KXLibraryViewController::setTopRightButtonHideAppearance()
{
    headerViewKX->setRightButtonPopType(11);
}

// ---------------------------------------------------------------------------
// Permission and loading

void KXLibraryViewController::viewWillAppear(bool)
{
    // Both must hold: a refresh asked for while access is missing stays pending until an
    // appearance finds access.
    if (checkPermissions() && needsLibraryRefresh) {
        initLibrary();
        needsLibraryRefresh = false;
    }
}

void KXLibraryViewController::applicationEnteredForeground()
{
    // Without access, checkPermissions has already put up the message.
    if (!checkPermissions())
        return;
    if (!isOnScreen()) {
        // Left to the next viewWillAppear, which loads when this flag is set.
        needsLibraryRefresh = true;
        return;
    }
    // After every observer of the notification, the library's own refresh among them.
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    dispatch::async(dispatch::mainQueue(), [weak] {
        if (const auto self = weak.lock())
            self->initLibrary();
    });
}

bool KXLibraryViewController::checkPermissions()
{
    using Status = photos::AuthorizationStatus;
    // On the older path only Restricted and Denied stop the load; any other status goes on.
    if (!usesPhotosFramework()) {
        const Status status = photos::AssetsLibrary::authorizationStatus();
        if (status == Status::Restricted || status == Status::Denied) {
            showMissingPermissionsMessage();
            return false;
        }
        return true;
    }
    switch (photos::PhotoLibrary::authorizationStatus()) {
    case Status::Authorized:
        return true;
    // The request answers later; returning false keeps viewWillAppear from loading, and the answer
    // loads or shows the message on the main queue.
    case Status::NotDetermined: {
        std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
        photos::PhotoLibrary::requestAuthorization([weak](Status status) {
            dispatch::async(dispatch::mainQueue(), [weak, status] {
                const auto self = weak.lock();
                if (!self)
                    return;
                if (status == Status::Authorized) {
                    self->hideBackMessage();
                    self->initLibrary();
                } else {
                    self->showMissingPermissionsMessage();
                }
            });
        });
        return false;
    }
    // Denied, Restricted and any other status show the missing-access message.
    default:
        showMissingPermissionsMessage();
        return false;
    }
}

void KXLibraryViewController::initLibrary()
{
    if (usesPhotosFramework())
        photosFrameworkInitLibrary();
    else
        avAssetInitLibrary();
}

void KXLibraryViewController::photosFrameworkInitLibrary()
{
    // true also refetches the album list; reloading one album passes false.
    photosFrameworkLoad(true);
}

void KXLibraryViewController::avAssetInitLibrary()
{
    // The grid is emptied and its running loads outdated before the album list is fetched again.
    clearAssetsCollectionView();
    albums.clear();
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    KXPhoneLibraryManager::sharedInstance().loadGroupsWithBlock(
        [weak](bool success, const std::optional<base::Value::Dictionary>& album,
               const std::optional<photos::Error>& error) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (!success) {
                base::log("Error loading%@", error ? error->description() : std::string());
                // The failure is shown on the main queue, like every UI change from these
                // callbacks.
                dispatch::async(dispatch::mainQueue(), [weak, error] {
                    if (const auto self = weak.lock())
                        self->showLoadingFailure(error);
                });
                return;
            }
            // A call carrying an album adds one entry; a successful call without one ends the
            // list.
            if (album) {
                const auto type = album->find("TYPE");
                const auto number = album->find("NUMBER");
                // NUMBER "12" or no NUMBER both append; NUMBER "0" drops the album as empty.
                if (type != album->end() && type->second.toInteger() == kCameraRollType)
                    self->albums.insert(self->albums.begin(), *album);
                else if (number == album->end() || number->second.toString() != "0")
                    self->albums.push_back(*album);
                return;
            }
            // At the end, the table and its height are refreshed on the main queue.
            dispatch::async(dispatch::mainQueue(), [weak] {
                const auto self = weak.lock();
                if (!self)
                    return;
                self->albumsTableView->reloadData();
                self->updateAlbumViewHeight();
                if (self->albums.empty()) {
                    ui::AlertView::create("Error", "You don't have any albums saved on your phone", {}, "Ok", {})
                        ->show();
                    return;
                }
                // A selection kept from an earlier load stays; only a first load picks the first
                // album.
                if (!self->selectedAlbum)
                    self->selectedAlbum = self->albums.front();
                self->reloadSelectedAlbum();
            });
        });
}

void KXLibraryViewController::reloadSelectedAlbum()
{
    if (usesPhotosFramework())
        photosFrameworkReloadSelectedAlbum();
    else
        avAssetReloadSelectedAlbum();
}

void KXLibraryViewController::photosFrameworkReloadSelectedAlbum()
{
    photosFrameworkLoad(false);
}

// The album list is read off the main thread with the photos, where a read waits
// for a scan under way: a library opened just now (the first start, access just
// granted) has not entered its folders yet. The grid shows what the library knows
// first (a kept index, or the newest new photos) while the scan goes on.
void KXLibraryViewController::photosFrameworkLoad(bool withAlbumList)
{
    // Only the no-pictures and unreadable messages are cleared here; the grant in checkPermissions
    // clears the access message.
    if (showingNoPicturesMessage || showingUnreadableLibraryMessage)
        hideBackMessage();
    // Each load numbers itself; an answer from load 4 that arrives after load 5 began is dropped
    // in installAlbumAssets.
    const std::uint64_t generation = ++albumLoadGeneration_;
    // Zero means no list to fetch; a requested list gets its own number, checked by
    // installAlbumList.
    const std::uint64_t listGeneration = withAlbumList ? ++albumListGeneration_ : 0;
    // The selection is copied now, so a later choice does not change what this fetch reads.
    const auto album = phSelectedAlbum;
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    // libraryQueue_ when set, otherwise a high-priority global queue.
    const auto queue = libraryQueue_ ? libraryQueue_ : dispatch::globalQueue(dispatch::Priority::High);
    dispatch::async(queue, [weak, album, generation, listGeneration] {
        // Fetches on the library queue, then posts the results to the main queue; beforeScanEnds
        // picks the early or the full answer.
        const auto answer = [&](bool beforeScanEnds) {
            std::optional<photos::FetchResult<photos::AssetCollection>> albums;
            if (listGeneration)
                albums = fetchUserAlbums(beforeScanEnds);
            auto assets = fetchAlbumAssets(album, beforeScanEnds);
            auto readingError = photos::PhotoLibrary::readingError();
            dispatch::async(dispatch::mainQueue(), [weak, generation, listGeneration, beforeScanEnds,
                                                    albums = std::move(albums), assets = std::move(assets),
                                                    readingError = std::move(readingError)]() mutable {
                const auto self = weak.lock();
                if (!self)
                    return;
                // The list and the photos of one answer are installed together, each behind its
                // own generation check.
                if (albums)
                    self->installAlbumList(listGeneration, std::move(*albums));
                self->installAlbumAssets(generation, std::move(assets), beforeScanEnds, readingError);
            });
        };
        // The early answer is posted before the full one, so the main queue installs them in that
        // order.
        answer(true);
        answer(false);
    });
}

void KXLibraryViewController::installAlbumList(std::uint64_t generation,
                                               photos::FetchResult<photos::AssetCollection> albums)
{
    // A later list load has started; its answer replaces this one.
    if (generation != albumListGeneration_)
        return;
    phAlbums = std::move(albums);
    albumsTableView->reloadData();
    updateAlbumViewHeight();
}

// What the library knows before its scan ends shows at once; the scan's answer
// often matches it.
void KXLibraryViewController::installAlbumAssets(std::uint64_t generation,
                                                 std::vector<std::shared_ptr<photos::Asset>> assets,
                                                 bool beforeScanEnds,
                                                 const std::optional<photos::Error>& readingError)
{
    if (generation != albumLoadGeneration_)
        return;
    if (beforeScanEnds) {
        if (assets.empty())
            return;  // the scan may yet find photos
        // Marks this generation's grid as showing the early answer, for the comparison below.
        knownAssetsShown_ = generation;
    } else if (generation == knownAssetsShown_ && sameAssets(phLocalItems, assets)) {
        return;
    }
    phLocalItems = std::move(assets);
    // Empty with a reading error means an unreadable library; empty without one, an empty album.
    if (phLocalItems.empty() && readingError)
        showUnreadableLibraryMessage(*readingError);
    else if (phLocalItems.empty())
        showNoPicturesMessage();
    if (const auto grid = assetsCollectionView.lock())
        grid->reloadData();
}

void KXLibraryViewController::avAssetReloadSelectedAlbum()
{
    // Nothing to load until avAssetInitLibrary has chosen an album.
    if (!selectedAlbum)
        return;
    hideBackMessage();
    const std::uint64_t generation = ++albumLoadGeneration_;
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    // The album is asked for by its NAME entry.
    KXPhoneLibraryManager::sharedInstance().loadAssetsForAlbumName(
        albumName(*selectedAlbum), [weak, generation](bool success,
                                                      const std::optional<std::vector<photos::AssetURL>>& photos,
                                                      const std::optional<photos::Error>& error) {
            if (!success) {
                base::log("Error loading%@", error ? error->description() : std::string());
                dispatch::async(dispatch::mainQueue(), [weak, error] {
                    if (const auto self = weak.lock())
                        self->showLoadingFailure(error);
                });
                return;
            }
            // The album's last photo first.
            std::vector<photos::AssetURL> addresses;
            // A missing list leaves addresses empty, which installAlbumItems shows as no pictures.
            if (photos)
                addresses.assign(photos->rbegin(), photos->rend());
            dispatch::async(dispatch::mainQueue(), [weak, generation, addresses = std::move(addresses)]() mutable {
                if (const auto self = weak.lock())
                    self->installAlbumItems(generation, std::move(addresses));
            });
        });
}

void KXLibraryViewController::installAlbumItems(std::uint64_t generation, std::vector<photos::AssetURL> addresses)
{
    // The same generation rule as installAlbumAssets: only the latest load fills the grid.
    if (generation != albumLoadGeneration_)
        return;
    items = std::move(addresses);
    if (const auto grid = assetsCollectionView.lock())
        grid->reloadData();
    if (items.empty())
        showNoPicturesMessage();
}

void KXLibraryViewController::clearAssetsCollectionView()
{
    // A load still running for the old selection must not fill the cleared grid.
    ++albumLoadGeneration_;
    if (usesPhotosFramework()) {
        // Stops preheating and forgets the preheat rectangle, so the next update caches from
        // scratch.
        resetCachedAssets();
        phLocalItems.clear();
    } else {
        items.clear();
    }
    if (const auto grid = assetsCollectionView.lock())
        grid->reloadData();
}

// ---------------------------------------------------------------------------
// Grid

int KXLibraryViewController::numberOfItemsInSection(ui::CollectionView&, int)
{
    // One section, one item per photo of whichever path is in use.
    return int(usesPhotosFramework() ? phLocalItems.size() : items.size());
}

std::shared_ptr<ui::CollectionViewCell> KXLibraryViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    const auto cell = std::static_pointer_cast<AssetCollectionCell>(
        collectionView.dequeueReusableCell(AssetCollectionCell::kReuseIdentifier, indexPath));
    if (!cell)
        return cell;
    // Each request numbers the cell; an answer for an earlier number is stale.
    const int request = cell->tag() + 1;
    cell->setTag(request);
    std::weak_ptr<AssetCollectionCell> weakCell = cell;
    // show holds the cell weakly along with the request number, so a picture for a cell that was
    // freed or reused is dropped.
    const auto show = [weakCell, request](const std::shared_ptr<graphics::Image>& image) {
        const auto target = weakCell.lock();
        if (!target || target->tag() != request)
            return;
        if (const auto imageView = target->assetImageView.lock())
            imageView->setImage(image);
    };
    // An index past the list's end gets a cell with no request.
    const auto item = std::size_t(indexPath.item);
    if (usesPhotosFramework()) {
        // A reused cell's earlier item has scrolled away: its picture is no longer worth making.
        if (imageManager)
            imageManager->cancelImageRequest(std::exchange(cell->imageRequestID, photos::kInvalidImageRequestID));
        if (item < phLocalItems.size() && imageManager)
            cell->imageRequestID = imageManager->requestImageForAsset(
                phLocalItems[item], thumbnailSize(), photos::ImageContentMode::AspectFill, nullptr,
                [show](std::shared_ptr<graphics::Image> image, const photos::ImageResultInfo&) { show(image); });
    } else if (item < items.size()) {
        KXPhoneLibraryManager::defaultAssetsLibrary()->assetForURL(
            items[item],
            [show](const std::shared_ptr<photos::LibraryAsset>& asset) {
                if (asset)
                    show(asset->thumbnail());
            },
            [](const photos::Error&) {});
    }
    return cell;
}

void KXLibraryViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The controller also delegates the album table, itself a scroll view; only grid scrolling
    // moves the preheat.
    if (usesPhotosFramework() && dynamic_cast<ui::CollectionView*>(&scrollView))
        updateCachedAssets();
}

// ---------------------------------------------------------------------------
// Preloading thumbnails

void KXLibraryViewController::resetCachedAssets()
{
    if (imageManager)
        imageManager->stopCachingImagesForAllAssets();
    // An empty rectangle with midY 0, so the next update passes the move test.
    previousPreheatRect = base::Rect();
}

void KXLibraryViewController::updateCachedAssets()
{
    const auto grid = assetsCollectionView.lock();
    if (!isOnScreen() || !grid || !imageManager)
        return;
    const base::Rect bounds = grid->bounds();
    // Preheat area: the visible bounds plus half their height above and below. Bounds at y 1000,
    // 600 high, give y 700 to 1900.
    const base::Rect preheat(bounds.minX(), bounds.minY() - bounds.height() / 2, bounds.width(), bounds.height() * 2);
    const double delta = std::abs(preheat.midY() - previousPreheatRect.midY());
    // Small moves skip the work: with 600 high bounds, the centre must have moved more than 200
    // since the last update.
    if (delta <= grid->bounds().height() / 3)
        return;
    std::vector<ui::IndexPath> added;
    std::vector<ui::IndexPath> removed;
    // Rows leaving the preheat area stop caching; rows entering it start.
    computeDifferenceBetweenRect(
        previousPreheatRect, preheat,
        [&](const base::Rect& rect) {
            const auto paths = aapl_indexPathsForElementsInRect(*grid, rect);
            removed.insert(removed.end(), paths.begin(), paths.end());
        },
        [&](const base::Rect& rect) {
            const auto paths = aapl_indexPathsForElementsInRect(*grid, rect);
            added.insert(added.end(), paths.begin(), paths.end());
        });
    const auto size = thumbnailSize();
    imageManager->startCachingImagesForAssets(assetsAtIndexPaths(added), size, photos::ImageContentMode::AspectFill,
                                              nullptr);
    imageManager->stopCachingImagesForAssets(assetsAtIndexPaths(removed), size, photos::ImageContentMode::AspectFill,
                                             nullptr);
    // Stored only after caching, so a skipped update keeps measuring from the last real one.
    previousPreheatRect = preheat;
}

void KXLibraryViewController::computeDifferenceBetweenRect(const base::Rect& oldRect, const base::Rect& newRect,
                                                           const std::function<void(const base::Rect&)>& removedHandler,
                                                           const std::function<void(const base::Rect&)>& addedHandler)
{
    // Disjoint rectangles: all of the new one is added, all of the old one removed.
    if (!oldRect.intersects(newRect)) {
        addedHandler(newRect);
        removedHandler(oldRect);
        return;
    }
    const double oldTop = oldRect.minY(), oldBottom = oldRect.maxY();
    const double newTop = newRect.minY(), newBottom = newRect.maxY();
    // Strips take the new rectangle's x and width; only vertical movement is measured.
    const auto strip = [&](double from, double to) { return base::Rect(newRect.minX(), from, newRect.width(), to - from); };
    // Old 0 to 1200, new 300 to 1500: added 1200 to 1500, removed 0 to 300, and the other two
    // tests fail.
    if (newBottom > oldBottom)
        addedHandler(strip(oldBottom, newBottom));
    if (oldTop > newTop)
        addedHandler(strip(newTop, oldTop));
    if (oldBottom > newBottom)
        removedHandler(strip(newBottom, oldBottom));
    if (newTop > oldTop)
        removedHandler(strip(oldTop, newTop));
}

std::vector<std::shared_ptr<photos::Asset>> KXLibraryViewController::assetsAtIndexPaths(
    const std::vector<ui::IndexPath>& indexPaths) const
{
    std::vector<std::shared_ptr<photos::Asset>> assets;
    for (const auto& indexPath : indexPaths)
        if (indexPath.item >= 0 && std::size_t(indexPath.item) < phLocalItems.size())
            assets.push_back(phLocalItems[std::size_t(indexPath.item)]);
    return assets;
}

// ---------------------------------------------------------------------------
// Album drop-down

int KXLibraryViewController::numberOfRowsInSection(ui::TableView&, int)
{
    // On the photos path row 0 is All Photos and row n is album n-1.
    return int(usesPhotosFramework() ? phAlbums.count() + 1 : albums.size());
}

std::optional<double> KXLibraryViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kAlbumRowHeight;
}

std::shared_ptr<ui::TableViewCell> KXLibraryViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath)
{
    const auto cell = std::static_pointer_cast<AlbumTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(AlbumTableViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        return cell;
    const auto row = std::size_t(indexPath.row());
    std::string name;
    bool selected = false;
    if (usesPhotosFramework()) {
        if (row == 0) {
            name = kAllPhotosTitle;
            selected = !phSelectedAlbum;
        } else if (const auto album = phAlbums.objectAtIndex(row - 1)) {
            name = album->localizedTitle();
            selected = phSelectedAlbum && *album == *phSelectedAlbum;
        }
    } else if (row < albums.size()) {
        name = albumName(albums[row]);
        // Dictionaries compare by value, so the row equal to the kept selection is marked.
        selected = selectedAlbum == albums[row];
    }
    if (const auto label = cell->nameLabel.lock())
        label->setText(name);
    if (selected)
        cell->setSelectedLayout();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(base::Color::clear());
    return cell;
}

void KXLibraryViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The drop-down closes before the grid reloads for the new choice.
    tableView.deselectRowAtIndexPath(indexPath, true);
    hideAlbumTable();
    selectAlbumRow(indexPath.row());
}

void KXLibraryViewController::selectAlbumRow(int row)
{
    bool changed = false;
    if (usesPhotosFramework()) {
        if (row == 0) {
            // All Photos is a change only when an album was chosen before.
            changed = phSelectedAlbum != nullptr;
            phSelectedAlbum = nullptr;
        } else if (const auto album = phAlbums.objectAtIndex(std::size_t(row - 1))) {
            changed = !phSelectedAlbum || !(*album == *phSelectedAlbum);
            phSelectedAlbum = album;
        }
    } else if (row >= 0 && std::size_t(row) < albums.size()) {
        changed = selectedAlbum != albums[std::size_t(row)];
        selectedAlbum = albums[std::size_t(row)];
    }
    // Choosing the album already shown does nothing.
    if (!changed)
        return;
    // Clearing first outdates any load still running for the old album.
    clearAssetsCollectionView();
    // The album starts at its top, its newest photo, wherever the one before was scrolled to.
    if (const auto grid = assetsCollectionView.lock())
        grid->setContentOffset({grid->contentOffset().x, grid->minimumContentOffset().y}, false);
    reloadSelectedAlbum();
    // Moves the selection mark in the list.
    albumsTableView->reloadData();
}

void KXLibraryViewController::headerTappedRightButton(KXHeaderView&, AnimatedFlatButton&)
{
    if (showingAlbums)
        hideAlbumTable();
    else
        showAlbumTable();
}

void KXLibraryViewController::dismissAlbumsView()
{
    if (showingAlbums)
        hideAlbumTable();
}

bool KXLibraryViewController::handleEscape()
{
    // Escape closes an open drop-down first; otherwise the default handling applies.
    if (!showingAlbums)
        return ui::ViewController::handleEscape();
    hideAlbumTable();
    return true;
}

double KXLibraryViewController::albumTableHeight(bool& scrolls)
{
    // Every row's height, capped by the room from the container's top to the view's bottom: 12
    // rows 50 high want 600, with 480 of room the table is 480 high and scrolls. Equal values also
    // scroll.
    const double wanted = kAlbumRowHeight * numberOfRowsInSection(*albumsTableView, 0);
    const double room = view()->frame().height() - albumsTableContainerView->frame().minY();
    scrolls = wanted >= room;
    return std::min(wanted, room);
}

void KXLibraryViewController::setAlbumTableHeight(double height, bool scrolls)
{
    const base::Rect f = albumsTableView->frame();
    // Only the table's own height; the container's height is set apart from it and clips the table
    // while smaller.
    albumsTableView->setFrame(base::Rect(f.minX(), f.minY(), f.width(), height));
    albumsTableView->setScrollEnabled(scrolls);
}

void KXLibraryViewController::setAlbumScrollsToTop(bool table, bool grid)
{
    // At most one of the two is on at a time; both are off while the drop-down moves.
    albumsTableView->setScrollsToTop(table);
    if (const auto collection = assetsCollectionView.lock())
        collection->setScrollsToTop(grid);
}

void KXLibraryViewController::showAlbumTable()
{
    // The button stays off during the animation, so a second tap cannot start a close midway.
    headerViewKX->setRightButtonEnabled(false);
    setAlbumScrollsToTop(false, false);
    bool scrolls = false;
    const double height = albumTableHeight(scrolls);
    // The table takes its full height before the container grows, so the animation uncovers rows
    // already in place.
    setAlbumTableHeight(height, scrolls);
    setTopRightButtonHideAppearance();
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    ui::View::animate(
        kAlbumAnimationDuration, 0, ui::AnimationCurve::EaseOut,
        [weak, height] {
            if (const auto self = weak.lock()) {
                const base::Rect f = self->albumsTableContainerView->frame();
                self->albumsTableContainerView->setFrame(base::Rect(f.minX(), f.minY(), f.width(), height));
            }
        },
        [weak](bool) {
            const auto self = weak.lock();
            if (!self)
                return;
            // Marked open only once fully open; the tap button works from then on.
            self->showingAlbums = true;
            self->headerViewKX->setRightButtonEnabled(true);
            self->albumsViewExtTapButton->setEnabled(true);
            self->setAlbumScrollsToTop(true, false);
        });
}

void KXLibraryViewController::hideAlbumTable()
{
    headerViewKX->setRightButtonEnabled(false);
    setAlbumScrollsToTop(false, false);
    setTopRightButtonShowAppearance();
    // Switched off at once, so the grid takes taps again while the drop-down closes.
    albumsViewExtTapButton->setEnabled(false);
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    ui::View::animate(
        kAlbumAnimationDuration, 0, ui::AnimationCurve::EaseInOut,
        [weak] {
            if (const auto self = weak.lock()) {
                const base::Rect f = self->albumsTableContainerView->frame();
                self->albumsTableContainerView->setFrame(base::Rect(f.minX(), f.minY(), f.width(), 0));
            }
        },
        [weak](bool) {
            const auto self = weak.lock();
            if (!self)
                return;
            // The closed state is recorded at the end, and the grid gets scroll-to-top back.
            self->showingAlbums = false;
            self->headerViewKX->setRightButtonEnabled(true);
            self->setAlbumScrollsToTop(false, true);
        });
}

void KXLibraryViewController::updateAlbumViewHeight()
{
    // Open from the moment it starts opening until it starts closing: a list that
    // changes while the drop-down closes must not hold it open.
    if (albumsTableContainerView->frame().height() == 0)
        return;
    bool scrolls = false;
    const double height = albumTableHeight(scrolls);
    // Resized at once rather than animated, so a list arriving while open snaps to its new size.
    setAlbumTableHeight(height, scrolls);
    const base::Rect f = albumsTableContainerView->frame();
    ui::View::performWithoutAnimation(
        [&] { albumsTableContainerView->setFrame(base::Rect(f.minX(), f.minY(), f.width(), height)); });
}

// ---------------------------------------------------------------------------
// Messages behind the grid

void KXLibraryViewController::showMissingPermissionsMessage()
{
    const double width = view()->frame().width();
    // The top label ends at the view's centre; the bottom label, 100 high, starts there.
    const double centreY = view()->frame().height() / 2;
    if (const auto top = backMessageTopLabel.lock()) {
        configureMessageLabel(*top, "Kadrix does not have\naccess to your photos",
                              graphics::Font::namedOrSystemFont("Gotham-Medium", 16));
        top->setFrame(base::Rect(0, centreY - 50, width, 50));
        top->setTextAlignment(graphics::TextAlignment::Center);
    }
    if (const auto bottom = backMessageBottomLabel.lock()) {
        configureMessageLabel(*bottom, howToAllowAccess(), graphics::Font::namedOrSystemFont("Gotham-Book", 15));
        bottom->setFrame(base::Rect(0, centreY, width, 100));
        bottom->setTextAlignment(graphics::TextAlignment::Center);
    }
    showBackMessage();
    showingNoPermissionsMessage = true;
}

void KXLibraryViewController::showNoPicturesMessage()
{
    if (const auto top = backMessageTopLabel.lock())
        configureMessageLabel(*top, "There are no images in this album", graphics::Font::namedOrSystemFont("Gotham", 14));
    // An empty album gets one line; the bottom label is emptied.
    if (const auto bottom = backMessageBottomLabel.lock())
        bottom->setText("");
    showBackMessage();
    showingNoPicturesMessage = true;
}

void KXLibraryViewController::showUnreadableLibraryMessage(const photos::Error& error)
{
    if (const auto top = backMessageTopLabel.lock())
        configureMessageLabel(*top, unreadableLibraryHeadline(error), graphics::Font::namedOrSystemFont("Gotham-Medium", 16));
    if (const auto bottom = backMessageBottomLabel.lock())
        configureMessageLabel(*bottom, error.message, graphics::Font::namedOrSystemFont("Gotham-Book", 15));
    showBackMessage();
    // The active observer tests this flag to try the library again.
    showingUnreadableLibraryMessage = true;
}

// The library's own failure says why; any other is missing access.
void KXLibraryViewController::showLoadingFailure(const std::optional<photos::Error>& error)
{
    if (error && isLibraryFailure(error->code))
        showUnreadableLibraryMessage(*error);
    else
        showMissingPermissionsMessage();
}

void KXLibraryViewController::showBackMessage()
{
    if (const auto image = backMessageImage.lock())
        image->setHidden(false);
    for (const auto& weakLabel : {backMessageTopLabel, backMessageBottomLabel})
        if (const auto label = weakLabel.lock())
            label->setHidden(false);
}

void KXLibraryViewController::hideBackMessage()
{
    if (const auto image = backMessageImage.lock())
        image->setHidden(true);
    for (const auto& weakLabel : {backMessageTopLabel, backMessageBottomLabel})
        if (const auto label = weakLabel.lock())
            label->setHidden(true);
    // All three flags are cleared together; photosFrameworkLoad and the active observer read them.
    showingNoPicturesMessage = false;
    showingNoPermissionsMessage = false;
    showingUnreadableLibraryMessage = false;
}
