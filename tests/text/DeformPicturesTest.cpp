// The pattern pictures of the transform page: one for every pattern of both families, twice as wide
// as high, each showing its own envelope.
#include "text/DeformPictures.h"

#include <gtest/gtest.h>

#include <set>

TEST(DeformPictures, EveryPatternHasItsOwnPictureAndNothingBeyond)
{
    std::set<QByteArray> seen;
    int pictures = 0;
    for (int family : {1, 2}) {
        const int count = family == 1 ? DeformPictures::kCharPatterns : DeformPictures::kBlockPatterns;
        for (int pattern = 0; pattern < count; ++pattern) {
            const QImage image = DeformPictures::Picture(family, pattern);
            ASSERT_FALSE(image.isNull()) << family << " " << pattern;
            EXPECT_EQ(image.size(), QSize(100, 50));
            // The envelope covers part of the picture, never all of it.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qBlue(image.pixel(x, y)) < 200 ? 1 : 0;
            EXPECT_GT(inked, 500) << family << " " << pattern;
            EXPECT_LT(inked, 100 * 50) << family << " " << pattern;
            if (family == 1)
                seen.insert(
                    QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
            ++pictures;
        }
        EXPECT_TRUE(DeformPictures::Picture(family, count).isNull());
        EXPECT_TRUE(DeformPictures::Picture(family, -1).isNull());
    }
    EXPECT_EQ(pictures, 73);
    EXPECT_GT(seen.size(), 50u);
    EXPECT_EQ(DeformPictures::kCharPictureIds[0], 268);
    EXPECT_EQ(DeformPictures::kBlockPictureIds[11], 521);
    EXPECT_TRUE(DeformPictures::Picture(3, 0).isNull());
}
