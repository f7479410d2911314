/*
 * Lists the photo albums and opens the chosen one. viewDidLoad puts the bar, close button and
 * table on the view, moves the view down and asks CWLibraryManager for the albums. Each album that
 * arrives goes through addAlbum, which places it and posts a table reload to the main queue.
 * Choosing a row makes a CWCameraLibrary grid for that album and asks the container to switch to
 * it.
 */
#include "camera/CWCameraLibraryList.h"

#include "camera/CWAlbumScreenBar.h"
#include "camera/CWCameraLibrary.h"
#include "camera/CWLibraryManager.h"
#include "camera/CWTableViewCell.h"
#include "dispatch/Dispatch.h"
#include "ui/Application.h"

namespace {

constexpr const char* kCellIdentifier = "cellIdentifier";
// Every row is 80 points high.
constexpr double kRowHeight = 80;

}  // namespace

std::shared_ptr<CWCameraLibraryList> CWCameraLibraryList::create(
    std::weak_ptr<CWCameraContainerDelegate> containerDelegate)
{
    std::shared_ptr<CWCameraLibraryList> list(new CWCameraLibraryList());
    list->containerDelegate = std::move(containerDelegate);
    return list;
}

const std::shared_ptr<ui::Button>& CWCameraLibraryList::closeButton()
{
    if (!closeButton_) {
        // The button's action holds the list weakly, so the button it keeps does not keep the list
        // alive.
        std::weak_ptr<CWCameraLibraryList> weakSelf =
            std::static_pointer_cast<CWCameraLibraryList>(sharedController());
        closeButton_ = CWAlbumScreenBar::makeCloseButton([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->close();
        });
    }
    return closeButton_;
}

const std::shared_ptr<ui::View>& CWCameraLibraryList::topContainerBar()
{
    // The bar's width is read once, at the first call.
    if (!topContainerBar_)
        topContainerBar_ = CWAlbumScreenBar::makeTopContainerBar(view()->bounds().width(), "Albums");
    return topContainerBar_;
}

void CWCameraLibraryList::close()
{
    if (const auto container = containerDelegate.lock())
        container->backFromController(sharedController());
}

void CWCameraLibraryList::viewDidLoad()
{
    const auto& root = view();
    tableView_ = ui::TableView::create(CWAlbumScreenBar::installOn(*root, topContainerBar(), closeButton()));
    const auto self = std::static_pointer_cast<CWCameraLibraryList>(sharedController());
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setRowHeight(kRowHeight);
    tableView_->setBackgroundColor(root->backgroundColor());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView_->setSeparatorColor(base::Color::black());
    root->addSubview(tableView_);

    // Below the screen: the container's transition slides it up into place.
    base::Rect frame = root->frame();
    frame.origin.y += frame.height();
    root->setFrame(frame);

    std::weak_ptr<CWCameraLibraryList> weakSelf = self;
    // Each album the block brings is handled on its own; a failed or empty answer is skipped, as
    // is one that arrives after the list is gone.
    CWLibraryManager::sharedInstance().loadGroupsWithBlock(
        [weakSelf](bool success, const std::optional<CWAlbum>& album) {
            if (!success || !album)
                return;
            if (const auto list = weakSelf.lock())
                list->addAlbum(*album);
        });
}

void CWCameraLibraryList::addAlbum(const CWAlbum& album)
{
    // The saved-photos album goes to the front whenever it arrives; every other album is appended
    // in the order it arrives.
    if (album.type == CWAlbum::kSavedPhotosType)
        albums_.insert(albums_.begin(), album);
    else
        albums_.push_back(album);
    std::weak_ptr<CWCameraLibraryList> weakSelf = std::static_pointer_cast<CWCameraLibraryList>(sharedController());
    // albums_ has already changed at this point; only the reload waits for the main queue, and it
    // is skipped if the list is gone.
    dispatch::async(dispatch::mainQueue(), [weakSelf] {
        if (const auto list = weakSelf.lock())
            list->tableView_->reloadData();
    });
}

void CWCameraLibraryList::viewWillAppear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(true);
}

void CWCameraLibraryList::viewWillDisappear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(false);
}

int CWCameraLibraryList::numberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/)
{
    return int(albums_.size());
}

std::shared_ptr<ui::TableViewCell> CWCameraLibraryList::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath)
{
    // A reused cell that is not a CWTableViewCell is replaced by a new Subtitle cell.
    auto cell = std::dynamic_pointer_cast<CWTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = CWTableViewCell::create(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->setBackgroundColor(base::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // Row r shows albums_[r], with its name, its count and its image; at throws for a row past the
    // list.
    const CWAlbum& album = albums_.at(std::size_t(indexPath.row()));
    cell->theTitle()->setText(album.name);
    cell->theDescription()->setText(album.number);
    cell->albumImage()->setImage(album.image);
    return cell;
}

void CWCameraLibraryList::didSelectRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& indexPath)
{
    // The grid shares this list's container and delegate, so its close and its chosen items go to
    // the same places.
    auto grid = CWCameraLibrary::create(containerDelegate);
    grid->delegate = delegate;
    grid->useCameraSegue = false;
    grid->album = albums_.at(std::size_t(indexPath.row()));
    // Without a container the grid is made but never shown.
    if (const auto container = containerDelegate.lock())
        container->switchFromController(sharedController(), grid);
}
