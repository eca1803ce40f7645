/*
 * Runs one raw document on a spool::RawPrinter through an open, write, close cycle, with two flags
 * that track whether a document and a page are open. OpenDevice opens the printer and starts the
 * document and its first page, WriteString encodes text and writes it, and CloseDevice ends the
 * page and document and closes the printer. Every failure takes the printer's last error text and
 * passes it to the OnError handler, if one is set.
 */
#include "labels/SysRawPrint.h"

#include "platform/spool/Windows1252.h"

TRawPrint::TRawPrint(QObject *AOwner)
    : QObject(AOwner), MyDeviceName(spool::defaultPrinterName()),
      MyJobName(QStringLiteral("RawPrint"))
{
}

TRawPrint::~TRawPrint()
{
    if (IsOpenDevice)
        CloseDevice();
}

bool TRawPrint::OpenDevice()
{
    // A second open keeps the current document instead of starting another one.
    if (IsOpenDevice)
        return true;
    if (!hPrinter.open(MyDeviceName)) {
        RaiseError(GetLastErrMsg());
        return false;
    }
    if (!hPrinter.startDocument(MyJobName)) {
        RaiseError(GetLastErrMsg());
        // The printer is closed again after a failed start, so no handle stays open and
        // IsOpenDevice stays false.
        hPrinter.close();
        return false;
    }
    IsOpenDevice = true;
    // The result of NewPage is ignored: a page that cannot start still leaves the document open
    // and is reported only through OnError.
    NewPage();
    return true;
}

bool TRawPrint::NewPage()
{
    if (!IsOpenDevice)
        return true;
    if (IsOpenPage) {
        if (!hPrinter.endPage())
            RaiseError(GetLastErrMsg());
        // The flag is cleared even when endPage is refused, so the next page can still start.
        IsOpenPage = false;
    }
    if (!hPrinter.startPage()) {
        RaiseError(GetLastErrMsg());
        return false;
    }
    IsOpenPage = true;
    return true;
}

bool TRawPrint::WriteString(const QString &Text, bool xEscCodes)
{
    if (!IsOpenDevice)
        return false;
    if (!hPrinter.write(EncodeString(Text, xEscCodes))) {
        RaiseError(GetLastErrMsg());
        return false;
    }
    return true;
}

bool TRawPrint::CloseDevice()
{
    if (!IsOpenDevice)
        return true;
    if (IsOpenPage) {
        if (!hPrinter.endPage())
            RaiseError(GetLastErrMsg());
        IsOpenPage = false;
    }
    // A print system that ends the document even when it refuses leaves
    // nothing to end on the second try; only the close remains.
    if (hPrinter.inDocument() && !hPrinter.endDocument()) {
        RaiseError(GetLastErrMsg());
        return false;
    }
    // When the close is refused, IsOpenDevice stays true, so the destructor tries CloseDevice
    // again.
    if (!hPrinter.close()) {
        RaiseError(GetLastErrMsg());
        return false;
    }
    IsOpenDevice = false;
    return true;
}

QByteArray TRawPrint::EncodeString(const QString &Text, bool xEscCodes)
{
    QByteArray bytes = windows1252::encode(Text);
    // Only text lines get CR LF, so command bytes are sent back to back. For example, the line
    // "AB" becomes the bytes 41 42 0D 0A.
    if (!xEscCodes)
        bytes += "\r\n";
    return bytes;
}

QString TRawPrint::GetLastErrMsg() const
{
    return hPrinter.lastError();
}

void TRawPrint::RaiseError(QString ErrMsg)
{
    if (MyError)
        MyError(this, ErrMsg);
}
