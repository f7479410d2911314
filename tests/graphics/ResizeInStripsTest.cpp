#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "graphics/private/ResizeInStrips.h"

namespace {

// Rows of a made-up picture with detail in every channel, premultiplied and opaque.
QImage detailedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[4 * x] = uchar((x * 7 + y * 13 + (x * y) % 17) & 0xFF);
            row[4 * x + 1] = uchar((x * 3 + y * 29) & 0xFF);
            row[4 * x + 2] = uchar((x ^ y) & 0xFF);
            row[4 * x + 3] = 255;
        }
    }
    return picture;
}

// Hands the picture's rows out in order, counting the strips asked for.
struct RowSource {
    const QImage& picture;
    int next = 0;
    int strips = 0;

    std::optional<base::Error> operator()(std::uint8_t* firstRow, std::size_t bytesPerRow, int count)
    {
        ++strips;
        for (int y = 0; y < count; ++y)
            std::memcpy(firstRow + std::size_t(y) * bytesPerRow, picture.constScanLine(next + y),
                        std::size_t(picture.width()) * 4);
        next += count;
        return std::nullopt;
    }
};

// Whatever the strips, the result is Qt's smooth resize of the whole picture, byte for byte.
TEST(ResizeInStripsTest, GivesTheWholePicturesResizeExactly)
{
    struct Case {
        QSize source, target;
        bool inStrips;
    };
    const Case cases[] = {
        {{2000, 1500}, {1024, 768}, true},  // a 4:3 photo halved and a bit: 125 rows to 64
        {{2003, 1500}, {1023, 768}, true},  // odd widths
        {{301, 1200}, {150, 1200}, true},   // the width alone reduced
        {{1000, 750}, {674, 506}, false},   // a step 16.16 fixed point cannot hold
        {{997, 751}, {500, 376}, false},    // heights with no common strip
        {{100, 80}, {150, 120}, false},     // enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << " x " << c.source.height() << " to "
                                        << c.target.width() << " x " << c.target.height());
        const QImage picture = detailedPicture(c.source.width(), c.source.height());
        RowSource rows{picture};
        const auto resized = graphics::resizedInStrips(c.source, c.target, std::ref(rows));
        ASSERT_TRUE(resized) << resized.error().message;
        EXPECT_EQ(rows.next, c.source.height());
        EXPECT_EQ(rows.strips > 1, c.inStrips) << rows.strips;
        const QImage expected = picture.scaled(c.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        ASSERT_EQ((*resized)->width(), c.target.width());
        ASSERT_EQ((*resized)->height(), c.target.height());
        for (int y = 0; y < c.target.height(); ++y)
            ASSERT_EQ(std::memcmp((*resized)->row(y), expected.constScanLine(y), (*resized)->bytesPerRow()), 0)
                << "row " << y;
    }
}

TEST(ResizeInStripsTest, AStripThatCannotBeReadEndsTheResizeWithItsError)
{
    const QImage picture = detailedPicture(2000, 1500);
    RowSource rows{picture};
    const auto resized = graphics::resizedInStrips({2000, 1500}, {1024, 768}, [&](std::uint8_t* first, std::size_t bytesPerRow, int count) {
        if (rows.strips == 2)
            return std::optional(base::Error{base::ErrorCode::Corrupt, "cut"});
        return rows(first, bytesPerRow, count);
    });
    ASSERT_FALSE(resized);
    EXPECT_EQ(resized.error().code, base::ErrorCode::Corrupt);
    EXPECT_EQ(resized.error().message, "cut");
}

}  // namespace
