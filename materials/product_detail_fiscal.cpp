// The product window's "Fiscal" sub-tab and its rules.
#include "materials/product_detail_fiscal.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// The fiscal classification's dialog with its description in capitals.
Lookup classificacaoProduto() {
    // Keeps the rest of the catalogue's fiscal-classification lookup and replaces only its list
    // query, with the description cut to 255 characters and in capitals, as saiClassificacao fills
    // it.
    Lookup l = lookups::classificacaoFiscal();
    l.select = QStringLiteral("SELECT codigo_classificacao \"Código\", codigo_ncm \"Código NCM\","
                              " upper(substr(descricao, 1, 255)) \"Descrição\" FROM kavro_fis.classificacao_fiscal");
    return l;
}

} // namespace

FiscalProduto::FiscalProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("FiscalProduto"));
}

void FiscalProduto::build(FormBuilder &f) {
    TabSheetFiscal = f.page(QStringLiteral("TabSheetFiscal"), QStringLiteral("Fiscal"));
    GroupBoxFiscal = f.box(QStringLiteral("GroupBoxFiscal"), QString());

    CodeOptions sai;
    // Once the code is left, saiClassificacao refills the description, the NCM and the IPI option
    // from the classification.
    sai.exit = [this] { saiClassificacao(); };
    CodeField classificacao = f.code(QStringLiteral("DBEdit16"), QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
                                     QStringLiteral("b_classificacao"), classificacaoProduto(),
                                     {QStringLiteral("DESCRICAO_CLASSIFICACAO")}, sai);
    DBEdit16 = classificacao.edit;
    b_classificacao = classificacao.button;
    // The registry button is tied to DBEdit16, the classification code.
    b_cad_classificacao =
        f.registry(QStringLiteral("b_cad_classificacao"), QStringLiteral("Classificação Fiscal - Tabela TIPI"),
                   QStringLiteral("classificacao_fiscal"), DBEdit16);
    // The registry button is appended after the code field's own widgets on the same row.
    f.row(QStringLiteral("Classificação Fiscal"), classificacao.widgets() << b_cad_classificacao);
    // The NCM is filled by saiClassificacao from the classification found.
    f.row(QStringLiteral("NCM"), {f.text(QStringLiteral("txt_codigo_ncm"), QStringLiteral("CODIGO_NCM"))});
    DBCheckBoxDestacaIPI =
        f.check(QStringLiteral("DBCheckBoxDestacaIPI"), QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"),
                QStringLiteral("Destaca IPI Base de Cálculo Imposto"));
    f.row({}, {DBCheckBoxDestacaIPI});

    CodeField icms =
        f.code(QStringLiteral("dbGrpICMS"), QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("b_grupo_icms"),
               lookups::grupoIcms(), {QStringLiteral("DESCRICAO_GRUPO_ICMS")});
    dbGrpICMS = icms.edit;
    b_grupo_icms = icms.button;
    b_cad_icms =
        f.registry(QStringLiteral("b_cad_icms"), QStringLiteral("Grupo Icms"), QStringLiteral("grupo_icms"), dbGrpICMS);
    f.row(QStringLiteral("Grupo ICMS"), icms.widgets() << b_cad_icms);

    DBCheckBoxPisCofins = f.check(QStringLiteral("DBCheckBoxPisCofins"), QStringLiteral("SUBSTITUICAO_PIS_COFINS"),
                                  QStringLiteral("Sustituição Tributária PIS/COFINS "));
    f.row({}, {DBCheckBoxPisCofins});
    DBCheckBoxRetencao = f.check(QStringLiteral("DBCheckBoxRetencao"), QStringLiteral("SUBSTITUICAO_RETENCAO"),
                                 QStringLiteral("Sustituição Tributária Retenção "));
    f.row({}, {DBCheckBoxRetencao});
    DBEditValorRetencao = f.edit(QStringLiteral("DBEditValorRetencao"), QStringLiteral("VALOR_UNITARIO_RETENCAO"), 100);
    DBEditAliquotaRetencao = f.edit(QStringLiteral("DBEditAliquotaRetencao"), QStringLiteral("ALIQUOTA_RETENCAO"), 80);
    lineRetencao = f.row(QStringLiteral("Valor Unitário"), {DBEditValorRetencao, f.label(QStringLiteral("Alíquota")),
                                                            DBEditAliquotaRetencao, f.label(QStringLiteral("%"))});
    DBCheckBoxDiferencaIcms =
        f.check(QStringLiteral("DBCheckBoxDiferencaIcms"), QStringLiteral("DESCONTA_DIFERENCA_ICMS"),
                QStringLiteral("Permite Desconto Diferença ICMS "));
    f.row({}, {DBCheckBoxDiferencaIcms});
    // Both the retention box and the ICMS difference box refresh the retention's values; the casts
    // only give the initializer list one element type.
    for (QCheckBox *c :
         {static_cast<QCheckBox *>(DBCheckBoxRetencao), static_cast<QCheckBox *>(DBCheckBoxDiferencaIcms)})
        connect(c, &QCheckBox::clicked, this, [this] { kernel::guarded([this] { aplicaRetencao(); }); });
    f.end();
    f.stretch();
}

void FiscalProduto::aplicaRetencao() {
    // A null or unticked field reads 0, so the values are hidden, as they are with no open dataset
    // or no current row.
    lineRetencao->setVisible(w_.DataSource->isOpen() && w_.DataSource->currentRow() >= 0 &&
                             w_.DataSource->value(QStringLiteral("SUBSTITUICAO_RETENCAO")).toInt() == 1);
}

void FiscalProduto::saiClassificacao() {
    // Nothing is read or written without a current row.
    if (!w_.DataSource->isOpen() || w_.DataSource->currentRow() < 0)
        return;
    const QString codigo = textoProduto(w_.DataSource, "CODIGO_CLASSIFICACAO_FISCAL");
    QVariant descricao, ncm;
    int tributacao = 0;
    // A blank code runs no query: description and NCM become null and tributacao stays 0, so the
    // IPI option is hidden and cleared.
    if (!codigo.isEmpty()) {
        // If a code appears more than once, the row with the lowest id_classificacao_fiscal is the
        // one read.
        const db::Result r = w_.DataSource->connection().exec(
            QStringLiteral("SELECT upper(substr(descricao, 1, 255)), codigo_ncm, codigo_tipo_tributacao"
                           " FROM kavro_fis.classificacao_fiscal WHERE codigo_classificacao = :codigo"
                           " ORDER BY id_classificacao_fiscal LIMIT 1"),
            {{QStringLiteral("codigo"), codigo}});
        // A code with no classification is handled like a blank one.
        if (r.rows()) {
            descricao = r.value(0, 0);
            ncm = r.value(0, 1);
            tributacao = r.value(0, 2).toInt();
        }
    }
    poeProduto(w_.DataSource, "DESCRICAO_CLASSIFICACAO", descricao);
    poeProduto(w_.DataSource, "CODIGO_NCM", ncm);
    // IPI goes into the tax base only for classifications taxed by the IPI table.
    const bool ipi = tributacao == 1;
    DBCheckBoxDestacaIPI->setVisible(ipi);
    // The field is zeroed so that a hidden option is never stored ticked.
    if (!ipi)
        poeProduto(w_.DataSource, "DESTACA_IPI_BASE_CALCULO_ICMS", 0);
}

} // namespace materials
