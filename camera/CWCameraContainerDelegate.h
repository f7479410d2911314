#pragma once

#include <memory>

namespace ui {
class ViewController;
}
class CWCameraLibraryList;

// How the camera's screens ask the container to move between them.
class CWCameraContainerDelegate {
public:
    virtual ~CWCameraContainerDelegate() = default;

    virtual void setLibraryListViewController(const std::shared_ptr<CWCameraLibraryList>& list) = 0;
    // Back from the screen: the album grid to the album list, anything else to the camera.
    virtual void backFromController(const std::shared_ptr<ui::ViewController>& from) = 0;
    virtual void switchFromController(const std::shared_ptr<ui::ViewController>& from,
                                      const std::shared_ptr<ui::ViewController>& to) = 0;
};
