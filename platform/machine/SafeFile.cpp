#include "platform/machine/SafeFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace SafeFile
{

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write the file %1: %2").arg(path, reason);
}

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = failure(path, file.errorString());
        return false;
    }
    // A write that stops short sets no error; writing the rest again does,
    // and leaves the system's reason in errno.
    qint64 done = 0;
    errno = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done < bytes.size()) {
        const int cause = errno;
        const QString reason =
            cause ? QString::fromLocal8Bit(std::strerror(cause)) : file.errorString();
        file.cancelWriting();
        if (error)
            *error = failure(path, reason);
        return false;
    }
    return commit(file, error);
}

bool commit(QSaveFile &file, QString *error)
{
    // Qt takes a short write (a full disk, a file size limit) for success and
    // keeps no reason: the length of the temporary file and errno tell.
    errno = 0;
    const bool flushed = file.flush();
    const int cause = errno;
    const bool complete =
        flushed && file.error() == QFileDevice::NoError && file.size() == file.pos();
    if (complete && file.commit())
        return true;
    QString reason = file.errorString();
    if (!complete && cause)
        reason = QString::fromLocal8Bit(std::strerror(cause));
    else if (!complete && file.error() == QFileDevice::NoError)
        reason = QStringLiteral("not every byte could be written");
    file.cancelWriting();
    if (error)
        *error = failure(file.fileName(), reason);
    return false;
}

} // namespace SafeFile
