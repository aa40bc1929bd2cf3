// The help road: the topics the windows ask for are pages of the help folder, the help commands open
// the window at the contents, the search or a topic, F1 asks for the topic of where it was pressed, and
// a missing help folder is reported.
#include "calendar/dialogs/ScheduleDlg.h"
#include "parts/KxBackGround.h"
#include "parts/dialogs/HyouCellDialog.h"
#include "parts/dialogs/HyouInfoPage.h"
#include "parts/dialogs/HyouKeisenDialog.h"
#include "parts/dialogs/PolyDlg.h"
#include "platform/profile/Profile.h"
#include "ui/AppHelp.h"
#include "ui/ArrangeDlg.h"
#include "ui/BackGroundSheet.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/FigureSheet.h"
#include "ui/GradSetDialog.h"
#include "ui/HelpWindow.h"
#include "ui/PaletteConfigDlg.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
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

QString SourceFolder()
{
    return QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../src")).absolutePath();
}

// Every class the program's headers declare with a base, with the classes it derives from.
std::map<QString, QStringList> DeclaredClasses()
{
    static const QRegularExpression declaration(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:([^{;]+)\\{"));
    static const QRegularExpression access(QStringLiteral("\\b(?:public|protected|private|virtual)\\b"));
    std::map<QString, QStringList> classes;
    QDirIterator headers(SourceFolder(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile file(headers.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = declaration.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            QStringList& bases = classes[match.captured(1)];
            for (QString base : match.captured(2).split(QLatin1Char(',')))
                bases << base.remove(access).trimmed();
        }
    }
    return classes;
}

// Records the warnings Qt prints while it lives.
class QtWarnings
{
public:
    QtWarnings()
    {
        Seen().clear();
        m_previous = qInstallMessageHandler(&QtWarnings::Record);
    }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            Seen() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

void ClickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

int RowOf(const QListWidget* list, const QString& page)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == page)
            return row;
    return -1;
}

// Where the shown page's link to href is, in the browser's viewport, brought into view.
QPoint LinkPoint(QTextBrowser* browser, const QString& href)
{
    QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            return browser->cursorRect(cursor).center();
        }
    }
    return {-1, -1};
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

// A window the user can press F1 in answers with a page of its own, not with that of the window behind
// it: every window class the headers declare has a topic, or derives from a class that has one.
TEST(HelpPages, EveryWindowClassHasATopicOfItsOwn)
{
    // Never shown, or shown only while the program is busy and reads no keys.
    const std::set<QString> silent{QStringLiteral("CQRmakerProDlg"), QStringLiteral("CWaitDlg")};
    const std::map<QString, QStringList> classes = DeclaredClasses();
    std::set<QString> topics;
    for (const AppHelp::Topic& topic : AppHelp::Topics())
        topics.insert(QString::fromLatin1(topic.className));
    const std::function<bool(const QString&)> isWindow = [&](const QString& name) {
        if (name == QStringLiteral("QDialog") || name == QStringLiteral("QMainWindow"))
            return true;
        const auto it = classes.find(name);
        return it != classes.end() && std::any_of(it->second.begin(), it->second.end(), isWindow);
    };
    const std::function<bool(const QString&)> hasTopic = [&](const QString& name) {
        const auto it = classes.find(name);
        return topics.count(name) == 1 ||
               (it != classes.end() && std::any_of(it->second.begin(), it->second.end(), hasTopic));
    };
    std::set<QString> bases;
    for (const auto& [name, derivesFrom] : classes)
        bases.insert(derivesFrom.begin(), derivesFrom.end());
    std::vector<QString> windows;
    for (const auto& [name, derivesFrom] : classes)
        if (isWindow(name) && bases.count(name) == 0 && silent.count(name) == 0)
            windows.push_back(name);
    ASSERT_GT(windows.size(), 30u);
    for (const QString& window : windows)
        EXPECT_TRUE(hasTopic(window)) << window.toStdString();
    for (const QString& name : silent)
        EXPECT_TRUE(isWindow(name)) << name.toStdString() << " is no window any more";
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

// Opened first over a modal window that goes away with its scope (the about box, the file dialogs), the
// help window stays open for the window behind.
TEST_F(HelpTest, FirstOpenedOverAModalWindowTheHelpWindowOutlivesIt)
{
    QWidget behind;
    behind.show();
    {
        QDialog dialog(&behind);
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::keyClick(&dialog, Qt::Key_F1);
            EXPECT_EQ(AppHelp::Window()->parentWidget(), &dialog);
            dialog.reject();
        });
        dialog.exec();
    }
    ASSERT_NE(AppHelp::Window(), nullptr);
    EXPECT_EQ(AppHelp::Window()->parentWidget(), &behind);
    EXPECT_TRUE(AppHelp::Window()->isVisible());
}

// The dialogs with a Help button: it opens the dialog's own topic.
TEST_F(HelpTest, TheHelpButtonOfEachDialogOpensItsTopic)
{
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    platform::SetAppProfile(std::make_unique<platform::Profile>(folders.filePath(QStringLiteral("p.ini"))));
    const std::string folder = folders.path().toStdString();
    struct Case
    {
        const char* page;
        const char* text;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const Case cases[] = {
        {"figure.html#polygon", "ヘルプ(&H)", [] { return std::make_unique<CPolyDlg>(); }},
        {"table.html#cells", "ヘルプ(&H)", [] { return std::make_unique<CHyouCellDialog>(); }},
        {"table.html#lines", "ヘルプ(&H)", [] { return std::make_unique<CHyouKeisenDialog>(); }},
        {"menu-arrange.html#align", "ヘルプ(&H)", [] { return std::make_unique<CArrangeDlg>(); }},
        {"colors.html#palette", "ヘルプ(&H)", [] { return std::make_unique<CPaletteConfigDlg>(); }},
        {"colors.html#gradient", "ヘルプ", [] { return std::make_unique<CGradSetDialog>(); }},
        {"calendar.html#schedule", "ヘルプ(&H)",
         [&] { return std::make_unique<CScheduleDlg>(folder, folder); }},
    };
    for (const Case& c : cases) {
        AppHelp::Show(AppHelp::Command::Contents);
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        auto* help = dialog->findChild<QPushButton*>(QString::number(AppHelp::kHelpCommand));
        ASSERT_NE(help, nullptr) << c.page;
        EXPECT_TRUE(help->isVisible()) << c.page;
        EXPECT_EQ(help->text(), QString::fromUtf8(c.text)) << c.page;
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.page));
    }
    platform::SetAppProfile(nullptr);
}

