#include "document/ChildDoc.h"
#include "document/FontReplacement.h"
#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "forms/PaperDefinitions.h"
#include "image/DibTestSupport.h"
#include "parts/HyouPartsTestSupport.h"
#include "parts/KxBackGround.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveReadError.h"
#include "platform/archive/ArchiveWriteError.h"
#include "platform/files/Files.h"
#include "platform/framework/UserException.h"
#include "render/LoadVersion.h"
#include "support/FileReadRefusal.h"
#include "support/AccessCallRefusal.h"
#include "support/FileWriteRefusal.h"
#include "support/FolderWriteRefusal.h"
#include "support/ImmutableFile.h"
#include "text/FontList.h"
#include "text/PondrelTextParts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using doctest::PlainForm;
using doctest::Rect;
using platform::Archive;

// "ペルノバ for Windows"
const std::string kSignature = "\x83\x79\x83\x8b\x83\x6d\x83\x6f for Windows";
const std::string kWrongFile =
    "「other.pv2」を開けませんでした。\n「ペルノバ２」のファイルでないか、ファイルが壊れています。";
// "ｼｰﾄ"
const std::string kSheet = "\xbc\xb0\xc4";
// "ＭＳ 明朝"
const std::string kMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

// The recording application with the messages, the wait box, the installed faces and the save
// dialog of the program.
class FileAppServices : public RecordingAppServices
{
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void BeginWaitBox(const std::string& message) override
    {
        waitMessage = message;
        ++openWaitBoxes;
    }
    void EndWaitBox() override { --openWaitBoxes; }
    const CFontList* GetInstalledFonts() const override { return installed; }
    void ClearLayoutViewSelection() override { ++selectionClears; }
    std::string AskSaveFileName(const std::string& folder, const std::string& name) override
    {
        askedFolder = folder;
        askedName = name;
        return saveAnswer;
    }
    std::string GetUserFolder() const override { return userFolder; }
    void AddToRecentFileList(const std::string& path) override { recentFiles.push_back(path); }

    std::vector<std::string> messages;
    std::string waitMessage;
    int openWaitBoxes = 0;
    const CFontList* installed = nullptr;
    int selectionClears = 0;
    std::string askedFolder, askedName, saveAnswer, userFolder;
    std::vector<std::string> recentFiles;
};

// A font list holding the names, as a document's font table is read.
void FillFontList(CFontList& list, const std::vector<std::string>& names)
{
    Archive out;
    out.WriteDword(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names)
        out.WriteString(name);
    Archive in(out.bytes());
    list.Serialize(in);
}

// A part that names faces and remembers the replacements it was given.
class FacePart : public CKxRectParts
{
public:
    explicit FacePart(FaceNameList names) : m_names(std::move(names)) {}
    bool GetAttribute(int kind, void* data, int) override
    {
        if (kind != KXATTR_FACENAMES)
            return false;
        auto& out = *static_cast<FaceNameList*>(data);
        out.insert(out.end(), m_names.begin(), m_names.end());
        return true;
    }
    bool SetAttribute(int kind, const void* data, const void*) override
    {
        if (kind == KXATTR_FACENAMES)
            replacements = *static_cast<const FontReplacementList*>(data);
        return kind == KXATTR_FACENAMES;
    }
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<FacePart>(*this); }

    FontReplacementList replacements;

private:
    FaceNameList m_names;
};

// A part that cannot be written: writing it raises what fail raises.
class UnwritablePart : public CKxRectParts
{
public:
    UnwritablePart() = default;
    explicit UnwritablePart(std::function<void()> fail) : m_fail(std::move(fail)) {}
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            m_fail();
        CKxRectParts::Serialize(ar);
    }
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<UnwritablePart>(*this); }

private:
    std::function<void()> m_fail = [] { throw std::runtime_error("no room left"); };
};

// A part whose drawing cannot make its off-screen bitmap, as a huge transparent part on a small
// device cannot.
class UndrawablePart : public CKxRectParts
{
public:
    UndrawablePart()
    {
        AddPoint(0, 0);
        AddPoint(10, 10);
    }
    void Draw(platform::DeviceContext&, CKxEventDefine*) override
    {
        throw platform::UserException("off-screen bitmap cannot be made");
    }
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<UndrawablePart>(*this); }
};

// A Free form of count labels, each the given size, side by side.
CFormData FreeForm(int count, double width = 400.0, double height = 300.0)
{
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FREE;
    for (int i = 0; i < count; ++i)
        form.m_free.push_back(doctest::Label(50.0 + i * (width + 10.0), 50.0, width, height));
    return form;
}

struct SheetSpec
{
    CFormData form;
    std::vector<int> partsPerPage; // how many rectangles each page holds
    std::string name;
};

// What a test compares to see that a document was left alone.
// The document with the largest file it opens and saves lowered, so a test need not write a gigabyte.
class CappedDoc : public CPondrelDoc
{
public:
    std::size_t maxFileSize = platform::kMaxWholeFileSize;

protected:
    std::size_t MaxFileSize() const override { return maxFileSize; }
};

struct DocState
{
    std::vector<std::string> names;
    std::vector<std::vector<std::size_t>> partsPerPage;
    std::vector<std::size_t> documentParts;
    int currentSheet = 0;
    std::string title, path;
    bool modified = false;
    bool operator==(const DocState&) const = default;
};

class DocumentFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath("profile.ini")));
        app.mainWindow = false;
    }

    // The document holds the sheets; the first one is current, its first page shown.
    void Build(const std::vector<SheetSpec>& specs)
    {
        app.sheets.Clear();
        NewDocumentPaper paper{CFormData(), 1, 1};
        paper.form.Copy(specs.front().form);
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        app.newDocumentPaper = nullptr;
        SheetStore& sheets = app.sheets;
        for (std::size_t i = 1; i < specs.size(); ++i)
            sheets.InsertSheet(static_cast<int>(i), specs[i].name);
        for (std::size_t i = 0; i < specs.size(); ++i) {
            CChildDoc* sheet = sheets.GetSheet(static_cast<int>(i));
            sheet->m_formData.Copy(specs[i].form);
            sheet->RebuildPages(false);
            sheets.SetSheetName(static_cast<int>(i), specs[i].name);
            ASSERT_EQ(sheet->GetPageCount(), static_cast<int>(specs[i].partsPerPage.size()));
            for (int p = 0; p < sheet->GetPageCount(); ++p) {
                for (int k = 0; k < specs[i].partsPerPage[static_cast<std::size_t>(p)]; ++k)
                    sheet->GetPage(p)->AddPart(Rect(10.0 * k, 0, 10.0 * k + 50, 40));
            }
        }
        doc.ClearPages();
        sheets.GetSheet(0)->RestoreToDocument(false);
        sheets.SetCurrentSheet(1);
        sheets.SetCurrentPageIndex(0);
        doc.SetModifiedFlag(false);
    }

    DocState State() const
    {
        DocState state;
        const SheetStore& sheets = app.sheets;
        for (int i = 0; i < sheets.GetSheetCount(); ++i) {
            state.names.push_back(sheets.GetSheetName(i));
            std::vector<std::size_t> parts;
            for (int p = 0; p < sheets.GetSheet(i)->GetPageCount(); ++p)
                parts.push_back(sheets.GetSheet(i)->GetPage(p)->GetParts().size());
            state.partsPerPage.push_back(parts);
        }
        for (int p = 0; p < doc.GetPageCount(); ++p)
            state.documentParts.push_back(doc.GetPage(p)->GetParts().size());
        state.currentSheet = sheets.GetCurrentSheet();
        state.title = doc.GetTitle();
        state.path = doc.GetPathName();
        state.modified = doc.IsModified();
        return state;
    }

    QByteArray SaveToBytes()
    {
        Archive ar;
        doc.Serialize(ar);
        return ar.bytes();
    }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    static void WriteFile(const std::string& path, const QByteArray& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray ReadFile(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // A document shown while the tests try to open others into it.
    void BuildOpenDocument()
    {
        Build({{PlainForm(), {2}, "open"}, {FreeForm(2), {0, 1}, "other"}});
        doc.SetTitle("/old/open.pv2");
        doc.SetPathName("/old/open.pv2");
        doc.SetModifiedFlag(true);
    }

    QTemporaryDir m_dir;
    FileAppServices app;
    CappedDoc doc;
};

TEST_F(DocumentFileTest, HeaderPreviewsAndNamesOfAThreeSheetDocument)
{
    CFontList installed;
    FillFontList(installed, {kMincho, "Face B"});
    app.installed = &installed;
    // Sheet 1 plain with one part; sheet 2 two blocks, one page each, empty; sheet 3 three labels,
    // the second with a part. Sheet 2 has no name.
    Build({{PlainForm(), {1}, "first"},
           {doctest::TwoBlockForm(), {0, 0}, ""},
           {FreeForm(3), {0, 2, 0}, "third"}});
    const QByteArray bytes = SaveToBytes();

    Archive in(bytes);
    EXPECT_EQ(in.ReadDword(), 1u);
    char signature[64];
    in.ReadExact(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, kSignature.size()), kSignature);
    EXPECT_EQ(std::string(signature + kSignature.size(), 64 - kSignature.size()),
              std::string(64 - kSignature.size(), '\0'));
    EXPECT_EQ(in.ReadDword(), 512u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(in.ReadDword(), 0u);
    CFontList table;
    table.Serialize(in);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(table.GetAt(1)->elfLogFont.lfFaceName, "Face B");

    ASSERT_EQ(in.ReadDword(), 6u); // 1 + 2 + 3 pages
    // Only the pages with parts have a picture; a plain A4 page's is 180 x 254 at 24 bits.
    const std::vector<bool> withImage = {true, false, false, false, true, false};
    for (std::size_t i = 0; i < withImage.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t width = in.ReadDword();
        const std::uint32_t height = in.ReadDword();
        const std::uint32_t size = in.ReadDword();
        if (!withImage[i]) {
            EXPECT_EQ(width | height | size, 0u);
            continue;
        }
        EXPECT_GT(width, 0u);
        EXPECT_GT(height, 0u);
        if (i == 0) {
            EXPECT_EQ(width, 180u);
            EXPECT_EQ(height, 254u);
            EXPECT_EQ(size, 40u + 540u * 254u);
        }
        std::vector<char> image(size);
        in.ReadExact(image.data(), size);
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(static_cast<std::uint32_t>(header.biWidth), width);
        EXPECT_EQ(static_cast<std::uint32_t>(header.biHeight), height);
    }
    for (std::int32_t flag : {0, 0, 1, 1})
        EXPECT_EQ(in.ReadInt(), flag);
    for (std::uint16_t word : {0, 0, 1})
        EXPECT_EQ(in.ReadWord(), word);
    char reserved[128];
    in.ReadExact(reserved, sizeof reserved);
    EXPECT_EQ(std::string(reserved, 128), std::string(128, '\0'));
    ASSERT_EQ(in.ReadDword(), 3u);
    for (int pages : {1, 2, 3}) {
        CChildDoc sheet(&doc);
        sheet.Serialize(in);
        EXPECT_EQ(sheet.GetPageCount(), pages);
    }
    EXPECT_EQ(in.ReadString(), "first");
    EXPECT_EQ(in.ReadString(), kSheet + "2"); // numbered by its place, not always 1
    EXPECT_EQ(in.ReadString(), "third");
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(DocumentFileTest, WrittenAndOpenedGivesTheSameSheets)
{
    Build({{PlainForm(), {0}, "a"}, {FreeForm(3), {1, 0, 2}, "b"}, {FreeForm(1), {0}, ""}});
    doc.m_labelCountFlags[0] = 7;
    doc.m_labelCountWords[2] = 0;
    const std::string path = Path("doc.pv2");
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app.recentFiles, std::vector<std::string>{path});
    const DocState saved = State();

    app.sheets.Clear();
    doc.m_labelCountFlags[0] = 0;
    doc.m_labelCountWords[2] = 1;
    app.loadVersion = 0;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(app.messages.empty());
    DocState opened = State();
    EXPECT_EQ(opened.names, (std::vector<std::string>{"a", "b", kSheet + "3"}));
    EXPECT_EQ(opened.partsPerPage, saved.partsPerPage);
    // The first page with content is sheet 2's first page.
    EXPECT_EQ(opened.currentSheet, 2);
    EXPECT_EQ(app.sheets.GetSelectedSheetIndex(), 1);
    EXPECT_EQ(app.sheets.GetCurrentPageIndex(), 0);
    EXPECT_EQ(opened.documentParts, (std::vector<std::size_t>{1, 0, 2}));
    EXPECT_EQ(doc.GetTitle(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_labelCountFlags[0], 7);
    EXPECT_EQ(doc.m_labelCountWords[2], 0);
    EXPECT_EQ(doc.m_labelPrintFlags, std::vector<unsigned>(3, 1u));
    EXPECT_EQ(app.loadVersion, 512);
    EXPECT_EQ(app.waitMessage, "\xbc\xb0\xc4\x82\xf0\x93\xc7\x8d\x9e\x82\xdd\x92\x86\x82\xc5\x82\xb7.");
    EXPECT_EQ(app.openWaitBoxes, 0);
    EXPECT_EQ(app.callNames().back(), "SelectDocumentPrinter");
}

TEST_F(DocumentFileTest, TheStartPreviewPicksTheSheetAndPageShown)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> sheets; // parts per page of each sheet
        int startPreview;
        int sheet; // 1-based
        int page;
    };
    const Case cases[] = {
        {"no content", {{0, 0}, {0}}, 0, 1, 0},
        {"content first on sheet 2's second page", {{0, 0}, {0, 1, 1}}, 0, 2, 1},
        {"third picture", {{0, 1}, {1, 1, 1}}, 2, 2, 1},
        {"index past the pictures", {{1}, {0, 1}}, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SheetSpec> specs;
        for (const std::vector<int>& pages : c.sheets)
            specs.push_back({FreeForm(static_cast<int>(pages.size())), pages, "s"});
        Build(specs);
        const QByteArray bytes = SaveToBytes();
        app.sheets.SetStartPreviewIndex(c.startPreview);
        Archive in(bytes);
        doc.Serialize(in);
        EXPECT_EQ(app.sheets.GetCurrentSheet(), c.sheet);
        EXPECT_EQ(app.sheets.GetCurrentPageIndex(), c.page);
        app.sheets.SetStartPreviewIndex(0);
    }
}

TEST_F(DocumentFileTest, AWrongSignatureIsRefusedWithTheMessageAndTheOpenDocumentStays)
{
    BuildOpenDocument();
    const QByteArray good = SaveToBytes();
    const DocState before = State();
    struct Case
    {
        int offset; // into the signature
        bool refused;
    };
    // The first and the last character of the text, and a byte after its terminating zero.
    for (const Case c : {Case{0, true}, Case{static_cast<int>(kSignature.size()) - 1, true},
                         Case{static_cast<int>(kSignature.size()) + 3, false}}) {
        SCOPED_TRACE(c.offset);
        QByteArray bytes = good;
        bytes[4 + c.offset] = 'X';
        const std::string path = Path("other.pv2");
        WriteFile(path, bytes);
        app.messages.clear();
        const bool opened = doc.OnOpenDocument(path);
        EXPECT_EQ(opened, !c.refused);
        if (c.refused) {
            EXPECT_EQ(app.messages, std::vector<std::string>{kWrongFile});
            EXPECT_EQ(State(), before);
        }
        EXPECT_EQ(app.openWaitBoxes, 0);
        // Put the open document back for the next case.
        Archive again(good);
        doc.Serialize(again);
        doc.SetTitle(before.title);
        doc.SetPathName(before.path);
        doc.SetModifiedFlag(before.modified);
    }
}

TEST_F(DocumentFileTest, EveryTruncationFailsCleanlyAndLeavesTheOpenDocument)
{
    // Small pages keep the previews short: a wide, low page's picture is one row.
    CFormData strip = PlainForm(2100.0, 10.0);
    Build({{strip, {2}, "strip"}, {FreeForm(2, 1000.0, 5.0), {1, 0}, ""}});
    CKxBackGround* background = new CKxBackGround;
    doc.GetPage(0)->SetBackground(background);
    const QByteArray bytes = SaveToBytes();
    ASSERT_LT(bytes.size(), 20000);

    BuildOpenDocument();
    const DocState before = State();
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        Archive in(bytes.left(n));
        app.loadVersion = 512;
        EXPECT_THROW(doc.Serialize(in), std::exception) << "cut after " << n << " bytes";
        ASSERT_EQ(State(), before) << "cut after " << n << " bytes";
        ASSERT_EQ(app.loadVersion, 512) << "cut after " << n << " bytes";
        ASSERT_EQ(app.openWaitBoxes, 0);
    }
    // Opened from a file, a cut document is reported once.
    const std::string path = Path("cut.pv2");
    for (qsizetype n : {qsizetype{0}, qsizetype{40}, bytes.size() / 2, bytes.size() - 1}) {
        WriteFile(path, bytes.left(n));
        app.messages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_NE(app.messages[0].find("cut.pv2"), std::string::npos);
        EXPECT_EQ(State(), before);
    }
    WriteFile(path, bytes);
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(app.sheets.GetSheet(0)->GetPage(0)->HasBackground());
}

