#pragma once

#include <string>

namespace base {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets&) const = default;
};

// A rectangle whose size may be negative; the accessors answer for the
// standardised form, as the geometry functions of the phone did.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    static Rect null();

    bool operator==(const Rect&) const = default;

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;
    double height() const;
    Point center() const { return {midX(), midY()}; }

    bool isNull() const;
    bool isEmpty() const;  // null, or zero width or height
    bool isZero() const { return *this == Rect(); }

    Rect standardized() const;
    Rect insetBy(double dx, double dy) const;
    Rect insetBy(const EdgeInsets& insets) const;
    Rect offsetBy(double dx, double dy) const;
    Rect intersection(const Rect& other) const;  // null when they do not meet
    Rect unionWith(const Rect& other) const;
    Rect integral() const;
    bool intersects(const Rect& other) const;
    bool contains(const Point& p) const;
    bool contains(const Rect& other) const;
};

std::string describe(const Point& p);
std::string describe(const Size& s);
std::string describe(const Rect& r);

}  // namespace base
