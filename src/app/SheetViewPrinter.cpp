/*
 * Prints the current sheet, every sheet or the ticked ones, and saves the paper as an image.
 * OnFilePrint settles printer and mode, then PrintChosenSheets, PrintAllSheets and PrintEachSheet
 * break the run down to one PrintSheets job per sheet, whose pages arrive at PrintPage through
 * OnPrint. A run over several sheets restores them one after another from their records, so the
 * current sheet is saved to its record first and restored from it at the end.
 */
#include "app/SheetViewPrinter.h"

#include "app/PrintServices.h"
#include "app/SheetPrintView.h"
#include "app/ViewImageExport.h"
#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/PageDrawView.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/DialogOpeners.h"
#include "ui/printer/JoinedPrintDevice.h"
#include "ui/printer/PrintInfo.h"
#include "ui/printer/PrintLoop.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace {

// For a run's length the job's printer is used through one joined document.
class JoinedRun
{
public:
    // Takes the printer out of info and puts a joined device around it in its place, so the jobs
    // of the run draw through the wrapper without knowing of it. The destructor hands the printer
    // back, so info must outlive this object.
    JoinedRun(CPrintInfo& info, const QString& docName) : m_info(info), m_printer(std::move(info.device))
    {
        auto joined = std::make_unique<JoinedPrintDevice>(*m_printer, docName);
        m_joined = joined.get();
        m_info.device = std::move(joined);
    }
    // An unfinished document is aborted as the joined device goes.
    ~JoinedRun() { m_info.device = std::move(m_printer); }
    JoinedRun(const JoinedRun&) = delete;
    JoinedRun& operator=(const JoinedRun&) = delete;

    bool Finish() const { return m_joined->Finish(); }

private:
    CPrintInfo& m_info;
    std::unique_ptr<PrintDevice> m_printer;
    // Borrowed: info.device owns the joined device, so the pointer holds only as long as nothing
    // replaces that device during the run.
    JoinedPrintDevice* m_joined = nullptr;
};

// The sheets pass through the document for their jobs, and the page copies mark it; printing changes
// nothing the user made. Each pass keeps the flag, so the title does not change on every sheet, and
// ends before the file dialog or the print's progress shows.
class KeptFlag
{
public:
    // A null document leaves the keeper empty, so callers can pass what they have without a check.
    explicit KeptFlag(CPondrelDoc* document)
    {
        if (document)
            m_keeper.emplace(*document);
    }

private:
    std::optional<DocumentBase::ModifiedFlagKeeper> m_keeper;
};

// The casts cut the fraction off toward zero, so 104.7 becomes 104 and -104.7 becomes -104.
RECT TruncRect(const DRect& r)
{
    return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
}

} // namespace

// The base is constructed before m_printSet gets its zeros, so its constructor may keep the
// array's address but must not read the values.
CSheetViewPrinter::CSheetViewPrinter(SheetPrintView& view) : ViewPrinter(m_printSet), m_view(view) {}

QString CSheetViewPrinter::NoTickedSheetText()
{
    return QStringLiteral("チェックされているシートがありません。\n印刷するシートのタブにあるボタンをマウスで"
                          "クリックしてください。");
}

CPondrelDoc* CSheetViewPrinter::GetPrintDocument() const
{
    return m_view.GetDocument();
}

bool CSheetViewPrinter::OnPreparePrinting(CPrintInfo& info)
{
    // Going back to the current sheet first means that a cancelled preparation leaves no mode from
    // an earlier run; the new choice is taken over only on success.
    m_nPrintMode = kCurrentSheet;
    int choice = kCurrentSheet;
    if (!PreparePrinting(info, m_view.GetWidget(), &choice))
        return false;
    m_nPrintMode = choice;
    return true;
}

bool CSheetViewPrinter::OnFilePrint(int id, bool currentSheetOnly)
{
    // Cleared before the first step that can fail, so a cancelled command does not keep the
    // success of the one before.
    SetLastCommandPrinted(false);
    CPrintInfo info;
    info.direct = id == kPrintDirectCommand;
    if (!TakeCommandLinePrinter(info, m_view.GetWidget()) || !OnPreparePrinting(info))
        return false;
    // This has to follow OnPreparePrinting, which overwrites the mode with the option chosen
    // there.
    if (currentSheetOnly)
        m_nPrintMode = kCurrentSheet;
    CPondrelDoc* shown = m_view.GetDocument();
    const bool printed = PrintChosenSheets(info, shown);
    SetLastCommandPrinted(printed);
    return printed;
}

