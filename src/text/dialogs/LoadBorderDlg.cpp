/*
 * Shows a list of outline styles through a fixed grid of 16 preview buttons that acts as a window
 * onto the list. The scroll bar moves m_firstVisible, and a button's slot plus m_firstVisible
 * gives the list index. m_selected is such a list index, not a slot, so the selection survives
 * scrolling. Clicking a preview or deleting an entry copies the selected entry into m_current,
 * which the caller reads afterwards. Save is called on OK, not on cancel.
 */
#include "text/dialogs/LoadBorderDlg.h"

#include "ui/BorderButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Columns are 54 units apart and rows 60, exactly a preview's size, so neighbours touch. Slot 6
// takes column 2 and row 1, at (120, 78).
constexpr int kColumns[4] = {12, 66, 120, 174};
constexpr int kRows[4] = {18, 78, 138, 198};
constexpr QRgb kSampleBackground = 0xFAFAFA;

// Dialog units of the template to pixels of the dialog's font.
class DialogUnits
{
public:
    explicit DialogUnits(const QWidget& w)
        : m_x(QFontMetrics(w.font()).averageCharWidth()), m_y(QFontMetrics(w.font()).height())
    {
    }
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }
    // Multiplying before dividing keeps the fraction until the end: 54 units at an average width
    // of 6 give 54 * 6 / 4 = 81 pixels.
    int X(int v) const { return v * m_x / 4; }
    int Y(int v) const { return v * m_y / 8; }

private:
    int m_x;
    int m_y;
};

} // namespace

CLoadBorderDlg::CLoadBorderDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("フチ取り読み込み・削除"));
    askYesNo = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    BuildControls();
    m_list.Load();
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_names->addItem(QString::fromStdString(m_list.GetAt(i)->name));
    // m_selected starts at 0, so the first entry is fetched here to match it; OK can then be
    // pressed without clicking a preview.
    m_list.GetEntry(0, &m_current);
    SetupScrollBar();
    UpdatePreviews();
    EnableButtons();
}

CLoadBorderDlg::~CLoadBorderDlg() = default;

void CLoadBorderDlg::SetSampleSource(BorderSampleSource* source)
{
    for (CBorderButton* preview : m_previews) {
        preview->m_pSource = source;
        preview->update();
    }
}

void CLoadBorderDlg::BuildControls()
{
    const DialogUnits du(*this);
    setFixedSize(du.X(253), du.Y(305));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("1547"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(du.Rect(11, 16, 218, 243));
    for (int i = 0; i < kPreviewCount; ++i) {
        auto* button = new CBorderButton(this);
        button->setText(QStringLiteral("色パターン%1").arg(i + 1));
        button->setObjectName(QString::number(kFirstPreviewId + i));
        button->setGeometry(du.Rect(kColumns[i % 4], kRows[i / 4], 54, 60));
        connect(button, &QPushButton::clicked, this, [this, i] { SelectPreview(kFirstPreviewId + i); });
        m_previews[i] = button;
    }
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QString::number(kScrollBarId));
    m_scroll->setGeometry(du.Rect(230, 16, 9, 243));
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(4);
    connect(m_scroll, &QScrollBar::valueChanged, this, &CLoadBorderDlg::OnScroll);
    auto makeButton = [&](const QString& text, int id, int x) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::number(id));
        button->setGeometry(du.Rect(x, 270, 50, 21));
        return button;
    };
    m_ok = makeButton(QStringLiteral("OK"), kOkId, 66);
    m_delete = makeButton(QStringLiteral("削除(&D)"), kDeleteId, 120);
    m_cancel = makeButton(QStringLiteral("キャンセル(&C)"), kCancelId, 174);
    // Enter presses "OK"; "削除(&D)" is never pressed by a key alone.
    m_ok->setDefault(true);
    // A push button in a dialog is auto-default unless told otherwise, and would take Enter from
    // OK while it has the focus.
    m_delete->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &CLoadBorderDlg::OnOk);
    connect(m_delete, &QPushButton::clicked, this, &CLoadBorderDlg::OnDelete);
    connect(m_cancel, &QPushButton::clicked, this, &CLoadBorderDlg::reject);
    m_names = new QListWidget(this);
    m_names->setObjectName(QString::number(kListId));
    m_names->setGeometry(du.Rect(12, 18, 54, 60));
    m_names->hide();
    connect(m_names, &QListWidget::currentRowChanged, this, &CLoadBorderDlg::OnNameSelected);
    m_sample = new QWidget(this);
    m_sample->setObjectName(QString::number(kSampleId));
    m_sample->setGeometry(du.Rect(66, 18, 54, 60));
    m_sample->installEventFilter(this);
    m_sample->hide();
}

