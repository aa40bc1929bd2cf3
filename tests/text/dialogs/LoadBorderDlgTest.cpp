/*
 * Drives the border style dialog through real clicks and keys against a temporary border folder.
 * BorderFolder writes a Border.dat and installs itself as the part services before a test creates
 * the dialog, so the dialog finds that folder; each entry's outline width equals its original
 * index and identifies it after scrolling or deleting. The dialog's questions and messages go to
 * replaceable callbacks, so no message box blocks a test. Deletions change the dialog's list, and
 * the file follows only on OK.
 */
#include "model/PartServices.h"
#include "platform/files/Files.h"
#include "text/dialogs/LoadBorderDlg.h"
#include "ui/BorderButton.h"
#include "ui/BorderSampleSource.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A user Border folder holding n styles, told apart by their custom width.
class BorderFolder : public PartServices
{
public:
    explicit BorderFolder(int n)
    {
        // Must come before File() is used, which joins its path from m_folder.
        m_folder = m_dir.path().toStdString();
        CBorderDataMng list;
        for (int i = 0; i < n; ++i) {
            BORDER_ENTRY e;
            e.outline = 1;
            e.outlineWidth = static_cast<WORD>(i);
            list.Append(e);
        }
        if (n > 0) {
            const QByteArray bytes = list.Write();
            platform::WriteWholeFileAtomically(File(),
                                               std::string(bytes.constData(), std::size_t(bytes.size())));
        }
        InstallPartServices(this);
    }
    // Uninstalls before the members go, so the services never point to a dead object or a removed
    // directory. Tests declare the folder ahead of the dialog, which therefore is destroyed first.
    ~BorderFolder() override { InstallPartServices(nullptr); }
    std::string GetBorderFolder() const override { return m_folder; }
    std::string File() const { return platform::JoinPath(m_folder, "Border.dat"); }
    std::string Bytes() const
    {
        std::string bytes;
        platform::ReadWholeFile(File(), bytes);
        return bytes;
    }

private:
    // The directory and the Border.dat in it are deleted with this member.
    QTemporaryDir m_dir;
    std::string m_folder;
};

// Notes the custom width of every entry it is asked to draw.
class RecordingDrawer : public BorderSampleSource
{
public:
    bool DrawBorderSample(QPainter& painter, const QRect& area, const BORDER_ENTRY& entry) override
    {
        widths.push_back(entry.outlineWidth);
        areas.push_back(area);
        // A solid red fill makes a sample that strays onto the button's edge visible to the pixel
        // check.
        painter.fillRect(area, Qt::red);
        return true;
    }
    std::vector<int> widths;
    std::vector<QRect> areas;
};

void Click(CLoadBorderDlg& dialog, int preview)
{
    QTest::mouseClick(dialog.Preview(preview), Qt::LeftButton);
}

} // namespace

// Sixteen previews in rows of four show four rows, so the maximum is the rows needed minus 4: 17
// and 20 entries need 5 rows and give 1, 21 need 6 and give 2. With 16 nothing scrolls and the bar
// is hidden.
TEST(LoadBorderDlg, ScrollRangesFollowTheCount)
{
    struct Case
    {
        int count;
        bool shown;
        int maximum;
    };
    for (const Case& c : {Case{16, false, 0}, Case{17, true, 1}, Case{20, true, 1}, Case{21, true, 2}}) {
        BorderFolder folder(c.count);
        CLoadBorderDlg dialog;
        // The dialog is never shown here, so isVisible would be false for every child; isVisibleTo
        // tells whether the child would appear with its dialog.
        EXPECT_EQ(dialog.ScrollBar()->isVisibleTo(&dialog), c.shown) << c.count;
        EXPECT_EQ(dialog.ScrollBar()->minimum(), 0);
        EXPECT_EQ(dialog.ScrollBar()->maximum(), c.maximum) << c.count;
    }
    // Each position is one row of four.
    BorderFolder folder(21);
    CLoadBorderDlg dialog;
    dialog.ScrollBar()->setValue(2);
    EXPECT_EQ(dialog.GetFirstVisible(), 8);
    EXPECT_EQ(dialog.Preview(0)->m_pStyle->outlineWidth, 8);
    // Position 2 starts at entry 2 * 4 = 8, so preview 12 holds entry 20, the last one, and
    // preview 13 has none left.
    EXPECT_TRUE(dialog.Preview(12)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Preview(13)->isVisibleTo(&dialog));
    dialog.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(dialog.GetFirstVisible(), 0);
}

TEST(LoadBorderDlg, AClickSelectsAndCopiesTheEntry)
{
    BorderFolder folder(20);
    CLoadBorderDlg dialog;
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_TRUE(dialog.Preview(0)->m_nSelected);
    dialog.ScrollBar()->setValue(1);
    Click(dialog, 5);
    // One row down the first preview shows entry 4, so preview 5 is entry 4 + 5 = 9.
    EXPECT_EQ(dialog.GetSelectedIndex(), 9);
    EXPECT_EQ(dialog.GetCurrentEntry().outlineWidth, 9);
    EXPECT_TRUE(dialog.Preview(5)->m_nSelected);
    // Read entries show the default single-outline colour.
    EXPECT_EQ(dialog.GetCurrentEntry().outlineColor, BORDER_ENTRY::kDefaultOutlineColor);
    dialog.ScrollBar()->setValue(0);
    EXPECT_FALSE(dialog.Preview(0)->m_nSelected);
    // The mark belongs to the entry, not the button: back at the top, entry 9 sits on preview 9.
    EXPECT_TRUE(dialog.Preview(9)->m_nSelected);
}

