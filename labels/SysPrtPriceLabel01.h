#pragma once

#include "labels/LabelLine.h"

#include <QByteArray>
#include <QString>

// Raw price labels for receipt printers that speak ESC/POS: one label per
// label line, all lines in one raw document named "RawPrint". Emphasis uses
// the session's printer control texts (psBold, psReset), set at start-up.

// The lines of the run; the label list fills it before ss_PriceLabel01().
inline LabelLines sl01Grid;

// Prints every non-empty line of `lines` to `printerName` as one job.
// False when nothing could be printed or the printer refused part of the job;
// `errorMessage` then names the printer and carries the print system's reason.
bool ss_PriceLabel01(const LabelLines &lines, const QString &printerName,
                     QString *errorMessage = nullptr);

// The same for the lines in sl01Grid, to the session's default printer.
bool ss_PriceLabel01(QString *errorMessage = nullptr);

// The bytes one run sends for `lines`, from the first initialise to the cut.
QByteArray ss_PriceLabel01Stream(const LabelLines &lines);
