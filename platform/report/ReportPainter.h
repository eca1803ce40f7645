#pragma once

class QPainter;
struct ReportDocument;
struct ReportPage;
class PageSink;

// The one page painter of the report engine: preview, printer and PDF all
// come through here.
namespace ReportPainter
{

// Paints page `index` (0-based) of `doc` with the paper's top-left corner at
// the painter's origin, `unitsPerMm` painter units to the millimetre.
void paintPage(QPainter &painter, const ReportDocument &doc, int index, double unitsPerMm);
// The same for a page handed over while the report streams.
void paintPage(QPainter &painter, const ReportDocument &doc, const ReportPage &page, int index,
               double unitsPerMm);

// The same onto any sink; the caller begins and ends the page.
void paintPage(PageSink &sink, const ReportDocument &doc, const ReportPage &page, int index);

// The engine's default font family.
const char *defaultFamily();

} // namespace ReportPainter
