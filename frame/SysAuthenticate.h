#pragma once

#include <QString>

#include <stdexcept>

// A stored configuration value that is not in the encoded form.
class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Decodes one value of the machine configuration file: groups of three
// characters, read in turn as octal, hexadecimal (last two characters) and
// decimal character codes; a blank group ends the value; codes above 200 give
// a space. Raises DecodeError for a group holding a character that is not a
// digit of its kind.
QString smst_Decrypt_String(const QString &xCodedStr);

// The matching encoder (for the configuration tool and tests). Raises
// DecodeError for characters with codes above 200, which cannot be carried.
QString smst_Encrypt_String(const QString &xPlainStr);
