/*
 * Runs one print job: it settles the output file, lets the client prepare, starts the document,
 * then prepares, prints and ends page after page until the range is done, the client stops it, a
 * step fails or the user cancels. Loop and client share the CPrintInfo, through which the client
 * sets the range, moves the current page and stops the job. OnEndPrinting follows OnBeginPrinting
 * both after a failed start and at the normal end. The helpers turn the CP932 title into the job
 * name and the proposed PDF name.
 */
#include "ui/printer/PrintLoop.h"

#include "document/AppServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"
#include "ui/printer/PrintInfo.h"
#include "ui/printer/PrintJobClient.h"
#include "ui/printer/PrintingDialogPondrel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

constexpr int kStartFailedString = 61702;
constexpr int kPageFormatString = 61507;
constexpr int kToPortString = 61504;
constexpr int kToFileString = 61513;
constexpr int kOpenEnd = 0xFFFF;

// The main window stays disabled while the job runs, whatever way the job ends.
class DisabledWindow
{
public:
    explicit DisabledWindow(QWidget* window) : m_window(window)
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    ~DisabledWindow() { Enable(); }
    void Enable()
    {
        if (m_window)
            m_window->setEnabled(true);
        // Forgetting the window makes a second call do nothing, so Run can enable it early and the
        // destructor still covers the other ways out.
        m_window = nullptr;
    }

private:
    QWidget* m_window;
};

QString PageText(int page)
{
    // The number's place is a printf-style %u, which QString::arg does not fill.
    return LoadResString(kPageFormatString).replace(QStringLiteral("%u"), QString::number(page));
}

} // namespace

QString PrintLoop::StartFailedText()
{
    return LoadResString(kStartFailedString);
}

std::string PrintLoop::CutJobTitle(std::string_view cp932, std::size_t limit)
{
    // end moves by whole characters and stops before the first one that would pass the limit: with
    // limit 31 and 30 bytes taken, a double-byte character would end at 32, so the title keeps 30
    // bytes.
    std::size_t end = 0;
    while (end < cp932.size()) {
        const std::size_t next = platform::NextChar(cp932, end);
        if (next > limit)
            break;
        end = next;
    }
    return std::string(cp932.substr(0, end));
}

QString PrintLoop::ProposedOutputName(std::string_view title)
{
    const QString name = platform::ToUnicode(title);
    const QFileInfo file(name);
    // Only the last suffix goes: "a.b.pv2" gives "a.b". A title without a suffix is cut at the
    // first listed character instead, so "Card #1" gives "Card", and one that starts with such a
    // character falls back to "Output".
    QString stem = file.completeBaseName();
    if (file.suffix().isEmpty()) {
        // An untitled document's title is cut as the save box cuts it for a file name.
        const auto cut = std::find_if(name.begin(), name.end(),
                                      [](QChar c) { return QStringView(u" #%;/\\").contains(c); });
        stem = name.left(cut - name.begin());
    }
    return (stem.isEmpty() ? QStringLiteral("Output") : stem) + QStringLiteral(".pdf");
}

QString PrintLoop::ChooseOutputFile(const CPrintInfo& info, QWidget* parent, std::string_view title)
{
    if (!info.outputFile.isEmpty())
        return info.outputFile;
    DialogOpeners::FileRequest request;
    request.save = true;
    request.title = QStringLiteral("ファイルへ出力");
    // fromStdString reads the folder as UTF-8, while the title is CP932 and is converted by
    // ProposedOutputName.
    request.folder =
        QDir(QString::fromStdString(GetAppServices().GetUserFolder())).filePath(ProposedOutputName(title));
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    request.helpTopic = QStringLiteral("print-file.html");
    return DialogOpeners::AskFileName(parent, request);
}

