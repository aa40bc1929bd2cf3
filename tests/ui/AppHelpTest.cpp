// The help road: the topics the windows ask for are pages of the help folder, the help commands open
// the window at the contents, the search or a topic, F1 asks for the topic of where it was pressed, and
// a missing help folder is reported.
#include "parts/KxBackGround.h"
#include "ui/AppHelp.h"
#include "ui/BackGroundSheet.h"
#include "ui/DialogOpeners.h"
#include "ui/FigureSheet.h"
#include "ui/HelpWindow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <set>
#include <vector>

namespace {

QString SourceHelpFolder()
{
    return QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath();
}

QString ReadPage(const QString& name)
{
    QFile file(QDir(SourceHelpFolder()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The anchors a page defines (id="..." or name="...").
std::set<QString> AnchorsOf(const QString& html)
{
    static const QRegularExpression anchor(QStringLiteral("\\s(?:id|name)=\"([^\"]+)\""));
    std::set<QString> anchors;
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1));
    return anchors;
}

// True when the page exists and, for "page#anchor", defines the anchor.
bool TopicExists(const QString& topic)
{
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    if (!QFile::exists(QDir(SourceHelpFolder()).filePath(page)))
        return false;
    return anchor.isEmpty() || AnchorsOf(ReadPage(page)).count(anchor) == 1;
}

class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppHelp::SetFolder(SourceHelpFolder());
        AppHelp::InstallKeys();
    }
    void TearDown() override
    {
        delete AppHelp::Window();
        AppHelp::SetFolder({});
    }
    static QString Shown() { return AppHelp::Window() ? AppHelp::Window()->CurrentPage() : QString(); }

    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{[this](QWidget*, const QString& text) { messages.push_back(text); }};
};

} // namespace

TEST(HelpPages, EveryTopicAWindowAsksForIsAPageWithItsAnchor)
{
    ASSERT_FALSE(AppHelp::Topics().empty());
    for (const AppHelp::Topic& topic : AppHelp::Topics())
        EXPECT_TRUE(TopicExists(QString::fromLatin1(topic.page))) << topic.className << " " << topic.page;
}

// The pages stay one web: every link of every page leads to a page (and anchor) of the folder, and
// every page is reached from the contents or from a page it links.
TEST(HelpPages, EveryLinkLeadsToAPageAndEveryPageIsReachable)
{
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"]+)\""));
    static const QRegularExpression image(QStringLiteral("<img\\s+src=\"([^\"]+)\""));
    const QStringList pages = QDir(SourceHelpFolder()).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
    std::set<QString> linked{QStringLiteral("index.html")};
    for (const QString& page : pages) {
        const QString html = ReadPage(page);
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            QString target = it.next().captured(1);
            if (target.startsWith(QLatin1Char('#')))
                target.prepend(page);
            EXPECT_TRUE(TopicExists(target)) << page.toStdString() << " -> " << target.toStdString();
            linked.insert(target.section(QLatin1Char('#'), 0, 0));
        }
        for (auto it = image.globalMatch(html); it.hasNext();) {
            const QString picture = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(QDir(SourceHelpFolder()).filePath(picture))) << page.toStdString() << " " << picture.toStdString();
        }
    }
    for (const QString& page : pages)
        EXPECT_EQ(linked.count(page), 1u) << page.toStdString() << " is linked from no page";
}

