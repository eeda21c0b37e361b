/*
 * Window that lists classifications whose CEST disagrees with their NCM. The rows come from a
 * database function and are loaded into a tick list. The user ticks rows and may replace a row's
 * suggested CEST through a lookup of the permitted codes; Aplicar then writes the suggestions. The
 * list loads once, on the first non-spontaneous show; if nothing is found, the user is told so and
 * the window closes through a queued reject. Applying writes each ticked row that has a non-empty
 * suggestion in its own transaction inside replication mode. The list is then reloaded, both when
 * the loop finishes and when it throws.
 */
#include "tax/classificacao_fiscal_cest.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/forms.h"
#include "framework/lookup_catalogue.h"
#include "framework/tick_list.h"
#include "framework/tick_progress.h"
#include "framework/tool_bar.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tax {

using namespace framework;

namespace {

// Every query this window runs goes through the module database's connection.
db::Connection &conexao() {
    return kernel::moduleDatabase()->connection();
}

// Carrega binds p_codigo_ncm to the string "0" and p_listar_todos to 0. The selected columns are
// the fields the tick list shows, plus atualiza.
const QString kDivergentes = QStringLiteral(
    "SELECT /*PRG # 1955*/ d.atualiza, d.id_classificacao_fiscal, d.codigo_classificacao, d.codigo_ncm, d.descricao,"
    " d.codigo_cest_atual, d.codigo_cest_sugerido"
    " FROM kavro_fis.pkg_cest_ncm_permitido__ppl_cest_divergente(CAST(:p_codigo_ncm AS varchar),"
    " CAST(:p_listar_todos AS integer)) d");

// The CESTs whose permitted NCM is the row's NCM, or a prefix of it when so marked (digits compared).
Lookup cestPermitido(const QVariant &ncm) {
    Lookup l;
    l.dialog = Lookup::Fifth;
    // NCMs are compared as digits only. Example: a permitted NCM 2106.90 with ncm_iniciado_por = 1
    // becomes 210690, so a row NCM 2106.90.10 (21069010) matches LIKE '210690%'. Without that
    // mark, only an exact 21069010 would match.
    l.select = QStringLiteral(
        "SELECT c.codigo_cest \"Código CEST\", substr(c.descricao, 1, 60) \"Descririção CEST\", p.codigo_ncm \"NCM\""
        " FROM kavro_fis.cest c JOIN kavro_fis.cest_ncm_permitido p ON p.codigo_cest = c.codigo_cest"
        " WHERE (coalesce(p.ncm_iniciado_por, 0) = 0 AND kavro.so_numero(p.codigo_ncm) ="
        " kavro.so_numero(CAST(:ncm AS varchar)))"
        " OR (p.ncm_iniciado_por = 1 AND kavro.so_numero(CAST(:ncm AS varchar)) LIKE"
        " kavro.so_numero(p.codigo_ncm) || '%')");
    l.resultField = 1;
    l.searchField = 2;
    l.orderField = QStringLiteral("Código CEST");
    // The NCM is bound as a constant when the lookup is built. The lookup therefore filters by the
    // row it was opened for, even if the current row moves while it is open.
    l.bind(LookupParam::constant(QStringLiteral("ncm"), ncm));
    return l;
}

// Footer button: only its object name and text are set here.
QToolButton *botao(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    return b;
}

} // namespace

