#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/SystemPrompts.h"
#include "camera/MovieInspector.h"
#include "graphics/BitmapAllocation.h"
#include "systemui/ApplicationMain.h"

int main(int argc, char** argv)
{
    graphics::keepLargeBitmapsOnTheHeap();
    registerMainStoryboard();
    installSystemPrompts();
    // Before the photo library first scans, so that its videos have durations and stills.
    MovieInspector::install();
    return ui::applicationMain(argc, argv, [] { return AppDelegate::create(); });
}
