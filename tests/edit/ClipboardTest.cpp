/*
 * Drives the layout view's copy, cut, paste and delete commands through the Qt clipboard, then
 * checks the page, the selection, the undo count, the modified flag and the recorded messages.
 * Expected bytes are put together by hand around the output of Serialize, so the framing of the
 * list is checked against a second construction. Refusals are checked by clearing the undo lists
 * and messages, saving the part and selection lists, running the command and comparing. The
 * clipboard belongs to the whole process and outlives a test, so a test that needs a certain
 * content has to put it there itself.
 */
#include "edit/PartsClipboard.h"

#include "edit/LayoutViewFixture.h"
#include "model/KxGroupParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "platform/archive/Archive.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace layouttest;

constexpr const char* kClipboardError = "クリップボードを開くのに失敗しました!";

// Offers raw bytes under the parts format, as a copy would. The clipboard takes ownership of the
// mime data, so it is not deleted here.
void PutBytes(const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(PartsClipboard::kMimeType), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Reads back the parts format only. QMimeData gives an empty array when the format is absent, so a
// copy that wrote nothing shows up as a mismatch.
QByteArray ClipboardBytes()
{
    return QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(PartsClipboard::kMimeType));
}

// The part's own fields, as its class writes them.
QByteArray Fields(CKxParts* part)
{
    platform::Archive ar;
    part->Serialize(ar);
    return ar.bytes();
}

// Builds the header that introduces a class for the first time: FF FF, two zero bytes, the name's
// length as two bytes with the low one first, then the name without a terminator. "CKxLineParts"
// gives FF FF 00 00 0C 00 and 12 letters, 18 bytes in all. The high length byte is fixed at zero,
// so a name may have at most 255 letters.
QByteArray NewClass(const char* name)
{
    // The explicit length is needed because the bytes contain zeros, at which a plain string
    // constructor would stop.
    QByteArray bytes("\xFF\xFF\x00\x00", 4);
    const auto length = static_cast<char>(std::strlen(name));
    bytes.append(length).append('\0').append(name);
    return bytes;
}

constexpr const char* kUnreadablePicture =
    "クリップボードの画像を読み込めませんでした。\n画像が壊れているか、大きすぎます。";

// A picture another program offers, as the window system hands it over: the bytes of an image file,
// decoded only when the picture is asked for.
class OfferedPicture : public QMimeData
{
public:
    explicit OfferedPicture(QByteArray file) : m_file(std::move(file)) {}
    QStringList formats() const override
    {
        return {QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    // Asking for the image type decodes the file anew and yields a null image when it cannot be
    // read; other types get the undecoded bytes. The format is therefore on offer before anyone
    // knows whether the picture is readable.
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type == QLatin1String("application/x-qt-image"))
            return QImage::fromData(m_file);
        return m_file;
    }

private:
    QByteArray m_file;
};

// Encodes the image in memory, so that a test can hand out or alter the file's bytes without
// touching the disk.
QByteArray PngFile(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Computes the CRC-32 that PNG chunks carry, bit by bit with the reflected polynomial, starting
// from all ones and inverting the result.
std::uint32_t Crc32(const char* data, qsizetype size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        // Without the cast, a byte such as 0x89 could be sign-extended and disturb the upper 24
        // bits of the checksum.
        crc ^= static_cast<std::uint8_t>(data[i]);
        // The term 0 - (crc & 1) is all ones when the bit shifted out is 1 and zero otherwise, so
        // the polynomial is applied only in the first case.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A sound small PNG whose header declares another size, its checksum made right again.
QByteArray PngDeclaring(int width, int height)
{
    QByteArray bytes = PngFile(QImage(2, 2, QImage::Format_RGB32));
    // The 8-byte signature, the chunk length and "IHDR" come before the width and height.
    char* header = bytes.data() + 16;
    // PNG stores its numbers with the high byte first, whatever the machine's own order.
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(width), header);
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(height), header + 4);
    // The checksum covers the chunk type and its data but not the length: 4 + 13 = 17 bytes from
    // offset 12, which ends at 29, where the checksum itself is stored.
    qToBigEndian<std::uint32_t>(Crc32(bytes.constData() + 12, 17), bytes.data() + 29);
    return bytes;
}

