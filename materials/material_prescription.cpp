// The product's agronomic prescription: the "Receituário" tab, the row's window and its save rule.
#include "materials/material_prescription.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "materials/product_detail.h"

#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// The dosage text: the dose with three decimals, the dose's unit, "/" and the area's unit.
QString dosagem(const QString &dose, const QString &unidade, const QString &area) {
    // Builds the SQL text of the dosage from three SQL expressions. The mask '99990D000' prints at
    // least one integer digit and exactly three decimals, with the server's decimal mark for D,
    // and trim removes the sign's leading blank. For example, a dose of 2.5 with units "L" and
    // "HA" gives "2.500 L/HA". If any of the three parts is NULL, the concatenation is NULL. Both
    // the list's computed column and verificaReceituario use this builder, so the stored text and
    // the shown text are composed alike.
    return QStringLiteral("CAST(trim(to_char(%1, '99990D000')) || ' ' || %2 || '/' || %3 AS varchar(60))")
        .arg(dose, unidade, area);
}

// The prescription table is built once and shared by every query made from it. All five joins are
// inner, so a row whose crop, pest, form or either unit has no registry row is not listed. The
// ordering by crop description, then pest name, then id keeps rows with equal names in a fixed
// order.
const Table &receituarios() {
    // This function-local static is initialised on first use. AREA reads NULL as 0. The columns
    // marked readOnly come from the joined aliases and are read only, never written.
    // DOSAGEM_DE_APLICACAO is recomputed on each read, while DOSAGEM_APLICACAO is the stored text
    // that verificaReceituario fills in.
    static const Table t =
        Table(QStringLiteral("kavro_agr.receituario"))
            .readFrom(QStringLiteral("kavro_agr.receituario"), QStringLiteral("R"))
            .join(QStringLiteral("JOIN kavro_agr.cultura C ON C.id_cultura = R.id_cultura"
                                 " JOIN kavro_mat.unidade_medida U ON U.codigo_unidade_medida = R.codigo_unidade_medida"
                                 " JOIN kavro_mat.unidade_medida UA ON UA.codigo_unidade_medida = R.unidade_medida_area"
                                 " JOIN kavro_agr.praga PR ON PR.id_praga = R.id_praga"
                                 " JOIN kavro_agr.forma_aplicacao FA ON FA.id_forma_aplicacao = R.id_forma_aplicacao"))
            .key({QStringLiteral("id_receituario")}, KeySource::Sequence, QStringLiteral("kavro_agr.sq_receituario"))
            .orderBy(QStringLiteral("C.descricao, PR.nome_vulgar, R.id_receituario"))
            .columns({"sequencial_produto",
                      "id_cultura",
                      "id_praga",
                      "id_forma_aplicacao",
                      "dose",
                      "codigo_unidade_medida",
                      "unidade_medida_area",
                      TableColumn("area").nullAs(QStringLiteral("0")),
                      "formulacao",
                      "concentracao",
                      "modalidade_aplicacao",
                      "diagnostico",
                      "intervalo_seguranca",
                      "epoca_aplicacao",
                      "numero_aplicacao",
                      "manejo",
                      "recomendacao",
                      "dosagem_aplicacao",
                      TableColumn("codigo_cultura").readOnly(QStringLiteral("C.codigo_cultura")),
                      TableColumn("descricao_cultura").readOnly(QStringLiteral("C.descricao")),
                      TableColumn("descricao_unidade_medida").readOnly(QStringLiteral("U.descricao")),
                      TableColumn("descricao_unidade_medida_area").readOnly(QStringLiteral("UA.descricao")),
                      TableColumn("codigo_praga").readOnly(QStringLiteral("PR.codigo_praga")),
                      TableColumn("descricao_praga").readOnly(QStringLiteral("PR.nome_vulgar")),
                      TableColumn("codigo_forma_aplicacao").readOnly(QStringLiteral("FA.codigo_forma_aplicacao")),
                      TableColumn("descricao_forma_aplicacao").readOnly(QStringLiteral("FA.descricao")),
                      TableColumn("dosagem_de_aplicacao")
                          .readOnly(dosagem(QStringLiteral("R.dose"), QStringLiteral("R.codigo_unidade_medida"),
                                            QStringLiteral("R.unidade_medida_area")))});
    return t;
}

// Every code field of the row window uses a lookup of this shape: a word search over the select,
// result field 1, and a check statement that receives the typed code as :codigo.
Lookup codigo(const QString &select, const QString &check) {
    Lookup l;
    l.select = select;
    l.wordSearch = true;
    l.resultField = 1;
    l.check = check;
    return l;
}

