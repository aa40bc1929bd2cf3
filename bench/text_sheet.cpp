// The text sheet: opening it on the style page with 3,000 installed faces (enumeration, the
// enabled-face match and the list fill), and the preview of a 2,048-byte text fitted and at real size.
#include "BenchSupport.h"

#include "platform/fonts/FontSource.h"
#include "support/RecordingAppServices.h"
#include "text/EnabledFontFile.h"
#include "text/FontList.h"
#include "ui/FontSheet.h"
#include "ui/FontStylePage.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// The families are made once in the constructor, so the number of faces is the caller's choice and
// not what the machine has installed. Families() answers a copy of the whole list on each call.
class ManyFaces : public platform::FontSource
{
public:
    explicit ManyFaces(int count)
    {
        for (int i = 0; i < count; ++i) {
            platform::FontFamily f;
            f.names = {{"Face " + std::to_string(i), "en"}};
            f.scalable = true;
            f.trueType = true;
            // Faces 0, 3, 6 and so on count as Japanese: 1,000 of the 3,000.
            f.japanese = i % 3 == 0;
            m_families.push_back(f);
        }
    }
    std::vector<platform::FontFamily> Families() const override { return m_families; }

private:
    std::vector<platform::FontFamily> m_families;
};

void BM_OpenSheetWith3000Faces(benchmark::State& state)
{
    QTemporaryDir dir;
    RecordingAppServices services;
    services.workFolder = dir.path().toStdString();
    const ManyFaces faces(3000);
    // The static member holds the address of a local, so it is set back to null at the end, before
    // faces is destroyed.
    CFontStylePage::s_pFontSource = &faces;
    CFontList installed;
    installed.Enumerate(faces);
    // Every face enabled, in other case, so the match is exercised name by name.
    std::vector<std::string> enabled = EnabledFontFile::AllFaces(installed);
    // "Face 12" is stored as "face 12", so a match that compared case would find none of them.
    for (std::string& name : enabled)
        name[0] = 'f';
    EnabledFontFile::Save(EnabledFontFile::PathIn(services.workFolder), enabled);
    platform::AppProfile().WriteProfileInt("Config", "Working", 1);
    // The file of enabled faces is written by now; an iteration times the sheet alone, from its
    // construction through show() to its destruction.
    for (auto _ : state) {
        CFontSheet sheet(CFontSheet::kCaptionText, nullptr, 1);
        std::strcpy(sheet.m_style.faceName, "Face 0");
        sheet.m_style.size = 240;
        sheet.m_strText = "ABC";
        sheet.show();
        benchmark::DoNotOptimize(sheet.StylePage().m_enabledFonts.size());
    }
    CFontStylePage::s_pFontSource = nullptr;
}
BENCHMARK(BM_OpenSheetWith3000Faces)->Unit(benchmark::kMillisecond);

void BM_PreviewOf2048Bytes(benchmark::State& state)
{
    RecordingAppServices services;
    CFontSheet sheet(CFontSheet::kCaptionText);
    std::strcpy(sheet.m_style.faceName, "IPAGothic");
    sheet.m_style.size = 240;
    sheet.m_style.faceFill.kind = 1;
    sheet.m_frame.direction = 1;
    std::string text;
    // A line is 46 bytes: 44 of them make 2,024, still under 2,040, and the 45th makes 2,070,
    // which substr cuts to 2,048. The last line is broken off after 24 bytes.
    while (text.size() < 2040)
        text += "The quick brown fox jumps over the lazy dog.\r\n";
    sheet.m_strText = text.substr(0, 2048);
    sheet.show();
    QImage image(300, 200, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    const int oneToOne = static_cast<int>(state.range(0));
    for (auto _ : state) {
        sheet.PaintPagePreview(dc, RECT{0, 0, 300, 200}, 0, 0, oneToOne);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreviewOf2048Bytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
