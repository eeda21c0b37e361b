// The product's GTIN codes: the "GTIN" tab and the window of one code.
#include "materials/product_detail_gtin.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "materials/product_detail.h"
#include "materials/product_detail_language.h"
#include "materials/product_texts_rules.h"

#include <QAction>
#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

const Table &codigosGtin() {
    // Built once, on the first call. The company is a left join, so a row whose company is missing
    // is still listed with an empty name; a new row's standard starts as UI, and the list's
    // standard reads Uso Interno for UI and for any value other than 8, 12, 13 or 14.
    static const Table t =
        Table(QStringLiteral("kavro_ven.produto_ean"))
            .readFrom(QStringLiteral("kavro_ven.produto_ean"), QStringLiteral("PE"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.empresa E ON E.codigo_empresa = PE.codigo_empresa"))
            .key({QStringLiteral("id_produto_ean")}, KeySource::Sequence, QStringLiteral("kavro_ven.sq_produto_ean"))
            .orderBy(QStringLiteral("PE.codigo_empresa, PE.id_produto_ean"))
            .columns({"sequencial_produto", "codigo_empresa", "empresa", "codigo_ean",
                      TableColumn("padrao").initial(QStringLiteral("UI")),
                      TableColumn("razao_social").readOnly(QStringLiteral("E.razao_social")),
                      TableColumn("descricao_padrao")
                          .readOnly(QStringLiteral("CAST(CASE PE.padrao WHEN '8' THEN 'GTIN-8' WHEN '12' THEN 'GTIN-12'"
                                                   " WHEN '13' THEN 'GTIN-13' WHEN '14' THEN 'GTIN-14'"
                                                   " ELSE 'Uso Interno' END AS varchar(11))"))});
    return t;
}

// The company by words of its name; the check fills RAZAO_SOCIAL when the code is left.
Lookup empresaGtin() {
    Lookup l;
    l.select = QStringLiteral("SELECT codigo_empresa \"Codigo\", razao_social \"Razão social\" FROM kavro_fis.empresa"
                              " WHERE upper(razao_social) LIKE :wordsearch ORDER BY razao_social");
    l.wordSearch = true;
    l.resultField = 1;
    l.check =
        QStringLiteral("SELECT razao_social FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:codigo AS integer)");
    return l;
}

QString padraoDe(const Dataset &d) {
    // A null or blank standard reads as UI, the column's initial value, so the checks and the
    // validator treat a row saved without one alike.
    const QString p = d.value(QStringLiteral("PADRAO")).toString().trimmed();
    return p.isEmpty() ? QStringLiteral("UI") : p;
}

} // namespace

// ---------------------------------------------------------------- the code's window

TF_ProdutoDetalheGuiaEan13::TF_ProdutoDetalheGuiaEan13(QWidget *parent, Dataset *codigos, Dataset *produto)
    : TF_DetailGrid2(parent, codigos), Produto(produto) {
    setObjectName(QStringLiteral("F_ProdutoDetalheGuiaEan13"));
    setWindowTitle(QStringLiteral("Detalhes GTIN"));
    FormBuilder f(this);
    CodeOptions options;
    options.descriptionName = QStringLiteral("LabelRazaoSocial");
    // afterExit runs once the code field's own exit is done, so saiEmpresa sees the company's code
    // in the row.
    options.afterExit = [this] { saiEmpresa(); };
    const CodeField empresa =
        f.code(QStringLiteral("DBEditCodigoEmpresa"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("b_empresa"),
               empresaGtin(), {QStringLiteral("RAZAO_SOCIAL")}, options);
    DBEditCodigoEmpresa = empresa.edit;
    b_empresa = empresa.button;
    LabelRazaoSocial = empresa.description;
    f.row(QStringLiteral("Código Empresa"), empresa.widgets());
    DBEditEmpresa = f.edit(QStringLiteral("DBEditEmpresa"), QStringLiteral("EMPRESA"), 360);
    f.row(QStringLiteral("Empresa"), {DBEditEmpresa});
    DBEditCodigoEan = f.edit(QStringLiteral("DBEditCodigoEan"), QStringLiteral("CODIGO_EAN"), 200);
    f.row(QStringLiteral("Código Barras"), {DBEditCodigoEan});
    QList<Choice> padroes;
    // Each standard is shown by its description and stored by its code.
    for (const PadraoGtin &p : padroesGtin())
        padroes.append({p.descricao, p.codigo});
    DBComboPadrao = f.combo(QStringLiteral("DBComboPadrao"), QStringLiteral("PADRAO"), padroes);
    f.row(QStringLiteral("Padrão"), {DBComboPadrao});
    f.stretch();
    // The validator follows the standard each time PADRAO changes.
    onFieldChange(QStringLiteral("PADRAO"), [this] { aplicaPadrao(); });

    // The hook already on the dataset is kept and runs first.
    auto antes = codigos->beforePost;
    // Only the previous hook is captured, not the window, so the check runs whichever window posts
    // a row of this dataset.
    codigos->beforePost = [antes](Dataset &row) {
        if (antes)
            antes(row);
        // The bar code is checked against the standard it is stored with, and DESCRICAO_PADRAO is
        // set from that same standard so the row shows its text at once.
        const QString padrao = padraoDe(row);
        verificaGtin(row.connection(), padrao, row.value(QStringLiteral("CODIGO_EAN")).toString());
        row.setValue(QStringLiteral("DESCRICAO_PADRAO"), descricaoPadraoGtin(padrao));
    };
    FirstTabField = DBEditCodigoEmpresa;
}

void TF_ProdutoDetalheGuiaEan13::aplicaPadrao() {
    // The pattern allows any number of digits, none included: it only keeps other characters out,
    // leaving length and check digit to the save.
    static const QRegularExpression digitos(QStringLiteral("[0-9]*"));
    // No current row counts as UI, so no validator is set.
    const bool gtin = DataSource->currentRow() >= 0 && padraoDe(*DataSource) != QLatin1String("UI");
    // A validator is made only when none is set, so switching between two GTIN standards keeps the
    // one in place.
    if (gtin && !DBEditCodigoEan->validator())
        DBEditCodigoEan->setValidator(new QRegularExpressionValidator(digitos, DBEditCodigoEan));
    else if (!gtin && DBEditCodigoEan->validator()) {
        // The edit is unhooked before the validator is deleted, so it never holds a deleted one.
        const QValidator *v = DBEditCodigoEan->validator();
        DBEditCodigoEan->setValidator(nullptr);
        delete v;
    }
}

void TF_ProdutoDetalheGuiaEan13::saiEmpresa() {
    const QVariant empresa = DataSource->value(QStringLiteral("CODIGO_EMPRESA"));
    // Only a new row with a company and a current product row is filled; a modified row keeps its
    // code.
    if (DataSource->state() != DatasetState::Insert || empresa.isNull() || empresa.toString().trimmed().isEmpty() ||
        !Produto || Produto->currentRow() < 0)
        return;
    const QString barra = Produto->value(QStringLiteral("CODIGO_BARRA")).toString().trimmed();
    if (barra.isEmpty())
        return;
    // Looks for the same product, company and bar code already stored.
    const bool possui =
        DataSource->connection()
            .exec(QStringLiteral(
                      "SELECT 1 FROM kavro_ven.produto_ean WHERE sequencial_produto = CAST(:produto AS integer)"
                      " AND codigo_empresa = CAST(:empresa AS integer) AND codigo_ean = :barra LIMIT 1"),
                  {{QStringLiteral("produto"), Produto->value(QStringLiteral("SEQUENCIAL_PRODUTO"))},
                   {QStringLiteral("empresa"), empresa},
                   {QStringLiteral("barra"), barra}})
            .rows() > 0;
    // For example, with the product's bar code 7891234567895 and company 1 already holding it, the
    // field stays as typed; for company 2, with no such row, it takes that code.
    if (!possui)
        DataSource->setValue(QStringLiteral("CODIGO_EAN"), barra);
}

void TF_ProdutoDetalheGuiaEan13::FormShow() {
    // The validator matches the shown row's standard before anything is typed.
    aplicaPadrao();
    DBEditCodigoEmpresa->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the tab

GtinProduto::GtinProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("GtinProduto"));
}

QWidget *GtinProduto::build(FormBuilder &f) {
    QWidget *page = f.page(QStringLiteral("TabSheetGtin"), QStringLiteral("GTIN"));
    // :sequencial_produto is bound from the product's SEQUENCIAL_PRODUTO through the satellite's
    // keys below.
    Q_Ean = codigosGtin().query(&w_, QStringLiteral("Q_Ean"),
                                QStringLiteral("PE.sequencial_produto = :sequencial_produto"));
    Q_Ean->setPageSize(0);
    // The product dataset goes to the code's window so saiEmpresa can read the product's bar code.
    F_Gtin = new TF_ProdutoDetalheGuiaEan13(&w_, Q_Ean, w_.DataSource);
    SatGtin = f.satellite(QStringLiteral("GroupBoxGtin"), QString(), QStringLiteral("DBGridGtin"),
                          {.name = QStringLiteral("Gtin"),
                           .dataset = Q_Ean,
                           .detail = F_Gtin,
                           .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
                           .parentSave = ParentSave::Always,
                           .modifySavesParent = true,
                           .rereadAfterDetail = true,
                           .rowKey = QStringLiteral("ID_PRODUTO_EAN"),
                           .addButton = {QStringLiteral("B_AdicionaGtin"), QStringLiteral("Adiciona")},
                           .modifyButton = {QStringLiteral("B_ModificaGtin"), QStringLiteral("Modifica")},
                           .removeButton = {QStringLiteral("B_ExcluiGtin"), QStringLiteral("Exclui")}},
                          {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Código Empresa"), 90},
                           {QStringLiteral("CODIGO_EAN"), QStringLiteral("Código Barras"), 160},
                           {QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 240},
                           {QStringLiteral("DESCRICAO_PADRAO"), QStringLiteral("Padrão"), 100}},
                          1);
    // When the satellite saves the product, it does so with ValidarTabelasFilhasProduto off.
    SatGtin->saveParent = [this] { gravaProdutoSemTabelasFilhas(w_); };
    // "Exclui" is Ctrl+D on this tab.
    if (SatGtin->Exclui1)
        SatGtin->Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    return page;
}

int GtinProduto::conta() {
    // Read again first, so the count is of the stored rows, not of what was last loaded.
    SatGtin->reread();
    return Q_Ean->recordCount();
}

} // namespace materials
