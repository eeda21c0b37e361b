// The rules of the line window: what opening prepares, the quota and storage-method rules, the
// budget-account check of the unified chart of accounts and the save checks.
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "registries/linha.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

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

void habilita(const CodeField &c, bool on) {
    c.edit->setEnabled(on);
    paintBase(c.edit, on ? editableColor() : readOnlyColor());
    c.button->setEnabled(on);
}

// An active commitment; in the unified chart of accounts also the number of a ledger account
// without children.
const QString kEmpenhoValido =
    QStringLiteral("SELECT /*PRG#4174*/ 1 FROM kavro_ger.empenho e"
                   " WHERE e.codigo_empenho = CAST(:codigo AS integer) AND e.ativo = 1"
                   "   AND (CAST(:unificado AS integer) = 0 OR EXISTS ("
                   "        SELECT 1 FROM kavro_fis.conta_contabil cc"
                   "         WHERE cc.conta = CAST(e.codigo_empenho AS varchar)"
                   "           AND NOT EXISTS (SELECT 1 FROM kavro_fis.conta_contabil f"
                   "                            WHERE f.codigo_conta_contabil_pai = cc.codigo_conta_contabil)))");

// The ledger accounts numbered as the budget account, with their cost-object links.
const QString kContasOrcamento =
    QStringLiteral("SELECT /*PRG#4174*/ cc.codigo_conta_contabil, cc.possui_centro_custo,"
                   "       (SELECT count(*) FROM kavro_fis.conta_contabil_objeto_custo o"
                   "         WHERE o.codigo_conta_contabil = cc.codigo_conta_contabil)"
                   "  FROM kavro_fis.conta_contabil cc WHERE cc.conta = CAST(:codigo AS varchar)"
                   " ORDER BY cc.codigo_conta_contabil");

// An active cost object linked to one of the accounts of value list 0.
const QString kObjetoPermitido =
    QStringLiteral("SELECT /*PRG#4174*/ 1 FROM kavro_ger.objeto_custo oc"
                   "  JOIN kavro_fis.conta_contabil_objeto_custo l ON l.codigo_objeto_custo = oc.codigo_objeto_custo"
                   " WHERE oc.codigo_objeto_custo = CAST(:objeto AS integer) AND oc.ativo = 1"
                   "   AND l.codigo_conta_contabil IN (SELECT numero FROM kavro.clausula_in WHERE chave = 0)");

} // namespace

void TF_Linha_Detalhe::FormShow() {
    lblEmpenho->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    lblEmpenhoVista->setText(unificado ? QStringLiteral("Conta Contábil a Vista") : QStringLiteral("Empenho a Vista"));
    lblEmpenhoPrazo->setText(unificado ? QStringLiteral("Conta Contábil a Prazo") : QStringLiteral("Empenho a Prazo"));
    const bool novo = DataSource->state() == DatasetState::Insert;
    if (unificado && !novo && !vazio(DataSource->value(QStringLiteral("CODIGO_EMPENHO"))))
        checaContaOrcamento();
    else
        habilita(ObjetoCusto, true);
    for (Satellite *s : {SatRepresentante, SatCidade, SatCliente})
        s->reread();
    lineLocalEmbarque->setVisible(RetornaRamoAtividade(RetornaEmpresa().toDouble()) == QLatin1String("FRIG"));
    cbVerifProdExp->setEnabled(novo);
    regraArmazenagem(false);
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
    habilita(UnidadeQuantidade, quantidade);
    habilita(UnidadePeso, peso);
    habilita(Moeda, financeiro);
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

void TF_Linha_Detalhe::regraArmazenagem(bool changed) {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0)
        return;
    const QVariant metodo = DataSource->value(QStringLiteral("HABILITA_PEPS"));
    const bool dias = !metodo.isNull() && (metodo.toInt() == 1 || metodo.toInt() == 2);
    for (DbEdit *e : {edtDIAS_ALERTA_PEPS, edtDIAS_BLOQUEIO_PEPS}) {
        e->setReadOnly(!dias);
        paintBase(e, dias ? editableColor() : readOnlyColor());
    }
    if (changed && DataSource->isEditing()) {
        DataSource->setValue(QStringLiteral("DIAS_ALERTA_PEPS"), QVariant());
        DataSource->setValue(QStringLiteral("DIAS_BLOQUEIO_PEPS"), QVariant());
    }
}

