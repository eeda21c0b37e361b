/*
 * Checks account rows of a group per company, and the category rows below them, just before each
 * is posted, and fills in the keys that the typed numbers and codes resolve to. Each rules object
 * hooks itself into its dataset's beforePost from its constructor. For an account row, one query
 * built by checagemSql resolves the twelve entries of entradasConta at once, and the result is
 * read by entry position. For a category row, contaDaEmpresa looks up one account. Any thrown
 * Refusal stops the post and names the field that caused it.
 */
#include "groups/grupo_conta_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

namespace groups {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// A value counts as empty when it is null or only whitespace; for example "  " is empty.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Trims the value, or gives null when it is empty. A blank account number then binds as NULL, and
// the lateral join skips that row through its ON v.conta IS NOT NULL.
QVariant texto(const QVariant &v) {
    return vazio(v) ? QVariant() : QVariant(v.toString().trimmed());
}

// Builds the messages from the names. For example, nome "Conta Estoque" gives "Conta Estoque
// inválida !", and nomeHistorico "Estoque" gives "Código Histórico Estoque inválido !". An empty
// naoDespesa turns off the expense-account check for that entry.
EntradaConta entrada(const char *numero, const char *descricao, const char *chave, const char *historico,
                     const char *descricaoHistorico, const char *chaveHistorico, const QString &nome,
                     const QString &nomeNivel, const QString &nomeHistorico, const QString &naoDespesa = {}) {
    return {QString::fromLatin1(numero),
            QString::fromLatin1(descricao),
            QString::fromLatin1(chave),
            QString::fromLatin1(historico),
            QString::fromLatin1(descricaoHistorico),
            QString::fromLatin1(chaveHistorico),
            nome + QStringLiteral(" inválida !"),
            nomeNivel + QStringLiteral(" não é do último nível !"),
            QStringLiteral("Código Histórico ") + nomeHistorico + QStringLiteral(" inválido !"),
            naoDespesa};
}

// Every account number of the row resolved for its company (one line per entry, in the entries'
// order), then every history code resolved to its key.
QString checagemSql() {
    // The query has one VALUES row per entry: :c0..:cN-1 hold the account numbers and :h0..:hN-1
    // the history codes. With the final ORDER BY 1, 2, result row i is entry i's account (tipo 0)
    // and row n+i is its history (tipo 1). Columns 2, 3 and 4 hold the key, the possui_filhos
    // count and the classification.
    const QList<EntradaConta> &entradas = entradasConta();
    QString contas, historicos;
    for (int i = 0; i < entradas.size(); ++i) {
        const QString sep = i ? QStringLiteral(", ") : QString();
        // For i = 1 this appends ", (1, CAST(:c1 AS varchar))".
        contas += sep + QStringLiteral("(%1, CAST(:c%1 AS varchar))").arg(i);
        historicos += sep + QStringLiteral("(%1, CAST(:h%1 AS integer))").arg(i);
    }
    return QStringLiteral("WITH contas(n, conta) AS (VALUES ") + contas +
           QStringLiteral("), historicos(n, codigo) AS (VALUES ") + historicos +
           QStringLiteral(") SELECT /*PRG # 1672*/ 0 AS tipo, v.n, x.codigo_conta_contabil,"
                          "        kavro_fis.pkg_conta_contabil__possui_filhos(x.codigo_conta_contabil),"
                          "        x.tipo_classificacao"
                          "   FROM contas v"
                          "   LEFT JOIN LATERAL (SELECT cc.codigo_conta_contabil, cc.tipo_classificacao"
                          "                        FROM kavro_fis.conta_contabil cc"
                          "                       WHERE cc.conta = v.conta AND cc.ativa = 1 AND ") +
           contaDaEmpresaSql(QStringLiteral("cc")) +
           QStringLiteral("                       ORDER BY cc.codigo_empresa = CAST(:empresa AS integer) DESC,"
                          "                                cc.codigo_conta_contabil"
                          "                       LIMIT 1) x ON v.conta IS NOT NULL"
                          " UNION ALL"
                          " SELECT 1, h.n, (SELECT hi.id_historico FROM kavro_fis.historico hi"
                          "                  WHERE hi.codigo_historico = h.codigo), NULL, NULL"
                          "   FROM historicos h"
                          "  ORDER BY 1, 2");
}

} // namespace

