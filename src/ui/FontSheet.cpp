/*
 * Runs the text settings dialog: it spreads a part's text, style, layout and frame over the pages,
 * previews them, and writes the result to the part. Distribute fills the pages before the dialog
 * is initialised, Gather collects them again on a command, and TakePageImages clones the fill
 * pictures on OK or Apply. One hidden text part, m_pPreview, serves both the page previews and the
 * outline samples, so its cached rendering has to be dropped when the use changes. Apply writes to
 * the year or month part at once; done puts the snapshot back, and EditPart then writes the final
 * values after OK.
 */
#include "ui/FontSheet.h"

#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "text/BorderEntry.h"
#include "text/FontList.h"
#include "text/TextPreview.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/FontColorPage.h"
#include "ui/FontHenkeiPage.h"
#include "ui/FontInputPage.h"
#include "ui/FontOutlinePage.h"
#include "ui/FontShadowPage.h"
#include "ui/FontStylePage.h"
#include "ui/PositionPage.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <cstddef>
#include <cstring>

namespace {

// Bytes from to last, both inclusive, of one record into another of the same type.
template <typename Record> void CopyBytes(Record& to, const Record& from, std::size_t first, std::size_t last)
{
    // Both ends count: 48 to 167 copies 120 bytes. The offsets follow the record layout, so moving
    // a field in the record means changing the ranges of the helpers below.
    std::memcpy(reinterpret_cast<char*>(&to) + first, reinterpret_cast<const char*>(&from) + first,
                last - first + 1);
}

// Bytes 44 to 47 belong to none of the style blocks, so the sheet's own values for them survive
// the exchange with the pages.
void CopyFontBlock(TEXT_STYLE& to, const TEXT_STYLE& from)
{
    CopyBytes(to, from, 0, 43);
}
void CopyFaceFill(TEXT_STYLE& to, const TEXT_STYLE& from)
{
    CopyBytes(to, from, 48, 167);
}
void CopyShadow(TEXT_STYLE& to, const TEXT_STYLE& from)
{
    CopyBytes(to, from, 168, 295);
}
void CopyOutline(TEXT_STYLE& to, const TEXT_STYLE& from)
{
    CopyBytes(to, from, 296, 395);
}
void CopyDeformation(TEXT_LAYOUT& to, const TEXT_LAYOUT& from)
{
    CopyBytes(to, from, 8, 279);
}

// The part's number and format of a year or month part.
struct NumberFields
{
    std::int32_t* value = nullptr;
    std::int32_t* format = nullptr;
};

// The pointers lead into the part itself and are valid only as long as it lives. Either both are
// set or both are null, which is why callers test value alone. A plain text part or a null pointer
// gives the empty pair.
NumberFields NumberOf(CPondrelTextParts* part)
{
    if (auto* year = dynamic_cast<CPondrelYearParts*>(part))
        return {&year->m_nValue, &year->m_nFormat};
    if (auto* month = dynamic_cast<CPondrelMonthParts*>(part))
        return {&month->m_nValue, &month->m_nFormat};
    return {};
}

bool IsJapaneseFace(const char* face)
{
    const CFontList* fonts = GetAppServices().GetInstalledFonts();
    // strnlen limits the read to the name field, which may be filled without a terminating zero. A
    // missing font list or a face that is not installed counts as not Japanese.
    const ENUMLOGFONT* entry =
        fonts ? fonts->Find(std::string_view(face, strnlen(face, kTextFaceNameSize))) : nullptr;
    return entry && entry->elfLogFont.lfCharSet == 128;
}

// The first half of a long text, never ending inside a double-byte character.
std::string HalfText(const std::string& text)
{
    // Whole characters are added while they end within the first half. With one single-byte and
    // two double-byte characters (5 bytes, half is 2), the second character would end at 3, so
    // only the first is kept.
    const std::size_t half = text.size() / 2;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = platform::NextChar(text, end);
        if (next > half)
            break;
        end = next;
    }
    return text.substr(0, end);
}

} // namespace

