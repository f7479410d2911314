#include "sensors/SensorConfiguration.h"

#include "foundation/Configuration.h"

namespace sensors {

bool scriptedSensorsRequested()
{
    return foundation::Configuration::shared().valueOr("Sensors", "") == "scripted";
}

}  // namespace sensors