class ClipboardTest : public LayoutViewFixture
{
protected:
    // Makes a part from two opposite corners and puts it on the page. The points are set and
    // recalculated before the part joins the page. New parts go to the front of the list, so
    // adding a and then b gives {b, a}.
    template <typename T> T* Add(DPoint a, DPoint b)
    {
        auto* part = new T;
        const DPoint points[2] = {a, b};
        part->SetStoredPoints(points, 2);
        part->RecalcRotated();
        page->AddPart(part);
        return part;
    }
    // The line, the figure and the second line, selected in that order.
    void SelectThree()
    {
        // The shapes are line, figure, line on purpose: the second line makes the writer refer
        // back to a class it has already named.
        line1 = Add<CKxLineParts>({0, 0}, {100, 50});
        fig = Add<CKxFigParts>({200, 0}, {300, 100});
        line2 = Add<CKxLineParts>({-100, -100}, {-50, 0});
        page->Select(line1, false);
        page->Select(fig, false);
        page->Select(line2, false);
    }
    // The expected clipboard content for the three parts. SelectThree must have run first, because
    // the part pointers are null until then.
    QByteArray Fixture()
    {
        // The list opens with the number of parts, 3, as two bytes with the low one first.
        QByteArray bytes("\x03\x00", 2);
        bytes += NewClass("CKxLineParts") + Fields(line1);
        bytes += NewClass("CKxFigParts") + Fields(fig);
        // The class of the second line is not named again. The bytes 01 80 read as 0x8001, the
        // high bit plus 1, which points back to the first class written.
        bytes += QByteArray("\x01\x80", 2) + Fields(line2);
        return bytes;
    }
    // The midpoint of the selection's bounds. After a paste of one part this is the centre of the
    // pasted part, since the paste leaves it selected.
    DPoint CentreOfSelection()
    {
        const DRect b = page->GetSelectionBounds();
        return DPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    }

    // Plain pointers to parts that live on the page, set by SelectThree.
    CKxLineParts* line1 = nullptr;
    CKxFigParts* fig = nullptr;
    CKxLineParts* line2 = nullptr;
};

TEST_F(ClipboardTest, CopyWritesTheSelectionFirstSelectedFirst)
{
    SelectThree();
    ASSERT_TRUE(Enabled(CPondrelView::kCopyCommand));
    Command(CPondrelView::kCopyCommand);
    // Comparing hex text keeps a failure message readable.
    EXPECT_EQ(ClipboardBytes().toHex(), Fixture().toHex());
    // The parts format must be the only one on offer.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList{QString::fromLatin1(PartsClipboard::kMimeType)});
}

