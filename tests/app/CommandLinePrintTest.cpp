// "/p" and "/pt": the program prints its document without a window and ends.
#include "app/DocumentBytes.h"
#include "app/MainFrame.h"
#include "app/PrintTestSupport.h"
#include "document/PondrelDoc.h"
#include "parts/KxFigParts.h"
#include "platform/archive/Archive.h"
#include "platform/profile/Profile.h"
#include "records/StyleRecords.h"
#include "support/AppTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using apptest::AppTest;
using namespace printtest;

// The twelve-label sheet with a filled rectangle of its own colour in every label.
QByteArray TwelveLabelDocument()
{
    const auto fill = [](CPondrelDoc& doc, RecordingAppServices&) {
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            auto* figure = new CKxFigParts;
            const DPoint corners[2] = {{-250.0, -250.0}, {250.0, 250.0}};
            figure->SetStoredPoints(corners, 2);
            figure->RecalcRotated();
            FILL_STYLE fill = figure->GetFillStyle();
            fill.kind = 1;
            fill.color = LabelColour(0, i);
            figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
            doc.GetPage(i)->AddPart(figure);
        }
    };
    return apptest::NewDocumentBytes(NewDocumentPaper{TwelveLabelForm(), 1, 0}, fill);
}

class CommandLinePrintTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = QString::fromStdString(Path("doc.pv2"));
        pdf = QString::fromStdString(Path("doc.pdf"));
        WriteFile(document.toStdString(), TwelveLabelDocument());
    }

    struct Run
    {
        int status = -1;
        QString errors;
    };
    Run RunProgram(const QStringList& arguments,
                   QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return RunAsUser(QStringList{QStringLiteral("--test-messages")} + arguments, environment);
    }

    // The program as a shell starts it: no test switches, no platform named.
    Run RunAsUser(const QStringList& arguments, QProcessEnvironment environment)
    {
        QProcess process;
        environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(Path("config")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(QStringLiteral(PV2_PROGRAM), arguments);
        if (!process.waitForFinished(240000)) {
            process.kill();
            process.waitForFinished();
            return Run{};
        }
        return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardError())};
    }

    // The printed sheet at one pixel per millimetre shows every label's colour at its centre.
    void ExpectSheetPrinted()
    {
        ASSERT_TRUE(QFile::exists(pdf));
        const QString stem = QString::fromStdString(Path("shown"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, stem});
        const QImage page(stem + QStringLiteral(".png"));
        ASSERT_EQ(page.width(), 210);
        ASSERT_NEAR(page.height(), 297, 1);
        for (int label = 0; label < 12; ++label) {
            const DRect r = LabelRect(label);
            const QPoint centre(static_cast<int>((r.left + r.right) / 20),
                                static_cast<int>((r.top + r.bottom) / 20));
            EXPECT_TRUE(Near(page.pixel(centre), LabelColour(0, label), 24)) << label;
        }
    }

    QString document;
    QString pdf;
    QString workingDirectory; // the program's current folder when it starts; the test's when empty
};

TEST_F(CommandLinePrintTest, PrintWritesThePdfBesideTheDocumentAndEnds)
{
    const Run run = RunProgram({QStringLiteral("/p"), document});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    ExpectSheetPrinted();
}

// A name typed in a terminal is relative to the terminal's folder, not the program's.
TEST_F(CommandLinePrintTest, ARelativeNameIsTakenFromTheFolderTheProgramStartsIn)
{
    workingDirectory = QFileInfo(document).absolutePath();
    const Run run = RunProgram({QStringLiteral("/p"), QFileInfo(document).fileName()});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    ExpectSheetPrinted();
}

// A print from a shell or a script on a machine without a display: the program draws offscreen, and
// what it would show in a box goes to standard error at once.
TEST_F(CommandLinePrintTest, WithoutADisplayPrintsAndReportsOnStandardError)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const Run printed = RunAsUser({QStringLiteral("/p"), document}, environment);
    EXPECT_EQ(printed.status, 0) << printed.errors.toStdString();
    ExpectSheetPrinted();

    const Run missing =
        RunAsUser({QStringLiteral("/p"), QString::fromStdString(Path("nosuch.pv2"))}, environment);
    EXPECT_GT(missing.status, 0) << missing.errors.toStdString();
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("「nosuch.pv2」を開けませんでした。")))
        << missing.errors.toStdString();

    // A damaged file is told the same way.
    const std::string damaged = Path("damaged.pv2");
    WriteFile(damaged, TwelveLabelDocument().left(200));
    const Run broken = RunAsUser({QStringLiteral("/p"), QString::fromStdString(damaged)}, environment);
    EXPECT_GT(broken.status, 0) << broken.errors.toStdString();
    EXPECT_TRUE(broken.errors.contains(QStringLiteral("「damaged.pv2」を開けませんでした。")))
        << broken.errors.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("damaged.pdf"))));
}

