// The schedule editor, its file and name dialogs, and the mark package reader.
#include "calendar/ScheduleData.h"
#include "calendar/dialogs/ScheduleDlg.h"
#include "calendar/dialogs/ScheduleFileDlg.h"
#include "calendar/dialogs/ScheduleNameDlg.h"
#include "image/WMF.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include "MarkPackage.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <tuple>

namespace {

// Turns a UTF-8 literal into the encoding in which the schedule classes keep names and memos.
// Strings handed to them or compared with their std::string fields go through here unless they are
// plain ASCII, which reads the same in both.
std::string Cp(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

// Text typed as one key event: the test library's key clicks know only ASCII.
void TypeText(QLineEdit* edit, const QString& text)
{
    // Key code 0 names no key, so the line edit goes by the event's text alone. sendEvent delivers
    // before it returns, and callers can check the dialog's reaction at once.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// empty contents does not prove that the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test a temporary folder with separate work and program folders, and answers the
// dialogs' messages and questions without showing them. The usual path is SaveSchedule to put a
// file in the work folder, Open to show the editor on it, and a fresh CScheduleDataArray at the
// end to see what really reached the disk.
class ScheduleEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        QDir(dir.path()).mkpath(QStringLiteral("work"));
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        work = dir.filePath(QStringLiteral("work")).toStdString();
        program = dir.filePath(QStringLiteral("program")).toStdString();
    }
    // The shipped marks and package in the program folder's "Schedule".
    void ShipMarks()
    {
        const std::string folder = program + "/Schedule";
        QDir().mkpath(QString::fromStdString(folder));
        // The empty frame goes in first, so that index 0 in the dialog's mark list means "no
        // mark". It is in the package only: no None.wmf file is written to the folder.
        std::vector<markpackage::Entry> entries{{"None.wmf", markpackage::EmptyFrameThumbnail(40, 38)}};
        for (const markpackage::Mark& mark : markpackage::BuildMarks()) {
            // The stream is a temporary and closes at the end of this statement. RenderThumbnail
            // below reads the same file by its path, so the metafile has to be complete on disk by
            // then.
            std::ofstream(folder + "/" + mark.fileName, std::ios::binary) << mark.metafile;
            entries.push_back(
                {mark.fileName, markpackage::RenderThumbnail(folder + "/" + mark.fileName, 40, 38)});
        }
        std::ofstream(folder + "/Schedule.mh3", std::ios::binary) << markpackage::WritePackage(entries);
    }
    // A schedule saved with entries: (year, month, day, memo, rest day).
    void SaveSchedule(const std::string& name,
                      const std::vector<std::tuple<int, int, int, const char*, int>>& rows)
    {
        CScheduleDataArray schedule(work);
        for (const auto& [y, m, d, memo, rest] : rows) {
            // The fields are filled directly, with no check of the date, which lets a test save
            // dates that the dialog itself would not accept.
            auto entry = std::make_unique<CScheduleData>();
            entry->m_nYear = y;
            entry->m_nMonth = m;
            entry->m_nDay = d;
            entry->m_strMemo = Cp(memo);
            entry->m_nRestDay = rest;
            schedule.Entries().push_back(std::move(entry));
        }
        ASSERT_TRUE(schedule.Save(name));
    }
    std::unique_ptr<CScheduleDlg> Open(const std::string& name)
    {
        auto dialog = std::make_unique<CScheduleDlg>(work, program);
        dialog->m_strScheduleName = name;
        dialog->show();
        // Showing the dialog can queue further events, and handling those can queue more; a few
        // rounds let them settle before the test looks at the controls.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return dialog;
    }
    // The first key replaces the selected text and the others follow one by one, so the dialog
    // reacts to each partial value too: typing 2024 passes through 2, 20 and 202. For ASCII text
    // only.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void ChooseHoliday(CScheduleDlg& dialog, int kind)
    {
        dialog.HolidayList()->setCurrentIndex(kind);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so
        // it is sent by hand.
        emit dialog.HolidayList()->activated(kind);
    }
    static QStringList Lines(const CScheduleDlg& dialog)
    {
        QStringList lines;
        for (int i = 0; i < dialog.EntryList()->count(); ++i)
            lines << dialog.EntryList()->item(i)->text();
        return lines;
    }
    // The centre of a day's cell in the month grid.
    static QPoint DayPoint(const CScheduleDlg& dialog, int day)
    {
        // Scans the grid in steps of 3 pixels. The first hit lies close to the cell's upper left
        // corner, and 10 more pixels each way move it well inside. A day that the month does not
        // show gives (-1, -1).
        for (int y = 0; y < dialog.MonthGrid()->height(); y += 3) {
            for (int x = 0; x < dialog.MonthGrid()->width(); x += 3) {
                if (dialog.HitTestCalendar(QPoint(x, y)) == day)
                    return QPoint(x + 10, y + 10);
            }
        }
        return QPoint(-1, -1);
    }

    QTemporaryDir dir;
    std::string work;
    std::string program;
    std::vector<QString> messages;
    std::vector<QString> questions;
    // Read when a question comes up, not when the opener is installed, so a test can change its
    // answer between two questions.
    bool answerYes = true;
    // Both openers use the vectors through this fixture. Members are destroyed in reverse order,
    // so the openers must stay below the vectors to be gone before them.
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    DialogOpeners::ScopedQuestionOpener ask{[this](QWidget*, const QString& text) {
        questions.push_back(text);
        return answerYes;
    }};
};

} // namespace

