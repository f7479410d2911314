#include "backgrounds/BackgroundThemes.h"

#include <functional>
#include <map>

#include <QPainter>
#include <QPainterPath>

#include "artwork/ThemeTable.h"
#include "backgrounds/Patterns.h"

namespace backgrounds {

namespace {

QColor hex(const char* code)
{
    return QColor(QString("#") + code);
}

QImage vector(int pixels, const std::function<void(QPainter&)>& draw)
{
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 1000.0, pixels / 1000.0);
    draw(p);
    return image;
}

// A texture laid into vector bands over a colour.
QImage textureInBands(int pixels, const QColor& background, const QImage& texture, const QPainterPath& bands)
{
    return vector(pixels, [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, 1000, 1000), background);
        drawTextureIn(p, texture, bands);
    });
}

const QColor kGold = hex("d4af37");
const QColor kLightGold = hex("e8c56a");
const QColor kRoseGold = hex("b76e79");
const QColor kSilver = hex("c0c4cc");

QImage color(int index, int pixels)
{
    static const char* const colours[] = {
        "ffffff", "f4efe6", "d9dce1", "9aa0a8", "4a4f57", "161616", "e63946", "ff7b6b", "ff9f1c", "e9c46a",
        "ffe66d", "b5e48c", "2a9d8f", "8ee3c8", "48cae4", "a8dadc", "3a86ff", "1d3557", "5a189a", "9d4edd",
        "cdb4db", "ff99c8", "ff006e", "ffc8dd", "ffcdb2", "d4a373", "7f5539", "606c38",
    };
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(hex(colours[index % 28]));
    return image;
}

QImage christmas(int index, int pixels)
{
    const QColor red = hex("b3001b");
    const QColor green = hex("1b5e20");
    const QColor cream = hex("fbf3e4");
    const QColor gold = hex("e0b040");
    return vector(pixels, [&](QPainter& p) {
        switch (index) {
        case 0: plaid(p, red, {green, hex("101010"), QColor(255, 255, 255), gold}); break;
        case 1: scatter(p, red, "snowflake", {Qt::white, QColor(255, 220, 220)}, 34, 90, 11); break;
        case 2: candyStripes(p, Qt::white, red); break;
        case 3: scatter(p, cream, "tree", {green, hex("2e7d32"), hex("43a047")}, 30, 110, 12); break;
        case 4: scatter(p, green, "star", {gold, hex("f5d76e")}, 40, 70, 13); break;
        case 5: gingham(p, 40, Qt::white, red); break;
        case 6: scatter(p, hex("14213d"), "snowflake", {Qt::white, hex("a8dadc")}, 40, 80, 14); break;
        case 7: plaid(p, green, {red, hex("0b3d0b"), gold, hex("f1f1f1")}); break;
        case 8: polkaDots(p, 90, 14, green, Qt::white); break;
        default: scatter(p, hex("6a0d1a"), "sparkle", {gold, Qt::white}, 45, 70, 15); break;
        }
    });
}

QImage camo(int index, int pixels)
{
    static const std::vector<Colors> palettes = {
        {hex("5b6b3a"), hex("2f3b1e"), hex("7a5c3a"), hex("1c1c14")},
        {hex("d8c6a0"), hex("b09a6e"), hex("8a6e4a"), hex("efe3c8")},
        {hex("8e9399"), hex("5c6066"), hex("b8bcc2"), hex("2f3236")},
        {hex("f2f4f6"), hex("cfd5db"), hex("9aa3ad"), hex("e2e6ea")},
        {hex("f7c6d9"), hex("e88bb0"), hex("c9507f"), hex("fbe3ec")},
        {hex("2b3a55"), hex("1a2438"), hex("4a5f85"), hex("0f1522")},
        {hex("5b6b3a"), hex("2f3b1e"), hex("7a5c3a"), hex("1c1c14")},
        {hex("d8c6a0"), hex("b09a6e"), hex("8a6e4a"), hex("efe3c8")},
        {hex("8e9399"), hex("5c6066"), hex("b8bcc2"), hex("2f3236")},
        {hex("2a6f6f"), hex("174848"), hex("4a9a8f"), hex("0d2b2b")},
    };
    return camouflage(pixels, palettes[std::size_t(index) % palettes.size()], 200 + index, index >= 6 && index <= 8);
}

