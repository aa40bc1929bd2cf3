// Qt's own dialogs in Japanese, installed as the program installs them before its first window.
#include "ui/QtTranslations.h"

#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Gathers the captions of the buttons in each QDialogButtonBox under the window. The list comes
// back sorted, because the order in which a box lays out its buttons depends on the platform's
// style.
QStringList ButtonTexts(const QWidget& window)
{
    QStringList texts;
    for (const QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons())
            texts << button->text();
    }
    // QStringList::sort compares by code point here, so the expected lists below start with い
    // before は and キ before 保.
    texts.sort();
    return texts;
}

// The labels stay in child order, since the callers search the list for a text or join it and
// never compare it as a whole.
QStringList LabelTexts(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST(QtTranslations, TheSaveDialogAndAYesNoQuestionSpeakJapanese)
{
    // The translator serves only while this object lives: destroying a QTranslator takes it out of
    // the application. It is therefore held in a local until the last check, not dropped after the
    // null test.
    const std::unique_ptr<QTranslator> japanese =
        InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(japanese, nullptr) << "Qt's translations are not installed (scripts/setup)";

    QStringList question;
    // The handler has to be set before the question is asked, because AskYesNo returns only once
    // its box is answered. It reads the captions while the box is still open, then clicks No,
    // which gives the false expected below.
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
        // Rejecting ends the modal call with an empty file name. The texts must be copied out
        // before this, as the dialog is not available after AskFileName returns.
        dialog.reject();
    });
    DialogOpeners::FileRequest request;
    request.save = true;
    request.filter = QStringLiteral("ペルノバ２形式(*.pv2)");
    EXPECT_TRUE(DialogOpeners::AskFileName(nullptr, request).isEmpty());
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存(&S)")}));
    EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名(&N):")))
        << labels.join(QLatin1Char('|')).toStdString();
    // The Japanese label alone would not show that the English one was replaced, so its absence is
    // checked as well.
    EXPECT_FALSE(labels.contains(QStringLiteral("File &name:")));
}

// The file list of the save dialog: a folder's type reads in Japanese, and a file's size shows whole in
// its column.
TEST(QtTranslations, TheFileListNamesAFolderInJapaneseAndShowsSizesWhole)
{
    const std::unique_ptr<QTranslator> japanese =
        InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(japanese, nullptr);
    // Removes itself with its contents at the end of the test, so the folder and the file made
    // below leave nothing behind.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("写真")));
    QFile file(dir.filePath(QStringLiteral("チラシ.pv2")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 43520 bytes are 42.5 × 1024, so the size has a fractional part and its text is longer than
    // that of a round number.
    file.write(QByteArray(43520, 'x'));
    file.close();

    QString folderType;
    QString size;
    // Pixels left over in the size column once the text and its margins are taken off; negative
    // means the text is cut short.
    int sizeRoom = 0;
    modaltest::WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        // Only the detail view has the size and type columns read below; the list view shows names
        // alone.
        dialog.setViewMode(QFileDialog::Detail);
        // Qt's own dialog names its detail view "treeView". Without one the dialog must still be
        // closed, or the modal call would never return; the texts then stay empty and the checks
        // at the end fail.
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view) {
            dialog.reject();
            return;
        }
        // Finds the row by its name in column 0 and returns the text of another column of it: 1 is
        // the size, 2 the type. The root and the rows are read afresh on each call because the
        // model fills while the dialog is open. A name not listed yet gives an empty text.
        const auto text = [view](const QString& name, int column) {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                if (view->model()->index(row, 0, root).data().toString() == name)
                    return view->model()->index(row, column, root).data().toString();
            }
            return QString();
        };
        // The file system model reads the folder in the background, so the rows may arrive after
        // the dialog is shown. The wait lasts at most five seconds and its result is not used: a
        // timeout leaves an empty text for the checks after the dialog.
        QTest::qWaitFor(
            [&] {
                return !text(QStringLiteral("写真"), 2).isEmpty() &&
                       !text(QStringLiteral("チラシ.pv2"), 1).isEmpty();
            },
            5000);
        folderType = text(QStringLiteral("写真"), 2);
        size = text(QStringLiteral("チラシ.pv2"), 1);
        // An item's text is drawn inside the style's focus margin plus one pixel on both sides.
        // With a style margin of 2 that is 3 a side, so 6 pixels of the column are not available
        // to the text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        sizeRoom = view->columnWidth(1) - 2 * margin - QFontMetrics(view->font()).horizontalAdvance(size);
        dialog.reject();
    });
    DialogOpeners::FileRequest request;
    request.save = true;
    request.folder = dir.path();
    request.filter = QStringLiteral("ペルノバ２形式(*.pv2)");
    EXPECT_TRUE(DialogOpeners::AskFileName(nullptr, request).isEmpty());
    EXPECT_EQ(folderType, QStringLiteral("フォルダ"));
    // An empty size would measure zero pixels and could pass the width check, so it has to be
    // ruled out first.
    ASSERT_FALSE(size.isEmpty());
    EXPECT_GE(sizeRoom, 0) << size.toStdString();
}

