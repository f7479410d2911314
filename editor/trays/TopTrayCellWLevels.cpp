/*
 * Adds an intensity overlay to a named tray cell: a levels view over the cell picture with a
 * blurred or given background, up and down buttons, a level label and a vertical pan recognizer.
 * The cell starts in the normal state, with the overlay hidden and its controls disabled.
 * setLevelsState shows the overlay at level 10 with a short fade. Buttons, pans and swipes all go
 * through increaseLevel or decreaseLevel, which stop at 1 and 10. Each step tells the delegate the
 * new intensity for the cell's index path. makeForNib builds the name content before the level
 * controls, whose layout reads the cell image frame.
 */
#include "editor/trays/TopTrayCellWLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Format.h"
#include "components/ViewSnapshot.h"

namespace {

constexpr const char* kChevronUp = "\xef\x81\xb7";    // U+F077
constexpr const char* kChevronDown = "\xef\x81\xb8";  // U+F078
constexpr double kButtonHeight = 24;
constexpr double kFadeDuration = 0.1;

std::shared_ptr<ui::Button> levelButton()
{
    auto button = ui::Button::create(ui::ButtonType::System);
    button->titleLabel()->setFont(graphics::Font::namedOrSystemFont("fontawesome", 20));
    return button;
}

}  // namespace

float TopTrayCellWLevels::intensityForLevel(int level)
{
    // Level 10 gives 1.0 and level 1 gives 0.82.
    return 1.0f - (0.2f * (float(level) / -10.0f) + 0.2f);
}

int TopTrayCellWLevels::levelForIntensity(float intensity)
{
    // The level is (intensity - 0.8) x 50, rounded. Examples: 0.9 gives 5, 0.5 gives -15 and is
    // clamped to 1, and 1.2 gives 20 and is clamped to 10.
    const int level = int(std::lround((intensity - 1.0f + 0.2f) * 10.0f / 0.2f));
    return std::clamp(level, kMinimumLevel, kMaximumLevel);
}

std::shared_ptr<TopTrayCellWLevels> TopTrayCellWLevels::makeForNib(const base::Rect& frame)
{
    auto cell = std::shared_ptr<TopTrayCellWLevels>(new TopTrayCellWLevels(frame));
    cell->buildContent();
    cell->buildLevelControls();
    return cell;
}

TopTrayCellWLevels::TopTrayCellWLevels(const base::Rect& frame) : TopTrayCellWName(frame) {}

void TopTrayCellWLevels::buildLevelControls()
{
    levelsView_ = ui::View::create();
    levelsViewBackground_ = ui::ImageView::create();
    levelLabel_ = ui::Label::create();
    levelLabel_->setTextColor(base::Color::white());
    levelLabel_->setTextAlignment(graphics::TextAlignment::Center);
    levelUpButton_ = levelButton();
    levelDownButton_ = levelButton();
    // The button handlers hold the cell weakly, so a tap that arrives after the cell is gone does
    // nothing.
    const std::weak_ptr<TopTrayCellWLevels> weakSelf = std::static_pointer_cast<TopTrayCellWLevels>(sharedView());
    levelUpButton_->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (const auto self = weakSelf.lock())
            self->tapLevelUp();
    });
    levelDownButton_->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (const auto self = weakSelf.lock())
            self->tapLevelDown();
    });
    // The background is added first, so the label and buttons are drawn above it.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{levelsViewBackground_, levelLabel_,
                                                                             levelUpButton_, levelDownButton_})
        levelsView_->addSubview(view);
    backView()->addSubview(levelsView_);
    layoutContent();
}

void TopTrayCellWLevels::layoutContent()
{
    TopTrayCellWName::layoutContent();
    // Guards calls that come before buildLevelControls has created the level views. Those calls
    // get only the name layout.
    if (!levelsView_)
        return;
    const base::Rect picture = cellImage()->frame();
    const double width = picture.size.width;
    const double height = picture.size.height;
    levelsView_->setFrame(picture);
    levelsViewBackground_->setFrame({0, 0, width, height});
    levelUpButton_->setFrame({0, 0, width, kButtonHeight});
    // The label fills the gap between the two 24-point buttons. Example: a picture 80 points high
    // gives a label 32 points high at y 24. Pictures under 48 points high give it zero height.
    levelLabel_->setFrame({0, kButtonHeight, width, std::max(0.0, height - 2 * kButtonHeight)});
    levelDownButton_->setFrame({0, height - kButtonHeight, width, kButtonHeight});
}

void TopTrayCellWLevels::awakeFromNib()
{
    TopTrayCellWName::awakeFromNib();
    setButtonIcons();
    // The recognizer must exist before setNormalState runs, because setControlsEnabled enables or
    // disables it.
    setUpGestureRecognizers();
    setNormalState();
    resetCell();
    updateLevel();
}

void TopTrayCellWLevels::setButtonIcons()
{
    for (const auto& button : {levelUpButton_, levelDownButton_})
        button->setTintColor(base::Color::white());
    levelUpButton_->setTitle(std::string(kChevronUp));
    levelDownButton_->setTitle(std::string(kChevronDown));
}

