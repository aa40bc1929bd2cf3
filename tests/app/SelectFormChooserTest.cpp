/*
 * Tests how the paper chooser gathers its sheets from several definition files, opens its dialog
 * on them and hands back the chosen paper. The files are written into the test's own folders
 * first, and the chooser learns their places through a callable. Its run member stands in for the
 * modal loop: a test's function gets the filled dialog, works its controls and answers the result.
 * Messages are recorded instead of shown, so tests can check what the user is told and how often.
 * The last test runs on real paper and template files and is built only when their paths are
 * defined.
 */
#include "app/SelectFormChooser.h"

#include "app/MainFrame.h"

#include "document/PondrelDoc.h"
#include "forms/PaperDefinitions.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"
#include "platform/files/UnreadFile.h"
#include "print/dialogs/SelectForm.h"
#include "print/dialogs/UserSheetDlg.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

// A definition file of plain sheets with the given product names and group.
void WritePapers(const std::string& path, const std::vector<std::string>& products, const char* group)
{
    // Every sheet gets the same 100 by 200 size, so a test can tell by the width that a paper came
    // from a file.
    PaperList papers;
    for (const std::string& product : products) {
        auto paper = std::make_unique<CFormData>();
        paper->Reset();
        paper->m_strGroupName = kUserSheetGroup;
        paper->m_strCompanyName = kUserSheetGroup;
        paper->m_strProductName = product;
        paper->m_dSheetWidth = 100;
        paper->m_dSheetHeight = 200;
        papers.push_back(std::move(paper));
    }
    // The writer keeps only the user's sheets: other groups are written as such and renamed.
    std::string text = PaperDefinitionText(papers);
    const std::string userGroup = kUserSheetGroup;
    // The definition text is not UTF-8, so the group name is converted before it is put in.
    const std::string wanted = platform::FromUtf8(group);
    // The search goes on behind the inserted name, so it ends even when the new name contains the
    // one searched for, as it may for files that keep the user's group.
    for (std::size_t at = text.find(userGroup); at != std::string::npos;
         at = text.find(userGroup, at + wanted.size()))
        text.replace(at, userGroup.size(), wanted);
    ASSERT_TRUE(platform::WriteWholeFileAtomically(path, text));
}

class SelectFormChooserTest : public apptest::AppTest
{
protected:
    SelectFormChooser Chooser()
    {
        // The places are fetched through the fixture, so a test may change its fields after the
        // chooser has been made.
        SelectFormChooser chooser([this] { return places; });
        // Records what the dialog was given, then presses an orientation button and accepts. The
        // names are appended, so a test that opens the dialog more than once has to clear the list
        // in between.
        chooser.run = [this](CSelectForm& dialog) {
            ++runs;
            for (const auto& paper : dialog.m_papers)
                listed.push_back(paper->m_strProductName);
            userSheetPath = dialog.m_strUserSheetPath;
            dialog.show();
            // The button's index is not the stored value: the test below expects orientation 0
            // after this click on button 1.
            dialog.OrientationButton(1)->click();
            dialog.accept();
            return dialog.result();
        };
        return chooser;
    }

    std::string File(const char* name) const { return platform::JoinPath(programFolder, name); }

    SelectFormChooser::Places places;
    int runs = 0;
    std::vector<std::string> listed;
    std::string userSheetPath;
    std::vector<QString> messages;
    // Declared after the vector it fills, so it is destroyed first and cannot write to a vector
    // that is gone.
    const DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};

