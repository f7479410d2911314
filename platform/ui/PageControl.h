#pragma once

#include <memory>
#include <vector>

#include "base/Color.h"
#include "ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one bright, as the phone's page
// controls: a tap left or right of the middle moves one page that way and
// sends the value-changed actions.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(const base::Rect& frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    void setPageIndicatorTintColor(const base::Color& color);
    void setCurrentPageIndicatorTintColor(const base::Color& color);
    // The dots' size for a number of pages.
    static base::Size sizeForNumberOfPages(int pages);

    const std::vector<std::shared_ptr<View>>& dots() const { return dots_; }

    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

protected:
    explicit PageControl(const base::Rect& frame) : Control(frame) {}

private:
    void update();

    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    base::Color dotColor_ = base::Color::grey(1, 0.3);
    base::Color currentDotColor_ = base::Color::white();
    std::vector<std::shared_ptr<View>> dots_;
};

}  // namespace ui
