/*
 * Opens the property sheets for calendars, figures, texts and images, and registers these
 * functions where the rest of the program calls them. Most openers fill a sheet from the part, run
 * it modally and return a write-back, a function that changes the part when the caller runs it. An
 * empty write-back means that nothing is to be changed, as after Cancel. The write-backs share
 * ownership of their sheet but hold the part by reference, so the part must still exist when they
 * run. Text defaults and the effect record have no write-back: they are written directly on OK.
 */
#include "app/PartSheetInstall.h"

#include "app/MainFrame.h"
#include "app/PartSheetOpeners.h"
#include "app/PondrelView.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "calendar/PondrelPhotoParts.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "document/PondrelDoc.h"
#include "image/DIB.h"
#include "image/dialogs/DibFrame.h"
#include "image/dialogs/DibSheet.h"
#include "parts/FigureAttrMerge.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "records/DefaultAttributes.h"
#include "ui/DialogOpeners.h"
#include "ui/FigureSheet.h"
#include "ui/FontSheet.h"
#include "ui/PositionPage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

using WriteBack = PartSheetOpeners::WriteBack;

WriteBack OpenCalendar(CPondrelView& view, CKxCalendarParts& part, CPositionPage& page)
{
    // The write-back reads the sheet's working part, so the sheet outlives this call.
    auto sheet = std::make_shared<CCalendarSheet>(QStringLiteral("カレンダー"), &view);
    sheet->AddPage(&page);
    sheet->SetEditedPart(&view.GetEvent(), &part, &page,
                         [&view](CKxParts& p, const QString& left, const QString& top) {
                             view.SetPartPosition(&p, left.toStdString(), top.toStdString(), nullptr);
                         });
    // Loading follows SetEditedPart, so the sheet already knows its part, event and position page
    // when the values come in.
    sheet->LoadFromParts(part);
    if (sheet->exec() != QDialog::Accepted)
        return {};
    // Apply wrote into the part already; put it back so that the view's undo point holds the part as
    // it was before the sheet.
    sheet->ApplyNow(true);
    return [sheet, &part] { sheet->ApplyToParts(part); };
}

QString FigureCaption(int mask, bool library)
{
    if (library)
        return QStringLiteral("図形部品");
    // The whole mask is compared, not its single bits, so a mask that equals none of these values
    // gets the general caption.
    switch (mask) {
    case FIGTYPE_LINE:
        return QStringLiteral("直線");
    case FIGTYPE_RECTANGLE:
    case FIGTYPE_ROUNDRECT:
        return QStringLiteral("四角形");
    case FIGTYPE_POLYGON:
        return QStringLiteral("多角形");
    case FIGTYPE_ELLIPSE:
        return QStringLiteral("円");
    case FIGTYPE_SECTOR:
    case FIGTYPE_CHORD:
    case FIGTYPE_ARC:
        return QStringLiteral("扇形");
    case FIGTYPE_FREEHAND:
        return QStringLiteral("自由線");
    case FIGTYPE_POLYLINE:
        return QStringLiteral("連続直線");
    case FIGTYPE_BEZIER:
        return QStringLiteral("ベジェ曲線");
    default:
        return QStringLiteral("図形の設定");
    }
}

// The image fill and its effect record of the kinds that have them.
struct FillImageSlot
{
    CKxImageItem* item = nullptr;
    IMAGE_EFFECT* effect = nullptr;
    bool library = false;
};

// Polygons and Béziers give both an image and an effect record. Other figures give only the image
// and never count as library shapes. A part of any further kind gets an empty slot, so callers
// must test each pointer.
FillImageSlot FillImageOf(CKxParts& part)
{
    if (auto* poly = dynamic_cast<CKxPolyParts*>(&part))
        return {poly->GetImageItem(), &poly->m_effect, poly->m_bLibraryShape != 0};
    if (auto* bezier = dynamic_cast<CKxBezierParts*>(&part))
        return {bezier->GetImageItem(), &bezier->m_effect, bezier->m_bLibraryShape != 0};
    if (auto* figure = dynamic_cast<CKxFigParts*>(&part))
        return {figure->GetImageItem(), nullptr, false};
    return {};
}

