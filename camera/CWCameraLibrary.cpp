/*
 * Shows one album's assets in a grid and hands a chosen one on. viewDidLoad puts the bar, close
 * button, collection view and a loading overlay on the view. viewDidAppear asks CWLibraryManager
 * for the album's asset URLs, which showItems stores and reloads. Each cell fetches its thumbnail
 * on its own and keeps it only if it still shows the same URL. A selection fetches the asset
 * again: a video is copied to the final video path off the main thread, and a photo is handed over
 * at once, to the review screen or to the delegate. Callbacks that reach back to the screen hold
 * it weakly.
 */
#include "camera/CWCameraLibrary.h"

#include <algorithm>
#include <unistd.h>

#include "base/Log.h"
#include "camera/CWAlbumScreenBar.h"
#include "camera/CWCameraLocalizedString.h"
#include "camera/CWCameraSegueViewController.h"
#include "camera/CWCollectionViewCell.h"
#include "camera/CWCollectionViewFlowLayout.h"
#include "camera/CWLibraryManager.h"
#include "camera/ImageCrop.h"
#include "common/Common.h"
#include "dispatch/Dispatch.h"
#include "photos/AtomicFile.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace {

// Cells are registered and dequeued under this one identifier, so both uses must match.
constexpr const char* kItemIdentifier = "ItemIdentifier";
constexpr double kLoadingSide = 100;
constexpr double kLoadingCornerRadius = 10;
constexpr double kLoadingAlpha = 0.7;
// 1 << 20 bytes, one mebibyte per read.
constexpr std::size_t kCopyChunk = 1 << 20;

// Every byte of the representation, chunk by chunk, each read and write checked.
photos::FileFiller representationBytes(const photos::AssetRepresentation& representation)
{
    // The filler refers to the representation, so it must run while that is alive;
    // copyRepresentationToFile passes it straight to createFileAtomically.
    return [&representation](int fd) {
        std::vector<std::uint8_t> chunk(kCopyChunk);
        const std::int64_t size = representation.size();
        for (std::int64_t offset = 0; offset < size;) {
            photos::Error error;
            // A 2.5 MiB representation is read as 1 MiB, 1 MiB and 0.5 MiB; offset advances by
            // what was actually read.
            const std::size_t wanted = std::size_t(std::min<std::int64_t>(size - offset, std::int64_t(kCopyChunk)));
            const std::size_t read = representation.getBytes(chunk.data(), offset, wanted, &error);
            // A read of zero bytes would never advance offset, so it ends the copy as a failure.
            if (read == 0) {
                base::log("The video cannot be read: %@", error.description());
                return false;
            }
            // write may take only part of the chunk; the loop goes on with the rest until all of
            // it is written.
            for (std::size_t written = 0; written < read;) {
                const ssize_t n = ::write(fd, chunk.data() + written, read - written);
                // An interrupted write is retried; any other error or a zero-byte write fails the
                // copy.
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                written += std::size_t(n);
            }
            offset += std::int64_t(read);
        }
        return true;
    };
}

}  // namespace

std::shared_ptr<CWCameraLibrary> CWCameraLibrary::create(std::weak_ptr<CWCameraContainerDelegate> containerDelegate)
{
    std::shared_ptr<CWCameraLibrary> grid(new CWCameraLibrary());
    grid->containerDelegate = std::move(containerDelegate);
    return grid;
}

base::Result<void> CWCameraLibrary::copyRepresentationToFile(const photos::AssetRepresentation& representation,
                                                             const std::filesystem::path& path)
{
    return photos::createFileAtomically(path, representationBytes(representation));
}

std::weak_ptr<CWCameraLibrary> CWCameraLibrary::weakSelf()
{
    return std::static_pointer_cast<CWCameraLibrary>(sharedController());
}

const std::shared_ptr<ui::Button>& CWCameraLibrary::closeButton()
{
    // Built on first use; its action holds the screen weakly, so the button kept in closeButton_
    // does not keep its screen alive.
    if (!closeButton_)
        closeButton_ = CWAlbumScreenBar::makeCloseButton([weak = weakSelf()] {
            if (const auto self = weak.lock())
                self->close();
        });
    return closeButton_;
}

