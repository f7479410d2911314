#pragma once

#include "editor/trays/KXBottomTray.h"

// A one-row tray with nothing beyond the white band.
class KXSingleTray : public KXBottomTray {
public:
    static std::shared_ptr<KXSingleTray> create(const base::Rect& frame);

protected:
    using KXBottomTray::KXBottomTray;
};
