/*
 * Builds the printed listing of one ICMS group. The constructor lays out the title and footer
 * labels, one header and one detail field per column, and a band-wide text field. carrega runs two
 * queries and flattens them into an owned item model holding group and destination break lines,
 * one line per rule and the lines for each rule's aggregated taxes; it then hands that model to
 * the report. linhas renders the model as plain text, and imprimeGrupoIcms loads a group and shows
 * it in a preview, so carrega must run before the report is shown.
 */
#include "tax/grupo_icms_report.h"

#include "db/connection.h"
#include "framework/preview.h"
#include "kernel/context.h"
#include "kernel/services.h"

#include <QMultiHash>
#include <QStandardItemModel>

namespace tax {

using namespace framework;

namespace {

// The ordering by group and destination is what lets carrega emit a break line only when either
// value changes. Column 14, the rule's id, matches the rule to its taxes.
const QString kRegras = QStringLiteral(
    "SELECT /*PRG# 4433*/ G.codigo_grupo_icms, G.descricao, I.destino, I.sequencial_categoria_pedido,"
    "       CP.descricao, I.codigo_natureza_operacao, I.codigo_situacao_tributaria, ST.descricao, I.aliquota,"
    "       I.reducao, I.gera_comissao, I.gera_contas_receber, I.gera_saida_estoque, substr(I.observacao, 1, 255),"
    "       I.sequencial_item_grupo_icms"
    "  FROM kavro_ven.item_grupo_icms I"
    "  JOIN kavro_ven.grupo_icms G ON G.sequencial_grupo_icms = I.sequencial_grupo_icms"
    "  LEFT JOIN kavro_ven.categoria_pedido CP ON CP.sequencial_categoria_pedido = I.sequencial_categoria_pedido"
    "  LEFT JOIN kavro_fis.situacao_tributaria ST ON ST.codigo_situacao_tributaria = I.codigo_situacao_tributaria"
    " WHERE I.sequencial_grupo_icms = :grupo"
    " ORDER BY G.codigo_grupo_icms, I.destino, I.sequencial_categoria_pedido, I.codigo_natureza_operacao,"
    "          I.sequencial_item_grupo_icms");

// Reads the taxes of every rule of the group at once, ordered by rule and then by ordem.
const QString kImpostos = QStringLiteral(
    "SELECT /*PRG# 4433*/ T.sequencial_item_grupo_icms, T.ordem, T.codigo_tipo_imposto, TI.descricao, T.aliquota"
    "  FROM kavro_ven.item_grupo_icms_imposto T"
    "  JOIN kavro_ven.item_grupo_icms I ON I.sequencial_item_grupo_icms = T.sequencial_item_grupo_icms"
    "  LEFT JOIN kavro_fis.tipo_imposto TI ON TI.codigo_tipo_imposto = T.codigo_tipo_imposto"
    " WHERE I.sequencial_grupo_icms = :grupo ORDER BY T.sequencial_item_grupo_icms, T.ordem");

// Columns of the data: the break and sub-report lines use the first, the rules the others.
enum Coluna { Texto, Categoria, Cfop, Situacao, Aliquota, Reducao, Comissao, Receber, Estoque, Observacao, Colunas };

// Example: 4.5 gives "4.50 %"; null gives "0.00 %".
QString taxa(const QVariant &v) {
    return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', 2) + QStringLiteral(" %");
}
QString caixa(const QVariant &v) {
    return v.toInt() == 1 ? QStringLiteral("[X]") : QStringLiteral("[ ]");
}
// '99999999' and '99999000': right-aligned in eight places, the second at least three digits.
QString formato(const QVariant &v, int digitos) {
    // Example: category 7 with digitos 1 gives "       7"; situation 60 with digitos 3 gives "
    // 060".
    const QString n = QString::number(v.toLongLong()).rightJustified(digitos, u'0');
    return n.rightJustified(8, u' ');
}

} // namespace

RelatorioGrupoIcms::RelatorioGrupoIcms() : dados_(std::make_unique<QStandardItemModel>()) {
    QRLabel1->text = QStringLiteral("Grupo ICMS");
    QRLabel4->text = QStringLiteral("Kavro - Sistemas Corporativos");
    PageFooterBand1.addLabel(QStringLiteral("QRLabelUsuario"),
                             QRectF(QRLabel4->right() + 16, QRLabel4->rect.y(), 260, QRLabel4->rect.height()),
                             QStringLiteral("Usuário: ") + RetornaUsuario());
    // A width of 0 means the column takes the rest of the band, with at least 60.
    const struct {
        const char *titulo;
        double largura;
    } colunas[] = {{"Categoria", 170}, {"CFOP", 50},      {"S.Tribut.", 150}, {"Alíquota", 60}, {"Redução", 60},
                   {"Comissão", 55},   {"A Receber", 55}, {"Estoque", 50},    {"Observação", 0}};
    double x = 0;
    // Starting at Categoria maps the nine headings onto Categoria to Observacao in enum order,
    // leaving Texto to the band-wide field.
    int coluna = Categoria;
    for (const auto &c : colunas) {
        // The first eight widths sum to 650, so with a band width of 750 the observation column
        // gets 100, and with 680 it gets the minimum of 60.
        const double largura = c.largura > 0 ? c.largura : std::max(60.0, bandWidth() - x);
        ColumnHeaderBand1.addLabel(QStringLiteral("QRLabel_") + QString::fromUtf8(c.titulo),
                                   QRectF(x, 0, largura, ColumnHeaderBand1.height), QString::fromUtf8(c.titulo), {},
                                   true);
        DetailBand1.addField(QStringLiteral("QRDBText") + QString::number(coluna),
                             QRectF(x, 0, largura, DetailBand1.height), coluna);
        x += largura;
        ++coluna;
    }
    // Break headers and tax lines span the band.
    ReportItem *texto =
        DetailBand1.addField(QStringLiteral("QRDBTextTexto"), QRectF(0, 0, bandWidth(), DetailBand1.height), Texto);
    texto->stretchToBand = true;
    // Each appended row then carries all Colunas items, so linhas can read every cell without a
    // null check.
    dados_->setColumnCount(Colunas);
}

RelatorioGrupoIcms::~RelatorioGrupoIcms() = default;

void RelatorioGrupoIcms::carrega(const QVariant &grupo) {
    db::Connection &conn = kernel::moduleConnection();
    const db::Result regras = conn.exec(kRegras, {{QStringLiteral("grupo"), grupo}});
    const db::Result impostos = conn.exec(kImpostos, {{QStringLiteral("grupo"), grupo}});
    // Clearing first lets carrega be called again for another group without mixing rows.
    dados_->removeRows(0, dados_->rowCount());
    // QStringList::value gives an empty string past the end, so a one-element list fills only
    // Texto.
    const auto linha = [this](const QStringList &valores) {
        QList<QStandardItem *> itens;
        for (int c = 0; c < Colunas; ++c)
            itens << new QStandardItem(valores.value(c));
        dados_->appendRow(itens);
    };
    // QMultiHash::values gives the last inserted first: the lines are written back to front.
    QMultiHash<qlonglong, int> porItem;
    for (int t = 0; t < impostos.rows(); ++t)
        porItem.insert(impostos.value(t, 0).toLongLong(), t);
    QString grupoAtual, destinoAtual;
    for (int r = 0; r < regras.rows(); ++r) {
        const QString g = regras.value(r, 0).toString();
        // A new group resets the destination, so its first destination gets a header even if it
        // equals the previous group's last one.
        if (g != grupoAtual) {
            grupoAtual = g;
            destinoAtual.clear();
            linha({QStringLiteral("Grupo ICMS: ") + g + QStringLiteral(" - ") + regras.value(r, 1).toString()});
        }
        const QString uf = regras.value(r, 2).toString();
        if (uf != destinoAtual) {
            destinoAtual = uf;
            linha({QStringLiteral("Destino: ") + uf});
        }
        linha({QString(), formato(regras.value(r, 3), 1) + QStringLiteral(" - ") + regras.value(r, 4).toString(),
               regras.value(r, 5).toString(),
               formato(regras.value(r, 6), 3) + QStringLiteral(" - ") + regras.value(r, 7).toString(),
               taxa(regras.value(r, 8)), taxa(regras.value(r, 9)), caixa(regras.value(r, 10)),
               caixa(regras.value(r, 11)), caixa(regras.value(r, 12)), regras.value(r, 13).toString()});
        // The rule's aggregated taxes, when it has any (read in their order).
        const QList<int> dele = porItem.values(regras.value(r, 14).toLongLong());
        if (!dele.isEmpty()) {
            linha({QStringLiteral("    Impostos Agregados:  Ordem | Tipo Imposto | Nome | Aliquota")});
            // Example: taxes with ordem 1, 2, 3 come back from values() as 3, 2, 1, and reverse
            // iteration prints them as 1, 2, 3.
            for (auto it = dele.crbegin(); it != dele.crend(); ++it)
                linha({QStringLiteral("    ") + impostos.value(*it, 1).toString() + QStringLiteral(" | ") +
                       impostos.value(*it, 2).toString() + QStringLiteral(" | ") + impostos.value(*it, 3).toString() +
                       QStringLiteral(" | ") + taxa(impostos.value(*it, 4))});
        }
    }
    // The model is handed over only once filled; it stays owned by dados_.
    setDataModel(dados_.get());
}

// Empty cells are skipped, so a break line is just its text, and a rule line joins its filled
// columns with " | ".
QStringList RelatorioGrupoIcms::linhas() const {
    QStringList out;
    for (int r = 0; r < dados_->rowCount(); ++r) {
        QStringList partes;
        for (int c = 0; c < Colunas; ++c) {
            const QString s = dados_->item(r, c)->text();
            if (!s.isEmpty())
                partes << s;
        }
        out << partes.join(QStringLiteral(" | "));
    }
    return out;
}

// The report and the preview live only for this call.
void imprimeGrupoIcms(QWidget *parent, const QVariant &grupo) {
    RelatorioGrupoIcms relatorio;
    relatorio.carrega(grupo);
    TF_Preview preview(parent);
    preview.Execute(&relatorio);
}

} // namespace tax
