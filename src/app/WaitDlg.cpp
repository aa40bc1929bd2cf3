/*
 * Places and shows itself on construction, then repaints its label at once on each new message, so
 * a caller busy loading can report progress without returning to the event loop.
 */
#include "app/WaitDlg.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent), m_pMessage(new QLabel(this))
{
    setWindowTitle(QStringLiteral("しばらくおまちください"));
    setModal(false);
    m_pMessage->setAlignment(Qt::AlignCenter);
    m_pMessage->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pMessage);
    // The size must be settled before the centring, which subtracts the middle of rect().
    adjustSize();
    const QRect area =
        parent ? parent->frameGeometry()
               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    // Without a parent or screen the position is left alone.
    if (!area.isEmpty())
        move(area.center() - rect().center());
    show();
}

void CWaitDlg::SetMessage(const QString& message)
{
    m_pMessage->setText(message);
    // The load that follows keeps the event loop away: paint the text now.
    m_pMessage->repaint();
}

QString CWaitDlg::GetMessage() const
{
    return m_pMessage->text();
}
