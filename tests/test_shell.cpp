// The module's shell against a real server: hand-over, language, clock check, data services,
// the error window and its fallbacks.
#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/enable.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "shell/erro.h"
#include "shell/module.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace testing;

// The shell keeps its state in static members of shell::Module, so each test loads it, adopts or
// builds a connection, and closes it again before the next test runs.
class TestShell : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("shell")); }
    void cleanupTestCase() { db.reset(); }

    // Only names that start with '*BDE*' are hand-over lines: each is read in n_value order, loses
    // every '*BDE*' in its name, and is deleted once read.
    void handOverReadsInOrderAndConsumes() {
        PGconn *conn = db->connect(QStringLiteral("ana"));
        // load comes before dbSync, which adopts conn and reads the hand-over rows written next.
        shell::Module::load();
        // Written out of order: n_value decides.
        PQclear(PQexec(conn, "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES "
                             "('*BDE*SERVER NAME', 'host=x', 2), ('*BDE*LANGUAGE', '3', 1),"
                             "('a*BDE*MIDDLE', 'no', 3), ('*BDE*TWICE*BDE*', 'yes', 4), ('OTHER', 'keep', 5)"));
        shell::Module::dbSync(conn);
        const QStringList params = shell::Module::database().params();
        // LANGUAGE comes first because its n_value is 1, then SERVER NAME with 2 and TWICE with 4,
        // whose trailing marker is removed too; 'a*BDE*MIDDLE' and 'OTHER' do not start with the
        // marker.
        QCOMPARE(params, (QStringList{"LANGUAGE=3", "SERVER NAME=host=x", "TWICE=yes"}));
        // The LANGUAGE=3 line sets the data module's language to 3.
        QCOMPARE(shell::Module::dataModule()->language(), 3);
        PGresult *r = PQexec(conn, "SELECT name FROM kavro.kavro_session ORDER BY name");
        QCOMPARE(PQntuples(r), 2); // the middle-prefixed row and the foreign row stay
        QCOMPARE(QString::fromUtf8(PQgetvalue(r, 0, 0)), QStringLiteral("OTHER"));
        PQclear(r);
        // The module database is closed before PQfinish, so the module does not keep using a
        // finished handle.
        shell::Module::database().close();
        PQfinish(conn);
    }

    // A hand-over row written by bruno's connection is neither read nor consumed by ana's session,
    // which is checked both ways: no 'secret' in ana's list, and bruno's row still counted
    // afterwards.
    void handOverRowsOfAnotherLoginAreInvisible() {
        PGconn *other = db->connect(QStringLiteral("bruno"));
        writeHandOver(other, {QStringLiteral("PASSWORD=secret-of-bruno")});
        {
            ModuleSession session(*db, QStringLiteral("ana"), {QStringLiteral("LANGUAGE=2")});
            QVERIFY(!shell::Module::database().params().join(u'\n').contains(QStringLiteral("secret")));
        }
        PGresult *r = PQexec(other, "SELECT count(*) FROM kavro.kavro_session");
        QCOMPARE(QString::fromUtf8(PQgetvalue(r, 0, 0)), QStringLiteral("1"));
        PQclear(r);
        PQfinish(other);
    }

    // A LANGUAGE value that is not a number, or no LANGUAGE line at all, gives language 1.
    void languageChoice_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("language");
        QTest::newRow("english") << QStringList{"LANGUAGE=3"} << 3;
        QTest::newRow("spanish") << QStringList{"LANGUAGE=2"} << 2;
        QTest::newRow("not a number") << QStringList{"LANGUAGE=x"} << 1;
        QTest::newRow("absent") << QStringList{"DEFAULT COMPANY=2"} << 1;
    }
    void languageChoice() {
        QFETCH(QStringList, lines);
        QFETCH(int, language);
        ModuleSession session(*db, QStringLiteral("ana"), lines);
        QCOMPARE(shell::Module::dataModule()->language(), language);
    }

    // Without hand-over rows the list stays empty and the language stays at 1.
    void noHandOverGivesEmptyList() {
        PGconn *conn = db->connect(QStringLiteral("ana"));
        shell::Module::load();
        shell::Module::dbSync(conn);
        QVERIFY(shell::Module::database().params().isEmpty());
        QCOMPARE(shell::Module::dataModule()->language(), 1);
        shell::Module::database().close();
        PQfinish(conn);
    }

    void ownConnectionFromTheParameterList() {
        // Without an adopted handle the module connects by itself and prepares the session.
        shell::Module::load();
        // close drops any adopted handle, so the next database call has to open a connection from
        // the parameter list.
        kernel::ModuleDatabase &database = shell::Module::database();
        database.close();
        database.setParams({QStringLiteral("SERVER NAME=dbname=") + db->name(), QStringLiteral("USER NAME=carla"),
                            QStringLiteral("PASSWORD=") + qEnvironmentVariable("KAVRO_DEMO_PASSWORD"),
                            QStringLiteral("DEFAULT COMPANY=2")});
        QCOMPARE(RetornaUsuario(), QStringLiteral("carla"));
        // On its own connection the module takes DEFAULT COMPANY=2, unlike companyUserAndNames,
        // where an adopted handle keeps the host's company 1.
        QCOMPARE(RetornaEmpresa().toInt(), 2);
        database.close();
        // The list is emptied again, so later tests do not reconnect as carla.
        database.setParams({});
    }

    // The tolerance is three hours either way, inclusive: 2:59 and exactly 3:00 ahead, and 3:00
    // behind, are accepted, while 3:01 behind or one second past 3:00 ahead is refused.
    void clockCheckEdges() {
        const QDateTime local(QDate(2026, 3, 10), QTime(12, 0));
        QVERIFY(shell::Module::clockAcceptable(local.addSecs(2 * 3600 + 59 * 60), local));
        QVERIFY(shell::Module::clockAcceptable(local.addSecs(3 * 3600), local));
        QVERIFY(shell::Module::clockAcceptable(local.addSecs(-3 * 3600), local));
        QVERIFY(!shell::Module::clockAcceptable(local.addSecs(-(3 * 3600 + 60)), local));
        QVERIFY(!shell::Module::clockAcceptable(local.addSecs(3 * 3600 + 1), local));
    }

    void clockCheckRefusesModalWindow() {
        ModuleSession session(*db);
        // The server's clock, as the session sees it, runs 3 hours 1 minute behind this machine.
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        // The offset is this machine's UTC offset in minutes less 181. At UTC-3 that is -180 - 181
        // = -361, which is formatted as '-06:01'.
        const int offset = int(QDateTime::currentDateTime().offsetFromUtc() / 60) - 181;
        kernel::moduleConnection().exec(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                                            .arg(offset < 0 ? "-" : "+")
                                            .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                                            .arg(std::abs(offset) % 60, 2, 10, QChar(u'0')));
        Q_UNUSED(utc);
        int shown = 0;
        // The driver stands in for showing dialogs: it counts each dialog and returns 0 at once,
        // so no window waits for a user.
        kernel::setModalDriver([&](QDialog *) { return ++shown, 0; });
        // A modal call is refused before any dialog exists, and the reason is left in the message
        // history.
        shell::Module::executaMaterial(true);
        QCOMPARE(shown, 0);
        QCOMPARE(lastMessage(), QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        // Back on the local zone, the clock is within tolerance, so the same call shows one dialog
        // and records no message.
        kernel::moduleConnection().exec(QStringLiteral("SET TIME ZONE LOCAL"));
        kernel::Messages::clearHistory();
        shell::Module::executaMaterial(true);
        QCOMPARE(shown, 1);
        QVERIFY(kernel::Messages::history().isEmpty());
    }

    // Each modeless call creates a new visible F_Material rather than reusing the open one, so two
    // calls give two windows.
    void modelessWindowsStay() {
        ModuleSession session(*db);
        const auto before = QApplication::topLevelWidgets().size();
        shell::Module::executaMaterial(false);
        shell::Module::executaMaterial(false);
        int visible = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_Material") && w->isVisible())
                ++visible;
        QCOMPARE(visible, 2);
        QVERIFY(QApplication::topLevelWidgets().size() >= before + 2);
        // Chosen first: a window takes its own pop-up menus (top-level widgets too) with it.
        QList<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_Material"))
                windows << w;
        qDeleteAll(windows);
    }

    void parametersAndSequences() {
        ModuleSession session(*db);
        // A known parameter returns its value; an unknown name throws db::Error rather than
        // kernel::UserError.
        QCOMPARE(RetornaParametro(QStringLiteral("OBRIGATORIO_NCM")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, RetornaParametro(QStringLiteral("NAO_EXISTE")));
        db->admin(QStringLiteral(
            "CREATE SEQUENCE kavro_mat.sq_teste START 41; GRANT USAGE ON kavro_mat.sq_teste TO kavro_user"));
        // The sequence name is trimmed and matched regardless of case, and the first value of a
        // sequence started at 41 is 41.
        QCOMPARE(RetornaSequencial(QStringLiteral("  KAVRO_MAT.SQ_TESTE  ")), 41.0);
        try {
            RetornaSequencial(QStringLiteral(" kavro_mat.sq_nenhuma "));
            QFAIL("expected a failure");
        } catch (const kernel::UserError &e) {
            // The message quotes the name trimmed but in the case it was typed.
            QCOMPARE(e.message(), QStringLiteral("Sequence kavro_mat.sq_nenhuma não existe!"));
        }
        // Inside a transaction the failure does not spoil the transaction.
        db::Connection &conn = kernel::moduleConnection();
        conn.begin();
        QVERIFY_THROWS_EXCEPTION(kernel::UserError, RetornaSequencial(QStringLiteral("x.y")));
        // The next value is 42, which shows that the failed lookup at the line before left the
        // open transaction usable.
        QCOMPARE(RetornaSequencial(QStringLiteral("kavro_mat.sq_teste")), 42.0);
        conn.rollback();
    }

    // An empty kavro.config_kavro makes a lookup return null rather than throw, and a lower-case
    // name is accepted; the backup table restores the rows afterwards.
    void emptyConfigurationReadsNull() {
        ModuleSession session(*db);
        db->admin(QStringLiteral(
            "CREATE TABLE kavro.config_backup AS SELECT * FROM kavro.config_kavro; DELETE FROM kavro.config_kavro"));
        QVERIFY(RetornaParametro(QStringLiteral("obrigatorio_ncm")).isNull());
        db->admin(QStringLiteral(
            "INSERT INTO kavro.config_kavro SELECT * FROM kavro.config_backup; DROP TABLE kavro.config_backup"));
    }

    void companyUserAndNames() {
        ModuleSession session(*db, QStringLiteral("carla"), {QStringLiteral("DEFAULT COMPANY=2")});
        // The DEFAULT COMPANY line does not override the company of an adopted connection.
        QCOMPARE(RetornaEmpresa().toInt(), 1); // the host's company on its own connection
        QCOMPARE(RetornaUsuario(), QStringLiteral("carla"));
        // Zero or a negative code means all companies, while an unknown code such as 99 gives an
        // empty string.
        QCOMPARE(RetornaNomeEmpresa(0), QStringLiteral("<Todas>"));
        QCOMPARE(RetornaNomeEmpresa(-3), QStringLiteral("<Todas>"));
        QCOMPARE(RetornaNomeEmpresa(1), QStringLiteral("FRIGORÍFICO VALE DO TAQUARI LTDA"));
        QCOMPARE(RetornaNomeEmpresa(99), QString());
        QCOMPARE(RetornaRamoAtividade(1), QStringLiteral("FRIG"));
        QCOMPARE(RetornaRamoAtividade(99), QString());
        QVERIFY(!RetornaLogotipoEmpresa().has_value());
        QVERIFY(!PossuiRole(QStringLiteral("KAVRO_ADMIN")));
        // The quoted text is compared as a role name, so the OR clause matches nothing.
        QVERIFY(!PossuiRole(QStringLiteral("KAVRO_USER' OR '1'='1")));
    }

    // diego gets kavro_admin only through grupo_admins, so a false answer for him and a true one
    // for ana show that only direct membership counts.
    void roleIsDirectOnly() {
        db->admin(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname='grupo_admins') THEN "
                                 "CREATE ROLE grupo_admins; END IF; END $$;"
                                 "GRANT kavro_admin TO grupo_admins; GRANT grupo_admins TO diego"));
        // Roles belong to the whole cluster: diego leaves as he came, whatever this test finds,
        // or every later suite would see him an administrator through the group.
        const QScopeGuard revoga([this] { db->admin(QStringLiteral("REVOKE grupo_admins FROM diego")); });
        // The value starts at true, so the check also fails if the session block throws before
        // assigning it.
        bool diegoAdmin = true;
        {
            ModuleSession session(*db, QStringLiteral("diego"));
            diegoAdmin = PossuiRole(QStringLiteral("KAVRO_ADMIN"));
        }
        QVERIFY(!diegoAdmin);
        ModuleSession session(*db, QStringLiteral("ana"));
        QVERIFY(PossuiRole(QStringLiteral("KAVRO_ADMIN")));
    }

    void oneValueLookups() {
        ModuleSession session(*db);
        QCOMPARE(RetornaCampo(QStringLiteral("kavro_fis.empresa"), QStringLiteral("ramo_atividade"),
                              QStringLiteral("codigo_empresa"), 1.0)
                     .toString(),
                 QStringLiteral("FRIG"));
        // The optional fifth argument adds a condition, and company 1 does not pass it, so the
        // result is null.
        QVERIFY(RetornaCampo(QStringLiteral("kavro_fis.empresa"), QStringLiteral("ramo_atividade"),
                             QStringLiteral("codigo_empresa"), 1, QStringLiteral("uf = 'PR'"))
                    .isNull());
        // A key typed with quotes stays a value.
        QVERIFY(RetornaCampo(QStringLiteral("kavro_fis.situacao_tributaria"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_situacao_tributaria"), QStringLiteral("0' OR '1'='1"))
                    .isNull());
        // RetornaRegistro returns the row as named values: a null logotipo comes back as an empty
        // value, and an unknown key gives no record.
        const auto rec = RetornaRegistro(QStringLiteral("kavro_fis.empresa"), QStringLiteral("*"),
                                         QStringLiteral("codigo_empresa"), 2);
        QVERIFY(rec.has_value());
        bool sawNullLogo = false;
        for (const RecordParam &p : *rec)
            if (p.name == QLatin1String("logotipo"))
                sawNullLogo = p.value.isEmpty();
        QVERIFY(sawNullLogo);
        QVERIFY(!RetornaRegistro(QStringLiteral("kavro_fis.empresa"), QStringLiteral("*"),
                                 QStringLiteral("codigo_empresa"), 77)
                     .has_value());
    }

    void activityTests() {
        ModuleSession session(*db);
        // Categories 0 and 1 are active. A disabled category shows an error-icon message, and an
        // unknown one shows "Categoria não cadastrada!" with the caption Atenção.
        QVERIFY(CategoriaPedidoAtiva(0));
        QVERIFY(CategoriaPedidoAtiva(1));
        kernel::Messages::clearHistory();
        QVERIFY(!CategoriaPedidoAtiva(3));
        QCOMPARE(lastMessage(), QStringLiteral("Atenção! Esta categoria está desativada!"));
        QCOMPARE(kernel::Messages::history().last().icon, kernel::MsgIcon::Error);
        QVERIFY(!CategoriaPedidoAtiva(55));
        QCOMPARE(lastMessage(), QStringLiteral("Categoria não cadastrada!"));
        QCOMPARE(kernel::Messages::history().last().caption, QStringLiteral("Atenção"));
        // LayoutExportacaoAtivo answers 1.0 or 0.0 and EntidadeAtiva 1 or 0; unknown codes give 0
        // in both.
        QCOMPARE(LayoutExportacaoAtivo(1), 1.0);
        QCOMPARE(LayoutExportacaoAtivo(2), 0.0);
        QCOMPARE(LayoutExportacaoAtivo(9), 0.0);
        QCOMPARE(EntidadeAtiva(1), 1);
        QCOMPARE(EntidadeAtiva(3), 0);
        QCOMPARE(EntidadeAtiva(99), 0);
    }

    void valueLists() {
        ModuleSession session(*db);
        // The key is cleared first, so counts below see only the values written here.
        LimpaClausulaIn(7);
        GravaClausulaIn(7, 12);
        GravaClausulaIn(7, 3.5);
        GravaClausulaIn(7, QDate(2024, 2, 29));
        GravaClausulaIn(7, QStringLiteral("Açúcar'; DROP TABLE x; --"));
        // A byte array is none of the stored kinds (number, date, text) and is refused with a
        // kernel::UserError.
        QVERIFY_THROWS_EXCEPTION(kernel::UserError, GravaClausulaIn(7, QVariant(QByteArray("x"))));
        const db::Result r = kernel::moduleConnection().exec(QStringLiteral(
            "SELECT count(numero), count(data), max(caracter), sum(numero) FROM kavro.clausula_in WHERE chave = 7"));
        QCOMPARE(r.value(0, 0).toInt(), 2);
        QCOMPARE(r.value(0, 1).toInt(), 1);
        QCOMPARE(r.value(0, 2).toString(), QStringLiteral("Açúcar'; DROP TABLE x; --"));
        // The two numbers add up as 12 + 3.5 = 15.5, and the quote and dashes are stored as plain
        // text.
        QCOMPARE(r.value(0, 3).toDouble(), 15.5);
        LimpaClausulaIn(7);
        QCOMPARE(kernel::moduleConnection()
                     .exec(QStringLiteral("SELECT count(*) FROM kavro.clausula_in"))
                     .value(0, 0)
                     .toInt(),
                 0);
    }

    void hexRoundTrip() {
        // Each UTF-16 code unit becomes four hex digits, low byte first, so 'a' (0x61) becomes
        // "6100".
        QCOMPARE(TextoParaHex(QStringLiteral("abc")), QStringLiteral("610062006300"));
        QCOMPARE(TextoParaHex(QString()), QString());
        QCOMPARE(HexParaTexto(QString()), QString());
        const QString mixed = QStringLiteral("Peito de frango 鸡胸肉 – Куриная грудка 😀");
        // The emoji is a surrogate pair, so the round trip also covers code units beyond the basic
        // plane.
        QCOMPARE(HexParaTexto(TextoParaHex(mixed)), mixed);
        QCOMPARE(HexParaTexto(QStringLiteral("61006200A")), QStringLiteral("ab")); // odd last digit ignored
    }

    // RegistroAlterado is false for null, for a dataset not opened and for one not being edited.
    // Setting uf back to its loaded value RS makes it false again, so it compares against the
    // original values rather than the fact that a field was written.
    void registroAlterado() {
        ModuleSession session(*db);
        QVERIFY(!RegistroAlterado(nullptr));
        framework::Dataset q;
        QVERIFY(!RegistroAlterado(&q));
        q.setSql(QStringLiteral("SELECT codigo_empresa, razao_social, uf FROM kavro_fis.empresa ORDER BY 1"));
        q.open();
        QVERIFY(!RegistroAlterado(&q));
        q.edit();
        q.setValue(QStringLiteral("uf"), QStringLiteral("SC"));
        QVERIFY(RegistroAlterado(&q));
        q.setValue(QStringLiteral("uf"), QStringLiteral("RS"));
        QVERIFY(!RegistroAlterado(&q));
        q.cancel();
        // A new row counts as changed only after a value has been set.
        q.insert();
        QVERIFY(!RegistroAlterado(&q));
        q.setValue(QStringLiteral("uf"), QStringLiteral("SP"));
        QVERIFY(RegistroAlterado(&q));
        q.cancel();
    }

    void errorWindowTranslates() {
        ModuleSession session(*db);
        int shown = 0;
        kernel::setModalDriver([&](QDialog *d) {
            if (d->objectName() == QLatin1String("F_Erro"))
                ++shown;
            return 0;
        });
        // Copying every codigo_marca again breaks the unique key (SQLSTATE 23505); guarded catches
        // the error and shows F_Erro once, with the translated text in Memo1 and the raw server
        // text, DETAIL line included, kept in sMensagemTecnica.
        kernel::guarded([] {
            kernel::moduleConnection().exec(QStringLiteral(
                "INSERT INTO kavro_mat.marca (codigo_marca, descricao) SELECT codigo_marca, 'X' FROM kavro_mat.marca"));
        });
        QCOMPARE(shown, 1);
        shell::TF_Erro *erro = shell::Module::erro();
        QVERIFY(erro->Memo1->toPlainText().startsWith(QStringLiteral("Registro já cadastrado!")));
        QVERIFY(erro->sMensagemTecnica.contains(QStringLiteral("23505")));
        QVERIFY(erro->sMensagemTecnica.contains(QStringLiteral("\nDETAIL:")));
        // The copy puts both texts on the clipboard under their two headings, the shown message
        // first.
        erro->CopiarInformacoesTecnicas();
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, QStringLiteral("****** Mensagem Exibida ******\n") + erro->Memo1->toPlainText() +
                             QStringLiteral("\n\n****** Mensagem Técnica ******\n") + erro->sMensagemTecnica);
        // Silent aborts show nothing; the module's own messages pass as they are.
        kernel::guarded([] { kernel::abortSilently(); });
        QCOMPARE(shown, 1);
        // A message raised by kernel::fail is shown unchanged and opens the window a second time.
        kernel::guarded([] { kernel::fail(QStringLiteral("Informe o código!")); });
        QCOMPARE(erro->Memo1->toPlainText(), QStringLiteral("Informe o código!"));
        QCOMPARE(shown, 2);
    }

    // A failure naming CTB_ONLINE opens a grid of this session's recorded inconsistencies, here
    // the two pipe-separated lines, and afterwards deletes this session's rows only.
    void accountingErrorShowsInconsistencies() {
        ModuleSession session(*db);
        // Another session's leftover inconsistency must survive our clean-up.
        db->admin(QStringLiteral("INSERT INTO kavro_fis.inconsistencia_contabilizacao (sessao, descricao_erro) VALUES "
                                 "('outra', 'de outro usuário')"));
        int rows = -1;
        QString caption;
        kernel::setModalDriver([&](QDialog *d) {
            if (auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"))) {
                rows = grid->model()->rowCount();
                caption = d->windowTitle();
            }
            return 0;
        });
        kernel::guarded([] {
            kernel::fail(QStringLiteral("Falha na contabilização CTB_ONLINE\n"
                                        "CTB|1|10/03/2026|NF 123|NFE|123|Conta de estoque não informada\n"
                                        "CTB|1|10/03/2026|NF 124|NFE|124|Histórico inativo"));
        });
        QCOMPARE(rows, 2);
        QCOMPARE(caption, QStringLiteral("Inconsistências Contábeis"));
        // Only the row of session 'outra' remains, so the count is 1.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_fis.inconsistencia_contabilizacao")),
                 QStringLiteral("1"));
        // Nothing recorded: nothing at all is shown.
        rows = -1;
        kernel::Messages::clearHistory();
        // With no lines recorded, no grid is opened and no message is logged.
        kernel::guarded([] { kernel::fail(QStringLiteral("erro CTB_ONLINE sem detalhes")); });
        QCOMPARE(rows, -1);
        QVERIFY(kernel::Messages::history().isEmpty());
    }

    // After the server ends the session, the message function cannot be reached, so the window
    // shows the technical text itself, and it must get there within five seconds.
    void lostConnectionShowsRawMessage() {
        PGconn *conn = db->connect(QStringLiteral("ana"));
        shell::Module::load();
        shell::Module::dbSync(conn);
        kernel::setModalDriver([](QDialog *) { return 0; });
        // The server ends this session: the next statement fails and the message function is out of reach.
        const QString pid = QString::number(PQbackendPID(conn));
        db->admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        QElapsedTimer t;
        t.start();
        kernel::guarded([] { kernel::moduleConnection().exec(QStringLiteral("SELECT 1")); });
        QVERIFY(t.elapsed() < 5000);
        const QString shown = shell::Module::erro()->Memo1->toPlainText();
        QCOMPARE(shown, shell::Module::erro()->sMensagemTecnica);
        QVERIFY(!shown.isEmpty());
        // The default driver comes back, so later tests show dialogs as usual.
        kernel::setModalDriver({});
        shell::Module::database().close();
        PQfinish(conn);
    }
};

// QTEST_MAIN creates a QApplication, which the widget windows and the clipboard in these tests
// need.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
