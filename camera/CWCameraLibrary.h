#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "base/Result.h"
#include "camera/CWAlbum.h"
#include "camera/CWCameraContainerDelegate.h"
#include "camera/CWCameraViewControllerDelegate.h"
#include "photos/AssetURL.h"
#include "photos/LibraryAsset.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ViewController.h"

// The photos and videos of one album in a grid, newest first. A chosen video
// goes to the delegate as a file in Documents, a chosen photo as an upright
// full-resolution image with its metadata.
class CWCameraLibrary : public ui::ViewController,
                        public ui::CollectionViewDataSource,
                        public ui::CollectionViewDelegate {
public:
    static std::shared_ptr<CWCameraLibrary> create(std::weak_ptr<CWCameraContainerDelegate> containerDelegate);

    // Copies the representation's bytes into a new file at the path, in chunks;
    // on any failure nothing is left at the path.
    static base::Result<void> copyRepresentationToFile(const photos::AssetRepresentation& representation,
                                                       const std::filesystem::path& path);

    // A chosen photo goes to the review screen first.
    bool useCameraSegue = false;
    std::weak_ptr<CWCameraContainerDelegate> containerDelegate;
    std::weak_ptr<CWCameraViewControllerDelegate> delegate;
    // Its name picks the album and titles the bar.
    CWAlbum album;

    // In display order: the album's last item first.
    const std::vector<photos::AssetURL>& items() const { return items_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<ui::Button>& closeButton();
    const std::shared_ptr<ui::View>& topContainerBar();
    const std::shared_ptr<ui::View>& loading();

    void close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

private:
    CWCameraLibrary() = default;
    std::weak_ptr<CWCameraLibrary> weakSelf();
    void showItems(const std::vector<photos::AssetURL>& albumItems);
    void handOver(const photos::LibraryAsset& asset);
    void handOverVideo(const photos::LibraryAsset& asset);
    void handOverPhoto(const photos::LibraryAsset& asset);
    void showAlert(const std::string& messageKey);

    std::vector<photos::AssetURL> items_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::View> topContainerBar_;
    std::shared_ptr<ui::View> loading_;
};
