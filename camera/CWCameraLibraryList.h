#pragma once

#include <memory>
#include <vector>

#include "camera/CWAlbum.h"
#include "camera/CWCameraContainerDelegate.h"
#include "camera/CWCameraViewControllerDelegate.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The camera's list of photo albums; a row opens that album's grid in its place.
class CWCameraLibraryList : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static std::shared_ptr<CWCameraLibraryList> create(std::weak_ptr<CWCameraContainerDelegate> containerDelegate);

    // Not read here: the grids this list opens never show the review screen.
    bool useCameraSegue = false;
    std::weak_ptr<CWCameraContainerDelegate> containerDelegate;
    // Handed on to the grids.
    std::weak_ptr<CWCameraViewControllerDelegate> delegate;

    // In row order: the camera roll first.
    const std::vector<CWAlbum>& albums() const { return albums_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& closeButton();
    const std::shared_ptr<ui::View>& topContainerBar();

    void close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    CWCameraLibraryList() = default;
    void addAlbum(const CWAlbum& album);

    std::vector<CWAlbum> albums_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::View> topContainerBar_;
    std::shared_ptr<ui::TableView> tableView_;
};
