/*
 * Shows a page's parts as a checkable list, frontmost first and the background last, and passes
 * the user's selecting, hiding and reordering on to m_pHost. Row i of the list stands for
 * m_parts[i], and a removed part may leave a null there until the blanks are purged. Changes made
 * by the program run with m_bQuiet set, so that the selection and check handlers do not send them
 * back to the host. A drag is tracked by the event filter on the list's viewport and ends in
 * MoveEntry.
 */
#include "ui/PartsDlgBar.h"

#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxPolyParts.h"
#include "ui/AppResources.h"
#include "ui/PartsDlgBarHost.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

constexpr int kIconSize = 16;
constexpr int kIconCount = 18;
constexpr int kBarMargin = 5;

// One row of the table that turns a part's class into the name and picture number shown in the
// list.
struct NamedClass
{
    const char* className;
    const char* name;
    int icon;
};

// After the figure and polyline classes, whose names depend on the part; derived classes first.
constexpr std::array kNamedClasses{
    NamedClass{"CKxBezierParts", "図形部品", 7},      NamedClass{"CPondrelPhotoParts", "写真", 10},
    NamedClass{"CKxImageParts", "イラスト", 9},       NamedClass{"CKxWmfParts", "メタファイル", 9},
    NamedClass{"CKxCalendarParts", "カレンダー", 12}, NamedClass{"CPondrelYearParts", "年", 12},
    NamedClass{"CPondrelMonthParts", "月", 12},       NamedClass{"CPondrelTextParts", "文字", 8},
    NamedClass{"CKxGroupParts", "グループ", 14},      NamedClass{"CKxBackGround", "背景", 15},
    NamedClass{"CKxQRcodeParts", "QRｺｰﾄﾞ", 16},       NamedClass{"CKxHyouParts", "表罫線", 17},
};

// Several shape kinds share a name and picture: 4, 5 and 6 all give picture 5. An unknown kind
// clears the name and gives 0, the question mark.
int figureIcon(int shapeKind, QString* name)
{
    switch (shapeKind) {
    case 0:
    case 1:
        *name = QStringLiteral("四角形");
        return 2;
    case 2:
        *name = QStringLiteral("多角形");
        return 3;
    case 3:
        *name = QStringLiteral("円形");
        return 4;
    case 4:
    case 5:
    case 6:
        *name = QStringLiteral("扇形");
        return 5;
    default:
        name->clear();
        return 0;
    }
}

// Draws one picture in 16 x 16 coordinates. No brush is set at the start, so cases that set none
// draw bare outlines.
void drawIcon(QPainter& p, int index)
{
    p.setPen(QPen(Qt::black, 1));
    switch (index) {
    case 1:
        p.drawLine(2, 13, 13, 2);
        break;
    case 2:
        p.setBrush(QColor(120, 170, 230));
        p.drawRect(2, 3, 11, 9);
        break;
    case 3:
        p.setBrush(QColor(120, 200, 140));
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(14, 6), QPoint(12, 14), QPoint(4, 14), QPoint(1, 6)}));
        break;
    case 4:
        p.setBrush(QColor(230, 150, 120));
        p.drawEllipse(2, 2, 11, 11);
        break;
    case 5:
        p.setBrush(QColor(230, 200, 100));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: this is
        // three quarters of a circle.
        p.drawPie(1, 1, 13, 13, 0, 270 * 16);
        break;
    case 6:
        p.drawPolyline(QPolygon({QPoint(1, 13), QPoint(5, 4), QPoint(10, 11), QPoint(14, 2)}));
        break;
    case 7: {
        QPainterPath path(QPointF(2, 12));
        path.cubicTo(2, 0, 14, 16, 14, 3);
        p.setBrush(QColor(200, 140, 220));
        p.drawPath(path);
        break;
    }
    case 8: {
        QFont font = p.font();
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 9:
        p.setBrush(QColor(250, 220, 120));
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(90, 160, 90));
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 10), QPoint(11, 8), QPoint(13, 12)}));
        break;
    case 10:
        p.setBrush(QColor(80, 80, 80));
        p.drawRect(1, 4, 13, 9);
        p.setBrush(Qt::white);
        p.drawEllipse(5, 6, 5, 5);
        break;
    case 11:
    case 12:
    case 13:
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 13, 12);
        p.fillRect(2, 3, 12, 3, QColor(220, 60, 60));
        for (int x = 3; x < 14; x += 3)
            p.drawPoint(x, 9), p.drawPoint(x, 12);
        break;
    case 14:
        // The dotted pen serves the outer frame; the solid one must be back before the two shapes
        // inside are drawn.
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(1, 1, 13, 13);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(120, 170, 230));
        p.drawRect(3, 3, 5, 5);
        p.setBrush(QColor(230, 150, 120));
        p.drawEllipse(7, 7, 5, 5);
        break;
    case 15:
        p.fillRect(0, 0, kIconSize, kIconSize, QColor(170, 210, 240));
        p.fillRect(0, 10, kIconSize, 6, QColor(120, 190, 110));
        break;
    case 16:
        p.setBrush(Qt::black);
        p.drawRect(1, 1, 4, 4);
        p.drawRect(10, 1, 4, 4);
        p.drawRect(1, 10, 4, 4);
        p.drawRect(8, 8, 2, 2);
        p.drawRect(12, 12, 2, 2);
        break;
    case 17:
        p.drawRect(1, 2, 13, 12);
        p.drawLine(1, 6, 14, 6);
        p.drawLine(1, 10, 14, 10);
        p.drawLine(6, 2, 6, 14);
        p.drawLine(10, 2, 10, 14);
        break;
    default:
        p.drawRect(2, 2, 11, 11);
        p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
}

} // namespace