TEST_F(DocumentFileTest, SheetCountsOutsideOneToFiftyAreDamaged)
{
    Build({{PlainForm(), {0}, "only"}});
    const QByteArray good = SaveToBytes();
    // Header 88, empty font table 4, one empty preview 4 + 12, flags 22, reserved 128.
    const qsizetype countAt = 88 + 4 + 16 + 22 + 128;
    ASSERT_EQ(Archive(good.mid(countAt)).ReadDword(), 1u);
    for (std::uint32_t count : {0u, 51u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        QByteArray bytes = good;
        std::memcpy(bytes.data() + countAt, &count, 4);
        Archive in(bytes);
        EXPECT_THROW(doc.Serialize(in), platform::ArchiveException);
        EXPECT_EQ(app.sheets.GetSheetCount(), 1);
        EXPECT_EQ(app.loadVersion, 512);
    }
}

TEST_F(DocumentFileTest, AVersion256FileLoadsPicturesWithoutMaskBlocks)
{
    Build({{PlainForm(), {1}, "pictures"}});
    auto* background = new CKxBackGround;
    platform::GlobalBlock dib = dibtest::MakeDib(7, 3, 24, dibtest::Pattern(24));
    const QByteArray dibBytes = [&] {
        platform::GlobalLockGuard lock(dib.get());
        return QByteArray(lock.as<char>(), static_cast<qsizetype>(platform::GlobalSize(dib.get())));
    }();
    ASSERT_TRUE(background->SetFillImageBits(dib.get(), nullptr));
    dib.release();
    doc.GetPage(0)->SetBackground(background);
    QByteArray bytes = SaveToBytes();

    // The same file as the older version wrote it: version 256 and no mask block after the picture.
    const qsizetype at = bytes.indexOf(dibBytes);
    ASSERT_GE(at, 0);
    ASSERT_EQ(bytes.indexOf(dibBytes, at + 1), -1);
    const qsizetype maskAt = at + dibBytes.size();
    ASSERT_EQ(bytes.mid(maskAt, 12), QByteArray(12, '\0'));
    bytes.remove(maskAt, 12);
    const std::uint32_t version = 256;
    std::memcpy(bytes.data() + 68, &version, 4);

    doc.GetPage(0)->SetBackground(nullptr);
    Archive in(bytes);
    doc.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    ASSERT_TRUE(doc.GetPage(0)->HasBackground());
    auto* loaded = static_cast<CKxBackGround*>(doc.GetPage(0)->GetBackground());
    ASSERT_NE(loaded->GetFillImage(), nullptr);
    EXPECT_EQ(app.loadVersion, 512);
}

TEST_F(DocumentFileTest, AFailedSaveKeepsTheOldFileAndPutsTheSheetBack)
{
    Build({{PlainForm(), {1}, "a"}, {FreeForm(2), {1, 1}, "b"}});
    ASSERT_TRUE(app.sheets.SwitchToSheet(1, false));
    app.sheets.SetCurrentPageIndex(1);
    const std::string path = Path("kept.pv2");
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray old = ReadFile(path);

    doc.GetPage(1)->AddPart(new UnwritablePart);
    doc.SetModifiedFlag(true);
    const DocState before = State();
    app.messages.clear();
    EXPECT_FALSE(doc.DoSave(path));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("保存できませんでした"), std::string::npos);
    EXPECT_NE(app.messages[0].find("元のファイルはそのまま残っています"), std::string::npos);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kept").size(), 1);
    DocState after = State();
    // The record of the current sheet now holds the captured pages; the document shows them.
    EXPECT_EQ(after.documentParts, before.documentParts);
    EXPECT_EQ(after.currentSheet, 2);
    EXPECT_TRUE(after.modified);
}

