#pragma once

#include <memory>

#include "base/Geometry.h"
#include "ui/View.h"

// The base of the editor's trays: a clear, clipping view with a white band at
// its bottom over the tab bar it covers. Made in two steps, as the phone's
// initWithFrame:, so that subclasses' hooks run while it builds.
class KXBottomTray : public ui::View {
public:
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }

protected:
    explicit KXBottomTray(const base::Rect& frame);
    // Builds the tray; each subclass calls its base first.
    virtual void initWithFrame();

    template <class Tray>
    static std::shared_ptr<Tray> built(std::shared_ptr<Tray> tray)
    {
        static_cast<KXBottomTray&>(*tray).initWithFrame();
        return tray;
    }

private:
    std::shared_ptr<ui::View> backgroundView_;
};
