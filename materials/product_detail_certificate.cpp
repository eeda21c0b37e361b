// The composition on the product's certificate and transit guide: the tab and the row's window.
#include "materials/product_detail_certificate.h"

#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "materials/product_detail.h"
#include "materials/product_texts_rules.h"

namespace materials {

using namespace framework;

namespace {

// The table is built once, on the first call, and shared by every query made from it; new rows
// take their key from the sequence, and rows are read in key order under the alias CC.
const Table &composicaoCertificado() {
    static const Table t = Table(QStringLiteral("kavro_ven.composicao_certificado"))
                               .readFrom(QStringLiteral("kavro_ven.composicao_certificado"), QStringLiteral("CC"))
                               .key({QStringLiteral("id_composicao_certificado")}, KeySource::Sequence,
                                    QStringLiteral("kavro_ven.sq_composicao_certificado"))
                               .orderBy(QStringLiteral("CC.id_composicao_certificado"))
                               .columns({"sequencial_produto", "descricao", "quantidade", "percentual"});
    return t;
}

} // namespace

// The row window over the certificate composition query; the product's certificate tab creates it
// and opens it from its grid.
TF_Produto_Detalhe_Composicao_Certificado::TF_Produto_Detalhe_Composicao_Certificado(QWidget *parent,
                                                                                     Dataset *composicao)
    : TF_DetailGrid2(parent, composicao) {
    setObjectName(QStringLiteral("F_Produto_Detalhe_Composicao_Certificado"));
    setWindowTitle(QStringLiteral("Detalhes da Composição do Certificado e Guia de Trânsito"));
    FormBuilder f(this);
    DBEditDescricao = f.edit(QStringLiteral("DBEditDescricao"), QStringLiteral("DESCRICAO"));
    DBEditDescricao->setCharCase(CharCase::Upper);
    DBEditDescricao->setMinimumWidth(360);
    f.row(QStringLiteral("Descrição"), {DBEditDescricao}, false);
    DBEditQuantidade = f.edit(QStringLiteral("DBEditQuantidade"), QStringLiteral("QUANTIDADE"), 120);
    f.row(QStringLiteral("Quantidade"), {DBEditQuantidade});
    DBEditPercentual = f.edit(QStringLiteral("DBEditPercentual"), QStringLiteral("PERCENTUAL"), 90);
    f.row(QStringLiteral("Percentual"), {DBEditPercentual});
    f.stretch();
    // Quantity shows two decimals with group separators; the percentage shows at most three
    // integer digits and two decimals.
    composicao->setDisplayFormat(QStringLiteral("QUANTIDADE"), QStringLiteral("##,###,##0.00"));
    composicao->setDisplayFormat(QStringLiteral("PERCENTUAL"), QStringLiteral("##0.00"));

    // The shares of the stored rows, this row's as it was read replaced by its new one.
    auto antes = composicao->beforePost;
    composicao->beforePost = [antes](Dataset &row) {
        if (antes)
            antes(row);
        // A new row passes a null old share; an edited row passes its share as read. For a row
        // read as 50 and typed as 60 the check gets 50 and 60, so that row counts once, with its
        // new value, among the product's stored shares.
        const Field &percentual = row.field(QStringLiteral("PERCENTUAL"));
        const bool novo = row.state() == DatasetState::Insert;
        verificaPercentualCertificado(row.connection(), row.value(QStringLiteral("SEQUENCIAL_PRODUTO")),
                                      novo ? QVariant() : percentual.oldValue(), percentual.value());
    };
    FirstTabField = DBEditDescricao;
}

// Focus starts on the description each time the row window opens.
void TF_Produto_Detalhe_Composicao_Certificado::FormShow() {
    DBEditDescricao->setFocus(Qt::OtherFocusReason);
}

CertificadoProduto::CertificadoProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("CertificadoProduto"));
}

// Makes the "Certificado e Guia de Trânsito" page and its grid; the query selects only the rows
// whose sequencial_produto matches the bound parameter.
QWidget *CertificadoProduto::build(FormBuilder &f) {
    QWidget *page = f.page(QStringLiteral("TabSheetCertificado"), QStringLiteral("Certificado e Guia de Trânsito"));
    Q_Certificado = composicaoCertificado().query(&w_, QStringLiteral("Q_Certificado"),
                                                  QStringLiteral("CC.sequencial_produto = :sequencial_produto"));
    Q_Certificado->setPageSize(0);
    F_Certificado = new TF_Produto_Detalhe_Composicao_Certificado(&w_, Q_Certificado);
    // The satellite binds :sequencial_produto from the product's SEQUENCIAL_PRODUTO, identifies
    // grid rows by ID_COMPOSICAO_CERTIFICADO, opens F_Certificado for its add and modify buttons,
    // and is set to save the product first and to re-read after the row window.
    SatCertificado = f.satellite(
        QStringLiteral("GroupBoxCertificado"), QString(), QStringLiteral("DBGridCertificado"),
        {.name = QStringLiteral("Certificado"),
         .dataset = Q_Certificado,
         .detail = F_Certificado,
         .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
         .parentSave = ParentSave::Always,
         .modifySavesParent = true,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("ID_COMPOSICAO_CERTIFICADO"),
         .addButton = {QStringLiteral("B_AdicionaCertificado"), QStringLiteral("Adiciona")},
         .modifyButton = {QStringLiteral("B_ModificaCertificado"), QStringLiteral("Modifica")},
         .removeButton = {QStringLiteral("B_ExcluiCertificado"), QStringLiteral("Exclui")}},
        {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280},
         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 110, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PERCENTUAL"), QStringLiteral("Percentual"), 90, Qt::AlignRight | Qt::AlignVCenter}},
        1);
    return page;
}

} // namespace materials
