/*
 * Builds a table cell with a 78-point image view at the left and two white labels to its right, a
 * 19-point title over a 17-point description. The constructor only makes the three views; create()
 * runs build() and then adds them as subviews.
 */
#include "camera/CWTableViewCell.h"

namespace {

std::shared_ptr<ui::Label> whiteLabel(const base::Rect& frame, double fontSize)
{
    auto label = ui::Label::create(frame);
    label->setFont(graphics::Font::namedOrSystemFont("Avenir-Book", fontSize));
    label->setTextColor(base::Color::white());
    label->setBackgroundColor(base::Color::clear());
    return label;
}

}  // namespace

// The labels start at x 90, nine points past the image's right edge at 81, and the description's
// row begins at y 40, where the title's row ends.
CWTableViewCell::CWTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier),
      albumImage_(ui::ImageView::create(base::Rect(3, 1, 78, 78))),
      theTitle_(whiteLabel(base::Rect(90, 20, 200, 20), 19)),
      theDescription_(whiteLabel(base::Rect(90, 40, 200, 20), 17))
{
}

std::shared_ptr<CWTableViewCell> CWTableViewCell::create(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
{
    std::shared_ptr<CWTableViewCell> cell(new CWTableViewCell(style, reuseIdentifier));
    cell->build();
    cell->addSubview(cell->albumImage_);
    cell->addSubview(cell->theTitle_);
    cell->addSubview(cell->theDescription_);
    return cell;
}