// Copies only the four attribute records; flags, closed state and arc kind stay as the sheet has
// them.
void StartFrom(CFigureSheet& sheet, const FIGURE_DEFAULTS& attributes)
{
    sheet.m_line = attributes.line;
    sheet.m_arrow = attributes.arrow;
    sheet.m_fill = attributes.fill;
    sheet.m_shape = attributes.shape;
}

// Gathers the selection's values over the sheet's records and keeps where the parts agree.
int GatherSelection(FigureAttrMerge& merge, CFigureSheet& sheet)
{
    // The records are passed by pointer and are both start value and result, so they must be
    // filled before this call. The merge's flags then go to the sheet, which shows and edits them.
    const int mask = merge.Gather(&sheet.m_line, &sheet.m_arrow, &sheet.m_fill, &sheet.m_shape,
                                  &sheet.m_nClosed, &sheet.m_nArcKind);
    sheet.m_flags = merge.m_flags;
    return mask;
}

// Writes the sheet's flagged values to the selection; every part takes its own copy of the image.
void ApplySelection(FigureAttrMerge& merge, CFigureSheet& sheet, const CKxImageItem* partsOwn)
{
    // The flags come back from the sheet because the user's changes there decide which values are
    // written.
    merge.m_flags = sheet.m_flags;
    CKxImageItem* image = sheet.m_pFillImage;
    // The sheet's item may be a part's own one, which Apply lets go of: copy from a private clone.
    std::unique_ptr<CKxImageItem> source(image ? image->Clone() : nullptr);
    merge.Apply(sheet.m_line, sheet.m_arrow, sheet.m_fill, sheet.m_shape, sheet.m_nClosed, sheet.m_nArcKind,
                source.get());
    // The item is deleted only if it is not the part's own and nobody counts a use of it. The test
    // comes after Apply, which has worked from the clone and not from this item.
    if (image && image != partsOwn && image->m_useCount == 0)
        delete image;
    // The item may just have been deleted, and the sheet lives on in the write-back, so it must
    // not keep the pointer.
    sheet.m_pFillImage = nullptr;
}

WriteBack OpenFigure(CPondrelView& view, CKxParts& part, CPositionPage& page)
{
    int mask = 0;
    int groups = 0;
    GetFigureTypeMask(&part, &mask, &groups);
    const FillImageSlot slot = FillImageOf(part);
    auto sheet = std::make_shared<CFigureSheet>(FigureCaption(mask, slot.library), &view);
    auto merge = std::make_shared<FigureAttrMerge>();
    if (CPondrelDoc* document = view.GetDocument()) {
        sheet->m_pDocument = document;
        // The document's defaults go in first and the selection's values are gathered over them,
        // so a record the gathering leaves alone still holds something sensible.
        StartFrom(*sheet, document->m_figureDefaults);
    }
    merge->Init(&view.GetEvent(), view.GetPage());
    GatherSelection(*merge, *sheet);
    sheet->m_nTypeMask = mask;
    sheet->m_nLibraryShape = slot.library ? 1 : 0;
    sheet->m_pFillImage = slot.item;
    // Only kinds with an effect record replace the sheet's own starting effect.
    if (slot.effect)
        sheet->m_effect = *slot.effect;
    sheet->SetTemplatePart(&part);
    DRect box;
    BoundingDRect(&box, part.GetStoredPoints(), part.GetPointCount());
    // Half the box, but at least 1.0, so that no later use meets a zero extent. A box from 100 to
    // 400 gives 150; an upright line with left and right both at 100 gives 0, which is raised to
    // 1.0.
    sheet->m_dHalfWidth = std::max(1.0, (box.right - box.left) / 2);
    sheet->m_dHalfHeight = std::max(1.0, (box.bottom - box.top) / 2);
    sheet->AddPagesForMask(true, false);
    sheet->SetNoApply(true);
    sheet->AddPage(&page);
    if (sheet->exec() != QDialog::Accepted)
        return {};
    // Kept from the opening, so that ApplySelection can tell the part's own item from one chosen
    // in the sheet.
    CKxImageItem* own = slot.item;
    return [sheet, merge, &part, own] {
        // This has to be worked out before ApplySelection, which sets m_pFillImage to null; asked
        // afterwards, it would always be false.
        const bool imageFill = sheet->m_flags.fillKind && sheet->m_fill.kind == 4 && sheet->m_pFillImage;
        ApplySelection(*merge, *sheet, own);
        // The part is asked again after the apply, so the effect goes to the record it has now.
        // Figures without a record and shapes not from the library are passed over.
        const FillImageSlot now = FillImageOf(part);
        if (imageFill && now.library && now.effect)
            *now.effect = sheet->m_effect;
    };
}

