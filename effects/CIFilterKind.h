#pragma once

#include <memory>
#include <string_view>

namespace coreimage {
class Filter;
}

// The Core Image filters the application uses, so that no caller spells a
// filter's name. HueAdjust stays last: the tests walk every kind up to it.
enum class CIFilterKind {
    ColorControls,
    SharpenLuminance,
    ColorMatrix,
    ColorCube,
    LinearToSRGBToneCurve,
    ColorMonochrome,
    ColorPolynomial,
    ColorPosterize,
    ComicEffect,
    Convolution5X5,
    Edges,
    EdgeWork,
    HighlightShadowAdjust,
    PhotoEffectChrome,
    PhotoEffectFade,
    PhotoEffectInstant,
    PhotoEffectMono,
    PhotoEffectNoir,
    PhotoEffectProcess,
    PhotoEffectTonal,
    PhotoEffectTransfer,
    SepiaTone,
    HueAdjust,
};

// The platform's name of the filter.
std::string_view ciFilterName(CIFilterKind kind);
// A new filter of the kind at its defaults; none, with a log line, when the
// platform has no filter of that name.
std::shared_ptr<coreimage::Filter> makeCIFilter(CIFilterKind kind);
