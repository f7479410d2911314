#include "ui/VideoGravity.h"

namespace ui {

ContentsGravity contentsGravityFor(VideoGravity gravity)
{
    switch (gravity) {
    case VideoGravity::ResizeAspect:
        return ContentsGravity::ResizeAspect;
    case VideoGravity::ResizeAspectFill:
        return ContentsGravity::ResizeAspectFill;
    case VideoGravity::Resize:
        break;
    }
    return ContentsGravity::Resize;
}

}  // namespace ui
