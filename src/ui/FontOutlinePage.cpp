/*
 * Edits the outline settings of a text style directly in m_style, in one of three modes: several
 * rings outside the letters (0), a single outline (1) or none (2). The width field, slider and
 * colour button are shared: they show the selected ring in mode 0 and the outline in mode 1, and
 * StoreWidth writes them back to whichever applies. Ring changes update m_style first, then the
 * list, then the preview. m_bWriting marks values written by the page itself, so that the width,
 * slider and row handlers skip them. Whole settings can also be stored and loaded as a
 * BORDER_ENTRY.
 */
#include "ui/FontOutlinePage.h"

#include "text/BorderDataMng.h"
#include "text/dialogs/LoadBorderDlg.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"
#include "ui/IconButton.h"
#include "ui/SpinButtonCtrl.h"
#include "ui/TextSheetIcons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kAdd = 1195;
constexpr int kDelete = 1141;
constexpr int kDeleteOthers = 1142;
constexpr int kInward = 1792;
constexpr int kOutward = 1793;
constexpr int kRegister = 1055;
constexpr int kLoad = 1060;
// Indexed by mode number, 0 to 2; the ids do not run in the same order as the modes.
constexpr int kModeIds[3] = {1035, 1033, 1034};
constexpr int kJoinIds[3] = {2114, 2116, 2117};
// Marks a ring without a width. It is -1 when held in a signed 16-bit ring width, so comparisons
// cast to WORD first.
constexpr WORD kEmptyWidth = 0xFFFF;

// Widths are kept in tenths of a percent and shown in whole percent, rounded down: 125 shows as
// 12. An empty width gives an empty field.
QString WidthText(WORD width)
{
    return width == kEmptyWidth ? QString() : QString::number(width / 10);
}

// COLORREF has red in its lowest byte, the reverse of Qt's packed colours, so the parts are passed
// one by one.
QColor ToColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Number, colour swatch and width of one ring.
class RingDelegate : public QStyledItemDelegate
{
public:
    // Keeps a pointer to the page's style and reads the colours when painting, so a colour change
    // needs a redraw of the list but no refill.
    RingDelegate(TEXT_STYLE* style, QObject* parent) : QStyledItemDelegate(parent), m_style(style) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        const QRect r = option.rect.adjusted(1, 3, -1, -3);
        const QFontMetrics metrics(option.font);
        // The row number is used directly as the ring index, so the list must have no more rows
        // than there are rings.
        const int i = index.row();
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QString::asprintf("%2d", i + 1));
        // The swatch fills the space between the number and the width text. If the row is 150
        // wide, "99" takes 16 and "99 %" takes 32, it starts 18 from the left and is 96 wide,
        // which leaves 36 for the width text.
        const QRect swatch(r.left() + metrics.horizontalAdvance(QStringLiteral("99")) + 2, r.top(),
                           r.width() - metrics.horizontalAdvance(QStringLiteral("99")) - 2 -
                               metrics.horizontalAdvance(QStringLiteral("99 %")) - 4,
                           r.height());
        painter->fillRect(swatch, ToColor(m_style->rings[i].color));
        painter->drawText(r.adjusted(0, 0, -2, 0), Qt::AlignVCenter | Qt::AlignRight,
                          index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Makes up for the 3 pixels that paint takes off at the top and at the bottom.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 6);
    }

private:
    TEXT_STYLE* m_style;
};

} // namespace

CFontOutlinePage::CFontOutlinePage(QWidget* parent) : CPropertyPage(QStringLiteral(" フチ取り "), parent)
{
    BuildControls();
}

