/*
 * Drives a printer queue that takes raw bytes, with one of two back ends chosen at compile time:
 * the Windows print spooler, or a CUPS scheduler elsewhere. Each back end defines its own
 * RawPrinter::Private, holding the open handle or connection, whether a document is open, the
 * printer name and the last error text; the accessors at the end of the file read those fields
 * whichever back end was built. Calls must come in order: open, startDocument, then writes
 * bracketed by startPage and endPage, then endDocument and close. The steps after open check that
 * order first and store a message instead of calling the print system when it is broken.
 * printPdfFile and defaultPrinterName stand outside the class, and the Windows printPdfFile always
 * refuses.
 */
#include "platform/spool/RawPrinter.h"

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>

#include <string>
#ifdef _MSC_VER
#pragma comment(lib, "winspool.lib")
#endif
#else
#include <cups/cups.h>
#endif

namespace spool
{

namespace
{

// Error text for page, write and end calls made while no document is open, shared by both back
// ends.
QString noDocumentText()
{
    return QStringLiteral("No document is open on the printer.");
}

// Error text for startDocument called before open has succeeded.
QString notOpenText()
{
    return QStringLiteral("The printer is not open.");
}

} // namespace

#ifdef _WIN32

// ---- Windows: the print spooler's raw data type ---------------------------

namespace
{

// FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, so the address of `text` is
// passed in the buffer argument. `n` is the length in characters and is 0 when the code has no
// message, which gives "System error N." instead. The buffer is handed back with LocalFree.
QString systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = n ? QString::fromWCharArray(text, int(n)).trimmed()
                        : QStringLiteral("System error %1.").arg(code);
    if (text)
        LocalFree(text);
    return message;
}

} // namespace

// `handle` stays null until OpenPrinterW succeeds, and `inDocument` is true only between a
// successful StartDocPrinterW and a successful EndDocPrinter.
struct RawPrinter::Private {
    HANDLE handle = nullptr;
    bool inDocument = false;
    QString printer;
    QString error;

    // GetLastError must be read straight after the failing API call, before any other call can
    // reset it. Returning false lets callers write `return d->fail();`.
    bool fail()
    {
        error = systemMessage(GetLastError());
        return false;
    }
};

QString defaultPrinterName()
{
    // With a null buffer the first call only reports the size needed, in characters and including
    // the terminator; `size` stays 0 when there is no default printer. fromWCharArray on c_str()
    // stops at that terminator, so no NUL reaches the QString.
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        return QString();
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size))
        return QString();
    return QString::fromWCharArray(name.c_str());
}

// The spooler takes no PDF of its own: printed reports go through a QPrinter.
bool printPdfFile(const QString &, const QString &, const QString &, const QString &,
                  QString *error)
{
    if (error)
        *error = QStringLiteral("PDF files cannot be sent to a printer on this system.");
    return false;
}

RawPrinter::RawPrinter() : d(new Private) {}

// An unfinished document is aborted so the spooler drops it rather than printing part of a job.
RawPrinter::~RawPrinter()
{
    if (d->inDocument)
        AbortPrinter(d->handle);
    if (d->handle)
        ClosePrinter(d->handle);
}

// Reopening closes the previous handle first, which aborts any open document. The name is stored
// before the attempt, so printerName() reports it even when opening fails.
bool RawPrinter::open(const QString &printerName)
{
    if (d->handle)
        close();
    d->printer = printerName;
    std::wstring name = printerName.toStdWString();
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        return d->fail();
    d->handle = handle;
    return true;
}

// The "RAW" data type makes the spooler pass the bytes to the printer untouched. With a null
// pOutputFile the job goes to the printer's own port.
bool RawPrinter::startDocument(const QString &documentName)
{
    if (!d->handle) {
        d->error = notOpenText();
        return false;
    }
    std::wstring docName = documentName.toStdWString();
    std::wstring dataType = L"RAW";
    DOC_INFO_1W info;
    info.pDocName = docName.data();
    info.pOutputFile = nullptr;
    info.pDatatype = dataType.data();
    // StartDocPrinterW returns the job number, or 0 on failure.
    if (StartDocPrinterW(d->handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0)
        return d->fail();
    d->inDocument = true;
    return true;
}

bool RawPrinter::startPage()
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    return StartPagePrinter(d->handle) ? true : d->fail();
}

