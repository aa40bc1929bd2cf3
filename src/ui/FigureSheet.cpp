/*
 * Runs the dialog that edits line, fill and shape attributes on copies and draws a live preview of
 * them. Values go from the sheet's records to the pages in HandOver and come back through
 * ReadPages, which serves both OK and the default button; OK commits them to the records once its
 * checks pass. EditSelection wraps the whole round for a selection: gather, run, record undo,
 * apply. The flags travel with the values and mark which ones count. The type mask must be set
 * before AddPagesForMask, and a template before DrawPreview can show anything.
 */
#include "ui/FigureSheet.h"

#include "document/PondrelDoc.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "records/DefaultAttributes.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/FigurePreviewFrame.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShapeTypes = FIGTYPE_ROUNDRECT | FIGTYPE_POLYGON | FIGTYPE_SECTOR | FIGTYPE_CHORD |
                            FIGTYPE_ARC | FIGTYPE_OPEN_OUTLINES;

// Measures the part's points alone, so a thick line reaching beyond them is not counted. The
// preview's margin has to absorb that.
DRect PointBounds(CKxParts* part)
{
    const DPoint* points = part->GetPoints();
    const int count = part->GetPointCount();
    if (!points || count <= 0)
        return DRect{};
    DRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

} // namespace

PreviewMapping ComputePreviewMapping(double w, double h, int rw, int rh, bool actualSize, int dpiX, int dpiY)
{
    PreviewMapping m;
    if (rw <= 0 || rh <= 0 || dpiX <= 0 || dpiY <= 0 || !std::isfinite(w) || !std::isfinite(h))
        return m;
    m.valid = true;
    // The extent the preview can show at true scale, 254 units to the inch. 192 pixels at 96 dpi
    // show 508; a part 600 wide then scrolls over 600 - 508 + 50 = 142, while one narrower than
    // 508 keeps its own width.
    const double ex = rw * 254.0 / dpiX;
    const double ey = rh * 254.0 / dpiY;
    m.scrollExtentX = w >= ex ? w - ex + 50 : w;
    m.scrollExtentY = h >= ey ? h - ey + 50 : h;
    if (actualSize) {
        // One inch in units; DrawPreview pairs it with a viewport of one inch in pixels.
        m.windowWidth = m.windowHeight = 254;
        return m;
    }
    // A flat part lets its other side govern; a single point maps a window of 10 units.
    const double aspect = static_cast<double>(rw) / rh;
    double winW = 0;
    double winH = 0;
    // The governing side gets a 20 percent margin. A 200 x 100 preview of a 100 x 50 part has
    // aspect 2 against 2.2, so width governs and the window is 120 x 60. The factor 1.1 favours
    // width slightly; at its limit the height still fits, with 1.2 / 1.1 or about 9 percent to
    // spare. Testing h first avoids dividing by zero.
    const bool widthGoverns = w > 0 && (h <= 0 || aspect <= 1.1 * w / h);
    if (w <= 0 && h <= 0) {
        winW = aspect <= 1 ? 10 : rw * 10.0 / rh;
        winH = aspect <= 1 ? rh * 10.0 / rw : 10;
    } else if (widthGoverns) {
        winW = 1.2 * w;
        winH = rh * 1.2 * w / rw;
    } else {
        winH = 1.2 * h;
        winW = rw * 1.2 * h / rh;
    }
    // Rounding a tiny part could give 0, which is no usable window extent.
    m.windowWidth = std::max(1, static_cast<int>(std::lround(winW)));
    m.windowHeight = std::max(1, static_cast<int>(std::lround(winH)));
    return m;
}

// The pages receive the sheet's address before CPSheet is constructed, so their constructors may
// keep it but must not call through it. The flags set here stand until a caller supplies its own,
// as EditSelection does.
CFigureSheet::CFigureSheet(const QString& caption, QWidget* parent, int startPage)
    : FigureSheetPages(this), CPSheet(caption, parent, startPage)
{
    FigureAttrMerge fresh;
    fresh.SetAllEqual();
    m_flags = fresh.m_flags;
    SetNoApply(true);
}

