/*
 * Second build step of the tray base: the base is clear and clipped, with a white band pinned to
 * its bottom edge.
 */
#include "editor/trays/KXBottomTray.h"

#include "common/KXColorCommon.h"
#include "common/KXSizeCommon.h"

KXBottomTray::KXBottomTray(const base::Rect& frame) : ui::View(frame) {}

void KXBottomTray::initWithFrame()
{
    setBackgroundColor(std::nullopt);
    setClipsToBounds(true);
    const double bandHeight = KXSizeCommon::editorTabBarHeight();
    // The band sits at bounds height minus band height; a band 40 high in a 109-high tray starts
    // at y 69.
    backgroundView_ = ui::View::create({0, bounds().size.height - bandHeight, bounds().size.width, bandHeight});
    backgroundView_->setBackgroundColor(KXColorCommon::whiteColor());
    addSubview(backgroundView_);
}
