#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

// The share targets by number, in the order of their numbers; the number is also the cell style.
enum KXShareCellType : int {
    KXShareCellTypeInstagram = 0,
    KXShareCellTypeGallery = 1,
    KXShareCellTypeTwitter = 2,
    KXShareCellTypeFacebook = 3,
    KXShareCellTypeWhatsapp = 4,
    KXShareCellTypeWeibo = 5,
    KXShareCellTypeWeChat = 6,
    KXShareCellTypeSMS = 7,
    KXShareCellTypeEmail = 8,
    KXShareCellTypeOthers = 9,
};

// A row of the share screen: the target's logo and name.
class KXShareCell : public ui::TableViewCell {
public:
    static std::shared_ptr<KXShareCell> create();

    // Any other number leaves the cell as it is.
    void setCellStyle(int style);
    void prepareForReuse() override;

    const std::shared_ptr<ui::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

    static constexpr const char* kReuseIdentifier = "KXShareCell";

private:
    KXShareCell();
    void awakeFromNib();
    void setAppearance(const std::string& name, const std::string& logo);

    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
