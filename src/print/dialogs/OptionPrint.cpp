/*
 * Runs the print options page: the number of copies, split printing over a grid of tiles, the
 * choice of sheets, and checks of the printer and its paper. UpdateData moves values between
 * controls and members through DoDataExchange; handlers then clamp the grid and page range, turn
 * them into the flags in m_bTileSelected and repaint the preview. The order matters: m_nTotalPages
 * has to be current before the page range is clamped, and the range before the flags are derived.
 * An event filter paints the preview and turns clicks into tile toggles, both using the layout
 * from PreviewGrid. FillSplitPrintInfo copies the finished split settings out.
 */
#include "print/dialogs/OptionPrint.h"

#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/math/MulDiv.h"
#include "platform/printer/PrinterSystem.h"
#include "print/PrinterState.h"
#include "print/dialogs/PrintSetupDlg.h"
#include "ui/DataExchange.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kPrinterNameId = 1195;
constexpr int kCopiesId = 1205;
constexpr int kCopiesSpinId = 1207;
constexpr int kSplitId = 1659;
constexpr int kRowsId = 1065;
constexpr int kColumnsId = 1066;
constexpr int kRowsSpinId = 1778;
constexpr int kColumnsSpinId = 1779;
constexpr int kFrameId = 1782;
constexpr int kCropMarksId = 1781;
constexpr int kOverlapId = 1780;
constexpr int kRangeAllId = 1783;
constexpr int kRangePagesId = 1784;
constexpr int kRangeSelectedId = 1785;
constexpr int kFromId = 1067;
constexpr int kToId = 1068;
constexpr int kFromSpinId = 1788;
constexpr int kToSpinId = 1789;
constexpr int kSelectAllId = 1055;
constexpr int kClearAllId = 1056;
constexpr int kSheetChoiceId = 1831;
constexpr int kMaxCopies = 999;
// Side of the square tile array, and so the upper limit for rows and for columns. The flag of
// column c, row r is at c * kTiles + r whatever the current grid size, so changing the grid does
// not move flags.
constexpr int kTiles = SPLIT_PRINT_INFO::kMaxTiles;

// Enabled together with split printing. The bare numbers are the ids of the labels beside the
// edits. The page edits and the two selection buttons are left out because they also depend on the
// chosen range.
constexpr int kSplitControls[] = {
    1774, kRowsId,  kRowsSpinId,  1776,       1775,        kColumnsId,    kColumnsSpinId,
    1777, kFrameId, kCropMarksId, kOverlapId, kRangeAllId, kRangePagesId, kRangeSelectedId};
// Usable only while split printing is on and the page range (m_nRange 1) is chosen.
constexpr int kRangeControls[] = {kFromId, kFromSpinId, 1786, kToId, kToSpinId, 1787};

// The printer paper codes the form's standard-paper codes stand for.
struct PaperPair
{
    // Paper code as the printer settings report it.
    int devMode;
    // Code compared with the form's m_nPaperCode. A printer paper without an entry here is judged
    // by its measured size instead.
    int form;
};
constexpr PaperPair kPaperTable[] = {
    {platform::DMPAPER_A3, 1}, {platform::DMPAPER_A4, 2}, {platform::DMPAPER_A5, 3},
    {platform::DMPAPER_B4, 4}, {platform::DMPAPER_B5, 5}, {platform::DMPAPER_JAPANESE_POSTCARD, 6},
    {platform::DMPAPER_A2, 8},
};

constexpr char kNoPrinterText[] = "プリンタ情報が取得できませんでした";
constexpr char kPaperQuestion[] = "プリンタの用紙設定が合っていない可能性があります。\n印刷を行いますか？";
constexpr char kSheetChoiceNote[] =
    "印刷する全てのシートの用紙（型番、置き方）が同じ場合に、指定してください。"
    "\n異なる用紙のシートが含まれる場合は、正しく印刷されませんので、ご注意ください。";

// The decimal number at the start of text, as the C library reads it; 0 when there is none.
int LeadingInt(const QString& text)
{
    // Characters outside Latin-1 do not survive as digits, so full-width digits end the number:
    // "12abc" gives 12, while an empty text gives 0.
    const QByteArray bytes = text.toLatin1();
    const long value = std::strtol(bytes.constData(), nullptr, 10);
    // The clamp keeps the narrowing from long to int from changing the value, even when strtol has
    // stopped at the limit of long.
    return static_cast<int>(std::clamp<long>(value, -1000000, 1000000));
}

