// The environment command: the settings it shows, writes back and refuses.
#include "app/FrameTestSupport.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"
#include "ui/EnvEtcPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <string>
#include <vector>

namespace {

using frametest::FrameTest;
using modaltest::WhenShown;

// The order matters: the test of the OK button pairs this list index by index with its expected
// values, so a key added or moved here needs the same change there. Index 7, PrintDirect, pairs
// with "0".
const char* const kKeys[] = {
    "Undo",        "CheckPolyStyle", "PrintCheck",      "LabelReverse", "DefaultFolder",    "GridSkip",
    "PrintInvert", "PrintDirect",    "PrintResolution", "SaveAlbum",    "TransparentIllust"};

class EnvironmentTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame = Open();
        // A fatal failure in SetUp keeps the test body from running, so the tests use frame
        // without checking it.
        ASSERT_NE(frame, nullptr);
    }

    bool Stored(const char* key) { return Profile().GetProfileString("Config", key, "<none>") != "<none>"; }

    CMainFrame* frame = nullptr;
    // Declared before the opener that fills it, so the vector is built first and destroyed last.
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};

TEST_F(EnvironmentTest, AFreshProfileShowsTheDefaultsAndCancelWritesNothing)
{
    // The callback is set up before the command because ExecuteCommand does not return until the
    // dialog closes, which reject brings about from inside.
    WhenShown<CEnvEtcPage>([](CEnvEtcPage& dialog) {
        EXPECT_FALSE(dialog.PolyStyleCheck()->isChecked());
        EXPECT_TRUE(dialog.PaperCheck()->isChecked());
        EXPECT_TRUE(dialog.PrintBitmapCheck()->isChecked());
        EXPECT_TRUE(dialog.NormalRadio()->isChecked());
        EXPECT_EQ(dialog.UndoEdit()->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog.InfoText()->text(), QStringLiteral("標準的なパフォーマンスで印刷します"));
        dialog.reject();
    });
    frame->ExecuteCommand(CMainFrame::kEnvironmentCommand);
    for (const char* key : kKeys)
        EXPECT_FALSE(Stored(key)) << key;
}

TEST_F(EnvironmentTest, OkWritesAllElevenValuesWithPrintDirectNegated)
{
    // Seven keys are seeded. LabelReverse, GridSkip, PrintInvert and SaveAlbum are left out, so
    // their expected 0, 0, 0 and 1 come from the defaults.
    Profile().WriteProfileInt("Config", "Undo", 5);
    Profile().WriteProfileInt("Config", "CheckPolyStyle", 1);
    Profile().WriteProfileInt("Config", "PrintCheck", 0);
    Profile().WriteProfileString("Config", "DefaultFolder", "/tmp/x");
    Profile().WriteProfileInt("Config", "PrintDirect", 1);
    Profile().WriteProfileInt("Config", "PrintResolution", 1);
    Profile().WriteProfileInt("Config", "TransparentIllust", 1);
    WhenShown<CEnvEtcPage>([](CEnvEtcPage& dialog) {
        // Printing directly: the precision cannot be chosen.
        EXPECT_FALSE(dialog.PrintBitmapCheck()->isChecked());
        EXPECT_FALSE(dialog.FineRadio()->isEnabled());
        EXPECT_EQ(
            dialog.InfoText()->text(),
            QStringLiteral("[ビットマップにして印刷する]にチェックが入っていない場合は､指定できません"));
        // The check box is the opposite of the stored value: PrintDirect 1 showed it off, this
        // click turns it on, and accept writes PrintDirect back as 0.
        QTest::mouseClick(dialog.PrintBitmapCheck(), Qt::LeftButton);
        EXPECT_TRUE(dialog.FineRadio()->isEnabled());
        EXPECT_TRUE(dialog.InfoText()->text().startsWith(QStringLiteral("使用するメモリ")));
        dialog.accept();
    });
    frame->ExecuteCommand(CMainFrame::kEnvironmentCommand);
    const std::vector<std::string> expected{"5", "1", "0", "0", "/tmp/x", "0", "0", "0", "1", "1", "1"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Profile().GetProfileString("Config", kKeys[i], "<none>"), expected[i]) << kKeys[i];
    // OK reaches the running frame as well as the profile: the print check and the view's undo
    // depth change without a restart.
    EXPECT_FALSE(frame->GetPrintCheck());
    EXPECT_EQ(frame->GetLayoutView()->GetUndoDepth(), 5);
}

TEST_F(EnvironmentTest, TheUndoDepthAcceptsZeroAndRefusesWhatIsNoIntegerOrPastSixteen)
{
    struct Case
    {
        const char* typed;
        // Null means that the typed value is accepted.
        const char* message;
    };
    // The accepted 0 comes last because the profile is kept between rounds, and both refused
    // values expect Undo to be still unwritten.
    for (const Case& c : {Case{"17", "0 から 16 までの整数を入力してください。"},
                          Case{"abc", "整数を入力してください。"}, Case{"0", nullptr}}) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        bool stayedOpen = false;
        WhenShown<CEnvEtcPage>([&](CEnvEtcPage& dialog) {
            dialog.UndoEdit()->setText(QString::fromUtf8(c.typed));
            dialog.accept();
            stayedOpen = dialog.isVisible();
            // A refused value leaves the dialog up, and the command would go on waiting unless it
            // is closed here.
            if (stayedOpen)
                dialog.reject();
        });
        frame->ExecuteCommand(CMainFrame::kEnvironmentCommand);
        EXPECT_EQ(stayedOpen, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8(c.message)});
            EXPECT_FALSE(Stored("Undo"));
        } else {
            // The fallback -1 tells a stored 0 from a missing key.
            EXPECT_EQ(Profile().GetProfileInt("Config", "Undo", -1), 0);
        }
    }
}

TEST_F(EnvironmentTest, TheFolderBrowserStartsWithoutATrailingSlashAndKeepsToggledChecks)
{
    EXPECT_EQ(CEnvEtcPage::StartFolder(QStringLiteral("/home/a/")), QStringLiteral("/home/a"));
    // The root keeps its slash, since cutting it would leave an empty path.
    EXPECT_EQ(CEnvEtcPage::StartFolder(QStringLiteral("/")), QStringLiteral("/"));
    CEnvEtcPage dialog;
    dialog.m_strDefaultFolder = QStringLiteral("/home/a/");
    QString started;
    dialog.chooseFolder = [&](QWidget*, const QString&, const QString& start) {
        started = start;
        return QStringLiteral("/chosen");
    };
    // The dialog has to be shown for the last check to mean something: a child of an unshown
    // dialog is not visible in either case.
    dialog.show();
    // Toggled before browsing, so the check would come back on if BrowseFolder refilled the
    // controls from the values the dialog started with.
    QTest::mouseClick(dialog.PaperCheck(), Qt::LeftButton);
    dialog.BrowseFolder();
    EXPECT_EQ(started, QStringLiteral("/home/a"));
    EXPECT_EQ(dialog.FolderEdit()->text(), QStringLiteral("/chosen"));
    EXPECT_FALSE(dialog.PaperCheck()->isChecked());
    // The hidden check still carries its value.
    EXPECT_FALSE(dialog.TransparentCheck()->isVisible());
}

} // namespace
