// The save-image dialog: the resolution row and its check before the file name's.
#include "image/dialogs/SaveImageDialog.h"

#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

class SaveImageDialogTest : public ::testing::Test
{
protected:
    DialogOpeners::FileRequest Request() const
    {
        DialogOpeners::FileRequest request;
        request.save = true;
        request.title = QStringLiteral("他形式で保存");
        request.folder = dir.path();
        request.filter = QStringLiteral("JPEG (*.JPG)");
        request.defaultSuffix = QStringLiteral("jpg");
        return request;
    }

    QTemporaryDir dir;
    std::vector<QString> messages;
    // Declared after messages, so it is destroyed first and its callback can't reach a list that
    // is already gone.
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};

} // namespace

// The text counts, not just its value: a blank before or after is allowed, but a leading zero, a
// sign, a decimal point or full-width digits are refused even where they spell 300. Both ends of
// the range, 50 and 600, are accepted.
TEST_F(SaveImageDialogTest, OnlyAPlainWholeNumberFromFiftyToSixHundredIsAccepted)
{
    struct Case
    {
        const char* typed;
        int accepted; // 0: refused
    };
    const Case cases[] = {
        {" 300", 300}, {"300 ", 300}, {"50", 50}, {"600", 600}, {"0300", 0},   {"300.0", 0},
        {"+300", 0},   {"", 0},       {"49", 0},  {"601", 0},   {"３００", 0}, {"-50", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        CSaveImageDialog dialog(nullptr, Request());
        // A file name is chosen each time, so the resolution alone decides the outcome.
        dialog.selectFile(dir.filePath(QStringLiteral("page.jpg")));
        dialog.show();
        dialog.ResolutionEdit()->setText(QString::fromUtf8(c.typed));
        dialog.accept();
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.m_nResolution, c.accepted);
            EXPECT_TRUE(messages.empty());
        } else {
            // Visibility is checked because QDialog's result is already 0, the value of Rejected,
            // before a dialog has finished.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.m_nResolution, CSaveImageDialog::kMinResolution);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], QStringLiteral("解像度は整数で50～600を入力してください。"));
        }
    }
}

TEST_F(SaveImageDialogTest, TheResolutionIsCheckedBeforeTheFileName)
{
    // No file name at all: the resolution's message comes first and the dialog stays.
    CSaveImageDialog dialog(nullptr, Request());
    dialog.show();
    dialog.ResolutionEdit()->setText(QStringLiteral("700"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // Exactly one message shows that the check stopped at the resolution.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SaveImageDialogTest, TheRowHoldsFourCharactersAndShowsTheRange)
{
    CSaveImageDialog dialog(nullptr, Request());
    dialog.show();
    EXPECT_EQ(dialog.RangeLabel()->text(), QStringLiteral("(50～600 DPI)"));
    EXPECT_TRUE(dialog.ResolutionEdit()->isVisible());
    dialog.ResolutionEdit()->clear();
    // Sent as key presses, as a user would type them; the fifth character is dropped.
    QTest::keyClicks(dialog.ResolutionEdit(), QStringLiteral("12345"));
    EXPECT_EQ(dialog.ResolutionEdit()->text(), QStringLiteral("1234"));
}

// The int is both input and output: its value fills the field when the dialog opens and takes the
// new resolution on acceptance. Cancelling gives an empty path and leaves it alone.
TEST_F(SaveImageDialogTest, TheOpenerGivesThePathAndTheResolutionOrNothing)
{
    const QString target = dir.filePath(QStringLiteral("out.jpg"));
    // Set up before Ask, which does not return until the dialog is closed. The callback runs while
    // Ask is waiting, so target is still alive.
    modaltest::WhenShown<QFileDialog>([&target](QFileDialog& shown) {
        auto& dialog = dynamic_cast<CSaveImageDialog&>(shown);
        EXPECT_EQ(dialog.ResolutionEdit()->text(), QStringLiteral("150"));
        dialog.selectFile(target);
        dialog.ResolutionEdit()->setText(QStringLiteral("360"));
        dialog.accept();
    });
    int dpi = 150;
    EXPECT_EQ(CSaveImageDialog::Ask(nullptr, Request(), &dpi), target);
    EXPECT_EQ(dpi, 360);

    modaltest::WhenShown<QFileDialog>([](QFileDialog& shown) { shown.reject(); });
    // A value unlike both 150 and 360, so a resolution left over from the first run would be
    // noticed.
    dpi = 200;
    EXPECT_TRUE(CSaveImageDialog::Ask(nullptr, Request(), &dpi).isEmpty());
    EXPECT_EQ(dpi, 200);
}
