#pragma once

#include <array>
#include <vector>

#include "base/Geometry.h"

namespace graphics {

// A path in user-space points: subpaths of straight lines and Bézier curves,
// like the phone's paths. Ellipses and rounded corners are made of cubic curves.
class Path {
public:
    enum class ElementType { MoveTo, LineTo, QuadTo, CurveTo, Close };
    struct Element {
        ElementType type = ElementType::MoveTo;
        // MoveTo and LineTo use the first point, QuadTo two (control, end),
        // CurveTo three (two controls, end), Close none.
        std::array<base::Point, 3> points{};
    };

    static Path rect(const base::Rect& rect);
    static Path ellipse(const base::Rect& rect);
    static Path roundedRect(const base::Rect& rect, double cornerRadius);

    void moveTo(base::Point point);
    void lineTo(base::Point point);
    void quadTo(base::Point control, base::Point end);
    void curveTo(base::Point control1, base::Point control2, base::Point end);
    void close();

    void addRect(const base::Rect& rect);
    // Clockwise, starting at the middle of the right edge.
    void addEllipse(const base::Rect& rect);
    // The radius is limited to half the shorter side.
    void addRoundedRect(const base::Rect& rect, double cornerRadius);
    // An arc of a circle; angles in radians, measured with y growing downwards, so
    // clockwise on screen is the direction of growing angles. Starts a new subpath
    // unless the path already ends at the arc's start.
    void addArc(base::Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // The other path's subpaths after this one's.
    void addPath(const Path& other);

    // The stretch from `start` to `end` (fractions of the whole length, clamped to
    // 0...1), curves flattened to lines finer than a tenth of a point.
    Path trimmed(double start, double end) const;

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }

private:
    std::vector<Element> elements_;
};

}  // namespace graphics
