/*
 * Turns data built into the program into strings, menus, key bindings, pictures, icons and
 * cursors. The tables are JSON objects keyed by decimal id; strings and menus are parsed once and
 * kept, and the menu builders take prompts and pictures from the same command ids. Bar pictures
 * are drawn on request: an id or name is matched to a symbol, its SVG renderer comes from a shared
 * cache, and frame, symbol and caption are painted on a transparent pixmap. The resource must be
 * registered before a ":/pv2/" path is opened, so the functions that open one call InitResources
 * first. A missing string, menu or picture comes back empty or null rather than as an error.
 */
#include "ui/AppResources.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

// The resource initialiser must be declared outside any namespace; the library is static, so nothing
// would pull the resource object file in otherwise.
static void InitResources()
{
    // The static local makes the registration run on the first call only, so callers may repeat
    // the call at no cost.
    static const bool done = [] {
        Q_INIT_RESOURCE(pv2gui);
        return true;
    }();
    (void)done;
}

namespace {

// The property that marks an action as a command. An action without it reads as id 0, which is how
// separators and sub-menus are told apart.
constexpr const char* kCommandIdProperty = "commandId";

// Each step falls back to an empty object: an unreadable file, text that is not JSON, or a missing
// key. Callers therefore see lookups that find nothing and need no error path of their own.
QJsonObject LoadJson(const QString& name, const char* key)
{
    InitResources();
    QFile file(QStringLiteral(":/pv2/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(key)).toObject();
}

// Parsed on the first lookup and kept until the program ends, so the reference stays valid between
// calls.
const QJsonObject& Strings()
{
    static const QJsonObject strings = LoadJson(QStringLiteral("strings.json"), "strings");
    return strings;
}

const QJsonObject& Menus()
{
    static const QJsonObject menus = LoadJson(QStringLiteral("menus.json"), "menus");
    return menus;
}

// A command's picture is read when its menu first opens: reading them all made up much of start-up,
// and most menus of a session never open (none when printing from the command line).
void SetIconsOnFirstShow(QMenu* menu, std::vector<std::pair<QPointer<QAction>, int>> commands)
{
    if (commands.empty())
        return;
    // The handle is shared because the lambda needs it to disconnect itself, yet it gets its value
    // only when connect returns, after the lambda has already been built.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(menu, &QMenu::aboutToShow, menu, [connection, commands = std::move(commands)] {
            // Disconnecting here makes the loading happen once; without it each opening of the
            // menu would read the pictures again.
            QObject::disconnect(*connection);
            for (const auto& [action, id] : commands) {
                const QIcon icon = CommandIcon(id);
                // The guarded pointer is null if the action was deleted before the menu first
                // opened. Commands without a symbol give a null icon and are left without a
                // picture.
                if (action && !icon.isNull())
                    action->setIcon(icon);
            }
        });
}

// Tests each entry in a fixed order: separator, then sub-menu (it has "items"), else command. The
// recursive call gives a sub-menu its own first-show hook, so opening the parent does not load the
// sub-menu's pictures.
void AddItems(QMenu* menu, const QJsonArray& items)
{
    std::vector<std::pair<QPointer<QAction>, int>> commands;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("separator")).toBool()) {
            menu->addSeparator();
        } else if (item.contains(QLatin1String("items"))) {
            QMenu* sub = menu->addMenu(item.value(QLatin1String("text")).toString());
            AddItems(sub, item.value(QLatin1String("items")).toArray());
        } else {
            QAction* action = menu->addAction(item.value(QLatin1String("text")).toString());
            // A missing id becomes 0, and CollectActions then leaves the action out as if it were
            // no command.
            const int id = item.value(QLatin1String("id")).toInt();
            SetCommandId(action, id);
            action->setStatusTip(CommandPrompt(id));
            action->setEnabled(false);
            commands.emplace_back(action, id);
        }
    }
    SetIconsOnFirstShow(menu, std::move(commands));
}

