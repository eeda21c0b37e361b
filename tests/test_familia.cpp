// Families: the list, a new family's defaults, the required defaults in their order, the exits of
// the code fields, the publication of creates and renames (exact envelopes, none for defaults or
// deletions) and a failing endpoint rolling the save back, driven through the windows against the
// demo database and a local webhook receiver.
#include "framework/dataset.h"
#include "framework/registry_catalogue.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/familia.h"
#include "shell/registry_windows.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace registries;

// Drives the family list and detail windows against the demo database. Callbacks registered in
// `bodies` run inside dialogs as they open, and a local webhook receiver records what the saves
// publish.
class TestFamilia : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<WebhookReceiver> receiver;
    // Maps a dialog's object name to the callback run when that dialog opens. `withFamily` fills
    // it, and `init` clears it for each test.
    Dialogs bodies;

    // Opens the family `code` (0: a new one) in the detail window and runs `body` there; the list
    // stays for what follows (deleting).
    void withFamily(int code, std::function<void(TF_Familia_Detalhe *)> body, TF_Familia *list = nullptr) {
        // `own` holds a list only when the caller passed none, so that list is destroyed on
        // return. A list passed in by the caller outlives the call.
        std::unique_ptr<TF_Familia> own;
        if (!list) {
            own = std::make_unique<TF_Familia>();
            list = own.get();
        }
        list->show();
        // The callback must be registered and installed before the button click that opens the
        // detail window. Otherwise the window would open with nothing to drive it.
        bodies[QStringLiteral("F_Familia_Detalhe")] = [body](QDialog *d) {
            body(static_cast<TF_Familia_Detalhe *>(d));
        };
        bodies.install();
        if (code == 0) {
            button(list, "B_Novo")->click();
        } else {
            // Fetching every row before `locate` ensures a family beyond the first fetched rows is
            // still found.
            list->MainTable->fetchAll();
            QVERIFY(list->MainTable->locate(QStringLiteral("CODIGO_FAMILIA"), code));
            button(list, "B_Altera")->click();
        }
    }
    QString value(const QString &sql) const { return db->adminValue(sql); }
    // Writes the supplies-registry flag; 1 makes the family defaults required, as
    // `requiredDefaultsInOrder` shows.
    void setRequired(int on) {
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = %1").arg(on));
    }
    // Fills every default a family may be required to have.
    static void fillDefaults(TF_Familia_Detalhe *d, int upTo = 8) {
        const char *edits[] = {"DBEdit4",    "DBEdit1",  "DBEdit6",      "DBEdit5",
                               "edtTipoEFD", "edtLinha", "edtGrupoICMS", "edtEspecieVolume"};
        const char *values[] = {"1", "1", "UN", "1", "01", "06", "10", "CAIXA"};
        for (int i = 0; i < upTo; ++i)
            type(d, QString::fromLatin1(edits[i]), QString::fromLatin1(values[i]));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("familia"));
        // The session is opened as user "ana" with the hand-over built for this database.
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        receiver = std::make_unique<WebhookReceiver>(*db);
        // The flag starts off, so every test except `requiredDefaultsInOrder` saves without
        // required defaults.
        setRequired(0);
    }
    void cleanupTestCase() {
        receiver.reset();
        session.reset();
        db.reset();
    }
    // Resets per-test state: the message history, the dialog callbacks, queued answers, recorded
    // requests, and the receiver's answer. This keeps one test's failing endpoint from affecting
    // the next.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
    }
    // Removes the modal driver after each test, so answers queued in one test never answer dialogs
    // in another.
    void cleanup() { kernel::setModalDriver({}); }

    void listIsTheFamiliesAndIsInTheCatalogue() {
        // Registration must run before the catalogue lookup; the check only holds once
        // `registraCadastros` has populated it.
        shell::registraCadastros();
        QVERIFY(framework::hasRegistry(QStringLiteral("familia")));
        TF_Familia list;
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Famílias"));
        auto *model = child<QTableView>(&list, "DBGrid1")->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        list.MainTable->fetchAll();
        // `adminValue` returns text, so the row count is compared as a string.
        QCOMPARE(QString::number(list.MainTable->recordCount()),
                 value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia")));
    }

    // A new family takes its defaults and is published with "I" in the exact envelope; a rename
    // is published with "U"; a change of defaults only, and a deletion, send nothing.
    void createRenameDefaultsAndDelete() {
        // A `QCOMPARE` inside the dialog callback would only return from the lambda. Values are
        // therefore gathered into `got` and checked after the window closes.
        QMap<QString, QVariant> got;
        QString code;
        withFamily(0, [&](TF_Familia_Detalhe *d) {
            for (const char *f :
                 {"CLASSIFICACAO_XYZ", "APLICACAO_DIRETA", "FORMA_COMPRA", "LEAD_TIME", "METODO_CONVERSAO_UNIDADE",
                  "UTILIZA_PRODUTO", "OBRIGATORIO_CONTROLE_COTA", "IMPRIME_INVENTARIO", "LOTE_VALIDADE_COMPRA"})
                got[QString::fromLatin1(f)] = d->DataSource->value(QString::fromLatin1(f));
            got[QStringLiteral("envia")] = d->EnviaWebHooks;
            got[QStringLiteral("tab")] = d->PageControl1->currentWidget()->objectName();
            // The new family's code is read while the window is still open. The later reopenings
            // and queries all use it.
            code = d->DataSource->value(QStringLiteral("CODIGO_FAMILIA")).toString();
            // DBEdit2 holds the name, as the `SELECT nome` below confirms. The "&" is expected to
            // appear verbatim in the published envelope.
            type(d, "DBEdit2", QStringLiteral("Ferramentas & Cia"));
            button(d, "B_Grava")->click();
        });
        QCOMPARE(got.value(QStringLiteral("CLASSIFICACAO_XYZ")).toString(), QStringLiteral("X"));
        QCOMPARE(got.value(QStringLiteral("FORMA_COMPRA")).toString(), QStringLiteral("PC"));
        QCOMPARE(got.value(QStringLiteral("METODO_CONVERSAO_UNIDADE")).toString(), QStringLiteral("E"));
        for (const char *f :
             {"APLICACAO_DIRETA", "LEAD_TIME", "UTILIZA_PRODUTO", "OBRIGATORIO_CONTROLE_COTA", "LOTE_VALIDADE_COMPRA"})
            QCOMPARE(got.value(QString::fromLatin1(f)).toInt(), 0);
        QCOMPARE(got.value(QStringLiteral("IMPRIME_INVENTARIO")).toInt(), 1);
        QCOMPARE(got.value(QStringLiteral("envia")).toString(), QStringLiteral("S"));
        QCOMPARE(got.value(QStringLiteral("tab")).toString(), QStringLiteral("TabSheet1"));
        QCOMPARE(messages(), QStringList());
        QVERIFY(!code.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT nome FROM kavro_mat.familia WHERE codigo_familia = ") + code),
                 QStringLiteral("Ferramentas & Cia"));
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(receiver->requests()[0].target, QByteArray("/webhooks/familias"));
        // The envelope must match byte for byte. Both `id_integracao` and `codigo_familia` carry
        // the family code, so the %1 appears twice.
        QCOMPARE(receiver->requests()[0].body,
                 QStringLiteral("{\"documento\":\"Familia\",\"operacao\":\"insert\",\"id_integracao\":%1,"
                                "\"dados\":{\"codigo_familia\":%1,\"descricao\":\"Ferramentas & Cia\"}}")
                     .arg(code)
                     .toUtf8());

        // Defaults only: saved, nothing sent.
        receiver->clearRequests();
        // Changing only the lead time and the volume species should save without publishing
        // anything.
        withFamily(code.toInt(), [&](TF_Familia_Detalhe *d) {
            type(d, "DBEdit10", QStringLiteral("12"));
            type(d, "edtEspecieVolume", QStringLiteral("FARDO"));
            button(d, "B_Grava")->click();
        });
        // The concatenation joins the two stored values, so 12 and "FARDO" read back as "12FARDO".
        QCOMPARE(
            value(QStringLiteral("SELECT lead_time || especie_volume FROM kavro_mat.familia WHERE codigo_familia = ") +
                  code),
            QStringLiteral("12FARDO"));
        QCOMPARE(receiver->requests().size(), 0);

        // A rename: "U".
        withFamily(code.toInt(), [&](TF_Familia_Detalhe *d) {
            type(d, "DBEdit2", QStringLiteral("FERRAMENTAS"));
            button(d, "B_Grava")->click();
        });
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(receiver->requests()[0].body,
                 QStringLiteral("{\"documento\":\"Familia\",\"operacao\":\"update\",\"id_integracao\":%1,"
                                "\"dados\":{\"codigo_familia\":%1,\"descricao\":\"FERRAMENTAS\"}}")
                     .arg(code)
                     .toUtf8());

        // Deleting: never published.
        receiver->clearRequests();
        // Queues "Yes" for the deletion confirmation.
        answer({kernel::MB_Yes});
        // A fresh list is opened so its rows are reloaded and include the renamed family.
        TF_Familia list;
        list.show();
        list.MainTable->fetchAll();
        QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_FAMILIA"), code.toInt()));
        button(&list, "B_Exclui")->click();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE codigo_familia = ") + code),
                 QStringLiteral("0"));
        QCOMPARE(receiver->requests().size(), 0);
    }

    // With products kept in the supplies registry, each missing default is reported in its order,
    // its edit focused, and nothing is written.
    void requiredDefaultsInOrder() {
        // Required defaults are switched on here and switched off again once the window has
        // closed.
        setRequired(1);
        const QStringList expected = {
            QStringLiteral("Atenção! É Obrigatório informar a Identificação. Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar a Marca. Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar a Linha Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"),
            QStringLiteral("Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!")};
        const char *edits[] = {"DBEdit4",    "DBEdit1",  "DBEdit6",      "DBEdit5",
                               "edtTipoEFD", "edtLinha", "edtGrupoICMS", "edtEspecieVolume"};
        const QString before = value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia"));
        QStringList focused;
        withFamily(0, [&](TF_Familia_Detalhe *d) {
            type(d, "DBEdit2", QStringLiteral("EXIGENTE"));
            // At round i the first i defaults are filled, so the save should report the i-th
            // missing one. For example, at i = 2 DBEdit4 and DBEdit1 are filled, the message names
            // Unidade Medida, and focus lands in DBEdit6. At i = 8 everything is filled and the
            // save goes through.
            for (int i = 0; i <= 8; ++i) {
                if (i > 0)
                    fillDefaults(d, i);
                // The history is cleared each round, so the comparison sees only this save's
                // message.
                kernel::Messages::clearHistory();
                if (i == 8) {
                    button(d, "B_Grava")->click();
                    break;
                }
                button(d, "B_Grava")->click();
                QCOMPARE(messages(kernel::MsgIcon::Information), QStringList{expected[i]});
                // An empty name is recorded when no widget has focus, which makes the later
                // comparison fail for that round.
                focused << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
        });
        // The flag is reset before any comparison, so a failing check cannot leave defaults
        // required for later tests.
        setRequired(0);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(focused.value(i), QString::fromLatin1(edits[i]));
        QCOMPARE(messages(), QStringList());
        // Exactly one family is added: the eight refused saves wrote nothing.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia")), QString::number(before.toInt() + 1));
        // Checks that line "06" was resolved to its sequence and that the EFD type and ICMS group
        // keys were stored. "t" is the text form of a true boolean from the database.
        QCOMPARE(
            value(QStringLiteral("SELECT f.sequencial_linha = l.sequencial_linha AND f.id_tipo_item_efd IS NOT NULL"
                                 " AND f.sequencial_grupo_icms IS NOT NULL FROM kavro_mat.familia f, kavro_ven.linha l"
                                 " WHERE f.nome = 'EXIGENTE' AND l.codigo_linha = '06'")),
            QStringLiteral("t"));
    }

    // Exits: a cleared line leaves no line behind, an unknown one stores key 0; unknown ICMS
    // groups, EFD types and warehouses (missing or inactive) are refused with their message.
    void codeFieldExits() {
        // Warehouse 2 is made inactive to stand for the inactive case, while 9999 covers the
        // missing one. It is reactivated after the window closes.
        db->admin(QStringLiteral("UPDATE kavro_mat.almoxarifado SET ativo = 0 WHERE codigo_almoxarifado = 2"));
        QMap<QString, QVariant> got;
        withFamily(6, [&](TF_Familia_Detalhe *d) {
            auto *r = d->DataSource;
            // An empty line code must clear both the key and the description.
            type(d, "edtLinha", QString());
            got[QStringLiteral("linha vazia")] = r->value(QStringLiteral("SEQUENCIAL_LINHA")).isNull() &&
                                                 r->value(QStringLiteral("DESCRICAO_LINHA")).isNull();
            // An unknown line code stores key 0 rather than null, unlike the ICMS group and EFD
            // type.
            type(d, "edtLinha", QStringLiteral("ZZ9"));
            got[QStringLiteral("linha desconhecida")] = r->value(QStringLiteral("SEQUENCIAL_LINHA"));
            kernel::Messages::clearHistory();
            type(d, "edtGrupoICMS", QStringLiteral("999"));
            got[QStringLiteral("icms")] = lastMessage();
            got[QStringLiteral("icms chave")] = r->value(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"));
            got[QStringLiteral("icms foco")] =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // The refused ICMS code is cleared before moving on, so the final save stores no ICMS
            // group.
            type(d, "edtGrupoICMS", QString());
            type(d, "edtTipoEFD", QStringLiteral("ZZ"));
            got[QStringLiteral("efd")] = lastMessage();
            got[QStringLiteral("efd chave")] = r->value(QStringLiteral("ID_TIPO_ITEM_EFD"));
            type(d, "edtTipoEFD", QString());
            for (const char *w : {"2", "9999"}) {
                kernel::Messages::clearHistory();
                type(d, "DBEdit5", QString::fromLatin1(w));
                // Builds "message|code|name". The expected "…Sistema!||" means the refusal shown,
                // no warehouse code kept, and an empty name.
                got[QStringLiteral("almox ") + QString::fromLatin1(w)] =
                    lastMessage() + u'|' + (r->value(QStringLiteral("CODIGO_ALMOXARIFADO")).isNull() ? "" : "código") +
                    u'|' + r->value(QStringLiteral("NOME_ALMOXARIFADO")).toString();
            }
            // Active warehouse 1 is accepted and fills in its name; this is also the warehouse the
            // final save stores.
            type(d, "DBEdit5", QStringLiteral("1"));
            got[QStringLiteral("almox 1")] = r->value(QStringLiteral("NOME_ALMOXARIFADO"));
            button(d, "B_Grava")->click();
        });
        db->admin(QStringLiteral("UPDATE kavro_mat.almoxarifado SET ativo = 1 WHERE codigo_almoxarifado = 2"));
        QVERIFY(got.value(QStringLiteral("linha vazia")).toBool());
        QCOMPARE(got.value(QStringLiteral("linha desconhecida")).toInt(), 0);
        QCOMPARE(got.value(QStringLiteral("icms")).toString(), QStringLiteral("Grupo ICMS não localizado!"));
        QVERIFY(got.value(QStringLiteral("icms chave")).isNull());
        QCOMPARE(got.value(QStringLiteral("icms foco")).toString(), QStringLiteral("edtGrupoICMS"));
        QCOMPARE(got.value(QStringLiteral("efd")).toString(), QStringLiteral("Tipo EFD não localizado!"));
        QVERIFY(got.value(QStringLiteral("efd chave")).isNull());
        for (const char *w : {"2", "9999"})
            QCOMPARE(got.value(QStringLiteral("almox ") + QString::fromLatin1(w)).toString(),
                     QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!||"));
        QVERIFY(!got.value(QStringLiteral("almox 1")).toString().isEmpty());
        // The expected value is "0/-1/1": line key 0 from the unknown line, a null ICMS group
        // shown as -1 by `coalesce`, and warehouse 1.
        QCOMPARE(value(QStringLiteral("SELECT sequencial_linha || '/' || coalesce(sequencial_grupo_icms, -1) || '/' ||"
                                      " codigo_almoxarifado FROM kavro_mat.familia WHERE codigo_familia = 6")),
                 QStringLiteral("0/-1/1"));
    }

    // An endpoint that is down, refuses, answers garbage or too late: the save is rolled back, the
    // window stays open with what was typed, the log keeps its row; the next save tries again.
    void failingEndpointRollsBackAndRetries_data() {
        // In each row, `silent` makes the receiver never answer, and `down` points the URL at a
        // local port with nothing listening.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("down");
        QTest::newRow("refuses") << 500 << QByteArray("{\"status\":\"ERRO\",\"message\":\"recusado\"}") << false
                                 << false;
        QTest::newRow("garbage") << 200 << QByteArray("<html>not json") << false << false;
        QTest::newRow("times out") << 200 << QByteArray() << true << false;
        QTest::newRow("down") << 200 << QByteArray() << false << true;
    }
    void failingEndpointRollsBackAndRetries() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, down);
        // The real URL is saved first so it can be restored inside the still-open window before
        // the retry.
        const QString url = value(QStringLiteral("SELECT url FROM kavro_mat.integracao_api"));
        // The timeouts are shortened so the "times out" row fails within about a second. Normal
        // values are restored after the window closes.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET tempo_limite_conexao = 0.5,"
                                 " tempo_limite_total = 1"));
        if (down)
            db->admin(
                QStringLiteral("UPDATE kavro_mat.integracao_api SET url = 'http://127.0.0.1:%1/'").arg(closedPort()));
        HttpAnswer a;
        a.status = status;
        a.body = body;
        a.silent = silent;
        receiver->answerWith(a);
        // The name is derived from the data tag, for example "times out" becomes "FALHA TIMES
        // OUT". This keeps rows apart in the name-based counts.
        const QString name = QStringLiteral("FALHA ") + QString::fromLatin1(QTest::currentDataTag()).toUpper();
        const int logBefore = value(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")).toInt();
        QString firstError, typed, envia, secondEnvia;
        bool openAfterFailure = false;
        withFamily(0, [&](TF_Familia_Detalhe *d) {
            type(d, "DBEdit2", name);
            kernel::Messages::clearHistory();
            button(d, "B_Grava")->click();
            firstError = messages().value(0);
            openAfterFailure = d->isVisible();
            typed = d->DataSource->value(QStringLiteral("NOME")).toString();
            envia = d->EnviaWebHooks;
            // The OK answer and the real URL are restored while the window is still open, so the
            // second click on the same window can succeed.
            receiver->answerWith(WebhookReceiver::ok());
            db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1'").arg(url));
            // After the failed save nothing with this name exists, which shows the insert was
            // rolled back.
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE nome = '%1'").arg(name)),
                     QStringLiteral("0"));
            button(d, "B_Grava")->click();
            secondEnvia = d->EnviaWebHooks;
        });
        db->admin(
            QStringLiteral("UPDATE kavro_mat.integracao_api SET tempo_limite_conexao = 10, tempo_limite_total = 30"));
        QVERIFY2(firstError.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks ")), firstError.toUtf8());
        QVERIFY(openAfterFailure);
        QCOMPARE(typed, name);
        QCOMPARE(envia, QStringLiteral("S"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE nome = '%1'").arg(name)),
                 QStringLiteral("1"));
        // At least two new log rows are expected, from the failed attempt and from the retry. The
        // failure's row survives the rollback.
        QVERIFY(value(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")).toInt() >= logBefore + 2);
        // The retry still publishes an insert, because the first attempt left no row behind.
        QVERIFY(receiver->requests().last().body.contains("\"operacao\":\"insert\""));
    }

    // A family with groups (and so materials) is not deleted, and the message says why.
    void familyInUseIsNotDeleted() {
        answer({kernel::MB_Yes});
        TF_Familia list;
        list.show();
        list.MainTable->fetchAll();
        // Family 1 is the demo family with groups.
        QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_FAMILIA"), 1));
        button(&list, "B_Exclui")->click();
        // `startsWith` is used because the message may carry more text after this sentence.
        QVERIFY(lastMessage().startsWith(
            QStringLiteral("Família não cadastrada, ou possui grupos cadastrados e não pode ser excluída.")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE codigo_familia = 1")),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(TestFamilia)
#include "test_familia.moc"
