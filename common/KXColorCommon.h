#pragma once

#include "base/Color.h"

// The palette.
class KXColorCommon {
public:
    static base::Color kadrixBlue();
    static base::Color kadrixRed();
    static base::Color kadrixDarkColor();
    static base::Color kadrixBlack();
    static base::Color kadrixWhite();
    static base::Color blackColor();
    static base::Color whiteColor();
    static base::Color xxLightGrayColor();
    static base::Color xLightGrayColor();
    static base::Color lightGrayColor();
    static base::Color darkGrayColor();
    static base::Color lightTextColor();
    static base::Color darkTextColor();
    static base::Color backgroundColor();
    static base::Color darkBackgroundColor();
    static base::Color tableSeparatorColor();
    static base::Color textPlaceholderColor();
    static base::Color separatorColor();
};
