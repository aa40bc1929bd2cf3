/*
 * Shows a folder of HTML pages in a browser pane, beside a contents list and a full-text search.
 * Pages are named throughout by file name with an optional anchor: list items carry that name,
 * ShowTopic() turns it into a URL, and PageOf() turns a URL back. Both lists open pages through
 * OpenListed(), while links and the back and forward buttons act on the browser directly. Each of
 * these routes ends in the browser's sourceChanged signal, which updates the window title and the
 * marked contents entry. The constructor loads no page, so ShowContents(), ShowTopic() or
 * ShowSearch() has to follow.
 */
#include "ui/HelpWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the item's page name, such as "pen.html#size"; an item without it opens nothing.
constexpr int kPageRole = Qt::UserRole;

// A file that can't be opened gives an empty string, just as an empty file does.
QString ReadPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString PlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// The captured title goes through PlainText() so that entities are resolved and line breaks become
// single spaces. A missing or blank title gives the fallback.
QString TitleOf(const QString& html, const QString& fallback)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    const QString text = match.hasMatch() ? PlainText(match.captured(1)).simplified() : QString();
    return text.isEmpty() ? fallback : text;
}

struct SearchedPage
{
    QDateTime modified;
    QString title;
    QString text;
};

// The text of a page, read again only when the file changed: a search reads every page.
const SearchedPage& PageText(const QString& path)
{
    // Shared by all searches for the life of the program and keyed by path.
    static QHash<QString, SearchedPage> pages;
    const QDateTime modified = QFileInfo(path).lastModified();
    // Inserts an empty entry for a new path. The reference may be invalidated by a later
    // insertion, so it has to be used before the next call.
    SearchedPage& page = pages[path];
    // A null time means there is no cached time to compare with, so the page is read again.
    if (page.modified != modified || page.modified.isNull()) {
        const QString html = ReadPage(path);
        // The title stays empty when the page has none; SearchFolder() then shows the file name.
        page = {modified, TitleOf(html, QString()), PlainText(html)};
    }
    return page;
}

// A page's file name with its anchor.
QString PageOf(const QUrl& source)
{
    const QString name = source.fileName();
    return source.hasFragment() ? name + QLatin1Char('#') + source.fragment() : name;
}

// Constructing the item with the list appends it and makes the list its owner.
QListWidgetItem* AddListed(QListWidget* list, const QString& text, const QString& page)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(kPageRole, page);
    return item;
}

} // namespace

HelpWindow::HelpWindow(const QString& folder, QWidget* parent) : QWidget(parent, Qt::Window), m_folder(folder)
{
    setWindowTitle(QStringLiteral("ペルノバ２ ヘルプ"));
    // Help left open never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 640);

    auto* buttons = new QHBoxLayout;
    m_pBack = new QToolButton(this);
    m_pBack->setText(QStringLiteral("◀ 戻る"));
    m_pForward = new QToolButton(this);
    m_pForward->setText(QStringLiteral("進む ▶"));
    auto* home = new QToolButton(this);
    home->setText(QStringLiteral("目次"));
    for (QToolButton* button : {m_pBack, m_pForward, home}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    m_pSides = new QTabWidget(this);
    m_pContents = new QListWidget(m_pSides);
    m_pSides->addTab(m_pContents, QStringLiteral("目次"));
    auto* search = new QWidget(m_pSides);
    auto* searchLayout = new QVBoxLayout(search);
    auto* queryRow = new QHBoxLayout;
    m_pQuery = new QLineEdit(search);
    m_pQuery->setPlaceholderText(QStringLiteral("探す言葉"));
    auto* find = new QPushButton(QStringLiteral("検索"), search);
    queryRow->addWidget(m_pQuery, 1);
    queryRow->addWidget(find);
    searchLayout->addLayout(queryRow);
    m_pResults = new QListWidget(search);
    searchLayout->addWidget(m_pResults, 1);
    m_pSides->addTab(search, QStringLiteral("検索"));

    m_pBrowser = new QTextBrowser(this);
    // Lets relative links and images in the pages resolve against the help folder.
    m_pBrowser->setSearchPaths({m_folder});
    m_pBrowser->setOpenExternalLinks(false);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_pSides);
    splitter->addWidget(m_pBrowser);
    // Only the browser pane has a stretch factor, so it takes the extra width when the window
    // grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // Both start disabled because there is no history yet; the browser's signals switch them from
    // then on.
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(m_pBack, &QToolButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QToolButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, &HelpWindow::ShowContents);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QToolButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QToolButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &HelpWindow::OnSourceChanged);
    connect(m_pSides, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_pQuery->setFocus();
    });
    connect(find, &QPushButton::clicked, this, [this] { Search(m_pQuery->text()); });
    connect(m_pQuery, &QLineEdit::returnPressed, this, [this] { Search(m_pQuery->text()); });
    // One click opens a page, as a link does; Enter too. Opening the shown page again changes nothing.
    for (QListWidget* list : {m_pContents, m_pResults}) {
        connect(list, &QListWidget::itemClicked, this, &HelpWindow::OpenListed);
        connect(list, &QListWidget::itemActivated, this, &HelpWindow::OpenListed);
    }
    FillContents();
}

