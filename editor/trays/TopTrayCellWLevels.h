/*
 * Declares the level cell and the delegate it tells about intensity changes. The cell exposes its
 * current level (1 to 10, default 10), whether the levels overlay is showing, its index path and
 * its overlay views. The index path has to be set before steps reach the delegate, and resetCell
 * clears it. The delegate is held weakly. Intensities are reported through intensityForLevel, so
 * the delegate receives values from 0.82 to 1.0.
 */
#pragma once

#include <memory>
#include <optional>

#include "editor/trays/TopTrayCellWName.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/IndexPath.h"
#include "ui/PanGestureRecognizer.h"

class TopTrayCellWLevels;

class TopTrayCellWLevelsDelegate {
public:
    virtual ~TopTrayCellWLevelsDelegate() = default;
    // Called once for each single level step, with the intensity of the new level.
    virtual void cellAtIndexPathSelectedIntensity(TopTrayCellWLevels& cell, const ui::IndexPath& indexPath,
                                                  float intensity) = 0;
};

// A named item cell with an intensity level from 1 to 10, set by its up and
// down buttons or by vertical drags of 15 points a step. Cell template "TopTrayCellWLevels".
class TopTrayCellWLevels : public TopTrayCellWName, public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "TopTrayCellWLevels";
    static constexpr int kMinimumLevel = 1;
    static constexpr int kMaximumLevel = 10;
    // Points of vertical pan per level step. The pan translation is reset after each step.
    static constexpr double kDragStep = 15;

    // 0.8 + 0.02 x L.
    static float intensityForLevel(int level);
    // The nearest level of the intensity, within 1 to 10.
    static int levelForIntensity(float intensity);

    int currentLevel() const { return currentLevel_; }
    bool levelState() const { return levelState_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return panGestureRecognizer_; }
    std::shared_ptr<TopTrayCellWLevelsDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TopTrayCellWLevelsDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::View>& levelsView() const { return levelsView_; }
    const std::shared_ptr<ui::ImageView>& levelsViewBackground() const { return levelsViewBackground_; }
    const std::shared_ptr<ui::Label>& levelLabel() const { return levelLabel_; }
    const std::shared_ptr<ui::Button>& levelUpButton() const { return levelUpButton_; }
    const std::shared_ptr<ui::Button>& levelDownButton() const { return levelDownButton_; }
    const std::shared_ptr<const graphics::Image>& blurredBackgroundImage() const { return blurredBackgroundImage_; }
    const std::optional<ui::IndexPath>& cellIndexPath() const { return cellIndexPath_; }
    void setCellIndexPath(std::optional<ui::IndexPath> indexPath) { cellIndexPath_ = indexPath; }

    static std::shared_ptr<TopTrayCellWLevels> makeForNib(const base::Rect& frame);

    void awakeFromNib() override;
    void resetCell() override;
    void setButtonIcons();
    void setUpGestureRecognizers();
    void setNormalState();
    void setLevelsState();
    void setLevelsStateWithBackgroundImage(std::shared_ptr<const graphics::Image> image);
    void showBlurredBackground();
    void updateLevel();
    void tapLevelUp();
    void tapLevelDown();
    void handleSwipeUpFrom();
    void handleSwipeDownFrom();
    void increaseLevel();
    void decreaseLevel();
    void setLevelWithIntensity(float intensity);
    void handlePanGesture(ui::PanGestureRecognizer& recognizer);
    // The using declaration keeps the base class's other gestureRecognizerShouldBegin overloads
    // visible beside this override.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    using TopTrayCellWName::gestureRecognizerShouldBegin;

protected:
    explicit TopTrayCellWLevels(const base::Rect& frame);
    void buildLevelControls();
    void layoutContent() override;

private:
    void stepLevel(int step);
    void setControlsEnabled(bool enabled);

    // Starts at the top level, which is full intensity.
    int currentLevel_ = kMaximumLevel;
    // True while the overlay is shown. setLevelsStateWithBackgroundImage returns early when it is
    // already set.
    bool levelState_ = false;
    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer_;
    std::weak_ptr<TopTrayCellWLevelsDelegate> delegate_;
    std::shared_ptr<ui::View> levelsView_;
    std::shared_ptr<ui::ImageView> levelsViewBackground_;
    std::shared_ptr<ui::Label> levelLabel_;
    std::shared_ptr<ui::Button> levelUpButton_;
    std::shared_ptr<ui::Button> levelDownButton_;
    // The image shown behind the overlay: either the one passed in or a blur of the back view.
    // resetCell clears it.
    std::shared_ptr<const graphics::Image> blurredBackgroundImage_;
    // Empty until the owner sets it. stepLevel reports nothing without it.
    std::optional<ui::IndexPath> cellIndexPath_;
};
