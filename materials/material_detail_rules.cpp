// The material window's own rules: opening, the layout of each item type, changing tab, the
// ANP and immune-paper rules, saving for a child row, closing.
#include "db/error.h"
#include "framework/dataset.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_history.h"
#include "materials/material_detail_observation.h"
#include "materials/material_detail_products.h"
#include "materials/material_save.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace materials {

using namespace framework;

namespace {
QString tipoDe(const Dataset *d) {
    const Field *f = d->isOpen() ? d->findField(QStringLiteral("TIPO_MATERIAL")) : nullptr;
    return f ? f->asString().trimmed() : QString();
}
// A tab whose content belongs to another window's satellite grid is shown once it has content.
bool temConteudo(QWidget *tab) {
    return tab->layout() && tab->layout()->count() > 0;
}
} // namespace

bool TF_Material_Detalhe::showing() const {
    return isVisible();
}

void TF_Material_Detalhe::Novo() {
    // "Novo" pressed in this window after saving a product: its principal product needs its quotas
    // before another material is started.
    if (isVisible() && tipoDe(DataSource) == QLatin1String("P") && verificaCotasAoNovo && !verificaCotasAoNovo()) {
        if (!DataSource->isEditing())
            DataSource->edit();
        kernel::abortSilently();
    }
    TF_DetailGrid2::Novo();
    Tipo_Operacao = QStringLiteral("I");
    EnviaWebHooks = QStringLiteral("N");
    // The new material has no products yet.
    if (isVisible()) {
        if (Q_Produto->isEditing())
            Q_Produto->cancel();
        Produtos->abre();
        Faturamento->aplicaAbertura();
    }
}

// ---------------------------------------------------------------- opening

void TF_Material_Detalhe::FormShow() {
    // 1.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    CodigoMaterialAbertura = DataSource->isOpen() ? DataSource->value(QStringLiteral("CODIGO_MATERIAL")) : QVariant();
    // 2. (The code and the type are editable while the material was never stored.)
    applyFieldRules();
    FirstTabField = recordIsNew() ? static_cast<QWidget *>(DBEdit1) : DBEditDesc;
    if (FirstTabField->isVisible())
        FirstTabField->setFocus(Qt::OtherFocusReason);
    instalaCommit();
    // 3.
    SalvaParaConversao = false;
    // 4. (A product left in edit by an earlier opening goes first.)
    if (Q_Produto->isEditing())
        Q_Produto->cancel();
    abreFilhos();
    // 5.
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheet1);
        previousTab_ = PageControl1->currentIndex();
    }
    aplicaLayoutTipo();
    // 6.
    const QString tipo = tipoDe(DataSource);
    DBCheckBoxAplicacaoDireta->setEnabled(tipo != QLatin1String("S"));
    GroupBoxTransferencia->setVisible(tipo == QLatin1String("M"));
    Faturamento->aplicaAbertura();
    // 7.
    if (DBEditDesc->isVisible() && DBEditDesc->isEnabled())
        DBEditDesc->setFocus(Qt::OtherFocusReason);
    ValidarTabelasFilhasProduto = 1;
    // 8.
    Historico->aplicaAbertura();
    // 9.
    aplicaRegraANP(false);
    aplicaRegraPapelImune();
}

void TF_Material_Detalhe::aplicaLayoutTipo() {
    const QString tipo = tipoDe(DataSource);
    const bool m = tipo == QLatin1String("M"), p = tipo == QLatin1String("P"), s = tipo == QLatin1String("S");
    auto tab = [this](QWidget *w, bool visible) { PageControl1->setTabVisible(PageControl1->indexOf(w), visible); };
    tab(TabSheet3, true);
    tab(TabSheet4, p && temConteudo(TabSheet4));
    tab(TabSheet7, !p);
    tab(TabSheet8, temConteudo(TabSheet8));
    lineClassificacao_->setVisible(!p);
    lineCodigoBarra_->setVisible(!p);
    linePesos_->setVisible(!s);
    lineLayout_->setVisible(p);
    lineLoteValidade_->setVisible(p);
    lineEPI_->setVisible(m);
    lineDevolucao_->setVisible(m);
    lineDestacaIPI_->setVisible(m);
    if (m)
        DBCheckBoxAplicacaoDireta->setEnabled(true);
    else if (p)
        DBCheckBoxAplicacaoDireta->setEnabled(false);
}

void TF_Material_Detalhe::abreFilhos() {
    SatConversao->reread();
    Historico->abreBloqueios();
    SatEquivalente->reread();
    if (reabreProdutos)
        reabreProdutos();
    if (reabreFornecedores)
        reabreFornecedores();
    if (reabreArmazenagem)
        reabreArmazenagem();
    Estoque->abre();
    Observacoes->abre();
}

// ---------------------------------------------------------------- the small rules

bool TF_Material_Detalhe::recordIsNew() const {
    return MaterialSaveRules::registroNovo(*DataSource);
}

bool TF_Material_Detalhe::papelImune() const {
    return DataSource->isOpen() && DataSource->currentRow() >= 0 &&
           DataSource->value(QStringLiteral("PAPEL_IMUNE")).toInt() == 1;
}

bool TF_Material_Detalhe::temCodigoAnp() const {
    return DataSource->isOpen() && DataSource->currentRow() >= 0 &&
           !DataSource->value(QStringLiteral("CODIGO_PRODUTO_ANP")).toString().trimmed().isEmpty();
}

