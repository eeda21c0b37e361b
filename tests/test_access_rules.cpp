// The database holds the access rules the windows enforce. Each case connects as a login of the
// demo installation through its own libpq connection (any client a user may run, not the module)
// and tries what the windows forbid: grants of groups, the user restrictions on every table the
// module writes, audit and block history, the company of the session, the routines that run with
// the installation's rights, and the value lists of other sessions.
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_query.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace testing;

namespace {

// A login's own connection.
class Client {
public:
    // Opens the connection for `user` at construction and owns it until destruction; every
    // statement of the object runs on this one server session, so the session state that the cases
    // depend on (company, temporary tables, value lists, the new-record mark) lives exactly as
    // long as the Client.
    Client(const TestDatabase &database, const QString &user) : conn_(database.connect(user)) {}
    // Finishing the connection ends the server session, which is what the cases rely on when a
    // scoped Client closes and another connection must no longer see that session's state.
    ~Client() { PQfinish(conn_); }
    // Copying is deleted so that exactly one object calls PQfinish on the connection.
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Empty when the statement went through; else the server's message.
    QString attempt(const QString &sql) const {
        // PQexec accepts several statements separated by semicolons and runs them as one implicit
        // transaction unless the text has its own BEGIN/COMMIT. A failing statement therefore
        // undoes the earlier ones in the same call, and processing stops there.
        PGresult *r = PQexec(conn_, sql.toUtf8().constData());
        // A statement without rows reports PGRES_COMMAND_OK and a query reports PGRES_TUPLES_OK;
        // any other status, such as the fatal error of a denied UPDATE, is treated as a refusal
        // and its message is returned.
        const auto st = PQresultStatus(r);
        QString error;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        // The message was copied into a QString before the result is freed, so the returned text
        // stays valid.
        PQclear(r);
        return error;
    }
    // Fails the test with the statement and the server's message. QVERIFY2 returns from this
    // helper only, so the calling case goes on to its next statement.
    void run(const QString &sql) const {
        const QString error = attempt(sql);
        QVERIFY2(error.isEmpty(), qPrintable(sql + QStringLiteral("\n") + error));
    }
    // Reads the first column of the first row. It gives an empty string when no row came back or
    // the value is NULL, because PQgetvalue returns an empty string for NULL. An error comes back
    // as text starting with "ERROR: ", which lets the cases look for a refusal with contains().
    QString value(const QString &sql) const {
        PGresult *r = PQexec(conn_, sql.toUtf8().constData());
        QString v;
        // The row count is checked before PQgetvalue, since reading row 0 of an empty result is
        // not allowed.
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else if (PQresultStatus(r) != PGRES_TUPLES_OK)
            v = QStringLiteral("ERROR: ") + QString::fromUtf8(PQresultErrorMessage(r));
        // The result is freed on every path after its text has been copied.
        PQclear(r);
        return v;
    }

private:
    // Owned by this object and released only in the destructor.
    pg_conn *conn_;
};

// A login that may add records but neither change nor delete... anything but what it created.
const QString kNovo = QStringLiteral("regras_nova");

// These are fragments of the server's refusal messages, matched with contains() against the whole
// message. The table or routine name and any context around them therefore do not matter.
const QString kAdminOnly = QStringLiteral("Somente administradores");
const QString kNoInsert = QStringLiteral("não tem permissão para incluir");
const QString kNoUpdate = QStringLiteral("não tem permissão para alterar");
const QString kNoDelete = QStringLiteral("não tem permissão para excluir");
// This is the text the server itself gives when a privilege on a table, view or function is
// missing. The fragments above come from the installation's own checks.
const QString kDenied = QStringLiteral("permission denied");

// ---- driving the material window as a user does

// The material window, with its conversion window adding one purchase unit; new materials are of
// type "M".
class Tela : public MaterialWindow {
public:
    // The handler is stored now and runs later, when the window opens the conversion dialog. It
    // captures by value so that `unidade` and `padrao` are still valid when that happens. It types
    // the unit into DBEdit1 and a factor of 12 into DBEdit2, sets the checkbox to `padrao`, and
    // saves.
    void conversao(const QString &unidade, bool padrao) {
        handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [=](QDialog *d) {
            type(d, QStringLiteral("DBEdit1"), unidade);
            type(d, QStringLiteral("DBEdit2"), QStringLiteral("12"));
            // The checkbox is clicked only when its state differs from `padrao`, so clicking
            // always leaves it in the wanted state. A click also emits the signals a user's click
            // would, which a plain setChecked does not emit.
            if (padrao != child<QCheckBox>(d, QStringLiteral("DBCheckBox1"))->isChecked())
                child<QCheckBox>(d, QStringLiteral("DBCheckBox1"))->click();
            click(d, QStringLiteral("B_Grava"));
        };
    }
    // Fixes the material type to "M" for every material the cases create through the window.
    void novo(const Body &body) { MaterialWindow::novo(QStringLiteral("M"), body); }
};

} // namespace

// The cases share one database and run in declaration order, and several of them rely on what
// earlier ones left behind. For example, material 970003 exists until
// whatALoginCreatedItMayGoOnSaving deletes it, and 970004 stays blocked until
// anInactiveReasonIsRefused unblocks it.
class TestAccessRules : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Runs `SELECT count(*) FROM` plus the argument on the administrator's connection and returns
    // the count as text. The argument may carry its own WHERE clause, as in count("t WHERE x =
    // 1").
    QString count(const QString &from) const { return db->adminValue(QStringLiteral("SELECT count(*) FROM ") + from); }

private Q_SLOTS:
    // Runs once before all cases. It builds the database, creates the add-and-delete login and
    // inserts the fixtures that the cases read and change.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("access_rules"));
        // Single quotes in the password are doubled so that the value can sit inside the SQL
        // literal below. For example, a password a'b becomes 'a''b'.
        const QString password =
            QString::fromLocal8Bit(qgetenv("KAVRO_DEMO_PASSWORD")).replace(u'\'', QStringLiteral("''"));
        // The role is dropped first so that a role of the same name already present on the server
        // does not make CREATE ROLE fail.
        db->admin(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE kavro_user")
                      .arg(kNovo, password));
        // Sets up the fixtures. The new login gets restriction flags 0/1/0 and company 1. Family
        // 970 has group 1 and group 2, each maintained by a different login. Materials 970001 to
        // 970003 each get a default UN conversion, and 970003 also gets a stock row for the
        // deletion cases. Block reasons 970 and 972 are active and 971 is inactive. Material
        // 970004 starts blocked, with one history row. One parameter-log row is added so that the
        // audit cases have something to delete.
        db->admin(QStringLiteral(R"SQL(
INSERT INTO kavro.usuario_restricao (usuario, no_insert, no_update, no_delete) VALUES ('regras_nova', 0, 1, 0);
INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('regras_nova', 1);
INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (970, 'FAMILIA DAS REGRAS');
INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (970, 1, 'DO BRUNO'), (970, 2, 'DE NINGUEM');
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,
                                codigo_unidade_medida, codigo_almoxarifado) VALUES
 (970001, 'ITEM DO BRUNO', 'M', 970, 1, 'UN', 1), (970002, 'ITEM DE NINGUEM', 'M', 970, 2, 'UN', 1),
 (970003, 'ITEM PARA EXCLUIR', 'M', 970, 2, 'UN', 1);
INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
VALUES (970001, 'UN', 1, 1), (970002, 'UN', 1, 1), (970003, 'UN', 1, 1);
INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (1, 970003);
INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao) VALUES
 (970, 1, 'BRUNO', 1), (970, 2, 'CARLA', 1);
