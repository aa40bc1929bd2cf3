/*
 * Runs a print job on a QPrinter: StartDoc opens the painter, StartPage and EndPage mark the
 * pages, and EndDoc or AbortDoc closes it. An active painter is the sign of a running job;
 * StartPage, EndPage and EndDoc return false without one. Between jobs the device context serves
 * the printer's measures, during a job it draws through the painter. PDF output goes to a
 * temporary file that EndDoc renames to the target, and EndFileOutput restores the printer's
 * output name after success, failure and abort alike.
 */
#include "ui/printer/QtPrintDevice.h"

#include "ui/printer/QtPrinterSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace {

// Why a file could not be made or put in place, from the error number of the failed call.
QString ReasonOf(int error, const QString& folder)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("フォルダ「%1」に書き込む権限がありません。").arg(folder);
    case EROFS:
        return QStringLiteral("フォルダ「%1」は読み取り専用です。").arg(folder);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("フォルダ「%1」がありません。").arg(folder);
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空きが足りません。");
    default:
        return QStringLiteral("書き込みに失敗しました（エラー番号 %1）。").arg(error);
    }
}

} // namespace

QtPrintDevice::QtPrintDevice(QPrinter& printer) : m_printer(printer)
{
    ReadCapabilities(m_dc);
}

// m_owned is declared before m_printer, so the pointer is in place when the reference is bound to
// it; the other order would dereference an empty pointer.
QtPrintDevice::QtPrintDevice(std::unique_ptr<QPrinter> printer)
    : m_owned(std::move(printer)), m_printer(*m_owned)
{
    ReadCapabilities(m_dc);
}

QtPrintDevice::~QtPrintDevice()
{
    if (m_painter.isActive())
        AbortDoc();
}

std::unique_ptr<QtPrintDevice> QtPrintDevice::ForQueue(const std::string& queue)
{
    const QString name = QString::fromStdString(queue);
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
        return nullptr;
    auto printer = platform::MakeSystemPrinter(QPrinterInfo::printerInfo(name));
    // MakeSystemPrinter falls back to the PDF writer when Qt cannot use the queue; this check
    // keeps the fallback from passing as the queue asked for.
    if (printer->outputFormat() != QPrinter::NativeFormat)
        return nullptr;
    return std::make_unique<QtPrintDevice>(std::move(printer));
}

QString QtPrintDevice::GetDeviceName() const
{
    // The PDF writer has no name of its own; the print dialog calls it "PDF" too.
    if (PrintsToFile() && m_printer.printerName().isEmpty())
        return QStringLiteral("PDF");
    return m_printer.printerName();
}

QString QtPrintDevice::GetPortName() const
{
    return PrintsToFile() ? m_printer.outputFileName() : m_printer.printerName();
}

bool QtPrintDevice::PrintsToFile() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat;
}

bool QtPrintDevice::SupportsMultipleCopies() const
{
    return !PrintsToFile() && m_printer.supportsMultipleCopies();
}

void QtPrintDevice::SetCopyCount(int copies)
{
    m_printer.setCopyCount(copies);
}

platform::DeviceContext& QtPrintDevice::GetDC()
{
    // Between jobs the printer's settings may change (the option sheet, the printer set-up).
    if (!m_painter.isActive())
        ReadCapabilities(m_dc);
    return m_dc;
}

void QtPrintDevice::ReadCapabilities(platform::DeviceContext& dc) const
{
    // CreatePrinterDC returns before it sets anything when the printer is invalid or has no
    // resolution or paper, so dc then keeps the values it had.
    platform::QtPrinterSetup(m_printer).CreatePrinterDC(dc);
}

QString QtPrintDevice::WriteFailureText(const QString& file, const QString& reason)
{
    return QStringLiteral("「%1」を書き込めませんでした。%2").arg(QDir::toNativeSeparators(file), reason);
}