TEST_F(ScheduleEditorTest, OpensOnTheFirstEntryAndEditsLinesAtOnce)
{
    SaveSchedule(Cp("家族"), {{2010, 5, 3, "", 0}, {2012, 1, 9, "会議", 0}});
    auto dialog = Open(Cp("家族"));
    EXPECT_EQ(dialog->YearEdit()->text(), QStringLiteral("2010"));
    EXPECT_EQ(dialog->MonthEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog->DayEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog->DaySpin()->GetUpper(), 31);

    ChooseHoliday(*dialog, 1);
    // Still two lines: the choice changed the entry already there for 2010/5/3 and did not add
    // another.
    ASSERT_EQ(dialog->EntryList()->count(), 2);
    // The H marks a rest day, and month and day are padded with spaces to two places. The space
    // before an empty memo stays.
    EXPECT_EQ(Lines(*dialog)[0], QStringLiteral("H   2010/ 5/ 3 "));
    EXPECT_TRUE(dialog->DeleteButton()->isEnabled());

    // A memo typed on a new date makes a line; clearing it again takes the line away.
    QTest::mouseClick(dialog->MonthGrid(), Qt::LeftButton, {}, DayPoint(*dialog, 20));
    EXPECT_EQ(dialog->GetEditRecord().day, 20);
    TypeText(dialog->MemoEdit(), QStringLiteral("歯医者"));
    ASSERT_EQ(dialog->EntryList()->count(), 3);
    // The new line stands last, after the one for 2012: entries are added at the end and not
    // sorted by date.
    EXPECT_EQ(Lines(*dialog)[2], QStringLiteral("    2010/ 5/20 歯医者"));
    dialog->MemoEdit()->selectAll();
    QTest::keyClick(dialog->MemoEdit(), Qt::Key_Delete);
    EXPECT_EQ(dialog->EntryList()->count(), 2);
    // An entry left with neither memo nor rest day goes from the schedule as well as from the
    // list, so it would not be saved.
    EXPECT_EQ(dialog->Schedule().Entries().size(), 2u);
    dialog->reject();
}

