// Printing a 12-label A4 sheet (a text and a picture per label) to the PDF writer: "/p" as a child
// process from start to exit, the same job in the process, and the sheet exported at 300 dpi; and an A4
// page holding one 12-megapixel photo printed in the process.
#include "BenchSupport.h"
#include "ViewBenchSupport.h"
#include "support/LabelForms.h"
#include "support/PackedDib.h"

#include "app/PrintServices.h"
#include "app/SheetPrintView.h"
#include "app/SheetViewPrinter.h"
#include "document/PageDrawView.h"
#include "document/SheetStore.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "parts/KxImageParts.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "text/PondrelTextParts.h"
#include "ui/printer/QtPrintDevice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// A 96 x 64 photo-like 24-bit picture.
platform::HGLOBAL Picture(int seed)
{
    // Each colour byte is a wrapped linear mix of column, row and seed, so the picture is the same
    // on each run yet differs between labels. At x = 0, y = 0 with seed 1 the three bytes are 29,
    // 36 and 43; seed 0 gives 0, 7 and 14 there.
    return packeddib::ToGlobal(packeddib::Make24(96, 64, [seed](int x, int y, unsigned char* pixel) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<unsigned char>(((3 * x + c) * 7 + y * 13 + seed * 29) & 0xFF);
    }));
}

// Puts one text and one picture on each page the document already has, so the page count must be
// settled by OnNewDocument first. Coordinates are tenths of a millimetre around the page's origin:
// the text box is 56 x 22 mm, the picture 48 x 28 mm, with a 6 mm gap between them.
void FillSheet(CPondrelDoc& doc)
{
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        auto* text = new CPondrelTextParts;
        // The colour varies with the page index. The last of twelve pages, index 11, gets RGB(220,
        // 40, 90); from index 13 on, the red would pass 255.
        text->SetCharStyle(bench::GothicStyle(240, RGB(20 * i, 40, 200 - 10 * i)), TextFillImages{});
        text->SetText(platform::FromUtf8("ラベル" + std::to_string(i + 1)));
        const DPoint textBox[2] = {{-280.0, -280.0}, {280.0, -60.0}};
        text->SetStoredPoints(textBox, 2);
        // RecalcRotated takes no arguments and works from what the part holds, so it follows
        // SetStoredPoints, here and for the picture.
        text->RecalcRotated();
        auto* picture = new CKxImageParts;
        picture->SetImage(Picture(i), nullptr);
        const DPoint pictureBox[2] = {{-240.0, 0.0}, {240.0, 280.0}};
        picture->SetStoredPoints(pictureBox, 2);
        picture->RecalcRotated();
        doc.GetPage(i)->AddPart(text);
        doc.GetPage(i)->AddPart(picture);
    }
}

// Plays both roles a print job needs: the sheet view given to CSheetViewPrinter and, through
// GetPageDrawView returning itself, the view the pages are drawn for. It has no widget and no
// current page, so both getters return null. The document is borrowed and must outlive the view.
class BenchSheetView : public SheetPrintView, public PageDrawView
{
public:
    explicit BenchSheetView(CPondrelDoc& doc) : m_doc(&doc) {}
    CPondrelDoc* GetDocument() const override { return m_doc; }
    void SetDocument(CPondrelDoc* doc) override { m_doc = doc; }
    void RedoInitialUpdate() override {}
    void InvalidateAll() override {}
    void DrawPaper(platform::DeviceContext& dc) override
    {
        // The paper's edges are doubles and the casts cut them towards zero, so -1050.5 would
        // become -1050.
        DRect paper;
        m_doc->GetPaperRect(&paper);
        dc.FillSolidRect(RECT{static_cast<int>(paper.left), static_cast<int>(paper.top),
                              static_cast<int>(paper.right), static_cast<int>(paper.bottom)},
                         RGB(255, 255, 255));
    }
    PageDrawView& GetPageDrawView() override { return *this; }
    unsigned GetDeskColor() const override { return RGB(170, 200, 255); }
    QWidget* GetWidget() const override { return nullptr; }
    CKxEventDefine* GetDrawContext() const override { return &m_context; }
    CKxPartsContainer* GetCurrentDrawPage() const override { return nullptr; }
    void CountDrawnLabel(platform::DeviceContext&, int) override {}
    void ResetPagePrintValue() override {}

private:
    CPondrelDoc* m_doc;
    // Mutable because the const GetDrawContext hands out a non-const pointer to it.
    mutable CKxEventDefine m_context;
};

// The PDF writer as the program's printer, writing where the job says.
class BenchPrintServices : public PrintServices
{
public:
    // Registers itself as the process's print services and keeps the previous ones for the
    // destructor to put back, so such objects must end in the reverse order of their making. m_pdf
    // is declared before m_previous and is therefore already built when SetPrintServices runs.
    BenchPrintServices() : m_previous(SetPrintServices(this))
    {
        m_pdf.setOutputFormat(QPrinter::PdfFormat);
        m_pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }
    ~BenchPrintServices() override { SetPrintServices(m_previous); }
    std::unique_ptr<PrintDevice> MakeDefaultPrintDevice() override
    {
        // Each device works on the one m_pdf, which carries the A4 page and zero margins set in
        // the constructor. A device must not outlive this object.
        return std::make_unique<QtPrintDevice>(m_pdf);
    }
    std::string GetDirectOutputFile() const override { return output; }
    std::string output;

private:
    QPrinter m_pdf{QPrinter::HighResolution};
    PrintServices* m_previous;
};

