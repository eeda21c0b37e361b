// The database side of products: the GS1 check digit of every GTIN length, the product view's
// joined descriptions, the sales side's initial parameters, and what a plain login may do with
// quotas and bar-code contracts.
#include "db/connection.h"
#include "db/error.h"
#include "support/testdb.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace testing;

// Runs on its own database, named "prodschema". Statements go through the login ana unless they
// use db->admin or db->adminValue, which serve for setup and for reference values.
class TestProductSchema : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // The raw libpq connection opened for login ana. ana wraps it, and cleanupTestCase finishes it
    // separately with PQfinish.
    pg_conn *handle = nullptr;
    std::unique_ptr<db::Connection> ana;

    // Asks the database for the check digit of a GTIN body, with tipo as the GTIN length. The
    // first cell comes back as text, and a refusal surfaces as db::Error from exec.
    QString digito(int tipo, const QString &corpo) {
        return ana
            ->exec(QStringLiteral("SELECT kavro.gera_digito_barcode(CAST(:tipo AS integer), :corpo) AS digito"),
                   {{QStringLiteral("tipo"), tipo}, {QStringLiteral("corpo"), corpo}})
            .value(0, 0)
            .toString();
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodschema"));
        handle = db->connect(QStringLiteral("ana"));
        // ana is built on the handle opened for login ana, so its statements carry that login's
        // privileges.
        ana = db::Connection::adopt(handle);
    }
    // Teardown runs in reverse order: the wrapper goes first, then the raw handle it was built on,
    // then the database, so neither is left pointing at something already closed.
    void cleanupTestCase() {
        ana.reset();
        PQfinish(handle);
        db.reset();
    }

    // Each row is a whole GTIN whose last digit is its own check digit. There is one row per
    // length 8, 12, 13 and 14, plus a 14-digit code that starts with zeros.
    void checkDigitOfKnownGtins_data() {
        QTest::addColumn<QString>("gtin");
        QTest::newRow("GTIN-8") << QStringLiteral("96385074");
        QTest::newRow("GTIN-12 (UPC-A)") << QStringLiteral("036000291452");
        QTest::newRow("GTIN-13") << QStringLiteral("4006381333931");
        QTest::newRow("GTIN-13 (Brazil)") << QStringLiteral("7891000315507");
        QTest::newRow("GTIN-14") << QStringLiteral("10012345678902");
        QTest::newRow("GTIN-14 leading zeros") << QStringLiteral("00012345600012");
    }
    void checkDigitOfKnownGtins() {
        QFETCH(QString, gtin);
        // The length becomes tipo and all but the last digit become the body. For "96385074", the
        // GS1 weights 3,1,3,… taken from the right over 9638507 sum to 86, so the expected digit
        // is 4.
        QCOMPARE(digito(int(gtin.size()), gtin.left(gtin.size() - 1)), gtin.right(1));
    }

    // Every row must be refused: a letter, a body far shorter than its tipo, a full 13-digit code
    // given as a 13 body, a length that is no GTIN, and an empty body.
    void checkDigitRefusesWhatIsNoGtinBody_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("corpo");
        QTest::newRow("letters") << 13 << QStringLiteral("40063813339A");
        QTest::newRow("too short") << 13 << QStringLiteral("4006381");
        QTest::newRow("whole code with digit") << 13 << QStringLiteral("4006381333931");
        QTest::newRow("unknown length") << 10 << QStringLiteral("123456789");
        QTest::newRow("empty") << 8 << QString();
    }
    void checkDigitRefusesWhatIsNoGtinBody() {
        QFETCH(int, tipo);
        QFETCH(QString, corpo);
        // Only the exception type is checked, not its message.
        QVERIFY_THROWS_EXCEPTION(db::Error, digito(tipo, corpo));
    }

    void viewJoinsInspectionLayoutRoomAddressAndSifCategory() {
        // Points the lowest-numbered product at a new inspection with code 777, the newest SIF
        // category, the first export layout, and the first storeroom address together with that
        // address's own chamber.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_pec.inspecao_federal (codigo_inspecao, descricao) VALUES (777, 'SIF TESTE');"
            "INSERT INTO kavro_ven.categoria_sif (descricao) VALUES ('CATEGORIA TESTE');"
            "UPDATE kavro_ven.produto p SET id_inspecao_federal = (SELECT id_inspecao_federal FROM "
            "kavro_pec.inspecao_federal WHERE codigo_inspecao = 777),"
            " id_categoria_sif = (SELECT max(id_categoria_sif) FROM kavro_ven.categoria_sif),"
            " id_layout_etq_interna = (SELECT min(id_layout_exp) FROM kavro_ven.layout_exp),"
            " id_endereco_almoxarifado = (SELECT min(id_endereco_almoxarifado) FROM kavro_mat.endereco_almoxarifado),"
            " id_camara = (SELECT ea.id_camara FROM kavro_mat.endereco_almoxarifado ea ORDER BY "
            "ea.id_endereco_almoxarifado LIMIT 1)"
            " WHERE sequencial_produto = (SELECT min(sequencial_produto) FROM kavro_ven.produto)"));
        // ana reads through the view, so the view's joins are checked under that login's
        // privileges.
        const db::Result r = ana->exec(QStringLiteral(
            "SELECT codigo_inspecao, descricao_certificado_inspecao, desc_categoria_sif, descricao_layout_etq_interna,"
            "       codigo_endereco, descricao_endereco, codigo_camara, descricao_camara"
            "  FROM kavro_ven.v_produto WHERE sequencial_produto = (SELECT min(sequencial_produto) FROM "
            "kavro_ven.produto)"));
        QCOMPARE(r.value(0, 0).toInt(), 777);
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("SIF TESTE"));
        QCOMPARE(r.value(0, 2).toString(), QStringLiteral("CATEGORIA TESTE"));
        QVERIFY(!r.value(0, 3).isNull());
        // codigo_endereco is expected to be the busca of the same lowest-id address the UPDATE
        // chose. The address and chamber descriptions are fetched but not compared.
        QCOMPARE(r.value(0, 4).toString(),
                 db->adminValue(QStringLiteral("SELECT busca FROM kavro_mat.endereco_almoxarifado ORDER BY "
                                               "id_endereco_almoxarifado LIMIT 1")));
        QVERIFY(!r.value(0, 6).isNull());
    }

    // The lowest material code must be accepted, and a text that is no material code must raise
    // db::Error.
    void initialParametersNeedAnExistingMaterial() {
        const QString codigo = db->adminValue(QStringLiteral("SELECT min(codigo_material) FROM kavro_mat.material"));
        ana->exec(QStringLiteral("SELECT kavro_ven.pkg_produto__setar_parametros_inciais(:m)"),
                  {{QStringLiteral("m"), codigo}});
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 ana->exec(QStringLiteral("SELECT kavro_ven.pkg_produto__setar_parametros_inciais(:m)"),
                                           {{QStringLiteral("m"), QStringLiteral("1; DROP")}}));
    }

    // Quotas of a product are added and removed, never rewritten; contracts and quotas are read.
    void plainLoginAddsAndRemovesQuotasOnly() {
        // A product without quotas (the demo's principal products of families that ask for quotas
        // have one).
        const QString produto =
            db->adminValue(QStringLiteral("SELECT min(sequencial_produto) FROM kavro_ven.produto p WHERE NOT EXISTS"
                                          " (SELECT 1 FROM kavro_ven.cota_venda_produto c WHERE c.sequencial_produto = "
                                          "p.sequencial_produto)"));
        // The same product parameter feeds the insert, the count, the duplicate insert and the
        // final delete.
        const db::Params p{{QStringLiteral("p"), produto}};
        ana->exec(QStringLiteral("INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)"
                                 " VALUES (1, CAST(:p AS integer))"),
                  p);
        // Exactly one row shows that the plain insert went through as ana.
        QCOMPARE(ana->exec(QStringLiteral("SELECT count(*) FROM kavro_ven.cota_venda_produto"
                                          " WHERE sequencial_produto = CAST(:p AS integer)"),
                           p)
                     .value(0, 0)
                     .toInt(),
                 1);
        // Each statement must be refused with SQLSTATE 42501, PostgreSQL's insufficient_privilege.
        // The statements rewrite a quota, change a bar-code contract, create a quota, and delete
        // from the product's current account.
        for (const QString &sql :
             {QStringLiteral("UPDATE kavro_ven.cota_venda_produto SET id_cota_venda = 2"),
              QStringLiteral("UPDATE kavro_mat.ean_homologado SET contrato = '1'"),
              QStringLiteral("INSERT INTO kavro_ven.cota_venda (codigo_cota, descricao) VALUES (99, 'X')"),
              QStringLiteral("DELETE FROM kavro_ven.conta_corrente_produto")}) {
            try {
                ana->exec(sql);
                // QFAIL stops the test and names the statement that was allowed.
                QFAIL(qPrintable(QStringLiteral("allowed: ") + sql));
            } catch (const db::Error &e) {
                QCOMPARE(e.sqlState(), QStringLiteral("42501"));
            }
        }
        // A quota twice for one product is refused with a message of its own.
        try {
            ana->exec(QStringLiteral("INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)"
                                     " VALUES (1, CAST(:p AS integer))"),
                      p);
            QFAIL("a quota twice");
        } catch (const db::Error &e) {
            // The raw server text goes through kavro.pkg_erro__mensagem_erro, which gives the text
            // shown to a user; startsWith leaves room for anything it appends.
            const QString msg = ana->exec(QStringLiteral("SELECT kavro.pkg_erro__mensagem_erro(:raw)"),
                                          {{QStringLiteral("raw"), e.message()}})
                                    .value(0, 0)
                                    .toString();
            QVERIFY2(msg.startsWith(QStringLiteral("Esta cota já está configurada para o produto.")), qPrintable(msg));
        }
        // Deleting as ana shows that removal is allowed, and it leaves the product without quotas,
        // as it was found.
        ana->exec(QStringLiteral("DELETE FROM kavro_ven.cota_venda_produto WHERE sequencial_produto = CAST(:p AS "
                                 "integer)"),
                  p);
    }
};

// No widgets are used, so the test runs under a non-GUI application object.
QTEST_GUILESS_MAIN(TestProductSchema)
#include "test_product_schema.moc"