TEST_F(ScheduleEditorTest, TheDateStaysWithinTheTablesYears)
{
    SaveSchedule(Cp("a"), {{2001, 1, 31, "x", 0}});
    auto dialog = Open(Cp("a"));
    // January 2001 is the first month allowed, so the step back changes nothing.
    dialog->OnPreviousMonth();
    EXPECT_EQ(dialog->GetEditRecord().year, 2001);
    EXPECT_EQ(dialog->GetEditRecord().month, 1);
    dialog->OnNextMonth();
    EXPECT_EQ(dialog->GetEditRecord().month, 2);
    // The 31st does not exist in February, so the day is brought down to the month's last, 28 in
    // 2001.
    EXPECT_EQ(dialog->GetEditRecord().day, 28);

    // A partly typed year waits; one before the tables becomes 2001.
    dialog->YearEdit()->clear();
    QTest::keyClicks(dialog->YearEdit(), QStringLiteral("2"));
    EXPECT_EQ(dialog->GetEditRecord().year, 2001);
    Type(dialog->YearEdit(), QStringLiteral("2024"));
    EXPECT_EQ(dialog->GetEditRecord().year, 2024);
    // The month is still February, and 2024 is a leap year.
    EXPECT_EQ(dialog->DaySpin()->GetUpper(), 29);
    // 1, 19 and 199 wait as partial years; only the fourth digit makes the year complete, and then
    // both the record and the text in the field become 2001.
    Type(dialog->YearEdit(), QStringLiteral("1999"));
    EXPECT_EQ(dialog->GetEditRecord().year, 2001);
    EXPECT_EQ(dialog->YearEdit()->text(), QStringLiteral("2001"));

    Type(dialog->YearEdit(), QStringLiteral("2037"));
    Type(dialog->MonthEdit(), QStringLiteral("12"));
    // December 2037 is the last month allowed, so the step forward changes nothing.
    dialog->OnNextMonth();
    EXPECT_EQ(dialog->GetEditRecord().year, 2037);
    EXPECT_EQ(dialog->GetEditRecord().month, 12);
    Type(dialog->MonthEdit(), QStringLiteral("3"));
    // The day is typed while the month is March, which has a 31st; changing the month to February
    // afterwards has to lower it.
    Type(dialog->DayEdit(), QStringLiteral("31"));
    Type(dialog->MonthEdit(), QStringLiteral("2"));
    EXPECT_EQ(dialog->GetEditRecord().day, 28);
    dialog->reject();
}

// Dates a damaged file holds outside the tables' years: the dialog shows them held within 2001 to
// 2037 and the days of the month, and the entries keep their own dates.
TEST_F(ScheduleEditorTest, DatesFromAFileOutsideTheTablesAreShownHeldWithinThem)
{
    // Each part is held on its own: 1999/13/40 becomes 2001/12/31, and 2147483647/0/-5 becomes
    // 2037/1/1. The third entry is valid and shows as it is.
    SaveSchedule(Cp("a"), {{1999, 13, 40, "old", 0}, {2147483647, 0, -5, "far", 0}, {2020, 6, 10, "ok", 0}});
    auto dialog = Open(Cp("a"));
    struct Shown
    {
        int row;
        QString year;
        QString month;
        QString day;
    };
    // Row -1 stands for no selection by the test: the dialog has opened on the first entry by
    // itself.
    for (const Shown& s : {Shown{-1, QStringLiteral("2001"), QStringLiteral("12"), QStringLiteral("31")},
                           Shown{1, QStringLiteral("2037"), QStringLiteral("1"), QStringLiteral("1")},
                           Shown{2, QStringLiteral("2020"), QStringLiteral("6"), QStringLiteral("10")}}) {
        SCOPED_TRACE(s.row);
        if (s.row >= 0)
            dialog->EntryList()->setCurrentRow(s.row);
        EXPECT_EQ(dialog->YearEdit()->text(), s.year);
        EXPECT_EQ(dialog->MonthEdit()->text(), s.month);
        EXPECT_EQ(dialog->DayEdit()->text(), s.day);
        // Stepping and drawing work from the held date. Their results are not compared; they have
        // to run without harm and leave the entries as loaded, which is checked after the loop.
        dialog->OnNextMonth();
        dialog->OnPreviousMonth();
        dialog->RenderMonthGrid();
    }
    const auto& entries = dialog->Schedule().Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::tie(entries[0]->m_nYear, entries[0]->m_nMonth, entries[0]->m_nDay),
              std::make_tuple(1999, 13, 40));
    EXPECT_EQ(std::tie(entries[1]->m_nYear, entries[1]->m_nMonth, entries[1]->m_nDay),
              std::make_tuple(2147483647, 0, -5));
    dialog->reject();
}

TEST_F(ScheduleEditorTest, DeleteAsksWithThePaddedDate)
{
    SaveSchedule(Cp("a"), {{2010, 5, 3, "x", 1}, {2010, 6, 1, "y", 0}});
    auto dialog = Open(Cp("a"));
    // With "no" as the answer the question is asked but both lines stay.
    answerYes = false;
    dialog->OnDelete();
    ASSERT_EQ(questions.size(), 1u);
    // The question pads month and day with zeros, unlike the list, which pads with spaces.
    EXPECT_EQ(questions[0], QStringLiteral("2010/05/03 のデータを削除します。\nよろしいですか？"));
    EXPECT_EQ(dialog->EntryList()->count(), 2);
    answerYes = true;
    dialog->OnDelete();
    EXPECT_EQ(dialog->EntryList()->count(), 1);
    EXPECT_EQ(dialog->Schedule().Entries().size(), 1u);
    // The dialog does not move on to the other entry, whose memo is "y": it shows the fields of a
    // day with no entry.
    EXPECT_TRUE(dialog->MemoEdit()->text().isEmpty());
    EXPECT_EQ(dialog->HolidayList()->currentIndex(), 0);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // A second array reads the file itself, so this checks what accept() wrote and not what the
    // dialog held.
    CScheduleDataArray saved(work);
    ASSERT_TRUE(saved.Load(Cp("a")));
    EXPECT_EQ(saved.Entries().size(), 1u);
}

