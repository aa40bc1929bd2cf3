/*
 * Runs metafile parts through loading, sizing, locking, turning, copying, storing and drawing. The
 * fixture's helpers write picture bytes built in memory to a temporary folder and load them
 * through LoadFile, so those parts take the same route as a picture on disk. The tests then
 * compare stored points, angles and archive contents. For drawing they wrap a QImage in a
 * DeviceContext and read single pixels back.
 */
#include "parts/KxWmfParts.h"

#include "image/WMF.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "records/DrawImage.h"
#include "support/MetafileBuilder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

using namespace mftest;

namespace {

std::uint32_t At(const QImage& image, int x, int y)
{
    // Format_RGB32 reads back with the top byte set to 0xFF, so it is masked off. Pure red
    // compares as 0xFF0000 and blue as 0x0000FF.
    return image.pixel(x, y) & 0xFFFFFF;
}

class WmfPartsTest : public ::testing::Test
{
protected:
    // The QFile closes as the function returns, so the bytes are on disk before the caller opens
    // the path. Using a name twice in one test overwrites the earlier file.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    // A part over (0, 0)-(w, h) with a metafile of the given frame.
    std::unique_ptr<CKxWmfParts> Part(const Bytes& bits, const char* name, double w = 100, double h = 100)
    {
        auto part = std::make_unique<CKxWmfParts>();
        const DPoint corners[2] = {{0, 0}, {w, h}};
        part->SetStoredPoints(corners, 2);
        part->RecalcRotated();
        EXPECT_TRUE(part->LoadFile(Write(name, bits)));
        return part;
    }
    // A red block on the left half of a 100 x 100 unit picture: a 10 x 10 mm frame.
    static Bytes LeftHalf()
    {
        Emf e(0, 0, 1000, 1000);
        // Stock object 8 with the high bit set is the null pen. Without it the rectangle would get
        // an outline in the default pen.
        e.Brush(1, Rgb(255, 0, 0)).Select(1).Select(0x80000008u).Rectangle(0, 0, 50, 100);
        return e.Build();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WmfPartsTest, RegisteredSoPagesAndContextsKnowIt)
{
    CKxPartsContainer page;
    auto part = Part(LeftHalf(), "a.emf");
    EXPECT_FALSE(page.HasWmfParts());
    // release() gives up the test's ownership, so the part must not be deleted here afterwards.
    page.AddPart(part.release());
    EXPECT_TRUE(page.HasWmfParts());
}

TEST_F(WmfPartsTest, NaturalSizeAndProportions)
{
    struct Case
    {
        int w;
        int h;
        double width;
        double height;
    };
    // At 254 units an inch one metafile unit is 0.1 mm, and 30 x 20 comes out as 30 x 20 document
    // units. The 5 x 5 picture shows the lower limit: it comes out as 10 x 10.
    for (const Case& c : {Case{30, 20, 30, 20}, Case{5, 5, 10, 10}}) {
        Wmf w;
        const Bytes placed = w.Placeable(0, 0, c.w, c.h, 254);
        // The box starts at 1 x 1, a size no case expects, so a call that did nothing would be
        // noticed.
        auto part = Part(placed, "n.wmf", 1, 1);
        part->SetNaturalSize(nullptr);
        const DPoint* p = part->GetStoredPoints();
        EXPECT_DOUBLE_EQ(p[1].x - p[0].x, c.width);
        EXPECT_DOUBLE_EQ(p[1].y - p[0].y, c.height);
    }
    auto part = Part(Wmf().Placeable(0, 0, 400, 200, 254), "big.wmf");
    const DPoint max{100, 100};
    // The limit shrinks both sides by one factor: 400 x 200 has to fit 100 x 100, so it is divided
    // by 4 to 100 x 50.
    part->SetNaturalSize(&max);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].x, 100);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].y, 50);
    part->MoveHandle(nullptr, 4, 0, 50); // 100 x 100 now
    // For a metafile part this brings back the picture's own proportions instead of a square: 100
    // wide at 400:200 gives a height of 50.
    part->MakeSquare();
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].y - part->GetStoredPoints()[0].y, 50);
    // A metafile without width or height counts as missing.
    Wmf flat;
    // Loading still succeeds with a zero width. The three calls below have no usable proportions
    // to work from and must leave the 20 x 20 box as it was.
    auto none = Part(flat.Placeable(0, 0, 0, 50, 254), "flat.wmf", 20, 20);
    none->SetNaturalSize(nullptr);
    none->MakeSquare();
    none->FitAspect(0, nullptr);
    EXPECT_DOUBLE_EQ(none->GetStoredPoints()[1].x, 20);
    EXPECT_DOUBLE_EQ(none->GetStoredPoints()[1].y, 20);
}

TEST_F(WmfPartsTest, LockedPartsStayAndRotationTurnsInPlace)
{
    auto part = Part(LeftHalf(), "l.emf");
    part->SetLocked(1);
    part->Move(10, 10);
    part->MoveHandle(nullptr, 4, 10, 10);
    part->Scale(nullptr, 2, 2, 0, 0);
    part->SetAngle(30);
    part->Rotate(30, nullptr);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[0].x, 0);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].x, 100);
    EXPECT_DOUBLE_EQ(part->GetAngle(), 0);
    part->SetLocked(0);
    // The pivot is far from the box on purpose. Turning about it would carry the part away, yet
    // only the angle changes, since the stored points describe the unturned box.
    const DPoint far{1000, 1000};
    part->Rotate(30, &far);
    EXPECT_DOUBLE_EQ(part->GetAngle(), 30);
    EXPECT_NEAR(part->GetStoredPoints()[0].x, 0, 1e-9); // the box does not travel
}

