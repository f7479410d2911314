#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QPainter>
#include <QPainterPath>

// The drawing vocabulary of the sticker designs. Every motif draws in a square
// of 100 x 100 units, with a dark outline, in flat colours.
namespace stickers {

namespace palette {
inline const QColor ink{45, 42, 50};
inline const QColor red{239, 75, 90};
inline const QColor pink{255, 143, 177};
inline const QColor blush{255, 196, 214};
inline const QColor orange{255, 159, 67};
inline const QColor yellow{255, 217, 61};
inline const QColor gold{246, 196, 69};
inline const QColor green{107, 203, 119};
inline const QColor mint{152, 232, 193};
inline const QColor teal{46, 196, 182};
inline const QColor sky{120, 200, 255};
inline const QColor blue{77, 150, 255};
inline const QColor navy{34, 87, 122};
inline const QColor purple{155, 93, 229};
inline const QColor lilac{200, 170, 255};
inline const QColor brown{141, 85, 36};
inline const QColor tan{222, 184, 135};
inline const QColor cream{255, 246, 224};
inline const QColor grey{150, 155, 165};
inline const QColor white{255, 255, 255};
inline const QColor black{30, 30, 34};
}  // namespace palette

using Motif = std::function<void(QPainter&)>;

QPainterPath ellipsePath(double cx, double cy, double rx, double ry);
// An arc of the ellipse, angles in degrees counter-clockwise from three o'clock.
QPainterPath arcPath(double cx, double cy, double rx, double ry, double fromDegrees, double spanDegrees);
// A round-capped line in ink or a colour.
void stroked(QPainter& p, const QPainterPath& path, double width, const QColor& color = palette::ink);
// A small white gloss.
void shineAt(QPainter& p, double cx, double cy, double size);
// Fill, then the outline on top.
void inked(QPainter& p, const QPainterPath& path, const QColor& fill, double outline = 2.6);
// Draws the motif moved to (cx, cy), scaled and turned (degrees) about the square's centre.
void placed(QPainter& p, double cx, double cy, double scale, double degrees, const Motif& motif);
// Text as a path fitted into the box, in a font of the catalogue.
QPainterPath textPath(const std::string& text, const std::string& font, const QRectF& box);

QPainterPath heart(double cx, double cy, double size);

// Motifs.
void heartMotif(QPainter& p, const QColor& color, bool shine = true);
void starMotif(QPainter& p, const QColor& color, int points = 5, double innerRatio = 0.48);
void sparklesMotif(QPainter& p, const QColor& main, const QColor& accent);
void crownMotif(QPainter& p, const QColor& color);
void lipsMotif(QPainter& p, const QColor& color);
void boltMotif(QPainter& p, const QColor& color);
void rainbowMotif(QPainter& p);
void flowerMotif(QPainter& p, const QColor& petals, const QColor& centre, int count);
void sunMotif(QPainter& p, bool face);
void cloudMotif(QPainter& p, const QColor& color, bool face);
void moonMotif(QPainter& p, const QColor& color);

// A round face: eyes, mouth and extras by name.
struct FaceSpec {
    QColor skin = palette::yellow;
    std::string eyes = "dots";     // dots, happy, wink, hearts, stars, cross, sleepy, shades, big, nerd
    std::string mouth = "smile";   // smile, grin, open, flat, frown, tongue, kiss, teeth, wavy, o
    std::string extra;             // blush, tear, sweat, halo, horns, none
};
void faceMotif(QPainter& p, const FaceSpec& face);

// A word in a catalogue font with a thick outline, optionally on a shape
// ("none", "burst", "banner", "bubble", "badge", "tag").
struct WordSpec {
    std::string text;
    std::string font;
    QColor fill;
    QColor outline = palette::ink;
    std::string backing = "none";
    QColor backingColor = palette::white;
    double degrees = -6;
};
void wordMotif(QPainter& p, const WordSpec& word);

}  // namespace stickers
