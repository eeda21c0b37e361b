/*
 * Builds printable listings from a table view. gridColumns reads each column in the order the grid
 * shows it, taking title, width, alignments and numeric kind from the header and the model, or
 * from the DatasetModel's declared columns when the model is one. addColumn puts a header label
 * and a detail field for that column side by side in the report's bands, and turns the page to
 * landscape the first time a field runs past a portrait band. TF_Listagem keeps the visible
 * columns that have a width, while TF_Listagem5 keeps every column with a width and aligns it by
 * its numeric kind. imprimeListagem builds a TF_Listagem and hands it to a preview.
 */
#include "framework/listing.h"

#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/preview.h"

#include <QHeaderView>
#include <QTableView>

namespace framework {

namespace {

// How far the footer's date and page groups move when the page turns to landscape.
constexpr double kFooterShift = 328;

// One grid column as gridColumns reads it: the model's logical column, the header title, the width
// in header pixels, and visibility that combines the header's hiding with the declared column's
// own flag.
struct GridColumn {
    int column = -1; // of the model
    QString title;
    double width = 0;
    Qt::Alignment titleAlignment;
    Qt::Alignment alignment;
    bool visible = true;
    bool numeric = false;
};

// Only integer and floating metatypes count as numeric, so anything else, a string of digits
// included, is not numeric.
bool isNumericType(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The grid's columns in the order it shows them.
QList<GridColumn> gridColumns(QTableView *grid) {
    // A model that is not a DatasetModel gives no declared columns, and every column then takes
    // the fallback branch below.
    QList<GridColumn> result;
    QAbstractItemModel *model = grid->model();
    if (!model)
        return result;
    auto *dm = qobject_cast<DatasetModel *>(model);
    const QList<Column> declared = dm ? dm->columns() : QList<Column>();
    QHeaderView *header = grid->horizontalHeader();
    // Looping over visual positions keeps the on-screen order after the user moves columns;
    // logicalIndex maps each position back to the model column.
    for (int visual = 0; visual < header->count(); ++visual) {
        GridColumn c;
        c.column = header->logicalIndex(visual);
        if (c.column < 0 || c.column >= model->columnCount())
            continue;
        c.title = model->headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant ta = model->headerData(c.column, Qt::Horizontal, Qt::TextAlignmentRole);
        // A header with no alignment role falls back to left.
        c.titleAlignment = ta.isValid() ? Qt::Alignment(ta.toInt()) : Qt::Alignment(Qt::AlignLeft);
        c.visible = !header->isSectionHidden(c.column);
        // QHeaderView reports 0 for a hidden section, which is why hidden columns take their width
        // from elsewhere below.
        c.width = header->sectionSize(c.column);
        // Declared columns are matched by the model column index, and a column past the end of the
        // declared list takes the fallback branch.
        if (dm && c.column < declared.size()) {
            const Column &col = declared[c.column];
            c.alignment = col.alignment;
            c.visible = c.visible && col.visible;
            if (header->isSectionHidden(c.column))
                c.width = col.width;
            const int fi = dm->fieldIndexOfColumn(c.column);
            // A column with no dataset field (fi < 0) is never numeric.
            c.numeric = fi >= 0 && dm->dataset()->fields()[size_t(fi)]->isNumeric();
        } else {
            // Without declared columns, the alignment and the kind are sampled from the first row
            // only, and an empty model gives left and non-numeric.
            const QVariant da = model->rowCount() ? model->index(0, c.column).data(Qt::TextAlignmentRole) : QVariant();
            c.alignment = da.isValid() ? Qt::Alignment(da.toInt()) : Qt::Alignment(Qt::AlignLeft);
            c.numeric = model->rowCount() && isNumericType(model->index(0, c.column).data(Qt::EditRole));
            if (header->isSectionHidden(c.column))
                c.width = header->defaultSectionSize();
        }
        result << c;
    }
    return result;
}

// Keeps only the horizontal bits (left when there are none) and always centres vertically:
// AlignRight|AlignTop gives AlignRight|AlignVCenter.
Qt::Alignment horizontalOf(Qt::Alignment a) {
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    return (h ? h : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Shared by both listing classes: silver column header and Arial 12 detail text, with a sans-serif
// hint when Arial is missing.
void setupListing(TF_Relatorio_Default &r) {
    r.ColumnHeaderBand1.color = QColor(192, 192, 192); // silver
    r.DetailBand1.font = QFont(QStringLiteral("Arial"));
    r.DetailBand1.font.setStyleHint(QFont::SansSerif);
    r.DetailBand1.font.setPointSize(12);
}

// Moves only the four footer items; columns already placed keep their positions.
void turnLandscape(TF_Relatorio_Default &r) {
    r.setOrientation(QPageLayout::Landscape);
    for (ReportItem *item : {r.QRLabel5, r.QRSysData1, r.QRLabel6, r.QRSysData2})
        item->rect.translate(kFooterShift, 0);
}

// n numbers the new label and field after the header items already there, and left is where the
// placed columns end, so each column starts where the last one stopped.
bool addColumn(TF_Relatorio_Default &r, const QString &title, double width, Qt::Alignment titleAlignment,
               Qt::Alignment alignment, int modelColumn) {
    const int n = int(r.ColumnHeaderBand1.items.size()) + 1;
    const double left = r.ColumnHeaderBand1.usedWidth();
    ReportItem *l = r.ColumnHeaderBand1.addLabel(QStringLiteral("QRLabel_Coluna%1").arg(n),
                                                 QRectF(left, 2, width, r.ColumnHeaderBand1.height - 4), title,
                                                 horizontalOf(titleAlignment), true);
    ReportItem *f =
        r.DetailBand1.addField(QStringLiteral("QRDBText%1").arg(n), QRectF(left, 1, width, r.DetailBand1.height - 2),
                               modelColumn, horizontalOf(alignment));
    // The right edge is checked after adding. From portrait it is checked again against the
    // landscape band width; if it still overruns, both items are removed and false is returned, so
    // the next column is placed at the same left.
    if (f->right() > r.bandWidth() && r.orientation() == QPageLayout::Portrait)
        turnLandscape(r);
    if (f->right() > r.bandWidth()) {
        r.ColumnHeaderBand1.remove(l);
        r.DetailBand1.remove(f);
        return false;
    }
    return true;
}

} // namespace

TF_Listagem::TF_Listagem() {
    setupListing(*this);
}

bool TF_Listagem::adicionaColuna(const QString &title, double width, Qt::Alignment titleAlignment,
                                 Qt::Alignment alignment, int modelColumn) {
    return addColumn(*this, title, width, titleAlignment, alignment, modelColumn);
}

// setDataModel comes before any column so the fields read the grid's model. The false from
// adicionaColuna is ignored, and a column that does not fit is simply absent.
void TF_Listagem::CriaRelatorio(QTableView *grid) {
    if (!grid || !grid->model())
        return;
    setDataModel(grid->model());
    for (const GridColumn &c : gridColumns(grid))
        if (c.visible && c.width > 0)
            adicionaColuna(c.title, c.width, c.titleAlignment, c.alignment, c.column);
}

TF_Listagem5::TF_Listagem5() {
    setupListing(*this);
}

bool TF_Listagem5::adicionaColuna(const QString &title, double width, Qt::Alignment titleAlignment,
                                  Qt::Alignment alignment, int modelColumn) {
    return addColumn(*this, title, width, titleAlignment, alignment, modelColumn);
}

void TF_Listagem5::CriaRelatorio(QTableView *grid) {
    if (!grid || !grid->model())
        return;
    setDataModel(grid->model());
    // Visibility is ignored here, so hidden columns print with their declared or default width,
    // and the numeric kind replaces both alignments.
    for (const GridColumn &c : gridColumns(grid)) {
        const Qt::Alignment a = c.numeric ? Qt::AlignRight : Qt::AlignLeft;
        if (c.width > 0)
            adicionaColuna(c.title, c.width, a, a, c.column);
    }
}

// Listing and preview both live on the stack and go when the function returns; the title is set
// after the columns are built.
void imprimeListagem(QTableView *grid, const QString &title, QWidget *parent) {
    TF_Listagem listagem;
    listagem.CriaRelatorio(grid);
    listagem.QRLabel1->text = title;
    TF_Preview preview(parent);
    preview.Execute(&listagem);
}

} // namespace framework
