/*
 * Lays out and paints the standard banded report. The constructor builds the header and footer
 * bands. prepare() reads every row of the model and measures each detail row, since word-wrapped
 * fields can make a row taller than the band. It then splits the rows into pages of whole rows
 * that fit between the headers and the footer. paintPage paints one page's bands from top to
 * bottom, scaling report-pixel geometry to the device. Changing the model or the orientation
 * clears prepared_, so the next pageCount or paintPage lays the pages out again.
 */
#include "framework/report.h"

#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "kernel/services.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

namespace framework {

double mmToReportPixels(double mm) {
    // 25.4 mm to the inch: 210 mm gives 210 / 25.4 * 96 ≈ 793.7 report pixels.
    return mm / 25.4 * kReportDpi;
}

namespace {

QFont arial(double points, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    // The style hint lets a system without Arial pick a sans-serif face.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

std::unique_ptr<ReportItem> makeItem(const QString &name, ReportItemKind kind, const QRectF &rect,
                                     const QString &text = {}) {
    auto item = std::make_unique<ReportItem>();
    item->name = name;
    item->kind = kind;
    item->rect = rect;
    item->text = text;
    return item;
}

// A device of 96 dots to the inch, to measure text in report pixels.
const QImage &measuringDevice() {
    // Built once. 96 dpi is about 3780 dots per metre, so font metrics taken on this image come
    // out in report pixels.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kReportDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kReportDpi / 0.0254));
        return i;
    }();
    return image;
}

// The font of an item scaled so that its points keep their size on a device painted at `scale`
// device pixels to the report pixel.
QFont deviceFont(const QFont &font, double scale, const QPaintDevice *device) {
    QFont f(font);
    // Falls back to 96 when there is no device or it reports no resolution. When scale equals dpi
    // / 96 (printing) the points stay unchanged. A zoomed preview grows them: 10 pt at scale 1.5
    // on a 96 dpi screen gives 10 * 1.5 * 96 / 96 = 15 pt.
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : kReportDpi;
    f.setPointSizeF(font.pointSizeF() * scale * kReportDpi / dpi);
    return f;
}

QFont itemFont(const ReportItem &item, const ReportBand &band) {
    // An item with no font family uses the band's font. The item's bold flag can add bold but
    // never remove it.
    QFont f = item.font.family().isEmpty() ? band.font : item.font;
    if (item.bold)
        f.setBold(true);
    return f;
}

constexpr double kTextPadding = 2; // top and bottom of a grown detail row
constexpr double kTextInset = 2;   // left and right of every text, so that neighbours never touch

} // namespace

ReportItem *ReportBand::add(std::unique_ptr<ReportItem> item) {
    items.push_back(std::move(item));
    // The band owns the item. The returned pointer stays valid until remove() or the band's
    // destruction, because moving unique_ptrs inside the vector does not move the items.
    return items.back().get();
}

ReportItem *ReportBand::addLabel(const QString &name, const QRectF &rect, const QString &text, Qt::Alignment alignment,
                                 bool bold) {
    ReportItem *item = add(makeItem(name, ReportItemKind::Label, rect, text));
    item->alignment = alignment;
    item->bold = bold;
    return item;
}

ReportItem *ReportBand::addField(const QString &name, const QRectF &rect, int column, Qt::Alignment alignment) {
    ReportItem *item = add(makeItem(name, ReportItemKind::DataField, rect));
    item->column = column;
    item->alignment = alignment;
    return item;
}

// Linear scan by name; with duplicate names the first one wins, and nullptr is returned when there
// is no match.
ReportItem *ReportBand::find(const QString &itemName) const {
    for (const auto &i : items)
        if (i->name == itemName)
            return i.get();
    return nullptr;
}

void ReportBand::remove(const ReportItem *item) {
    // The matching item is destroyed, so any pointer kept to it, such as the QR… members, must no
    // longer be used.
    items.erase(std::remove_if(items.begin(), items.end(), [item](const auto &i) { return i.get() == item; }),
                items.end());
}

double ReportBand::usedWidth() const {
    // Gives the largest right edge among the items, not the last added one's; an empty band gives
    // 0.
    double right = 0;
    for (const auto &i : items)
        right = std::max(right, i->right());
    return right;
}

TF_Relatorio_Default::TF_Relatorio_Default() {
    // 190 mm is the 210 mm page minus two 10 mm margins, ≈ 718.1 report pixels. Stretched items
    // follow the real band width when painted.
    const double w = mmToReportPixels(190); // band width of the portrait page

    PageHeaderBand1.name = QStringLiteral("PageHeaderBand1");
    PageHeaderBand1.height = 64;
    PageHeaderBand1.font = arial(10);
    QRImage1 = PageHeaderBand1.add(makeItem(QStringLiteral("QRImage1"), ReportItemKind::Image, {0, 2, 150, 52}));
    // A placeholder until carregaLogotipo, called by the first prepare, swaps in the company logo.
    QRImage1->image = designedPicture();
    QRLabel1 = PageHeaderBand1.add(makeItem(QStringLiteral("QRLabel1"), ReportItemKind::Label, {160, 14, w - 160, 28},
                                            QStringLiteral("Título do Relatório")));
    QRLabel1->font = arial(14, true);
    QRLabel1->alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRLabel1->stretchToBand = true;
    QRShape1 = PageHeaderBand1.add(makeItem(QStringLiteral("QRShape1"), ReportItemKind::Line, {0, 58, w, 1}));
    QRShape1->stretchToBand = true;

    ColumnHeaderBand1.name = QStringLiteral("ColumnHeaderBand1");
    ColumnHeaderBand1.height = 22;
    ColumnHeaderBand1.font = arial(10);

    DetailBand1.name = QStringLiteral("DetailBand1");
    DetailBand1.height = 20;
    DetailBand1.font = arial(12);

    PageFooterBand1.name = QStringLiteral("PageFooterBand1");
    PageFooterBand1.height = 26;
    PageFooterBand1.font = arial(8);
    QRShape2 = PageFooterBand1.add(makeItem(QStringLiteral("QRShape2"), ReportItemKind::Line, {0, 3, w, 1}));
    QRShape2->stretchToBand = true;
    QRLabel4 = PageFooterBand1.add(makeItem(QStringLiteral("QRLabel4"), ReportItemKind::Label, {0, 7, 250, 16},
                                            QStringLiteral("KAVRO - Sistemas Corporativos")));
    QRLabel5 = PageFooterBand1.add(
        makeItem(QStringLiteral("QRLabel5"), ReportItemKind::Label, {318, 7, 60, 16}, QStringLiteral("Emissão:")));
    QRSysData1 =
        PageFooterBand1.add(makeItem(QStringLiteral("QRSysData1"), ReportItemKind::SysDate, {380, 7, 130, 16}));
    QRLabel6 = PageFooterBand1.add(
        makeItem(QStringLiteral("QRLabel6"), ReportItemKind::Label, {592, 7, 56, 16}, QStringLiteral("Página:")));
    QRSysData2 =
        PageFooterBand1.add(makeItem(QStringLiteral("QRSysData2"), ReportItemKind::PageNumber, {650, 7, w - 650, 16}));
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

void TF_Relatorio_Default::setDataModel(QAbstractItemModel *model) {
    model_ = model;
    // Any change of data or layout invalidates the page split. The next pageCount or paintPage
    // prepares the report again.
    prepared_ = false;
}

void TF_Relatorio_Default::setOrientation(QPageLayout::Orientation orientation) {
    orientation_ = orientation;
    prepared_ = false;
}

QSizeF TF_Relatorio_Default::pageSize() const {
    const QSizeF portrait(mmToReportPixels(210), mmToReportPixels(297));
    // A4 portrait is ≈ 793.7 × 1122.5 report pixels; landscape swaps the two.
    return orientation_ == QPageLayout::Portrait ? portrait : portrait.transposed();
}

double TF_Relatorio_Default::margin() const {
    return mmToReportPixels(10);
}

double TF_Relatorio_Default::bandWidth() const {
    // Portrait: 793.7 − 2 × 37.8 ≈ 718.1.
    return pageSize().width() - 2 * margin();
}

QImage TF_Relatorio_Default::designedPicture() {
    // Drawn once and shared. QImage is implicitly shared, so returning it by value does not copy
    // the pixels.
    static const QImage picture = [] {
        QImage image(300, 104, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 0, 128), 4));
        p.setBrush(QColor(230, 236, 248));
        p.drawRoundedRect(QRectF(4, 4, 292, 96), 16, 16);
        p.setPen(QColor(0, 0, 128));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(56);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(4, 4, 292, 96), Qt::AlignCenter, QStringLiteral("KAVRO"));
        return image;
    }();
    return picture;
}