TEST_F(ScheduleEditorTest, TheDefaultScheduleIsMadeOnceAndDamagedFilesAreKept)
{
    const std::string name = Cp("スケジュール");
    {
        auto dialog = Open(name);
        dialog->reject();
    }
    // The fallback given here is 1, so a value that was never written would fail the check.
    // Opening the default schedule is enough to write the 0.
    EXPECT_EQ(platform::AppProfile().GetProfileInt("Schedule", "DoSaved", 1), 0);
    CScheduleDataArray index(work);
    // The file was made on opening: the dialog was closed with reject(), which saves nothing.
    ASSERT_EQ(index.Names().size(), 1u);
    const QString path = QString::fromStdString(index.Paths()[0]);
    // Damaged: every shorter copy of a saved file opens without harm and is never written over.
    SaveSchedule(name, {{2010, 5, 3, "x", 1}, {2011, 7, 7, "七夕", 0}});
    const QByteArray whole = ReadAll(path);
    // Length 0 is the empty file and size - 1 lacks only the last byte. The schedule has the
    // default name, so this also shows that a damaged default is not taken for a missing one and
    // made anew.
    for (int length = 0; length < whole.size(); ++length) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(length));
        out.close();
        messages.clear();
        auto dialog = Open(name);
        dialog->reject();
        EXPECT_EQ(ReadAll(path), whole.left(length)) << length;
    }
}

TEST_F(ScheduleEditorTest, AScheduleCutShortIsSetAsideBeforeAnythingIsSavedInItsPlace)
{
    const std::string name = Cp("a");
    SaveSchedule(name, {{2010, 5, 3, "x", 1}, {2011, 7, 7, "七夕", 0}});
    const QString path = QString::fromStdString(CScheduleDataArray(work).Paths().at(0));
    // Three bytes fewer leave the last entry incomplete while the first is still whole.
    const QByteArray cut = ReadAll(path).chopped(3);
    // Puts the damaged bytes back for each case, since an earlier one may have moved or replaced
    // the file. The QFile closes as the lambda ends, so the dialog opened next reads all of them.
    const auto cutFile = [&] {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(cut);
    };
    // OK, or managing (which saves first), with nothing entered: nothing is written.
    // With a memo entered the cut file is moved aside, under a new number each time, and then saved.
    struct Case
    {
        bool manage;
        const char* memo;
        const char* aside;
    };
    // The cases share one work folder and their order matters: the file set aside by the third
    // case still holds the name ".unreadable", so the fourth has to take "-2".
    const Case cases[] = {{false, "", nullptr},
                          {true, "", nullptr},
                          {false, "メモ", ".unreadable"},
                          {true, "メモ", ".unreadable-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.manage ? "manage " : "OK ") + c.memo);
        cutFile();
        messages.clear();
        auto dialog = Open(name);
        ASSERT_EQ(messages.size(), 1u);
        // Not even the first entry, which is whole in the file, is shown: a schedule is read
        // completely or not at all.
        EXPECT_EQ(dialog->EntryList()->count(), 0);
        if (*c.memo)
            TypeText(dialog->MemoEdit(), QString::fromUtf8(c.memo));
        if (c.manage) {
            bool opened = false;
            // Stands in for the file dialog and returns false, as if it had been closed without a
            // choice.
            dialog->runFileDialog = [&](CScheduleDataArray&, std::string*) {
                opened = true;
                return false;
            };
            dialog->OnManage();
            EXPECT_TRUE(opened);
            // OnManage has saved by now. Closing with reject() makes sure that the file checked
            // below comes from that save and not from an accept().
            dialog->reject();
        } else {
            dialog->accept();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
        if (!c.aside) {
            EXPECT_EQ(ReadAll(path), cut);
            // The one message is the warning from opening the file; with nothing to save there is
            // no second.
            EXPECT_EQ(messages.size(), 1u);
            continue;
        }
        const QString aside = path + QString::fromLatin1(c.aside);
        // The damaged file is moved byte for byte, so nothing it held is lost.
        EXPECT_EQ(ReadAll(aside), cut);
        ASSERT_EQ(messages.size(), 2u);
        // The second message tells the user the name under which the old file was kept.
        EXPECT_TRUE(messages.back().contains(QFileInfo(aside).fileName())) << messages.back().toStdString();
        CScheduleDataArray saved(work);
        ASSERT_TRUE(saved.Load(name));
        // Only the new memo is there; neither of the old entries comes back from the damaged file.
        ASSERT_EQ(saved.Entries().size(), 1u);
        EXPECT_EQ(saved.Entries()[0]->m_strMemo, Cp(c.memo));
    }
}

TEST_F(ScheduleEditorTest, AScheduleCutShortThatIsGoneBeforeTheSaveIsSimplySaved)
{
    const std::string name = Cp("a");
    SaveSchedule(name, {{2010, 5, 3, "x", 1}});
    const QString path = QString::fromStdString(CScheduleDataArray(work).Paths().at(0));
    const QByteArray cut = ReadAll(path).chopped(3);
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(cut);
    }
    auto dialog = Open(name);
    ASSERT_EQ(messages.size(), 1u);
    // The dialog already knows the file as unreadable when it disappears, so the save finds
    // nothing to set aside and must not fail because of that.
    ASSERT_TRUE(QFile::remove(path));
    TypeText(dialog->MemoEdit(), QStringLiteral("メモ"));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Only the warning from opening: no file was moved, so no message speaks of one.
    EXPECT_EQ(messages.size(), 1u) << messages.back().toStdString();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".unreadable")));
    CScheduleDataArray saved(work);
    ASSERT_TRUE(saved.Load(name));
    ASSERT_EQ(saved.Entries().size(), 1u);
    EXPECT_EQ(saved.Entries()[0]->m_strMemo, Cp("メモ"));
}