// Called while the base class is still being constructed, so it must not use any member of the
// sheet.
QString CFontSheet::CaptionOf(int captionId)
{
    switch (captionId) {
    case kCaptionYear:
        return QStringLiteral("年の設定");
    case kCaptionMonth:
        return QStringLiteral("月の設定");
    default:
        return QStringLiteral("文字の設定");
    }
}

CFontSheet::CFontSheet(int captionId, QWidget* parent, int startPage)
    : CPSheet(CaptionOf(captionId), parent, startPage), m_pInput(std::make_unique<CFontInputPage>()),
      m_pStyle(std::make_unique<CFontStylePage>()), m_pShadow(std::make_unique<CFontShadowPage>()),
      m_pColor(std::make_unique<CFontColorPage>()), m_pOutline(std::make_unique<CFontOutlinePage>()),
      m_pHenkei(std::make_unique<CFontHenkeiPage>()), m_pPreview(std::make_unique<CPondrelTextParts>())
{
    // Plain text parts have no Apply: nothing is applied before OK.
    if (captionId != kCaptionYear && captionId != kCaptionMonth)
        SetNoApply(true);
    // Points into the input page, which the sheet owns for its whole life.
    m_pCaretRequest = &m_pInput->m_bCaret;
    AddPage(m_pInput.get());
    AddPage(m_pStyle.get());
    AddPage(m_pColor.get());
    AddPage(m_pShadow.get());
    AddPage(m_pOutline.get());
    AddPage(m_pHenkei.get());
}

CFontSheet::~CFontSheet()
{
    // The page objects are destroyed after this body but before the base class, so the base has to
    // let go of its pointers to them here.
    RemovePages();
}

// Counting as a new part means no snapshots, a disabled Apply button and no restoring in done. The
// two pages leave only the dialog; their objects remain, and Distribute and Gather go on using
// them.
void CFontSheet::SetDefaultsMode()
{
    m_bDefaults = 1;
    m_bNewPart = 1;
    RemovePage(m_pInput.get());
    RemovePage(m_pHenkei.get());
}

// Clones the pictures, so the caller keeps its own. Has to be called before the dialog is
// initialised, when Distribute moves the clones on to the pages.
void CFontSheet::SetFillImages(const TextFillImages& images)
{
    m_faceImage = CloneImageItem(images.face);
    m_shadowImage = CloneImageItem(images.shadow);
}

// The format is held by the input page alone, so it needs no step in Distribute or Gather.
int CFontSheet::GetNumberFormat() const
{
    return m_pInput->m_nFormat;
}

void CFontSheet::SetNumberFormat(int format)
{
    m_pInput->m_nFormat = format;
}

// Meant to run once: the fill pictures are moved to the pages, which leaves m_faceImage and
// m_shadowImage null until TakePageImages fills them again. A second call would hand the pages no
// pictures.
void CFontSheet::Distribute()
{
    m_pInput->m_nPartKind = m_nPartKind;
    m_pInput->SetText(m_strText);
    m_pInput->m_nNumber = m_nNumber;
    CopyFontBlock(m_pStyle->m_style, m_style);
    m_pStyle->m_frame = m_frame;
    // Images of fills that are not images are not the sheet's to keep.
    CopyShadow(m_pShadow->m_style, m_style);
    // The picture travels as an object of its own, so the slot number is cleared both in the
    // page's copy and in the sheet's. SyncSlots sets the sheet's slot again.
    m_pShadow->m_style.shadowFill.imageItem = 0;
    m_pShadow->m_image = m_style.shadowFill.kind == 4 ? std::move(m_shadowImage) : nullptr;
    m_shadowImage.reset();
    m_style.shadowFill.imageItem = 0;
    CopyFaceFill(m_pColor->m_style, m_style);
    m_pColor->m_style.faceFill.imageItem = 0;
    m_pColor->m_image = m_style.faceFill.kind == 4 ? std::move(m_faceImage) : nullptr;
    m_faceImage.reset();
    m_style.faceFill.imageItem = 0;
    CopyOutline(m_pOutline->m_style, m_style);
    m_pHenkei->m_nTextMode = m_layout.textMode;
    CopyDeformation(m_pHenkei->m_layout, m_layout);
}