QImage cosmic(int index, int pixels)
{
    static const std::vector<Colors> palettes = {
        {hex("7b2cbf"), hex("3a0ca3"), hex("f72585")}, {hex("00b4d8"), hex("0077b6"), hex("90e0ef")},
        {hex("d00070"), hex("ff8500"), hex("8c00d4")}, {hex("ff4d00"), hex("ffd000"), hex("9d0208")},
        {hex("2dc653"), hex("00b4d8"), hex("036666")}, {hex("4361ee"), hex("c8d6ff"), hex("3a0ca3")},
        {hex("ff70a6"), hex("c77dff"), hex("70d6ff")}, {hex("ff9e00"), hex("7b2cbf"), hex("ff0054")},
        {hex("00f5d4"), hex("9b5de5"), hex("00bbf9")}, {hex("1d4ed8"), hex("db2777"), hex("7c3aed")},
    };
    return nebula(pixels, palettes[std::size_t(index) % palettes.size()], 300 + index);
}

QImage blackAndWhite(int index, int pixels)
{
    const QColor black = hex("141414");
    const QColor white = hex("fafafa");
    return vector(pixels, [&](QPainter& p) {
        switch (index) {
        case 0: stripes(p, 0, 50, {black, white}); break;
        case 1: stripes(p, 45, 36, {black, white}); break;
        case 2: checkers(p, 100, black, white); break;
        case 3: polkaDots(p, 100, 20, white, black); break;
        case 4: polkaDots(p, 70, 10, black, white); break;
        case 5: waves(p, 200, 30, white, black, 14); break;
        case 6: gridLines(p, 80, white, black, 6); break;
        case 7: herringbone(p, 60, black, white); break;
        case 8: scales(p, 120, white, black); break;
        default: crosses(p, 110, black, white); break;
        }
    });
}

QImage polka(int index, int pixels)
{
    struct Pair {
        const char* background;
        const char* dot;
        double spacing;
        double radius;
    };
    static const Pair pairs[] = {
        {"98e2c6", "ffffff", 110, 20}, {"ffafcc", "ffffff", 90, 16},  {"1d3557", "ffffff", 120, 24},
        {"ffd60a", "ffffff", 80, 12},  {"e63946", "ffffff", 100, 22}, {"ffffff", "111111", 70, 10},
        {"2a9d8f", "ffd166", 130, 30}, {"ff7b6b", "fff3e0", 90, 18},  {"cdb4db", "ffffff", 60, 9},
        {"111111", "d4af37", 110, 18},
    };
    const Pair& pair = pairs[index % 10];
    return vector(pixels, [&](QPainter& p) { polkaDots(p, pair.spacing, pair.radius, hex(pair.background), hex(pair.dot)); });
}

QImage blackAndWhiteGeometric(int index, int pixels)
{
    const QColor black = hex("151515");
    const QColor white = hex("f7f7f7");
    return vector(pixels, [&](QPainter& p) {
        switch (index) {
        case 0: hexagons(p, 60, {white}, black, 1); break;
        case 1: triangleMosaic(p, 140, {hex("222222"), hex("444444"), hex("777777"), hex("bbbbbb"), white}, 2); break;
        case 2: isometricCubes(p, 70, white, hex("8a8a8a"), black); break;
        case 3: diamonds(p, 140, 200, black, white); break;
        case 4: concentricCircles(p, 200, white, black); break;
        case 5: chevrons(p, 160, 120, {black, white}); break;
        case 6: gingham(p, 36, white, black); break;
        case 7: checkers(p, 90, black, white, 45); break;
        case 8: hexagons(p, 50, {black, hex("2a2a2a"), hex("3a3a3a")}, white, 3); break;
        default: stripes(p, 90, 12, {black, white, white, white}); break;
        }
    });
}

QImage blackAndWhiteOrganic(int index, int pixels)
{
    const QColor black = hex("141414");
    const QColor white = hex("f5f5f3");
    switch (index) {
    case 0: return marble(pixels, white, hex("4a4a4a"), 40);
    case 1: return marble(pixels, hex("1b1b1b"), hex("e6e6e6"), 41);
    case 2: return inkSplatter(pixels, black, white, 42);
    case 3: return halftone(pixels, black, white, 43);
    case 4: return terrazzo(pixels, hex("ededeb"), {black, hex("6b6b6b"), hex("a8a8a8"), hex("cfcfcf")}, 44);
    case 5: return brushedMetal(pixels, kSilver, 45);
    case 6: return zebra(pixels, white, black, 46);
    case 7: return spots(pixels, white, black, 45, 47);
    case 8: return glitter(pixels, hex("3a3a3e"), 48);
    default: return spots(pixels, black, white, 60, 49);
    }
}

