/*
 * Opens the paper selection dialog CSelectForm on a fixed set of papers and checks what it
 * preselects, what OK hands back and what reaches the "Paper" section of the profile. The fixture
 * fills the dialog, sets the current paper and orientation and then shows it, since the
 * preselection is made at opening and later changes to those members would come too late for it.
 * From there the tests click the real widgets and compare three results: the dialog's public
 * members, the visible product list and the value names found in the profile file. The last tests
 * load user sheet files cut at every length and run the nested user sheet dialog, with a save that
 * works and one that fails.
 */
#include "print/dialogs/SelectForm.h"

#include "PaperDialogTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/files/Files.h"
#include "print/dialogs/UserSheetDlg.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <string>
#include <vector>

namespace {

using namespace papertest;

// Compares two forms by their serialized bytes, so a difference in any field that Serialize writes
// shows up without naming the fields. The const_cast is needed because Serialize cannot be called
// on a const form.
QByteArray Stored(const CFormData& form)
{
    platform::Archive ar;
    const_cast<CFormData&>(form).Serialize(ar);
    return ar.bytes();
}

class SelectFormTest : public ProfileFixture
{
protected:
    // A label sheet named like a standard size comes first, so that "the first A4" means something.
    void Fill(CSelectForm& dialog)
    {
        // The order of these entries is part of the tests: index 1 is the A3 sheet that the
        // landscape test compares with, and the last two are the user sheets in the order the list
        // shows them.
        dialog.m_papers.push_back(Paper("ラベル用紙", "汎用", "A4 4面"));
        dialog.m_papers.push_back(Paper("定型", "定型", "A3", 297, 420));
        dialog.m_papers.push_back(Paper("定型", "定型", "A4"));
        dialog.m_papers.push_back(Paper("ラベル用紙", "汎用", "A4 10面"));
        dialog.m_papers.push_back(UserSheet("A4", 210, 297));
        dialog.m_papers.push_back(UserSheet("バナー", 210, 900, 1));
    }

    // The dialog as its caller leaves it before the modal run.
    void Open(CSelectForm& dialog, const char* company, const char* product, int orientation = 1)
    {
        // The papers and the current choice must be in place before show(), because the tests read
        // the preselection straight afterwards.
        Fill(dialog);
        dialog.m_chosenForm.m_strCompanyName = Sjis(company);
        dialog.m_chosenForm.m_strProductName = Sjis(product);
        dialog.m_nOrientation = orientation;
        // The callback captures the fixture, so the beep can be counted instead of heard. The
        // dialogs are locals of the test bodies and therefore go away before the fixture does.
        dialog.beep = [this] { ++beeps; };
        dialog.show();
    }

    // Gives the product names in the order shown, trimmed so that blanks around the displayed text
    // do not matter to the comparison.
    static QStringList Products(const CSelectForm& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.ProductList()->count(); ++i)
            items.append(dialog.ProductList()->item(i)->text().trimmed());
        return items;
    }

    // Returns the value names, not the values. The flush comes first because a separate QSettings
    // object reads the file, and values still held in memory would not be seen. Sorting makes the
    // result independent of the order in which QSettings lists the keys.
    QStringList PaperValues()
    {
        platform::AppProfile().Flush();
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Paper"));
        QStringList keys = ini.childKeys();
        keys.sort();
        return keys;
    }

    int beeps = 0;
};

