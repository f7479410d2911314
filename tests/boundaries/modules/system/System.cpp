#include <net/if.h>
#include <sensors/sensors.h>

#include "low/Low.h"

unsigned loopback() { return if_nametoindex("lo") + unsigned(low()); }
