/*
 * Loads pictures into a background's fill and frame and checks which settings each way of loading
 * resets and which it keeps, both when it works and when it fails. The BMP files are written into
 * a temporary folder first. Each picture gets its own width, so reading that width back tells
 * which one the background holds.
 */
#include "parts/KxBackGround.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "parts/KxImageItem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

namespace {

class KxBackGroundPictureTest : public ::testing::Test
{
protected:
    // A BMP picture file of the given size.
    std::string WriteBmp(const std::string& name, int w, int h)
    {
        CDIB dib;
        // release() hands the block over to the CDIB, which holds it from then on.
        EXPECT_EQ(dib.Attach(dibtest::MakeDib(w, h, 24, dibtest::Pattern(24)).release()), IMAGE_OK);
        const std::string path = m_folder.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_EQ(dib.SaveBMP(path), 0);
        return path;
    }
    std::string Missing() const { return m_folder.filePath("missing.bmp").toStdString(); }

    // A tiled picture background with a framed picture border.
    void MakeTiledPicture(CKxBackGround& background)
    {
        // Loading comes first because it puts tiling and frame back to their defaults; settings
        // made before it would be lost. A failed ASSERT here leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(background.LoadFillImage(WriteBmp("fill.bmp", 8, 6)));
        background.m_fill.tileOn = 1;
        background.m_fill.tileCount = 2;
        background.m_nFrameOn = 1;
        background.m_frame.width = 25;
    }

    QTemporaryDir m_folder;
};

// Gives -1 when there is no item or no bitmap in it, so a missing picture shows up as a failed
// comparison and not as a crash.
int PictureWidth(const CKxImageItem* item)
{
    return item && item->GetDib() ? item->GetDib()->m_width : -1;
}

} // namespace

TEST_F(KxBackGroundPictureTest, LoadFillImageMakesAPictureBackgroundFromDefaults)
{
    CKxBackGround background;
    // Frame and tiling are switched on beforehand so that the reset to defaults can be seen.
    background.m_nFrameOn = 1;
    background.m_fill.tileOn = 1;
    ASSERT_TRUE(background.LoadFillImage(WriteBmp("a.bmp", 8, 6)));
    EXPECT_EQ(background.m_fill.kind, BGKIND_PICTURE);
    EXPECT_EQ(background.m_fill.tileOn, 0);
    EXPECT_EQ(background.m_nFrameOn, 0);
    EXPECT_EQ(PictureWidth(background.GetFillImage()), 8);
    EXPECT_EQ(background.GetFillImage()->m_useCount, 1);

    // The reset also happens when the file can't be read: the earlier picture is gone and the kind
    // is back to plain colour. ReplaceFillImage and LoadFrameImage keep the old picture in that
    // case.
    EXPECT_FALSE(background.LoadFillImage(Missing()));
    EXPECT_EQ(background.m_fill.kind, BGKIND_COLOR);
    EXPECT_EQ(background.GetFillImage(), nullptr);
}

// Dropping a picture on a page with a tiled picture background keeps the tiling and the frame.
TEST_F(KxBackGroundPictureTest, ReplaceFillImageKeepsEverySetting)
{
    CKxBackGround background;
    MakeTiledPicture(background);
    ASSERT_TRUE(background.LoadFrameImage(WriteBmp("frame.bmp", 3, 3)));
    // The pointer is kept to show later that the frame still holds the very same item, not a
    // reloaded one.
    CKxImageItem* frame = background.GetFrameImage();

    ASSERT_TRUE(background.ReplaceFillImage(WriteBmp("b.bmp", 5, 5)));
    EXPECT_EQ(PictureWidth(background.GetFillImage()), 5);
    EXPECT_EQ(background.m_fill.tileOn, 1);
    EXPECT_EQ(background.m_fill.tileCount, 2);
    EXPECT_EQ(background.m_nFrameOn, 1);
    EXPECT_EQ(background.GetFrameImage(), frame);

    // A file that does not load leaves the old picture in place.
    EXPECT_FALSE(background.ReplaceFillImage(Missing()));
    EXPECT_EQ(PictureWidth(background.GetFillImage()), 5);
}

TEST_F(KxBackGroundPictureTest, LoadFrameImageKeepsTheFillAndTiling)
{
    CKxBackGround background;
    MakeTiledPicture(background);
    CKxImageItem* fill = background.GetFillImage();
    ASSERT_TRUE(background.LoadFrameImage(WriteBmp("frame.bmp", 3, 3)));
    EXPECT_EQ(background.m_frame.kind, BGKIND_PICTURE);
    EXPECT_EQ(PictureWidth(background.GetFrameImage()), 3);
    EXPECT_EQ(background.GetFrameImage()->m_useCount, 1);
    EXPECT_EQ(background.GetFillImage(), fill);
    EXPECT_EQ(background.m_fill.kind, BGKIND_PICTURE);
    EXPECT_EQ(background.m_fill.tileOn, 1);
    // MakeTiledPicture set this width, and loading a frame picture changes the kind and picture of
    // the frame but not its width.
    EXPECT_EQ(background.m_frame.width, 25);

    EXPECT_FALSE(background.LoadFrameImage(Missing()));
    EXPECT_EQ(PictureWidth(background.GetFrameImage()), 3);
}

TEST_F(KxBackGroundPictureTest, SetFillImageBitsTakesTheBlockOrLeavesItToTheCaller)
{
    CKxBackGround background;
    background.m_nFrameOn = 1;
    // The null block is refused before anything is reset, so the frame stays on.
    EXPECT_FALSE(background.SetFillImageBits(nullptr, nullptr));
    EXPECT_EQ(background.m_nFrameOn, 1);

    platform::GlobalBlock dib = dibtest::MakeDib(7, 2, 24, dibtest::Pattern(24));
    ASSERT_TRUE(background.SetFillImageBits(dib.get(), nullptr));
    // Only after success does the block belong to the background; letting go of it earlier would
    // leak it if the call failed.
    dib.release();
    EXPECT_EQ(background.m_fill.kind, BGKIND_PICTURE);
    // Taking a picture from memory resets the frame in the same way as loading one from a file.
    EXPECT_EQ(background.m_nFrameOn, 0);
    EXPECT_EQ(PictureWidth(background.GetFillImage()), 7);
}