// Returns the widget so that it can be tagged and added to a layout in one expression. The id is
// what GetDlgItem and the data exchange use to find the control, so a control without it drops out
// of both.
QWidget* WithId(QWidget* widget, int id)
{
    CPropertyPage::SetControlId(widget, id);
    return widget;
}

QLabel* Label(const QString& text, int id, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // With id 0 the label stays untagged.
    if (id != 0)
        CPropertyPage::SetControlId(label, id);
    return label;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

// An arrow steps from what the edit shows, which the user may have typed.
void FollowBuddy(CSpinButtonCtrl* spin, QLineEdit* buddy)
{
    QObject::connect(spin, &CSpinButtonCtrl::deltaPos, spin, [spin, buddy](int, int, bool*) {
        // SetPos may rewrite the buddy's text. Blocking its signals keeps that from being handled
        // as typing before the step itself has been made.
        const QSignalBlocker blocker(buddy);
        spin->SetPos(LeadingInt(buddy->text()));
    });
}

} // namespace

COptionPrint::COptionPrint(PrinterState& printerState, platform::PrinterSystem& printers, QWidget* parent)
    : CPropertyPage(QStringLiteral("印刷オプション"), parent), m_printerState(printerState),
      m_printers(printers)
{
    BuildControls();
}

void COptionPrint::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("プリンタ:"), this));
    printerRow->addWidget(WithId(new QLabel(this), kPrinterNameId), 1);
    printerRow->addWidget(new QLabel(QStringLiteral("部数:"), this));
    auto* copies = new QLineEdit(this);
    copies->setMaximumWidth(60);
    printerRow->addWidget(WithId(copies, kCopiesId));
    auto* copiesSpin = new CSpinButtonCtrl(this);
    copiesSpin->SetBuddy(copies, true);
    FollowBuddy(copiesSpin, copies);
    printerRow->addWidget(WithId(copiesSpin, kCopiesSpinId));
    layout->addLayout(printerRow);

    auto* split = new QGroupBox(this);
    auto* grid = new QGridLayout(split);
    auto* splitCheck = new QCheckBox(QStringLiteral("分割印刷をする"), split);
    grid->addWidget(WithId(splitCheck, kSplitId), 0, 0, 1, 4);
    // Adds one line of the grid size, label, edit, spin button and unit, and returns the edit so
    // that its textChanged can be connected below.
    const auto countRow = [&](int row, const QString& name, int labelId, int editId, int spinId, int unitId) {
        grid->addWidget(Label(name, labelId, split), row, 0);
        auto* edit = new QLineEdit(split);
        edit->setMaximumWidth(50);
        grid->addWidget(WithId(edit, editId), row, 1);
        auto* spin = new CSpinButtonCtrl(split);
        spin->SetBuddy(edit, true);
        FollowBuddy(spin, edit);
        grid->addWidget(WithId(spin, spinId), row, 2);
        grid->addWidget(Label(QStringLiteral("枚"), unitId, split), row, 3);
        return edit;
    };
    auto* rows = countRow(1, QStringLiteral("縦"), 1774, kRowsId, kRowsSpinId, 1776);
    auto* columns = countRow(2, QStringLiteral("横"), 1775, kColumnsId, kColumnsSpinId, 1777);
    auto* frame = new QCheckBox(QStringLiteral("枠を印刷する"), split);
    auto* marks = new QCheckBox(QStringLiteral("トンボをつける"), split);
    auto* overlap = new QCheckBox(QStringLiteral("重ね領域を有効とする"), split);
    grid->addWidget(WithId(frame, kFrameId), 3, 0, 1, 4);
    grid->addWidget(WithId(marks, kCropMarksId), 4, 0, 1, 4);
    grid->addWidget(WithId(overlap, kOverlapId), 5, 0, 1, 4);
    auto* all = new QRadioButton(QStringLiteral("全て"), split);
    auto* pages = new QRadioButton(QStringLiteral("ページ指定"), split);
    auto* selected = new QRadioButton(QStringLiteral("選択した部分"), split);
    grid->addWidget(WithId(all, kRangeAllId), 6, 0, 1, 4);
    grid->addWidget(WithId(pages, kRangePagesId), 7, 0, 1, 4);
    auto* from = new QLineEdit(split);
    auto* to = new QLineEdit(split);
    auto* fromSpin = new CSpinButtonCtrl(split);
    auto* toSpin = new CSpinButtonCtrl(split);
    fromSpin->SetBuddy(from, true);
    toSpin->SetBuddy(to, true);
    FollowBuddy(fromSpin, from);
    FollowBuddy(toSpin, to);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(WithId(from, kFromId));
    rangeRow->addWidget(WithId(fromSpin, kFromSpinId));
    rangeRow->addWidget(Label(QStringLiteral("ページから"), 1786, split));
    rangeRow->addWidget(WithId(to, kToId));
    rangeRow->addWidget(WithId(toSpin, kToSpinId));
    rangeRow->addWidget(Label(QStringLiteral("ページまで"), 1787, split));
    grid->addLayout(rangeRow, 8, 0, 1, 4);
    grid->addWidget(WithId(selected, kRangeSelectedId), 9, 0, 1, 4);
    auto* selectAll = new QPushButton(QStringLiteral("全て選択"), split);
    auto* clearAll = new QPushButton(QStringLiteral("全て解除"), split);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(WithId(selectAll, kSelectAllId));
    selectRow->addWidget(WithId(clearAll, kClearAllId));
    grid->addLayout(selectRow, 10, 0, 1, 4);
    auto* preview = new QFrame(split);
    preview->setFrameShape(QFrame::Box);
    preview->setMinimumSize(220, 170);
    // The frame is a plain QFrame; its painting and its mouse presses are handled in eventFilter.
    preview->installEventFilter(this);
    grid->addWidget(WithId(preview, kPreviewId), 0, 4, 11, 1);
    layout->addWidget(split);

    auto* choice = new QComboBox(this);
    // The order of the entries gives the values of m_nSheetChoice: 0 for every sheet, 1 for the
    // current one, 2 for the ticked ones.
    choice->addItems({QStringLiteral("全てのシートを印刷"), QStringLiteral("現在のシートを印刷"),
                      QStringLiteral("チェックしたシートを印刷")});
    layout->addWidget(WithId(choice, kSheetChoiceId));
    layout->addStretch(1);

    // clicked is emitted for user actions but not when code sets the check state, so writing the
    // members back to the buttons does not run these handlers.
    connect(splitCheck, &QCheckBox::clicked, this, &COptionPrint::OnSplitPrint);
    connect(pages, &QRadioButton::clicked, this, &COptionPrint::OnRangePages);
    connect(all, &QRadioButton::clicked, this, &COptionPrint::OnRangeChanged);
    connect(selected, &QRadioButton::clicked, this, &COptionPrint::OnRangeChanged);
    // textChanged, unlike clicked, is also emitted when code sets the text. The handlers of these
    // four edits therefore test m_bRefreshing.
    connect(rows, &QLineEdit::textChanged, this, &COptionPrint::OnRowsChanged);
    connect(columns, &QLineEdit::textChanged, this, &COptionPrint::OnColumnsChanged);
    connect(from, &QLineEdit::textChanged, this, &COptionPrint::OnPageRangeChanged);
    connect(to, &QLineEdit::textChanged, this, &COptionPrint::OnPageRangeChanged);
    connect(selectAll, &QPushButton::clicked, this, &COptionPrint::OnSelectAll);
    connect(clearAll, &QPushButton::clicked, this, &COptionPrint::OnClearAll);
    connect(choice, &QComboBox::activated, this, &COptionPrint::OnSheetChoiceChanged);
}

