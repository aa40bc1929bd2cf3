// The text sheet's writing-direction switch on a label: OK leaves the frame as a fit on the view gives it.
#include "app/FrameTestSupport.h"
#include "app/PartSheetInstall.h"
#include "app/PartSheetOpeners.h"
#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "model/ViewHost.h"
#include "platform/cp932/Cp932.h"
#include "platform/fonts/FontconfigSource.h"
#include "support/LabelForms.h"
#include "support/ModalTestSupport.h"
#include "text/FontList.h"
#include "text/PondrelTextParts.h"
#include "ui/FontSheet.h"
#include "ui/FontStylePage.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

DRect FrameOf(const CKxParts& part)
{
    const DPoint* c = part.GetStoredPoints();
    return DRect{c[0].x, c[0].y, c[1].x, c[1].y};
}

// A business-card sheet (2 x 5 labels of 91 x 55 mm) with its first label in the layout view, the
// system's faces installed.
class TextSheetFrameTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        // The sheet's font page keeps its face list in the work folder.
        services.workFolder = m_work.path().toStdString();
        m_fonts.Enumerate(platform::SystemFontSource());
        services.installedFonts = &m_fonts;
        m_cards.form =
            sheetforms::A4FixedLabels({140.0, 1050.0}, {110.0, 660.0, 1210.0, 1760.0, 2310.0}, 910.0, 550.0);
        services.newDocumentPaper = &m_cards;
        frame = Open();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 800);
        frame->show();
        frametest::ProcessEvents();
        view = frame->GetLayoutView();
        InstallPartSheetOpeners();
    }
    void TearDown() override { PartSheetOpeners::Installed() = PartSheetOpeners(); }

    // A 24-point text in the glyph shape, placed as the card templates place theirs.
    CPondrelTextParts* AddText(int shape)
    {
        auto* text = new CPondrelTextParts;
        TEXT_STYLE style = Document()->m_textDefaults.style;
        std::memset(style.faceName, 0, sizeof style.faceName);
        std::strcpy(style.faceName, "IPAMincho");
        style.size = 240;
        style.glyphShape = shape;
        style.condensedRatio = 70;
        text->SetCharStyle(style, text->GetFillImages());
        text->SetLayout(Document()->m_textDefaults.layout);
        TEXT_FRAME frame = Document()->m_textDefaults.frame;
        frame.direction = 1;
        frame.autoSize = 1;
        text->SetFrame(frame);
        text->SetText(platform::FromUnicode(QStringLiteral("株式会社サンプル 見本")));
        const DPoint corners[2] = {{-340.0, -235.0}, {300.0, -150.0}};
        text->SetStoredPoints(corners, 2);
        text->RecalcRotated();
        view->GetPage()->AddPart(text);
        return text;
    }

    // The text sheet on the selected part: the other writing direction, then OK.
    void SwitchDirection()
    {
        modaltest::WhenShown<CFontSheet>([](CFontSheet& sheet) {
            sheet.SetActivePage(1);
            QRadioButton* vertical = sheet.StylePage().Radio(1010);
            QRadioButton* horizontal = sheet.StylePage().Radio(1011);
            (vertical->isChecked() ? horizontal : vertical)->click();
            QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet stayed open";
                sheet.reject();
            }
        });
        frame->ExecuteCommand(CPondrelView::kPropertiesCommand);
    }

    // The frame a fit of the part on the view gives, the part left as it is.
    DRect FreshFit(const CPondrelTextParts& text)
    {
        std::unique_ptr<CKxParts> copy = text.Clone(false);
        ViewHost::ClientDC client(*view, true);
        static_cast<CPondrelTextParts&>(*copy).FitFrameToText(client.dc());
        return FrameOf(*copy);
    }

    QTemporaryDir m_work;
    NewDocumentPaper m_cards;
    CFontList m_fonts;
    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
};

TEST_F(TextSheetFrameTest, EachDirectionSwitchFitsTheFrameOnTheViewAtOkKeepingTheTopLeft)
{
    ASSERT_NE(m_fonts.Find("IPAMincho"), nullptr) << "the test needs the IPA Mincho face";
    DPoint label;
    Document()->GetPageSize(&label, view->GetPage());
    ASSERT_DOUBLE_EQ(label.x, 910.0);
    for (const int shape : {0, 1}) {
        SCOPED_TRACE(shape);
        CPondrelTextParts* text = AddText(shape);
        view->DeselectAll();
        view->GetPage()->Select(text, false);
        const DRect start = FreshFit(*text);
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(round);
            const bool vertical = !text->IsVertical();
            SwitchDirection();
            ASSERT_EQ(text->IsVertical(), vertical);
            // Right after OK, before any drawing: the frame is the fitted one, its top-left where it was.
            const DRect after = FrameOf(*text);
            const DRect fit = FreshFit(*text);
            EXPECT_DOUBLE_EQ(after.right - after.left, fit.right - fit.left);
            EXPECT_DOUBLE_EQ(after.bottom - after.top, fit.bottom - fit.top);
            EXPECT_DOUBLE_EQ(after.left, start.left);
            EXPECT_DOUBLE_EQ(after.top, start.top);
            EXPECT_EQ(after.bottom - after.top > after.right - after.left, vertical);
            EXPECT_FALSE(text->IsRefitPending());
            // Drawing changes nothing more.
            view->RenderClient();
            EXPECT_EQ(FrameOf(*text).right, after.right);
            EXPECT_EQ(FrameOf(*text).bottom, after.bottom);
        }
        view->GetPage()->RemovePart(text, true);
    }
}

} // namespace
