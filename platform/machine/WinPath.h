#pragma once

#include <QString>

// Paths written the Windows way, found on a case-sensitive file system.
//
// The program keeps its folders as the till suite writes them: gEXEPath is the
// program folder ending in "/" (the separator of this system), and the work
// paths append Windows-style names: gEXEPath + "Temp\lvqZUNSession.ini".
// Before such a text reaches the file system it goes through local(), which
// takes "\" and "/" both as separators and matches every existing folder or
// file name without regard to case, so "Temp\" finds the "TEMP" folder that
// start-up created. Names that do not exist yet are kept as written.
namespace WinPath
{

// The real path of `path` (absolute or relative, "\" or "/" separated).
QString local(const QString &path);

// local(base + relative) with exactly one separator between the two.
QString join(const QString &base, const QString &relative);

// The entry `name` of `folder`, matched without regard to case (an exact
// match first); empty when there is none.
QString findEntry(const QString &folder, const QString &name);

bool dirExists(const QString &path);
bool fileExists(const QString &path);

// The folder that stands for the drive "C:\": LABELPRINT_SYSTEM_DRIVE when
// set, else "/". Always ends in "/".
QString systemDrive();

} // namespace WinPath