// Walks depth first: a sub-menu's commands are put where the sub-menu's own action stands, which
// keeps the list in menu order. Separators carry no command id and drop out.
void CollectActions(const QList<QAction*>& actions, QList<QAction*>& out)
{
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu())
            CollectActions(sub->actions(), out);
        else if (CommandIdOf(action) != 0)
            out.push_back(action);
    }
}

// Bar pictures come in runs of five ids, one per button state, each run showing one symbol.
struct PictureRun
{
    int firstId;
    const char* symbol;
    const char* label; // figure-bar buttons carry a label beside the symbol
};

// LoadBarBitmap takes the first run that contains an id, so runs must stay at least five ids
// apart.
constexpr PictureRun kPictureRuns[] = {
    {830, "select", "選択"},          {835, "line", "直線"},
    {840, "polyline", "連続直線"},    {845, "rect", "四角形"},
    {850, "polygon", "多角形"},       {855, "ellipse", "円"},
    {860, "sector", "扇形"},          {865, "shapes", "図形部品"},
    {870, "table", "表罫線"},         {3177, "bold", nullptr},
    {3182, "italic", nullptr},        {3197, "underline", nullptr},
    {3202, "shadow", nullptr},        {3207, "align_left", nullptr},
    {3212, "align_center", nullptr},  {3217, "align_right", nullptr},
    {3222, "align_justify", nullptr}, {3111, "forward", nullptr},
    {3116, "backward", nullptr},      {3141, "hcenter", nullptr},
    {3146, "vcenter", nullptr},       {3151, "group", nullptr},
    {3156, "ungroup", nullptr},       {3161, "lock", nullptr},
    {3166, "unlock", nullptr},        {3086, "fit_page", nullptr},
    {3091, "zoom_in", nullptr},       {3096, "zoom_out", nullptr},
    {3101, "hand", nullptr},          {3342, "text_color", nullptr},
    {3347, "line_color", nullptr},    {3352, "fill_color", nullptr},
};

// The name is stored without its state letter, which LoadNamedBitmap cuts off before comparing.
// The caption is UTF-8 text drawn below the symbol.
struct HotBarPicture
{
    const char* name;
    const char* symbol;
    const char* caption;
};

constexpr HotBarPicture kHotBarPictures[] = {
    {"HB_TEXT", "hb_text", "文字"},         {"HB_ILLUST", "hb_illust", "イラスト"},
    {"HB_PHOTO", "hb_photo", "写真"},       {"HB_BACK", "hb_back", "背景"},
    {"HB_QR", "hb_qr", "QRコード"},         {"HB_PROPERTY", "hb_property", "プロパティ"},
    {"HB_UNDO", "hb_undo", "元に戻す"},     {"HB_REDO", "hb_redo", "やり直す"},
    {"HB_CHANGE", "hb_change", "表示切替"}, {"HB_COPY", "hb_copy", "シートコピー"},
    {"HB_GRID", "hb_grid", "グリッド"},     {"HB_PRINT", "hb_print", "印刷"},
    {"HB_SAVE", "hb_save", "保存"},         {"OPEN_NEW", "open_new", "新しく作る"},
    {"OPEN_FILE", "open_file", "開く"},     {"OPEN_EXIT", "open_exit", "終了"},
};

struct CommandSymbol
{
    int id;
    const char* symbol;
};

// Symbols are names of SVG files, shared with the bar tables above, so a command shows the same
// drawing in its menu as on a bar.
constexpr CommandSymbol kCommandSymbols[] = {
    {32803, "select"},        {32806, "line"},       {32814, "polyline"},     {32807, "rect"},
    {32809, "polygon"},       {32810, "ellipse"},    {32811, "sector"},       {33228, "shapes"},
    {32994, "table"},         {32828, "bold"},       {32880, "italic"},       {32881, "underline"},
    {32882, "shadow"},        {32867, "align_left"}, {32868, "align_center"}, {32869, "align_right"},
    {32870, "align_justify"}, {32844, "forward"},    {32845, "backward"},     {32853, "hcenter"},
    {32854, "vcenter"},       {32861, "group"},      {32862, "ungroup"},      {32859, "lock"},
    {32860, "unlock"},        {32790, "fit_page"},   {32877, "zoom_in"},      {32878, "zoom_out"},
    {33232, "hand"},          {32804, "hb_text"},    {32838, "hb_illust"},    {33214, "hb_photo"},
    {32919, "hb_back"},       {33236, "hb_qr"},      {32871, "hb_property"},  {57643, "hb_undo"},
    {57644, "hb_redo"},       {32889, "hb_change"},  {33045, "hb_copy"},      {32799, "hb_grid"},
    {57607, "hb_print"},      {57603, "hb_save"},
};

