/*
 * Splits the document string once, at construction, and serves titles from its fields and views
 * from the stored factory.
 */
#include "app/SDIDocTemplate.h"

#include "document/DocumentBase.h"

#include <QWidget>

CSDIDocTemplate::CSDIDocTemplate(int resourceId, QString docString, const QMetaObject* viewClass,
                                 ViewFactory makeView)
    : m_nResourceId(resourceId), m_docStrings(docString.split(QLatin1Char('\n'))), m_pViewClass(viewClass),
      m_makeView(std::move(makeView))
{
}

QString CSDIDocTemplate::GetDocString(DocStringIndex index) const
{
    // A short string is allowed: "a\nb" fills indices 0 and 1, and index 2 gives an empty string.
    return index < m_docStrings.size() ? m_docStrings[index] : QString();
}

QWidget* CSDIDocTemplate::CreateView(QWidget* parent) const
{
    return m_makeView ? m_makeView(parent) : nullptr;
}

void CSDIDocTemplate::SetDefaultTitle(DocumentBase& document) const
{
    document.SetTitle(GetDocString(docName).toStdString());
}
