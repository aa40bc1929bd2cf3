/*
 * Keeps the text bar in step with the selected parts and applies the bar's style and alignment
 * commands to them. Toggles and alignment go to the page as numbered attributes and then set the
 * buttons; the update and query methods read the same attributes back and combine the answers of
 * the parts. UpdateTextBar gathers face, size and colour from texts, art text or the document's
 * defaults. The file also keeps the recent font list and paints the sheet tabs.
 */
#include "app/MainFrame.h"

#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "text/SelectedTextAttrCheck.h"
#include "ui/DecoBar.h"
#include "ui/RecentFonts.h"

#include <QPainter>

#include <cstring>

namespace {

// Attribute kinds of text parts: the style flags, the alignment and the writing direction.
constexpr int kTextFlagsAttribute = 3;
constexpr int kAlignmentAttribute = 5;
constexpr int kWritingModeAttribute = 6;

constexpr int kBoldCommand = 32828;
constexpr int kItalicCommand = 32880;
constexpr int kUnderlineCommand = 32881;
constexpr int kShadowCommand = 32882;
// The alignment commands have consecutive numbers in the order of the alignment values: alignment
// 0 is 32867 and alignment 3 is 32870.
constexpr int kFirstAlignCommand = 32867;
constexpr int kAlignCommandCount = 4;

// The values are indexes into TextFlags::flags, so their order is part of the attribute's layout.
enum TextFlag
{
    kBold = 0,
    kItalic = 1,
    kUnderline = 2,
    kShadow = 3,
};

// The value of attribute 3: four flags; the mask says which of them a change sets.
struct TextFlags
{
    int flags[4] = {0, 0, 0, 0};
};

} // namespace

void CMainFrame::AddRecentFont(std::string_view name)
{
    ::AddRecentFont(m_recentFonts, name);
}

// Adds to the same m_recentFonts list as AddRecentFont.
void CMainFrame::AddRecentString(std::string_view name)
{
    ::AddRecentFont(m_recentFonts, name);
}

std::vector<std::pair<const void*, bool>> CMainFrame::TextBarSelection() const
{
    CKxPartsContainer* page = m_pLayoutView ? m_pLayoutView->GetPage() : nullptr;
    // The page comes first, so two snapshots differ after a page change even when nothing is
    // selected. A part's lock state is included, so locking a selected part changes the snapshot
    // too.
    std::vector<std::pair<const void*, bool>> shown{{page, false}};
    if (!page)
        return shown;
    for (const CKxParts* part : page->GetSelection())
        shown.emplace_back(part, part->IsLocked());
    return shown;
}

void CMainFrame::UpdateTextBar()
{
    if (!m_pDecoBar)
        return;
    m_textBarSelection = TextBarSelection();
    // Selected parts show what their texts hold, grouped texts among them, and nothing when they
    // hold none; only an empty selection shows the default the next new text starts from.
    TEXT_STYLE style{};
    bool faceEqual = true;
    bool sizeEqual = true;
    bool colorEqual = true;
    CPondrelView* view = m_pLayoutView;
    CKxPartsContainer* page = view ? view->GetPage() : nullptr;
    // Three cases follow from this: texts in the selection supply the values, an empty selection
    // takes the document's defaults, and a selection without texts starts out blank.
    const bool selected = page && !page->GetSelection().empty();
    SelectedTextAttrCheck check(this, page);
    const bool fromText = selected && check.Scan(style);
    if (fromText) {
        faceEqual = check.m_bSameFace;
        sizeEqual = check.m_bSameSize;
        colorEqual = check.m_bSameColor;
    } else if (CPondrelDoc* document = GetDocument(); document && !selected) {
        style = document->m_textDefaults.style;
    }
    // The name may fill the whole array without a terminator, so its length is limited to the
    // array size.
    std::string face = faceEqual ? std::string(style.faceName, strnlen(style.faceName, sizeof style.faceName))
                                 : std::string();
    std::string size = sizeEqual ? CDecoBar::FormatSizeText(style.size).toStdString() : std::string();
    // The value -1 stands for no common colour, as an empty string does for face and size.
    COLORREF color = colorEqual ? style.faceFill.color : static_cast<COLORREF>(-1);
    if (selected && !fromText) {
        face.clear();
        size.clear();
        color = static_cast<COLORREF>(-1);
    }
    // Art text is asked last and gets the value found so far, so it can be combined with that of
    // the texts.
    if (selected) {
        // Text parts that already disagree stay shown as mixed, whatever the art text holds.
        if (faceEqual)
            face = view->GetCommonArtTextFace(face);
        if (sizeEqual)
            size = view->GetCommonArtTextSize(size);
        if (colorEqual)
            color = view->GetCommonArtTextColor(color);
    }
    m_pDecoBar->ShowFace(face, faceEqual);
    m_pDecoBar->ShowSizeText(QString::fromStdString(size));
    m_pDecoBar->ShowTextColor(color);
}