const std::shared_ptr<ui::View>& CWCameraLibrary::topContainerBar()
{
    // The width and album.name are read once, at the first call; a later album change does not
    // retitle a bar that already exists.
    if (!topContainerBar_)
        topContainerBar_ = CWAlbumScreenBar::makeTopContainerBar(view()->bounds().width(), album.name);
    return topContainerBar_;
}

const std::shared_ptr<ui::View>& CWCameraLibrary::loading()
{
    if (!loading_) {
        // A 100-point square with rounded corners, black at 0.7 alpha, with a white spinner at its
        // middle.
        loading_ = ui::View::create(base::Rect(0, 0, kLoadingSide, kLoadingSide));
        loading_->layer()->setCornerRadius(kLoadingCornerRadius);
        loading_->setBackgroundColor(base::Color::black().withAlpha(kLoadingAlpha));
        auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
        indicator->setCenter({kLoadingSide / 2, kLoadingSide / 2});
        indicator->startAnimating();
        loading_->addSubview(indicator);
    }
    return loading_;
}

void CWCameraLibrary::close()
{
    if (const auto container = containerDelegate.lock())
        container->backFromController(sharedController());
}

void CWCameraLibrary::viewDidLoad()
{
    const auto& root = view();
    // The collection view takes the rectangle that installOn returns after placing the bar and
    // close button on the root view.
    collectionView_ = ui::CollectionView::create(CWAlbumScreenBar::installOn(*root, topContainerBar(), closeButton()),
                                                 CWCollectionViewFlowLayout::create());
    // The controller is its own delegate and data source, held weakly.
    const auto self = weakSelf().lock();
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setBackgroundColor(root->backgroundColor());
    collectionView_->registerClass(kItemIdentifier, [] { return CWCollectionViewCell::create(base::Rect(0, 0, 79, 79)); });
    root->addSubview(collectionView_);

    loading()->setCenter({root->bounds().midX(), root->bounds().midY()});
    root->addSubview(loading());
}

void CWCameraLibrary::viewWillAppear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(true);
    // Off to the right: the container's transition slides it in.
    base::Rect frame = view()->frame();
    frame.origin.x += frame.width();
    view()->setFrame(frame);
}

void CWCameraLibrary::viewWillDisappear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(false);
}

void CWCameraLibrary::viewDidAppear(bool /*animated*/)
{
    CWLibraryManager::sharedInstance().loadAssetsForAlbumName(
        album.name, [weak = weakSelf()](bool success, const std::optional<std::vector<photos::AssetURL>>& albumItems) {
            // On failure, or without a list, nothing on the screen changes.
            if (!success || !albumItems)
                return;
            // The library answers on the main queue; the screen is changed only there, if it is still there.
            dispatch::async(dispatch::mainQueue(), [weak, items = *albumItems] {
                if (const auto self = weak.lock())
                    self->showItems(items);
            });
        });
}

void CWCameraLibrary::showItems(const std::vector<photos::AssetURL>& albumItems)
{
    // The overlay goes whether the album is empty or not.
    loading()->removeFromSuperview();
    if (albumItems.empty()) {
        showAlert("pickerimage.nophoto");
        return;
    }
    // Shown again after the review screen, the album is not listed twice.
    items_.assign(albumItems.rbegin(), albumItems.rend());
    collectionView_->reloadData();
}

void CWCameraLibrary::showAlert(const std::string& messageKey)
{
    // Title and message come from the CWCamera table, and the alert has a single "Ok" button.
    ui::AlertView::create(CWCameraLocalizedString("general.error.title"), CWCameraLocalizedString(messageKey), {}, "Ok")->show();
}

int CWCameraLibrary::numberOfItemsInSection(ui::CollectionView& /*collectionView*/, int /*section*/)
{
    return int(items_.size());
}

