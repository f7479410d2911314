#pragma once

// The screen measures every screen shares.
class KXSizeCommon {
public:
    static double screenWidth();
    static double editorTabBarHeight();
    static double editorTabBarButtonWidth();
    // Pixels: the edge of the editor's working copy of a library photo.
    static double editorImageSize();
};
