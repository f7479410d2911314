#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

// The pattern vocabulary of the background packages. Vector patterns draw into
// a painter whose square is 1000 x 1000 units; textures are computed per pixel.
namespace backgrounds {

using Colors = std::vector<QColor>;

// Vector patterns, each covering the whole square.
void stripes(QPainter& p, double degrees, double width, const Colors& colors);
void chevrons(QPainter& p, double period, double height, const Colors& colors);
void polkaDots(QPainter& p, double spacing, double radius, const QColor& background, const QColor& dot);
void checkers(QPainter& p, double size, const QColor& a, const QColor& b, double degrees = 0);
void plaid(QPainter& p, const QColor& base, const Colors& bands);
void gingham(QPainter& p, double size, const QColor& background, const QColor& color);
void herringbone(QPainter& p, double size, const QColor& a, const QColor& b);
void hexagons(QPainter& p, double radius, const Colors& fills, const QColor& line, std::uint32_t seed);
void triangleMosaic(QPainter& p, double size, const Colors& colors, std::uint32_t seed);
void isometricCubes(QPainter& p, double size, const QColor& top, const QColor& left, const QColor& right);
void scales(QPainter& p, double size, const QColor& background, const QColor& line);
void waves(QPainter& p, double period, double amplitude, const QColor& background, const QColor& line,
           double thickness);
void concentricCircles(QPainter& p, double spacing, const QColor& background, const QColor& line);
void gridLines(QPainter& p, double spacing, const QColor& background, const QColor& line, double thickness);
void crosses(QPainter& p, double spacing, const QColor& background, const QColor& mark);
void diamonds(QPainter& p, double width, double height, const QColor& a, const QColor& b);
void tribalBands(QPainter& p, const Colors& colors, std::uint32_t seed, bool lineArt);
void candyStripes(QPainter& p, const QColor& background, const QColor& stripe);
// Small motifs strewn over a background: "heart", "star", "snowflake", "tree", "sparkle", "dot".
void scatter(QPainter& p, const QColor& background, const char* motif, const Colors& colors, int count,
             double size, std::uint32_t seed);
void woodPlanks(QImage& image, const QColor& tone, std::uint32_t seed, bool chevron);

// Textures, computed per pixel into an opaque square.
QImage camouflage(int pixels, const Colors& layers, std::uint32_t seed, bool digital);
QImage nebula(int pixels, const Colors& clouds, std::uint32_t seed);
QImage marble(int pixels, const QColor& base, const QColor& vein, std::uint32_t seed);
QImage glitter(int pixels, const QColor& color, std::uint32_t seed);
QImage brushedMetal(int pixels, const QColor& color, std::uint32_t seed);
QImage zebra(int pixels, const QColor& light, const QColor& dark, std::uint32_t seed);
QImage leopard(int pixels, const QColor& base, const QColor& spot, const QColor& centre, std::uint32_t seed);
QImage giraffe(int pixels, const QColor& patch, const QColor& line, std::uint32_t seed);
QImage spots(int pixels, const QColor& base, const QColor& spot, double size, std::uint32_t seed);
QImage halftone(int pixels, const QColor& ink, const QColor& paper, std::uint32_t seed);
QImage inkSplatter(int pixels, const QColor& ink, const QColor& paper, std::uint32_t seed);
QImage terrazzo(int pixels, const QColor& base, const Colors& chips, std::uint32_t seed);

// Composites a texture through a vector mask: where the mask path lies, the texture shows.
void drawTextureIn(QPainter& p, const QImage& texture, const QPainterPath& mask);
// The path of a chevron band set: every other band of the chevron pattern.
QPainterPath chevronBands(double period, double height);

}  // namespace backgrounds