void CFontOutlinePage::BuildControls()
{
    auto* row = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    row->addLayout(column, 1);
    const char* modeNames[3] = {"文字の外側に複数", "フチを中心に1本", "付けない"};
    auto* modes = new QHBoxLayout;
    for (int mode = 0; mode < 3; ++mode) {
        m_modes[mode] = new QRadioButton(QString::fromUtf8(modeNames[mode]), this);
        SetControlId(m_modes[mode], kModeIds[mode]);
        modes->addWidget(m_modes[mode]);
        connect(m_modes[mode], &QRadioButton::clicked, this, [this, mode] { SetMode(mode); });
    }
    column->addLayout(modes);

    m_listGroup = new QWidget(this);
    auto* listGrid = new QGridLayout(m_listGroup);
    listGrid->addWidget(new QLabel(QStringLiteral("フチ取りリスト"), m_listGroup), 0, 0);
    m_list = new QListWidget(m_listGroup);
    SetControlId(m_list, 2171);
    m_list->setItemDelegate(new RingDelegate(&m_style, m_list));
    listGrid->addWidget(m_list, 1, 0, 6, 1);
    const std::pair<int, const char*> buttons[] = {{kAdd, "追加"},
                                                   {kDelete, "削除"},
                                                   {kDeleteOthers, "選択以外削除"},
                                                   {kInward, "▲内へ"},
                                                   {kOutward, "▼外へ"}};
    int line = 1;
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text), m_listGroup);
        SetControlId(button, id);
        listGrid->addWidget(button, line++, 1);
    }
    m_linked = new QCheckBox(QStringLiteral("連動する"), m_listGroup);
    SetControlId(m_linked, 1659);
    listGrid->addWidget(m_linked, 7, 0);
    auto* joins = new QHBoxLayout;
    const char* joinNames[3] = {"丸", "角", "斜め"};
    for (int join = 0; join < 3; ++join) {
        m_join[join] = new CIconButton(m_listGroup);
        SetControlId(m_join[join], kJoinIds[join]);
        m_join[join]->SetIcon(JoinIcon(join), true);
        m_join[join]->setToolTip(QString::fromUtf8(joinNames[join]));
        m_join[join]->setFixedSize(32, 32);
        joins->addWidget(m_join[join]);
        connect(m_join[join], &QPushButton::clicked, this, [this, join] { OnJoin(join); });
    }
    listGrid->addLayout(joins, 8, 0);
    m_alternative = new QCheckBox(QStringLiteral("表示方法を変える"), m_listGroup);
    SetControlId(m_alternative, 2190);
    listGrid->addWidget(m_alternative, 9, 0);
    auto* note =
        new QLabel(QStringLiteral("設定によっては、フチ取りの形状が思い通りにならないこともあります。\n"
                                  "詳細はヘルプをご覧ください。"),
                   m_listGroup);
    SetControlId(note, 2191);
    listGrid->addWidget(note, 10, 0, 1, 2);
    auto* store = new QPushButton(QStringLiteral("登録(R)"), m_listGroup);
    SetControlId(store, kRegister);
    auto* load = new QPushButton(QStringLiteral("読み込み(&L)"), m_listGroup);
    SetControlId(load, kLoad);
    listGrid->addWidget(store, 11, 0);
    listGrid->addWidget(load, 11, 1);
    column->addWidget(m_listGroup);

    m_widthGroup = new QWidget(this);
    auto* widthGrid = new QGridLayout(m_widthGroup);
    widthGrid->addWidget(new QLabel(QStringLiteral("太さ・色"), m_widthGroup), 0, 0);
    widthGrid->addWidget(new QLabel(QStringLiteral("太さ"), m_widthGroup), 1, 0);
    m_slider = new QSlider(Qt::Horizontal, m_widthGroup);
    SetControlId(m_slider, 1540);
    m_slider->setRange(1, 50);
    m_slider->setTickInterval(5);
    m_slider->setPageStep(5);
    widthGrid->addWidget(m_slider, 1, 1);
    m_width = new QLineEdit(m_widthGroup);
    SetControlId(m_width, 1352);
    widthGrid->addWidget(m_width, 1, 2);
    m_spin = new CSpinButtonCtrl(m_widthGroup);
    SetControlId(m_spin, 1037);
    m_spin->SetRange(1, 50);
    widthGrid->addWidget(m_spin, 1, 3);
    widthGrid->addWidget(new QLabel(QStringLiteral("%"), m_widthGroup), 1, 4);
    widthGrid->addWidget(new QLabel(QStringLiteral("色"), m_widthGroup), 2, 0);
    m_color = new CColorButton(m_widthGroup);
    SetControlId(m_color, 1067);
    widthGrid->addWidget(m_color, 2, 1);
    column->addWidget(m_widthGroup);
    column->addStretch(1);
    m_pane = new CFontPreviewPane(this);
    row->addWidget(m_pane, 1);

    connect(Button(kAdd), &QPushButton::clicked, this, &CFontOutlinePage::OnAdd);
    connect(Button(kDelete), &QPushButton::clicked, this, &CFontOutlinePage::OnDelete);
    connect(Button(kDeleteOthers), &QPushButton::clicked, this, &CFontOutlinePage::OnDeleteOthers);
    connect(Button(kInward), &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(Button(kOutward), &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(store, &QPushButton::clicked, this, &CFontOutlinePage::OnRegister);
    connect(load, &QPushButton::clicked, this, &CFontOutlinePage::OnLoad);
    // Row changes made by FillList are skipped; its callers call ShowEntry themselves where the
    // fields must follow. Row -1 means no selection and has no ring to show.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_bWriting && row >= 0)
            ShowEntry(row);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CFontOutlinePage::OnColor);
    connect(m_color, &QPushButton::clicked, this, &CFontOutlinePage::OnColor);
    connect(m_width, &QLineEdit::textChanged, this, &CFontOutlinePage::OnWidthText);
    // The step is refused and the new value written to the field here, kept within 1 to 50, so
    // that it takes the same path as typing. An empty field reads as 0, so one step up gives 1.
    connect(m_spin, &CSpinButtonCtrl::deltaPos, this, [this](int, int delta, bool* refuse) {
        *refuse = true;
        const int value = std::clamp(m_width->text().toInt() + delta, 1, 50);
        m_width->setText(QString::number(value));
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // The field is rewritten only when its number differs from the slider's. The text change
        // then runs OnWidthText, which moves the slider under m_bWriting, so the two do not call
        // each other endlessly.
        if (!m_bWriting && m_width->text().toDouble() != value)
            m_width->setText(QString::number(value));
    });
    connect(m_linked, &QCheckBox::clicked, this, &CFontOutlinePage::OnLinked);
    connect(m_alternative, &QCheckBox::clicked, this, [this] {
        if (m_nMode != 0)
            return;
        // Bit 2 of ringFlags holds this box's state, while bit 1 says whether the rings are on.
        // Each is changed without touching the other.
        m_style.ringFlags = m_alternative->isChecked() ? (m_style.ringFlags | 2) : (m_style.ringFlags & ~2);
        Repaint();
    });
}

