// The database side of the supplies registry: an item's situation follows its block history, the
// supplies list's grant condition shows a user only the groups he maintains, the quick search
// on the name uses its trigram index, and foreign keys refuse with messages users can read.
#include "db/connection.h"
#include "db/error.h"
#include "support/testdb.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace testing;

namespace {

// A login of the demo installation through the module's own database layer.
class Login {
public:
    // The member initialisers run in declaration order, so handle_ is connected as the given user
    // before conn_ adopts it; swapping the two field declarations would hand adopt an
    // uninitialised handle.
    Login(const TestDatabase &database, const QString &user)
        : handle_(database.connect(user)), conn_(db::Connection::adopt(handle_)) {}
    // The wrapper is reset before PQfinish, so the adopted db::Connection is gone before the
    // handle it works on is closed.
    ~Login() {
        conn_.reset();
        PQfinish(handle_);
    }
    // Together with operator-> this lets a test write ana->exec(...) and pass *ana wherever a
    // db::Connection& is taken.
    db::Connection &operator*() const { return *conn_; }
    db::Connection *operator->() const { return conn_.get(); }

private:
    pg_conn *handle_;
    std::unique_ptr<db::Connection> conn_;
};

// The supplies list's grant condition: items of the groups the connected user maintains.
const QString kGrantedItems = QStringLiteral(
    "SELECT M.CODIGO_MATERIAL FROM KAVRO_MAT.V_MATERIAL M"
    "  JOIN KAVRO_MAT.GRUPO_USUARIO GU ON GU.CODIGO_FAMILIA = M.CODIGO_FAMILIA"
    "   AND GU.CODIGO_GRUPO = M.CODIGO_GRUPO AND GU.USUARIO = upper(trim(session_user)) AND GU.MANUTENCAO = 1"
    " WHERE M.CODIGO_FAMILIA = :FAMILIA ORDER BY M.CODIGO_MATERIAL");

} // namespace

// One TestDatabase serves every slot: initTestCase fills it once with the test family, items,
// product, reasons and grants, and each test changes and reads it through either the administrator
// calls on db or a Login as one of the demo users.
class TestSchemaMaterials : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // This reads through the administrator connection, so the check does not depend on the grants
    // of the login that made the change.
    QString situacao(int codigo) const {
        return db->adminValue(QStringLiteral("SELECT situacao FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo));
    }

    // What the supplies list does on "OK" of the reason dialog.
    static void registraMotivo(db::Connection &conn, int codigo, int motivo) {
        // Both values are bound by name, the way the list passes them, and are not spliced into
        // the SQL text.
        conn.exec(QStringLiteral("SELECT KAVRO_MAT.PKG_MATERIAL__REGISTRA_BLOQUEIO(:CODIGO, :MOTIVO)"),
                  {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("MOTIVO"), motivo}});
    }

private Q_SLOTS:
    // Item 900012 also appears as product '900012', which makes it the product case of the block
    // test and the refused material delete. Group 900/2 is granted to BRUNO without maintenance,
    // so the grant test shows it is left out. The 901/1 grant gives BRUNO the family that the
    // trigram test fills.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("schema_materials"));
        db->admin(QStringLiteral(R"SQL(
INSERT INTO kavro_mat.unidade_medida (codigo_unidade_medida, descricao, fator) VALUES ('TST', 'UNIDADE DE TESTE', 'I');
INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) VALUES (900, 1, 'ALMOXARIFADO DE TESTE');
INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (900, 'FAMILIA DE TESTE'), (901, 'FAMILIA VOLUMOSA');
INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES
    (900, 1, 'MANTIDO'), (900, 2, 'SO REQUISITA'), (900, 3, 'SEM PERMISSAO'), (901, 1, 'VOLUMOSO');
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,
                                codigo_unidade_medida, codigo_almoxarifado) VALUES
    (900011, 'ITEM MANTIDO A', 'M', 900, 1, 'TST', 900), (900012, 'ITEM MANTIDO B', 'P', 900, 1, 'TST', 900),
    (900021, 'ITEM SO REQUISITA', 'M', 900, 2, 'TST', 900), (900031, 'ITEM SEM PERMISSAO', 'S', 900, 3, 'TST', 900);
INSERT INTO kavro_ven.linha (sequencial_linha, codigo_linha, sigla, descricao, origem) VALUES (900, 'T9', 'T9', 'LINHA DE TESTE', 'I');
INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, codigo_unidade_medida, sequencial_linha)
    VALUES ('900012', 900012, 'ITEM MANTIDO B', 'TST', 900);
INSERT INTO kavro_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, tipo) VALUES
    (900, 'BLOQUEIO DE TESTE', 'B'), (901, 'DESBLOQUEIO DE TESTE', 'D');
