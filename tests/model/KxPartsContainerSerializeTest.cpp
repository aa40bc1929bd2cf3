/*
 * Checks how a page of parts is written to and read from an archive, against byte strings built by
 * hand. Small builders stack up from single words through a rectangle's record to a page with one
 * group; the store test compares the page's output with those bytes, and the load tests feed them
 * to a page whole, cut or damaged. A failed load must throw the archive's exception with the
 * expected cause and leave the page consistent. Records name earlier classes and objects by an
 * index counted from 1 in order of appearance, so moving a record shifts the numbers that refer to
 * it.
 */
#include "model/KxPartsContainer.h"

#include "model/KxGroupParts.h"
#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using platform::Archive;
using platform::ArchiveException;
using Cause = ArchiveException::Cause;

// Stored bytes assembled field by field, little-endian.
class Bytes
{
public:
    // The low byte goes first whatever the host's byte order: 0x8003 is stored as 03 80. The wider
    // writers end up here, so they inherit that order.
    Bytes& word(std::uint16_t v) { return byte(v & 0xFF).byte(v >> 8); }
    Bytes& dword(std::uint32_t v) { return word(v & 0xFFFF).word(v >> 16); }
    Bytes& dbl(double v)
    {
        // The double's bit pattern is copied with memcpy, which avoids reading it through a
        // pointer of another type. The low half is written first, as for the integers.
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return dword(static_cast<std::uint32_t>(bits)).dword(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& text(const char* s)
    {
        // The terminating zero is not appended, so a name takes exactly as many bytes as the
        // length that newClass writes before it.
        m_data.append(s, static_cast<qsizetype>(std::strlen(s)));
        return *this;
    }
    // A record of a class not yet written: tag, schema 0, name length, name.
    Bytes& newClass(const char* name)
    {
        // A new class costs six bytes plus its name, so "CKxGroupParts" with its 13 letters takes
        // 19. Reading one uses up two indices, first for the class and then for the object that
        // follows.
        return word(0xFFFF).word(0).word(static_cast<std::uint16_t>(std::strlen(name))).text(name);
    }
    // Lets a finished record be nested in a larger one. The other object is only read, so one
    // constant can serve several cases.
    Bytes& append(const Bytes& other)
    {
        m_data.append(other.m_data);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    // Keeps only the low eight bits, so callers split wider values first. It returns the object so
    // that word can chain two calls.
    Bytes& byte(unsigned v)
    {
        m_data.append(static_cast<char>(v));
        return *this;
    }
    QByteArray m_data;
};

struct RectFields
{
    // The corners have no defaults, while the remaining fields start at zero. The order of members
    // matters, since the constants below fill them by position.
    double l, t, r, b;
    std::uint32_t noPrint = 0;
    std::uint32_t transparency = 0;
    std::uint32_t softness = 0;
    std::uint16_t flags = 0;
    double angle = 0.0;
    std::uint16_t flip = 0;
};

// The CKxParts fields, then the angle and the flip word.
Bytes RectRecord(const RectFields& f, int points = 2)
{
    // A two-point record is 68 bytes: 4 for the count, 32 for the points, 22 for the other part
    // fields, 8 for the angle and 2 for the flip word. With one point it is 52.
    Bytes b;
    b.dword(static_cast<std::uint32_t>(points)).dbl(f.l).dbl(f.t);
    // The count written above and the points written here must agree, or the later fields would be
    // read as coordinates. Passing 1 gives a record that is well formed but has too few points for
    // a rectangle.
    if (points > 1)
        b.dbl(f.r).dbl(f.b);
    b.dword(0).dword(f.noPrint).dword(f.transparency).dword(f.softness).word(f.flags).dword(0);
    return b.dbl(f.angle).word(f.flip);
}

// The two rectangles differ in most fields, so a swapped order of children or a value read from
// the wrong place shows up in the comparisons.
const RectFields kBack{0, 0, 100, 50, 0, 20, 3, 0x0004, 0.0, 0x0001};
const RectFields kFront{-30, -40, 10, 20, 1, 0, 0, 0, 0.0, 0};

// A page holding one group of two rectangles, back-most child first, and no background. Class and
// object indices: 1 CKxGroupParts, 2 the group, 3 CKxRectParts, 4 and 5 the rectangles.
Bytes GroupPage(const RectFields& back = kBack, const RectFields& front = kFront, int backPoints = 2)
{
    Bytes b;
    // The page starts with its number of top-level parts. The two rectangles are not counted here,
    // since the group writes its own count of children.
    b.word(1);
    b.newClass("CKxGroupParts");
    b.word(2);
    b.newClass("CKxRectParts").append(RectRecord(back, backPoints));
    // The top bit marks a reference to a class already written, so 0x8003 means another object of
    // class 3, and no name is repeated.
    b.word(0x8003).append(RectRecord(front));
    // The closing dword says whether a background follows; zero ends the page.
    b.dword(0);
    return b;
}

CKxRectParts* MakeRect(const RectFields& f)
{
    // The caller owns the result and has to hand it to a group or a page. The angle is not copied
    // from the fields, so a part built here matches its record only when that angle is the
    // default, as in both constants.
    auto* part = new CKxRectParts;
    const DPoint corners[2] = {{f.l, f.t}, {f.r, f.b}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    part->SetNoPrint(static_cast<int>(f.noPrint));
    part->SetTransparency(static_cast<int>(f.transparency));
    part->SetSoftness(static_cast<int>(f.softness));
    part->SetFlags(f.flags);
    part->SetFlipFlags(f.flip);
    return part;
}

void Load(CKxPartsContainer& page, const QByteArray& bytes, void* document = nullptr)
{
    Archive ar(bytes);
    // The document has to be set before Serialize runs, because the page takes its owner from the
    // archive while loading.
    ar.m_pDocument = document;
    page.Serialize(ar);
}

// Whatever a failed load left behind still follows the page's rules.
void ExpectConsistent(const CKxPartsContainer& page)
{
    // A top-level part must point back to this page and have no parent group, and loading must not
    // leave anything selected.
    for (CKxParts* part : page.GetParts()) {
        EXPECT_EQ(part->GetContainer(), &page);
        EXPECT_EQ(part->GetParentGroup(), nullptr);
    }
    EXPECT_TRUE(page.GetSelection().empty());
}

TEST(KxPartsContainerSerialize, StoresAGroupOfTwoRectanglesByteForByte)
{
    CKxPartsContainer page;
    auto group = std::make_unique<CKxGroupParts>();
    // Children are added back-most first, which is the order the expected bytes list them in.
    group->AddChild(std::unique_ptr<CKxParts>(MakeRect(kBack)));
    group->AddChild(std::unique_ptr<CKxParts>(MakeRect(kFront)));
    group->RecalcRotated();
    page.AddPart(group.release());

    // An archive made without bytes is one to store into; Load passes bytes to get one to read
    // from.
    Archive ar;
    page.Serialize(ar);
    // Spaced hex makes a mismatch readable in the failure text, where raw bytes would not be.
    EXPECT_EQ(ar.bytes().toHex(' '), GroupPage().data().toHex(' '));
}

TEST(KxPartsContainerSerialize, LoadsTheGroupPage)
{
    RectFields turned = kBack;
    // Only the stored bytes carry the turn. A value other than the default shows that the angle
    // really comes from the file.
    turned.angle = 90.0;
    CKxPartsContainer page;
    // Only the address of this variable matters: it stands for the document and is compared with
    // the owner below.
    int document = 0;
    Load(page, GroupPage(turned).data(), &document);

    EXPECT_EQ(static_cast<void*>(page.GetOwner()), &document);
    EXPECT_FALSE(page.HasBackground());
    ExpectConsistent(page);
    ASSERT_EQ(page.GetParts().size(), 1u);
    auto* group = dynamic_cast<CKxGroupParts*>(page.GetParts().front());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2);

    auto* back = dynamic_cast<CKxRectParts*>(group->GetChild(0));
    auto* front = dynamic_cast<CKxRectParts*>(group->GetChild(1));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    for (CKxParts* child : {static_cast<CKxParts*>(back), static_cast<CKxParts*>(front)}) {
        EXPECT_EQ(child->GetParentGroup(), group);
        // A child belongs to its group alone. Its container stays null, unlike that of the group,
        // which points to the page.
        EXPECT_EQ(child->GetContainer(), nullptr);
    }
    EXPECT_EQ(back->GetAngle(), 90.0);
    EXPECT_EQ(back->GetFlipFlags(), 0x0001);
    EXPECT_EQ(back->GetFlags(), 0x0004);
    EXPECT_EQ(back->GetTransparency(), 20);
    EXPECT_EQ(back->GetSoftness(), 3);
    EXPECT_EQ(front->GetNoPrint(), 1);
    const DPoint* points = front->GetStoredPoints();
    EXPECT_EQ(points[0].x, -30);
    EXPECT_EQ(points[1].y, 20);
}

TEST(KxPartsContainerSerialize, EveryCutOfTheGroupPageFailsWithTheArchiveError)
{
    const QByteArray whole = GroupPage().data();
    // The whole page is 183 bytes, so the lengths run from 0 to 182. Even the longest cut fails,
    // as it lacks the last byte of the background dword.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // Each length gets a new page, so nothing left by one failure can hide or cause another.
        CKxPartsContainer page;
        try {
            Load(page, whole.left(length));
            ADD_FAILURE() << "a cut page loaded";
        } catch (const ArchiveException& e) {
            // A cut inside the points is caught before they are allocated, as a count the file cannot hold.
            EXPECT_TRUE(e.cause() == Cause::EndOfFile || e.cause() == Cause::Memory) << e.what();
        }
        ExpectConsistent(page);
    }
}

using platform::ArchiveObject;

// A registered archive class that is not a part.
class CTestNotAPart : public ArchiveObject
{
    PV2_DECLARE_SERIAL(CTestNotAPart)
};
// Registration lets the archive find the class by name, so the case that uses it differs from the
// one with an unknown name, though both must end in the same cause.
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestNotAPart, ArchiveObject, 0)

TEST(KxPartsContainerSerialize, DamagedPagesFailWithTheArchiveError)
{
    RectFields onePoint = kBack;
    struct Case
    {
        const char* what;
        Bytes bytes;
        Cause cause;
    };
    // This group record has no page count in front, so each case can choose its own count and
    // append what follows. Its indices match those of GroupPage: the group is 2 and its rectangles
    // are 4 and 5.
    const Bytes group = Bytes()
                            .newClass("CKxGroupParts")
                            .word(2)
                            .newClass("CKxRectParts")
                            .append(RectRecord(kBack))
                            .word(0x8003)
                            .append(RectRecord(kFront));
    // The structural cases use bytes that are long enough to read but describe a part that is
    // null, already owned or short of points. Accepting a back-reference would give one object two
    // owners. The closing dword keeps those cases from running out of data, which would give
    // another cause.
    const Case cases[] = {
        {"a null record after the group", Bytes().word(2).append(group).word(0).dword(0), Cause::BadFormat},
        {"a back-reference to a rectangle inside the group", Bytes().word(2).append(group).word(4).dword(0),
         Cause::BadFormat},
        {"a back-reference to the group", Bytes().word(2).append(group).word(2).dword(0), Cause::BadFormat},
        {"a big back-reference to the group", Bytes().word(2).append(group).word(0x7FFF).dword(2).dword(0),
         Cause::BadFormat},
        {"a one-point rectangle in the group", GroupPage(onePoint, kFront, 1), Cause::BadFormat},
        {"a null record inside the group",
         Bytes()
             .word(1)
             .newClass("CKxGroupParts")
             .word(2)
             .newClass("CKxRectParts")
             .append(RectRecord(kBack))
             .word(0)
             .dword(0),
         Cause::BadFormat},
        {"a back-reference to a rectangle inside the group",
         Bytes()
             .word(1)
             .newClass("CKxGroupParts")
             .word(3)
             .newClass("CKxRectParts")
             .append(RectRecord(kBack))
             .word(0x8003)
             .append(RectRecord(kFront))
             .word(4)
             .dword(0),
         Cause::BadFormat},
        {"the group inside itself",
         Bytes()
             .word(1)
             .newClass("CKxGroupParts")
             .word(2)
             .newClass("CKxRectParts")
             .append(RectRecord(kBack))
             .word(2)
             .dword(0),
         Cause::BadFormat},
        {"a background cut short", Bytes().word(0).dword(1), Cause::EndOfFile},
        {"a background cut short after parts", Bytes().word(1).append(group).dword(1).dword(0),
         Cause::EndOfFile},
        {"a class nobody registered", Bytes().word(1).newClass("CKxNoSuchParts").dword(0), Cause::BadClass},
        {"a class that is not a part", Bytes().word(1).newClass("CTestNotAPart").dword(0), Cause::BadClass},
        {"a count beyond the file", Bytes().word(0xFFFF).dword(0x10000000), Cause::Memory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKxPartsContainer page;
        try {
            Load(page, c.bytes.data());
            ADD_FAILURE() << "a damaged page loaded";
        } catch (const ArchiveException& e) {
            // The exact cause is compared, so a case that fails for some other reason does not
            // pass unnoticed.
            EXPECT_EQ(e.cause(), c.cause) << e.what();
        }
        ExpectConsistent(page);
    }
}

TEST(KxPartsContainerSerialize, BackgroundCutShortLeavesThePageWithoutOne)
{
    CKxPartsContainer page;
    page.SetBackground(MakeRect(kBack));
    try {
        // The flag is followed by a full 68-byte rectangle record, and the load is still expected
        // to run out of data, so a stored background takes more bytes than that.
        Load(page, Bytes().word(0).dword(1).append(RectRecord(kBack)).data());
        FAIL() << "a page with a background cut short loaded";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::EndOfFile) << e.what();
    }
    // The old background went when loading began; a half-read one never joins the page.
    EXPECT_FALSE(page.HasBackground());
}

// A test-only part class that is empty while it has no points.
class CTestEmptyParts : public CKxParts
{
    PV2_DECLARE_SERIAL(CTestEmptyParts)

public:
    // With this override the number of stored points alone decides whether loading keeps the part,
    // so the records below can steer it.
    bool IsEmpty() const override { return GetPointCount() == 0; }
};
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestEmptyParts, CKxParts, 0)