void HelpWindow::FillContents()
{
    // Captures the file name, the anchor with its '#', and the link text. The first group excludes
    // ':' and '#', so web addresses and anchors within the contents page aren't listed. The href
    // "pen.html#size" gives "pen.html" and "#size", joined again below.
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:]+)(#[^\"]*)?\"[^>]*>(.*?)</a>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QString html = ReadPage(QDir(m_folder).filePath(QString::fromLatin1(kContentsPage)));
    // The contents page itself comes first, and its links follow indented by a full-width space.
    AddListed(m_pContents, TitleOf(html, QStringLiteral("目次")), QString::fromLatin1(kContentsPage));
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        AddListed(m_pContents, QStringLiteral("　") + PlainText(match.captured(3)).simplified(),
                  match.captured(1) + match.captured(2));
    }
}

void HelpWindow::OpenListed(const QListWidgetItem* item)
{
    const QString page = item->data(kPageRole).toString();
    // The line that reports no results carries no page and ends here.
    if (page.isEmpty())
        return;
    ShowTopic(page);
    // A page found by a search opens at the first place of the first word.
    if (item->listWidget() == m_pResults && !m_lastQuery.isEmpty()) {
        // Opening the page already shown can leave the cursor beyond the first match, and find()
        // searches forward from it.
        m_pBrowser->moveCursor(QTextCursor::Start);
        m_pBrowser->find(m_lastQuery.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0));
    }
}

// The browser tells a new page before its history holds it: source() is still the page before.
void HelpWindow::OnSourceChanged(const QUrl& source)
{
    const QString name = QStringLiteral("ペルノバ２ ヘルプ");
    QString title = m_pBrowser->documentTitle().simplified();
    // The contents page's title already names the help.
    if (!title.startsWith(name))
        title = title.isEmpty() ? name : name + QStringLiteral(" - ") + title;
    setWindowTitle(title);
    // Uses the signal's argument, since CurrentPage() would still name the previous page here.
    MarkContents(PageOf(source));
}

// An exact match with the anchor wins; otherwise the first entry for the same file without an
// anchor is marked. For "pen.html#size" an entry "pen.html" is kept as second choice while the
// loop goes on looking. A page not listed clears the mark.
void HelpWindow::MarkContents(const QString& shown)
{
    const QString page = shown.section(QLatin1Char('#'), 0, 0);
    QListWidgetItem* mark = nullptr;
    for (int i = 0; i < m_pContents->count(); ++i) {
        QListWidgetItem* item = m_pContents->item(i);
        const QString listed = item->data(kPageRole).toString();
        if (listed == shown) {
            mark = item;
            break;
        }
        if (!mark && listed == page)
            mark = item;
    }
    // Setting the current item emits neither itemClicked nor itemActivated, so this doesn't open
    // the page again.
    m_pContents->setCurrentItem(mark);
    if (mark)
        m_pContents->scrollToItem(mark);
    else
        m_pContents->clearSelection();
}

// The anchor is split off first because fromLocalFile() would take '#' as part of the file name.
void HelpWindow::ShowTopic(const QString& page)
{
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    m_pBrowser->setSource(url);
}

void HelpWindow::ShowContents()
{
    m_pSides->setCurrentIndex(0);
    ShowTopic(QString::fromLatin1(kContentsPage));
}

// Keeps the page being read and loads the contents page only when the browser is still empty.
void HelpWindow::ShowSearch()
{
    m_pSides->setCurrentIndex(1);
    if (m_pBrowser->source().isEmpty())
        ShowTopic(QString::fromLatin1(kContentsPage));
    // Needed even though the tab change sets the focus: currentChanged isn't emitted when the
    // search tab is already in front.
    m_pQuery->setFocus();
    m_pQuery->selectAll();
}

QString HelpWindow::CurrentPage() const
{
    return PageOf(m_pBrowser->source());
}

void HelpWindow::Search(const QString& query)
{
    // Reduces runs of white space, full-width spaces included, to single spaces, which
    // OpenListed() relies on when it splits off the first word.
    m_lastQuery = query.simplified();
    m_pResults->clear();
    const std::vector<Found> found = SearchFolder(m_folder, m_lastQuery);
    for (const Found& page : found)
        AddListed(m_pResults, page.title, page.page);
    if (found.empty() && !m_lastQuery.isEmpty()) {
        // A line to read, not to choose.
        auto* none = new QListWidgetItem(QStringLiteral("見つかりませんでした。"), m_pResults);
        // Without the selectable flag the line can't be highlighted like a result.
        none->setFlags(Qt::ItemIsEnabled);
    }
}

// A page is found only if its text contains every word, in any order and regardless of case. A
// query without words finds nothing, rather than every page.
std::vector<HelpWindow::Found> HelpWindow::SearchFolder(const QString& folder, const QString& query)
{
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    std::vector<Found> found;
    const QDir dir(folder);
    // Lists the pages by file name, the order that remains among equal results.
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        const SearchedPage& page = PageText(dir.filePath(name));
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString& word) {
            return page.text.contains(word, Qt::CaseInsensitive);
        });
        if (all)
            found.push_back({name, page.title.isEmpty() ? name : page.title});
    }
    // Ranks a page by how many of the words its title contains. For a query of two words, a page
    // with both in its title comes before one with a single word there, and pages that match only
    // in their text come last.
    const auto inTitle = [&words](const Found& page) {
        return std::count_if(words.begin(), words.end(), [&page](const QString& word) {
            return page.title.contains(word, Qt::CaseInsensitive);
        });
    };
    // The sort must be stable to keep pages of equal rank in file name order.
    std::stable_sort(found.begin(), found.end(),
                     [&inTitle](const Found& a, const Found& b) { return inTitle(a) > inTitle(b); });
    return found;
}
