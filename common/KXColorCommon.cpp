#include "common/KXColorCommon.h"

using base::Color;

Color KXColorCommon::kadrixBlue() { return Color::rgb255(27, 114, 161); }
Color KXColorCommon::kadrixRed() { return Color::rgb255(238, 52, 64); }
Color KXColorCommon::kadrixDarkColor() { return Color::rgb255(15, 21, 24); }
// A blue, whatever the name says.
Color KXColorCommon::kadrixBlack() { return Color::rgb255(22, 129, 187); }
Color KXColorCommon::kadrixWhite() { return Color::white(); }
Color KXColorCommon::blackColor() { return Color::black(); }
Color KXColorCommon::whiteColor() { return Color::white(); }
Color KXColorCommon::xxLightGrayColor() { return Color::rgb255(246, 246, 246); }
Color KXColorCommon::xLightGrayColor() { return Color::rgb255(238, 238, 238); }
Color KXColorCommon::lightGrayColor() { return Color::rgb255(200, 200, 200); }
Color KXColorCommon::darkGrayColor() { return Color::darkGray(); }
Color KXColorCommon::lightTextColor() { return Color::white(); }
Color KXColorCommon::darkTextColor() { return Color::black(); }
Color KXColorCommon::backgroundColor() { return xxLightGrayColor(); }
Color KXColorCommon::darkBackgroundColor() { return blackColor(); }
Color KXColorCommon::tableSeparatorColor() { return xLightGrayColor(); }
// The platform's light grey, not the palette's.
Color KXColorCommon::textPlaceholderColor() { return Color::lightGray(); }
Color KXColorCommon::separatorColor() { return darkGrayColor(); }
