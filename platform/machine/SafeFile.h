#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Whole-file writes that never leave a half-written file behind: the bytes go
// to a temporary file beside the target (QSaveFile), which replaces the target
// only when every byte reached the disk. On failure the old file stays as it was.
namespace SafeFile
{

// "Cannot write the file <path>: <the system's reason>"
QString failure(const QString &path, const QString &reason);

bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Renames an open QSaveFile over its target when every byte written to it is
// on disk; otherwise discards it and says why.
bool commit(QSaveFile &file, QString *error = nullptr);

} // namespace SafeFile