void TF_Material_Detalhe::declaraRegras() {
    const QStringList anp{QStringLiteral("CODIGO_PRODUTO_ANP"), QStringLiteral("PAPEL_IMUNE")};
    const QStringList imune{QStringLiteral("PAPEL_IMUNE")};
    // Code and type are fixed by the first save.
    rule(DBEdit1).insertOnly();
    rule(AdrockDBRadioGroup1).insertOnly();
    // The gas percentage and the ANP description follow the ANP code; the RECOPI number is for
    // immune paper, which has no ANP code.
    for (QWidget *w : {static_cast<QWidget *>(DBEditPercentualGLP), static_cast<QWidget *>(DBEditDescricaoANP)})
        rule(w).enabledWhen([this] { return temCodigoAnp() && !papelImune(); }, anp);
    rule(DBEditRECOPI).enabledWhen([this] { return papelImune(); }, imune);
    rule(DBEditANP).enabledWhen([this] { return !papelImune(); }, imune);
    // A new material's type lays the window out again.
    onFieldChange(QStringLiteral("TIPO_MATERIAL"), [this] {
        if (recordIsNew())
            aplicaLayoutTipo();
    });
    onFieldChange(QStringLiteral("PAPEL_IMUNE"), [this] { aplicaRegraPapelImune(); });
}

void TF_Material_Detalhe::aplicaRegraANP(bool focusDescription) {
    const bool filled = temCodigoAnp();
    if (focusDescription && filled) {
        // The agency's product codes are numbers (the save refuses them too).
        if (!codigoAnpNumerico(DataSource->value(QStringLiteral("CODIGO_PRODUTO_ANP")).toString())) {
            kernel::Messages::error(kAnpNumeros);
            kernel::abortSilently();
        }
    }
    if (!filled && DataSource->isOpen() && DataSource->isEditing()) {
        DataSource->setValue(QStringLiteral("ANP_PERCENTUAL_MIXGN"), QVariant());
        DataSource->setValue(QStringLiteral("DESCRICAO_PRODUTO_ANP"), QVariant());
    }
    if (filled && focusDescription && DBEditDescricaoANP->isEnabled())
        DBEditDescricaoANP->setFocus(Qt::OtherFocusReason);
}

void TF_Material_Detalhe::aplicaRegraPapelImune() {
    if (!DataSource->isOpen() || !DataSource->isEditing())
        return;
    // Immune paper has no ANP code; other items no RECOPI number.
    if (papelImune()) {
        for (const char *f : {"CODIGO_PRODUTO_ANP", "ANP_PERCENTUAL_MIXGN", "DESCRICAO_PRODUTO_ANP"})
            DataSource->setValue(QString::fromLatin1(f), QVariant());
    } else {
        DataSource->setValue(QStringLiteral("NUMERO_RECOPI"), QVariant());
        aplicaRegraANP(false);
    }
}

// ---------------------------------------------------------------- tabs and child rows

void TF_Material_Detalhe::mudouAba(int index) {
    QWidget *tab = PageControl1->widget(index);
    previousTab_ = index;
    if (tab == TabSheet3) {
        Estoque->abre();
        if (reabreArmazenagem)
            reabreArmazenagem();
    } else if (tab == TabSheet5) {
        // Conversions refer to a stored material.
        if (!readOnlyView()) {
            gravaParaFilho(true);
            SatConversao->reread();
        }
    } else if (tab == TabSheet7) {
        GroupBoxServicos->setVisible(tipoDe(DataSource) == QLatin1String("S"));
    } else if (tab == TabSheet4) {
        if (entraAbaProdutos)
            entraAbaProdutos();
    } else if (tab == Historico->tabHistorico) {
        Historico->pesquisa();
    }
    if (reabreProdutos)
        reabreProdutos();
}

void TF_Material_Detalhe::gravaParaFilho(bool paraConversao) {
    SalvaParaConversao = paraConversao;
    try {
        saveNow();
    } catch (...) {
        SalvaParaConversao = false;
        throw;
    }
    SalvaParaConversao = false;
}

// ---------------------------------------------------------------- saving and closing

void TF_Material_Detalhe::reabreAposGravar() {
    // Rows the material's save writes beside it (group suppliers, the default warehouse's stock
    // row) are shown once they are committed.
    if (!isVisible())
        return;
    if (reabreFornecedores)
        reabreFornecedores();
    if (reabreArmazenagem)
        reabreArmazenagem();
}

void TF_Material_Detalhe::instalaCommit() {
    OnCommit = [this](bool deleting) {
        if (!deleting && gravaFornecedores)
            gravaFornecedores();
        saveRules().commit(deleting);
    };
    // A connection lost in the middle of a save is told by the base, naming what to check.
    nomeRegistro = QStringLiteral("o material");
}

void TF_Material_Detalhe::Grava() {
    TF_DetailGrid2::Grava();
}

bool TF_Material_Detalhe::FormCloseQuery() {
    if (tipoDe(DataSource) == QLatin1String("P") && verificaProdutosAoFechar) {
        bool ok = false;
        kernel::guarded([&] { ok = verificaProdutosAoFechar(); });
        if (!ok)
            return false;
    }
    return !verificaFornecedoresAoFechar || verificaFornecedoresAoFechar();
}

void TF_Material_Detalhe::hideEvent(QHideEvent *e) {
    TF_DetailGrid2::hideEvent(e);
    if (e->spontaneous())
        return;
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
}

} // namespace materials
