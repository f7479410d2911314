#pragma once

// Bridge between graphics' own types and Qt's.

#include <memory>

#include <QImage>
#include <QTransform>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace graphics {

// The bitmap's pixels seen as a QImage, without a copy: valid while the bitmap
// lives; writing through it detaches (copies) instead of touching the bitmap.
QImage toQImage(const Bitmap& bitmap);
// A writable view over the bitmap; opaque views ignore the alpha byte and keep it at 255.
QImage toWritableQImage(Bitmap& bitmap, bool opaque = false);
// A copy in premultiplied RGBA; none for a null image.
std::shared_ptr<Bitmap> bitmapFromQImage(const QImage& image);

// Qt's 32-bit ARGB formats (RGB32, ARGB32, ARGB32_Premultiplied) share the
// bitmap's size, so a decoder can write straight into a bitmap's memory and the
// pixels be rewritten in place as premultiplied RGBA.
bool hasArgb32Layout(QImage::Format format);
void rewriteArgb32AsPremultipliedRgba(Bitmap& bitmap, QImage::Format format);

// Maps a stored grid of width x height onto its upright grid (mirroring
// first, then turning clockwise), in the stored grid's units.
QTransform orientationTransform(Orientation orientation, double width, double height);
// The stored image turned upright: the same image for Up, else a copy.
QImage uprightQImage(const QImage& stored, Orientation orientation);

}  // namespace graphics
