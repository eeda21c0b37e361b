/*
 * Shows a report one page at a time in a scroll area: ReportViewer holds the report, the page
 * count, the 1-based current page and the scale, and its inner Page widget paints the current page
 * from that state. setReport resets it, and generate prepares the report and moves to page 1. Page
 * and zoom changes repaint or resize the page widget and refresh the status, which is signalled
 * only when its text changes.
 */
#include "framework/preview_viewer.h"

#include "framework/report.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace framework {

namespace {
constexpr int kGap = 12;   // grey border around the page
constexpr int kShadow = 3; // the page's shadow
constexpr int kStep = 20;  // one scroll step, in screen pixels
} // namespace

class ReportViewer::Page : public QWidget {
public:
    explicit Page(ReportViewer *viewer) : QWidget(viewer), viewer_(viewer) {}

protected:
    // The page is painted only once one is current: current_ is 0 before generate() and when the
    // report has no pages.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        TF_Relatorio_Default *report = viewer_->report_;
        if (!report || viewer_->current_ < 1)
            return;
        const QSizeF size = report->pageSize() * viewer_->scale_;
        // The shadow goes first, offset by kShadow, so the white page covers all of it but a strip
        // at its right and bottom.
        p.fillRect(QRectF(kGap + kShadow, kGap + kShadow, size.width(), size.height()), QColor(64, 64, 64));
        p.fillRect(QRectF(kGap, kGap, size.width(), size.height()), Qt::white);
        // paintPage draws from the report's origin and takes a 0-based index, hence current_ - 1.
        p.translate(kGap, kGap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        report->paintPage(p, viewer_->current_ - 1, viewer_->scale_);
    }

private:
    ReportViewer *viewer_;
};

ReportViewer::ReportViewer(QWidget *parent) : QScrollArea(parent), page_(new Page(this)) {
    setObjectName(QStringLiteral("QRPreview1"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(page_);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(kStep);
    horizontalScrollBar()->setSingleStep(kStep);
    updateStatus();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(TF_Relatorio_Default *report) {
    report_ = report;
    generated_ = false;
    pages_ = 0;
    current_ = 0;
    applyZoom();
    updateStatus();
}

void ReportViewer::generate() {
    if (!report_)
        return;
    report_->prepare();
    generated_ = true;
    pages_ = report_->pageCount();
    // Resetting current_ makes setCurrentPage(1) always a change, so it repaints and emits
    // pageChanged. With no pages it clamps to 0 and returns early, and the updateStatus below
    // shows "Nenhuma página".
    current_ = 0;
    setCurrentPage(1);
    applyZoom();
    updateStatus();
}

void ReportViewer::setCurrentPage(int page) {
    // With 5 pages, nextPage on page 5 asks for 6, which is clamped back to 5, so nothing is
    // emitted.
    page = pages_ == 0 ? 0 : std::clamp(page, 1, pages_);
    if (page == current_)
        return;
    current_ = page;
    page_->update();
    updateStatus();
    Q_EMIT pageChanged(current_);
}

QSize ReportViewer::pageWidgetSize() const {
    return page_->size();
}

void ReportViewer::zoomToWidth() {
    mode_ = ZoomMode::PageWidth;
    applyZoom();
}

void ReportViewer::zoomToFit() {
    mode_ = ZoomMode::WholePage;
    applyZoom();
}

void ReportViewer::setZoomPercent(int percent) {
    mode_ = ZoomMode::Percent;
    percent_ = std::max(1, percent);
    applyZoom();
}

void ReportViewer::applyZoom() {
    const QSizeF page = report_ ? report_->pageSize() : QSizeF(mmToReportPixels(210), mmToReportPixels(297));
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() / kReportDpi : 1.0;
    const QSize room = viewport()->size() - QSize(2 * kGap + kShadow, 2 * kGap + kShadow);
    switch (mode_) {
    case ZoomMode::PageWidth:
        // Leave room for the vertical scroll bar the page will need.
        scale_ = (room.width() - (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width())) /
                 page.width();
        break;
    case ZoomMode::WholePage:
        scale_ = std::min(room.width() / page.width(), room.height() / page.height());
        break;
    case ZoomMode::Percent:
        // scale = percent / 100 × logicalDpiX / kReportDpi: on a screen whose DPI equals
        // kReportDpi, 150% gives 1.5.
        scale_ = percent_ / 100.0 * dpi;
        break;
    }
    // The floor keeps the widget's size positive when the viewport is smaller than the border.
    scale_ = std::max(scale_, 0.05);
    // A page 800 report pixels wide at scale 0.5 gives a widget 400 + 27 = 427 pixels wide.
    page_->resize(int(page.width() * scale_) + 2 * kGap + kShadow, int(page.height() * scale_) + 2 * kGap + kShadow);
    page_->update();
}

void ReportViewer::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    if (mode_ != ZoomMode::Percent)
        applyZoom();
}

void ReportViewer::scrollSteps(int steps) {
    QScrollBar *bar = verticalScrollBar();
    // setValue clamps to the bar's range, so scrolling stops at either end.
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void ReportViewer::scrollHorizontalSteps(int steps) {
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

bool ReportViewer::atTop() const {
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}
bool ReportViewer::atBottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}
void ReportViewer::toTop() {
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}
void ReportViewer::toBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ReportViewer::updateStatus() {
    QString text;
    if (!generated_)
        text = QString();
    else if (pages_ == 0)
        text = QStringLiteral("Nenhuma página");
    else
        text = QStringLiteral("Página %1 de %2").arg(current_).arg(pages_);
    if (text != status_) {
        status_ = text;
        Q_EMIT statusChanged(status_);
    }
}

} // namespace framework