// Returns null when the page is not inside a CFontSheet.
CFontSheet* CFontOutlinePage::Sheet() const
{
    return dynamic_cast<CFontSheet*>(GetSheet());
}

QRadioButton* CFontOutlinePage::ModeRadio(int mode) const
{
    return m_modes[mode];
}

QPushButton* CFontOutlinePage::Button(int id) const
{
    return Item<QPushButton>(id);
}

int CFontOutlinePage::Selection() const
{
    return m_list->currentRow();
}

// A stored count of 0 reads as 1, so ring 0 can be shown and OnAdd has a ring to copy.
int CFontOutlinePage::RingCount() const
{
    // A damaged count reads no ring beyond the tenth.
    return std::clamp<int>(m_style.ringCount, 1, kMaxRings);
}

void CFontOutlinePage::Repaint()
{
    m_pane->Invalidate();
}

// Rebuilds the rows from m_style and selects one, without updating the width and colour fields. It
// leaves m_bWriting false, so a caller that needs the flag after this call must set it again.
void CFontOutlinePage::FillList(int select)
{
    m_bWriting = true;
    m_list->clear();
    for (int i = 0; i < RingCount(); ++i)
        m_list->addItem(QString::asprintf("%2d", static_cast<WORD>(m_style.rings[i].width) / 10) +
                        QStringLiteral(" %"));
    m_list->setCurrentRow(select);
    m_bWriting = false;
}

// Loads one ring into the shared fields; index must be a valid ring. The flag keeps OnWidthText
// from storing the shown, rounded width back into the ring.
void CFontOutlinePage::ShowEntry(int index)
{
    m_bWriting = true;
    const WORD width = static_cast<WORD>(m_style.rings[index].width);
    m_width->setText(WidthText(width));
    // An empty width has no slider position, so the slider stays where it was.
    if (width != kEmptyWidth)
        m_slider->setValue(std::clamp(width / 10, 1, 50));
    m_color->SetColor(m_style.rings[index].color);
    m_bWriting = false;
    EnableButtons();
    Repaint();
}

// Only the chosen join button can take the focus. With m_nJoin at -1 none is checked and none
// takes it.
void CFontOutlinePage::ShowJoin()
{
    for (int join = 0; join < 3; ++join) {
        m_join[join]->SetChecked(join == m_nJoin, false);
        m_join[join]->setFocusPolicy(join == m_nJoin ? Qt::StrongFocus : Qt::NoFocus);
    }
}