// Serves both directions of UpdateData. Rows, columns and page numbers travel as text, so an empty
// or half-typed edit still reaches the handlers, which read it with LeadingInt and clamp it. The
// counts derived from them, such as m_nRows and m_nTotalPages, are not exchanged and have to be
// set by the handlers.
void COptionPrint::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kPrinterNameId, m_strPrinterName);
    dx.Text(kCopiesId, m_nCopies);
    dx.MinMax(kCopiesId, m_nCopies, 1, kMaxCopies);
    dx.Check(kSplitId, m_bSplitPrint);
    dx.Text(kRowsId, m_strRows);
    dx.Text(kColumnsId, m_strColumns);
    dx.Check(kFrameId, m_bPrintFrame);
    dx.Check(kCropMarksId, m_bCropMarks);
    dx.Check(kOverlapId, m_bOverlap);
    // Three buttons starting at kRangeAllId: m_nRange is 0 for all pages, 1 for a page range, 2
    // for tiles picked in the preview.
    dx.Radio(kRangeAllId, 3, m_nRange);
    dx.Text(kFromId, m_strFromPage);
    dx.Text(kToId, m_strToPage);
    dx.ComboIndex(kSheetChoiceId, m_nSheetChoice);
}

bool COptionPrint::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Windows 9x allowed only 2 x 2; no such system here.
    m_nMaxColumns = kTiles;
    m_nMaxRows = kTiles;
    SetSpinRange(kCopiesSpinId, 1, kMaxCopies);
    SetSpinRange(kRowsSpinId, 1, m_nMaxRows);
    SetSpinRange(kColumnsSpinId, 1, m_nMaxColumns);
    // Starts on the current sheet. The last choice is set to match, so that picking this entry
    // first counts as no change.
    m_nSheetChoice = 1;
    m_nLastSheetChoice = 1;
    UpdateControls();
    UpdatePageSpins();
    UpdateSelection();
    UpdateData(false);
    RepaintPreview();
    return true;
}