CPartsDlgBar::CPartsDlgBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("PartsList%1").arg(kListId));
    m_pList->setIconSize(QSize(kIconSize, kIconSize));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area's mouse events go to its viewport, so the filter has to sit there and not on
    // the list.
    m_pList->viewport()->installEventFilter(this);
    layout->addWidget(m_pList);
    // This signal comes from the selection model, a separate object, so blocking the list's own
    // signals does not stop it; m_bQuiet does.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CPartsDlgBar::OnSelectionChanged);
    connect(m_pList, &QListWidget::itemChanged, this, &CPartsDlgBar::OnItemChanged);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedItem(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CPartsDlgBar::ShowContextMenu);
}

CPartsDlgBar::~CPartsDlgBar() = default;

// Fills name, which must not be null, and returns the picture number. Figures and polylines are
// asked first because their answer depends on the part's own data, and the table is searched after
// them.
int CPartsDlgBar::GetPartNameAndIcon(const CKxParts* part, QString* name)
{
    if (IsPartOfClass(part, "CKxLineParts")) {
        *name = QStringLiteral("直線");
        return 1;
    }
    // The cast gives access to the shape kind, and the class test must agree with it; if either
    // fails, the search goes on.
    if (const auto* figure = dynamic_cast<const CKxFigParts*>(part);
        figure && IsPartOfClass(part, "CKxFigParts"))
        return figureIcon(figure->GetShapeKind(), name);
    if (const auto* poly = dynamic_cast<const CKxPolyParts*>(part);
        poly && IsPartOfClass(part, "CKxPolyParts")) {
        const bool library = poly->m_bLibraryShape != 0;
        *name = library ? QStringLiteral("図形部品") : QStringLiteral("連続直線");
        return library ? 7 : 6;
    }
    // The first match wins, so moving a base class ahead of a derived one in the table would hide
    // the derived one's name.
    for (const NamedClass& entry : kNamedClasses) {
        if (IsPartOfClass(part, entry.className)) {
            *name = QString::fromUtf8(entry.name);
            return entry.icon;
        }
    }
    *name = QStringLiteral("???");
    return 0;
}

QPixmap CPartsDlgBar::PartIcon(int index)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    // A number out of range gives a fully transparent picture and not the question mark.
    if (index < 0 || index >= kIconCount)
        return pixmap;
    QPainter painter(&pixmap);
    drawIcon(painter, index);
    return pixmap;
}

bool CPartsDlgBar::IsBackground(const CKxParts* part) const
{
    return part && IsPartOfClass(part, "CKxBackGround");
}

