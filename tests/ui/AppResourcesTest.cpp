/*
 * Checks what the resource functions hand out for numeric ids and names: menus, accelerators,
 * strings, icons, cursors and button pictures, along with the bars built from them. Expected ids,
 * texts and sizes stand here as literals, so a deliberate change to a resource has to be repeated
 * here. The tests share no state: each one loads what it needs, and several also ask for an
 * unknown id or name to pin down the empty or null answer. For menus the path is to build, list
 * the actions with CommandActions, then read each id with CommandIdOf. Widgets and pixmaps need a
 * running Qt application before the tests start.
 */
#include "ui/AppResources.h"
#include "ui/BitmapButton.h"
#include "ui/DecoBar.h"
#include "ui/EditBar.h"
#include "ui/HotBar.h"

#include <QAction>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(AppResources, MenusCarryCommandIdsAndStartDisabled)
{
    for (int menuId : {128, 131}) {
        QMenuBar bar;
        ASSERT_TRUE(BuildMenuBar(&bar, menuId)) << menuId;
        const QList<QAction*> actions = CommandActions(&bar);
        ASSERT_GT(actions.size(), 10) << menuId;
        for (QAction* action : actions) {
            EXPECT_GT(CommandIdOf(action), 0);
            // The builder leaves an action disabled, so a command stays unavailable until other
            // code enables it.
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            EXPECT_FALSE(action->text().isEmpty());
        }
    }
    QMenuBar layout;
    BuildMenuBar(&layout, 128);
    std::set<int> ids;
    for (QAction* action : CommandActions(&layout))
        ids.insert(CommandIdOf(action));
    // Only membership is tested, so commands may be added to the menu or moved within it without
    // breaking this list.
    for (int id : {57600, 32831, 33056, 32797, 32799, 32780, 32787, 32790, 32877, 32878, 32792, 33057})
        EXPECT_TRUE(ids.count(id)) << id;

    // The sheet view offers the export on its menu too.
    QMenuBar sheet;
    BuildMenuBar(&sheet, 131);
    std::set<int> sheetIds;
    for (QAction* action : CommandActions(&sheet))
        sheetIds.insert(CommandIdOf(action));
    EXPECT_TRUE(sheetIds.count(33057));

    QMenuBar missing;
    // The bar starts with a menu in it so that the last check proves a failed build empties the
    // bar; on a fresh bar it would pass even if nothing were cleared.
    missing.addMenu(QStringLiteral("x"));
    EXPECT_FALSE(BuildMenuBar(&missing, 9999));
    EXPECT_TRUE(missing.actions().isEmpty());
}

// Each command with a picture shows it in its menu once the menu opens, sub-menus included.
TEST(AppResources, MenuPicturesShowWhenTheMenuOpens)
{
    QMenuBar bar;
    ASSERT_TRUE(BuildMenuBar(&bar, 128));
    int pictured = 0;
    for (QAction* action : CommandActions(&bar)) {
        // The action's parent is the menu that holds it, so a command in a sub-menu opens that
        // sub-menu directly.
        auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr);
        // popup() emits aboutToShow and returns at once, whereas exec() would block the test until
        // the menu closed.
        menu->popup(QPoint(0, 0));
        menu->hide();
        const bool hasPicture = !CommandIcon(CommandIdOf(action)).isNull();
        // The comparison works both ways: a command without a picture must not show an icon
        // either.
        EXPECT_EQ(!action->icon().isNull(), hasPicture) << action->text().toStdString();
        pictured += hasPicture ? 1 : 0;
    }
    // If CommandIcon returned null for everything, the comparison above would hold with both sides
    // false; this count rules that out.
    EXPECT_GT(pictured, 10);
}

TEST(AppResources, ContextMenus)
{
    struct Case
    {
        int menuId;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {138, {32876, 57635, 57634, 57637}},
        {599, {33011, 33023, 33031, 32871}},
        {140, {57635, 57634, 32876, 32871}},
    };
    for (const Case& c : cases) {
        // With no parent passed in, the unique_ptr is the menu's only owner.
        std::unique_ptr<QMenu> menu(BuildPopupMenu(c.menuId, nullptr));
        ASSERT_TRUE(menu) << c.menuId;
        std::vector<int> ids;
        for (QAction* action : CommandActions(menu.get()))
            ids.push_back(CommandIdOf(action));
        // Comparing vectors fixes the order as well as the set, and a missing, extra or repeated
        // command fails.
        EXPECT_EQ(ids, c.commands) << c.menuId;
    }
    EXPECT_EQ(BuildPopupMenu(4242, nullptr), nullptr);
}