void TF_Linha_Detalhe::checaContaOrcamento() {
    const db::Result contas = DataSource->connection().exec(
        kContasOrcamento, {{QStringLiteral("codigo"), DataSource->value(QStringLiteral("CODIGO_EMPENHO"))}});
    somaCentroCusto_ = 0;
    somaVinculos_ = 0;
    LimpaClausulaIn(0);
    for (int i = 0; i < contas.rows(); ++i) {
        somaCentroCusto_ += contas.value(i, 1).toInt();
        somaVinculos_ += contas.value(i, 2).toInt();
        GravaClausulaIn(0, contas.value(i, 0).toLongLong());
    }
    if (!DataSource->isEditing())
        DataSource->edit();
    if (somaCentroCusto_ != 0) {
        habilita(ObjetoCusto, true);
        return;
    }
    limpa(*DataSource, QStringLiteral("CODIGO_OBJETO_CUSTO"));
    limpa(*DataSource, QStringLiteral("OBJETO_CUSTO"));
    habilita(ObjetoCusto, false);
}

void TF_Linha_Detalhe::refuse(const QString &message, QWidget *focus) {
    kernel::Messages::error(message);
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (PageControl1->indexOf(w) >= 0) {
            PageControl1->setCurrentWidget(w);
            break;
        }
    focus->setFocus(Qt::OtherFocusReason);
    kernel::abortSilently();
}

void TF_Linha_Detalhe::checaGravacao(Dataset &d) {
    if (d.value(QStringLiteral("CODIGO_LINHA")).toString().trimmed().isEmpty())
        refuse(QStringLiteral("É necessário informar um código para a Linha!"), DBEdit1);
    auto valido = [&d, this](const QString &field) {
        return d.connection()
                   .exec(kEmpenhoValido,
                         {{QStringLiteral("codigo"), d.value(field)}, {QStringLiteral("unificado"), unificado ? 1 : 0}})
                   .rows() > 0;
    };
    if (!vazio(d.value(QStringLiteral("CODIGO_EMPENHO_VISTA"))) && !valido(QStringLiteral("CODIGO_EMPENHO_VISTA")))
        refuse(unificado ? QStringLiteral("Conta Contábil a vista inválida! É necessário configurá-la no cadastro de "
                                          "Plano de Contas! ")
                         : QStringLiteral("Empenho a vista inexistente ou não está ativo !"),
               EmpenhoVista.edit);
    if (!vazio(d.value(QStringLiteral("CODIGO_EMPENHO_PRAZO"))) && !valido(QStringLiteral("CODIGO_EMPENHO_PRAZO")))
        refuse(unificado ? QStringLiteral("Conta Contábil a prazo inválida! É necessário configurá-la no cadastro de "
                                          "Plano de Contas! ")
                         : QStringLiteral("Empenho a prazo inexistente ou não está ativo !"),
               EmpenhoPrazo.edit);
    if (unificado) {
        checaContaOrcamento();
        if (somaVinculos_ >= 1 && d.connection()
                                          .exec(kObjetoPermitido, {{QStringLiteral("objeto"),
                                                                    d.value(QStringLiteral("CODIGO_OBJETO_CUSTO"))}})
                                          .rows() == 0)
            refuse(
                QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                ObjetoCusto.edit);
        if (somaCentroCusto_ == 0)
            limpa(d, QStringLiteral("CODIGO_OBJETO_CUSTO"));
        if (!vazio(d.value(QStringLiteral("CODIGO_EMPENHO"))) && !valido(QStringLiteral("CODIGO_EMPENHO")))
            refuse(
                QStringLiteral("Conta Contábil inválida! É necessário configurá-la no cadastro de Plano de Contas! "),
                Empenho.edit);
    }
    if (d.value(QStringLiteral("DESCRICAO")).toString().trimmed().isEmpty())
        refuse(QStringLiteral("Descrição não informada! Por favor informe a Descrição"), DBEdit3);
    if (d.value(QStringLiteral("SIGLA")).toString().trimmed().isEmpty())
        refuse(QStringLiteral("Sigla não informada! Por favor informe a Sigla"), DBEdit2);
    if (d.value(QStringLiteral("ORIGEM")).toString().trimmed().isEmpty())
        refuse(QStringLiteral("Origem não informada! Por favor selecione a informação"), rgOrigem);
}

} // namespace registries
