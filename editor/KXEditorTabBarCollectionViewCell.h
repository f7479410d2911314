#pragma once

#include <memory>

#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// One button of the editor's tab bar: an icon with its title under it. Two
// templates share the reuse identifier: the large one for screens taller than
// 480 points, the small one for the others.
class KXEditorTabBarCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "EditorTabBarCell";
    static constexpr const char* kLargeNibName = "KXEditorTabBarCollectionViewCell";
    static constexpr const char* kSmallNibName = "KXEditorTabBarCollectionViewCellSmall";
    // Registers both templates under their names.
    static void registerNibs();

    std::weak_ptr<ui::ImageView> imageView;
    std::weak_ptr<ui::Label> bottomLabel;

    void awakeFromNib() override;
    void prepareForReuse() override;

private:
    // Where the icon and the title lie in one template.
    struct Placement {
        base::Rect icon;
        base::Rect title;
        double fontSize;
    };

    KXEditorTabBarCollectionViewCell();
    static std::shared_ptr<ui::View> makeFromTemplate(const Placement& placement);
};
