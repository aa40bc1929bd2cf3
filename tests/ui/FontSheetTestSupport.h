/*
 * Gives sheet tests a fixed environment: a source of three made-up families fills an
 * installed-font list, recording services hand that list to the sheet, and a fixture ties them
 * together. Construct the fixture before the sheet, because its constructor sets the style page's
 * static font source, the work folder and two profile values. The sheet then starts from a plain
 * style, and what it reports ends up in the fixture's vectors. The destructor clears the static
 * pointer, so sheets should be gone by then.
 */
#pragma once

#include "platform/fonts/FontSource.h"
#include "platform/profile/Profile.h"
#include "support/RecordingAppServices.h"
#include "text/FontList.h"
#include "ui/DialogOpeners.h"
#include "ui/FontSheet.h"
#include "ui/FontStylePage.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

// A text sheet over a few faces of our own, with the work folder in a scratch folder and every
// message recorded.
class FontSheetFonts : public platform::FontSource
{
public:
    FontSheetFonts()
    {
        families = {Family("IPAGothic", true), Family("IPAPGothic", true), Family("DejaVu Sans", false)};
    }
    std::vector<platform::FontFamily> Families() const override { return families; }
    static platform::FontFamily Family(const char* name, bool japanese)
    {
        platform::FontFamily f;
        f.names = {{name, "en"}};
        f.scalable = true;
        f.trueType = true;
        f.japanese = japanese;
        return f;
    }
    std::vector<platform::FontFamily> families;
};

class FontSheetServices : public RecordingAppServices
{
public:
    // The body runs after both members are built, so the list is filled from a ready source.
    FontSheetServices() { fonts.Enumerate(source); }
    const CFontList* GetInstalledFonts() const override { return &fonts; }
    void AddRecentFont(const std::string& face) override { recent.push_back(face); }
    FontSheetFonts source;
    CFontList fonts;
    std::vector<std::string> recent;
};

inline void SetFace(TEXT_STYLE& style, const char* face)
{
    // Clearing first and copying at most size - 1 bytes keeps the name terminated; a longer name
    // is cut.
    std::memset(style.faceName, 0, sizeof style.faceName);
    std::strncpy(style.faceName, face, sizeof style.faceName - 1);
}

// A click on a check or radio button's box, which a wide button does not take in its middle.
inline void ClickBox(QAbstractButton* button)
{
    // Eight pixels from the left edge at half height lands on the box whatever the button's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A plain style that every page accepts as it stands.
inline TEXT_STYLE PlainStyle()
{
    TEXT_STYLE style{};
    SetFace(style, "IPAGothic");
    style.size = 240;
    style.condensedRatio = 100;
    style.flattenedRatio = 100;
    style.faceFill.kind = 1;
    style.faceFill.gradColorNum = 2;
    // Position 0 stays at zero from the value initialisation, so the two stops span 0 to 100.
    style.faceFill.gradColorPos[1] = 100;
    style.faceFill.gradRepeatCount = 1;
    // Copied only once the face fill is complete, so both fills start equal.
    style.shadowFill = style.faceFill;
    style.outlineWidth = 50;
    style.ringCount = 1;
    style.rings[0].width = 50;
    return style;
}

class FontSheetFixture
{
public:
    FontSheetFixture()
    {
        services.workFolder = dir.path().toStdString();
        CFontStylePage::s_pFontSource = &services.source;
        platform::Profile& profile = platform::AppProfile();
        profile.WriteProfileInt("Config", "Working", 0);
        profile.WriteProfileInt("Config", "FontType", 2);
    }
    ~FontSheetFixture() { CFontStylePage::s_pFontSource = nullptr; }

    std::unique_ptr<CFontSheet> MakeSheet(int caption = CFontSheet::kCaptionText)
    {
        auto sheet = std::make_unique<CFontSheet>(caption);
        sheet->m_style = PlainStyle();
        sheet->m_frame.direction = 1;
        sheet->m_strText = "ABC";
        sheet->m_bNewPart = 1;
        return sheet;
    }

    // Members are destroyed in reverse order: the opener goes before the vector it writes to, and
    // the services go before their folder.
    QTemporaryDir dir;
    FontSheetServices services;
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};