int CMainFrame::ToggleTextStyle(int commandId, int flag, CKxPartsContainer* page, CKxEventDefine* ctx,
                                int* state)
{
    if (!page || !m_pDecoBar)
        return 0;
    // The button decides the direction, not the parts: with the button up, the style is switched
    // on for the whole selection, even where some parts already have it.
    const bool newState = !m_pDecoBar->IsButtonChecked(commandId);
    TextFlags value;
    value.flags[flag] = newState ? 1 : 0;
    TextFlags mask;
    // Only the flag marked in the mask is changed. For italic, switching on sends the value
    // 0,1,0,0 with the mask 0,1,0,0, so bold, underline and shadow keep their state in each part.
    mask.flags[flag] = 1;
    const bool changed = page->ApplyToSelection(true, kTextFlagsAttribute, &value, &mask, ctx, nullptr);
    // The button and the state take the new value even when no part changed; the return value
    // alone tells whether one did.
    m_pDecoBar->SetButtonCheck(commandId, newState);
    if (state)
        *state = newState ? 1 : 0;
    return changed ? 1 : 0;
}

int CMainFrame::ToggleTextBold(CKxPartsContainer* page, CKxEventDefine* ctx, int* state)
{
    return ToggleTextStyle(kBoldCommand, kBold, page, ctx, state);
}

int CMainFrame::ToggleTextItalic(CKxPartsContainer* page, CKxEventDefine* ctx, int* state)
{
    return ToggleTextStyle(kItalicCommand, kItalic, page, ctx, state);
}

int CMainFrame::ToggleTextUnderline(CKxPartsContainer* page, CKxEventDefine* ctx, int* state)
{
    return ToggleTextStyle(kUnderlineCommand, kUnderline, page, ctx, state);
}

int CMainFrame::ToggleTextShadow(CKxPartsContainer* page, CKxEventDefine* ctx, int* state)
{
    return ToggleTextStyle(kShadowCommand, kShadow, page, ctx, state);
}

int CMainFrame::ApplyTextAlign(CKxPartsContainer* page, CKxEventDefine* ctx, const void* extra, int alignment)
{
    int result = 0;
    if (page)
        result = page->ApplyToSelection(true, kAlignmentAttribute, &alignment, extra, ctx, nullptr) ? 1 : 0;
    if (!m_pDecoBar)
        return result;
    // The four buttons act as one group: alignment 2 checks 32869 and clears the other three.
    // Without a page, or with a value outside 0 to 3, all four are cleared.
    for (int i = 0; i < kAlignCommandCount; ++i)
        m_pDecoBar->SetButtonCheck(kFirstAlignCommand + i, page && i == alignment);
    return result;
}

void CMainFrame::UpdateTextStyle(int commandId, int flag, CKxPartsContainer* page, int* state)
{
    if (page) {
        bool answered = false;
        int value = 0;
        for (CKxParts* part : page->GetSelection()) {
            TextFlags flags;
            // Parts that do not have the attribute take no part in the result.
            if (!part->GetAttribute(kTextFlagsAttribute, &flags, 0))
                continue;
            // Reduced to 0 or 1 so that two different nonzero values do not count as disagreement.
            // Once a part gives 1 the result stays 1: the answers 0, 1, 0 lead to 0, 1, 1.
            const int flagValue = flags.flags[flag] != 0 ? 1 : 0;
            // Parts that disagree show the style as set.
            value = answered && flagValue != value ? 1 : flagValue;
            answered = true;
        }
        // When no part answers, the caller's state is kept, and the button below shows that value.
        if (answered && state)
            *state = value;
    }
    if (m_pDecoBar && state)
        m_pDecoBar->SetButtonCheck(commandId, *state != 0);
}