TEST(LoadBorderDlg, DeletingMovesTheSelectionAndCancelKeepsTheFile)
{
    BorderFolder folder(3);
    const std::string before = folder.Bytes();
    CLoadBorderDlg dialog;
    QStringList asked;
    // Stands in for the modal question, which would otherwise wait for a user, and records its
    // text.
    dialog.askYesNo = [&](const QString& q) {
        asked << q;
        return true;
    };
    Click(dialog, 2);
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(
        asked[0],
        QStringLiteral(
            "選択されているフチ取りを削除します。\n削除したフチ取りは元に戻せません。\n削除しますか？"));
    // The last entry went: the new last one is selected and current.
    EXPECT_EQ(dialog.GetList().GetCount(), 2);
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);
    EXPECT_EQ(dialog.GetCurrentEntry().outlineWidth, 1);
    EXPECT_FALSE(dialog.Preview(2)->isVisibleTo(&dialog));
    // A No keeps everything.
    dialog.askYesNo = [](const QString&) { return false; };
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetList().GetCount(), 2);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The first deletion was confirmed, yet it touched only the list in memory; Cancel drops it
    // without writing.
    EXPECT_EQ(folder.Bytes(), before);
}

TEST(LoadBorderDlg, DeletingTheOnlyEntryDisablesOkAndDelete)
{
    BorderFolder folder(1);
    CLoadBorderDlg dialog;
    dialog.askYesNo = [](const QString&) { return true; };
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    // With an empty list there is no entry left to accept or delete, so both buttons turn off.
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
    EXPECT_FALSE(dialog.Preview(0)->isVisibleTo(&dialog));
}

TEST(LoadBorderDlg, OkSavesTheRenumberedList)
{
    BorderFolder folder(4);
    CLoadBorderDlg dialog;
    dialog.askYesNo = [](const QString&) { return true; };
    Click(dialog, 1);
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    // Enter presses "OK".
    dialog.show();
    // QDialog clicks its default button on Enter only while that button is visible, so the dialog
    // has to be shown first.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CBorderDataMng saved;
    ASSERT_TRUE(saved.ReadFile(folder.File()));
    ASSERT_EQ(saved.GetCount(), 3);
    const int widths[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        // Names are rewritten as positions 0, 1, 2, while the widths 0, 2, 3 show which entries
        // survived.
        EXPECT_EQ(saved.GetAt(i)->name, std::to_string(i));
        EXPECT_EQ(saved.GetAt(i)->outlineWidth, widths[i]);
    }
    // The chosen entry is the one after the deleted one.
    EXPECT_EQ(dialog.GetCurrentEntry().outlineWidth, 2);
}

TEST(LoadBorderDlg, AFailedSaveIsShownAndTheDialogStillEndsWithOk)
{
    BorderFolder folder(2);
    CLoadBorderDlg dialog;
    QStringList shown;
    dialog.showMessage = [&](const QString& text) { shown << text; };
    // The folder goes away under the dialog.
    InstallPartServices(nullptr);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // The click is handled before mouseClick returns, so the services can go back at once.
    InstallPartServices(&folder);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("「Border.dat」を保存できませんでした。"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(LoadBorderDlg, ButtonsAskTheDialogsDrawerForTheirEntries)
{
    // With 24 entries and one row scrolled off, the 16 previews show entries 4 to 19, so every
    // button has an entry to draw.
    BorderFolder folder(24);
    CLoadBorderDlg dialog;
    RecordingDrawer drawer;
    dialog.SetSampleSource(&drawer);
    dialog.ScrollBar()->setValue(1);
    for (int i = 0; i < CLoadBorderDlg::kPreviewCount; ++i) {
        drawer.widths.clear();
        QWidget* button = dialog.Preview(i);
        // grab renders the button without the dialog being shown, and that must ask for exactly
        // one sample.
        const QImage image = button->grab().toImage();
        ASSERT_EQ(drawer.widths.size(), 1u) << i;
        EXPECT_EQ(drawer.widths[0], dialog.GetFirstVisible() + i);
        // The sample sits inside the face, the frame width and one more pixel in.
        EXPECT_EQ(drawer.areas.back(), button->rect().adjusted(5, 5, -5, -5));
        // White for every button: the selected entry is still 0, which is scrolled out of view, so
        // no black frame appears.
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    }
    // Without a drawer only the face is drawn; the selected one has its black frame.
    dialog.SetSampleSource(nullptr);
    // Scrolling back puts the selected entry 0 on the first preview again.
    dialog.ScrollBar()->setValue(0);
    const QImage selected = dialog.Preview(0)->grab().toImage();
    EXPECT_EQ(selected.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(selected.pixelColor(selected.width() / 2, selected.height() / 2), QColor(Qt::white));
}
