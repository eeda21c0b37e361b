/*
 * Row window of a classification's PIS/COFINS variation for one customer. The form has a customer
 * code with its company name, and a BlocoPisCofins block set up with this dataset's description
 * fields, information icons and its own text for an invalid nature. instalaRegrasPisCofinsCliente
 * installs its rules on the row dataset, asking the block each time whether a revenue nature is
 * required.
 */
#include "tax/classificacao_fiscal_cliente.h"

#include "tax/classificacao_fiscal_regras.h"
#include "tax/classificacao_fiscal_save.h"
#include "tax/classificacao_fiscal_tables.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

namespace tax {

using namespace framework;

TF_ClassificacaoFiscalDetalheCliente::TF_ClassificacaoFiscalDetalheCliente(QWidget *parent, Dataset *linhas)
    : TF_DetailGrid5(parent, linhas) {
    setObjectName(QStringLiteral("F_ClassificacaoFiscalDetalheCliente"));
    setWindowTitle(QStringLiteral("Variações PIS/COFINS por Cliente da Classificação Fiscal "));
    setProgramTag(this, QStringLiteral("/*PRG #1501*/"));
    nomeRegistro = QStringLiteral("a variação de PIS/COFINS do cliente");
    FormBuilder f(this);
    CodeOptions cliente;
    cliente.exit = [this] { saiCliente(); };
    cliente.descriptionName = QStringLiteral("txtRazaoSocial");
    Cliente = f.code(QStringLiteral("edCliente"), QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("btCliente"),
                     lookups::clienteSemVariacao(), {QStringLiteral("RAZAO_SOCIAL")}, cliente);
    f.row(QStringLiteral("Cliente"), Cliente.widgets());
    CamposPisCofins c;
    c.descricaoSituacao = QStringLiteral("DESC_SITUACAO_TRIBUTARIA");
    c.descricaoNatureza = QStringLiteral("OBS_NATUREZA_RECEITA");
    c.descricaoObservacao = QStringLiteral("DESC_OBSERVACAO");
    // Situation and nature messages in this window use the information icon.
    c.situacaoIcon = kernel::MsgIcon::Information;
    c.naturezaInvalida = QStringLiteral("ATENÇÃO: A Natureza Receita Não Tributada informada é inválida!");
    c.naturezaIcon = kernel::MsgIcon::Information;
    PisCofins = new BlocoPisCofins(this, c);
    PisCofins->build(f);
    f.stretch();
    // The rules receive a callback rather than a value, so they read the block's state when they
    // run.
    instalaRegrasPisCofinsCliente(*linhas, [this] { return PisCofins->naturezaExigida(); });
    FirstTabField = Cliente.edit;
}

void TF_ClassificacaoFiscalDetalheCliente::FormShow() {
    PisCofins->aplicaSituacao();
    Cliente.edit->setFocus(Qt::OtherFocusReason);
}

void TF_ClassificacaoFiscalDetalheCliente::saiCliente() {
    const QVariant codigo = DataSource->value(QStringLiteral("CODIGO_CLIENTE"));
    // A blank code clears the company name while editing, and the exit is accepted.
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
        if (DataSource->isEditing())
            DataSource->setValue(QStringLiteral("RAZAO_SOCIAL"), QVariant());
        return;
    }
    // The code is cast to integer in SQL before it is compared with codigo_cliente.
    const db::Result r =
        DataSource->connection().exec(QStringLiteral("SELECT /*PRG #1501*/ razao_social FROM kavro_fin.cliente"
                                                     " WHERE codigo_cliente = CAST(:codigo AS integer)"),
                                      {{QStringLiteral("codigo"), codigo}});
    // An unknown customer has its code and name cleared, focus returns to the edit, and the exit
    // is refused.
    if (r.rows() == 0) {
        kernel::Messages::information(QStringLiteral("ATENÇÃO: O cliente informado é inválido!"));
        DataSource->setValue(QStringLiteral("CODIGO_CLIENTE"), QVariant());
        DataSource->setValue(QStringLiteral("RAZAO_SOCIAL"), QVariant());
        Cliente.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    // The company name is the first column of the first result row.
    DataSource->setValue(QStringLiteral("RAZAO_SOCIAL"), r.value(0, 0));
}

} // namespace tax
