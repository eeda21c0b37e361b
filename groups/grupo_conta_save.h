#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace framework {
class Dataset;
}

namespace groups {

// One entry of a group's accounts per company: the account number the user types and the key it
// resolves to, the history code and its key, and the messages of its checks. The entries are
// listed in the order the save checks them.
struct EntradaConta {
    QString numero;             // NR_CONTA_ESTOQUE: the number typed
    QString descricao;          // DESCRICAO_CONTA_ESTOQUE
    QString chave;              // CONTA_ESTOQUE: the account's key, resolved on save
    QString historico;          // CODIGO_HISTORICO_ESTOQUE: the history code typed
    QString descricaoHistorico; // DESCRICAO_HISTORICO_ESTOQUE
    QString chaveHistorico;     // ID_HISTORICO_ESTOQUE
    QString contaInvalida;      // no active account of the company with that number
    QString contaNivel;         // the account has children
    QString historicoInvalido;  // no history with that code
    QString naoDespesa;         // the account must be an expense account ("D"); empty: any kind
};
const QList<EntradaConta> &entradasConta();

// The active ledger account numbered `numero` that a company posts to: its own, or one of the
// company it is a branch of (its own first).
struct ContaEmpresa {
    bool encontrada = false;
    QVariant chave; // CODIGO_CONTA_CONTABIL
    QString descricao;
    int filhos = 0; // child accounts: above 0, the account takes no postings
    QString tipo;   // TIPO_CLASSIFICACAO: "D" for an expense account
};
ContaEmpresa contaDaEmpresa(db::Connection &conn, const QVariant &empresa, const QVariant &numero);

// The condition that an account row `alias` belongs to the company :empresa or to the company it
// is a branch of.
QString contaDaEmpresaSql(const QString &alias);

// The rules of an account row's save, installed on the group accounts dataset and run before the
// row is accepted, inside the save's transaction. Widget-free: a refused save raises
// framework::Refusal with the field to focus. One statement resolves every account and history of
// the row; the entries are then checked in their order: an empty number or code empties its key,
// one that matches nothing is refused, an account with children is refused, and the stock-expense
// and receipt-adjustment accounts must be expense accounts.
class GrupoContaSaveRules {
public:
    explicit GrupoContaSaveRules(framework::Dataset &contas);
    GrupoContaSaveRules(const GrupoContaSaveRules &) = delete;
    GrupoContaSaveRules &operator=(const GrupoContaSaveRules &) = delete;

private:
    void beforePost(framework::Dataset &d);
};

// The rules of a category row below an account row (a sales account per order category or a stock
// account per entry-note category), installed on the category dataset: the account must be an
// account of the account row's company without children, the category must be usable, and a row
// needs both or neither (a row with neither is dropped by the window, never written).
class CategoriaContaSaveRules {
public:
    struct Mensagens {
        QString categoria;      // the category's field
        bool categoriaPedido;   // an order category: it must exist and be active
        QString contaInvalida;  // no such account
        QString contaNivel;     // the account has children
        bool focaConta;         // the account's refusals focus its edit
        QString faltaConta;     // a category without account
        QString faltaCategoria; // an account without category
    };
    CategoriaContaSaveRules(framework::Dataset &linhas, framework::Dataset &contas, Mensagens mensagens);
    CategoriaContaSaveRules(const CategoriaContaSaveRules &) = delete;
    CategoriaContaSaveRules &operator=(const CategoriaContaSaveRules &) = delete;

    // Whether the row holds neither a category nor an account.
    bool vazia() const;

private:
    void beforePost(framework::Dataset &d);
    framework::Dataset &linhas_;
    framework::Dataset &contas_;
    Mensagens m_;
};

} // namespace groups