bool QtPrintDevice::StartDoc(const QString& docName, const QString& outputFile)
{
    // Cleared first, so a false return with an empty FailureText means no file error, as when a
    // job is already running or no output name was given.
    m_failure.clear();
    if (m_painter.isActive())
        return false;
    m_printer.setDocName(docName);
    if (PrintsToFile()) {
        if (outputFile.isEmpty())
            return false;
        const QFileInfo target(outputFile);
        const QString folder = QDir::toNativeSeparators(target.absolutePath());
        // Known before a page is drawn: the file's place is taken by a folder.
        if (target.isDir()) {
            m_failure = WriteFailureText(outputFile, ReasonOf(EISDIR, folder));
            return false;
        }
        m_target = outputFile;
        m_previousOutput = m_printer.outputFileName();
        // The temporary file lies in the target's folder so that the rename in EndDoc stays within
        // one file system. Qt replaces the X's: "a.pdf" gives a name like ".a.pdf.kQzTbw".
        QTemporaryFile temporary(
            target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        // The object dies at the end of this block, but its file must remain for the print engine
        // to write and for EndDoc to rename.
        temporary.setAutoRemove(false);
        errno = 0;
        if (!temporary.open()) {
            const int error = errno;
            m_failure = WriteFailureText(outputFile, ReasonOf(error != 0 ? error : EACCES, folder));
            m_target.clear();
            return false;
        }
        m_temporary = temporary.fileName();
        temporary.close();
        m_printer.setOutputFileName(m_temporary);
    }
    if (!m_painter.begin(&m_printer)) {
        // The text is made before EndFileOutput, which empties m_target. The painter gives no
        // error number, so the failure is reported as a missing permission.
        if (PrintsToFile())
            m_failure = WriteFailureText(m_target, ReasonOf(EACCES, QFileInfo(m_target).absolutePath()));
        EndFileOutput();
        return false;
    }
    // Bands and pictures go to the printer as they are; Qt's PDF engine, which also feeds the print
    // queues, would store them as JPEG and blur every edge.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    m_dc = platform::DeviceContext(m_painter, true);
    ReadCapabilities(m_dc);
    m_bFirstPage = true;
    return true;
}

bool QtPrintDevice::StartPage()
{
    if (!m_painter.isActive())
        return false;
    // The painter's begin has already opened the first page; calling newPage for it would put a
    // blank sheet in front.
    if (m_bFirstPage) {
        m_bFirstPage = false;
        return true;
    }
    m_dc.Flush();
    return m_printer.newPage();
}

bool QtPrintDevice::EndPage()
{
    if (!m_painter.isActive())
        return false;
    m_dc.Flush();
    return true;
}

bool QtPrintDevice::EndDoc()
{
    if (!m_painter.isActive())
        return false;
    m_dc.Flush();
    const bool ended = m_painter.end();
    m_dc = platform::DeviceContext();
    ReadCapabilities(m_dc);
    if (m_temporary.isEmpty())
        return ended;
    errno = 0;
    // Only a completed file is renamed. The rename replaces an existing target in one step, so the
    // older file is still there when it fails.
    const bool placed = ended && std::rename(QFile::encodeName(m_temporary).constData(),
                                             QFile::encodeName(m_target).constData()) == 0;
    if (!placed) {
        const int error = ended ? errno : EIO;
        m_failure = WriteFailureText(
            m_target, ReasonOf(error, QDir::toNativeSeparators(QFileInfo(m_target).absolutePath())));
    }
    if (placed) {
        // The temporary file was private to the job; the output is an ordinary file.
        QFile::setPermissions(m_target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // With no temporary name left, EndFileOutput deletes nothing and only gives the printer
        // its former output name back.
        m_temporary.clear();
    }
    EndFileOutput();
    return placed;
}

void QtPrintDevice::AbortDoc()
{
    if (m_painter.isActive()) {
        // A PDF job is simply ended here; EndFileOutput then deletes its temporary file.
        if (!PrintsToFile())
            m_printer.abort();
        m_painter.end();
    }
    m_dc = platform::DeviceContext();
    ReadCapabilities(m_dc);
    EndFileOutput();
}

void QtPrintDevice::EndFileOutput()
{
    if (!m_temporary.isEmpty()) {
        QFile::remove(m_temporary);
        m_printer.setOutputFileName(m_previousOutput);
    } else if (!m_target.isEmpty()) {
        m_printer.setOutputFileName(m_previousOutput);
    }
    m_temporary.clear();
    m_target.clear();
}
