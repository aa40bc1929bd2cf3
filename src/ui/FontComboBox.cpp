/*
 * Fills a combo box with font faces and paints each name in its own typeface. EnumFonts loads
 * m_faces and leaves the items alone; FillFonts then builds the items from that list, so it has to
 * run after EnumFonts. Each item carries an ItemRecord, which the delegate, the closed box's
 * paintEvent and the lookups read back. FillFonts also sets m_topCount, from which the delegate
 * knows where to draw the double line.
 */
#include "ui/FontComboBox.h"

#include "document/AppServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/fonts/FaceResolver.h"
#include "platform/fonts/FontconfigSource.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

// QVariant can hold an ItemRecord only once the type is declared here, ahead of the first
// value<ItemRecord>() below.
Q_DECLARE_METATYPE(CFontComboBox::ItemRecord)

namespace {

// The face of a record in its own typeface, height pixels high; the box's font when drawn plainly.
QFont FaceFont(const CFontComboBox& box, const CFontComboBox::ItemRecord& record, int height)
{
    // A face of any other character set, such as SYMBOL_CHARSET, is named in the box's font, since
    // its own glyphs may not spell the name legibly.
    const BYTE charSet = record.logFont.lfCharSet;
    if (box.IsPlainDrawing() ||
        !(charSet == ANSI_CHARSET || charSet == DEFAULT_CHARSET || charSet == SHIFTJIS_CHARSET))
        return box.font();
    QFont font(platform::ResolveFaceName(record.logFont.lfFaceName));
    // Callers pass a height less 2, which can reach 0 or below in a tiny box; QFont accepts only
    // pixel sizes above 0.
    font.setPixelSize(std::max(1, height));
    return font;
}

// Draws each face in its own typeface and the double line below the top group.
class FontItemDelegate : public QStyledItemDelegate
{
public:
    explicit FontItemDelegate(CFontComboBox* box) : QStyledItemDelegate(box), m_box(box) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_box->GetItemHeight());
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.isValid())
            return;
        const QVariant data = index.data(Qt::UserRole);
        const auto record = data.value<CFontComboBox::ItemRecord>();
        const QRect rect = option.rect;
        painter->save();
        const QFont font = FaceFont(*m_box, record, rect.height() - 2);
        const bool selected = option.state & QStyle::State_Selected;
        const bool disabled = !(option.state & QStyle::State_Enabled);
        const QPalette& pal = option.palette;
        painter->fillRect(rect, selected   ? pal.color(QPalette::Highlight)
                                : disabled ? pal.color(QPalette::Button)
                                           : pal.color(QPalette::Base));
        const QColor text = selected   ? pal.color(QPalette::HighlightedText)
                            : disabled ? pal.color(QPalette::Disabled, QPalette::Text)
                                       : pal.color(QPalette::Text);
        painter->setFont(font);
        painter->setPen(text);
        const QFontMetrics metrics(font);
        // The indent comes from the box's font, not the row's, so all names start at the same x.
        // An average width of 9 gives 2 * (9 / 4) = 4 pixels.
        const int x = rect.left() + 2 * (QFontMetrics(m_box->font()).averageCharWidth() / 4);
        // QRect::bottom() is the last row inside, hence the + 1. A row from 0 to 17 with a
        // 14-pixel font starts at (0 + 17 + 1 - 14) / 2 = 2; drawText wants the baseline, so the
        // ascent is added below.
        const int y = (rect.top() + rect.bottom() + 1 - metrics.height()) / 2;
        // Some typefaces are taller than the row; without the clip they would paint into their
        // neighbours.
        painter->setClipRect(rect);
        painter->drawText(QPoint(x, y + metrics.ascent()), platform::ToUnicode(record.logFont.lfFaceName));
        // The row whose index equals the group size is the first of the full list: with three top
        // faces, rows 0 to 2 form the group and the lines run along the top of row 3.
        if (index.row() == m_box->GetTopGroupSize()) {
            painter->setPen(pal.color(QPalette::Text));
            painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
            painter->drawLine(rect.left(), rect.top() + 2, rect.right(), rect.top() + 2);
        }
        painter->restore();
    }

private:
    CFontComboBox* m_box;
};

} // namespace

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new FontItemDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

CFontComboBox::~CFontComboBox() = default;

bool CFontComboBox::EnumFonts()
{
    return EnumFonts(platform::SystemFontSource());
}

bool CFontComboBox::EnumFonts(const platform::FontSource& source)
{
    m_faces.RemoveAll();
    m_faces.Enumerate(source);
    m_faces.SortByName(true);
    return m_faces.GetCount() > 0;
}

bool CFontComboBox::Admits(int kind, BYTE charSet)
{
    if (kind == kJapaneseFaces)
        return charSet == SHIFTJIS_CHARSET;
    if (kind == kWesternFaces)
        return charSet != SHIFTJIS_CHARSET;
    return true;
}

