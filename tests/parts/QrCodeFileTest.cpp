/*
 * Exercises the QR work files: GenerateQrCodeFile writing through a control, the hex list parser,
 * the error messages and the deletion of a work file. The fixture points TMPDIR at a temporary
 * folder of its own, so a test can list what a call left there. FileControl notes the path, the
 * state of the file and the cell size, then lets the real control write. The fixture does not
 * reset the work file counter, so tests read it first and expect names relative to it.
 */
#include "parts/QrCodeFile.h"
#include "parts/QrPartsTestSupport.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using qrtest::Sjis;

// A control that notes the file it is asked to write, whether that file was there, made for the user
// only and not a link, and the cell size it was given.
class FileControl : public CQRmakerPro
{
public:
    // The notes are taken before the base class is called, because that call writes the file and
    // its size would no longer be 0.
    short SaveMetafile(platform::DeviceContext* dc, const std::string& path, short reserved) override
    {
        paths.push_back(path);
        struct stat st
        {
        };
        // lstat describes a link itself where stat would follow it, so a symbolic link fails
        // S_ISREG even when it leads to a regular file.
        fresh = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) == 0600 &&
                st.st_size == 0;
        cellSize = GetCellSize();
        return CQRmakerPro::SaveMetafile(dc, path, reserved);
    }
    std::vector<std::string> paths;
    bool fresh = false;
    short cellSize = 0;
};

class QrCodeFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works in a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The settings are read from m_setting at the time of the call, so a test changes a field and
    // calls again. The 1000 is the resolution that the cell size test counts with.
    int Generate(const std::string& payload, bool printing = false)
    {
        platform::DeviceContext dc(m_image);
        dc.SetPrinting(printing);
        return GenerateQrCodeFile(dc, m_control, m_setting, 1000, payload);
    }

    // The name is a null string when the control was not reached.
    QString LastName() const
    {
        return m_control.paths.empty() ? QString()
                                       : QFileInfo(QString::fromStdString(m_control.paths.back())).fileName();
    }

    QStringList Entries() const
    {
        // QDir::System makes broken links show up too; without it such a leftover would pass for
        // an empty folder.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, whose path it takes. Members are destroyed in reverse order, so TMPDIR
    // is put back before the folder is removed.
    qrtest::TempDirScope m_tmp{m_dir.path().toStdString()};
    QImage m_image = QImage(10, 10, QImage::Format_RGB32);
    FileControl m_control;
    QRCODE_SETTING m_setting;
};

} // namespace

