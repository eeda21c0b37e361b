/*
 * Checks a line record before it is posted: the constructor hooks beforePost on the line dataset,
 * and each check that fails throws a Refusal naming the field to focus, which stops the save at
 * the first failure. The checks run in a fixed order: code, cash commitment, term commitment, then
 * (in the unified chart only) the budget account and its cost object, then description,
 * abbreviation and origin. One query (kChecagem) reads every database fact these checks need. In
 * the unified chart, the budget-account step also refills key list 0 with the matching ledger
 * accounts, empties the cost object when none of them takes cost centres, and fires
 * contaOrcamentoChecada. checaContaOrcamento runs only the account part of that query, outside a
 * save.
 */
#include "registries/linha_save.h"

#include "framework/dataset.h"
#include "framework/refusal.h"
#include "kernel/services.h"

namespace registries {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// Blank and 0 both stand for no code.
bool vazio(const QVariant &v) {
    // The comparison is with exactly "0" after trimming, so " 0 " counts as no code but "00" does
    // not.
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0");
}

// Returns a null QVariant for a blank or "0" code, so the bound parameter is SQL NULL and the
// callers can skip the check through isNull().
QVariant codigo(const Dataset &d, const QString &field) {
    const QVariant v = d.value(field);
    return vazio(v) ? QVariant() : v;
}

// Empties a field of the record being written (a field already empty is left alone).
void limpa(Dataset &d, const QString &field) {
    // It writes only while the record is in edit, so callers that are outside a save must call
    // edit() first, as checaContaOrcamento does.
    if (d.isEditing() && !d.value(field).isNull())
        d.setValue(field, QVariant());
}

// The ledger accounts numbered as the budget account (unified chart of accounts only).
const QString kContas =
    QStringLiteral("WITH contas AS ("
                   " SELECT cc.codigo_conta_contabil, cc.possui_centro_custo,"
                   "        (SELECT count(*) FROM kavro_fis.conta_contabil_objeto_custo o"
                   "          WHERE o.codigo_conta_contabil = cc.codigo_conta_contabil) AS vinculos"
                   "   FROM kavro_fis.conta_contabil cc"
                   "  WHERE CAST(:unificado AS integer) = 1 AND cc.conta = CAST(:empenho AS varchar))");
// The coalesce makes both sums 0 when the contas CTE has no rows (not unified, or no account
// numbered as :empenho). string_agg then yields NULL, which toString() turns into "", so the key
// list ends up empty.
const QString kTotais =
    QStringLiteral(" (SELECT coalesce(sum(possui_centro_custo), 0) FROM contas) AS centro_custo,"
                   " (SELECT coalesce(sum(vinculos), 0) FROM contas) AS vinculos,"
                   " (SELECT string_agg(CAST(codigo_conta_contabil AS text), ',' ORDER BY codigo_conta_contabil)"
                   "    FROM contas) AS chaves");

// An active commitment; in the unified chart of accounts also the number of a ledger account
// without children. `param` is the commitment's parameter.
QString empenhoValido(const QString &param) {
    // With :unificado = 0, only an active commitment is needed. With 1, some ledger account whose
    // conta equals the commitment code as text must also have no child account. %1 is the
    // parameter name, so the same text serves :vista, :prazo and :empenho.
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM kavro_ger.empenho e"
               " WHERE e.codigo_empenho = CAST(:%1 AS integer) AND e.ativo = 1"
               "   AND (CAST(:unificado AS integer) = 0 OR EXISTS ("
               "        SELECT 1 FROM kavro_fis.conta_contabil cc"
               "         WHERE cc.conta = CAST(e.codigo_empenho AS varchar)"
               "           AND NOT EXISTS (SELECT 1 FROM kavro_fis.conta_contabil f"
               "                            WHERE f.codigo_conta_contabil_pai = cc.codigo_conta_contabil))))")
        .arg(param);
}

