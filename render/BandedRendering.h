#pragma once

#include <memory>

#include "graphics/Image.h"
#include "ui/Renderer.h"

namespace ui {
class Layer;
}

// Draws a layer tree as ui::Renderer::render does, in horizontal bands drawn at
// once on the global queue's threads and joined into one bitmap: the drawing of
// a large picture is otherwise a single thread's work. A band's pixels match the
// whole drawing's but for resampling rounded from the band's own origin: at most
// three levels a channel, at a few pixels in ten thousand.
// The tree must not change while it is drawn. As ui::Renderer::render, none with
// a log line when the pixel size is empty or beyond the bitmap limits.
std::shared_ptr<graphics::Image> renderInBands(ui::Layer& layer, const ui::RenderOptions& options, int bands);

// As many bands as the machine runs threads at once, each at least a few dozen rows.
int bandCountForHeight(int pixelHeight);
