/*
 * Reads facts about this machine through MachineFacts and formats them as text: the program
 * version, an adapter address, the system drive serial, the computer name and a host address. A
 * failure returns a fixed fallback text or an empty string.
 */
#include "frame/SysMachine.h"

#include "frame/SysFuncGlobal.h"
#include "platform/machine/MachineFacts.h"
#include "platform/machine/WinPath.h"

QString sm_Version()
{
    const auto version = MachineFacts::current().fileVersion();
    if (!version) {
        sfg_ErrorDlg(QStringLiteral("900001"), QStringLiteral("Get Program Version FAILED"),
                     QStringLiteral("SysMachine"), QStringLiteral("sm_Version"));
        return QStringLiteral("0.0.0");
    }
    const auto &v = *version;
    // Only the first three parts are used, and the second is padded to two digits; e.g. 5, 3, 12
    // gives "5.03.12".
    return QString::asprintf("%u.%02u.%u", unsigned(v[0]), unsigned(v[1]), unsigned(v[2]));
}

QString sm_GetAdapterInfo(unsigned char lana)
{
    const auto address = MachineFacts::current().adapterAddress(lana);
    if (!address || address->size() != 6)
        return QStringLiteral("Mac NOT Found");
    QStringList groups;
    // Each of the six bytes becomes two uppercase hex digits, e.g. "00-1A-2B-3C-4D-5E".
    for (const char b : *address)
        groups.append(QString::asprintf("%02X", unsigned(static_cast<unsigned char>(b))));
    return groups.join(QLatin1Char('-'));
}

QString sm_GetMACAddress()
{
    if (MachineFacts::current().adapterCount() <= 0)
        return QStringLiteral("MACAddress Not Found");
    return sm_GetAdapterInfo(0);
}

QString sm_GetSerialID()
{
    const auto serial = MachineFacts::current().volumeSerial(WinPath::systemDrive());
    if (!serial)
        return QString();
    // The serial is written as two four-digit hex halves; e.g. 0x1A2B3C4D gives "1A2B3C4D".
    return QString::asprintf("%04X%04X", unsigned(*serial >> 16), unsigned(*serial & 0xFFFF))
        .left(20);
}

QString sm_GetPCName()
{
    return MachineFacts::current().computerName().left(20);
}

QString sm_GetIP()
{
    // Returns the last of the first eleven host addresses; with three addresses that is the third.
    const QStringList addresses = MachineFacts::current().hostAddresses().mid(0, 11);
    return addresses.isEmpty() ? QString() : addresses.last();
}