// Dialog icons: the alignment ones are the text bar's pictures.
constexpr CommandSymbol kDialogIcons[] = {
    {811, "align_left"}, {813, "align_center"}, {772, "align_right"}, {812, "align_justify"},
    {814, "join_round"}, {815, "join_miter"},   {816, "join_bevel"},
};
constexpr int kIconSide = 24;

// Gives the renderer of an SVG file, loading it on first use. The renderers are children of qApp
// and stay in the cache, so callers must not delete them.
QSvgRenderer* Symbol(const QString& path)
{
    InitResources();
    static QHash<QString, QSvgRenderer*> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        auto* renderer = new QSvgRenderer(path, qApp);
        // A file that fails to load is cached as null too, so it is tried once and later calls get
        // the null straight away. Callers have to check for it.
        if (!renderer->isValid()) {
            delete renderer;
            renderer = nullptr;
        }
        it = cache.insert(path, renderer);
    }
    return it.value();
}

QSvgRenderer* IconSymbol(const char* name)
{
    return Symbol(QStringLiteral(":/pv2/icons/%1.svg").arg(QLatin1String(name)));
}

// The families are in order of preference, with the application's own font last. The size is in
// pixels rather than points, so that captions keep their proportion to the picture whatever the
// screen's DPI.
QFont PictureFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QApplication::font().family()});
    font.setPixelSize(pixelSize);
    return font;
}