bool CSheetViewPrinter::PrintChosenSheets(CPrintInfo& info, CPondrelDoc* shown)
{
    SheetStore& sheets = GetAppServices().GetSheetStore();
    // The store counts the current sheet from 1, while names and records are indexed from 0.
    const int current = sheets.GetCurrentSheet() - 1;
    if (m_nPrintMode == kCurrentSheet)
        return PrintSheets(info, shown, sheets.GetSheetName(current), false);
    // Printing other sheets replaces what the document holds, so its present state goes into the
    // current sheet's record, from which PrintEachSheet restores it. The current-sheet mode has
    // returned above, as it prints the document as it stands.
    if (CChildDoc* record = sheets.GetCurrentSheetRecord()) {
        const KeptFlag kept(shown);
        record->SaveFromDocument();
    }
    if (m_nPrintMode == kTickedSheets && !AnySheetTicked()) {
        DialogOpeners::ShowMessage(m_view.GetWidget(), NoTickedSheetText());
        return false;
    }
    // With a single sheet the document already holds what is to be printed, so no sheets need to
    // be swapped; in ticked mode the test above has shown that it is ticked.
    return sheets.GetSheetCount() < 2 ? PrintSheets(info, shown, sheets.GetSheetName(current), false)
                                      : PrintAllSheets(info, shown);
}

bool CSheetViewPrinter::PrintAllSheets(CPrintInfo& info, CPondrelDoc* shown)
{
    if (!info.device || !info.device->PrintsToFile())
        return PrintEachSheet(info, shown, false);
    // A file per sheet would ask for a name per sheet and scatter one print-out over several files:
    // the run is one file, its pages the sheets in order.
    info.outputFile = PrintLoop::ChooseOutputFile(info, GetPrintServices().GetMainWindow(), JobTitle(shown));
    if (info.outputFile.isEmpty())
        return false;
    const JoinedRun run(info, platform::ToUnicode(PrintLoop::CutJobTitle(JobTitle(shown))));
    const bool printed = PrintEachSheet(info, shown, true);
    // Finish is called even after a failed job, and its own failure makes the whole run fail. The
    // device's text is shown only when the jobs themselves had succeeded. info.device is still the
    // joined device here, because run lives until the function returns.
    if (run.Finish())
        return printed;
    if (printed && !info.device->FailureText().isEmpty())
        DialogOpeners::ShowMessage(GetPrintServices().GetMainWindow(), info.device->FailureText());
    return false;
}

bool CSheetViewPrinter::PrintEachSheet(CPrintInfo& info, CPondrelDoc* shown, bool joined)
{
    SheetStore& sheets = GetAppServices().GetSheetStore();
    // Each sheet's job makes the copies of the whole job.
    const int copies = m_nCopiesLeft;
    bool printed = true;
    // Cleared once for the whole run: the jobs get its address as their cancel target, and a value
    // other than 0 keeps the loop from starting another sheet.
    m_nPrintCancel = 0;
    for (int i = 0; i < sheets.GetSheetCount(); ++i) {
        // A job may use the counter up, so each one starts from the saved value: with 3 copies the
        // second sheet begins at 3 again.
        m_nCopiesLeft = copies;
        CChildDoc* sheet = sheets.GetSheet(i);
        if (m_nPrintMode == kTickedSheets && sheet->m_nTabTick == 0)
            continue;
        {
            const KeptFlag kept(shown);
            if (shown)
                shown->ClearPages();
            sheet->RestoreToDocument(true);
        }
        // PrintPage draws the view's document, so the view must point at this sheet's before the
        // job starts; shown is put back after the loop.
        m_view.SetDocument(sheet->m_pDocument);
        // The call stands left of the && on purpose: the other way round, one failed sheet would
        // short-circuit and skip the printing of those after it. Separate jobs go on after a
        // failure, and the result stays false.
        printed = PrintSheets(info, shown, sheets.GetSheetName(i), true) && printed;
        if (m_nPrintCancel != 0 || (joined && !printed))
            break;
    }
    {
        // Cancelling leaves the loop by break, so this restore of the current sheet runs after a
        // cancelled or failed run too.
        const KeptFlag kept(shown);
        if (shown)
            shown->ClearPages();
        if (CChildDoc* record = sheets.GetCurrentSheetRecord())
            record->RestoreToDocument(true);
    }
    m_view.SetDocument(shown);
    m_view.RedoInitialUpdate();
    m_view.InvalidateAll();
    return printed;
}

