// The sheet view's export of the paper as a BMP or JPEG image at the stored resolution.
#include "app/PrintTestSupport.h"

#include "app/SheetViewPrinter.h"
#include "app/ViewImageExport.h"
#include "image/dialogs/SaveImageDialog.h"
#include "support/FileWriteRefusal.h"
#include "support/ImmutableFile.h"
#include "ui/DialogOpeners.h"

#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace printtest;

// Drives the export command of a real CSheetViewPrinter over a fake view and a document of twelve
// coloured labels. Files and settings live in a temporary folder of each test, and the tests judge
// the export by the files, the messages and the stored resolution it leaves.
class SheetViewExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fresh profile for each test, so that no resolution is stored at the start.
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        app.sheets.Clear();
        NewDocumentPaper paper{TwelveLabelForm(), 1, 0};
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        // The paper is a local of this method, so the pointer to it must be cleared before SetUp
        // returns.
        app.newDocumentPaper = nullptr;
        FillLabels(doc, 0);
        view.document = &doc;
        // The printer is built from the view, so the view can learn of the printer only after both
        // exist.
        view.printer = &printer;
    }

    // Runs the command with the dialog answering path at dpi; the resolution it proposed.
    int Export(const QString& path, int dpi)
    {
        // Stays -1 if the command never opens the dialog.
        int proposed = -1;
        DialogOpeners::ScopedSaveImageOpener opener(
            [&](QWidget*, const DialogOpeners::FileRequest&, int* value) {
                // The value goes both ways: it arrives as the proposed resolution and leaves as
                // the chosen one.
                proposed = *value;
                *value = dpi;
                // An empty path plays a cancelled dialog.
                return path;
            });
        // Messages are collected only while this method runs; a test that calls the printer
        // directly needs an opener of its own.
        DialogOpeners::ScopedMessageOpener messagesOpener(
            [this](QWidget*, const QString& text) { messages.push_back(text); });
        printer.OnCommand(ViewPrinter::kSaveAsImageCommand);
        return proposed;
    }
    // Tells a missing entry from a stored one by using -1 as the default, which no test stores.
    std::optional<int> StoredDpi() const
    {
        const int value = platform::AppProfile().GetProfileInt("Config", "ImageSaveDPI", -1);
        return value == -1 ? std::nullopt : std::optional<int>(value);
    }
    // Lists png as well, so that a file written in a refused format would show up; the profile's
    // p.ini does not match.
    QStringList Files() const
    {
        return QDir(dir.path())
            .entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.png")},
                       QDir::Files);
    }

    QTemporaryDir dir;
    PrintAppServices app;
    CPondrelDoc doc;
    FakeSheetView view;
    // Must follow `view`, to which it is bound when constructed.
    CSheetViewPrinter printer{view};
    std::vector<QString> messages;
};