// Split printing can be switched on only for a form of the group named here that is also a plain
// sheet; without a document it is refused.
bool COptionPrint::IsSplitAllowed() const
{
    if (!m_pDoc)
        return false;
    const CFormData& form = m_pDoc->m_formData;
    return platform::ToUnicode(form.m_strGroupName) == QStringLiteral("定型") && form.IsPlainSheet();
}

// Derives the enabled state from m_bSplitPrint and m_nRange, so both have to be read from the
// controls first. IsSplitAllowed governs the check box alone; the other split controls follow its
// current state.
void COptionPrint::UpdateControls()
{
    const bool split = m_bSplitPrint != 0;
    if (QWidget* check = GetDlgItem(kSplitId))
        check->setEnabled(IsSplitAllowed());
    for (int id : kSplitControls) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(split);
    }
    for (int id : kRangeControls) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(split && m_nRange == 1);
    }
    for (int id : {kSelectAllId, kClearAllId}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(split && m_nRange == 2);
    }
    if (QWidget* choice = GetDlgItem(kSheetChoiceId))
        choice->setVisible(m_bShowSheetChoice != 0);
}

// Sets the limits of a spin button without disturbing its edit. The text is saved and put back
// around SetRange, and the edit's signals are blocked, so a new limit neither replaces what the
// user typed nor sets off another change handler.
void COptionPrint::SetSpinRange(int spinId, int lower, int upper)
{
    auto* spin = Item<CSpinButtonCtrl>(spinId);
    if (!spin)
        return;
    // An id other than the first four is taken as the spin button of the last page.
    const int editId = spinId == kCopiesSpinId    ? kCopiesId
                       : spinId == kRowsSpinId    ? kRowsId
                       : spinId == kColumnsSpinId ? kColumnsId
                       : spinId == kFromSpinId    ? kFromId
                                                  : kToId;
    auto* edit = Item<QLineEdit>(editId);
    const QSignalBlocker blocker(edit);
    const QString text = edit->text();
    spin->SetRange(lower, upper);
    edit->setText(text);
}

// To be called whenever m_nTotalPages changes, as both page edits run from 1 to that number.
void COptionPrint::UpdatePageSpins()
{
    SetSpinRange(kFromSpinId, 1, m_nTotalPages);
    SetSpinRange(kToSpinId, 1, m_nTotalPages);
}

// Writes the members to the controls with m_bRefreshing raised, so the resulting textChanged
// signals return at once instead of reading back a half-written page. The guard restores the flag
// on leaving.
void COptionPrint::Refresh()
{
    const QScopedValueRollback guard(m_bRefreshing, true);
    UpdateData(false);
}

