#pragma once

#include <QImage>

namespace artwork {

// The stand-in photograph the tests and benchmarks use too (sky, sun, hills and
// grain), to show how overlays change a picture.
QImage sampleScene(int width, int height);

// The phone's Overlay blend of an overlay texture over a picture at full
// strength: a mid-grey overlay leaves the picture as it is.
QImage overlayBlend(const QImage& picture, const QImage& overlay);

}  // namespace artwork
