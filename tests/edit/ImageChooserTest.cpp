// The image chooser with a scripted picker: what each answer of the picker makes, and what is left.
#include "edit/ImageChooser.h"

#include "calendar/PondrelPhotoParts.h"
#include "image/DIB.h"
#include "image/DibView.h"
#include "model/KxParts.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "parts/KxWmfParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "records/ImageEffect.h"
#include "support/MetafileBuilder.h"
#include "support/ModalTestSupport.h"
#include "support/RecordingAppServices.h"
#include "ui/BackGroundSheet.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// An album image that counts its deletions.
class CountedDib : public CDIB
{
public:
    // The counter belongs to the caller and has to outlive the image, because the destructor
    // writes through this pointer.
    explicit CountedDib(int* deleted) : m_deleted(deleted) {}
    ~CountedDib() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// What the scripted picker answers to its run.
struct Answer
{
    // The case tables fill these members by position, so their order is part of the tables: {true,
    // 4, "", true, true} is an accepted run with code 4, no path, an album image and the flag set.
    // Members left out keep the defaults here.
    bool ok = true;
    int code = ImagePicker::kNothing;
    std::string path;
    bool withImage = false;
    bool flag = false;
};

class ScriptedPicker : public ImagePicker
{
public:
    ScriptedPicker(Answer answer, std::unique_ptr<CDIB> image)
        : m_answer(std::move(answer)), m_image(std::move(image))
    {
    }
    bool Run(QWidget*) override { return m_answer.ok; }
    int GetResult() const override { return m_answer.code; }
    std::string GetPath() const override { return m_answer.path; }
    // Gives the image away, so a second call returns null. An image nobody takes dies with the
    // picker, which is why the deletion count can be checked for refused answers as well.
    std::unique_ptr<CDIB> TakeImage() override { return std::move(m_image); }
    bool GetChosenImageFlag() const override { return m_answer.flag; }

private:
    Answer m_answer;
    std::unique_ptr<CDIB> m_image;
};

// Copies by range, so zero bytes inside the metafile do not cut the string short.
std::string Bytes(const mftest::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The stored bytes of a part.
QByteArray Stored(CKxParts& part)
{
    // A default-constructed archive stores; one built from bytes, as in the save and load check
    // further down, reads.
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

class ImageChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The settings file lives in the test's own temporary folder, so values a test writes do
        // not reach the next one.
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        // The root from which the expected content folders are built, as in "/opt/pv2/illust".
        services.programFolder = "/opt/pv2";
        // Alpha 128 makes the loader produce a mask, which the tests use to tell roads that keep
        // the mask from roads that drop it.
        png = WritePng("p.png", 30, 20, QColor(255, 0, 0, 128));
        emf = WriteFile("clip.emf", Bytes(mftest::Emf(0, 0, 100, 100).Rectangle(0, 0, 50, 50).Build()));
        bad = WriteFile("bad.png", "not a picture");
        // The clipboard is shared by the whole process, so it is emptied before and after each
        // test.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // Picker and Twain are static slots, and the functions put there capture this fixture.
        // They must be replaced before the fixture is destroyed, or a later call would use a dead
        // object.
        CImageChooser::Picker() = previousPicker;
        CImageChooser::Twain() = nullptr;
        QGuiApplication::clipboard()->clear();
    }

    std::string WriteFile(const char* name, const std::string& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    std::string WritePng(const char* name, int w, int h, QColor colour)
    {
        // A format with alpha, so that a translucent colour survives into the saved PNG.
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }

    // The next runs answer as given; an album image (with the PNG's mask) goes with the answer when asked.
    void Script(const Answer& answer)
    {
        // The answer is captured by value, but png is read through this when the picker is
        // created. A test may therefore point png at another picture and the next album image will
        // come from it. The setup is recorded before the run, so cancelled runs leave one too.
        CImageChooser::Picker() = [this, answer](const ImagePicker::Setup& setup) {
            setups.push_back(setup);
            std::unique_ptr<CDIB> image;
            if (answer.withImage) {
                // The pixels are copied into a counting image. The loaded one is a plain CDIB and
                // its deletion does not show in imagesDeleted.
                auto counted = std::make_unique<CountedDib>(&imagesDeleted);
                const std::unique_ptr<CDIB> loaded = CImageChooser::LoadDibFromFile(png);
                EXPECT_TRUE(loaded && counted->Copy(*loaded));
                image = std::move(counted);
            }
            return std::make_unique<ScriptedPicker>(answer, std::move(image));
        };
    }
    // A scanner that delivers the PNG's pixels.
    void FakeScanner()
    {
        CImageChooser::Twain() = [this](QWidget*) {
            // Loaded at scan time, so png may be changed beforehand. A failed load returns a null
            // handle, the same as a scan that brought nothing.
            std::unique_ptr<CDIB> loaded = CImageChooser::LoadDibFromFile(png);
            if (!loaded)
                return platform::HGLOBAL{};
            // A scan has no mask.
            MASK_INFO mask{};
            // Detach hands over both the pixel block and the mask. The mask is freed here because
            // nobody else would do it, and the pixel block passes to the caller.
            platform::HGLOBAL bits = loaded->Detach(&mask);
            platform::GlobalFree(mask.handle);
            return bits;
        };
    }

    QTemporaryDir dir;
    RecordingAppServices services;
    std::string png;
    std::string emf;
    std::string bad;
    std::vector<ImagePicker::Setup> setups;
    int imagesDeleted = 0;
    std::vector<QString> messages;
    // Read while the fixture is constructed, before a test can call Script, so TearDown puts back
    // the factory that was there before.
    CImageChooser::PickerFactory previousPicker = CImageChooser::Picker();
    // Declared after messages, so it is destroyed first and the opener cannot append to a list
    // that is gone.
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};

enum class Made
{
    Nothing,
    Picture,
    Photo,
    ClipArt,
};

// The first cast that succeeds decides, so the order matters for a part that would pass more than
// one of them. A part of another kind fails the test and counts as Nothing.
Made KindOf(const CKxParts* part)
{
    if (!part)
        return Made::Nothing;
    if (dynamic_cast<const CPondrelPhotoParts*>(part))
        return Made::Photo;
    if (dynamic_cast<const CKxImageParts*>(part))
        return Made::Picture;
    if (dynamic_cast<const CKxWmfParts*>(part))
        return Made::ClipArt;
    ADD_FAILURE() << "an unexpected kind of part";
    return Made::Nothing;
}

} // namespace

TEST_F(ImageChooserTest, PartsByOperationAndPickerAnswer)
{
    // PhotoWithNone is InsertPhoto with its second argument true; Photo passes false.
    enum Operation
    {
        Illustration,
        Photo,
        PhotoWithNone,
    };
    struct Case
    {
        const char* name;
        Operation operation;
        Answer answer;
        bool scanner;
        bool clipboard;
        int result;
        Made made;
    };
    // The codes are 1 for a file, 3 for an album image, 5 for a scan, 6 for the clipboard, 0 for
    // none and -1 for nothing; 2 and 4 are file and album with details. InsertPhoto makes nothing
    // of 2 and 4. "photo none" returns 1 without a part, so the result and the part have to be
    // read together. Scans and clipboard pictures become Photo parts there, but Picture parts as
    // illustrations.
    const Case cases[] = {
        {"illustration png", Illustration, {true, 1, png}, false, false, 1, Made::Picture},
        {"illustration emf", Illustration, {true, 1, emf}, false, false, 1, Made::ClipArt},
        {"illustration bad file", Illustration, {true, 1, bad}, false, false, 0, Made::Nothing},
        {"illustration album", Illustration, {true, 3, "", true}, false, false, 1, Made::Picture},
        {"illustration scan", Illustration, {true, 5}, true, false, 1, Made::Picture},
        {"illustration no scanner", Illustration, {true, 5}, false, false, 0, Made::Nothing},
        {"illustration clipboard", Illustration, {true, 6}, false, true, 1, Made::Picture},
        {"illustration none button", Illustration, {true, 0}, false, false, 0, Made::Nothing},
        {"illustration nothing", Illustration, {true, -1}, false, false, 0, Made::Nothing},
        {"illustration cancelled", Illustration, {false, 1, png}, false, false, 0, Made::Nothing},
        {"photo none", PhotoWithNone, {true, 0}, false, false, 1, Made::Nothing},
        {"photo file", Photo, {true, 1, png}, false, false, 1, Made::Picture},
        {"photo bad file", Photo, {true, 1, bad}, false, false, 0, Made::Nothing},
        {"photo album", Photo, {true, 3, "", true}, false, false, 1, Made::Picture},
        {"photo file details", Photo, {true, 2, png}, false, false, 0, Made::Nothing},
        {"photo album details", Photo, {true, 4, "", true}, false, false, 0, Made::Nothing},
        {"photo scan", Photo, {true, 5}, true, false, 1, Made::Photo},
        {"photo clipboard", Photo, {true, 6}, false, true, 1, Made::Photo},
        {"photo cancelled", PhotoWithNone, {false, 0}, false, false, 0, Made::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagesDeleted = 0;
        messages.clear();
        Script(c.answer);
        // Takes away the scanner an earlier case may have installed; otherwise "no scanner" would
        // find one.
        CImageChooser::Twain() = nullptr;
        if (c.scanner)
            FakeScanner();
        if (c.clipboard)
            QGuiApplication::clipboard()->setImage(QImage(12, 8, QImage::Format_RGB32));
        std::unique_ptr<CKxParts> part;
        CImageChooser chooser;
        const int result = c.operation == Illustration
                               ? chooser.InsertIllustration(&part)
                               : chooser.InsertPhoto(&part, c.operation == PhotoWithNone);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(KindOf(part.get()), c.made);
        // Checked while the part is still alive: the album image must already be gone, so the part
        // cannot be holding that object. It is deleted once whether it was used or refused.
        EXPECT_EQ(imagesDeleted, c.answer.withImage ? 1 : 0);
        if (auto* picture = dynamic_cast<CKxImageParts*>(part.get())) {
            ASSERT_NE(picture->GetDib(), nullptr);
            // Album pictures come without their mask.
            if (c.answer.code == 3)
                EXPECT_EQ(picture->GetDib()->m_mask.handle, nullptr);
        }
        // Emptied here so that the picture of this case is not found by the next.
        QGuiApplication::clipboard()->clear();
        // Only a chosen file that does not load is reported.
        EXPECT_EQ(messages.size(), c.answer.ok && c.answer.path == bad ? 1u : 0u);
    }
}

TEST_F(ImageChooserTest, DetailsOpenTheEffectSheetAndOkGivesThePartTheEditedRecord)
{
    struct Case
    {
        const char* name;
        Answer answer;
        bool sheetOk;
        int mode; // 0: the sheet does not open
        Made made;
    };
    // The mode passed to the sheet is 4, and becomes 5 when the picker's flag is set. The two
    // album rows that end in OK differ in nothing else.
    const Case cases[] = {
        {"file", {true, 2, png}, true, 4, Made::Picture},
        {"file cancelled", {true, 2, png}, false, 4, Made::Nothing},
        {"undecodable file", {true, 2, bad}, true, 0, Made::Nothing},
        {"album", {true, 4, "", true, false}, true, 4, Made::Picture},
        {"album with the flag", {true, 4, "", true, true}, true, 5, Made::Picture},
        {"album cancelled", {true, 4, "", true, false}, false, 4, Made::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagesDeleted = 0;
        Script(c.answer);
        std::vector<DialogOpeners::EffectRequest> opened;
        DialogOpeners::ScopedEffectSheetOpener sheet(
            [&](QWidget*, const DialogOpeners::EffectRequest& request) {
                opened.push_back(request);
                EXPECT_NE(request.image, nullptr);
                // The record must arrive with the default brightness, so a value left over from an
                // earlier case would show up here.
                EXPECT_EQ(request.effect->brightness, DefaultImageEffect().brightness);
                // Written before the answer is known, so the cancelled cases also cover a record
                // that was edited and then dropped.
                request.effect->brightness = 17;
                return c.sheetOk;
            });
        std::unique_ptr<CKxParts> part;
        CImageChooser chooser;
        EXPECT_EQ(chooser.InsertIllustration(&part), c.made == Made::Nothing ? 0 : 1);
        EXPECT_EQ(KindOf(part.get()), c.made);
        EXPECT_EQ(imagesDeleted, c.answer.withImage ? 1 : 0);
        // Has to be fatal, because the next checks index opened[0].
        ASSERT_EQ(opened.size(), c.mode ? 1u : 0u);
        if (c.mode) {
            EXPECT_EQ(opened[0].mode, c.mode);
            EXPECT_EQ(opened[0].caption, QStringLiteral("イラスト調整"));
        }
        if (auto* picture = dynamic_cast<CKxImageParts*>(part.get()))
            EXPECT_EQ(picture->GetEffect().brightness, 17);
    }
}

// Clip art as the albums hold it: a grey body on a transparent background whose pixels are black.
TEST_F(ImageChooserTest, AdjustedAlbumPictureDrawsAsThePlainInsertDoes)
{
    QImage clip(20, 20, QImage::Format_ARGB32);
    clip.fill(qRgba(0, 0, 0, 0));
    // The body covers pixels 5 to 14 both ways, leaving a transparent margin of five on each side.
    for (int y = 5; y < 15; ++y) {
        for (int x = 5; x < 15; ++x)
            clip.setPixel(x, y, qRgba(128, 128, 128, 255));
    }
    // From here on the album image made by Script comes from this clip, since the factory reads
    // png at the time of the run.
    png = dir.filePath(QStringLiteral("clip.png")).toStdString();
    ASSERT_TRUE(clip.save(QString::fromStdString(png)));

    // The part over a 40 x 40 box on a blue page.
    const auto drawn = [](CKxParts& part) {
        const DPoint corners[2] = {{0, 0}, {40, 40}};
        part.SetStoredPoints(corners, 2);
        part.RecalcRotated();
        QImage page(40, 40, QImage::Format_RGB32);
        // Blue occurs nowhere in the clip, so a blue pixel in the result is page showing through.
        page.fill(qRgb(0, 0, 255));
        platform::DeviceContext dc(page);
        part.Draw(dc, nullptr);
        return page;
    };
    const bool greyTransparent[] = {false, true};
    // The second round makes the body's own grey transparent as well, so the comparison covers the
    // colour key together with the mask.
    for (const bool grey : greyTransparent) {
        SCOPED_TRACE(grey ? "grey made transparent" : "unchanged");
        IMAGE_EFFECT effect = DefaultImageEffect();
        if (grey) {
            effect.transparentOn = 1;
            // The grey of the body, 128 in each channel. With three equal bytes the order of the
            // channels makes no difference.
            effect.transparentColors[0] = 0x808080;
        }
        // Inserted straight, then given the record on its own sheet.
        Script(Answer{true, 1, png});
        std::unique_ptr<CKxParts> plain;
        CImageChooser chooser;
        ASSERT_EQ(chooser.InsertIllustration(&plain), 1);
        // The plain part gets the record afterwards, while the adjusted one gets it from the sheet
        // during the insert. Both roads must end in the same drawing.
        ASSERT_TRUE(plain->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr));

        Script(Answer{true, 4, "", true});
        DialogOpeners::ScopedEffectSheetOpener sheet(
            [&](QWidget*, const DialogOpeners::EffectRequest& request) {
                *request.effect = effect;
                return true;
            });
        std::unique_ptr<CKxParts> adjusted;
        ASSERT_EQ(chooser.InsertIllustration(&adjusted), 1);

        const QImage expected = drawn(*plain);
        // The 20 x 20 clip is drawn into 40 x 40, so page pixel 2,2 falls on clip pixel 1,1, in
        // the transparent margin. Without this check two drawings with the same black margin would
        // still compare as equal.
        EXPECT_EQ(expected.pixel(2, 2), qRgb(0, 0, 255));
        EXPECT_EQ(drawn(*adjusted), expected);
        // And the same after a save and a load.
        platform::Archive stored;
        // Stores the adjusted part and reads it into a fresh one, which must draw the same: what
        // the sheet settled has to be in the stored bytes and not just in memory.
        adjusted->Serialize(stored);
        platform::Archive reading(stored.bytes());
        CKxImageParts loaded;
        loaded.Serialize(reading);
        EXPECT_EQ(drawn(loaded), expected);
    }
}

namespace {

// The checksum that ends a PNG chunk, worked out bit by bit without a table. It starts with all
// bits set and is inverted at the end; over the bare type "IEND" it gives 0xAE426082.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char ch : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would disturb the
        // upper bits of the checksum.
        crc ^= static_cast<std::uint8_t>(ch);
        // The term 0u - (crc & 1) is all ones when the low bit is set and zero when it is not, so
        // the polynomial is mixed in just for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
QByteArray BigEndian(std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    return QByteArray(bytes, 4);
}

// The length counts the data alone, while the checksum covers the type and the data. An empty IEND
// therefore has length 0 but still a checksum over its four letters.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian(static_cast<std::uint32_t>(data.size())) + typed + BigEndian(Crc32(typed));
}

// A well-formed 20000 x 20000 grey PNG, far beyond what a picture may hold.
std::string HugePng()
{
    // The explicit length 5 is needed because the literal contains zero bytes, at which a plain
    // QByteArray(const char*) would stop.
    const QByteArray header = BigEndian(20000) + BigEndian(20000) + QByteArray("\x08\x00\x00\x00\x00", 5);
    // One filter byte followed by 20000 samples of one byte each makes 20001.
    const QByteArray row(20001, '\0');
    QByteArray rows;
    for (int i = 0; i < 16; ++i)
        rows += row;
    // qCompress puts a four-byte length in front of its zlib stream. IDAT holds the bare stream,
    // so mid(4) drops those four bytes.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
                           Chunk("IDAT", qCompress(rows).mid(4)) + Chunk("IEND", {});
    return png.toStdString();
}

} // namespace

// Every file road says once that the chosen file cannot be read, and makes nothing of it.
TEST_F(ImageChooserTest, AChosenFileThatCannotBeReadIsReported)
{
    QImage photo(32, 32, QImage::Format_RGB32);
    photo.fill(qRgb(10, 120, 200));
    QByteArray jpeg;
    // The JPEG is encoded in memory so that the first file below can be cut to half its bytes.
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPG"));
    struct File
    {
        std::string path;
        const char* why;
    };
    const char* damaged = "ファイルが壊れているか、読み込めない形式です。";
    // The first four files exist and share one reason: cut off, empty, of another kind, or too
    // large. The last path is not written at all and must give the other reason, so the loader has
    // to tell a missing file from a damaged one.
    const File files[] = {
        {WriteFile("cut.jpg", jpeg.left(jpeg.size() / 2).toStdString()), damaged},
        {WriteFile("empty.png", ""), damaged},
        {WriteFile("text.bmp", "not a bitmap, only text\n"), damaged},
        {WriteFile("huge.png", HugePng()), damaged},
        {dir.filePath(QStringLiteral("gone.png")).toStdString(),
         "ファイルが見つからないか、読み込みが許可されていません。"},
    };
    // Each operation's file roads; true when something was made.
    struct Road
    {
        const char* name;
        int code;
        std::function<bool(CImageChooser&)> run;
    };
    // Each entry pairs the picker's code with the chooser call that handles it. The functions
    // return true for a wrong outcome, which is why the loop expects false.
    const Road roads[] = {
        {"illustration", 1,
         [](CImageChooser& chooser) {
             std::unique_ptr<CKxParts> part;
             return chooser.InsertIllustration(&part) != 0 || part;
         }},
        {"illustration details", 2,
         [](CImageChooser& chooser) {
             std::unique_ptr<CKxParts> part;
             return chooser.InsertIllustration(&part) != 0 || part;
         }},
        {"photo", 1,
         [](CImageChooser& chooser) {
             std::unique_ptr<CKxParts> part;
             return chooser.InsertPhoto(&part, false) != 0 || part;
         }},
        {"background", 1,
         [](CImageChooser& chooser) {
             std::unique_ptr<CKxBackGround> background;
             return chooser.ChooseBackground(&background, false, 0) != 0 || background;
         }},
        // Details still open on an empty background.
        {"background details", 2,
         [](CImageChooser& chooser) {
             // Here the right outcome is result 3 with a background that has no fill image, so the
             // test for it is turned round: any departure from that returns true.
             std::unique_ptr<CKxBackGround> background;
             return chooser.ChooseBackground(&background, true, 0) != 3 || !background ||
                    background->GetFillImage();
         }},
        {"fill image", 1,
         [](CImageChooser& chooser) {
             std::unique_ptr<CKxImageItem> item;
             return chooser.ChooseImageItem(&item, false) != 0 || item;
         }},
    };
    int sheets = 0;
    // Counts the effect sheets. Two of the roads ask for details, and an unreadable file must not
    // open a sheet on either of them.
    DialogOpeners::ScopedEffectSheetOpener sheet([&sheets](QWidget*, const DialogOpeners::EffectRequest&) {
        ++sheets;
        return true;
    });
    for (const File& file : files) {
        for (const Road& road : roads) {
            SCOPED_TRACE(file.path + " " + road.name);
            messages.clear();
            Script(Answer{true, road.code, file.path});
            CImageChooser chooser;
            EXPECT_FALSE(road.run(chooser));
            // Exactly one message: none would hide the failure, and two would mean that both the
            // loader and its caller had reported it.
            ASSERT_EQ(messages.size(), 1u);
            // The message shows the file name without its folder. Both texts go into one arg call,
            // which fills %1 and %2 in a single pass, so a percent sign in the name is left as it
            // is.
            const QString name = QFileInfo(QString::fromStdString(file.path)).fileName();
            EXPECT_EQ(
                messages[0],
                QStringLiteral("「%1」を開けませんでした。\n%2").arg(name, QString::fromUtf8(file.why)));
        }
    }
    EXPECT_EQ(sheets, 0);

    // Background details with nothing chosen open on an empty background without a word.
    messages.clear();
    // An empty path with code 2 is a request for details without a file, not a failed load, hence
    // result 3 and no message.
    Script(Answer{true, 2, ""});
    std::unique_ptr<CKxBackGround> background;
    CImageChooser chooser;
    EXPECT_EQ(chooser.ChooseBackground(&background, true, 0), 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImageChooserTest, BackgroundsByPickerAnswer)
{
    struct Case
    {
        const char* name;
        Answer answer;
        int result;
        bool made;
        bool withPicture;
        bool withMask;
    };
    // ChooseBackground returns 0 for nothing, 1 for no background, 2 for a finished background and
    // 3 for one that is to go on to its details. An album image loses its mask with code 3 but
    // keeps it with code 4, whereas a file keeps it both ways. A bad file is refused with code 1,
    // yet with code 2 it still gives an empty background.
    const Case cases[] = {
        {"none button", {true, 0}, 1, false, false, false},
        {"file", {true, 1, png}, 2, true, true, true},
        {"bad file", {true, 1, bad}, 0, false, false, false},
        {"file details", {true, 2, png}, 3, true, true, true},
        {"undecodable file details", {true, 2, bad}, 3, true, false, false},
        {"album", {true, 3, "", true}, 2, true, true, false},
        {"album details", {true, 4, "", true}, 3, true, true, true},
        {"clipboard", {true, 6}, 2, true, true, false},
        {"nothing", {true, -1}, 0, false, false, false},
        {"cancelled", {false, 1, png}, 0, false, false, false},
    };
    // Filled for the whole loop, so the "nothing" row also shows that code -1 does not fall back
    // on a picture waiting in the clipboard.
    QGuiApplication::clipboard()->setImage(QImage(12, 8, QImage::Format_RGB32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagesDeleted = 0;
        Script(c.answer);
        std::unique_ptr<CKxBackGround> background;
        CImageChooser chooser;
        EXPECT_EQ(chooser.ChooseBackground(&background, true, 0), c.result);
        // Fatal on a mismatch, because the lines below dereference the background.
        ASSERT_EQ(background != nullptr, c.made);
        EXPECT_EQ(imagesDeleted, c.answer.withImage ? 1 : 0);
        if (!background)
            continue;
        CKxImageItem* item = background->GetFillImage();
        // A missing item and an item without pixels both count as no picture. Since withPicture is
        // compared here, the item can be used in the mask check below.
        ASSERT_EQ(item && item->GetDib(), c.withPicture);
        if (c.withPicture)
            EXPECT_EQ(item->GetDib()->m_mask.handle != nullptr, c.withMask);
    }
}

TEST_F(ImageChooserTest, FillImagesByPickerAnswer)
{
    FakeScanner();
    QGuiApplication::clipboard()->setImage(QImage(12, 8, QImage::Format_RGB32));
    // Only roads that end in pixels make an item: file, album, scanner and clipboard. None and the
    // two codes for details are refused, though an album image that comes with such an answer is
    // still deleted once.
    const std::pair<Answer, bool> cases[] = {
        {{true, 1, png}, true},      {{true, 1, bad}, false},
        {{true, 3, "", true}, true}, {{true, 5}, true},
        {{true, 6}, true},           {{true, 0}, false},
        {{true, 2, png}, false},     {{true, 4, "", true}, false},
        {{false, 1, png}, false},
    };
    for (const auto& [answer, made] : cases) {
        SCOPED_TRACE(answer.code);
        imagesDeleted = 0;
        Script(answer);
        std::unique_ptr<CKxImageItem> item;
        CImageChooser chooser;
        EXPECT_EQ(chooser.ChooseImageItem(&item, true), made ? 1 : 0);
        ASSERT_EQ(item != nullptr, made);
        if (item)
            EXPECT_NE(item->GetDib(), nullptr);
        EXPECT_EQ(imagesDeleted, answer.withImage ? 1 : 0);
    }
}

TEST_F(ImageChooserTest, PickerSetUpPerOperation)
{
    FakeScanner();
    // The runs are cancelled, so nothing is made, but each setup has been recorded by then. The
    // calls below fill setups in the order in which they are made.
    Script(Answer{false});
    CImageChooser chooser;
    std::unique_ptr<CKxParts> part;
    std::unique_ptr<CKxBackGround> background;
    std::unique_ptr<CKxImageItem> item;
    chooser.InsertIllustration(&part);
    chooser.InsertPhoto(&part, true);
    chooser.ChooseBackground(&background, false, 7);
    chooser.ChooseImageItem(&item, false);
    chooser.ChooseImageItem(&item, true);
    // Without a scanner the same illustration call must offer no scan; this is the last row of the
    // table.
    CImageChooser::Twain() = nullptr;
    chooser.InsertIllustration(&part);

    struct Expected
    {
        int captionId;
        const char* caption;
        int mode;
        int option;
        bool none;
        bool details;
        bool twain;
        const char* folder;
        const char* index;
    };
    // One row for each chooser call above, in the same order, so a new call needs its row in the
    // same place. The photo row has the scanner off although one is installed. ChooseImageItem
    // uses the illustration caption both times, and its second argument moves it from mode 1 and
    // "illust" to mode 2 and "bg".
    const Expected expected[] = {
        {33222, " イラストの選択 ", 1, 0, false, true, true, "illust", "Illust.idx"},
        {32817, "写真の選択", 0, 0, true, false, false, nullptr, ""},
        {33220, " 背景の選択 ", 2, 7, true, false, true, "bg", "BG.idx"},
        {33222, " イラストの選択 ", 1, 0, false, false, true, "illust", "Illust.idx"},
        {33222, " イラストの選択 ", 2, 0, false, false, true, "bg", "BG.idx"},
        {33222, " イラストの選択 ", 1, 0, false, true, false, "illust", "Illust.idx"},
    };
    // Fatal, because the loop uses the same index for expected.
    ASSERT_EQ(setups.size(), std::size(expected));
    for (std::size_t i = 0; i < setups.size(); ++i) {
        SCOPED_TRACE(i);
        const ImagePicker::Setup& s = setups[i];
        const Expected& e = expected[i];
        EXPECT_EQ(s.captionId, e.captionId);
        EXPECT_EQ(s.caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(s.mode, e.mode);
        EXPECT_EQ(s.option, e.option);
        EXPECT_EQ(s.showNone, e.none);
        EXPECT_EQ(s.showDetails, e.details);
        EXPECT_EQ(s.enableTwain, e.twain);
        EXPECT_EQ(s.indexFile, e.index);
        // A null folder marks the photo row, where both content folders must stay empty.
        if (!e.folder) {
            EXPECT_TRUE(s.contentFolder.empty());
            EXPECT_TRUE(s.cdContentFolder.empty());
            continue;
        }
        EXPECT_EQ(s.contentFolder, std::string("/opt/pv2/") + e.folder);
        // The drive is looked up on the machine that runs the test, so the check holds with or
        // without a disc; without one the expected value is the bare folder name.
        EXPECT_EQ(s.cdContentFolder, FindCdRomDrive() + e.folder);
    }
}

TEST_F(ImageChooserTest, SelectBackgroundEditsACopyAndTheSheetDecides)
{
    CKxBackGround current;
    ASSERT_TRUE(current.LoadFillImage(png));
    // The stored bytes serve as a snapshot: equal bytes later mean that the page's background was
    // not changed through the sheet.
    const QByteArray before = Stored(current);

    // Cancel: nothing to take, the page's background untouched.
    modaltest::WhenShown<QDialog>([](QDialog& sheet) { sheet.reject(); });
    std::unique_ptr<CKxBackGround> out;
    CImageChooser chooser;
    // The reaction to the sheet has to be registered before this call, because the call returns
    // only after the sheet is closed.
    EXPECT_EQ(chooser.SelectBackground(&current, &out, 0), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Stored(current), before);
    // With a background already there the sheet opens directly and the picker is not asked.
    EXPECT_TRUE(setups.empty());

    // OK: an edited copy, never the page's own object.
    modaltest::WhenShown<QDialog>([](QDialog& sheet) {
        // A cast to a reference throws when another dialog has opened, so a wrong sheet cannot
        // pass unnoticed.
        auto& detail = dynamic_cast<CBackGroundSheet&>(sheet);
        EXPECT_EQ(detail.windowTitle(), QStringLiteral("背景の詳細設定"));
        detail.m_pBackground->m_nFrameOn = 1;
        detail.accept();
    });
    EXPECT_EQ(chooser.SelectBackground(&current, &out, 0), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out.get(), &current);
    EXPECT_EQ(out->m_nFrameOn, 1);
    EXPECT_EQ(Stored(current), before);

    // "背景無し": take none.
    modaltest::WhenShown<QDialog>(
        [](QDialog& sheet) { dynamic_cast<CBackGroundSheet&>(sheet).NoBackgroundButton()->click(); });
    // Before this call out still holds the copy from the OK above, so a null afterwards shows that
    // it was cleared. Cancel leaves null as well, so a caller must go by the result: 1 means take
    // what is in out, even if that is none, and 0 means change nothing.
    EXPECT_EQ(chooser.SelectBackground(&current, &out, 0), 1);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ImageChooserTest, SelectBackgroundWithoutOneAsksThePickerFirst)
{
    CImageChooser chooser;
    std::unique_ptr<CKxBackGround> out;

    // The none button counts as a decision, giving 1 with a null background, unlike the cancelled
    // run below, which gives 0.
    Script(Answer{true, 0});
    EXPECT_EQ(chooser.SelectBackground(nullptr, &out, 0), 1);
    EXPECT_EQ(out, nullptr);

    Script(Answer{true, 1, png});
    // A plainly chosen file is accepted without the detail sheet; no reaction to a sheet is
    // registered here. The 3 must reach the picker as its option.
    EXPECT_EQ(chooser.SelectBackground(nullptr, &out, 3), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(setups.back().showDetails);
    EXPECT_EQ(setups.back().option, 3);

    Script(Answer{false});
    // The background of the previous call is still in out, and a cancelled picker must leave null
    // there and not the old object.
    EXPECT_EQ(chooser.SelectBackground(nullptr, &out, 0), 0);
    EXPECT_EQ(out, nullptr);

    // Details of an undecodable file: the sheet still opens, on an empty background.
    Script(Answer{true, 2, bad});
    // Set inside the reaction, so it remains false if the sheet does not open or if its background
    // already has a picture.
    bool opened = false;
    modaltest::WhenShown<QDialog>([&opened](QDialog& sheet) {
        auto& detail = dynamic_cast<CBackGroundSheet&>(sheet);
        opened = detail.m_pBackground && !detail.m_pBackground->GetFillImage();
        detail.accept();
    });
    EXPECT_EQ(chooser.SelectBackground(nullptr, &out, 0), 1);
    EXPECT_TRUE(opened);
    ASSERT_NE(out, nullptr);
}

TEST_F(ImageChooserTest, ClipboardPictureBecomesABottomUpDibOverWhite)
{
    // Two opaque pixels on the diagonal and two transparent ones make each row different, so a
    // flipped picture or swapped colour channels would be noticed.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 1, qRgba(0, 0, 255, 255));
    QGuiApplication::clipboard()->setImage(image);
    CImageChooser chooser;
    platform::GlobalBlock bits = chooser.LoadClipboardDib();
    ASSERT_TRUE(bits);
    platform::GlobalLockGuard lock(bits.get());
    const auto* header = lock.as<BITMAPINFOHEADER>();
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biWidth, 2);
    EXPECT_EQ(header->biHeight, 2);
    // A 24-bit DIB of this kind has no colour table, so the pixels begin right after the header.
    const auto* pixels = reinterpret_cast<const BYTE*>(header + 1);
    // Two pixels take 6 bytes, and DIB rows are padded to a multiple of 4, which gives 8.
    const int stride = 8;
    // The last stored row is the picture's top: red, then white where it was transparent.
    const BYTE top[6] = {0, 0, 255, 255, 255, 255};
    // Bytes run blue, green, red. The picture's lower row is white where it was transparent, then
    // blue, which is stored as 255, 0, 0.
    const BYTE bottom[6] = {255, 255, 255, 255, 0, 0};
    // Compares 6 of the 8 bytes, leaving the padding out because its content is not part of the
    // picture.
    EXPECT_EQ(std::memcmp(pixels + stride, top, 6), 0);
    EXPECT_EQ(std::memcmp(pixels, bottom, 6), 0);
    EXPECT_TRUE(messages.empty());

    QGuiApplication::clipboard()->clear();
    // An empty clipboard gives a null block and one message. The list was checked to be empty just
    // before, so the count belongs to this call.
    EXPECT_FALSE(chooser.LoadClipboardDib());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("クリップボードに読み込めるデータがありません"));

    // Through the illustration road the message shows once too.
    messages.clear();
    Script(Answer{true, 6});
    std::unique_ptr<CKxParts> part;
    EXPECT_EQ(chooser.InsertIllustration(&part), 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ImageChooserTest, PhotoCdCodesOnlyForPcdPaths)
{
    // Both settings are chosen to give codes other than 3 and 11, the pair expected for other
    // paths. A path wrongly taken for a PCD, or the reverse, then shows in both values.
    platform::AppProfile().WriteProfileInt("Config", "PcdImageSize", 0);
    platform::AppProfile().WriteProfileInt("Config", "PcdColor", 2);
    struct Case
    {
        const char* path;
        int resolution;
        int format;
    };
    // The extension is compared without regard to case and has to match as a whole: "pcd" has no
    // dot and "a.pcdx" goes on after it, so both get the ordinary codes.
    const Case cases[] = {
        {"a.PCD", 1, 10}, {"a.pcd", 1, 10}, {"a.Pcd", 1, 10},
        {"a.png", 3, 11}, {"pcd", 3, 11},   {"a.pcdx", 3, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int resolution = 0;
        int format = 0;
        CImageChooser::GetPcdCodesFor(c.path, &resolution, &format);
        EXPECT_EQ(resolution, c.resolution);
        EXPECT_EQ(format, c.format);
    }
    // Stored sizes 0 to 3 become codes 1 to 4. A value outside that range, such as 9, is treated
    // like 1 and gives code 2.
    const std::pair<int, int> sizes[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {9, 2}};
    for (const auto& [stored, code] : sizes) {
        platform::AppProfile().WriteProfileInt("Config", "PcdImageSize", stored);
        int resolution = 0;
        int format = 0;
        CImageChooser::GetPcdOptions(&resolution, &format);
        EXPECT_EQ(resolution, code) << stored;
    }
    // Colour settings 1 and 2 have codes of their own, 11 and 10; the other two values tried, 0
    // and 3, both give 13.
    const std::pair<int, int> colours[] = {{1, 11}, {2, 10}, {0, 13}, {3, 13}};
    for (const auto& [stored, code] : colours) {
        platform::AppProfile().WriteProfileInt("Config", "PcdColor", stored);
        int resolution = 0;
        int format = 0;
        CImageChooser::GetPcdOptions(&resolution, &format);
        EXPECT_EQ(format, code) << stored;
    }
}

TEST(FindCdRomDrive, TheFirstMountedOpticalDiscOrNothing)
{
    // The mount table is passed in as text, so the result does not depend on the machine. Hard
    // disks and proc are passed over, and of sr0 and sr1 the first listed wins. The table writes a
    // space as \040, which has to be turned back. A closing slash is added when missing but not
    // doubled for "/mnt/", and a line with too few fields is skipped.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n", ""},
        {"/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cdrom iso9660 ro 0 0\n/dev/sr1 /media/dvd udf ro 0 0\n",
         "/media/cdrom/"},
        {"/dev/sr1 /media/user/MY\\040DISC udf ro 0 0\n", "/media/user/MY DISC/"},
        {"broken line\n/dev/sr0 /mnt/ iso9660 ro 0 0\n", "/mnt/"},
    };
    for (const auto& [mounts, root] : cases)
        EXPECT_EQ(FindCdRomDriveIn(mounts), root) << mounts;
}