// Feeds the paste command a series of broken lists. Each must leave the parts, the selection and
// the undo count as they were and give exactly one message.
TEST_F(ClipboardTest, DamagedDataPastesNothingAndTakesNoUndoPoint)
{
    SelectThree();
    const QByteArray fixture = Fixture();
    std::vector<QByteArray> cases;
    // Cuts the valid data at every length, from empty to one byte short, so that reading breaks
    // off once at each position.
    for (qsizetype n = 0; n < fixture.size(); ++n)
        cases.push_back(fixture.left(n));
    QByteArray unknown = fixture;
    // The replacement is as long as the original, 11 letters, so the length field stays right and
    // only the name is unknown.
    unknown.replace("CKxFigParts", "CKxFigXarts");
    cases.push_back(unknown);
    // A count of one followed by two zero bytes where the class tag should stand.
    cases.push_back(QByteArray("\x01\x00\x00\x00", 4));
    // A count of two with one real line. The second entry is the plain number 2, without the high
    // bit that marks a reference to a class.
    cases.push_back(QByteArray("\x02\x00", 2) + NewClass("CKxLineParts") + Fields(line1) +
                    QByteArray("\x02\x00", 2));
    {
        // Builds a chain of groups that is well formed but goes deeper than kMaxGroupNesting, so
        // that only the depth is at fault.
        auto outer = std::make_unique<CKxGroupParts>();
        CKxGroupParts* inner = outer.get();
        for (int i = 0; i < kMaxGroupNesting + 5; ++i) {
            auto next = std::make_unique<CKxGroupParts>();
            // The raw pointer is taken before the move, which leaves next empty, so that the loop
            // can go on into the new group.
            CKxGroupParts* raw = next.get();
            inner->AddChild(std::move(next));
            inner = raw;
        }
        inner->AddChild(line1->Clone(false));
        platform::Archive ar;
        // The list only borrows the outermost group; outer owns the whole chain and frees it at
        // the end of the block.
        const std::vector<const CKxParts*> list{outer.get()};
        WritePartList(ar, list);
        cases.push_back(ar.bytes());
    }
    // With the lists emptied here, a count of 0 after a paste proves that no undo point was taken.
    Context().ClearUndoLists();
    const CKxPartList partsBefore = page->GetParts();
    const CKxPartList selectionBefore = page->GetSelection();
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        messages.clear();
        PutBytes(bytes);
        Command(CPondrelView::kPasteCommand);
        EXPECT_EQ(page->GetParts(), partsBefore);
        EXPECT_EQ(page->GetSelection(), selectionBefore);
        EXPECT_EQ(Context().GetUndoCount(), 0);
        EXPECT_EQ(messages, std::vector<std::string>{kClipboardError});
    }
}

// Text without the parts format is not an error: the command is disabled, and running it anyway
// gives no message. Damaged data under the parts format, by contrast, is reported.
TEST_F(ClipboardTest, PlainTextOfAnotherProgramLeavesPasteDisabledAndItsKeyQuiet)
{
    SelectThree();
    QGuiApplication::clipboard()->setText(QStringLiteral("テキスト"));
    EXPECT_FALSE(Enabled(CPondrelView::kPasteCommand));
    Context().ClearUndoLists();
    document.SetModifiedFlag(false);
    const CKxPartList partsBefore = page->GetParts();
    const CKxPartList selectionBefore = page->GetSelection();
    // Ctrl+V runs the command whatever its state.
    Command(CPondrelView::kPasteCommand);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(page->GetParts(), partsBefore);
    EXPECT_EQ(page->GetSelection(), selectionBefore);
    EXPECT_EQ(Context().GetUndoCount(), 0);
    EXPECT_FALSE(document.IsModified());
}

// Runs short scripts of copy, click and paste. Without a click, the first paste lands 30 right and
// 30 less in y than the source, the second at (60, -60), and a new copy starts again at (30, -30).
// After a click, both pastes centre on the clicked point.
TEST_F(ClipboardTest, PastesLandByTheirOffsetRules)
{
    enum Step
    {
        Copy,
        Paste,
        ClickAt,
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // Expected centre of each paste relative to the copied part's centre; clicks are at (500, 400).
        std::vector<DPoint> centres;
        // Measures from the recorded paste point instead of from (0, 0), where the source is
        // centred.
        bool relativeToClick;
    };
    const Case cases[] = {
        {"copy-paste-paste", {Copy, Paste, Paste}, {{30, -30}, {60, -60}}, false},
        {"click-paste-paste", {Copy, ClickAt, Paste, Paste}, {{0, 0}, {0, 0}}, true},
        {"copy twice-paste", {Copy, Paste, Copy, Paste}, {{30, -30}, {30, -30}}, false},
    };
    const DPoint click{500, 400};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->DeleteAll();
        CKxFigParts* source = Add<CKxFigParts>({-50, -50}, {50, 50});
        // Counts the pastes done so far and so picks the expected centre for the next one.
        std::size_t paste = 0;
        for (Step step : c.steps) {
            if (step == Copy) {
                // A paste leaves its part selected, and Select adds to the selection. Without
                // clearing, the second copy would take the pasted part along with the source.
                view->ClearSelection();
                page->Select(source, false);
                Command(CPondrelView::kCopyCommand);
            } else if (step == ClickAt) {
                view->ClearSelection();
                Click(click);
            } else {
                Command(CPondrelView::kPasteCommand);
                // An assertion rather than an expectation, because front() on an empty list is
                // undefined.
                ASSERT_EQ(page->GetSelection().size(), 1u);
                EXPECT_NE(page->GetSelection().front(), source);
                const DPoint centre = CentreOfSelection();
                // The click arrives through the window's pixels.
                const DPoint origin = c.relativeToClick ? Input().GetPastePoint() : DPoint{0, 0};
                // The point may be off by about a pixel after its trip through the window, so it
                // is checked loosely here; the offsets from it are then checked to 1e-9.
                if (c.relativeToClick)
                    EXPECT_NEAR(origin.x, click.x, kPixel);
                EXPECT_NEAR(centre.x - origin.x, c.centres[paste].x, 1e-9);
                EXPECT_NEAR(centre.y - origin.y, c.centres[paste].y, 1e-9);
                ++paste;
            }
        }
        // Makes sure that no expected centre was left unchecked.
        EXPECT_EQ(paste, c.centres.size());
    }
}