// Serves two cases: the selection's attributes, and a plain set of attributes without a selection.
// On OK both store the result in the given record at once; only the first also has something to
// write to parts later.
WriteBack OpenFigureAttributes(CPondrelView* view, FIGURE_DEFAULTS& attributes, bool selection)
{
    auto sheet = std::make_shared<CFigureSheet>(QStringLiteral("図形の設定"), view);
    auto merge = std::make_shared<FigureAttrMerge>();
    sheet->SetNoApply(true);
    StartFrom(*sheet, attributes);
    if (view) {
        sheet->m_pDocument = view->GetDocument();
        merge->Init(&view->GetEvent(), view->GetPage());
    } else {
        // Without a view there is neither event nor page for the merge to work on.
        merge->Init(nullptr, nullptr);
    }
    if (view && selection) {
        sheet->m_nTypeMask = GatherSelection(*merge, *sheet);
    } else {
        // With no selection there are no parts that could disagree, so all values count as equal
        // and the sheet starts from the given attributes.
        merge->SetAllEqual();
        sheet->m_flags = merge->m_flags;
    }
    sheet->AddPagesForMask(false, view == nullptr);
    if (sheet->exec() != QDialog::Accepted)
        return {};
    attributes.line = sheet->m_line;
    attributes.arrow = sheet->m_arrow;
    attributes.fill = sheet->m_fill;
    attributes.shape = sheet->m_shape;
    // A function that does nothing is still not empty, so the caller can tell this OK from Cancel.
    if (!(view && selection))
        return [] {};
    return [sheet, merge] { ApplySelection(*merge, *sheet, nullptr); };
}

// The year or month number and its format of a calendar text.
struct NumberSlot
{
    std::int32_t* value = nullptr;
    std::int32_t* format = nullptr;
};

// Both pointers are set or both are null, so testing value alone is enough. Null stands for a
// plain text without a number.
NumberSlot NumberOf(CPondrelTextParts& part)
{
    if (auto* year = dynamic_cast<CPondrelYearParts*>(&part))
        return {&year->m_nValue, &year->m_nFormat};
    if (auto* month = dynamic_cast<CPondrelMonthParts*>(&part))
        return {&month->m_nValue, &month->m_nFormat};
    return {};
}

