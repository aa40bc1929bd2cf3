#pragma once

#include "parts/FigureAttrMerge.h"
#include "records/ImageEffect.h"
#include "records/StyleRecords.h"
#include "ui/FigLinePage.h"
#include "ui/FigPaintPage.h"
#include "ui/FigShapePage.h"
#include "ui/PSheet.h"

#include <QRect>

#include <functional>
#include <memory>

class CKxImageItem;
class CKxParts;
class CPondrelDoc;
class QImage;
class QPushButton;

// The window extents that show bounds of w x h (0.1 mm) in a preview of rw x rh pixels; empty when
// nothing can be shown. A flat or pointlike part still gets a window of some size.
struct PreviewMapping
{
    bool valid = false;
    int windowWidth = 0;
    int windowHeight = 0;
    double scrollExtentX = 0;
    double scrollExtentY = 0;
};
PreviewMapping ComputePreviewMapping(double w, double h, int rw, int rh, bool actualSize, int dpiX, int dpiY);

class CFigureSheet;

// The sheet's pages, held in a base that outlives the sheet's window so that the window can let go of
// them first.
struct FigureSheetPages
{
    explicit FigureSheetPages(CFigureSheet* sheet) : m_linePage(sheet), m_paintPage(sheet), m_shapePage(sheet)
    {
    }

    CFigLinePage m_linePage;
    CFigPaintPage m_paintPage;
    CFigShapePage m_shapePage;
};

// The sheet that edits figure attributes on copies: lines, fills and shapes of a selection, of one part,
// of the document's defaults or of the main frame's records. The callers fill the records (and the
// flags for a selection) before running it and read them back after OK.
// No Q_OBJECT: the meta-object system wants the QObject base first, and the pages must come first.
class CFigureSheet : public FigureSheetPages, public CPSheet
{
public:
    static constexpr int kDefaultButtonId = 1055;
    static constexpr int kCaptionId = 32985;

    explicit CFigureSheet(const QString& caption = QStringLiteral("図形の設定"), QWidget* parent = nullptr,
                          int startPage = 0);
    ~CFigureSheet() override;

    void AddLinePage() { AddPage(&m_linePage); }
    void AddPaintPage() { AddPage(&m_paintPage); }
    void AddShapePage() { AddPage(&m_shapePage); }
    // Adds the pages a selection, the defaults (typeMask 0) or one part of typeMask call for.
    void AddPagesForMask(bool onePart, bool mainFrame);
    // Keeps a clone of part as the preview template of its class.
    void SetTemplatePart(const CKxParts* part);
    // The preview of the template with every page's current values; false without a template.
    bool DrawPreview(QImage& image, const QRect& rect, int scrollX, int scrollY);
    // The line page's values for the fill page's own preview.
    void SyncLineToPaintPage();
    QPushButton* DefaultButton() const { return m_pDefaultButton; }

    // How EditSelection runs the sheet; the default runs it modally.
    using Runner = std::function<int(CFigureSheet& sheet)>;
    // The layout view's figure settings over page's selection: gather from the document's defaults,
    // the pages by the type mask, the modal run, then on OK an undo point through event, the flagged
    // values written to every unlocked figure part (an image fill as a copy per part) and the document
    // marked modified. Answers QDialog::Accepted or Rejected.
    static int EditSelection(CKxEventDefine* event, CKxPartsContainer* page, CPondrelDoc* document,
                             QWidget* parent = nullptr, const Runner& run = {});

    FIGURE_ATTR_FLAGS m_flags{};
    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    SHAPE_STYLE m_shape{};
    CKxImageItem* m_pFillImage = nullptr; // not owned
    IMAGE_EFFECT m_effect{};
    int m_nClosed = 0;
    int m_nArcKind = -1;
    std::unique_ptr<CKxParts> m_lineTemplate;
    std::unique_ptr<CKxParts> m_figureTemplate;
    std::unique_ptr<CKxParts> m_polyTemplate;
    std::unique_ptr<CKxParts> m_bezierTemplate;
    int m_nTypeMask = 0;
    int m_nLibraryShape = 0;
    double m_dHalfWidth = 1000.0;
    double m_dHalfHeight = 1000.0;
    int m_bActualSize = 0;
    double m_dScrollExtentX = 0;
    double m_dScrollExtentY = 0;
    double m_dScrollX = 0;
    double m_dScrollY = 0;
    // Where "デフォルト" stores the values; null refuses it quietly.
    CPondrelDoc* m_pDocument = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    void HandOver();
    // Runs the pages' readers over copies; false when a page refused.
    bool ReadPages(FIGURE_ATTR_FLAGS& flags, LINE_STYLE& line, FILL_STYLE& fill, SHAPE_STYLE& shape,
                   int& closed, int& arcKind);
    void OnDefault();
    void FreeOwnImage();

    QPushButton* m_pDefaultButton = nullptr;
};
