/*
 * Builds the dialog in one pass: icon beside text, OK below, then a fixed size from the finished
 * layout, widened where the title needs more room.
 */
#include "app/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(const QString& version, QWidget* parent) : QDialog(parent)
{
    const QString title = QStringLiteral("バージョン情報");
    setWindowTitle(title);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(QApplication::windowIcon().pixmap(side, side));
    auto* text = new QLabel(QStringLiteral("ペルノバ２\n%1").arg(version), this);
    text->setObjectName(QStringLiteral("1858"));
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // Until now row had no parent; from here the dialog's layout owns it.
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The window manager's title font is not ours to know: the title gets room at a bold, larger one.
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarExtra;
    // The hint needs the finished layout, so this comes last. The larger of each dimension wins: a
    // 240x120 hint and a title width of 310 give 310x120.
    setFixedSize(sizeHint().expandedTo(QSize(titleWidth, 0)));
}
