#include "editor/KXCollageCellLayer.h"

#include <cmath>
#include <functional>

#include "graphics/NamedImages.h"
#include "ui/Transaction.h"

namespace {

const base::Color kEmptyCellColor = base::Color::rgb(0.9, 0.9, 0.9, 0.5);

void withoutAnimation(const std::function<void()>& change)
{
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    change();
    ui::Transaction::commit();
}

}  // namespace

std::shared_ptr<KXCollageCellLayer> KXCollageCellLayer::create()
{
    auto layer = std::shared_ptr<KXCollageCellLayer>(new KXCollageCellLayer());
    layer->addSublayer(layer->imageLayer_);
    return layer;
}

KXCollageCellLayer::KXCollageCellLayer() : imageLayer_(ui::Layer::create())
{
    imageLayer_->setBackgroundColor(base::Color::clear());
    imageLayer_->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    imageLayer_->setContents(graphics::imageNamed("Add_Photo_Plus"));
    setMasksToBounds(true);
    setBackgroundColor(kEmptyCellColor);
}

void KXCollageCellLayer::setImage(std::shared_ptr<const graphics::Image> image)
{
    setBackgroundColor(base::Color::clear());
    imageLayer_->setContents(std::move(image));
    resetContentTransform();
}

void KXCollageCellLayer::setProcessedImage(std::shared_ptr<const graphics::Image> image)
{
    withoutAnimation([&] { imageLayer_->setContents(std::move(image)); });
}

void KXCollageCellLayer::setFrame(const base::Rect& frame)
{
    imageLayer_->setFrame({0, 0, frame.width(), frame.height()});
    ui::Layer::setFrame(frame);
}

void KXCollageCellLayer::resetContentTransform()
{
    setSublayerTransform(base::AffineTransform::identity());
}

void KXCollageCellLayer::setCellContentScale(double factor)
{
    withoutAnimation([&] { setSublayerTransform(sublayerTransform().scaled(factor, factor)); });
}

void KXCollageCellLayer::setCellContentRotation(double radians)
{
    withoutAnimation([&] { setSublayerTransform(sublayerTransform().rotated(radians)); });
}

void KXCollageCellLayer::setCellContentTranslation(base::Point delta)
{
    const base::AffineTransform t = sublayerTransform();
    const double theta = std::atan2(t.b, t.a);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double x = (delta.x * c + delta.y * s) / std::sqrt(t.a * t.a + t.c * t.c);
    const double y = (delta.y * c - delta.x * s) / std::sqrt(t.b * t.b + t.d * t.d);
    withoutAnimation([&] { setSublayerTransform(t.translated(x, y)); });
}
