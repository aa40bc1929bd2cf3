// The position page: the angle's direction and limits, the spin steps and the page's check.
#include "ui/DialogOpeners.h"
#include "ui/PSheet.h"
#include "ui/PositionPage.h"
#include "ui/SpinButtonCtrl.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// Sets up a page in a sheet with every message recorded, so a refusal can be checked by its text
// without a message box.
class PositionPageTest : public ::testing::Test
{
protected:
    // The strings are set before the page joins the sheet and is shown, since the controls are
    // filled from them.
    void Open(const QString& width = QStringLiteral("40.0"), const QString& height = QStringLiteral("20.0"))
    {
        page.m_strLeft = QStringLiteral("10.0");
        page.m_strTop = QStringLiteral("15.0");
        page.m_strWidth = width;
        page.m_strHeight = height;
        // The text runs the other way from the part's angle: 30 degrees becomes 330.0.
        page.m_strAngle = CPositionPage::AngleText(30.0);
        sheet.AddPage(&page);
        sheet.show();
    }
    // Clears the field and sends the text key by key, so the page reacts to each character as it
    // does to a user.
    void Type(int id, const QString& text)
    {
        QLineEdit* edit = page.Edit(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Declared before the recorder that writes to it, so it is destroyed later.
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    // Members are destroyed in reverse order, so the sheet goes before the page it was given.
    CPositionPage page;
    CPSheet sheet{QStringLiteral("s")};
};

} // namespace

TEST_F(PositionPageTest, TheAngleRunsTheOtherWayAndIsKeptWithin0To359)
{
    Open();
    // 360 less 30; the field and the slider both show the turned angle.
    EXPECT_EQ(page.Edit(1146)->text(), QStringLiteral("330.0"));
    EXPECT_EQ(page.AngleSlider()->value(), 330);
    EXPECT_EQ(CPositionPage::PartAngle(QStringLiteral("90")), 270.0);
    // Zero stays 0 and does not become 360, which would be outside the range.
    EXPECT_EQ(CPositionPage::PartAngle(QStringLiteral("0")), 0.0);

    // The limit acts while typing: at the third key 400 exceeds 359 and is replaced, and 359.5
    // falls back in the same way.
    for (const char* typed : {"400", "359.5"}) {
        page.Edit(1146)->clear();
        QTest::keyClicks(page.Edit(1146), QString::fromLatin1(typed));
        EXPECT_EQ(page.Edit(1146)->text(), QStringLiteral("359")) << typed;
    }
    Type(1146, QStringLiteral("90"));
    EXPECT_EQ(page.AngleSlider()->value(), 90);
    // Field and slider follow each other in both directions; a slider move writes a whole number.
    page.AngleSlider()->setValue(120);
    EXPECT_EQ(page.Edit(1146)->text(), QStringLiteral("120"));
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // The typed direction is turned back: 360 less 120 is 240.
    EXPECT_EQ(CPositionPage::PartAngle(page.m_strAngle), 240.0);
    EXPECT_TRUE(messages.empty());
}

// In a sheet taller than the page needs, every spin keeps its two arrows together beside its field.
TEST_F(PositionPageTest, SpinArrowsStayTogetherInATallSheet)
{
    Open();
    sheet.resize(sheet.width() + 100, sheet.height() + 300);
    // The new size arrives through the event loop, so the layout is awaited before anything is
    // measured.
    QTRY_VERIFY(page.height() > 400);
    const auto spins = page.findChildren<CSpinButtonCtrl*>();
    ASSERT_EQ(spins.size(), 5);
    for (const CSpinButtonCtrl* spin : spins) {
        const auto arrows = spin->findChildren<QToolButton*>();
        ASSERT_EQ(arrows.size(), 2);
        // The bottom of a QRect is its last row of pixels, so the next arrow starts one further
        // down.
        EXPECT_EQ(arrows[1]->y(), arrows[0]->geometry().bottom() + 1);
        // The spin is exactly as tall as its two arrows, so no spare height is left between or
        // around them.
        EXPECT_EQ(spin->height(), arrows[0]->height() + arrows[1]->height());
    }
}

TEST_F(PositionPageTest, TenSpinStepsAddExactlyOneMillimetre)
{
    Open();
    // Each click adds 0.1, and the ten together must read 41.0 without a rounding remainder.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(page.Spin(1364)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(page.Edit(1352)->text(), QStringLiteral("41.0"));
    // The position reads 50 after ten steps up; the result of the steps is in the field.
    EXPECT_EQ(page.Spin(1364)->GetPos(), 50);
    QTest::mouseClick(page.Spin(1362)->DownButton(), Qt::LeftButton);
    EXPECT_EQ(page.Edit(1349)->text(), QStringLiteral("9.9"));
}

// A step that lands a hair below zero reads 0.0, as the texts the page is filled with do.
TEST_F(PositionPageTest, AStepJustBelowZeroShowsZeroWithoutASign)
{
    Open();
    struct Case
    {
        const char* typed;
        bool up;
        const char* shown;
    };
    // Each step is 0.1 and the result is shown with one decimal. From -0.14 up gives -0.04, which
    // rounds to zero and must lose its sign; 0.06 down gives -0.04 as well. A real negative keeps
    // its sign: -0.2 up is -0.1.
    const Case cases[] = {{"-0.14", true, "0.0"}, {"0.06", false, "0.0"}, {"0.1", false, "0.0"},
                          {"-0.2", true, "-0.1"}, {"0.0", false, "-0.1"}, {"0.04", true, "0.1"}};
    for (const Case& c : cases) {
        Type(1349, QString::fromLatin1(c.typed));
        CSpinButtonCtrl* spin = page.Spin(1362);
        QTest::mouseClick(c.up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(page.Edit(1349)->text(), QString::fromLatin1(c.shown))
            << c.typed << (c.up ? " up" : " down");
    }
}

TEST_F(PositionPageTest, PlacesThatCannotBeAreRefusedWithOurMessage)
{
    Open();
    struct Case
    {
        int id;
        const char* text;
    };
    // Covers text that is no number, an empty field, a negative and a zero width, and values too
    // far out in either direction.
    const Case refused[] = {{1349, "abc"}, {1351, ""},      {1352, "-1"},
                            {1352, "0"},   {1079, "20000"}, {1349, "-10001"}};
    for (const Case& c : refused) {
        // Kept so that the field can be restored, leaving one wrong value on the page in each
        // case.
        const QString before = page.Edit(c.id)->text();
        Type(c.id, QString::fromLatin1(c.text));
        // Cleared before each OK, so the count of one belongs to this case alone.
        messages.clear();
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(sheet.isVisible()) << c.text;
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_EQ(messages[0], QStringLiteral("位置と大きさは数値で指定してください。"));
        Type(c.id, before);
    }
    // With every field restored the same page is accepted, so the refusals left nothing behind.
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// Builds its pages without the fixture, because each needs values or flags of its own before it is
// shown.
TEST(PositionPage, AHorizontalLineKeepsItsZeroHeightAndAFixedSizeIsShownAsText)
{
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    CPositionPage line;
    line.m_strLeft = line.m_strTop = QStringLiteral("1.0");
    line.m_strWidth = QStringLiteral("50.0");
    // A zero height the page is opened with passes the check, unlike the zero typed as a width
    // above.
    line.m_strHeight = QStringLiteral("0.0");
    line.m_strAngle = QStringLiteral("0.0");
    CPSheet sheet(QStringLiteral("s"));
    sheet.AddPage(&line);
    sheet.show();
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty());

    CPositionPage text;
    // Both flags are set before the page is shown; they decide which controls appear.
    text.m_bSizeEditable = 0;
    text.m_bRotation = 0;
    text.m_strLeft = text.m_strTop = QStringLiteral("1.0");
    text.m_strWidth = QStringLiteral("12.5");
    text.m_strHeight = QStringLiteral("3.0");
    CPSheet second(QStringLiteral("t"));
    second.AddPage(&text);
    second.show();
    // The edit gives way to a label with the same value, so the size can be read but not changed.
    EXPECT_FALSE(text.Edit(1352)->isVisible());
    EXPECT_EQ(text.Item<QLabel>(1353)->text(), QStringLiteral("12.5"));
    EXPECT_TRUE(text.Item<QLabel>(1353)->isVisible());
    EXPECT_FALSE(text.AngleSlider()->isVisible());
}