void TF_Relatorio_Default::carregaLogotipo() {
    // A disabled or missing image item does not set logoLoaded_, so a later prepare can still load
    // the logo once the item is enabled.
    if (logoLoaded_ || !QRImage1 || !QRImage1->enabled)
        return;
    logoLoaded_ = true;
    // When no company logo comes back, the designed picture stays in place.
    if (const auto logo = RetornaLogotipoEmpresa())
        QRImage1->image = *logo;
}

void TF_Relatorio_Default::prepare() {
    carregaLogotipo();
    pages_.clear();
    heights_.clear();
    // Taken once per prepare, so every page's SysDate shows the same moment.
    printed_ = QDateTime::currentDateTime();
    prepared_ = true;
    // With no model the report counts as prepared with zero pages.
    if (!model_)
        return;
    QAbstractItemModel *source = model_;
    // Walks down any chain of proxy models to see whether a DatasetModel lies at the bottom.
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(source))
        source = proxy->sourceModel();
    if (auto *dm = qobject_cast<DatasetModel *>(source); dm && dm->dataset()->isOpen())
        dm->dataset()->fetchAll();
    const int rows = model_->rowCount();
    const double bodyTop = PageHeaderBand1.height + ColumnHeaderBand1.height;
    // Body limits are measured from the top margin. In portrait with the default heights the body
    // runs from 64 + 22 = 86 down to 1122.5 − 75.6 − 26 ≈ 1020.9.
    const double bodyBottom = pageSize().height() - 2 * margin() - PageFooterBand1.height;
    Page page;
    double y = bodyTop;
    for (int r = 0; r < rows; ++r) {
        const double h = measureRow(r);
        heights_.push_back(h);
        // A row that does not fit starts a new page, but every page takes at least one row. A row
        // taller than the whole body is therefore printed alone on its page.
        if (page.rows > 0 && y + h > bodyBottom) {
            pages_.push_back(page);
            page = Page{r, 0};
            y = bodyTop;
        }
        ++page.rows;
        y += h;
    }
    // With no rows pages_ stays empty, and nothing gets printed.
    if (page.rows > 0)
        pages_.push_back(page);
}