void WriteText(const CFontSheet& sheet, CPondrelTextParts& part, CPondrelView& view)
{
    // Must be read before SetLayout below, which can change the writing direction; the comparison
    // further down needs the old one.
    const bool wasVertical = part.IsVertical();
    // The number and its format are set ahead of the text and styles, and only for year and month
    // parts.
    if (const NumberSlot number = NumberOf(part); number.value) {
        *number.value = sheet.m_nNumber;
        *number.format = sheet.GetNumberFormat();
    }
    part.SetText(sheet.m_strText);
    part.SetCharStyle(sheet.m_style, sheet.GetFillImages());
    part.SetLayout(sheet.m_layout);
    part.SetFrame(sheet.m_frame);
    part.UpdateDeformFlag();
    // The box is turned only when the direction really changed; writing the same direction again
    // must leave it alone.
    if (wasVertical != part.IsVertical())
        part.SwapBoxForWritingMode(false);
    // Fitted on the view's context as a new text is; the measure is the same on every device.
    if (part.GetFrame().autoSize == 1 && part.GetTextMode() != 1)
        part.FitFrameOnContext(&view.GetEvent());
}

// Mode 1 is a year, 2 a month, and any other value a plain text. The mode picks the caption and
// the sheet's part kind, while the number fields go by the part's real class.
WriteBack OpenText(CPondrelView& view, CPondrelTextParts& part, CPositionPage& page, int mode)
{
    const int caption = mode == 1   ? CFontSheet::kCaptionYear
                        : mode == 2 ? CFontSheet::kCaptionMonth
                                    : CFontSheet::kCaptionText;
    // The write-back reads the sheet's values and image copies, so the sheet outlives this call.
    auto sheet = std::make_shared<CFontSheet>(caption, &view);
    sheet->m_nPartKind = mode;
    if (const NumberSlot number = NumberOf(part); number.value) {
        sheet->m_nNumber = *number.value;
        sheet->SetNumberFormat(*number.format);
    }
    sheet->m_strText = part.GetText();
    sheet->m_style = part.GetStyle();
    sheet->m_layout = part.GetLayout();
    sheet->m_frame = part.GetFrame();
    sheet->SetFillImages(part.GetFillImages());
    sheet->m_pContext = &view.GetEvent();
    sheet->setPartPosition = [&view](CKxParts* p, const std::string& left, const std::string& top) {
        return view.SetPartPosition(p, left, top, nullptr);
    };
    // The casts give null for other kinds, so a plain text has neither target.
    sheet->m_pYearTarget = dynamic_cast<CPondrelYearParts*>(&part);
    sheet->m_pMonthTarget = dynamic_cast<CPondrelMonthParts*>(&part);
    sheet->m_pDocument = view.GetDocument();
    sheet->m_pPositionPage = &page;
    sheet->AddPage(&page);
    if (sheet->exec() != QDialog::Accepted)
        return {};
    return [sheet, &part, &view, mode] {
        // Only plain texts add to the recent fonts, and only when the write-back runs, so a
        // cancelled sheet leaves the list alone. The main frame is found through the view's
        // window; if that is something else, the step is left out.
        if (mode == 0) {
            if (auto* frame = dynamic_cast<CMainFrame*>(view.window()))
                frame->AddRecentFont(std::string_view(sheet->m_style.faceName,
                                                      strnlen(sheet->m_style.faceName, kTextFaceNameSize)));
        }
        WriteText(*sheet, part, view);
    };
}

// Works on copies of the records; after Cancel the defaults are as they were.
bool OpenTextDefaults(CPondrelView& view, TEXT_DEFAULTS& defaults)
{
    CFontSheet sheet(CFontSheet::kCaptionText, &view);
    sheet.SetDefaultsMode();
    sheet.m_style = defaults.style;
    sheet.m_layout = defaults.layout;
    sheet.m_frame = defaults.frame;
    sheet.m_pDocument = view.GetDocument();
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // The sheet refused image fills, so no picture is left behind.
    defaults.style = sheet.m_style;
    defaults.style.faceFill.imageItem = 0;
    defaults.style.shadowFill.imageItem = 0;
    defaults.frame = sheet.m_frame;
    return true;
}