TEST(AppResources, AcceleratorTable)
{
    const QList<Accelerator> table = LoadAccelerators(128);
    ASSERT_FALSE(table.isEmpty());
    // Gives the command of the first row with this key, or 0 if no row has it; 0 is not among the
    // ids expected below.
    auto commandOf = [&](const QKeySequence& key) {
        for (const Accelerator& a : table) {
            if (a.key == key)
                return a.commandId;
        }
        return 0;
    };
    for (const Accelerator& a : table)
        EXPECT_FALSE(a.key.isEmpty()) << a.commandId;
    EXPECT_EQ(commandOf(QKeySequence(Qt::CTRL | Qt::Key_L)), 32231);
    EXPECT_EQ(commandOf(QKeySequence(Qt::Key_Escape)), 32768);
    EXPECT_EQ(commandOf(QKeySequence(Qt::SHIFT | Qt::Key_Delete)), 57635);
    EXPECT_EQ(commandOf(QKeySequence(Qt::ALT | Qt::Key_Backspace)), 57643);
    EXPECT_EQ(commandOf(QKeySequence(Qt::ALT | Qt::Key_Return)), 32871);
    // 131 builds a menu bar but has no accelerators, so an id valid for one kind of resource need
    // not exist for another.
    EXPECT_TRUE(LoadAccelerators(131).isEmpty());
}

TEST(AppResources, StringsAndTips)
{
    EXPECT_EQ(LoadResString(32943), QStringLiteral("文字"));
    EXPECT_EQ(LoadResString(32944), QStringLiteral("編集"));
    // A string of nothing but blanks must come back untrimmed, with all 17 spaces.
    EXPECT_EQ(LoadResString(32933), QString(17, QLatin1Char(' ')));
    EXPECT_EQ(LoadResString(33105),
              QStringLiteral("このアプリケーションを動作させるには､\n16ビットカラー以上の環境が必要です。"));
    EXPECT_EQ(CommandTip(32815), QStringLiteral("自由線"));
    EXPECT_EQ(CommandTip(32943), QStringLiteral("文字"));
    EXPECT_TRUE(LoadResString(1).isEmpty());
}

