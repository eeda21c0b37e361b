// The group window's rules: what opening prepares, the consumption mode, the exits of the family
// and the tolerance, and the supplier pick.
#include "groups/grupo.h"

#include "groups/grupo_conta.h"
#include "groups/grupo_save.h"
#include "groups/grupo_transferencia.h"
#include "groups/grupo_usuario.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/lookup_catalogue.h"
#include "framework/satellite.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QHideEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace groups {

using namespace framework;

namespace {

// Null and whitespace-only values both count as empty, so a CODIGO_EMPENHO of " " makes FormShow
// choose Diversos.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The suppliers not yet linked to the group, with the CNPJ written with its punctuation.
Lookup fornecedor() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select =
        QStringLiteral("SELECT FO.codigo_fornecedor \"Código\", FO.razao_social \"Razão Social\","
                       " FO.nome_fantasia \"Nome Fantasia\", kavro.formata_cnpj(FO.cgc) \"CNPJ\""
                       " FROM kavro_mat.fornecedor FO JOIN kavro_ven.v_entidade VE ON VE.id_entidade = FO.id_entidade"
                       " WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.grupo_fornecedor GF"
                       "                    WHERE GF.codigo_fornecedor = FO.codigo_fornecedor"
                       "                      AND GF.codigo_familia = CAST(:familia AS integer)"
                       "                      AND GF.codigo_grupo = CAST(:grupo AS integer))");
    l.resultField = 1;
    l.searchField = 2;
    // :familia and :grupo are filled from the dataset's CODIGO_FAMILIA and CODIGO_GRUPO, so the
    // list depends on the group being edited. searchField 2 searches by the second column.
    l.selectParams = {{QStringLiteral("familia"), QStringLiteral("CODIGO_FAMILIA")},
                      {QStringLiteral("grupo"), QStringLiteral("CODIGO_GRUPO")}};
    return l;
}

} // namespace

void TF_Grupo_Detalhe::declaraRegras() {
    // The family is the group's: fixed once the group exists, as is its sale-cost choice.
    rule(Familia.edit).insertOnly().with({Familia.button, dbcGerarCustoVendaPrroduto});
    // The consumption mode says what can be typed and which rows can be kept.
    rule(Empenho.edit).enabledWhen([this] { return modo_ == Modo::Unico; }).with({Empenho.button});
    rule(EmpenhoConta.edit).enabledWhen([this] { return modo_ == Modo::Unico; }).with({EmpenhoConta.button});
    // One predicate serves both grids and their buttons, so they are enabled together, and only in
    // Diversos. Each predicate reads modo_ when it is evaluated, so it follows selecionaModo,
    // which calls applyFieldRules.
    const auto diversos = [this] { return modo_ == Modo::Diversos; };
    rule(DBGrid2).enabledWhen(diversos).with({B_Adiciona_Objeto_Empenho, B_Exclui_Objeto_Empenho, btnAssistente});
    rule(cxGrid1).enabledWhen(diversos).with({SpeedButton5, b_modificaconsumo, SpeedButton6});
}

// Writes only while the record is being edited, and only when the value differs in nullness or in
// text. A stored 0 is not rewritten with 0, but null against 0 is written.
void TF_Grupo_Detalhe::poe(const QString &field, const QVariant &value) {
    Dataset &d = *DataSource;
    if (!d.isEditing())
        return;
    const QVariant now = d.value(field);
    if (now.isNull() != value.isNull() || now.toString() != value.toString())
        d.setValue(field, value);
}

