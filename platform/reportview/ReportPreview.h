#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>

#include <memory>

struct ReportDocument;

// Shows a laid-out report one page at a time. Keys (when it has the focus):
// Home, PgUp, PgDn, End page through the report; digits then Enter go to that
// page; Ctrl+1 whole page, Ctrl+2 page width, Ctrl+0 100 %, Ctrl++ and Ctrl+-
// zoom in steps; arrows scroll.
class ReportPreview : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { WholePage, PageWidth, Percent };
    Q_ENUM(ZoomMode)

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the first page of `doc` at the current zoom.
    void setDocument(std::shared_ptr<const ReportDocument> doc);
    std::shared_ptr<const ReportDocument> document() const { return m_doc; }

    int pageCount() const;
    int currentPage() const { return m_page; } // 1-based; 0 without pages

    ZoomMode zoomMode() const { return m_mode; }
    // The zoom in effect, in percent of the paper's real size.
    int zoomPercent() const;
    // The page's size on screen, in pixels.
    QSize pageSizeOnScreen() const;
    // The digits typed so far for a go-to-page.
    QString typedPage() const { return m_typed; }

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void goToPage(int page); // clamped to the report
    void setZoomMode(ReportPreview::ZoomMode mode);
    void setZoomPercent(int percent); // switches to ZoomMode::Percent; 10 to 800
    void zoomIn();
    void zoomOut();

signals:
    void currentPageChanged(int page);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double pixelsPerMm() const;
    void relayout();

    std::shared_ptr<const ReportDocument> m_doc;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::Percent;
    int m_percent = 100;
    QString m_typed;
    QPixmap m_cache;
    int m_cachePage = -1;
    double m_cacheScale = 0;
};
