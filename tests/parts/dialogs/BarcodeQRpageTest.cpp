// The QR page in its sheet, run the way the insert and properties commands run it.
#include "parts/KxQRcodeParts.h"
#include "parts/QrPartsTestSupport.h"
#include "parts/dialogs/BarcodeQRpage.h"
#include "ui/DialogOpeners.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

using P = QRCODE_PARAM;
using qrtest::Sjis;

// First line of the message for a payload that does not fit. It ends in a line break because the
// reason follows on a second line.
const QString kTooLarge = QStringLiteral("指定されたサイズに収まりません。\n");

// Runs the real page in a real sheet over records the fixture owns, with a recording control in
// place of the encoder. A test sets up param, setting or m_services first, then calls Open, drives
// the widgets and looks at the records and the captured messages.
class BarcodeQRpageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_services.control = &m_control;
        // The insert command's records.
        setting.sizePreset = 1;
        setting.quietZone = 4;
        m_before = param;
    }

    // The sheet "QRｺｰﾄﾞ" without Apply, the page on the caller's records, shown.
    void Open()
    {
        // The page gets pointers, not copies, so OK writes straight into the fixture's records.
        // They are set before the sheet is shown, since the controls are filled from them.
        page.m_pSetting = &setting;
        page.m_pParam = &param;
        sheet.SetNoApply(true);
        sheet.AddPage(&page);
        sheet.show();
        // Taken again here because a test may fill param between SetUp and Open, as the mail test
        // does; RecordsUnchanged then compares with the state at opening.
        m_before = param;
        m_settingBefore = setting;
    }

    void Type(QLineEdit* edit, const char* utf8)
    {
        // Both ways of entering text below add at the cursor, so the old text has to go first.
        edit->clear();
        // Typing goes through the key events for ASCII; other characters arrive as an input method's.
        const QString text = QString::fromUtf8(utf8);
        // One character outside ASCII sends the whole text through insert, so a mixed text is not
        // split between the two ways.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    void ClickOk() { QTest::mouseClick(sheet.OkButton(), Qt::LeftButton); }

    // Compares the records with the copies from Open. The setting is compared as raw bytes, so a
    // field added to QRCODE_SETTING is covered by itself, while one added to QRCODE_PARAM needs
    // its own comparison here.
    bool RecordsUnchanged() const
    {
        for (int i = 0; i < P::kStringCount; ++i) {
            if (param.strings[i] != m_before.strings[i])
                return false;
        }
        return param.kind == m_before.kind && param.purpose == m_before.purpose &&
               std::memcmp(&setting, &m_settingBefore, sizeof setting) == 0;
    }

    // Declaration order matters: m_tmp is built from the path of m_dir, so the directory has to
    // exist first and is removed last.
    QTemporaryDir m_dir;
    qrtest::TempDirScope m_tmp{m_dir.path().toStdString()};
    qrtest::QrServices m_services;
    qrtest::RecordingControl m_control;
    std::vector<QString> messages;
    // Declared after messages, so the opener that appends to the vector is gone before the vector
    // is destroyed.
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    QRCODE_SETTING setting;
    QRCODE_PARAM param;
    CBarcodeQRpage page;
    CPropertySheet sheet{QStringLiteral("QRｺｰﾄﾞ")};

private:
    QRCODE_PARAM m_before;
    QRCODE_SETTING m_settingBefore;
};

} // namespace

TEST_F(BarcodeQRpageTest, GeneralPurposeForcesTheTextKindAndDisablesTheOthers)
{
    Open();
    EXPECT_TRUE(page.FieldEdit(P::kName)->isVisible());
    page.PurposeRadio(P::kPurposeGeneral)->click();
    EXPECT_TRUE(page.KindRadio(P::kKindText)->isChecked());
    // The radios are disabled, not just unchecked, so with this purpose the kind can't be changed
    // by a click.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_FALSE(page.KindRadio(kind)->isEnabled()) << kind;
    EXPECT_TRUE(page.TextEdit()->isVisible());
    EXPECT_FALSE(page.FieldEdit(P::kName)->isVisible());
    EXPECT_EQ(page.RowLabel(0)->text(), QStringLiteral("テキスト"));
    // Going back to a carrier's purpose must enable the kinds again; the general purpose may not
    // leave them locked.
    page.PurposeRadio(P::kPurposeSoftbank)->click();
    EXPECT_TRUE(page.KindRadio(P::kKindAddress)->isEnabled());
}

