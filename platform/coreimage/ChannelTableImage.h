#pragma once

#include <array>
#include <memory>

#include "coreimage/Image.h"

namespace coreimage {

// A bitmap's pixels (extent (0, 0, width, height), top row highest) with each
// of red, green and blue taken through a table of its own: entry k is the
// straight colour, 0 to 1, of the level k / 255; alpha is kept. Steps that
// change each channel by itself fold into the tables, so a chain of them over
// a bitmap costs one lookup a byte when it is drawn as a bitmap.
class ChannelTableImage final : public Image {
public:
    using Table = std::array<float, 256>;
    using Tables = std::array<Table, 3>;

    static Tables identityTables();

    ChannelTableImage(std::shared_ptr<const graphics::Bitmap> bitmap, const Tables& tables);

    const Tables& tables() const { return tables_; }
    // The same bitmap through other tables.
    std::shared_ptr<const ChannelTableImage> withTables(const Tables& tables) const;
    // The whole image as a bitmap, shared among the cores; the same pixels as
    // a Context renders, without passing through floats where the bitmap is opaque.
    std::shared_ptr<graphics::Bitmap> renderBitmap() const;

protected:
    void render(Tile& tile) const override;

private:
    std::shared_ptr<const graphics::Bitmap> bitmap_;
    Tables tables_;
};

}  // namespace coreimage