bool CFontOutlinePage::OnInitDialog()
{
    // A set outline wins over the ring bit, so a style with both opens in mode 1.
    if (m_style.outline)
        m_nMode = 1;
    else if (m_style.ringFlags & 1)
        m_nMode = 0;
    else
        m_nMode = 2;
    if (m_nMode == 0)
        FillList(0);
    // The smallest width is 1 percent, held as 10.
    if (m_style.outlineWidth < 10)
        m_style.outlineWidth = 10;
    m_bWriting = true;
    // The outline fills the shared fields first; in mode 0 ShowEntry then replaces its values with
    // those of ring 0.
    m_width->setText(QString::number(m_style.outlineWidth / 10));
    m_color->SetColor(m_style.outlineColor);
    m_bWriting = false;
    if (m_nMode == 0) {
        // A width that is too small is raised to 1 percent, but an empty width is left as it is.
        if (m_style.rings[0].width < 10 && static_cast<WORD>(m_style.rings[0].width) != kEmptyWidth)
            m_style.rings[0].width = 10;
        ShowEntry(0);
        // A join none of the buttons shows stays stored until the user picks one.
        m_nJoin = m_style.ringJoin <= 2 ? m_style.ringJoin : -1;
        m_alternative->setChecked(m_style.ringFlags & 2);
    }
    // The mode radios are connected to clicked, which setChecked does not emit, so SetMode does
    // not run here and change the style.
    m_modes[m_nMode]->setChecked(true);
    m_linked->setChecked(m_bLinked != 0);
    ShowJoin();
    LayoutForMode();
    EnableButtons();
    m_pane->SyncFromSheet();
    return true;
}

void CFontOutlinePage::LayoutForMode()
{
    m_listGroup->setVisible(m_nMode == 0);
    m_widthGroup->setVisible(m_nMode != 2);
    // In mode 0 a width belongs to a ring, so without a selected row the field, spin and slider
    // are disabled.
    const bool widthOn = m_nMode == 1 || (m_nMode == 0 && Selection() >= 0);
    for (QWidget* w :
         {static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_spin), static_cast<QWidget*>(m_slider)})
        w->setEnabled(widthOn);
}

// At least one ring has to remain, so both delete buttons need two. Row 0 is the innermost ring:
// it cannot move further in, nor the last one further out.
void CFontOutlinePage::EnableButtons()
{
    const int count = RingCount();
    const int selection = Selection();
    Button(kAdd)->setEnabled(count < kMaxRings);
    Button(kDelete)->setEnabled(count >= 2 && selection >= 0);
    Button(kDeleteOthers)->setEnabled(count >= 2 && selection >= 0);
    Button(kInward)->setEnabled(selection > 0);
    Button(kOutward)->setEnabled(selection >= 0 && selection < count - 1);
    m_linked->setEnabled(count >= 2);
    LayoutForMode();
}

void CFontOutlinePage::SetMode(int mode)
{
    m_nMode = mode;
    if (mode == 0) {
        m_style.ringFlags |= 1;
        m_style.outline = 0;
        // RingCount limits the count only while reading; here the limited value is written back
        // into the style.
        if (m_style.ringCount < 1 || m_style.ringCount > kMaxRings)
            m_style.ringCount = static_cast<WORD>(RingCount());
        // An empty width is -1 as a signed number, so here it becomes 1 percent too, unlike in
        // OnInitDialog.
        if (m_style.rings[0].width < 10)
            m_style.rings[0].width = 10;
        FillList(0);
        ShowEntry(0);
        m_nJoin = m_style.ringJoin <= 2 ? m_style.ringJoin : -1;
        m_alternative->setChecked(m_style.ringFlags & 2);
        ShowJoin();
    } else if (mode == 1) {
        m_style.ringFlags &= ~1;
        m_list->setCurrentRow(-1);
        m_style.outline = 1;
        m_style.outlineWidthType = 6;
        if (m_style.outlineWidth < 10)
            m_style.outlineWidth = 10;
        // The outline's own values must be in the shared fields before StoreWidth runs below, or
        // the last shown ring's width and colour would be stored as the outline's.
        m_bWriting = true;
        m_width->setText(QString::number(m_style.outlineWidth / 10));
        m_color->SetColor(m_style.outlineColor);
        m_bWriting = false;
    } else {
        // Only the two switches are cleared. Widths, colours and rings stay in the style and come
        // back when another mode is chosen.
        m_style.ringFlags &= ~1;
        m_style.outline = 0;
        m_list->setCurrentRow(-1);
    }
    StoreWidth();
    EnableButtons();
    Repaint();
}

