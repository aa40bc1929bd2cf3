#pragma once

#include <QString>

#include <string>
#include <string_view>

class PrintJobClient;
class QWidget;
struct CPrintInfo;

// The one print loop of both views: one job on the job's printer, page by page, with the main window
// disabled and the progress window's Cancel heard between pages.
class PrintLoop
{
public:
    // "印刷ジョブを開始できませんでした。"
    static QString StartFailedText();
    // A job title keeps at most this many CP932 bytes, never half a double-byte character.
    static constexpr std::size_t kTitleLimit = 31;
    static std::string CutJobTitle(std::string_view cp932, std::size_t limit = kTitleLimit);
    // The file a printer that prints to a file writes: the job's own, else asked for (the document's
    // name with ".pdf", ProposedOutputName, in the user folder to start with); empty when the user
    // cancels. title: the job's title, CP932.
    static QString ChooseOutputFile(const CPrintInfo& info, QWidget* parent, std::string_view title);
    // The job's title (a saved document's file name, an untitled one's title) as a PDF file name:
    // "名刺.pv2" gives "名刺.pdf"; "Output.pdf" when nothing is left of it.
    static QString ProposedOutputName(std::string_view title);

    struct Job
    {
        // CP932; the title is cut, the suffix ("-" and the sheet name, or nothing) is not.
        std::string title;
        std::string suffix;
        // Set to 1 by the progress window's Cancel; null: Cancel aborts this job.
        int* cancelTarget = nullptr;
        QWidget* mainWindow = nullptr;
    };
    enum class Result
    {
        Printed,
        // The output file was not chosen.
        NotStarted,
        StartFailed,
        Aborted,
    };
    static Result Run(PrintJobClient& client, CPrintInfo& info, const Job& job);
};
