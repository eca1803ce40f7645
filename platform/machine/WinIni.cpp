/*
 * Keeps an INI file as its list of text lines and answers every query by scanning them, so a write
 * changes only the line it touches. fromText normalises the text into m_lines. sectionLine finds a
 * header, sectionEnd finds the next header, and keyLine finds a key between the two; value,
 * contains, setValue and keys are built on those three. text joins the lines back with CR LF, and
 * save hands the bytes to SafeFile::write, turning its failure into IniWriteError. readValue and
 * writeValue each wrap one load, one query or change, and one save.
 */
#include "platform/machine/WinIni.h"

#include "platform/machine/SafeFile.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"

#include <QFile>

namespace
{

// True for a line whose trimmed text starts with "[" and has a "]" after it; the name is the
// trimmed text up to the first "]", so "  [ Main ] ; x" gives "Main" and anything after the "]" is
// ignored.
bool isSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = VclText::trim(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = VclText::trim(t.mid(1, close - 1));
    return true;
}

// Key and value of a "key=value" line; false for comments and other lines.
bool splitKeyLine(const QString &line, QString *key, QString *value = nullptr)
{
    const QString t = VclText::trimLeft(line);
    // Only a line whose first non-blank character is ";" is a comment; a ";" later in a line stays
    // part of the value.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    // eq <= 0 rejects a line without "=" and one that begins with it, such as "=x"; a key of only
    // blanks is rejected by the empty check at the end.
    if (eq <= 0)
        return false;
    *key = VclText::trim(t.left(eq));
    if (value)
        *value = VclText::trim(t.mid(eq + 1));
    return !key->isEmpty();
}

} // namespace

WinIni::WinIni(const QString &path)
{
    // The path goes through WinPath::local, so a Windows-style name finds the file whatever its
    // case; a failed open leaves the empty, default-built INI.
    QFile file(WinPath::local(path));
    if (file.open(QIODevice::ReadOnly))
        *this = fromText(QString::fromUtf8(file.readAll()));
}

WinIni WinIni::fromText(const QString &text)
{
    WinIni ini;
    QString t = text;
    // A leading byte-order mark is dropped so that the first header still starts with "[".
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    // CR LF is replaced before a lone CR, so "a\r\nb" becomes two lines and not three.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ini.m_lines = t.split(QLatin1Char('\n'));
    // A text ending in a line break splits into a final empty line; dropping it keeps text() from
    // adding one blank line per save. An empty text splits into one empty line, which this also
    // removes.
    if (!ini.m_lines.isEmpty() && ini.m_lines.last().isEmpty())
        ini.m_lines.removeLast();
    return ini;
}

int WinIni::sectionLine(const QString &section) const
{
    QString name;
    // The first matching header wins, so a section that appears twice is read and written only
    // under its first header.
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionHeader(m_lines.at(i), &name) &&
            name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int WinIni::sectionEnd(int sectionLine) const
{
    // Gives the index of the next header, or m_lines.size() for the last section: one past the
    // section's last line.
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines.at(i)))
        ++i;
    return i;
}

int WinIni::keyLine(int sectionLine, const QString &key) const
{
    // A -1 from sectionLine passes straight through, which lets contains and value chain the two
    // lookups.
    if (sectionLine < 0)
        return -1;
    const int end = sectionEnd(sectionLine);
    QString name;
    for (int i = sectionLine + 1; i < end; ++i)
        if (splitKeyLine(m_lines.at(i), &name) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool WinIni::contains(const QString &section, const QString &key) const
{
    return keyLine(sectionLine(section), key) >= 0;
}

QString WinIni::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int line = keyLine(sectionLine(section), key);
    if (line < 0)
        return defaultValue;
    QString name, value;
    splitKeyLine(m_lines.at(line), &name, &value);
    return value;
}

void WinIni::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + QLatin1Char('=') + value;
    int s = sectionLine(section);
    if (s < 0) {
        // A missing section goes at the end, after one blank line unless the INI is empty or
        // already ends in a blank line.
        if (!m_lines.isEmpty() && !VclText::trim(m_lines.last()).isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(entry);
        return;
    }
    const int k = keyLine(s, key);
    if (k >= 0) {
        // An existing key's line is replaced whole, taking the caller's spelling of the key and
        // the new value.
        m_lines[k] = entry;
        return;
    }
    // After the section's last non-blank line, so a blank separator stays below.
    int at = sectionEnd(s);
    // Example: header at 0, keys at 1 and 2, a blank at 3, the next header at 4; sectionEnd gives
    // 4, the loop steps back to 3, and the new key is inserted at 3, ahead of the blank.
    while (at - 1 > s && VclText::trim(m_lines.at(at - 1)).isEmpty())
        --at;
    m_lines.insert(at, entry);
}

QStringList WinIni::sections() const
{
    QStringList out;
    QString name;
    for (const QString &line : m_lines)
        if (isSectionHeader(line, &name))
            out.append(name);
    return out;
}

QStringList WinIni::keys(const QString &section) const
{
    QStringList out;
    const int s = sectionLine(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    QString name;
    // A key written twice is listed twice; value and setValue use only its first line.
    for (int i = s + 1; i < end; ++i)
        if (splitKeyLine(m_lines.at(i), &name))
            out.append(name);
    return out;
}

QString WinIni::text() const
{
    QString out;
    for (const QString &line : m_lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

void WinIni::save(const QString &path) const
{
    QString error;
    if (!SafeFile::write(path, text().toUtf8(), &error))
        throw IniWriteError(error.toStdString());
}

QString WinIni::readValue(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    return WinIni(path).value(section, key, defaultValue);
}

void WinIni::writeValue(const QString &path, const QString &section, const QString &key,
                        const QString &value)
{
    // The path is mapped once and used both to read and to save, so the file read is the file
    // written.
    const QString file = WinPath::local(path);
    WinIni ini(file);
    ini.setValue(section, key, value);
    ini.save(file);
}