// A null part still gets an item, nameless, unchecked and without a picture, so that rows and
// m_parts keep the same length.
QListWidgetItem* CPartsDlgBar::MakeItem(CKxParts* part) const
{
    QString name;
    const int icon = part ? GetPartNameAndIcon(part, &name) : 0;
    // A page of thousands of parts lists a few pictures thousands of times: each is drawn once.
    QPixmap picture;
    // The key depends on the picture number alone, so parts of the same kind share an entry. The
    // cache may drop an entry at any time; it is then simply drawn again.
    const QString key = QStringLiteral("pv2-part-icon-%1").arg(icon);
    if (part && !QPixmapCache::find(key, &picture)) {
        picture = PartIcon(icon);
        QPixmapCache::insert(key, picture);
    }
    auto* item = new QListWidgetItem(part ? QIcon(picture) : QIcon(), name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(part && part->IsVisible() ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Takes the parts and the background afresh from page and shows the page's selection. A null page
// empties the list.
void CPartsDlgBar::Rebuild(CKxPartsContainer* page)
{
    const QSignalBlocker blocker(m_pList);
    // The former value is kept and put back, so a quiet section inside another does not end the
    // outer one early.
    const bool quiet = std::exchange(m_bQuiet, true);
    m_pList->clear();
    m_parts.clear();
    if (page) {
        for (CKxParts* part : page->GetParts())
            m_parts.push_back(part);
        // The background goes in last; the reordering methods rely on finding it there.
        if (page->HasBackground())
            m_parts.push_back(page->GetBackground());
    }
    for (CKxParts* part : m_parts)
        m_pList->addItem(MakeItem(part));
    SelectItemsQuietly(page);
    m_bQuiet = quiet;
    m_pList->viewport()->update();
}

// Makes the rows again from m_parts. The new items start unselected and the host is not told, so
// the methods that move a part select it again afterwards.
void CPartsDlgBar::RefreshItems()
{
    const QSignalBlocker blocker(m_pList);
    const bool quiet = std::exchange(m_bQuiet, true);
    m_pList->clear();
    for (CKxParts* part : m_parts)
        m_pList->addItem(MakeItem(part));
    m_bQuiet = quiet;
    m_pList->viewport()->update();
}

void CPartsDlgBar::SelectItemQuietly(int index, bool select)
{
    QListWidgetItem* item = m_pList->item(index);
    // An index without a row, or a row already in the wanted state, needs no change.
    if (!item || item->isSelected() == select)
        return;
    const bool quiet = std::exchange(m_bQuiet, true);
    item->setSelected(select);
    m_bQuiet = quiet;
}

// Null and parts already listed are ignored. A new part goes in front of all others, a background
// behind them.
void CPartsDlgBar::AddPart(CKxParts* part)
{
    if (!part || std::find(m_parts.begin(), m_parts.end(), part) != m_parts.end())
        return;
    if (IsBackground(part))
        m_parts.push_back(part);
    else
        m_parts.insert(m_parts.begin(), part);
    RefreshItems();
}

// Gives the same order as calling AddPart for each in turn, but makes the rows once. Adding A then
// B to a list holding C gives B, A, C.
void CPartsDlgBar::AddParts(const std::vector<CKxParts*>& parts)
{
    std::unordered_set<const CKxParts*> listed(m_parts.begin(), m_parts.end());
    std::vector<CKxParts*> front;
    std::vector<CKxParts*> back;
    for (CKxParts* part : parts) {
        // insert reports false both for parts already listed and for a repeat within parts, so
        // neither is added twice.
        if (!part || !listed.insert(part).second)
            continue;
        (IsBackground(part) ? back : front).push_back(part);
    }
    if (front.empty() && back.empty())
        return;
    // Each part added goes in front of the ones added before it.
    m_parts.insert(m_parts.begin(), front.rbegin(), front.rend());
    m_parts.insert(m_parts.end(), back.begin(), back.end());
    RefreshItems();
}

// Without purge the entry just turns null and its row stays, so the other indexes hold until a
// later purge. With purge, blanks left by earlier calls go too.
void CPartsDlgBar::RemovePart(CKxParts* part, bool purge)
{
    if (part)
        std::replace(m_parts.begin(), m_parts.end(), part, static_cast<CKxParts*>(nullptr));
    if (purge)
        PurgeBlankEntries();
}

void CPartsDlgBar::RemoveParts(const std::vector<CKxParts*>& parts)
{
    // The entries are matched by pointer alone, and the set keeps this to one pass however many
    // parts leave.
    const std::unordered_set<const CKxParts*> leaving(parts.begin(), parts.end());
    for (CKxParts*& entry : m_parts) {
        if (leaving.count(entry) != 0)
            entry = nullptr;
    }
    PurgeBlankEntries();
}

void CPartsDlgBar::PurgeBlankEntries()
{
    const bool quiet = std::exchange(m_bQuiet, true);
    // Working from the end keeps the indexes still to be visited valid. With A, null, null, B,
    // null it removes row 4 and then rows 1 to 2 in one call.
    for (int last = static_cast<int>(m_parts.size()) - 1; last >= 0; --last) {
        if (m_parts[last])
            continue;
        int first = last;
        while (first > 0 && !m_parts[first - 1])
            --first;
        // Rows and entries must go together, or later rows would stand for the wrong parts.
        // Removing a selected row changes the selection, hence the quiet section.
        m_pList->model()->removeRows(first, last - first + 1);
        m_parts.erase(m_parts.begin() + first, m_parts.begin() + last + 1);
        last = first;
    }
    m_bQuiet = quiet;
}

void CPartsDlgBar::BringPartToFront(CKxParts* part)
{
    const auto it = std::find(m_parts.begin(), m_parts.end(), part);
    if (!part || it == m_parts.end() || it == m_parts.begin())
        return;
    // The part moves to the first place and those before it shift back by one: A, B, C becomes C,
    // A, B for C.
    std::rotate(m_parts.begin(), it, it + 1);
    RefreshItems();
    SelectItemQuietly(0, true);
}

void CPartsDlgBar::BringPartForward(CKxParts* part)
{
    const auto it = std::find(m_parts.begin(), m_parts.end(), part);
    if (!part || it == m_parts.end() || it == m_parts.begin())
        return;
    std::iter_swap(it, it - 1);
    // The swap exchanged the entries and not the iterator, which still points at the old place;
    // the part is now one before it.
    const auto index = static_cast<int>(it - m_parts.begin()) - 1;
    RefreshItems();
    SelectItemQuietly(index, true);
}

void CPartsDlgBar::SendPartBackward(CKxParts* part)
{
    const auto it = std::find(m_parts.begin(), m_parts.end(), part);
    // The last entry cannot go further back, and a part directly before the background must not
    // pass it.
    if (!part || it == m_parts.end() || it + 1 == m_parts.end() || IsBackground(*(it + 1)))
        return;
    std::iter_swap(it, it + 1);
    const auto index = static_cast<int>(it - m_parts.begin()) + 1;
    RefreshItems();
    SelectItemQuietly(index, true);
}

// The end is drawn in by one when the background is last, so the part stops in front of it. For A
// in A, B, C, background the result is B, C, A, background, and row 2 is selected.
void CPartsDlgBar::SendPartToBack(CKxParts* part)
{
    auto end = m_parts.end();
    if (!m_parts.empty() && IsBackground(m_parts.back()))
        --end;
    const auto it = std::find(m_parts.begin(), end, part);
    if (!part || it == end || it + 1 == end)
        return;
    std::rotate(it, it + 1, end);
    const auto index = static_cast<int>(end - m_parts.begin()) - 1;
    RefreshItems();
    SelectItemQuietly(index, true);
}

// Makes the rows match the page's selection without telling the host. Rows of the background keep
// their state, and null entries count as unselected.
void CPartsDlgBar::SelectItemsQuietly(const CKxPartsContainer* page)
{
    std::unordered_set<const CKxParts*> selected;
    if (page)
        selected.insert(page->GetSelection().begin(), page->GetSelection().end());
    // Runs of neighbouring rows become one range each.
    QItemSelection select;
    QItemSelection deselect;
    const auto addRun = [this](QItemSelection& to, int first, int last) {
        to.select(m_pList->model()->index(first, 0), m_pList->model()->index(last, 0));
    };
    const int count = static_cast<int>(m_parts.size());
    for (int i = 0; i < count;) {
        const CKxParts* part = m_parts[i];
        if (IsBackground(part)) {
            ++i;
            continue;
        }
        const bool on = part && selected.count(part) != 0;
        int last = i;
        // A run goes on while the next row wants the same state and is not the background. Wanted
        // states on, on, off give one range for rows 0 to 1 and one for row 2.
        while (last + 1 < count && !IsBackground(m_parts[last + 1]) &&
               (m_parts[last + 1] && selected.count(m_parts[last + 1]) != 0) == on)
            ++last;
        addRun(on ? select : deselect, i, last);
        i = last + 1;
    }
    const bool quiet = std::exchange(m_bQuiet, true);
    QItemSelectionModel* model = m_pList->selectionModel();
    if (!deselect.isEmpty())
        model->select(deselect, QItemSelectionModel::Deselect);
    if (!select.isEmpty())
        model->select(select, QItemSelectionModel::Select);
    m_bQuiet = quiet;
}

// Also brings the first selected row that is not the background into view.
void CPartsDlgBar::SyncSelection(CKxPartsContainer* page)
{
    SelectItemsQuietly(page);
    for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
        QListWidgetItem* item = m_pList->item(i);
        if (item && item->isSelected() && !IsBackground(m_parts[i])) {
            m_pList->scrollToItem(item);
            break;
        }
    }
}

// Carries the user's selecting and deselecting to the host. The background's row may be selected
// in the list, but the host is not told of it.
void CPartsDlgBar::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_bQuiet)
        return;
    for (const QModelIndex& index : selected.indexes()) {
        const int row = index.row();
        // A row beyond m_parts has no part and is skipped.
        CKxParts* part = row < static_cast<int>(m_parts.size()) ? m_parts[row] : nullptr;
        if (!part)
            continue;
        // A hidden part cannot be selected, nor the item of a hidden background.
        if (!part->IsVisible()) {
            // Taken back quietly, as the change would otherwise enter this handler again.
            SelectItemQuietly(row, false);
            continue;
        }
        if (!IsBackground(part) && m_pHost)
            m_pHost->SetPartSelection(part, true);
    }
    for (const QModelIndex& index : deselected.indexes()) {
        const int row = index.row();
        CKxParts* part = row < static_cast<int>(m_parts.size()) ? m_parts[row] : nullptr;
        if (part && !IsBackground(part) && m_pHost)
            m_pHost->SetPartSelection(part, false);
    }
}