TEST_F(ScheduleEditorTest, AFailedSaveKeepsTheDialogOpen)
{
    // Points the dialog at the profile's file path, which is not one of the folders made in SetUp,
    // so that saving a schedule there fails.
    work = dir.filePath(QStringLiteral("p.ini")).toStdString();
    auto dialog = Open(Cp("a"));
    TypeText(dialog->MemoEdit(), QStringLiteral("メモ"));
    dialog->accept();
    // The dialog has to stay open after the error, or the memo typed into it would be lost.
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().endsWith(QStringLiteral("を保存できませんでした。")));
}

TEST_F(ScheduleEditorTest, ManagingSavesFirstAndSwitchesToTheChosenSchedule)
{
    SaveSchedule(Cp("a"), {{2010, 5, 3, "x", 0}});
    SaveSchedule(Cp("b"), {{2020, 2, 9, "y", 1}});
    auto dialog = Open(Cp("a"));
    // The key goes in after the existing memo, so "x" becomes "xz" and the entry has a change to
    // save.
    TypeText(dialog->MemoEdit(), QStringLiteral("z"));
    std::vector<std::string> offered;
    dialog->runFileDialog = [&](CScheduleDataArray& schedule, std::string* name) {
        offered = schedule.Names();
        // Loads from disk while the file dialog would be open, which proves that the save came
        // first. The array passed in would show the edit even if it had not been saved.
        CScheduleDataArray check(work);
        EXPECT_TRUE(check.Load(Cp("a")));
        EXPECT_EQ(check.Entries()[0]->m_strMemo, "xz");
        *name = Cp("b");
        return true;
    };
    dialog->OnManage();
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(dialog->m_strScheduleName, Cp("b"));
    // Year and list both come from "b" now, so the editor has reloaded and not just taken over the
    // name.
    EXPECT_EQ(dialog->GetEditRecord().year, 2020);
    ASSERT_EQ(dialog->EntryList()->count(), 1);
    EXPECT_EQ(Lines(*dialog)[0], QStringLiteral("H   2020/ 2/ 9 y"));
    dialog->reject();
}

