#pragma once

#include <memory>

#include "sensors/LocationSource.h"

namespace sensors {

// Fixes from GeoClue2 through Qt Positioning, headings from a real compass
// through Qt Sensors when the machine has one. The Qt objects live on the main
// thread, whose event loop delivers their updates.
class QtLocationSource : public LocationSource {
public:
    // None when the machine offers no position source.
    static std::shared_ptr<QtLocationSource> createIfPresent();
    ~QtLocationSource() override;

    void startLocation(LocationDelivery delivery) override;
    void stopLocation() override;
    void startHeading(HeadingDelivery delivery) override;
    void stopHeading() override;

private:
    struct Objects;
    QtLocationSource();

    std::shared_ptr<Objects> objects_;
};

}  // namespace sensors
