/*
 * Shows the accounting inconsistencies recorded for the current database session in a grid, and
 * prints them as a report. The constructor builds the toolbar, grid and total label, sets the
 * query and the column layout on the dataset model, and prepares the company name and period used
 * by the report header. abreLista runs the query and fills the total. B_ImprimeClick builds the
 * report from the same model the grid shows, so it prints whatever abreLista last loaded.
 */
#include "shell/inconsistencia.h"

#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/report.h"
#include "kernel/errors.h"
#include "kernel/services.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

using namespace kernel;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : QDialog(parent), Q_Inconsistencia(new framework::Dataset(this)) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(900, 480);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    B_Sair = new QToolButton(this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Imprime = new QToolButton(this);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    bar->addWidget(B_Imprime);
    bar->addWidget(B_Sair);
    layout->addWidget(bar);

    auto *sair = new QAction(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(Qt::Key_Escape);
    addAction(sair);
    connect(sair, &QAction::triggered, this, &QDialog::reject);
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Imprime, &QToolButton::clicked, this, guard([this] { B_ImprimeClick(); }));

    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // Only rows of this session (kavro.id_sessao()) are read, sorted by date then especie, and
    // substr keeps each description to its first 250 characters.
    Q_Inconsistencia->setSql(QStringLiteral(
        "SELECT codigo_empresa, data, chave, especie, documento, substr(descricao_erro, 1, 250) AS descricao"
        " FROM kavro_fis.inconsistencia_contabilizacao WHERE sessao = kavro.id_sessao()"
        " ORDER BY data, especie"));
    Q_Inconsistencia->setPageSize(0);
    auto *model = new framework::DatasetModel(Q_Inconsistencia, this);
    // Each entry is field name, column title and width in pixels; abreLista applies these widths
    // to the grid after each reload.
    model->setColumns({{QStringLiteral("codigo_empresa"), QStringLiteral("Empresa"), 60},
                       {QStringLiteral("data"), QStringLiteral("Data"), 80},
                       {QStringLiteral("chave"), QStringLiteral("Chave"), 120},
                       {QStringLiteral("especie"), QStringLiteral("Espécie"), 70},
                       {QStringLiteral("documento"), QStringLiteral("Documento"), 100},
                       {QStringLiteral("descricao"), QStringLiteral("Descrição"), 400}});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1);
    L_Total = new QLabel(this);
    L_Total->setObjectName(QStringLiteral("L_Total"));
    layout->addWidget(L_Total);

    nomeEmpresa = RetornaNomeEmpresa(RetornaEmpresa().toDouble());
    const QString hoje = RetornaDataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    periodo = hoje + QStringLiteral(" a ") + hoje;
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::abreLista() {
    // Closed and reopened so every call runs the query again.
    Q_Inconsistencia->close();
    Q_Inconsistencia->open();
    L_Total->setText(QStringLiteral("Total: %1").arg(rowCount()));
    for (int c = 0; c < DBGrid1->model()->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, static_cast<framework::DatasetModel *>(DBGrid1->model())->columns()[c].width);
}

int TF_ProcessarContabilizacaoInconsistencia::rowCount() const { return Q_Inconsistencia->recordCount(); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    auto *model = static_cast<framework::DatasetModel *>(DBGrid1->model());
    // Maps a field name to the model's column index, ignoring case; -1 when no column has that
    // field.
    auto columnOf = [model](const char *field) {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldNameOfColumn(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };

    framework::TF_Relatorio_Default relatorio;
    relatorio.setDataModel(model);
    relatorio.QRLabel1->text = QStringLiteral("Relação Inconsistências Contabilização");

    framework::ReportBand &header = relatorio.PageHeaderBand1;
    // The company and period rows go below what the default header already holds: its height grows
    // by 40, room for two 16-high labels placed 18 apart.
    const double top = header.height;
    header.height += 40;
    header.addLabel(QStringLiteral("QRLabel2"), {0, top, 72, 16}, QStringLiteral("Empresa:"),
                    Qt::AlignLeft | Qt::AlignVCenter, true);
    header.addLabel(QStringLiteral("QRLabelEmpresa"), {74, top, 600, 16}, nomeEmpresa);
    header.addLabel(QStringLiteral("QRLabel3"), {0, top + 18, 72, 16}, QStringLiteral("Período:"),
                    Qt::AlignLeft | Qt::AlignVCenter, true);
    header.addLabel(QStringLiteral("QRLabelPeriodo"), {74, top + 18, 300, 16}, periodo);

    relatorio.ColumnHeaderBand1.height = 20;
    relatorio.ColumnHeaderBand1.font.setPointSize(9);
    relatorio.DetailBand1.height = 17;
    relatorio.DetailBand1.font.setPointSize(9);
    struct Coluna {
        const char *field;
        const char *title;
        double width;
        Qt::Alignment alignment;
    };
    // The first five widths add up to 412 (66+76+116+64+90), so the description column takes
    // whatever is left of the band width.
    const Coluna colunas[] = {{"codigo_empresa", "Empresa", 66, Qt::AlignRight},
                              {"data", "Data", 76, Qt::AlignHCenter},
                              {"chave", "Chave", 116, Qt::AlignLeft},
                              {"especie", "Espécie", 64, Qt::AlignLeft},
                              {"documento", "Documento", 90, Qt::AlignLeft},
                              {"descricao", "Descrição", relatorio.bandWidth() - 412, Qt::AlignLeft}};
    double left = 0;
    for (const Coluna &c : colunas) {
        const QString n = QString::fromLatin1(c.field);
        // Each label and field is 4 narrower than its column, leaving a gap before the next one;
        // left accumulates the full widths, so Data starts at 66 and Chave at 142.
        relatorio.ColumnHeaderBand1.addLabel(QStringLiteral("QRLabel_") + n, {left, 2, c.width - 4, 16},
                                             QString::fromUtf8(c.title), c.alignment | Qt::AlignVCenter, true);
        framework::ReportItem *field = relatorio.DetailBand1.addField(
            QStringLiteral("QRDBText_") + n, {left, 1, c.width - 4, 15}, columnOf(c.field), c.alignment | Qt::AlignTop);
        // Lets the description, up to 250 characters, wrap inside its field.
        field->wordWrap = true;
        left += c.width;
    }
    relatorio.imprime();
}

} // namespace shell
