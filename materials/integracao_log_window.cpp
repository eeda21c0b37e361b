/*
 * Lists the materials integration log in a grid with filters and shows the selected attempt's sent
 * and returned JSON side by side. A pending attempt can be resent from here. The combos and the
 * typed date and key fields feed named parameters of kLog, and B_PesquisaClick validates the dates
 * before reapplying the filters. Each change of current row or reset of the dataset calls
 * mostraAtual, which refreshes both memos and the resend state. Resending rebuilds the record
 * through the integration layer, publishes it, and then refreshes the log.
 */
#include "materials/integracao_log_window.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/filter_bar.h"
#include "framework/format.h"
#include "framework/forms.h"
#include "integration/publica.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <nlohmann/json.hpp>

namespace materials {

namespace {

// These must equal the IDENTIFICADOR text exactly, because podeReenviar and the I/U choice compare
// against them.
const QString kInclusao = QStringLiteral("INCLUSÃO");
const QString kAlteracao = QStringLiteral("ALTERAÇÃO");

// The log as the window lists it. The date filter compares the attempt's day, read from the
// text "dd/mm/yyyy hh:mm:ss" the log keeps, as yyyymmdd (a malformed text matches no range).
const QString kLog = QStringLiteral(
    "SELECT L.id_integracao_log, R.nome_recurso, L.timestamp_log, L.identificador, L.chave, L.situacao,\n"
    "       CASE L.resolve_integracao WHEN 1 THEN 'Sim' ELSE 'Não' END AS pendente, L.resolve_integracao,\n"
    "       L.id_resolve_integracao, L.json_envio, L.json_retorno, L.mensagem_retorno\n"
    "  FROM kavro_mat.integracao_log L\n"
    "  JOIN kavro_mat.integracao_recurso R ON R.id_integracao_recurso = L.id_integracao_recurso\n"
    " WHERE (CAST(:recurso AS integer) = 0 OR L.id_integracao_recurso = CAST(:recurso AS integer))\n"
    "   AND (CAST(:situacao AS varchar) = '' OR (CAST(:situacao AS varchar) = '*' AND L.resolve_integracao = 1)\n"
    "        OR L.situacao = CAST(:situacao AS varchar))\n"
    "   AND (CAST(:inicio AS varchar) = '' OR substr(L.timestamp_log, 7, 4) || substr(L.timestamp_log, 4, 2)\n"
    "        || substr(L.timestamp_log, 1, 2) >= CAST(:inicio AS varchar))\n"
    "   AND (CAST(:fim AS varchar) = '' OR substr(L.timestamp_log, 7, 4) || substr(L.timestamp_log, 4, 2)\n"
    "        || substr(L.timestamp_log, 1, 2) <= CAST(:fim AS varchar))\n"
    "   AND (CAST(:chave AS varchar) = '' OR L.chave = CAST(:chave AS varchar))\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY id_integracao_log DESC");

// The family of a published group: the group's envelope carries it; else the one family that has
// a group of that code.
QVariant familiaDoGrupo(const QString &jsonEnvio, const QString &codigoGrupo) {
    // Parsed without exceptions, so malformed JSON yields a discarded value and the lookup falls
    // back to the database.
    const nlohmann::json envelope = nlohmann::json::parse(jsonEnvio.toStdString(), nullptr, false);
    // The search is depth-first: an object's own numeric codigo_familia wins over its children,
    // and children are tried in order. For example, {"grupo":{"codigo_familia":7}} gives 7.
    std::function<QVariant(const nlohmann::json &)> procura = [&procura](const nlohmann::json &j) -> QVariant {
        if (j.is_object()) {
            if (const auto it = j.find("codigo_familia"); it != j.end() && it->is_number())
                return it->get<double>();
            for (const auto &item : j)
                if (QVariant v = procura(item); v.isValid())
                    return v;
        } else if (j.is_array()) {
            for (const auto &item : j)
                if (QVariant v = procura(item); v.isValid())
                    return v;
        }
        return {};
    };
    if (!envelope.is_discarded())
        if (QVariant v = procura(envelope); v.isValid())
            return v;
    // LIMIT 2 is enough to tell one family from several: exactly one row is accepted, while zero
    // or two rows fail below.
    const db::Result r = kernel::moduleConnection().exec(
        QStringLiteral("SELECT codigo_familia FROM kavro_mat.grupo WHERE codigo_grupo = CAST(:grupo AS numeric)"
                       " LIMIT 2"),
        {{QStringLiteral("grupo"), codigoGrupo}});
    // Throwing here stops the resend before anything is published.
    if (r.rows() != 1)
        throw kernel::UserError(
            QStringLiteral("A família do grupo %1 não pôde ser identificada; nada foi enviado.").arg(codigoGrupo));
    return r.value(0, 0);
}

// A date typed in a filter as yyyymmdd; empty when nothing was typed.
QString diaDoFiltro(QLineEdit *edit, const QString &nome) {
    // The typed date is turned into yyyyMMdd text, the same form kLog builds from the log text, so
    // a plain string comparison orders the days.
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return QString();
    const std::optional<QDate> date = framework::parseDate(text);
    if (!date) {
        // Focus moves to the bad field before the box is raised, so the user lands there after
        // closing it.
        edit->setFocus();
        throw kernel::MessageError(QStringLiteral("%1 inválida: %2").arg(nome, text), kernel::MsgIcon::Warning,
                                   QStringLiteral(".:: Advertência ::."));
    }
    return date->toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

TF_IntegracaoLog::TF_IntegracaoLog(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_IntegracaoLog"));
    setWindowTitle(QStringLiteral("Log de Integração"));
    resize(980, 640);

    Q_IntegracaoLog = new framework::Dataset(this);
    Q_IntegracaoLog->setObjectName(QStringLiteral("Q_IntegracaoLog"));
    Q_IntegracaoLog->setSql(kLog);
    Q_IntegracaoLog->setKeyFields({QStringLiteral("ID_INTEGRACAO_LOG")});
    // These three parameters start empty, which kLog reads as no restriction.
    for (const char *p : {"inicio", "fim", "chave"})
        Q_IntegracaoLog->setParam(QString::fromLatin1(p), QString());
    MainTable = Q_IntegracaoLog;

    framework::FilterBar *f = addFilterBar(Q_IntegracaoLog);
    f->combo(QStringLiteral("Combo_Recurso"), QStringLiteral("Recurso"), QStringLiteral("recurso"),
             QStringLiteral("SELECT R.id_integracao_recurso, A.nome || ' - ' || R.nome_recurso"
                            " FROM kavro_mat.integracao_recurso R"
                            " JOIN kavro_mat.integracao_api A ON A.id_integracao_api = R.id_integracao_api ORDER BY 2"),
             {{QStringLiteral("<Todos>"), 0}});
    // "<Todas>" binds empty text, meaning no filter; "Pendentes" binds '*', which kLog turns into
    // resolve_integracao = 1 instead of a match on situacao.
    f->combo(QStringLiteral("Combo_Situacao"), QStringLiteral("Situação"), QStringLiteral("situacao"),
             QStringLiteral("SELECT DISTINCT situacao, situacao FROM kavro_mat.integracao_log"
                            " WHERE situacao IS NOT NULL ORDER BY 1"),
             {{QStringLiteral("<Todas>"), QString()}, {QStringLiteral("Pendentes"), QStringLiteral("*")}});

    auto *linha = new QWidget(this);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(4, 0, 4, 0);
    // Each call adds a caption label, bound to its edit as buddy, and a fixed-width edit to the
    // filter row.
    auto edit = [&](const QString &name, const QString &caption, int width) {
        auto *label = new QLabel(caption, linha);
        auto *e = new QLineEdit(linha);
        e->setObjectName(name);
        e->setFixedWidth(width);
        label->setBuddy(e);
        h->addWidget(label);
        h->addWidget(e);
        return e;
    };
    edDataInicial = edit(QStringLiteral("edDataInicial"), QStringLiteral("Data inicial"), 90);
    edDataFinal = edit(QStringLiteral("edDataFinal"), QStringLiteral("Data final"), 90);
    edChave = edit(QStringLiteral("edChave"), QStringLiteral("Chave"), 140);
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), linha);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    h->addWidget(B_Pesquisa);
    h->addStretch(1);
    Body->addWidget(linha);