// Built once and shared. Its order fixes the parameter names, the result row of each entry, and
// which entry is reported first when several are wrong.
const QList<EntradaConta> &entradasConta() {
    static const QList<EntradaConta> e = {
        // The receipt adjustment names its own account in its messages and is an expense account.
        entrada("NR_CONTA_AJUSTE", "DESCRICAO_CONTA_AJUSTE", "CONTA_AJUSTE_SAIDA", "CODIGO_HISTORICO_AJUSTE",
                "DESCRICAO_HISTORICO_AJUSTE", "ID_HISTORICO_AJUSTE_SAIDA", QStringLiteral("Conta Ajuste Saída"),
                QStringLiteral("Conta Ajuste Saída"), QStringLiteral("Ajuste"),
                QStringLiteral("Conta Ajuste Saída informada não é uma Conta de Despesa!")),
        entrada("NR_CONTA_ESTOQUE", "DESCRICAO_CONTA_ESTOQUE", "CONTA_ESTOQUE", "CODIGO_HISTORICO_ESTOQUE",
                "DESCRICAO_HISTORICO_ESTOQUE", "ID_HISTORICO_ESTOQUE", QStringLiteral("Conta Estoque"),
                QStringLiteral("Conta Estoque"), QStringLiteral("Estoque")),
        entrada("NR_CONTA_DEVVENDA", "DESCRICAO_CONTA_DEVVENDA", "CONTA_DEVOLUCAO_VENDA", "CODIGO_HISTORICO_DEVVENDA",
                "DESCRICAO_HISTORICO_DEVVENDA", "ID_HISTORICO_DEVOLUCAO_VENDA",
                QStringLiteral("Conta Devolução de Venda"), QStringLiteral("Conta Devolução de Venda"),
                QStringLiteral("Devolução de Venda")),
        entrada("NR_CONTA_DEVCOMPRA", "DESCRICAO_CONTA_DEVCOMPRA", "CONTA_DEVOLUCAO_COMPRA",
                "CODIGO_HISTORICO_DEVCOMPRA", "DESCRICAO_HISTORICO_DEVCOMPRA", "ID_HISTORICO_DEVOLUCAO_COMPRA",
                QStringLiteral("Conta Devolução de Compra"), QStringLiteral("Conta Devolução de Compra"),
                QStringLiteral("Devolução de Compra")),
        entrada("NR_CONTA_VENDA", "DESCRICAO_CONTA_VENDA", "CONTA_VENDA", "CODIGO_HISTORICO_VENDA",
                "DESCRICAO_HISTORICO_VENDA", "ID_HISTORICO_VENDA", QStringLiteral("Conta de Venda"),
                QStringLiteral("Conta de Venda"), QStringLiteral("de Venda")),
        entrada("NR_CONTA_CUSTO", "DESCRICAO_CONTA_CUSTO", "CONTA_CUSTO", "CODIGO_HISTORICO_CUSTO",
                "DESCRICAO_HISTORICO_CUSTO", "ID_HISTORICO_CUSTO", QStringLiteral("Conta Custo"),
                QStringLiteral("Conta Custo"), QStringLiteral("Custo")),
        entrada("NR_CONTA_TREXPEDIDA", "DESCRICAO_CONTA_TREXPEDIDA", "CONTA_TRANSFERENCIA_EXPEDIDA",
                "CODIGO_HISTORICO_TREXPEDIDA", "DESCRICAO_HISTORICO_TREXPEDIDA", "ID_HISTORICO_TRANSF_EXPEDIDA",
                QStringLiteral("Conta Transferência Expedida"), QStringLiteral("Conta Transferência Expedida"),
                QStringLiteral("Transferência Expedida")),
        entrada("NR_CONTA_TRRECEBIDA", "DESCRICAO_CONTA_TRRECEBIDA", "CONTA_TRANSFERENCIA_RECEBIDA",
                "CODIGO_HISTORICO_TRRECEBIDA", "DESCRICAO_HISTORICO_TRRECEBIDA", "ID_HISTORICO_TRANSF_RECEBIDA",
                QStringLiteral("Conta Transferência Recebida"), QStringLiteral("Conta Transferência Recebida"),
                QStringLiteral("Transferência Recebida")),
        entrada("NR_CONTA_ACERTO_BAL_ENT", "DESCRICAO_ACERTO_BAL_ENT", "CONTA_ACERTO_ESTOQUE_ENTRADA",
                "CODIGO_HIST_ACERTO_BAL_ENT", "DESCRICAO_HIST_ACERTO_BAL_ENT", "ID_HIST_ACERTO_ESTOQUE_ENTRADA",
                QStringLiteral("Conta Acerto Entrada"), QStringLiteral("Conta Acerto Entrada"),
                QStringLiteral("Acerto Entrada")),
        entrada("NR_CONTA_ACERTO_BAL_SAIDA", "DESCRICAO_ACERTO_BAL_SAIDA", "CONTA_ACERTO_ESTOQUE_SAIDA",
                "CODIGO_HIST_ACERTO_BAL_SAIDA", "DESCRICAO_HIST_ACERTO_BAL_SAI", "ID_HIST_ACERTO_ESTOQUE_SAIDA",
                QStringLiteral("Conta Acerto Saída"), QStringLiteral("Conta Acerto Saída"),
                QStringLiteral("Acerto Saída")),
        entrada("NR_CONTA_ORDEM_PRODUCAO", "DESCRICAO_CONTA_ORDEM_PRODUCAO", "CONTA_ORDEM_PRODUCAO",
                "CODIGO_HIST_ORDEM_PRODUCAO", "DESCRICAO_HIST_ORDEM_PRODUCAO", "ID_HISTORICO_ORDEM_PRODUCAO",
                QStringLiteral("Conta Ordem Produção"), QStringLiteral("Conta Ordem Produção"),
                QStringLiteral("Ordem Produção")),
        entrada("NR_CONTA_DESPESA", "DESCRICAO_CONTA_DESPESA", "CONTA_DESPESA_ESTOQUE", "CODIGO_HIST_DESPESA",
                "DESCRICAO_HIST_DESPESA", "ID_HISTORICO_DESPESA_ESTOQUE", QStringLiteral("Conta Despesa"),
                QStringLiteral("Conta de Despesa"), QStringLiteral("de Despesa"),
                QStringLiteral("Conta contábil informado não é uma Conta de Despesa!")),
    };
    return e;
}