bool CFontSheet::OnInitDialog()
{
    // The pages need their data before the base class initialises the dialog.
    Distribute();
    const bool result = CPSheet::OnInitDialog();
    m_pPreview->ReleaseFillImage(CPondrelTextParts::kFaceImage);
    m_pPreview->ReleaseFillImage(CPondrelTextParts::kShadowImage);
    m_pDefault = new QPushButton(QStringLiteral("デフォルト"), ButtonArea());
    m_pDefault->setObjectName(QString::number(kDefaultButtonId));
    m_pDefault->setFont(font());
    // Placed 5 pixels left of OK in the same size: with OK at 300 and 80 wide, the button starts
    // at 215. OK must therefore have its final geometry by now.
    const QRect ok = OkButton()->geometry();
    m_pDefault->setGeometry(ok.left() - 5 - ok.width(), ok.top(), ok.width(), ok.height());
    m_pDefault->show();
    connect(m_pDefault, &QPushButton::clicked, this, [this] { SendCommand(kDefaultButtonId); });
    // A new part has no earlier state to return to.
    if (!m_bNewPart)
        TakeSnapshots();
    if (QPushButton* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(!m_bNewPart);
    return result;
}

// Keeps the state that done restores after Apply. The geometry is recorded only when a position
// page was given, since ApplyTo changes the geometry directly only in that case.
void CFontSheet::TakeSnapshots()
{
    CPondrelTextParts* targets[2] = {m_pYearTarget, m_pMonthTarget};
    std::unique_ptr<CPondrelTextParts>* snapshots[2] = {&m_pYearSnapshot, &m_pMonthSnapshot};
    for (int i = 0; i < 2; ++i) {
        if (!targets[i])
            continue;
        std::unique_ptr<CKxParts> clone = targets[i]->Clone(false);
        snapshots[i]->reset(dynamic_cast<CPondrelTextParts*>(clone.release()));
        if (!m_pPositionPage)
            continue;
        // The month target's geometry wins when both are given.
        m_nSnapNoPrint = m_pPositionPage->m_nNoPrint;
        m_dSnapAngle = targets[i]->GetAngle();
        // Two corners are needed; with fewer points m_snapCorners is left unchanged.
        if (const DPoint* points = targets[i]->GetStoredPoints();
            points && targets[i]->GetPointCount() >= 2) {
            m_snapCorners[0] = points[0];
            m_snapCorners[1] = points[1];
        }
    }
}

// Stops at the first page that refuses. A page that was never initialised still holds what
// Distribute gave it and is not asked.
bool CFontSheet::ValidatePages()
{
    if (m_pInput->IsInitialised() && !m_pInput->Validate(false))
        return false;
    if (m_pStyle->IsInitialised() && !m_pStyle->Validate())
        return false;
    // The full-width switch is on the style page and the text on the input page, so the limit is
    // checked here, where both are known. The size is in bytes before the conversion.
    const TEXT_FRAME frame = GetTextFrame();
    if (frame.toFullWidth && CurrentText().size() >= static_cast<std::size_t>(kMaxFullWidthBytes)) {
        DialogOpeners::ShowMessage(
            this, QStringLiteral("半角を全角にする場合、文字数は 1 ～ %1 の間で入力してください")
                      .arg(kMaxFullWidthBytes));
        return false;
    }
    if (m_pShadow->IsInitialised() && !m_pShadow->Validate())
        return false;
    if (m_pColor->IsInitialised() && !m_pColor->Validate())
        return false;
    return !m_pOutline->IsInitialised() || m_pOutline->Validate();
}

// Copies the pages' current values into the sheet but not their pictures. Until TakePageImages has
// run, the sheet's pictures are null and SyncSlots leaves both slots at 0.
void CFontSheet::Gather()
{
    // StoreMode comes first, before the colour page's style is copied below.
    if (m_pColor->IsInitialised())
        m_pColor->StoreMode();
    m_strText = m_pInput->GetText();
    m_nNumber = m_pInput->m_nNumber;
    CopyFontBlock(m_style, m_pStyle->m_style);
    m_frame = m_pStyle->m_frame;
    CopyShadow(m_style, m_pShadow->m_style);
    CopyFaceFill(m_style, m_pColor->m_style);
    CopyOutline(m_style, m_pOutline->m_style);
    m_layout.textMode = m_pHenkei->m_nTextMode;
    CopyDeformation(m_layout, m_pHenkei->m_layout);
    SyncSlots();
}

// Keeps the rule that a slot is 1 only if the fill is of kind 4 and the sheet holds its picture.
// Kind 4 without a picture gives 0, as does a picture left over from another kind.
void CFontSheet::SyncSlots()
{
    m_style.faceFill.imageItem = m_style.faceFill.kind == 4 && m_faceImage ? 1 : 0;
    m_style.shadowFill.imageItem = m_style.shadowFill.kind == 4 && m_shadowImage ? 1 : 0;
}

// Clones instead of moving, so the pages can still draw their previews and a later Apply finds the
// pictures again.
void CFontSheet::TakePageImages()
{
    m_faceImage = m_style.faceFill.kind == 4 ? CloneImageItem(m_pColor->m_image.get()) : nullptr;
    m_shadowImage = m_style.shadowFill.kind == 4 ? CloneImageItem(m_pShadow->m_image.get()) : nullptr;
    SyncSlots();
}

// Returning true without calling the base class keeps the dialog open, which is how a failed check
// stops OK or Apply. Commands other than the default button are gathered too, but only OK and
// Apply are validated and take the pictures. Where there is no Apply button, its command falls
// through to the base class.
bool CFontSheet::OnCommand(int id)
{
    if (id == kDefaultButtonId) {
        OnDefault();
        return true;
    }
    const bool commit = id == IDOK || id == ID_APPLY_NOW;
    if (commit && !ValidatePages())
        return true;
    if (id == IDOK && m_bDefaults) {
        // Gather has not run yet, so the style to be checked is put together from the pages.
        TEXT_STYLE style = m_style;
        GetCurrentStyle(style);
        if (RefuseAsDefaults(style))
            return true;
    }
    Gather();
    if (commit)
        TakePageImages();
    if (id == ID_APPLY_NOW && GetDlgItem(ID_APPLY_NOW)) {
        // The position page is not covered by ValidatePages. If it refuses to be left, nothing is
        // written to the parts.
        if (m_pPositionPage && m_pPositionPage->IsInitialised() && !m_pPositionPage->OnKillActive())
            return true;
        if (m_pYearTarget)
            ApplyToPart(false);
        if (m_pMonthTarget)
            ApplyToPart2(false);
        // Tells done that the parts hold trial values which must be taken back.
        m_bApplied = 1;
        return true;
    }
    return CPSheet::OnCommand(id);
}

// Saves the current style and frame as the document's defaults without closing the dialog. The
// input page is not checked, because its text is not part of the defaults.
void CFontSheet::OnDefault()
{
    if (m_pStyle->IsInitialised() && !m_pStyle->Validate())
        return;
    if (m_pShadow->IsInitialised() && !m_pShadow->Validate())
        return;
    if (m_pColor->IsInitialised() && !m_pColor->Validate())
        return;
    if (m_pOutline->IsInitialised() && !m_pOutline->Validate())
        return;
    // Starts from the sheet's style because GetCurrentStyle fills in only the pages' blocks.
    TEXT_STYLE style = m_style;
    GetCurrentStyle(style);
    if (RefuseAsDefaults(style))
        return;
    // A document given to the sheet goes before the current one; with neither, nothing is stored.
    CPondrelDoc* document = m_pDocument ? m_pDocument : GetAppServices().GetSheetStore().GetCurrentDocument();
    if (!document)
        return;
    style.faceFill.imageItem = 0;
    style.shadowFill.imageItem = 0;
    document->SetTextDefaults(style, GetTextFrame());
    DialogOpeners::ShowMessage(this, QStringLiteral("現在の設定をデフォルトとして登録しました"));
}

// True means refused, with the message already shown, so callers just stop. The shadow fill is
// tested even while the shadow is switched off.
bool CFontSheet::RefuseAsDefaults(const TEXT_STYLE& style)
{
    if (style.faceFill.kind == 4) {
        DialogOpeners::ShowMessage(this,
                                   QStringLiteral("文字の色がイメージの場合デフォルトとして設定できません"));
        return true;
    }
    if (style.shadowFill.kind == 4) {
        DialogOpeners::ShowMessage(this,
                                   QStringLiteral("影の色がイメージの場合デフォルトとして設定できません"));
        return true;
    }
    return false;
}

std::string CFontSheet::PreviewText(const TEXT_STYLE& style) const
{
    if (!m_bDefaults)
        return m_pInput->m_strStored;
    // The defaults have no text of their own: a sample the face can show.
    return IsJapaneseFace(style.faceName) ? platform::FromUnicode(QStringLiteral("あア亜Aa"))
                                          : std::string("Aa");
}

// Overwrites only the blocks the pages edit. The caller has to pass an initialised style, since
// the bytes between the blocks stay as they are.
void CFontSheet::GetCurrentStyle(TEXT_STYLE& out) const
{
    CopyFontBlock(out, m_pStyle->m_style);
    CopyFaceFill(out, m_pColor->m_style);
    CopyShadow(out, m_pShadow->m_style);
    CopyOutline(out, m_pOutline->m_style);
}

TEXT_FRAME CFontSheet::GetTextFrame() const
{
    return m_pStyle->m_frame;
}

WORD CFontSheet::GetCurrentTextMode() const
{
    return m_pHenkei->m_nTextMode;
}

std::string CFontSheet::CurrentText() const
{
    return m_pInput->GetText();
}

// Besides dropping the rendering, the counter makes LoadPreview hand over the pictures again.
// Comparing styles alone would miss a new picture under an unchanged style.
void CFontSheet::ClearPreviewCache()
{
    ++m_nImageChanges;
    m_pPreview->GetDrawImage().Clear();
}

void CFontSheet::LoadPreview(const std::string& text, const TEXT_STYLE& style)
{
    m_pPreview->SetText(text);
    // Works on a copy, so the change of arc text below never reaches the layout that is written to
    // the part.
    TEXT_LAYOUT layout = m_layout;
    layout.textMode = GetCurrentTextMode();
    CopyDeformation(layout, m_pHenkei->m_layout);
    // Arc text is previewed straight.
    if (layout.textMode == 1)
        layout.textMode = 0;
    m_pPreview->SetLayout(layout);
    m_pPreview->UpdateDeformFlag();
    m_pPreview->SetFrame(GetTextFrame());
    // The pictures are copied again only after a page changed one.
    const bool sameStyle = std::memcmp(&style, &m_pPreview->GetStyle(), sizeof style) == 0;
    if (sameStyle && m_nPreviewImageChanges == m_nImageChanges)
        return;
    TextFillImages images;
    if (style.faceFill.kind == 4)
        images.face = m_pColor->m_image.get();
    if (style.shadowOn && style.shadowFill.kind == 4)
        images.shadow = m_pShadow->m_image.get();
    // The slots must match the pictures really handed over. A shadow picture is left out while the
    // shadow is off, so its slot becomes 0 although the kind is still 4.
    TEXT_STYLE shown = style;
    shown.faceFill.imageItem = images.face ? 1 : 0;
    shown.shadowFill.imageItem = images.shadow ? 1 : 0;
    // The first comparison used the slots as passed in. With the slots now corrected, the style
    // may turn out to be the one already loaded, which saves another copy of the pictures.
    if (std::memcmp(&shown, &m_pPreview->GetStyle(), sizeof shown) == 0 &&
        m_nPreviewImageChanges == m_nImageChanges)
        return;
    m_pPreview->SetCharStyle(shown, images);
    m_nPreviewImageChanges = m_nImageChanges;
}

// Paints from the pages' current values, so edits show before anything is gathered. It also
// records the scale, offsets and ranges in the sheet, from where the preview panes set their check
// box and scroll bars.
void CFontSheet::PaintPagePreview(platform::DeviceContext& dc, const RECT& rect, double offsetX,
                                  double offsetY, int oneToOne)
{
    TEXT_STYLE style = m_style;
    GetCurrentStyle(style);
    m_nNumber = m_pInput->m_nNumber;
    std::string text = PreviewText(style);
    const TEXT_FRAME frame = GetTextFrame();
    // When characters are to be converted, a text above the limit is cut to its first half for the
    // preview. The text written to the part is not affected.
    if ((frame.toFullWidth || frame.kanjiNumerals) &&
        text.size() > static_cast<std::size_t>(kPreviewHalfLimit))
        text = HalfText(text);
    // A fitted preview is drawn from one fixed character size, whatever size is set on the style
    // page.
    if (!oneToOne)
        style.size = kFitPreviewSize;
    LoadPreview(text, style);
    // A rendering kept for another area or scale is not this preview's.
    const PreviewPlace place{rect.right - rect.left, rect.bottom - rect.top, oneToOne, offsetX, offsetY};
    if (!(place == m_lastPlace))
        m_pPreview->GetDrawImage().Clear();
    m_lastPlace = place;
    m_b1to1 = oneToOne;
    m_dOffsetX = offsetX;
    m_dOffsetY = offsetY;
    TextPreview::Request request;
    request.rect = rect;
    request.fit = !oneToOne;
    request.offsetX = offsetX;
    request.offsetY = offsetY;
    // Goes in with the last ranges and comes back with those of this drawing; they are kept for
    // the next scroll bar update.
    TextPreview::Ranges ranges{m_dRangeX, m_dRangeY};
    TextPreview::Draw(dc, *m_pPreview, request, &ranges);
    m_dRangeX = ranges.x;
    m_dRangeY = ranges.y;
}

// Draws a short sample with the given outline and everything else as set on the pages. An empty
// text is replaced by one character chosen for the face.
void CFontSheet::DrawSample(platform::DeviceContext& dc, const RECT& rect, const TEXT_STYLE& outline,
                            const std::string& text)
{
    TEXT_STYLE style = m_style;
    GetCurrentStyle(style);
    CopyOutline(style, outline);
    style.size = kFitPreviewSize;
    std::string shown = text;
    if (shown.empty())
        shown =
            IsJapaneseFace(style.faceName) ? platform::FromUnicode(QStringLiteral("あ")) : std::string("G");
    LoadPreview(shown, style);
    TextPreview::Request request;
    request.rect = rect;
    request.inflation = -8;
    // The preview part is shared with PaintPagePreview. The old rendering is dropped before the
    // sample is drawn, and the reset place is there so that the next page preview does not take
    // the sample for its own.
    m_pPreview->GetDrawImage().Clear();
    m_lastPlace = PreviewPlace{};
    TextPreview::Draw(dc, *m_pPreview, request, nullptr);
}

bool CFontSheet::DrawBorderSample(QPainter& painter, const QRect& r, const BORDER_ENTRY& entry)
{
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    // The remaining fields may stay zero, because DrawSample takes only the outline block from
    // this style.
    TEXT_STYLE outline{};
    outline.outline = entry.outline;
    outline.outlineWidthType = entry.outlineWidthType;
    outline.outlineWidth = entry.outlineWidth;
    outline.outlineColor = entry.outlineColor;
    // Copies the whole rings block starting at ringFlags, so its layout must match the fields of
    // TEXT_STYLE from there on.
    std::memcpy(&outline.ringFlags, &entry.rings, sizeof entry.rings);
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::DeviceContext dc(image);
        DrawSample(dc, RECT{0, 0, r.width(), r.height()}, outline, std::string());
    }
    painter.drawImage(r.topLeft(), image);
    return true;
}

