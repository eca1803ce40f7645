/*
 * Answers machine questions from the operating system through SystemMachineFacts, unless a
 * process-wide replacement has been set, which current() then prefers. The adapter queries rebuild
 * the filtered interface list on every call, so an index means a position in that list at the
 * moment of the call. Failing system calls come back as empty results or nothing, never as errors.
 */
#include "platform/machine/MachineFacts.h"

#include "Version.h"

#include <QFile>
#include <QVector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>

namespace
{

// A function-local static shared by current() and setCurrent(), created on first use.
std::unique_ptr<MachineFacts> &replacement()
{
    static std::unique_ptr<MachineFacts> facts;
    return facts;
}

// Hardware addresses of the adapters that have one, loopback left out.
QVector<QByteArray> adapters()
{
    QVector<QByteArray> out;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (ifaddrs *a = list; a; a = a->ifa_next) {
        // Only AF_PACKET entries carry a link-layer address; entries with no address, other
        // families and loopback are skipped.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *ll = reinterpret_cast<const sockaddr_ll *>(a->ifa_addr);
        if (ll->sll_halen != 6)
            continue;
        out.append(QByteArray(reinterpret_cast<const char *>(ll->sll_addr), 6));
    }
    freeifaddrs(list);
    return out;
}

} // namespace

const MachineFacts &MachineFacts::current()
{
    static SystemMachineFacts system;
    // The system object is built on the first call and then kept for the process.
    return replacement() ? *replacement() : system;
}

void MachineFacts::setCurrent(std::unique_ptr<MachineFacts> facts)
{
    replacement() = std::move(facts);
}

int SystemMachineFacts::adapterCount() const
{
    return int(adapters().size());
}

std::optional<QByteArray> SystemMachineFacts::adapterAddress(int index) const
{
    const QVector<QByteArray> list = adapters();
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

std::optional<quint32> SystemMachineFacts::volumeSerial(const QString &path) const
{
    struct statvfs st;
    if (statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Only the low 32 bits of the filesystem id are kept.
    return quint32(st.f_fsid & 0xFFFFFFFFu);
}

QString SystemMachineFacts::computerName() const
{
    char name[256] = {};
    // Passing one byte less than the buffer keeps the zeroed last byte as a terminator even when
    // the name is cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QStringList SystemMachineFacts::hostAddresses() const
{
    QStringList out;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return out;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    // IPv4 only, and a single socket type, so each address is listed once rather than once per
    // protocol.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &res) != 0)
        return out;
    for (addrinfo *a = res; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            out.append(QString::fromLatin1(text));
    }
    freeaddrinfo(res);
    return out;
}

std::optional<std::array<quint16, 4>> SystemMachineFacts::fileVersion() const
{
    return std::array<quint16, 4>{LVQ_VERSION_MAJOR, LVQ_VERSION_MINOR, LVQ_VERSION_RELEASE,
                                  LVQ_VERSION_BUILD};
}
