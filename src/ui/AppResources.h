#pragma once

#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QString>

class QAction;
class QCursor;
class QIcon;
class QMenu;
class QMenuBar;
class QWidget;

// The program's own resources: the string table, the menus, the accelerator table, and the pictures
// of bars, menus and cursors, all drawn by us and built into the program.

// A string of the table; empty when the id has none.
QString LoadResString(int id);
// A command's tool tip: the part of its string after "\n", else the whole string; empty without one.
QString CommandTip(int commandId);
// A command's prompt for the status bar: the part of its string before "\n", else the whole string.
QString CommandPrompt(int commandId);

// Fills a menu bar from a menu (128 the layout view, 131 the sheet-tab view). Every item's action
// carries its command id and its prompt (the status bar shows it while the item is hovered) and starts
// disabled, so that commands nobody handles stay disabled.
// False, with the bar emptied, for a menu that does not exist.
bool BuildMenuBar(QMenuBar* bar, int menuId);
// The first sub-menu of a menu (context menus 138, 140, 599), owned by parent; null when missing.
QMenu* BuildPopupMenu(int menuId, QWidget* parent);
// The command id of an action made by the builders, 0 for separators and sub-menus.
int CommandIdOf(const QAction* action);
// Makes action a command action of id, as the builders make them.
void SetCommandId(QAction* action, int id);
// Every command action inside a menu bar or menu, sub-menus included, in menu order.
QList<QAction*> CommandActions(const QWidget* menuOrBar);

struct Accelerator
{
    QKeySequence key;
    int commandId;
};
// The key bindings of an accelerator table (128); empty for an unknown table.
QList<Accelerator> LoadAccelerators(int tableId);

// A bar picture by bitmap resource id at a size in device-independent pixels, drawn for the pixel
// ratio; null for an id that has no picture.
QPixmap LoadBarBitmap(int resourceId, QSize size, qreal pixelRatio);
// A hot-bar picture by name: the button's text followed by "U" (up), "D" (down) or "X" (disabled).
// "PALETTEU" and "PALETTED" are the palette picker's button.
QPixmap LoadNamedBitmap(const QString& name, QSize size, qreal pixelRatio);
// The symbol of a command for menus; a null icon when the command has none.
QIcon CommandIcon(int commandId);
// A dialog icon by icon resource id (the alignment and join buttons), at its natural size of 24 x 24
// pixels and twice that for sharp screens; a null icon for an id that has none.
QIcon LoadAppIcon(int iconId);

enum class AppCursor
{
    Hand,
    Grab,
    ZoomIn,
    ZoomOut,
    // The four-way arrow of moving a part or a frame (resource 379).
    Move,
    // The same arrow with a plus: copying a label onto another (resource 375).
    Copy,
    // The dropper that picks a colour out of a picture (resource 384).
    ColorPicker,
};
QCursor LoadAppCursor(AppCursor cursor);

// Menus, bars, dialogs and status texts are Japanese: the interface font becomes a Japanese face when
// one is installed, so that no text depends on glyph fallback.
void UseJapaneseInterfaceFont();