void CFontSheet::ApplyToPart(bool restore)
{
    ApplyTo(m_pYearTarget, m_pYearSnapshot.get(), restore);
}

void CFontSheet::ApplyToPart2(bool restore)
{
    ApplyTo(m_pMonthTarget, m_pMonthSnapshot.get(), restore);
}

// Writes either the gathered values or the snapshot to a live part. With a new part, or when
// restoring without a snapshot, the part's contents are left alone.
void CFontSheet::ApplyTo(CPondrelTextParts* target, CPondrelTextParts* snapshot, bool restore)
{
    if (!target)
        return;
    // Invalidated here with the old geometry and again at the end with the new one, so both areas
    // are redrawn.
    target->Invalidate(m_pContext, true);
    // Has to be read before the new layout is set, since Relayout compares it with the direction
    // afterwards.
    const bool wasVertical = target->IsVertical();
    const NumberFields fields = NumberOf(target);
    if (restore) {
        if (!snapshot)
            return;
        const NumberFields saved = NumberOf(snapshot);
        if (fields.value && saved.value) {
            *fields.value = *saved.value;
            *fields.format = *saved.format;
        }
        target->SetText(snapshot->GetText());
        target->SetCharStyle(snapshot->GetStyle(), snapshot->GetFillImages());
        target->SetLayout(snapshot->GetLayout());
        target->SetFrame(snapshot->GetFrame());
    } else if (!m_bNewPart) {
        if (fields.value) {
            *fields.value = m_nNumber;
            *fields.format = GetNumberFormat();
        }
        target->SetText(m_strText);
        target->SetCharStyle(m_style, GetFillImages());
        target->SetLayout(m_layout);
        target->SetFrame(m_frame);
    } else {
        target->Invalidate(m_pContext, true);
        return;
    }
    // Relayout can change the box, so position and angle are set only after it.
    Relayout(*target, wasVertical);
    if (m_pPositionPage) {
        if (restore) {
            target->SetNoPrint(m_nSnapNoPrint);
            target->SetAngle(m_dSnapAngle);
            target->SetStoredPoints(m_snapCorners, 2);
            target->RecalcRotated();
        } else {
            target->SetNoPrint(m_pPositionPage->m_nNoPrint);
            // Turns the page's angle into the opposite direction in tenths of a degree. 30.5 gives
            // t = 305 and 3295, so 329.5; 0 gives 0, not 360; -10 gives 3700, which wraps to 100,
            // so 10.0. The second addition and remainder keep angles above 360 from going
            // negative.
            const int t = static_cast<int>(m_pPositionPage->m_strAngle.toDouble() * 10);
            target->SetAngle(((3600 - t) % 3600 + 3600) % 3600 / 10.0);
            if (setPartPosition)
                setPartPosition(target, m_pPositionPage->m_strLeft.toStdString(),
                                m_pPositionPage->m_strTop.toStdString());
        }
    }
    target->Invalidate(m_pContext, true);
}

