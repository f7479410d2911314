/*
 * Declares a cell whose constructor is private, so cells come only from create(), which also
 * places the three views. The getters return the shared views themselves, so callers set the image
 * and the texts by changing those views directly.
 */
#pragma once

#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

// A row of the camera's album list: the album's poster, name and item count.
class CWTableViewCell : public ui::TableViewCell {
public:
    static std::shared_ptr<CWTableViewCell> create(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& albumImage() const { return albumImage_; }
    const std::shared_ptr<ui::Label>& theTitle() const { return theTitle_; }
    const std::shared_ptr<ui::Label>& theDescription() const { return theDescription_; }

private:
    CWTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<ui::ImageView> albumImage_;
    std::shared_ptr<ui::Label> theTitle_;
    std::shared_ptr<ui::Label> theDescription_;
};
