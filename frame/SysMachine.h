#pragma once

#include <QString>

// Facts about this machine and program, as text (see MachineFacts for where
// they come from).

// major.%02d(minor).release of the program file ("4.07.12"); "0.0.0" after an
// error dialog when the version cannot be read.
QString sm_Version();
// The first adapter's address as "AA-BB-CC-DD-EE-FF"; "MACAddress Not Found"
// without adapters, "Mac NOT Found" when its status cannot be read.
QString sm_GetMACAddress();
QString sm_GetAdapterInfo(unsigned char lana);
// The serial of the system volume as eight upper-case hex digits; empty when
// unknown.
QString sm_GetSerialID();
// The computer's name, at most 20 characters.
QString sm_GetPCName();
// The last of the first 11 IPv4 addresses of the computer's name; empty when
// the name cannot be looked up.
QString sm_GetIP();