int CFontComboBox::AddFont(const ENUMLOGFONT& entry, int fontType, int kind,
                           const std::vector<std::string>* enabled)
{
    const LOGFONT& lf = entry.elfLogFont;
    if (!Admits(kind, lf.lfCharSet))
        return -1;
    // strnlen stops at the end of the array, so a name without a terminator is not read past it.
    // The copy in the record gets its terminator below, because it is later read as a C string.
    const std::string_view face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    if (enabled && std::find(enabled->begin(), enabled->end(), face) == enabled->end())
        return -1;
    ItemRecord record;
    record.fontType = fontType;
    record.logFont = lf;
    record.logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    const int index = count();
    addItem(platform::ToUnicode(face), QVariant::fromValue(record));
    // QComboBox ignores an item beyond its maxCount, so only a grown count proves that the face
    // went in.
    return count() > index ? index : -1;
}

int CFontComboBox::FillFonts(std::optional<std::string_view> requested, int kind,
                             const std::vector<std::string>* enabled)
{
    // The old selection goes with the items; a caller who wants it back must choose it again after
    // the fill.
    clear();
    int top = 0;
    if (requested) {
        if (const ENUMLOGFONT* entry = m_faces.Find(*requested);
            entry && AddFont(*entry, kTrueTypeFont, kind, enabled) >= 0)
            top = 1;
    }
    const std::vector<std::string> recent = GetAppServices().GetRecentFonts();
    // Walks from the back, where the newest face stands. The requested face uses one of the ten
    // places and is skipped here: recent A, B, C with B requested gives B, C, A. Faces that are
    // not found or not admitted take no place.
    for (auto it = recent.rbegin(); it != recent.rend() && top < kMaxTopGroup; ++it) {
        if (requested && *it == *requested)
            continue;
        if (const ENUMLOGFONT* entry = m_faces.Find(*it);
            entry && AddFont(*entry, kTrueTypeFont, kind, enabled) >= 0)
            ++top;
    }
    m_topCount = top;
    // For kAllFaces the list is walked twice, Japanese faces and then the others; any other kind
    // needs one pass, and -1 skips the second. Faces of the top group are added again here, so
    // they appear twice in the box.
    const int passes[2] = {kind == kAllFaces ? kJapaneseFaces : kind, kind == kAllFaces ? kWesternFaces : -1};
    for (int pass : passes) {
        if (pass < 0)
            continue;
        for (int i = 0; i < m_faces.GetCount(); ++i)
            AddFont(*m_faces.GetAt(i), kTrueTypeFont, pass, enabled);
    }
    return m_faces.GetCount();
}

std::optional<CFontComboBox::ItemRecord> CFontComboBox::GetItemData(int index) const
{
    // In an empty box the index becomes 0, which the range check then refuses.
    if (index == -1)
        index = currentIndex() >= 0 ? currentIndex() : 0;
    if (index < 0 || index >= count())
        return std::nullopt;
    return itemData(index).value<ItemRecord>();
}

std::optional<std::string> CFontComboBox::GetItemFaceName(int index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    return std::string(itemData(index).value<ItemRecord>().logFont.lfFaceName);
}

int CFontComboBox::FindFace(std::string_view name) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).value<ItemRecord>().logFont.lfFaceName == name)
            return i;
    }
    // A face stored under another of its family's names shows as the name the list gives it.
    const ENUMLOGFONT* entry = m_faces.Find(name);
    // Ends the recursion: when the name already is the one the list uses and no item carries it,
    // the face is not in the box.
    if (!entry || name == entry->elfLogFont.lfFaceName)
        return -1;
    return FindFace(entry->elfLogFont.lfFaceName);
}

void CFontComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The index is tested first because GetItemData(-1) falls back to the first item, and a box
    // without a choice would then show that face.
    const std::optional<ItemRecord> record = currentIndex() >= 0 ? GetItemData(currentIndex()) : std::nullopt;
    if (!record)
        return;
    // The closed box shows the chosen face in its own typeface too.
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The smaller of field and list row sets the size: a field of 24 and rows of 18 give 16
    // pixels, so a tall box does not enlarge the name.
    const QFont font = FaceFont(*this, *record, std::min(field.height() - 2, m_itemHeight - 2));
    painter.setFont(font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(field.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     platform::ToUnicode(record->logFont.lfFaceName));
}

void CFontComboBox::SetPlainDrawing(bool plain)
{
    m_plain = plain ? 1 : 0;
    update();
}

void CFontComboBox::SetItemHeight(int height)
{
    m_itemHeight = std::max(1, height);
    // The view keeps its row positions until told otherwise; laying out again makes it ask the
    // delegate's sizeHint for the new height.
    if (view())
        view()->doItemsLayout();
}

void CFontComboBox::SetDroppedWidth(int width)
{
    if (view())
        view()->setMinimumWidth(width);
}

void CFontComboBox::showPopup()
{
    // The signal must come before the base call: items added by a directly connected slot are then
    // counted when the list is sized, and QComboBox opens no list at all while it is empty.
    emit droppingDown();
    QComboBox::showPopup();
}
