// The machine configuration: the value decoder and the INI reader.
#include "frame/SysAuthenticate.h"
#include "platform/machine/WinIni.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input is read as UTF-8, so invalid byte sequences reach the decoder and the INI reader as
    // replacement characters rather than raw bytes.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Most inputs are not encoded values, so a DecodeError is expected and dropped; the re-encode
    // runs only on what the decoder accepted.
    try {
        const QString plain = smst_Decrypt_String(text);
        smst_Encrypt_String(plain);
    } catch (const DecodeError &) {
    }
    WinIni ini = WinIni::fromText(text);
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            ini.value(section, key);
    // A value taken from the input is written back, and the serialized text is parsed again, so
    // the writer's own output must stay readable.
    ini.setValue(QStringLiteral("HelpSet"), QStringLiteral("InitPswd"), text.left(32));
    WinIni::fromText(ini.text());
    return 0;
}
