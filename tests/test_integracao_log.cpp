// The integration log window against a real PostgreSQL and the local webhook receiver: it lists
// the attempts newest first with the pending ones in red, filters them, shows the JSON formatted,
// and resends a pending attempt's record as it is now; a resend whose endpoint is down leaves a
// new pending row and the publication's message, and nothing else.
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "integration/publica.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/integracao_log_window.h"
#include "materials/material_list.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using materials::TF_IntegracaoLog;

// Each slot shares the fixture built once in initTestCase, and Qt Test runs the slots in
// declaration order: listsAttemptsWithPendingInRed and filtersNarrowTheList expect the four
// original rows, so they must come before the two resend tests, which each add a row and resolve a
// pending one.
class TestIntegracaoLog : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Created after db and reset before it in cleanupTestCase, so the session never outlives the
    // database it was opened on.
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<WebhookReceiver> receiver;
    Dialogs dialogs;
    // familia and outraFamilia are the lowest and highest family codes, and grupo is the lowest
    // group of familiaDoGrupo, the lowest family that has any group.
    QString familia, outraFamilia, grupo, familiaDoGrupo;

    QString value(const QString &sql) const { return db->adminValue(sql); }
    // The condition is appended to the query as it stands, so callers pass whole SQL conditions;
    // "true" counts every row.
    int logCount(const QString &where) const {
        return value(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log WHERE ") + where).toInt();
    }
    // A publication as a save runs it, answered by the receiver with `status`.
    void publica(const integration::Registro &registro, int status) {
        HttpAnswer a;
        a.status = status;
        // Only status 200 gets "OK" and a JSON body; any other status gets "Service Unavailable"
        // and an empty body.
        a.reason = status == 200 ? QByteArray("OK") : QByteArray("Service Unavailable");
        a.body = status == 200 ? QByteArray("{\"status\":\"OK\",\"message\":\"Recebido\"}") : QByteArray();
        receiver->answerWith(a);
        // A failed publication may raise UserError, which is swallowed so the fixture can go on;
        // the count checked in initTestCase shows that each call leaves a log row either way.
        try {
            integration::publica(registro, QStringLiteral("U"));
        } catch (const kernel::UserError &) {
        }
    }
    // The log rows the window lists, by their key column.
    static QStringList column(const TF_IntegracaoLog &w, const QString &field) {
        framework::Dataset &q = *w.Q_IntegracaoLog;
        // Fetch everything first so recordCount covers all rows and not just those read so far.
        q.fetchAll();
        QStringList out;
        const int f = q.field(field).index();
        // Reads by row index instead of scrolling, so the dataset's current record is not moved;
        // resendPublishesTheCurrentRecord relies on this when it checks the current row after
        // calling column.
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.rowValue(r, f).toString();
        return out;
    }
    static void moveTo(TF_IntegracaoLog &w, const QString &id) {
        // Locating changes the current record, and with it the memos and the enabled state of the
        // buttons.
        QVERIFY(w.Q_IntegracaoLog->locate(QStringLiteral("ID_INTEGRACAO_LOG"), id));
    }
    static void choose(QWidget *w, const char *combo, const QString &caption) {
        auto *c = child<QComboBox>(w, combo);
        const int i = c->findText(caption);
        QVERIFY2(i >= 0, qPrintable(caption));
        c->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt only emits on user interaction,
        // so it is emitted here by hand to run the window's handler.
        Q_EMIT c->activated(i);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("integracao_log"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        receiver = std::make_unique<WebhookReceiver>(*db);
        familia = value(QStringLiteral("SELECT min(codigo_familia) FROM kavro_mat.familia"));
        outraFamilia = value(QStringLiteral("SELECT max(codigo_familia) FROM kavro_mat.familia"));
        // Needs at least two families in the database, otherwise min and max would be the same
        // code.
        QVERIFY(familia != outraFamilia);
        familiaDoGrupo =
            value(QStringLiteral("SELECT codigo_familia FROM kavro_mat.grupo ORDER BY 1, codigo_grupo LIMIT 1"));
        grupo = value(QStringLiteral("SELECT min(codigo_grupo) FROM kavro_mat.grupo WHERE codigo_familia = %1")
                          .arg(familiaDoGrupo));
        // Empties the log so the counts below are exactly the rows written here.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.integracao_log"));
        // Two failed attempts of a family (the second resolves the first), one of a group, one that
        // went through.
        publica(integration::familia(familia), 503);
        // Trace: row 1 is familia 503 (pending), row 2 is familia 503 (pending, resolves row 1),
        // row 3 is grupo 503 (pending), row 4 is outraFamilia 200; so two rows still have
        // resolve_integracao = 1.
        publica(integration::familia(familia), 503);
        publica(integration::grupo(familiaDoGrupo, grupo), 503);
        publica(integration::familia(outraFamilia), 200);
        QCOMPARE(logCount(QStringLiteral("true")), 4);
        QCOMPARE(logCount(QStringLiteral("resolve_integracao = 1")), 2);
    }
    void cleanupTestCase() {
        // Torn down in reverse order of creation.
        receiver.reset();
        session.reset();
        db.reset();
    }
    void init() {
        // Runs before each slot, so lastMessage and dialogs.errors only hold what that slot
        // produced.
        kernel::Messages::clearHistory();
        dialogs.clear();
        dialogs.errors.clear();
        dialogs.install();
        answer({});
    }

    // The supplies list opens the window from its pop-up menu.
    void suppliesListOpensTheLog() {
        materials::TF_Material list;
        // Looked up by its object name, which is used as it stands.
        QAction *item = child<QAction>(&list, "LogdeIntegrao1");
        QCOMPARE(item->text(), QStringLiteral("Log de Integração"));
        QString opened;
        // Registers a handler under the form's name that records the title of the dialog being
        // opened.
        dialogs["F_IntegracaoLog"] = [&](QDialog *d) { opened = d->windowTitle(); };
        item->trigger();
        QCOMPARE(opened, QStringLiteral("Log de Integração"));
    }

    // Newest first, pending rows in red, the JSON sent and the reply indented.
    void listsAttemptsWithPendingInRed() {
        TF_IntegracaoLog w;
        w.show();
        const QStringList ids = column(w, QStringLiteral("ID_INTEGRACAO_LOG"));
        QCOMPARE(ids.size(), 4);
        // Newest first means the first id is larger than the last.
        QVERIFY(ids[0].toLongLong() > ids[3].toLongLong());
        QCOMPARE(column(w, QStringLiteral("NOME_RECURSO")), (QStringList{"Familia", "Grupos", "Familia", "Familia"}));
        // Newest first, the fixture rows are outraFamilia (done), grupo (pending), familia's
        // second attempt (pending) and familia's first (resolved by the second).
        QCOMPARE(column(w, QStringLiteral("PENDENTE")), (QStringList{"Não", "Sim", "Sim", "Não"}));
        auto *model = qobject_cast<framework::DatasetModel *>(w.DBGrid1->model());
        // Row 1 is the group's pending attempt; rows 0 and 3 are not pending, so they stay black.
        QCOMPARE(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(model->data(model->index(3, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

        moveTo(w, ids[2]); // the family's second failure
        const QString enviado = w.MemoEnvio->toPlainText();
        // Indented with two spaces and with the "documento" key first.
        QVERIFY2(enviado.startsWith(QStringLiteral("{\n  \"documento\": ")), qPrintable(enviado));
        QVERIFY(enviado.contains(QStringLiteral("\n  \"dados\": ")));
        QVERIFY(w.B_Reenviar->isEnabled());
        moveTo(w, ids[0]); // went through: its reply, nothing to resend
        QCOMPARE(w.MemoRetorno->toPlainText(),
                 QStringLiteral("{\n  \"status\": \"OK\",\n  \"message\": \"Recebido\"\n}"));
        QVERIFY(!w.B_Reenviar->isEnabled());
        moveTo(w, ids[3]); // resolved by the later attempt
        QVERIFY(!w.B_Reenviar->isEnabled());
        // The window is read-only: no insert, edit or delete.
        QVERIFY(!w.B_Novo->isEnabled() && !w.B_Altera->isEnabled() && !w.B_Exclui->isEnabled());

        // Text that does not parse as JSON is returned unchanged.
        QCOMPARE(TF_IntegracaoLog::formatted(QStringLiteral("não é JSON")), QStringLiteral("não é JSON"));
    }

    // Resource, situation, key and date range narrow the list; a date that is not one is refused.
    void filtersNarrowTheList() {
        TF_IntegracaoLog w;
        w.show();
        choose(&w, "Combo_Recurso", QStringLiteral("TavrolinWebhooks - Grupos"));
        QCOMPARE(column(w, QStringLiteral("CHAVE")), QStringList{grupo});
        // Resets the resource filter so the situation filter below is checked on its own.
        choose(&w, "Combo_Recurso", QStringLiteral("<Todos>"));
        choose(&w, "Combo_Situacao", QStringLiteral("Pendentes"));
        // Only the two rows still pending, newest first.
        QCOMPARE(column(w, QStringLiteral("NOME_RECURSO")), (QStringList{"Grupos", "Familia"}));
        choose(&w, "Combo_Situacao", QStringLiteral("Integração Concluida"));
        QCOMPARE(column(w, QStringLiteral("CHAVE")), QStringList{outraFamilia});
        choose(&w, "Combo_Situacao", QStringLiteral("<Todas>"));

        type(&w, QStringLiteral("edChave"), familia);
        click(&w, QStringLiteral("B_Pesquisa"));
        const QStringList chaves = column(w, QStringLiteral("CHAVE"));
        // Compared with the database count rather than a fixed number; at least two because both
        // family attempts carry this key.
        QCOMPARE(chaves.size(), logCount(QStringLiteral("chave = '%1'").arg(familia)));
        QVERIFY(chaves.size() >= 2);
        QCOMPARE(chaves.count(familia), chaves.size());
        type(&w, QStringLiteral("edChave"), QString());

        // Every fixture row was written today, so today to today gives all four rows and yesterday
        // to yesterday gives none.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
        type(&w, QStringLiteral("edDataInicial"), hoje);
        type(&w, QStringLiteral("edDataFinal"), hoje);
        click(&w, QStringLiteral("B_Pesquisa"));
        QCOMPARE(column(w, QStringLiteral("CHAVE")).size(), 4);
        type(&w, QStringLiteral("edDataInicial"), ontem);
        type(&w, QStringLiteral("edDataFinal"), ontem);
        click(&w, QStringLiteral("B_Pesquisa"));
        QCOMPARE(column(w, QStringLiteral("CHAVE")).size(), 0);

        // 31/02/2024 is not a real date; edDataInicial still holds yesterday's date.
        type(&w, QStringLiteral("edDataFinal"), QStringLiteral("31/02/2024"));
        click(&w, QStringLiteral("B_Pesquisa"));
        QCOMPARE(lastMessage(), QStringLiteral("Data final inválida: 31/02/2024"));
        // Still empty from the previous search, so a refused date does not run a new query.
        QCOMPARE(column(w, QStringLiteral("CHAVE")).size(), 0); // the list as it was
    }

    // "Reenviar" publishes the record as it is now; the new attempt resolves the pending one.
    void resendPublishesTheCurrentRecord() {
        // Renames the family in the database itself, so the resent body can only hold the new name
        // if it is read from the current record and not from the logged JSON.
        db->admin(QStringLiteral("UPDATE kavro_mat.familia SET nome = 'Nome Novo Reenviado' WHERE codigo_familia = %1")
                      .arg(familia));
        // Of the family's rows only the second attempt is still pending, since the first was
        // resolved.
        const QString pendente = value(QStringLiteral("SELECT id_integracao_log FROM kavro_mat.integracao_log"
                                                      " WHERE chave = '%1' AND resolve_integracao = 1")
                                           .arg(familia));
        TF_IntegracaoLog w;
        w.show();
        moveTo(w, pendente);
        // Cleared so requests() counts only the resend.
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
        click(&w, QStringLiteral("B_Reenviar"));
        QCOMPARE(dialogs.errors, QStringList());
        QCOMPARE(lastMessage(), QStringLiteral("Registro reenviado com sucesso."));
        QCOMPARE(receiver->requests().size(), 1);
        QVERIFY(receiver->requests()[0].body.contains("Nome Novo Reenviado"));
        // The largest id is the attempt the resend just wrote.
        const QString novo = value(QStringLiteral("SELECT max(id_integracao_log) FROM kavro_mat.integracao_log"));
        QCOMPARE(value(QStringLiteral("SELECT situacao || '/' || resolve_integracao || '/' || identificador"
                                      " FROM kavro_mat.integracao_log WHERE id_integracao_log = %1")
                           .arg(novo)),
                 QStringLiteral("Integração Concluida/0/ALTERAÇÃO"));
        // The old row is now resolved and points at the new attempt.
        QCOMPARE(value(QStringLiteral("SELECT resolve_integracao || '/' || id_resolve_integracao"
                                      " FROM kavro_mat.integracao_log WHERE id_integracao_log = %1")
                           .arg(pendente)),
                 QStringLiteral("0/") + novo);
        // The list was read again: the new attempt on top, the resend's row still current.
        QCOMPARE(column(w, QStringLiteral("ID_INTEGRACAO_LOG")).constFirst(), novo);
        // After the list is read again, the current row is still the resent one; it is resolved
        // now, so Reenviar is disabled.
        QCOMPARE(w.Q_IntegracaoLog->value(QStringLiteral("ID_INTEGRACAO_LOG")).toString(), pendente);
        QVERIFY(!w.B_Reenviar->isEnabled());
    }

    // An endpoint that is down: the publication's message, a new pending attempt that takes the
    // place of the old one, and nothing else changed.
    void resendWithEndpointDown() {
        // The group's one pending row, written in initTestCase.
        const QString pendente = value(QStringLiteral("SELECT id_integracao_log FROM kavro_mat.integracao_log"
                                                      " WHERE chave = '%1' AND resolve_integracao = 1")
                                           .arg(grupo));
        // Snapshot of every other row as id:resolve, to show below that only the old row and the
        // new attempt change.
        const QString antes = value(QStringLiteral("SELECT string_agg(id_integracao_log || ':' || resolve_integracao,"
                                                   " ',' ORDER BY 1) FROM kavro_mat.integracao_log"
                                                   " WHERE id_integracao_log <> %1")
                                        .arg(pendente));
        // The group record as JSON, to show below that a failed resend does not touch it.
        const QString grupoAntes = value(QStringLiteral("SELECT row_to_json(g)::text FROM kavro_mat.grupo g"
                                                        " WHERE codigo_familia = %1 AND codigo_grupo = %2")
                                             .arg(familiaDoGrupo, grupo));
        const QString url = value(QStringLiteral("SELECT url FROM kavro_mat.integracao_api"));
        // Points the endpoint at a closed local port so the connection is refused.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = 'http://127.0.0.1:%1/'").arg(closedPort()));
        TF_IntegracaoLog w;
        w.show();
        moveTo(w, pendente);
        click(&w, QStringLiteral("B_Reenviar"));
        // Restored right after the click and before any check, so a failed check does not leave
        // the shared database with the wrong URL.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1'").arg(url));

        // Exactly one error window, and no other dialog recorded as an error.
        QCOMPARE(dialogs.errors.size(), 1);
        // The error window shows the publication's message (its line breaks as the window shows them).
        QVERIFY2(dialogs.errors[0].startsWith(QStringLiteral("Erro ao comunicar com o WebHooks")) &&
                     dialogs.errors[0].contains(QStringLiteral("Socket Error # 10061")),
                 qPrintable(dialogs.errors[0]));
        // The new attempt stays pending, with the refused-connection situation and the group's
        // key.
        const QString novo = value(QStringLiteral("SELECT max(id_integracao_log) FROM kavro_mat.integracao_log"));
        QCOMPARE(value(QStringLiteral("SELECT chave || '/' || situacao || '/' || resolve_integracao"
                                      " FROM kavro_mat.integracao_log WHERE id_integracao_log = %1")
                           .arg(novo)),
                 grupo + QStringLiteral("/Conexão Recusada (Servidor não está online)/1"));
        // Even a failed resend resolves the old row, pointing it at the new pending attempt.
        QCOMPARE(value(QStringLiteral("SELECT resolve_integracao || '/' || id_resolve_integracao"
                                      " FROM kavro_mat.integracao_log WHERE id_integracao_log = %1")
                           .arg(pendente)),
                 QStringLiteral("0/") + novo);
        // Excludes both changed rows; the new one did not exist when the snapshot was taken, so
        // the two lists match only if nothing else changed.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(id_integracao_log || ':' || resolve_integracao, ','"
                                      " ORDER BY 1) FROM kavro_mat.integracao_log"
                                      " WHERE id_integracao_log NOT IN (%1, %2)")
                           .arg(pendente, novo)),
                 antes);
        // The group record is byte for byte as it was before the resend.
        QCOMPARE(value(QStringLiteral("SELECT row_to_json(g)::text FROM kavro_mat.grupo g"
                                      " WHERE codigo_familia = %1 AND codigo_grupo = %2")
                           .arg(familiaDoGrupo, grupo)),
                 grupoAntes);
        // The list shows the new pending attempt in red.
        QCOMPARE(column(w, QStringLiteral("ID_INTEGRACAO_LOG")).constFirst(), novo);
        // The new top row is still pending, which is why it shows in red.
        QCOMPARE(column(w, QStringLiteral("PENDENTE")).constFirst(), QStringLiteral("Sim"));
    }
};

// Creates the application object and runs the private slots in declaration order, with init before
// each one.
QTEST_MAIN(TestIntegracaoLog)
#include "test_integracao_log.moc"
