#include "effects/CIFilterKind.h"

#include "base/Log.h"
#include "coreimage/Filter.h"

std::string_view ciFilterName(CIFilterKind kind)
{
    switch (kind) {
    case CIFilterKind::ColorControls: return "CIColorControls";
    case CIFilterKind::SharpenLuminance: return "CISharpenLuminance";
    case CIFilterKind::ColorMatrix: return "CIColorMatrix";
    case CIFilterKind::ColorCube: return "CIColorCube";
    case CIFilterKind::LinearToSRGBToneCurve: return "CILinearToSRGBToneCurve";
    case CIFilterKind::ColorMonochrome: return "CIColorMonochrome";
    case CIFilterKind::ColorPolynomial: return "CIColorPolynomial";
    case CIFilterKind::ColorPosterize: return "CIColorPosterize";
    case CIFilterKind::ComicEffect: return "CIComicEffect";
    case CIFilterKind::Convolution5X5: return "CIConvolution5X5";
    case CIFilterKind::Edges: return "CIEdges";
    case CIFilterKind::EdgeWork: return "CIEdgeWork";
    case CIFilterKind::HighlightShadowAdjust: return "CIHighlightShadowAdjust";
    case CIFilterKind::PhotoEffectChrome: return "CIPhotoEffectChrome";
    case CIFilterKind::PhotoEffectFade: return "CIPhotoEffectFade";
    case CIFilterKind::PhotoEffectInstant: return "CIPhotoEffectInstant";
    case CIFilterKind::PhotoEffectMono: return "CIPhotoEffectMono";
    case CIFilterKind::PhotoEffectNoir: return "CIPhotoEffectNoir";
    case CIFilterKind::PhotoEffectProcess: return "CIPhotoEffectProcess";
    case CIFilterKind::PhotoEffectTonal: return "CIPhotoEffectTonal";
    case CIFilterKind::PhotoEffectTransfer: return "CIPhotoEffectTransfer";
    case CIFilterKind::SepiaTone: return "CISepiaTone";
    case CIFilterKind::HueAdjust: return "CIHueAdjust";
    }
    return {};
}

std::shared_ptr<coreimage::Filter> makeCIFilter(CIFilterKind kind)
{
    const std::string name(ciFilterName(kind));
    auto filter = coreimage::Filter::named(name);
    if (!filter.ok()) {
        base::log("Core Image has no filter named \"%@\": %@", name, filter.error());
        return nullptr;
    }
    return *filter;
}