// A save refused by the folder or by the write-protected file itself names what refused it; the old
// file stays as it was.
TEST_F(DocumentFileTest, ARefusedSaveSaysWhatRefusedItAndKeepsTheOldFile)
{
    struct Case
    {
        const char* what;
        bool folderRefuses;
        std::string reason;
    };
    const std::string folder = Path("locked");
    const Case cases[] = {
        {"read-only folder", true, "フォルダ「" + folder + "」に書き込む権限がありません。"},
        {"write-protected file", false, "ファイル「doc.pv2」は書き込み禁止です。"},
    };
    ASSERT_TRUE(platform::MakeDirectory(folder));
    const std::string path = folder + "/doc.pv2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{PlainForm(), {1}, "a"}});
        ASSERT_TRUE(doc.DoSave(path));
        const QByteArray old = ReadFile(path);
        doc.GetPage(0)->AddPart(Rect(0, 0, 5, 5));
        doc.SetModifiedFlag(true);
        app.messages.clear();
        {
            std::optional<FolderWriteRefusal> folderRefusal;
            std::optional<FileWriteRefusal> fileRefusal;
            if (c.folderRefuses) {
                folderRefusal.emplace(folder);
                ASSERT_FALSE(folderRefusal->Writable());
            } else {
                fileRefusal.emplace(path);
                ASSERT_FALSE(fileRefusal->Writable());
            }
            EXPECT_FALSE(doc.DoSave(path));
        }
        EXPECT_EQ(app.messages, std::vector<std::string>{"「doc.pv2」を保存できませんでした。\n" + c.reason +
                                                         "\n元のファイルはそのまま残っています。"});
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("doc.pv2")});
    }
}

// Only what refuses a write refuses a save, and names the file as write-protected: not a sandbox whose
// filter refuses the access call itself. Each case runs in a child process, which reports by its exit
// code; the filter stays there.
TEST_F(DocumentFileTest, OnlyARealProtectionRefusesASave)
{
    enum class Protection
    {
        None,
        Mode,
        Unchangeable,
    };
    struct Case
    {
        const char* what;
        bool sandboxed;
        Protection protection;
        bool saves;
    };
    const Case cases[] = {
        {"writable file, access call refused", true, Protection::None, true},
        {"write-protected file, access call refused", true, Protection::Mode, false},
        {"unchangeable file", false, Protection::Unchangeable, false},
        {"unchangeable file, access call refused", true, Protection::Unchangeable, false},
    };
    // What the child found wrong, one bit each.
    enum : int
    {
        kSaveResult = 1,
        kMessage = 2,
        kBytes = 4,
    };
    const std::string path = Path("doc.pv2");
    const std::string refused = "「doc.pv2」を保存できませんでした。\nファイル「doc.pv2」は書き込み禁止です。"
                                "\n元のファイルはそのまま残っています。";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{PlainForm(), {1}, "a"}});
        ASSERT_TRUE(doc.DoSave(path));
        const QByteArray old = ReadFile(path);
        doc.GetPage(0)->AddPart(Rect(0, 0, 5, 5));
        doc.SetModifiedFlag(true);
        const QByteArray next = SaveToBytes();
        ASSERT_NE(next, old);
        app.messages.clear();

        std::optional<FileWriteRefusal> modeRefusal;
        std::optional<ImmutableFile> unchangeable;
        if (c.protection == Protection::Mode) {
            modeRefusal.emplace(path);
            ASSERT_FALSE(modeRefusal->Writable());
        } else if (c.protection == Protection::Unchangeable) {
            unchangeable.emplace(path);
            if (!unchangeable->IsSet()) {
                std::printf("[   SKIP   ] %s: this file system or these rights take no unchangeable mark\n",
                            c.what);
                continue;
            }
        }
        const int found = accessrefusal::RunInChild(c.sandboxed, m_dir.path().toLocal8Bit().constData(), [&] {
            const bool saved = doc.DoSave(path);
            std::string bytes;
            platform::ReadWholeFile(path, bytes);
            const std::vector<std::string> messages =
                c.saves ? std::vector<std::string>{} : std::vector<std::string>{refused};
            const QByteArray expected = c.saves ? next : old;
            return (saved != c.saves ? kSaveResult : 0) | (app.messages != messages ? kMessage : 0) |
                   (QByteArray::fromStdString(bytes) != expected ? kBytes : 0);
        });
        if (found == accessrefusal::kNotInstalled || found == accessrefusal::kNotReproduced) {
            std::printf("[   SKIP   ] %s: no system-call filter that refuses the access call here\n", c.what);
            continue;
        }
        EXPECT_EQ(found, 0) << "save result " << ((found & kSaveResult) != 0) << ", message "
                            << ((found & kMessage) != 0) << ", bytes " << ((found & kBytes) != 0);
    }
}

