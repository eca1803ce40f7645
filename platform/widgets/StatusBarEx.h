#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QPainter;

// An office-style status bar of fixed-width panels. A panel shows its own
// text while its style is Html (plain text or simple HTML); while it is
// OwnerDraw the bar's draw-panel handler paints it; a Progress panel shows a
// bar with an optional percentage. One panel may be a button panel. Every
// setting is readable, so tests check state instead of pixels.
class StatusBarEx : public QWidget
{
    Q_OBJECT
public:
    enum class PanelStyle { Html, OwnerDraw, Progress };
    enum class Theme { Blue, Silver };

    using DrawPanelHandler =
        std::function<void(StatusBarEx *bar, int panel, QPainter &painter, const QRect &rect)>;

    explicit StatusBarEx(QWidget *parent = nullptr);

    // Adds a panel and returns its index. The last panel also takes the room
    // left over at the right.
    int addPanel(const QString &text, int width, Qt::Alignment alignment = Qt::AlignCenter,
                 bool dark = false);
    int panelCount() const { return int(m_panels.size()); }

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    int panelWidth(int panel) const;
    bool isDark(int panel) const;
    PanelStyle panelStyle(int panel) const;
    // Changing the style repaints the panel, also when the style stays the same.
    void setPanelStyle(int panel, PanelStyle style);
    bool isButtonPanel(int panel) const;
    void setButtonPanel(int panel, bool button);

    // Progress panels.
    int progressPosition(int panel) const;
    void setProgress(int panel, int position, int maximum = 100);
    void setShowPercent(int panel, bool show);

    void setTheme(Theme theme);
    Theme theme() const { return m_theme; }
    void setDrawPanelHandler(DrawPanelHandler handler);
    bool hasDrawPanelHandler() const { return bool(m_drawPanel); }

    // Where the panel is painted, in the bar's coordinates.
    QRect panelRect(int panel) const;
    QSize sizeHint() const override;

signals:
    void panelClicked(int panel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Panel {
        QString text;
        int width = 100;
        Qt::Alignment alignment = Qt::AlignCenter;
        bool dark = false;
        bool button = false;
        PanelStyle style = PanelStyle::Html;
        int position = 0;
        int maximum = 100;
        bool showPercent = true;
    };
    bool valid(int panel) const { return panel >= 0 && panel < m_panels.size(); }

    QVector<Panel> m_panels;
    Theme m_theme = Theme::Blue;
    DrawPanelHandler m_drawPanel;
};
