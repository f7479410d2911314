#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Value.h"
#include "common/KXHeaderView.h"
#include "common/LibraryIdentifier.h"
#include "dispatch/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "photos/Asset.h"
#include "photos/AssetCollection.h"
#include "photos/AssetURL.h"
#include "photos/CachingImageManager.h"
#include "systemui/ImagePickerController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class KXLibraryViewController;

// The editor's side of the modal picker; it dismisses the picker in both cases.
class KXLibraryViewControllerDelegate {
public:
    virtual ~KXLibraryViewControllerDelegate() = default;
    virtual void libraryDidChooseImage(KXLibraryViewController& library, const std::shared_ptr<graphics::Image>& image,
                                       const std::optional<LibraryIdentifier>& identifier) = 0;
    virtual void libraryWantsDismiss(KXLibraryViewController& library) = 0;
};

// The photo picker: the first screen, and the screen the editor shows modally to
// fill a cell. It lists the library's albums in a drop-down under its header,
// shows the chosen album as a grid of square thumbnails three to a row, and
// hands a chosen photo (or one taken with the camera, or handed over by another
// program) upright to the editor. On system 8 and later it reads the Photos-style
// library, before 8 the assets library through KXPhoneLibraryManager.
// Its scene (LibraryScene) makes the grid, the message views and the camera button.
class KXLibraryViewController : public ui::ViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::ImagePickerControllerDelegate,
                                public KXHeaderViewDelegate {
public:
    static std::shared_ptr<KXLibraryViewController> create();
    ~KXLibraryViewController() override;

    // The pixel size of grid thumbnails, both sides the grid's item side in points;
    // set by each picker that loads on system 8 and later.
    static base::Size thumbnailSize();
    static constexpr double kAlbumRowHeight = 50;
    static constexpr double kAlbumAnimationDuration = 0.3;
    static constexpr const char* kAllPhotosTitle = "All Photos";

    bool isModal = false;
    std::weak_ptr<KXLibraryViewControllerDelegate> delegate;

    std::shared_ptr<photos::CachingImageManager> imageManager;
    base::Rect previousPreheatRect;

    // Outlets of the scene.
    std::weak_ptr<ui::ImageView> backMessageImage;
    std::weak_ptr<ui::Label> backMessageTopLabel;
    std::weak_ptr<ui::Label> backMessageBottomLabel;
    std::weak_ptr<ui::CollectionView> assetsCollectionView;
    std::weak_ptr<ui::Button> cameraButton;
    std::shared_ptr<KXHeaderView> headerViewKX;

    // The grid's photos: assets (system 8 and later) or addresses (before 8).
    // Each list is built apart and installed whole on the main queue.
    std::vector<std::shared_ptr<photos::Asset>> phLocalItems;
    std::vector<photos::AssetURL> items;
    photos::FetchResult<photos::AssetCollection> phAlbums;
    std::vector<base::Value::Dictionary> albums;
    // None: "All Photos".
    std::shared_ptr<photos::AssetCollection> phSelectedAlbum;
    std::optional<base::Value::Dictionary> selectedAlbum;

    std::shared_ptr<ui::View> albumsTableContainerView;
    std::shared_ptr<ui::Button> albumsViewExtTapButton;
    std::shared_ptr<ui::TableView> albumsTableView;

    std::shared_ptr<graphics::Image> selectedImage;
    std::optional<LibraryIdentifier> selectedImageIdentifier;
    std::shared_ptr<ui::ImagePickerController> activeImagePicker;

    bool needsLibraryRefresh = false;
    bool showingAlbums = false;
    bool showingNoPicturesMessage = false;
    bool showingNoPermissionsMessage = false;
    bool showingUnreadableLibraryMessage = false;

    // Where album lists are built (the global high-priority queue unless given another).
    void setLibraryQueue(std::shared_ptr<dispatch::Queue> queue) { libraryQueue_ = std::move(queue); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>& sender) override;
    // The open album drop-down closes first.
    bool handleEscape() override;

    // Grid.
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Album drop-down.
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void dismissAlbumsView();
    void applicationEnteredForeground();

    // The system camera.
    void cameraTap();
    void startChooseImage();
    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                            const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    // Hands an image from elsewhere to the editor, without an identifier.
    void openImage(std::shared_ptr<graphics::Image> image);
    void showNextView();
    void dismissView();

    bool checkPermissions();
    void initLibrary();
    void reloadSelectedAlbum();
    void clearAssetsCollectionView();
    void showAlbumTable();
    void hideAlbumTable();
    void updateAlbumViewHeight();
    void showMissingPermissionsMessage();
    void showNoPicturesMessage();
    void showUnreadableLibraryMessage(const photos::Error& error);
    void showLoadingFailure(const std::optional<photos::Error>& error);
    void hideBackMessage();
    void resetCachedAssets();
    void updateCachedAssets();

    // The strips of `newRect` that `oldRect` lacks (added) and of `oldRect` that
    // `newRect` lacks (removed), y growing downwards.
    static void computeDifferenceBetweenRect(const base::Rect& oldRect, const base::Rect& newRect,
                                             const std::function<void(const base::Rect&)>& removedHandler,
                                             const std::function<void(const base::Rect&)>& addedHandler);

private:
    KXLibraryViewController() = default;
    std::shared_ptr<KXLibraryViewController> sharedSelf();
    static bool usesPhotosFramework();

    void addHeader();
    void initExternalTapButtonForAlbums();
    void initAssetCollectionView();
    void initAlbumTable();
    void initBackMessage();
    void setTopLeftButtonAppearance();
    void setTopRightButtonShowAppearance();
    void setTopRightButtonHideAppearance();
    void showBackMessage();
    bool isOnScreen();

    void photosFrameworkInitLibrary();
    void avAssetInitLibrary();
    void photosFrameworkReloadSelectedAlbum();
    void avAssetReloadSelectedAlbum();
    void photosFrameworkLoad(bool withAlbumList);
    void installAlbumList(std::uint64_t generation, photos::FetchResult<photos::AssetCollection> albums);
    // An empty list with a reading error: the library could not be read.
    void installAlbumAssets(std::uint64_t generation, std::vector<std::shared_ptr<photos::Asset>> assets,
                            bool beforeScanEnds, const std::optional<photos::Error>& readingError);
    void installAlbumItems(std::uint64_t generation, std::vector<photos::AssetURL> addresses);
    void selectAlbumRow(int row);

    double albumTableHeight(bool& scrolls);
    void setAlbumTableHeight(double height, bool scrolls);
    void setAlbumScrollsToTop(bool table, bool grid);

    void choosePhotosFrameworkItem(std::size_t item);
    void chooseAssetsLibraryItem(std::size_t item);
    void handOver(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier);
    std::vector<std::shared_ptr<photos::Asset>> assetsAtIndexPaths(const std::vector<ui::IndexPath>& indexPaths) const;

    std::shared_ptr<dispatch::Queue> libraryQueue_;
    // Counts album loads; a list whose load is no longer the latest is dropped.
    std::uint64_t albumLoadGeneration_ = 0;
    // Counts album list loads, likewise.
    std::uint64_t albumListGeneration_ = 0;
    // The load whose photos were shown before its scan ended.
    std::uint64_t knownAssetsShown_ = 0;
    foundation::ObserverToken foregroundObserver_{};
    foundation::ObserverToken activeObserver_{};
};
