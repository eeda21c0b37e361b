// The rules of the line window: what opening prepares, the quota and storage-method rules and the
// budget-account check of the unified chart of accounts (the save checks are registries/linha_save).
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "registries/linha.h"
#include "registries/linha_save.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace registries {

using namespace framework;

namespace {

bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0");
}

// Empties a field of the record being written (a record only browsed, or a field already empty,
// is left alone: a rule run on an untouched record changes nothing).
void limpa(Dataset &d, const QString &field) {
    if (d.isEditing() && !d.value(field).isNull())
        d.setValue(field, QVariant());
}

} // namespace

void TF_Linha_Detalhe::FormShow() {
    lblEmpenho->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    lblEmpenhoVista->setText(unificado ? QStringLiteral("Conta Contábil a Vista") : QStringLiteral("Empenho a Vista"));
    lblEmpenhoPrazo->setText(unificado ? QStringLiteral("Conta Contábil a Prazo") : QStringLiteral("Empenho a Prazo"));
    const bool novo = DataSource->state() == DatasetState::Insert;
    if (unificado && !novo && !vazio(DataSource->value(QStringLiteral("CODIGO_EMPENHO"))))
        checaContaOrcamento();
    else
        objetoCustoLiberado_ = true;
    for (Satellite *s : {SatRepresentante, SatCidade, SatCliente})
        s->reread();
    lineLocalEmbarque->setVisible(RetornaRamoAtividade(RetornaEmpresa().toDouble()) == QLatin1String("FRIG"));
    cbVerifProdExp->setEnabled(novo);
    regraCota();
    PageControl1->setCurrentWidget(TabSheet1);
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Linha_Detalhe::regraCota() {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0)
        return;
    const QString forma = DataSource->value(QStringLiteral("FORMA_APURACAO_COTA")).toString();
    const bool quantidade = forma == QLatin1String("Q");
    const bool peso = forma == QLatin1String("P");
    const bool financeiro = forma == QLatin1String("F");
    if (!quantidade) {
        limpa(*DataSource, QStringLiteral("CODIGO_UNIDADE_QUANTIDADE"));
        limpa(*DataSource, QStringLiteral("DESCRICAO_UNIDADE_QUANTIDADE"));
    }
    if (!peso) {
        limpa(*DataSource, QStringLiteral("CODIGO_UNIDADE_PESO"));
        limpa(*DataSource, QStringLiteral("DESCRICAO_UNIDADE_PESO"));
    }
    if (!financeiro) {
        limpa(*DataSource, QStringLiteral("CODIGO_MOEDA_FINANCEIRO"));
        limpa(*DataSource, QStringLiteral("DESCRICAO_MOEDA"));
    }
}

QString TF_Linha_Detalhe::formaCota() const {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0)
        return {};
    return DataSource->value(QStringLiteral("FORMA_APURACAO_COTA")).toString();
}

bool TF_Linha_Detalhe::contaDias() const {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0)
        return false;
    const QVariant metodo = DataSource->value(QStringLiteral("HABILITA_PEPS"));
    return !metodo.isNull() && (metodo.toInt() == 1 || metodo.toInt() == 2);
}

void TF_Linha_Detalhe::declaraRegras() {
    // "Cotas": the chosen rule enables its own code.
    const QStringList forma{QStringLiteral("FORMA_APURACAO_COTA")};
    const std::pair<const CodeField *, QLatin1String> cotas[] = {
        {&UnidadeQuantidade, QLatin1String("Q")}, {&UnidadePeso, QLatin1String("P")}, {&Moeda, QLatin1String("F")}};
    for (const auto &[campo, letra] : cotas)
        rule(campo->edit).enabledWhen([this, letra] { return formaCota() == letra; }, forma).with({campo->button});
    // "Logística": FIFO and FEFO make the day counts editable.
    for (DbEdit *e : {edtDIAS_ALERTA_PEPS, edtDIAS_BLOQUEIO_PEPS})
        rule(e).enabledWhen([this] { return contaDias(); }, {QStringLiteral("HABILITA_PEPS")}).readOnlyWhenOff();
    // The cost object, while the budget account takes cost centres.
    rule(ObjetoCusto.edit).enabledWhen([this] { return objetoCustoLiberado_; }).with({ObjetoCusto.button});
    onFieldChange(QStringLiteral("FORMA_APURACAO_COTA"), [this] { regraCota(); });
    onFieldChange(QStringLiteral("HABILITA_PEPS"), [this] { limpaDiasPeps(); });
}

void TF_Linha_Detalhe::limpaDiasPeps() {
    if (DataSource->isEditing()) {
        DataSource->setValue(QStringLiteral("DIAS_ALERTA_PEPS"), QVariant());
        DataSource->setValue(QStringLiteral("DIAS_BLOQUEIO_PEPS"), QVariant());
    }
}

void TF_Linha_Detalhe::checaContaOrcamento() {
    rules_->checaContaOrcamento();
}

} // namespace registries