// A NULL value counts as empty, and so does a value that is only blanks. For example, "  " is
// empty, while "0" is not.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// A single statement resolves all five codes and composes the dosage. Each scalar subquery yields
// NULL when no registry row matches. Crop, pest and form codes are compared as text on both sides,
// so a code column of any type matches the typed text. Unit codes are compared without case
// folding.
void verificaReceituario(db::Connection &connection, Dataset &receita) {
    // Each code is trimmed, and a blank code becomes NULL, so its subquery yields NULL and the row
    // is refused instead of matching an empty code.
    auto valor = [&](const char *campo) {
        const QVariant v = receita.value(QString::fromLatin1(campo));
        return vazio(v) ? QVariant() : QVariant(v.toString().trimmed());
    };
    // DOSE is passed untrimmed and cast to numeric. A NULL dose makes column 5 NULL, and
    // DOSAGEM_APLICACAO is then cleared.
    const db::Result r = connection.exec(
        QStringLiteral(
            "SELECT (SELECT id_cultura FROM kavro_agr.cultura"
            "         WHERE CAST(codigo_cultura AS text) = CAST(:cultura AS text)),"
            "       (SELECT id_praga FROM kavro_agr.praga WHERE CAST(codigo_praga AS text) = CAST(:praga AS text)),"
            "       (SELECT id_forma_aplicacao FROM kavro_agr.forma_aplicacao"
            "         WHERE CAST(codigo_forma_aplicacao AS text) = CAST(:forma AS text)),"
            "       (SELECT codigo_unidade_medida FROM kavro_mat.unidade_medida"
            "         WHERE codigo_unidade_medida = CAST(:unidade AS text)),"
            "       (SELECT codigo_unidade_medida FROM kavro_mat.unidade_medida"
            "         WHERE codigo_unidade_medida = CAST(:area AS text)),"
            "       ") +
            dosagem(QStringLiteral("CAST(:dose AS numeric)"), QStringLiteral("CAST(:unidade AS text)"),
                    QStringLiteral("CAST(:area AS text)")),
        {{QStringLiteral("cultura"), valor("CODIGO_CULTURA")},
         {QStringLiteral("praga"), valor("CODIGO_PRAGA")},
         {QStringLiteral("forma"), valor("CODIGO_FORMA_APLICACAO")},
         {QStringLiteral("unidade"), valor("CODIGO_UNIDADE_MEDIDA")},
         {QStringLiteral("area"), valor("UNIDADE_MEDIDA_AREA")},
         {QStringLiteral("dose"), receita.value(QStringLiteral("DOSE"))}});
    // The checks run in the order crop, pest, dose unit, area unit, form. This is not the order of
    // the result columns, so when several codes are unknown, the first one in this order is the
    // one reported. The field name goes with the refusal.
    const struct {
        int coluna;
        const char *campo;
        const char *mensagem;
    } exigidos[] = {{0, "CODIGO_CULTURA", "Cultura não cadastrada!"},
                    {1, "CODIGO_PRAGA", "Praga não cadastrada!"},
                    {3, "CODIGO_UNIDADE_MEDIDA", "Unidade de medida da dose não cadastrada!"},
                    {4, "UNIDADE_MEDIDA_AREA", "Unidade de medida da área não cadastrada!"},
                    {2, "CODIGO_FORMA_APLICACAO", "Forma de aplicação não cadastrada!"}};
    // The loop throws at the first unregistered code, before any value is written. A refused row
    // keeps the ids it had.
    for (const auto &e : exigidos)
        if (r.value(0, e.coluna).isNull())
            throw Refusal(QString::fromUtf8(e.mensagem), kernel::MsgIcon::Warning, QString::fromLatin1(e.campo));
    // The unit codes are themselves the stored keys and were already typed into the row, so only
    // the three ids and the dosage text are copied back.
    receita.setValue(QStringLiteral("ID_CULTURA"), r.value(0, 0));
    receita.setValue(QStringLiteral("ID_PRAGA"), r.value(0, 1));
    receita.setValue(QStringLiteral("ID_FORMA_APLICACAO"), r.value(0, 2));
    receita.setValue(QStringLiteral("DOSAGEM_APLICACAO"), r.value(0, 5));
}

// ---------------------------------------------------------------- the row's window

