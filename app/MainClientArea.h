#pragma once

#include <QMdiArea>
#include <QRect>
#include <QVector>

// The main window's client area: child windows in front of the background
// picture and the logos, which the main window places.
class MainClientArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit MainClientArea(QWidget *parent = nullptr);

    struct Picture {
        QPixmap pixmap;
        QRect rect; // in the main window's coordinates
    };
    // The pictures in front of the background, in painting order.
    void setPictures(const QVector<Picture> &pictures);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<Picture> m_pictures;
};
