#pragma once

#include <QString>

#include <memory>

// The machine-wide date and number settings that start-up writes for the
// rest of the till suite. A process cannot change the locale of a Linux
// machine, so the settings are kept where the suite's Windows machines keep
// them: the [intl] section of "Windows\win.ini" under the folder standing for
// "C:\". Nothing is written when that folder does not exist, and a failed
// write is ignored, as start-up does not check these writes.
class SystemLocale
{
public:
    virtual ~SystemLocale() = default;
    // Names as the [intl] section has them: sDate, sShortDate, sTimeFormat,
    // sDecimal, sThousand.
    virtual void write(const QString &name, const QString &value) = 0;
    virtual QString read(const QString &name) const = 0;

    static SystemLocale &current();
    // Takes a replacement (nullptr goes back to the machine's settings file).
    static void setCurrent(std::unique_ptr<SystemLocale> locale);
};

class FileSystemLocale : public SystemLocale
{
public:
    void write(const QString &name, const QString &value) override;
    QString read(const QString &name) const override;
    static QString path();
};
