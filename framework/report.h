#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;

namespace framework {

// Report geometry is kept in "report pixels", 96 to the inch, the unit the grids measure their
// columns in. Painting converts to the device's own resolution.
constexpr double kReportDpi = 96.0;
double mmToReportPixels(double mm);

enum class ReportItemKind {
    Label,      // fixed text
    DataField,  // the text of one column of the report's data, row by row
    SysDate,    // date and time of printing
    PageNumber, // number of the page being printed
    Line,       // horizontal line across its rectangle
    Image       // picture stretched into its rectangle
};

// One printed control of a band. Its rectangle is relative to the band.
struct ReportItem {
    QString name;
    ReportItemKind kind = ReportItemKind::Label;
    QRectF rect;
    QString text;
    QFont font;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int column = -1;            // DataField: column of the data model
    bool wordWrap = false;      // DataField: long texts break into lines and the row grows
    bool stretchToBand = false; // right edge follows the band's width (lines, the title)
    bool enabled = true;
    QImage image;

    double right() const { return rect.x() + rect.width(); }
};

// A horizontal strip of the page: the page header, the column header, the detail (printed once
// per row) or the page footer.
struct ReportBand {
    QString name;
    double height = 20;
    QColor color; // invalid: transparent
    QFont font;
    std::vector<std::unique_ptr<ReportItem>> items;

    ReportItem *add(std::unique_ptr<ReportItem> item);
    ReportItem *addLabel(const QString &name, const QRectF &rect, const QString &text,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
    ReportItem *addField(const QString &name, const QRectF &rect, int column,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ReportItem *find(const QString &itemName) const;
    void remove(const ReportItem *item);
    // Right edge of the last control, where the next one is placed.
    double usedWidth() const;
};

// The standard report frame: A4, 10 mm margins, the company logo and title at the head of each
// page, the system footer ("KAVRO - Sistemas Corporativos", date of printing, page number) at
// its foot. Descendants add the column header and the detail controls; the data is the rows of
// a Qt model (DisplayRole text). A report without rows has no pages: nothing is printed.
class TF_Relatorio_Default {
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default();
    TF_Relatorio_Default(const TF_Relatorio_Default &) = delete;
    TF_Relatorio_Default &operator=(const TF_Relatorio_Default &) = delete;

    ReportBand PageHeaderBand1;
    ReportBand ColumnHeaderBand1;
    ReportBand DetailBand1;
    ReportBand PageFooterBand1;

    ReportItem *QRImage1;   // company logo (the designed picture until the logo is loaded)
    ReportItem *QRLabel1;   // title
    ReportItem *QRShape1;   // line under the title
    ReportItem *QRShape2;   // line over the footer
    ReportItem *QRLabel4;   // "KAVRO - Sistemas Corporativos"
    ReportItem *QRLabel5;   // "Emissão:"
    ReportItem *QRSysData1; // date and time of printing
    ReportItem *QRLabel6;   // "Página:"
    ReportItem *QRSysData2; // page number

    // The report's data: one detail band per row of the model. A framework::DatasetModel has its
    // whole dataset read before the report is generated.
    void setDataModel(QAbstractItemModel *model);
    QAbstractItemModel *dataModel() const { return model_; }

    QPageLayout::Orientation orientation() const { return orientation_; }
    void setOrientation(QPageLayout::Orientation orientation);
    // Page and band sizes in report pixels for the current orientation.
    QSizeF pageSize() const;
    double bandWidth() const;
    double margin() const;

    // The picture the header shows when the company has no logo.
    static QImage designedPicture();
    bool logoLoaded() const { return logoLoaded_; }

    // Reads the data and lays the rows out on pages (loading the logo the first time). Printing,
    // saving and previewing call it when needed; again after the data or layout changed.
    void prepare();
    bool prepared() const { return prepared_; }
    int pageCount();
    QDateTime printDateTime() const { return printed_; }

    // Paints page `page` (0-based) with its top left corner at the painter's origin, `scale`
    // device pixels to the report pixel.
    void paintPage(QPainter &painter, int page, double scale);
    // Prints every page on a paged device (printer, PDF writer); the number of pages printed.
    int print(QPagedPaintDevice &device);

    // Writes the report to a PDF file. Nothing is written when there are no pages; returns the
    // number of pages.
    int salvaPdf(const QString &path);
    // Sends the report straight to the printer (see setPrinterOutputFile); the number of pages.
    int imprime();

protected:
    // Loads the company logo into QRImage1 once, before the first print.
    virtual void carregaLogotipo();

private:
    struct Page {
        int firstRow = 0;
        int rows = 0;
    };
    double rowHeight(int row) const;
    double measureRow(int row) const;
    void paintBand(QPainter &painter, const ReportBand &band, double top, int row, int page, double scale) const;
    QString itemText(const ReportItem &item, int row, int page) const;

    QAbstractItemModel *model_ = nullptr;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    std::vector<Page> pages_;
    std::vector<double> heights_; // of each detail row
    QDateTime printed_;
    bool prepared_ = false;
    bool logoLoaded_ = false;
};

// The second-generation frame: the same page, bands and logo rule.
class TF_Relatorio_Default5 : public TF_Relatorio_Default {};

// Where reports sent to the printer go: the system's default printer, or, when a file is set,
// that PDF file (tests and headless runs).
void setPrinterOutputFile(const QString &pdfPath);
QString printerOutputFile();

} // namespace framework
