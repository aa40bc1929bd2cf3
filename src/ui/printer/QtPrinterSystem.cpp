#include "ui/printer/QtPrinterSystem.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace platform {

namespace {

// The named papers of the printer paper codes.
QPageSize NamedPaper(int paperCode)
{
    switch (paperCode) {
    case DMPAPER_LETTER:
        return QPageSize(QPageSize::Letter);
    case DMPAPER_LEGAL:
        return QPageSize(QPageSize::Legal);
    case DMPAPER_A3:
        return QPageSize(QPageSize::A3);
    case DMPAPER_A4:
        return QPageSize(QPageSize::A4);
    case DMPAPER_A5:
        return QPageSize(QPageSize::A5);
    case DMPAPER_B4:
        return QPageSize(QPageSize::JisB4);
    case DMPAPER_B5:
        return QPageSize(QPageSize::JisB5);
    default:
        return QPageSize();
    }
}

// The sheet's own size as a paper. Page sizes are given upright and turned by the orientation, so a
// sheet lying in landscape is given with its sides exchanged.
QPageSize SheetPaper(const PrinterPaper& paper)
{
    if (paper.width <= 0 || paper.height <= 0)
        return QPageSize();
    const bool landscape = paper.orientation == DMORIENT_LANDSCAPE;
    const double w = (landscape ? paper.height : paper.width) / 10.0;
    const double h = (landscape ? paper.width : paper.height) / 10.0;
    return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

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

void QtPrinterSetup::ApplyPaper(const PrinterPaper& paper)
{
    m_printer.setPageOrientation(paper.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    // Code 0 names no paper: the printer keeps the one it has.
    const QPageSize size = paper.paperCode >= DMPAPER_USER ? SheetPaper(paper) : NamedPaper(paper.paperCode);
    if (size.isValid())
        m_printer.setPageSize(size);
}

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

std::unique_ptr<QPrinter> MakeSystemPrinter(const QPrinterInfo& info)
{
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (printer->isValid() && printer->outputFormat() == QPrinter::NativeFormat)
            return printer;
    }
    return MakePdfWriter();
}

QtPrinterSystem::QtPrinterSystem() = default;

QtPrinterSystem::~QtPrinterSystem() = default;

void QtPrinterSystem::ResetToDefaultPrinter()
{
    m_setup.reset();
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A print system without a default printer still prints on the first one it has.
    if (info.isNull() && !QPrinterInfo::availablePrinterNames().isEmpty())
        info = QPrinterInfo::printerInfo(QPrinterInfo::availablePrinterNames().front());
    m_printer = MakeSystemPrinter(info);
    m_setup = std::make_unique<QtPrinterSetup>(*m_printer);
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
    GetPrinterDefaults();
    return *m_printer;
}

} // namespace platform