TEST_F(QrCodeFileTest, CallsUseTheNextNumberAndPutTheCounterBack)
{
    const int counter = GetQrWorkFileCounter();
    EXPECT_EQ(Generate("abc"), 0);
    EXPECT_EQ(LastName(), QString("QrTmp%1.wmf").arg(counter + 1));
    EXPECT_TRUE(m_control.fresh);
    // The first call has put the counter back and left no file, so the same number is free again.
    // Printing changes the prefix and not the number.
    EXPECT_EQ(Generate("abc"), 0);
    EXPECT_EQ(LastName(), QString("QrTmp%1.wmf").arg(counter + 1));
    EXPECT_EQ(Generate("abc", true), 0);
    EXPECT_EQ(LastName(), QString("QrTmpPrn%1.wmf").arg(counter + 1));
    EXPECT_EQ(GetQrWorkFileCounter(), counter);
    EXPECT_EQ(QFileInfo(QString::fromStdString(m_control.paths.back())).path(), m_dir.path());
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(QrCodeFileTest, TheCellSizeIsTheResolutionTimesTheModuleSize)
{
    EXPECT_EQ(Generate("abc"), 0);
    EXPECT_EQ(m_control.cellSize, 14); // 1000 x 0.38 / 25.4 = 14.96
    // 1000 x 0 / 25.4 gives 0, yet the control gets 1, so the result has a lower bound.
    m_setting.moduleSize = 0.0;
    EXPECT_EQ(Generate("abc"), 0);
    EXPECT_EQ(m_control.cellSize, 1);
}

TEST_F(QrCodeFileTest, AVersionThatHadToRiseIsReportedOnlyWithAutoFitClear)
{
    m_setting.version = 1;
    // 100 lower-case letters need byte mode, where version 1 holds at most 17, so the version must
    // rise. Version 10 holds at least 119 at any correction level, so nothing is reported for it.
    const std::string payload(100, 'x');
    EXPECT_EQ(Generate(payload), 0);
    m_setting.autoFit = 0;
    EXPECT_EQ(Generate(payload), kQrVersionChanged);
    m_setting.version = 10;
    EXPECT_EQ(Generate(payload), 0);
    // The largest symbol, version 40, ends at 2953 bytes, so raising the version cannot help here.
    EXPECT_EQ(Generate(std::string(8000, 'x')), -1);
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(QrCodeFileTest, BinaryInputEncodesTheListedBytes)
{
    m_setting.binaryInput = 1;
    // Eleven characters of text stand for four bytes: 0x0A, 0xFF, 0x95 and 0x5C.
    EXPECT_EQ(Generate("0A,FF,95,5C"), 0);
    EXPECT_EQ(m_control.GetVersion(), 6);
}

TEST_F(QrCodeFileTest, APlantedLinkIsNeitherFollowedNorRemoved)
{
    const int counter = GetQrWorkFileCounter();
    const QString target = m_dir.filePath("target");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The link takes the very name the next call would use. That call has to pass on to counter +
    // 2 and must still put the counter back.
    const QString link = m_dir.filePath(QString("QrTmp%1.wmf").arg(counter + 1));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(Generate("abc"), 0);
    EXPECT_EQ(LastName(), QString("QrTmp%1.wmf").arg(counter + 2));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    EXPECT_EQ(GetQrWorkFileCounter(), counter);
    EXPECT_EQ(Entries(), QStringList({QFileInfo(link).fileName(), "target"}));
}

TEST_F(QrCodeFileTest, AMissingTemporaryFolderGivesTheFileErrorWithoutTheControl)
{
    // This scope lies inside the fixture's own: it ends first and restores the fixture's folder,
    // after which m_tmp restores the outer value.
    qrtest::TempDirScope missing(m_dir.filePath("missing").toStdString());
    EXPECT_EQ(Generate("abc"), -5);
    EXPECT_TRUE(m_control.paths.empty());
}

TEST(QrHexListTest, ParsesBytesAtCommas)
{
    // A comma ends one byte and the end of the text ends another, so the result has one byte more
    // than there are commas: "" gives a single 0 and "12," gives 0x12 and 0. In "123" the 1 is
    // shifted out and 0x23 is left.
    const struct
    {
        const char* text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"0A,FF", {0x0A, 0xFF}}, {"", {0x00}},    {"12,", {0x12, 0x00}},
        {",", {0x00, 0x00}},     {"123", {0x23}}, // the accumulator keeps 8 bits
        {"a1,G2", {0x01, 0x02}},                  // lower case and other letters add nothing but still shift
        {"7", {0x07}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        ParseHexByteList(c.text, out);
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(QrErrorMessageTest, CodesGiveTheirMessages)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {-1, "文字数がオーバーです。"},
        {-5, "ファイル作成エラーです。"},
        {-6, "ＱＲバージョン番号指定エラーです。"},
        {-8, "パラメータエラーです。"},
        {-9, "セルサイズを変更してください。"},
        {-11, "バージョンを変更して下さい"},
        {-12, ""},
        {0, ""},
        {1, ""},
    };
    // The literals are UTF-8 and the messages are in code page 932, so the expected text is
    // converted first. Codes without a message give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(GetQrErrorMessage(c.code), Sjis(c.text)) << c.code;
}

TEST(QrDeleteWorkFileTest, AMissingFileCountsAsDeleted)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("x.wmf").toStdString();
    // No file exists yet at this first call. True therefore means that the path is free
    // afterwards, not that something was removed.
    EXPECT_TRUE(DeleteWorkFile(path, false));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(DeleteWorkFile(path, false));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}