TEST_F(ScheduleEditorTest, WeeklyRestDaysColourThatMonthInEveryYear)
{
    // Rest day 2 is set on an entry for May 2010. The test expects it to colour the Mondays of May
    // in other years as well.
    SaveSchedule(Cp("a"), {{2010, 5, 1, "", 2}});
    auto dialog = Open(Cp("a"));
    // Draws the grid anew on each call and looks for one strongly red pixel in a square of 16 by
    // 16 around the day's point. The limits leave room for the blended edges of the digits.
    auto redIn = [&](int day) {
        const QImage grid = dialog->RenderMonthGrid();
        const QPoint p = DayPoint(*dialog, day);
        for (int y = p.y() - 8; y < p.y() + 8; ++y) {
            for (int x = p.x() - 8; x < p.x() + 8; ++x) {
                const QColor c = grid.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        }
        return false;
    };
    // May 2012: the 7th is a Monday, the 8th a Tuesday.
    Type(dialog->YearEdit(), QStringLiteral("2012"));
    EXPECT_TRUE(redIn(7));
    EXPECT_FALSE(redIn(8));
    Type(dialog->MonthEdit(), QStringLiteral("6"));
    // 4 June 2012 is a Monday too, so its plain colour shows that the rule stays within its month.
    EXPECT_FALSE(redIn(4));
    dialog->reject();
}

TEST_F(ScheduleEditorTest, AShippedMarkIsStoredByNameWithItsPicture)
{
    ShipMarks();
    SaveSchedule(Cp("a"), {{2010, 5, 3, "", 1}});
    auto dialog = Open(Cp("a"));
    // The empty frame and the eight marks from BuildMarks().
    ASSERT_EQ(dialog->Marks().size(), 9u);
    // The entry has no mark, which selects the empty frame at index 0.
    EXPECT_EQ(dialog->CurrentMark(), 0);
    // The third mark's box.
    dialog->OnMarkClick(QPoint(1 + 4 + 2 * CScheduleDlg::kCellWidth + 20, 1 + 4 + 20));
    EXPECT_EQ(dialog->CurrentMark(), 2);
    EXPECT_EQ(Lines(*dialog)[0], QStringLiteral("H M 2010/ 5/ 3 "));
    const CScheduleData& entry = *dialog->Schedule().Entries()[0];
    EXPECT_EQ(entry.m_strMarkName, "Hoshi.wmf");
    ASSERT_NE(entry.m_pMark, nullptr);
    // The entry carries the picture itself, not just the name of the mark's file.
    EXPECT_TRUE(entry.m_pMark->HasBits());
    // Another mark replaces it; "no mark" and a cleared day take it away again.
    dialog->OnMarkClick(QPoint(1 + 4 + 3 * CScheduleDlg::kCellWidth + 20, 1 + 4 + 20));
    EXPECT_EQ(dialog->Schedule().Entries()[0]->m_strMarkName, "Heart.wmf");
    // No cell widths are added, so this hits box 0, the empty frame; the M goes from the line
    // while the rest day stays.
    dialog->OnMarkClick(QPoint(1 + 4 + 20, 1 + 4 + 20));
    EXPECT_EQ(Lines(*dialog)[0], QStringLiteral("H   2010/ 5/ 3 "));
    // A mark is chosen again so that the saved file has one to check.
    dialog->OnMarkClick(QPoint(1 + 4 + 2 * CScheduleDlg::kCellWidth + 20, 1 + 4 + 20));
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CScheduleDataArray saved(work);
    ASSERT_TRUE(saved.Load(Cp("a")));
    ASSERT_EQ(saved.Entries().size(), 1u);
    EXPECT_EQ(saved.Entries()[0]->m_strMarkName, "Hoshi.wmf");
    EXPECT_TRUE(saved.Entries()[0]->m_pMark && saved.Entries()[0]->m_pMark->HasBits());
}

TEST(MarkPackage, OnlyMetafileEntriesBecomeMarksAndDamageEndsTheReading)
{
    QImage thumb(40, 38, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    const std::string bitmap = markpackage::PackBitmap(thumb);
    // Three of the six become marks. photo.bmp has the wrong extension, nodata.wmf has no bitmap
    // and short.wmf has only 100 bytes of one; each is passed over and the reading goes on.
    // Extensions match in either case, and "dir\None.WMF" loses its folder but keeps its spelling.
    std::vector<markpackage::Entry> entries{{"photo.bmp", bitmap},
                                            {"dir\\None.WMF", bitmap},
                                            {"nodata.wmf", std::string(), false},
                                            {"Star.emf", bitmap},
                                            {"short.wmf", bitmap.substr(0, 100)},
                                            {"Last.Wmf", bitmap}};
    const std::string package = markpackage::WritePackage(entries);
    QByteArray bytes(package.data(), static_cast<qsizetype>(package.size()));
    // QBuffer works on this array and does not copy it, so the array must outlive the buffer.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const auto marks = CScheduleDlg::LoadMarkPackage(buffer, "/marks");
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0]->m_strName, "None.WMF");
    EXPECT_EQ(marks[0]->m_strPath, "/marks/None.WMF");
    EXPECT_EQ(marks[1]->m_strName, "Star.emf");
    EXPECT_EQ(marks[2]->m_strName, "Last.Wmf");
    EXPECT_EQ(marks[2]->GetWidth(), 40);
    EXPECT_EQ(marks[2]->m_nMetafile, 1);

    // Every truncation reads a prefix of the marks and nothing more.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        QByteArray cut = bytes.left(length);
        QBuffer part(&cut);
        ASSERT_TRUE(part.open(QIODevice::ReadOnly));
        EXPECT_LE(CScheduleDlg::LoadMarkPackage(part, "/m").size(), marks.size()) << length;
    }

    // A size no thumbnail has ends the reading before anything is allocated for it.
    std::vector<markpackage::Entry> huge{{"a.wmf", bitmap}, {"b.wmf", bitmap}, {"c.wmf", bitmap}};
    // Entry a.wmf is read, b.wmf claims almost 4 GB and stops the reading, and c.wmf is never
    // reached, which leaves one mark.
    huge[1].sizeOverride = 0xFFFFFFF0;
    const std::string damaged = markpackage::WritePackage(huge);
    QByteArray damagedBytes(damaged.data(), static_cast<qsizetype>(damaged.size()));
    QBuffer damagedBuffer(&damagedBytes);
    ASSERT_TRUE(damagedBuffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(CScheduleDlg::LoadMarkPackage(damagedBuffer, "/m").size(), 1u);
}

