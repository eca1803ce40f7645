#pragma once

#include "platform/spool/RawPrinter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class TRawPrint;

// Error event: the component and the print system's message.
using TError = std::function<void(TRawPrint *Sender, QString &ErrorMessage)>;

// Raw bytes to a printer queue: one document of data type raw, written as it
// is, with no driver in between. Open, write, close; writes do nothing while
// closed. Failures return false and go to OnError, when one is set.
class TRawPrint : public QObject
{
    Q_OBJECT
public:
    // DeviceName starts as the system's default printer (empty when there is
    // none), JobName as "RawPrint".
    explicit TRawPrint(QObject *AOwner = nullptr);
    // Closes the device when a document is still open.
    ~TRawPrint() override;

    QString DeviceName() const { return MyDeviceName; }
    void setDeviceName(const QString &name) { MyDeviceName = name; }
    QString JobName() const { return MyJobName; }
    void setJobName(const QString &name) { MyJobName = name; }
    TError OnError() const { return MyError; }
    void setOnError(TError handler) { MyError = std::move(handler); }

    // Opens the printer and starts a raw document with its first page.
    bool OpenDevice();
    // Ends the open page and starts another; true when no document is open.
    bool NewPage();
    // Sends Text as bytes of the tills' code page; without xEscCodes a line
    // end (0D 0A) follows. False when closed or refused.
    bool WriteString(const QString &Text, bool xEscCodes);
    // Ends the page and the document and closes the printer; true when no
    // document was open. A refused end leaves the device open.
    bool CloseDevice();

    bool isOpenDevice() const { return IsOpenDevice; }
    bool isOpenPage() const { return IsOpenPage; }

    // The bytes WriteString sends for Text.
    static QByteArray EncodeString(const QString &Text, bool xEscCodes);

private:
    QString GetLastErrMsg() const;
    void RaiseError(QString ErrMsg);

    QString MyDeviceName;
    QString MyJobName;
    TError MyError;
    spool::RawPrinter hPrinter;
    bool IsOpenDevice = false;
    bool IsOpenPage = false;
};
