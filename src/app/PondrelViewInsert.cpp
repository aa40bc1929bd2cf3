/*
 * Creates new parts for the page and changes its background. Figures, tables, QR codes, figure
 * parts and scans are handed to the tool manager, which lets the user place them with the pointer,
 * while pictures from the choosers and dropped files are sized, added and centred at once. New
 * text takes a path of its own, a simulated drag with the rectangle tool. Whoever receives a
 * released part owns it from then on, and the direct routes record their undo point only once
 * there is something to insert.
 */
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "calendar/PondrelPhotoParts.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/ImageChooser.h"
#include "edit/KxToolManager.h"
#include "edit/NewTextSheet.h"
#include "edit/PondrelEvent.h"
#include "forms/FormRecords.h"
#include "image/DIB.h"
#include "image/KxTwain.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/FigurePartShape.h"
#include "parts/KxBackGround.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/KxWmfParts.h"
#include "parts/dialogs/BarcodeQRpage.h"
#include "parts/dialogs/HyouInfoPage.h"
#include "parts/dialogs/PolyDlg.h"
#include "parts/dialogs/SelectPartsDialog.h"
#include "platform/profile/Profile.h"
#include "text/PondrelTextParts.h"
#include "ui/DialogOpeners.h"
#include "ui/PropertySheet.h"

#include <QCursor>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// OnInsertCommand takes any id between these two bounds as handled, even one for which
// MakeFigurePart has no part.
constexpr int kFirstFigureCommand = 32806;
constexpr int kLastFigureCommand = 32826;

constexpr double kTableSide = 254.0;
// A cancelled sheet leaves the caller's info as it was.
bool OpenTableSheet(QWidget* parent, HYOU_INFO& info)
{
    // The sheet hands its pages back when it closes: the page outlives it.
    CHyouInfoPage page;
    CPropertySheet sheet(QStringLiteral("表罫線"), parent);
    sheet.SetNoApply(true);
    sheet.AddPage(&page);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    info = page.m_info;
    return true;
}

bool OpenQrSheet(QWidget* parent, QRCODE_SETTING& setting, QRCODE_PARAM& param)
{
    // The sheet hands its pages back when it closes: the page outlives it.
    CBarcodeQRpage page;
    CPropertySheet sheet(QStringLiteral("QRｺｰﾄﾞ"), parent);
    sheet.SetNoApply(true);
    // The page works on the caller's objects through these pointers, so both must stay alive until
    // the sheet has closed. InsertQrCode uses them only after a true result.
    page.m_pSetting = &setting;
    page.m_pParam = &param;
    sheet.AddPage(&page);
    return sheet.exec() == QDialog::Accepted;
}

bool OpenPolyDlg(QWidget* parent, CPondrelView::PolygonStyle& style)
{
    CPolyDlg dialog(parent);
    dialog.m_nVertexCount = style.vertexCount;
    dialog.m_nStar = style.starFlag;
    dialog.m_nRatio = style.starRatio;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's style is replaced in one go and only after OK, so cancelling cannot leave it
    // half changed.
    style = CPondrelView::PolygonStyle{dialog.m_nVertexCount, dialog.m_nStar, dialog.m_nRatio};
    return true;
}

// The settings a new QR code starts from.
QRCODE_SETTING NewQrSetting()
{
    QRCODE_SETTING setting;
    setting.binaryInput = 0;
    setting.symbolType = 1;
    setting.errorLevel = 1;
    setting.version = 6;
    setting.sizePreset = 1;
    setting.moduleSize = 0.38;
    setting.quietZone = 4;
    setting.autoFit = 1;
    setting.whiteMargin = 0;
    return setting;
}

struct FigureTool
{
    int id;
    int shapeKind; // -1: not a figure part
};

} // namespace

// One sheet serves all views. While it is null, the new text command is disabled and NewText does
// nothing.
NewTextSheet* CPondrelView::s_pNewTextSheet = nullptr;

void CPondrelView::SetNewTextSheet(NewTextSheet* sheet)
{
    s_pNewTextSheet = sheet;
}

