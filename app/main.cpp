#include <optional>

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
    graphics::mapLargeBitmapsOnTheirOwn();
    std::optional<DocumentsFolderUse> documentsInUse;
    // Only in the one Kadrix on these folders: a later start reads and writes nothing of theirs.
    const auto launch = [&documentsInUse] {
        documentsInUse.emplace(foundation::paths::documentsDirectory());
        registerMainStoryboard();
        installSystemPrompts();
        // Before the photo library first scans, so that its videos have durations and stills.
        MovieInspector::install();
        return AppDelegate::create();
    };
    const int status = ui::applicationMain(argc, argv, launch);
    // The library's index takes the previews still kept and closes before the statics go.
    photos::Store::setShared(nullptr);
    return status;
}