void TopTrayCellWLevels::setUpGestureRecognizers()
{
    const std::weak_ptr<TopTrayCellWLevels> weakSelf = std::static_pointer_cast<TopTrayCellWLevels>(sharedView());
    panGestureRecognizer_ = ui::PanGestureRecognizer::create([weakSelf](ui::GestureRecognizer& recognizer) {
        if (const auto self = weakSelf.lock())
            self->handlePanGesture(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    panGestureRecognizer_->setDelegate(std::static_pointer_cast<TopTrayCellWLevels>(sharedView()));
    addGestureRecognizer(panGestureRecognizer_);
}

void TopTrayCellWLevels::resetCell()
{
    levelsViewBackground_->setImage(nullptr);
    // Without an index path, later steps change the level but do not reach the delegate until a
    // new path is set.
    setCellIndexPath(std::nullopt);
    currentLevel_ = kMaximumLevel;
    blurredBackgroundImage_.reset();
    setNormalState();
}

void TopTrayCellWLevels::setControlsEnabled(bool enabled)
{
    panGestureRecognizer_->setEnabled(enabled);
    levelUpButton_->setEnabled(enabled);
    levelDownButton_->setEnabled(enabled);
}

void TopTrayCellWLevels::setNormalState()
{
    levelsView_->setHidden(true);
    setControlsEnabled(false);
    levelState_ = false;
}

void TopTrayCellWLevels::setLevelsState()
{
    setLevelsStateWithBackgroundImage(nullptr);
}

void TopTrayCellWLevels::setLevelsStateWithBackgroundImage(std::shared_ptr<const graphics::Image> image)
{
    // A second call while the overlay is already shown keeps the current level and background
    // instead of resetting to 10.
    if (levelState_)
        return;
    currentLevel_ = kMaximumLevel;
    updateLevel();
    setControlsEnabled(true);
    levelState_ = true;
    if (image) {
        levelsViewBackground_->setImage(image);
        // Both paths leave blurredBackgroundImage_ set: here to the given image, otherwise to the
        // snapshot.
        blurredBackgroundImage_ = std::move(image);
    } else {
        showBlurredBackground();
    }
    levelsView_->setHidden(false);
    // Alpha is forced to 0 without animation, so the 0.1 s fade starts from transparent even on a
    // reused view that was left at 1.
    ui::View::performWithoutAnimation([this] { levelsView_->setAlpha(0); });
    ui::View::animate(kFadeDuration, [this] { levelsView_->setAlpha(1); });
}

void TopTrayCellWLevels::showBlurredBackground()
{
    // setLevelsStateWithBackgroundImage calls this while levelsView_ is still hidden.
    blurredBackgroundImage_ = ViewSnapshot::getBlurredSnapshot(*backView());
    levelsViewBackground_->setImage(blurredBackgroundImage_);
}

void TopTrayCellWLevels::updateLevel()
{
    // At level 10 the up button is hidden, and at level 1 the down button is hidden.
    levelUpButton_->setHidden(currentLevel_ >= kMaximumLevel);
    levelDownButton_->setHidden(currentLevel_ <= kMinimumLevel);
    levelLabel_->setText(base::format("%d", currentLevel_));
}

void TopTrayCellWLevels::tapLevelUp()
{
    increaseLevel();
}

void TopTrayCellWLevels::tapLevelDown()
{
    decreaseLevel();
}

void TopTrayCellWLevels::handleSwipeUpFrom()
{
    increaseLevel();
}

void TopTrayCellWLevels::handleSwipeDownFrom()
{
    decreaseLevel();
}

void TopTrayCellWLevels::increaseLevel()
{
    if (currentLevel_ < kMaximumLevel)
        stepLevel(1);
}

void TopTrayCellWLevels::decreaseLevel()
{
    if (currentLevel_ > kMinimumLevel)
        stepLevel(-1);
}

void TopTrayCellWLevels::stepLevel(int step)
{
    currentLevel_ += step;
    updateLevel();
    const auto owner = delegate();
    // The local level changes even when no delegate or index path is there to hear it.
    if (owner && cellIndexPath())
        owner->cellAtIndexPathSelectedIntensity(*this, *cellIndexPath(), intensityForLevel(currentLevel_));
}

void TopTrayCellWLevels::setLevelWithIntensity(float intensity)
{
    // Unlike stepLevel, this does not call the delegate, so setting the level from a stored
    // intensity is not echoed back.
    currentLevel_ = levelForIntensity(intensity);
    updateLevel();
}

void TopTrayCellWLevels::handlePanGesture(ui::PanGestureRecognizer& recognizer)
{
    const double y = recognizer.translationInView(this).y;
    // Only drags beyond 15 points count. The translation is reset at each step, so each further 15
    // points gives another step. Example: a steady 40-point upward drag gives two steps.
    if (std::abs(y) <= kDragStep)
        return;
    recognizer.setTranslation({0, 0}, this);
    // Negative y means an upward drag, which raises the level.
    if (y < 0)
        increaseLevel();
    else
        decreaseLevel();
}

bool TopTrayCellWLevels::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer)
{
    if (&recognizer != panGestureRecognizer_.get())
        return true;
    const base::Point velocity = panGestureRecognizer_->velocityInView(this);
    // The pan starts only when vertical speed beats horizontal speed, so mostly horizontal drags
    // are not taken by this recognizer.
    return std::abs(long(velocity.x)) < std::abs(long(velocity.y));
}
