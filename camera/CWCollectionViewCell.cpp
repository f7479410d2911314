/*
 * Builds the album grid cell and formats video durations. The constructor lays out a thumbnail
 * filling the cell, and along its bottom edge a gradient shadow, a video icon and a duration
 * label, the three marks starting hidden at alpha 0. create then adds all four to the content
 * view. showVideoDuration shows or hides the marks together and sets the label from durationText.
 */
#include "camera/CWCollectionViewCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/NamedImages.h"

namespace {

constexpr double kShadowHeight = 20;
constexpr double kShadowAlpha = 0.7;
constexpr double kMarkCentreFromBottom = 8;
constexpr double kSecondsPerHour = 3600;
// From 600 seconds on, minutes print with two digits.
constexpr int kTwoDigitMinutesFrom = 600;

std::shared_ptr<ui::ImageView> markImage(const base::Rect& frame, const std::string& name)
{
    auto view = ui::ImageView::create(frame);
    view->setImage(graphics::imageNamed(name));
    view->setAlpha(0);
    return view;
}

}  // namespace

std::shared_ptr<CWCollectionViewCell> CWCollectionViewCell::create(const base::Rect& frame)
{
    // The constructor is private, so the shared_ptr is made from new, and the subviews are added
    // once construction and build() are done.
    std::shared_ptr<CWCollectionViewCell> cell(new CWCollectionViewCell(frame));
    cell->build();
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             cell->itemImage_, cell->videoShadow_, cell->videoIcon_, cell->videoDuration_})
        cell->contentView()->addSubview(view);
    return cell;
}

CWCollectionViewCell::CWCollectionViewCell(const base::Rect& frame) : ui::CollectionViewCell(frame)
{
    const double width = frame.width(), height = frame.height();

    itemImage_ = ui::ImageView::create(base::Rect(0, 0, width, height));
    itemImage_->setBackgroundColor(base::Color::clear());
    itemImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    itemImage_->setClipsToBounds(true);

    videoShadow_ = markImage(base::Rect(0, 0, width, kShadowHeight), "camera_video_item_gradient");
    videoShadow_->setCenter({width / 2, height - kShadowHeight / 2});
    videoShadow_->setContentMode(ui::ContentMode::ScaleAspectFill);

    videoIcon_ = markImage(base::Rect(0, 0, 12, 8), "camera_video_item_icon");
    videoIcon_->setCenter({10, height - kMarkCentreFromBottom});
    videoIcon_->setBackgroundColor(base::Color::clear());

    videoDuration_ = ui::Label::create(base::Rect(0, 0, 40, 10));
    videoDuration_->setCenter({width - 24, height - kMarkCentreFromBottom});
    videoDuration_->setBackgroundColor(base::Color::clear());
    videoDuration_->setTextColor(base::Color::white());
    videoDuration_->setFont(graphics::Font::namedOrSystemFont("Avenir-Medium", 12));
    videoDuration_->setTextAlignment(ui::TextAlignment::Right);
    videoDuration_->setAlpha(0);
}

std::string CWCollectionViewCell::durationText(double seconds)
{
    // Negative input counts as 0, fractions are dropped and whole hours removed. Example: 3725.9
    // becomes 3725, then 125 seconds, printed "2:05"; 600 prints "10:00".
    const int s = int(std::fmod(std::floor(std::max(0.0, seconds)), kSecondsPerHour));
    char text[16];
    std::snprintf(text, sizeof text, s < kTwoDigitMinutesFrom ? "%.1d:%.2d" : "%.2d:%.2d", s / 60, s % 60);
    return text;
}

void CWCollectionViewCell::showVideoDuration(std::optional<double> seconds)
{
    videoIcon_->setAlpha(seconds ? 1 : 0);
    // The shadow is only partly opaque, at 0.7, behind the white text.
    videoShadow_->setAlpha(seconds ? kShadowAlpha : 0);
    videoDuration_->setAlpha(seconds ? 1 : 0);
    videoDuration_->setText(seconds ? durationText(*seconds) : std::string());
}