// Builds the template part for a figure tool and gives it the document's current figure defaults.
// The caller must make sure there is a document. An unknown id returns null before the defaults
// are read.
std::unique_ptr<CKxParts> CPondrelView::MakeFigurePart(int id) const
{
    std::unique_ptr<CKxParts> part;
    switch (id) {
    case kLineToolCommand:
        part = std::make_unique<CKxLineParts>();
        break;
    case kRectToolCommand:
    case kRoundRectToolCommand:
    case kPolygonToolCommand:
    case kEllipseToolCommand:
    case kSectorToolCommand:
    case kArcToolCommand: {
        auto figure = std::make_unique<CKxFigParts>();
        // Both rectangle commands fall through to KXFIG_ROUNDRECT, so the shape kind cannot tell
        // them apart afterwards.
        const int kind = id == kPolygonToolCommand   ? KXFIG_POLYGON
                         : id == kEllipseToolCommand ? KXFIG_ELLIPSE
                         : id == kSectorToolCommand  ? KXFIG_SECTOR
                         : id == kArcToolCommand     ? KXFIG_ARC
                                                     : KXFIG_ROUNDRECT;
        figure->SetShapeKind(kind);
        part = std::move(figure);
        break;
    }
    case kPolylineToolCommand:
    case kFreehandToolCommand: {
        auto polygon = std::make_unique<CKxPolyParts>();
        // Polyline and freehand share one class, and this flag is what IsFigureToolChecked later
        // reads to tell them apart.
        polygon->m_bFreehand = id == kFreehandToolCommand ? 1 : 0;
        part = std::move(polygon);
        break;
    }
    case kBezierToolCommand:
        part = std::make_unique<CKxBezierParts>();
        break;
    default:
        return nullptr;
    }
    // A polygon's corner count and star settings reach the part through the shape defaults, so
    // AskPolygonStyle has to run before this.
    const FIGURE_DEFAULTS& defaults = m_pDocument->m_figureDefaults;
    part->SetAttribute(KXATTR_LINE, &defaults.line, nullptr);
    part->SetAttribute(KXATTR_ARROW, &defaults.arrow, nullptr);
    part->SetAttribute(KXATTR_FILL, &defaults.fill, nullptr);
    part->SetAttribute(KXATTR_SHAPE, &defaults.shape, nullptr);
    return part;
}

// True lets the tool start, either because the profile setting is 0 and nothing is asked, or
// because the user confirmed. False means the question was cancelled, with the defaults unchanged.
bool CPondrelView::AskPolygonStyle()
{
    if (platform::AppProfile().GetProfileInt("Config", "CheckPolyStyle", 0) == 0)
        return true;
    SHAPE_STYLE& shape = m_pDocument->m_figureDefaults.shape;
    // The dialog works with a whole ratio while the default is a double: 52.7 is offered as 52,
    // and confirming writes back 52.0.
    PolygonStyle style{shape.vertexCount, shape.starFlag, SaturatedRatio(shape.starRatio)};
    if (!(askPolygonStyle ? askPolygonStyle(style) : OpenPolyDlg(this, style)))
        return false;
    shape.vertexCount = style.vertexCount;
    shape.starFlag = style.starFlag;
    shape.starRatio = static_cast<double>(style.starRatio);
    return true;
}

// Converting a double outside the range of int is undefined in C++, so the ends are clamped first:
// 3e9 gives 2147483647, -3e9 gives the smallest int, and -7.9 is cut to -7.
int CPondrelView::SaturatedRatio(double ratio)
{
    // The negated comparison also catches NaN, which compares false with everything. NaN is the
    // one value unequal to itself, and it becomes 0.
    if (!(ratio > -2147483648.0))
        return ratio != ratio ? 0 : -2147483647 - 1;
    if (ratio >= 2147483647.0)
        return 2147483647;
    return static_cast<int>(ratio);
}

