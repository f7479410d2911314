#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/SystemPrompts.h"
#include "camera/MovieInspector.h"
#include "graphics/BitmapAllocation.h"
#include "photos/Store.h"
#include "systemui/ApplicationMain.h"

int main(int argc, char** argv)
{
    graphics::keepLargeBitmapsOnTheHeap();
    registerMainStoryboard();
    installSystemPrompts();
    // Before the photo library first scans, so that its videos have durations and stills.
    MovieInspector::install();
    const int status = ui::applicationMain(argc, argv, [] { return AppDelegate::create(); });
    // The library's index takes the previews still kept and closes before the statics go.
    photos::Store::setShared(nullptr);
    return status;
}
