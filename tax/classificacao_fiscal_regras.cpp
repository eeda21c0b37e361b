/*
 * Implements the rules that the classification window and its row windows share: a lookup of an
 * IPI situation, and a PIS/COFINS block that builds its fields on a form and reacts to the exits
 * of its three code fields. The block reads and writes the window's current record through
 * window_->DataSource, using the field names held in CamposPisCofins. It keeps two flags,
 * taxasLivres_ and naturezaExigida_, which the rate and nature field rules read whenever
 * applyFieldRules runs. leSituacao sets those flags; the exits and aplicaSituacao call it and then
 * reapply the rules, so the enabled state follows the situation.
 */
#include "tax/classificacao_fiscal_regras.h"

#include "tax/classificacao_fiscal_save.h"
#include "tax/classificacao_fiscal_tables.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "framework/form_builder.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QToolButton>

namespace tax {

using namespace framework;

namespace {

// Null and all-blank values count as empty, so a code made only of spaces is treated as missing.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Empties a field of the record being edited (an empty one is left alone).
void limpa(Dataset &d, const QString &field) {
    // Nothing is written when the block has no name for the field or the dataset is not editing. A
    // field that is already null is also left unwritten.
    if (!field.isEmpty() && d.isEditing() && !d.value(field).isNull())
        d.setValue(field, QVariant());
}

// Writes only while editing and only when a name is configured. An empty name, such as
// descricaoSituacao at its default, makes the write a no-op.
void poe(Dataset &d, const QString &field, const QVariant &v) {
    if (!field.isEmpty() && d.isEditing())
        d.setValue(field, v);
}

} // namespace

// The code is trimmed and bound as text. With no match, the default SituacaoIpi comes back: existe
// false and tipoFixo 0. A null taxation type reads as 0 through coalesce, and aliquotaZero is true
// only when tributado_aliquota_zero is exactly 1.
SituacaoIpi leSituacaoIpi(TF_DetailBase *window, const QVariant &codigo) {
    SituacaoIpi s;
    const db::Result r = window->DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG #1501*/ descricao, coalesce(codigo_tipo_tributacao, 0), tributado_aliquota_zero"
                       " FROM kavro_fis.situacao_tributaria_ipi WHERE codigo_situacao_ipi = CAST(:codigo AS varchar)"),
        {{QStringLiteral("codigo"), codigo.toString().trimmed()}});
    if (r.rows() == 0)
        return s;
    s.existe = true;
    s.descricao = r.value(0, 0).toString();
    s.tipoFixo = r.value(0, 1).toInt();
    s.aliquotaZero = r.value(0, 2).toInt() == 1;
    return s;
}

BlocoPisCofins::BlocoPisCofins(TF_DetailBase *window, CamposPisCofins campos)
    : QObject(window), window_(window), c_(std::move(campos)) {}

