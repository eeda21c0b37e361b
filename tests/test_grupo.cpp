// Material groups: the list with its situation filter and red rows, the code proposal, the
// tolerance limit, the stock account resolved within the current company, the consumption modes,
// the suppliers (inactive refused, a new group saved first, a failed unlink shown), the
// configuration effects, the printed listing and the publication of creates and renames, driven
// through the windows against the demo database and a local webhook receiver.
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/preview.h"
#include "framework/registry_catalogue.h"
#include "framework/report.h"
#include "groups/grupo.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/registry_windows.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace groups;

// Each private slot is a test that QtTest runs in declaration order, with init and cleanup around
// each one, so database changes carry from one test to the next. For example, family 50 keeps
// groups 1, 2 and 5 until suppliers creates group 6, and family 51 is empty again whenever a test
// creates its code 0.
class TestGrupo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // The session is opened as user "ana" on the test database. The module connection used to
    // switch company in stockAccountWithinTheCompany belongs to it.
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<WebhookReceiver> receiver;
    // Handlers keyed by dialog name that run when that dialog opens. withGroup and choose fill it,
    // and init clears it before every test.
    Dialogs bodies;

    // Makes the group (family, group) the list's current row.
    static bool locateGroup(framework::Dataset *list, const QString &familia, const QString &grupo) {
        // Loads every row first so the scan below covers the whole list.
        list->fetchAll();
        // On a match the dataset stays on that row, which is the row B_Altera or B_Exclui then
        // acts on. Codes are compared as text, so callers pass QString::number(50), not 50.
        for (bool more = list->first(); more; more = list->next())
            if (list->value(QStringLiteral("CODIGO_FAMILIA")).toString() == familia &&
                list->value(QStringLiteral("CODIGO_GRUPO")).toString() == grupo)
                return true;
        // The cursor has run past the last row. Callers wrap the call in QVERIFY, so a missing
        // group fails the test.
        return false;
    }
    // Opens the group (family, group) (family 0: a new one) and runs `body` in its window.
    void withGroup(int familia, int grupo, std::function<void(TF_Grupo_Detalhe *)> body) {
        // The list lives only for this call. The detail window opens modally inside the click, so
        // `body` has finished before withGroup returns.
        TF_Grupo list;
        list.show();
        // The handler must be registered before the click opens the window. The static_cast relies
        // on the name F_Grupo_Detalhe belonging to a TF_Grupo_Detalhe.
        bodies[QStringLiteral("F_Grupo_Detalhe")] = [body](QDialog *d) { body(static_cast<TF_Grupo_Detalhe *>(d)); };
        bodies.install();
        // Family 0 means a new group, and `grupo` is then ignored.
        if (familia == 0) {
            button(&list, "B_Novo")->click();
            return;
        }
        // On failure QVERIFY2 returns from withGroup only. The failure is still recorded, and
        // `body` never runs.
        QVERIFY2(locateGroup(list.MainTable, QString::number(familia), QString::number(grupo)), "group not listed");
        button(&list, "B_Altera")->click();
    }
    // The lookup dialog chooses the row whose column `column` holds `value`.
    void choose(const QString &column, const QVariant &value) {
        // Only registers the handler. The lookup opens later, when the withGroup body clicks a
        // search button. A failed locate returns from this lambda, so nothing is chosen and B_OK
        // is never clicked.
        bodies[QStringLiteral("lookup")] = [column, value](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            QVERIFY(l->Query->locate(column, value));
            l->B_OK->click();
        };
    }
    // Runs the query on the admin connection and returns its single value as text. That is why
    // every database comparison below is against a string such as "7.50Terca".
    QString value(const QString &sql) const { return db->adminValue(sql); }
    // Updates every row of config_kavro, since the UPDATE has no WHERE. The windows read these
    // parameters when constructed, which is why tests switch a parameter back off right after
    // building a window.
    void parametro(const QString &name, int v) {
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET %1 = %2").arg(name).arg(v));
    }

