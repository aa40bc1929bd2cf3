/*
 * Carries the text bar's commands and the face, size and colour choices to the selected parts, or
 * to the document's text defaults when a style, direction or alignment command finds no editable
 * text. The choices first ask whether a selected part would change, then record undo, then write
 * and invalidate, so a choice that changes nothing leaves no undo step. Page texts, library texts,
 * art texts and groups hold their attributes in different forms, and the helpers at the top hide
 * those differences. The last methods fold the selected art texts into one common face, size or
 * colour for display.
 */
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/FontReplacement.h"
#include "model/KxGroupParts.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StyleRecords.h"
#include "text/KxArtTextParts.h"
#include "text/KxTextParts.h"
#include "text/PondrelTextParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// These numbers select the attribute in GetAttribute, SetAttribute and ApplyTextAttribute. The
// type behind the value pointer depends on the number, and for the size also on the class of the
// part, so the two must be chosen together.
constexpr int kWritingModeAttribute = 6;
constexpr int kFaceAttribute = 1;
constexpr int kSizeAttribute = 2;
constexpr int kColorAttribute = 4;
constexpr int kFillAttribute = 10;
constexpr int kLineAttribute = 20;
constexpr WORD kGradationFill = 3;

// Bits of the default style's decoration word toggled by bold, italic and underline.
WORD DecorationBit(int id)
{
    // Shadow never comes here: both callers handle it first, through shadowOn. The default branch
    // therefore serves underline alone.
    switch (id) {
    case CPondrelView::kBoldCommand:
        return 1;
    case CPondrelView::kItalicCommand:
        return 2;
    default:
        return 4;
    }
}

bool IsArtText(const CKxParts* part)
{
    return IsPartOfClass(part, "CKxArtTextParts");
}

// The text bar's face, size and colour reach the page's own texts alone.
template <typename Differs> bool TextDiffers(const CKxParts* part, Differs differs)
{
    const auto* text = dynamic_cast<const CPondrelTextParts*>(part);
    return text && differs(text->GetStyle());
}

// A group's texts take a face through their face-name attribute: a list of replacements, here one
// for every face its unlocked texts hold other than the new one. Locked texts are left out, as the
// bar's scan leaves them out.
FontReplacementList GroupFacesToReplace(CKxParts* part, const char* name)
{
    // An empty list means there is nothing to do, either because the part is not a group or
    // because its unlocked texts already hold only the new face. OtherTextDiffers and
    // ApplyFaceToGroup both rely on that.
    FontReplacementList replacements;
    if (!dynamic_cast<CKxGroupParts*>(part))
        return replacements;
    FaceNameList faces;
    ForEachLeafPart(*part, true, [&faces](CKxParts& leaf) {
        FaceNameList held;
        leaf.GetAttribute(KXATTR_FACENAMES, &held, 0);
        for (std::string& face : held) {
            // Each face is kept once, in the order first met. Texts holding A, B and A with the
            // new name B give the list A, B, and from it the single replacement of A by B.
            if (std::find(faces.begin(), faces.end(), face) == faces.end())
                faces.push_back(std::move(face));
        }
    });
    for (std::string& face : faces) {
        if (face != name)
            replacements.push_back(FontReplacement{std::move(face), -1, name, -1});
    }
    return replacements;
}

// The plain auto-sized unlocked texts of a group (and of the groups in it) that a new face would
// change; the face-name road leaves their frames as they were.
std::vector<CPondrelTextParts*> FramesToRefit(CKxParts& group, const char* name)
{
    // The test reads the face each text holds now, so this must run before the new face is
    // written; afterwards no text would differ and the result would be empty.
    std::vector<CPondrelTextParts*> texts;
    ForEachLeafPart(group, true, [&](CKxParts& part) {
        auto* text = dynamic_cast<CPondrelTextParts*>(&part);
        if (!text || !text->GetFrame().autoSize || text->GetTextMode() != 0)
            return;
        const TEXT_STYLE& style = text->GetStyle();
        // The length is bounded by the array, so a name that fills it without a closing zero is
        // still read correctly.
        if (std::string_view(style.faceName, strnlen(style.faceName, sizeof style.faceName)) != name)
            texts.push_back(text);
    });
    return texts;
}