bool CSheetViewPrinter::PrintSheets(CPrintInfo& info, CPondrelDoc* doc, const std::string& sheetName,
                                    bool useCancel)
{
    PrintLoop::Job job;
    job.title = JobTitle(doc);
    job.suffix = "-" + sheetName;
    // Only a run over several sheets has later jobs to stop, so a single job gets no cancel
    // target.
    job.cancelTarget = useCancel ? &m_nPrintCancel : nullptr;
    job.mainWindow = GetPrintServices().GetMainWindow();
    return PrintLoop::Run(*this, info, job) == PrintLoop::Result::Printed;
}

void CSheetViewPrinter::PrintPage(platform::DeviceContext& dc, CPrintInfo&)
{
    if (CPondrelDoc* doc = m_view.GetDocument())
        doc->DrawForSheetView(dc, &m_view.GetPageDrawView());
    // Stepped after the drawing, so the page is drawn with the count as it was before it.
    ++m_printSet[0];
}

bool CSheetViewPrinter::AnySheetTicked() const
{
    const SheetStore& sheets = GetAppServices().GetSheetStore();
    for (int i = 0; i < sheets.GetSheetCount(); ++i) {
        if (sheets.GetSheet(i)->m_nTabTick != 0)
            return true;
    }
    return false;
}

ViewImageExport::Area CSheetViewPrinter::PaperArea(const CPondrelDoc& doc) const
{
    DPoint paper;
    doc.GetPaperSize(&paper, false);
    DRect rect;
    doc.GetPaperRect(&rect);
    ViewImageExport::Area area;
    area.width = static_cast<int>(paper.x);
    area.height = static_cast<int>(paper.y);
    area.rect = TruncRect(rect);
    area.deskColor = m_view.GetDeskColor();
    area.context = m_view.GetPageDrawView().GetDrawContext();
    return area;
}

ViewImageExport::Draw CSheetViewPrinter::PaperDrawing(CPondrelDoc& doc)
{
    // The paper goes down first so that the sheet's content lies on top. The lambda refers to this
    // printer and to doc without owning them, so it must not be kept beyond their lifetime.
    return [this, &doc](platform::DeviceContext& dc) {
        m_view.DrawPaper(dc);
        doc.DrawForSheetView(dc, &m_view.GetPageDrawView());
    };
}

void CSheetViewPrinter::OnSaveAsImage()
{
    CPondrelDoc* doc = m_view.GetDocument();
    if (!doc)
        return;
    const QWidget* widget = m_view.GetWidget();
    // 96 dpi, the usual screen resolution, serves when the view has no widget.
    const int dpiX = widget ? widget->logicalDpiX() : 96;
    const int dpiY = widget ? widget->logicalDpiY() : 96;
    ViewImageExport::Run(m_view.GetWidget(), dpiX, dpiY, PaperArea(*doc), PaperDrawing(*doc));
}

bool CSheetViewPrinter::SaveAsImage(const QString& path, int width, int height, int w, int h,
                                    const RECT& paperRect)
{
    CPondrelDoc* doc = m_view.GetDocument();
    if (!doc)
        return false;
    ViewImageExport::Area area = PaperArea(*doc);
    // The caller's size and rectangle replace the document's; desk colour and drawing context stay
    // as PaperArea set them.
    area.width = w;
    area.height = h;
    area.rect = paperRect;
    return ViewImageExport::Save(m_view.GetWidget(), path, width, height, area, PaperDrawing(*doc));
}