// Brings the tile flags into line with the grid and the range. Ticks set by hand (m_nRange 2) are
// kept inside the grid and cleared outside it, so a tile that leaves the grid and returns comes
// back unticked. In the other modes the flags are rebuilt from m_nFromPage and m_nToPage.
void COptionPrint::UpdateSelection()
{
    if (m_nRange == 2) {
        for (int c = 0; c < kTiles; ++c) {
            for (int r = 0; r < kTiles; ++r) {
                if (r >= m_nRows || c >= m_nColumns)
                    m_bTileSelected[c * kTiles + r] = 0;
            }
        }
        return;
    }
    if (m_nRange == 0) {
        m_nFromPage = 1;
        m_nToPage = m_nTotalPages;
    }
    int page = 1;
    // Pages are numbered along the rows although the flags are stored by column. With 2 rows, 3
    // columns and pages 2 to 4, the ticks go to columns 1 and 2 of row 0 and column 0 of row 1.
    for (int r = 0; r < kTiles; ++r) {
        for (int c = 0; c < kTiles; ++c) {
            int& tile = m_bTileSelected[c * kTiles + r];
            if (r >= m_nRows || c >= m_nColumns) {
                tile = 0;
                continue;
            }
            tile = page >= m_nFromPage && page <= m_nToPage ? 1 : 0;
            ++page;
        }
    }
}

// Turns the two page texts into numbers within 1 to m_nTotalPages, with the first not above the
// last. With 6 pages, "5" to "9" becomes 5 to 6, and "5" to "3" becomes 3 to 3. The texts are
// rewritten only if a number had to change, so a valid entry is left as typed.
void COptionPrint::ClampPageRange()
{
    if (m_nRange != 1)
        return;
    const int typedFrom = LeadingInt(m_strFromPage);
    const int typedTo = LeadingInt(m_strToPage);
    // The inner max keeps the upper bound at 1 or more, since std::clamp requires that its bounds
    // are not reversed.
    int from = std::clamp(typedFrom, 1, std::max(m_nTotalPages, 1));
    const int to = std::clamp(typedTo, 1, std::max(m_nTotalPages, 1));
    if (from > to)
        from = to;
    m_nFromPage = from;
    m_nToPage = to;
    if (from != typedFrom || to != typedTo) {
        m_strFromPage = QString::number(from);
        m_strToPage = QString::number(to);
        Refresh();
    }
}

// Takes a typed row or column count. Signals that arrive before the page is initialised, while it
// is hidden, or during Refresh are dropped, because the edits then do not hold a user's entry.
void COptionPrint::OnGridCountChanged(bool rows)
{
    if (!IsInitialised() || !isVisible() || m_bRefreshing)
        return;
    if (!UpdateData(true))
        return;
    QString& text = rows ? m_strRows : m_strColumns;
    const int maximum = rows ? m_nMaxRows : m_nMaxColumns;
    const int typed = LeadingInt(text);
    const int count = std::clamp(typed, 1, maximum);
    if (count != typed) {
        // Rewritten, then taken as if typed so.
        text = QString::number(count);
        Refresh();
    }
    // The total uses the new count and the other side as last accepted: with 3 columns, typing 2
    // rows gives 6 pages. The calls below depend on it.
    if (rows) {
        m_nTotalPages = count * m_nColumns;
        m_nRows = count;
    } else {
        m_nTotalPages = count * m_nRows;
        m_nColumns = count;
    }
    ClampPageRange();
    UpdatePageSpins();
    UpdateSelection();
    RepaintPreview();
}

void COptionPrint::OnRowsChanged()
{
    OnGridCountChanged(true);
}

void COptionPrint::OnColumnsChanged()
{
    OnGridCountChanged(false);
}

// Either way the check box goes, the split starts afresh as a single page with its options off.
// The members are read first so that the new check state and the other entries on the page survive
// the Refresh.
void COptionPrint::OnSplitPrint()
{
    UpdateData(true);
    m_nTotalPages = m_nRows = m_nColumns = 1;
    m_nFromPage = m_nToPage = 1;
    m_strRows = m_strColumns = m_strFromPage = m_strToPage = QStringLiteral("1");
    m_bPrintFrame = m_bCropMarks = m_bOverlap = 0;
    m_nRange = 0;
    Refresh();
    UpdateControls();
    UpdatePageSpins();
    UpdateSelection();
    RepaintPreview();
}

// Choosing the page range starts it at the whole grid. ClampPageRange reads the texts set here and
// fills in m_nFromPage and m_nToPage; it acts because UpdateData has just set m_nRange to 1.
void COptionPrint::OnRangePages()
{
    UpdateData(true);
    m_strFromPage = QStringLiteral("1");
    m_strToPage = QString::number(m_nTotalPages);
    Refresh();
    ClampPageRange();
    UpdateControls();
    UpdatePageSpins();
    UpdateSelection();
    RepaintPreview();
}

