/*
 * Checks which files of a folder DocumentListing lists and which preview it takes from each. Most
 * tests build a document's leading fields by hand, write them to a temporary folder and look at
 * the preview or the names that come back. One test saves a real document instead, so that the
 * reader is also held to the program's own writer. Input that is cut short or claims more than the
 * file holds has to give a null preview, and such a file is left out of the listing.
 */
#include "browser/DocumentListing.h"

#include "browser/AlbumObj.h"
#include "browser/DocumentFileTestSupport.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "document/SheetStore.h"
#include "image/DibTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/GdiConstants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::Archive;

using doctestfile::DibBytes;
using doctestfile::LeadingFields;
using doctestfile::WriteLeadingFields;

class DocumentListingTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // An ASSERT in a void helper returns from the helper only: a failed write is recorded, but the
    // calling test goes on.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    std::unique_ptr<CAlbumObj> Read(const QByteArray& bytes) const
    {
        // Each call reuses one file name. Opening with WriteOnly truncates the file, so a short
        // input keeps no tail of a longer one read before it.
        Write(QStringLiteral("probe.pv2"), bytes);
        QFile file(Path(QStringLiteral("probe.pv2")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return DocumentListing::ReadDocumentPreview(file);
    }
    // Names are kept in the order ListDocuments returns them, so comparing the result checks the
    // sorting as well as the choice.
    QStringList Listed(bool templates) const
    {
        QStringList names;
        for (const DocumentEntry& entry : DocumentListing::ListDocuments(dir.path(), templates))
            names << QFileInfo(entry.path).fileName();
        return names;
    }

    QTemporaryDir dir;
};

TEST(DocumentListingNames, DocumentsInAnyCaseTemplatesOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        bool listed;
        bool listedWithTemplates;
    };
    // Only the last extension counts, so a.pv2.bak is refused; a name that is nothing but the
    // extension is listed, while pv2 without its dot is not.
    for (const Case& c : {Case{"a.pv2", true, true}, Case{"A.PV2", true, true}, Case{"old.Pv1", true, true},
                          Case{"t.pvt", false, true}, Case{"T.PVT", false, true}, Case{"a.pv3", false, false},
                          Case{"a.pv2.bak", false, false}, Case{"pv2", false, false},
                          Case{".pv2", true, true}, Case{"a.jpg", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentListing::IsListedName(QString::fromUtf8(c.name), false), c.listed);
        EXPECT_EQ(DocumentListing::IsListedName(QString::fromUtf8(c.name), true), c.listedWithTemplates);
    }
}

TEST_F(DocumentListingTest, TheFirstPreviewAThumbnailAcceptsIsTaken)
{
    // Empty pages and a compressed bitmap are passed over; the 8-bit picture is the one shown.
    std::unique_ptr<CAlbumObj> preview = Read(
        LeadingFields({QByteArray(), DibBytes(30, 20, 8, BI_RLE8), DibBytes(40, 10, 8), DibBytes(5, 5, 24)}));
    ASSERT_NE(preview, nullptr);
    // The size tells which page was taken: the 5 x 5 picture after it could be shown too, but
    // comes later in the table.
    EXPECT_EQ(preview->GetWidth(), 40);
    EXPECT_EQ(preview->GetHeight(), 10);
    const QByteArray expected = DibBytes(40, 10, 8);
    ASSERT_EQ(preview->GetThumbnailSize(), static_cast<std::uint32_t>(expected.size()));
    platform::GlobalLockGuard lock(preview->GetThumbnail());
    // The thumbnail has to equal the stored bitmap byte for byte, header included.
    EXPECT_EQ(std::memcmp(lock.data(), expected.constData(), static_cast<std::size_t>(expected.size())), 0);

    // No preview at all, or only refused ones, lists nothing; nor does an empty file.
    EXPECT_EQ(Read(LeadingFields({QByteArray(), QByteArray()})), nullptr);
    EXPECT_EQ(Read(LeadingFields({DibBytes(30, 20, 8, BI_RLE8)})), nullptr);
    EXPECT_EQ(Read(QByteArray()), nullptr);
}

TEST_F(DocumentListingTest, ADocumentCutAnywhereInItsLeadingFieldsIsNotListed)
{
    // The table is walked to its end: a cut in a preview after the one shown damages the document too.
    const QByteArray whole = LeadingFields({QByteArray(), DibBytes(16, 16, 24), DibBytes(8, 8, 8)});
    // The uncut document has to be readable first; otherwise a null result for each prefix would
    // prove nothing.
    ASSERT_NE(Read(whole), nullptr);
    // The longest prefix lacks one byte, which belongs to the last 8 x 8 preview, after the 16 x
    // 16 one has already been found.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_EQ(Read(whole.left(length)), nullptr);
    }
}