private Q_SLOTS:
    // Both parameters start off so windows open in the plain configuration. Family 50 with groups
    // 1, 2 and 5, and family 51 with none, give the code proposal its two cases.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("grupo"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        receiver = std::make_unique<WebhookReceiver>(*db);
        parametro(QStringLiteral("utiliza_grupo_contas"), 0);
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        db->admin(QStringLiteral("INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (50, 'COM GRUPOS'),"
                                 " (51, 'SEM GRUPOS');"
                                 "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES"
                                 " (50, 1, 'UM'), (50, 2, 'DOIS'), (50, 5, 'CINCO')"));
    }
    // Torn down in reverse order of creation, so the receiver and the session go before the
    // database they use.
    void cleanupTestCase() {
        receiver.reset();
        session.reset();
        db.reset();
    }
    // Every test starts with no message history, no dialog handlers, no queued answers, no
    // recorded webhook requests, and an endpoint that answers success.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
    }
    // Drops any modal driver a test set, such as the preview capture in printsTheListing, so it
    // cannot answer dialogs in the next test.
    void cleanup() { kernel::setModalDriver({}); }

    // "Ativados" at start; "Desativados" lists only inactive groups, drawn in red; the
    // configuration hides the stock account columns and names the fifth column.
    void listFiltersRedRowsAndConfiguration() {
        // Registers the registry windows so that the "grupo" entry can be checked.
        shell::registraCadastros();
        QVERIFY(framework::hasRegistry(QStringLiteral("grupo")));
        TF_Grupo list;
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Grupos"));
        QVERIFY(child<QRadioButton>(&list, "RB_Ativo")->isChecked());
        // A group whose ativo is null counts as active, hence the coalesce in the expected count.
        list.MainTable->fetchAll();
        QCOMPARE(QString::number(list.MainTable->recordCount()),
                 value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE coalesce(ativo, 1) = 1")));
        auto *grid = child<QTableView>(&list, "DBGrid1");
        // With both parameters off, column 4 is headed "Empenho" and the grid has 8 columns.
        QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Empenho"));
        QCOMPARE(grid->model()->columnCount(), 8);
        // The test expects exactly one inactive group in the demo data, listed with its name
        // suffixed and its column 3 drawn in red.
        child<QRadioButton>(&list, "RB_Inativo")->click();
        list.MainTable->fetchAll();
        QCOMPARE(list.MainTable->recordCount(), 1);
        QCOMPARE(list.MainTable->value(QStringLiteral("NOME_GRUPO")).toString(),
                 QStringLiteral("PECAS DE CALDEIRA A LENHA (DESATIVADO)"));
        QCOMPARE(grid->model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        // Both parameters are on only while `other` is built and are reset before its model is
        // checked. The header "Conta Contábil" and the hidden columns 6 and 7 therefore show that
        // the window keeps the configuration it was built with.
        parametro(QStringLiteral("utiliza_grupo_contas"), 1);
        parametro(QStringLiteral("plano_contas_unificado"), 1);
        TF_Grupo other;
        other.show();
        auto *otherGrid = child<QTableView>(&other, "DBGrid1");
        auto *model = otherGrid->model();
        parametro(QStringLiteral("utiliza_grupo_contas"), 0);
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Conta Contábil"));
        QVERIFY(otherGrid->isColumnHidden(6) && otherGrid->isColumnHidden(7) && !otherGrid->isColumnHidden(5));
    }

    // "&Imprime" previews the grid as a listing of every group listed: the visible columns in
    // the grid's order on a landscape page (they are wider than a portrait one), the ones that
    // still do not fit left out; hidden stock account columns are not printed.
    void printsTheListing_data() {
        // "Código" appears twice, once for the family code and once for the group code. With
        // utiliza_grupo_contas = 1 the list has six headers, because the hidden "Conta Estoque"
        // column is not printed.
        QTest::addColumn<int>("grupoContas");
        QTest::addColumn<QStringList>("printed");
        const QString codigo = QStringLiteral("Código");
        QTest::newRow("account columns shown") << 0
                                               << QStringList{codigo,
                                                              QStringLiteral("Família"),
                                                              codigo,
                                                              QStringLiteral("Grupo"),
                                                              QStringLiteral("Empenho"),
                                                              QStringLiteral("Índice Tolerância"),
                                                              QStringLiteral("Conta Estoque")};
        QTest::newRow("accounts kept per company") << 1
                                                   << QStringList{codigo,
                                                                  QStringLiteral("Família"),
                                                                  codigo,
                                                                  QStringLiteral("Grupo"),
                                                                  QStringLiteral("Empenho"),
                                                                  QStringLiteral("Índice Tolerância")};
    }
    // The parameter matters only while the list is built, so it goes back to 0 at once and later
    // tests see the default.
    void printsTheListing() {
        QFETCH(int, grupoContas);
        QFETCH(QStringList, printed);
        parametro(QStringLiteral("utiliza_grupo_contas"), grupoContas);
        TF_Grupo list;
        list.show();
        parametro(QStringLiteral("utiliza_grupo_contas"), 0);
        QString title;
        QStringList titles;
        int rows = -1, pages = 0;
        bool turned = false;
        // Captures what the preview shows: title, column headers, orientation, page count and row
        // count. It returns 0 for the preview and for any other dialog, without touching them.
        kernel::setModalDriver([&](QDialog *d) {
            auto *preview = qobject_cast<framework::TF_Preview *>(d);
            if (!preview)
                return 0;
            framework::TF_Relatorio_Default *report = preview->report();
            title = report->QRLabel1->text;
            for (const auto &item : report->ColumnHeaderBand1.items)
                titles << item->text;
            turned = report->orientation() == QPageLayout::Landscape;
            pages = report->pageCount();
            rows = report->dataModel()->rowCount();
            return 0;
        });
        button(&list, "B_Print")->click();
        QCOMPARE(title, QStringLiteral("Listagem Grupos"));
        QCOMPARE(titles, printed);
        QVERIFY(turned); // wider than a portrait page either way
        QVERIFY(pages > 0);
        // The printed rows match the active groups, because the list opens with "Ativados"
        // selected.
        QCOMPARE(QString::number(rows),
                 value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE coalesce(ativo, 1) = 1")));
    }

    // The code proposed for a new group: greatest + 1 within the family, 0 for a family without
    // groups; it follows the family typed.
    void codeProposalPerFamily() {
        // Records four values in order. The new window proposes 0 before any family is typed.
        // Family 50 gives 6, which is 5 + 1 even though 3 and 4 are free. The family name is then
        // filled in. Family 51, which has no groups, gives 0 again.
        QStringList got;
        withGroup(0, 0, [&](TF_Grupo_Detalhe *d) {
            got << d->DataSource->value(QStringLiteral("CODIGO_GRUPO")).toString();
            type(d, "DBEdit1", QStringLiteral("50"));
            got << d->DataSource->value(QStringLiteral("CODIGO_GRUPO")).toString();
            got << d->DataSource->value(QStringLiteral("NOME_FAMILIA")).toString();
            type(d, "DBEdit1", QStringLiteral("51"));
            got << d->DataSource->value(QStringLiteral("CODIGO_GRUPO")).toString();
        });
        QCOMPARE(got, (QStringList{QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("COM GRUPOS"),
                                   QStringLiteral("0")}));
    }

    // A new group is published with "I" in the exact envelope, a rename with "U"; changing only
    // its purchasing figures, and deleting it, send nothing. The family is fixed once it exists.
    void createRenameAndPublish() {
        // Starts true, so the later QVERIFY(!familiaEditavel) passes only if the body really ran
        // and read the locked state.
        bool familiaEditavel = true;
        withGroup(0, 0, [&](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit1", QStringLiteral("51"));
            // The quotes in the name check the escaping in the published JSON, where they must
            // appear as \".
            type(d, "DBEdit3", QStringLiteral("Parafusos \"inox\""));
            button(d, "B_Grava")->click();
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(value(QStringLiteral("SELECT nome || '/' || ativo || '/' || permite_todas_contas_consumo"
                                      " FROM kavro_mat.grupo WHERE codigo_familia = 51 AND codigo_grupo = 0")),
                 QStringLiteral("Parafusos \"inox\"/1/0"));
        // Exactly one request is expected, sent to /webhooks/grupos with operacao "insert",
        // id_integracao 0 and the family, group and name as sent.
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(receiver->requests()[0].target, QByteArray("/webhooks/grupos"));
        QCOMPARE(receiver->requests()[0].body,
                 QByteArray("{\"documento\":\"Grupos\",\"operacao\":\"insert\",\"id_integracao\":0,"
                            "\"dados\":{\"codigo_familia\":51,\"codigo_grupo\":0,\"descricao\":\"Parafusos "
                            "\\\"inox\\\"\"}}"));

        receiver->clearRequests();
        withGroup(51, 0, [&](TF_Grupo_Detalhe *d) {
            familiaEditavel = !d->Familia.edit->isReadOnly() && d->Familia.button->isEnabled();
            // The decimal comma is typed and read back from the database as 7.50. Combo index 2 is
            // stored as "Terca".
            type(d, "DBEdit4", QStringLiteral("7,5"));
            auto *semana = child<QComboBox>(d, "DBComboBox1");
            semana->setCurrentIndex(2);
            // QComboBox::setCurrentIndex does not emit activated, so the signal is emitted by hand
            // to reach the window's handler as a user choice would.
            Q_EMIT semana->activated(2);
            button(d, "B_Grava")->click();
        });
        QVERIFY(!familiaEditavel);
        QCOMPARE(value(QStringLiteral("SELECT indice_tolerancia || semana_compra FROM kavro_mat.grupo"
                                      " WHERE codigo_familia = 51 AND codigo_grupo = 0")),
                 QStringLiteral("7.50Terca"));
        // Changing only the tolerance and purchase week publishes nothing.
        QCOMPARE(receiver->requests().size(), 0);

        // Changing the name publishes an "update" with the same envelope.
        withGroup(51, 0, [&](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit3", QStringLiteral("PARAFUSOS"));
            button(d, "B_Grava")->click();
        });
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(receiver->requests()[0].body,
                 QByteArray("{\"documento\":\"Grupos\",\"operacao\":\"update\",\"id_integracao\":0,"
                            "\"dados\":{\"codigo_familia\":51,\"codigo_grupo\":0,\"descricao\":\"PARAFUSOS\"}}"));

        receiver->clearRequests();
        // Queues "Yes" for the delete confirmation. Family 51 must be empty afterwards, and no
        // request is sent.
        answer({kernel::MB_Yes});
        TF_Grupo list;
        list.show();
        QVERIFY(locateGroup(list.MainTable, QStringLiteral("51"), QStringLiteral("0")));
        button(&list, "B_Exclui")->click();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE codigo_familia = 51")),
                 QStringLiteral("0"));
        QCOMPARE(receiver->requests().size(), 0);
    }

    // A failing endpoint rolls the new group back and keeps the window open; the next save retries.
    void failedPublicationRollsBackAndRetries() {
        // The endpoint answers 500 with a JSON message. The window is expected to show that
        // message, roll back the insert and stay open for a second save.
        HttpAnswer refuses;
        refuses.status = 500;
        refuses.body = "{\"status\":\"ERRO\",\"message\":\"fora do ar\"}";
        receiver->answerWith(refuses);
        QString first, envia, still;
        withGroup(0, 0, [&](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit1", QStringLiteral("51"));
            type(d, "DBEdit3", QStringLiteral("RETENTATIVA"));
            button(d, "B_Grava")->click();
            // These values are read between the two saves: the error message, the EnviaWebHooks
            // flag and whether the row exists. They show the state the first failure left.
            first = messages().value(0);
            envia = d->EnviaWebHooks;
            still = value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE nome = 'RETENTATIVA'"));
            receiver->answerWith(WebhookReceiver::ok());
            button(d, "B_Grava")->click();
        });
        QVERIFY2(first.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks ")) &&
                     first.contains(QLatin1String("fora do ar")),
                 first.toUtf8());
        QCOMPARE(envia, QStringLiteral("S"));
        QCOMPARE(still, QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE nome = 'RETENTATIVA'")),
                 QStringLiteral("1"));
        // Two requests in all: the refused one and the successful retry.
        QCOMPARE(receiver->requests().size(), 2);
    }

    // Tolerance: at most 100 on exit; letters refused by the field; a negative value by the database.
    void toleranceLimit_data() {
        // Each row expects an error message by prefix, with an empty string meaning no message at
        // all, and the tolerance read back afterwards. Refused input leaves the 2.00 seeded before
        // each row.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("100") << "100"
                             << ""
                             << "100.00";
        QTest::newRow("100,01") << "100,01"
                                << "O valor digitado não pode ser maior que 100%"
                                << "2.00";
        QTest::newRow("letters") << "abc"
                                 << "'abc' não é um valor numérico válido"
                                 << "2.00";
        QTest::newRow("negative") << "-1"
                                  << "O valor digitado não pode ser maior que 100%"
                                  << "2.00";
    }
    void toleranceLimit() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // Reset before every data row, so each refused input is checked against 2.00 whatever an
        // earlier row stored.
        db->admin(QStringLiteral("UPDATE kavro_mat.grupo SET indice_tolerancia = 2 WHERE codigo_familia = 50"
                                 " AND codigo_grupo = 1"));
        withGroup(50, 1, [&](TF_Grupo_Detalhe *d) {
            keyIn(d, "DBEdit4", typed);
            button(d, "B_Grava")->click();
        });
        // An expected message is compared by prefix only, so the window may append text after it.
        if (message.isEmpty())
            QCOMPARE(messages(), QStringList());
        else
            QVERIFY2(messages().value(0).startsWith(message), messages().value(0).toUtf8());
        QCOMPARE(value(QStringLiteral("SELECT indice_tolerancia FROM kavro_mat.grupo WHERE codigo_familia = 50"
                                      " AND codigo_grupo = 1")),
                 stored);
    }

    // The stock account typed is resolved within the current company: the same number gives each
    // company its own account; an account with children or a number of none is refused.
    void stockAccountWithinTheCompany_data() {
        // The stored value is the account's id, not its number. The same number 110401 resolves to
        // id 4 in company 1 and to id 7 in company 2. Refused input keeps the 5 seeded before each
        // row, and an empty entry reads back as empty text.
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("company 1") << 1 << "110401"
                                   << ""
                                   << "4";
        QTest::newRow("company 2") << 2 << "110401"
                                   << ""
                                   << "7";
        QTest::newRow("with children") << 1 << "1104"
                                       << "A conta de estoque não é do último nível !"
                                       << "5";
        QTest::newRow("of another company") << 2 << "110402"
                                            << "Conta Estoque inválida !"
                                            << "5";
        QTest::newRow("unknown") << 1 << "999"
                                 << "Conta Estoque inválida !"
                                 << "5";
        QTest::newRow("empty") << 1 << ""
                               << ""
                               << "";
    }
    void stockAccountWithinTheCompany() {
        QFETCH(int, empresa);
        QFETCH(QString, numero);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        db->admin(QStringLiteral("UPDATE kavro_mat.grupo SET conta_contabil = 5 WHERE codigo_familia = 50"
                                 " AND codigo_grupo = 2"));
        // The company is switched on the module connection before the window opens.
        kernel::moduleConnection().exec(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(%1)").arg(empresa));
        withGroup(50, 2, [&](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit5", numero);
            button(d, "B_Grava")->click();
        });
        // Company 1 is restored before any QCOMPARE, so a failing comparison, which returns from
        // the test, cannot leave later tests in company 2.
        kernel::moduleConnection().exec(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(1)"));
        // messages().value(0) is an empty QString when nothing was shown, which matches the empty
        // expectation.
        QCOMPARE(messages().value(0), message.isEmpty() ? QString() : message);
        QCOMPARE(value(QStringLiteral("SELECT conta_contabil FROM kavro_mat.grupo WHERE codigo_familia = 50"
                                      " AND codigo_grupo = 2")),
                 stored);
    }

    // A group with a single commitment and rows warns on opening and opens in several mode with the
    // code emptied; "Todas as Contas" empties and locks the code.
    void consumptionModes() {
        // Demo group 3/3 is set to a single commitment, 104, with permite 0. Because cost objects
        // or commitments exist for it, opening it must warn and switch to several mode with the
        // code emptied.
        db->admin(QStringLiteral("UPDATE kavro_mat.grupo SET codigo_empenho = 104, permite_todas_contas_consumo = 0"
                                 " WHERE codigo_familia = 3 AND codigo_grupo = 3"));
        QString warning;
        bool diversos = false, codigoVazio = false, todasTrava = false;
        int permite = -1;
        withGroup(3, 3, [&](TF_Grupo_Detalhe *d) {
            warning = messages().value(0);
            diversos =
                child<QRadioButton>(d, "RadioButton2")->isChecked() && d->modo() == TF_Grupo_Detalhe::Modo::Diversos;
            codigoVazio = d->DataSource->value(QStringLiteral("CODIGO_EMPENHO")).isNull();
            // Asking for single mode again is refused with a second warning, which gives the two
            // warnings counted below.
            child<QRadioButton>(d, "RadioButton1")->click(); // refused again: rows exist
            child<QRadioButton>(d, "RadioButton5")->click();
            // Either read-only or disabled counts as locked for the code edit. The lookup button
            // and the add button must both be disabled.
            todasTrava = d->Empenho.edit->isReadOnly() || !d->Empenho.edit->isEnabled();
            todasTrava = todasTrava && !d->Empenho.button->isEnabled() &&
                         !child<QToolButton>(d, "B_Adiciona_Objeto_Empenho")->isEnabled();
            permite = d->DataSource->value(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO")).toInt();
        });
        QCOMPARE(warning,
                 QStringLiteral("Existe Objeto(s) de Custo e/ou Empenho(s) cadastrados.\rProcessamento cancelado !"));
        QCOMPARE(messages(kernel::MsgIcon::Warning).size(), 2);
        QVERIFY(diversos);
        QVERIFY(codigoVazio);
        QVERIFY(todasTrava);
        QCOMPARE(permite, 1);

        // The account variant says "Empenho(s)".
        parametro(QStringLiteral("plano_contas_unificado"), 1);
        kernel::Messages::clearHistory();
        bool contaVisivel = false;
        withGroup(3, 3, [&](TF_Grupo_Detalhe *d) {
            contaVisivel = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabConsumoConta)) &&
                           !d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabConsumoEmpenho));
        });
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        QVERIFY(contaVisivel);
        QCOMPARE(messages().value(0), QStringLiteral("Existe Empenho(s) cadastrados.\rProcessamento cancelado !"));
    }

    // Suppliers: an inactive entity is refused; a new group is saved before its first link; a
    // failed unlink is shown and the row stays.
    void suppliers() {
        // Inactive (supplier 9, entity 3).
        choose(QStringLiteral("Código"), 9);
        // On the suppliers tab, SpeedButton1 opens the lookup, which the handler answers with
        // supplier 9. The link is refused with the inactive-entity warning, and no link row is
        // written for family 50.
        withGroup(50, 5, [&](TF_Grupo_Detalhe *d) {
            d->PageControl1->setCurrentWidget(d->TabFornecedores);
            button(d, "SpeedButton1")->click();
        });
        QCOMPARE(lastMessage(), QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                                               "Cadastro de Entidades! "));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_fornecedor WHERE codigo_familia = 50")),
                 QStringLiteral("0"));

        // A new group: saved first, then linked.
        choose(QStringLiteral("Código"), 2);
        int rows = -1;
        // The new group in family 50 gets code 6, which is 5 + 1. Adding a supplier before any
        // save must first store the group and then link supplier 2, leaving one row in
        // Q_Fornecedor.
        withGroup(0, 0, [&](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit1", QStringLiteral("50"));
            type(d, "DBEdit3", QStringLiteral("COM FORNECEDOR"));
            button(d, "SpeedButton1")->click();
            rows = d->Q_Fornecedor->recordCount();
        });
        QCOMPARE(rows, 1);
        QCOMPARE(value(QStringLiteral("SELECT g.nome || '/' || gf.codigo_fornecedor FROM kavro_mat.grupo g"
                                      " JOIN kavro_mat.grupo_fornecedor gf USING (codigo_familia, codigo_grupo)"
                                      " WHERE g.codigo_familia = 50 AND g.codigo_grupo = 6")),
                 QStringLiteral("COM FORNECEDOR/2"));

        // An unlink the database refuses.
        db->admin(QStringLiteral("CREATE FUNCTION public.recusa_exclusao() RETURNS trigger LANGUAGE plpgsql AS $$"
                                 " BEGIN RAISE EXCEPTION 'Vínculo protegido.'; END $$;"
                                 "CREATE TRIGGER recusa BEFORE DELETE ON kavro_mat.grupo_fornecedor"
                                 " FOR EACH ROW EXECUTE FUNCTION public.recusa_exclusao()"));
        // Queues "Yes" for the unlink confirmation, so the delete actually reaches the trigger.
        answer({kernel::MB_Yes});
        kernel::Messages::clearHistory();
        withGroup(50, 6, [&](TF_Grupo_Detalhe *d) {
            button(d, "SpeedButton3")->click();
            rows = d->Q_Fornecedor->recordCount();
        });
        // The trigger is dropped before the QCOMPAREs, so a failed comparison cannot leave it in
        // place for later tests.
        db->admin(QStringLiteral("DROP TRIGGER recusa ON kavro_mat.grupo_fornecedor"));
        QCOMPARE(lastMessage(), QStringLiteral("Vínculo protegido."));
        QCOMPARE(rows, 1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_fornecedor WHERE codigo_familia = 50")),
                 QStringLiteral("1"));
    }

    // A group whose materials use it is not deleted, and the message says why.
    void groupInUseIsNotDeleted() {
        // The family of some material and its lowest group used by materials are picked, so the
        // chosen group surely has materials. Deleting it must give the message and leave the row
        // in place.
        answer({kernel::MB_Yes});
        TF_Grupo list;
        list.show();
        const QString familia =
            value(QStringLiteral("SELECT codigo_familia FROM kavro_mat.material ORDER BY 1 LIMIT 1"));
        const QString grupo =
            value(QStringLiteral("SELECT min(codigo_grupo) FROM kavro_mat.material WHERE codigo_familia = ") + familia);
        QVERIFY(locateGroup(list.MainTable, familia, grupo));
        button(&list, "B_Exclui")->click();
        QVERIFY(lastMessage().startsWith(QStringLiteral("Grupo não cadastrado na família informada, ou possui "
                                                        "materiais cadastrados e não pode ser excluído.")));
        QCOMPARE(
            value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE codigo_familia = %1 AND codigo_grupo = %2")
                      .arg(familia, grupo)),
            QStringLiteral("1"));
    }
};

// QTEST_MAIN builds the application and runs this test object. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGrupo)
#include "test_grupo.moc"