TEST_F(BarcodeQRpageTest, TheLargePresetSetsItsModuleVersionAndLevel)
{
    Open();
    EXPECT_FALSE(page.VersionCombo()->isEnabled());
    // Nothing has been typed yet, and the page shows the preset's own figures. The auto-fit test
    // below types a payload first and gets others.
    page.SizeCombo()->setCurrentIndex(2);
    // The combo's index 7 is version 8, and a QR symbol has 17 + 4 x version modules a side: 17 +
    // 32 = 49, and 49 x 0.52 = 25.48 mm.
    EXPECT_EQ(page.SizeText()->text(), QStringLiteral("25.48 × 25.48 mm"));
    EXPECT_EQ(page.ModuleSizeEdit()->text(), QStringLiteral("0.52"));
    EXPECT_EQ(page.VersionCombo()->currentIndex(), 7);
    EXPECT_EQ(page.LevelCombo()->currentIndex(), 1);
    // Index 3 leaves the version to the user. The module size of the preset chosen before stays at
    // 0.52, which the size expected below relies on.
    page.SizeCombo()->setCurrentIndex(3);
    EXPECT_TRUE(page.VersionCombo()->isEnabled());
    page.VersionCombo()->setCurrentIndex(0);
    EXPECT_EQ(page.SizeText()->text(), QStringLiteral("10.92 × 10.92 mm")); // 0.52 x 21
}

// Changes the size twice, once with the address fields filled and once with the general text. A
// preset may set its own figures, such as the module size, but must leave the payload, the
// purpose, the margin settings and auto-fit as the user put them.
TEST_F(BarcodeQRpageTest, ChangingTheSizeKeepsWhatWasTyped)
{
    Open();
    Type(page.FieldEdit(P::kName), "abc");
    page.WhiteMarginCheck()->setChecked(true);
    page.QuietZoneCombo()->setCurrentIndex(2);
    // With auto-fit off the page shows the preset's figures and not fitted ones, so the 0.38
    // expected for preset 0 below does not depend on the text.
    page.AutoFitCheck()->setChecked(false);
    page.SizeCombo()->setCurrentIndex(2);
    EXPECT_EQ(page.FieldEdit(P::kName)->text(), QStringLiteral("abc"));
    EXPECT_TRUE(page.WhiteMarginCheck()->isChecked());
    EXPECT_EQ(page.QuietZoneCombo()->currentIndex(), 2);
    EXPECT_FALSE(page.AutoFitCheck()->isChecked());

    page.PurposeRadio(P::kPurposeGeneral)->click();
    QTest::keyClicks(page.TextEdit(), QStringLiteral("hello"));
    page.SizeCombo()->setCurrentIndex(0);
    EXPECT_TRUE(page.PurposeRadio(P::kPurposeGeneral)->isChecked());
    EXPECT_EQ(page.TextEdit()->toPlainText(), QStringLiteral("hello"));
    EXPECT_EQ(page.ModuleSizeEdit()->text(), QStringLiteral("0.38"));
    ClickOk();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(param.strings[P::kText], "hello");
    EXPECT_EQ(setting.sizePreset, 0);
    // The record holds the zone's width, not the combo's index: index 2 is stored as 6, and the 4
    // from SetUp is replaced.
    EXPECT_EQ(setting.quietZone, 6);
    EXPECT_EQ(setting.whiteMargin, 1);
}

TEST_F(BarcodeQRpageTest, TheUpDownStepsTheModuleSizeWithinItsRange)
{
    Open();
    page.SizeCombo()->setCurrentIndex(3);
    // A step starts from the text in the edit and moves it by 0.01. From 0.36 the first step down
    // reaches the lower limit 0.35 and the second changes nothing; from 0.99 the same happens at
    // 1.00.
    page.ModuleSizeEdit()->setText(QStringLiteral("0.36"));
    page.ModuleSizeUpDown()->stepDown();
    EXPECT_EQ(page.ModuleSizeEdit()->text(), QStringLiteral("0.35"));
    page.ModuleSizeUpDown()->stepDown();
    EXPECT_EQ(page.ModuleSizeEdit()->text(), QStringLiteral("0.35"));
    page.ModuleSizeEdit()->setText(QStringLiteral("0.99"));
    page.ModuleSizeUpDown()->stepUp();
    page.ModuleSizeUpDown()->stepUp();
    EXPECT_EQ(page.ModuleSizeEdit()->text(), QStringLiteral("1.00"));
    // The module size lives in the edit. The up-down's own value is 50 here, not 100, so it can't
    // be read as the size.
    EXPECT_EQ(page.ModuleSizeUpDown()->value(), 50);
}

