#include "platform/report/ReportFit.h"

#include "platform/report/ReportPainter.h"

#include <QGuiApplication>

#include <algorithm>
#include <iterator>

namespace
{

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kSlack = 1e-4; // em; rounding of the sums, not of the glyphs

QStringView trimmedRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Calls `f` with each line of `text` (split at '\n').
template <typename F> void eachLine(QStringView text, F f)
{
    qsizetype from = 0;
    for (;;) {
        qsizetype to = text.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = text.size();
        f(text.mid(from, to - from));
        if (to == text.size())
            return;
        from = to + 1;
    }
}

// Calls `f` with the words to break lines between: a blank between two
// digits (a thousands separator) holds its number together.
template <typename F> void eachWord(QStringView para, F f)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= para.size(); ++i) {
        const bool blank = i == para.size() || para.at(i) == QLatin1Char(' ');
        if (!blank) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start < 0)
            continue;
        if (i + 1 < para.size() && para.at(i - 1).isDigit() && para.at(i + 1).isDigit())
            continue;
        f(para.mid(start, i - start));
        start = -1;
    }
}

} // namespace

QFont TextFitter::font(const ReportFont &f, double points)
{
    QFont font(f.family.isEmpty() ? QString::fromLatin1(ReportPainter::defaultFamily()) : f.family);
    font.setPointSizeF(std::max(0.1, points));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

TextFitter::Metrics &TextFitter::metrics(const ReportFont &f)
{
    for (const auto &m : m_fonts)
        if (m->bold == f.bold && m->italic == f.italic && m->family == f.family)
            return *m;
    auto m = std::make_unique<Metrics>();
    m->family = f.family;
    m->bold = f.bold;
    m->italic = f.italic;
    m->m = &ReportGlyphs::metrics(font(f, 9));
    m_fonts.push_back(std::move(m));
    return *m_fonts.back();
}

double TextFitter::width(const Metrics &m, QStringView line)
{
    return m.m->width(trimmedRight(line));
}

bool TextFitter::wrapLines(const Metrics &m, QStringView text, double maxEm,
                           QList<QStringView> *lines)
{
    bool ok = true;
    const double space = m.m->advance(U' ');
    eachLine(text, [&](QStringView para) {
        // a line runs from its first word to its last, blanks between kept
        const QChar *start = nullptr, *end = nullptr;
        double lineEm = 0;
        eachWord(para, [&](QStringView word) {
            const double w = width(m, word);
            if (start && lineEm + space + w <= maxEm + kSlack) {
                end = word.data() + word.size();
                lineEm += space + w;
                return;
            }
            if (start)
                *lines << QStringView(start, end);
            start = word.data();
            end = word.data() + word.size();
            lineEm = w;
            if (w > maxEm + kSlack)
                ok = false;
        });
        *lines << (start ? QStringView(start, end) : QStringView());
    });
    return ok;
}

// The runs of `line` that read as one number: digits with the separators
// between them ("9 999 999.99", "1,234.50"), as [start, end) pairs.
template <typename F> void eachNumber(QStringView line, F f)
{
    auto digit = [&line](qsizetype i) {
        return i >= 0 && i < line.size() && line.at(i).isDigit();
    };
    auto separator = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char(',') ||
               c == QLatin1Char('\'') || c == QChar(0xa0);
    };
    for (qsizetype i = 0; i < line.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (digit(j) || (j + 1 < line.size() && separator(line.at(j)) && digit(j + 1)))
            ++j;
        f(i, j);
        i = j;
    }
}

