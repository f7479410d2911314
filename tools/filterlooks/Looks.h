#pragma once

#include <string>
#include <vector>

#include "CurvesFile.h"
#include "LookupImage.h"

namespace filterlooks {

struct LookupLook {
    std::string fileName;
    ColourMap map;
};

// The preset filters' resources, each a look of its own.
const std::vector<CurvesLook>& curvesLooks();
const std::vector<LookupLook>& lookupLooks();

}  // namespace filterlooks
