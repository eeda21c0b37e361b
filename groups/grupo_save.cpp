/*
 * Checks a group row before it is posted and publishes the group after commit. The constructor
 * hooks beforePost onto the group dataset. beforePost runs one statement that resolves the typed
 * stock account and the history code, refuses a bad account, writes the resolved keys into the
 * row, and sets the caller's publication flag when the name or code changed. commit passes that
 * same flag to the publication, and propostaCodigo offers a new group's code independently of the
 * rest.
 */
#include "groups/grupo_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/refusal.h"
#include "integration/publica.h"

namespace groups {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// Null, empty and all-blank values count as empty: "  " clears the account and is bound as a null
// parameter.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Null against null is unchanged and null against a value is a change; otherwise the values are
// compared as text, so 5 before and "5" now is unchanged.
bool mudou(const framework::Field &f) {
    const QVariant now = f.value();
    const QVariant before = f.oldValue();
    if (now.isNull() || before.isNull())
        return now.isNull() != before.isNull();
    return now.toString() != before.toString();
}

// The stock account of the current company numbered as typed, whether it has children, and the
// history's key.
const QString kChecagem =
    QStringLiteral("SELECT /*PRG # 1672*/ c.codigo_conta_contabil,"
                   "       kavro_fis.pkg_conta_contabil__possui_filhos(c.codigo_conta_contabil) AS filhos,"
                   "       (SELECT h.id_historico FROM kavro_fis.historico h"
                   "         WHERE h.codigo_historico = CAST(:historico AS integer)) AS id_historico"
                   "  FROM (SELECT 1) x"
                   "  LEFT JOIN LATERAL (SELECT cc.codigo_conta_contabil FROM kavro_fis.conta_contabil cc"
                   "                      WHERE cc.conta = CAST(:conta AS varchar)"
                   "                        AND cc.codigo_empresa = kavro.pkg_kavro__get_empresa()"
                   "                      ORDER BY cc.codigo_conta_contabil LIMIT 1) c ON true");

} // namespace

GrupoSaveRules::GrupoSaveRules(Dataset &grupo, QString &enviaWebHooks, std::function<bool()> grupoContas)
    : grupo_(grupo), enviaWebHooks_(enviaWebHooks), grupoContas_(std::move(grupoContas)) {
    // The hook captures this, so this object must stay alive for as long as the dataset can post.
    grupo.beforePost = [this](Dataset &d) { beforePost(d); };
}

QVariant GrupoSaveRules::propostaCodigo(Dataset &grupo) {
    const QVariant familia = grupo.value(QStringLiteral("CODIGO_FAMILIA"));
    // The family's greatest code plus one: a greatest code of 7 offers 8, and a family without
    // groups gets coalesce(null, 0) = 0; a null family is bound as 0.
    const db::Result r = grupo.connection().exec(
        QStringLiteral("SELECT /*PRG # 1671*/ coalesce(max(codigo_grupo) + 1, 0) FROM kavro_mat.grupo"
                       " WHERE codigo_familia = CAST(:familia AS integer)"),
        {{QStringLiteral("familia"), familia.isNull() ? QVariant(0) : familia}});
    return r.value(0, 0);
}

void GrupoSaveRules::beforePost(Dataset &d) {
    const QVariant conta = d.value(QStringLiteral("NUMERO_CONTA"));
    const QVariant historico = d.value(QStringLiteral("CODIGO_HISTORICO"));
    // Without a callback the group counts as having one account, so the stock account is checked.
    const bool umaConta = !(grupoContas_ && grupoContas_());
    // The lateral join against (SELECT 1) yields one row even when no account matches, so column 2
    // can always be read and a null column 0 means no match.
    const db::Result r = d.connection().exec(
        kChecagem, {{QStringLiteral("conta"), vazio(conta) ? QVariant() : QVariant(conta.toString().trimmed())},
                    {QStringLiteral("historico"), vazio(historico) ? QVariant() : historico}});
    // 1. The stock account, within the current company.
    if (umaConta) {
        if (vazio(conta)) {
            d.setValue(QStringLiteral("CONTA_CONTABIL"), QVariant());
        } else if (r.isNull(0, 0)) {
            // A non-blank number that no account of the current company carries.
            throw Refusal(QStringLiteral("Conta Estoque inválida !"), MsgIcon::Error, QStringLiteral("NUMERO_CONTA"));
        } else if (r.value(0, 1).toInt() > 0) {
            // A positive column 1 means the account has children; only a last-level account is
            // taken.
            throw Refusal(QStringLiteral("A conta de estoque não é do último nível !"), MsgIcon::Error,
                          QStringLiteral("NUMERO_CONTA"));
        } else {
            // The row keeps the account's key, not the typed number.
            d.setValue(QStringLiteral("CONTA_CONTABIL"), r.value(0, 0));
        }
    }
    // 2. The history.
    d.setValue(QStringLiteral("ID_HISTORICO"), r.value(0, 2));
    // 3. A new name or code is published.
    if (mudou(d.field(QStringLiteral("NOME_GRUPO"))) || mudou(d.field(QStringLiteral("CODIGO_GRUPO"))))
        enviaWebHooks_ = QStringLiteral("S");
}

void GrupoSaveRules::commit(bool deleting, const QString &tipoOperacao) {
    // Deletions publish nothing; the flag goes by pointer, so the publication sees the "S" that
    // beforePost may have set.
    if (deleting)
        return;
    integration::publica(integration::grupo(grupo_.value(QStringLiteral("CODIGO_FAMILIA")),
                                            grupo_.value(QStringLiteral("CODIGO_GRUPO"))),
                         tipoOperacao, &enviaWebHooks_);
}

} // namespace groups
