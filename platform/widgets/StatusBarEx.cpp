/*
 * Paints the whole status bar by hand from a list of plain panel records. panelRect lays the
 * panels out left to right by their widths, and both paintEvent and mousePressEvent use it, so
 * drawing and hit tests agree. Each panel setter checks the index, stores the value and repaints
 * only that panel's rectangle; theme and handler changes repaint the whole bar. A panel's style
 * picks how its contents are drawn, while the dark and button flags add a background and edge
 * lines under any style.
 */
#include "platform/widgets/StatusBarEx.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

StatusBarEx::StatusBarEx(QWidget *parent) : QWidget(parent)
{
    QFont f = font();
    // Qt uses the first of these families that is installed.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(12);
    setFont(f);
    // A fixed vertical policy keeps the bar at its size-hint height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int StatusBarEx::addPanel(const QString &text, int width, Qt::Alignment alignment, bool dark)
{
    Panel p;
    p.text = text;
    p.width = width;
    p.alignment = alignment;
    p.dark = dark;
    m_panels.append(p);
    update();
    return int(m_panels.size()) - 1;
}

QString StatusBarEx::panelText(int panel) const
{
    return valid(panel) ? m_panels.at(panel).text : QString();
}

void StatusBarEx::setPanelText(int panel, const QString &text)
{
    // Every setter ignores an unknown index, and the getters then return empty text, 0, false or
    // Html.
    if (!valid(panel))
        return;
    m_panels[panel].text = text;
    update(panelRect(panel));
}

int StatusBarEx::panelWidth(int panel) const
{
    return valid(panel) ? m_panels.at(panel).width : 0;
}

bool StatusBarEx::isDark(int panel) const
{
    return valid(panel) && m_panels.at(panel).dark;
}

StatusBarEx::PanelStyle StatusBarEx::panelStyle(int panel) const
{
    return valid(panel) ? m_panels.at(panel).style : PanelStyle::Html;
}

void StatusBarEx::setPanelStyle(int panel, PanelStyle style)
{
    if (!valid(panel))
        return;
    m_panels[panel].style = style;
    update(panelRect(panel));
}

bool StatusBarEx::isButtonPanel(int panel) const
{
    return valid(panel) && m_panels.at(panel).button;
}

void StatusBarEx::setButtonPanel(int panel, bool button)
{
    if (!valid(panel))
        return;
    m_panels[panel].button = button;
    update(panelRect(panel));
}

int StatusBarEx::progressPosition(int panel) const
{
    return valid(panel) ? m_panels.at(panel).position : 0;
}

void StatusBarEx::setProgress(int panel, int position, int maximum)
{
    if (!valid(panel))
        return;
    m_panels[panel].position = position;
    m_panels[panel].maximum = maximum;
    update(panelRect(panel));
}

void StatusBarEx::setShowPercent(int panel, bool show)
{
    if (!valid(panel))
        return;
    m_panels[panel].showPercent = show;
    update(panelRect(panel));
}

void StatusBarEx::setTheme(Theme theme)
{
    m_theme = theme;
    update();
}

void StatusBarEx::setDrawPanelHandler(DrawPanelHandler handler)
{
    m_drawPanel = std::move(handler);
    update();
}

QRect StatusBarEx::panelRect(int panel) const
{
    if (!valid(panel))
        return QRect();
    int x = 0;
    // x is the sum of the earlier widths. With widths 100, 150 and 80 in a 500-wide bar, panel 2
    // starts at 250 and, being last, widens to 250; after the inset it becomes x 251, width 248.
    for (int i = 0; i < panel; ++i)
        x += m_panels.at(i).width;
    int w = m_panels.at(panel).width;
    // Only the last panel stretches, and only to grow; in a narrow bar it keeps its width and is
    // cut off by the widget edge.
    if (panel == m_panels.size() - 1)
        w = qMax(w, width() - x);
    // The 1-pixel side insets leave the column where the separator is drawn, and the top inset of
    // 2 clears the border line at y 0.
    return QRect(x, 0, w, height()).adjusted(1, 2, -1, -1);
}

QSize StatusBarEx::sizeHint() const
{
    int w = 0;
    for (const Panel &p : m_panels)
        w += p.width;
    // The height is at least 22, or the font height plus 8 if that is larger.
    return QSize(w, qMax(22, fontMetrics().height() + 8));
}

void StatusBarEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool blue = m_theme == Theme::Blue;
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, blue ? QColor(222, 233, 248) : QColor(243, 243, 243));
    bg.setColorAt(1, blue ? QColor(184, 205, 233) : QColor(208, 208, 208));
    painter.fillRect(rect(), bg);
    painter.setPen(blue ? QColor(110, 140, 190) : QColor(150, 150, 150));
    painter.drawLine(0, 0, width(), 0);

    for (int i = 0; i < m_panels.size(); ++i) {
        const Panel &p = m_panels.at(i);
        const QRect r = panelRect(i);
        painter.save();
        // The clip keeps text, HTML and handler drawing inside the panel; save and restore also
        // undo the clip, the pen and the translation.
        painter.setClipRect(r);
        QColor textColour = QColor(20, 30, 50);
        if (p.dark) {
            QLinearGradient dark(0, r.top(), 0, r.bottom());
            dark.setColorAt(0, blue ? QColor(58, 94, 164) : QColor(110, 110, 110));
            dark.setColorAt(1, blue ? QColor(31, 58, 112) : QColor(70, 70, 70));
            painter.fillRect(r, dark);
            textColour = Qt::white;
        }
        if (p.button) {
            painter.setPen(QColor(255, 255, 255, 160));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.setPen(QColor(0, 0, 0, 90));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
        switch (p.style) {
        case PanelStyle::OwnerDraw:
            // An OwnerDraw panel with no handler shows only its background and edges.
            if (m_drawPanel) {
                painter.setPen(textColour);
                m_drawPanel(this, i, painter, r);
            }
            break;
        case PanelStyle::Progress: {
            const QRect bar = r.adjusted(3, 3, -3, -3);
            painter.setPen(QColor(120, 140, 170));
            painter.setBrush(Qt::white);
            painter.drawRect(bar.adjusted(0, 0, -1, -1));
            // The maximum is at least 1 so the divisions below are defined, and the position is
            // held within 0 to max. A 98-pixel inner bar at 30 of 120 fills 2940 / 120 = 24 pixels
            // and shows 25%.
            const int max = qMax(1, p.maximum);
            const int pos = qBound(0, p.position, max);
            const int fill = int(qint64(bar.width() - 2) * pos / max);
            QLinearGradient g(0, bar.top(), 0, bar.bottom());
            g.setColorAt(0, QColor(120, 200, 120));
            g.setColorAt(1, QColor(40, 150, 60));
            painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, fill, bar.height() - 2), g);
            if (p.showPercent) {
                painter.setPen(Qt::black);
                painter.drawText(bar, Qt::AlignCenter,
                                 QStringLiteral("%1%").arg(int(qint64(pos) * 100 / max)));
            }
            break;
        }
        case PanelStyle::Html:
            // Text is read as HTML only if it has a '<'. HTML is laid out at the panel's width and
            // centred vertically, ignoring the panel's alignment; plain text uses the alignment
            // with a 4-pixel margin.
            if (p.text.contains(QLatin1Char('<'))) {
                QTextDocument doc;
                doc.setDefaultFont(font());
                doc.setHtml(p.text);
                doc.setTextWidth(r.width());
                const qreal top = r.top() + (r.height() - doc.size().height()) / 2;
                painter.translate(r.left(), top);
                QAbstractTextDocumentLayout::PaintContext ctx;
                // The text colour goes through the layout palette so HTML turns white on dark
                // panels.
                ctx.palette.setColor(QPalette::Text, textColour);
                doc.documentLayout()->draw(&painter, ctx);
            } else {
                painter.setPen(textColour);
                painter.drawText(r.adjusted(4, 0, -4, 0), int(p.alignment | Qt::AlignVCenter),
                                 p.text);
            }
            break;
        }
        painter.restore();
        // Sunken separator after each panel.
        painter.setPen(blue ? QColor(140, 165, 205) : QColor(170, 170, 170));
        // The separator falls in the 2-pixel gap that panelRect leaves between neighbours.
        painter.drawLine(r.right() + 1, r.top() + 1, r.right() + 1, r.bottom() - 1);
    }
}

void StatusBarEx::mousePressEvent(QMouseEvent *event)
{
    // The first button panel under the press gets the signal and the press stops there; any other
    // press goes to QWidget.
    for (int i = 0; i < m_panels.size(); ++i)
        if (m_panels.at(i).button && panelRect(i).contains(event->position().toPoint())) {
            emit panelClicked(i);
            return;
        }
    QWidget::mousePressEvent(event);
}