// Everything the save checks read, in one statement.
const QString kChecagem =
    kContas + QStringLiteral(" SELECT /*PRG#4174*/ ") + empenhoValido(QStringLiteral("vista")) +
    QStringLiteral(" AS vista_valido, ") + empenhoValido(QStringLiteral("prazo")) +
    QStringLiteral(" AS prazo_valido, ") + empenhoValido(QStringLiteral("empenho")) +
    QStringLiteral(" AS empenho_valido,"
                   " EXISTS (SELECT 1 FROM kavro_ger.objeto_custo oc"
                   "           JOIN kavro_fis.conta_contabil_objeto_custo l"
                   "             ON l.codigo_objeto_custo = oc.codigo_objeto_custo"
                   "          WHERE oc.codigo_objeto_custo = CAST(:objeto AS integer) AND oc.ativo = 1"
                   "            AND l.codigo_conta_contabil IN (SELECT codigo_conta_contabil FROM contas))"
                   "   AS objeto_permitido,") +
    kTotais;

// The columns are centro_custo (0), vinculos (1) and chaves (2). In kChecagem the same totals
// follow four flags, so the order there is vista_valido 0, prazo_valido 1, empenho_valido 2,
// objeto_permitido 3, centro_custo 4, vinculos 5, chaves 6.
const QString kSomenteContas = kContas + QStringLiteral(" SELECT /*PRG#4174*/") + kTotais;

} // namespace

// The hook captures this, so this object must stay alive as long as the dataset can post. Copying
// is deleted so that the captured pointer cannot be left pointing at a copy's source.
LinhaSaveRules::LinhaSaveRules(Dataset &linha, std::function<bool()> unificado)
    : linha_(linha), unificado_(std::move(unificado)) {
    linha.beforePost = [this](Dataset &d) { beforePost(d); };
}

// Example: "12,40" clears list 0 and then adds 12 and 40. An empty string only clears the list,
// and SkipEmptyParts ignores empty pieces such as the one in "12,,40".
void LinhaSaveRules::replaceKeyList(const QString &keys) {
    LimpaClausulaIn(0);
    for (const QString &key : keys.split(u',', Qt::SkipEmptyParts))
        GravaClausulaIn(0, key.toLongLong());
}

void LinhaSaveRules::aplicaContas(Dataset &d, const ContasOrcamento &contas) {
    // 0 means that no matching account takes cost centres, including the case where no account
    // matches at all.
    if (contas.centroCusto == 0) {
        limpa(d, QStringLiteral("CODIGO_OBJETO_CUSTO"));
        limpa(d, QStringLiteral("OBJETO_CUSTO"));
    }
    // The callback is optional and fires even when nothing was emptied.
    if (contaOrcamentoChecada)
        contaOrcamentoChecada(contas);
}

ContasOrcamento LinhaSaveRules::checaContaOrcamento() {
    // This binds unificado as 1 whatever unificado_ returns. It also binds CODIGO_EMPENHO as read,
    // not filtered through codigo, so a "0" is bound as the text "0".
    const db::Result r = linha_.connection().exec(
        kSomenteContas, {{QStringLiteral("unificado"), 1},
                         {QStringLiteral("empenho"), linha_.value(QStringLiteral("CODIGO_EMPENHO"))}});
    const ContasOrcamento contas{r.value(0, 0).toInt(), r.value(0, 1).toInt()};
    // Column 2 of kSomenteContas is the comma-separated list of account keys.
    replaceKeyList(r.value(0, 2).toString());
    // Edit is entered before aplicaContas, because limpa writes only in edit.
    if (!linha_.isEditing())
        linha_.edit();
    aplicaContas(linha_, contas);
    return contas;
}

