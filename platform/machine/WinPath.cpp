/*
 * Maps Windows-style paths onto a case-sensitive file system one component at a time. local splits
 * on both separators and, for each component, asks findEntry for the real spelling inside the
 * folder built so far. join, dirExists and fileExists all go through local. systemDrive reads the
 * drive folder from the environment.
 */
#include "platform/machine/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace WinPath
{

QString findEntry(const QString &folder, const QString &name)
{
    // An empty folder means the working directory, where relative paths begin.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The exact name is tried first with a single lookup, before the whole folder is listed.
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

QString local(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = p.startsWith(QLatin1Char('/'));
    // The size check keeps a lone "/" from counting as a trailing separator, so it is not doubled.
    const bool trailing = p.endsWith(QLatin1Char('/')) && p.size() > 1;
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool searching = true; // once a part is missing, the rest cannot exist
    for (const QString &part : parts) {
        QString name = part;
        // "." and ".." are kept as written and do not stop the search for later parts.
        if (searching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString found = findEntry(current, part);
            if (found.isEmpty())
                searching = false;
            else
                name = found;
        }
        // Example: "/" followed by "etc" gives "/etc" with no second slash, and "" followed by "a"
        // gives "a".
        if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += name;
    }
    if (trailing && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    return current;
}

QString join(const QString &base, const QString &relative)
{
    QString b = base;
    // Trailing separators are removed, but a base of "/" keeps its one character.
    while (b.size() > 1 && (b.endsWith(QLatin1Char('/')) || b.endsWith(QLatin1Char('\\'))))
        b.chop(1);
    QString r = relative;
    while (r.startsWith(QLatin1Char('/')) || r.startsWith(QLatin1Char('\\')))
        r.remove(0, 1);
    if (b.isEmpty())
        return local(r);
    if (b == QLatin1String("/"))
        return local(b + r);
    return local(b + QLatin1Char('/') + r);
}

bool dirExists(const QString &path)
{
    return QFileInfo(local(path)).isDir();
}

bool fileExists(const QString &path)
{
    return QFileInfo(local(path)).isFile();
}

QString systemDrive()
{
    QString drive = qEnvironmentVariable("LABELPRINT_SYSTEM_DRIVE");
    if (drive.isEmpty())
        drive = QStringLiteral("/");
    // The trailing "/" lets callers append names directly.
    if (!drive.endsWith(QLatin1Char('/')))
        drive += QLatin1Char('/');
    return drive;
}

} // namespace WinPath
