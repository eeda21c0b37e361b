// The material window's own rules: opening, the layout of each item type, changing tab, the
// ANP and immune-paper rules, saving for a child row, closing.
#include "db/error.h"
#include "framework/dataset.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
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
        abreProdutos();
        aplicaFaturamentoAbertura();
    }
}

// ---------------------------------------------------------------- opening

void TF_Material_Detalhe::FormShow() {
    // 1.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    CodigoMaterialAbertura = DataSource->isOpen() ? DataSource->value(QStringLiteral("CODIGO_MATERIAL")) : QVariant();
    // 2.
    const bool novo = MaterialSaveRules::registroNovo(*DataSource);
    AdrockDBRadioGroup1->setReadOnly(!novo);
    DBEdit1->setEnabled(novo);
    paintBase(DBEdit1, novo ? editableColor() : readOnlyColor());
    FirstTabField = novo ? static_cast<QWidget *>(DBEdit1) : DBEditDesc;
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
    aplicaFaturamentoAbertura();
    // 7.
    if (DBEditDesc->isVisible() && DBEditDesc->isEnabled())
        DBEditDesc->setFocus(Qt::OtherFocusReason);
    ValidarTabelasFilhasProduto = 1;
    // 8.
    const QDate hoje = RetornaDataHoraServidor().date();
    edtDataInicial->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    cbTabela->setCurrentIndex(tipo == QLatin1String("P") ? 0 : 1);
    cbTabela->setEnabled(tipo == QLatin1String("P"));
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
    const QVariant codigo = DataSource->isOpen() ? DataSource->value(QStringLiteral("CODIGO_MATERIAL")) : QVariant();
    SatConversao->reread();
    Q_Historico_Bloqueio->close();
    Q_Historico_Bloqueio->setParam(QStringLiteral("codigo_material"), codigo);
    Q_Historico_Bloqueio->open();
    SatEquivalente->reread();
    if (reabreProdutos)
        reabreProdutos();
    if (reabreFornecedores)
        reabreFornecedores();
    abreEstoque();
}

// ---------------------------------------------------------------- the small rules

void TF_Material_Detalhe::aplicaRegraANP(bool focusDescription) {
    const QString anp =
        DataSource->isOpen() ? DataSource->value(QStringLiteral("CODIGO_PRODUTO_ANP")).toString() : QString();
    if (focusDescription && !anp.trimmed().isEmpty()) {
        // The agency's product codes are numbers (the save refuses them too).
        if (!codigoAnpNumerico(anp)) {
            kernel::Messages::error(kAnpNumeros);
            kernel::abortSilently();
        }
    }
    const bool filled = !anp.trimmed().isEmpty();
    if (!filled && DataSource->isOpen() && DataSource->isEditing()) {
        DataSource->setValue(QStringLiteral("ANP_PERCENTUAL_MIXGN"), QVariant());
        DataSource->setValue(QStringLiteral("DESCRICAO_PRODUTO_ANP"), QVariant());
    }
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEditPercentualGLP), static_cast<QLineEdit *>(DBEditDescricaoANP)}) {
        e->setEnabled(filled);
        paintBase(e, filled ? editableColor() : readOnlyColor());
    }
    if (filled && focusDescription)
        DBEditDescricaoANP->setFocus(Qt::OtherFocusReason);
}

void TF_Material_Detalhe::aplicaRegraPapelImune() {
    const bool imune = DataSource->isOpen() && DataSource->value(QStringLiteral("PAPEL_IMUNE")).toInt() == 1;
    const bool editing = DataSource->isOpen() && DataSource->isEditing();
    DBEditRECOPI->setEnabled(imune);
    paintBase(DBEditRECOPI, imune ? editableColor() : readOnlyColor());
    if (imune && editing) {
        for (const char *f : {"CODIGO_PRODUTO_ANP", "ANP_PERCENTUAL_MIXGN", "DESCRICAO_PRODUTO_ANP"})
            DataSource->setValue(QString::fromLatin1(f), QVariant());
    }
    if (!imune && editing)
        DataSource->setValue(QStringLiteral("NUMERO_RECOPI"), QVariant());
    DBEditANP->setEnabled(!imune);
    paintBase(DBEditANP, imune ? readOnlyColor() : editableColor());
    if (imune) {
        for (QLineEdit *e :
             {static_cast<QLineEdit *>(DBEditPercentualGLP), static_cast<QLineEdit *>(DBEditDescricaoANP)}) {
            e->setEnabled(false);
            paintBase(e, readOnlyColor());
        }
    } else {
        // The gas percentage and the ANP description follow the ANP code again.
        aplicaRegraANP(false);
    }
}

void TF_Material_Detalhe::travaTipoECodigo() {
    AdrockDBRadioGroup1->setReadOnly(true);
    DBEdit1->setEnabled(false);
    paintBase(DBEdit1, readOnlyColor());
}

// ---------------------------------------------------------------- tabs and child rows

void TF_Material_Detalhe::mudouAba(int index) {
    QWidget *tab = PageControl1->widget(index);
    previousTab_ = index;
    if (tab == TabSheet3) {
        abreEstoque();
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
    } else if (tab == tabHistorico) {
        pesquisaHistorico();
    }
    if (reabreProdutos)
        reabreProdutos();
}

void TF_Material_Detalhe::gravaParaFilho(bool paraConversao) {
    if (!MainTable)
        return;
    SalvaParaConversao = paraConversao;
    try {
        if (!MainTable->isEditing())
            MainTable->edit();
        Grava();
    } catch (...) {
        SalvaParaConversao = false;
        throw;
    }
    SalvaParaConversao = false;
    MainTable->edit();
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
    OnCommit = [this](bool deleting) { saveRules().commit(deleting); };
    // A connection lost in the middle of a save is told by the base, naming what to check.
    nomeRegistro = QStringLiteral("o material");
}

void TF_Material_Detalhe::Grava() {
    TF_DetailGrid2::Grava();
}

bool TF_Material_Detalhe::FormCloseQuery() {
    if (tipoDe(DataSource) != QLatin1String("P") || !verificaProdutosAoFechar)
        return true;
    bool ok = false;
    kernel::guarded([&] { ok = verificaProdutosAoFechar(); });
    return ok;
}

void TF_Material_Detalhe::hideEvent(QHideEvent *e) {
    TF_DetailGrid2::hideEvent(e);
    if (e->spontaneous())
        return;
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
}

} // namespace materials
