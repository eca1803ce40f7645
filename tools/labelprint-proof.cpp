// Proofs a label layout: renders it against sample rows of the label table
// #STK910R and lists what could not be drawn as laid out.
//
//   labelprint-proof LAYOUT.json [--rows worst|demo] -o OUT.pdf
//
// LAYOUT.json is a layout, or a template file as in db/reports. "worst"
// (the default) gives the longest texts and codes, prices of 9 999 999.99,
// negative and zero prices and barcodes that cannot be encoded; "demo" a few
// ordinary labels. Each warning is listed with the element it concerns; the
// last line reads "N labels, K did not fit, B barcodes not printed", K and B
// counting labels. A layout that cannot be read exits with 1.
#include "app/ProgramStart.h"
#include "labels/LabelSamples.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportOutput.h"
#include "reports/RepSys.h"

#include <QGuiApplication>
#include <QSet>

#include <cstdio>

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: labelprint-proof LAYOUT.json [--rows worst|demo] -o OUT.pdf\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const ProgramStart start;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString layoutFile, out, rowsKind = QStringLiteral("worst");
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("-o") && i + 1 < args.size())
            out = args.at(++i);
        else if (a == QLatin1String("--rows") && i + 1 < args.size())
            rowsKind = args.at(++i);
        else if (!a.startsWith(QLatin1Char('-')) && layoutFile.isEmpty())
            layoutFile = a;
        else
            return usage();
    }
    if (layoutFile.isEmpty() || out.isEmpty() ||
        (rowsKind != QLatin1String("worst") && rowsKind != QLatin1String("demo")))
        return usage();

    MemoryRecordSource rows(LabelSamples::fields());
    if (rowsKind == QLatin1String("demo"))
        LabelSamples::addDemoRows(rows);
    else
        LabelSamples::addWorstCaseRows(rows);

    try {
        rep_RegisterFunctions();
        ReportLayout layout = ReportFormat::parseFile(layoutFile);
        layout.master = QStringLiteral("SQL01"); // as the report window runs it
        const auto doc = ReportBuilder::build(layout, {{QStringLiteral("SQL01"), &rows}});
        QSet<int> notFitting, noBarcode;
        for (const ReportWarning &w : doc->warnings) {
            std::printf("%s\t%s\n", qPrintable(describeWarning(w, &rows, QStringLiteral("StockCode"))),
                        qPrintable(warningDetail(w)));
            if (w.kind == ReportWarning::TextDoesNotFit)
                notFitting.insert(w.row);
            else if (w.kind == ReportWarning::BarcodeNotEncoded)
                noBarcode.insert(w.row);
        }
        QString error;
        if (!ReportOutput::writePdf(*doc, out, &error)) {
            std::fprintf(stderr, "labelprint-proof: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%d labels, %d did not fit, %d barcodes not printed\n", rows.rowCount(),
                    int(notFitting.size()), int(noBarcode.size()));
    } catch (const ReportError &e) {
        std::fprintf(stderr, "labelprint-proof: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