void CPartsDlgBar::OnItemChanged(QListWidgetItem* item)
{
    if (m_bQuiet)
        return;
    const int row = m_pList->row(item);
    CKxParts* part = row >= 0 && row < static_cast<int>(m_parts.size()) ? m_parts[row] : nullptr;
    const bool checked = item->checkState() == Qt::Checked;
    // The signal also comes for changes other than the check mark, so a state that already matches
    // the part ends here.
    if (!part || checked == part->IsVisible())
        return;
    if (m_pHost)
        m_pHost->SetPartVisible(part, checked);
    else
        part->SetVisible(checked);
    // What follows is for hiding: a hidden part may not stay selected, neither in the host nor in
    // the list.
    if (checked)
        return;
    if (!IsBackground(part) && m_pHost)
        m_pHost->SetPartSelection(part, false);
    SelectItemQuietly(row, false);
}

// Finds the gap between rows nearest to a dragged row's centre, from 0 before the first to the row
// count after the last. edges holds each row's top and the last one's bottom. For 0, 20, 40, 60
// the middles are 10, 30 and 50: centre 5 gives 0, 35 gives 2 and 55 gives 3.
int CPartsDlgBar::FindDropSlot(const std::vector<int>& edges, int centre)
{
    const int count = static_cast<int>(edges.size()) - 1;
    if (count <= 0)
        return 0;
    const auto middle = [&](int j) { return (edges[j] + edges[j + 1]) / 2; };
    if (count == 1 || centre <= middle(0))
        return centre <= middle(0) ? 0 : 1;
    if (centre > middle(count - 1))
        return count;
    for (int j = 0; j + 2 <= count; ++j) {
        if (middle(j) <= centre && centre < middle(j + 1))
            return j + 1;
    }
    // Exactly on the middle of the last item.
    return count - 1;
}

