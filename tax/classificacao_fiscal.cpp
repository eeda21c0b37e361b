/*
 * Builds the list window of fiscal classifications over the Q_Classificacao_Fiscal dataset. It
 * shows a five-column grid and owns a detail window that edits the same dataset. botao adds three
 * extra toolbar buttons just before the exit button and ties each one to a registry name.
 * mostraBotao shows or hides a button's toolbar action according to hasRegistry, once at
 * construction and again on every FormShow. A click runs abre inside kernel::guarded: abre opens
 * the registered window, drops any pending list edit and refreshes the list so that the other
 * window's writes show.
 */
#include "tax/classificacao_fiscal.h"

#include "tax/classificacao_fiscal_detalhe.h"
#include "tax/classificacao_fiscal_save.h"
#include "tax/classificacao_fiscal_tables.h"

#include "framework/dataset.h"
#include "framework/registry_catalogue.h"
#include "kernel/errors.h"

#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace tax {

using namespace framework;

TF_Classificacao_Fiscal::TF_Classificacao_Fiscal(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Classificacao_Fiscal"));
    setWindowTitle(QStringLiteral("Classificação Fiscal - Tabela TIPI"));
    // The dataset is created with this window as its owner. The four rate columns are then given a
    // two-decimal display format.
    Q_Classificacao_Fiscal = classificacoesFiscais().query(this, QStringLiteral("Q_Classificacao_Fiscal"));
    Q_Classificacao_Fiscal->setDisplayFormat(QStringLiteral("ALIQUOTA_PIS"), QStringLiteral("##0.00"));
    Q_Classificacao_Fiscal->setDisplayFormat(QStringLiteral("ALIQUOTA_COFINS"), QStringLiteral("##0.00"));
    Q_Classificacao_Fiscal->setDisplayFormat(QStringLiteral("ALIQUOTA_PIS_FISICA"), QStringLiteral("##0.00"));
    Q_Classificacao_Fiscal->setDisplayFormat(QStringLiteral("ALIQUOTA_COFINS_FISICA"), QStringLiteral("##0.00"));
    instalaRegrasClassificacao(*Q_Classificacao_Fiscal);
    // MainTable and the detail window both point at this one dataset, so the grid and the detail
    // window stay on the same current row.
    MainTable = Q_Classificacao_Fiscal;
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Classificacao_Fiscal,
                         {{QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QStringLiteral("Código"), 70},
                          {QStringLiteral("CODIGO_CLASSIFICACAO"), QStringLiteral("Classificação"), 100},
                          {QStringLiteral("CODIGO_NCM"), QStringLiteral("NCM"), 90},
                          {QStringLiteral("DESCRICAO_REDUZIDA"), QStringLiteral("Descrição"), 420},
                          {QStringLiteral("CODIGO_CEST"), QStringLiteral("Código CEST"), 90}});
    // Printing is not offered here: the print button, its menu entry and the toolbar separator
    // named ToolButton6 are all hidden.
    mostraBotao(B_Print, false);
    Imprime1->setVisible(false);
    for (QAction *a : ToolBar1->actions())
        if (a->isSeparator() && a->objectName() == QLatin1String("ToolButton6"))
            a->setVisible(false);
    B_Fcp = botao(QStringLiteral("B_Fcp"), QStringLiteral("FCP - Fundo Combate Pobreza"),
                  QStringLiteral("Insere os registros referentes ao Fundo de Combate a Pobreza por faixa de Código de "
                                 "Classificação"),
                  QStringLiteral("classificacao_fiscal_geracao_fcp"));
    B_Cest = botao(QStringLiteral("B_Cest"), QStringLiteral("CEST"),
                   QStringLiteral("Corrigir Códigos CEST Divergentes"), QStringLiteral("classificacao_fiscal_cest"));
    B_Ncm = botao(QStringLiteral("B_Ncm"), QStringLiteral("NCM"), QStringLiteral("Atualizar tabela de NCM"),
                  QStringLiteral("classificacao_fiscal_ncm"));
    Detail = new TF_Classificacao_Fiscal_Detalhe(this, Q_Classificacao_Fiscal);
}

QToolButton *TF_Classificacao_Fiscal::botao(const QString &objectName, const QString &caption, const QString &hint,
                                            const QString &registro) {
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Looks for the toolbar action that carries B_Sair so that the new button sits just left of
    // it. If no action carries it, sair stays null and insertWidget appends the button at the end
    // of the bar.
    QAction *sair = nullptr;
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Sair)
            sair = a;
    ToolBar1->insertWidget(sair, b);
    // registro is captured by value, so each button keeps its own registry name after botao
    // returns.
    connect(b, &QToolButton::clicked, this,
            [this, registro] { kernel::guarded([this, registro] { abre(registro); }); });
    // Visibility is set through the toolbar action that insertWidget created. In a QToolBar,
    // hiding the widget itself would not hide its slot in the bar.
    mostraBotao(b, hasRegistry(registro));
    return b;
}

// Finds the action whose widget is button. A button that is not on ToolBar1 matches nothing, and
// then nothing changes.
void TF_Classificacao_Fiscal::mostraBotao(QToolButton *button, bool shown) {
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == button)
            a->setVisible(shown);
}

void TF_Classificacao_Fiscal::FormShow() {
    TF_EntryGrid2::FormShow();
    // The windows of these buttons may be registered after the list was made.
    mostraBotao(B_Fcp, hasRegistry(QStringLiteral("classificacao_fiscal_geracao_fcp")));
    mostraBotao(B_Cest, hasRegistry(QStringLiteral("classificacao_fiscal_cest")));
    mostraBotao(B_Ncm, hasRegistry(QStringLiteral("classificacao_fiscal_ncm")));
}

void TF_Classificacao_Fiscal::abre(const QString &registro) {
    // If the registry entry has gone since the button was shown, the click does nothing.
    if (!hasRegistry(registro))
        return;
    openRegistry(registro, this);
    // Once openRegistry returns, any unsaved insert or edit in the list is cancelled so that the
    // refresh can reread the table.
    if (Q_Classificacao_Fiscal->isEditing())
        Q_Classificacao_Fiscal->cancel();
    // What the window wrote (NCMs, CEST codes) shows at once.
    Q_Classificacao_Fiscal->refresh(QStringLiteral("ID_CLASSIFICACAO_FISCAL"));
}

} // namespace tax
