/*
 * Describes the tables behind a material's purchase-unit conversions and equivalent units, builds
 * the queries over them, and provides two detail windows that each edit one row. Both windows
 * build their form with FormBuilder and share a unit-code field whose lookup fills the unit's
 * description. Each window's Grava checks the typed unit against the unit registry before handing
 * over to TF_DetailGrid2::Grava; the conversion window also refuses a second default unit. The
 * equivalent-unit window keeps a proportion label in step with unit, factor and method.
 * TF_Material_Detalhe::ligaConversoes attaches the conversion dataset's pre-post check and both
 * child grids' parent-save hooks.
 */
#include "materials/unit_conversion.h"

#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/table.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <optional>

namespace materials {

using namespace framework;

// ---------------------------------------------------------------- datasets

namespace {

// A changed unit moves the row to its new key; the insert writes 0 for a Null factor or default.
const Table &conversoes() {
    // Built once, on the first call, and shared by every query made from it. Rows are keyed by
    // material and conversion unit. descricao_default is computed in SQL: V.unidade_default 0
    // gives 'Não' and any other value gives 'Sim'.
    static const Table t =
        Table(QStringLiteral("kavro_mat.conversao_unidade"))
            .readFrom(QStringLiteral("kavro_mat.v_conversao_unidade"), QStringLiteral("V"))
            .key({QStringLiteral("codigo_material"), QStringLiteral("unidade_medida_conversao")})
            .keyMayChange()
            .orderBy(QStringLiteral("V.unidade_medida_conversao"))
            .columns({TableColumn("fator_conversao").nullAsOnInsert(QStringLiteral("0")),
                      TableColumn("unidade_default").nullAsOnInsert(QStringLiteral("0")).initial(0),
                      TableColumn("unidade_medida").readOnly(),
                      TableColumn("descricao_default")
                          .readOnly(QStringLiteral(
                              "CAST(CASE WHEN V.unidade_default = 0 THEN 'Não' ELSE 'Sim' END AS varchar(3))"))});
    return t;
}

// Rows whose unit is missing from the unit registry are not listed; the material of a row is
// never changed.
const Table &equivalentes() {
    // The inner join with the unit registry is what hides rows with an unregistered unit. New keys
    // come from the named sequence rather than from the row. Missing factor and method are written
    // as 0 and 'E'.
    static const Table t =
        Table(QStringLiteral("kavro_mat.unidade_equivalente"))
            .readFrom(QStringLiteral("kavro_mat.unidade_equivalente"), QStringLiteral("E"))
            .join(
                QStringLiteral("JOIN kavro_mat.unidade_medida U ON U.codigo_unidade_medida = E.codigo_unidade_medida"))
            .key({QStringLiteral("id_unidade_equivalente")}, KeySource::Sequence,
                 QStringLiteral("kavro_mat.sq_unidade_equivalente"))
            .orderBy(QStringLiteral("E.id_unidade_equivalente"))
            .columns(
                {TableColumn("codigo_material").insertOnly(), "codigo_unidade_medida",
                 TableColumn("fator_conversao").nullAs(QStringLiteral("0")).initial(0),
                 TableColumn("metodo_conversao_unidade").nullAs(QStringLiteral("'E'")).initial(QStringLiteral("E")),
                 TableColumn("descricao_unidade_medida").readOnly(QStringLiteral("U.descricao"))});
    return t;
}

} // namespace

// The filter binds :codigo_material, so the caller must set that parameter before opening. The
// factor is displayed with four decimal places.
Dataset *conversaoUnidadeQuery(QObject *owner) {
    Dataset *q = conversoes().query(owner, QStringLiteral("Q_Conversao_Unidade"),
                                    QStringLiteral("V.codigo_material = :codigo_material"));
    q->setDisplayFormat(QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("##,##0.0000"));
    q->setPageSize(0);
    return q;
}

// Same shape as the conversion query, but the factor is displayed with six decimal places.
Dataset *unidadeEquivalenteQuery(QObject *owner) {
    Dataset *q = equivalentes().query(owner, QStringLiteral("Q_Unidade_Equivalente"),
                                      QStringLiteral("E.codigo_material = :codigo_material"));
    q->setDisplayFormat(QStringLiteral("FATOR_CONVERSAO"), QStringLiteral(",0.000000"));
    q->setPageSize(0);
    return q;
}

namespace {

// The unit code of a conversion or an equivalent unit, in a row of the window's form: the shared
// unit lookup, first focusing the edit; leaving it fills the unit's description.
CodeField campoUnidade(FormBuilder &f, const QString &label, const QString &field, const QString &descriptionField,
                       std::function<void()> afterExit = {}) {
    // afterExit is moved into the options, so the callback runs when the edit is left. The
    // equivalent-unit window uses it to refresh the proportion.
    CodeOptions options;
    options.focusBeforeLookup = true;
    options.afterExit = std::move(afterExit);
    CodeField c = f.code(QStringLiteral("DBEdit1"), field, QStringLiteral("b_unidade"), lookups::unidade(),
                         {descriptionField}, options);
    // Whatever case is typed, the code ends up in upper case.
    c.edit->setCharCase(CharCase::Upper);
    f.row(label, c.widgets());
    return c;
}

// A unit code typed into a conversion or an equivalent unit must be in the unit registry: the
// refusal names the code and leaves the focus in the edit. `cadastrada` is the answer when the
// caller read it already.
void exigeUnidadeCadastrada(DbEdit *edit, std::optional<bool> cadastrada = std::nullopt) {
    // A missing or blank code is not checked here, so a row without a unit passes this function.
    const QString unidade = edit->field() ? edit->field()->asString().trimmed() : QString();
    if (unidade.isEmpty())
        return;
    // The registry is queried only when the caller gave no answer. The conversion window's Grava
    // passes the answer it read together with its other check.
    if (!cadastrada)
        cadastrada = kernel::moduleConnection()
                         .execPrepared(QStringLiteral("SELECT 1 FROM kavro_mat.unidade_medida"
                                                      " WHERE codigo_unidade_medida = :unidade"),
                                       {{QStringLiteral("unidade"), unidade}})
                         .rows() > 0;
    if (*cadastrada)
        return;
    kernel::Messages::error(
        QStringLiteral("A unidade de medida \"%1\" não está cadastrada! Por favor, verifique!").arg(unidade));
    // The focus is set before the abort so the user lands back in the refused edit; the abort then
    // stops the save that called this function.
    edit->setFocus(Qt::OtherFocusReason);
    kernel::abortSilently();
}

// "12" for 12, "0,5" for 0.5: the number as typed, without thousands separators.
QString numeroSimples(const QVariant &v) {
    // Formatting with 'g' and 15 significant digits drops trailing zeros. For example, 0.5000
    // becomes "0.5" and then "0,5", and 12.0 becomes "12".
    return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
}

} // namespace

// ---------------------------------------------------------------- conversion window

TF_Material_Detalhe_Conversao_Unidade::TF_Material_Detalhe_Conversao_Unidade(QWidget *parent, Dataset *conversoes,
                                                                             Dataset *material)
    : TF_DetailGrid2(parent, conversoes), Material(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Conversao_Unidade"));
    setWindowTitle(QStringLiteral("Detalhes Conversão Unidade Medida"));
    FormBuilder f(this);
    // The lookup fills UNIDADE_MEDIDA with the unit's description.
    const CodeField u = campoUnidade(f, QStringLiteral("Unidade Compra"), QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"),
                                     QStringLiteral("UNIDADE_MEDIDA"));
    DBEdit1 = u.edit;
    b_unidade = u.button;
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("FATOR_CONVERSAO"));
    f.row(QStringLiteral("Fator Conversão"), {DBEdit2}, false);
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("UNIDADE_DEFAULT"), QStringLiteral("Padrão"));
    f.row({}, {DBCheckBox1});
    f.stretch();
    FirstTabField = DBEdit1;
    // On the row of the material's own unit only "Padrão" can change.
    for (DbEdit *e : {DBEdit1, DBEdit2})
        rule(e).enabledWhen([this] { return !propria_; }).with({b_unidade});
}