// Turns a gap into the index the entry has after it was taken out. Of 4 entries, entry 1 dropped
// in gap 3 lands at 2, and entry 3 in gap 1 lands at 1. The gaps on either side of the entry
// itself mean no move.
int CPartsDlgBar::MoveTarget(int index, int slot, int count)
{
    if (index < 0 || index >= count || slot < 0 || slot == index || slot == index + 1)
        return kNoMove;
    if (slot >= count)
        return index == count - 1 ? kNoMove : count - 1;
    return index < slot ? slot - 1 : slot;
}

// Moves one entry, keeps the background last and reports the new order to the host. False when the
// indexes are out of range or the order ends up the same.
bool CPartsDlgBar::MoveEntry(int index, int target)
{
    const int count = static_cast<int>(m_parts.size());
    if (index < 0 || index >= count || target < 0 || target >= count || index == target)
        return false;
    // The move is tried on a copy, because putting the background back at the end may undo it, and
    // then neither list nor host should be touched.
    std::vector<CKxParts*> moved = m_parts;
    CKxParts* part = moved[index];
    moved.erase(moved.begin() + index);
    moved.insert(moved.begin() + target, part);
    const auto background =
        std::find_if(moved.begin(), moved.end(), [this](CKxParts* p) { return IsBackground(p); });
    if (background != moved.end())
        std::rotate(background, background + 1, moved.end());
    if (moved == m_parts)
        return false;
    m_parts = std::move(moved);
    RefreshItems();
    // The host gets the order without blanks and without the background.
    std::vector<CKxParts*> order;
    for (CKxParts* entry : m_parts) {
        if (entry && !IsBackground(entry))
            order.push_back(entry);
    }
    if (m_pHost)
        m_pHost->SetPartOrder(order);
    int chosen = target;
    // If the background took the target place, the moved part stands one before it. Moving A to 2
    // in A, B, background gives B, A, background, so row 1 is chosen.
    if (IsBackground(m_parts[chosen]) && chosen > 0)
        --chosen;
    QListWidgetItem* item = m_pList->item(chosen);
    // Selected aloud and not quietly, so that OnSelectionChanged passes the choice on to the host.
    if (item && m_parts[chosen] && !IsBackground(m_parts[chosen]))
        item->setSelected(true);
    return true;
}

