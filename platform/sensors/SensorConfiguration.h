#pragma once

namespace sensors {

// True when the configuration's "Sensors" asks for the scripted sources
// ("scripted"), so that a machine's own sensors are never read.
bool scriptedSensorsRequested();

}  // namespace sensors