TF_Classificacao_Fiscal_CEST::TF_Classificacao_Fiscal_CEST(QWidget *parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("F_Classificacao_Fiscal_CEST"));
    setWindowTitle(QStringLiteral("Código CEST Divergente"));
    setProgramTag(this, QStringLiteral("/*PRG # 1955*/"));
    // semRegistro_ is an empty Dataset owned by the window and handed to runLookup in EscolheCest.
    // EscolheCest then writes the chosen code into Q_Cest itself.
    semRegistro_ = new Dataset(this);
    // OK is hidden and disabled, and Cancel is relabelled Sair, which leaves Sair as the button
    // for leaving the window.
    setToolButtonVisible(B_OK, false);
    B_OK->setEnabled(false);
    B_Cancela->setText(QStringLiteral("&Sair"));
    B_Aplicar = addToolButton(ToolBar1, QStringLiteral("B_Aplicar"), QStringLiteral("&Aplicar Correção"),
                              QStringLiteral("Substituir CEST incorreto pelo CEST Sugerido"));
    // Each click handler is wrapped by kernel::guard, so an exception from the handler is caught
    // there and does not escape the Qt slot.
    connect(B_Aplicar, &QToolButton::clicked, this, kernel::guard([this] { AplicarClick(); }));

    auto *body = new QVBoxLayout(Panel_Client);
    Q_Cest = new TickList(this, {{QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QStringLiteral("Código"), 70},
                                 {QStringLiteral("CODIGO_CLASSIFICACAO"), QStringLiteral("Classificação"), 90},
                                 {QStringLiteral("CODIGO_NCM"), QStringLiteral("NCM"), 90},
                                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                                 {QStringLiteral("CODIGO_CEST_ATUAL"), QStringLiteral("Código CEST"), 80},
                                 {QStringLiteral("CODIGO_CEST_SUGERIDO"), QStringLiteral("CEST Sugerido"), 90}});
    Q_Cest->setObjectName(QStringLiteral("Q_Cest"));
    Grid_Cest = tickGrid(Panel_Client, QStringLiteral("Grid_Cest"), Q_Cest);
    body->addWidget(Grid_Cest, 1);
    auto *rodape = new QHBoxLayout;
    B_CestSugerido = botao(Panel_Client, QStringLiteral("B_CestSugerido"), QStringLiteral("CEST Sugerido..."));
    B_MarcarTodas = botao(Panel_Client, QStringLiteral("B_MarcarTodas"), QStringLiteral("Marcar todas"));
    B_DesmarcarTodas = botao(Panel_Client, QStringLiteral("B_DesmarcarTodas"), QStringLiteral("Desmarcar todas"));
    B_Inverter = botao(Panel_Client, QStringLiteral("B_Inverter"), QStringLiteral("Inverter"));
    ProgressBar1 = new QProgressBar(Panel_Client);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Panel_Aguarde = new QLabel(QStringLiteral("Aguarde!! "), Panel_Client);
    Panel_Aguarde->setObjectName(QStringLiteral("Panel_Aguarde"));
    Panel_Aguarde->setVisible(false);
    // The footer holds, left to right, the lookup button, the three marking buttons, the progress
    // bar and the waiting label.
    for (QWidget *w : std::initializer_list<QWidget *>{B_CestSugerido, B_MarcarTodas, B_DesmarcarTodas, B_Inverter,
                                                       ProgressBar1, Panel_Aguarde})
        rodape->addWidget(w);
    body->addLayout(rodape);
    connect(B_CestSugerido, &QToolButton::clicked, this, kernel::guard([this] { EscolheCest(); }));
    connect(B_MarcarTodas, &QToolButton::clicked, this, kernel::guard([this] { Marca(1); }));
    connect(B_DesmarcarTodas, &QToolButton::clicked, this, kernel::guard([this] { Marca(0); }));
    connect(B_Inverter, &QToolButton::clicked, this, kernel::guard([this] { Marca(-1); }));
    // Aplicar stays disabled until Carrega finds at least one row.
    B_Aplicar->setEnabled(false);
    resize(900, 560);
}

TF_Classificacao_Fiscal_CEST::~TF_Classificacao_Fiscal_CEST() = default;

void TF_Classificacao_Fiscal_CEST::showEvent(QShowEvent *e) {
    TFilter5::showEvent(e);
    // Only the first showing loads: a return from the lookup keeps the ticks and suggestions.
    if (e->spontaneous() || carregado_)
        return;
    // The flag is set before loading, so a load that fails is not retried on a later show.
    carregado_ = true;
    kernel::guarded([this] {
        if (!Carrega()) {
            kernel::Messages::information(QStringLiteral("Não encontrado NCM com CEST divergente!"));
            // The reject is queued so that showEvent and the message finish before the window
            // closes. The qualified call runs TFilter5's reject directly, not an override.
            QMetaObject::invokeMethod(
                this, [this] { TFilter5::reject(); }, Qt::QueuedConnection);
        }
    });
}

bool TF_Classificacao_Fiscal_CEST::Carrega() {
    // Aplicar is disabled while loading, so it cannot act on a list that is half filled.
    B_Aplicar->setEnabled(false);
    Panel_Aguarde->setVisible(true);
    // Esconde hides the waiting label when Carrega leaves, whether the load returns or throws.
    struct Esconde {
        QLabel *l;
        ~Esconde() { l->setVisible(false); }
    } esconde{Panel_Aguarde};
    // Lets the label paint before the blocking load, without handling clicks or keys in the
    // meantime.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitCursor espera;
    Q_Cest->load(conexao(), kDivergentes,
                 {{QStringLiteral("p_codigo_ncm"), QStringLiteral("0")}, {QStringLiteral("p_listar_todos"), 0}});
    // Example: zero rows leave Aplicar disabled and return false, and showEvent then announces
    // that nothing diverges and closes. After an apply, Recarrega calls Carrega again; an empty
    // result there just leaves an empty list and a disabled button, with no message.
    B_Aplicar->setEnabled(Q_Cest->rows() > 0);
    if (Q_Cest->rows() > 0)
        Grid_Cest->selectRow(0);
    return Q_Cest->rows() > 0;
}

