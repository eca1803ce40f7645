// Writes the machine configuration file of a till: every value of a plain INI
// text encoded the way the program decodes it.
//
//   lvq_encode INPUT OUTPUT      INPUT is a plain INI file, or "-" for stdin
//   lvq_encode --value TEXT      prints the encoded form of one value
//
// Lines "Section.Key=value" before any section header go into that section.
#include "app/ProgramStart.h"
#include "frame/SysAuthenticate.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace
{

// Exit code 2 marks a wrong command line, apart from the 1 of a failed read, line or write.
int usage()
{
    std::fprintf(stderr, "usage: lvq_encode INPUT|- OUTPUT\n       lvq_encode --value TEXT\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const ProgramStart start;
    // Checked before the argument count, so with exactly two arguments "--value" is always taken
    // as the option, never as an input file name.
    if (argc == 3 && QByteArray(argv[1]) == "--value") {
        try {
            std::printf("%s\n", qPrintable(smst_Encrypt_String(QString::fromLocal8Bit(argv[2]))));
            return 0;
        } catch (const DecodeError &e) {
            std::fprintf(stderr, "lvq_encode: %s\n", e.what());
            return 1;
        }
    }
    if (argc != 3)
        return usage();

    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QFile in;
    bool opened = false;
    if (input == QLatin1String("-"))
        opened = in.open(stdin, QIODevice::ReadOnly);
    else {
        in.setFileName(input);
        opened = in.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        std::fprintf(stderr, "lvq_encode: cannot read %s\n", argv[1]);
        return 1;
    }
    // The whole input is read as UTF-8 and split on '\n'; lineNo below counts skipped lines too,
    // so messages name the input's own line numbers.
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));

    WinIni ini;
    QString section;
    int lineNo = 0;
    for (const QString &raw : lines) {
        ++lineNo;
        const QString line = VclText::trim(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        // A header such as "[ S ]" becomes section "S"; each later header replaces it, and once
        // any section is set, dotted keys are no longer split.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = VclText::trim(line.mid(1, line.size() - 2));
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // eq is -1 when there is no '=' and 0 for an empty key such as "=x"; both are refused.
        if (eq <= 0) {
            std::fprintf(stderr, "lvq_encode: line %d is not key=value\n", lineNo);
            return 1;
        }
        QString key = VclText::trim(line.left(eq));
        const QString value = VclText::trim(line.mid(eq + 1));
        QString target = section;
        if (target.isEmpty()) {
            const int dot = key.indexOf(QLatin1Char('.'));
            // "HelpSet.CapMode" gives target "HelpSet" and key "CapMode"; a key with no dot or
            // starting with one is refused.
            if (dot <= 0) {
                std::fprintf(stderr, "lvq_encode: line %d has no section\n", lineNo);
                return 1;
            }
            target = key.left(dot);
            key = key.mid(dot + 1);
        }
        try {
            ini.setValue(target, key, smst_Encrypt_String(value));
        } catch (const DecodeError &e) {
            std::fprintf(stderr, "lvq_encode: line %d: %s\n", lineNo, e.what());
            return 1;
        }
    }

    // The result is not checked here; a folder that cannot be made shows up as the save's
    // IniWriteError.
    QDir().mkpath(QFileInfo(output).absolutePath());
    try {
        ini.save(output);
    } catch (const IniWriteError &e) {
        std::fprintf(stderr, "lvq_encode: %s\n", e.what());
        return 1;
    }
    return 0;
}