void CMainFrame::UpdateTextBold(CKxPartsContainer* page, int* state)
{
    UpdateTextStyle(kBoldCommand, kBold, page, state);
}

void CMainFrame::UpdateTextItalic(CKxPartsContainer* page, int* state)
{
    UpdateTextStyle(kItalicCommand, kItalic, page, state);
}

void CMainFrame::UpdateTextUnderline(CKxPartsContainer* page, int* state)
{
    UpdateTextStyle(kUnderlineCommand, kUnderline, page, state);
}

void CMainFrame::UpdateTextShadow(CKxPartsContainer* page, int* state)
{
    UpdateTextStyle(kShadowCommand, kShadow, page, state);
}

// Returns true only when at least one part answers and all answers agree. Unlike UpdateTextStyle,
// a disagreement gives no value: the answers 2 and 2 yield 2, while 2 and 0 return false and leave
// the caller's variable untouched.
bool CMainFrame::QueryCommonValue(CKxPartsContainer* page, int kind, int* value) const
{
    if (!page)
        return false;
    bool answered = false;
    int common = 0;
    for (CKxParts* part : page->GetSelection()) {
        int answer = 0;
        if (!part->GetAttribute(kind, &answer, 0))
            continue;
        if (answered && answer != common)
            return false;
        common = answer;
        answered = true;
    }
    if (answered && value)
        *value = common;
    return answered;
}

bool CMainFrame::QueryWritingModeState(CKxPartsContainer* page, int* value) const
{
    return QueryCommonValue(page, kWritingModeAttribute, value);
}

bool CMainFrame::QueryAlignmentState(CKxPartsContainer* page, int* value) const
{
    return QueryCommonValue(page, kAlignmentAttribute, value);
}

// Paints one tab with its box and returns the box's rectangle in the painter's coordinates,
// including the shift of a selected tab.
QRect CMainFrame::DrawSheetTab(QPainter& painter, const QRect& item, const QString& text, bool selected,
                               bool ticked)
{
    // The name is cut to 127 characters, and the box is sized from the height of the name without
    // its blanks. A shorter name loses only the characters it has, and the side is never less than
    // 4.
    const QString shown = text.left(127);
    // Tab names end with four blanks that leave room for the box.
    const int side = std::max(
        4, painter.fontMetrics().boundingRect(shown.chopped(std::min<qsizetype>(4, shown.size()))).height() - 2);
    // A measured height of 16 gives a side of 14. In an item 20 high the box then starts 3 below
    // the top, and its right edge lies 3 left of the item's.
    QRect box(0, 0, side, side);
    box.moveRight(item.right() - 3);
    box.moveTop(item.top() + (item.height() - side) / 2);
    if (selected)
        box.translate(-4, 2);

    // Every tab starts from the text colour, whatever the tab before left in the painter; the
    // current tab's name is bold.
    const QPalette palette;
    // Pairs with the restore at the end, so the pens and the bold font set here do not reach the
    // caller's later drawing.
    painter.save();
    painter.setPen(palette.color(QPalette::WindowText));
    QFont font = painter.font();
    font.setBold(selected);
    painter.setFont(font);
    painter.drawText(item.translated(0, -1), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, shown);

    // Two nested frames, dark at the top and left and light at the bottom and right, make the box
    // look sunken.
    const QRect outer = box.adjusted(0, 0, -1, -1);
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(palette.color(QPalette::Shadow));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(palette.color(QPalette::Midlight));
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    painter.fillRect(box.adjusted(2, 2, -2, -2), palette.color(QPalette::Base));

    if (ticked) {
        // The tick is seven vertical strokes side by side, each three pixels high, and the table
        // gives their vertical offsets. Stroke 2 is the lowest, running from the centre down to 2
        // below it; stroke 6 ends the long arm, starting 4 to the right of the centre and 4 above
        // it.
        static constexpr int kDrop[7] = {0, 1, 2, 1, 0, -1, -2};
        const QPoint centre = box.center();
        painter.setPen(Qt::black);
        for (int i = 0; i < 7; ++i) {
            const int x = centre.x() - 2 + i;
            const int y = centre.y() - 2 + kDrop[i];
            painter.drawLine(x, y, x, y + 2);
        }
    }
    painter.restore();
    return box;
}