QImage animal(int index, int pixels)
{
    switch (index) {
    case 0: return leopard(pixels, hex("d9a85b"), hex("2b1a0e"), hex("b7772f"), 60);
    case 1: return zebra(pixels, hex("f6f2ea"), hex("151515"), 61);
    case 2: return spots(pixels, hex("e0b25c"), hex("2a1a0c"), 22, 62);
    case 3: return giraffe(pixels, hex("b5651d"), hex("f3e3c3"), 63);
    case 4: return zebra(pixels, hex("f08a24"), hex("1a1208"), 64);
    case 5: return leopard(pixels, hex("d8d8d4"), hex("2e2e2e"), hex("a5a5a0"), 65);
    case 6: return leopard(pixels, hex("f7b6cf"), hex("3b1024"), hex("e0669a"), 66);
    case 7: return spots(pixels, hex("fbfbf8"), hex("111111"), 30, 67);
    case 8: return spots(pixels, hex("fbfbf8"), hex("151515"), 120, 68);
    default: return zebra(pixels, hex("ffffff"), hex("3a3a40"), 69);
    }
}

QImage nebulaTribal(int index, int pixels)
{
    static const std::vector<Colors> palettes = {
        {hex("7b2cbf"), hex("3a0ca3"), hex("f72585")}, {hex("00b4d8"), hex("0077b6"), hex("90e0ef")},
        {hex("d00070"), hex("ff8500"), hex("8c00d4")}, {hex("2dc653"), hex("00b4d8"), hex("036666")},
        {hex("ff70a6"), hex("c77dff"), hex("70d6ff")}, {hex("00f5d4"), hex("9b5de5"), hex("00bbf9")},
    };
    const QImage sky = nebula(pixels, palettes[std::size_t(index / 2) % palettes.size()], 500 + index);
    return vector(pixels, [&](QPainter& p) {
        p.drawImage(QRectF(0, 0, 1000, 1000), sky);
        p.setOpacity(0.42);
        if (index % 2 == 0) {
            tribalBands(p, {Qt::white}, 700 + index, true);
        } else {
            hexagons(p, 90, {Qt::transparent}, Qt::white, 0);
        }
    });
}

QImage chevronTheme(int index, int pixels)
{
    static const std::vector<Colors> palettes = {
        {hex("9aa0a8"), hex("ffffff")}, {hex("8ee3c8"), hex("ffffff")}, {hex("ff7b6b"), hex("ffffff")},
        {hex("1d3557"), hex("ffffff")}, {hex("ffd60a"), hex("6c757d")}, {hex("ff99c8"), hex("ffffff")},
        {hex("2a9d8f"), hex("1d3557")}, {hex("111111"), hex("d4af37")},
        {hex("e63946"), hex("ff9f1c"), hex("ffd60a"), hex("2a9d8f"), hex("3a86ff"), hex("9d4edd")},
        {hex("5a189a"), hex("cdb4db")},
    };
    return vector(pixels, [&](QPainter& p) { chevrons(p, 200, 140, palettes[std::size_t(index) % palettes.size()]); });
}

QImage timber(int index, int pixels)
{
    static const char* const tones[] = {"b98550", "6b4226", "e8dccb", "a39e93", "9b4a2c", "d9b27c"};
    QImage wood(pixels, pixels, QImage::Format_RGB32);
    woodPlanks(wood, hex(tones[index % 6]), 800 + index, index >= 6);
    if (index < 6 || index % 2 == 0)
        return wood;
    return vector(pixels, [&](QPainter& p) {
        p.drawImage(QRectF(0, 0, 1000, 1000), wood);
        p.setOpacity(0.82);
        p.fillPath(chevronBands(220, 180), hex(index % 4 == 1 ? "fafafa" : "2a9d8f"));
    });
}