// WritePrinter takes a non-const buffer, hence the const_cast; the size is narrowed to DWORD.
bool RawPrinter::write(const QByteArray &bytes)
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    DWORD written = 0;
    if (!WritePrinter(d->handle, const_cast<char *>(bytes.constData()), DWORD(bytes.size()),
                      &written))
        return d->fail();
    return true;
}

bool RawPrinter::endPage()
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    return EndPagePrinter(d->handle) ? true : d->fail();
}

// inDocument is cleared only after EndDocPrinter succeeds, so a failed end leaves the document for
// close or the destructor to abort.
bool RawPrinter::endDocument()
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    if (!EndDocPrinter(d->handle))
        return d->fail();
    d->inDocument = false;
    return true;
}

// Closing a printer that never opened succeeds. If ClosePrinter fails, the handle is kept and the
// system's reason is stored.
bool RawPrinter::close()
{
    if (!d->handle)
        return true;
    if (d->inDocument) {
        AbortPrinter(d->handle);
        d->inDocument = false;
    }
    if (!ClosePrinter(d->handle))
        return d->fail();
    d->handle = nullptr;
    return true;
}

bool RawPrinter::isOpen() const
{
    return d->handle != nullptr;
}

#else

// ---- Linux: a CUPS job whose one document has the raw format --------------

namespace
{

// cupsLastErrorString holds the status of this thread's last CUPS call; an empty or null text gets
// a fixed fallback.
QString cupsMessage()
{
    const char *text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("Unknown print system error.");
}

// Our own connection per printer, to the scheduler CUPS_SERVER names now:
// the library caches the server of its first call, and a long-running program
// (or a test starting its own scheduler) must not keep talking to an old one.
http_t *connectScheduler(QString *error)
{
    // Clearing the server makes cupsServer() read CUPS_SERVER and the client settings again
    // instead of keeping the value it cached. The connection blocks, uses a 30 s timeout, and
    // takes the port and encryption from the library's settings.
    cupsSetServer(nullptr);
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    // The message is written through `error` without a null check, so every caller must pass a
    // string.
    if (!http)
        *error = QStringLiteral("Cannot reach the print server %1: %2")
                     .arg(QString::fromUtf8(cupsServer()), cupsMessage());
    return http;
}

} // namespace

// `http` is this object's own scheduler connection. `job` is the id of the job made by
// startDocument, 0 when there is none. printerUtf8 holds the name's bytes for the CUPS calls,
// which take C strings.
struct RawPrinter::Private {
    http_t *http = nullptr;
    int job = 0;
    bool inDocument = false;
    QString printer;
    QByteArray printerUtf8;
    QString error;

    bool fail()
    {
        error = cupsMessage();
        return false;
    }

    // A document left unfinished must not print half: its request may be
    // half sent, so drop that connection and cancel over the library's own.
    void abandonDocument()
    {
        if (inDocument && http) {
            httpClose(http);
            http = nullptr;
        }
        if (job)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printerUtf8.constData(), job, 0);
        // Clearing `job` and `inDocument` makes a second call, such as close followed by the
        // destructor, cancel nothing a second time.
        job = 0;
        inDocument = false;
    }
};

// cupsGetNamedDest with a null name returns the default destination. The connection is private to
// this call and is closed before returning, so the result is empty when the scheduler cannot be
// reached or has no default.
QString defaultPrinterName()
{
    QString error;
    http_t *http = connectScheduler(&error);
    if (!http)
        return QString();
    QString name;
    if (cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr)) {
        name = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
    }
    httpClose(http);
    return name;
}

// The "media" option is added only when one is given; otherwise the queue's own default paper
// applies. cupsPrintFile2 returns the job id, 0 on failure. The reason is taken before the
// connection closes, while the failed call's status is still the last one recorded. When the
// scheduler cannot be reached, `reason` already holds connectScheduler's text.
bool printPdfFile(const QString &printerName, const QString &fileName, const QString &title,
                  const QString &media, QString *error)
{
    QString reason;
    http_t *http = connectScheduler(&reason);
    if (http) {
        cups_option_t *options = nullptr;
        int count = 0;
        if (!media.isEmpty())
            count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
        const int job = cupsPrintFile2(http, printerName.toUtf8().constData(),
                                       fileName.toLocal8Bit().constData(),
                                       title.toUtf8().constData(), count, options);
        cupsFreeOptions(count, options);
        if (job == 0)
            reason = cupsMessage();
        httpClose(http);
        if (job != 0)
            return true;
    }
    if (error)
        *error = reason;
    return false;
}

