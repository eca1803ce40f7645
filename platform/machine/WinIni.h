#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when an INI file cannot be written.
class IniWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An INI text file read and written with Windows rules: section and key names
// compare without regard to case, a value is the raw text after the first "="
// with the blanks at both ends removed (no quoting, no lists), lines starting
// with ";" are comments, a missing file, section or key reads as the default.
// Writing keeps every other line of the file as it was.
class WinIni
{
public:
    WinIni() = default;
    // Reads the file; a missing or unreadable file gives an empty INI.
    explicit WinIni(const QString &path);

    static WinIni fromText(const QString &text);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString text() const;
    // Writes the whole file (CR LF line ends); throws IniWriteError.
    void save(const QString &path) const;

    // One read or one write, the file opened and closed per call. The path
    // goes through WinPath::local first.
    static QString readValue(const QString &path, const QString &section, const QString &key,
                             const QString &defaultValue = QString());
    static void writeValue(const QString &path, const QString &section, const QString &key,
                           const QString &value);

private:
    int sectionLine(const QString &section) const;
    int keyLine(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;

    QStringList m_lines;
};