TEST_F(SelectFormTest, OpeningPreselectsFromTheCurrentPaper)
{
    struct Case
    {
        const char* name;
        const char* company;
        const char* product;
        const char* group;
        bool userRadio;
        QStringList products;
        const char* selected; // "" none
    };
    const QStringList standard = {QStringLiteral("A3"), QStringLiteral("A4")};
    const QStringList labels = {QStringLiteral("A4 4面"), QStringLiteral("A4 10面")};
    const QStringList users = {QStringLiteral("A4"), QStringLiteral("バナー")};
    // In the first row "A4 4面" stands before the plain "A4" but is not the same name, so the
    // standard A4 at index 2 is the first match, ahead of the user sheet A4 at index 4. The group
    // 定形 in the last row is spelled differently from the papers' 定型, which fits its empty product
    // list; making the two spellings equal would change what the row checks.
    const Case cases[] = {
        // Without a company the first paper of that name wins, in whatever group it is.
        {"no company", "", "A4", "定型", false, standard, "A4"},
        {"a user sheet", "ﾕｰｻﾞｰｼｰﾄ", "A4", "ﾕｰｻﾞｰｼｰﾄ", true, users, "A4"},
        // The company of the current paper need only be part of the listed one.
        {"label sheet", "汎", "A4 10面", "ラベル用紙", false, labels, "A4 10面"},
        {"no match", "", "B9", "定形", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSelectForm dialog;
        Open(dialog, c.company, c.product);
        EXPECT_EQ(dialog.m_strGroup, Sjis(c.group));
        EXPECT_EQ(dialog.KindButton(1)->isChecked(), c.userRadio);
        EXPECT_EQ(dialog.KindButton(0)->isChecked(), !c.userRadio);
        EXPECT_EQ(Products(dialog), c.products);
        const CFormData* paper = dialog.GetSelectedPaper();
        // No selection is turned into an empty string, so that one comparison serves both the rows
        // with a paper and the row without one.
        EXPECT_EQ(paper ? paper->m_strProductName : std::string(), Sjis(c.selected));
        if (paper) {
            EXPECT_EQ(paper->m_strGroupName, Sjis(c.group));
        }
        dialog.reject();
    }
}

TEST_F(SelectFormTest, WithoutAMatchTheListWaitsForAKindAndOkOnlyBeeps)
{
    CSelectForm dialog;
    Open(dialog, "", "B9");
    ASSERT_EQ(dialog.ProductList()->count(), 0);
    // With nothing selected OK must neither close the dialog nor write to the profile; the beep is
    // the only reaction.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(PaperValues().isEmpty());

    QTest::mouseClick(dialog.KindButton(1), Qt::LeftButton);
    EXPECT_EQ(Products(dialog), (QStringList{QStringLiteral("A4"), QStringLiteral("バナー")}));
    QTest::mouseClick(dialog.KindButton(0), Qt::LeftButton);
    EXPECT_EQ(Products(dialog), (QStringList{QStringLiteral("A3"), QStringLiteral("A4")}));
    // With the kind clicked the standard list selects its first paper or the remembered one.
    ASSERT_NE(dialog.GetSelectedPaper(), nullptr);
    // A3 stands first in this list, so the expected A4 shows that position alone does not decide
    // the selection.
    EXPECT_EQ(dialog.GetSelectedPaper()->m_strProductName, "A4");
}

TEST_F(SelectFormTest, RememberedChoiceIsUsedWhenTheCurrentPaperIsNotListed)
{
    // The remembered group and product have to be in the profile before the dialog opens. "B9"
    // matches none of the papers, which leaves the remembered pair to decide.
    platform::AppProfile().WriteProfileString("Paper", "SelectGroup", Sjis("ラベル用紙"));
    platform::AppProfile().WriteProfileString("Paper", "SelectProduct", Sjis("A4 10面"));
    CSelectForm dialog;
    Open(dialog, "", "B9");
    ASSERT_NE(dialog.GetSelectedPaper(), nullptr);
    EXPECT_EQ(dialog.GetSelectedPaper()->m_strProductName, Sjis("A4 10面"));
    EXPECT_TRUE(dialog.KindButton(0)->isChecked());
}

TEST_F(SelectFormTest, AProductIsSelectedByItsWholeNameBeforeAnotherThatBeginsWithIt)
{
    CSelectForm dialog;
    // The longer name is put first on purpose: a search that accepted a mere beginning would stop
    // at "A4 ワイド" and never reach the exact "A4".
    dialog.m_papers.push_back(Paper("定型", "定型", "A4 ワイド"));
    dialog.m_papers.push_back(Paper("定型", "定型", "A4"));
    dialog.m_chosenForm.m_strProductName = "A4";
    dialog.show();
    ASSERT_NE(dialog.GetSelectedPaper(), nullptr);
    EXPECT_EQ(dialog.GetSelectedPaper()->m_strProductName, "A4");
    dialog.reject();
}

TEST_F(SelectFormTest, LandscapeOkGivesTheListedPaperUnturnedAndFiveValues)
{
    CSelectForm dialog;
    Open(dialog, "", "A4");
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list widget itself. Row 0 of the standard group is A3.
    QTest::mouseClick(dialog.ProductList()->viewport(), Qt::LeftButton, {},
                      dialog.ProductList()->visualItemRect(dialog.ProductList()->item(0)).center());
    QTest::mouseClick(dialog.OrientationButton(1), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Button and value run opposite ways: button 1 gives orientation 0, and button 0 gives 1, as
    // the user sheet test below shows.
    EXPECT_EQ(dialog.m_nOrientation, 0);
    EXPECT_EQ(dialog.m_chosenForm.m_strProductName, "A3");
    // Paper 1 is the A3 of 297 x 420. Equal bytes mean that landscape is reported only through
    // m_nOrientation and the form's sides are not swapped.
    EXPECT_EQ(Stored(dialog.m_chosenForm), Stored(*dialog.m_papers[1]));
    EXPECT_EQ(PaperValues(), (QStringList{QStringLiteral("SelectCompanyName"), QStringLiteral("SelectGroup"),
                                          QStringLiteral("SelectProduct"), QStringLiteral("定型_01"),
                                          QStringLiteral("定型_02")}));
    const platform::Profile& profile = platform::AppProfile();
    EXPECT_EQ(profile.GetProfileString("Paper", "SelectGroup"), Sjis("定型"));
    EXPECT_EQ(profile.GetProfileString("Paper", "SelectProduct"), "A3");
    EXPECT_EQ(profile.GetProfileString("Paper", QStringLiteral("定型_02")), "A3");
}

TEST_F(SelectFormTest, AUserSheetOkWritesOnlyTheUserValues)
{
    CSelectForm dialog;
    Open(dialog, "ﾕｰｻﾞｰｼｰﾄ", "バナー", 0);
    // Opening with orientation 0 checks button 1, the same mapping that OK uses in the other
    // direction.
    EXPECT_TRUE(dialog.OrientationButton(1)->isChecked());
    QTest::mouseClick(dialog.OrientationButton(0), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nOrientation, 1);
    EXPECT_EQ(dialog.m_chosenForm.m_nBanner, 1);
    // None of the three Select names may appear here, so choosing a user sheet does not replace
    // the remembered standard choice.
    EXPECT_EQ(PaperValues(), (QStringList{QStringLiteral("ﾕｰｻﾞｰｼｰﾄ_01"), QStringLiteral("ﾕｰｻﾞｰｼｰﾄ_02")}));
    EXPECT_EQ(platform::AppProfile().GetProfileString("Paper", QStringLiteral("ﾕｰｻﾞｰｼｰﾄ_02")),
              Sjis("バナー"));
}

TEST_F(SelectFormTest, EveryTruncationOfAUserFileOpensCleanly)
{
    PaperList sheets;
    sheets.push_back(UserSheet("はがき", 100, 148, 1));
    sheets.push_back(UserSheet("大判", 420, 294));
    const std::string whole = PaperDefinitionText(sheets);
    const std::string path = Path("USER.SFT");
    // One window, opened anew on every truncation as the dialog's opening does it.
    CSelectForm dialog;
    dialog.m_chosenForm.m_strProductName = Sjis("はがき");
    dialog.show();
    // The bound includes whole.size(), so the run goes from an empty file up to the complete one.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(platform::WriteWholeFileAtomically(path, std::string_view(whole).substr(0, n)));
        dialog.LoadPaperDefinitions(path, true);
        dialog.LoadProfileSelection();
        dialog.UpdateData(false);
        // The same dialog loads again and again, so more than two papers would mean that a load
        // added to the former list instead of replacing it.
        ASSERT_LE(dialog.m_papers.size(), 2u);
        for (const auto& paper : dialog.m_papers) {
            EXPECT_GT(paper->m_dSheetWidth, 0);
            EXPECT_GT(paper->m_dSheetHeight, 0);
        }
        // Only user sheets are loaded here. The list therefore shows all of them when the user
        // group is current and nothing when another group is.
        EXPECT_EQ(dialog.ProductList()->count(),
                  dialog.m_strGroup == kUserSheetGroup ? int(dialog.m_papers.size()) : 0);
    }
    dialog.reject();
}

// Adds a sheet in the user sheet dialog and closes it.
void AddSheetWhenShown(const char* name, const char* width, const char* length)
{
    // Has to be called before the click that opens the user sheet dialog, because that click does
    // not return until the dialog is closed again. The strings are captured as pointers, which is
    // enough for the literals passed in.
    modaltest::WhenShown<CUserSheetDlg>([name, width, length](CUserSheetDlg& sheets) {
        sheets.NameEdit()->setText(QString::fromUtf8(name));
        sheets.WidthEdit()->setText(QString::fromUtf8(width));
        sheets.LengthEdit()->setText(QString::fromUtf8(length));
        QTest::mouseClick(sheets.AddButton(), Qt::LeftButton);
        // Leaving by reject does not undo the addition: the sheet is in the list already, and the
        // tests expect it to be kept.
        sheets.reject();
    });
}

TEST_F(SelectFormTest, AnAddedUserSheetIsSavedAndShownUnderTheUserKind)
{
    CSelectForm dialog;
    Open(dialog, "", "A4");
    dialog.m_strUserSheetPath = Path("USER.SFT");
    AddSheetWhenShown("封筒", "120", "235");
    QTest::mouseClick(dialog.UserSheetsButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.KindButton(1)->isChecked());
    EXPECT_EQ(Products(dialog),
              (QStringList{QStringLiteral("A4"), QStringLiteral("バナー"), QStringLiteral("封筒")}));

    PaperList saved;
    ASSERT_TRUE(LoadPaperDefinitions(dialog.m_strUserSheetPath, true, saved));
    // The file holds the two user sheets of the fixture and the new one, not the four other papers
    // that the dialog also lists.
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2]->m_strProductName, Sjis("封筒"));
    EXPECT_EQ(saved[2]->m_dSheetWidth, 120);
    EXPECT_EQ(saved[2]->m_dSheetHeight, 235);
    // Comparing whole records shows that the file keeps more than the three fields checked above.
    EXPECT_EQ(Stored(*saved[2]), Stored(*dialog.m_papers.back()));
    dialog.reject();
}

TEST_F(SelectFormTest, AFailedSaveIsToldAndTheSheetsStay)
{
    CSelectForm dialog;
    Open(dialog, "", "A4");
    // A folder where the file should be cannot be written as one.
    dialog.m_strUserSheetPath = m_dir.path().toStdString();
    std::vector<QString> messages;
    // The recorder takes the place of the message box, which would otherwise wait for a user, and
    // stays in force until the end of the test.
    const DialogOpeners::ScopedMessageOpener record(
        [&messages](QWidget*, const QString& text) { messages.push_back(text); });
    AddSheetWhenShown("封筒", "120", "235");
    QTest::mouseClick(dialog.UserSheetsButton(), Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("用紙情報が保存できませんでした。")});
    // The failed save does not roll back the list: the new sheet remains beside the two that were
    // there.
    EXPECT_EQ(Products(dialog).size(), 3);
    EXPECT_EQ(dialog.m_papers.back()->m_strProductName, Sjis("封筒"));
    dialog.reject();
}

} // namespace
