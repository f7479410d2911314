#pragma once

#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

// A row of the picker's album drop-down: the album's name, with a red dot
// before it while the album is the chosen one.
class AlbumTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AlbumTableViewCell";
    static constexpr double kNameX = 20;
    static constexpr double kSelectedNameX = 35;
    // Registers the cell template under its reuse identifier.
    static void registerNib();

    std::weak_ptr<ui::View> selectedIndicator;
    std::weak_ptr<ui::Label> nameLabel;

    void awakeFromNib() override;
    void prepareForReuse() override;
    // Marks the row as the chosen album.
    void setSelectedLayout();

private:
    AlbumTableViewCell();
    void moveNameLabelTo(double x);
};
