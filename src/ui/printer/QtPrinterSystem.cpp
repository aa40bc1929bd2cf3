/*
 * Connects the program's printer settings to Qt: a QtPrinterSystem owns one QPrinter and the
 * QtPrinterSetup that refers to it, and replaces both together in TakePrinter. The printer is made
 * on first use by GetPrinterDefaults, from the default queue, else the first queue, else a PDF
 * writer. QtPrinterSetup translates between Qt's page layout and the Windows-style paper codes,
 * tenths of a millimetre and device capabilities. MakeSystemPrinter is the common source of
 * printers and returns a PDF writer when no queue is usable, so its result is not null.
 */
#include "ui/printer/QtPrinterSystem.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/printer/CupsPrinterOptionSource.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QStringList>

#include <cmath>

namespace platform {

namespace {

// The print engine's key for the options a CUPS job carries, as a flat list of names and values.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// One pair serves both directions: NamedPaper looks up the Qt size for a code, and GetPaper looks
// up the code for a Qt size.
struct NamedPaperCode
{
    QPageSize::PageSizeId id;
    int code;
};
constexpr NamedPaperCode kNamedPapers[] = {
    {QPageSize::Letter, DMPAPER_LETTER}, {QPageSize::Legal, DMPAPER_LEGAL},
    {QPageSize::A3, DMPAPER_A3},         {QPageSize::A4, DMPAPER_A4},
    {QPageSize::A5, DMPAPER_A5},         {QPageSize::JisB4, DMPAPER_B4},
    {QPageSize::JisB5, DMPAPER_B5},      {QPageSize::Postcard, DMPAPER_JAPANESE_POSTCARD},
    {QPageSize::A2, DMPAPER_A2},
};

// The named papers of the printer paper codes.
QPageSize NamedPaper(int paperCode)
{
    for (const NamedPaperCode& named : kNamedPapers) {
        if (named.code == paperCode)
            return QPageSize(named.id);
    }
    return QPageSize();
}

// The sheet's own size as a paper. Page sizes are given upright and turned by the orientation, so a
// sheet lying in landscape is given with its sides exchanged.
QPageSize SheetPaper(const PrinterPaper& paper)
{
    if (paper.width <= 0 || paper.height <= 0)
        return QPageSize();
    // Sizes come in tenths of a millimetre. A landscape A4 sheet of 2970 x 2100 becomes 210.0 x
    // 297.0 mm upright, and the orientation set in ApplyPaper turns it back. ExactMatch keeps Qt
    // from taking a standard size that is merely close.
    const bool landscape = paper.orientation == DMORIENT_LANDSCAPE;
    const double w = (landscape ? paper.height : paper.width) / 10.0;
    const double h = (landscape ? paper.width : paper.height) / 10.0;
    return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Rounds the edges and takes the size as their difference, so rectangles that share an edge in
// millimetres share it in pixels. A4 at 600 dpi: 210 mm gives 4961 and 297 mm gives 7016 pixels.
QRect ToPixels(const QRectF& millimetres, int dpi)
{
    const auto pixels = [dpi](double mm) { return static_cast<int>(std::lround(mm * dpi / 25.4)); };
    const int left = pixels(millimetres.left());
    const int top = pixels(millimetres.top());
    return QRect(left, top, pixels(millimetres.right()) - left, pixels(millimetres.bottom()) - top);
}

std::unique_ptr<QPrinter> MakePdfWriter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Without margins the full and the paint rectangle are the same, so CreatePrinterDC reports
    // offsets of 0 for this printer.
    printer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return printer;
}

} // namespace

std::string QtPrinterSetup::GetDeviceName() const
{
    return FromUnicode(m_printer.printerName());
}

std::string QtPrinterSetup::GetDriverName() const
{
    const QString name = m_printer.printerName();
    if (name.isEmpty())
        return {};
    return FromUnicode(QPrinterInfo::printerInfo(name).makeAndModel());
}

// Codes from DMPAPER_USER up are taken by their measures, lower ones by the table. The orientation
// is set in either case, even when the paper stays as it was.
void QtPrinterSetup::ApplyPaper(const PrinterPaper& paper)
{
    m_printer.setPageOrientation(paper.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    // Code 0 names no paper: the printer keeps the one it has.
    const QPageSize size = paper.paperCode >= DMPAPER_USER ? SheetPaper(paper) : NamedPaper(paper.paperCode);
    // Also invalid for a lower code that the table lacks and for a user paper with a zero or
    // negative side; the printer's present paper then stays.
    if (size.isValid())
        m_printer.setPageSize(size);
}

// All checks come before the first SetDeviceCaps, so a false return leaves dc untouched.
bool QtPrinterSetup::CreatePrinterDC(DeviceContext& dc) const
{
    if (!m_printer.isValid())
        return false;
    const int dpi = m_printer.resolution();
    if (dpi <= 0)
        return false;
    // Millimetres rather than Qt's pixel rectangles, which go through whole points and miss by a
    // pixel or two at printer resolutions.
    const QPageLayout layout = m_printer.pageLayout();
    const QRect paper = ToPixels(layout.fullRect(QPageLayout::Millimeter), dpi);
    const QRect printable = ToPixels(layout.paintRect(QPageLayout::Millimeter), dpi);
    if (paper.isEmpty())
        return false;
    dc.SetDeviceCaps(TECHNOLOGY, DT_RASPRINTER);
    dc.SetDeviceCaps(LOGPIXELSX, dpi);
    dc.SetDeviceCaps(LOGPIXELSY, dpi);
    // HORZRES and VERTRES measure the printable area, the PHYSICAL values further down the whole
    // sheet. With margins of 5 mm on A4 at 600 dpi the width runs from pixel 118 to 4843, which
    // makes 4725 pixels, 200 mm and an offset of 118.
    dc.SetDeviceCaps(HORZRES, printable.width());
    dc.SetDeviceCaps(VERTRES, printable.height());
    dc.SetDeviceCaps(HORZSIZE, static_cast<int>(std::lround(printable.width() * 25.4 / dpi)));
    dc.SetDeviceCaps(VERTSIZE, static_cast<int>(std::lround(printable.height() * 25.4 / dpi)));
    dc.SetDeviceCaps(PHYSICALOFFSETX, printable.left() - paper.left());
    dc.SetDeviceCaps(PHYSICALOFFSETY, printable.top() - paper.top());
    dc.SetDeviceCaps(PHYSICALWIDTH, paper.width());
    dc.SetDeviceCaps(PHYSICALHEIGHT, paper.height());
    dc.SetPrinting(true);
    return true;
}

PrinterPaper QtPrinterSetup::GetPaper() const
{
    const QPageLayout layout = m_printer.pageLayout();
    PrinterPaper paper;
    paper.orientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The full rectangle is already turned by the orientation, so landscape A4 reads 2970 x 2100;
    // SheetPaper expects its sides in this same order.
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    paper.width = static_cast<int>(std::lround(full.width() * 10.0));
    paper.height = static_cast<int>(std::lround(full.height() * 10.0));
    // Holds for a size the table does not name; the measures above then describe the paper alone.
    paper.paperCode = DMPAPER_USER;
    const QPageSize::PageSizeId id = layout.pageSize().id();
    for (const NamedPaperCode& named : kNamedPapers) {
        if (named.id == id)
            paper.paperCode = named.code;
    }
    return paper;
}

void QtPrinterSetup::SetJobOptions(const JobOptions& options)
{
    PrinterSetup::SetJobOptions(options);
    if (m_printer.outputFormat() != QPrinter::NativeFormat)
        return;
    // Names and values alternate in the list: an option Duplex with the value None adds "Duplex",
    // "None".
    QStringList flat;
    for (const auto& [name, value] : options)
        flat << QString::fromStdString(name) << QString::fromStdString(value);
    m_printer.printEngine()->setProperty(kCupsOptionsKey, flat);
}

bool QtPrinterSetup::TakeSettingsOf(const PrinterSetup& other)
{
    // Settings can be taken only from another Qt printer; for any other kind nothing is changed.
    const auto* source = dynamic_cast<const QtPrinterSetup*>(&other);
    if (!source)
        return false;
    const QPrinter& from = source->GetPrinter();
    if (from.outputFormat() == QPrinter::NativeFormat)
        m_printer.setPrinterName(from.printerName());
    else
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setResolution(from.resolution());
    m_printer.setPageLayout(from.pageLayout());
    // Last: a change of printer makes a new print engine, which would lose them.
    SetJobOptions(other.GetJobOptions());
    return true;
}

std::unique_ptr<QPrinter> MakeSystemPrinter(const QPrinterInfo& info)
{
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // A queue that Qt cannot drive may still yield a QPrinter, but an invalid one or one set
        // to PDF; both cases go on to the PDF writer below.
        if (printer->isValid() && printer->outputFormat() == QPrinter::NativeFormat)
            return printer;
    }
    return MakePdfWriter();
}

QtPrinterSystem::QtPrinterSystem(std::unique_ptr<PrinterOptionSource> source) : m_source(std::move(source))
{
    if (!m_source)
        m_source = std::make_unique<CupsPrinterOptionSource>();
}

// Defined here because the header only declares QPrinter, and deleting it through the unique_ptr
// needs the complete type.
QtPrinterSystem::~QtPrinterSystem() = default;

void QtPrinterSystem::TakePrinter(std::unique_ptr<QPrinter> printer)
{
    // The setup refers to the old printer, so it goes first. Pointers and references got earlier
    // from GetPrinterDefaults or GetPrinter are no longer valid after this call.
    m_setup.reset();
    m_printer = std::move(printer);
    m_setup = std::make_unique<QtPrinterSetup>(*m_printer);
}

void QtPrinterSystem::ResetToDefaultPrinter()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A print system without a default printer still prints on the first one it has.
    if (info.isNull() && !QPrinterInfo::availablePrinterNames().isEmpty())
        info = QPrinterInfo::printerInfo(QPrinterInfo::availablePrinterNames().front());
    TakePrinter(MakeSystemPrinter(info));
}

// An empty name chooses the PDF writer. An unknown name returns false and leaves the present
// printer in use.
bool QtPrinterSystem::SelectPrinter(const std::string& name)
{
    if (name.empty()) {
        TakePrinter(MakeSystemPrinter(QPrinterInfo()));
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return false;
    TakePrinter(MakeSystemPrinter(info));
    return true;
}

PrinterSetup* QtPrinterSystem::GetPrinterDefaults()
{
    if (!m_printer)
        ResetToDefaultPrinter();
    return m_setup.get();
}

void QtPrinterSystem::ShowWarning(const std::string& text)
{
    QMessageBox::warning(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                         ToUnicode(text));
}

QPrinter& QtPrinterSystem::GetPrinter()
{
    // Called for its effect: it makes the printer if there is none yet, so the dereference below
    // has an object.
    GetPrinterDefaults();
    return *m_printer;
}

} // namespace platform