void LinhaSaveRules::beforePost(Dataset &d) {
    // 1. The line's code.
    if (d.value(QStringLiteral("CODIGO_LINHA")).toString().trimmed().isEmpty())
        throw Refusal(QStringLiteral("É necessário informar um código para a Linha!"), MsgIcon::Error,
                      QStringLiteral("CODIGO_LINHA"));

    // Without a callback, the chart counts as not unified.
    const bool unificado = unificado_ && unificado_();
    const QVariant vista = codigo(d, QStringLiteral("CODIGO_EMPENHO_VISTA"));
    const QVariant prazo = codigo(d, QStringLiteral("CODIGO_EMPENHO_PRAZO"));
    const QVariant empenho = codigo(d, QStringLiteral("CODIGO_EMPENHO"));
    // CODIGO_OBJETO_CUSTO is bound as read. When it is empty, objeto_permitido is false, because
    // its CAST to integer gives NULL.
    const db::Result r =
        d.connection().exec(kChecagem, {{QStringLiteral("unificado"), unificado ? 1 : 0},
                                        {QStringLiteral("vista"), vista},
                                        {QStringLiteral("prazo"), prazo},
                                        {QStringLiteral("empenho"), empenho},
                                        {QStringLiteral("objeto"), d.value(QStringLiteral("CODIGO_OBJETO_CUSTO"))}});

    // 2, 3. The cash and the term commitment.
    if (!vista.isNull() && !r.value(0, 0).toBool())
        throw Refusal(unificado ? QStringLiteral("Conta Contábil a vista inválida! É necessário configurá-la no "
                                                 "cadastro de Plano de Contas! ")
                                : QStringLiteral("Empenho a vista inexistente ou não está ativo !"),
                      MsgIcon::Error, QStringLiteral("CODIGO_EMPENHO_VISTA"));
    // Column 1 is prazo_valido. A term code of blank or "0" skips this check entirely.
    if (!prazo.isNull() && !r.value(0, 1).toBool())
        throw Refusal(unificado ? QStringLiteral("Conta Contábil a prazo inválida! É necessário configurá-la no "
                                                 "cadastro de Plano de Contas! ")
                                : QStringLiteral("Empenho a prazo inexistente ou não está ativo !"),
                      MsgIcon::Error, QStringLiteral("CODIGO_EMPENHO_PRAZO"));

    // 4. Unified chart of accounts: the budget account, its cost object.
    if (unificado) {
        // Columns 4 and 5 are centro_custo and vinculos. Column 6 refills key list 0 before any
        // refusal below, so the list is replaced even on a failed save.
        const ContasOrcamento contas{r.value(0, 4).toInt(), r.value(0, 5).toInt()};
        replaceKeyList(r.value(0, 6).toString());
        // Only accounts with at least one cost-object link restrict the cost object. With links
        // and an empty or inactive cost object, the save is refused.
        if (contas.vinculos >= 1 && !r.value(0, 3).toBool())
            throw Refusal(
                QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                MsgIcon::Error, QStringLiteral("CODIGO_OBJETO_CUSTO"));
        // This runs after the cost-object check, so an object that passed is emptied only when no
        // account takes cost centres. The callback fires even if the commitment check below
        // refuses.
        aplicaContas(d, contas);
        // Column 2 is empenho_valido. A blank or "0" commitment also leaves contas empty, so
        // vinculos is 0 and the cost object is not restricted.
        if (!empenho.isNull() && !r.value(0, 2).toBool())
            throw Refusal(
                QStringLiteral("Conta Contábil inválida! É necessário configurá-la no cadastro de Plano de Contas! "),
                MsgIcon::Error, QStringLiteral("CODIGO_EMPENHO"));
    }

    // 5, 6, 7. Description, abbreviation, origin.
    if (d.value(QStringLiteral("DESCRICAO")).toString().trimmed().isEmpty())
        throw Refusal(QStringLiteral("Descrição não informada! Por favor informe a Descrição"), MsgIcon::Error,
                      QStringLiteral("DESCRICAO"));
    // Like the description, a value made only of spaces counts as missing.
    if (d.value(QStringLiteral("SIGLA")).toString().trimmed().isEmpty())
        throw Refusal(QStringLiteral("Sigla não informada! Por favor informe a Sigla"), MsgIcon::Error,
                      QStringLiteral("SIGLA"));
    if (d.value(QStringLiteral("ORIGEM")).toString().trimmed().isEmpty())
        throw Refusal(QStringLiteral("Origem não informada! Por favor selecione a informação"), MsgIcon::Error,
                      QStringLiteral("ORIGEM"));
}

} // namespace registries
