/*
 * Enforces the save rules of a warehouse and of its storage addresses by taking over each
 * dataset's beforePost hook. A failing rule throws Refusal with a message, an icon and the field
 * to focus. The warehouse hook runs one combined query covering entity, account and entity reuse,
 * then writes the derived keys into the row. It also remembers an inactive warehouse, so that
 * commit, called later in the same save, deactivates that warehouse's addresses. The address hook
 * checks the code, duplicates among the active addresses of the warehouse, and the warehouse's
 * ATIVO through a callback.
 */
#include "registries/almoxarifado_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

namespace registries {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// Null, empty and blank strings all count as empty. A number such as 0 does not, because its text
// is "0".
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The related entity by its code; every account numbered as typed in the warehouse's company or in
// one of its branches (all of them, whatever their order: one inactive or not of the last level
// refuses); another warehouse of the same entity.
const QString kChecagem = QStringLiteral(
    "WITH ent AS (SELECT id_entidade, ativa FROM kavro_ven.entidade"
    "              WHERE codigo_entidade = CAST(:codigo_entidade AS integer)),"
    " contas AS (SELECT cc.codigo_conta_contabil, cc.ativa, cc.codigo_empresa = CAST(:empresa AS integer) AS propria,"
    "                   kavro_fis.pkg_conta_contabil__possui_filhos(cc.codigo_conta_contabil) AS filhos"
    "              FROM kavro_fis.conta_contabil cc"
    "             WHERE cc.conta = CAST(:conta AS varchar)"
    "               AND (cc.codigo_empresa = CAST(:empresa AS integer)"
    "                    OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM kavro_fis.filial f"
    "                                              WHERE f.codigo_empresa_filial = CAST(:empresa AS integer))))"
    " SELECT /*PRG # 1467*/ (SELECT id_entidade FROM ent), (SELECT ativa FROM ent),"
    "        (SELECT count(*) FROM contas), (SELECT coalesce(bool_or(ativa <> 1), false) FROM contas),"
    "        (SELECT coalesce(bool_or(filhos > 0), false) FROM contas),"
    "        (SELECT codigo_conta_contabil FROM contas ORDER BY propria DESC, codigo_conta_contabil LIMIT 1),"
    "        (SELECT a.codigo_almoxarifado || ' - ' || a.nome FROM kavro_mat.almoxarifado a"
    "          WHERE a.id_entidade_relacionada = (SELECT id_entidade FROM ent)"
    "            AND a.codigo_almoxarifado <> CAST(:codigo AS integer)"
    "          ORDER BY a.codigo_almoxarifado LIMIT 1)");

// IS DISTINCT FROM lets a new address, whose id is still null, be compared against every row,
// while a saved address is never counted against itself. A plain <> against a null id would match
// no row.
const QString kEnderecoRepetido = QStringLiteral(
    "SELECT /*PRG # 1467*/ 1 FROM kavro_mat.endereco_almoxarifado"
    " WHERE codigo_almoxarifado = CAST(:almoxarifado AS integer) AND busca = CAST(:busca AS integer) AND ativo = 1"
    "   AND id_endereco_almoxarifado IS DISTINCT FROM CAST(:id AS integer)");

} // namespace

// This is a function-local static, built on first use and then shared. The ativo <> 0 filter
// leaves addresses that are already inactive untouched.
const QString &desativaEnderecosSql() {
    static const QString sql =
        QStringLiteral("UPDATE /*PRG # 1467*/ kavro_mat.endereco_almoxarifado SET ativo = 0"
                       " WHERE codigo_almoxarifado = CAST(:codigo_almoxarifado AS integer) AND ativo <> 0");
    return sql;
}

// The constructor assigns the dataset's beforePost hook, replacing any earlier one. The hook
// captures this, so this object must live as long as the dataset can post. The dataset is kept so
// commit can reach its connection.
AlmoxarifadoSaveRules::AlmoxarifadoSaveRules(Dataset &almoxarifado) : almoxarifado_(almoxarifado) {
    almoxarifado.beforePost = [this](Dataset &d) { beforePost(d); };
}