// Replaced by a folder behind the program's back, the file cannot be saved over; the message says so,
// the document stays as it was and no temporary file is left beside the folder.
TEST_F(DocumentFileTest, SavingOverAFolderOfTheSameNameSaysSo)
{
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty folder" : "folder with a file");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Build({{PlainForm(), {1}, "a"}});
        const std::string path = dir.filePath("g.pv2").toStdString();
        ASSERT_TRUE(doc.DoSave(path));
        ASSERT_TRUE(platform::RemoveFile(path));
        ASSERT_TRUE(platform::MakeDirectory(path));
        if (!empty)
            WriteFile(path + "/note.txt", "kept");
        doc.GetPage(0)->AddPart(Rect(0, 0, 5, 5));
        doc.SetModifiedFlag(true);
        const DocState before = State();
        app.messages.clear();

        EXPECT_FALSE(doc.DoSave(path));
        EXPECT_EQ(app.messages, std::vector<std::string>{
                                    "「g.pv2」を保存できませんでした。\n同じ名前のフォルダがあります。"});
        const DocState after = State();
        EXPECT_EQ(after.names, before.names);
        // The current sheet's record holds the captured pages, as after any save; the document shows them.
        EXPECT_EQ(after.partsPerPage, std::vector<std::vector<std::size_t>>{before.documentParts});
        EXPECT_EQ(after.documentParts, before.documentParts);
        EXPECT_EQ(after.currentSheet, before.currentSheet);
        EXPECT_EQ(after.title, before.title);
        EXPECT_EQ(after.path, before.path);
        EXPECT_EQ(after.modified, before.modified);
        EXPECT_TRUE(platform::DirectoryExists(path));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("g.pv2")});
        EXPECT_EQ(QDir(QString::fromStdString(path)).entryList(QDir::Files | QDir::Hidden),
                  empty ? QStringList() : QStringList{QStringLiteral("note.txt")});
    }
}

// A file that open would refuse for its size is not saved either: nothing is written, the old file stays
// and the document stays modified. A file of exactly the largest size is saved.
TEST_F(DocumentFileTest, ADocumentLargerThanAnOpenTakesIsNotSaved)
{
    Build({{PlainForm(), {1}, "a"}});
    const std::string path = Path("big.pv2");
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray old = ReadFile(path);
    doc.GetPage(0)->AddPart(Rect(0, 0, 5, 5));
    doc.SetModifiedFlag(true);
    const auto size = static_cast<std::size_t>(SaveToBytes().size());
    ASSERT_GT(size, static_cast<std::size_t>(old.size()));
    const DocState before = State();

    doc.maxFileSize = size - 1;
    EXPECT_FALSE(doc.DoSave(path));
    EXPECT_EQ(app.messages,
              std::vector<std::string>{"「big.pv2」を保存できませんでした。\nファイルが 1 GB を超えます。"
                                       "これより大きいファイルは開けないため、保存しませんでした。\n"
                                       "元のファイルはそのまま残っています。"});
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("big").size(), 1);
    const DocState after = State();
    EXPECT_EQ(after.documentParts, before.documentParts);
    EXPECT_EQ(after.path, before.path);
    EXPECT_TRUE(after.modified);

    doc.maxFileSize = size;
    app.messages.clear();
    EXPECT_TRUE(doc.DoSave(path));
    EXPECT_EQ(static_cast<std::size_t>(ReadFile(path).size()), size);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(app.messages.empty());
}

