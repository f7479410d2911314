#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/SystemPrompts.h"
#include "camera/MovieInspector.h"
#include "content/DocumentsFolderUse.h"
#include "foundation/Paths.h"
#include "graphics/BitmapAllocation.h"
#include "photos/Store.h"
#include "systemui/ApplicationMain.h"

int main(int argc, char** argv)
{
    graphics::keepLargeBitmapsOnTheHeap();
    const DocumentsFolderUse documentsInUse(foundation::paths::documentsDirectory());
    registerMainStoryboard();
    installSystemPrompts();
    // Before the photo library first scans, so that its videos have durations and stills.
    MovieInspector::install();
    const int status = ui::applicationMain(argc, argv, [] { return AppDelegate::create(); });
    // The library's index takes the previews still kept and closes before the statics go.
    photos::Store::setShared(nullptr);
    return status;
}
