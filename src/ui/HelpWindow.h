#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

// The program's own help: the HTML pages of one folder in a text browser, with the contents (the
// links of the contents page), a search over the pages' text, and back and forward.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* kContentsPage = "index.html";

    struct Found
    {
        QString page;
        QString title;
    };

    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

    // page may carry an anchor ("page.html#part").
    void ShowTopic(const QString& page);
    void ShowContents();
    // The search side, its box ready for a query.
    void ShowSearch();
    // Fills the result list with the pages whose text holds every word of query, those whose title
    // holds more of the words first.
    void Search(const QString& query);

    QString CurrentPage() const;
    QTextBrowser* Browser() const { return m_pBrowser; }
    QTabWidget* Sides() const { return m_pSides; }
    QListWidget* ContentsList() const { return m_pContents; }
    QListWidget* Results() const { return m_pResults; }
    QLineEdit* QueryBox() const { return m_pQuery; }

    // The pages of folder whose text holds every word of query, ignoring case: those whose title holds
    // more of the words first, each group in file-name order.
    static std::vector<Found> SearchFolder(const QString& folder, const QString& query);

private:
    void FillContents();
    void OpenListed(const QListWidgetItem* item);
    void OnSourceChanged(const QUrl& source);
    // Selects the contents line of page, or of its part when the contents list that part.
    void MarkContents(const QString& page);

    QString m_folder;
    QTextBrowser* m_pBrowser = nullptr;
    QTabWidget* m_pSides = nullptr;
    QListWidget* m_pContents = nullptr;
    QListWidget* m_pResults = nullptr;
    QLineEdit* m_pQuery = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QString m_lastQuery;
};