CFigureSheet::~CFigureSheet()
{
    // The window lets go of the pages after this part of the sheet is gone: no page may be activated.
    Tabs()->blockSignals(true);
}

void CFigureSheet::AddPagesForMask(bool onePart, bool mainFrame)
{
    AddLinePage();
    if (mainFrame) {
        AddPaintPage();
        AddShapePage();
        return;
    }
    // A single part loses the fill page when it is exactly a line; a selection loses it as soon as
    // one line is in it.
    if (onePart ? m_nTypeMask != FIGTYPE_LINE : !(m_nTypeMask & FIGTYPE_LINE))
        AddPaintPage();
    // Mask 0 brings the shape page for the defaults but not for a single part. A single library
    // shape goes without it even when its type is in kShapeTypes.
    const bool shapes = (onePart ? false : m_nTypeMask == 0) || (m_nTypeMask & kShapeTypes);
    if (shapes && !(onePart && m_nLibraryShape))
        AddShapePage();
}

// The first matching cast picks the slot, and a part of none of these classes is ignored. Filling
// one slot leaves the others alone, so DrawPreview may find several and takes the first in its own
// order.
void CFigureSheet::SetTemplatePart(const CKxParts* part)
{
    if (!part)
        return;
    std::unique_ptr<CKxParts>* slot = nullptr;
    if (dynamic_cast<const CKxLineParts*>(part))
        slot = &m_lineTemplate;
    else if (dynamic_cast<const CKxPolyParts*>(part))
        slot = &m_polyTemplate;
    else if (dynamic_cast<const CKxFigParts*>(part))
        slot = &m_figureTemplate;
    else if (dynamic_cast<const CKxBezierParts*>(part))
        slot = &m_bezierTemplate;
    if (slot)
        *slot = part->Clone(false);
}

// Copies the flagged values into the pages. An unflagged value leaves the page's member as it was,
// which is how a mixed selection shows up, for instance m_nClosed staying 2.
void CFigureSheet::HandOver()
{
    m_linePage.m_nTypeMask = m_nTypeMask;
    if (m_flags.lineKind)
        m_linePage.m_nKind = m_line.kind;
    if (m_flags.lineColor)
        m_linePage.m_color = m_line.color;
    if (m_flags.lineWidth)
        m_linePage.m_strWidth = QString::asprintf("%.1f", m_line.width / 10);
    m_paintPage.SetValues(m_fill, m_flags, m_pFillImage, &m_effect);
    // Needs the line page filled first, because it copies that page's members.
    SyncLineToPaintPage();

    CFigShapePage& shape = m_shapePage;
    shape.m_nTypeMask = m_nTypeMask;
    shape.m_dHalfWidth = m_dHalfWidth;
    shape.m_dHalfHeight = m_dHalfHeight;
    // Roundness is relative to the half side, so the same value gives different radii on different
    // parts: 50 with a half width of 400 shows 20.0.
    if (m_flags.roundX)
        shape.m_strRadiusX = QString::asprintf("%.1f", m_shape.roundness.x * m_dHalfWidth / 1000);
    if (m_flags.roundY)
        shape.m_strRadiusY = QString::asprintf("%.1f", m_dHalfHeight * m_shape.roundness.y / 1000);
    if (m_flags.starFlag)
        shape.m_nStar = m_shape.starFlag ? 1 : 0;
    if (m_flags.vertexCount)
        shape.m_strVertices = QString::number(m_shape.vertexCount);
    // The fraction is cut off, not rounded: 38.7 shows as 38.
    if (m_flags.starRatio)
        shape.m_strRatio = QString::number(static_cast<int>(m_shape.starRatio));
    if (m_flags.closed)
        shape.m_nClosed = m_nClosed ? 1 : 0;
    if (m_flags.arcKind)
        shape.m_nArcKind = m_nArcKind;
    // Comes last because it records the texts set above.
    shape.KeepStartTexts();
}