// Matches accounts of the company itself, or of any company whose filial row points at it. %1
// becomes the alias, so "cc" gives "cc.codigo_empresa = ...".
QString contaDaEmpresaSql(const QString &alias) {
    return QStringLiteral("(%1.codigo_empresa = CAST(:empresa AS integer)"
                          " OR %1.codigo_empresa IN (SELECT f.codigo_empresa FROM kavro_fis.filial f"
                          "                           WHERE f.codigo_empresa_filial = CAST(:empresa AS integer)))")
        .arg(alias);
}

// Runs the same lookup as checagemSql for a single number, and also returns its description. When
// several accounts match, one of the company itself wins over one of a linked company, and then
// the lowest key wins.
ContaEmpresa contaDaEmpresa(db::Connection &conn, const QVariant &empresa, const QVariant &numero) {
    ContaEmpresa c;
    // A blank number returns c without a query and without setting encontrada.
    if (vazio(numero))
        return c;
    const db::Result r = conn.exec(
        QStringLiteral("SELECT /*PRG # 1672*/ cc.codigo_conta_contabil, cc.descricao,"
                       "       kavro_fis.pkg_conta_contabil__possui_filhos(cc.codigo_conta_contabil),"
                       "       cc.tipo_classificacao"
                       "  FROM kavro_fis.conta_contabil cc"
                       " WHERE cc.conta = CAST(:conta AS varchar) AND cc.ativa = 1 AND ") +
            contaDaEmpresaSql(QStringLiteral("cc")) +
            QStringLiteral(" ORDER BY cc.codigo_empresa = CAST(:empresa AS integer) DESC, cc.codigo_conta_contabil"
                           " LIMIT 1"),
        {{QStringLiteral("conta"), texto(numero)}, {QStringLiteral("empresa"), empresa}});
    // No row means there is no active account with that number for the company.
    if (r.rows() == 0)
        return c;
    c.encontrada = true;
    c.chave = r.value(0, 0);
    c.descricao = r.value(0, 1).toString();
    c.filhos = r.value(0, 2).toInt();
    c.tipo = r.value(0, 3).toString();
    return c;
}

// ---------------------------------------------------------------- account row

GrupoContaSaveRules::GrupoContaSaveRules(Dataset &contas) {
    // Assigning replaces any earlier beforePost hook. The lambda keeps this, so the rules object
    // must outlive every post on the dataset.
    contas.beforePost = [this](Dataset &d) { beforePost(d); };
}