// The unlocked art texts of the selection, those in selected groups among them.
std::vector<CKxParts*> SelectedArtTexts(const CKxPartsContainer& page)
{
    // The pointers are borrowed from the page and serve only as long as its parts stay in place.
    std::vector<CKxParts*> texts;
    for (CKxParts* selected : page.GetSelection()) {
        ForEachLeafPart(*selected, true, [&](CKxParts& part) {
            if (IsArtText(&part))
                texts.push_back(&part);
        });
    }
    return texts;
}

// Whether a library or art text holds another value than the bar gives. A library text of mixed
// sizes or colours answers nothing, and so differs.
bool OtherTextDiffers(CKxParts* part, int kind, const void* value)
{
    auto* library = dynamic_cast<CKxTextParts*>(part);
    auto* art = dynamic_cast<CKxArtTextParts*>(part);
    // A part that is neither library nor art text can differ only by its face, and only as a
    // group. Size and colour answer false here, so such a part alone does not start a change.
    if (!library && !art)
        return kind == kFaceAttribute && !GroupFacesToReplace(part, static_cast<const char*>(value)).empty();
    switch (kind) {
    case kFaceAttribute: {
        FaceNameList names;
        part->GetAttribute(KXATTR_FACENAMES, &names, 0);
        // The text agrees only if its list is exactly the one new name. No face at all, or two
        // faces with the new one among them, counts as different.
        return names != FaceNameList{static_cast<const char*>(value)};
    }
    case kSizeAttribute: {
        // The bar's size is a WORD in tenths of a point. Art text answers into a double and
        // library text into a WORD, so each needs a variable of its own type.
        const WORD size = *static_cast<const WORD*>(value);
        if (art) {
            double held = 0;
            return !art->GetAttribute(kSizeAttribute, &held, 0) || held != size;
        }
        WORD held = 0;
        return !library->GetAttribute(kSizeAttribute, &held, 0) || held != size;
    }
    case kColorAttribute: {
        COLORREF held = 0;
        return !part->GetAttribute(kColorAttribute, &held, 0) || held != *static_cast<const COLORREF*>(value);
    }
    default:
        return true;
    }
}

// A gradation takes a new colour at its stop at 0 and keeps its plain colour; without such a stop
// it keeps both.
bool FaceColourDiffers(const TEXT_FILL& fill, COLORREF color)
{
    // Any kind other than a gradation is judged by its plain colour alone.
    if (fill.kind != kGradationFill)
        return fill.color != color;
    // At most eight stops are read, whatever count the record holds.
    const int stops = std::min<int>(fill.gradColorNum, 8);
    for (int i = 0; i < stops; ++i) {
        if (fill.gradColorPos[i] == 0)
            return fill.gradColorTbl[i] != color;
    }
    // With no stop at 0 a new colour would change nothing, so the gradation counts as equal and
    // causes no undo step.
    return false;
}

// A fill takes a new colour as its solid colour and at its first stop at 0.
bool FillColourDiffers(const FILL_STYLE& fill, COLORREF color)
{
    if (fill.color != color)
        return true;
    // The count is held to 0 to 8, so a negative or too large one cannot lead the loop outside the
    // stop arrays. SetFillColor uses the same limits and the same first stop at 0; the test and
    // the write must stay in step.
    const int stops = std::clamp(fill.stopCount, 0, 8);
    for (int i = 0; i < stops; ++i) {
        if (fill.stopPositions[i] == 0)
            return fill.stopColors[i] != color;
    }
    return false;
}

} // namespace

// ToggleTextStyle and OnUpdateTextFormatCommand both ask here, so a button shows the state of the
// same target, selection or defaults, that a click would change. Shadow falls under the default
// case.
bool CPondrelView::HasEditableTextFor(int id) const
{
    switch (id) {
    case kBoldCommand:
    case kItalicCommand:
        return SelectionHasEditableText(true, true, false, false);
    case kUnderlineCommand:
        return SelectionHasEditableText(true, false, true, true);
    default:
        return SelectionHasEditableText(true, false, false, false);
    }
}