bool CFigureSheet::OnInitDialog()
{
    // Runs before the base class so that the pages already hold the sheet's values when the dialog
    // is set up.
    HandOver();
    // The fill panel is made now rather than when its tab is first chosen: the sheet opens large enough
    // for every tab and keeps its size.
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i) == &m_paintPage)
            m_paintPage.MakePanel();
    }
    CPSheet::OnInitDialog();
    m_pDefaultButton = new QPushButton(QStringLiteral("デフォルト"), ButtonArea());
    CPropertyPage::SetControlId(m_pDefaultButton, kDefaultButtonId);
    const QRect ok = OkButton()->geometry();
    // Works out to one button width plus 5 pixels left of OK: with OK at 200 and 75 wide, the
    // button starts at 120 and ends where the gap begins.
    m_pDefaultButton->setGeometry(2 * ok.left() - (ok.left() + ok.width()) - 5, ok.top(), ok.width(),
                                  ok.height());
    m_pDefaultButton->setFont(font());
    m_pDefaultButton->show();
    connect(m_pDefaultButton, &QPushButton::clicked, this, &CFigureSheet::OnDefault);
    return true;
}

void CFigureSheet::SyncLineToPaintPage()
{
    // Before the page is initialised there are no controls to read, and its members still hold
    // what HandOver gave them.
    if (m_linePage.IsInitialised())
        m_linePage.UpdateData(true);
    m_paintPage.m_nLineKind = m_linePage.m_nKind;
    m_paintPage.m_strLineWidth = m_linePage.m_strWidth;
    m_paintPage.m_lineColor = m_linePage.m_color;
}

// The pages are asked in turn and the first refusal stops the chain, so on false the outputs may
// be partly filled and must be dropped. Starting from the sheet's records keeps whatever a page
// does not write.
bool CFigureSheet::ReadPages(FIGURE_ATTR_FLAGS& flags, LINE_STYLE& line, FILL_STYLE& fill, SHAPE_STYLE& shape,
                             int& closed, int& arcKind)
{
    FigureAttrMerge fresh;
    fresh.Init(nullptr, nullptr);
    fresh.SetAllEqual();
    flags = fresh.m_flags;
    line = m_line;
    fill = m_fill;
    shape = m_shape;
    closed = m_nClosed;
    arcKind = m_nArcKind;
    return m_linePage.GetValues(flags, line) && m_paintPage.GetValues(flags, fill) &&
           m_shapePage.GetValues(flags, shape, &closed, &arcKind);
}

bool CFigureSheet::OnCommand(int id)
{
    if (id == IDOK) {
        // The active page's check first: a refusal leaves every record as it was.
        if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
            return true;
        FIGURE_ATTR_FLAGS flags{};
        LINE_STYLE line{};
        FILL_STYLE fill{};
        SHAPE_STYLE shape{};
        int closed = 0;
        int arcKind = -1;
        if (!ReadPages(flags, line, fill, shape, closed, arcKind))
            return true;
        // Defaults and records without parts cannot hold an image.
        if (m_nTypeMask == 0 && flags.fillKind && fill.kind == 4) {
            DialogOpeners::ShowMessage(
                this, QStringLiteral("図形の色がイメージの場合デフォルトとして設定できません"));
            return true;
        }
        // Commits only after the last check that can refuse. The base class is called at the end,
        // so each early return above leaves the sheet open.
        m_flags = flags;
        m_line = line;
        m_fill = fill;
        m_shape = shape;
        m_nClosed = closed;
        m_nArcKind = arcKind;
        // With an image fill the page hands its item to the sheet, and EditSelection disposes of
        // it later; otherwise the page frees its own.
        if (flags.fillKind && fill.kind == 4)
            m_pFillImage = m_paintPage.TakeImage();
        else
            m_paintPage.FreeOwnImage();
    } else if (id == IDCANCEL) {
        m_paintPage.FreeOwnImage();
    }
    return CPSheet::OnCommand(id);
}

