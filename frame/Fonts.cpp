/*
 * Adds fallback font files from a fixed folder to the application's fonts, only when the wanted
 * family is absent; missing files are skipped.
 */
#include "frame/Fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace Fonts
{

void registerFallbacks()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return;
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QStringLiteral("/usr/share/wine/fonts/") + QLatin1String(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

} // namespace Fonts
