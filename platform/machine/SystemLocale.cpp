/*
 * Routes [intl] reads and writes to a replaceable SystemLocale. By default this is a
 * FileSystemLocale working on the win.ini file whose name WinPath builds from the system drive.
 */
#include "platform/machine/SystemLocale.h"

#include "platform/machine/WinIni.h"
#include "platform/machine/WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace
{
std::unique_ptr<SystemLocale> &replacement()
{
    static std::unique_ptr<SystemLocale> locale;
    return locale;
}
} // namespace

SystemLocale &SystemLocale::current()
{
    static FileSystemLocale machine;
    return replacement() ? *replacement() : machine;
}

void SystemLocale::setCurrent(std::unique_ptr<SystemLocale> locale)
{
    replacement() = std::move(locale);
}

QString FileSystemLocale::path()
{
    return WinPath::local(WinPath::systemDrive() + QStringLiteral("Windows\\win.ini"));
}

void FileSystemLocale::write(const QString &name, const QString &value)
{
    const QString file = path();
    // With no folder the value is dropped silently; read() has no such check and goes straight to
    // WinIni.
    if (!QFileInfo(file).dir().exists())
        return;
    try {
        WinIni::writeValue(file, QStringLiteral("intl"), name, value);
    } catch (const IniWriteError &) {
        // Unchecked, as on the suite's machines.
    }
}

QString FileSystemLocale::read(const QString &name) const
{
    return WinIni::readValue(path(), QStringLiteral("intl"), name);
}