std::shared_ptr<ui::CollectionViewCell> CWCameraLibrary::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<CWCollectionViewCell>(
        collectionView.dequeueReusableCell(kItemIdentifier, indexPath));
    // Cleared first, so a reused cell does not show the previous item's thumbnail while the new
    // one loads.
    cell->itemImage()->setImage(nullptr);
    if (items_.empty())
        return cell;
    // at throws for an index past the list.
    const photos::AssetURL url = items_.at(std::size_t(indexPath.item));
    // The callback checks this URL before it fills the cell.
    cell->setAssetURL(url);
    std::weak_ptr<CWCollectionViewCell> weakCell = cell;
    CWLibraryManager::defaultAssetsLibrary()->assetForURL(
        url,
        [weakCell, url](const std::shared_ptr<photos::LibraryAsset>& asset) {
            const auto cell = weakCell.lock();
            // A cell reused for another item meanwhile waits for that item's answer.
            if (!asset || !cell || cell->assetURL() != url)
                return;
            cell->itemImage()->setImage(asset->thumbnail());
            // Only a video shows a duration; any other asset passes nullopt.
            cell->showVideoDuration(asset->type() == photos::AssetType::Video ? std::optional(asset->duration())
                                                                              : std::nullopt);
        },
        [](const photos::Error&) {});
    return cell;
}

void CWCameraLibrary::didSelectItemAtIndexPath(ui::CollectionView& /*collectionView*/, const ui::IndexPath& indexPath)
{
    const photos::AssetURL url = items_.at(std::size_t(indexPath.item));
    // The work is posted to the main queue and skipped if the screen is gone by then; the overlay
    // is put back on top while the asset loads.
    dispatch::async(dispatch::mainQueue(), [weak = weakSelf(), url] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->view()->addSubview(self->loading());
        CWLibraryManager::defaultAssetsLibrary()->assetForURL(
            url,
            [weak](const std::shared_ptr<photos::LibraryAsset>& asset) {
                if (const auto self = weak.lock(); self && asset)
                    self->handOver(*asset);
            },
            [](const photos::Error&) {});
    });
}

void CWCameraLibrary::handOver(const photos::LibraryAsset& asset)
{
    // A video removes the overlay itself once its copy ends; a photo has it removed as soon as it
    // has been handed over.
    if (asset.type() == photos::AssetType::Video) {
        handOverVideo(asset);
        return;
    }
    handOverPhoto(asset);
    loading()->removeFromSuperview();
}

// The copy runs off the main thread; the screen hears of it back on the main queue.
void CWCameraLibrary::handOverVideo(const photos::LibraryAsset& asset)
{
    const std::string path = Common::getFinalVideoFilePath();
    // Whatever is at the final video path is deleted before the copy starts.
    Common::deleteVideoWithPath(path);
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default),
                    [weak = weakSelf(), representation = asset.defaultRepresentation(), path] {
                        const auto copied = copyRepresentationToFile(*representation, path);
                        if (!copied)
                            base::log("The video could not be copied to %@: %@", path, copied.error().message);
                        dispatch::async(dispatch::mainQueue(), [weak, ok = copied.ok(), path] {
                            const auto self = weak.lock();
                            if (!self)
                                return;
                            self->loading()->removeFromSuperview();
                            // A failed copy shows an alert, and the delegate is not told.
                            if (!ok) {
                                self->showAlert("pickervideo.copyfailed");
                                return;
                            }
                            if (const auto receiver = self->delegate.lock())
                                receiver->captureVideoDidFinish(path);
                        });
                    });
}

void CWCameraLibrary::handOverPhoto(const photos::LibraryAsset& asset)
{
    const auto representation = asset.defaultRepresentation();
    // Without a full-resolution image, rotateUIImage receives null.
    const auto stored = representation->fullResolutionImage();
    const auto upright = ImageCrop::rotateUIImage(
        stored ? graphics::Image::create(stored->bitmap(), representation->scale(), asset.orientation()) : nullptr);
    const auto metadata = representation->metadata();
    // The review screen gets the image, its metadata and the delegate; it is shown only if this
    // screen sits in a navigation controller.
    if (useCameraSegue) {
        auto review = CWCameraSegueViewController::create();
        review->capturedImage = upright;
        review->capturedImageMetadata = metadata;
        review->delegate = delegate;
        if (const auto navigation = navigationController())
            navigation->pushViewController(review, true);
        return;
    }
    // Otherwise the delegate receives the image directly, with false as the third argument.
    if (const auto receiver = delegate.lock())
        receiver->captureImageDidFinish(upright, metadata, false);
}
