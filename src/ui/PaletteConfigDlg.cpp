/*
 * Edits the live user palette through a grid of cells and a column of buttons. The changes go
 * straight into the table that GetPalette returns, so a copy taken at construction is what makes
 * cancelling possible. A click selects a cell, OnEdit changes its colour, and done decides whether
 * the table stays as edited.
 */
#include "ui/PaletteConfigDlg.h"

#include "document/AppServices.h"
#include "ui/AppHelp.h"
#include "ui/DialogOpeners.h"
#include "ui/PaletteDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 26;

// Palette files match ".PAL" in any case.
const QString kFilter = QStringLiteral("ﾊﾟﾚｯﾄﾌｧｲﾙ (*.[Pp][Aa][Ll])");

} // namespace

// m_saved must be filled before anything can edit the table, as done puts it back.
CPaletteConfigDlg::CPaletteConfigDlg(QWidget* parent) : QDialog(parent), m_saved(GetPalette())
{
    setWindowTitle(QStringLiteral("パレットの編集"));
    const int side = kPaletteColumns * kCellSize;
    // The grid lies one pixel inside its frame.
    m_grid = QRect(kMargin + 1, kMargin + 1, side, side);
    // QRect::right() is the last pixel inside: one more leaves the grid, another clears the frame,
    // then comes the margin. With a 256-pixel grid that is 264 + 1 + 1 + 8 = 274.
    const int column = m_grid.right() + 1 + 1 + kMargin;
    // Rows are 32 pixels apart, so row 3 starts at y = 104. Row 2 belongs to the help button,
    // which is made elsewhere and placed by the same sum.
    const auto button = [&](const QString& text, int row) {
        auto* made = new QPushButton(text, this);
        made->setGeometry(column, kMargin + row * (kButtonHeight + 6), kButtonWidth, kButtonHeight);
        return made;
    };
    m_ok = button(QStringLiteral("OK"), 0);
    m_ok->setDefault(true);
    m_cancel = button(QStringLiteral("キャンセル"), 1);
    AppHelp::MakeHelpButton(this)->setGeometry(column, kMargin + 2 * (kButtonHeight + 6), kButtonWidth,
                                               kButtonHeight);
    m_save = button(QStringLiteral("保存(&S)"), 3);
    m_load = button(QStringLiteral("読み込み(&L)"), 4);
    m_default = button(QStringLiteral("標準に戻す(&D)"), 5);
    m_edit = new QPushButton(QStringLiteral("変更(&E)"), this);
    m_edit->setGeometry(kMargin, m_grid.bottom() + 2 + kMargin, side + 2, kButtonHeight);
    setFixedSize(column + kButtonWidth + kMargin, m_edit->geometry().bottom() + 1 + kMargin);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &CPaletteConfigDlg::OnSave);
    connect(m_load, &QPushButton::clicked, this, &CPaletteConfigDlg::OnLoad);
    connect(m_default, &QPushButton::clicked, this, &CPaletteConfigDlg::OnDefault);
    connect(m_edit, &QPushButton::clicked, this, &CPaletteConfigDlg::OnEdit);
}

// accept, reject and closing the window all come through here, so this one place covers every way
// out.
void CPaletteConfigDlg::done(int result)
{
    if (result != QDialog::Accepted)
        GetPalette() = m_saved;
    QDialog::done(result);
}

// Index of the cell under a point, counted row by row, or -1 off the grid. A point 40 right of and
// 20 below the grid's corner gives 1 * 16 + 2 = 18.
int CPaletteConfigDlg::CellAt(QPoint point) const
{
    if (!m_grid.contains(point))
        return -1;
    return (point.y() - m_grid.top()) / kCellSize * kPaletteColumns + (point.x() - m_grid.left()) / kCellSize;
}

void CPaletteConfigDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawPaletteGrid(painter, m_grid, kCellSize, m_nSelected);
}

void CPaletteConfigDlg::mousePressEvent(QMouseEvent* event)
{
    const int cell = event->button() == Qt::LeftButton ? CellAt(event->position().toPoint()) : -1;
    if (cell < 0)
        return;
    m_nSelected = cell;
    update(m_grid);
}

// With the left button, the first press of the double click has already selected the cell that
// OnEdit changes.
void CPaletteConfigDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (CellAt(event->position().toPoint()) >= 0)
        OnEdit();
}

void CPaletteConfigDlg::OnEdit()
{
    // The index is brought into range before it is used to address the table.
    if (m_nSelected < 0 || m_nSelected > 255)
        m_nSelected = 0;
    PaletteTable& table = GetPalette();
    // An entry takes four bytes, red, green, blue and a flag: cell 18 starts at byte 72.
    const auto at = static_cast<std::size_t>(m_nSelected) * 4;
    // A flagged entry starts the dialog from black.
    COLORREF color = table[at + 3] != 0 ? RGB(0, 0, 0) : PaletteColor(table, m_nSelected);
    if (!DialogOpeners::ChooseSystemColor(this, &color))
        return;
    table[at] = GetRValue(color);
    table[at + 1] = GetGValue(color);
    table[at + 2] = GetBValue(color);
    // Clearing the flag makes the entry count as the colour just chosen; left set, the next edit
    // would start from black again.
    table[at + 3] = 0;
    update(m_grid);
}

void CPaletteConfigDlg::OnSave()
{
    DialogOpeners::FileRequest request;
    request.save = true;
    request.title = QStringLiteral("ﾊﾟﾚｯﾄﾌｧｲﾙの保存");
    request.folder = QString::fromStdString(GetAppServices().GetWorkFolder());
    request.filter = kFilter;
    request.defaultSuffix = QStringLiteral("PAL");
    const QString path = DialogOpeners::AskFileName(this, request);
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    // A file written here stays even if the editor is cancelled afterwards, since done restores
    // the table alone.
    if (!SavePaletteFile(path.toStdString()))
        DialogOpeners::ShowMessage(this, QStringLiteral("パレットファイルを保存できませんでした。"));
}

void CPaletteConfigDlg::OnLoad()
{
    DialogOpeners::FileRequest request;
    request.title = QStringLiteral("ﾊﾟﾚｯﾄﾌｧｲﾙの読込");
    request.folder = QString::fromStdString(GetAppServices().GetWorkFolder());
    request.filter = kFilter;
    request.defaultSuffix = QStringLiteral("PAL");
    const QString path = DialogOpeners::AskFileName(this, request);
    if (path.isEmpty())
        return;
    LoadPaletteFile(path.toStdString());
    update(m_grid);
}

// Takes the same road as OnLoad, with a fixed path in place of the question.
void CPaletteConfigDlg::OnDefault()
{
    LoadPaletteFile(DefaultPalettePath());
    update(m_grid);
}
