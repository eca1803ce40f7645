#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace spool
{

// Name of the system's default printer; empty when there is none or the print
// system cannot be reached.
QString defaultPrinterName();

// Sends a finished PDF file to a printer queue as one job, through the
// queue's own filters, the paper named by `media` ("A4", "Custom.58x40mm").
// False with the print system's reason in `error`.
bool printPdfFile(const QString &printerName, const QString &fileName, const QString &title,
                  const QString &media, QString *error);

// A raw document on a named printer queue: the bytes reach the printer as they
// are written, untouched by any driver or filter. The steps follow the order
// a spooler expects: open, start the document, pages, writes, end, close.
// Every call returns false on failure and leaves the print system's own text
// in lastError(). Under Linux the queue is a CUPS destination (CUPS_SERVER
// chooses the scheduler); under Windows it is a spooler printer.
class RawPrinter
{
public:
    RawPrinter();
    ~RawPrinter(); // ends an open document and closes the printer
    RawPrinter(const RawPrinter &) = delete;
    RawPrinter &operator=(const RawPrinter &) = delete;

    bool open(const QString &printerName);
    bool startDocument(const QString &documentName);
    bool startPage();
    bool write(const QByteArray &bytes);
    bool endPage();
    bool endDocument();
    bool close();

    bool isOpen() const;
    bool inDocument() const;
    QString printerName() const;
    QString lastError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace spool