// Every sheet has Help, the plain sheet of the table page too: it opens the topic of the page in front.
TEST_F(HelpTest, TheHelpButtonOfASheetOpensTheTopicOfItsActivePage)
{
    CFigureSheet figures;
    figures.m_nTypeMask = 0;
    figures.AddPagesForMask(false, false);
    figures.show();
    QPushButton* help = figures.GetDlgItem(IDHELP);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isEnabled());
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#line"));
    ASSERT_TRUE(figures.SetActivePage(1));
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#paint"));
    figures.hide();

    CHyouInfoPage page;
    CPropertySheet tables(QStringLiteral("表罫線"));
    tables.SetNoApply(true);
    tables.AddPage(&page);
    tables.show();
    ASSERT_NE(tables.GetDlgItem(IDHELP), nullptr);
    QTest::mouseClick(tables.GetDlgItem(IDHELP), Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringLiteral("table.html"));
    EXPECT_TRUE(messages.empty());
}

// One click on a line of the contents or of the search results opens its page; the contents keep the
// line of the shown page selected however the page was reached; the title names the help once.
TEST_F(HelpTest, OneClickOpensAListedPageAndTheContentsFollowTheShownPage)
{
    AppHelp::Show(AppHelp::Command::Contents);
    HelpWindow* window = AppHelp::Window();
    QListWidget* contents = window->ContentsList();
    const auto marked = [contents] {
        return contents->currentItem() ? contents->currentItem()->data(Qt::UserRole).toString() : QString();
    };
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ペルノバ２ ヘルプ 目次"));
    EXPECT_EQ(marked(), QStringLiteral("index.html"));

    const int figures = RowOf(contents, QStringLiteral("figure.html"));
    ASSERT_GE(figures, 0);
    ClickRow(contents, figures);
    EXPECT_EQ(Shown(), QStringLiteral("figure.html"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ペルノバ２ ヘルプ - 図形の設定"));
    EXPECT_EQ(marked(), QStringLiteral("figure.html"));

    // Reached by a window's topic: the line of its page.
    AppHelp::Show(AppHelp::Command::Context, QStringLiteral("text.html#shadow"));
    EXPECT_EQ(marked(), QStringLiteral("text.html"));
    // Reached by a link of the page shown.
    AppHelp::Show(AppHelp::Command::Contents);
    const QPoint link = LinkPoint(window->Browser(), QStringLiteral("paper.html"));
    ASSERT_GE(link.y(), 0);
    QTest::mouseClick(window->Browser()->viewport(), Qt::LeftButton, {}, link);
    EXPECT_EQ(Shown(), QStringLiteral("paper.html"));
    EXPECT_EQ(marked(), QStringLiteral("paper.html"));

    // The search's results open on one click too, at the word, the same place when clicked again.
    AppHelp::Show(AppHelp::Command::Search);
    window->QueryBox()->setText(QStringLiteral("宛名ラベル"));
    QTest::keyClick(window->QueryBox(), Qt::Key_Return);
    const int labels = RowOf(window->Results(), QStringLiteral("job-labels.html"));
    ASSERT_GE(labels, 0);
    for (int click = 0; click < 2; ++click) {
        ClickRow(window->Results(), labels);
        EXPECT_EQ(Shown(), QStringLiteral("job-labels.html"));
        EXPECT_EQ(window->Browser()->textCursor().selectedText(), QStringLiteral("宛名ラベル"));
        EXPECT_EQ(window->Browser()->textCursor().selectionStart(),
                  window->Browser()->document()->find(QStringLiteral("宛名ラベル")).selectionStart())
            << click;
    }
    EXPECT_EQ(marked(), QStringLiteral("job-labels.html"));
}

// Pages whose title holds the words come first; the line that tells nothing was found opens nothing.
TEST_F(HelpTest, TheSearchListsTitleMatchesFirstAndItsNothingFoundLineOpensNothing)
{
    for (const QString& query :
         {QStringLiteral("印刷"), QStringLiteral("宛名ラベル 印刷"), QStringLiteral("色")}) {
        const QStringList words = query.split(QLatin1Char(' '));
        const std::vector<HelpWindow::Found> found = HelpWindow::SearchFolder(SourceHelpFolder(), query);
        std::vector<int> inTitle;
        for (const HelpWindow::Found& page : found)
            inTitle.push_back(
                static_cast<int>(std::count_if(words.begin(), words.end(), [&](const QString& word) {
                    return page.title.contains(word, Qt::CaseInsensitive);
                })));
        ASSERT_FALSE(inTitle.empty()) << query.toStdString();
        EXPECT_GT(inTitle.front(), 0) << query.toStdString();
        EXPECT_TRUE(std::is_sorted(inTitle.rbegin(), inTitle.rend())) << query.toStdString();
    }

    AppHelp::Show(AppHelp::Command::Context, QStringLiteral("figure.html#line"));
    AppHelp::Show(AppHelp::Command::Search);
    HelpWindow* window = AppHelp::Window();
    window->QueryBox()->setText(QStringLiteral("どこにもない言葉"));
    QTest::keyClick(window->QueryBox(), Qt::Key_Return);
    ASSERT_EQ(window->Results()->count(), 1);
    EXPECT_EQ(window->Results()->item(0)->text(), QStringLiteral("見つかりませんでした。"));
    const QString text = window->Browser()->toPlainText();
    const QtWarnings warnings;
    ClickRow(window->Results(), 0);
    QTest::mouseDClick(window->Results()->viewport(), Qt::LeftButton, {},
                       window->Results()->visualItemRect(window->Results()->item(0)).center());
    emit window->Results()->itemActivated(window->Results()->item(0));
    EXPECT_EQ(Shown(), QStringLiteral("figure.html#line"));
    EXPECT_EQ(window->Browser()->toPlainText(), text);
    EXPECT_TRUE(QtWarnings::Seen().isEmpty()) << QtWarnings::Seen().join(QLatin1Char('\n')).toStdString();
}