// Builds the twelve-label document once and also saves it as sheet.pv2, so the child process
// prints the same content as the jobs run in this process.
struct Fixture
{
    Fixture()
    {
        // The form has to be in the services before OnNewDocument, which lays out the new document
        // from it; FillSheet then finds the pages to fill.
        services.paper.form = sheetforms::TwelveLabelForm();
        services.paper.oneDesignPerBlock = 0;
        doc.OnNewDocument();
        FillSheet(doc);
        platform::Archive ar;
        doc.Serialize(ar);
        QFile file(dir.filePath(QStringLiteral("sheet.pv2")));
        file.open(QIODevice::WriteOnly);
        file.write(ar.bytes());
    }
    // Members are built in this order and destroyed in reverse, so the services and fonts exist
    // before the document and are still there when it goes.
    QTemporaryDir dir;
    viewbench::BenchServices services;
    bench::InstalledFonts fonts;
    CPondrelDoc doc;
};

Fixture& Shared()
{
    // Built on the first call and kept, since the library may call a benchmark function several
    // times to settle its iteration count. Callers fetch it before their timed loop, which keeps
    // the setup out of the figures.
    static Fixture fixture;
    return fixture;
}

void BM_CommandLinePrint(benchmark::State& state)
{
    Fixture& f = Shared();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the environment with four overrides: a print server that cannot be
    // reached, a platform plugin that needs no display, and home and configuration folders inside
    // the temporary directory, so the user's own settings do not affect the run.
    environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), f.dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), f.dir.filePath(QStringLiteral("config")));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        // Started after the process object and its environment are ready, so the time covers start
        // to exit. The wait is capped at ten minutes, and nanoseconds are divided by 1e9 because
        // SetIterationTime takes seconds.
        timer.start();
        process.start(QStringLiteral(PV2_PROGRAM),
                      {QStringLiteral("/p"), f.dir.filePath(QStringLiteral("sheet.pv2"))});
        process.waitForFinished(600000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (process.exitCode() != 0)
            state.SkipWithError("the program failed");
    }
}
BENCHMARK(BM_CommandLinePrint)->UseManualTime()->Unit(benchmark::kSecond);

void BM_InProcessPrint(benchmark::State& state)
{
    Fixture& f = Shared();
    BenchPrintServices print;
    print.output = f.dir.filePath(QStringLiteral("inprocess.pdf")).toStdString();
    BenchSheetView view(f.doc);
    CSheetViewPrinter printer(view);
    for (auto _ : state) {
        if (!printer.OnFilePrint(ViewPrinter::kPrintDirectCommand))
            state.SkipWithError("the job failed");
    }
}
BENCHMARK(BM_InProcessPrint)->Unit(benchmark::kSecond);

// The pixel size follows from tenths of a millimetre: 2100 x 300 / 254 = 2480.3 and 2970 x 300 /
// 254 = 3507.9, rounded to 2480 and 3508. The source rectangle is the same sheet centred on the
// origin. No format is passed, so the name's extension is the one thing that differs between the
// two registrations.
void BM_ExportAt300Dpi(benchmark::State& state, const char* name)
{
    Fixture& f = Shared();
    BenchSheetView view(f.doc);
    CSheetViewPrinter printer(view);
    const QString path = f.dir.filePath(QString::fromLatin1(name));
    for (auto _ : state) {
        // 2100 x 2970 at 300 dpi.
        if (!printer.SaveAsImage(path, 2480, 3508, 2100, 2970, RECT{-1050, -1485, 1050, 1485}))
            state.SkipWithError("the export failed");
    }
}
// A plain A4 page with a 4000 x 3000 photo at 160 x 120 mm, printed through the bands.
struct PhotoFixture
{
    // Calling Shared() here finishes that fixture first, so at exit this document is destroyed
    // before the services it was made with.
    PhotoFixture()
    {
        Fixture& f = Shared();
        const NewDocumentPaper kept = f.services.paper;
        // The paper is swapped just for OnNewDocument and then put back, or a later new document
        // would no longer get the twelve-label form.
        f.services.paper = NewDocumentPaper{};
        doc.OnNewDocument();
        f.services.paper = kept;
        auto* picture = new CKxImageParts;
        picture->SetImage(packeddib::ToGlobal(packeddib::Make24(4000, 3000, [](int x, int y, unsigned char* pixel) {
                              for (int c = 0; c < 3; ++c)
                                  pixel[c] = static_cast<unsigned char>((x * (c + 1) + y * 3) & 0xFF);
                          })),
                          nullptr);
        // 1600 x 1200 units keep the photo's 4:3 shape. 4000 pixels over 160 mm is 25 per
        // millimetre, about 635 dpi.
        const DPoint box[2] = {{-800.0, -600.0}, {800.0, 600.0}};
        picture->SetStoredPoints(box, 2);
        picture->RecalcRotated();
        doc.GetPage(0)->AddPart(picture);
    }
    CPondrelDoc doc;
};

void BM_InProcessPrintPhoto(benchmark::State& state)
{
    Fixture& f = Shared();
    static PhotoFixture photo;
    BenchPrintServices print;
    print.output = f.dir.filePath(QStringLiteral("photo.pdf")).toStdString();
    BenchSheetView view(photo.doc);
    CSheetViewPrinter printer(view);
    for (auto _ : state) {
        if (!printer.OnFilePrint(ViewPrinter::kPrintDirectCommand))
            state.SkipWithError("the job failed");
    }
}
BENCHMARK(BM_InProcessPrintPhoto)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ExportAt300Dpi, bmp, "sheet.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportAt300Dpi, jpeg, "sheet.jpg")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