void TF_Grupo_Detalhe::selecionaModo(Modo modo) {
    // Before it accepts Unico, it counts the group's rows in grupo_objeto_empenho. If any exist,
    // it warns, switches to Diversos by calling itself (that call skips the count) and focuses the
    // Diversos radio that planoContasUnificado picks.
    if (modo == Modo::Unico) {
        const db::Result r = DataSource->connection().exec(
            QStringLiteral(
                "SELECT /*PRG # 1672*/ count(*) FROM kavro_mat.grupo_objeto_empenho"
                " WHERE codigo_familia = CAST(:familia AS integer) AND codigo_grupo = CAST(:grupo AS integer)"),
            {{QStringLiteral("familia"), DataSource->value(QStringLiteral("CODIGO_FAMILIA"))},
             {QStringLiteral("grupo"), DataSource->value(QStringLiteral("CODIGO_GRUPO"))}});
        if (r.value(0, 0).toInt() > 0) {
            kernel::Messages::warning((planoContasUnificado ? QStringLiteral("Existe Empenho(s) cadastrados.")
                                                            : QStringLiteral("Existe Objeto(s) de Custo e/ou "
                                                                             "Empenho(s) cadastrados.")) +
                                      QStringLiteral("\rProcessamento cancelado !"));
            selecionaModo(Modo::Diversos);
            (planoContasUnificado ? RadioButton4 : RadioButton2)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    modo_ = modo;
    // PERMITE_TODAS_CONTAS_CONSUMO is 1 only in Todas. Outside Unico the consumption code and its
    // description are cleared, which poe skips when the record is not being edited.
    poe(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO"), modo == Modo::Todas ? 1 : 0);
    if (modo != Modo::Unico) {
        poe(QStringLiteral("CODIGO_EMPENHO"), QVariant());
        poe(QStringLiteral("DESCRICAO"), QVariant());
    }
    // Both radios of each mode are set here, so both sets of radios agree with modo_.
    RadioButton5->setChecked(modo == Modo::Todas);
    RadioButton6->setChecked(modo == Modo::Todas);
    RadioButton1->setChecked(modo == Modo::Unico);
    RadioButton3->setChecked(modo == Modo::Unico);
    RadioButton2->setChecked(modo == Modo::Diversos);
    RadioButton4->setChecked(modo == Modo::Diversos);
    applyFieldRules();
}

void TF_Grupo_Detalhe::familiaExit() {
    // runCheck resolves the typed family and fills NOME_FAMILIA. The code proposal below runs only
    // for a new record, so an existing group keeps its code.
    runCheck(lookups::familia(), *DataSource, QStringLiteral("CODIGO_FAMILIA"), {QStringLiteral("NOME_FAMILIA")});
    // A new group is offered the next code of the family now entered.
    if (recordIsNew())
        DataSource->setValue(QStringLiteral("CODIGO_GRUPO"), GrupoSaveRules::propostaCodigo(*DataSource));
}

void TF_Grupo_Detalhe::toleranciaExit() {
    Dataset &d = *DataSource;
    if (!d.isEditing())
        return;
    const QVariant v = d.value(QStringLiteral("INDICE_TOLERANCIA"));
    // A null value passes, and so does 100. A value such as 100.5 is refused: the user is warned,
    // DBEdit4 is refocused and kernel::abortSilently is called. Negative values are not checked
    // here.
    if (!v.isNull() && v.toDouble() > 100) {
        kernel::Messages::warning(QStringLiteral("O valor digitado não pode ser maior que 100%"));
        DBEdit4->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
}

QVariant TF_Grupo_Detalhe::escolheFornecedor() {
    // A cancelled pick returns an empty QVariant. Otherwise the chosen code's entity is read, and
    // a missing supplier, a null entity or an EntidadeAtiva result of 0 raises UserError instead
    // of returning the code.
    const QVariant codigo = runLookup(fornecedor(), *DataSource, this);
    if (codigo.isNull())
        return {};
    const db::Result r =
        DataSource->connection().exec(QStringLiteral("SELECT /*PRG # 1672*/ id_entidade FROM kavro_mat.fornecedor"
                                                     " WHERE codigo_fornecedor = CAST(:codigo AS integer)"),
                                      {{QStringLiteral("codigo"), codigo}});
    if (r.rows() == 0 || r.isNull(0, 0) || EntidadeAtiva(r.value(0, 0).toDouble()) == 0)
        throw kernel::UserError(QStringLiteral(
            "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    return codigo;
}

void TF_Grupo_Detalhe::FormShow() {
    // utiliza_grupo_contas counts as on for any non-zero value, but plano_contas_unificado only
    // for exactly 1.
    utilizaGrupoContas = RetornaParametro(QStringLiteral("utiliza_grupo_contas")).toInt() != 0;
    planoContasUnificado = RetornaParametro(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    Familia.edit->setFocus(Qt::OtherFocusReason);
    PageControl1->setCurrentWidget(TabContabilidade);
    // The rows kept under the group's key.
    SatFornecedor->reread();
    Contas->reread();
    Usuarios->abre();
    Transferencias->abre();
    // The query is closed before its parameters change, then reopened with the family and group of
    // the current record.
    Q_ObjetoEmpenho->close();
    Q_ObjetoEmpenho->setParam(QStringLiteral("codigo_familia"), DataSource->value(QStringLiteral("CODIGO_FAMILIA")));
    Q_ObjetoEmpenho->setParam(QStringLiteral("codigo_grupo"), DataSource->value(QStringLiteral("CODIGO_GRUPO")));
    Q_ObjetoEmpenho->open();
    // What the company and the configuration switch on.
    const QVariant empresa = RetornaEmpresa();
    // The margin line shows only for a company whose activity branch is AGRI; with no company it
    // stays hidden.
    lineMargem->setVisible(!empresa.isNull() && RetornaRamoAtividade(empresa.toDouble()) == QLatin1String("AGRI"));
    // The profit-margin panel shows whenever parametro_empresa has any row at all.
    pnlMargemLucro->setVisible(
        DataSource->connection()
            .exec(QStringLiteral("SELECT /*PRG # 1672*/ 1 FROM kavro_pdv.parametro_empresa LIMIT 1"))
            .rows() > 0);
    Panel5->setVisible(utilizaGrupoContas);
    Panel6->setVisible(!utilizaGrupoContas);
    PageControl1->setTabVisible(PageControl1->indexOf(TabConsumoConta), planoContasUnificado);
    PageControl1->setTabVisible(PageControl1->indexOf(TabConsumoEmpenho), !planoContasUnificado);
    // The consumption mode of the record.
    Modo modo = Modo::Unico;
    // A new record always starts in Unico. A saved one is Todas when the flag is non-zero, else
    // Diversos when CODIGO_EMPENHO is empty, else Unico.
    if (!recordIsNew()) {
        if (DataSource->value(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO")).toInt() != 0)
            modo = Modo::Todas;
        else if (vazio(DataSource->value(QStringLiteral("CODIGO_EMPENHO"))))
            modo = Modo::Diversos;
    }
    // selecionaModo may itself turn Unico into Diversos when the group already has rows in
    // grupo_objeto_empenho.
    selecionaModo(modo);
    // The commit is handed to rules_ with the current Tipo_Operacao, which hideEvent resets to
    // "N".
    OnCommit = [this](bool deleting) { rules_->commit(deleting, Tipo_Operacao); };
    nomeRegistro = QStringLiteral("o grupo");
}

void TF_Grupo_Detalhe::hideEvent(QHideEvent *e) {
    TF_DetailGrid2::hideEvent(e);
    // Only a hide the application makes, such as closing the window, resets Tipo_Operacao and
    // EnviaWebHooks to "N". A hide from the window system, such as minimising, keeps them.
    if (e->spontaneous())
        return;
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
}

} // namespace groups
