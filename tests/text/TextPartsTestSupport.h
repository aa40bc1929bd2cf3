#pragma once

#include "model/PartServices.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/CodecTestSupport.h"
#include "records/TextRecords.h"
#include "support/InstalledFonts.h"
#include "text/FontList.h"
#include "text/PondrelTextParts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace texttest {

// The document's default style, layout and frame records as new text parts get them.
// "IPAゴシック", the name the font list gives IPAGothic.
inline constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";

inline TEXT_STYLE DefaultStyle(const char* face = kGothic, WORD size = 240)
{
    TEXT_STYLE s{};
    std::strncpy(s.faceName, face, sizeof s.faceName - 1);
    s.size = size;
    s.condensedRatio = 75;
    s.flattenedRatio = 75;
    for (TEXT_FILL* f : {&s.faceFill, &s.shadowFill}) {
        f->kind = 1;
        f->backColor = 0xFFFFFF;
        f->gradColorNum = 2;
        f->gradColorPos[1] = 100;
        f->gradColorTbl[0] = 0xFFFFFF;
        f->gradRepeatCount = 1;
    }
    s.outlineColor = 0x7A7A7A;
    s.ringCount = 1;
    for (TEXT_OUTLINE_RING& r : s.rings)
        r.color = 0x7A7A7A;
    return s;
}

inline TEXT_LAYOUT DefaultLayout()
{
    TEXT_LAYOUT l{};
    l.deformPattern = -1;
    l.deformAmount = 100;
    return l;
}

inline TEXT_FRAME DefaultFrame()
{
    TEXT_FRAME f{};
    f.direction = 1;
    f.autoSize = 1;
    return f;
}

// A text part with the default records on the frame (l, t) - (r, b).
inline std::unique_ptr<CPondrelTextParts> MakeText(const std::string& text, double l = 0, double t = 0,
                                                   double r = 100, double b = 30)
{
    auto part = std::make_unique<CPondrelTextParts>();
    part->SetCharStyle(DefaultStyle(), TextFillImages{});
    part->SetLayout(DefaultLayout());
    part->SetFrame(DefaultFrame());
    part->SetText(text);
    const DPoint corners[2] = {DPoint{l, t}, DPoint{r, b}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

// A small PNG picture held as an image item with its file bytes.
class PngItems
{
public:
    // A new item (use count 0) loaded from the PNG file.
    CKxImageItem* Make()
    {
        auto* item = new CKxImageItem;
        EXPECT_TRUE(item->LoadFile(Path()));
        return item;
    }
    std::string Bytes() { return codectest::ReadAll(Path()); }

private:
    std::string Path()
    {
        const std::string path = m_dir.filePath(QStringLiteral("face.png")).toStdString();
        if (!m_written) {
            codectest::PngFile f;
            f.width = 3;
            f.height = 2;
            EXPECT_TRUE(codectest::WritePng(
                path, f, [](int x, int y, int c) { return unsigned(x * 50 + y * 20 + c); }));
            m_written = true;
        }
        return path;
    }
    QTemporaryDir m_dir;
    bool m_written = false;
};

using ::InstalledFonts;

// A context in MM_TEXT where one logical unit is one device pixel.
inline platform::DeviceContext Display()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    return dc;
}

} // namespace texttest
