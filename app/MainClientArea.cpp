/*
 * Paints the main window's client area. The background picture is stretched over the viewport,
 * then each picture from setPictures is drawn at its main-window position, in list order.
 */
#include "app/MainClientArea.h"

#include "frame/Pictures.h"

#include <QPainter>

MainClientArea::MainClientArea(QWidget *parent) : QMdiArea(parent)
{
    setBackground(QColor(75, 75, 74));
    setFrameShape(QFrame::NoFrame);
}

void MainClientArea::setPictures(const QVector<Picture> &pictures)
{
    m_pictures = pictures;
    viewport()->update();
}

void MainClientArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(viewport()->rect(), Pictures::background());
    // The pictures are placed in window coordinates.
    const QPoint origin = viewport()->mapTo(window(), QPoint(0, 0));
    for (const Picture &p : m_pictures)
        if (!p.pixmap.isNull())
            painter.drawPixmap(p.rect.translated(-origin).topLeft(), p.pixmap);
}