// Size is in device-independent pixels: 24 x 24 at ratio 2 allocates 48 x 48 real pixels, while a
// painter on it still works in 24 x 24 coordinates. The fill is needed because a new pixmap's
// contents are undefined.
QPixmap NewPicture(QSize size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The frame of a button state: 1 raised, 2 pressed, 3 checked; 0 and 4 are flat.
void DrawStateFrame(QPainter& p, const QRect& r, int state)
{
    const QPalette palette = QApplication::palette();
    // Pressed and checked share the sunken edges below; the fixed pale blue fill is what tells
    // checked from pressed.
    if (state == 2 || state == 3)
        p.fillRect(r, state == 3 ? QColor(0xDD, 0xE8, 0xF5) : palette.color(QPalette::Mid).lighter(130));
    else if (state == 1)
        p.fillRect(r, palette.color(QPalette::Button).lighter(108));
    if (state == 0 || state == 4)
        return;
    // Light falls from the upper left: a raised frame is light at the top and left and dark at the
    // bottom and right, and a sunken one swaps the two colours.
    const bool sunken = state != 1;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    p.setPen(sunken ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void DrawSymbol(QPainter& p, QSvgRenderer* symbol, const QRectF& box, int state)
{
    // Saving the painter keeps the disabled state's opacity from leaking into the caption, which
    // is drawn afterwards with a disabled text colour instead.
    p.save();
    if (state == 4)
        p.setOpacity(0.35);
    // A pressed symbol moves one pixel right and down. The captions are moved by the same amount,
    // so both appear to go down together.
    const QPointF shift = state == 2 ? QPointF(1, 1) : QPointF(0, 0);
    symbol->render(&p, box.translated(shift));
    p.restore();
}

QPixmap DrawBarPicture(const PictureRun& run, int state, QSize size, qreal ratio)
{
    QSvgRenderer* symbol = IconSymbol(run.symbol);
    if (!symbol)
        return {};
    QPixmap pixmap = NewPicture(size, ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    DrawStateFrame(p, r.adjusted(0, 0, -1, -1), state);
    if (!run.label) {
        // The largest square that leaves two pixels at the tighter sides, centred. A 24 x 22
        // button gives side 18, placed at (3, 2).
        const qreal side = std::min(size.width(), size.height()) - 4;
        DrawSymbol(p, symbol, QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side),
                   state);
        return pixmap;
    }
    // With a label the symbol sits at the left and its side follows the height. At height 22 the
    // side is 17, the text starts at x = 25 and ends two pixels before the right edge.
    const qreal side = size.height() - 5;
    DrawSymbol(p, symbol, QRectF(4, 2.5, side, side), state);
    p.setFont(PictureFont(11));
    p.setPen(state == 4 ? QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText)
                        : QApplication::palette().color(QPalette::ButtonText));
    const QRectF text(side + 8, 0, size.width() - side - 10, size.height());
    p.drawText(text.translated(state == 2 ? QPointF(1, 1) : QPointF(0, 0)), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(run.label));
    return pixmap;
}

// The palette picker's button: a row of palette cells on a raised face, sunken and shifted when down.
QPixmap DrawPalettePicture(int state, QSize size, qreal ratio)
{
    QPixmap pixmap = NewPicture(size, ratio);
    QPainter p(&pixmap);
    const QRect r(QPoint(0, 0), size);
    p.fillRect(r, QApplication::palette().color(QPalette::Button));
    // States other than pressed get the raised frame, the disabled one included, so this button
    // never looks flat.
    DrawStateFrame(p, r.adjusted(0, 0, -1, -1), state == 2 ? 2 : 1);
    const QColor colors[] = {QColor(255, 0, 0), QColor(255, 192, 0), QColor(0, 192, 0), QColor(0, 192, 255),
                             QColor(0, 0, 255)};
    constexpr int kCells = 5;
    // Cells are squares limited by both width and height, and at least 3 pixels. For 60 x 24 the
    // limits are 10 and 16, so a cell is 10 and the row starts at (5, 7). Each swatch is one pixel
    // smaller than its cell, which leaves the gap between neighbours.
    const int cell = std::max(3, std::min((size.width() - 8) / kCells, size.height() - 8));
    const QPoint origin((size.width() - kCells * cell) / 2, (size.height() - cell) / 2);
    const QPoint shift = state == 2 ? QPoint(1, 1) : QPoint(0, 0);
    for (int i = 0; i < kCells; ++i) {
        const QRect swatch(origin + shift + QPoint(i * cell, 0), QSize(cell - 1, cell - 1));
        p.fillRect(swatch, state == 4 ? colors[i].lighter(160) : colors[i]);
        p.setPen(state == 4 ? QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText)
                            : QColor(Qt::black));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    return pixmap;
}

} // namespace

QString LoadResString(int id)
{
    return Strings().value(QString::number(id)).toString();
}

QString CommandTip(int commandId)
{
    const QString text = LoadResString(commandId);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    // With "Save the sheet\nSave" the tip is "Save"; mid starts after the newline.
    return newline < 0 ? text : text.mid(newline + 1);
}

QString CommandPrompt(int commandId)
{
    const QString text = LoadResString(commandId);
    // Without a newline indexOf gives -1, and left returns the whole string for a negative length.
    return text.left(text.indexOf(QLatin1Char('\n')));
}

bool BuildMenuBar(QMenuBar* bar, int menuId)
{
    if (!bar)
        return false;
    // The bar is cleared before the lookup, so an unknown menu leaves it empty instead of showing
    // the previous one.
    bar->clear();
    const QJsonValue menu = Menus().value(QString::number(menuId));
    if (!menu.isArray())
        return false;
    for (const QJsonValue& value : menu.toArray()) {
        const QJsonObject top = value.toObject();
        QMenu* sub = bar->addMenu(top.value(QLatin1String("text")).toString());
        AddItems(sub, top.value(QLatin1String("items")).toArray());
    }
    return true;
}

QMenu* BuildPopupMenu(int menuId, QWidget* parent)
{
    const QJsonArray menu = Menus().value(QString::number(menuId)).toArray();
    // An unknown id and a menu without entries both read as an empty array, so one test covers
    // them.
    if (menu.isEmpty())
        return nullptr;
    auto* popup = new QMenu(parent);
    // Only the first top-level entry is used: its items become the popup's own, and its title is
    // not shown.
    AddItems(popup, menu.first().toObject().value(QLatin1String("items")).toArray());
    return popup;
}

int CommandIdOf(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).toInt() : 0;
}

