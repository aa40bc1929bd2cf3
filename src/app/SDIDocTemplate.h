#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DocumentBase;
class QWidget;
struct QMetaObject;

// A single-document template: the resources it names, the view class the shared frame makes for it,
// and the view made. Every template of the program names the same document and frame.
class CSDIDocTemplate
{
public:
    // The seven fields of the document string, in their order.
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    using ViewFactory = std::function<QWidget*(QWidget* parent)>;

    // docString holds the seven fields separated by '\n'; makeView makes a view of viewClass.
    CSDIDocTemplate(int resourceId, QString docString, const QMetaObject* viewClass, ViewFactory makeView);

    int GetResourceId() const { return m_nResourceId; }
    // One field of the document string; empty when it has none.
    QString GetDocString(DocStringIndex index) const;
    const QMetaObject* GetViewClass() const { return m_pViewClass; }
    // A new view of the template's class, child of parent.
    QWidget* CreateView(QWidget* parent) const;
    // An untitled document's title: the document-name field.
    void SetDefaultTitle(DocumentBase& document) const;

    // The view the frame made for this template; not owned (a child of the frame).
    QWidget* m_pView = nullptr;

private:
    int m_nResourceId;
    QStringList m_docStrings;
    const QMetaObject* m_pViewClass;
    ViewFactory m_makeView;
};
