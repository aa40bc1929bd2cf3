// Qt's own dialogs in Japanese, installed as the program installs them before its first window.
#include "ui/QtTranslations.h"

#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QStringList ButtonTexts(const QWidget& window)
{
    QStringList texts;
    for (const QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons())
            texts << button->text();
    }
    texts.sort();
    return texts;
}

QStringList LabelTexts(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST(QtTranslations, TheSaveDialogAndAYesNoQuestionSpeakJapanese)
{
    const std::unique_ptr<QTranslator> japanese =
        InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(japanese, nullptr) << "Qt's translations are not installed (scripts/setup)";

    QStringList question;
    modaltest::WhenShown<QMessageBox>([&](QMessageBox& box) {
        question = ButtonTexts(box);
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(DialogOpeners::AskYesNo(nullptr, QStringLiteral("用紙を変更していいですか？")));
    EXPECT_EQ(question, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));

    QStringList buttons;
    QStringList labels;
    modaltest::WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        buttons = ButtonTexts(dialog);
        labels = LabelTexts(dialog);
        dialog.reject();
    });
    DialogOpeners::FileRequest request;
    request.save = true;
    request.filter = QStringLiteral("ペルノバ２形式(*.pv2)");
    EXPECT_TRUE(DialogOpeners::AskFileName(nullptr, request).isEmpty());
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存(&S)")}));
    EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名(&N):")))
        << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("File &name:")));
}

TEST(QtTranslations, GoneWithTheTranslatorAndAbsentForALanguageWithoutACatalogue)
{
    {
        const std::unique_ptr<QTranslator> japanese = InstallQtTranslations(QLocale(QLocale::Japanese));
        ASSERT_NE(japanese, nullptr);
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(InstallQtTranslations(QLocale(QLocale::Swahili, QLocale::Kenya)), nullptr);
}

} // namespace
