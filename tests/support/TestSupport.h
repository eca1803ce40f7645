#pragma once

#include <QString>
#include <QTemporaryDir>

// Shared by the test programs: a temporary folder per test program and the
// paths of the source tree.
namespace TestSupport {

// Folder of the source tree (db/, tools/, tests/ ...).
QString sourcePath(const QString &relative = QString());
// Folder of the build tree (the built tools live here).
QString buildPath(const QString &relative = QString());

} // namespace TestSupport