int TF_Relatorio_Default::pageCount() {
    if (!prepared_)
        prepare();
    return int(pages_.size());
}

double TF_Relatorio_Default::rowHeight(int row) const {
    // Rows out of range, including the −1 passed for the other bands, fall back to the detail
    // band's design height.
    return row >= 0 && row < int(heights_.size()) ? heights_[size_t(row)] : DetailBand1.height;
}

double TF_Relatorio_Default::measureRow(int row) const {
    // Starts at the design height. Only word-wrapped data fields can make a row taller, never
    // shorter.
    double h = DetailBand1.height;
    for (const auto &item : DetailBand1.items) {
        if (item->kind != ReportItemKind::DataField || !item->wordWrap)
            continue;
        const QFontMetricsF fm(itemFont(*item, DetailBand1), &measuringDevice());
        // Wraps within the item's width minus both insets, in an effectively unbounded height. A
        // field at y = 2 whose text needs 40 px makes the row 2 + 40 + 2 = 44.
        const QRectF r = fm.boundingRect(QRectF(0, 0, item->rect.width() - 2 * kTextInset, 1e6),
                                         int(item->alignment) | Qt::TextWordWrap, itemText(*item, row, 0));
        h = std::max(h, item->rect.y() + r.height() + kTextPadding);
    }
    return h;
}

