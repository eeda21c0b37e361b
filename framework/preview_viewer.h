#pragma once

#include <QScrollArea>
#include <QString>

namespace framework {

class TF_Relatorio_Default;

// Shows one page of a report at a time, at a chosen zoom, inside scroll bars. The report is
// generated (its data read and laid out) when generate() is first called.
class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setReport(TF_Relatorio_Default *report);
    TF_Relatorio_Default *report() const { return report_; }
    void generate();
    bool generated() const { return generated_; }

    int pageCount() const { return pages_; }
    int currentPage() const { return current_; } // 1-based; 0 without pages
    void setCurrentPage(int page);               // clamped to the pages there are
    void firstPage() { setCurrentPage(1); }
    void previousPage() { setCurrentPage(current_ - 1); }
    void nextPage() { setCurrentPage(current_ + 1); }
    void lastPage() { setCurrentPage(pages_); }

    void zoomToWidth();
    void zoomToFit();
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return mode_; }
    // Screen pixels per report pixel.
    double scale() const { return scale_; }
    QSize pageWidgetSize() const;

    // Vertical and horizontal scrolling by steps of the scroll bars.
    void scrollSteps(int steps);
    void scrollHorizontalSteps(int steps);
    bool atTop() const;
    bool atBottom() const;
    void toTop();
    void toBottom();

    QString statusText() const { return status_; }

Q_SIGNALS:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Page;
    void applyZoom();
    void updateStatus();

    TF_Relatorio_Default *report_ = nullptr;
    Page *page_;
    bool generated_ = false;
    int pages_ = 0;
    int current_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    double scale_ = 1;
    QString status_;
};

} // namespace framework