TEST_F(HelpTest, TheHelpCommandsOpenTheContentsTheSearchAndATopic)
{
    ASSERT_TRUE(AppHelp::RunCommand(AppHelp::kDefaultHelpCommand));
    HelpWindow* window = AppHelp::Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    EXPECT_EQ(window->Sides()->currentIndex(), 0);
    // The contents side lists the contents page's links, the contents page first.
    ASSERT_GT(window->ContentsList()->count(), 10);
    EXPECT_EQ(window->ContentsList()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("index.html"));

    ASSERT_TRUE(AppHelp::RunCommand(AppHelp::kHelpUsingCommand));
    EXPECT_EQ(AppHelp::Window(), window);
    EXPECT_EQ(window->Sides()->currentIndex(), 1);

    EXPECT_TRUE(AppHelp::Show(AppHelp::Command::Context, QStringLiteral("figure.html#line")));
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#line"));
    EXPECT_TRUE(window->Browser()->isBackwardAvailable());
    window->Browser()->backward();
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    window->Browser()->forward();
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#line"));

    // A topic that is not there, or none, falls back to the contents; so does the default topic.
    for (const QString& topic : {QStringLiteral("nothing.html"), QString()}) {
        AppHelp::Show(AppHelp::Command::Context, QStringLiteral("text.html"));
        AppHelp::Show(AppHelp::Command::Context, topic);
        EXPECT_EQ(Shown(), QStringLiteral("index.html")) << topic.toStdString();
    }
    AppHelp::Show(AppHelp::Command::Context, QStringLiteral("text.html"));
    ASSERT_TRUE(AppHelp::RunCommand(AppHelp::kHelpFinderCommand));
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    EXPECT_FALSE(AppHelp::RunCommand(57664));
    EXPECT_TRUE(messages.empty());
}

TEST_F(HelpTest, TheSearchFindsThePagesHoldingEveryWord)
{
    const auto names = [](const std::vector<HelpWindow::Found>& found) {
        std::set<QString> pages;
        for (const HelpWindow::Found& page : found)
            pages.insert(page.page);
        return pages;
    };
    const std::set<QString> labels = names(HelpWindow::SearchFolder(SourceHelpFolder(), QStringLiteral("宛名ラベル")));
    EXPECT_EQ(labels.count(QStringLiteral("job-labels.html")), 1u);
    const std::set<QString> both =
        names(HelpWindow::SearchFolder(SourceHelpFolder(), QStringLiteral("宛名ラベル  印刷位置微調整")));
    EXPECT_LT(both.size(), labels.size());
    for (const QString& page : both)
        EXPECT_EQ(labels.count(page), 1u) << page.toStdString();
    EXPECT_EQ(names(HelpWindow::SearchFolder(SourceHelpFolder(), QStringLiteral("qr"))).count(
                  QStringLiteral("qrcode.html")),
              1u);
    EXPECT_TRUE(HelpWindow::SearchFolder(SourceHelpFolder(), QStringLiteral("どこにもない言葉")).empty());
    EXPECT_TRUE(HelpWindow::SearchFolder(SourceHelpFolder(), QStringLiteral("  ")).empty());

    // In the window: the results list the pages' titles and open the page at the word.
    AppHelp::Show(AppHelp::Command::Search);
    HelpWindow* window = AppHelp::Window();
    window->QueryBox()->setText(QStringLiteral("宛名ラベル"));
    QTest::keyClick(window->QueryBox(), Qt::Key_Return);
    ASSERT_EQ(window->Results()->count(), static_cast<int>(labels.size()));
    for (int i = 0; i < window->Results()->count(); ++i) {
        QListWidgetItem* item = window->Results()->item(i);
        if (item->data(Qt::UserRole).toString() != QStringLiteral("job-labels.html"))
            continue;
        emit window->Results()->itemActivated(item);
        EXPECT_EQ(Shown(), QStringLiteral("job-labels.html"));
        EXPECT_EQ(window->Browser()->textCursor().selectedText(), QStringLiteral("宛名ラベル"));
    }
}