TEST(AppResources, TheTextsTheProgramShowsByStringIdAreInTheTable)
{
    struct Case
    {
        int id;
        const char* text;
    };
    for (const Case& c : {Case{32940, "ＭＳ 明朝"}, Case{32949, "この製品はWindowsXP以降でお使いください。"},
                          Case{33007, "Novar2.SFT"}, Case{33009, "用紙情報が読み込めませんでした。"},
                          Case{33012, "WEB.SFT"}, Case{33020, "用紙情報が保存できませんでした。"},
                          Case{33027, "DEFAULT.SFT"}, Case{33104, "イメージの取り込みに失敗しました。"},
                          Case{33237, "開く"}, Case{57344, "ペルノバ２"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadResString(c.id), QString::fromUtf8(c.text));
    }
}

TEST(AppResources, EveryBarPictureIsDrawnCrisplyAtBothRatios)
{
    std::vector<std::pair<std::span<const CToolButtonBar::ButtonRow>, QSize>> tables{
        {CEditBar::ButtonTable(), QSize(77, 25)}, {CDecoBar::ButtonTable(), QSize(25, 24)}};
    for (const auto& [rows, size] : tables) {
        for (const CToolButtonBar::ButtonRow& row : rows) {
            for (int id : row.pictures) {
                // The size asked for is logical, while QPixmap::size() counts device pixels: 77 x
                // 25 at ratio 2.0 must give 154 x 50.
                for (qreal ratio : {1.0, 2.0}) {
                    const QPixmap picture = LoadBarBitmap(id, size, ratio);
                    ASSERT_FALSE(picture.isNull()) << id;
                    EXPECT_EQ(picture.size(), size * ratio) << id;
                }
            }
        }
    }
    for (int id = 3342; id < 3357; ++id)
        EXPECT_FALSE(LoadBarBitmap(id, QSize(25, 24), 1.0).isNull()) << id;
    // Each state of a button looks different, and the symbols of two commands differ.
    const QImage normal = LoadBarBitmap(3177, QSize(25, 24), 1.0).toImage();
    // Ids 3178 to 3181 are each compared with 3177, not with one another.
    for (int state = 1; state < 5; ++state)
        EXPECT_NE(LoadBarBitmap(3177 + state, QSize(25, 24), 1.0).toImage(), normal) << state;
    EXPECT_NE(LoadBarBitmap(3182, QSize(25, 24), 1.0).toImage(), normal);
}

TEST(AppResources, DialogIconsAreTheTextBarAlignmentsAndOurJoins)
{
    const auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(24, 24), 1.0).toImage(); };
    // 811, 813, 772, 812: left, centre, right, justify as the text bar's alignment commands show them.
    const std::pair<int, int> alignments[] = {{811, 32867}, {813, 32868}, {772, 32869}, {812, 32870}};
    for (const auto& [icon, command] : alignments) {
        ASSERT_FALSE(LoadAppIcon(icon).isNull()) << icon;
        EXPECT_EQ(LoadAppIcon(icon).availableSizes().front(), QSize(24, 24)) << icon;
        // QImage equality also compares the pixel format, so both sides are brought to ARGB32
        // first; otherwise identical pictures could count as different.
        EXPECT_EQ(picture(LoadAppIcon(icon)).convertToFormat(QImage::Format_ARGB32),
                  picture(CommandIcon(command)).convertToFormat(QImage::Format_ARGB32))
            << icon;
    }
    std::set<QString> joins;
    for (int icon : {814, 815, 816}) {
        const QImage image = picture(LoadAppIcon(icon));
        ASSERT_FALSE(image.isNull()) << icon;
        // QImage has no ordering, so its raw bytes become a string that a set can hold; equal
        // pictures collapse into one entry.
        joins.insert(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()).toBase64()));
    }
    EXPECT_EQ(joins.size(), 3u); // round, mitred and bevelled corners differ
    EXPECT_TRUE(LoadAppIcon(810).isNull());
    EXPECT_TRUE(LoadAppIcon(0).isNull());
}

TEST(AppResources, ThePaletteButtonIsPressedDownAndRight)
{
    const QImage up = LoadNamedBitmap(QStringLiteral("PALETTEU"), QSize(72, 22), 1.0).toImage();
    const QImage down = LoadNamedBitmap(QStringLiteral("PALETTED"), QSize(72, 22), 1.0).toImage();
    ASSERT_FALSE(up.isNull());
    ASSERT_FALSE(down.isNull());
    EXPECT_EQ(up.size(), QSize(72, 22));
    // The first cell's red: its top-left corner moves by one pixel each way when pressed.
    const auto firstRed = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    return QPoint(x, y);
            }
        }
        return QPoint(-1, -1);
    };
    // Without this check, a missing red in the first picture would give (-1, -1), and a red at (0,
    // 0) in the second would then pass as a shift by one.
    ASSERT_NE(firstRed(up), QPoint(-1, -1));
    EXPECT_EQ(firstRed(down), firstRed(up) + QPoint(1, 1));
    CBitmapButton button;
    // The button takes the base name, without the state letter used in the loads above.
    EXPECT_TRUE(button.LoadBitmaps(QStringLiteral("PALETTE"), QSize(72, 22)));
    EXPECT_TRUE(LoadNamedBitmap(QStringLiteral("PALETTEQ"), QSize(72, 22), 1.0).isNull());
}

TEST(AppResources, EveryMenuTextHasItsGlyphsInTheJapaneseFace)
{
    const QString family = QStringLiteral("IPAPGothic");
    // Without the family, Qt would substitute another font and the metrics would describe that
    // one, so the test is skipped.
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << "the IPA faces are not installed";
    const QFontMetrics metrics{QFont(family)};
    QStringList texts;
    for (int menuId : {128, 131, 138, 140, 599}) {
        QMenuBar bar;
        if (BuildMenuBar(&bar, menuId)) {
            // Titles of the top-level menus come from the bar itself; the commands inside them are
            // collected separately below.
            for (QAction* action : bar.actions())
                texts << action->text();
            for (QAction* action : CommandActions(&bar))
                texts << action->text();
        }
    }
    for (int id : {33024, 33025, 33026, 33105, 32943, 32944, 59142})
        texts << LoadResString(id);
    for (const QString& text : texts) {
        // Going through UCS-4 keeps a character outside the basic plane as one code point instead
        // of two surrogates.
        for (char32_t c : text.toUcs4()) {
            // Tabs and line breaks only control layout and need no glyph.
            if (c != U'\t' && c != U'\n') {
                EXPECT_TRUE(metrics.inFontUcs4(c)) << text.toStdString() << " U+" << std::hex << unsigned(c);
            }
        }
    }
}