void AlmoxarifadoSaveRules::beforePost(Dataset &d) {
    const QVariant codigo = d.value(QStringLiteral("CODIGO_ALMOXARIFADO"));
    const QVariant entidade = d.value(QStringLiteral("CODIGO_ENTIDADE"));
    const QVariant conta = d.value(QStringLiteral("NUMERO_CONTA_CONTABIL"));
    // An empty entity code or account number is sent as null, so the casts receive null instead of
    // an empty string. The account is trimmed. The result columns are: 0 the entity key, 1 its
    // ativa, 2 the count of account rows, 3 whether any is inactive, 4 whether any has children, 5
    // the chosen account key, 6 another warehouse of the same entity.
    const db::Result r = d.connection().exec(
        kChecagem, {{QStringLiteral("codigo_entidade"), vazio(entidade) ? QVariant() : entidade},
                    {QStringLiteral("empresa"), d.value(QStringLiteral("CODIGO_EMPRESA"))},
                    {QStringLiteral("conta"), vazio(conta) ? QVariant() : QVariant(conta.toString().trimmed())},
                    {QStringLiteral("codigo"), codigo}});

    // 1. The related entity's key, from its code.
    d.setValue(QStringLiteral("ID_ENTIDADE_RELACIONADA"), r.value(0, 0));

    // 2. An inactive warehouse: its addresses go with it when the save commits; nothing else is checked.
    desativar_ = QVariant();
    // Any ATIVO other than 1, null included, counts as inactive. desativar_ is reset first, so an
    // active or refused save leaves no warehouse behind for commit.
    if (d.value(QStringLiteral("ATIVO")).toInt() != 1) {
        desativar_ = codigo;
        return;
    }

    // 3. The account: every row of that number must be active and of the last level.
    if (r.value(0, 2).toInt() > 0) {
        // Example: the typed number matches one row in the company and one in a branch. If the
        // branch row is inactive, the save is refused even though the company's own row is active.
        if (r.value(0, 3).toBool())
            throw Refusal(QStringLiteral("A conta contábil não está ativa !"), MsgIcon::Error,
                          QStringLiteral("NUMERO_CONTA_CONTABIL"));
        if (r.value(0, 4).toBool())
            throw Refusal(QStringLiteral("A conta contábil não é do último nível !"), MsgIcon::Error,
                          QStringLiteral("NUMERO_CONTA_CONTABIL"));
        // Column 5 orders the company's own rows first (DESC puts true before false), then picks
        // the lowest key.
        d.setValue(QStringLiteral("CODIGO_CONTA_CONTABIL"), r.value(0, 5));
    } else {
        // When no account is typed or none matches, the stored key is cleared and the save goes on
        // without a refusal.
        d.setValue(QStringLiteral("CODIGO_CONTA_CONTABIL"), QVariant());
    }

    // 4. The related entity: active, and no other warehouse's.
    const QVariant id = r.value(0, 0);
    // A null or zero key means no entity code was typed or none matched it, so no entity check
    // runs.
    if (!id.isNull() && id.toInt() != 0) {
        if (r.value(0, 1).toInt() != 1)
            throw Refusal(QStringLiteral("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o "
                                         "Cadastro de Entidades! "),
                          MsgIcon::Error, QStringLiteral("CODIGO_ENTIDADE"));
        // Column 6 leaves out this warehouse's own code, so saving a warehouse again keeps its
        // entity. It returns only the lowest-numbered other warehouse, and that one is named in
        // the message.
        if (!r.value(0, 6).isNull())
            throw Refusal(QStringLiteral("Atenção! Entidade relacionada já vinculado ao Almoxarifado ( ") +
                              r.value(0, 6).toString() + QStringLiteral(") ! "),
                          MsgIcon::Error, QStringLiteral("CODIGO_ENTIDADE"));
    }
}

// Nothing happens on a delete, or when beforePost saw an active warehouse. Otherwise the addresses
// are deactivated and desativar_ is cleared, so a second commit does not repeat the update.
void AlmoxarifadoSaveRules::commit(bool deleting) {
    if (deleting || desativar_.isNull())
        return;
    almoxarifado_.connection().exec(desativaEnderecosSql(), {{QStringLiteral("codigo_almoxarifado"), desativar_}});
    desativar_ = QVariant();
}

// When almoxarifadoAtivo is empty, the inactive-warehouse check in beforePost is skipped.
EnderecoSaveRules::EnderecoSaveRules(Dataset &enderecos, std::function<QVariant()> almoxarifadoAtivo)
    : almoxarifadoAtivo_(std::move(almoxarifadoAtivo)) {
    enderecos.beforePost = [this](Dataset &d) { beforePost(d); };
}

void EnderecoSaveRules::beforePost(Dataset &d) {
    // 1. The address code.
    const QVariant busca = d.value(QStringLiteral("BUSCA"));
    if (vazio(busca))
        throw Refusal(QStringLiteral("Atenção! É necessário informar o Código Endereço!"), MsgIcon::Warning,
                      QStringLiteral("BUSCA"));
    // An inactive address skips both the duplicate check and the warehouse check, so once it has a
    // code it is saved without them.
    if (d.value(QStringLiteral("ATIVO")).toInt() != 1)
        return;
    // 2. One active address per code in a warehouse.
    const db::Result r = d.connection().exec(
        kEnderecoRepetido, {{QStringLiteral("almoxarifado"), d.value(QStringLiteral("CODIGO_ALMOXARIFADO"))},
                            {QStringLiteral("busca"), busca},
                            {QStringLiteral("id"), d.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))}});
    // Any returned row means another active address of this warehouse already uses the code. The
    // message quotes the code as the field formats it.
    if (r.rows() > 0)
        throw Refusal(QStringLiteral("Atenção! Já existe um endereço ativo cadastrado com o código ") +
                          d.field(QStringLiteral("BUSCA")).asString() + QStringLiteral("!"),
                      MsgIcon::Warning, QStringLiteral("BUSCA"));
    // 3. No active address in an inactive warehouse.
    if (almoxarifadoAtivo_ && almoxarifadoAtivo_().toInt() == 0)
        throw Refusal(QStringLiteral("Atenção! Não é permitido ativar um endereção com o almoxarifado inativo!"),
                      MsgIcon::Warning, QStringLiteral("ATIVO"));
}

} // namespace registries