void SetCommandId(QAction* action, int id)
{
    if (!action)
        return;
    // The id is stored twice, as the property that CommandIdOf reads and as the action's data.
    // Change an id through this function so that the two stay equal.
    action->setProperty(kCommandIdProperty, id);
    action->setData(id);
}

QList<QAction*> CommandActions(const QWidget* menuOrBar)
{
    QList<QAction*> out;
    if (menuOrBar)
        CollectActions(menuOrBar->actions(), out);
    return out;
}

QList<Accelerator> LoadAccelerators(int tableId)
{
    QList<Accelerator> table;
    // Unlike strings and menus, this table is parsed anew on each call, so callers should keep the
    // result.
    const QJsonObject tables = LoadJson(QStringLiteral("accelerators.json"), "accelerators");
    for (const QJsonValue& value : tables.value(QString::number(tableId)).toArray()) {
        const QJsonObject entry = value.toObject();
        // Portable text makes key names such as "Ctrl+S" parse the same whatever language the
        // interface runs in.
        table.push_back(
            {QKeySequence(entry.value(QLatin1String("key")).toString(), QKeySequence::PortableText),
             entry.value(QLatin1String("id")).toInt()});
    }
    return table;
}

QPixmap LoadBarBitmap(int resourceId, QSize size, qreal pixelRatio)
{
    // An empty size or a ratio of zero or less would give a null pixmap, on which a painter cannot
    // start.
    if (size.isEmpty() || pixelRatio <= 0)
        return {};
    for (const PictureRun& run : kPictureRuns) {
        // The offset in the run is the button state: 832 lies in the run from 830, so it is
        // "select" in state 2, pressed.
        if (resourceId >= run.firstId && resourceId < run.firstId + 5)
            return DrawBarPicture(run, resourceId - run.firstId, size, pixelRatio);
    }
    return {};
}

QPixmap LoadNamedBitmap(const QString& name, QSize size, qreal pixelRatio)
{
    if (size.isEmpty() || pixelRatio <= 0 || name.size() < 2)
        return {};
    // The last letter is the state and the rest is the name: "HB_SAVED" splits into "HB_SAVE" and
    // "D", pressed. Any other last letter gives -1 and ends in a null pixmap.
    const QString base = name.left(name.size() - 1);
    const QChar kind = name.back();
    const int state = kind == QLatin1Char('U')   ? 0
                      : kind == QLatin1Char('D') ? 2
                      : kind == QLatin1Char('X') ? 4
                                                 : -1;
    // The palette button has no entry in the picture table, so it has to be handled before the
    // search.
    if (base == QLatin1String("PALETTE") && state >= 0)
        return DrawPalettePicture(state, size, pixelRatio);
    const auto entry = std::find_if(std::begin(kHotBarPictures), std::end(kHotBarPictures),
                                    [&](const HotBarPicture& e) { return base == QLatin1String(e.name); });
    QSvgRenderer* symbol = entry == std::end(kHotBarPictures) ? nullptr : IconSymbol(entry->symbol);
    // A null symbol also covers a name that was not found, so entry may be dereferenced for the
    // caption below.
    if (state < 0 || !symbol)
        return {};
    QPixmap pixmap = NewPicture(size, pixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    p.fillRect(r, QApplication::palette().color(QPalette::Button));
    DrawStateFrame(p, r.adjusted(0, 0, -1, -1), state == 2 ? 2 : 1);
    // The symbol is at most 22 pixels and leaves room for the caption. At height 40 the side is
    // 22, the symbol starts at y = 2, and the caption takes y = 24 to 39.
    const qreal side = std::min(22, size.height() - 14);
    DrawSymbol(p, symbol, QRectF((size.width() - side) / 2.0, 2, side, side), state);
    p.setFont(PictureFont(11));
    p.setPen(state == 4 ? QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText)
                        : QApplication::palette().color(QPalette::ButtonText));
    const QRectF text(0, side + 2, size.width(), size.height() - side - 3);
    p.drawText(text.translated(state == 2 ? QPointF(1, 1) : QPointF(0, 0)), Qt::AlignCenter,
               QString::fromUtf8(entry->caption));
    return pixmap;
}

