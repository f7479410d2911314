#pragma once

#include <memory>

#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

// A debug screen that shows one image, reached only through the segue
// "TestView", which nothing performs.
class TestViewController : public ui::ViewController {
public:
    static std::shared_ptr<TestViewController> create();
    // The scene: the image filling the screen and a back button over its top left.
    static std::shared_ptr<ui::View> loadScene(TestViewController& controller);

    std::weak_ptr<ui::ImageView> imgView;
    std::weak_ptr<graphics::Image> img;

    void viewDidAppear(bool animated) override;
    void back();

private:
    TestViewController() = default;
};