// CKxParts fields with the given points.
Bytes PartRecord(std::initializer_list<DPoint> points)
{
    Bytes b;
    // Without points only the count and 22 bytes of other fields remain. No angle or flip word
    // follows, because those belong to the rectangle class.
    b.dword(static_cast<std::uint32_t>(points.size()));
    for (const DPoint& p : points)
        b.dbl(p.x).dbl(p.y);
    return b.dword(0).dword(0).dword(0).dword(0).word(0).dword(0);
}

TEST(KxPartsContainerSerialize, LoadingDropsEmptyPartsAndKeepsTheOthersInOrder)
{
    // Indices: 1 CTestEmptyParts, 2 empty, 3 CKxRectParts, 4 rectangle, 5 full test part, 6 empty.
    const Bytes page1 = Bytes()
                            .word(4)
                            .newClass("CTestEmptyParts")
                            .append(PartRecord({}))
                            .newClass("CKxRectParts")
                            .append(RectRecord(kBack))
                            .word(0x8001)
                            .append(PartRecord({{1, 2}}))
                            .word(0x8001)
                            .append(PartRecord({}))
                            .dword(0);
    // Two pages share one archive, and the index table carries on from the first to the second.
    // The second page holds one part, given as a reference to object 2, the empty part that the
    // first page dropped.
    Archive ar(Bytes().append(page1).word(1).word(2).dword(0).data());
    CKxPartsContainer first;
    first.Serialize(ar);

    // Of four records the first and last are empty, which leaves the rectangle and the one-point
    // part in stored order.
    ASSERT_EQ(first.GetParts().size(), 2u);
    EXPECT_NE(dynamic_cast<CKxRectParts*>(first.GetParts().front()), nullptr);
    EXPECT_EQ(first.GetParts().back()->GetPointCount(), 1);
    ExpectConsistent(first);

    // A later page of the same archive may not refer back to the part that was dropped.
    CKxPartsContainer second;
    try {
        second.Serialize(ar);
        ADD_FAILURE() << "a reference to a dropped part loaded";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::BadFormat) << e.what();
    }
    EXPECT_TRUE(second.GetParts().empty());
}

TEST(KxPartsContainerSerialize, LoadingAppendsBehindPartsAlreadyOnThePage)
{
    CKxPartsContainer page;
    CKxRectParts* existing = MakeRect(kFront);
    page.AddPart(existing);
    Load(page, GroupPage().data());
    ASSERT_EQ(page.GetParts().size(), 2u);
    // The list runs from front to back, so the part that was already there stays first and keeps
    // its address.
    EXPECT_EQ(page.GetParts().front(), existing);
    EXPECT_NE(dynamic_cast<CKxGroupParts*>(page.GetParts().back()), nullptr);
}

} // namespace