TEST_F(DocumentListingTest, CountsAndSizesPastTheFileAreRefusedBeforeAllocating)
{
    const QByteArray preview = DibBytes(16, 16, 24);
    struct Case
    {
        const char* what;
        std::uint32_t count;
        // The size to claim for the preview; 0 means its true size, so that the first case is
        // wrong in its count alone.
        std::uint32_t size;
    };
    for (const Case& c : {Case{"huge count", 0xFFFFFFFFu, 0}, Case{"huge size", 1, 0xFFFFFFF0u},
                          Case{"size one past the end", 1, static_cast<std::uint32_t>(preview.size()) + 1}}) {
        SCOPED_TRACE(c.what);
        Archive ar;
        // Written field by field because LeadingFields takes the count and sizes from the data and
        // could not make them disagree with it.
        WriteLeadingFields(ar);
        ar.WriteDword(c.count);
        ar.WriteDword(16);
        ar.WriteDword(16);
        ar.WriteDword(c.size == 0 ? static_cast<std::uint32_t>(preview.size()) : c.size);
        ar.Write(preview.constData(), static_cast<std::size_t>(preview.size()));
        EXPECT_EQ(Read(ar.bytes()), nullptr);
    }
}

TEST_F(DocumentListingTest, RandomDamageToTheLeadingFieldsFailsCleanly)
{
    const QByteArray whole = LeadingFields({QByteArray(), DibBytes(12, 9, 8), DibBytes(7, 3, 24)});
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(40);
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = whole;
        const int hits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < hits; ++i)
            damaged[static_cast<qsizetype>(random() % static_cast<unsigned>(damaged.size()))] =
                static_cast<char>(random());
        std::unique_ptr<CAlbumObj> preview = Read(damaged);
        // A changed byte may fall where it does no harm, such as in a pixel, so a preview is
        // allowed here. What it may not do is claim more bytes than the file has.
        if (preview) {
            EXPECT_LE(preview->GetThumbnailSize(), static_cast<std::uint32_t>(damaged.size()));
        }
    }
}

// Documents saved by the program: the first page of a three-label sheet is empty, the second holds a
// part on a 500 x 300 label, the third on an 800 x 400 one.
TEST_F(DocumentListingTest, ASavedDocumentShowsItsFirstPageWithAPreview)
{
    RecordingAppServices services;
    services.mainWindow = false;
    CPondrelDoc doc;
    SheetStore& sheets = services.GetSheetStore();
    auto sheet = std::make_unique<CChildDoc>(&doc);
    sheet->m_formData.Copy(doctest::ThreeLabelForm());
    sheet->m_nOneDesignPerBlock = 0;
    sheet->RebuildPages(false);
    // One page for each label; page 0 gets no part, so the listing has to pass over it.
    ASSERT_EQ(sheet->GetPageCount(), 3);
    sheet->GetPage(1)->AddPart(doctest::Rect(-200, -100, 200, 100));
    sheet->GetPage(2)->AddPart(doctest::Rect(-300, -150, 300, 150));
    // The store takes ownership and the local pointer is null afterwards, so the parts are added
    // before this.
    sheets.Insert(0, std::move(sheet), std::string());
    sheets.SetCurrentSheet(1);
    doc.ClearPages();
    // Saving is called on the document, not on the sheet, so the sheet's content is put back into
    // the document first.
    sheets.GetSheet(0)->RestoreToDocument(false);
    ASSERT_TRUE(doc.OnSaveDocument(Path(QStringLiteral("labels.pv2")).toStdString()));

    const std::vector<DocumentEntry> entries = DocumentListing::ListDocuments(dir.path(), false);
    ASSERT_EQ(entries.size(), 1u);
    const CAlbumObj& preview = *entries[0].preview;
    // Stops before the division below. The tolerance of 0.05 allows for whole-pixel sizes and
    // still tells 1.67 from 2.
    ASSERT_GT(preview.GetHeight(), 0);
    // The second page's 5 : 3 label, not the third's 2 : 1.
    EXPECT_NEAR(static_cast<double>(preview.GetWidth()) / preview.GetHeight(), 5.0 / 3.0, 0.05);
    const QFileInfo info(Path(QStringLiteral("labels.pv2")));
    EXPECT_EQ(entries[0].path, info.filePath());
    EXPECT_EQ(entries[0].fileSize, info.size());
    EXPECT_EQ(entries[0].fileTime, info.lastModified());
}