// A file that cannot be read is told by why: missing, refused or a folder; the open document stays.
TEST_F(DocumentFileTest, AFileThatCannotBeReadIsToldWhyAndTheOpenDocumentStays)
{
    BuildOpenDocument();
    const QByteArray good = SaveToBytes();
    const DocState before = State();
    WriteFile(Path("plain.pv2"), good);
    WriteFile(Path("locked.pv2"), good);
    ASSERT_TRUE(platform::MakeDirectory(Path("folder.pv2")));
    struct Case
    {
        const char* name;
        const char* reason;
        bool refuse;
    };
    const Case cases[] = {
        {"gone.pv2", "ファイルが見つかりません。", false},
        {"plain.pv2/inner.pv2", "ファイルが見つかりません。", false},
        {"locked.pv2", "ファイルを読み込む権限がありません。", true},
        {"folder.pv2", "ファイルではなくフォルダです。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        app.messages.clear();
        std::optional<FileReadRefusal> refusal;
        if (c.refuse) {
            refusal.emplace(path);
            ASSERT_FALSE(refusal->Readable());
        }
        EXPECT_FALSE(doc.OnOpenDocument(path));
        refusal.reset();
        const std::string name = c.name;
        const std::string shown = name.substr(name.rfind('/') + 1); // all of it without a '/'
        EXPECT_EQ(app.messages,
                  std::vector<std::string>{"「" + shown + "」を開けませんでした。\n" + c.reason});
        EXPECT_EQ(State(), before);
        EXPECT_EQ(app.openWaitBoxes, 0);
    }
}

// The error number of the failed call decides the words; numbers a user cannot act on say the least.
TEST_F(DocumentFileTest, TheErrorNumberOfAFailedReadOrWriteGivesTheReason)
{
    const std::string folder = Path("g.pv2");
    ASSERT_TRUE(platform::MakeDirectory(folder));
    const std::string file = Path("h.pv2");
    struct Case
    {
        const char* what;
        bool saving;
        int error;
        std::string path;
        std::string text;
    };
    const std::string notSaved = "「h.pv2」を保存できませんでした。";
    const std::vector<Case> cases = {
        {"folder in the way", true, EISDIR, folder,
         "「g.pv2」を保存できませんでした。\n同じ名前のフォルダがあります。"},
        {"non-empty folder in the way", true, ENOTEMPTY, folder,
         "「g.pv2」を保存できませんでした。\n同じ名前のフォルダがあります。"},
        {"existing folder", true, EEXIST, folder,
         "「g.pv2」を保存できませんでした。\n同じ名前のフォルダがあります。"},
        {"EEXIST without a folder", true, EEXIST, file, notSaved},
        {"no right", true, EACCES, file,
         notSaved + "\nフォルダ「" + m_dir.path().toStdString() + "」に書き込む権限がありません。"},
        {"I/O", true, EIO, file, notSaved},
        {"not there", false, ENOENT, file, "「h.pv2」を開けませんでした。\nファイルが見つかりません。"},
        {"no read right", false, EACCES, file,
         "「h.pv2」を開けませんでした。\nファイルを読み込む権限がありません。"},
        {"a folder", false, EISDIR, folder, "「g.pv2」を開けませんでした。\nファイルではなくフォルダです。"},
        {"too large", false, EFBIG, file, "「h.pv2」を開けませんでした。\nファイルが大きすぎます。"},
        {"a pipe or a device", false, EINVAL, file,
         "「h.pv2」を開けませんでした。\n読み込めない種類のファイルです。"},
        // Any other number in the system's words, not as a number.
        {"I/O while reading", false, EIO, file,
         "「h.pv2」を開けませんでした。\nファイルを読み込めませんでした（" + std::string(std::strerror(EIO)) +
             "）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.messages.clear();
        if (c.saving) {
            const platform::ArchiveWriteError error("cannot write", c.error);
            doc.ReportSaveLoadException(c.path, &error, true);
        } else {
            const platform::ArchiveReadError error("cannot read", c.error);
            doc.ReportSaveLoadException(c.path, &error, false);
        }
        EXPECT_EQ(app.messages, std::vector<std::string>{c.text});
    }
}

TEST_F(DocumentFileTest, SavingShowsTheSamePageWithoutASelection)
{
    app.mainWindow = true;
    app.layoutView = true;
    Build({{FreeForm(3), {0, 2, 0}, "a"}});
    app.sheets.SetCurrentPageIndex(1);
    SaveToBytes();
    EXPECT_EQ(app.selectionClears, 1);
    EXPECT_EQ(app.layoutViewPage, doc.GetPage(1));
    EXPECT_EQ(doc.GetCurrentPage(), doc.GetPage(1));
    EXPECT_EQ(app.callNames().back(), "RebuildObjectList");
    EXPECT_FALSE(doc.IsModified());
}

// The windows hear of each change of the flag at once, and of none while a save or a sheet switch
// passes pages through the document (the copies mark it) and puts the flag back.
TEST_F(DocumentFileTest, TheWindowsHearOfEachChangeOfTheFlagAndNoneWhileItIsKept)
{
    Build({{PlainForm(), {2}, "a"}, {PlainForm(), {1}, "b"}});
    std::vector<bool> heard;
    app.onModifiedFlagChanged = [&] { heard.push_back(doc.IsModified()); };
    doc.SetModifiedFlag(false);
    heard.clear();
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(false);
    doc.SetModifiedFlag(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    heard.clear();
    ASSERT_TRUE(doc.DoSave(Path("clean.pv2")));
    ASSERT_TRUE(app.sheets.SwitchToSheet(1, false));
    ASSERT_TRUE(app.sheets.SwitchToSheet(0, false));
    EXPECT_EQ(heard, std::vector<bool>{});
    EXPECT_FALSE(doc.IsModified());
    app.onModifiedFlagChanged = nullptr;
}

TEST_F(DocumentFileTest, SaveAsProposesAFolderAndAName)
{
    Build({{PlainForm(), {0}, "a"}});
    struct Case
    {
        const char* what;
        std::string path, title, defaultFolder, folder, name;
    };
    const std::vector<Case> cases = {
        {"titled", "/data/work/card.pv2", "/data/work/card.pv2", "", "/data/work/", "card.pv2"},
        {"untitled", "", "無題 ", "", "/user/docs", "無題.pv2"},
        {"untitled with a default folder", "", "flyer#2", "/defaults", "/defaults", "flyer.pv2"},
    };
    app.userFolder = "/user/docs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.SetPathName(c.path);
        doc.SetTitle(c.title);
        platform::AppProfile().WriteProfileText("Config", "DefaultFolder",
                                                QString::fromStdString(c.defaultFolder));
        app.saveAnswer.clear();
        EXPECT_FALSE(doc.DoSave(std::string()));
        EXPECT_EQ(app.askedFolder, c.folder);
        EXPECT_EQ(app.askedName, c.name);
    }
    app.saveAnswer = Path("chosen.pv2");
    ASSERT_TRUE(doc.DoSave(std::string()));
    EXPECT_EQ(doc.GetPathName(), app.saveAnswer);
    EXPECT_EQ(doc.GetTitle(), app.saveAnswer);
    EXPECT_TRUE(platform::FileExists(app.saveAnswer));
}

TEST_F(DocumentFileTest, LoadedFacesAreReplacedOnEverySheet)
{
    // The file's table: A, B, C. The replacement depends on what is installed.
    CFontList loaded;
    FillFontList(loaded, {"A", "B", "C"});
    struct Case
    {
        const char* what;
        std::vector<std::string> installed;
        FontReplacementList expected;
    };
    const std::vector<Case> cases = {
        {"fallback installed",
         {"B", kMincho, "D"},
         {{"A", 0, kMincho, 1}, {"B", 1, "B", 0}, {"X", -1, kMincho, 1}}},
        {"fallback missing", {"D", "B"}, {{"A", 0, "D", 0}, {"B", 1, "B", 1}, {"X", -1, "D", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{PlainForm(), {0}, "one"}, {FreeForm(2), {0, 0}, "two"}});
        auto* current = new FacePart({"A", "B"});
        doc.GetPage(0)->AddPart(current);
        auto* elsewhere = new FacePart({"B", "X", "A"});
        app.sheets.GetSheet(1)->GetPage(1)->AddPart(elsewhere);
        CFontList installed;
        FillFontList(installed, c.installed);
        app.installed = &installed;
        doc.m_pFontTableTarget = &loaded;
        doc.MergeLoadedFonts();
        doc.m_pFontTableTarget = nullptr;
        for (const FacePart* part : {current, elsewhere}) {
            ASSERT_EQ(part->replacements.size(), c.expected.size());
            for (std::size_t i = 0; i < c.expected.size(); ++i) {
                EXPECT_EQ(part->replacements[i].oldName, c.expected[i].oldName);
                EXPECT_EQ(part->replacements[i].oldIndex, c.expected[i].oldIndex);
                EXPECT_EQ(part->replacements[i].newName, c.expected[i].newName);
                EXPECT_EQ(part->replacements[i].newIndex, c.expected[i].newIndex);
            }
        }
        app.installed = nullptr;
    }
}

TEST_F(DocumentFileTest, ATextPartInAFaceNoLongerInstalledReopensInTheFallbackFace)
{
    Build({{PlainForm(), {0}, "a"}});
    auto* text = new CPondrelTextParts;
    TEXT_STYLE style{};
    std::strcpy(style.faceName, "Gone Face");
    style.size = 240;
    text->SetCharStyle(style, TextFillImages{});
    const DPoint corners[2] = {DPoint{0, 0}, DPoint{100, 30}};
    text->SetStoredPoints(corners, 2);
    text->RecalcRotated();
    doc.GetPage(0)->AddPart(text);
    CFontList installed;
    FillFontList(installed, {"B", kMincho});
    app.installed = &installed;
    const std::string path = Path("text.pv2");
    ASSERT_TRUE(doc.DoSave(path));
    app.sheets.Clear();
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const auto* loaded = dynamic_cast<const CPondrelTextParts*>(doc.GetPage(0)->GetParts().front());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded->GetStyle().faceName), kMincho);
    app.installed = nullptr;
}

} // namespace