// Brings the box in line with new text and layout. It is swapped only if the writing direction
// really changed, since swapping on each call would turn it back and forth.
void CFontSheet::Relayout(CPondrelTextParts& target, bool wasVertical)
{
    target.UpdateDeformFlag();
    if (wasVertical != target.IsVertical())
        target.SwapBoxForWritingMode(true);
    if (target.GetFrame().autoSize == 1 && target.GetTextMode() != 1) {
        // The one-pixel image only supplies a device context for fitting the frame; nothing drawn
        // on it is shown.
        QImage scratch(1, 1, QImage::Format_RGB32);
        platform::DeviceContext dc(scratch);
        target.FitFrameToText(dc);
    }
}

bool CFontSheet::EditPart(
    QWidget* parent, CPondrelTextParts& part, CKxEventDefine* context,
    const std::function<bool(CKxParts*, const std::string&, const std::string&)>& setPosition,
    const std::function<void()>& beforeApply)
{
    const NumberFields number = NumberOf(&part);
    auto* year = dynamic_cast<CPondrelYearParts*>(&part);
    auto* month = dynamic_cast<CPondrelMonthParts*>(&part);
    // The page outlives the sheet that shows it.
    CPositionPage position;
    CFontSheet sheet(year ? kCaptionYear : month ? kCaptionMonth : kCaptionText, parent);
    // Year, month and plain text parts get 1, 2 and 0. For plain text both targets below stay
    // null, so there is no part for Apply to write to.
    sheet.m_nPartKind = year ? 1 : month ? 2 : 0;
    sheet.m_nNumber = number.value ? *number.value : 0;
    if (number.format)
        sheet.SetNumberFormat(*number.format);
    sheet.m_strText = part.GetText();
    sheet.m_style = part.GetStyle();
    sheet.m_layout = part.GetLayout();
    sheet.m_frame = part.GetFrame();
    sheet.SetFillImages(part.GetFillImages());
    sheet.m_pContext = context;
    sheet.setPartPosition = setPosition;
    sheet.m_pYearTarget = year;
    sheet.m_pMonthTarget = month;
    // Without stored points the box stays zero, and the page shows zero for position and size.
    DRect box{};
    if (part.GetStoredPoints() && part.GetPointCount() > 0)
        BoundingDRect(&box, part.GetStoredPoints(), part.GetPointCount());
    position.m_strLeft = CPositionPage::MillimetreText(box.left);
    position.m_strTop = CPositionPage::MillimetreText(box.top);
    position.m_strWidth = CPositionPage::MillimetreText(box.right - box.left);
    position.m_strHeight = CPositionPage::MillimetreText(box.bottom - box.top);
    position.m_strAngle = CPositionPage::AngleText(part.GetAngle());
    position.m_nNoPrint = part.GetNoPrint();
    sheet.m_pPositionPage = &position;
    sheet.AddPage(&position);
    // By the time exec returns, done has taken back whatever Apply wrote, so a cancelled dialog
    // leaves the part with its restored state.
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Called after the dialog was accepted and before the first final value is written, so the
    // caller still sees the part as it was.
    if (beforeApply)
        beforeApply();
    part.Invalidate(context, true);
    const bool wasVertical = part.IsVertical();
    if (number.value) {
        *number.value = sheet.m_nNumber;
        *number.format = sheet.GetNumberFormat();
    }
    part.SetText(sheet.m_strText);
    part.SetCharStyle(sheet.m_style, sheet.GetFillImages());
    part.SetLayout(sheet.m_layout);
    part.SetFrame(sheet.m_frame);
    sheet.Relayout(part, wasVertical);
    part.SetNoPrint(position.m_nNoPrint);
    part.SetAngle(CPositionPage::PartAngle(position.m_strAngle));
    // The position comes last, when the frame has been fitted and the angle set.
    if (setPosition)
        setPosition(&part, position.m_strLeft.toStdString(), position.m_strTop.toStdString());
    part.Invalidate(context, true);
    return true;
}

// Restoring also after OK lets EditPart start from the original part, so beforeApply does not see
// trial values. The flag is cleared so that a second call does not restore again.
void CFontSheet::done(int result)
{
    // Whatever Apply wrote is put back; after OK the caller applies the final values itself.
    if (!m_bNewPart && m_bApplied) {
        ApplyToPart(true);
        ApplyToPart2(true);
        m_bApplied = 0;
    }
    CPSheet::done(result);
}