QImage glitterChevron(int index, int pixels)
{
    struct Pair {
        QColor glitter;
        const char* background;
    };
    const Pair pairs[] = {
        {kLightGold, "ffffff"}, {kSilver, "151515"}, {hex("ff8fb8"), "ffffff"}, {kLightGold, "1d3557"},
        {kSilver, "8ee3c8"},    {kRoseGold, "ffd6e0"}, {hex("9d4edd"), "e2d4f0"}, {hex("2ec4b6"), "ffffff"},
        {hex("e63946"), "ffffff"}, {kGold, "111111"},
    };
    const Pair& pair = pairs[index % 10];
    return textureInBands(pixels, hex(pair.background), glitter(pixels, pair.glitter, 900 + index),
                          chevronBands(200, 160));
}

QImage gold(int index, int pixels)
{
    switch (index) {
    case 0: return brushedMetal(pixels, kGold, 1000);
    case 1: return glitter(pixels, kLightGold, 1001);
    case 2: return marble(pixels, hex("f7f5f0"), kGold, 1002);
    case 3: return vector(pixels, [](QPainter& p) { polkaDots(p, 100, 16, hex("ffffff"), kGold); });
    case 4: return vector(pixels, [](QPainter& p) { stripes(p, 90, 40, {hex("111111"), kGold, hex("111111")}); });
    case 5: return vector(pixels, [](QPainter& p) { hexagons(p, 70, {hex("121212")}, kGold, 5); });
    case 6: return terrazzo(pixels, hex("f4f1ea"), {kGold, kLightGold, hex("1a1a1a")}, 1006);
    case 7: return brushedMetal(pixels, kRoseGold, 1007);
    case 8: return vector(pixels, [](QPainter& p) { chevrons(p, 180, 130, {hex("ffffff"), kGold}); });
    default: return vector(pixels, [](QPainter& p) { scales(p, 110, hex("1d3557"), kGold); });
    }
}

QImage glitterTheme(int index, int pixels)
{
    static const char* const colours[] = {"d4af37", "c0c4cc", "b76e79", "ff8fb8", "ff1f8e", "d62828", "7b2cbf",
                                          "b69cff", "3a86ff", "1d3557", "2ec4b6", "8ee3c8", "2b2b30", "c06a2d"};
    return glitter(pixels, hex(colours[index % 14]), 1100 + index);
}