TEST(MarkPackage, TheShippedPackageListsTheShippedMarks)
{
    QFile file(QStringLiteral(PV2_SCHEDULE_FOLDER "/Schedule.mh3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto marks = CScheduleDlg::LoadMarkPackage(file, PV2_SCHEDULE_FOLDER);
    ASSERT_EQ(marks.size(), 1 + markpackage::BuildMarks().size());
    // Starts at 1 because entry 0 is the extra one that stands for no mark.
    for (std::size_t k = 1; k < marks.size(); ++k) {
        CWMF metafile;
        // Load() returns 0 on success, so each listed name has to lead to a readable metafile in
        // the folder.
        EXPECT_EQ(metafile.Load(marks[k]->m_strPath), 0) << marks[k]->m_strPath;
        EXPECT_EQ(marks[k]->GetWidth(), 40);
        EXPECT_EQ(marks[k]->GetHeight(), 38);
    }
}

// Adds the file dialog to the schedule fixture. The dialog keeps a pointer to the caller's array,
// so a test declares the array before the dialog to have it destroyed after.
class ScheduleFileTest : public ScheduleEditorTest
{
protected:
    std::unique_ptr<CScheduleFileDlg> OpenFiles(CScheduleDataArray& schedule, const std::string& name)
    {
        auto dialog = std::make_unique<CScheduleFileDlg>();
        dialog->m_pSchedule = &schedule;
        dialog->m_strName = name;
        // The name is read when the dialog asks, so a test sets nextName before each OnAdd() or
        // OnCopy().
        dialog->askName = [this](QWidget*) { return nextName; };
        dialog->show();
        return dialog;
    }
    QString nextName;
};

TEST_F(ScheduleFileTest, ListsNamesAddsCopiesAndDeletes)
{
    SaveSchedule(Cp("Work"), {{2010, 5, 3, "x", 1}});
    CScheduleDataArray schedule(work);
    auto dialog = OpenFiles(schedule, Cp("New"));
    // "Work" comes from the folder; "New" has no file and is listed only because it is the
    // dialog's current name.
    ASSERT_EQ(dialog->List()->count(), 2);
    EXPECT_EQ(dialog->List()->currentRow(), 1);
    EXPECT_EQ(dialog->List()->item(1)->text(), QStringLiteral("New"));
    EXPECT_TRUE(dialog->DeleteButton()->isEnabled());

    nextName = QStringLiteral("Work");
    dialog->OnAdd();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("既に同じ名前があります。\n追加できません。"));
    // Names are compared with regard to case: "work" is accepted beside "Work".
    nextName = QStringLiteral("work");
    dialog->OnAdd();
    EXPECT_EQ(dialog->List()->count(), 3);
    EXPECT_EQ(dialog->m_strName, "work");

    dialog->List()->setCurrentRow(0);
    nextName = QStringLiteral("Copy");
    dialog->OnCopy();
    EXPECT_EQ(dialog->m_strName, "Copy");
    dialog->OnDelete();
    EXPECT_EQ(questions.back(), QStringLiteral("選択されたスケジュールを削除します。\nよろしいですか？"));
    // The copy had made four lines; deleting it leaves three and moves the selection back to the
    // first.
    EXPECT_EQ(dialog->List()->count(), 3);
    EXPECT_EQ(dialog->List()->currentRow(), 0);
    dialog->reject();
    CScheduleDataArray after(work);
    // Read anew from disk: "New" and "work" were never saved as schedules, and the copy's file
    // went with its deletion.
    EXPECT_EQ(after.Names(), std::vector<std::string>{"Work"});
}

TEST_F(ScheduleFileTest, ACopyOfAScheduleThatCannotBeReadFailsAndWritesNothing)
{
    const auto files = [this] {
        return QDir(QString::fromStdString(work)).entryList({QStringLiteral("*.sdl")}, QDir::Files);
    };
    struct Case
    {
        const char* what;
        std::function<void(const QString& path)> spoil;
    };
    const Case cases[] = {
        {"its entries cut off", [](const QString& path) { QFile::resize(path, QFile(path).size() - 4); }},
        {"its file gone", [](const QString& path) { QFile::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so files from the one before cannot change the
        // lists compared below.
        QDir(QString::fromStdString(work)).removeRecursively();
        QDir().mkpath(QString::fromStdString(work));
        SaveSchedule(Cp("Work"), {{2010, 5, 3, "x", 1}});
        // Built before the file is spoiled, so the array still lists "Work" when the copy is
        // tried.
        CScheduleDataArray schedule(work);
        ASSERT_EQ(schedule.Names(), std::vector<std::string>{"Work"});
        c.spoil(QString::fromStdString(schedule.GetFilePath("Work")));
        // Taken after the spoiling, which may itself have removed a file; the copy must add
        // nothing to this list.
        const QStringList before = files();
        auto dialog = OpenFiles(schedule, Cp("Work"));
        messages.clear();
        nextName = QStringLiteral("Copy");
        dialog->OnCopy();
        EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("スケジュールをコピーできませんでした。")});
        EXPECT_EQ(dialog->List()->count(), 1);
        EXPECT_EQ(dialog->m_strName, "Work");
        EXPECT_EQ(files(), before);
        EXPECT_EQ(schedule.Names(), std::vector<std::string>{"Work"});
    }

    // A name never saved has no file: its copy is an empty schedule.
    CScheduleDataArray schedule(work);
    auto dialog = OpenFiles(schedule, Cp("New"));
    messages.clear();
    nextName = QStringLiteral("Copy");
    dialog->OnCopy();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->m_strName, "Copy");
    // The copy has a file of its own that loads, although its source never had one.
    ASSERT_TRUE(schedule.Load("Copy"));
    EXPECT_TRUE(schedule.Entries().empty());
}

TEST_F(ScheduleFileTest, ASingleNameCannotBeDeletedAndOkNeedsAChoice)
{
    CScheduleDataArray schedule(work);
    auto dialog = OpenFiles(schedule, Cp("Only"));
    EXPECT_EQ(dialog->List()->count(), 1);
    // With a single name in the list, deleting it would leave nothing to choose, so the button is
    // off.
    EXPECT_FALSE(dialog->DeleteButton()->isEnabled());
    // Row -1 takes the selection away, so accept() has no name to return and must refuse.
    dialog->List()->setCurrentRow(-1);
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.back(), QStringLiteral("名前を選択して下さい。"));

    CScheduleNameDlg names;
    names.show();
    names.accept();
    EXPECT_NE(names.result(), QDialog::Accepted);
    EXPECT_EQ(messages.back(), QStringLiteral("名前を入力して下さい。"));
    TypeText(names.NameEdit(), QStringLiteral("予定"));
    // The refusal above leaves the dialog usable: the same accept() succeeds once a name is there.
    names.accept();
    EXPECT_EQ(names.result(), QDialog::Accepted);
    EXPECT_EQ(names.m_strName, QStringLiteral("予定"));
}