-- Grants as the bulk grant window writes them: the name as typed, the database keeps it in upper case.
SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissao(900, 1, ' bruno ', 0, 0, 1, 1, 0, 0);
SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissao(900, 2, 'BRUNO', 1, 1, 1, 0, 1, 1);
SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissao(901, 1, 'BRUNO', 0, 0, 0, 1, 0, 0);
SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissao(900, 3, 'CARLA', 0, 0, 0, 1, 0, 0);
)SQL"));
    }
    // Dropping the TestDatabase here ends its connections once every slot has run.
    void cleanupTestCase() { db.reset(); }

    // Each row names an item, the company's workflow flag, and the situation expected after the
    // block reason (900, type 'B') and after the unblock reason (901, type 'D').
    void blockHistorySetsTheSituation_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("workflow");
        QTest::addColumn<QString>("afterBlock");
        QTest::addColumn<QString>("afterUnblock");
        QTest::newRow("material") << 900011 << 1 << "B" << "D";
        QTest::newRow("product without workflow") << 900012 << 0 << "B" << "D";
        // The approval workflow unblocks the product; the history row alone leaves it blocked.
        QTest::newRow("product with workflow") << 900012 << 1 << "B" << "B";
    }
    void blockHistorySetsTheSituation() {
        QFETCH(int, codigo);
        QFETCH(int, workflow);
        QFETCH(QString, afterBlock);
        QFETCH(QString, afterUnblock);
        // Each row first puts its item back to 'D' and sets the flag, because 900012 is used by
        // two rows and would otherwise start from the previous row's result.
        db->admin(QStringLiteral("UPDATE kavro_mat.material SET situacao = 'D' WHERE codigo_material = %1;"
                                 "UPDATE kavro_mat.parametro_materiais SET utiliza_workflow_produtos = %2 WHERE codigo_empresa = 1")
                      .arg(codigo)
                      .arg(workflow));
        // The count is taken relative to before, because history rows written by earlier rows for
        // the same item stay in the table.
        const QString historyRows =
            QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_material WHERE codigo_material = %1").arg(codigo);
        const int before = db->adminValue(historyRows).toInt();

        // The login lives until the end of the row, and its destructor closes the connection
        // before the next row opens another.
        Login ana(*db, QStringLiteral("ana"));
        // Company 1 is chosen for the session, the company whose utiliza_workflow_produtos was
        // just set.
        ana->exec(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(1)"));
        registraMotivo(*ana, codigo, 900);
        QCOMPARE(situacao(codigo), afterBlock);
        registraMotivo(*ana, codigo, 901);
        QCOMPARE(situacao(codigo), afterUnblock);

        // Each registraMotivo call adds exactly one history row, so the two calls give before + 2.
        QCOMPARE(db->adminValue(historyRows).toInt(), before + 2);
        // The newest row by id records the session user in lower case as typed at login, and the
        // reason's description text rather than its id 901.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT usuario || '/' || motivo FROM kavro_mat.historico_bloqueio_material"
                                               " WHERE codigo_material = %1 ORDER BY id_historico_bloqueio_material DESC LIMIT 1")
                                    .arg(codigo)),
                 QStringLiteral("ana/DESBLOQUEIO DE TESTE"));
    }

    // The expected codes are listed in the order that the ORDER BY of kGrantedItems returns them.
    void grantConditionListsOnlyMaintainedGroups_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("maintains group 1, requisitions group 2") << "bruno" << QList<int>{900011, 900012};
        QTest::newRow("maintains group 3") << "carla" << QList<int>{900031};
        // ana has no GRUPO_USUARIO rows, so the join keeps nothing and the list is empty.
        QTest::newRow("administrator without grants") << "ana" << QList<int>{};
    }
    // The query runs as the user himself, because the condition compares against
    // upper(trim(session_user)); for bruno that matches the ' bruno ' grant stored as BRUNO.
    void grantConditionListsOnlyMaintainedGroups() {
        QFETCH(QString, user);
        QFETCH(QList<int>, codes);
        Login login(*db, user);
        // Only family 900 is asked for: bruno's 901 grant adds nothing, group 2 is left out
        // because MANUTENCAO is not 1, and group 1 gives 900011 and 900012.
        const db::Result r = login->exec(kGrantedItems, {{QStringLiteral("FAMILIA"), 900}});
        QList<int> seen;
        for (int i = 0; i < r.rows(); ++i)
            seen << r.value(i, 0).toInt();
        QCOMPARE(seen, codes);
    }

    void containsSearchUsesTheTrigramIndex() {
        // With session_replication_role = replica, triggers do not fire during the bulk insert.
        // Items 2000001 to 2020000 go into 901/1, each named by one of four words followed by the
        // upper-case md5 of n.
        db->admin(QStringLiteral(
            "SET session_replication_role = replica;"
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            "  codigo_unidade_medida, codigo_almoxarifado)"
            " SELECT 2000000 + n, (ARRAY['PARAFUSO ', 'ROLAMENTO ', 'LUVA ', 'CAIXA '])[1 + n % 4] || upper(md5(n::text)),"
            "  'M', 901, 1, 'TST', 900 FROM generate_series(1, 20000) n;"
            "RESET session_replication_role;"));
        // As autovacuum leaves it: the trigram index's pending entries merged, statistics fresh.
        db->admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material"));
        // The fragment is computed on the server with the same md5 and upper functions as the
        // names, so it is the 10 characters found inside the name of item 2004242.
        const QString wanted = db->adminValue(QStringLiteral("SELECT substr(upper(md5('4242')), 5, 10)"));

        // bruno is the user who maintains 901/1, so the grant join keeps the bulk items for him.
        Login bruno(*db, QStringLiteral("bruno"));
        // The search has a wildcard at both ends of the LIKE pattern on upper(M.NOME), so only an
        // index on that expression that supports such patterns, such as a trigram index, can serve
        // it.
        const QString search = QStringLiteral("SELECT M.* FROM KAVRO_MAT.V_MATERIAL M"
                                              "  JOIN KAVRO_MAT.GRUPO_USUARIO GU ON GU.CODIGO_FAMILIA = M.CODIGO_FAMILIA"
                                              "   AND GU.CODIGO_GRUPO = M.CODIGO_GRUPO AND GU.USUARIO = upper(trim(session_user))"
                                              "   AND GU.MANUTENCAO = 1"
                                              " WHERE M.TIPO_MATERIAL = :TIPO AND M.SITUACAO = :SITUACAO"
                                              "   AND upper(M.NOME) LIKE :VALOR ORDER BY M.NOME");
        const db::Params params{{QStringLiteral("TIPO"), QStringLiteral("M")},
                                {QStringLiteral("SITUACAO"), QStringLiteral("D")},
                                {QStringLiteral("VALOR"), QStringLiteral("%") + wanted + QStringLiteral("%")}};
        const db::Result found = bruno->exec(search, params);
        // Only one name holds the fragment, and it must come back through the grant join and the
        // type and situation filters.
        QCOMPARE(found.rows(), 1);
        QCOMPARE(found.value(0, QStringLiteral("codigo_material")).toInt(), 2004242);

        // The plan is taken with the same statement and the same bound values, and its lines are
        // joined so the index name can be searched for and printed whole when the check fails.
        const db::Result plan = bruno->exec(QStringLiteral("EXPLAIN ") + search, params);
        QString text;
        for (int i = 0; i < plan.rows(); ++i)
            text += plan.value(i, 0).toString() + u'\n';
        QVERIFY2(text.contains(QStringLiteral("material_nome_trgm_ix")), qPrintable(text));
    }

    // Each row holds a statement that breaks a key or constraint, and the text that
    // kavro.pkg_erro__mensagem_erro must make of the server's refusal.
    void foreignKeysRefuseWithReadableMessages_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::newRow("unit in use") << "DELETE FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'TST'"
                                     << "Unidade de medida não cadastrada, ou em uso por materiais ou produtos e não pode ser excluída.";
        // Setting a unit that does not exist and deleting a unit in use give the same message,
        // because it covers both directions of the key.
        QTest::newRow("unit unknown")
            << "UPDATE kavro_mat.material SET codigo_unidade_medida = 'ZZZ' WHERE codigo_material = 900011"
            << "Unidade de medida não cadastrada, ou em uso por materiais ou produtos e não pode ser excluída.";
        QTest::newRow("material with products") << "DELETE FROM kavro_mat.material WHERE codigo_material = 900012"
                                                 << "O material possui produtos cadastrados e não pode ser excluído.";
        QTest::newRow("group with items") << "DELETE FROM kavro_mat.grupo WHERE codigo_familia = 900 AND codigo_grupo = 3"
                                          << "Grupo não cadastrado na família informada, ou possui materiais cadastrados e "
                                             "não pode ser excluído.";
        // Both rows mark item 900011's conversion as default in a single INSERT; the second row is
        // refused.
        QTest::newRow("second default conversion")
            << "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao,"
               " unidade_default) VALUES (900011, 'TST', 1, 1), (900011, 'KG', 2, 1)"
            << "Já existe uma outra unidade conversão marcada como default !";
    }
    // The raw server message comes from the db::Error thrown by exec, and the readable text comes
    // from passing that message back to the server's message function.
    void foreignKeysRefuseWithReadableMessages() {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        Login ana(*db, QStringLiteral("ana"));
        QString raw;
        try {
            ana->exec(statement);
        } catch (const db::Error &e) {
            raw = e.message();
        }
        // An empty raw means exec returned without throwing.
        QVERIFY2(!raw.isEmpty(), "the statement was not refused");
        const QString shown = ana->exec(QStringLiteral("SELECT kavro.pkg_erro__mensagem_erro(:ERRO)"),
                                        {{QStringLiteral("ERRO"), raw}})
                                  .value(0, 0)
                                  .toString();
        // The server's own detail line may follow the message.
        QCOMPARE(shown.section(u'\n', 0, 0), message);
    }
};

// The GUI-less main is enough here, because these tests open no windows.
QTEST_GUILESS_MAIN(TestSchemaMaterials)
#include "test_schema_materials.moc"