// The program writes 「フォルダ」: every text of Qt's file dialog a user can meet, on its buttons, labels,
// tips, menus, column heads and in the type of a listed folder, writes it the same way.
TEST(QtTranslations, TheFileDialogWritesFolderAsTheProgramDoes)
{
    const std::unique_ptr<QTranslator> japanese =
        InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    // The other tests fail without the catalogue; this one is skipped, since English texts say
    // nothing about how the word is spelt.
    if (!japanese)
        GTEST_SKIP() << "Qt's Japanese catalogue is not installed, so Qt's texts stay English";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("写真")));

    QStringList texts;
    modaltest::WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setViewMode(QFileDialog::Detail);
        // Tool tips and "What's This?" texts are taken from all child widgets, hidden ones too, as
        // findChildren does not look at visibility.
        for (const QWidget* widget : dialog.findChildren<QWidget*>())
            texts << widget->toolTip() << widget->whatsThis();
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            texts << button->text();
        for (const QAction* action : dialog.findChildren<QAction*>())
            texts << action->text() << action->toolTip();
        texts << LabelTexts(dialog);
        if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            const QAbstractItemModel* model = view->model();
            // Column heads belong to the model and not to any child widget, so the searches above
            // do not reach them.
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                texts << model->headerData(column, Qt::Horizontal).toString();
            // The type of the listed folder comes from the model too, and it stays empty until the
            // background reading has delivered the row. Hence the wait before it is added to the
            // texts.
            const auto folderType = [&] {
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex name = model->index(row, 0, view->rootIndex());
                    if (name.data().toString() == QStringLiteral("写真"))
                        return model->index(row, 2, view->rootIndex()).data().toString();
                }
                return QString();
            };
            QTest::qWaitFor([&] { return !folderType().isEmpty(); }, 5000);
            texts << folderType();
        }
        dialog.reject();
    });
    DialogOpeners::FileRequest request;
    request.save = true;
    request.folder = dir.path();
    request.filter = QStringLiteral("ペルノバ２形式(*.pv2)");
    EXPECT_TRUE(DialogOpeners::AskFileName(nullptr, request).isEmpty());
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("フォルダ"))) << all.toStdString();
    // The long form begins with the short one, so the check above would accept 「フォルダー」 too. This
    // one turns it down anywhere in the joined texts.
    EXPECT_FALSE(all.contains(QStringLiteral("フォルダー"))) << all.toStdString();
    // Looks for one whole text in the list, mnemonic included, where the two checks above search
    // inside the joined string.
    EXPECT_TRUE(texts.contains(QStringLiteral("新しいフォルダ(&N)"))) << all.toStdString();
}

TEST(QtTranslations, GoneWithTheTranslatorAndAbsentForALanguageWithoutACatalogue)
{
    {
        // The inner block ends the translator's life before the outer checks run.
        const std::unique_ptr<QTranslator> japanese = InstallQtTranslations(QLocale(QLocale::Japanese));
        ASSERT_NE(japanese, nullptr);
        // translate() gives back its source text when no installed translator knows it, so a
        // result other than "Cancel" proves that the catalogue is in use, without fixing its
        // wording.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // A language without a catalogue gives a null pointer, not an empty translator, which is what
    // lets callers test for it.
    EXPECT_EQ(InstallQtTranslations(QLocale(QLocale::Swahili, QLocale::Kenya)), nullptr);
}

} // namespace