    DBGrid1 =
        createGrid(QStringLiteral("DBGrid1"), Q_IntegracaoLog,
                   {{QStringLiteral("ID_INTEGRACAO_LOG"), QStringLiteral("Código"), 70, Qt::AlignRight},
                    {QStringLiteral("NOME_RECURSO"), QStringLiteral("Recurso"), 110},
                    {QStringLiteral("TIMESTAMP_LOG"), QStringLiteral("Data/Hora"), 130},
                    {QStringLiteral("IDENTIFICADOR"), QStringLiteral("Operação"), 90},
                    {QStringLiteral("CHAVE"), QStringLiteral("Chave"), 90},
                    {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 250},
                    {QStringLiteral("PENDENTE"), QStringLiteral("Pendente"), 70},
                    {QStringLiteral("ID_RESOLVE_INTEGRACAO"), QStringLiteral("Resolvido por"), 90, Qt::AlignRight}});
    // Rows still pending (RESOLVE_INTEGRACAO 1, shown as "Sim") get the inactive-row marking.
    markInactiveRows(DBGrid1, framework::InactiveRows::when(QStringLiteral("RESOLVE_INTEGRACAO"), 1));

    auto *jsons = new QSplitter(Qt::Horizontal, this);
    auto memo = [&](const QString &name) {
        auto *m = new QPlainTextEdit(jsons);
        m->setObjectName(name);
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        m->setFont(mono);
        jsons->addWidget(m);
        return m;
    };
    MemoEnvio = memo(QStringLiteral("MemoEnvio"));
    MemoRetorno = memo(QStringLiteral("MemoRetorno"));
    MemoEnvio->setPlaceholderText(QStringLiteral("JSON enviado"));
    MemoRetorno->setPlaceholderText(QStringLiteral("Retorno"));
    Body->addWidget(jsons);

