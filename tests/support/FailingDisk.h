#pragma once

#include <QString>

#include <sys/resource.h>

namespace TestSupport
{

// Makes every write of this process past `bytes` into any file fail as a full
// disk would (EFBIG instead of ENOSPC); needs no privileges. The process must
// have started as the program does (LvqApplication), which keeps the limit's
// signal from ending it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
};

// A real small file system (tmpfs of `bytes`) mounted on `folder` for the
// object's lifetime. Mounting needs root; ok() says whether it worked.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool ok() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace TestSupport