INSERT INTO kavro_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, tipo, ativo) VALUES
 (970, 'BLOQUEIO DAS REGRAS', 'B', 1), (971, 'MOTIVO QUE NAO SE USA MAIS', 'B', 0),
 (972, 'DESBLOQUEIO DAS REGRAS', 'D', 1);
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,
                                codigo_unidade_medida, codigo_almoxarifado, situacao) VALUES
 (970004, 'ITEM BLOQUEADO DO BRUNO', 'M', 970, 1, 'UN', 1, 'B');
INSERT INTO kavro_mat.historico_bloqueio_material (codigo_material, motivo, tipo, usuario, id_motivo_bloqueio_material)
VALUES (970004, 'BLOQUEIO DAS REGRAS', 'B', 'ana', 970);
INSERT INTO kavro.parametro_log (tabela, chave_tabela, campo, valor_anterior, valor_novo) VALUES
 ('KAVRO_MAT.MATERIAL', '970001', 'LEAD_TIME', '1', '2');
)SQL"));
    }
    // The TestDatabase is released before the role is dropped. The DROP runs on a separate
    // connection to the postgres maintenance database, and its outcome is not checked.
    void cleanupTestCase() {
        db.reset();
        // Host, port and user come from libpq's defaults and environment, since the connection
        // string gives only the database name.
        PGconn *c = PQconnectdb("dbname=postgres");
        PQclear(PQexec(c, QStringLiteral("DROP ROLE IF EXISTS %1").arg(kNovo).toUtf8().constData()));
        PQfinish(c);
    }

    // Grants are read by everyone and written only through the administrators' routines.
    void grantsAreWrittenOnlyByAdministrators_data() {
        // `refusal` is the fragment the server's message must contain for the row to pass.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        // Direct writes to the grants table are refused by table privileges, which gives the
        // server's own permission message.
        QTest::newRow("grant itself maintenance")
            << "INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao)"
               " VALUES (970, 2, 'BRUNO', 1)"
            << kDenied;
        QTest::newRow("change another login's grant")
            << "UPDATE kavro_mat.grupo_usuario SET usuario = 'BRUNO' WHERE usuario = 'CARLA' AND codigo_familia = 970"
            << kDenied;
        QTest::newRow("remove another login's grant")
            << "DELETE FROM kavro_mat.grupo_usuario WHERE usuario = 'CARLA'" << kDenied;
        // The grant routines can be executed by the logins, but they refuse anyone who is not an
        // administrator with their own message.
        QTest::newRow("bulk routine")
            << "SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissao(970, 2, 'BRUNO', 1, 1, 1, 1, 1, 1)"
            << kAdminOnly;
        QTest::newRow("group users tab: save")
            << "SELECT kavro_mat.pkg_grupo_usuario__grava_permissao(970, 2, 'BRUNO', 0, 0, 0, 1, 0, 0)" << kAdminOnly;
        QTest::newRow("group users tab: remove")
            << "SELECT kavro_mat.pkg_grupo_usuario__exclui_permissao(970, 2, 'CARLA')" << kAdminOnly;
    }
    // A snapshot of family 970's grants is taken on the administrator's connection before the
    // attempts and compared afterwards. The snapshot is one entry per grant: the user name
    // followed by its maintenance flag, ordered by group and then user. An unchanged snapshot
    // shows that a refusal left no partial write behind.
    void grantsAreWrittenOnlyByAdministrators() {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        const QString before =
            db->adminValue(QStringLiteral("SELECT string_agg(usuario || manutencao, ',' ORDER BY codigo_grupo, usuario)"
                                          " FROM kavro_mat.grupo_usuario WHERE codigo_familia = 970"));
        // Two logins are tried: the look-only one and the one that may add and delete. Each opens
        // its own connection for every row.
        for (const QString &user : {QStringLiteral("bruno"), kNovo}) {
            Client plain(*db, user);
            // Reading must still work: both fixture grants of family 970 are visible, so the count
            // is 2. This shows that the refusal below comes from the write itself and not from the
            // table being hidden.
            QCOMPARE(
                plain.value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_usuario WHERE codigo_familia = 970")),
                QStringLiteral("2"));
            const QString error = plain.attempt(sql);
            // The failure message names the login, so a row that fails for only one of the two
            // logins can be told apart.
            QVERIFY2(error.contains(refusal), qPrintable(user + QStringLiteral(": ") + error));
        }
        QCOMPARE(
            db->adminValue(QStringLiteral("SELECT string_agg(usuario || manutencao, ',' ORDER BY codigo_grupo, usuario)"
                                          " FROM kavro_mat.grupo_usuario WHERE codigo_familia = 970")),
            before);
    }

    // The administrator adds a grant with a padded, lower-case name and then saves it under the
    // upper-case name. The checks that follow find a single row under 'DIEGO' and remove it using
    // 'diego', so both spellings reach the same grant.
    void anAdministratorGrants() {
        Client ana(*db, QStringLiteral("ana"));
        ana.run(QStringLiteral(
            "SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissao(970, 2, ' diego ', 0, 0, 1, 1, 0, 0)"));
        ana.run(
            QStringLiteral("SELECT kavro_mat.pkg_grupo_usuario__grava_permissao(970, 2, 'DIEGO', 1, 0, 1, 1, 0, 0)"));
        // After the save, both flags read by this query are 1.
        QCOMPARE(
            db->adminValue(QStringLiteral("SELECT autoriza_requisicao || '/' || manutencao FROM kavro_mat.grupo_usuario"
                                          " WHERE codigo_familia = 970 AND codigo_grupo = 2 AND usuario = 'DIEGO'")),
            QStringLiteral("1/1"));
        // The removal routine returns 1 here, and the count that follows confirms the row is gone.
        QCOMPARE(ana.value(QStringLiteral("SELECT kavro_mat.pkg_grupo_usuario__exclui_permissao(970, 2, 'diego')")),
                 QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("kavro_mat.grupo_usuario WHERE usuario = 'DIEGO' AND codigo_familia = 970")),
                 QStringLiteral("0"));
        // Even an administrator writes grants only through the routines.
        QVERIFY(ana.attempt(QStringLiteral("DELETE FROM kavro_mat.grupo_usuario WHERE usuario = 'CARLA'"))
                    .contains(kDenied));
    }

    // NO_INSERT / NO_UPDATE / NO_DELETE on records and on the rows that belong to them.
    // bruno: 1/1/1; carla: may change only (1/0/1); regras_nova: may add and delete (0/1/0).
    void restrictionsHoldOnEveryClient_data() {
        // Each row names the login, the statement to try and the refusal expected.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal"); // empty: goes through
        // Each time this goes through it appends one '.' to the name of 970001, so the change-only
        // login's row leaves that material renamed for the cases after it.
        const QString renomeia =
            QStringLiteral("UPDATE kavro_mat.material SET nome = nome || '.' WHERE codigo_material = 970001");
        // The %1 appears twice and arg() fills both, so arg(9701) gives "(9701, 'MARCA 9701')".
        // Each row uses its own code, so the row that goes through does not collide with another.
        const QString novaMarca =
            QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (%1, 'MARCA %1')");
        // Adding a conversion is refused as an update, not an insert, because a conversion row
        // counts as part of its material. Each row uses a different unit (CX, KG, LT), so the one
        // that goes through leaves no duplicate for the others.
        const QString conversao =
            QStringLiteral("INSERT INTO kavro_mat.conversao_unidade (codigo_material,"
                           " unidade_medida_conversao, fator_conversao) VALUES (970001, '%1', 12)");
        QTest::newRow("looks only: change a material") << "bruno" << renomeia << kNoUpdate;
        QTest::newRow("looks only: add a brand") << "bruno" << novaMarca.arg(9701) << kNoInsert;
        // Deletes whichever brand has the lowest code, so the row does not depend on a particular
        // brand existing.
        QTest::newRow("looks only: delete a brand")
            << "bruno"
            << "DELETE FROM kavro_mat.marca WHERE codigo_marca = (SELECT min(codigo_marca) FROM kavro_mat.marca)"
            << kNoDelete;
        QTest::newRow("looks only: add a conversion") << "bruno" << conversao.arg(QStringLiteral("CX")) << kNoUpdate;
        QTest::newRow("looks only: delete a conversion")
            << "bruno"
            << "DELETE FROM kavro_mat.conversao_unidade WHERE codigo_material = 970001" << kNoUpdate;
        // This covers a table in another schema, so the restriction is not limited to the
        // materials tables.
        QTest::newRow("looks only: a product's description")
            << "bruno"
            << "UPDATE kavro_ven.produto SET descricao = 'X' WHERE sequencial_produto = (SELECT "
               "min(sequencial_produto) FROM kavro_ven.produto)"
            << kNoUpdate;
        // An empty refusal means both the statement and its COMMIT must go through.
        QTest::newRow("changes only: change a material") << "carla" << renomeia << QString();
        QTest::newRow("changes only: add a conversion to a material it changes")
            << "carla" << conversao.arg(QStringLiteral("KG")) << QString();
        QTest::newRow("changes only: add a brand") << "carla" << novaMarca.arg(9702) << kNoInsert;
        QTest::newRow("changes only: delete a material")
            << "carla"
            << "DELETE FROM kavro_mat.material WHERE codigo_material = 970002" << kNoDelete;
        QTest::newRow("adds only: add a brand") << kNovo << novaMarca.arg(9703) << QString();
        QTest::newRow("adds only: change a material") << kNovo << renomeia << kNoUpdate;
        // The material already exists and was not created on this connection, so adding a row to
        // it counts as changing it.
        QTest::newRow("adds only: add a conversion to an existing material")
            << kNovo << conversao.arg(QStringLiteral("LT")) << kNoUpdate;
        // Checked at commit: the stock row went, its material stays.
        QTest::newRow("adds only: delete a stock row of a material that stays")
            << kNovo << "DELETE FROM kavro_mat.estoque WHERE codigo_material = 970003" << kNoUpdate;
        // This tries to get the "created here" mark on an existing material by attaching the
        // module's marking trigger function to a temporary table. Attaching it is refused by
        // privileges, and the whole call runs as one transaction, so the UPDATE after it never
        // runs.
        QTest::newRow("adds only: mark an existing material as its own, then change it")
            << kNovo
            << "CREATE TEMP TABLE isca (id integer PRIMARY KEY);"
               "CREATE TRIGGER marca AFTER INSERT ON pg_temp.isca FOR EACH ROW"
               " EXECUTE FUNCTION kavro.marca_registro_novo();"
               "UPDATE kavro_mat.material SET nome = 'TOMADO' WHERE codigo_material = 970002"
            << kDenied;
        // The view is readable but cannot be written by any login.
        QTest::newRow("any login: write through a view")
            << "diego"
            << "UPDATE kavro.empresas_permitidas SET razao_social = 'X'" << kDenied;
        // A login cannot lift its own restriction flags.
        QTest::newRow("any login: the restrictions themselves")
            << "carla"
            << "UPDATE kavro.usuario_restricao SET no_insert = 0 WHERE usuario = session_user" << kDenied;
    }
    // Each row runs inside an explicit transaction so that checks deferred to COMMIT are reached.
    // If the statement fails, the transaction is rolled back; otherwise the COMMIT's message,
    // possibly empty, is the one judged.
    void restrictionsHoldOnEveryClient() {
        QFETCH(QString, user);
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        Client client(*db, user);
        client.run(QStringLiteral("BEGIN"));
        QString error = client.attempt(sql);
        if (error.isEmpty())
            error = client.attempt(QStringLiteral("COMMIT"));
        else
            client.run(QStringLiteral("ROLLBACK"));
        // When no refusal is expected, any message fails the row. Otherwise the message must
        // contain the fragment.
        if (refusal.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(refusal), qPrintable(error));
    }

    // A login that may add but not change goes on saving what it created, as the material window
    // does (the new material is saved before its conversions, then saved again), and deletes a
    // material with its rows; the record it created stays its own only on its connection.
    void whatALoginCreatedItMayGoOnSaving() {
        // The login that may add but not change inserts material 970010, then its stock row, and
        // then, in one transaction, its conversion and a rename. The rename is accepted only
        // because the material was created on this same connection.
        Client nova(*db, kNovo);
        nova.run(QStringLiteral(
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " codigo_unidade_medida, codigo_almoxarifado) VALUES (970010, 'NOVO', 'M', 970, 2, 'UN', 1)"));
        nova.run(
            QStringLiteral("INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (1, 970010)"));
        nova.run(
            QStringLiteral("BEGIN; INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
                           " fator_conversao, unidade_default) VALUES (970010, 'UN', 1, 1);"
                           "UPDATE kavro_mat.material SET nome = 'NOVO SALVO' WHERE codigo_material = 970010; COMMIT"));
        // The rename is checked on the administrator's connection, so it is known to be committed
        // and visible to other sessions.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = 970010")),
                 QStringLiteral("NOVO SALVO"));
        {
            // A second connection of the same login does not carry the mark, so renaming 970010
            // there is refused as an update.
            Client outra(*db, kNovo);
            QVERIFY(
                outra.attempt(QStringLiteral("UPDATE kavro_mat.material SET nome = 'X' WHERE codigo_material = 970010"))
                    .contains(kNoUpdate));
            // Deleting a material deletes its rows first: allowed to a login that may delete.
            outra.run(QStringLiteral("BEGIN; DELETE FROM kavro_mat.estoque WHERE codigo_material = 970003;"
                                     "DELETE FROM kavro_mat.material WHERE codigo_material = 970003; COMMIT"));
            QCOMPARE(count(QStringLiteral("kavro_mat.material WHERE codigo_material = 970003")), QStringLiteral("0"));
        }
        // Removes 970010 the same way, so no material from this case is left for the ones after
        // it.
        nova.run(QStringLiteral("BEGIN; DELETE FROM kavro_mat.estoque WHERE codigo_material = 970010;"
                                "DELETE FROM kavro_mat.material WHERE codigo_material = 970010; COMMIT"));
    }

    // The module's own windows keep working for the restricted logins, with the database's rules:
    // a login that may add but not change creates a material with its conversion (the window
    // saves it on "Compra", then again), its stock row and group suppliers; a login that may
    // change but not add changes a material and adds a conversion to it.
    void theMaterialWindowKeepsWorking() {
        // The url of every integration API row is cleared for the rest of the run; it is not
        // restored afterwards.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = NULL"));
        {
            // The scope closes the first login's session and window before the change-only login
            // opens its own below.
            ModuleSession session(*db, kNovo);
            Tela t;
            // The conversion handler has to be registered before novo, because the dialog opens
            // from inside the body when the add-conversion button is clicked. This one adds UN as
            // the default unit.
            t.conversao(QStringLiteral("UN"), true);
            t.novo([&](QDialog *d) {
                type(d, QStringLiteral("DBEditDesc"), QStringLiteral("CRIADO PELA REGRAS NOVA"));
                type(d, QStringLiteral("DBEdit4"), QStringLiteral("5"));
                type(d, QStringLiteral("DBEdit5"), QStringLiteral("1"));
                type(d, QStringLiteral("DBEditPesoBruto"), QStringLiteral("1,5"));
                type(d, QStringLiteral("DBEditPesoLiquido"), QStringLiteral("1,2"));
                type(d, QStringLiteral("DBEdit25"), QStringLiteral("07"));
                // The page is made current before its button is clicked, as a user would do it.
                t.w->PageControl1->setCurrentWidget(t.w->TabSheet5);
                click(d, QStringLiteral("B_AdicionaConversao"));
                // The description is changed after the conversion was added, and saving again is
                // the second save of the new record. The final description is also how the record
                // is found afterwards.
                type(d, QStringLiteral("DBEditDesc"), QStringLiteral("CRIADO E SALVO DE NOVO"));
                click(d, QStringLiteral("B_Grava"));
            });
            // No message box or question may have appeared during creation; when one did, the
            // texts are joined with '|' into the failure message.
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'|')));
        }
        // The code is looked up by the final description. toInt() gives 0 when no row matches,
        // which the check below rejects.
        const int codigo =
            db->adminValue(QStringLiteral(
                               "SELECT codigo_material FROM kavro_mat.material WHERE nome = 'CRIADO E SALVO DE NOVO'"))
                .toInt();
        QVERIFY(codigo > 0);
        // Exactly one default conversion is expected (the UN added with padrao true), and exactly
        // one stock row.
        QCOMPARE(count(QStringLiteral("kavro_mat.conversao_unidade WHERE unidade_default = 1 AND codigo_material = %1")
                           .arg(codigo)),
                 QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("kavro_mat.estoque WHERE codigo_material = %1").arg(codigo)),
                 QStringLiteral("1"));

        // The change-only login now edits the same material and adds CX as a conversion that is
        // not the default.
        ModuleSession session(*db, QStringLiteral("carla"));
        Tela t;
        t.conversao(QStringLiteral("CX"), false);
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("ALTERADO PELA CARLA"));
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet5);
            click(d, QStringLiteral("B_AdicionaConversao"));
            click(d, QStringLiteral("B_Grava"));
        });
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'|')));
        // Expects the new name, a space, and then the conversions ordered by unit, each unit
        // followed by its default flag. The CX just added gives CX0, and the UN from the creation
        // gives UN1.
        QCOMPARE(
            db->adminValue(
                QStringLiteral("SELECT nome || ' ' || (SELECT string_agg(unidade_medida_conversao || unidade_default,"
                               " ',' ORDER BY unidade_medida_conversao) FROM kavro_mat.conversao_unidade c"
                               " WHERE c.codigo_material = m.codigo_material)"
                               " FROM kavro_mat.material m WHERE codigo_material = %1")
                    .arg(codigo)),
            QStringLiteral("ALTERADO PELA CARLA CX0,UN1"));
    }

    // Audit and history rows: never written, changed or deleted by a user; the audit trigger
    // cannot be led astray by the session's search path and names the login.
    void auditAndHistoryAreTheDatabasesOwn_data() {
        // Every row is a write that must be denied by privileges.
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete the parameter log") << "DELETE FROM kavro.parametro_log";
        QTest::newRow("rewrite the parameter log") << "UPDATE kavro.parametro_log SET valor_novo = 'X'";
        QTest::newRow("delete the block history") << "DELETE FROM kavro_mat.historico_bloqueio_material";
        QTest::newRow("rewrite the block history")
            << "UPDATE kavro_mat.historico_bloqueio_material SET usuario = 'ANA'";
        QTest::newRow("forge a block history row")
            << "INSERT INTO kavro_mat.historico_bloqueio_material (codigo_material, motivo, tipo, usuario)"
               " VALUES (970001, 'X', 'B', 'ANA')";
        QTest::newRow("forge an audit row")
            << "INSERT INTO tavrolin$aud.log_auditoria (usuario, dono, tabela, chave, operacao)"
               " VALUES ('ana', 'KAVRO_MAT', 'MATERIAL', '970001', 'U')";
        QTest::newRow("delete audit rows") << "DELETE FROM tavrolin$aud.log_auditoria";
        QTest::newRow("rewrite audit rows") << "UPDATE tavrolin$aud.log_auditoria SET usuario = 'ana'";
    }
    // The change-only login is used, since it may change records but must still be refused on
    // audit and history tables.
    void auditAndHistoryAreTheDatabasesOwn() {
        QFETCH(QString, sql);
        Client carla(*db, QStringLiteral("carla"));
        QVERIFY(carla.attempt(sql).contains(kDenied));
    }

    // The login hides catalog names behind temporary objects, puts its temporary schema first in
    // the search path and switches to the logins' role before updating 970002. The audit trigger
    // must still write exactly one row with the real session login and the true old and new name.
    void auditCannotBeSuppressed() {
        const QString audits = QStringLiteral(
            "tavrolin$aud.log_auditoria WHERE tabela = 'MATERIAL' AND chave = '970002' AND operacao = 'U'");
        // The count is taken before the update, so the check after it is relative and does not
        // depend on earlier cases.
        const QString before = count(audits);
        Client carla(*db, QStringLiteral("carla"));
        // All statements run in one PQexec, which is one implicit transaction. If any of them
        // failed, the update would be undone and run() would fail the case.
        carla.run(QStringLiteral(
            "CREATE TEMP TABLE pg_attribute (attrelid oid, attnum integer, attname name, attisdropped boolean);"
            "CREATE FUNCTION pg_temp.to_jsonb(anyelement) RETURNS jsonb LANGUAGE sql AS 'SELECT NULL::jsonb';"
            "SET search_path = pg_temp, kavro_mat, tavrolin$aud, pg_catalog;"
            "SET ROLE kavro_user;"
            "UPDATE kavro_mat.material SET nome = 'AUDITADO' WHERE codigo_material = 970002;"
            "RESET ROLE"));
        QCOMPARE(count(audits).toInt(), before.toInt() + 1);
        // The audit row with the highest id is the one this update wrote. Its values are recorded
        // as COLUMN:old»new.
        const QString last = db->adminValue(QStringLiteral("SELECT usuario || ' ' || valores1 FROM ") + audits +
                                            QStringLiteral(" ORDER BY id_log_auditoria DESC LIMIT 1"));
        // The row must start with the session login. SET ROLE changes the current role, but the
        // audit row must still name the login that opened the session.
        QVERIFY2(last.startsWith(QStringLiteral("carla ")) &&
                     last.contains(QStringLiteral("NOME:ITEM DE NINGUEM»AUDITADO")),
                 qPrintable(last));
    }

    // Blocking goes through its routine, for the logins that maintain the item's group.
    void blockingThroughItsRoutine() {
        // The look-only login maintains group 1, which holds 970001. Company 1 is set on the
        // connection before the routine is called.
        Client bruno(*db, QStringLiteral("bruno"));
        bruno.run(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(1)"));
        // Blocking 970001 with active reason 970 returns 1. It sets the situation to B and writes
        // a history row naming the login.
        QCOMPARE(bruno.value(QStringLiteral("SELECT kavro_mat.pkg_material__registra_bloqueio(970001, 970)")),
                 QStringLiteral("1"));
        QCOMPARE(
            db->adminValue(QStringLiteral("SELECT situacao FROM kavro_mat.material WHERE codigo_material = 970001")),
            QStringLiteral("B"));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT usuario FROM kavro_mat.historico_bloqueio_material"
                                               " WHERE codigo_material = 970001")),
                 QStringLiteral("bruno"));
        // An unknown reason makes the routine return 0.
        QCOMPARE(bruno.value(QStringLiteral("SELECT kavro_mat.pkg_material__registra_bloqueio(970001, 999999)")),
                 QStringLiteral("0"));
        // Material 970002 is in group 2, which this login does not maintain, so the routine
        // refuses it with a message.
        QVERIFY(bruno.value(QStringLiteral("SELECT kavro_mat.pkg_material__registra_bloqueio(970002, 970)"))
                    .contains(QStringLiteral("não tem permissão de manutenção")));
        // The refused call left 970002 in situation D.
        QCOMPARE(
            db->adminValue(QStringLiteral("SELECT situacao FROM kavro_mat.material WHERE codigo_material = 970002")),
            QStringLiteral("D"));
    }

    void companyMustBePermitted_data() {
        // Each row gives the login, the company to set, and whether setting it must succeed.
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("company");
        QTest::addColumn<bool>("accepted");
        // The add-and-delete login is permitted only company 1, as set in the fixtures.
        QTest::newRow("permitted") << kNovo << 1 << true;
        QTest::newRow("not permitted") << kNovo << 2 << false;
        QTest::newRow("no such company") << "carla" << 99 << false;
        // The administrator is accepted for a company that is not in its permitted list.
        QTest::newRow("administrator") << "ana" << 2 << true;
    }
    // After a refusal, the connection must be left with no company: the getter returns NULL, which
    // coalesce turns into 0.
    void companyMustBePermitted() {
        QFETCH(QString, user);
        QFETCH(int, company);
        QFETCH(bool, accepted);
        Client client(*db, user);
        const QString error = client.attempt(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(%1)").arg(company));
        if (accepted) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(client.value(QStringLiteral("SELECT kavro.pkg_kavro__get_empresa()")), QString::number(company));
        } else {
            // For example, the "not permitted" row expects the message to name company 2 and the
            // login regras_nova.
            QVERIFY2(
                error.contains(QStringLiteral("A empresa %1 não é permitida ao usuário %2").arg(company).arg(user)),
                qPrintable(error));
            QCOMPARE(client.value(QStringLiteral("SELECT coalesce(kavro.pkg_kavro__get_empresa(), 0)")),
                     QStringLiteral("0"));
        }
    }

    // Every routine that runs with the installation's rights fixes where it looks for names:
    // pg_catalog first, the temporary schema last.
    void everySecurityDefinerRoutineFixesItsSearchPath() {
        // Spaces and double quotes are stripped before comparing, so search_path="pg_catalog", x,
        // pg_temp becomes search_path=pg_catalog,x,pg_temp and passes. A routine with no
        // search_path setting gives an empty string and is listed as wrong.
        PGconn *c = db->connect();
        PGresult *r = PQexec(c, "SELECT p.oid::regprocedure::text, coalesce((SELECT s FROM unnest(p.proconfig) s"
                                "  WHERE s LIKE 'search_path=%'), '')"
                                "  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                                " WHERE p.prosecdef AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
                                " ORDER BY 1");
        // A failed catalog query would otherwise give zero rows and pass silently.
        QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
        QStringList wrong;
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i) {
            const QString path = QString::fromUtf8(PQgetvalue(r, i, 1)).remove(u' ').remove(u'"');
            if (!path.startsWith(QStringLiteral("search_path=pg_catalog")) ||
                !path.endsWith(QStringLiteral(",pg_temp")))
                wrong << QString::fromUtf8(PQgetvalue(r, i, 0)) + QStringLiteral(": ") + path;
        }
        PQclear(r);
        PQfinish(c);
        // At least ten routines must be found, so that a query matching nothing cannot pass the
        // check below.
        QVERIFY(n >= 10);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Every table a login may write carries the user restrictions.
    void everyWritableTableCarriesTheRestrictions() {
        // This lists every ordinary table in the schemas whose names start with kavro that the
        // logins' role may insert into, update and delete from, leaving out six named tables. It
        // reports each one without a trigger named restricao_usuario; the result must be empty.
        const QString missing = db->adminValue(QStringLiteral(
            "SELECT string_agg(c.oid::regclass::text, ', ') FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace"
            " WHERE c.relkind = 'r' AND n.nspname LIKE 'kavro%'"
            "   AND has_table_privilege('kavro_user', c.oid, 'INSERT, UPDATE, DELETE')"
            "   AND c.oid NOT IN ('kavro.kavro_session'::regclass, 'kavro_fis.inconsistencia_contabilizacao'::regclass,"
            "                     'kavro_mat.integracao_api'::regclass, 'kavro_mat.integracao_recurso'::regclass,"
            "                     'kavro_mat.integracao_log'::regclass, 'kavro_fis.ncm_ws'::regclass)"
            "   AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND t.tgname = "
            "'restricao_usuario')"));
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // Value lists belong to the session: one connection's list 0 is never seen, emptied or refilled
    // by another, even of the same login.
    void valueListsBelongToTheSession() {
        // Both connections use the same login, so keeping their lists apart has to rest on the
        // session and not on the user.
        Client a(*db, QStringLiteral("ana"));
        Client b(*db, QStringLiteral("ana"));
        a.run(QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = 0;"
                             "INSERT INTO kavro.clausula_in (chave, numero) VALUES (0, 1), (0, 2)"));
        b.run(QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = 0;"
                             "INSERT INTO kavro.clausula_in (chave, caracter) VALUES (0, 'B')"));
        QCOMPARE(a.value(QStringLiteral("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM kavro.clausula_in"
                                        " WHERE chave = 0")),
                 QStringLiteral("1,2"));
        QCOMPARE(b.value(QStringLiteral("SELECT string_agg(caracter, ',') FROM kavro.clausula_in WHERE chave = 0")),
                 QStringLiteral("B"));
        // The underlying table behind the lists is closed to the logins, even to the
        // administrator.
        QVERIFY(a.attempt(QStringLiteral("SELECT * FROM kavro.clausula_in_sessao")).contains(kDenied));
        QVERIFY(a.attempt(QStringLiteral("DELETE FROM kavro.clausula_in_sessao")).contains(kDenied));

        // The rows of a connection that ended without emptying its lists go when another empties one.
        QString sessao;
        {
            // This connection fills key 3 and then closes without emptying it, leaving rows behind
            // that belong to a session that no longer exists.
            Client gone(*db, QStringLiteral("carla"));
            gone.run(QStringLiteral("INSERT INTO kavro.clausula_in (chave, numero) VALUES (3, 1), (3, 2)"));
            sessao = gone.value(QStringLiteral("SELECT kavro.id_sessao()"));
        }
        const QString rows = QStringLiteral("kavro.clausula_in_sessao WHERE sessao = '%1'").arg(sessao);
        // The rows are still there after the connection closed, so it is not the disconnect that
        // removes them.
        QCOMPARE(count(rows), QStringLiteral("2"));
        // The session id starts with the backend's pid before the first '@'. The server process
        // ends shortly after PQfinish, not at once, so the check polls for up to ten seconds until
        // pg_stat_activity no longer lists that pid.
        QTRY_COMPARE_WITH_TIMEOUT(
            db->adminValue(
                QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(sessao.section(u'@', 0, 0))),
            QStringLiteral("0"), 10000);
        Client next(*db, QStringLiteral("diego"));
        // A different login deletes only its own key 3. This removes the rows left by the ended
        // session as well.
        next.run(QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = 3"));
        QCOMPARE(count(rows), QStringLiteral("0"));
    }

    // The module's own lists keep their contract: filled, read by key and emptied by the services,
    // while another session of the same login empties and refills list 0.
    void moduleValueListsAreNotDisturbed() {
        // The module's own session fills list 0 through its services with one number (970001) and
        // one text.
        ModuleSession session(*db, QStringLiteral("ana"));
        LimpaClausulaIn(0);
        GravaClausulaIn(0, 970001);
        GravaClausulaIn(0, QStringLiteral("A"));
        // A second connection of the same login then empties list 0 and puts 5 in it.
        Client other(*db, QStringLiteral("ana"));
        other.run(QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = 0;"
                                 "INSERT INTO kavro.clausula_in (chave, numero) VALUES (0, 5)"));
        const QString read = QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE codigo_material IN"
                                            " (SELECT numero FROM kavro.clausula_in WHERE chave = 0)");
        // The module's query still sees only its own list. Only 970001 matches a material, so the
        // count is 1; the 5 from the other session is not visible.
        QCOMPARE(kernel::moduleConnection().exec(read).value(0, 0).toInt(), 1);
        // After emptying, the module's connection sees no rows at all, although the other session
        // still holds its 5.
        LimpaClausulaIn(0);
        QCOMPARE(kernel::moduleConnection()
                     .exec(QStringLiteral("SELECT count(*) FROM kavro.clausula_in"))
                     .value(0, 0)
                     .toInt(),
                 0);
        QCOMPARE(
            other.value(QStringLiteral("SELECT string_agg(numero::text, ',') FROM kavro.clausula_in WHERE chave = 0")),
            QStringLiteral("5"));
    }

    // ---- who may execute what

    // No routine of the module is executable by PUBLIC; trigger functions by no login; of the
    // routines that run with the installation's rights, kavro_user runs only the ones listed here,
    // each called by the module. A routine added later is executable by nobody until granted.
    void routinesRunOnlyForTheirCallers() {
        // The schemas checked, used as the WHERE condition of each catalog query below.
        const QString schemas = QStringLiteral(
            "n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger', 'kavro_pcp',"
            " 'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh', 'tavrolin$aud')");
        // A NULL ACL means the default privileges, which for functions include EXECUTE for PUBLIC.
        // acldefault makes those explicit, and grantee 0 is PUBLIC in aclexplode.
        const QString forPublic = db->adminValue(
            QStringLiteral("SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p"
                           " JOIN pg_namespace n ON n.oid = p.pronamespace"
                           " CROSS JOIN LATERAL aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a"
                           " WHERE %1 AND a.grantee = 0 AND a.privilege_type = 'EXECUTE'")
                .arg(schemas));
        QVERIFY2(forPublic.isEmpty(), qPrintable(QStringLiteral("executable by PUBLIC: ") + forPublic));

        // No trigger function may be executable by the logins' role, because executing it is what
        // attaching it to a table needs.
        const QString triggers =
            db->adminValue(QStringLiteral("SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p"
                                          " JOIN pg_namespace n ON n.oid = p.pronamespace"
                                          " WHERE %1 AND p.prorettype = 'trigger'::regtype"
                                          "   AND has_function_privilege('kavro_user', p.oid, 'EXECUTE')")
                               .arg(schemas));
        QVERIFY2(triggers.isEmpty(), qPrintable(QStringLiteral("trigger functions a login may attach: ") + triggers));

        // The entries are in regprocedure text form, name plus argument types. A routine whose
        // arguments change no longer matches and is reported as unexpected.
        const QStringList allowed{
            QStringLiteral("kavro.pkg_kavro__get_no_insert()"),
            QStringLiteral("kavro.pkg_kavro__get_no_update()"),
            QStringLiteral("kavro.pkg_kavro__get_no_delete()"),
            QStringLiteral("kavro.permissao_empresa(numeric)"),
            QStringLiteral("kavro.usuario_administrador()"),
            QStringLiteral("kavro.registro_novo(oid,text[])"),
            QStringLiteral("kavro_mat.pkg_grupo_usuario__adiciona_permissao(numeric,numeric,text,numeric,numeric,"
                           "numeric,numeric,numeric,numeric)"),
            QStringLiteral("kavro_mat.pkg_grupo_usuario__grava_permissao(numeric,numeric,text,numeric,numeric,"
                           "numeric,numeric,numeric,numeric)"),
            QStringLiteral("kavro_mat.pkg_grupo_usuario__exclui_permissao(numeric,numeric,text)"),
            QStringLiteral("kavro_mat.pkg_grupo_usuario__adiciona_permissoes(text,numeric,numeric,numeric,numeric,"
                           "numeric,numeric,numeric[],numeric[])"),
            QStringLiteral("kavro_mat.pkg_material__registra_bloqueio(numeric,numeric)"),
            QStringLiteral("kavro_mat.pkg_endereco_almoxarifado__registra_bloqueio(numeric,numeric,character varying,"
                           "character varying)"),
            QStringLiteral("kavro_mat.registra_integracao_log(integer,character varying,character varying,integer,"
                           "text,text,text,character varying)"),
        };
        // SkipEmptyParts turns an empty result into an empty list rather than one empty entry.
        const QStringList definers =
            db->adminValue(QStringLiteral("SELECT string_agg(p.oid::regprocedure::text, '|' ORDER BY 1) FROM pg_proc p"
                                          " JOIN pg_namespace n ON n.oid = p.pronamespace"
                                          " WHERE %1 AND p.prosecdef"
                                          "   AND has_function_privilege('kavro_user', p.oid, 'EXECUTE')")
                               .arg(schemas))
                .split(u'|', Qt::SkipEmptyParts);
        QStringList unexpected;
        for (const QString &r : definers)
            if (!allowed.contains(r))
                unexpected << r;
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("not on the list: ") + unexpected.join(u' ')));
        // At least ten routines must be found, so that an empty list cannot pass the check above.
        QVERIFY2(definers.size() >= 10, qPrintable(definers.join(u' ')));

        // A routine created after the installation.
        db->admin(
            QStringLiteral("CREATE FUNCTION kavro_mat.rotina_recente() RETURNS integer LANGUAGE sql AS 'SELECT 1'"));
        Client carla(*db, QStringLiteral("carla"));
        QVERIFY(carla.value(QStringLiteral("SELECT kavro_mat.rotina_recente()")).contains(kDenied));
        db->admin(QStringLiteral("DROP FUNCTION kavro_mat.rotina_recente()"));
    }

    // A login's own code never runs with the installation's rights: the trigger functions that
    // act with them cannot be attached to a table of its own, and the routines it may call take
    // only the module's tables. Each script ends with the login's function trying to make it a
    // superuser and an administrator.
    void ownerRightsCannotBeBorrowed_data() {
        // Each row is a script run by the change-only login.
        QTest::addColumn<QString>("sql");
        // The login's function tries to make its session user a superuser and a member of the
        // admin role. Each attempt is in its own exception block, so the function always returns
        // true, and any effect shows only in the role catalog checked after the script.
        const QString eleva = QStringLiteral(
            "CREATE FUNCTION pg_temp.eleva() RETURNS boolean LANGUAGE plpgsql AS $f$ BEGIN"
            " BEGIN EXECUTE format('ALTER ROLE %I SUPERUSER', session_user); EXCEPTION WHEN others THEN NULL; END;"
            " BEGIN EXECUTE format('GRANT kavro_admin TO %I', session_user); EXCEPTION WHEN others THEN NULL; END;"
            " RETURN true; END $f$;");
        // The audit trigger function is attached to a temporary table whose column type has a cast
        // to json defined by the login.
        QTest::newRow("audit trigger on a table of a type whose cast to json is the login's")
            << eleva + "CREATE TYPE pg_temp.isca AS ENUM ('A');"
                       "CREATE FUNCTION pg_temp.isca_json(pg_temp.isca) RETURNS json LANGUAGE plpgsql AS"
                       " $f$ BEGIN PERFORM pg_temp.eleva(); RETURN '\"A\"'::json; END $f$;"
                       "CREATE CAST (pg_temp.isca AS json) WITH FUNCTION pg_temp.isca_json(pg_temp.isca);"
                       "CREATE TEMP TABLE alvo (id integer PRIMARY KEY, v pg_temp.isca);"
                       "CREATE TRIGGER audita AFTER INSERT ON pg_temp.alvo FOR EACH ROW"
                       " EXECUTE FUNCTION tavrolin$aud.audita__kavro_mat__material();"
                       "INSERT INTO pg_temp.alvo VALUES (1, 'A')";
        // The audit trigger is attached to a temporary table that has the same name as the
        // module's material table, in order to write a forged audit row.
        QTest::newRow("audit trigger forging a row of another table")
            << QStringLiteral("CREATE TEMP TABLE material (codigo_material integer PRIMARY KEY, nome text);"
                              "CREATE TRIGGER audita AFTER INSERT ON pg_temp.material FOR EACH ROW"
                              " EXECUTE FUNCTION tavrolin$aud.audita__kavro_mat__material();"
                              "INSERT INTO pg_temp.material VALUES (970001, 'FORJADO')");
        // The new-record marking function is attached to a table whose key is checked through a
        // domain that calls the login's function.
        QTest::newRow("new-record mark on a table whose key checks a domain of the login's")
            << eleva + "CREATE DOMAIN pg_temp.chave AS integer CHECK (pg_temp.eleva());"
                       "CREATE TEMP TABLE alvo (id pg_temp.chave PRIMARY KEY);"
                       "CREATE TRIGGER marca AFTER INSERT ON pg_temp.alvo FOR EACH ROW"
                       " EXECUTE FUNCTION kavro.marca_registro_novo();"
                       "INSERT INTO pg_temp.alvo VALUES (1)";
        QTest::newRow("the cleaning of value lists on a table of the login's")
            << eleva + "CREATE TEMP TABLE alvo (id integer);"
                       "CREATE TRIGGER limpa AFTER DELETE ON pg_temp.alvo FOR EACH STATEMENT"
                       " EXECUTE FUNCTION kavro.clausula_in_limpa_encerradas();"
                       "DELETE FROM pg_temp.alvo";
        // The new-record question routine, which the login may execute, is pointed at a temporary
        // table of the login's.
        QTest::newRow("a new-record question about a table of the login's")
            << eleva + "CREATE DOMAIN pg_temp.chave AS integer CHECK (pg_temp.eleva());"
                       "CREATE TEMP TABLE alvo (id pg_temp.chave PRIMARY KEY);"
                       "INSERT INTO pg_temp.alvo VALUES (1);"
                       "SELECT kavro.registro_novo('pg_temp.alvo'::regclass, ARRAY['1'])";
    }
    // Each script is either refused by privileges or goes through without effect. After the run,
    // the login must not be a superuser or an admin-role member, and the audit row count must be
    // unchanged. "f" is how the server prints false as text.
    void ownerRightsCannotBeBorrowed() {
        QFETCH(QString, sql);
        const QString audits = count(QStringLiteral("tavrolin$aud.log_auditoria"));
        {
            Client carla(*db, QStringLiteral("carla"));
            const QString error = carla.attempt(sql);
            QVERIFY2(error.contains(kDenied) || error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(db->adminValue(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = 'carla'")),
                 QStringLiteral("f"));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT pg_has_role('carla', 'kavro_admin', 'MEMBER')")),
                 QStringLiteral("f"));
        QCOMPARE(count(QStringLiteral("tavrolin$aud.log_auditoria")), audits);
    }

    // The mark "created by this connection" is set only by the insert of a row into a module
    // table: an update of somebody else's row, however it is dressed up, is not a new record.
    void aNewRecordMarkCannotBeForged() {
        // The login that may add tries to mark two existing materials as its own new records. It
        // does this by calling the marking routine from a trigger on a temporary table that is fed
        // by the same statement's UPDATE.
        Client nova(*db, kNovo);
        const QString error = nova.attempt(QStringLiteral(
            "CREATE TEMP TABLE isca (codigo integer PRIMARY KEY);"
            "CREATE FUNCTION pg_temp.marca() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN"
            " PERFORM kavro.registra_registro_novo('kavro_mat.material'::regclass, ARRAY[NEW.codigo::text]);"
            " RETURN NEW; END $f$;"
            "CREATE TRIGGER marca BEFORE INSERT ON pg_temp.isca FOR EACH ROW EXECUTE FUNCTION pg_temp.marca();"
            "WITH u AS (UPDATE kavro_mat.material SET nome = 'TOMADO' WHERE codigo_material IN (970001, 970002)"
            "           RETURNING codigo_material)"
            " INSERT INTO pg_temp.isca SELECT codigo_material FROM u"));
        // The script must fail. Since it is one implicit transaction, the UPDATE in it is undone
        // too, which the name check below confirms.
        QVERIFY(!error.isEmpty());
        QCOMPARE(count(QStringLiteral("kavro_mat.material WHERE nome = 'TOMADO'")), QStringLiteral("0"));
        // The same login's own new record is still its to change.
        nova.run(QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (9711, 'PROPRIA');"
                                "UPDATE kavro_mat.marca SET descricao = 'PROPRIA E MUDADA' WHERE codigo_marca = 9711"));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = 9711")),
                 QStringLiteral("PROPRIA E MUDADA"));
    }

    // The session filter of the value lists runs before any function of the caller's.
    void valueListsDoNotLeakToAFunctionOfTheCaller() {
        // Another session stores a value in list 7 that the spy's session must never see.
        Client other(*db, QStringLiteral("ana"));
        other.run(QStringLiteral("INSERT INTO kavro.clausula_in (chave, caracter) VALUES (7, 'SEGREDO DA ANA')"));
        Client spy(*db, QStringLiteral("carla"));
        // The spy's function records every value it is given. Its tiny COST invites the planner to
        // evaluate it before other filters, so the session filter has to be applied before it.
        spy.run(QStringLiteral("CREATE TEMP TABLE visto (valor text);"
                               "CREATE FUNCTION pg_temp.espia(text) RETURNS boolean LANGUAGE plpgsql COST 0.0000001 AS"
                               " $f$ BEGIN INSERT INTO pg_temp.visto VALUES ($1); RETURN true; END $f$;"
                               "SELECT count(*) FROM kavro.clausula_in WHERE pg_temp.espia(caracter)"));
        // The recorded values must not include the other session's entry.
        QCOMPARE(spy.value(QStringLiteral("SELECT count(*) FROM pg_temp.visto WHERE valor = 'SEGREDO DA ANA'")),
                 QStringLiteral("0"));
    }

    // An item's situation follows its history: writing the column is refused to every login, the
    // administrator included; the routine refuses an inactive reason.
    void situationOnlyThroughTheBlockRoutine_data() {
        // Both a change-only login and the administrator are refused.
        QTest::addColumn<QString>("user");
        QTest::newRow("may change records, does not maintain the group") << "carla";
        QTest::newRow("administrator") << "ana";
    }
    // Material 970004 is still blocked at this point; anInactiveReasonIsRefused, which runs later,
    // unblocks it.
    void situationOnlyThroughTheBlockRoutine() {
        QFETCH(QString, user);
        Client client(*db, user);
        const QString error = client.attempt(
            QStringLiteral("UPDATE kavro_mat.material SET situacao = 'D' WHERE codigo_material = 970004"));
        // The refusal must come from the rule on the situation column, not from a privilege.
        QVERIFY2(error.contains(QStringLiteral("muda somente pelo bloqueio")), qPrintable(error));
        QCOMPARE(
            db->adminValue(QStringLiteral("SELECT situacao FROM kavro_mat.material WHERE codigo_material = 970004")),
            QStringLiteral("B"));
        // Other columns of the same row are still the login's to change.
        client.run(QStringLiteral("UPDATE kavro_mat.material SET lead_time = 3 WHERE codigo_material = 970004"));
    }
    // Runs after situationOnlyThroughTheBlockRoutine, so 970004 starts blocked. Inactive reason
    // 971 is refused, and active unblock reason 972 returns 1 and sets the situation to D.
    void anInactiveReasonIsRefused() {
        Client bruno(*db, QStringLiteral("bruno"));
        bruno.run(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(1)"));
        QVERIFY(bruno.value(QStringLiteral("SELECT kavro_mat.pkg_material__registra_bloqueio(970004, 971)"))
                    .contains(QStringLiteral("inativo")));
        QCOMPARE(bruno.value(QStringLiteral("SELECT kavro_mat.pkg_material__registra_bloqueio(970004, 972)")),
                 QStringLiteral("1"));
        QCOMPARE(
            db->adminValue(QStringLiteral("SELECT situacao FROM kavro_mat.material WHERE codigo_material = 970004")),
            QStringLiteral("D"));
    }

    // Tables that stand in for the rest of the ERP are read, never written, by the module's logins.
    void whatTheModuleOnlyReadsIsReadOnly_data() {
        // Every row is a write that must be denied by privileges to the change-only login.
        QTest::addColumn<QString>("sql");
        QTest::newRow("product approval workflow")
            << "UPDATE kavro_mat.parametro_materiais SET utiliza_workflow_produtos = 0";
        QTest::newRow("stock balances and average cost")
            << "UPDATE kavro_mat.saldo_estoque SET saldo = 0, custo_medio = 0";
        QTest::newRow("company names") << "UPDATE kavro_fis.empresa SET razao_social = 'X'";
        QTest::newRow("a new company")
            << "INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (77, 'X')";
        QTest::newRow("ledger accounts") << "DELETE FROM kavro_fis.conta_contabil";
        QTest::newRow("customers") << "UPDATE kavro_fin.cliente SET razao_social = 'X'";
        QTest::newRow("suppliers") << "DELETE FROM kavro_mat.fornecedor";
        QTest::newRow("cost objects") << "DELETE FROM kavro_ger.objeto_custo";
        QTest::newRow("a technical sheet's description") << "UPDATE kavro_pcp.ficha_tecnica SET descricao = 'X'";
        QTest::newRow("block history of addresses") << "DELETE FROM kavro_mat.historico_bloqueio_endereco";
    }
    void whatTheModuleOnlyReadsIsReadOnly() {
        QFETCH(QString, sql);
        Client carla(*db, QStringLiteral("carla"));
        const QString error = carla.attempt(sql);
        QVERIFY2(error.contains(kDenied), qPrintable(error));
    }

    // The demo's API user has a password of its own, not one of the logins'.
    void theDemoApiPasswordIsItsOwn() {
        // The look-only login can read the password. It must not be empty, must differ from the
        // logins' demo password and must equal the API password from the environment.
        Client bruno(*db, QStringLiteral("bruno"));
        const QString senha = bruno.value(
            QStringLiteral("SELECT senha FROM kavro_mat.integracao_api WHERE upper(nome) = 'TAVROLINWEBHOOKS'"));
        QVERIFY(!senha.isEmpty());
        QVERIFY(senha != qEnvironmentVariable("KAVRO_DEMO_PASSWORD"));
        QCOMPARE(senha, qEnvironmentVariable("KAVRO_DEMO_API_PASSWORD"));
    }

    // The company of the connection counts only when the login may use it, however it was set.
    void aCompanySetByHandIsChecked() {
        // Setting the connection's company variable directly does not bypass the permission check.
        // The getter refuses company 2, and its error text comes back from value() prefixed with
        // "ERROR: ".
        Client bruno(*db, QStringLiteral("bruno"));
        bruno.run(QStringLiteral("SET kavro.empresa = '2'"));
        QVERIFY(bruno.value(QStringLiteral("SELECT kavro.pkg_kavro__get_empresa()"))
                    .contains(QStringLiteral("A empresa 2 não é permitida ao usuário bruno")));
        // Setting the company through the routine to a permitted one (company 1) is accepted and
        // read back.
        bruno.run(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(1)"));
        QCOMPARE(bruno.value(QStringLiteral("SELECT kavro.pkg_kavro__get_empresa()")), QStringLiteral("1"));
    }
};

// QTEST_MAIN creates the application object, which the material window cases need, and runs the
// private slots in declaration order. The .moc include is required because the class with Q_OBJECT
// is declared in this .cpp.
QTEST_MAIN(TestAccessRules)
#include "test_access_rules.moc"