// Reads into local records, so the sheet's values stay as they were and a later Cancel still
// discards the edits. The closed state and arc kind are read along but have no place in the
// defaults.
void CFigureSheet::OnDefault()
{
    FIGURE_ATTR_FLAGS flags{};
    FIGURE_DEFAULTS defaults{};
    int closed = 0;
    int arcKind = -1;
    if (!ReadPages(flags, defaults.line, defaults.fill, defaults.shape, closed, arcKind))
        return;
    defaults.arrow = m_arrow;
    // Checked without the fill flag, unlike OK, because the defaults are stored whole and no flags
    // go with them.
    if (defaults.fill.kind == 4) {
        DialogOpeners::ShowMessage(this,
                                   QStringLiteral("図形の色がイメージの場合デフォルトとして設定できません"));
        return;
    }
    if (!m_pDocument)
        return;
    m_pDocument->SetFigureDefaults(defaults);
    DialogOpeners::ShowMessage(this, QStringLiteral("現在の設定をデフォルトとして登録しました"));
}

namespace {

// Draws part with shown as its fill picture, then gives the part its own back with its use count.
template <typename Part> void DrawWithImage(Part& part, CKxImageItem* shown, platform::DeviceContext& dc)
{
    CKxImageItem* own = part.GetImageItem();
    const int ownCount = own ? own->m_useCount : 0;
    const int shownCount = shown->m_useCount;
    // The extra use keeps the part's item alive should SetImageItem release what it replaces;
    // shown gets the same protection below. The saved counts are then put back outright, whatever
    // the swaps did to them.
    if (own)
        ++own->m_useCount;
    part.SetImageItem(shown);
    ++shown->m_useCount;
    part.Draw(dc, nullptr);
    part.SetImageItem(own);
    shown->m_useCount = shownCount;
    if (own)
        own->m_useCount = ownCount;
}

} // namespace