TF_Material_Receituario_Detalhe::TF_Material_Receituario_Detalhe(QWidget *parent, Dataset *receitas)
    : TF_DetailGrid2(parent, receitas) {
    setObjectName(QStringLiteral("F_Material_Receituario_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes do Receituário"));
    resize(720, 600);
    FormBuilder f(this);
    // Both unit fields share this one lookup, and its check compares the code with no cast.
    const Lookup unidade = codigo(
        QStringLiteral("SELECT codigo_unidade_medida \"Código\", descricao \"Descrição\""
                       " FROM kavro_mat.unidade_medida WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
        QStringLiteral("SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = :codigo"));
    // This helper builds one code field: an edit bound to the field, a search button, and the
    // description field the lookup fills. It stores the edit and the button in the member pointers
    // passed by reference and adds them as one labelled row.
    auto campo = [&](const char *edit, const char *field, const char *button, const Lookup &lookup, const char *fills,
                     const QString &label, DbEdit *&e, QToolButton *&b) {
        const CodeField c = f.code(QString::fromLatin1(edit), QString::fromLatin1(field), QString::fromLatin1(button),
                                   lookup, {QString::fromLatin1(fills)});
        e = c.edit;
        b = c.button;
        f.row(label, c.widgets());
    };
    f.box(QStringLiteral("GroupBoxRecomendacoes"), QStringLiteral(" Recomendações Técnicas"));
    campo("DBEditCultura", "CODIGO_CULTURA", "b_cultura",
          codigo(QStringLiteral("SELECT codigo_cultura \"Código\", descricao \"Descrição\" FROM kavro_agr.cultura"
                                " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
                 QStringLiteral("SELECT descricao FROM kavro_agr.cultura"
                                " WHERE CAST(codigo_cultura AS text) = CAST(:codigo AS text)")),
          "DESCRICAO_CULTURA", QStringLiteral("Cultura"), DBEditCultura, b_cultura);
    campo("DBEditPraga", "CODIGO_PRAGA", "b_praga",
          codigo(QStringLiteral("SELECT codigo_praga \"Código\", nome_vulgar \"Descrição\" FROM kavro_agr.praga"
                                " WHERE upper(nome_vulgar) LIKE :wordsearch ORDER BY nome_vulgar"),
                 QStringLiteral("SELECT nome_vulgar FROM kavro_agr.praga"
                                " WHERE CAST(codigo_praga AS text) = CAST(:codigo AS text)")),
          "DESCRICAO_PRAGA", QStringLiteral("Praga"), DBEditPraga, b_praga);
    // The dose is a plain edit 110 wide. Its display format is set on the dataset below.
    DBEditDose = f.edit(QStringLiteral("DBEditDose"), QStringLiteral("DOSE"), 110);
    f.row(QStringLiteral("Dosagem"), {DBEditDose});
    campo("DBEditUnidade", "CODIGO_UNIDADE_MEDIDA", "b_unidade", unidade, "DESCRICAO_UNIDADE_MEDIDA",
          QStringLiteral("Unidade"), DBEditUnidade, b_unidade);
    campo("DBEditUnidadeArea", "UNIDADE_MEDIDA_AREA", "b_unidade_area", unidade, "DESCRICAO_UNIDADE_MEDIDA_AREA",
          QStringLiteral("Área"), DBEditUnidadeArea, b_unidade_area);
    // The unit check in verificaReceituario compares codes exactly, with no upper(), so these two
    // edits turn typed letters to upper case.
    for (DbEdit *e : {DBEditUnidade, DBEditUnidadeArea})
        e->setCharCase(CharCase::Upper);
    campo("DBEditFormaAplicacao", "CODIGO_FORMA_APLICACAO", "b_forma_aplicacao",
          codigo(QStringLiteral(
                     "SELECT codigo_forma_aplicacao \"Código\", descricao \"Descrição\""
                     " FROM kavro_agr.forma_aplicacao WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
                 QStringLiteral("SELECT descricao FROM kavro_agr.forma_aplicacao"
                                " WHERE CAST(codigo_forma_aplicacao AS text) = CAST(:codigo AS text)")),
          "DESCRICAO_FORMA_APLICACAO", QStringLiteral("Modalidade Aplicação"), DBEditFormaAplicacao, b_forma_aplicacao);
    // This helper adds a labelled single-line edit bound to a field and returns the edit so it can
    // be kept in its member.
    auto texto = [&](const char *nome, const char *field, const QString &label, int largura) {
        DbEdit *e = f.edit(QString::fromLatin1(nome), QString::fromLatin1(field), largura);
        f.row(label, {e});
        return e;
    };
    DBEditFormulacao = texto("DBEditFormulacao", "FORMULACAO", QStringLiteral("Formulação"), 300);
    DBEditConcentracao = texto("DBEditConcentracao", "CONCENTRACAO", QStringLiteral("Concentração"), 300);
    DBEditIntervaloSeguranca =
        texto("DBEditIntervaloSeguranca", "INTERVALO_SEGURANCA", QStringLiteral("Intervalo Segurança"), 300);
    DBEditEpocaAplicacao = texto("DBEditEpocaAplicacao", "EPOCA_APLICACAO", QStringLiteral("Época Aplicação"), 300);
    DBEditNumeroAplicacao = texto("DBEditNumeroAplicacao", "NUMERO_APLICACAO", QStringLiteral("Número Aplicações"), 80);
    DBMemoManejo = f.memo(QStringLiteral("DBMemoManejo"), QStringLiteral("MANEJO"));
    f.row(QStringLiteral("Manejo"), {DBMemoManejo}, false);
    DBMemoRecomendacao = f.memo(QStringLiteral("DBMemoRecomendacao"), QStringLiteral("RECOMENDACAO"));
    f.row(QStringLiteral("Recomendações"), {DBMemoRecomendacao}, false);
    f.end();
    // The window's row dataset is the tab's query, so these formats also apply to the tab's grid.
    receitas->setDisplayFormat(QStringLiteral("DOSE"), QStringLiteral("##,###,##0.00"));
    receitas->setDisplayFormat(QStringLiteral("AREA"), QStringLiteral("##,###,##0.00"));

    // Any hook already on the dataset is kept and run first, then verificaReceituario. A Refusal
    // from either leaves the hook through its throw. Capturing the old hook by value keeps the
    // chain intact if the hook is replaced later.
    auto antes = receitas->beforePost;
    receitas->beforePost = [antes](Dataset &row) {
        if (antes)
            antes(row);
        verificaReceituario(row.connection(), row);
    };
    // The crop edit is marked as the first field of the window, and FormShow also gives it the
    // focus.
    FirstTabField = DBEditCultura;
}

void TF_Material_Receituario_Detalhe::FormShow() {
    DBEditCultura->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the tab

ReceituarioProduto::ReceituarioProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ReceituarioProduto"));
}

// The prescription tab is built inside the product window. Its query lists only the prescriptions
// of the product bound to :sequencial_produto.
QWidget *ReceituarioProduto::build(FormBuilder &f) {
    QWidget *page = f.page(QStringLiteral("TabSheetReceituario"), QStringLiteral("Receituário"));
    Q_Receituario = receituarios().query(&w_, QStringLiteral("Q_Receituario"),
                                         QStringLiteral("R.sequencial_produto = :sequencial_produto"));
    Q_Receituario->setPageSize(0);
    Q_Receituario->setDisplayFormat(QStringLiteral("DOSE"), QStringLiteral("##,###,##0.00"));
    // The row window is built on Q_Receituario itself. That is why its beforePost rule covers
    // every row saved through this tab's satellite.
    F_Receituario = new TF_Material_Receituario_Detalhe(&w_, Q_Receituario);
    // The satellite binds the query's :sequencial_produto to the product's SEQUENCIAL_PRODUTO and
    // identifies rows by ID_RECEITUARIO. The grid columns show joined descriptions and
    // DOSAGEM_DE_APLICACAO, which only a read of receituarios() produces. That read is what
    // rereadAfterDetail is set for.
    SatReceituario =
        f.satellite(QStringLiteral("GroupBoxReceituario"), QString(), QStringLiteral("DBGridReceituario"),
                    {.name = QStringLiteral("Receituario"),
                     .dataset = Q_Receituario,
                     .detail = F_Receituario,
                     .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
                     .parentSave = ParentSave::Always,
                     .modifySavesParent = true,
                     .rereadAfterDetail = true,
                     .rowKey = QStringLiteral("ID_RECEITUARIO"),
                     .addButton = {QStringLiteral("B_AdicionaReceituario"), QStringLiteral("Adiciona")},
                     .modifyButton = {QStringLiteral("B_ModificaReceituario"), QStringLiteral("Modifica")},
                     .removeButton = {QStringLiteral("B_ExcluiReceituario"), QStringLiteral("Exclui")}},
                    {{QStringLiteral("DESCRICAO_CULTURA"), QStringLiteral("Descrição Cultura"), 140},
                     {QStringLiteral("DESCRICAO_PRAGA"), QStringLiteral("Praga"), 160},
                     {QStringLiteral("DOSAGEM_DE_APLICACAO"), QStringLiteral("Doses de Aplicação"), 140},
                     {QStringLiteral("DOSE"), QStringLiteral("Quantidade"), 90, Qt::AlignRight | Qt::AlignVCenter},
                     {QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"), QStringLiteral("Descrição Unidade Medida "), 140},
                     {QStringLiteral("FORMULACAO"), QStringLiteral("Formulação"), 110},
                     {QStringLiteral("CONCENTRACAO"), QStringLiteral("Concentração"), 110},
                     {QStringLiteral("DESCRICAO_FORMA_APLICACAO"), QStringLiteral("Descrição Forma Aplicação"), 160}},
                    1);
    return page;
}

} // namespace materials