void TF_Material_Detalhe_Conversao_Unidade::FormShow() {
    FirstTabField = DBEdit1;
    const QString unidade = DataSource->value(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).toString().trimmed();
    const QString principal = Material->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString().trimmed();
    // The trimmed strings are compared, so " KG" and "KG" match. An empty conversion unit, as on a
    // new row, never counts as the material's own unit.
    propria_ = !unidade.isEmpty() && unidade == principal;
    // FormShow recomputes propria_ for each row and must re-apply the rules after it, so the edits
    // reflect this row and not the last one shown.
    applyFieldRules(); // before the focus: a row shown earlier may have left the edits disabled
    // Focus goes to the unit edit only when it is enabled; on the own-unit row it is disabled.
    if (!propria_)
        DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Material_Detalhe_Conversao_Unidade::Grava() {
    // Pending edits are pushed into the row first, so the values read below are the ones on
    // screen.
    if (MainTable && MainTable->isEditing())
        MainTable->updateRecord();
    // Both checks read in one statement, then refused in their order.
    const QVariant unidade = DataSource->value(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"));
    // cadastrada compares the trimmed unit. outra_padrao leaves out the row's own unit, so
    // re-saving the existing default does not refuse itself.
    const db::Result r = kernel::moduleConnection().execPrepared(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM kavro_mat.unidade_medida"
                       "               WHERE codigo_unidade_medida = btrim(:unidade)) AS cadastrada,"
                       " EXISTS (SELECT 1 FROM kavro_mat.conversao_unidade WHERE codigo_material = :material"
                       "         AND unidade_default = 1 AND unidade_medida_conversao <> :unidade) AS outra_padrao"),
        {{QStringLiteral("material"), Material->value(QStringLiteral("CODIGO_MATERIAL"))},
         {QStringLiteral("unidade"), unidade}});
    // The unit check runs first; when it aborts, the default check below is never reached.
    exigeUnidadeCadastrada(DBEdit1, r.value(0, 0).toBool());
    // The default check applies only when this row is marked as default (1) and another unit of
    // the material already is.
    if (DataSource->value(QStringLiteral("UNIDADE_DEFAULT")).toInt() == 1 && r.value(0, 1).toBool()) {
        kernel::Messages::error(QStringLiteral("Já existe uma outra unidade conversão marcada como default !"));
        DBCheckBox1->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    TF_DetailGrid2::Grava();
}

// ---------------------------------------------------------------- equivalent-unit window

TF_Material_Detalhe_Unidade_Equivalente::TF_Material_Detalhe_Unidade_Equivalente(QWidget *parent, Dataset *equivalentes,
                                                                                 Dataset *material)
    : TF_DetailGrid2(parent, equivalentes), Material(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Unidade_Equivalente"));
    setWindowTitle(QStringLiteral("Detalhes Unidade Equivalente"));
    FormBuilder f(this);
    const CodeField u = campoUnidade(f, QStringLiteral("Unidade"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                                     QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"), [this] { atualizaProporcao(); });
    DBEdit1 = u.edit;
    b_unidade = u.button;
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("FATOR_CONVERSAO"));
    f.row(QStringLiteral("Fator Conversão"), {DBEdit2}, false);
    // Leaving the factor edit refreshes the proportion label with the new factor.
    DBEdit2->onExit = [this] { atualizaProporcao(); };
    DBRadioGroup1 =
        f.radio(QStringLiteral("DBRadioGroup1"), QStringLiteral("METODO_CONVERSAO_UNIDADE"), QStringLiteral("Método"),
                {{QStringLiteral("Unidade Menor"), QStringLiteral("E")},
                 {QStringLiteral("Unidade Maior"), QStringLiteral("A")}});
    f.row({}, {DBRadioGroup1});
    // The proportion follows a click once the group has written the method (the group's own
    // handler comes first), and leaving "Método" refills it too.
    connect(DBRadioGroup1->findChild<QButtonGroup *>(), &QButtonGroup::idClicked, this,
            [this] { kernel::guarded([this] { atualizaProporcao(); }); });
    // There are two buttons, one for each method option, and they are watched so eventFilter sees
    // focus leaving them.
    for (int i = 0; i < 2; ++i)
        DBRadioGroup1->button(i)->installEventFilter(this);
    lblProporcao = f.label(QStringLiteral("-"), QStringLiteral("lblProporcao"));
    f.row(QStringLiteral("Proporção"), {lblProporcao});
    f.stretch();
    FirstTabField = DBEdit1;
}

void TF_Material_Detalhe_Unidade_Equivalente::FormShow() {
    FirstTabField = DBEdit1;
    DBEdit1->setFocus(Qt::OtherFocusReason);
    // The label is refilled for the row being shown, because a previous row's text would otherwise
    // remain.
    atualizaProporcao();
}

void TF_Material_Detalhe_Unidade_Equivalente::Grava() {
    if (MainTable && MainTable->isEditing())
        MainTable->updateRecord();
    // No answer is passed, so exigeUnidadeCadastrada queries the registry itself.
    exigeUnidadeCadastrada(DBEdit1);
    TF_DetailGrid2::Grava();
}

bool TF_Material_Detalhe_Unidade_Equivalente::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *next = QApplication::focusWidget();
        // Moving between the two method buttons stays inside the group and does not count as
        // leaving. Focus going nowhere (null) does count.
        const bool saiDoMetodo = !next || !DBRadioGroup1->isAncestorOf(next);
        // Focus lost because the window deactivated, a popup opened or the menu bar took it does
        // not refresh the label.
        if (saiDoMetodo && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            kernel::guarded([this] { atualizaProporcao(); });
    }
    return TF_DetailGrid2::eventFilter(watched, event);
}

void TF_Material_Detalhe_Unidade_Equivalente::atualizaProporcao() {
    // With no open row there is nothing to describe, so the label shows "-".
    if (!DataSource->isOpen() || DataSource->currentRow() < 0) {
        lblProporcao->setText(QStringLiteral("-"));
        return;
    }
    const QString m = Material->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString().trimmed();
    const QString u = DataSource->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString().trimmed();
    const QString f = numeroSimples(DataSource->value(QStringLiteral("FATOR_CONVERSAO")));
    // Any method other than "E", including an empty one, takes the "Unidade Maior" form.
    const bool menor = DataSource->value(QStringLiteral("METODO_CONVERSAO_UNIDADE")).toString() == QLatin1String("E");
    // Example: main unit CX, unit UN and factor 12 give "1 CX = 12 UN" with method E, and "1 UN =
    // 12 CX" otherwise.
    lblProporcao->setText(menor ? QStringLiteral("1 %1 = %2 %3").arg(m, f, u)
                                : QStringLiteral("1 %1 = %2 %3").arg(u, f, m));
}

// ---------------------------------------------------------------- the material window's handlers

void TF_Material_Detalhe::ligaConversoes() {
    // DESCRICAO_DEFAULT is set here because it is read-only in the table and is otherwise only
    // filled when rows are read. The flag 1 gives "Sim" and any other value gives "Não".
    Q_Conversao_Unidade->beforePost = [](Dataset &d) {
        d.setValue(QStringLiteral("DESCRICAO_DEFAULT"), d.value(QStringLiteral("UNIDADE_DEFAULT")).toInt() == 1
                                                            ? QStringLiteral("Sim")
                                                            : QStringLiteral("Não"));
        // The negated comparison refuses zero, negatives and NaN. A null or non-numeric factor
        // reads as 0 and is refused too.
        if (!(d.value(QStringLiteral("FATOR_CONVERSAO")).toDouble() > 0)) {
            kernel::Messages::warning(QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero"),
                                      QStringLiteral("Atenção"));
            kernel::abortSilently();
        }
    };
    // Both child grids need a stored material: their "Adiciona" saves it first, the conversions'
    // with the default-unit check skipped (the first conversion is on its way).
    SatConversao->saveParent = [this] { gravaParaFilho(true); };
    SatEquivalente->saveParent = [this] { gravaParaFilho(false); };
}

} // namespace materials