// Every objectName takes the block's suffix, so two blocks on one window get distinct names. The
// situation lookup depends on whether a CFOP field is configured. The nature lookup takes the
// situation field's name, which ties its choices to the record's situation. The enabled rules
// capture this and read the flags each time the window reapplies its rules. The nature button
// follows the nature edit through with().
void BlocoPisCofins::build(FormBuilder &f) {
    const QString &s = c_.sufixo;
    CodeOptions sit;
    sit.exit = [this] { saiSituacao(); };
    sit.descriptionName = QStringLiteral("txtSituacao") + s;
    Situacao = f.code(QStringLiteral("edSituacao") + s, c_.situacao, QStringLiteral("btSituacao") + s,
                      c_.cfop.isEmpty() ? lookups::situacaoPisCofins() : lookups::situacaoPisCofinsDaCfop(),
                      {c_.descricaoSituacao}, sit);
    f.row(QStringLiteral("Situação Tributária"), Situacao.widgets());
    AliquotaPis = f.edit(QStringLiteral("edAliquotaPis") + s, c_.aliquotaPis, 90);
    f.row(QStringLiteral("Alíquota PIS"), {AliquotaPis, f.label(QStringLiteral("%"))});
    AliquotaCofins = f.edit(QStringLiteral("edAliquotaCofins") + s, c_.aliquotaCofins, 90);
    f.row(QStringLiteral("Alíquota COFINS"), {AliquotaCofins, f.label(QStringLiteral("%"))});
    CodeOptions nat;
    nat.exit = [this] { saiNatureza(); };
    nat.descriptionName = QStringLiteral("txtNatureza") + s;
    Natureza = f.code(QStringLiteral("edNatureza") + s, c_.codigoNatureza, QStringLiteral("btNatureza") + s,
                      lookups::naturezaReceita(c_.situacao), {c_.descricaoNatureza}, nat);
    f.row(QStringLiteral("Natureza Receita Não Tributada"), Natureza.widgets());
    CodeOptions obs;
    obs.exit = [this] { saiObservacao(); };
    obs.descriptionName = QStringLiteral("txtObservacao") + s;
    Observacao = f.code(QStringLiteral("edObservacao") + s, c_.idObservacao, QStringLiteral("btObservacao") + s,
                        lookups::observacaoPisCofins(), {c_.descricaoObservacao}, obs);
    f.row(QStringLiteral("Observação PIS/COFINS"), Observacao.widgets());

    window_->rule(AliquotaPis).enabledWhen([this] { return taxasLivres_; });
    window_->rule(AliquotaCofins).enabledWhen([this] { return taxasLivres_; });
    window_->rule(Natureza.edit).enabledWhen([this] { return naturezaExigida_; }).with({Natureza.button});
}

// Returns true only when the situation was found. existe is false only when a code was given but
// not registered, so the caller can tell an empty code (existe true, return false) from an unknown
// one. An empty or unknown code frees the rates and drops the nature requirement. With a CFOP
// field, the situation must also have that CFOP's operacao, so a code of the other direction reads
// as unknown.
bool BlocoPisCofins::leSituacao(bool &existe) {
    Dataset &d = *window_->DataSource;
    const QVariant codigo = d.value(c_.situacao);
    existe = true;
    if (vazio(codigo)) {
        taxasLivres_ = true;
        naturezaExigida_ = false;
        limpa(d, c_.descricaoSituacao);
        return false;
    }
    QString sql =
        QStringLiteral("SELECT /*PRG #1501*/ descricao, coalesce(codigo_tipo_tributacao, 0), tributado_aliquota_zero"
                       "  FROM kavro_fis.situacao_tributaria_pis_cofins"
                       " WHERE codigo_situacao_pis_cofins = CAST(:codigo AS varchar)");
    db::Params p{{QStringLiteral("codigo"), codigo.toString().trimmed()}};
    if (!c_.cfop.isEmpty()) {
        sql += QStringLiteral(" AND operacao = (SELECT n.operacao FROM kavro_mat.natureza_operacao n"
                              " WHERE n.codigo_natureza_operacao = CAST(:cfop AS numeric))");
        p.set(QStringLiteral("cfop"), d.value(c_.cfop));
    }
    const db::Result r = d.connection().exec(sql, p);
    if (r.rows() == 0) {
        existe = false;
        taxasLivres_ = true;
        naturezaExigida_ = false;
        return false;
    }
    poe(d, c_.descricaoSituacao, r.value(0, 0));
    // Rates stay free unless the taxation type is 2 or the situation is taxed at zero rate. For
    // example, type 1 with zero rate 1 gives false, and so does type 2 with zero rate 0.
    taxasLivres_ = r.value(0, 1).toInt() != 2 && r.value(0, 2).toInt() != 1;
    naturezaExigida_ = exigeNaturezaReceita(d.connection(), codigo);
    return true;
}

// Shows no message and ignores whether the code exists. It refreshes the flags and the
// description, then reapplies the rules, for use when a record is opened or re-read.
void BlocoPisCofins::aplicaSituacao() {
    bool existe = true;
    leSituacao(existe);
    window_->applyFieldRules();
}

