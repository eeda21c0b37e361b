#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace framework {
class Dataset;
}

namespace registries {

// The totals of the ledger accounts numbered as a line's budget account (unified chart of
// accounts): whether any takes cost centres, and how many cost-object links they have.
struct ContasOrcamento {
    int centroCusto = 0;
    int vinculos = 0;
};

// The rules of a line save, installed on the line dataset by the line window and run before the
// row is accepted, inside the save's transaction. Widget-free: a refused save raises
// framework::Refusal with the field to focus; one statement reads everything the checks need.
class LinhaSaveRules {
public:
    // `unificado` answers whether the chart of accounts is unified (read when the list is shown).
    LinhaSaveRules(framework::Dataset &linha, std::function<bool()> unificado);
    LinhaSaveRules(const LinhaSaveRules &) = delete;
    LinhaSaveRules &operator=(const LinhaSaveRules &) = delete;

    // The budget-account check: key list 0 takes the accounts numbered as the line's
    // CODIGO_EMPENHO, the line is put in edit, and without cost centres its cost object is emptied.
    ContasOrcamento checaContaOrcamento();

    // What a check of the budget account tells the window (the cost object's edit follows it).
    std::function<void(const ContasOrcamento &)> contaOrcamentoChecada;

private:
    void beforePost(framework::Dataset &d);
    void replaceKeyList(const QString &keys);
    void aplicaContas(framework::Dataset &d, const ContasOrcamento &contas);

    framework::Dataset &linha_;
    std::function<bool()> unificado_;
};

} // namespace registries
