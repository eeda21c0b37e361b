// Two users change the same record: the save that comes second never overwrites the first one's
// committed change. The module's user works in the material window; the other user is a session
// of its own (its own libpq connection) that commits meanwhile.
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"
#include "registries/marca.h"
#include "support/http_webhooks.h"
#include "support/material_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QLineEdit>
#include <QtTest>
#include <libpq-fe.h>

using namespace testing;

namespace {

const QString kAlterado = QStringLiteral("O registro foi alterado por outro usuário (por carla em ");

// Runs a statement as a login of its own, committed at once.
void asUser(const TestDatabase &db, const QString &user, const QString &sql) {
    PGconn *c = db.connect(user);
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && QByteArray(PQcmdTuples(r)) == "1";
    const QString error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    QVERIFY2(ok, qPrintable(sql + u'\n' + error));
}

} // namespace

class TestRowVersion : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    QString value(const QString &sql) const { return db->adminValue(sql); }

    // A stored type "M" material that passes every save check (family 5, group 1, unit UN with its
    // default conversion, EFD type "07").
    int material() {
        db->admin(QStringLiteral(
            "CREATE TEMP TABLE copia AS SELECT * FROM kavro_mat.material"
            " WHERE codigo_material = (SELECT min(codigo_material) FROM kavro_mat.material WHERE tipo_material = 'M');"
            "UPDATE copia SET codigo_material = 884001, nome = 'ROLAMENTO ORIGINAL', tipo_material = 'M',"
            " codigo_familia = 5, codigo_grupo = 1, codigo_unidade_medida = 'UN', codigo_almoxarifado = 5,"
            " peso_bruto = 1, peso_liquido = 1, situacao = 'D', habilita_faturamento = 0,"
            " id_tipo_item_efd = (SELECT id_tipo_item_efd FROM kavro_fis.tipo_item_efd WHERE codigo_tipo_efd = '07'),"
            " id_classificacao_fiscal = NULL, classificacao_fiscal = NULL, id_layout_exp = NULL,"
            " tipo_devolucao_default = NULL, codigo_produto_anp = NULL, papel_imune = 0,"
            " sequencial_grupo_icms = NULL, id_grupo_picking = NULL, id_codigo_atividade = NULL;"
            "INSERT INTO kavro_mat.material SELECT * FROM copia;"
            "DROP TABLE copia;"
            "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao,"
            " unidade_default) VALUES (884001, 'UN', 1, 1);"));
        return 884001;
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("rowversion"));
        withoutWebhooks(*db);
    }
    void cleanupTestCase() { db.reset(); }

    // Ana and Carla open the same material; Carla saves first. Ana's save is refused with who and
    // when, Carla's name stays stored, and Ana's typed name stays in the window until she reads the
    // record again; then her next save goes through.
    void secondSaveIsRefusedAndKeepsWhatWasTyped() {
        ModuleSession session(*db);
        const int codigo = material();
        MaterialWindow t;
        QStringList recusa;
        QString digitadoAposRecusa, lidoDeNovo;
        bool abertaAposRecusa = false;
        t.altera(codigo, [&](QDialog *d) {
            asUser(*db, QStringLiteral("carla"),
                   QStringLiteral("UPDATE kavro_mat.material SET nome = 'NOME DA CARLA' WHERE codigo_material = %1")
                       .arg(codigo));
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME DA ANA"));
            kernel::Messages::clearHistory();
            answer({kernel::MB_No}); // keep what was typed
            click(d, QStringLiteral("B_Grava"));
            recusa = messages();
            abertaAposRecusa = d->isVisible();
            digitadoAposRecusa = child<QLineEdit>(d, QStringLiteral("DBEditDesc"))->text();
            QCOMPARE(
                value(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo)),
                QStringLiteral("NOME DA CARLA"));

            answer({kernel::MB_Yes}); // read it again
            click(d, QStringLiteral("B_Grava"));
            lidoDeNovo = child<QLineEdit>(d, QStringLiteral("DBEditDesc"))->text();
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME DA ANA DEPOIS DE LER"));
            answer({});
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(recusa.size(), 1);
        QVERIFY2(recusa[0].startsWith(kAlterado), qPrintable(recusa[0]));
        QVERIFY2(recusa[0].contains(QLatin1String("Deseja ler o registro novamente?")), qPrintable(recusa[0]));
        QVERIFY(abertaAposRecusa);
        QCOMPARE(digitadoAposRecusa, QStringLiteral("NOME DA ANA"));
        QCOMPARE(lidoDeNovo, QStringLiteral("NOME DA CARLA"));
        QCOMPARE(value(QStringLiteral("SELECT nome || '|' || usuario_alteracao FROM kavro_mat.material"
                                      " WHERE codigo_material = %1")
                           .arg(codigo)),
                 QStringLiteral("NOME DA ANA DEPOIS DE LER|ana"));
    }

    // A registry list declared through the framework: its own saves follow one another in the same
    // list without refusing themselves; a row another user changed since the list read it is
    // refused, and one another user deleted says so.
    void registryListChecksTheVersionItRead() {
        ModuleSession session(*db);
        db->admin(QStringLiteral("INSERT INTO kavro_mat.marca VALUES (90, 'PARA EXCLUIR')"));
        registries::TF_Marca list;
        list.show();
        framework::Dataset *q = list.Q_Marca;
        auto renomeia = [q](int codigo, const QString &nome) {
            QVERIFY(q->locate(QStringLiteral("codigo_marca"), codigo));
            q->edit();
            q->setValue(QStringLiteral("descricao"), nome);
            q->post();
            q->applyUpdates();
            q->commitUpdates();
        };
        renomeia(1, QStringLiteral("PRIMEIRA"));
        renomeia(1, QStringLiteral("SEGUNDA"));
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = 1")),
                 QStringLiteral("SEGUNDA"));

        asUser(*db, QStringLiteral("carla"),
               QStringLiteral("UPDATE kavro_mat.marca SET descricao = 'DA CARLA' WHERE codigo_marca = 2"));
        QVERIFY(q->locate(QStringLiteral("codigo_marca"), 2));
        q->edit();
        q->setValue(QStringLiteral("descricao"), QStringLiteral("DA ANA"));
        q->post();
        QVERIFY_THROWS_EXCEPTION(framework::RowChanged, q->applyUpdates());
        q->cancelUpdates();
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = 2")),
                 QStringLiteral("DA CARLA"));

        db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca = 90"));
        q->fetchAll();
        QVERIFY(q->locate(QStringLiteral("codigo_marca"), 90));
        q->edit();
        q->setValue(QStringLiteral("descricao"), QStringLiteral("JA EXCLUIDA"));
        q->post();
        try {
            q->applyUpdates();
            QFAIL("a deleted row was written");
        } catch (const framework::RowChanged &) {
            QFAIL("a deleted row passed for a changed one");
        } catch (const kernel::UserError &e) {
            QCOMPARE(e.message(), QStringLiteral("O registro não foi encontrado: ele foi excluído por outro usuário."));
        }
        q->cancelUpdates();
    }

    // A row the same save changed first, inside a savepoint or not, is still the save's to write.
    void aRowTheSameSaveChangedIsWritten() {
        ModuleSession session(*db);
        db->admin(QStringLiteral("INSERT INTO kavro_mat.marca VALUES (91, 'ANTES')"));
        registries::TF_Marca list;
        list.show();
        framework::Dataset *q = list.Q_Marca;
        q->fetchAll();
        QVERIFY(q->locate(QStringLiteral("codigo_marca"), 91));
        db::Connection &c = q->connection();
        db::Transaction t(c);
        {
            db::Transaction passo(c);
            c.exec(QStringLiteral("UPDATE kavro_mat.marca SET descricao = 'NO PASSO' WHERE codigo_marca = 91"));
            passo.commit();
        }
        q->edit();
        q->setValue(QStringLiteral("descricao"), QStringLiteral("NO MESMO SAVE"));
        q->post();
        q->applyUpdates();
        t.commit();
        q->commitUpdates();
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = 91")),
                 QStringLiteral("NO MESMO SAVE"));
    }
};

QTEST_MAIN(TestRowVersion)
#include "test_row_version.moc"
