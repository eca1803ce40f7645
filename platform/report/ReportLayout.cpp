/*
 * Equality for the layout model and the paper geometry of a page setup. Each operator== compares
 * the members that a layout stores. Shared band pointers compare by the bands they point at, and
 * colours compare through sameColor, so a layout and its copy are equal even when their bands are
 * separate objects.
 */
#include "platform/report/ReportLayout.h"

#include <QPageSize>

#include <cmath>

namespace
{

template <typename T> bool samePtr(const std::shared_ptr<T> &a, const std::shared_ptr<T> &b)
{
    // Two null bands are equal, a null band and a present one are not, and two present bands
    // compare by their content.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool sameColor(const QColor &a, const QColor &b)
{
    // Any two invalid colours are equal; valid ones compare by their RGBA value, so the same
    // colour given in another colour model still matches.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.rgba() == b.rgba();
}

} // namespace

bool ReportFont::operator==(const ReportFont &o) const
{
    return family == o.family && size == o.size && bold == o.bold && italic == o.italic &&
           underline == o.underline && sameColor(color, o.color);
}

bool ReportElement::operator==(const ReportElement &o) const
{
    // Every member of the element takes part, with colours compared through sameColor.
    return type == o.type && box == o.box && text == o.text && field == o.field && expr == o.expr &&
           what == o.what && format == o.format && visible == o.visible && font == o.font &&
           align == o.align && valign == o.valign && wrap == o.wrap && minSize == o.minSize &&
           overflow == o.overflow && sameColor(background, o.background) && frame == o.frame &&
           file == o.file && fit == o.fit && symbology == o.symbology &&
           humanReadable == o.humanReadable && lineWidth == o.lineWidth &&
           sameColor(lineColor, o.lineColor) && sameColor(fill, o.fill);
}

bool ReportColumns::operator==(const ReportColumns &o) const
{
    return count == o.count && width == o.width && gap == o.gap && rowGap == o.rowGap &&
           order == o.order;
}

bool ReportBand::operator==(const ReportBand &o) const
{
    return height == o.height && visible == o.visible && onPrint == o.onPrint &&
           newPageAfter == o.newPageAfter && columns == o.columns && elements == o.elements;
}

bool ReportChild::operator==(const ReportChild &o) const
{
    return pipeline == o.pipeline && link == o.link && skipWhenEmpty == o.skipWhenEmpty &&
           keepTogether == o.keepTogether && samePtr(header, o.header) && detail == o.detail &&
           samePtr(footer, o.footer);
}

bool ReportGroup::operator==(const ReportGroup &o) const
{
    return name == o.name && by == o.by && newPage == o.newPage && samePtr(header, o.header) &&
           samePtr(footer, o.footer);
}

bool ReportVariable::operator==(const ReportVariable &o) const
{
    return name == o.name && initial == o.initial && reset == o.reset;
}

QSizeF ReportPageSetup::paperSize() const
{
    // customSize is used as given for "custom"; any name not listed here, an unknown one included,
    // gets A4.
    QSizeF s = customSize;
    if (size != QLatin1String("custom")) {
        QPageSize::PageSizeId id = QPageSize::A4;
        if (size == QLatin1String("A5"))
            id = QPageSize::A5;
        else if (size == QLatin1String("A6"))
            id = QPageSize::A6;
        else if (size == QLatin1String("Letter"))
            id = QPageSize::Letter;
        else if (size == QLatin1String("Legal"))
            id = QPageSize::Legal;
        s = QPageSize::size(id, QPageSize::Millimeter);
    }
    // Landscape turns a taller sheet on its side: A4 at 210 by 297 mm becomes 297 by 210.
    if (landscape && s.width() < s.height())
        s.transpose();
    // Portrait turns a wider named size upright, but a custom size keeps the orientation it was
    // given.
    if (!landscape && s.width() > s.height() && size != QLatin1String("custom"))
        s.transpose();
    return s;
}

QRectF ReportPageSetup::contentRect() const
{
    const QSizeF s = paperSize();
    // The margins come off the oriented paper: A4 portrait with 6.35 mm margins leaves 197.3 by
    // 284.3 mm, starting at (6.35, 6.35).
    return QRectF(marginLeft, marginTop, s.width() - marginLeft - marginRight,
                  s.height() - marginTop - marginBottom);
}

bool ReportPageSetup::operator==(const ReportPageSetup &o) const
{
    return size == o.size && customSize == o.customSize && landscape == o.landscape &&
           marginLeft == o.marginLeft && marginTop == o.marginTop && marginRight == o.marginRight &&
           marginBottom == o.marginBottom && printer == o.printer &&
           documentName == o.documentName && resolution == o.resolution;
}

bool ReportLayout::operator==(const ReportLayout &o) const
{
    // anyFields takes no part, so two layouts that differ only in it compare equal.
    return name == o.name && page == o.page && master == o.master && imageFolder == o.imageFolder &&
           variables == o.variables && groups == o.groups && children == o.children &&
           samePtr(title, o.title) && samePtr(pageHeader, o.pageHeader) && detail == o.detail &&
           samePtr(summary, o.summary) && samePtr(pageFooter, o.pageFooter);
}