TEST_F(HelpTest, AMissingHelpFolderIsReportedAndNothingOpens)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString missing = empty.filePath(QStringLiteral("help"));
    AppHelp::SetFolder(missing);
    for (const int id : {AppHelp::kDefaultHelpCommand, AppHelp::kHelpUsingCommand, AppHelp::kHelpCommand,
                         AppHelp::kHelpFinderCommand}) {
        messages.clear();
        EXPECT_TRUE(AppHelp::RunCommand(id));
        ASSERT_EQ(messages.size(), 1u) << id;
        EXPECT_EQ(messages[0], QStringLiteral("Not Exist Html Help File\n\n   File Path [ %1 ]")
                                   .arg(QDir(missing).filePath(QStringLiteral("index.html"))));
        EXPECT_EQ(AppHelp::Window(), nullptr);
    }
    // A folder without its contents page is as good as none.
    QDir().mkpath(missing);
    messages.clear();
    EXPECT_FALSE(AppHelp::Show(AppHelp::Command::Contents));
    EXPECT_EQ(messages.size(), 1u);
}

// F1 in a property sheet opens the topic of the page in front, wherever the focus is in the sheet.
TEST_F(HelpTest, FOneInASheetOpensTheTopicOfItsActivePage)
{
    CFigureSheet figures;
    figures.m_nTypeMask = 0;
    figures.m_shape.vertexCount = 5;
    figures.AddPagesForMask(false, false);
    figures.show();
    QTest::keyClick(figures.m_linePage.WidthEdit(), Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#line"));
    ASSERT_TRUE(figures.SetActivePage(1));
    QTest::keyClick(figures.OkButton(), Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#paint"));
    figures.hide();

    CKxBackGround background;
    CBackGroundSheet backgrounds{QStringLiteral("背景の設定"), -1};
    backgrounds.m_pBackground = &background;
    backgrounds.show();
    for (int page = 0; page < backgrounds.GetPageCount(); ++page) {
        ASSERT_TRUE(backgrounds.SetActivePage(page));
        QTest::keyClick(backgrounds.CancelButton(), Qt::Key_F1);
        EXPECT_EQ(Shown(), AppHelp::TopicFor(backgrounds.GetActivePage()));
        EXPECT_TRUE(Shown().startsWith(QStringLiteral("background.html#"))) << Shown().toStdString();
    }
    EXPECT_TRUE(messages.empty());
}

// A window without a topic of its own gets the contents; F1 in the help window itself opens nothing
// new; Shift+F1 waits for a click, which chooses the topic, and Escape leaves that mode.
TEST_F(HelpTest, AWindowWithoutATopicGetsTheContentsAndHelpModeTakesTheClickedWindow)
{
    QDialog plain;
    auto* edit = new QLineEdit(&plain);
    plain.show();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    QTest::keyClick(AppHelp::Window()->QueryBox(), Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));

    CFigureSheet figures;
    figures.m_nTypeMask = 0;
    figures.AddPagesForMask(false, false);
    figures.show();
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(AppHelp::InHelpMode());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(AppHelp::InHelpMode());
    AppHelp::RunCommand(AppHelp::kContextHelpCommand);
    EXPECT_TRUE(AppHelp::InHelpMode());
    QTest::mouseClick(figures.m_linePage.WidthEdit(), Qt::LeftButton);
    EXPECT_FALSE(AppHelp::InHelpMode());
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#line"));
}

// Opened over a modal window, the help window belongs to it (so the modal window does not shut it out)
// and goes back to the window behind when the modal window closes.
TEST_F(HelpTest, OverAModalWindowTheHelpWindowIsItsOwnAndOutlivesIt)
{
    QWidget behind;
    behind.show();
    AppHelp::Show(AppHelp::Command::Contents);
    auto* dialog = new QDialog(&behind);
    QTimer::singleShot(0, dialog, [dialog] {
        AppHelp::Show(AppHelp::Command::Search);
        EXPECT_EQ(AppHelp::Window()->parentWidget(), dialog);
        EXPECT_TRUE(AppHelp::Window()->isVisible());
        dialog->reject();
    });
    dialog->exec();
    delete dialog;
    ASSERT_NE(AppHelp::Window(), nullptr);
    EXPECT_EQ(AppHelp::Window()->parentWidget(), &behind);
    EXPECT_TRUE(AppHelp::Window()->isVisible());
}
