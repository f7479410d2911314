#pragma once

#include <memory>

#include "content/PurchasePackageCellDelegate.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

// A row of the download list: the package's artwork, its title and content text
// on a strip, the download button, and the cover of a downloaded package.
class PurchasePackageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PurchaseCell";
    static std::shared_ptr<PurchasePackageCell> create();

    std::weak_ptr<PurchasePackageCellDelegate> delegate;
    std::shared_ptr<ui::Label> packageTitleLabel;
    std::shared_ptr<ui::Label> packageContentLabel;
    std::shared_ptr<ui::Button> purchaseButton;
    // The cover of a downloaded row, the strip under the texts, the frame of a backgrounds row.
    std::shared_ptr<ui::View> overlayView;
    std::shared_ptr<ui::View> overlayDisplayView;
    std::shared_ptr<ui::View> overlayBorderView;
    std::shared_ptr<ui::ImageView> packageImage;
    int row = 0;

    // The download button's action.
    void download(ui::Control& sender);
    void layoutSubviews() override;

private:
    PurchasePackageCell();
    void addSubviews();
};
