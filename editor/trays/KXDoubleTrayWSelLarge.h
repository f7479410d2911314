#pragma once

#include "editor/trays/IDDoubleTrayWSelection.h"

// The named-item tray with larger item cells.
class KXDoubleTrayWSelLarge : public IDDoubleTrayWSelection {
public:
    static base::Size bestFrameSize();

protected:
    using IDDoubleTrayWSelection::IDDoubleTrayWSelection;
    void setSizeValues() override;
};