// Replaces the current tool with one that draws the chosen figure. The hand tool is ended before
// the polygon question, so it stays ended even if the user cancels there.
void CPondrelView::StartFigureTool(int id)
{
    if (!m_pPage || !m_pDocument)
        return;
    if (m_pInput->IsHandTool())
        m_pInput->EndHandTool();
    if (id == kPolygonToolCommand && !AskPolygonStyle())
        return;
    std::unique_ptr<CKxParts> part = MakeFigurePart(id);
    if (part) {
        // Polylines and curves are set point by point; the other figures, freehand included, use
        // the rectangle tool. IsFigureToolChecked looks for the templates in the same tools, so a
        // change here has to be made there too.
        const bool point = id == kPolylineToolCommand || id == kBezierToolCommand;
        m_pInput->GetManager().BeginTool(point ? CKxToolManager::kPoint : CKxToolManager::kRect, m_pPage,
                                         part.release());
    }
    m_clickMode = 0;
}

// The check mark is worked out from the running tool and its template, so there is no separate
// state to keep in step.
bool CPondrelView::IsFigureToolChecked(int id) const
{
    CKxToolManager& manager = m_pInput->GetManager();
    // A template counts only while its tool is the current one; otherwise the pointer is null. The
    // casts below pass null through, which leaves the kind at -1 and matches no figure.
    const CKxParts* rect =
        manager.GetCurrentTool() == &manager.GetRectTool() ? manager.GetRectTool().GetTemplate() : nullptr;
    const CKxParts* point =
        manager.GetCurrentTool() == &manager.GetPointTool() ? manager.GetPointTool().GetTemplate() : nullptr;
    const auto* figure = dynamic_cast<const CKxFigParts*>(rect);
    const int kind = figure ? figure->GetShapeKind() : -1;
    switch (id) {
    case kLineToolCommand:
        return dynamic_cast<const CKxLineParts*>(rect) != nullptr;
    case kRectToolCommand:
    case kRoundRectToolCommand:
        return kind == KXFIG_RECTANGLE || kind == KXFIG_ROUNDRECT;
    case kPolygonToolCommand:
        return kind == KXFIG_POLYGON;
    case kEllipseToolCommand:
        return kind == KXFIG_ELLIPSE;
    // The three commands share one test and show their check marks together.
    case kSectorToolCommand:
    case kChordToolCommand:
    case kArcToolCommand:
        return kind == KXFIG_SECTOR || kind == KXFIG_CHORD || kind == KXFIG_ARC;
    case kPolylineToolCommand: {
        const auto* polygon = dynamic_cast<const CKxPolyParts*>(point);
        return polygon && polygon->m_bFreehand == 0;
    }
    case kFreehandToolCommand: {
        const auto* polygon = dynamic_cast<const CKxPolyParts*>(rect);
        return polygon && polygon->m_bFreehand != 0;
    }
    case kBezierToolCommand:
        return dynamic_cast<const CKxBezierParts*>(point) != nullptr;
    default:
        return false;
    }
}

bool CPondrelView::OnInsertCommand(int id)
{
    if (id >= kFirstFigureCommand && id <= kLastFigureCommand) {
        StartFigureTool(id);
        return true;
    }
    if (id == kNewTextCommand) {
        NewText();
        return true;
    }
    if (id == kTableCommand) {
        InsertTable();
        return true;
    }
    if (id == kQrCodeCommand) {
        InsertQrCode();
        return true;
    }
    if (id == kFigurePartCommand) {
        InsertFigurePart();
        return true;
    }
    if (id == kIllustrationCommand) {
        InsertIllustration();
        return true;
    }
    if (id == kPhotoCommand) {
        InsertPhoto();
        return true;
    }
    if (id == kScanCommand) {
        ScanImage();
        return true;
    }
    if (id == kBackgroundCommand) {
        SelectBackground();
        return true;
    }
    return false;
}