// Switching to hand-picked tiles keeps the ticks of the previous range as a starting point, since
// UpdateSelection then clears just those outside the grid.
void COptionPrint::OnRangeChanged()
{
    UpdateData(true);
    UpdateControls();
    UpdatePageSpins();
    UpdateSelection();
    RepaintPreview();
}

void COptionPrint::OnPageRangeChanged()
{
    if (!IsInitialised() || !isVisible() || m_bRefreshing)
        return;
    UpdateData(true);
    ClampPageRange();
    UpdateSelection();
    RepaintPreview();
}

void COptionPrint::OnSelectAll()
{
    // The whole array is cleared first, so no flag outside the current grid stays set.
    std::fill(std::begin(m_bTileSelected), std::end(m_bTileSelected), 0);
    for (int c = 0; c < m_nColumns; ++c) {
        for (int r = 0; r < m_nRows; ++r)
            m_bTileSelected[c * kTiles + r] = 1;
    }
    RepaintPreview();
}

void COptionPrint::OnClearAll()
{
    std::fill(std::begin(m_bTileSelected), std::end(m_bTileSelected), 0);
    RepaintPreview();
}

void COptionPrint::OnSheetChoiceChanged()
{
    UpdateData(true);
    // activated is also emitted when the same entry is picked again, so the note appears only on a
    // real change, and not for the current sheet.
    const bool changed = m_nSheetChoice != m_nLastSheetChoice;
    m_nLastSheetChoice = m_nSheetChoice;
    if (changed && m_nSheetChoice != 1)
        DialogOpeners::ShowMessage(this, QString::fromUtf8(kSheetChoiceNote));
}

void COptionPrint::RepaintPreview()
{
    // update() only queues a paint event, which eventFilter then handles; several calls in a row
    // may end in one painting.
    if (QWidget* preview = GetDlgItem(kPreviewId))
        preview->update();
}

// Finds the largest cell with the sheet's proportions that fits the grid into the client area less
// 5 pixels a side, and centres the grid. For a 220 x 170 client, 2 x 2 tiles and a sheet half as
// wide as high, the space per cell is 105 x 80, the cell becomes 40 x 80, and the grid starts at
// 70, 5. Painting and clicking both call this, which keeps a click on the tile the user sees.
COptionPrint::Grid COptionPrint::PreviewGrid(const QRect& client) const
{
    const QRect area = client.adjusted(5, 5, -5, -5);
    const int rows = std::max(m_nRows, 1);
    const int columns = std::max(m_nColumns, 1);
    Grid grid;
    grid.cellHeight = area.height() / rows;
    grid.cellWidth = area.width() / columns;
    // Without a document the cells are square.
    const int pw = m_pDoc ? RoundHalfAway(m_pDoc->m_formData.m_dSheetWidth) : 1;
    const int ph = m_pDoc ? RoundHalfAway(m_pDoc->m_formData.m_dSheetHeight) : 1;
    const int width = platform::MulDiv(grid.cellHeight, pw, ph);
    if (width < grid.cellWidth)
        grid.cellWidth = width;
    else
        grid.cellHeight = platform::MulDiv(grid.cellWidth, ph, pw);
    // A form without a side would give empty cells, which the click divides by.
    grid.cellWidth = std::max(grid.cellWidth, 1);
    grid.cellHeight = std::max(grid.cellHeight, 1);
    grid.left = area.left() + (area.width() - grid.cellWidth * columns) / 2;
    grid.top = area.top() + (area.height() - grid.cellHeight * rows) / 2;
    return grid;
}

QRect COptionPrint::TileRect(const QRect& client, int column, int row) const
{
    const Grid grid = PreviewGrid(client);
    return QRect(grid.left + column * grid.cellWidth, grid.top + row * grid.cellHeight, grid.cellWidth,
                 grid.cellHeight);
}