TEST_F(SheetViewExportTest, ProposesTheStoredResolutionRaisedToFifty)
{
    // Nothing stored: the screen's resolution, nothing written.
    EXPECT_EQ(Export(QString(), 0), 96);
    // The dialog set 0 before it was cancelled; that value must not reach the profile.
    EXPECT_EQ(StoredDpi(), std::nullopt);
    struct Case
    {
        int stored;
        int proposed;
    };
    // 49 and 50 sit on both sides of the lower bound; 300 shows that higher values pass unchanged.
    for (const Case& c : {Case{30, 50}, Case{49, 50}, Case{50, 50}, Case{300, 300}}) {
        platform::AppProfile().WriteProfileInt("Config", "ImageSaveDPI", c.stored);
        EXPECT_EQ(Export(QString(), 0), c.proposed);
        // The raised value is written back even though the dialog was cancelled: a stored 30
        // becomes 50, while the dialog's 0 is dropped.
        EXPECT_EQ(StoredDpi(), c.proposed);
    }
    // A changed resolution is stored once the dialog ends with a file.
    Export(dir.filePath(QStringLiteral("x.png")), 72);
    // The resolution is kept although the png extension yields no file.
    EXPECT_EQ(StoredDpi(), 72);
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(SheetViewExportTest, AnotherExtensionOnlyTellsSo)
{
    DialogOpeners::ScopedMessageOpener opener(
        [this](QWidget*, const QString& text) { messages.push_back(text); });
    // The result is true although nothing was written: the extension is answered with a message,
    // not reported as a failure. The rectangle is the 2100 x 2970 paper centred on the origin.
    EXPECT_TRUE(printer.SaveAsImage(dir.filePath(QStringLiteral("sheet.png")), 100, 100, 2100, 2970,
                                    RECT{-1050, -1485, 1050, 1485}));
    EXPECT_EQ(messages, std::vector<QString>{ViewImageExport::ExtensionText()});
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(SheetViewExportTest, AnA4PaperAt600DpiHasItsSizeInPixels)
{
    Export(dir.filePath(QStringLiteral("big.jpg")), 600);
    EXPECT_TRUE(messages.empty());
    // Lengths are in tenths of a millimetre, 254 to the inch: 2100 * 600 / 254 = 4960.6 and 2970 *
    // 600 / 254 = 7015.7, each rounded to the nearest pixel.
    EXPECT_EQ(QImageReader(dir.filePath(QStringLiteral("big.jpg"))).size(), QSize(4961, 7016));
}

TEST_F(SheetViewExportTest, ImagesBeyondThePixelLimitAreRefusedBeforeDrawing)
{
    // A4 at 1200 dpi is 9921 x 14031 pixels; A3 at 600 dpi (7016 x 9921) stays within the limit.
    EXPECT_GT(9921LL * 14031, ViewImageExport::kMaxPixels);
    // The two products, about 139.2 and 69.6 million pixels, enclose the limit, so a change of
    // kMaxPixels beyond either one fails here.
    EXPECT_LE(7016LL * 9921, ViewImageExport::kMaxPixels);
    Export(dir.filePath(QStringLiteral("huge.bmp")), 1200);
    EXPECT_EQ(messages, std::vector<QString>{ViewImageExport::FailureText()});
    EXPECT_TRUE(Files().isEmpty());
    // An absurd stored resolution fails the same way.
    messages.clear();
    // The width alone would be about 16.5 thousand million pixels, more than a 32-bit int holds,
    // so the size check must not rely on a wrapped product.
    Export(dir.filePath(QStringLiteral("absurd.bmp")), 2000000000);
    EXPECT_EQ(messages, std::vector<QString>{ViewImageExport::FailureText()});
}

TEST_F(SheetViewExportTest, BmpAndJpegShowEachLabelsColourAtItsPlace)
{
    struct Case
    {
        const char* name;
        // BMP keeps colours exactly; JPEG is lossy and needs some leeway.
        int tolerance;
    };
    for (const Case& c : {Case{"sheet.bmp", 0}, Case{"sheet.jpg", 12}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        Export(path, 50);
        const QImage image(path);
        // 2100 * 50 / 254 = 413.4 and 2970 * 50 / 254 = 584.6, rounded.
        ASSERT_EQ(image.size(), QSize(413, 585));
        for (int label : {0, 5, 11}) {
            // The label's rectangle is in tenths of a millimetre; its centre times 50 / 254 gives
            // the pixel at 50 dpi. Sampling the centre keeps clear of the edges, where rounding or
            // JPEG blur could mix colours.
            const DRect r = LabelRect(label);
            const QPoint centre(static_cast<int>((r.left + r.right) / 2 * 50 / 254),
                                static_cast<int>((r.top + r.bottom) / 2 * 50 / 254));
            EXPECT_TRUE(Near(image.pixel(centre), LabelColour(0, label), c.tolerance)) << label;
        }
        // Between the labels lies the white paper.
        EXPECT_TRUE(Near(image.pixel(5, 5), RGB(255, 255, 255), c.tolerance));
    }
    EXPECT_TRUE(messages.empty());
}

// The resolution a written file carries, in dots per inch: a BMP's pixels per metre, a JPEG's density.
QSize FileDpi(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 64 bytes reach past the last field read, the BMP's vertical resolution at 42 to 45.
    const QByteArray head = file.read(64);
    // Reads four bytes, lowest first, as BMP stores them. The casts to unsigned char keep bytes
    // from 0x80 up from being sign-extended into the others.
    auto word = [&head](int at) {
        return static_cast<int>(
            static_cast<unsigned char>(head[at]) | static_cast<unsigned char>(head[at + 1]) << 8 |
            static_cast<unsigned char>(head[at + 2]) << 16 | static_cast<unsigned char>(head[at + 3]) << 24);
    };
    // An inch is 0.0254 m. Whole pixels per metre lose a little, which the rounding restores: 300
    // dpi is stored as 11811, and 11811 * 0.0254 = 299.9994 gives 300 again.
    auto inches = [](int perMetre) { return static_cast<int>(std::lround(perMetre * 0.0254)); };
    if (head.startsWith("BM"))
        return QSize(inches(word(38)), inches(word(42)));
    // JFIF: units at 13 (1: per inch), then the two densities, big-endian.
    if (head.startsWith("\xFF\xD8") && head.mid(6, 4) == "JFIF" && head[13] == 1)
        return QSize(static_cast<unsigned char>(head[14]) << 8 | static_cast<unsigned char>(head[15]),
                     static_cast<unsigned char>(head[16]) << 8 | static_cast<unsigned char>(head[17]));
    // A default QSize is invalid (-1, -1), so an unreadable or unknown file matches no expected
    // resolution.
    return {};
}

// Looks at the content instead of the name, so a file with the wrong format behind its extension
// is noticed. An unreadable file gives an empty array.
QByteArray Magic(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(2) : QByteArray();
}

TEST_F(SheetViewExportTest, TheChosenTypeGivesANameTypedWithoutExtensionItsFormat)
{
    struct Case
    {
        // Index into the dialog's name filters: 0 is the bitmap, 1 is JPEG.
        int type;
        const char* typed;
        const char* written;
        QByteArray magic;
    };
    const Case cases[] = {{1, "jpgtest", "jpgtest.jpg", "\xFF\xD8"},
                          {0, "bmptest", "bmptest.bmp", "BM"},
                          // A typed extension stays what it is.
                          {0, "typed.jpg", "typed.jpg", "\xFF\xD8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CSaveImageDialog dialog(nullptr, ViewImageExport::Request(dir.path()));
        dialog.SetResolutionText(QStringLiteral("100"));
        dialog.show();
        dialog.selectNameFilter(dialog.nameFilters().at(c.type));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromUtf8(c.typed));
        dialog.accept();
        // The selected file counts only if the dialog really closed with acceptance.
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const QString path = dialog.selectedFiles().value(0);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.written));
        Export(path, 100);
        // In the last case the bitmap type is chosen but "typed.jpg" must hold a JPEG: the
        // extension of the path decides the format.
        EXPECT_EQ(Magic(path), c.magic);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SheetViewExportTest, BmpAndJpegCarryTheirResolution)
{
    for (const char* name : {"sheet.bmp", "sheet.jpg"}) {
        SCOPED_TRACE(name);
        // The second pass writes over the first file, so a resolution left from the earlier export
        // would show.
        for (int dpi : {300, 72}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            Export(path, dpi);
            EXPECT_EQ(FileDpi(path), QSize(dpi, dpi)) << dpi;
        }
    }
    EXPECT_TRUE(messages.empty());
}

// An export over a write-protected or unchangeable file says so, as a save does, and leaves the file as it
// was.
TEST_F(SheetViewExportTest, AnExportOverAProtectedFileSaysItIsWriteProtected)
{
    struct Case
    {
        const char* name;
        bool unchangeable;
    };
    for (const Case& c : {Case{"kept.bmp", false}, Case{"kept.jpg", false}, Case{"fixed.bmp", true}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            // The inner block closes the file, so "old" is on disk before the protection is set.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        messages.clear();
        {
            // Both guards are optional so that each case creates just the one it needs. They end
            // with this block, before the file is read back.
            std::optional<FileWriteRefusal> modeRefusal;
            std::optional<ImmutableFile> unchangeable;
            if (c.unchangeable) {
                unchangeable.emplace(QFile::encodeName(path).toStdString());
                if (!unchangeable->IsSet()) {
                    // The case is passed over with a printed note, since a missing mark says
                    // nothing about the export.
                    std::printf(
                        "[   SKIP   ] %s: this file system or these rights take no unchangeable mark\n",
                        c.name);
                    continue;
                }
            } else {
                modeRefusal.emplace(QFile::encodeName(path).toStdString());
                // If the file could still be written, for instance with elevated rights, the case
                // would prove nothing.
                ASSERT_FALSE(modeRefusal->Writable());
            }
            Export(path, 100);
        }
        EXPECT_EQ(messages, std::vector<QString>{
                                QStringLiteral("他形式ファイルの保存に失敗しました。\nファイル「") +
                                QString::fromLatin1(c.name) + QStringLiteral("」は書き込み禁止です。")});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The old content must survive, so the target may not be truncated before the refusal is
        // noticed.
        EXPECT_EQ(file.readAll(), QByteArray("old"));
    }
}

// The dialog comes back with the type of the last export, and shows it chosen.
TEST_F(SheetViewExportTest, TheDialogKeepsTheLastType)
{
    QString offered;
    // Records the offered type and cancels. Export puts its own opener in front for its duration,
    // so this one sees only the commands run outside Export.
    DialogOpeners::ScopedSaveImageOpener opener([&](QWidget*, const DialogOpeners::FileRequest& request, int*) {
        offered = request.selectedFilter;
        return QString();
    });
    const auto offeredAfter = [&](const char* name) {
        Export(dir.filePath(QString::fromLatin1(name)), 100);
        // A second command, with Export's opener gone again, reaches the recorder above and shows
        // what the export before it left behind.
        printer.OnCommand(ViewPrinter::kSaveAsImageCommand);
        return offered;
    };
    EXPECT_TRUE(offeredAfter("first.jpg").startsWith(QStringLiteral("JPEG")));
    EXPECT_TRUE(offeredAfter("again.jpg").startsWith(QStringLiteral("JPEG")));
    // A change back to BMP shows that the type follows the last export instead of sticking to
    // JPEG.
    EXPECT_TRUE(offeredAfter("then.bmp").startsWith(QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ")));
    EXPECT_TRUE(messages.empty());

    Export(dir.filePath(QStringLiteral("last.jpg")), 100);
    // Repeats the check on the real dialog: the request must also set the filter and the suffix
    // that a name typed without an extension receives.
    CSaveImageDialog dialog(nullptr, ViewImageExport::Request(dir.path()));
    EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("JPEG")));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("jpg"));
}

} // namespace