// True means that the command belongs to the text bar, not that anything changed. Without a page
// the same ids are still claimed, but nothing is done.
bool CPondrelView::OnTextFormatCommand(int id)
{
    if (!m_pPage)
        return id == kBoldCommand || id == kItalicCommand || id == kUnderlineCommand ||
               id == kShadowCommand || id == kVerticalCommand || id == kHorizontalCommand ||
               (id >= kAlignLeftCommand && id <= kJustifyCommand);
    switch (id) {
    case kBoldCommand:
    case kItalicCommand:
    case kUnderlineCommand:
    case kShadowCommand:
        ToggleTextStyle(id);
        return true;
    case kVerticalCommand:
    case kHorizontalCommand:
        SetWritingDirection(id == kVerticalCommand);
        return true;
    default:
        if (id < kAlignLeftCommand || id > kJustifyCommand)
            return false;
        // The alignment is the distance from the first alignment command, so kAlignLeftCommand
        // itself gives 0. The alignment ids must stay consecutive and in the order of the stored
        // values.
        SetTextAlignment(id - kAlignLeftCommand);
        return true;
    }
}

// Changes the defaults when no selected text can take the style or there is no frame; otherwise
// the frame toggles the selection. Changing the defaults records no undo and does not mark the
// document modified.
void CPondrelView::ToggleTextStyle(int id)
{
    TEXT_STYLE& defaults = m_pDocument->m_textDefaults.style;
    CMainFrame* frame = Frame();
    if (!HasEditableTextFor(id) || !frame) {
        if (id == kShadowCommand)
            defaults.shadowOn = defaults.shadowOn ? 0 : 1;
        else
            defaults.decoration ^= DecorationBit(id);
        return;
    }
    // Undo is recorded before the frame touches the parts, so that it holds their old state.
    m_pEvent->RecordUndo();
    int state = 0;
    int changed = 0;
    switch (id) {
    case kBoldCommand:
        changed = frame->ToggleTextBold(m_pPage, m_pEvent.get(), &state);
        break;
    case kItalicCommand:
        changed = frame->ToggleTextItalic(m_pPage, m_pEvent.get(), &state);
        break;
    case kUnderlineCommand:
        changed = frame->ToggleTextUnderline(m_pPage, m_pEvent.get(), &state);
        break;
    default:
        changed = frame->ToggleTextShadow(m_pPage, m_pEvent.get(), &state);
        break;
    }
    if (changed)
        MarkModified();
}

void CPondrelView::SetWritingDirection(bool vertical)
{
    // The default frame keeps 0 for vertical; the parts' attribute is nonzero for vertical.
    if (!SelectionHasEditableText(true, false, false, false)) {
        m_pDocument->m_textDefaults.frame.direction = vertical ? 0 : 1;
        return;
    }
    const int value = vertical ? 1 : 0;
    m_pEvent->RecordUndo();
    // The device context serves both the attribute change and the refit below, so it is released
    // only after the loop.
    platform::DeviceContext dc = GetClientDC();
    PrepareDC(dc);
    if (m_pPage->ApplyToSelection(true, kWritingModeAttribute, &value, nullptr, m_pEvent.get(), &dc))
        MarkModified();
    // The frames take their new shape now, not at the next drawing, so the status bar reads them.
    for (CKxParts* part : m_pPage->GetSelection()) {
        auto* text = dynamic_cast<CPondrelTextParts*>(part);
        // Only texts whose frame still waits for a refit are measured; the others keep their frame
        // as it is.
        if (!text || !text->IsRefitPending())
            continue;
        text->FitPendingFrame(dc);
        text->Invalidate(m_pEvent.get(), true);
    }
    ReleaseClientDC(dc);
}

void CPondrelView::SetTextAlignment(int alignment)
{
    CMainFrame* frame = Frame();
    if (!SelectionHasEditableText(true, false, false, false) || !frame) {
        m_pDocument->m_textDefaults.frame.alignment = alignment;
        return;
    }
    m_pEvent->RecordUndo();
    if (frame->ApplyTextAlign(m_pPage, m_pEvent.get(), nullptr, alignment))
        MarkModified();
}