void CLoadBorderDlg::SetupScrollBar()
{
    const int n = m_list.GetCount();
    // One step is one row of four, and the last position must still reach a partly filled row: 17
    // to 20 entries give 1, 21 give 2.
    m_scroll->setRange(0, n > kPreviewCount ? (n - 13) / 4 : 0);
    m_scroll->setValue(0);
    m_firstVisible = 0;
    m_scroll->setVisible(n > kPreviewCount);
}

void CLoadBorderDlg::UpdatePreviews()
{
    for (int i = 0; i < kPreviewCount; ++i) {
        const int index = m_firstVisible + i;
        CBorderButton* preview = m_previews[i];
        // Near the end of the list the window reaches past the last entry: with 17 entries and
        // m_firstVisible 4 it asks for 4 to 19. A null entry hides its preview.
        const BORDER_ENTRY* entry = m_list.GetAt(index);
        preview->m_pStyle = entry;
        preview->m_nSelected = index == m_selected;
        preview->setVisible(entry != nullptr);
        preview->update();
    }
}

void CLoadBorderDlg::EnableButtons()
{
    // The count is tested too because m_selected keeps its old value when the last entry is
    // deleted.
    const bool usable = m_selected >= 0 && m_list.GetCount() > 0;
    m_ok->setEnabled(usable);
    m_delete->setEnabled(usable);
}

void CLoadBorderDlg::CopySelected()
{
    m_list.GetEntry(m_selected, &m_current);
}

void CLoadBorderDlg::SelectPreview(int id)
{
    const int index = m_firstVisible + (id - kFirstPreviewId);
    if (index == m_selected)
        return;
    // The old selection may be scrolled out of view, and then no button carries its mark: entry 2
    // with m_firstVisible 8 gives -6. UpdatePreviews sets the marks again from m_selected after a
    // scroll.
    const int old = m_selected - m_firstVisible;
    if (old >= 0 && old < kPreviewCount) {
        m_previews[old]->m_nSelected = 0;
        m_previews[old]->update();
    }
    m_selected = index;
    m_previews[id - kFirstPreviewId]->m_nSelected = 1;
    m_previews[id - kFirstPreviewId]->update();
    CopySelected();
    m_sample->update();
}

void CLoadBorderDlg::OnScroll(int position)
{
    if (position * 4 == m_firstVisible)
        return;
    // Moving by whole rows keeps each entry in its column; position 2 shows entries 8 to 23.
    m_firstVisible = position * 4;
    UpdatePreviews();
}

void CLoadBorderDlg::OnDelete()
{
    if (!askYesNo(QStringLiteral(
            "選択されているフチ取りを削除します。\n削除したフチ取りは元に戻せません。\n削除しますか？")))
        return;
    m_list.RemoveAt(m_selected);
    // Deleting the last entry moves the selection back by one: with 5 entries and index 4
    // selected, 4 remain and index 3 is selected. Otherwise the index stays, and the buttons go by
    // the count if the list is now empty.
    if (m_selected >= m_list.GetCount() && m_list.GetCount() > 0)
        m_selected = m_list.GetCount() - 1;
    EnableButtons();
    CopySelected();
    // The previews still hold entry pointers taken before the removal, so they must be fetched
    // again before the next repaint.
    UpdatePreviews();
    m_sample->update();
}

void CLoadBorderDlg::OnOk()
{
    // The dialog still ends with OK: the chosen style is applied, only the list is not kept.
    if (!m_list.Save())
        showMessage(QStringLiteral("「Border.dat」を保存できませんでした。"));
    QDialog::accept();
}

void CLoadBorderDlg::OnNameSelected(int row)
{
    m_list.GetEntry(row, &m_current);
}

bool CLoadBorderDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_sample || event->type() != QEvent::Paint)
        return QDialog::eventFilter(watched, event);
    QPainter painter(m_sample);
    const bool selected = m_selected >= 0 && m_selected < m_list.GetCount();
    // One pixel is left unpainted on each side. QColor ignores the alpha of a QRgb, so the sample
    // colour is opaque although its top byte is zero.
    painter.fillRect(m_sample->rect().adjusted(1, 1, -1, -1),
                     selected ? QColor(kSampleBackground) : palette().color(QPalette::Button));
    // True ends the event here; the widget's own paint handler does not run.
    return true;
}