    B_Reenviar = framework::addToolButton(ToolBar1, QStringLiteral("B_Reenviar"), QStringLiteral("&Reenviar"),
                                          QStringLiteral("Envia outra vez o registro da tentativa pendente"));
    PopupMenu1->addSeparator();
    Reenviar1 = framework::addMenuItem(this, PopupMenu1, QStringLiteral("Reenviar1"), QStringLiteral("&Reenviar"),
                                       QKeySequence(Qt::CTRL | Qt::Key_R), B_Reenviar);
    Permisses1->setVisible(false);

    // Both clicks run through kernel::guard, so a UserError or MessageError from the filters or
    // the resend ends as a message instead of crossing the event loop.
    connect(B_Pesquisa, &QPushButton::clicked, this, kernel::guard([this] { B_PesquisaClick(); }));
    connect(B_Reenviar, &QToolButton::clicked, this, kernel::guard([this] { B_ReenviarClick(); }));
    // A row move and a reopen both refresh the memos and the resend state.
    connect(Q_IntegracaoLog, &framework::Dataset::currentChanged, this, [this] { mostraAtual(); });
    connect(Q_IntegracaoLog, &framework::Dataset::reset, this, [this] { mostraAtual(); });
}

TF_IntegracaoLog::~TF_IntegracaoLog() {
    // The base window closes the log's dataset after this part is gone: its signals must not reach
    // the memo refresh any more.
    QObject::disconnect(Q_IntegracaoLog, nullptr, this, nullptr);
}

void TF_IntegracaoLog::FormShow() {
    TF_EntryGrid2::FormShow();
    // The log is written only by the publications.
    for (QToolButton *b : {B_Novo, B_Altera, B_Exclui})
        b->setEnabled(false);
    for (QAction *a : {Novo1, Altera1, Exclui1})
        a->setEnabled(false);
    // Run once more after the buttons are disabled, so resend reflects the row that is current
    // when the window appears.
    mostraAtual();
}

QString TF_IntegracaoLog::formatted(const QString &text) {
    // Only an object or an array is reindented by two spaces, with its key order kept; plain text,
    // numbers and malformed JSON come back unchanged. Invalid UTF-8 is replaced rather than thrown
    // in dump.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (j.is_discarded() || !(j.is_object() || j.is_array()))
        return text;
    return QString::fromStdString(j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Resend needs a current row that is pending, an insert or update operation, and one of the three
// resources; a deletion never qualifies.
bool TF_IntegracaoLog::podeReenviar() const {
    const framework::Dataset &q = *Q_IntegracaoLog;
    if (!q.isOpen() || q.currentRow() < 0)
        return false;
    const QString recurso = q.value(QStringLiteral("NOME_RECURSO")).toString();
    const QString operacao = q.value(QStringLiteral("IDENTIFICADOR")).toString();
    return q.value(QStringLiteral("RESOLVE_INTEGRACAO")).toInt() == 1 &&
           (operacao == kInclusao || operacao == kAlteracao) &&
           (recurso == QLatin1String("Produtos") || recurso == QLatin1String("Familia") ||
            recurso == QLatin1String("Grupos"));
}

void TF_IntegracaoLog::mostraAtual() {
    const framework::Dataset &q = *Q_IntegracaoLog;
    const bool linha = q.isOpen() && q.currentRow() >= 0;
    MemoEnvio->setPlainText(linha ? formatted(q.value(QStringLiteral("JSON_ENVIO")).toString()) : QString());
    QString retorno = linha ? q.value(QStringLiteral("JSON_RETORNO")).toString() : QString();
    // An empty returned JSON falls back to the plain return message, so an attempt that only has
    // text still shows something.
    if (linha && retorno.trimmed().isEmpty())
        retorno = q.value(QStringLiteral("MENSAGEM_RETORNO")).toString();
    MemoRetorno->setPlainText(formatted(retorno));
    B_Reenviar->setEnabled(podeReenviar());
    // The menu item follows the button so both ways of resending agree.
    Reenviar1->setEnabled(B_Reenviar->isEnabled());
}

void TF_IntegracaoLog::B_PesquisaClick() {
    // Both dates are checked before any parameter changes, so a bad final date leaves the previous
    // filter in place.
    const QString inicio = diaDoFiltro(edDataInicial, QStringLiteral("Data inicial"));
    const QString fim = diaDoFiltro(edDataFinal, QStringLiteral("Data final"));
    Q_IntegracaoLog->setParam(QStringLiteral("inicio"), inicio);
    Q_IntegracaoLog->setParam(QStringLiteral("fim"), fim);
    Q_IntegracaoLog->setParam(QStringLiteral("chave"), edChave->text().trimmed());
    framework::WaitCursor wait;
    Filtros->apply();
}

void TF_IntegracaoLog::B_ReenviarClick() {
    // Checked again so the action does nothing for a row that does not qualify, whichever control
    // triggered it.
    if (!podeReenviar())
        return;
    framework::Dataset &q = *Q_IntegracaoLog;
    const QString recurso = q.value(QStringLiteral("NOME_RECURSO")).toString();
    const QString chave = q.value(QStringLiteral("CHAVE")).toString();
    // INCLUSÃO publishes as "I"; ALTERAÇÃO, the only other operation podeReenviar lets through,
    // publishes as "U".
    const QString operacao =
        q.value(QStringLiteral("IDENTIFICADOR")).toString() == kInclusao ? QStringLiteral("I") : QStringLiteral("U");
    integration::Registro registro;
    // Any resource other than Produtos or Familia is Grupos at this point, since only those three
    // pass podeReenviar. A group also needs its family, taken from the sent JSON or looked up.
    if (recurso == QLatin1String("Produtos"))
        registro = integration::produto(chave);
    else if (recurso == QLatin1String("Familia"))
        registro = integration::familia(chave);
    else
        registro = integration::grupo(familiaDoGrupo(q.value(QStringLiteral("JSON_ENVIO")).toString(), chave), chave);
    // A false result means the resource is not configured and nothing was sent; real failures
    // arrive as exceptions.
    bool enviado = false;
    try {
        framework::WaitCursor wait;
        enviado = integration::publica(registro, operacao);
    } catch (...) {
        q.refresh(); // the attempt left its row in the log
        throw;
    }
    // Refreshed before the message, so the grid already holds this attempt's outcome while the box
    // is open.
    q.refresh();
    if (enviado)
        kernel::Messages::information(QStringLiteral("Registro reenviado com sucesso."),
                                      QStringLiteral(".:: Informação ::."));
    else
        kernel::Messages::warning(
            QStringLiteral("O recurso \"%1\" não está configurado para integração: nada foi enviado.").arg(recurso),
            QStringLiteral(".:: Advertência ::."));
}

} // namespace materials
