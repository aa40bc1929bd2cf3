#include "calendar/dialogs/PositionDlg.h"

#include "calendar/dialogs/Position5WeekDlg.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kButtonWidth = 52;
constexpr int kButtonHeight = 45;

} // namespace

CPositionDlg::CPositionDlg(QWidget* control, QWidget* parent) : CPositionDlg(control, parent, false) {}

CPositionDlg::CPositionDlg(QWidget* control, QWidget* parent, bool diagonal)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_nButtons(diagonal ? 10 : 9)
{
    if (control)
        m_control = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const char* names[] = {"左上",   "中央上", "右上",   "左中央", "中央",
                           "右中央", "左下",   "中央下", "右下",   "対角"};
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(0);
    for (int i = 0; i < m_nButtons; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(names[i]), this);
        m_buttons[i]->setCheckable(true);
        m_buttons[i]->setAutoExclusive(true);
        m_buttons[i]->setMinimumSize(i == 9 ? 3 * kButtonWidth : kButtonWidth, kButtonHeight);
        if (i == 9)
            grid->addWidget(m_buttons[i], 3, 0, 1, 3);
        else
            grid->addWidget(m_buttons[i], i / 3, i % 3);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { OnButton(i); });
    }
}

QPushButton* CPositionDlg::Button(int position) const
{
    return position >= 0 && position < m_nButtons ? m_buttons[position] : nullptr;
}

QPoint CPositionDlg::PlaceBelow(const QRect& control, QSize dialog, int screenHeight)
{
    QPoint top(control.left(), control.bottom() + 1);
    if (top.y() + dialog.height() > screenHeight)
        top.setY(control.top() - dialog.height());
    return top;
}

void CPositionDlg::showEvent(QShowEvent* event)
{
    if (m_nPosition < 0 || m_nPosition >= m_nButtons)
        m_nPosition = 0;
    m_buttons[m_nPosition]->setChecked(true);
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(m_control.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().bottom() + 1 : 0;
    move(PlaceBelow(m_control, size(), screenHeight));
    QDialog::showEvent(event);
}

void CPositionDlg::OnButton(int position)
{
    m_nPosition = position;
    accept();
}

CPositionDlg::Opener& CPositionDlg::InstalledOpener()
{
    static Opener opener;
    return opener;
}

bool CPositionDlg::Pick(QWidget* control, bool diagonal, int* position)
{
    if (InstalledOpener())
        return InstalledOpener()(control, diagonal, position);
    std::unique_ptr<CPositionDlg> dialog = diagonal ? std::make_unique<CPosition5WeekDlg>(control, control)
                                                    : std::make_unique<CPositionDlg>(control, control);
    dialog->m_nPosition = *position;
    if (dialog->exec() != QDialog::Accepted)
        return false;
    *position = dialog->m_nPosition;
    return true;
}