TEST_F(WmfPartsTest, CloneCopiesAndStoredFormKeepsTheMetafile)
{
    auto part = Part(LeftHalf(), "c.emf");
    const auto clone = part->Clone(true);
    const auto* copy = dynamic_cast<const CKxWmfParts*>(clone.get());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->GetWmf());
    // A deep copy is expected: another metafile object of equal size, so that either part can be
    // destroyed without touching the other.
    EXPECT_NE(copy->GetWmf(), part->GetWmf());
    EXPECT_EQ(copy->GetWmf()->GetSize(), part->GetWmf()->GetSize());
    // A null buffer turns the call into a question of whether the part has this attribute.
    EXPECT_TRUE(part->GetAttribute(1, nullptr, 0));
    EXPECT_FALSE(part->GetAttribute(60, nullptr, 0));

    platform::Archive store;
    part->Serialize(store);
    platform::Archive load(store.bytes());
    CKxWmfParts back;
    back.Serialize(load);
    // Nothing may be left over: a part that read less than it wrote would shift whatever follows
    // it in a document.
    EXPECT_EQ(load.remaining(), 0u);
    EXPECT_FALSE(back.IsEmpty());
    EXPECT_EQ(back.GetWmf()->GetSize(), part->GetWmf()->GetSize());

    // A part without a metafile writes an empty record and reads back empty: pages drop it.
    CKxWmfParts bare;
    const DPoint corners[2] = {{0, 0}, {10, 10}};
    bare.SetStoredPoints(corners, 2);
    // The part has a 10 x 10 box and is still empty, because the metafile decides this and not the
    // points.
    EXPECT_TRUE(bare.IsEmpty());
    platform::Archive storeBare;
    bare.Serialize(storeBare);
    platform::Archive loadBare(storeBare.bytes());
    CKxWmfParts bareBack;
    bareBack.Serialize(loadBare);
    EXPECT_TRUE(bareBack.IsEmpty());
    EXPECT_EQ(loadBare.remaining(), 0u);
}

TEST_F(WmfPartsTest, TurnedPartTurnsTheMetafileAndItsOwnTransform)
{
    // The metafile moves its block 50 units right with its own world transform.
    Emf e(0, 0, 1000, 1000);
    e.Brush(1, Rgb(255, 0, 0)).Select(1).Select(0x80000008u);
    e.WorldTransform(1, 0, 0, 1, 50, 0).Rectangle(0, 40, 50, 60); // a bar on the right half
    auto part = Part(e.Build(), "t.emf");
    part->SetAngle(30);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    part->Draw(dc, nullptr);
    // Turned 30 degrees counter-clockwise about the centre: the bar's middle (75, 50) goes to
    // (50 + 25 cos 30, 50 - 25 sin 30).
    const int x = static_cast<int>(std::lround(50 + 25 * std::cos(M_PI / 6)));
    // With the numbers put in, the sample point is (72, 38) after rounding.
    const int y = static_cast<int>(std::lround(50 - 25 * std::sin(M_PI / 6)));
    EXPECT_EQ(At(image, x, y), 0xFF0000u);
    // The unturned bar would cover this point. After the turn it lies 25 sin 30 = 12.5 units from
    // the bar's axis, outside the half height of 10.
    EXPECT_EQ(At(image, 75, 50), 0xFFFFFFu);
    // Here the bar would lie if both its own shift and the part's turn were lost.
    EXPECT_EQ(At(image, 25, 50), 0xFFFFFFu);
    // World transforms need the advanced graphics mode, so Draw has to put the caller's mode back.
    EXPECT_EQ(dc.GetGraphicsMode(), GM_COMPATIBLE);
}

TEST_F(WmfPartsTest, HalfTransparentPartShowsThePageThrough)
{
    // White and red areas of the metafile, and a part of the box it leaves alone.
    Emf e(0, 0, 1000, 1000);
    // The block is white so that painted white can be told from untouched background: the first
    // must mix with the page, the second must let it through unchanged.
    e.Select(0x80000008u).Brush(1, Rgb(255, 255, 255)).Select(1).Rectangle(0, 0, 50, 50);
    e.Brush(2, Rgb(255, 0, 0)).Select(2).Rectangle(50, 0, 100, 50);
    auto part = Part(e.Build(), "h.emf");
    part->SetTransparency(50);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    platform::DeviceContext dc(image);
    part->Draw(dc, nullptr);
    const std::uint32_t white = At(image, 25, 25);
    const std::uint32_t red = At(image, 75, 25);
    EXPECT_NEAR(int(white & 0xFF), 255, 3);         // blue stays
    EXPECT_NEAR(int((white >> 16) & 0xFF), 128, 6); // white at half strength
    EXPECT_NEAR(int((red >> 16) & 0xFF), 128, 6);
    EXPECT_NEAR(int(red & 0xFF), 128, 6);
    EXPECT_EQ(At(image, 50, 80), 0x0000FFu);       // not painted: fully transparent
    EXPECT_TRUE(part->GetDrawImage().GetScreen()); // cached
}
