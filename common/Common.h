#pragma once

#include <string>

// The shared helper: export size and save-on-share settings, device tests, the
// recorded-video paths, and the support address and account names.
class Common {
public:
    static double exportImageSize();
    static void setExportImageSize(double size);
    static bool writeImageToPhotoRollOnShare();
    static void setWriteImageToPhotoRollOnShare(bool save);

    static bool isIphone5();
    static bool isFirstGen();
    static bool isSecondGen();
    static bool isThirdGen();
    static bool isFourthGen();
    static std::string deviceString();
    static bool isIphone4S();
    static bool isRetinaDisplay();
    static bool isChineseLang();

    static std::string recordedVideoLocationwithID(int index);
    static std::string getFinalVideoFilePath();
    static void deleteVideoWithPath(const std::string& path);
    static void deleteAllScenesUntil(int last);

    static std::string supportEmailAddress();
    static std::string twitterAccountName();
    static std::string kadrixAccountName();
};