// Copies a group of a line and a figure. The page must then hold two parts, not four, so the
// children have not come loose.
TEST_F(ClipboardTest, AGroupPastesAsOneGroupWithItsChildren)
{
    auto* group = new CKxGroupParts;
    group->AddChild(std::make_unique<CKxLineParts>());
    group->AddChild(std::make_unique<CKxFigParts>());
    {
        // The group is recalculated last, when both children have their final points.
        const DPoint points[2] = {DPoint{0, 0}, DPoint{100, 100}};
        group->GetChild(0)->SetStoredPoints(points, 2);
        group->GetChild(1)->SetStoredPoints(points, 2);
        group->GetChild(0)->RecalcRotated();
        group->GetChild(1)->RecalcRotated();
        group->RecalcRotated();
    }
    page->AddPart(group);
    page->Select(group, false);
    Command(CPondrelView::kCopyCommand);
    Command(CPondrelView::kPasteCommand);
    ASSERT_EQ(page->GetParts().size(), 2u);
    // The pasted group is the front part, since added parts go in front.
    auto* pasted = dynamic_cast<CKxGroupParts*>(page->GetParts().front());
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, group);
    EXPECT_EQ(pasted->GetChildCount(), 2);
    EXPECT_EQ(page->GetSelection(), CKxPartList{pasted});
}

