/*
 * Builds the unit-of-measure list window and its detail form. The detail form edits the
 * abbreviation, description, integer or decimal factor, and an optional CT-e unit chosen through a
 * lookup. Leaving the CT-e code fetches its description, or clears a code that is not found. The
 * window also creates UnidadeMedidaSaveRules on the same dataset, which checks each save. The
 * grid, the detail form and the save rules share the one dataset Query1.
 */
#include "registries/unidade_medida.h"
#include "registries/unidade_medida_save.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup.h"
#include "framework/table.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QToolButton>

namespace registries {

using namespace framework;

namespace {
// The abbreviation itself can be changed; units without a CT-e unit are listed too.
const Table &unidades() {
    // The table is read under the alias u, which the join condition and the read-only column refer
    // to.
    static const Table t =
        Table(QStringLiteral("kavro_mat.unidade_medida"))
            .readFrom(QStringLiteral("kavro_mat.unidade_medida"), QStringLiteral("u"))
            .allColumns()
            .join(QStringLiteral("LEFT JOIN kavro_fis.v_cte_unidade_medida ct\n"
                                 "    ON u.unidade_medida_cte = ct.codigo_unidade_medida"))
            .key({QStringLiteral("codigo_unidade_medida")})
            .keyMayChange()
            .columns({"descricao", TableColumn("fator").initial(QStringLiteral("D")), "unidade_medida_cte",
                      TableColumn("descricao_unidade_cte").readOnly(QStringLiteral("ct.descricao"))});
    return t;
}

// The first column is the code and the second the description, matching resultField 1 and
// searchField 2 below.
const QString kCteLookup =
    QStringLiteral("SELECT /*PRG# 9111*/ codigo_unidade_medida \"Código\", descricao \"Descrição\""
                   " FROM kavro_fis.v_cte_unidade_medida ORDER BY descricao");

// The CT-e units, searched by their description (the second lookup dialog).
Lookup cteLookup() {
    // The lookup returns the code (field 1) into the CT-e field and searches by description (field
    // 2).
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = kCteLookup;
    l.resultField = 1;
    l.searchField = 2;
    return l;
}

const QString kCte = QStringLiteral("UNIDADE_MEDIDA_CTE");
const QString kCteDescription = QStringLiteral("DESCRICAO_UNIDADE_CTE");

} // namespace

TF_Unidade_Medida_Detalhe::TF_Unidade_Medida_Detalhe(QWidget *parent, Dataset *source)
    : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Unidade_Medida_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe de Unidade de Medida"));
    FormBuilder f(this);
    // The abbreviation is typed in upper case; the save rules also uppercase it.
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 0, CharCase::Upper);
    f.row(QStringLiteral("Sigla"), {DBEdit2}, false);
    DBEdit3 = f.edit(QStringLiteral("DBEdit3"), QStringLiteral("DESCRICAO"));
    f.row(QStringLiteral("Descrição"), {DBEdit3}, false);
    cxDBRadioGroup1 = f.radio(
        QStringLiteral("cxDBRadioGroup1"), QStringLiteral("FATOR"), QStringLiteral("Fator"),
        {{QStringLiteral("Inteiro"), QStringLiteral("I")}, {QStringLiteral("Decimal"), QStringLiteral("D")}}, 2);
    f.row({}, {cxDBRadioGroup1});
    CodeOptions cte;
    cte.descriptionName = QStringLiteral("DBText1");
    // Leaving the CT-e edit runs DBUnidMedCteExit, which checks the code.
    cte.exit = [this] { DBUnidMedCteExit(); };
    cte.focusBeforeLookup = true;
    const CodeField unidadeCte = f.code(QStringLiteral("DBUnidMedCte"), kCte, QStringLiteral("b_unidadeCTE"),
                                        cteLookup(), {kCteDescription}, cte);
    DBUnidMedCte = unidadeCte.edit;
    b_unidadeCTE = unidadeCte.button;
    f.row(QStringLiteral("Unidade Medida CTe"), unidadeCte.widgets());
    f.stretch();
    FirstTabField = DBEdit2;
}

// Finds the typed CT-e code's description with RetornaCampo. A null result means the code is
// unknown.
void TF_Unidade_Medida_Detalhe::DBUnidMedCteExit() {
    Field &cte = DataSource->field(kCte);
    if (cte.asString().isEmpty()) {
        // Both fields are cleared, so a removed code leaves no stale description.
        cte.clear();
        DataSource->field(kCteDescription).clear();
        return;
    }
    const QVariant description =
        RetornaCampo(QStringLiteral("kavro_fis.v_cte_unidade_medida u"), QStringLiteral("u.descricao"),
                     QStringLiteral("u.codigo_unidade_medida"), cte.value());
    if (!description.isNull()) {
        DataSource->setValue(kCteDescription, description);
        return;
    }
    // An unknown code is cleared, not kept, before the warning, so the record never holds a CT-e
    // code without its description.
    cte.clear();
    DataSource->field(kCteDescription).clear();
    kernel::Messages::warning(QStringLiteral("ATENÇÃO! Unidade Medida não localizada, por favor verifique!"));
}

TF_Unidade_Medida::TF_Unidade_Medida(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Unidade_Medida"));
    setWindowTitle(QStringLiteral("Unidade de Medida"));
    Query1 = unidades().query(this, QStringLiteral("Query1"));
    Query1->setDisplayLabel(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Sigla"));
    Query1->setDisplayLabel(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    MainTable = Query1;
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Query1,
                         {{QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Sigla"), 70},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 340}});
    enablePrint(DBGrid1);
    // The rules hook Query1's beforePost before the detail form exists, so every save through this
    // window is checked.
    rules_ = std::make_unique<UnidadeMedidaSaveRules>(*Query1);
    Detail = new TF_Unidade_Medida_Detalhe(this, Query1);
}

// Defined here rather than in the header, because std::unique_ptr needs UnidadeMedidaSaveRules to
// be a complete type where it is destroyed.
TF_Unidade_Medida::~TF_Unidade_Medida() = default;

} // namespace registries