TEST(AppResources, CursorsAreOurPictures)
{
    for (AppCursor cursor : {AppCursor::Hand, AppCursor::Grab, AppCursor::ZoomIn, AppCursor::ZoomOut}) {
        const QCursor loaded = LoadAppCursor(cursor);
        // A stock cursor would report its own shape here and carry no pixmap.
        EXPECT_EQ(loaded.shape(), Qt::BitmapCursor);
        EXPECT_FALSE(loaded.pixmap().isNull());
    }
}

TEST(HotBar, ThirteenPictureButtonsInARow)
{
    CHotBar bar;
    ASSERT_TRUE(bar.Create());
    // One pixel on the left, then 13 steps of 73, each a 72-pixel button and a one-pixel gap: 950
    // wide. In height, 3 above and 38 of button leave 1 below.
    EXPECT_EQ(bar.sizeHint(), QSize(1 + 73 * 13, 42));
    int i = 0;
    for (const CHotBar::Entry& entry : CHotBar::Entries()) {
        CBitmapButton* button = bar.GetButton(entry.commandId);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->HasPictures()) << entry.name;
        // Buttons must follow the order of Entries(): the first starts at x = 1, the second at 74,
        // the third at 147.
        EXPECT_EQ(button->geometry(), QRect(1 + 73 * i, 3, 72, 38)) << entry.name;
        ++i;
    }
    EXPECT_EQ(bar.GetButton(1), nullptr);
    for (const char* kind : {"U", "D", "X"})
        EXPECT_FALSE(
            LoadNamedBitmap(QStringLiteral("HB_SAVE") + QLatin1String(kind), QSize(72, 38), 2.0).isNull());
    // Both parts of the name must be known: here the final letter is wrong, in the next check the
    // picture's name.
    EXPECT_TRUE(LoadNamedBitmap(QStringLiteral("HB_SAVEQ"), QSize(72, 38), 1.0).isNull());
    EXPECT_TRUE(LoadNamedBitmap(QStringLiteral("HB_NONEU"), QSize(72, 38), 1.0).isNull());
}

TEST(AppResources, EveryNamedButtonPictureShowsASymbolOfItsOwn)
{
    // The opening dialog's New, Open and Exit share no symbol with the hot bar's commands.
    const char* names[] = {"HB_TEXT", "HB_ILLUST", "HB_PHOTO",  "HB_BACK",  "HB_QR",   "HB_PROPERTY",
                           "HB_UNDO", "HB_REDO",   "HB_CHANGE", "HB_COPY",  "HB_GRID", "HB_PRINT",
                           "HB_SAVE", "OPEN_NEW",  "OPEN_FILE", "OPEN_EXIT"};
    const QSize size(130, 110);
    // The symbol stands centred in the top 24 pixels, above the caption.
    const QRect symbolArea((size.width() - 22) / 2, 2, 22, 22);
    std::vector<QImage> symbols;
    for (const char* name : names) {
        const QPixmap picture = LoadNamedBitmap(QLatin1String(name) + QLatin1Char('U'), size, 1.0);
        ASSERT_FALSE(picture.isNull()) << name;
        // Only the symbol is kept, since differing captions would make two pictures unequal even
        // with the same symbol. The images stay in step with names, which the messages below rely
        // on.
        symbols.push_back(picture.toImage().copy(symbolArea));
    }
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        // Starting at i + 1 compares each pair once and no picture with itself: 120 pairs for 16
        // names.
        for (std::size_t j = i + 1; j < symbols.size(); ++j)
            EXPECT_NE(symbols[i], symbols[j]) << names[i] << " and " << names[j];
    }
}

} // namespace
