/*
 * A factory that passes a new KXSingleTray through built.
 */
#include "editor/trays/KXSingleTray.h"

std::shared_ptr<KXSingleTray> KXSingleTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXSingleTray>(new KXSingleTray(frame)));
}