void TF_Classificacao_Fiscal_CEST::Marca(int como) {
    // TickProgress receives the bar, the label, the grid, the three marking buttons and the row
    // count for the length of the loop.
    TickProgress progresso(ProgressBar1, Panel_Aguarde, {Grid_Cest, B_MarcarTodas, B_DesmarcarTodas, B_Inverter},
                           Q_Cest->rows());
    for (int row = 0; row < Q_Cest->rows(); ++row) {
        // Example with ticks [yes, no]: como -1 gives [no, yes], and como 1 gives [yes, yes]. Any
        // value that is neither 1 nor negative, such as 0 or 2, unticks every row.
        const bool marcado = como < 0 ? !Q_Cest->ticked(row) : como == 1;
        // Only rows whose tick actually changes are written.
        if (marcado != Q_Cest->ticked(row))
            Q_Cest->setTicked(row, marcado);
        progresso.step();
    }
}

void TF_Classificacao_Fiscal_CEST::EscolheCest() {
    const QModelIndex atual = Grid_Cest->currentIndex();
    // Without a current row there is no NCM to filter by, so no lookup runs.
    if (!atual.isValid())
        return;
    const QVariant cest = runLookup(cestPermitido(Q_Cest->value(atual.row(), QStringLiteral("CODIGO_NCM"))),
                                    *semRegistro_, B_CestSugerido);
    // The row current when the lookup closes takes a chosen code.
    const QModelIndex depois = Grid_Cest->currentIndex();
    // A null or blank result leaves the suggestion unchanged. A chosen code is stored trimmed, in
    // the row that is current after the lookup closes.
    if (!cest.isNull() && !cest.toString().trimmed().isEmpty() && depois.isValid())
        Q_Cest->setValue(depois.row(), QStringLiteral("CODIGO_CEST_SUGERIDO"), cest.toString().trimmed());
}

void TF_Classificacao_Fiscal_CEST::AplicarClick() {
    // The isEnabled check stops the apply when no rows were loaded. Any answer other than Yes also
    // stops it.
    if (!B_Aplicar->isEnabled() ||
        kernel::Messages::question(QStringLiteral("Deseja Aplicar as Correções dos registros?")) != kernel::MB_Yes)
        return;
    // Recarrega resets the bar and reloads the list whenever AplicarClick leaves after the
    // question, on success or while an error propagates. Its own errors are caught by
    // kernel::guarded, so none leaves the destructor during unwinding.
    struct Recarrega {
        TF_Classificacao_Fiscal_CEST *w;
        ~Recarrega() {
            w->ProgressBar1->setValue(0);
            kernel::guarded([this] { w->Carrega(); });
        }
    } recarrega{this};
    db::Connection &c = conexao();
    // qMax keeps the range at least 0..1, because a 0..0 range would turn an empty list's bar into
    // a busy indicator.
    ProgressBar1->setRange(0, qMax(Q_Cest->rows(), 1));
    ProgressBar1->setValue(0);
    try {
        for (int row = 0; row < Q_Cest->rows(); ++row) {
            // Example: with 4 rows the bar moves to 1, 2, 3 and 4 of 4. Skipped rows count too.
            ProgressBar1->setValue(row + 1);
            const QString sugerido = Q_Cest->value(row, QStringLiteral("CODIGO_CEST_SUGERIDO")).toString().trimmed();
            // A row without a suggestion keeps its CEST, ticked or not.
            if (!Q_Cest->ticked(row) || sugerido.isEmpty())
                continue;
            // Replication mode ends with the transaction, whatever happens.
            db::Transaction t(c);
            // Each applied row commits alone. If the third applied row fails, the rows already
            // committed stay written and the loop stops at the failure.
            c.exec(QStringLiteral("SELECT /*PRG # 1955*/ kavro.pkg_rpl__enable_replication_mode()"));
            c.exec(QStringLiteral("UPDATE /*PRG # 1955*/ kavro_fis.classificacao_fiscal SET codigo_cest ="
                                  " CAST(:cest AS varchar) WHERE id_classificacao_fiscal = CAST(:id AS integer)"),
                   {{QStringLiteral("cest"), sugerido},
                    {QStringLiteral("id"), Q_Cest->value(row, QStringLiteral("ID_CLASSIFICACAO_FISCAL"))}});
            c.exec(QStringLiteral("SELECT /*PRG # 1955*/ kavro.pkg_rpl__disable_replication_mode()"));
            t.commit();
        }
    } catch (const kernel::Abort &) {
        throw;
    } catch (...) {
        kernel::Messages::warning(
            QStringLiteral("Erro ao efetuaar correções! Aguarde uns Minutos para Atualização dos Dados"));
        throw;
    }
    kernel::Messages::information(QStringLiteral("Processo Concluido! Aguarde uns Minutos para Atualização dos Dados"));
}

} // namespace tax
