/*
 * RAII guards for tests that fill up a disk. FileSizeLimit saves the process's file-size limits
 * and lowers only the soft one, then puts the saved limits back on destruction. SmallDisk mounts a
 * tmpfs capped in size and, if the mount worked, detaches it lazily on destruction.
 */
#include "tests/support/FailingDisk.h"

#include <QFile>

#include <sys/mount.h>

namespace TestSupport
{

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit r = m_old;
    // Only the soft limit changes and the hard limit is kept, so an unprivileged process may raise
    // it back later.
    r.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                        options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

} // namespace TestSupport