TEST_F(BarcodeQRpageTest, RefusedFieldsShowTheirMessageAndKeepThePage)
{
    Open();
    // A change of size reloads the edits from the records, so it comes first.
    page.SizeCombo()->setCurrentIndex(3);
    // The valid name and reading leave each case with a single thing to refuse, which the count of
    // one message below depends on.
    Type(page.FieldEdit(P::kName), "A");
    Type(page.FieldEdit(P::kReading), "B");
    // Each row breaks one rule. "01" is one character short of the minimum of three; "012" just
    // meets it, so 0.34, a hundredth below the smallest module size, is what gets refused; in the
    // last row the "<" in the address is.
    const struct
    {
        int field;
        const char* text;
        const char* module;
        const char* message;
    } cases[] = {
        {P::kTel1, "01", "0.38", "電話番号1は3桁～36桁で指定して下さい。"},
        {P::kTel1, "012", "0.34", "セルサイズは0.35から1.00の間で指定して下さい"},
        {P::kMail1, "a<b@c", "0.38", "メールアドレス1に不正な文字があります。"},
    };
    for (const auto& c : cases) {
        messages.clear();
        // The valid number goes in before the case's own field, so a number refused in an earlier
        // row can't stop a later one. When the case is about this same edit, the second Type
        // replaces it.
        Type(page.FieldEdit(P::kTel1), "012");
        Type(page.FieldEdit(c.field), c.text);
        page.ModuleSizeEdit()->setText(QString::fromUtf8(c.module));
        ClickOk();
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0], QString::fromUtf8(c.message));
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(RecordsUnchanged());
        // A refused address left in the edit would be refused again in a row added after it.
        page.FieldEdit(P::kMail1)->clear();
    }
    // The fields are checked before the control is put to work, so a refused OK does not reach the
    // encoder.
    EXPECT_EQ(m_control.files, 0);
}

TEST_F(BarcodeQRpageTest, APayloadTooLongShowsTheControlsMessage)
{
    Open();
    page.PurposeRadio(P::kPurposeGeneral)->click();
    // Lower-case letters need byte mode, where the largest QR symbol, version 40 at level L, holds
    // 2953 bytes; 8000 is beyond any version and level. The fields pass their own checks, so the
    // refusal comes from encoding, and the records must still be untouched then.
    page.TextEdit()->setPlainText(QString(8000, QLatin1Char('x')));
    ClickOk();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], kTooLarge + QStringLiteral("文字数がオーバーです。"));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(RecordsUnchanged());
}

TEST_F(BarcodeQRpageTest, OkWritesTheRecordsOnceTheControlEncodes)
{
    Open();
    Type(page.FieldEdit(P::kName), "表計算");
    Type(page.FieldEdit(P::kReading), "ﾋｮｳ");
    Type(page.FieldEdit(P::kTel1), "012-345");
    page.WhiteMarginCheck()->setChecked(true);
    const int shownVersion = page.VersionCombo()->currentIndex() + 1;
    // Opening and typing may already have used the control, so the test looks at the difference:
    // OK itself has to account for exactly one.
    const int files = m_control.files;
    ClickOk();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(sheet.isVisible());
    // The edits hold Unicode, the records Shift-JIS bytes. The telephone number is plain ASCII,
    // which is the same in both.
    EXPECT_EQ(param.strings[P::kName], Sjis("表計算"));
    EXPECT_EQ(param.strings[P::kTel1], "012-345");
    EXPECT_EQ(setting.whiteMargin, 1);
    // The combo counts from 0 and the record from 1. The version stored is the one the page
    // showed, so OK does not silently pick another.
    EXPECT_EQ(setting.version, shownVersion);
    EXPECT_EQ(m_control.files - files, 1);
}

