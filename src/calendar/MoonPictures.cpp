#include "calendar/MoonPictures.h"

#include <QString>

#include <map>
#include <mutex>

// Outside any namespace: the resource's initialiser is declared where it is used.
static void InitCoreResources()
{
    Q_INIT_RESOURCE(pv2core);
}

QImage LoadMoonPicture(int id)
{
    static const bool registered = [] {
        InitCoreResources();
        return true;
    }();
    (void)registered;
    // Every day cell of a month draws one, and previews redraw while sliders move: each picture is
    // decoded once.
    static std::mutex guard;
    static std::map<int, QImage> decoded;
    const std::lock_guard<std::mutex> lock(guard);
    const auto known = decoded.find(id);
    if (known != decoded.end())
        return known->second;
    const QImage picture =
        QImage(QStringLiteral(":/moon/%1.png").arg(id)).convertToFormat(QImage::Format_RGB32);
    if (!picture.isNull())
        decoded.emplace(id, picture);
    return picture;
}
