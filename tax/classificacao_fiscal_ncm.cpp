/*
 * Builds a two-page window of tick lists, fills it from the fiscal service and the database, and
 * applies the rows the user marks. The first showing runs Baixa, which stores the service's NCMs
 * in the local copy, and then AbreListas, which loads both lists. PageControl1's current index is
 * state that listaAtual, gradeAtual, atualizaBotoes, Marca and AplicarClick all read, so every
 * action works on the page in view. On the expired page, the lookup or the typed key writes the
 * suggested classification into hidden fields of the current row, and aplicaExpirados later reads
 * those fields. After any attempt to apply, both lists are loaded again.
 */
#include "tax/classificacao_fiscal_ncm.h"

#include "tax/classificacao_fiscal_ncm_download.h"
#include "tax/classificacao_fiscal_ncm_sql.h"

#include "db/connection.h"
#include "db/result.h"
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

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tax {

using namespace framework;

namespace {

// Every query in this window runs on the module database's connection, which is fetched at each
// call instead of being kept in the window.
db::Connection &conexao() {
    return kernel::moduleDatabase()->connection();
}

// Shown when a correction fails with anything other than kernel::Abort; the error is then thrown
// again.
const QString kFalha = QStringLiteral("Erro ao efetuar correções! Aguarde uns Minutos para Atualização dos Dados");
const QString kConcluido = QStringLiteral("Processo de atualização concluído com sucesso!");
// Shown by aplicaSugestao when the chosen classification's fifth column (index 4) is not null.
const QString kExpirada =
    QStringLiteral("Não é possível gravar porque a Classificação Fiscal escolhida possui  NCM com "
                   "vigência expirada! Por favor, efetue a correção para prosseguir.");

// The classifications still in force, by words of their description; the key is taken.
Lookup classificacaoVigente() {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral(
        "SELECT id_classificacao_fiscal \"Chave\", codigo_classificacao \"Código\","
        " substr(descricao, 1, 240) \"Descrição\", codigo_ncm \"NCM\" FROM kavro_fis.classificacao_fiscal"
        " WHERE (fim_vigencia IS NULL OR fim_vigencia >= current_date) AND upper(descricao) LIKE :wordsearch"
        " ORDER BY descricao, id_classificacao_fiscal");
    l.resultField = 1;
    l.wordSearch = true;
    return l;
}

// The button is parented to its page or panel, so Qt deletes it together with the window.
QToolButton *botao(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    return b;
}

} // namespace

// servico is filled here, before any showing, because the download only starts in showEvent; a
// caller can still replace it between construction and show.
TF_Classificacao_Fiscal_Atualiza_NCM::TF_Classificacao_Fiscal_Atualiza_NCM(QWidget *parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("F_Classificacao_Fiscal_Atualiza_NCM"));
    setWindowTitle(QStringLiteral("Códigos NCM Divergentes"));
    setProgramTag(this, QStringLiteral("/*PRG # 1921*/"));
    servico = integration::FiscalServiceSettings::fromEnvironment();
    semRegistro_ = new Dataset(this);
    // B_OK is hidden and disabled, so the window acts only through Aplicar and through B_Cancela,
    // renamed Sair, which goes to reject.
    setToolButtonVisible(B_OK, false);
    B_OK->setEnabled(false);
    B_Cancela->setText(QStringLiteral("&Sair"));
    B_Aplicar = addToolButton(ToolBar1, QStringLiteral("B_Aplicar"), QStringLiteral("&Aplicar Correção"), {});
    connect(B_Aplicar, &QToolButton::clicked, this, kernel::guard([this] { AplicarClick(); }));

    auto *body = new QVBoxLayout(Panel_Client);
    PageControl1 = new QTabWidget(Panel_Client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TS_Divergentes = new QWidget(PageControl1);
    TS_Divergentes->setObjectName(QStringLiteral("TS_Divergentes"));
    // Each entry gives a field, a caption and a width; aplicaDivergencias also reads fields of the
    // loaded rows that have no column here, such as ID_CLASSIFICACAO_FISCAL and INICIO_SERVICO.
    Q_Divergentes =
        new TickList(this, {{QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"), QStringLiteral("Código"), 70},
                            {QStringLiteral("DESC_CLASSIFICACAO_FISCAL"), QStringLiteral("Classificação"), 220},
                            {QStringLiteral("DESC_NCM"), QStringLiteral("Descrição"), 260},
                            {QStringLiteral("NCM_FORMATADO"), QStringLiteral("NCM"), 90},
                            {QStringLiteral("INICIO_VIGENCIA"), QStringLiteral("Vigência Ínicio"), 90},
                            {QStringLiteral("FIM_VIGENCIA"), QStringLiteral("Vigência Fim"), 90},
                            {QStringLiteral("OPERACAO"), QStringLiteral("Operação"), 80}});
    Q_Divergentes->setObjectName(QStringLiteral("Q_Divergentes"));
    Grid_Divergentes = tickGrid(TS_Divergentes, QStringLiteral("Grid_Divergentes"), Q_Divergentes);
    auto *pagina1 = new QVBoxLayout(TS_Divergentes);
    pagina1->addWidget(Grid_Divergentes);
    PageControl1->addTab(TS_Divergentes, QStringLiteral("Códigos NCM Divergentes"));

    TS_Expirados = new QWidget(PageControl1);
    TS_Expirados->setObjectName(QStringLiteral("TS_Expirados"));
    // CODIGO_PRODUTO and CODIGO_MATERIAL are read by aplicaExpirados without being shown, and
    // aplicaSugestao also writes CODIGO_CLASSIFICACAO_SUGERIDO.
    Q_Expirados =
        new TickList(this, {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
                            {QStringLiteral("DESC_PRODUTO_MATERIAL"), QStringLiteral("Descrição"), 220},
                            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70},
                            {QStringLiteral("NCM_ATUAL"), QStringLiteral("NCM Atual"), 90},
                            {QStringLiteral("FIM_VIGENCIA_ATUAL"), QStringLiteral("Data Fim Vigência"), 90},
                            {QStringLiteral("ID_CLASSIFICACAO_SUGERIDO"), QStringLiteral("Classificação Fiscal"), 90},
                            {QStringLiteral("DESC_CLASSIFICACAO_SUGERIDO"), QStringLiteral("Descrição"), 220},
                            {QStringLiteral("NCM_SUGERIDO"), QStringLiteral("NCM"), 90}});
    Q_Expirados->setObjectName(QStringLiteral("Q_Expirados"));
    Grid_Expirados = tickGrid(TS_Expirados, QStringLiteral("Grid_Expirados"), Q_Expirados);
    auto *pagina2 = new QVBoxLayout(TS_Expirados);
    pagina2->addWidget(Grid_Expirados);
    auto *sugestao = new QHBoxLayout;
    sugestao->addWidget(new QLabel(QStringLiteral("NCM Surgerido - Classificação Fiscal"), TS_Expirados));
    Edit_ClassificacaoSugerida = new QLineEdit(TS_Expirados);
    Edit_ClassificacaoSugerida->setObjectName(QStringLiteral("Edit_ClassificacaoSugerida"));
    sugestao->addWidget(Edit_ClassificacaoSugerida);
    B_ClassificacaoSugerida = botao(TS_Expirados, QStringLiteral("B_ClassificacaoSugerida"), QStringLiteral("..."));
    sugestao->addWidget(B_ClassificacaoSugerida);
    sugestao->addStretch();
    pagina2->addLayout(sugestao);
    PageControl1->addTab(TS_Expirados, QStringLiteral("Materiais e Produtos com a vigência do NCM expirada"));
    // The suggestion can come from the lookup button or from a key typed in the box; both end in
    // aplicaSugestao for the current row.
    connect(B_ClassificacaoSugerida, &QToolButton::clicked, this, kernel::guard([this] { EscolheSugestao(); }));
    connect(Edit_ClassificacaoSugerida, &QLineEdit::editingFinished, this,
            kernel::guard([this] { SugestaoDigitada(); }));
    body->addWidget(PageControl1, 1);

    auto *rodape = new QHBoxLayout;
    B_MarcarTodas = botao(Panel_Client, QStringLiteral("B_MarcarTodas"), QStringLiteral("Marcar todas"));
    B_DesmarcarTodas = botao(Panel_Client, QStringLiteral("B_DesmarcarTodas"), QStringLiteral("Desmarcar todas"));
    B_Inverter = botao(Panel_Client, QStringLiteral("B_Inverter"), QStringLiteral("Inverter"));
    // The bar and the Aguarde label are shared: Marca drives them through TickProgress, and the
    // two apply loops set the bar's range and value directly.
    ProgressBar1 = new QProgressBar(Panel_Client);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Panel_Aguarde = new QLabel(QStringLiteral("Aguarde!! "), Panel_Client);
    Panel_Aguarde->setObjectName(QStringLiteral("Panel_Aguarde"));
    Panel_Aguarde->setVisible(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{B_MarcarTodas, B_DesmarcarTodas, B_Inverter, ProgressBar1, Panel_Aguarde})
        rodape->addWidget(w);
    body->addLayout(rodape);
    connect(B_MarcarTodas, &QToolButton::clicked, this, kernel::guard([this] { Marca(1); }));
    connect(B_DesmarcarTodas, &QToolButton::clicked, this, kernel::guard([this] { Marca(0); }));
    connect(B_Inverter, &QToolButton::clicked, this, kernel::guard([this] { Marca(-1); }));
    // Aplicar acts on the page in view, so its enabled state is recomputed on every tab change.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { atualizaBotoes(); });
    PageControl1->setCurrentIndex(0);
    // Keeps Aplicar in step with the current page's row count from the start.
    atualizaBotoes();
    resize(980, 600);
}

TF_Classificacao_Fiscal_Atualiza_NCM::~TF_Classificacao_Fiscal_Atualiza_NCM() = default;

void TF_Classificacao_Fiscal_Atualiza_NCM::showEvent(QShowEvent *e) {
    TFilter5::showEvent(e);
    // Only the first showing downloads: a return from the window's own dialogs keeps the marks and
    // suggestions of the loaded lists.
    if (e->spontaneous() || baixado_)
        return;
    // The flag is set before the download, so a download that fails is not retried on a later
    // showing.
    baixado_ = true;
    // Both the download and the list loading start with the divergences page in view.
    PageControl1->setCurrentIndex(0);
    kernel::guarded([this] { Baixa(); });
    kernel::guarded([this] { AbreListas(); });
}

void TF_Classificacao_Fiscal_Atualiza_NCM::Baixa() {
    // The wait cursor lasts for the whole request and write done by baixaNcmServico.
    WaitCursor espera;
    baixaNcmServico(conexao(), servico);
}

void TF_Classificacao_Fiscal_Atualiza_NCM::AbreListas() {
    WaitCursor espera;
    // Both lists are loaded again with no parameters, which replaces their rows; atualizaBotoes
    // then follows the new count.
    Q_Divergentes->load(conexao(), sqlNcmDivergentes(), {});
    Q_Expirados->load(conexao(), sqlNcmExpirados(), {});
    atualizaBotoes();
}

TickList *TF_Classificacao_Fiscal_Atualiza_NCM::listaAtual() const {
    // Index 0 is the divergences page and any other index is the expired page; gradeAtual uses the
    // same test, so the list and the grid always match.
    return PageControl1->currentIndex() == 0 ? Q_Divergentes : Q_Expirados;
}

QTableView *TF_Classificacao_Fiscal_Atualiza_NCM::gradeAtual() const {
    return PageControl1->currentIndex() == 0 ? Grid_Divergentes : Grid_Expirados;
}

void TF_Classificacao_Fiscal_Atualiza_NCM::atualizaBotoes() {
    // An empty page disables Aplicar; AplicarClick repeats this test.
    B_Aplicar->setEnabled(listaAtual()->rows() > 0);
}

void TF_Classificacao_Fiscal_Atualiza_NCM::Marca(int como) {
    TickList *lista = listaAtual();
    // Progress is counted in rows, one step per row whether its mark changes or not.
    TickProgress progresso(ProgressBar1, Panel_Aguarde, {gradeAtual(), B_MarcarTodas, B_DesmarcarTodas, B_Inverter},
                           lista->rows());
    for (int row = 0; row < lista->rows(); ++row) {
        // A negative como flips each row, 1 marks it, and any other value unmarks it; for example,
        // como = -1 on a marked row gives false.
        const bool marcado = como < 0 ? !lista->ticked(row) : como == 1;
        // Only rows whose mark actually changes are written.
        if (marcado != lista->ticked(row))
            lista->setTicked(row, marcado);
        progresso.step();
    }
}

void TF_Classificacao_Fiscal_Atualiza_NCM::AplicarClick() {
    // Returns without acting when the button is disabled, that is, when the current page has no
    // rows.
    if (!B_Aplicar->isEnabled())
        return;
    if (listaAtual()->tickedRows().isEmpty()) {
        kernel::Messages::warning(QStringLiteral("Nenhum Registro Selecionado para fazer a Correção!"));
        return;
    }
    // The page is fixed once, before the question, so both the wording and the routine chosen
    // refer to the same list.
    const bool divergencias = PageControl1->currentIndex() == 0;
    const QString pergunta =
        divergencias
            ? QStringLiteral("Deseja aplicar a correção do NCM no Cadastro de Classificação Fiscal para todos "
                             "os Códigos selecionados?")
            : QStringLiteral("Deseja aplicar a correção do NCM dos Materiais, Serviços e Produtos selecionados?");
    if (kernel::Messages::question(pergunta) != kernel::MB_Yes)
        return;
    // Its destructor runs on every exit after the user says yes, whether on success, Abort or
    // another error: it resets the bar and reloads both lists, so applied rows leave the lists. On
    // success this happens after the information message and the switch to page 2.
    struct Reabre {
        TF_Classificacao_Fiscal_Atualiza_NCM *w;
        ~Reabre() {
            w->ProgressBar1->setValue(0);
            kernel::guarded([this] { w->AbreListas(); });
        }
    } reabre{this};
    try {
        if (divergencias)
            aplicaDivergencias();
        else
            aplicaExpirados();
    } catch (const kernel::Abort &) {
        throw;
    } catch (...) {
        kernel::Messages::warning(kFalha);
        throw;
    }
    kernel::Messages::information(kConcluido);
    // After a success the window always moves to the expired page, even when the correction was
    // made there.
    PageControl1->setCurrentIndex(1);
}

// Applies the marked divergences in list order, one transaction per row, and moves the bar forward
// only after each commit.
void TF_Classificacao_Fiscal_Atualiza_NCM::aplicaDivergencias() {
    db::Connection &c = conexao();
    const QList<int> marcadas = Q_Divergentes->tickedRows();
    ProgressBar1->setRange(0, int(marcadas.size()));
    ProgressBar1->setValue(0);
    for (int row : marcadas) {
        // Reads a named field of the loaded row, including fields that have no column in the grid.
        const auto v = [this, row](const char *coluna) { return Q_Divergentes->value(row, QLatin1String(coluna)); };
        const QString operacao = v("OPERACAO").toString();
        // Each correction by itself: the rows before a failure stay applied.
        db::Transaction t(c);
        if (operacao.startsWith(u'A'))
            c.exec(QStringLiteral("SELECT /*PRG # 1921*/ kavro_fis.pkg_classificacao_fiscal__atualiza_ncm("
                                  "CAST(:p_id_classificacao_fiscal AS integer), CAST(:p_inicio_vigencia AS timestamp),"
                                  " CAST(:p_fim_vigencia AS timestamp))"),
                   {{QStringLiteral("p_id_classificacao_fiscal"), v("ID_CLASSIFICACAO_FISCAL")},
                    {QStringLiteral("p_inicio_vigencia"), v("INICIO_SERVICO")},
                    {QStringLiteral("p_fim_vigencia"), v("FIM_SERVICO")}});
        else if (operacao.startsWith(u'I'))
            c.exec(QStringLiteral("SELECT /*PRG # 1921*/ kavro_fis.pkg_classificacao_fiscal__incluir_ncm("
                                  "CAST(:p_desc_ncm AS varchar), CAST(:p_igual_codigo AS integer),"
                                  " CAST(:p_codigo_classificacao AS varchar), CAST(:p_ncm AS varchar),"
                                  " CAST(:p_ncm_formatado AS varchar), CAST(:p_formatar AS integer),"
                                  " CAST(:p_inicio_vigencia AS timestamp), CAST(:p_fim_vigencia AS timestamp),"
                                  " CAST(:p_cst_pis AS varchar), CAST(:p_aliquota_pis AS numeric),"
                                  " CAST(:p_aliquota_cofins AS numeric))"),
                   {{QStringLiteral("p_desc_ncm"), v("DESC_NCM")},
                    {QStringLiteral("p_igual_codigo"), v("IGUAL")},
                    {QStringLiteral("p_codigo_classificacao"), v("CODIGO_CLASSIFICACAO")},
                    {QStringLiteral("p_ncm"), v("NCM")},
                    {QStringLiteral("p_ncm_formatado"), v("NCM_FORMATADO")},
                    {QStringLiteral("p_formatar"), v("FORMATAR")},
                    {QStringLiteral("p_inicio_vigencia"), v("INICIO_SERVICO")},
                    {QStringLiteral("p_fim_vigencia"), v("FIM_SERVICO")},
                    {QStringLiteral("p_cst_pis"), v("CST_PIS")},
                    {QStringLiteral("p_aliquota_pis"), v("ALIQUOTA_PIS")},
                    {QStringLiteral("p_aliquota_cofins"), v("ALIQUOTA_COFINS")}});
        t.commit();
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    }
}

// Moves each marked expired item to its suggested classification, one transaction per item.
void TF_Classificacao_Fiscal_Atualiza_NCM::aplicaExpirados() {
    db::Connection &c = conexao();
    const QList<int> marcadas = Q_Expirados->tickedRows();
    ProgressBar1->setRange(0, int(marcadas.size()));
    ProgressBar1->setValue(0);
    for (int row : marcadas) {
        const auto v = [this, row](const char *coluna) { return Q_Expirados->value(row, QLatin1String(coluna)); };
        // The bar moves forward before the skip test, so rows that are skipped still count toward
        // the marked total.
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // toInt gives 0 for a null or missing key, so a row with no suggestion is skipped the same
        // way as one with a key of 0 or less.
        if (v("ID_CLASSIFICACAO_SUGERIDO").toInt() <= 0)
            continue; // marked without a suggestion: left as it is
        // Replication mode is a setting of this transaction: it ends with it, whatever happens.
        // Key and NCM text move together, product and material all or nothing.
        db::Transaction t(c);
        c.exec(QStringLiteral("SELECT /*PRG # 1921*/ kavro.pkg_rpl__enable_replication_mode()"));
        const db::Params valores{{QStringLiteral("id"), v("ID_CLASSIFICACAO_SUGERIDO")},
                                 {QStringLiteral("ncm"), v("NCM_SUGERIDO")},
                                 {QStringLiteral("produto"), v("CODIGO_PRODUTO")},
                                 {QStringLiteral("material"), v("CODIGO_MATERIAL")}};
        // The product is updated only when the row has a product code. The material update always
        // runs, but with a null CODIGO_MATERIAL its WHERE clause compares with null and matches no
        // row.
        if (!v("CODIGO_PRODUTO").toString().isEmpty())
            c.exec(QStringLiteral("UPDATE /*PRG # 1921*/ kavro_ven.produto SET id_classificacao_fiscal ="
                                  " CAST(:id AS integer), classificacao_fiscal = CAST(:ncm AS varchar)"
                                  " WHERE codigo_produto = CAST(:produto AS varchar)"),
                   valores);
        // The ncm column is rewritten only when it already holds a value; a null ncm stays null.
        c.exec(QStringLiteral("UPDATE /*PRG # 1921*/ kavro_mat.material SET id_classificacao_fiscal ="
                              " CAST(:id AS integer), classificacao_fiscal = CAST(:ncm AS varchar),"
                              " ncm = CASE WHEN ncm IS NULL THEN NULL ELSE CAST(:ncm AS varchar) END"
                              " WHERE codigo_material = CAST(:material AS integer)"),
               valores);
        c.exec(QStringLiteral("SELECT /*PRG # 1921*/ kavro.pkg_rpl__disable_replication_mode()"));
        t.commit();
    }
}

// Validates a classification key with sqlClassificacaoSugerida and writes columns 0 to 3 of its
// first row into the row's suggestion fields. It returns true only when the row was changed; a key
// that is not found or a classification with a non-null column 4 leaves the row as it was.
bool TF_Classificacao_Fiscal_Atualiza_NCM::aplicaSugestao(int row, const QVariant &chave) {
    const db::Result r = conexao().exec(sqlClassificacaoSugerida(), {{QStringLiteral("chave"), chave}});
    if (r.rows() == 0) {
        kernel::Messages::warning(QStringLiteral("Classificação Fiscal %1 não encontrada.").arg(chave.toString()));
        return false;
    }
    if (!r.isNull(0, 4)) {
        kernel::Messages::warning(kExpirada);
        return false;
    }
    Q_Expirados->setValue(row, QStringLiteral("ID_CLASSIFICACAO_SUGERIDO"), r.value(0, 0));
    Q_Expirados->setValue(row, QStringLiteral("CODIGO_CLASSIFICACAO_SUGERIDO"), r.value(0, 1));
    Q_Expirados->setValue(row, QStringLiteral("DESC_CLASSIFICACAO_SUGERIDO"), r.value(0, 2));
    Q_Expirados->setValue(row, QStringLiteral("NCM_SUGERIDO"), r.value(0, 3));
    return true;
}

void TF_Classificacao_Fiscal_Atualiza_NCM::EscolheSugestao() {
    // The row current when the lookup closes takes the result.
    if (Q_Expirados->rows() == 0)
        return;
    // The row is read only after the lookup closes, so a row the user selects while the lookup is
    // open is the one that receives the result.
    const QVariant chave = runLookup(classificacaoVigente(), *semRegistro_, B_ClassificacaoSugerida);
    const int row = Grid_Expirados->currentIndex().isValid() ? Grid_Expirados->currentIndex().row() : 0;
    // A cancelled lookup or an empty key changes nothing, not even the edit box.
    if (chave.isNull() || chave.toString().isEmpty())
        return;
    // The box shows the key only after the suggestion has been accepted.
    if (aplicaSugestao(row, chave))
        Edit_ClassificacaoSugerida->setText(chave.toString());
}

void TF_Classificacao_Fiscal_Atualiza_NCM::SugestaoDigitada() {
    // The text is trimmed, so " 12 " is handled as "12" in both the number test and the comparison
    // below.
    const QString chave = Edit_ClassificacaoSugerida->text().trimmed();
    if (chave.isEmpty() || Q_Expirados->rows() == 0)
        return;
    bool numero = false;
    chave.toInt(&numero);
    // A key that is not a whole number, such as "12a", gets the not-found message without any
    // query.
    if (!numero) {
        kernel::Messages::warning(QStringLiteral("Classificação Fiscal %1 não encontrada.").arg(chave));
        return;
    }
    const int row = Grid_Expirados->currentIndex().isValid() ? Grid_Expirados->currentIndex().row() : 0;
    // A key the row already holds is not looked up and checked again.
    if (Q_Expirados->value(row, QStringLiteral("ID_CLASSIFICACAO_SUGERIDO")).toString() == chave)
        return;
    aplicaSugestao(row, chave);
}

void TF_Classificacao_Fiscal_Atualiza_NCM::reject() {
    // The question is asked only while either list still has rows; any answer other than yes keeps
    // the window open.
    if ((Q_Divergentes->rows() > 0 || Q_Expirados->rows() > 0) &&
        kernel::Messages::question(
            QStringLiteral("Ainda existem registros pra serem corrigidos! Deseja sair mesmo assim?")) != kernel::MB_Yes)
        return;
    TFilter5::reject();
}

} // namespace tax