TEST_F(CommandLinePrintTest, AnUnknownPrinterIsReportedAndNothingIsWritten)
{
    const Run run = RunProgram({QStringLiteral("/pt"), document, QStringLiteral("nosuch"),
                                QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("印刷ジョブを開始できませんでした。")))
        << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CommandLinePrintTest, TheWindowNeverShows)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({QStringLiteral("/p"), document}));
    EXPECT_TRUE(app->IsPrintOnly());
    ASSERT_NE(app->GetMainWnd(), nullptr);
    EXPECT_FALSE(app->GetMainWnd()->isVisible());
    EXPECT_EQ(app->PrintFromCommandLine(), 0);
    EXPECT_FALSE(app->GetMainWnd()->isVisible());
    app->ExitInstance();
    ExpectSheetPrinted();
}

// Printing starts neither the Photo CD or TIFF library (with their many decoders) nor the tool and status
// bars of the window it never shows, and the bar layout and view the user left stay as they were.
TEST_F(CommandLinePrintTest, PrintingStartsOnlyWhatItUses)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Run run = RunProgram({QStringLiteral("/p"), document}, environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("libpv2core")));
    EXPECT_FALSE(run.errors.contains(QStringLiteral("GraphicsMagick")));
    EXPECT_FALSE(run.errors.contains(QStringLiteral("libtiff")));

    const std::uint8_t layout[] = {1, 2, 3, 4};
    platform::AppProfile().WriteProfileBinary("ToolbarInfo", "State", layout, sizeof layout);
    platform::AppProfile().WriteProfileInt("Settings", "DisplaySheetFirst", 1);
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({QStringLiteral("/p"), document}));
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetHotBar(), nullptr);
    EXPECT_EQ(frame->GetDecoBar(), nullptr);
    EXPECT_EQ(frame->GetEditBar(), nullptr);
    EXPECT_EQ(frame->GetPane(0), nullptr);
    EXPECT_EQ(app->PrintFromCommandLine(), 0);
    frame->SaveBarState();
    app->ExitInstance();
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(platform::AppProfile().GetProfileBinary("ToolbarInfo", "State", stored));
    EXPECT_EQ(stored, std::vector<std::uint8_t>(std::begin(layout), std::end(layout)));
    EXPECT_EQ(platform::AppProfile().GetProfileInt("Settings", "DisplaySheetFirst", 0), 1);
    ExpectSheetPrinted();
}

// Run as a user runs it from a shell: a print that succeeds writes nothing on standard error; one whose PDF
// cannot be written says in Japanese which file and why, and ends with status 1.
TEST_F(CommandLinePrintTest, AFailedPrintSaysWhatCouldNotBeWrittenAndWhy)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const Run printed = RunAsUser({QStringLiteral("/p"), document}, environment);
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.errors, QString());

    // A folder where the PDF would go.
    ASSERT_TRUE(QFile::remove(pdf));
    ASSERT_TRUE(QDir().mkdir(pdf));
    const Run folder = RunAsUser({QStringLiteral("/p"), document}, environment);
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(folder.errors.contains(QStringLiteral("「%1」を書き込めませんでした。").arg(pdf)))
        << folder.errors.toStdString();
    EXPECT_TRUE(folder.errors.contains(QStringLiteral("同じ名前のフォルダがあります。")))
        << folder.errors.toStdString();

    // A folder that cannot be written (unless the test runs with every right).
    const QString locked = QString::fromStdString(Path("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString inside = locked + QStringLiteral("/doc.pv2");
    ASSERT_TRUE(QFile::copy(document, inside));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(locked).isWritable()) {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "every folder can be written";
    }
    const Run readOnly = RunAsUser({QStringLiteral("/p"), inside}, environment);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_TRUE(
        readOnly.errors.contains(QStringLiteral("「%1/doc.pdf」を書き込めませんでした。").arg(locked)))
        << readOnly.errors.toStdString();
    EXPECT_TRUE(readOnly.errors.contains(QStringLiteral("書き込む権限がありません。")))
        << readOnly.errors.toStdString();
}

} // namespace