bool CFigureSheet::DrawPreview(QImage& image, const QRect& rect, int scrollX, int scrollY)
{
    CKxParts* part = m_lineTemplate     ? m_lineTemplate.get()
                     : m_polyTemplate   ? m_polyTemplate.get()
                     : m_figureTemplate ? m_figureTemplate.get()
                     : m_bezierTemplate ? m_bezierTemplate.get()
                                        : nullptr;
    if (!part)
        return false;
    m_dScrollX = scrollX;
    m_dScrollY = scrollY;
    // The template itself is turned upright, and its points must be recalculated before
    // PointBounds measures them.
    if (part == m_figureTemplate.get()) {
        part->SetAngle(0);
        part->RecalcRotated();
    }
    const DRect bounds = PointBounds(part);
    const double w = bounds.right - bounds.left;
    const double h = bounds.bottom - bounds.top;
    const QRect area = rect.adjusted(2, 2, -2, -2);
    platform::DeviceContext dc(image);
    const PreviewMapping m =
        ComputePreviewMapping(w, h, area.width(), area.height(), m_bActualSize != 0,
                              dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    // Still true with nothing drawn, since false is kept for a missing template.
    if (!m.valid)
        return true;
    m_dScrollExtentX = m.scrollExtentX;
    m_dScrollExtentY = m.scrollExtentY;
    // The fill page also supplies a line style, which the line page's values override just below.
    // A line template takes no fill or shape values.
    if (part != m_lineTemplate.get()) {
        LINE_STYLE line{};
        FILL_STYLE fill{};
        m_paintPage.GetPreviewValues(line, fill);
        part->SetAttribute(KXATTR_LINE, &line, nullptr);
        part->SetAttribute(KXATTR_FILL, &fill, nullptr);
    }
    LINE_STYLE line{};
    m_linePage.FillLineStyle(line, true);
    part->SetAttribute(KXATTR_LINE, &line, nullptr);
    if (part != m_lineTemplate.get())
        m_shapePage.ApplyToTemplate(part);

    // The bounds' centre lands on the preview's centre; at actual size the scroll moves it.
    const double shiftX = m_bActualSize ? scrollX : 0.0;
    const double shiftY = m_bActualSize ? scrollY : 0.0;
    // Clipping comes before the mapping mode changes, while logical units are still pixels. The 1
    // is added because QRect's right and bottom are inclusive and the clip's are not.
    dc.IntersectClipRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(m.windowWidth, m.windowHeight);
    // With the centre at 500 and a scroll of 100, point 600 lands mid-preview, so a positive
    // scroll moves the drawing left or up.
    dc.SetWindowOrg(static_cast<int>(std::lround(bounds.left + w / 2 + shiftX)),
                    static_cast<int>(std::lround(bounds.top + h / 2 + shiftY)));
    if (m_bActualSize)
        dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    else
        dc.SetViewportExt(area.width(), area.height());
    const QPoint centre = area.center();
    dc.SetViewportOrg(centre.x(), centre.y());

    // The preview shows the page's image and the sheet's effect record on it.
    CKxImageItem* shown = m_paintPage.Image();
    if (auto* figure = dynamic_cast<CKxFigParts*>(part); figure && shown) {
        DrawWithImage(*figure, shown, dc);
    } else if (auto* outline = dynamic_cast<CKxOutlineParts*>(part); outline && shown) {
        // The effect stays on the template afterwards, unlike the image, which DrawWithImage swaps
        // back.
        outline->m_effect = m_effect;
        DrawWithImage(*outline, shown, dc);
    } else {
        part->Draw(dc, nullptr);
    }
    return true;
}

int CFigureSheet::EditSelection(CKxEventDefine* event, CKxPartsContainer* page, CPondrelDoc* document,
                                QWidget* parent, const Runner& run)
{
    FigureAttrMerge merge;
    merge.Init(event, page);
    CFigureSheet sheet(QStringLiteral("図形の設定"), parent);
    sheet.m_pDocument = document;
    // The document's defaults go in first, and Gather then works on the same records.
    if (document) {
        sheet.m_line = document->m_figureDefaults.line;
        sheet.m_arrow = document->m_figureDefaults.arrow;
        sheet.m_fill = document->m_figureDefaults.fill;
        sheet.m_shape = document->m_figureDefaults.shape;
    }
    sheet.m_nTypeMask = merge.Gather(&sheet.m_line, &sheet.m_arrow, &sheet.m_fill, &sheet.m_shape,
                                     &sheet.m_nClosed, &sheet.m_nArcKind);
    sheet.m_flags = merge.m_flags;
    sheet.AddPagesForMask(false, false);
    const int result = run ? run(sheet) : sheet.exec();
    if (result != QDialog::Accepted)
        return QDialog::Rejected;
    // Recorded after OK and before Apply, so the undo point holds the old values and a cancelled
    // dialog leaves none.
    if (event)
        event->RecordUndo();
    // The flags as read back from the pages, not those gathered, decide what is written.
    merge.m_flags = sheet.m_flags;
    const int written = merge.Apply(sheet.m_line, sheet.m_arrow, sheet.m_fill, sheet.m_shape, sheet.m_nClosed,
                                    sheet.m_nArcKind, sheet.m_pFillImage);
    // Each part took its own copy; the sheet's item was the page's.
    if (sheet.m_pFillImage && sheet.m_pFillImage->m_useCount == 0)
        delete sheet.m_pFillImage;
    sheet.m_pFillImage = nullptr;
    // If no part was written, the document is not marked modified, though the answer is still
    // Accepted.
    if (written && document)
        document->SetModifiedFlag();
    return QDialog::Accepted;
}