QImage lines(int index, int pixels)
{
    return vector(pixels, [&](QPainter& p) {
        switch (index) {
        case 0: stripes(p, 90, 10, {hex("f7f3ea"), hex("f7f3ea"), hex("f7f3ea"), hex("1d3557")}); break;
        case 1: gridLines(p, 60, hex("ffffff"), hex("8ecae6"), 2.5); break;
        case 2: stripes(p, 45, 8, {hex("fff1e6"), hex("fff1e6"), hex("fff1e6"), hex("e07a5f")}); break;
        case 3: waves(p, 160, 18, hex("edf6f9"), hex("006d77"), 4); break;
        case 4: concentricCircles(p, 250, hex("fefae0"), hex("bc6c25")); break;
        case 5: scales(p, 100, hex("f1faee"), hex("457b9d")); break;
        case 6: crosses(p, 70, hex("fdf0d5"), hex("c1121f")); break;
        case 7: hexagons(p, 55, {hex("f8f9fa")}, hex("6c757d"), 7); break;
        case 8: gridLines(p, 120, hex("111111"), hex("f1f1f1"), 2); break;
        default: {
            p.fillRect(QRectF(0, 0, 1000, 1000), hex("fff0f3"));
            p.setPen(QPen(hex("c9184a"), 4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(chevronBands(140, 80));
            break;
        }
        }
    });
}

QImage tribal(int index, int pixels)
{
    static const std::vector<Colors> palettes = {
        {hex("e07a5f"), hex("f2cc8f"), hex("3d405b"), hex("81b29a")},
        {hex("264653"), hex("e9c46a"), hex("f4a261"), hex("e76f51")},
        {hex("6f1d1b"), hex("bb9457"), hex("432818"), hex("ffe6a7")},
        {hex("111111"), hex("f5f5f5"), hex("d62828"), hex("f77f00")},
        {hex("006d77"), hex("83c5be"), hex("edf6f9"), hex("e29578")},
        {hex("5f0f40"), hex("9a031e"), hex("fb8b24"), hex("e36414")},
        {hex("f1dac4"), hex("a69cac"), hex("474973"), hex("161b33")},
        {hex("2b2d42"), hex("8d99ae"), hex("edf2f4"), hex("ef233c")},
        {hex("7f5539"), hex("b08968"), hex("ddb892"), hex("ede0d4")},
        {hex("003049"), hex("d62828"), hex("f77f00"), hex("fcbf49")},
    };
    return vector(pixels, [&](QPainter& p) { tribalBands(p, palettes[std::size_t(index) % palettes.size()], 1200 + index, false); });
}

QImage geometric(int index, int pixels)
{
    const Colors bright = {hex("ef476f"), hex("ffd166"), hex("06d6a0"), hex("118ab2"), hex("073b4c")};
    const Colors pastel = {hex("cdb4db"), hex("ffc8dd"), hex("ffafcc"), hex("bde0fe"), hex("a2d2ff")};
    const Colors earth = {hex("264653"), hex("2a9d8f"), hex("e9c46a"), hex("f4a261"), hex("e76f51")};
    if (index == 8)
        return terrazzo(pixels, hex("fdf6ec"), bright, 1308);
    return vector(pixels, [&](QPainter& p) {
        switch (index) {
        case 0: triangleMosaic(p, 150, bright, 1300); break;
        case 1: hexagons(p, 70, pastel, Qt::white, 1301); break;
        case 2: isometricCubes(p, 80, hex("ffd166"), hex("ef476f"), hex("118ab2")); break;
        case 3: diamonds(p, 160, 160, hex("2a9d8f"), hex("e9c46a")); break;
        case 4: checkers(p, 120, hex("ff99c8"), hex("fcf6bd"), 45); break;
        case 5: triangleMosaic(p, 110, earth, 1305); break;
        case 6: hexagons(p, 50, earth, hex("fefae0"), 1306); break;
        case 7: chevrons(p, 220, 160, bright); break;
        default: triangleMosaic(p, 190, pastel, 1309); break;
        }
    });
}

QImage love(int index, int pixels)
{
    const QColor pink = hex("ff8fab");
    const QColor blush = hex("ffe5ec");
    const QColor red = hex("e5383b");
    switch (index) {
    case 4: return glitter(pixels, hex("ff8fb8"), 1404);
    case 7: return marble(pixels, hex("ffe5ec"), hex("c9184a"), 1407);
    default: break;
    }
    return vector(pixels, [&](QPainter& p) {
        switch (index) {
        case 0: scatter(p, pink, "heart", {Qt::white, blush}, 36, 80, 1400); break;
        case 1: polkaDots(p, 80, 12, blush, pink); break;
        case 2: scatter(p, Qt::white, "heart", {red, pink}, 40, 70, 1402); break;
        case 3: chevrons(p, 180, 120, {pink, Qt::white}); break;
        case 5: scatter(p, red, "heart", {blush, pink}, 30, 90, 1405); break;
        case 6: gingham(p, 40, Qt::white, pink); break;
        case 8: stripes(p, 90, 50, {blush, pink}); break;
        default: scatter(p, hex("e0c3fc"), "heart", {hex("8e7dbe"), Qt::white}, 34, 80, 1409); break;
        }
    });
}

const artwork::ThemeTable& themes()
{
    static const artwork::ThemeTable table = {
        {"Color", {color, 28}},
        {"Christmas", {christmas, 10}},
        {"Camo", {camo, 10}},
        {"Cosmo", {cosmic, 10}},
        {"BW", {blackAndWhite, 10}},
        {"PolkaDot", {polka, 10}},
        {"BW2", {blackAndWhiteGeometric, 10}},
        {"Animal", {animal, 10}},
        {"GalaxyTribal", {nebulaTribal, 12}},
        {"Chevron", {chevronTheme, 10}},
        {"WoodChevron", {timber, 12}},
        {"GlitterChevron", {glitterChevron, 10}},
        {"BW3", {blackAndWhiteOrganic, 10}},
        {"Gold", {gold, 10}},
        {"Glitter", {glitterTheme, 14}},
        {"Line", {lines, 10}},
        {"Tribal", {tribal, 10}},
        {"Geometric", {geometric, 10}},
        {"Pink", {love, 10}},
    };
    return table;
}

}  // namespace

QImage backgroundArt(const std::string& stem, int index, int pixels)
{
    return artwork::renderTheme(themes(), stem, index, pixels);
}

int designCount(const std::string& stem)
{
    return artwork::themeDesignCount(themes(), stem);
}

}  // namespace backgrounds