void COptionPrint::PaintPreview(QPainter& painter, const QRect& client) const
{
    const QRect inner = client.adjusted(1, 1, -1, -1);
    painter.save();
    painter.setClipRect(inner);
    painter.fillRect(inner, Qt::white);
    const Grid grid = PreviewGrid(client);
    painter.setPen(QPen(Qt::black, 0));
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            const QRect cell = TileRect(client, c, r);
            const bool ticked = m_bTileSelected[c * kTiles + r] != 0;
            painter.setBrush(ticked ? QColor(255, 255, 255) : QColor(128, 128, 128));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's size each
            // way, so the rectangle is shrunk to keep the outline inside its own cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine,
                             QString::asprintf("%2d", r * m_nColumns + c + 1) + QStringLiteral("ページ"));
        }
    }
    // The dotted red frame covers n by n cells, centred in the grid, and so has the proportions of
    // one sheet. With 2 rows and 3 columns n is 2, and the frame starts half a cell in from the
    // left.
    const int n = std::min(m_nRows, m_nColumns);
    const int left = grid.left + (m_nColumns - n) * grid.cellWidth / 2;
    const int top = grid.top + (m_nRows - n) * grid.cellHeight / 2;
    const QRect square = QRect(left, top, n * grid.cellWidth, n * grid.cellHeight).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(QColor(255, 0, 0), 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
    painter.restore();
}

void COptionPrint::OnLButtonDown(const QPoint& point)
{
    if (m_nRange != 2)
        return;
    const QWidget* preview = GetDlgItem(kPreviewId);
    if (!preview)
        return;
    const Grid grid = PreviewGrid(preview->rect());
    const int dx = point.x() - grid.left;
    const int dy = point.y() - grid.top;
    // Tested before dividing, because integer division rounds towards zero and would count a click
    // just left of or above the grid as column or row 0.
    if (dx < 0 || dy < 0)
        return;
    const int column = dx / grid.cellWidth;
    const int row = dy / grid.cellHeight;
    if (column >= m_nColumns || row >= m_nRows)
        return;
    int& tile = m_bTileSelected[column * kTiles + row];
    tile = tile != 0 ? 0 : 1;
    RepaintPreview();
}

bool COptionPrint::eventFilter(QObject* watched, QEvent* event)
{
    auto* preview = qobject_cast<QWidget*>(watched);
    if (!preview || GetControlId(preview) != kPreviewId)
        return CPropertyPage::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(preview);
        PaintPreview(painter, preview->rect());
        // Returning true ends the event here, so the QFrame does not paint over the preview.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLButtonDown(mouse->position().toPoint());
    }
    return CPropertyPage::eventFilter(watched, event);
}

// Gives info its default values first, so nothing from an earlier job remains. A split of one page
// counts as no split and leaves those defaults.
void COptionPrint::FillSplitPrintInfo(SPLIT_PRINT_INFO& info) const
{
    info = SPLIT_PRINT_INFO{};
    if (m_bSplitPrint == 0 || (m_nColumns <= 1 && m_nRows <= 1))
        return;
    info.enabled = 1;
    info.tileColumn = -1;
    info.tileRow = -1;
    info.columns = m_nColumns;
    info.rows = m_nRows;
    info.frame = m_bPrintFrame;
    info.cropMarks = m_bCropMarks;
    info.overlap = m_bOverlap;
    // Copied as it is, so a reader of info.selection has to index it by column too: column *
    // kMaxTiles + row.
    std::copy(std::begin(m_bTileSelected), std::end(m_bTileSelected), std::begin(info.selection));
}

// Brings the printer name up to date and returns 1, or reports the failure and returns 0. The
// default settings are copied into m_pPrintDialog unless there is none or it is the defaults
// object itself. The name goes only into the member; the caller has to write it to the control.
int COptionPrint::CheckPrinterInfo()
{
    platform::PrinterSetup* defaults = m_printers.GetPrinterDefaults();
    const bool filled = defaults && (!m_pPrintDialog || m_pPrintDialog == defaults ||
                                     m_pPrintDialog->TakeSettingsOf(*defaults));
    if (!filled) {
        DialogOpeners::ShowMessage(this, QString::fromUtf8(kNoPrinterText));
        return 0;
    }
    const platform::PrinterSetup& printer = m_pPrintDialog ? *m_pPrintDialog : *defaults;
    m_strPrinterName = platform::ToUnicode(printer.GetDeviceName());
    // The PDF writer has no name of its own.
    if (m_strPrinterName.isEmpty())
        m_strPrinterName = QStringLiteral("PDF");
    return 1;
}

