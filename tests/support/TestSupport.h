#pragma once

#include "db/DemoSeed.h"

#include <QString>
#include <QTemporaryDir>

// Shared by the test programs: a temporary folder per test program and the
// paths of the source tree.
namespace TestSupport
{

// Folder of the source tree (db/, tools/, tests/ ...).
QString sourcePath(const QString &relative = QString());
// Folder of the build tree (the built tools live here).
QString buildPath(const QString &relative = QString());

// Creates <folder>/LumivarTILL.db and <folder>/Lumivar.db from db/*.sql: empty tables,
// or with `demo` the demo data (dates around Clock::today(); fix the clock first).
// False, with a warning naming the reason, when a file exists or the build fails.
bool createDatabases(const QString &folder, bool demo = false);
// The same with every seed option (item count, report layouts folder, day).
bool createDatabases(const QString &folder, const DemoSeed::Options &options);

// A file's text (UTF-8), empty when it cannot be read.
QString readText(const QString &path);
// Writes `text` as UTF-8 over the file; false when it cannot be written.
bool writeText(const QString &path, const QString &text);

// Peak resident memory of this process so far, in MB (0 where unknown).
double peakMb();

} // namespace TestSupport
