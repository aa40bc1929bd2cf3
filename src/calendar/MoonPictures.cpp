#include "calendar/MoonPictures.h"

#include <QString>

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
    return QImage(QStringLiteral(":/moon/%1.png").arg(id)).convertToFormat(QImage::Format_RGB32);
}