TEST_F(DocumentListingTest, AFolderListsItsDocumentsByNameAndPassesOverTheRest)
{
    // The same valid content goes under several names, so that for those files only the name
    // decides.
    const QByteArray document = LeadingFields({DibBytes(8, 8, 24)});
    Write(QStringLiteral("b.PV2"), document);
    Write(QStringLiteral("A.pv1"), document);
    Write(QStringLiteral("c.pvt"), document);
    // 70 bytes hold the first number (4) and the signature (64) and end 2 bytes into the next
    // number.
    Write(QStringLiteral("short.pv2"), document.left(70));
    Write(QStringLiteral("empty.pv2"), QByteArray());
    Write(QStringLiteral("d.txt"), document);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pv2")));
    // A pipe with a document's name would block a reader that opened it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.pv2"))).constData(), 0600), 0);
    // A link to a document is followed and listed under its own name, beside its target.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("b.PV2")), Path(QStringLiteral("e.pv2"))));

    EXPECT_EQ(Listed(false), (QStringList{"A.pv1", "b.PV2", "e.pv2"}));
    EXPECT_EQ(Listed(true), (QStringList{"A.pv1", "b.PV2", "c.pvt", "e.pv2"}));
    EXPECT_TRUE(DocumentListing::ListDocuments(Path(QStringLiteral("missing")), true).empty());
}

TEST_F(DocumentListingTest, TheTemplateFolderIsInTheProgramFolder)
{
    EXPECT_EQ(DocumentListing::TemplateFolder(QStringLiteral("/opt/pv2/bin")),
              QStringLiteral("/opt/pv2/bin/Template"));
    EXPECT_EQ(DocumentListing::TemplateFolder(QStringLiteral("/opt/pv2/bin/")),
              QStringLiteral("/opt/pv2/bin/Template"));
    EXPECT_FALSE(DocumentListing::HasTemplates(dir.path()));
    // One byte is no document, which shows that HasTemplates goes by the name and does not read
    // the content.
    Write(QStringLiteral("a.pv2"), QByteArray("x"));
    EXPECT_FALSE(DocumentListing::HasTemplates(dir.path()));
    Write(QStringLiteral("Card.PVT"), QByteArray("x"));
    EXPECT_TRUE(DocumentListing::HasTemplates(dir.path()));
}

#ifdef PV2_TEMPLATE_FOLDER
// Built only when the build defines the template folder. The first assertion keeps a wrong path
// from passing as an empty listing.
TEST(ShippedTemplates, EachIsListedWithItsPreviewInTemplateMode)
{
    const QString folder = QStringLiteral(PV2_TEMPLATE_FOLDER);
    ASSERT_TRUE(DocumentListing::HasTemplates(folder));
    const std::vector<DocumentEntry> entries = DocumentListing::ListDocuments(folder, true);
    EXPECT_GE(entries.size(), 5u);
    for (const DocumentEntry& entry : entries) {
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_GT(entry.preview->GetWidth(), 0);
    }
    // The folder holds templates and no ordinary documents, so the listing without templates is
    // empty.
    EXPECT_TRUE(DocumentListing::ListDocuments(folder, false).empty());
}
#endif

} // namespace
