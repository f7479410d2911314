#include "stickers/StickerThemes.h"

#include <map>

#include "stickers/StickerMotifs.h"

namespace stickers {

namespace {

using namespace palette;

Motif word(std::string text, std::string font, QColor fill, std::string backing = "none",
           QColor backingColor = white, double degrees = -6)
{
    return [=](QPainter& p) { wordMotif(p, WordSpec{text, font, fill, ink, backing, backingColor, degrees}); };
}

Motif face(QColor skin, std::string eyes, std::string mouthStyle, std::string extra = {})
{
    return [=](QPainter& p) { faceMotif(p, FaceSpec{skin, eyes, mouthStyle, extra}); };
}

std::vector<Motif> freeDesigns()
{
    return {
        [](QPainter& p) { heartMotif(p, red); },
        [](QPainter& p) { starMotif(p, yellow); },
        face(yellow, "dots", "smile", "blush"),
        [](QPainter& p) { crownMotif(p, gold); },
        [](QPainter& p) { glassesMotif(p, "wayfarer", black); },
        [](QPainter& p) { speechMotif(p, "rounded", white, "HI!"); },
        [](QPainter& p) { mustacheMotif(p, 0, black); },
        [](QPainter& p) { boltMotif(p, yellow); },
        [](QPainter& p) { rainbowMotif(p); },
        [](QPainter& p) { flowerMotif(p, pink, yellow, 6); },
        word("love", "Lobster 1.3", red, "none", white, -8),
        [](QPainter& p) { sparklesMotif(p, gold, pink); },
        [](QPainter& p) { cloudMotif(p, white, true); },
        word("OMG", "BAMQ", white, "burst", red, -4),
        [](QPainter& p) { lipsMotif(p, red); },
    };
}

std::vector<Motif> sparkleDesigns()
{
    return {
        [](QPainter& p) { starMotif(p, gold); },
        [](QPainter& p) { sparklesMotif(p, yellow, white); },
        [](QPainter& p) { shootingStarMotif(p, yellow); },
        [](QPainter& p) { starMotif(p, pink, 5, 0.5); },
        [](QPainter& p) { starTrioMotif(p, gold, pink); },
        [](QPainter& p) { constellationMotif(p); },
        [](QPainter& p) { starMotif(p, lilac, 6, 0.55); },
        [](QPainter& p) { sparklesMotif(p, pink, gold); },
        [](QPainter& p) { starMotif(p, mint, 8, 0.55); },
        [](QPainter& p) { shootingStarMotif(p, pink); },
        [](QPainter& p) { starTrioMotif(p, sky, yellow); },
        [](QPainter& p) { starMotif(p, orange, 4, 0.42); },
        [](QPainter& p) { sparklesMotif(p, sky, lilac); },
        [](QPainter& p) { starMotif(p, sky, 5, 0.42); },
        word("shine", "Pacifico", gold, "none", white, -8),
        [](QPainter& p) { starTrioMotif(p, purple, gold); },
        [](QPainter& p) { sparklesMotif(p, mint, yellow); },
        [](QPainter& p) { starMotif(p, red, 12, 0.7); },
        word("WOW", "Boogaloo", white, "burst", purple, 6),
        [](QPainter& p) { starMotif(p, white, 5, 0.48); },
    };
}

std::vector<Motif> wordDesigns()
{
    struct Style {
        const char* font;
        QColor fill;
        const char* backing;
        QColor backingColor;
    };
    const Style styles[] = {
        {"BAMQ", yellow, "none", white},        {"Lobster 1.3", pink, "none", white},
        {"Boogaloo", white, "burst", red},      {"League Gothic", white, "tag", navy},
        {"Pacifico", teal, "none", white},      {"Komika Axis", white, "bubble", blue},
        {"Bevan", orange, "none", white},       {"Grand Hotel", white, "banner", purple},
        {"Pusab", mint, "none", white},         {"Sprinklescolors", white, "badge", pink},
    };
    const char* texts[] = {
        "WOW",      "hello",      "LOL",        "YAY",       "sweet",     "OMG",    "COOL",   "best day",
        "FUN",      "XOXO",       "EPIC",       "so cute",   "YES!",      "HAPPY",  "smile",  "PARTY",
        "summer",   "BFF",        "weekend",    "GOOD VIBES", "nice",     "THANKS", "hugs",   "oh yeah",
        "SELFIE",   "foodie",     "ADVENTURE",  "dream",     "LET'S GO",  "yum",
    };
    std::vector<Motif> designs;
    int i = 0;
    for (const char* text : texts) {
        const Style& s = styles[i % 10];
        designs.push_back(word(text, s.font, s.fill, s.backing, s.backingColor, (i % 3 - 1) * 6.0));
        ++i;
    }
    return designs;
}

std::vector<Motif> faceDesigns()
{
    const QColor greenFace{150, 220, 120};
    const QColor blueFace{140, 190, 255};
    return {
        face(yellow, "dots", "smile"),          face(yellow, "happy", "grin", "blush"),
        face(yellow, "wink", "tongue"),         face(yellow, "hearts", "smile", "blush"),
        face(yellow, "shades", "smile"),        face(yellow, "dots", "o", "sweat"),
        face(yellow, "sleepy", "flat"),         face(yellow, "stars", "grin"),
        face(yellow, "happy", "kiss", "blush"), face(yellow, "dots", "frown", "tear"),
        face(yellow, "cross", "wavy"),          face(yellow, "nerd", "teeth"),
        face(yellow, "big", "open"),            face(yellow, "happy", "smile", "halo"),
        face(red, "dots", "frown", "horns"),    face(pink, "hearts", "grin", "blush"),
        face(pink, "happy", "smile", "blush"),  face(pink, "wink", "kiss"),
        face(greenFace, "cross", "wavy"),       face(greenFace, "dots", "tongue"),
        face(blueFace, "sleepy", "o"),          face(blueFace, "dots", "frown", "tear"),
        face(orange, "shades", "grin"),         face(orange, "stars", "open"),
        face(lilac, "big", "smile", "blush"),   face(lilac, "happy", "teeth"),
        face(white, "dots", "flat"),            face(gold, "wink", "grin", "blush"),
    };
}

std::vector<Motif> summerDesigns()
{
    return {
        [](QPainter& p) { sunMotif(p, true); },
        [](QPainter& p) { palmMotif(p); },
        [](QPainter& p) { iceCreamMotif(p, pink); },
        [](QPainter& p) { popsicleMotif(p, orange); },
        [](QPainter& p) { watermelonMotif(p); },
        [](QPainter& p) { beachBallMotif(p); },
        [](QPainter& p) { glassesMotif(p, "aviator", gold); },
        [](QPainter& p) { waveMotif(p); },
        [](QPainter& p) { shellMotif(p); },
        [](QPainter& p) { starfishMotif(p); },
        [](QPainter& p) { cocktailMotif(p); },
        [](QPainter& p) { surfboardMotif(p); },
        [](QPainter& p) { umbrellaMotif(p, red, white); },
        [](QPainter& p) { pineappleMotif(p); },
        word("SUMMER", "Boogaloo", yellow, "banner", teal, -4),
    };
}

std::vector<Motif> partyDesigns()
{
    return {
        [](QPainter& p) { balloonMotif(p, red); },
        [](QPainter& p) { balloonMotif(p, blue); },
        [](QPainter& p) { balloonMotif(p, yellow); },
        [](QPainter& p) { balloonMotif(p, pink); },
        [](QPainter& p) { balloonBunchMotif(p); },
        [](QPainter& p) { partyHatMotif(p, purple, yellow); },
        [](QPainter& p) { partyHatMotif(p, teal, pink); },
        [](QPainter& p) { confettiMotif(p); },
        [](QPainter& p) { giftMotif(p, blue, yellow); },
        [](QPainter& p) { giftMotif(p, pink, red); },
        [](QPainter& p) { cakeMotif(p); },
        [](QPainter& p) { champagneMotif(p); },
        [](QPainter& p) { pennantsMotif(p); },
        [](QPainter& p) { discoBallMotif(p); },
        [](QPainter& p) { bowMotif(p, red); },
        [](QPainter& p) { cupcakeMotif(p); },
        word("PARTY!", "BAMQ", yellow, "burst", purple, -6),
        word("cheers", "Lobster 1.3", gold, "none", white, -8),
        word("YAY", "Boogaloo", white, "badge", red, 4),
        [](QPainter& p) { popperMotif(p); },
    };
}

std::vector<Motif> hipsterDesigns()
{
    const QColor darkBrown{92, 56, 30};
    return {
        [](QPainter& p) { mustacheMotif(p, 0, black); },
        [=](QPainter& p) { mustacheMotif(p, 1, darkBrown); },
        [](QPainter& p) { mustacheMotif(p, 2, black); },
        [=](QPainter& p) { mustacheMotif(p, 3, darkBrown); },
        [](QPainter& p) { mustacheMotif(p, 4, grey); },
        [](QPainter& p) { mustacheMotif(p, 5, black); },
        [](QPainter& p) { glassesMotif(p, "round", gold); },
        [](QPainter& p) { glassesMotif(p, "wayfarer", black); },
        [](QPainter& p) { glassesMotif(p, "aviator", grey); },
        [](QPainter& p) { glassesMotif(p, "cat", red); },
        [](QPainter& p) { glassesMotif(p, "heart", pink); },
        [](QPainter& p) { bowTieMotif(p, red, false); },
        [](QPainter& p) { bowTieMotif(p, navy, true); },
        [](QPainter& p) { bowTieMotif(p, teal, true); },
        [](QPainter& p) { topHatMotif(p); },
        [](QPainter& p) { fedoraMotif(p); },
        [=](QPainter& p) { beardMotif(p, darkBrown, true); },
        [](QPainter& p) { beardMotif(p, orange.darker(130), false); },
        [](QPainter& p) { pipeMotif(p); },
        [](QPainter& p) { headphonesMotif(p, red); },
        [](QPainter& p) { cameraMotif(p); },
        [](QPainter& p) { arrowMotif(p, teal); },
        [](QPainter& p) { triangleMotif(p); },
        [](QPainter& p) { diamondMotif(p, sky); },
        [](QPainter& p) { anchorMotif(p); },
    };
}

std::vector<Motif> badgeDesigns()
{
    const QColor silver{190, 195, 205};
    const QColor bronze{205, 127, 70};
    return {
        [](QPainter& p) { rosetteMotif(p, gold, "1st"); },
        [=](QPainter& p) { rosetteMotif(p, silver, "2nd"); },
        [=](QPainter& p) { rosetteMotif(p, bronze, "3rd"); },
        [](QPainter& p) { rosetteMotif(p, blue, "WIN"); },
        [](QPainter& p) { rosetteMotif(p, red, "BEST"); },
        [](QPainter& p) { sealMotif(p, red, "NEW"); },
        [](QPainter& p) { sealMotif(p, orange, "HOT"); },
        [](QPainter& p) { sealMotif(p, green, "100%"); },
        [](QPainter& p) { sealMotif(p, purple, "WOW"); },
        [](QPainter& p) { sealMotif(p, blue, "TOP"); },
        [](QPainter& p) { roundBadgeMotif(p, navy, "VIP"); },
        [](QPainter& p) { roundBadgeMotif(p, teal, "OK"); },
        [](QPainter& p) { roundBadgeMotif(p, green, "YES"); },
        [](QPainter& p) { roundBadgeMotif(p, sky, "COOL"); },
        [](QPainter& p) { roundBadgeMotif(p, red, "#1"); },
        [](QPainter& p) { shieldMotif(p, blue, "star"); },
        [](QPainter& p) { shieldMotif(p, pink, "heart"); },
        [](QPainter& p) { shieldMotif(p, green, "check"); },
        [](QPainter& p) { shieldMotif(p, navy, "bolt"); },
        [](QPainter& p) { shieldMotif(p, purple, "crown"); },
        [](QPainter& p) { ribbonBannerMotif(p, red, "AWESOME"); },
        [](QPainter& p) { ribbonBannerMotif(p, teal, "BEST DAY"); },
        [](QPainter& p) { ribbonBannerMotif(p, purple, "LEGEND"); },
        [](QPainter& p) { ribbonBannerMotif(p, navy, "CHAMPION"); },
        [](QPainter& p) { ribbonBannerMotif(p, orange, "HERO"); },
    };
}

std::vector<Motif> speechDesigns()
{
    struct Bubble {
        const char* style;
        QColor color;
        const char* text;
    };
    const Bubble bubbles[] = {
        {"rounded", white, "HI!"},    {"round", yellow, "LOL"},    {"shout", red, "OMG"},
        {"thought", white, "..."},    {"rounded", blue, "WOW!"},   {"round", white, "heart"},
        {"shout", yellow, "YES!"},    {"rounded", pink, "HELLO"},  {"thought", lilac, "hmm"},
        {"round", teal, "?!"},        {"rounded", white, "HAHA"},  {"shout", orange, "YAY"},
        {"round", mint, "OOPS"},      {"rounded", purple, "XOXO"}, {"thought", white, "heart"},
        {"shout", blue, "NO WAY"},    {"rounded", yellow, "ME!"},  {"round", red, "NOPE"},
        {"rounded", green, "COOL"},   {"thought", sky, "zzz"},
    };
    std::vector<Motif> designs;
    for (const auto& b : bubbles)
        designs.push_back([b](QPainter& p) { speechMotif(p, b.style, b.color, b.text); });
    return designs;
}

std::vector<Motif> loveDesigns()
{
    return {
        [](QPainter& p) { heartMotif(p, red); },
        [](QPainter& p) { heartMotif(p, pink); },
        [](QPainter& p) { doubleHeartMotif(p); },
        [](QPainter& p) { heartArrowMotif(p); },
        [](QPainter& p) { envelopeMotif(p, true); },
        word("XOXO", "BAMQ", pink, "none", white, -6),
        [](QPainter& p) { lipsMotif(p, pink.darker(115)); },
        [](QPainter& p) { heartBalloonMotif(p); },
        [](QPainter& p) { heartBunchMotif(p); },
        [](QPainter& p) { wingedHeartMotif(p); },
        word("love", "always  forever", red, "none", white, -8),
        word("be mine", "Komika Axis", white, "badge", pink, 4),
        face(yellow, "hearts", "smile", "blush"),
        [](QPainter& p) { heartLockMotif(p); },
        [](QPainter& p) { ringMotif(p); },
        [](QPainter& p) { heartMotif(p, purple); },
        [](QPainter& p) { envelopeMotif(p, false); },
        word("I LOVE YOU", "Lobster 1.3", white, "bubble", red, -4),
        [](QPainter& p) { sparklesMotif(p, pink, red); },
        [](QPainter& p) { flowerMotif(p, red, yellow, 8); },
    };
}

std::vector<Motif> weatherDesigns()
{
    return {
        [](QPainter& p) { sunMotif(p, true); },
        [](QPainter& p) { sunMotif(p, false); },
        [](QPainter& p) { cloudMotif(p, white, true); },
        [](QPainter& p) { rainCloudMotif(p, false, false); },
        [](QPainter& p) { rainCloudMotif(p, true, false); },
        [](QPainter& p) { snowflakeMotif(p, sky); },
        [](QPainter& p) { rainbowMotif(p); },
        [](QPainter& p) { moonMotif(p, yellow); },
        [](QPainter& p) { moonStarsMotif(p); },
        [](QPainter& p) { umbrellaMotif(p, blue, yellow); },
        [](QPainter& p) { windMotif(p); },
        [](QPainter& p) { sunCloudMotif(p); },
        [](QPainter& p) { dropMotif(p); },
        [](QPainter& p) { thermometerMotif(p, true); },
        [](QPainter& p) { rainCloudMotif(p, false, true); },
        [](QPainter& p) { thermometerMotif(p, false); },
        [](QPainter& p) { boltMotif(p, yellow); },
        [](QPainter& p) { snowflakeMotif(p, white); },
        word("sunny", "Pacifico", yellow, "none", white, -8),
        word("BRRR", "Pusab", sky, "none", white, 4),
    };
}

}  // namespace

std::vector<Motif> designsFor(const std::string& identifier)
{
    static const std::map<std::string, std::vector<Motif> (*)()> designs = {
        {"Free", freeDesigns},       {"Sparkle", sparkleDesigns}, {"Words", wordDesigns},
        {"Faces", faceDesigns},      {"Summer", summerDesigns},   {"Party", partyDesigns},
        {"Hipster", hipsterDesigns}, {"Badges", badgeDesigns},    {"Bubbles", speechDesigns},
        {"LoveNotes", loveDesigns},  {"Weather", weatherDesigns},
    };
    const auto it = designs.find(identifier);
    return it == designs.end() ? std::vector<Motif>() : it->second();
}

ThemeLook lookFor(const std::string& identifier)
{
    static const std::map<std::string, ThemeLook> looks = {
        {"Free", {QColor(255, 236, 214), red, "Boogaloo"}},
        {"Sparkle", {QColor(44, 36, 86), gold, "Pacifico"}},
        {"Words", {QColor(255, 224, 90), ink, "BAMQ"}},
        {"Faces", {QColor(255, 210, 80), ink, "Boogaloo"}},
        {"Summer", {QColor(120, 210, 230), white, "Pacifico"}},
        {"Party", {QColor(190, 140, 255), white, "Boogaloo"}},
        {"Hipster", {QColor(236, 226, 206), ink, "Market Deco"}},
        {"Badges", {QColor(34, 87, 122), gold, "Bevan"}},
        {"Bubbles", {QColor(160, 220, 255), ink, "Komika Axis"}},
        {"LoveNotes", {QColor(255, 190, 210), red, "Lobster 1.3"}},
        {"Weather", {QColor(110, 170, 240), white, "Veggieburger"}},
    };
    const auto it = looks.find(identifier);
    return it == looks.end() ? ThemeLook{QColor(230, 230, 235), ink, "Veggieburger"} : it->second;
}

}  // namespace stickers
