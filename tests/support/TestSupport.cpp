#include "tests/support/TestSupport.h"

#include <QDir>

namespace TestSupport {

QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(LVQ_SOURCE_DIR)).filePath(relative);
}

QString buildPath(const QString &relative)
{
    return QDir(QStringLiteral(LVQ_BINARY_DIR)).filePath(relative);
}

} // namespace TestSupport
