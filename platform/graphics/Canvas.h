#pragma once

#include <memory>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Bitmap.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/Path.h"
#include "graphics/Pattern.h"
#include "graphics/TextLayout.h"

namespace graphics {

// The phone's blend modes that the raster painter offers. The first twelve are
// the separable blend modes of PDF; the rest are Porter-Duff operators.
// (Hue, saturation, colour and luminosity have no counterpart and are absent.)
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    XOR,
    PlusLighter,
};

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct StrokeStyle {
    base::Color color = base::Color::black();
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    // The phone's limit: the longest miter, across the whole join, in line widths.
    double miterLimit = 10;
};

// The one raster drawing path of the platform: bitmap contexts and the layer
// renderer both draw through it. Everything is antialiased and images are
// resampled smoothly; an image shrunk below half size is first reduced by area
// averaging, so fine detail turns to its mean instead of aliasing.
// Coordinates are the bitmap's pixels mapped by the current transform.
// A canvas belongs to one thread at a time.
class Canvas {
public:
    // Draws over the bitmap's pixels; the bitmap must outlive the canvas. An
    // opaque canvas ignores alpha and keeps every alpha at 255.
    Canvas(Bitmap& target, bool opaque);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Leaves the bitmap as it is: later drawing changes nothing.
    void end();

    // Transform, clip, alpha and blend mode.
    void save();
    void restore();  // ignored without a matching save

    // User space to the bitmap's pixels.
    base::AffineTransform transform() const;
    void setTransform(const base::AffineTransform& transform);
    // Each operation happens in the current user space, before the current transform.
    void concat(const base::AffineTransform& transform);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);  // positive turns clockwise on screen

    double alpha() const;
    // Multiplies everything drawn afterwards; clamped to 0...1.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);

    void fillRect(const base::Rect& rect, const base::Color& color);
    void fillRect(const base::Rect& rect, const Pattern& pattern);
    void fillPath(const Path& path, FillRule rule, const base::Color& color);
    void fillPath(const Path& path, FillRule rule, const Pattern& pattern);
    void strokePath(const Path& path, const StrokeStyle& style);
    // Makes the area transparent (black on an opaque canvas), whatever the blend mode and alpha.
    void clearRect(const base::Rect& rect);

    // Clips intersect the current clip until the state is restored.
    void clipToRect(const base::Rect& rect);
    void clipToPath(const Path& path, FillRule rule);
    // Clips to the rectangle and, inside it, by the mask image stretched over it
    // (in its orientation): an opaque mask by its luminance, any other by its
    // alpha. A mask without a bitmap clips to the rectangle.
    void clipToMask(const base::Rect& rect, const Image& mask);

    // The image stretched over the rectangle, in its orientation. An image
    // without a bitmap draws nothing.
    void drawImage(const Image& image, const base::Rect& rect);
    // Laid out lines, their positions taken from the origin.
    void drawText(const std::vector<TextLine>& lines, const Font& font, base::Point origin, const base::Color& color);

private:
    struct Painter;
    std::unique_ptr<Painter> painter_;
};

}  // namespace graphics
