#pragma once

// The border width between and around collage cells, in screen points, and its
// export forms in pixels. One process-wide value, safe to read from any queue.
class CellBorderManager {
public:
    static double borderSize();
    static void setBorderSize(double size);
    // Back to the default width, as every editor load does.
    static void resetValue();
    static double defaultBorderSize();
    // round(E / W x borderSize): E the export edge in pixels, W the screen width in points.
    static double exportBorderSize();
    // How far the width passes the default; 0 at or below it.
    static double singleCollageBorderSize();
    static double singleCollageExportBorderSize();
};