bool CPondrelView::OnUpdateInsertCommand(int id, bool* enabled, bool* checked)
{
    // These commands open a dialog or a scan rather than a lasting mode, so they show no check
    // mark.
    if (id == kTableCommand || id == kQrCodeCommand || id == kFigurePartCommand || id == kPhotoCommand ||
        id == kBackgroundCommand || id == kScanCommand) {
        *enabled = true;
        *checked = false;
        return true;
    }
    // Counts as running while the rectangle tool holds a picture as its template.
    if (id == kIllustrationCommand) {
        CKxToolManager& manager = m_pInput->GetManager();
        *enabled = true;
        *checked = manager.GetCurrentTool() == &manager.GetRectTool() &&
                   dynamic_cast<const CKxImageParts*>(manager.GetRectTool().GetTemplate());
        return true;
    }
    if (id >= kFirstFigureCommand && id <= kLastFigureCommand) {
        *enabled = true;
        *checked = IsFigureToolChecked(id);
        return true;
    }
    if (id == kNewTextCommand) {
        CKxToolManager& manager = m_pInput->GetManager();
        *enabled = s_pNewTextSheet != nullptr;
        *checked = manager.GetCurrentTool() == &manager.GetRectTool() &&
                   dynamic_cast<const CPondrelTextParts*>(manager.GetRectTool().GetTemplate());
        return true;
    }
    return false;
}

// Makes a text without the user drawing its frame: the rectangle tool gets a text template, and a
// press, a move and a release are played to it. The new text is then narrowed if needed and
// centred.
void CPondrelView::NewText()
{
    if (!m_pPage || !m_pDocument || !s_pNewTextSheet)
        return;
    if (m_pInput->IsHandTool())
        m_pInput->EndHandTool();
    CPondrelEvent& context = m_pInput->GetContext();
    // The undo lists stay stashed until RestoreUndoLists at the end, so a return added in between
    // would leave them that way.
    context.StashUndoLists();
    auto* part = new CPondrelTextParts;
    EndTextEdit();
    DeselectAll();
    m_pInput->GetManager().BeginTool(CKxToolManager::kRect, m_pPage, part);
    // The part is now the tool's template but can still be reached through this pointer. It must
    // have its style, layout and frame before the press below starts the drag.
    const TEXT_DEFAULTS& defaults = m_pDocument->m_textDefaults;
    part->SetUnitsPerInch(254.0);
    part->SetCharStyle(defaults.style, part->GetFillImages());
    part->SetLayout(defaults.layout);
    part->SetFrame(defaults.frame);

    const DRect page = GetViewPageRect();
    // The frame takes 80 percent of the page width. A page 2000 wide gives b = 800, so the drag
    // runs from -800 to 800 across and from -100 to 100 down, around the origin.
    const double b = (page.right - page.left) * 0.5 * 0.8;
    m_pInput->PressAt(DPoint{-b, -100.0}, 0);
    m_pInput->GetManager().OnMouseMove(m_pPage, 0, b, 100.0);
    m_pInput->ReleaseAt(DPoint{b, 100.0}, 0);

    if (CheckSelectionCount(-1))
        NarrowNewText(m_pPage->GetSelection().front(), b);
    if (!m_pPage->GetSelection().empty()) {
        context.StashUndoLists();
        CenterSelection(true);
        CenterSelection(false);
    }
    context.RestoreUndoLists();
}

// Brings a new text that came out wider than the drawn frame back to it. Parts that are not texts,
// and boxes no wider than 2 * b, are left alone.
void CPondrelView::NarrowNewText(CKxParts* part, double b)
{
    auto* text = dynamic_cast<CPondrelTextParts*>(part);
    if (!text)
        return;
    const DRect box = PartBounds(text);
    if (box.right - box.left <= 2 * b)
        return;
    // The frame keeps the box: the text's size follows it without a refit to the measured text.
    text->MoveHandleToBox(m_pEvent.get(), 3, b - box.right, 100.0 - box.bottom);
    text->Invalidate(m_pEvent.get(), true);
}

// The common last step for parts that go straight onto the page. Callers must have checked the
// page and recorded the undo point. The page owns the part from AddPart on, and centring comes
// last because it works on the selection made here.
void CPondrelView::AddCentred(std::unique_ptr<CKxParts> part)
{
    CKxParts* added = part.release();
    m_pPage->AddPart(added);
    m_pPage->Select(added, false);
    GetAppServices().AddPartToObjectList(added);
    GetAppServices().AnnounceSelection();
    CenterSelectionWithoutUndo();
}

