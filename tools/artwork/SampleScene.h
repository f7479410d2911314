#pragma once

#include <QImage>

namespace artwork {

// A landscape photograph made up from shapes: sky, sun, hills and a lake, to
// show how overlays change a picture.
QImage sampleScene(int width, int height);

// The phone's Overlay blend of an overlay texture over a picture at full
// strength: a mid-grey overlay leaves the picture as it is.
QImage overlayBlend(const QImage& picture, const QImage& overlay);

}  // namespace artwork
