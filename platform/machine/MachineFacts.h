#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// Facts about this machine that the till suite records in the session: network
// adapters, the system volume's serial, the computer's name and addresses and
// the program file's version. Tests replace the system's answers with their
// own through setCurrent().
class MachineFacts
{
public:
    virtual ~MachineFacts() = default;

    // Number of network adapters (loopback not counted).
    virtual int adapterCount() const = 0;
    // The six bytes of adapter `index`; nothing when its status cannot be read.
    virtual std::optional<QByteArray> adapterAddress(int index) const = 0;
    // The serial number of the volume holding `path`; nothing when unknown.
    virtual std::optional<quint32> volumeSerial(const QString &path) const = 0;
    virtual QString computerName() const = 0;
    // IPv4 addresses of the computer's name in dotted form, in lookup order;
    // empty when the name cannot be looked up.
    virtual QStringList hostAddresses() const = 0;
    // major.minor.release.build of the program file; nothing when unreadable.
    virtual std::optional<std::array<quint16, 4>> fileVersion() const = 0;

    // The facts in use: the system's unless a replacement was set.
    static const MachineFacts &current();
    // Takes a replacement (nullptr goes back to the system's facts).
    static void setCurrent(std::unique_ptr<MachineFacts> facts);
};

// The system's answers: getifaddrs, statvfs, gethostname, getaddrinfo and the
// version the program was built with.
class SystemMachineFacts : public MachineFacts
{
public:
    int adapterCount() const override;
    std::optional<QByteArray> adapterAddress(int index) const override;
    std::optional<quint32> volumeSerial(const QString &path) const override;
    QString computerName() const override;
    QStringList hostAddresses() const override;
    std::optional<std::array<quint16, 4>> fileVersion() const override;
};