void GrupoContaSaveRules::beforePost(Dataset &d) {
    // The SQL text depends only on the fixed entry list, so it is built once and reused.
    static const QString sql = checagemSql();
    const QList<EntradaConta> &entradas = entradasConta();
    db::Params params;
    // The one :empresa value feeds both the company filter and the preference order of every
    // account lookup.
    params.set(QStringLiteral("empresa"), d.value(QStringLiteral("CODIGO_EMPRESA")));
    for (int i = 0; i < entradas.size(); ++i) {
        params.set(QStringLiteral("c%1").arg(i), texto(d.value(entradas[i].numero)));
        params.set(QStringLiteral("h%1").arg(i), texto(d.value(entradas[i].historico)));
    }
    const db::Result r = d.connection().exec(sql, params);
    const int n = int(entradas.size());
    for (int i = 0; i < n; ++i) {
        const EntradaConta &e = entradas[i];
        // The account: its key, or the reason it is refused.
        if (vazio(d.value(e.numero))) {
            // Clearing the key when the number is blank keeps a stale key from being saved for an
            // emptied entry.
            d.setValue(e.chave, QVariant());
        } else if (r.isNull(i, 2)) {
            // A null key in row i means the lateral lookup found nothing, so the number is refused
            // and focus goes to that entry's number field.
            throw Refusal(e.contaInvalida, MsgIcon::Error, e.numero);
        } else if (r.value(i, 3).toInt() > 0) {
            // A positive possui_filhos count means the account has children, so it is not of the
            // last level.
            throw Refusal(e.contaNivel, MsgIcon::Error, e.numero);
        } else if (!e.naoDespesa.isEmpty() && r.value(i, 4).toString() != QLatin1String("D")) {
            throw Refusal(e.naoDespesa, MsgIcon::Error, e.numero);
        } else {
            d.setValue(e.chave, r.value(i, 2));
        }
        // Its history.
        if (vazio(d.value(e.historico)))
            d.setValue(e.chaveHistorico, QVariant());
        else if (r.isNull(n + i, 2))
            throw Refusal(e.historicoInvalido, MsgIcon::Error, e.historico);
        else
            d.setValue(e.chaveHistorico, r.value(n + i, 2));
    }
}

// ---------------------------------------------------------------- category rows

CategoriaContaSaveRules::CategoriaContaSaveRules(Dataset &linhas, Dataset &contas, Mensagens mensagens)
    : linhas_(linhas), contas_(contas), m_(std::move(mensagens)) {
    // The same hook rules as the account row apply: the object must outlive posts on linhas.
    linhas.beforePost = [this](Dataset &d) { beforePost(d); };
}

// Reads the current row of linhas_; true only when both the category and CONTA are empty.
bool CategoriaContaSaveRules::vazia() const {
    return vazio(linhas_.value(m_.categoria)) && vazio(linhas_.value(QStringLiteral("CONTA")));
}

void CategoriaContaSaveRules::beforePost(Dataset &d) {
    const QVariant numero = d.value(QStringLiteral("CONTA"));
    const QVariant categoria = d.value(m_.categoria);
    // When focaConta is false, the refusal carries an empty field name instead of CONTA.
    const QString focoConta = m_.focaConta ? QStringLiteral("CONTA") : QString();
    // The account, of the account row's company.
    if (!vazio(numero)) {
        // The company comes from the current account row in contas_, not from the category row.
        const ContaEmpresa c = contaDaEmpresa(d.connection(), contas_.value(QStringLiteral("CODIGO_EMPRESA")), numero);
        if (!c.encontrada)
            throw Refusal(m_.contaInvalida, MsgIcon::Error, focoConta);
        if (c.filhos > 0)
            throw Refusal(m_.contaNivel, MsgIcon::Error, focoConta);
        // Stores the resolved key and description on the row, so they are saved with it.
        d.setValue(QStringLiteral("CODIGO_CONTA_CONTABIL"), c.chave);
        d.setValue(QStringLiteral("DESCRICAO_CONTA_CONTABIL"), c.descricao);
    }
    // An order category must exist and be active.
    if (m_.categoriaPedido && !vazio(categoria)) {
        const db::Result r =
            d.connection().exec(QStringLiteral("SELECT /*PRG # 1672*/ ativa FROM kavro_ven.categoria_pedido"
                                               " WHERE sequencial_categoria_pedido = CAST(:categoria AS integer)"),
                                {{QStringLiteral("categoria"), categoria}});
        // No row, or an ativa of 0, refuses the category; a null ativa is accepted. The category
        // is cleared before the throw, so the field is left empty.
        if (r.rows() == 0 || (!r.isNull(0, 0) && r.value(0, 0).toInt() == 0)) {
            d.setValue(m_.categoria, QVariant());
            if (r.rows() == 0)
                throw Refusal(QStringLiteral("Categoria não cadastrada!"), MsgIcon::Warning, m_.categoria,
                              QStringLiteral("Atenção"));
            throw Refusal(QStringLiteral("Atenção! Esta categoria está desativada!"), MsgIcon::Error, m_.categoria,
                          QStringLiteral("Atenção"));
        }
    }
    // Both or neither.
    if (!vazio(categoria) && vazio(numero))
        throw Refusal(m_.faltaConta, MsgIcon::Error, QStringLiteral("CONTA"));
    if (vazio(categoria) && !vazio(numero))
        throw Refusal(m_.faltaCategoria, MsgIcon::Error, m_.categoria);
}

} // namespace groups
