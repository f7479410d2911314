#include "components/ViewSnapshot.h"

#include "components/ImageEffects.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/View.h"

std::shared_ptr<graphics::Image> ViewSnapshot::getSnapshot(ui::View& view)
{
    ui::RenderOptions options;
    options.scale = ui::Screen::scale();
    options.opaque = false;
    return ui::Renderer::render(*view.layer(), options);
}

std::shared_ptr<graphics::Image> ViewSnapshot::getBlurredSnapshot(ui::View& view)
{
    const auto snapshot = getSnapshot(view);
    return snapshot ? ImageEffects::applySubtleEffect(*snapshot) : nullptr;
}