void CPondrelView::InsertDroppedFile(const std::string& path)
{
    if (!m_pPage)
        return;
    EndTextEdit();
    DeselectAll();
    // The text edit and the selection are given up even if the file yields no part, but the undo
    // point waits until one exists, so a failed drop adds no empty undo step.
    std::unique_ptr<CKxParts> part = CImageChooser::CreatePartsFromFile(path);
    if (!part)
        return;
    m_pEvent->RecordUndo();
    // Dropped pictures keep their pixel size, fitted to the page or not; clip art is 254 units square.
    const DPoint first = part->GetPointCount() >= 1 ? part->GetStoredPoints()[0] : DPoint{};
    const DPoint points[2] = {first, DPoint{first.x + 254.0, first.y + 254.0}};
    // The square is set first so that a picture's natural size, applied afterwards, replaces it.
    part->SetStoredPoints(points, 2);
    if (auto* picture = dynamic_cast<CKxImageParts*>(part.get()))
        picture->SetNaturalSize(nullptr);
    part->RecalcRotated();
    part->MakeSquare();
    AddCentred(std::move(part));
}

// Decides the size of a part from a chooser and keeps its first point in place. A part without
// exactly two points is not touched. Anything but a picture becomes 254 units square, cut down if
// the page is smaller.
void CPondrelView::SizeChosenPart(CKxParts& part) const
{
    if (part.GetPointCount() != 2)
        return;
    DPoint size{254.0, 254.0};
    const DPoint first = part.GetStoredPoints()[0];
    const DPoint last = part.GetStoredPoints()[1];
    const DPoint given{last.x - first.x, last.y - first.y};
    const auto* picture = dynamic_cast<const CKxImageParts*>(&part);
    const CDIB* dib = picture ? picture->GetDib() : nullptr;
    // A picture the chooser already sized (a scan, at its real size) keeps that size.
    if (dib && given.x > 0 && given.y > 0)
        size = given;
    else if (dib)
        size = DPoint{static_cast<double>(dib->m_width), static_cast<double>(dib->m_height)};
    FitSizeToPage(&size);
    const DPoint points[2] = {first, DPoint{first.x + size.x, first.y + size.y}};
    part.SetStoredPoints(points, 2);
}

void CPondrelView::InsertIllustration()
{
    if (!m_pPage)
        return;
    EndTextEdit();
    DeselectAll();
    std::unique_ptr<CKxParts> part = DialogOpeners::InsertIllustration(this);
    if (!part)
        return;
    m_pEvent->RecordUndo();
    SizeChosenPart(*part);
    part->RecalcRotated();
    part->MakeSquare();
    AddCentred(std::move(part));
}

void CPondrelView::InsertPhoto()
{
    if (!m_pPage)
        return;
    EndTextEdit();
    DeselectAll();
    std::unique_ptr<CKxParts> chosen;
    CImageChooser chooser(this);
    chooser.InsertPhoto(&chosen, false);
    // A cancelled dialog leaves the pointer null, the cast keeps it null, and the insertion ends
    // here.
    const auto* picture = dynamic_cast<const CKxImageParts*>(chosen.get());
    if (!picture)
        return;
    auto photo = std::make_unique<CPondrelPhotoParts>(*picture);
    if (!photo->GetDib())
        return;
    // SizeChosenPart reads these points to recognise a picture that already has its size, so they
    // are carried over before it runs.
    photo->SetStoredPoints(picture->GetStoredPoints(), picture->GetPointCount());
    // The picture pointer refers into this object and must not be used after this line.
    chosen.reset();
    m_pEvent->RecordUndo();
    SizeChosenPart(*photo);
    photo->RecalcRotated();
    photo->MakeSquare();
    AddCentred(std::move(photo));
}