// An unknown code shows the configured message, clears the description and refuses the exit. When
// a found situation locks the rates, both are set to 0, so a locked field never keeps an old rate.
// An empty code leaves the rates untouched. The rules are reapplied last so the enabled state
// matches the new flags.
void BlocoPisCofins::saiSituacao() {
    Dataset &d = *window_->DataSource;
    bool existe = true;
    const bool achou = leSituacao(existe);
    if (!existe) {
        kernel::Messages::show(QStringLiteral("Situação Tributária não cadastrada!"), c_.situacaoIcon);
        limpa(d, c_.descricaoSituacao);
        window_->applyFieldRules();
        recusa(Situacao.edit);
    }
    if (achou && !taxasLivres_) {
        poe(d, c_.aliquotaPis, 0);
        poe(d, c_.aliquotaCofins, 0);
    }
    regraNatureza();
    window_->applyFieldRules();
}

// Clears the nature's id, code and description together whenever the current situation does not
// require a nature.
void BlocoPisCofins::regraNatureza() {
    if (naturezaExigida_)
        return;
    Dataset &d = *window_->DataSource;
    limpa(d, c_.idNatureza);
    limpa(d, c_.codigoNatureza);
    limpa(d, c_.descricaoNatureza);
}

// An empty code clears the id and description but leaves the code field alone. Otherwise the
// nature is looked up under the record's current situation, so one code can be valid for one
// situation and unknown for another. When a code repeats, ORDER BY with LIMIT 1 picks the lowest
// id. The description is cut to 250 characters before it is written.
void BlocoPisCofins::saiNatureza() {
    Dataset &d = *window_->DataSource;
    const QVariant codigo = d.value(c_.codigoNatureza);
    if (vazio(codigo)) {
        limpa(d, c_.idNatureza);
        limpa(d, c_.descricaoNatureza);
        return;
    }
    const db::Result r =
        d.connection().exec(QStringLiteral("SELECT /*PRG #1501*/ id_natureza_receita_pis_cofins, descricao"
                                           "  FROM kavro_fis.natureza_receita_pis_cofins"
                                           " WHERE codigo_situacao_pis_cofins = CAST(:situacao AS varchar)"
                                           "   AND codigo_natureza_receita = CAST(:codigo AS varchar)"
                                           " ORDER BY id_natureza_receita_pis_cofins LIMIT 1"),
                            {{QStringLiteral("situacao"), d.field(c_.situacao).asString().trimmed()},
                             {QStringLiteral("codigo"), codigo.toString().trimmed()}});
    if (r.rows() == 0) {
        kernel::Messages::show(c_.naturezaInvalida, c_.naturezaIcon);
        limpa(d, c_.idNatureza);
        limpa(d, c_.codigoNatureza);
        limpa(d, c_.descricaoNatureza);
        recusa(Natureza.edit);
    }
    poe(d, c_.idNatureza, r.value(0, 0));
    poe(d, c_.descricaoNatureza, r.value(0, 1).toString().left(250));
}

// The code is an integer id. Text that does not parse is bound as -1 rather than as text that the
// integer cast would reject. The observation is cut to 250 characters in SQL.
void BlocoPisCofins::saiObservacao() {
    Dataset &d = *window_->DataSource;
    const QVariant codigo = d.value(c_.idObservacao);
    if (vazio(codigo)) {
        limpa(d, c_.idObservacao);
        limpa(d, c_.descricaoObservacao);
        return;
    }
    bool numero = false;
    const int id = codigo.toString().trimmed().toInt(&numero);
    const db::Result r = d.connection().exec(
        QStringLiteral("SELECT /*PRG #1501*/ substr(observacao, 1, 250) FROM kavro_fis.observacao_pis_cofins"
                       " WHERE id_observacao_pis_cofins = CAST(:codigo AS integer)"),
        {{QStringLiteral("codigo"), numero ? QVariant(id) : QVariant(-1)}});
    if (r.rows() == 0) {
        kernel::Messages::information(QStringLiteral("ATENÇÃO: Observação PIS/COFINS inválida!"));
        limpa(d, c_.idObservacao);
        limpa(d, c_.descricaoObservacao);
        recusa(Observacao.edit);
    }
    poe(d, c_.descricaoObservacao, r.value(0, 0));
}

// Focus is set before abortSilently is called, so the refused edit holds the focus.
void BlocoPisCofins::recusa(QWidget *edit) {
    edit->setFocus(Qt::OtherFocusReason);
    kernel::abortSilently();
}

} // namespace tax
