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
    // The other path's subpaths after this one's.
    void addPath(const Path& other);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }

private:
    std::vector<Element> elements_;
};

}  // namespace graphics
