// Second generation of the lookup dialog.
#include "framework/lookup.h"

#include <QLineEdit>
#include <QTableView>

namespace framework {

// Passes nine operators to SearchLookupDialog in this order, with Contendo first.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : SearchLookupDialog(parent, QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("Pesquisar1"),
                         QStringLiteral("&Pesquisar"), QStringLiteral("B_Pesquisa"),
                         {Operator::Contendo, Operator::Iniciado, Operator::Finalizado, Operator::Igual,
                          Operator::Menor, Operator::MenorIgual, Operator::Maior, Operator::MaiorIgual,
                          Operator::Diferente}) {}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

// Forwards to openLookup with an empty ordering string, so no ordering clause is added.
bool TF_PesquisaGlobal2::Open(const QString &sql, int resultField, QVariant &result, pgStyle style, int defaultOperator,
                              int defaultField, const db::Params &params) {
    return openLookup(sql, resultField, result, {}, style, defaultOperator, defaultField, params);
}

void TF_PesquisaGlobal2::focusOnShow() {
    // The edit gets focus only while the panel is shown and the edit is enabled. Otherwise the
    // grid gets it.
    if (!Panel1->isHidden() && Edit_Pesquisa->isEnabled())
        Edit_Pesquisa->setFocus();
    else
        DBGrid1->setFocus();
}

// After the search, focus goes to the grid so a row can be chosen.
void TF_PesquisaGlobal2::enterInSearch(QWidget *) {
    search();
    DBGrid1->setFocus();
}

} // namespace framework
