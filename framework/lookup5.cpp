// Fifth generation of the lookup dialog: ROWID kept out of sight, and a search that finds one row
// chooses it.
#include "framework/lookup.h"

#include "framework/dataset.h"
#include "kernel/errors.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace framework {

// Iniciado leads the operator list here, where Contendo leads it in the second dialog.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : SearchLookupDialog(parent, QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("Localizar1"),
                         QStringLiteral("&Localizar"), QStringLiteral("B_Localiza"),
                         {Operator::Iniciado, Operator::Finalizado, Operator::Contendo, Operator::Igual,
                          Operator::Menor, Operator::MenorIgual, Operator::Maior, Operator::MaiorIgual,
                          Operator::Diferente}) {
    B_Pesquisa->setToolTip(QStringLiteral("Localiza um registro"));
    // The search button starts disabled, and the textChanged connection keeps it enabled only
    // while the edit has text.
    B_Pesquisa->setEnabled(false);
    connect(Edit_Pesquisa, &QLineEdit::textChanged, this,
            [this](const QString &text) { B_Pesquisa->setEnabled(!text.isEmpty()); });

    // The search text's own menu; Enter itself is caught by the search panel's key handling.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Localizar2->setShortcut(QKeySequence(Qt::Key_Return));
    // The edit's default context menu is replaced by PopupMenu2, which has the single Localizar
    // entry. That entry runs search through kernel::guard.
    Edit_Pesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit_Pesquisa, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Edit_Pesquisa->mapToGlobal(pos)); });
    connect(Localizar2, &QAction::triggered, this, kernel::guard([this] { search(); }));
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

// The order field is trimmed. A blank field adds no clause; "descricao " becomes "ORDER BY "
// followed by quoted("descricao").
bool TF_PesquisaGlobal5::Open(const QString &sql, int resultField, QVariant &result, const QString &orderField,
                              pgStyle style, int defaultOperator, int defaultField, const db::Params &params) {
    const QString order = orderField.trimmed();
    return openLookup(sql, resultField, result,
                      order.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + quoted(order), style, defaultOperator,
                      defaultField, params);
}

// The name is compared without case, so rowid and RowId are hidden too.
bool TF_PesquisaGlobal5::hiddenField(const QString &name) const {
    return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

// Only Enter pressed in the search edit is handled by this dialog.
bool TF_PesquisaGlobal5::handlesEnter(QWidget *widget) const {
    return widget == Edit_Pesquisa;
}

void TF_PesquisaGlobal5::enterInSearch(QWidget *) {
    search();
}

void TF_PesquisaGlobal5::focusOnShow() {
    if (!Panel1->isHidden()) {
        Edit_Pesquisa->setFocus();
        // Selecting all the text lets new typing replace the previous search.
        Edit_Pesquisa->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::afterSearch() {
    // allFetched ensures the count of 1 is the full result and not just the first batch fetched.
    // Row 0 is then made current and accept closes the dialog with it chosen.
    if (Query->recordCount() == 1 && Query->allFetched()) {
        Query->setCurrentRow(0);
        accept();
    }
}

} // namespace framework