// Starts dragging the row at index if point lies on it. An index of -1 finds no item and is
// refused, as is a selection of two or more rows, since a drag moves a single entry.
bool CPartsDlgBar::BeginDrag(int index, QPoint point)
{
    QListWidgetItem* item = m_pList->item(index);
    if (!item || m_pList->selectedItems().size() >= 2)
        return false;
    // A locked part keeps its place in the order, as the arrange commands refuse it too.
    const CKxParts* part = m_parts[index];
    if (IsBackground(part) || (part && part->IsLocked()))
        return false;
    const QRect bounds = m_pList->visualItemRect(item);
    if (!bounds.contains(point))
        return false;
    m_bDragging = true;
    m_nDragItem = index;
    m_nDropItem = index;
    // Remembers where in the row it was grabbed; Drop needs it to work out where the row's centre
    // would be.
    m_hotspot = point - bounds.topLeft();
    m_pList->viewport()->setCursor(Qt::DragMoveCursor);
    return true;
}

// Scrolls by as much as the point lies outside: 12 pixels above the top lowers the bar's value by
// 12. Inside the viewport nothing moves.
void CPartsDlgBar::ScrollTowards(QPoint point)
{
    const QRect area = m_pList->viewport()->rect();
    QScrollBar* bar = m_pList->verticalScrollBar();
    if (point.y() < area.top())
        bar->setValue(bar->value() - (area.top() - point.y()));
    else if (point.y() > area.bottom())
        bar->setValue(bar->value() + (point.y() - area.bottom()));
}

void CPartsDlgBar::DragMove(QPoint point)
{
    if (!m_bDragging)
        return;
    if (QListWidgetItem* item = m_pList->itemAt(point))
        m_nDropItem = m_pList->row(item);
    ScrollTowards(point);
}

// Leaves m_nDragItem and m_hotspot alone, because Drop still reads them after calling this.
void CPartsDlgBar::EndDrag()
{
    m_bDragging = false;
    m_nPressItem = -1;
    m_pList->viewport()->unsetCursor();
}

