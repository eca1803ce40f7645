#pragma once

#include <QByteArray>
#include <QStringList>

class MemoryRecordSource;

// Rows of the label table #STK910R for proofing label layouts without a
// database: a few ordinary labels, and the hardest rows a layout must print
// (longest texts and codes, the largest, negative and zero prices, barcodes
// that cannot be encoded).
namespace LabelSamples
{

// The columns of #STK910R in the table's order.
QStringList fields();

// A small picture for the label image fields: a red disc, as PNG.
QByteArray picture(int size);

void addDemoRows(MemoryRecordSource &rows);
void addWorstCaseRows(MemoryRecordSource &rows);

} // namespace LabelSamples