// The picture (mode 4) and photo (mode 3) parts: Apply works on the part at once; the sheet puts it back
// before the view's undo point, so that the write-back is the one change Undo takes away.
WriteBack OpenImage(CPondrelView& view, CKxImageParts& part, CPositionPage& page, int mode)
{
    // Without a picture there is nothing to preview; the caller gets the same empty answer as
    // after Cancel.
    if (!part.GetDib())
        return {};
    auto* photo = dynamic_cast<CPondrelPhotoParts*>(&part);
    auto sheet =
        std::make_shared<CDibSheet>(photo ? QStringLiteral("写真") : QStringLiteral("イラスト"), mode, &view);
    part.GetAttribute(KXATTR_IMAGE_EFFECT, &sheet->m_effect, 0);
    sheet->m_pSourceDib = part.GetDib();
    // Transparency, softness and shadow are taken over only for photos. The sheet gets either the
    // photo pointer or the picture pointer, never both.
    if (photo) {
        sheet->m_partValues = DIB_PART_VALUES{part.GetTransparency(), part.GetSoftness()};
        sheet->m_shadow = photo->m_shadow;
        sheet->m_pPhotoPart = photo;
    } else {
        sheet->m_pImagePart = &part;
    }
    sheet->m_pContext = &view.GetEvent();
    sheet->m_setPosition = [&view](CKxParts& p, const QString& left, const QString& top) {
        view.SetPartPosition(&p, left.toStdString(), top.toStdString(), nullptr);
    };
    sheet->m_pPositionPage = &page;
    // The frame page works from the part's stored corner points, handed over before the sheet
    // runs.
    sheet->FramePage().SetPartCorners(part.GetStoredPoints(), part.GetPointCount());
    sheet->AddPage(&page);
    if (sheet->exec() != QDialog::Accepted)
        return {};
    if (sheet->IsApplied())
        sheet->RestoreInitial();
    // The values are read from the sheet when this runs. For a picture, photo is null and only the
    // effect record is written.
    return [sheet, &part, photo] {
        if (photo) {
            part.SetTransparency(sheet->m_partValues.transparency);
            part.SetSoftness(sheet->m_partValues.softness);
            photo->m_shadow = sheet->m_shadow;
        }
        part.SetAttribute(KXATTR_IMAGE_EFFECT, &sheet->m_effect, nullptr);
    };
}

// The effect sheet of the chooser's and the fill pages' roads: no live part, the record only.
bool OpenEffectSheet(QWidget* parent, const DialogOpeners::EffectRequest& request)
{
    if (!request.effect || !request.image)
        return false;
    // The request's picture is read-only; the sheet previews a copy of it.
    std::unique_ptr<CDIB> source = request.image->Clone();
    if (!source)
        return false;
    CDibSheet sheet(request.caption, request.mode, parent);
    sheet.m_effect = *request.effect;
    // The sheet holds only a bare pointer to the copy. As source is declared before the sheet, it
    // is destroyed after it, and the order of the two must stay so.
    sheet.m_pSourceDib = source.get();
    sheet.m_pBackground = request.background;
    sheet.m_nLabelKind = request.labelKind;
    sheet.m_pDocument = request.document;
    sheet.m_pTrimPoly = request.polyOutline;
    sheet.m_pTrimBezier = request.bezierOutline;
    // The sheet edits its own copy of the effect, so on Cancel the caller's record is untouched.
    if (sheet.exec() != QDialog::Accepted)
        return false;
    *request.effect = sheet.m_effect;
    return true;
}

} // namespace

// Must run before any of these sheets is asked for. A second call merely sets the same functions
// again.
void InstallPartSheetOpeners()
{
    PartSheetOpeners& openers = PartSheetOpeners::Installed();
    openers.text = OpenText;
    openers.calendar = OpenCalendar;
    openers.figure = OpenFigure;
    openers.figureAttributes = OpenFigureAttributes;
    openers.textDefaults = OpenTextDefaults;
    openers.image = OpenImage;
    DialogOpeners::InstallEffectSheet(OpenEffectSheet);
}