// Reads paper code and orientation from the source that belongs to the printer kind. On false both
// outputs are left as they were.
bool COptionPrint::GetDevModePaper(int& paperCode, int& orientation) const
{
    std::optional<platform::PrinterPaper> paper;
    switch (m_printerState.GetPrinterKind()) {
    case PRINTER_KIND_EPSON:
        paper = m_printerState.GetEpsonExt().GetDevMode();
        break;
    case PRINTER_KIND_BJ:
        paper = m_printerState.GetBJPrinterInfo().GetDevModeCopy();
        break;
    default:
        if (const platform::PrinterSetup* defaults = m_printers.GetPrinterDefaults())
            paper = defaults->GetPaper();
        break;
    }
    if (!paper)
        return false;
    paperCode = paper->paperCode;
    orientation = paper->orientation;
    return true;
}

// Measures the whole sheet in tenths of a millimetre. Returns 1 when measured, 0 with both sizes
// at 0 when the device reports no usable size, and -1 with the outputs untouched when no device
// context could be made.
int COptionPrint::MeasurePaper(int& width, int& height) const
{
    platform::DeviceContext dc;
    const bool made = m_printerState.GetPrinterKind() == PRINTER_KIND_STANDARD && m_pPrintDialog
                          ? m_pPrintDialog->CreatePrinterDC(dc)
                          : m_printerState.CreatePrinterDC(dc);
    if (!made)
        return -1;
    width = height = 0;
    const int physicalWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    const int physicalHeight = dc.GetDeviceCaps(PHYSICALHEIGHT);
    if (physicalWidth < 1 || physicalHeight < 1)
        return 0;
    // An inch is 254 tenths of a millimetre: 1200 dots at 600 per inch give 508, that is 50.8 mm.
    width = platform::MulDiv(physicalWidth, 254, dc.GetDeviceCaps(LOGPIXELSX));
    height = platform::MulDiv(physicalHeight, 254, dc.GetDeviceCaps(LOGPIXELSY));
    return 1;
}

bool COptionPrint::AskPaperMismatch()
{
    return DialogOpeners::AskYesNo(this, QString::fromUtf8(kPaperQuestion));
}

// Returns 1 to go on printing and 0 to stop. A matching standard paper code is settled by
// orientation alone; otherwise the measured size is compared. A mismatch leaves the decision to
// the user, and 1 is also returned when the check is off or there is no document.
int COptionPrint::CheckPaper()
{
    if (m_bCheckPaper == 0 || !m_pDoc)
        return 1;
    const CFormData& form = m_pDoc->m_formData;
    const bool upright = m_pDoc->m_nOrientation != 0;
    int paperCode = 0;
    int orientation = 0;
    if (GetDevModePaper(paperCode, orientation)) {
        const auto pair = std::find_if(std::begin(kPaperTable), std::end(kPaperTable),
                                       [paperCode](const PaperPair& p) { return p.devMode == paperCode; });
        if (pair != std::end(kPaperTable) && pair->form == form.m_nPaperCode) {
            // An orientation that is neither portrait nor landscape cannot contradict the form, so
            // it passes.
            const bool pass =
                (orientation == platform::DMORIENT_PORTRAIT && upright) ||
                (orientation == platform::DMORIENT_LANDSCAPE && !upright) ||
                (orientation != platform::DMORIENT_PORTRAIT && orientation != platform::DMORIENT_LANDSCAPE);
            return pass || AskPaperMismatch() ? 1 : 0;
        }
    }
    int width = 0;
    int height = 0;
    // Only a missing device context stops here. A result of 0 goes on with a size of 0 x 0, which
    // ordinarily fails the comparison and brings up the question.
    if (MeasurePaper(width, height) < 0) {
        m_printers.ShowWarning(kNoPrinterInfoText);
        return 0;
    }
    // The document's form lies as it is printed (a turned form is stored turned), and so does the
    // paper the printer measures in its orientation.
    const bool fits =
        std::abs(width - form.m_dSheetWidth) <= 10.0 && std::abs(height - form.m_dSheetHeight) <= 10.0;
    return fits || AskPaperMismatch() ? 1 : 0;
}

void COptionPrint::OnPrinterSetup()
{
    // Entries are read before the dialog opens, so that the UpdateData(false) at the end writes
    // them back along with the new printer name. If reading fails, the last accepted values return
    // to the controls and the dialog is not opened.
    if (!UpdateData(true)) {
        UpdateData(false);
        return;
    }
    CPrintSetupDlg dialog(m_printerState, m_printers, this);
    if (dialog.exec() != IDOK)
        return;
    CheckPrinterInfo();
    UpdateData(false);
}
