/*
 * Drives the polygon dialog through its own widgets: corner count, ratio and the star choice. The
 * public members are the way in and out; they are set before the dialog is shown and read after
 * OK. One dialog object serves several rows of a test, so each row fills the members again and
 * hides the dialog at its end.
 */
#include "parts/dialogs/PolyDlg.h"

#include "ui/DialogOpeners.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kCornerMessage = QStringLiteral("角数は３～６０の間で指定してください。");
const QString kRatioMessage = QStringLiteral("比率は０～１００の間で指定してください。");

class PolyDlgTest : public ::testing::Test
{
protected:
    // The members come before show, which is when the dialog holds them within range and fills its
    // controls.
    void Open(int vertices, int star, int ratio)
    {
        dialog.m_nVertexCount = vertices;
        dialog.m_nStar = star;
        dialog.m_nRatio = ratio;
        dialog.show();
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void PressOk()
    {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    CPolyDlg dialog;
};

TEST_F(PolyDlgTest, OpeningClampsTheCountAndRatio)
{
    const struct
    {
        int vertices, ratio;
        const char* shownVertices;
        // The limits are 3 to 60 corners and a ratio of 0 to 100. Each row goes past at least one
        // of them, and a value within range, such as 38, is shown as it is.
        const char* shownRatio;
    } cases[] = {{2, -5, "3", "0"}, {100, 38, "60", "38"}, {5, 101, "5", "100"}};
    for (const auto& c : cases) {
        Open(c.vertices, 1, c.ratio);
        EXPECT_EQ(dialog.VertexEdit()->text(), QString::fromLatin1(c.shownVertices));
        EXPECT_EQ(dialog.RatioEdit()->text(), QString::fromLatin1(c.shownRatio));
        EXPECT_TRUE(dialog.StarRadio()->isChecked());
        dialog.hide();
    }
}

TEST_F(PolyDlgTest, OkChecksTheCountThenTheRatio)
{
    // The second row has both values wrong and expects just the corner message, so the check stops
    // at the first refusal. The twenty-digit number does not fit a 64-bit integer and must still
    // count as too large. A ratio without digits is accepted.
    const struct
    {
        const char* vertices;
        const char* ratio;
        const QString* message; // null: accepted
    } cases[] = {
        {"61", "50", &kCornerMessage},
        {"2", "101", &kCornerMessage},
        {"5", "101", &kRatioMessage},
        {"5", "-1", &kRatioMessage},
        {"99999999999999999999", "50", &kCornerMessage},
        {"5", "abc", nullptr},
        {" +7x", "40", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        messages.clear();
        Open(4, 0, 20);
        Type(dialog.VertexEdit(), QString::fromLatin1(c.vertices));
        Type(dialog.RatioEdit(), QString::fromLatin1(c.ratio));
        PressOk();
        if (c.message) {
            EXPECT_EQ(messages, std::vector<QString>{*c.message});
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        dialog.hide();
    }
    // These are the values of the last row: " +7x" is read as 7, past the blank and the sign and
    // up to the first character that is no digit.
    EXPECT_EQ(dialog.m_nVertexCount, 7);
    EXPECT_EQ(dialog.m_nRatio, 40);
}

TEST_F(PolyDlgTest, ArrowsStepWithinTheRangeAndTheChoiceComesBack)
{
    Open(60, 0, 0);
    // The buttons come in the order they were created: corners up, corners down, ratio up, ratio
    // down. The indices below depend on it, and the count guards against a button added later.
    const auto arrows = dialog.findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 4);
    QTest::mouseClick(arrows[0], Qt::LeftButton); // corners up, already 60
    QTest::mouseClick(arrows[3], Qt::LeftButton); // ratio down, already 0
    EXPECT_EQ(dialog.VertexEdit()->text(), QStringLiteral("60"));
    EXPECT_EQ(dialog.RatioEdit()->text(), QStringLiteral("0"));
    // One step each, corners down from 60 to 59 and ratio up from 0 to 1.
    QTest::mouseClick(arrows[1], Qt::LeftButton);
    QTest::mouseClick(arrows[2], Qt::LeftButton);
    QTest::mouseClick(dialog.StarRadio(), Qt::LeftButton, {}, QPoint(6, dialog.StarRadio()->height() / 2));
    PressOk();
    EXPECT_EQ(dialog.m_nVertexCount, 59);
    EXPECT_EQ(dialog.m_nRatio, 1);
    EXPECT_EQ(dialog.m_nStar, 1);
}

} // namespace