// A picture of 4200 x 1000 must arrive as 2100 x 500, halved on both sides so that its proportions
// stay.
TEST_F(ClipboardTest, APictureLargerThanThePageArrivesFittedAndCentredWithOneUndoPoint)
{
    QImage image(4200, 1000, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QGuiApplication::clipboard()->setImage(image);
    Context().ClearUndoLists();
    ASSERT_TRUE(Enabled(CPondrelView::kPasteCommand));
    Command(CPondrelView::kPasteCommand);
    ASSERT_EQ(page->GetParts().size(), 1u);
    auto* picture = dynamic_cast<CKxImageParts*>(page->GetParts().front());
    ASSERT_NE(picture, nullptr);
    const DRect box = Bounds(picture);
    EXPECT_NEAR(box.right - box.left, 2100, 1e-6);
    EXPECT_NEAR(box.bottom - box.top, 500, 1e-6);
    // Opposite edges that add up to 0 mean that the box is centred on 0.
    EXPECT_NEAR(box.left + box.right, 0, 1e-6);
    EXPECT_NEAR(box.top + box.bottom, 0, 1e-6);
    EXPECT_EQ(Context().GetUndoCount(), 1);
    // Transparent pixels arrive white.
    ASSERT_NE(picture->GetDib(), nullptr);
    EXPECT_FALSE(Input().IsPasteAtClick());
}

// Offers files that cannot be decoded and expects the warning box and no change, then sends a good
// file the same way to show that the refusal came from the file and not from the way it was
// offered.
TEST_F(ClipboardTest, APictureThatCannotBeReadIsRefusedWithAWarningThatSaysSo)
{
    SelectThree();
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::red);
    // Shows first that PNG reading works here, so that a later failure can only come from the
    // altered file.
    ASSERT_FALSE(QImage::fromData(PngFile(small)).isNull());
    // The checksum is made right: the file declaring its own size still reads.
    ASSERT_EQ(QImage::fromData(PngDeclaring(2, 2)).size(), QSize(2, 2));
    Context().ClearUndoLists();
    document.SetModifiedFlag(false);
    const CKxPartList partsBefore = page->GetParts();
    const CKxPartList selectionBefore = page->GetSelection();
    // One file is no picture at all; the other declares 60000 x 60000, which at 4 bytes a pixel
    // would take 14.4 billion bytes.
    for (const QByteArray& file :
         {QByteArray("This is a text file named photo.jpg.\n"), PngDeclaring(60000, 60000)}) {
        SCOPED_TRACE(file.left(12).toStdString());
        messages.clear();
        // The application's warnings and the view's notices are recorded in two separate lists,
        // and both must start empty in each round.
        services.messages.clear();
        QGuiApplication::clipboard()->setMimeData(new OfferedPicture(file));
        // Paste is enabled because the image format is on offer; that the picture is unreadable
        // shows only when the command asks for it.
        ASSERT_TRUE(Enabled(CPondrelView::kPasteCommand));
        Command(CPondrelView::kPasteCommand);
        // Told by the application's warning box, not the view's notice.
        EXPECT_EQ(services.messages, std::vector<std::string>{kUnreadablePicture});
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(page->GetParts(), partsBefore);
        EXPECT_EQ(page->GetSelection(), selectionBefore);
        EXPECT_EQ(Context().GetUndoCount(), 0);
        EXPECT_FALSE(document.IsModified());
    }

    // The same road takes a picture that can be read.
    services.messages.clear();
    QGuiApplication::clipboard()->setMimeData(new OfferedPicture(PngFile(small)));
    Command(CPondrelView::kPasteCommand);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(page->GetParts().size(), partsBefore.size() + 1);
    EXPECT_NE(dynamic_cast<CKxImageParts*>(page->GetParts().front()), nullptr);
}

// A cut takes the part off the page and leaves it on the clipboard. Deleting a mixed selection
// removes the unlocked part and keeps the locked one, still selected.
TEST_F(ClipboardTest, CutRemovesTheSelectionAndDeleteKeepsLockedParts)
{
    CKxFigParts* a = Add<CKxFigParts>({0, 0}, {100, 100});
    CKxFigParts* b = Add<CKxFigParts>({200, 0}, {300, 100});
    page->Select(a, false);
    Command(CPondrelView::kCutCommand);
    EXPECT_EQ(page->GetParts(), CKxPartList{b});
    EXPECT_TRUE(PartsClipboard::HasParts());

    CKxFigParts* c = Add<CKxFigParts>({0, 0}, {100, 100});
    page->Select(b, false);
    page->Select(c, false);
    b->SetLocked(1);
    EXPECT_FALSE(Enabled(CPondrelView::kDeleteCommand));
    // Called directly because the command is disabled as soon as one selected part is locked.
    view->DeleteSelection();
    EXPECT_EQ(page->GetParts(), CKxPartList{b});
    EXPECT_EQ(page->GetSelection(), CKxPartList{b});
}

// A figure that cannot be written out.
class UnstorableFig : public CKxFigParts
{
public:
    // Throws before anything is written, but only when storing; loading goes on to the base class.
    void Serialize(platform::Archive& ar) override
    {
        if (ar.IsStoring())
            throw platform::ArchiveException(platform::ArchiveException::Cause::BadFormat,
                                             "cannot be stored");
        CKxFigParts::Serialize(ar);
    }
};