TEST_F(SelectFormChooserTest, FilesAreReadInTheirOrderAndTheDefaultsOnlyWithoutUserSheets)
{
    places.programFolder = programFolder;
    places.userSheetPath = platform::JoinPath(home, "USER.SFT");
    WritePapers(File("Novar2.SFT"), {"A4", "B5"}, "定型");
    WritePapers(File("WEB.SFT"), {"web"}, "定型");
    WritePapers(File("DEFAULT.SFT"), {"default"}, "ﾕｰｻﾞｰｼｰﾄ");
    struct Case
    {
        bool userFile;
        std::vector<std::string> listed;
    };
    // The order of the cases matters, because the user file written for the second one stays on
    // disk. Without it the single sheet of DEFAULT.SFT ends the list; with it "mine" takes that
    // place and "default" is not listed.
    const Case cases[] = {
        {false, {"A4", "B5", "web", "default"}},
        {true, {"A4", "B5", "web", "mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userFile);
        if (c.userFile)
            WritePapers(places.userSheetPath, {"mine"}, "ﾕｰｻﾞｰｼｰﾄ");
        listed.clear();
        // The start paper gives only a product name and no company or size. The chosen width of
        // 100 therefore shows that B5 was found among the sheets read, while the design setting of
        // 0 is carried over from the start.
        NewDocumentPaper start;
        start.form.m_strCompanyName.clear();
        start.form.m_strProductName = "B5";
        start.oneDesignPerBlock = 0;
        NewDocumentPaper chosen;
        SelectFormChooser chooser = Chooser();
        ASSERT_TRUE(chooser.ChoosePaper(&start, chosen));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(userSheetPath, places.userSheetPath);
        EXPECT_EQ(chosen.form.m_strProductName, "B5");
        EXPECT_EQ(chosen.form.m_dSheetWidth, 100);
        EXPECT_EQ(chosen.orientation, 0);
        EXPECT_EQ(chosen.oneDesignPerBlock, 0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SelectFormChooserTest, AMissingMainFileIsToldAndNoDialogOpens)
{
    places.programFolder = programFolder;
    // Only the additional file exists. It must not stand in for the main one: the chooser gives up
    // before the dialog, so run is never called.
    WritePapers(File("WEB.SFT"), {"web"}, "定型");
    NewDocumentPaper chosen;
    SelectFormChooser chooser = Chooser();
    EXPECT_FALSE(chooser.ChoosePaper(nullptr, chosen));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("用紙情報が読み込めませんでした。")});
}

TEST_F(SelectFormChooserTest, TheApplicationsChooserReadsFromTheProgramFolder)
{
    auto app = MakeApp();
    InstallPaperChooser(*app);
    auto* chooser = dynamic_cast<SelectFormChooser*>(app->GetPaperChooser());
    ASSERT_NE(chooser, nullptr);
    // The comma expression counts the call and then answers Rejected. ChoosePaper is thus false
    // whether or not the dialog opened, and only the counter tells the two apart.
    chooser->run = [this](CSelectForm&) { return ++runs, int(QDialog::Rejected); };
    NewDocumentPaper chosen;
    // The program folder of the test holds no paper file yet.
    EXPECT_FALSE(chooser->ChoosePaper(nullptr, chosen));
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("用紙情報が読み込めませんでした。")});
    // The same chooser now finds its file, which shows that the files are read at each call and
    // not when the chooser is installed.
    WritePapers(File("Novar2.SFT"), {"A4"}, "定型");
    EXPECT_FALSE(chooser->ChoosePaper(nullptr, chosen));
    EXPECT_EQ(runs, 1);
}

// The user's own sheets may still be in a file that could not be read: the user is told once, the defaults
// stand in, and the first save keeps that file under another name instead of writing over it.
TEST_F(SelectFormChooserTest, AnUnreadableUserFileIsToldOnceAndKeptAsideByTheFirstSave)
{
    places.programFolder = programFolder;
    places.userSheetPath = platform::JoinPath(home, "USER.SFT");
    WritePapers(File("Novar2.SFT"), {"A4"}, "定型");
    WritePapers(File("DEFAULT.SFT"), {"default"}, "ﾕｰｻﾞｰｼｰﾄ");
    WritePapers(places.userSheetPath, {"mine", "yours"}, "ﾕｰｻﾞｰｼｰﾄ");
    std::string whole;
    // The intact file is kept in memory because the loop below removes it and one case needs its
    // beginning.
    ASSERT_TRUE(platform::ReadWholeFile(places.userSheetPath, whole));
    // A definition text without sheets is a readable file, unlike a file of zero bytes; the cases
    // below keep the two apart.
    const std::string empty = PaperDefinitionText({});
    struct Case
    {
        const char* name;
        std::string bytes; // of the user file; "-" for none
        bool unreadable;
        bool goneBeforeSave = false; // nothing is left to keep aside
    };
    // The cut keeps everything up to and including the "mi" of "mine", so the file starts like a
    // real one and breaks off inside a sheet's name.
    const Case cases[] = {
        {"no file", "-", false},
        {"saved without sheets", empty, false},
        {"cut inside its first sheet", whole.substr(0, whole.find("mine") + 2), true},
        {"not a paper file", "\x89PNG\r\n", true},
        {"empty", "", true},
        {"empty, then removed", "", true, true},
    };
    const QString told = QStringLiteral("ユーザーシートのファイルが読み込めませんでした。");
    const std::string aside = places.userSheetPath + ".unreadable";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go before each case, so that a copy set aside by the case before cannot pass
        // for one made by this case.
        platform::RemoveFile(places.userSheetPath);
        platform::RemoveFile(aside);
        if (c.bytes != "-") {
            ASSERT_TRUE(platform::WriteWholeFileAtomically(places.userSheetPath, c.bytes));
        }
        messages.clear();
        // A new chooser for each case, because a chooser remembers that it has already told the
        // user.
        SelectFormChooser chooser([this] { return places; });
        chooser.run = [](CSelectForm& dialog) {
            dialog.reject();
            return dialog.result();
        };
        NewDocumentPaper chosen;
        // Called twice on purpose: the second call meets the same unreadable file and must stay
        // silent.
        chooser.ChoosePaper(nullptr, chosen);
        chooser.ChoosePaper(nullptr, chosen);
        ASSERT_EQ(messages.size(), c.unreadable ? 1u : 0u);
        if (c.unreadable) {
            EXPECT_TRUE(messages[0].startsWith(told)) << messages[0].toStdString();
        }

        // Two saves in one dialog: only the first may keep the unread file aside.
        chooser.run = [&](CSelectForm& dialog) {
            dialog.show();
            // Removed only after the chooser has read the file and found it unreadable, so the
            // save still expects something to keep aside and has to manage without it.
            if (c.goneBeforeSave)
                platform::RemoveFile(places.userSheetPath);
            for (const QString& name : {QStringLiteral("封筒"), QStringLiteral("はがき")}) {
                // Set up before the click, because the click does not return until the sheet
                // dialog is closed. Rejecting that dialog does not undo the added sheet; the file
                // read back below holds both.
                modaltest::WhenShown<CUserSheetDlg>([&](CUserSheetDlg& sheets) {
                    sheets.NameEdit()->setText(name);
                    sheets.WidthEdit()->setText(QStringLiteral("120"));
                    sheets.LengthEdit()->setText(QStringLiteral("235"));
                    QTest::mouseClick(sheets.AddButton(), Qt::LeftButton);
                    sheets.reject();
                });
                QTest::mouseClick(dialog.UserSheetsButton(), Qt::LeftButton);
            }
            dialog.reject();
            return dialog.result();
        };
        chooser.ChoosePaper(nullptr, chosen);
        EXPECT_EQ(messages.size(), c.unreadable ? 1u : 0u);
        PaperList saved;
        ASSERT_TRUE(LoadPaperDefinitions(places.userSheetPath, true, saved));
        // The two new sheets stand behind one that was already listed, in the order they were
        // added. The first save wrote a readable file, so the second has to keep its sheet as
        // well.
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(saved[1]->m_strProductName, platform::FromUtf8("封筒"));
        EXPECT_EQ(saved[2]->m_strProductName, platform::FromUtf8("はがき"));
        std::string kept;
        // Whether the read succeeds tells whether the file was set aside, so one call checks both
        // that it is there when needed and that it is absent otherwise.
        EXPECT_EQ(platform::ReadWholeFile(aside, kept), c.unreadable && !c.goneBeforeSave);
        // A file with this ending would mean that the second save had set aside what the first one
        // wrote.
        EXPECT_FALSE(platform::EntryExists(aside + "-2"));
        if (c.unreadable && !c.goneBeforeSave) {
            // The kept file must be byte for byte what the user had, so that nothing in it is
            // lost.
            EXPECT_EQ(kept, c.bytes);
        }
    }
}