// Writes the shared fields to the outline or to the selected ring. A width outside 1 to 50, or one
// that is no number, leaves the stored width alone, but the colour is stored either way.
void CFontOutlinePage::StoreWidth()
{
    if (m_nMode == 2)
        return;
    bool ok = false;
    const double v = m_width->text().toDouble(&ok);
    const bool valid = ok && v >= 1 && v <= 50;
    if (m_nMode == 1) {
        if (valid)
            m_style.outlineWidth = static_cast<WORD>(v * 10);
        m_style.outlineColor = m_color->GetColor();
    } else if (Selection() >= 0) {
        if (valid)
            m_style.rings[Selection()].width = static_cast<std::int16_t>(v * 10);
        m_style.rings[Selection()].color = m_color->GetColor();
    }
    // The old flag value is put back instead of false, since the caller may itself be in the
    // middle of writing. Text that is no number gives 0, which puts the slider at 1.
    const bool writing = m_bWriting;
    m_bWriting = true;
    m_slider->setValue(std::clamp(static_cast<int>(v), 1, 50));
    m_bWriting = writing;
}

void CFontOutlinePage::OnWidthText()
{
    if (m_bWriting)
        return;
    if (m_nMode == 0 && m_linked->isChecked() && Selection() >= 0) {
        // The selected ring has to receive the new width first, because the loop copies from it.
        // If the entry is invalid, the ring's old width is copied.
        StoreWidth();
        for (int i = 0; i < RingCount(); ++i)
            m_style.rings[i].width = m_style.rings[Selection()].width;
    } else {
        StoreWidth();
    }
    if (m_nMode == 0)
        FillList(Selection());
    Repaint();
}

void CFontOutlinePage::OnAdd()
{
    const int count = RingCount();
    if (count >= kMaxRings)
        return;
    // The new ring starts as a copy of the outermost one; count is at least 1, so count - 1 is a
    // valid index.
    m_style.rings[count] = m_style.rings[count - 1];
    m_style.ringCount = static_cast<WORD>(count + 1);
    FillList(count);
    ShowEntry(count);
}

void CFontOutlinePage::OnDelete()
{
    const int count = RingCount();
    const int selection = Selection();
    if (count < 2 || selection < 0)
        return;
    // The rings further out each move in by one place, and the freed last place is reset.
    for (int i = selection; i < count - 1; ++i)
        m_style.rings[i] = m_style.rings[i + 1];
    m_style.rings[count - 1] = TEXT_OUTLINE_RING{};
    m_style.ringCount = static_cast<WORD>(count - 1);
    // Selects the ring that moved into the gap, or the new last one. With three rings, deleting
    // row 1 selects row 1, and deleting row 2 also selects row 1.
    const int next = std::min(selection, count - 2);
    FillList(next);
    ShowEntry(next);
}

void CFontOutlinePage::OnDeleteOthers()
{
    const int selection = Selection();
    if (RingCount() < 2 || selection < 0)
        return;
    if (!DialogOpeners::AskYesNo(this,
                                 QStringLiteral("選択されている縁以外を削除します。\nよろしいですか？")))
        return;
    // The chosen ring moves to place 0 and the count hides the rest. Their old values stay in the
    // array until OnAdd overwrites them.
    m_style.rings[0] = m_style.rings[selection];
    m_style.ringCount = 1;
    FillList(0);
    ShowEntry(0);
}

// Step -1 moves the ring inward and 1 outward by swapping it with its neighbour; the selection
// follows it. With three rings, row 2 and step 1 give 3, which is out of range and does nothing.
void CFontOutlinePage::OnMove(int step)
{
    const int selection = Selection();
    const int other = selection + step;
    if (selection < 0 || other < 0 || other >= RingCount())
        return;
    std::swap(m_style.rings[selection], m_style.rings[other]);
    FillList(other);
    ShowEntry(other);
}

// Switching the link on gives all rings the selected ring's width at once, or that of ring 0 if no
// row is selected. Switching it off leaves the widths as they are.
void CFontOutlinePage::OnLinked()
{
    if (m_nMode != 0 || RingCount() < 2 || !m_linked->isChecked())
        return;
    const int from = std::max(0, Selection());
    for (int i = 0; i < RingCount(); ++i)
        m_style.rings[i].width = m_style.rings[from].width;
    FillList(Selection());
    Repaint();
}