QIcon CommandIcon(int commandId)
{
    const auto entry = std::find_if(std::begin(kCommandSymbols), std::end(kCommandSymbols),
                                    [&](const CommandSymbol& e) { return e.id == commandId; });
    if (entry == std::end(kCommandSymbols))
        return {};
    // The icon is made from the file path and bypasses Symbol, so the resource has to be
    // registered here.
    InitResources();
    return QIcon(QStringLiteral(":/pv2/icons/%1.svg").arg(QLatin1String(entry->symbol)));
}

QIcon LoadAppIcon(int iconId)
{
    const auto entry = std::find_if(std::begin(kDialogIcons), std::end(kDialogIcons),
                                    [&](const CommandSymbol& e) { return e.id == iconId; });
    QSvgRenderer* symbol = entry == std::end(kDialogIcons) ? nullptr : IconSymbol(entry->symbol);
    if (!symbol)
        return {};
    QIcon icon;
    // Both pixmaps measure 24 x 24 in device-independent pixels but hold 24 and 48 real pixels a
    // side, which lets the icon choose by screen ratio.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = NewPicture(QSize(kIconSide, kIconSide), ratio);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        symbol->render(&p, QRectF(0, 0, kIconSide, kIconSide));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QCursor LoadAppCursor(AppCursor cursor)
{
    struct Entry
    {
        const char* name;
        int hotX, hotY; // in the 32-pixel picture
        Qt::CursorShape fallback;
    };
    // Indexed by the enumerator's value, so the entries must stay in the order of AppCursor, and a
    // new cursor needs its entry at the same position.
    static constexpr std::array<Entry, 7> kEntries{{{"hand", 14, 14, Qt::OpenHandCursor},
                                                    {"grab", 14, 14, Qt::ClosedHandCursor},
                                                    {"zoom_in", 13, 13, Qt::CrossCursor},
                                                    {"zoom_out", 13, 13, Qt::CrossCursor},
                                                    {"move", 16, 16, Qt::SizeAllCursor},
                                                    {"copy", 16, 16, Qt::DragCopyCursor},
                                                    {"picker", 2, 29, Qt::CrossCursor}}};
    const Entry& entry = kEntries[static_cast<std::size_t>(cursor)];
    QSvgRenderer* symbol = Symbol(QStringLiteral(":/pv2/cursors/%1.svg").arg(QLatin1String(entry.name)));
    // If the drawing cannot be loaded, a standard shape of similar meaning stands in, so the
    // caller still gets a usable cursor.
    if (!symbol)
        return QCursor(entry.fallback);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap = NewPicture(QSize(32, 32), ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    symbol->render(&p, QRectF(0, 0, 32, 32));
    p.end();
    // The hot spot is in the same 32-pixel coordinates as the drawing, so it needs no scaling by
    // the ratio. The picker's, at (2, 29), is near the lower left corner.
    return QCursor(pixmap, entry.hotX, entry.hotY);
}

void UseJapaneseInterfaceFont()
{
    static const char* const kFaces[] = {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic", "IPAexGothic"};
    const QStringList families = QFontDatabase::families();
    // The first installed face in the list wins. If none is installed, the application font stays
    // as it was.
    for (const char* face : kFaces) {
        const QString family = QString::fromLatin1(face);
        if (!families.contains(family))
            continue;
        // Starting from the current font keeps its size and weight; only the family changes.
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
        return;
    }
}