RawPrinter::RawPrinter() : d(new Private) {}

// An unfinished job is cancelled before the connection closes, so nothing half-sent is printed.
RawPrinter::~RawPrinter()
{
    d->abandonDocument();
    if (d->http)
        httpClose(d->http);
}

// An empty name is refused before the scheduler is contacted. Opening again first closes the
// earlier connection, which cancels any document still open on it.
bool RawPrinter::open(const QString &printerName)
{
    if (d->http)
        close();
    d->printer = printerName;
    d->printerUtf8 = printerName.toUtf8();
    if (printerName.isEmpty()) {
        d->error = QStringLiteral("No printer name was given.");
        return false;
    }
    http_t *http = connectScheduler(&d->error);
    if (!http)
        return false;
    // Ask for the queue now, so an unknown name fails here and leaves no job.
    cups_dest_t *dest = cupsGetNamedDest(http, d->printerUtf8.constData(), nullptr);
    if (!dest) {
        // The message is taken before httpClose, while the lookup's status is still the last one
        // recorded.
        d->fail();
        httpClose(http);
        return false;
    }
    cupsFreeDests(1, dest);
    d->http = http;
    return true;
}

bool RawPrinter::startDocument(const QString &documentName)
{
    if (!d->http) {
        d->error = notOpenText();
        return false;
    }
    if (d->inDocument) {
        d->error = QStringLiteral("A document is already open on the printer.");
        return false;
    }
    const QByteArray name = documentName.toUtf8();
    // The job is created first. Its single document is then started in the raw format, and the
    // last-document flag of 1 tells the scheduler that no other document will follow in this job.
    d->job = cupsCreateJob(d->http, d->printerUtf8.constData(), name.constData(), 0, nullptr);
    if (d->job == 0)
        return d->fail();
    // HTTP_STATUS_CONTINUE means the request headers went out and the document's bytes may now
    // follow on the same connection.
    if (cupsStartDocument(d->http, d->printerUtf8.constData(), d->job, name.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        d->fail();
        // A job without its document would wait in the queue for ever.
        d->abandonDocument();
        return false;
    }
    d->inDocument = true;
    return true;
}

// CUPS knows no pages in raw data; a page is a bracket inside the document.
bool RawPrinter::startPage()
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    return true;
}

bool RawPrinter::write(const QByteArray &bytes)
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    // An empty write has nothing to send and succeeds without touching the connection.
    if (bytes.isEmpty())
        return true;
    // The bytes go straight into the open IPP request on this object's connection, which is why
    // that connection is closed rather than reused when a document is abandoned.
    if (cupsWriteRequestData(d->http, bytes.constData(), size_t(bytes.size())) !=
        HTTP_STATUS_CONTINUE)
        return d->fail();
    return true;
}

bool RawPrinter::endPage()
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    return true;
}

bool RawPrinter::endDocument()
{
    if (!d->inDocument) {
        d->error = noDocumentText();
        return false;
    }
    // The request ends here whatever the answer: a second finish has nothing
    // left to send.
    const ipp_status_t status = cupsFinishDocument(d->http, d->printerUtf8.constData());
    d->inDocument = false;
    d->job = 0;
    // The statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones; anything above is
    // a refusal, and its text is stored.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return d->fail();
    return true;
}

// Closing on Linux always reports success. abandonDocument may already have closed and cleared
// `http` when a document was open, hence the second check.
bool RawPrinter::close()
{
    if (!d->http)
        return true;
    d->abandonDocument();
    if (d->http)
        httpClose(d->http);
    d->http = nullptr;
    return true;
}

bool RawPrinter::isOpen() const
{
    return d->http != nullptr;
}

#endif

// The accessors below are shared by both back ends. lastError keeps the text of the most recent
// failed call, since a later success does not clear it.
bool RawPrinter::inDocument() const
{
    return d->inDocument;
}

QString RawPrinter::printerName() const
{
    return d->printer;
}

QString RawPrinter::lastError() const
{
    return d->error;
}

} // namespace spool