TextFitter::Result TextFitter::fit(const ReportElement &e, const QString &text, bool number)
{
    Result r = fitText(e, text);
    if (r.fits)
        return r;
    if (!number && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        number = cutAtLines(e, r);
    if (!number)
        return r;
    // As many "#" as the box holds at the smallest size, on one line.
    Metrics &m = metrics(e.font);
    const double hash = m.m->advance(U'#') * r.size * kMmPerPoint;
    const int count = hash > 0 ? int(e.box.width() / hash + kSlack) : 0;
    r.text = QString(std::max(0, count), QLatin1Char('#'));
    r.filled = true;
    return r;
}

TextFitter::Result TextFitter::fitText(const ReportElement &e, const QString &text)
{
    Result r;
    r.text = text;
    r.size = e.font.size;
    // Fonts need a GUI application; without one texts print as they come.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return r;
    Metrics &m = metrics(e.font);
    const double nominal = e.font.size;
    const double least = e.minSize > 0 ? std::min(e.minSize, nominal) : nominal;
    const double boxW = e.box.width(), boxH = e.box.height();

    auto wrappedFits = [&](double size, QList<QStringView> *lines) {
        const double em = size * kMmPerPoint;
        lines->clear();
        const bool wide = wrapLines(m, text, boxW / em, lines);
        return wide && lines->size() * m.m->height * em <= boxH + kSlack * em;
    };

    QList<QStringView> &lines = m_lines;
    lines.clear();
    auto joined = [&lines, &text] {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                out += QLatin1Char('\n');
            out += lines.at(i);
        }
        return out;
    };
    if (!e.wrap) {
        // One line per line of the text: the largest size that fits both ways.
        double widest = 0;
        int count = 0;
        eachLine(text, [&](QStringView line) {
            widest = std::max(widest, width(m, line));
            ++count;
        });
        double size = nominal;
        if (widest > 0)
            size = std::min(size, boxW / (widest * kMmPerPoint) * (1 - kSlack));
        size = std::min(size, boxH / (count * m.m->height * kMmPerPoint) * (1 - kSlack));
        if (size >= least) {
            r.size = nominal - size < 1e-3 ? nominal : size;
            return r;
        }
        r.size = least;
        if (e.overflow == ReportElement::Overflow::Wrap) {
            r.fits = wrappedFits(least, &lines);
            r.text = joined();
        } else {
            r.fits = false;
        }
        return r;
    }

    // Wrapped: half points down from the font's size to the minimum.
    for (double size = nominal;; size -= 0.5) {
        if (size < least)
            size = least;
        if (wrappedFits(size, &lines)) {
            r.size = size;
            r.text = joined();
            return r;
        }
        if (size <= least)
            break;
    }
    r.size = least;
    r.text = joined();
    r.fits = false;
    return r;
}

bool TextFitter::cutAtLines(const ReportElement &e, Result &r)
{
    Metrics &m = metrics(e.font);
    const double em = r.size * kMmPerPoint;
    const double boxW = e.box.width();
    // A line that would show only in part at the foot of the box is left
    // out: lines as the painter spaces them, the first always kept.
    const double line = m.m->height * em, gap = m.m->leading * em;
    const int room = std::max(1, int((e.box.height() + gap) / (line + gap) + kSlack));
    QList<QStringView> lines = QStringView(r.text).split(QLatin1Char('\n'));
    if (lines.size() > room) {
        lines.resize(room);
        QString kept;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                kept += QLatin1Char('\n');
            kept += lines.at(i);
        }
        r.text = kept;
        lines = QStringView(r.text).split(QLatin1Char('\n'));
    }
    // Where the box's edge cuts a line across a number, part of a price
    // would print as another price.
    for (QStringView l : lines) {
        l = trimmedRight(l);
        const double w = width(m, l) * em;
        if (w <= boxW + kSlack * em)
            continue;
        double x0 = 0;
        if (e.align == ReportElement::HAlign::Right)
            x0 = boxW - w;
        else if (e.align == ReportElement::HAlign::Center)
            x0 = (boxW - w) / 2;
        bool cut = false;
        eachNumber(l, [&](qsizetype from, qsizetype to) {
            const double left = x0 + width(m, l.left(from)) * em;
            const double right = left + width(m, l.mid(from, to - from)) * em;
            const double tol = kSlack * em;
            if ((left < -tol && right > tol) || (left < boxW - tol && right > boxW + tol))
                cut = true;
        });
        if (cut)
            return true;
    }
    return false;
}
