// Loaded parts whose doubles cannot be, and parts whose values are merely absurd.
#include "document/PondrelDocTestSupport.h"
#include "image/DibTestSupport.h"
#include "model/KxRectParts.h"
#include "parts/KxBackGround.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using platform::Archive;
using platform::ArchiveException;

// A whole number no part holds by chance (corners may be rounded): the place of the field a test
// damages.
constexpr double kMarker = 1234.0;

// The archive is built without bytes and so takes the stored form of the part; its bytes are the
// input that Damaged searches and the yardstick for the round trip.
QByteArray Store(CKxParts& part)
{
    Archive out;
    part.Serialize(out);
    return out.bytes();
}

// The stored part with the marker double replaced by value; empty when the marker is missing.
QByteArray Damaged(CKxParts& part, double value)
{
    // The search compares raw memory, so it finds the field only while doubles are stored as their
    // plain eight bytes. The first match wins, which is why a part may hold the marker just once.
    QByteArray bytes = Store(part);
    const QByteArray marker(reinterpret_cast<const char*>(&kMarker), sizeof kMarker);
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return {};
    // The value overwrites the marker in place, eight bytes for eight, so the length and the
    // fields around it stay valid and a failed load can be blamed on this one double.
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

// The maker is a function and not a finished part because the test needs several equal parts for
// each case: one to store and a fresh one to load into.
struct PartCase
{
    const char* what;
    std::function<std::unique_ptr<CKxParts>()> make; // a part holding the marker once
};

// Builds a part whose first x is the marker. Rectangle classes take two opposite corners at once,
// the others collect three separate points through AddPoint.
template <typename Part> std::unique_ptr<CKxParts> WithMarkerPoint()
{
    auto part = std::make_unique<Part>();
    if constexpr (std::is_base_of_v<CKxRectParts, Part>) {
        // The right edge at 1300 lies beyond the marker, so the marker stays the left edge of a
        // well-ordered box.
        const DPoint corners[2] = {{kMarker, 10}, {1300, 200}};
        part->SetStoredPoints(corners, 2);
    } else {
        part->AddPoint(kMarker, 10);
        part->AddPoint(300, 200);
        part->AddPoint(50, 250);
    }
    return part;
}

class DamagedPartsTest : public doctest::DocumentTest
{
};

} // namespace

TEST_F(DamagedPartsTest, ANotANumberOrInfiniteDoubleFailsTheLoadOfEveryPartClass)
{
    const PartCase cases[] = {
        {"rectangle point", WithMarkerPoint<CKxRectParts>},
        {"line point", WithMarkerPoint<CKxLineParts>},
        {"figure point", WithMarkerPoint<CKxFigParts>},
        {"polygon point", WithMarkerPoint<CKxPolyParts>},
        {"curve point", WithMarkerPoint<CKxBezierParts>},
        {"background corner", WithMarkerPoint<CKxBackGround>},
        {"curve line width",
         [] {
             // The points avoid the marker here, so the search can hit nothing but the line width.
             auto part = std::make_unique<CKxBezierParts>();
             part->AddPoint(0, 0);
             part->AddPoint(100, 0);
             part->m_line.width = kMarker;
             return std::unique_ptr<CKxParts>(std::move(part));
         }},
        {"background gradient angle",
         [] {
             // The bounds replace the corners from the helper and with them the marker, which then
             // occurs once, in the gradient angle. Without this step the search could hit the
             // corner first and the angle would go untested.
             auto part = WithMarkerPoint<CKxBackGround>();
             static_cast<CKxBackGround&>(*part).SetBounds(DRect{0, 0, 10, 10});
             static_cast<CKxBackGround&>(*part).m_fill.gradAngle = kMarker;
             return part;
         }},
        {"background frame centre",
         [] {
             // As for the angle, new bounds clear the marker from the corners before it goes into
             // the field under test.
             auto part = WithMarkerPoint<CKxBackGround>();
             static_cast<CKxBackGround&>(*part).SetBounds(DRect{0, 0, 10, 10});
             static_cast<CKxBackGround&>(*part).m_frame.gradCenterY = kMarker;
             return part;
         }},
        {"background picture turn",
         [] {
             auto part = WithMarkerPoint<CKxBackGround>();
             static_cast<CKxBackGround&>(*part).SetBounds(DRect{0, 0, 10, 10});
             static_cast<CKxBackGround&>(*part).m_effect.cropAngle = kMarker;
             return part;
         }},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // NaN and both infinities are tried one by one, since a check for one of them need not
        // catch the others.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
            auto part = c.make();
            const QByteArray bytes = Damaged(*part, bad);
            // A maker that lost its marker yields no bytes; the test stops here and does not go on
            // with an input that was never damaged.
            ASSERT_FALSE(bytes.isEmpty());
            auto loaded = c.make();
            Archive in(bytes);
            try {
                loaded->Serialize(in);
                // Reached only when Serialize returns normally. An exception of another type
                // passes the handler below and fails the test as well.
                ADD_FAILURE() << "loaded " << bad;
            } catch (const ArchiveException& e) {
                EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
            }
        }
        // A huge but finite value is kept as it was and stored back unchanged.
        auto part = c.make();
        // The bound is being finite, not being sensible: 1e243 must load. Comparing the whole
        // stored form shows a clamp or a rounding in this field and also a change in its
        // neighbours.
        const QByteArray huge = Damaged(*part, 1e243);
        auto loaded = c.make();
        Archive in(huge);
        ASSERT_NO_THROW(loaded->Serialize(in));
        EXPECT_EQ(Store(*loaded), huge);
    }
}