void CPartsDlgBar::CancelDrag()
{
    EndDrag();
}

void CPartsDlgBar::Drop(QPoint point)
{
    if (!m_bDragging)
        return;
    // The drag is ended first, so that the early return below cannot leave it running.
    EndDrag();
    const int count = m_pList->count();
    if (count == 0)
        return;
    // The tops are in viewport coordinates, as point is, so a scrolled list needs no correction.
    std::vector<int> edges;
    for (int i = 0; i < count; ++i)
        edges.push_back(m_pList->visualItemRect(m_pList->item(i)).top());
    const QRect last = m_pList->visualItemRect(m_pList->item(count - 1));
    edges.push_back(last.top() + last.height());
    const int height = m_pList->visualItemRect(m_pList->item(m_nDragItem)).height();
    // Centre of the dragged row at the drop: a 20-pixel row grabbed 4 below its top and dropped at
    // y = 50 has it at 50 + 10 - 4 = 56.
    const int centre = point.y() + height / 2 - m_hotspot.y();
    const int target = MoveTarget(m_nDragItem, FindDropSlot(edges, centre), count);
    if (target != kNoMove)
        MoveEntry(m_nDragItem, target);
}

// Turns presses, moves and releases on the viewport into a click or a drag. Returning true keeps
// the event from the list, false lets the list handle it too.
bool CPartsDlgBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pList->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // During a drag no press reaches the list, and the right button calls the drag off.
        if (m_bDragging) {
            if (mouse->button() == Qt::RightButton)
                CancelDrag();
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            m_bDragRefused = false;
            QListWidgetItem* item = m_pList->itemAt(mouse->position().toPoint());
            m_nPressItem = item ? m_pList->row(item) : -1;
            m_pressPoint = mouse->position().toPoint();
        }
        // The list still gets the press, so an ordinary click selects as usual.
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        if (m_bDragging) {
            DragMove(point);
            return true;
        }
        // With the left button up, a remembered press is out of date and must not start a drag.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_nPressItem = -1;
            m_bDragRefused = false;
            return false;
        }
        // A press on an item is a click or a drag, never a sweep: the list would select every item
        // the mouse passes, and a following Delete would take parts nobody chose.
        if (m_bDragRefused)
            return true;
        // A press on empty space is left to the list.
        if (m_nPressItem < 0)
            return false;
        if ((point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Clearing the row here means that BeginDrag is tried once for each press. If it refuses,
        // m_bDragRefused swallows the moves until the button is released.
        const int item = std::exchange(m_nPressItem, -1);
        // The point of the press is passed and not the current one, since the mouse may have left
        // the row by now.
        m_bDragRefused = !BeginDrag(item, m_pressPoint);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        m_nPressItem = -1;
        m_bDragRefused = false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release that ends no drag belongs to the list.
        if (!m_bDragging || mouse->button() != Qt::LeftButton)
            return false;
        Drop(mouse->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

// Builds the menu afresh, with its commands enabled as the host allows at this moment; without a
// host they are all disabled. Null when the menu cannot be built.
std::unique_ptr<QMenu> CPartsDlgBar::BuildContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildPopupMenu(kContextMenu, nullptr));
    if (!menu)
        return menu;
    for (QAction* action : CommandActions(menu.get())) {
        const int id = CommandIdOf(action);
        action->setEnabled(m_pHost && m_pHost->IsCommandEnabled(id));
        // id is captured by value because the action outlives this loop, and the host is looked up
        // again when the command is chosen.
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_pHost)
                m_pHost->PostCommand(id);
        });
    }
    return menu;
}

void CPartsDlgBar::ShowContextMenu(QPoint pos)
{
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    if (menu)
        menu->exec(m_pList->viewport()->mapToGlobal(pos));
}

// Acts when exactly one row is selected and a host is set. The background opens through a command,
// any other part through its properties, and a blank entry does nothing.
void CPartsDlgBar::OpenSelectedItem()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.size() != 1 || !m_pHost)
        return;
    CKxParts* part = m_parts[m_pList->row(selected.front())];
    if (!part)
        return;
    if (IsBackground(part))
        m_pHost->PostCommand(kBackgroundCommand);
    else
        m_pHost->OpenPartProperties(part);
}
