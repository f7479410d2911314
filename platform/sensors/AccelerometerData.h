#pragma once

namespace sensors {

// One accelerometer sample in g, on the phone's axes: x to the right, y to the
// top of the screen, z out of it. Gravity counts as acceleration away from the
// ground, so a phone held upright reads y = -1 and one lying face up z = -1.
struct AccelerometerData {
    double timestamp = 0;  // seconds, from an origin of the source's own
    double x = 0;
    double y = 0;
    double z = 0;
};

}  // namespace sensors
