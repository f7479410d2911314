#pragma once

#include <string>
#include <vector>

#include <QColor>

#include "stickers/StickerKit.h"

namespace stickers {

// The designs of a sticker package by identifier, in catalogue order; empty
// for an identifier without designs.
std::vector<Motif> designsFor(const std::string& identifier);

// The colours and face of a package's banner and download-list artwork.
struct ThemeLook {
    QColor background;
    QColor accent;
    std::string font;
};
ThemeLook lookFor(const std::string& identifier);

}  // namespace stickers
