#pragma once

#include <memory>
#include <optional>

#include "editor/trays/TopTrayCellWName.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"

class TopTrayCellWLevelsButton;

class TopTrayCellWLevelsButtonDelegate {
public:
    virtual ~TopTrayCellWLevelsButtonDelegate() = default;
    virtual void tappedLevelsFromCell(TopTrayCellWLevelsButton& cell, const ui::IndexPath& indexPath) = 0;
};

// A named item cell with a level button; its level state changes nothing, so
// the button is never shown nor tappable. Cell template "TopTrayCellWLevelsButton".
class TopTrayCellWLevelsButton : public TopTrayCellWName {
public:
    static constexpr const char* kNibName = "TopTrayCellWLevelsButton";

    std::shared_ptr<TopTrayCellWLevelsButtonDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TopTrayCellWLevelsButtonDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::View>& levelsView() const { return levelsView_; }
    const std::shared_ptr<ui::Label>& levelsIcon() const { return levelsIcon_; }
    const std::shared_ptr<ui::Button>& levelButton() const { return levelButton_; }
    const std::optional<ui::IndexPath>& cellIndexPath() const { return cellIndexPath_; }
    void setCellIndexPath(std::optional<ui::IndexPath> indexPath) { cellIndexPath_ = indexPath; }

    static std::shared_ptr<TopTrayCellWLevelsButton> makeForNib(const base::Rect& frame);

    void awakeFromNib() override;
    void resetCell() override;
    void setUI();
    void setNormalState();
    void setLevelsState();
    void tapLevels();

protected:
    explicit TopTrayCellWLevelsButton(const base::Rect& frame);
    void buildLevelControls();

private:
    std::weak_ptr<TopTrayCellWLevelsButtonDelegate> delegate_;
    std::shared_ptr<ui::View> levelsView_;
    std::shared_ptr<ui::Label> levelsIcon_;
    std::shared_ptr<ui::Button> levelButton_;
    std::optional<ui::IndexPath> cellIndexPath_;
};