// False leaves both outputs untouched and means that the id is not a text bar command. For the
// bar's own ids both are always set, even without a document, when the button shows as unchecked.
bool CPondrelView::OnUpdateTextFormatCommand(int id, bool* enabled, bool* checked)
{
    const bool isStyle =
        id == kBoldCommand || id == kItalicCommand || id == kUnderlineCommand || id == kShadowCommand;
    const bool isDirection = id == kVerticalCommand || id == kHorizontalCommand;
    const bool isAlignment = id >= kAlignLeftCommand && id <= kJustifyCommand;
    if (!isStyle && !isDirection && !isAlignment)
        return false;
    *enabled = !SelectionHasLockedPart();
    if (id == kUnderlineCommand && SelectionHasTextInMode12())
        *enabled = false;
    *checked = false;
    if (!m_pDocument)
        return true;
    const TEXT_DEFAULTS& defaults = m_pDocument->m_textDefaults;
    CMainFrame* frame = Frame();
    if (isStyle) {
        // The same condition as in ToggleTextStyle. A selection is checked only for state 1; any
        // other state the frame reports shows as unchecked.
        if (HasEditableTextFor(id) && frame) {
            int state = 0;
            if (id == kBoldCommand)
                frame->UpdateTextBold(m_pPage, &state);
            else if (id == kItalicCommand)
                frame->UpdateTextItalic(m_pPage, &state);
            else if (id == kUnderlineCommand)
                frame->UpdateTextUnderline(m_pPage, &state);
            else
                frame->UpdateTextShadow(m_pPage, &state);
            *checked = state == 1;
        } else {
            *checked = id == kShadowCommand ? defaults.style.shadowOn != 0
                                            : (defaults.style.decoration & DecorationBit(id)) != 0;
        }
        return true;
    }
    // One test for direction and alignment, matching the one their setters use to choose between
    // selection and defaults.
    const bool text = SelectionHasEditableText(true, false, false, false) && frame;
    const bool vertical = id == kVerticalCommand;
    // The selection answers nonzero for vertical and the defaults hold 0 for it. A value of 1
    // checks the vertical button and not the horizontal one; a default direction of 1 does the
    // opposite.
    int value = 0;
    if (text && isDirection)
        *checked = frame->QueryWritingModeState(m_pPage, &value) && (value != 0) == vertical;
    else if (text)
        *checked = frame->QueryAlignmentState(m_pPage, &value) && value == id - kAlignLeftCommand;
    else if (isDirection)
        *checked = defaults.frame.direction == (vertical ? 0 : 1);
    else
        *checked = defaults.frame.alignment == id - kAlignLeftCommand;
    return true;
}

// The modes meant are 1 and 2, not a mode numbered 12. One such text in the selection is enough to
// disable underline.
bool CPondrelView::SelectionHasTextInMode12() const
{
    return AnySelected([](CKxParts* part) {
        const auto* text = dynamic_cast<const CPondrelTextParts*>(part);
        return text && (text->GetTextMode() == 1 || text->GetTextMode() == 2);
    });
}

// Page texts are written directly and everything else goes through ApplyToOtherText. The value
// must point to the type the kind calls for: characters for a face, a WORD for a size, a COLORREF
// for a colour.
void CPondrelView::ApplyTextAttribute(CKxParts* part, int kind, const void* value,
                                      platform::DeviceContext* dc)
{
    if (!dynamic_cast<CPondrelTextParts*>(part)) {
        ApplyToOtherText(part, kind, value, dc);
        return;
    }
    // Invalidated before and after the change, since the part may cover a different area once its
    // text has a new face or size.
    part->Invalidate(m_pEvent.get(), true);
    if (part->SetAttribute(kind, value, dc))
        MarkModified();
    part->Invalidate(m_pEvent.get(), true);
}

// Library and art texts take the bar's face, size and colour through their own text attributes. To
// every other part attribute 1 is a list of face names to replace, never one name: a group's texts
// take the face as such a list, other parts no face.
void CPondrelView::ApplyToOtherText(CKxParts* part, int kind, const void* value, platform::DeviceContext* dc)
{
    auto* library = dynamic_cast<CKxTextParts*>(part);
    auto* art = dynamic_cast<CKxArtTextParts*>(part);
    if (!library && !art) {
        if (kind == KXATTR_FACENAMES)
            ApplyFaceToGroup(part, static_cast<const char*>(value), dc);
        else
            part->SetAttribute(kind, value, dc);
        return;
    }
    // A library text reads its size as an int, the bar gives a WORD.
    const int wideSize = kind == kSizeAttribute ? *static_cast<const WORD*>(value) : 0;
    const void* given = library && kind == kSizeAttribute ? &wideSize : value;
    part->Invalidate(m_pEvent.get(), true);
    const bool changed = library ? library->ApplyTextAttribute(dc, kind, given, nullptr, nullptr)
                                 : art->ApplyTextAttribute(dc, kind, given, nullptr);
    if (changed)
        MarkModified();
    part->Invalidate(m_pEvent.get(), true);
}