// Runs each kind of background through Paint with a box no device integer can hold. The plain
// colour is checked by a pixel; the gradient and picture cases have to get through Paint without
// failing.
TEST_F(DamagedPartsTest, BackgroundsWithHugeCornersPaintClampedOnASmallTarget)
{
    // Corners near 1e243 become device integers clamped where they are used: the frame ring and the
    // picture's paint area lie far outside, the fill covers the target.
    struct Case
    {
        const char* what;
        WORD kind;
        bool frame;
    };
    for (const Case& c :
         {Case{"framed colour", BGKIND_COLOR, true}, Case{"framed gradient", BGKIND_GRADIENT, true},
          Case{"picture", BGKIND_PICTURE, false}, Case{"framed picture", BGKIND_PICTURE, true}}) {
        SCOPED_TRACE(c.what);
        CKxBackGround background;
        if (c.kind == BGKIND_PICTURE) {
            auto block = dibtest::MakeDib(4, 3, 24, dibtest::Pattern(24));
            ASSERT_TRUE(background.SetFillImageBits(block.get(), nullptr));
            // The background owns the block once the call has succeeded, so the smart pointer must
            // let go or the block would be freed twice. If the assertion fails, the pointer still
            // frees it.
            block.release();
        }
        // Set after the picture is handed over, so the kind of the case holds whatever that call
        // left behind.
        background.m_fill.kind = c.kind;
        background.m_fill.color = RGB(200, 30, 40);
        background.m_nFrameOn = c.frame ? 1 : 0;
        background.m_frame.width = 20;
        background.m_frame.color = RGB(0, 0, 255);
        // The left and top are hugely negative and the right and bottom hugely positive, so the
        // box encloses the whole 96 x 72 target.
        background.SetBounds(DRect{-1.2e243, -3.4e243, 5.6e243, 7.8e243});
        // A placement matters to a picture, so the picture cases run through four of them and the
        // others make do with one.
        const std::vector<int> placements = c.kind == BGKIND_PICTURE
                                                ? std::vector<int>{0, 1, 2, 3}
                                                : std::vector<int>{CKxBackGround::kPlaceTiles};
        for (int placement : placements) {
            background.m_nPlacement = placement;
            QImage image(96, 72, QImage::Format_RGB32);
            image.fill(Qt::black);
            platform::DeviceContext dc(image);
            background.Paint(dc, nullptr, nullptr, 7);
            if (c.kind == BGKIND_COLOR) {
                // The pixel is the middle of the target. RGB(200, 30, 40) is C8, 1E, 28 in hex;
                // the image keeps red in the high byte, and the mask drops the alpha byte.
                EXPECT_EQ(image.pixel(48, 36) & 0xFFFFFF, 0xC81E28u);
            }
        }
    }
}
