#pragma once

#include "platform/report/ReportGlyphs.h"
#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Fits the texts of text elements into their boxes: the font shrinks down to
// the element's minimum size, then the text is cut or wrapped as the element
// says. A number that does not fit becomes a fill of "#" across its box: a
// number cut short would read as another number. Lines are broken here, not by the painter, so that what was measured
// is what prints. Widths are sums of glyph advances (the painter draws
// without kerning), from the metrics the painter places texts with.
class TextFitter
{
public:
    struct Result {
        QString text;     // with '\n' where lines were broken
        double size = 0;  // points
        bool fits = true; // false: drawn cut, or filled with "#"
        bool filled = false; // a number that does not fit: "#" across the box
    };

    // `number`: the text shows a number, which is never printed in part.
    Result fit(const ReportElement &e, const QString &text, bool number = false);

    // The font the painter draws a text element with, at `points` on paper.
    static QFont font(const ReportFont &f, double points);

private:
    // The shared metrics of a font, looked up once per family, bold and
    // italic of the fitter's elements.
    struct Metrics {
        QString family;
        bool bold = false, italic = false;
        const ReportGlyphs::Metrics *m = nullptr;
    };
    Result fitText(const ReportElement &e, const QString &text);
    // A text that does not fit, cut to the lines that the box shows whole;
    // true when the box's edge would cut a number in them.
    bool cutAtLines(const ReportElement &e, Result &r);
    Metrics &metrics(const ReportFont &f);
    static double width(const Metrics &m, QStringView line);
    // Lines of `text` broken at blanks to `maxEm`; false when a word is wider.
    static bool wrapLines(const Metrics &m, QStringView text, double maxEm,
                          QList<QStringView> *lines);

    std::vector<std::unique_ptr<Metrics>> m_fonts;
    QList<QStringView> m_lines; // of the text being fitted // a few: looked through in turn
};