// With a preset size and auto-fit the page shows the version, module size and symbol size the part is
// drawn with once its frame fits the symbol, not the preset's figures.
TEST_F(BarcodeQRpageTest, WithAutoFitThePageShowsWhatIsDrawn)
{
    Open();
    Type(page.FieldEdit(P::kName), "表計算");
    Type(page.FieldEdit(P::kReading), "ﾋｮｳ");
    Type(page.FieldEdit(P::kTel1), "012-345");
    page.SizeCombo()->setCurrentIndex(2);
    ASSERT_TRUE(page.AutoFitCheck()->isChecked());
    // The figures are read before OK, since the rest of the test compares the drawn part with what
    // the user saw.
    const int shownVersion = page.VersionCombo()->currentIndex() + 1;
    const QString shownModule = page.ModuleSizeEdit()->text();
    const QString shownSize = page.SizeText()->text();
    // The preset stands for version 8 with modules of 0.52 mm. This short payload needs a smaller
    // version, and the module size changes with it.
    EXPECT_LT(shownVersion, 8);
    EXPECT_NE(shownModule, QStringLiteral("0.52"));
    ClickOk();
    ASSERT_TRUE(messages.empty());

    // The view fits the part's frame to the symbol, then draws it.
    m_services.mainWindow = true;
    CKxQRcodeParts part;
    // The part starts from the records OK has written, as an inserted part would, not from the
    // page's widgets.
    part.GetSetting() = setting;
    part.GetParam() = param;
    const DPoint corners[2] = {{0, 0}, {10, 10}};
    part.SetStoredPoints(corners, 2);
    // The frame has to be in its final square shape before Draw. The part's setting is read again
    // only after that, so the comparison is with what was drawn.
    part.RecalcRotated();
    part.MakeSquare();
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    part.Draw(dc, nullptr);
    EXPECT_EQ(part.GetSetting().version, shownVersion);
    // Both sides are compared as text with two decimals, as the page shows them, so differences in
    // later digits don't count.
    EXPECT_EQ(QString::asprintf("%.2f", part.GetSetting().moduleSize), shownModule);
    // GetSymbolSize counts in tenths of a millimetre and the page in millimetres: 254.8 would read
    // 25.48.
    const double side = CKxQRcodeParts::GetSymbolSize(part.GetSetting(), false) / 10;
    EXPECT_EQ(QString::asprintf("%.2f × %.2f mm", side, side), shownSize);
    EXPECT_EQ(m_control.draws, 1);
}

TEST_F(BarcodeQRpageTest, WithoutAControlOkShowsTheMissingControlMessageAndStays)
{
    // Takes out the control that SetUp put in. The payload is valid, so its absence is the one
    // thing left to refuse.
    m_services.control = nullptr;
    Open();
    page.PurposeRadio(P::kPurposeGeneral)->click();
    page.TextEdit()->setPlainText(QStringLiteral("abc"));
    ClickOk();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("QRmakerのコントロール")));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(RecordsUnchanged());
}

TEST_F(BarcodeQRpageTest, AMailCodeReopensWithItsSubjectAndBody)
{
    // Set before Open, because the page takes its kind and texts from the records when it is
    // shown. The subject and body are Shift-JIS here and must come back as Unicode.
    param.kind = P::kKindMail;
    param.strings[P::kRecipient] = "a@b";
    param.strings[P::kSubject] = Sjis("件名");
    param.strings[P::kBody] = Sjis("本文");
    Open();
    EXPECT_TRUE(page.KindRadio(P::kKindMail)->isChecked());
    EXPECT_TRUE(page.FieldEdit(P::kSubject)->isVisible());
    EXPECT_EQ(page.FieldEdit(P::kSubject)->text(), QStringLiteral("件名"));
    EXPECT_TRUE(page.FieldEdit(P::kBody)->isVisible());
    EXPECT_EQ(page.FieldEdit(P::kBody)->text(), QStringLiteral("本文"));
    EXPECT_FALSE(page.FieldEdit(P::kReading)->isVisible());
    // The row labels are shared between the kinds and change their text: here row 1 names the
    // subject, and the edit for the reading is hidden.
    EXPECT_EQ(page.RowLabel(1)->text(), QStringLiteral("件名"));
}

TEST_F(BarcodeQRpageTest, CancelLeavesTheCallersRecords)
{
    Open();
    // Touches a text, the size and the kind. The page must keep such changes in its widgets until
    // OK, as the caller's records would otherwise differ after Cancel.
    Type(page.FieldEdit(P::kName), "x");
    page.SizeCombo()->setCurrentIndex(2);
    page.KindRadio(P::kKindMail)->click();
    QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(RecordsUnchanged());
}
