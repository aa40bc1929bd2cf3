/*
 * Test-encodes a payload with the QR control and reports whether the symbol could be made as set.
 * GenerateQrCodeFile reserves a temporary file, hands the settings and then the data to the
 * control, has it write the metafile, and reads back what the control really used. The file's
 * content is not looked at; only the control's answers count. The process-wide counter names the
 * files and is changed without a lock, so calls must not overlap.
 */
#include "parts/QrCodeFile.h"

#include "model/PartServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/TempFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/qr/QRmakerPro.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Names tried past the counter's next number when names are taken (another running copy, a file
// that could not be deleted, a planted link).
constexpr int kNamesTried = 1000;
constexpr short kMetafileResolution = 254;

int g_workFileCounter = 0;

// The temporary metafile of one call: made exclusively (0600, never through a link), removed and the
// counter put back when the call ends.
class WorkFile
{
public:
    // With the counter at 4, the names numbered 5 to 1004 are tried. The counter holds the number
    // in use while the object lives.
    WorkFile(bool printing) : m_counter(g_workFileCounter)
    {
        const std::string folder = TempFolder();
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        for (int n = m_counter + 1; n <= m_counter + kNamesTried; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, printing ? "QrTmpPrn%d.wmf" : "QrTmp%d.wmf", n);
            const std::string path = prefix + name;
            const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::close(fd);
                m_path = path;
                g_workFileCounter = n;
                return;
            }
            // Only a name already taken is worth another number. Other errors, such as a missing
            // folder, would most likely repeat, so the path stays empty and IsOpen answers false.
            if (errno != EEXIST)
                return;
        }
    }
    ~WorkFile()
    {
        if (!m_path.empty())
            DeleteWorkFile(m_path, false);
        g_workFileCounter = m_counter;
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    bool IsOpen() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    int m_counter;
    std::string m_path;
};

short CellSize(int resolution, double moduleSize)
{
    // Converts millimetres to whole device dots at 25.4 mm per inch: 600 dots per inch and 0.5 mm
    // give 11.81, so 11. Truncating keeps the cell from exceeding the size asked for.
    const double cell = std::trunc(resolution * moduleSize / 25.4);
    // The negated test also catches NaN, so the result is at least 1 dot. The cap below keeps the
    // cast to short in range.
    if (!(cell >= 1.0))
        return 1;
    return static_cast<short>(std::min(cell, 32767.0));
}

} // namespace

int GetQrWorkFileCounter()
{
    return g_workFileCounter;
}

int GenerateQrCodeFile(platform::DeviceContext& dc, CQRmakerPro& control, const QRCODE_SETTING& settings,
                       int resolution, const std::string& payload)
{
    WorkFile file(dc.IsPrinting());
    if (!file.IsOpen())
        return CQRmakerPro::kStatusFileError;
    const short cell = CellSize(resolution, settings.moduleSize);
    control.SetOption26(0);
    control.SetErrorLevel(settings.errorLevel);
    control.SetModel(settings.symbolType + 1);
    control.SetVersion(static_cast<short>(std::clamp(settings.version, -32768, 32767)));
    control.SetQuietZone(settings.whiteMargin ? static_cast<short>(std::clamp(settings.quietZone, 0, 32767))
                                              : 0);
    control.SetOption16(1);
    control.SetResolution(kMetafileResolution);
    control.SetCellSize(cell);
    if (settings.binaryInput) {
        std::vector<std::uint8_t> bytes;
        ParseHexByteList(payload, bytes);
        control.SetBinaryData(bytes);
    } else {
        control.SetText(payload);
    }
    control.SaveMetafile(&dc, file.Path(), 0);
    // These are read after SaveMetafile, since encoding is what may change them. The cell size is
    // tested first, so it is the one reported when both changed, and either hides the control's
    // own status. With auto-fit set, such changes are accepted.
    if (!settings.autoFit) {
        if (control.GetCellSize() != cell)
            return kQrCellSizeChanged;
        if (control.GetVersion() != settings.version)
            return kQrVersionChanged;
    }
    return control.GetStatus();
}

void ParseHexByteList(const std::string& text, std::vector<std::uint8_t>& out)
{
    std::uint8_t value = 0;
    for (char c : text) {
        if (c == ',') {
            out.push_back(value);
            value = 0;
            continue;
        }
        // The shift is done for each character other than a comma, so one that is no digit counts
        // as a 0 digit. Only the last two digits survive in a byte: "123" gives 0x23.
        value = static_cast<std::uint8_t>(value << 4);
        if (c >= '0' && c <= '9')
            value = static_cast<std::uint8_t>(value + (c - '0'));
        else if (c >= 'A' && c <= 'F')
            value = static_cast<std::uint8_t>(value + (c - 'A' + 10));
    }
    // The last byte has no comma after it, so it is added here. Empty text therefore gives a
    // single 0, and "1A," gives 0x1A and 0.
    out.push_back(value);
}

std::string GetQrErrorMessage(int code)
{
    static const char* const kMessages[] = {
        "文字数がオーバーです。",
        "文字モードの変化数オーバーです。",
        "不正な分割情報です。",
        "不正なコードモデル番号です。",
        "ファイル作成エラーです。",
        "ＱＲバージョン番号指定エラーです。",
        "不正なファイルフォーマット指定です。",
        "パラメータエラーです。",
        "セルサイズを変更してください。",
        "サイズを変更してください。",
        "バージョンを変更して下さい",
    };
    // Codes -1 to -11 map to entries 0 to 10, so -5 picks the fifth message. The bounds must
    // follow the table when its length changes.
    if (code > -1 || code < -11)
        return std::string();
    return platform::FromUnicode(QString::fromUtf8(kMessages[-code - 1]));
}

bool DeleteWorkFile(const std::string& path, bool showMessage)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    if (showMessage)
        GetPartServices().ShowMessage("作業用ファイルの削除に失敗しました。");
    return false;
}