void CFontOutlinePage::OnJoin(int join)
{
    // Clicking the current join changes nothing. While m_nJoin is -1, a click on any of the three
    // counts as a change and replaces the stored value.
    if (!isVisible() || join == m_nJoin)
        return;
    m_nJoin = join;
    ShowJoin();
    m_style.ringJoin = static_cast<WORD>(join);
    Repaint();
}

// Reached from the colour button and from a double click on a ring. If Pick returns false, the
// style stays unchanged.
void CFontOutlinePage::OnColor()
{
    if (m_nMode == 2 || (m_nMode == 0 && Selection() < 0))
        return;
    if (!m_color->Pick())
        return;
    if (m_nMode == 1) {
        m_style.outlineColor = m_color->GetColor();
    } else {
        m_style.rings[Selection()].color = m_color->GetColor();
        // The row's text does not depend on the colour, so redrawing is enough for the delegate to
        // show the new one.
        m_list->viewport()->update();
    }
    Repaint();
}

void CFontOutlinePage::OnRegister()
{
    if (!DialogOpeners::AskYesNo(
            this, QStringLiteral("現在のフチ取りを登録します。\n登録されたフチ取りは読み込みボタンを"
                                 "押して表示される一覧から選択することができます。\n登録しますか？")))
        return;
    BORDER_ENTRY entry;
    entry.outline = m_style.outline;
    entry.outlineWidthType = m_style.outlineWidthType;
    entry.outlineWidth = m_style.outlineWidth;
    entry.outlineColor = m_style.outlineColor;
    // Copies one block that starts at ringFlags and is as long as entry.rings. The ring fields of
    // TEXT_STYLE must therefore stay together, in the same order and layout as in BORDER_ENTRY.
    std::memcpy(&entry.rings, &m_style.ringFlags, sizeof entry.rings);
    entry.linked = m_linked->isChecked() ? 1 : 0;
    CBorderDataMng store;
    store.Register(&entry);
}

void CFontOutlinePage::OnLoad()
{
    CLoadBorderDlg dialog(this);
    dialog.SetSampleSource(Sheet());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // This refers to the dialog's own entry, so everything needed is copied while the dialog still
    // exists.
    const BORDER_ENTRY& entry = dialog.GetCurrentEntry();
    m_style.outline = entry.outline;
    m_style.outlineWidthType = entry.outlineWidthType;
    m_style.outlineWidth = entry.outlineWidth;
    m_style.outlineColor = entry.outlineColor;
    // The reverse of the copy in OnRegister, with the same demand on the layout of both
    // structures.
    std::memcpy(&m_style.ringFlags, &entry.rings, sizeof entry.rings);
    m_bLinked = entry.linked;
    // The box is connected to clicked, which setChecked does not emit, so OnLinked does not run
    // and the loaded rings keep their different widths.
    m_linked->setChecked(entry.linked != 0);
    // A loaded style always shows its rings.
    m_nMode = 0;
    m_modes[0]->setChecked(true);
    FillList(0);
    ShowEntry(0);
    if (m_style.ringFlags & 1) {
        m_nJoin = m_style.ringJoin <= 2 ? m_style.ringJoin : -1;
        m_alternative->setChecked(m_style.ringFlags & 2);
        ShowJoin();
    }
    EnableButtons();
    Repaint();
}

bool CFontOutlinePage::OnSetActive()
{
    m_pane->SyncFromSheet();
    // Both the sheet and its pointer can be null; the request is written only when both are there.
    if (CFontSheet* sheet = Sheet(); sheet && sheet->m_pCaretRequest)
        *sheet->m_pCaretRequest = 1;
    return CPropertyPage::OnSetActive();
}

// A page that is not visible, or mode 2, has no width to check. Otherwise the field must hold 1 to
// 50, so the blank field of a ring with an empty width is refused as well.
bool CFontOutlinePage::Validate()
{
    if (!isVisible() || m_nMode == 2)
        return true;
    bool ok = false;
    const double v = m_width->text().toDouble(&ok);
    if (ok && v >= 1 && v <= 50)
        return true;
    DialogOpeners::ShowMessage(this, QStringLiteral("太さは %1 ～ %2 の間で指定してください").arg(1).arg(50));
    m_width->setFocus();
    return false;
}

bool CFontOutlinePage::OnKillActive()
{
    // When the width is refused, the base class is not called and false is returned.
    return Validate() && CPropertyPage::OnKillActive();
}
