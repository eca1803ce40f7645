#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn once on first use and cached. They stand
// for the shared image lists: the 31 key pictures of a keyboard till, the
// message icons of the status bars, the dialog pictures and the main window's
// background and logos.
namespace Pictures
{

// Key pictures, 32 by 32 pixels, numbered as the key table of sfg_ImageKeybd32.
constexpr int KeyPictureCount = 31;
// Name of key picture `index` ("F1" ... "ALT-4"); empty out of range.
QString keyName(int index);
// Number of the named key (upper case), -1 when there is none.
int keyIndex(const QString &upperName);
QPixmap keyPicture(int index);

// Small icons (16 by 16) by their number in the program's main image list:
// 28 information, 29 message, 49 plain, 50 warning, 72 error; 7 print and
// 8 exit for tool buttons. Other numbers give the plain icon.
QPixmap mainImage(int index);

// Pictures on the left of the error and question dialogs (138 pixels wide).
QPixmap errorPicture();
QPixmap questionPicture();

// Main window: tool button pictures (40 by 40), background, logos.
QPixmap printButton();
QPixmap exitButton();
QPixmap background();
QPixmap productLogo();
QPixmap makerLogo();
// The program's window icon.
QIcon appIcon();

} // namespace Pictures