// Gives a group's unlocked texts the new face and refits the plain auto-sized ones. A part that is
// no group, or a group already in that face, is left alone and the document stays unmodified.
void CPondrelView::ApplyFaceToGroup(CKxParts* part, const char* name, platform::DeviceContext* dc)
{
    const FontReplacementList replacements = GroupFacesToReplace(part, name);
    if (replacements.empty())
        return;
    // Collected before the faces change, because FramesToRefit recognises its texts by their old
    // face. Without a device context there is nothing to measure with, and the frames stay as they
    // are.
    const std::vector<CPondrelTextParts*> refit =
        dc ? FramesToRefit(*part, name) : std::vector<CPondrelTextParts*>{};
    part->Invalidate(m_pEvent.get(), true);
    // Part by part rather than through the group, which would reach its locked texts too.
    ForEachLeafPart(*part, true, [&replacements](CKxParts& leaf) {
        leaf.SetAttribute(KXATTR_FACENAMES, &replacements, nullptr);
    });
    for (CPondrelTextParts* text : refit)
        text->FitFrameToText(*dc);
    // Frames inside the group have changed size, so the group works out its rotated shape again,
    // once, after the last refit.
    if (!refit.empty())
        part->RecalcRotated();
    MarkModified();
    part->Invalidate(m_pEvent.get(), true);
}

// Undo is recorded here without asking whether anything will change. SetFontFace, SetFontSize and
// SetTextColor make that test first.
void CPondrelView::ApplyToSelectedParts(int kind, const void* value)
{
    if (!m_pPage)
        return;
    m_pEvent->RecordUndo();
    platform::DeviceContext dc = GetClientDC();
    PrepareDC(dc);
    for (CKxParts* part : m_pPage->GetSelection())
        ApplyTextAttribute(part, kind, value, &dc);
    // Released after the last part, since each part is given a pointer to this same device
    // context.
    ReleaseClientDC(dc);
    UpdateStatusText();
}

// One differing part is enough to apply the face to the whole selection. The character pointer
// passed on belongs to name and is used only during these calls.
void CPondrelView::SetFontFace(const std::string& name)
{
    const auto differs = [&name](const TEXT_STYLE& style) {
        return std::string_view(style.faceName, strnlen(style.faceName, sizeof style.faceName)) != name;
    };
    if (!AnySelected([&differs, &name](CKxParts* part) {
            return TextDiffers(part, differs) || OtherTextDiffers(part, kFaceAttribute, name.c_str());
        }))
        return;
    ApplyToSelectedParts(kFaceAttribute, name.c_str());
}

void CPondrelView::SetFontSize(double points)
{
    // Points become whole tenths within the range of a WORD, and the cast drops any fraction: 10.5
    // gives 105, 10.25 gives 102, 7000 is held to 65535 and a negative size becomes 0.
    const auto tenths = static_cast<WORD>(std::clamp(points * 10.0, 0.0, 65535.0));
    const auto differs = [tenths](const TEXT_STYLE& style) { return style.size != tenths; };
    if (!AnySelected([&differs, &tenths](CKxParts* part) {
            return TextDiffers(part, differs) || OtherTextDiffers(part, kSizeAttribute, &tenths);
        }))
        return;
    ApplyToSelectedParts(kSizeAttribute, &tenths);
}

// For a gradation the stop at 0 decides, not the plain colour, so choosing the colour already held
// there changes nothing.
void CPondrelView::SetTextColor(COLORREF color)
{
    const auto differs = [color](const TEXT_STYLE& style) {
        return FaceColourDiffers(style.faceFill, color);
    };
    if (!AnySelected([&differs, color](CKxParts* part) {
            return TextDiffers(part, differs) || OtherTextDiffers(part, kColorAttribute, &color);
        }))
        return;
    ApplyToSelectedParts(kColorAttribute, &color);
}