void CPondrelView::ScanImage()
{
    if (!m_pPage || !m_pDocument)
        return;
    platform::HGLOBAL handle = nullptr;
    CKxTwain twain;
    const int scanned = twain.Acquire(&handle);
    // Wrapping the handle at once makes the block responsible for it on the early returns below.
    platform::GlobalBlock bits(handle);
    window()->raise();
    window()->activateWindow();
    if (!scanned || !bits)
        return;
    EndTextEdit();
    // The size is read from the scanned data, so this has to come before the block is released.
    DPoint size = CKxTwain::ScanSize(bits.get());
    auto part = std::make_unique<CKxImageParts>();
    if (!part->SetImage(bits.get(), nullptr))
        return;
    bits.release();
    // The scan comes at its real size, no larger than the page, centred on the cursor to be placed.
    FitSizeToPage(&size);
    const DPoint corners[2] = {DPoint{0.0, 0.0}, size};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    const DPoint point = CursorDocPoint();
    DPoint page;
    m_pDocument->GetPageSize(&page, m_pPage);
    // The scan is not on the page yet: the point tool holds it until the user places it, so no
    // undo point is recorded here.
    m_pInput->GetManager().BeginTool(CKxToolManager::kPoint, m_pPage, part.release(), &point, page, true);
}

// Finds the label shape that the background chooser is told about. The result is -1 when there is
// no page or document, when the form is neither fixed nor free, and when no record is found.
int CPondrelView::PageLabelShape() const
{
    if (!m_pDocument || !m_pPage)
        return -1;
    const CFormData& form = m_pDocument->m_formData;
    if (form.IsFixed()) {
        const FORMDATA_FIXED* record = m_pDocument->GetFixedLabelRecord(m_pPage);
        return record ? record->shape : -1;
    }
    if (!form.IsFree())
        return -1;
    try {
        const FORMDATA_FREE* record = m_pDocument->GetFreeLabelRecord(m_pPage);
        return record ? record->shape : -1;
    } catch (const std::out_of_range&) {
        // The lookup of a free label can throw for an index out of range, which counts as having
        // no record.
        return -1;
    }
}

void CPondrelView::SelectBackground()
{
    if (!m_pPage)
        return;
    CImageChooser chooser(this);
    chooser.m_nLabelKind = PageLabelShape();
    chooser.m_pDocument = m_pDocument;
    std::unique_ptr<CKxBackGround> chosen;
    // A background of another class gives null here, and the chooser then opens without a current
    // one.
    const auto* current = dynamic_cast<const CKxBackGround*>(m_pPage->GetBackground());
    if (chooser.SelectBackground(current, &chosen, 0)) {
        // Undo snapshots hold the background: without a point here the next Undo would take the new
        // background away together with an older edit.
        m_pEvent->RecordUndo();
        // The old background leaves the object list while its pointer is still valid, before
        // SetBackground replaces it.
        if (CKxParts* old = m_pPage->GetBackground())
            GetAppServices().RemovePartFromObjectList(old);
        CKxParts* added = chosen.release();
        m_pPage->SetBackground(added);
        // The chooser can be confirmed without a background. The page then has none, and there is
        // nothing to size or list.
        if (added) {
            m_pPage->SetBackgroundRect(GetViewPageRect());
            GetAppServices().AddPartToObjectList(added);
        }
        viewport()->update();
        MarkModified();
    }
    // Selecting becomes the current tool again whether the chooser was confirmed or cancelled.
    m_pInput->GetManager().BeginTool(CKxToolManager::kSelect, m_pPage);
}

// Puts an image file into the page's background. An existing background keeps its other settings
// and gets the file as its frame image; a page without one gets a new background with the file as
// its fill.
void CPondrelView::SetBackgroundFromFile(const std::string& path)
{
    if (!m_pPage)
        return;
    EndTextEdit();
    DeselectAll();
    // Unlike the other roads to the background this one is undoable, as every page change is.
    if (auto* background = dynamic_cast<CKxBackGround*>(m_pPage->GetBackground())) {
        // The file is loaded into a copy, so an unreadable file leaves the page as it was and adds
        // no undo point.
        auto copy = background->Clone(false);
        auto* changed = dynamic_cast<CKxBackGround*>(copy.get());
        if (!changed || !changed->LoadFrameImage(path))
            return;
        m_pEvent->RecordUndo();
        m_pPage->SetBackground(copy.release());
    } else {
        auto created = std::make_unique<CKxBackGround>();
        int resolution = 3;
        int colorFormat = 11;
        if (!created->LoadFillImage(path, &resolution, &colorFormat))
            return;
        m_pEvent->RecordUndo();
        m_pPage->SetBackground(created.release());
    }
    // The background object is a new one on either path, so it is given the page's rectangle here.
    m_pPage->SetBackgroundRect(GetViewPageRect());
    viewport()->update();
    MarkModified();
}