PrintLoop::Result PrintLoop::Run(PrintJobClient& client, CPrintInfo& info, const Job& job)
{
    if (!info.device) {
        DialogOpeners::ShowMessage(job.mainWindow, StartFailedText());
        return Result::StartFailed;
    }
    PrintDevice& device = *info.device;
    QString output;
    // Asked before OnBeginPrinting, so a cancelled choice leaves the client nothing to end.
    if (device.PrintsToFile()) {
        output = ChooseOutputFile(info, job.mainWindow, job.title);
        if (output.isEmpty())
            return Result::NotStarted;
    }
    platform::DeviceContext& dc = device.GetDC();
    client.OnBeginPrinting(dc, info);
    DisabledWindow disabled(job.mainWindow);

    // Declared before the dialog, which keeps its address: locals are destroyed in reverse order,
    // so the flag outlives the dialog.
    bool userAbort = false;
    auto dialog = std::make_unique<CPrintingDialogPondrel>(job.cancelTarget, &userAbort, nullptr);
    const std::string title = CutJobTitle(job.title) + job.suffix;
    const QString docName = platform::ToUnicode(title);
    dialog->SetItemText(CPrintingDialogPondrel::kDocumentItem, docName);
    dialog->SetItemText(CPrintingDialogPondrel::kPrinterItem, device.GetDeviceName());
    if (device.PrintsToFile())
        dialog->SetItemText(CPrintingDialogPondrel::kPortItem,
                            LoadResString(kToFileString).arg(QFileInfo(output).fileName()));
    else
        dialog->SetItemText(CPrintingDialogPondrel::kPortItem,
                            LoadResString(kToPortString).arg(device.GetPortName()));
    dialog->show();
    // Lets the progress window appear before StartDoc takes the thread.
    QCoreApplication::processEvents();

    if (!device.StartDoc(docName, output)) {
        // The main window is enabled before the progress window goes and before the message opens
        // on it.
        disabled.Enable();
        client.OnEndPrinting(device.GetDC(), info);
        dialog.reset();
        const QString why = device.FailureText();
        DialogOpeners::ShowMessage(job.mainWindow, why.isEmpty() ? StartFailedText() : why);
        return Result::StartFailed;
    }

    // Read only now, since the client may set the page range in OnBeginPrinting. std::clamp needs
    // minPage to be no greater than maxPage.
    const int toPage = std::clamp(info.toPage, info.minPage, info.maxPage);
    const int fromPage = std::clamp(info.fromPage, info.minPage, info.maxPage);
    const int step = toPage < fromPage ? -1 : 1;
    // The end is exclusive: pages 3 to 5 give step 1 and end 6, pages 5 to 3 give step -1 and end
    // 2. With an open end the client is expected to stop the loop through continuePrinting.
    const int endPage = toPage == kOpenEnd ? kOpenEnd : toPage + step;
    bool error = false;
    // The counter lives in info, so a client can set it back while preparing a page, as
    // PrintPageMapping::AdvanceCopies does for the next copy, and the loop goes on from there.
    for (info.currentPage = fromPage; info.currentPage != endPage; info.currentPage += step) {
        platform::DeviceContext& pageDc = device.GetDC();
        client.OnPrepareDC(pageDc, info);
        // Stopping before StartPage leaves no empty page behind, and as it is no error the
        // document is ended, not aborted.
        if (!info.continuePrinting)
            break;
        dialog->SetItemText(CPrintingDialogPondrel::kPageItem, PageText(info.currentPage));
        if (!device.StartPage()) {
            error = true;
            break;
        }
        // The page's start may reset the device's mapping: it is prepared again.
        client.OnPrepareDC(pageDc, info);
        try {
            client.OnPrint(pageDc, info);
        } catch (const platform::UserException&) {
            // A band that could not be made: what reached the printer is not the page.
            error = true;
            break;
        }
        if (!device.EndPage()) {
            error = true;
            break;
        }
        QCoreApplication::processEvents();
        // With a cancelTarget the dialog leaves userAbort false, so Cancel doesn't stop this loop;
        // whoever gave the target has to act on it.
        if (userAbort) {
            error = true;
            break;
        }
    }

    bool ended = false;
    if (error)
        device.AbortDoc();
    else
        ended = device.EndDoc();
    disabled.Enable();
    client.OnEndPrinting(device.GetDC(), info);
    dialog.reset();
    // A file that could not be put in place is told; a cancelled job is not.
    if (!error && !ended && !device.FailureText().isEmpty())
        DialogOpeners::ShowMessage(job.mainWindow, device.FailureText());
    // A failed EndDoc also counts as Aborted, though no error was set in the loop.
    return ended ? Result::Printed : Result::Aborted;
}