namespace {

// A 2 x 2 table loaded from a damaged record: turned by 1.9e230 degrees, its middle row rule reaching
// 5.5e303 either side of the table and its middle column rule as far up and down.
constexpr double kFarTurn = 1.9e230;
constexpr double kFarEnd = 5.5e303;

std::unique_ptr<CKxHyouParts> FarTable()
{
    auto table = hyoutest::MakeTable(2, 2, DPoint{300, 120}, DPoint{100, 100});
    Archive out;
    table->Serialize(out);
    QByteArray bytes = out.bytes();
    // The table's own records come first, the rectangle part's angle and flip word last.
    std::memcpy(bytes.data() + bytes.size() - 10, &kFarTurn, sizeof kFarTurn);
    const qsizetype rows = 16 + 8 + sizeof(HYOU_INFO);
    const qsizetype columns = rows + 3 * sizeof(HYOU_RULE);
    HYOU_RULE rule;
    std::memcpy(&rule, bytes.constData() + rows + sizeof rule, sizeof rule);
    rule.start.x = rule.placedStart.x = -kFarEnd;
    rule.end.x = rule.placedEnd.x = kFarEnd;
    std::memcpy(bytes.data() + rows + sizeof rule, &rule, sizeof rule);
    std::memcpy(&rule, bytes.constData() + columns + sizeof rule, sizeof rule);
    rule.start.y = rule.placedStart.y = -kFarEnd;
    rule.end.y = rule.placedEnd.y = kFarEnd;
    std::memcpy(bytes.data() + columns + sizeof rule, &rule, sizeof rule);
    auto loaded = std::make_unique<CKxHyouParts>();
    Archive in(bytes);
    loaded->Serialize(in);
    return loaded;
}

bool PlacedRulesFinite(const CKxHyouParts& table)
{
    const auto finite = [](const HYOU_RULE& r) {
        return std::isfinite(r.placedStart.x) && std::isfinite(r.placedStart.y) &&
               std::isfinite(r.placedEnd.x) && std::isfinite(r.placedEnd.y);
    };
    for (int i = 0; i <= table.GetRows(); ++i) {
        if (!finite(table.RowRule(i)))
            return false;
    }
    for (int j = 0; j <= table.GetColumns(); ++j) {
        if (!finite(table.ColumnRule(j)))
            return false;
    }
    return true;
}

bool SaveFailedWithTheMessage(const std::vector<std::string>& messages)
{
    return messages.size() == 1u && messages[0].find("保存できませんでした") != std::string::npos &&
           messages[0].find("元のファイルはそのまま残っています") != std::string::npos;
}

} // namespace