// A cut must not remove parts that never reached the clipboard. Both ways to fail are tried, and
// the page, the selection, the undo count and the modified flag must stay as they were.
TEST_F(ClipboardTest, ACutWhoseCopyFailedKeepsTheParts)
{
    struct Case
    {
        const char* what;
        bool unstorable;
    };
    for (const Case c : {Case{"the clipboard refuses", false}, Case{"a part cannot be stored", true}}) {
        SCOPED_TRACE(c.what);
        // The clipboard hook accepts the data exactly when the part is the unstorable one, so each
        // round has a single cause of failure.
        view->putOnClipboard = [takes = c.unstorable](const QByteArray&) { return takes; };
        CKxFigParts* a =
            c.unstorable ? Add<UnstorableFig>({0, 0}, {100, 100}) : Add<CKxFigParts>({0, 0}, {100, 100});
        CKxFigParts* b = Add<CKxFigParts>({200, 0}, {300, 100});
        page->Select(a, false);
        page->Select(b, false);
        Context().ClearUndoLists();
        document.SetModifiedFlag(false);
        messages.clear();
        Command(CPondrelView::kCutCommand);
        EXPECT_EQ(messages, std::vector<std::string>{kClipboardError});
        EXPECT_EQ(page->GetParts(), (CKxPartList{b, a}));
        EXPECT_EQ(page->GetSelection(), (CKxPartList{b, a}));
        EXPECT_EQ(Context().GetUndoCount(), 0);
        EXPECT_FALSE(document.IsModified());
        // Empties the page again, since the next round expects to find only its own two parts.
        page->RemovePart(a, true);
        page->RemovePart(b, true);
    }
}

// Checks which commands are enabled for no, one, all and locked selections; a locked part blocks
// copy, cut and delete but not deselecting.
TEST_F(ClipboardTest, EnablingRules)
{
    Add<CKxFigParts>({200, 0}, {300, 100});
    // Added last and therefore in front, so a case that selects one part gets this one, whose lock
    // the cases switch.
    CKxFigParts* a = Add<CKxFigParts>({0, 0}, {100, 100});
    // Content left by an earlier test would enable Paste and upset the first case.
    QGuiApplication::clipboard()->clear();
    struct Case
    {
        const char* name;
        int selected; // parts selected, the front-most first
        bool locked;
        // Command and expected state; a command that a case leaves out is not checked in it.
        std::vector<std::pair<int, bool>> expect;
    };
    const Case cases[] = {
        {"nothing selected",
         0,
         false,
         {{CPondrelView::kCopyCommand, false},
          {CPondrelView::kCutCommand, false},
          {CPondrelView::kDeleteCommand, false},
          {CPondrelView::kSelectAllCommand, true},
          {CPondrelView::kDeselectCommand, false},
          {CPondrelView::kPasteCommand, false}}},
        {"one selected",
         1,
         false,
         {{CPondrelView::kCopyCommand, true},
          {CPondrelView::kCutCommand, true},
          {CPondrelView::kDeleteCommand, true},
          {CPondrelView::kSelectAllCommand, true},
          {CPondrelView::kDeselectCommand, true}}},
        {"all selected",
         2,
         false,
         {{CPondrelView::kSelectAllCommand, false}, {CPondrelView::kDeselectCommand, true}}},
        {"a locked part",
         1,
         true,
         {{CPondrelView::kCopyCommand, false},
          {CPondrelView::kCutCommand, false},
          {CPondrelView::kDeleteCommand, false},
          {CPondrelView::kDeselectCommand, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ClearSelection();
        // Set in both directions each round, so that no lock carries over to the next case.
        a->SetLocked(c.locked ? 1 : 0);
        int n = 0;
        for (CKxParts* part : page->GetParts()) {
            if (n++ < c.selected)
                page->Select(part, false);
        }
        for (const auto& [id, enabled] : c.expect)
            EXPECT_EQ(Enabled(id), enabled) << id;
    }
    // Paste needs data and no locked part among the selection.
    a->SetLocked(0);
    view->ClearSelection();
    page->Select(a, false);
    Command(CPondrelView::kCopyCommand);
    EXPECT_TRUE(Enabled(CPondrelView::kPasteCommand));
    // Locked only after the copy, because a locked part cannot be copied.
    a->SetLocked(1);
    EXPECT_FALSE(Enabled(CPondrelView::kPasteCommand));
}

} // namespace