// The whole line style is read, only its colour replaced, and the rest written back as it was.
// Parts that do not answer the line attribute are passed over.
void CPondrelView::SetLineColor(COLORREF color)
{
    const auto differs = [color](CKxParts* part) {
        LINE_STYLE line{};
        return part->GetAttribute(kLineAttribute, &line, 0) && line.color != color;
    };
    if (!AnySelected(differs))
        return;
    m_pEvent->RecordUndo();
    for (CKxParts* part : m_pPage->GetSelection()) {
        LINE_STYLE line{};
        if (!part->GetAttribute(kLineAttribute, &line, 0))
            continue;
        part->Invalidate(m_pEvent.get(), true);
        line.color = color;
        if (part->SetAttribute(kLineAttribute, &line, nullptr))
            MarkModified();
        part->Invalidate(m_pEvent.get(), true);
    }
}

void CPondrelView::SetFillColor(COLORREF color)
{
    const auto differs = [color](CKxParts* part) {
        FILL_STYLE fill{};
        return part->GetAttribute(kFillAttribute, &fill, 0) && FillColourDiffers(fill, color);
    };
    if (!AnySelected(differs))
        return;
    m_pEvent->RecordUndo();
    for (CKxParts* part : m_pPage->GetSelection()) {
        FILL_STYLE fill{};
        if (!part->GetAttribute(kFillAttribute, &fill, 0))
            continue;
        part->Invalidate(m_pEvent.get(), true);
        // The solid colour too: a solid fill draws from it, not from the stops.
        fill.color = color;
        // Only the first stop at 0 takes the colour. With stops at 50, 0 and 0 the second one
        // changes and the third keeps its own.
        const int stops = std::clamp(fill.stopCount, 0, 8);
        for (int i = 0; i < stops; ++i) {
            if (fill.stopPositions[i] == 0) {
                fill.stopColors[i] = color;
                break;
            }
        }
        if (part->SetAttribute(kFillAttribute, &fill, nullptr))
            MarkModified();
        part->Invalidate(m_pEvent.get(), true);
    }
}

// The text passed in is the answer so far, and the selected art texts must agree with it. An empty
// one takes the first art text's face; the first face that differs ends the search with an empty
// string.
std::string CPondrelView::GetCommonArtTextFace(std::string text) const
{
    if (!m_pPage)
        return text;
    for (CKxParts* part : SelectedArtTexts(*m_pPage)) {
        // Art text adds its face to a list.
        FaceNameList faces;
        if (!part->GetAttribute(kFaceAttribute, &faces, 0) || faces.empty())
            continue;
        const std::string& name = faces.front();
        if (text.empty())
            text = name;
        else if (text != name)
            return std::string();
    }
    return text;
}

std::string CPondrelView::GetCommonArtTextSize(std::string text) const
{
    if (!m_pPage)
        return text;
    // The text passed in is in points and the parts answer in tenths, so "10.5" becomes 105 before
    // the comparison.
    double current = text.empty() ? 0.0 : std::atof(text.c_str()) * 10.0;
    for (CKxParts* part : SelectedArtTexts(*m_pPage)) {
        // Art text answers its size in tenths of a point as a double.
        double size = 0.0;
        if (!part->GetAttribute(kSizeAttribute, &size, 0))
            continue;
        if (text.empty()) {
            char buffer[32];
            // Whole points are written without a decimal: 120 gives "12" and 105 gives "10.5".
            if (std::fmod(size, 10.0) == 0.0)
                std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(size / 10.0));
            else
                std::snprintf(buffer, sizeof buffer, "%.1f", size / 10.0);
            text = buffer;
            current = size;
        } else if (std::lround(size) != std::lround(current)) {
            // Both sizes were rounded to whole tenths for the test, so 104.9 and 105.2 both count
            // as 105 and are not taken as mixed.
            return std::string();
        }
    }
    return text;
}

COLORREF CPondrelView::GetCommonArtTextColor(COLORREF color) const
{
    if (!m_pPage)
        return color;
    // A colour with all bits set stands for none yet on the way in and for mixed colours on the
    // way out. A separate flag notes whether a colour has been taken.
    bool first = color == static_cast<COLORREF>(-1);
    for (CKxParts* part : SelectedArtTexts(*m_pPage)) {
        COLORREF face = 0;
        if (!part->GetAttribute(kColorAttribute, &face, 0))
            continue;
        if (first) {
            color = face;
            first = false;
        } else if (face != color) {
            return static_cast<COLORREF>(-1);
        }
    }
    return color;
}