QString TF_Relatorio_Default::itemText(const ReportItem &item, int row, int page) const {
    switch (item.kind) {
    case ReportItemKind::Label:
        return item.text;
    case ReportItemKind::DataField:
        // Empty when there is no model or the item has no column.
        return model_ && item.column >= 0 ? model_->index(row, item.column).data(Qt::DisplayRole).toString()
                                          : QString();
    case ReportItemKind::SysDate:
        return printed_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case ReportItemKind::PageNumber:
        // Pages are numbered from 0 internally and printed from 1.
        return QString::number(page + 1);
    case ReportItemKind::Line:
    case ReportItemKind::Image:
        break;
    }
    return {};
}

void TF_Relatorio_Default::paintBand(QPainter &painter, const ReportBand &band, double top, int row, int page,
                                     double scale) const {
    const double left = margin();
    const double width = bandWidth();
    // Detail rows use their measured height; the other bands use their fixed height.
    const double height = &band == &DetailBand1 ? rowHeight(row) : band.height;
    // Converts a rectangle in report pixels to device pixels.
    auto dev = [scale](const QRectF &r) {
        return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
    };
    if (band.color.isValid())
        painter.fillRect(dev(QRectF(left, top, width, height)), band.color);
    for (const auto &item : band.items) {
        if (!item->enabled)
            continue;
        QRectF r = item->rect.translated(left, top);
        // Stretched items end at the band's right edge. Wrapped detail fields take the row's grown
        // height below their own top.
        if (item->stretchToBand)
            r.setRight(left + width);
        if (&band == &DetailBand1 && item->wordWrap)
            r.setHeight(height - item->rect.y());
        switch (item->kind) {
        case ReportItemKind::Line: {
            QPen pen(Qt::black);
            // The pen is at least one device pixel wide, so the line stays visible at small
            // scales.
            pen.setWidthF(std::max(1.0, scale));
            painter.setPen(pen);
            // The line is drawn through the vertical middle of the item's rectangle.
            const double y = (r.y() + r.height() / 2) * scale;
            painter.drawLine(QPointF(r.x() * scale, y), QPointF(r.right() * scale, y));
            break;
        }
        case ReportItemKind::Image:
            if (!item->image.isNull())
                painter.drawImage(dev(r), item->image);
            break;
        default: {
            painter.setPen(Qt::black);
            painter.setFont(deviceFont(itemFont(*item, band), scale, painter.device()));
            int flags = int(item->alignment);
            if (item->wordWrap)
                flags |= Qt::TextWordWrap;
            // The insets leave 2 report pixels on each side of every text.
            painter.drawText(dev(r.adjusted(kTextInset, 0, -kTextInset, 0)), flags, itemText(*item, row, page));
            break;
        }
        }
    }
}

void TF_Relatorio_Default::paintPage(QPainter &painter, int page, double scale) {
    if (!prepared_)
        prepare();
    if (page < 0 || page >= int(pages_.size()))
        return;
    // save/restore keeps the pen and font changes made here from reaching the caller's painter.
    painter.save();
    const Page &p = pages_[size_t(page)];
    double y = margin();
    paintBand(painter, PageHeaderBand1, y, -1, page, scale);
    y += PageHeaderBand1.height;
    paintBand(painter, ColumnHeaderBand1, y, -1, page, scale);
    y += ColumnHeaderBand1.height;
    for (int r = p.firstRow; r < p.firstRow + p.rows; ++r) {
        paintBand(painter, DetailBand1, y, r, page, scale);
        y += rowHeight(r);
    }
    // The footer is pinned to the bottom of the page, whatever height the rows took.
    paintBand(painter, PageFooterBand1, pageSize().height() - margin() - PageFooterBand1.height, -1, page, scale);
    painter.restore();
}

} // namespace framework