TEST_F(DocumentFileTest, EveryKindOfFailureWhileWritingAPartShowsTheMessage)
{
    struct Case
    {
        const char* what;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"a drawing that ends silently", [] { throw platform::UserException("off-screen bitmap"); }},
        {"a write error",
         [] { throw platform::ArchiveException(platform::ArchiveException::Cause::FileError, "disk full"); }},
        {"no memory", [] { throw std::bad_alloc(); }},
        {"any other", [] { throw std::runtime_error("no room left"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{PlainForm(), {1}, "a"}});
        const std::string path = Path("kept.pv2");
        ASSERT_TRUE(doc.DoSave(path));
        const QByteArray old = ReadFile(path);

        doc.GetPage(0)->AddPart(new UnwritablePart(c.fail));
        doc.SetModifiedFlag(true);
        app.messages.clear();
        EXPECT_FALSE(doc.DoSave(path));
        EXPECT_TRUE(SaveFailedWithTheMessage(app.messages));
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(DocumentFileTest, APreviewThatCannotBeDrawnFailsTheSaveWithTheMessage)
{
    Build({{PlainForm(), {1}, "a"}});
    const std::string path = Path("kept.pv2");
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray old = ReadFile(path);

    doc.GetPage(0)->AddPart(new UndrawablePart);
    app.messages.clear();
    EXPECT_FALSE(doc.DoSave(path));
    EXPECT_TRUE(SaveFailedWithTheMessage(app.messages));
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(doc.GetPage(0)->GetParts().size(), 2u);
}

TEST_F(DocumentFileTest, ASheetWithoutPagesFailsTheSaveInsteadOfWritingAFileThatCannotOpen)
{
    Build({{PlainForm(), {1}, "a"}, {FreeForm(1), {1}, "b"}});
    const std::string path = Path("kept.pv2");
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray old = ReadFile(path);

    // A Fixed block with columns but no rows places no label, and with a page per label no page.
    CChildDoc* sheet = app.sheets.GetSheet(1);
    sheet->m_nOneDesignPerBlock = 0;
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    form.m_fixed.push_back(doctest::Block({100.0}, {}, 400.0, 250.0));
    sheet->m_formData.Copy(form);
    sheet->RebuildPages(false);
    ASSERT_EQ(sheet->GetPageCount(), 0);
    app.messages.clear();
    EXPECT_FALSE(doc.DoSave(path));
    EXPECT_TRUE(SaveFailedWithTheMessage(app.messages));
    EXPECT_EQ(ReadFile(path), old);
    ASSERT_TRUE(doc.OnOpenDocument(path));
}

TEST_F(DocumentFileTest, ADocumentOnEveryShippedFormSavesAndReopens)
{
    const std::string fixtures = PV2_FIXTURES_DIR;
    const std::string data = fixtures.substr(0, fixtures.rfind('/')) + "/../data/";
    PaperList forms;
    for (const char* name : {kStandardPaperFile, kDefaultUserPaperFile})
        ASSERT_TRUE(LoadPaperDefinitions(data + name, false, forms)) << name;
    ASSERT_FALSE(forms.empty());
    const std::string path = Path("form.pv2");
    for (const auto& form : forms) {
        SCOPED_TRACE(form->m_strProductName);
        app.sheets.Clear();
        NewDocumentPaper paper{CFormData(), 1, 1};
        paper.form.Copy(*form);
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        app.newDocumentPaper = nullptr;
        ASSERT_GE(doc.GetPageCount(), 1);
        doc.GetPage(0)->AddPart(Rect(0, 0, 50, 40));
        ASSERT_TRUE(doc.DoSave(path));
        const int pages = doc.GetPageCount();
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.GetPageCount(), pages);
        EXPECT_EQ(doc.GetPage(0)->GetParts().size(), 1u);
    }
    EXPECT_TRUE(app.messages.empty());
}

// A document whose label paper has its sheet size cut (its labels then lie off the sheet) is damaged:
// refused with the message, the open document kept.
TEST_F(DocumentFileTest, ALabelPaperWithItsSheetSizeCutIsRefusedWithTheMessage)
{
    const CFormData labels = sheetforms::TwelveLabelForm();
    Build({{labels, {0}, "labels"}});
    QByteArray bytes = SaveToBytes();
    double size[2] = {labels.m_dSheetWidth, labels.m_dSheetHeight};
    const QByteArray stored(reinterpret_cast<const char*>(size), sizeof size);
    size[1] = labels.m_dSheetHeight / 10;
    const QByteArray cut(reinterpret_cast<const char*>(size), sizeof size);
    ASSERT_GE(bytes.indexOf(stored), 0);
    bytes.replace(stored, cut);
    const std::string path = Path("cut.pv2");
    WriteFile(path, bytes);

    BuildOpenDocument();
    const DocState before = State();
    app.messages.clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("cut.pv2"), std::string::npos);
    EXPECT_NE(app.messages[0].find("ファイルが壊れている"), std::string::npos);
    EXPECT_EQ(State(), before);
}

// A table that loads saves into a file that opens: its far turn and far rule ends are held where they
// are turned, and stored back as they came.
TEST_F(DocumentFileTest, ATableTurnedAndRuledFarOutSavesIntoAFileThatOpens)
{
    Build({{PlainForm(), {0}, "a"}});
    doc.GetPage(0)->AddPart(FarTable().release());
    const std::string path = Path("table.pv2");
    for (double turn : {0.0, 30.0}) {
        SCOPED_TRACE(turn);
        auto* table = dynamic_cast<CKxHyouParts*>(doc.GetPage(0)->GetParts().front());
        ASSERT_NE(table, nullptr);
        if (turn != 0)
            table->Rotate(turn, nullptr);
        ASSERT_TRUE(doc.DoSave(path));
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_EQ(doc.GetPage(0)->GetParts().size(), 1u);
        table = dynamic_cast<CKxHyouParts*>(doc.GetPage(0)->GetParts().front());
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(PlacedRulesFinite(*table));
        if (turn == 0) {
            EXPECT_EQ(table->GetAngle(), kFarTurn);
            EXPECT_EQ(table->RowRule(1).start.x, -kFarEnd);
            EXPECT_EQ(table->RowRule(1).end.x, kFarEnd);
            EXPECT_EQ(table->ColumnRule(1).end.y, kFarEnd);
        }
    }
    EXPECT_TRUE(app.messages.empty());
}

// However a number that is not finite reaches a part, the save fails with the message and the old file
// stays as it was: a double the archive writes, or one inside a record written raw.
TEST_F(DocumentFileTest, ASaveThatWouldWriteANumberThatIsNotFiniteFailsAndKeepsTheOldFile)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::function<CKxParts*()> make;
    };
    const Case cases[] = {
        {"rectangle corner", [nan] { return Rect(0, 0, nan, 40); }},
        {"table frame width",
         [inf] {
             HYOU_INFO info = hyoutest::PageInfo(2, 2);
             info.frame.width = inf;
             return hyoutest::MakeTable(2, 2, DPoint{300, 120}, DPoint{0, 0}, &info).release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{PlainForm(), {1}, "a"}});
        const std::string path = Path("kept.pv2");
        ASSERT_TRUE(doc.DoSave(path));
        const QByteArray old = ReadFile(path);

        doc.GetPage(0)->AddPart(c.make());
        doc.SetModifiedFlag(true);
        app.messages.clear();
        EXPECT_FALSE(doc.DoSave(path));
        EXPECT_TRUE(SaveFailedWithTheMessage(app.messages));
        ASSERT_FALSE(app.messages.empty());
        EXPECT_NE(app.messages[0].find("正しくない数値"), std::string::npos);
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kept").size(), 1);
        EXPECT_TRUE(doc.IsModified());
    }
}