// Goes from screen to viewport to document coordinates. After a dialog the cursor is often where
// its button was, so the point can lie outside the page.
DPoint CPondrelView::CursorDocPoint()
{
    return ClientToDoc(viewport()->mapFromGlobal(QCursor::pos()));
}

void CPondrelView::InsertTable()
{
    if (!m_pPage)
        return;
    HYOU_INFO info{};
    CKxHyouParts::GetDefaultInfo(&info);
    // A hook, when set, answers in place of the sheet. It starts from the same default info.
    const bool ok = askTableInfo ? askTableInfo(info) : OpenTableSheet(this, info);
    if (!ok)
        return;
    viewport()->update();
    auto part = std::make_unique<CKxHyouParts>();
    // The table starts as a square of 254 units and is handed to the point tool, which places it.
    // Cancelling earlier leaves the current tool running.
    part->InitTable(info, DPoint{kTableSide, kTableSide});
    const DPoint point = CursorDocPoint();
    m_pInput->GetManager().BeginTool(CKxToolManager::kPoint, m_pPage, part.release(), &point, DPoint{}, true);
}

void CPondrelView::InsertQrCode()
{
    if (!m_pPage)
        return;
    auto part = std::make_unique<CKxQRcodeParts>();
    CPondrelEvent& context = m_pInput->GetContext();
    part->SetSize(kTableSide, kTableSide, &context);
    QRCODE_SETTING setting = NewQrSetting();
    QRCODE_PARAM param{};
    // The answers are collected outside the part and copied in only after OK; on cancel the part
    // is simply dropped.
    const bool ok = askQrCode ? askQrCode(setting, param) : OpenQrSheet(this, setting, param);
    if (!ok)
        return;
    part->GetSetting() = setting;
    part->GetParam() = param;
    // The frame follows the chosen size, not the one the part was made with.
    part->SetSize(kTableSide, kTableSide, &context);
    const DPoint point = CursorDocPoint();
    m_pInput->GetManager().BeginTool(CKxToolManager::kPoint, m_pPage, part.release(), &point, DPoint{},
                                     false);
}

void CPondrelView::InsertFigurePart()
{
    if (!m_pPage || !m_pDocument)
        return;
    CSelectPartsDialog dialog(this);
    if (!dialog.LoadFigureParts()) {
        if (showMessage)
            showMessage("図形部品を読み込めません");
        return;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    viewport()->update();
    const FIGURE_PART_SHAPE* shape = dialog.GetSelectedShape();
    // Closing the dialog with OK but no shape selected ends quietly at the test below.
    std::unique_ptr<CKxParts> part = shape ? shape->MakePart() : nullptr;
    if (!part)
        return;
    const FIGURE_DEFAULTS& defaults = m_pDocument->m_figureDefaults;
    // Line, arrow and fill come from the document's defaults. KXATTR_SHAPE is not set here, unlike
    // in MakeFigurePart, so the part keeps the shape MakePart gave it.
    part->SetAttribute(KXATTR_LINE, &defaults.line, nullptr);
    part->SetAttribute(KXATTR_ARROW, &defaults.arrow, nullptr);
    part->SetAttribute(KXATTR_FILL, &defaults.fill, nullptr);
    const DPoint point = CursorDocPoint();
    m_pInput->GetManager().BeginTool(CKxToolManager::kPoint, m_pPage, part.release(), &point, DPoint{}, true);
}