#if defined(PV2_TEMPLATE_FOLDER) && defined(PV2_PAPER_FILE)
// A label sheet is started from its blank template; the paper command then shows the sheet's group with
// the sheet chosen.
TEST_F(SelectFormChooserTest, ABlankLabelTemplateGivesADocumentOnItsPaperWhoseGroupThePaperDialogShows)
{
    // The test's program folder has no paper file of its own, so the real one is copied in under
    // the main file's name before the program starts.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PV2_PAPER_FILE), QString::fromStdString(File("Novar2.SFT"))));
    const QString path =
        QDir(QStringLiteral(PV2_TEMPLATE_FOLDER)).filePath(QStringLiteral("名刺 10面 (91×55).pvt"));
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({path}));
    const CPondrelDoc* doc = app->GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    // The document must not take over the template's path, or a plain save would write over the
    // template.
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(platform::ToUtf8(doc->m_formData.m_strProductName), "A4 名刺 10面 (91×55)");
    EXPECT_EQ(doc->m_formData.GetLabelCount(), 10);
    DPoint label;
    doc->GetPageSize(&label, doc->GetPage(0));
    // The page is a single label and not the A4 sheet: 91 by 55 mm in units of 0.1 mm.
    EXPECT_DOUBLE_EQ(label.x, 910.0);
    EXPECT_DOUBLE_EQ(label.y, 550.0);

    InstallPaperChooser(*app);
    auto* chooser = dynamic_cast<SelectFormChooser*>(app->GetPaperChooser());
    ASSERT_NE(chooser, nullptr);
    std::string group;
    QStringList products;
    std::string selected;
    chooser->run = [&](CSelectForm& dialog) {
        ++runs;
        dialog.show();
        group = dialog.m_strGroup;
        // The entries are trimmed, so padding in the list does not affect the name comparisons.
        for (int i = 0; i < dialog.ProductList()->count(); ++i)
            products << dialog.ProductList()->item(i)->text().trimmed();
        // With no sheet selected the name stays empty and the comparison after the command fails.
        if (const CFormData* paper = dialog.GetSelectedPaper())
            selected = paper->m_strProductName;
        dialog.reject();
        return dialog.result();
    };
    app->GetMainFrame()->ExecuteCommand(CMainFrame::kPaperCommand);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(platform::ToUtf8(group), "名刺");
    // Another sheet of the same group is listed while plain A4 is not, so the list is limited to
    // the document's group.
    EXPECT_TRUE(products.contains(QStringLiteral("A4 名刺 9面 縦 (55×91)")))
        << products.join(u'|').toStdString();
    EXPECT_FALSE(products.contains(QStringLiteral("A4")));
    EXPECT_EQ(platform::ToUtf8(selected), "A4 名刺 10面 (91×55)");
    app->ExitInstance();
}
#endif

} // namespace
