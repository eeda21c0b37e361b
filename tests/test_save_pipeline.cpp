// The save pipeline every registry shares, driven through the brands registry: nested transaction
// guards, typed database errors, a connection lost before or while committing, a row locked by
// another session, a refusal that focuses its field, the read-only view, and the list re-read
// after every committed write.
#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "framework/refusal.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "registries/marca.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>

using namespace testing;
using registries::TF_Marca;

namespace {
const QString kPerdida = QStringLiteral("A conexão com o banco de dados foi perdida");
const QString kNadaGravado =
    QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação. Nada foi gravado");
const QString kIncerta = QStringLiteral(
    "A conexão com o banco de dados foi perdida ao confirmar a gravação: não é possível saber se ela foi concluída.");
const QString kBloqueado = QStringLiteral("O registro está sendo alterado por outro usuário.");
} // namespace

class TestSavePipeline : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    QString brand(int code) {
        return db->adminValue(
            QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = %1").arg(code));
    }
    int count(const QString &where = QStringLiteral("true")) {
        return db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.marca WHERE ") + where).toInt();
    }
    // A driver that types into the description and presses the given button, then closes with "No".
    struct Outcome {
        bool open = false;
        bool editing = false;
        QString typed;
    };
    static kernel::ModalDriver typeAndPress(TF_Marca &list, const QString &text, const char *button, Outcome &out,
                                            std::function<void()> before = {}) {
        return [&list, text, button, &out, before](QDialog *d) {
            if (d->objectName() == QLatin1String("F_Erro"))
                return 0;
            d->show();
            auto *name = child<QLineEdit>(d, "DBEdit2");
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, text);
            if (before)
                before();
            testing::button(d, button)->click();
            out.open = d->isVisible();
            out.typed = name->text();
            out.editing = list.Q_Marca->isEditing();
            answer({kernel::MB_No});
            d->close();
            return 0;
        };
    }
    void addBrands(int from, int to, const QString &description) {
        db->admin(QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) SELECT g, '%3' FROM "
                                 "generate_series(%1, %2) g")
                      .arg(from)
                      .arg(to)
                      .arg(description));
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("save_pipeline")); }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() {
        kernel::setModalDriver({});
        db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca > 10"));
    }

    // A guard opened inside an open transaction is a savepoint: its commit leaves the outer one open,
    // its failure undoes only its own work, and the outer rollback undoes everything.
    void nestedGuardIsASavepoint() {
        ModuleSession session(*db);
        db::Connection &conn = kernel::moduleConnection();
        auto insert = [&conn](int code) {
            conn.exec(QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (:c, 'N')"),
                      {{QStringLiteral("c"), code}});
        };
        auto visible = [&conn](int code) {
            return conn.exec(QStringLiteral("SELECT count(*) FROM kavro_mat.marca WHERE codigo_marca = :c"),
                             {{QStringLiteral("c"), code}})
                       .value(0, 0)
                       .toInt() == 1;
        };
        for (const bool commitOuter : {false, true}) {
            {
                db::Transaction outer(conn);
                insert(900);
                {
                    db::Transaction inner(conn);
                    insert(901);
                    inner.commit();
                }
                QVERIFY(conn.inTransaction());
                QCOMPARE(count(QStringLiteral("codigo_marca IN (900, 901)")), 0); // nothing committed yet
                try {
                    db::Transaction failing(conn);
                    insert(902);
                    insert(902); // unique violation: the savepoint goes, the outer work stays
                    failing.commit();
                    QFAIL("the second insert should have failed");
                } catch (const db::UniqueViolation &) {
                }
                QVERIFY(conn.inTransaction());
                QVERIFY(visible(900) && visible(901) && !visible(902));
                if (commitOuter)
                    outer.commit();
            }
            QVERIFY(!conn.inTransaction());
            QCOMPARE(count(QStringLiteral("codigo_marca IN (900, 901)")), commitOuter ? 2 : 0);
            QCOMPARE(count(QStringLiteral("codigo_marca = 902")), 0);
        }
    }

    // Statements sent again and again are prepared once per connection; a transaction's BEGIN waits
    // for its first statement and travels with it, with the transaction's lock bound.
    void preparedStatementsAndDeferredBegin() {
        ModuleSession session(*db);
        db::Connection &conn = kernel::moduleConnection();
        const QString byCode = QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = :c");
        auto preparedHere = [&conn] {
            return conn
                .exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'kavro_stmt_%'"))
                .value(0, 0)
                .toInt();
        };
        const int before = preparedHere();
        QCOMPARE(conn.execPrepared(byCode, {{QStringLiteral("c"), 1}}).value(0, 0).toString(), QStringLiteral("3M"));
        addBrands(900, 900, QStringLiteral("NOVECENTOS"));
        QCOMPARE(conn.execPrepared(byCode, {{QStringLiteral("c"), 900}}).value(0, 0).toString(),
                 QStringLiteral("NOVECENTOS"));
        QCOMPARE(preparedHere(), before + 1);
        // The host discarded the session's statements: the next use prepares it again.
        conn.exec(QStringLiteral("DISCARD ALL"));
        QCOMPARE(conn.execPrepared(byCode, {{QStringLiteral("c"), 1}}).value(0, 0).toString(), QStringLiteral("3M"));

        // A guard that sends nothing costs nothing and leaves no transaction behind.
        {
            db::Transaction empty(conn, 3000);
            QVERIFY(conn.inTransaction());
            empty.commit();
        }
        QVERIFY(!conn.inTransaction());
        QCOMPARE(PQtransactionStatus(conn.handle()), PQTRANS_IDLE);
        // The first statement carries BEGIN and the bound.
        {
            db::Transaction t(conn, 3000);
            QCOMPARE(conn.exec(QStringLiteral("SHOW lock_timeout")).value(0, 0).toString(), QStringLiteral("3s"));
            QCOMPARE(PQtransactionStatus(conn.handle()), PQTRANS_INTRANS);
        }
        // A first statement that fails (prepared or not) leaves the transaction to the guard's
        // rollback and the connection usable.
        for (const bool prepared : {false, true}) {
            try {
                db::Transaction t(conn, 3000);
                const QString dup =
                    QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (1, 'X')");
                prepared ? conn.execPrepared(dup) : conn.exec(dup);
                QFAIL("the insert should have failed");
            } catch (const db::UniqueViolation &) {
            }
            QVERIFY(!conn.inTransaction());
            QCOMPARE(conn.exec(QStringLiteral("SHOW lock_timeout")).value(0, 0).toString(), QStringLiteral("0"));
        }
        QCOMPARE(brand(1), QStringLiteral("3M"));
    }

    // The SQLSTATE picks the kind of failure; every kind is still a db::Error.
    void typedErrorsFromTheSqlState_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kind");
        QTest::newRow("unique") << "INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (1, 'X')"
                                << "unique";
        QTest::newRow("not null") << "INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (NULL, 'X')"
                                  << "notnull";
        auto raising = [](const char *state) {
            return QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'x' USING ERRCODE = '%1'; END$$")
                .arg(QLatin1String(state));
        };
        QTest::newRow("foreign key") << raising("23503") << "fk";
        QTest::newRow("check") << raising("23514") << "check";
        QTest::newRow("serialization") << raising("40001") << "serialization";
        QTest::newRow("deadlock") << raising("40P01") << "deadlock";
        QTest::newRow("lock not available") << raising("55P03") << "lock";
        QTest::newRow("other") << raising("22012") << "error";
    }
    void typedErrorsFromTheSqlState() {
        QFETCH(QString, sql);
        QFETCH(QString, kind);
        ModuleSession session(*db);
        QString caught;
        try {
            kernel::moduleConnection().exec(sql);
        } catch (const db::UniqueViolation &) {
            caught = QStringLiteral("unique");
        } catch (const db::NotNullViolation &) {
            caught = QStringLiteral("notnull");
        } catch (const db::ForeignKeyViolation &) {
            caught = QStringLiteral("fk");
        } catch (const db::CheckViolation &) {
            caught = QStringLiteral("check");
        } catch (const db::DeadlockDetected &) {
            caught = QStringLiteral("deadlock");
        } catch (const db::SerializationFailure &) {
            caught = QStringLiteral("serialization");
        } catch (const db::LockNotAvailable &) {
            caught = QStringLiteral("lock");
        } catch (const db::Error &e) {
            caught = QStringLiteral("error");
            QVERIFY(!e.connectionLost());
        }
        QCOMPARE(caught, kind);
    }

    // The connection lost before the commit was asked for: nothing was written. Lost while the commit
    // was on its way (the backend ends inside the commit, from a deferred trigger): the outcome is
    // unknown. Either way the window stays open with the typed values.
    void lostConnectionWhileSavingABrand_data() {
        QTest::addColumn<bool>("whileCommitting");
        QTest::addColumn<QString>("message");
        QTest::newRow("before the commit") << false << kNadaGravado;
        QTest::newRow("while committing") << true << kIncerta;
    }
    void lostConnectionWhileSavingABrand() {
        QFETCH(bool, whileCommitting);
        QFETCH(QString, message);
        db->admin(QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.derruba_no_commit() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
            " SET search_path = pg_catalog AS $$BEGIN"
            "  IF NEW.descricao = 'DERRUBA' THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5);"
            "  END IF; RETURN NULL; END$$;"
            "DROP TRIGGER IF EXISTS derruba_no_commit ON kavro_mat.marca;"
            "CREATE CONSTRAINT TRIGGER derruba_no_commit AFTER INSERT OR UPDATE ON kavro_mat.marca"
            " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.derruba_no_commit()"));
        {
            ModuleSession session(*db);
            const int pid = PQbackendPID(session.connection());
            TF_Marca list;
            list.show();
            const int rows = list.Q_Marca->recordCount();
            Outcome out;
            kernel::setModalDriver(typeAndPress(
                list, whileCommitting ? QStringLiteral("DERRUBA") : QStringLiteral("NOVA"), "B_Grava", out, [&] {
                    if (!whileCommitting)
                        db->admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
                }));
            button(&list, "B_Novo")->click();
            QVERIFY(out.open);
            QVERIFY(out.editing);
            QVERIFY(out.typed == QLatin1String("DERRUBA") || out.typed == QLatin1String("NOVA"));
            QVERIFY2(messages().value(0).startsWith(message), qPrintable(messages().join(u'\n')));
            QCOMPARE(count(QStringLiteral("codigo_marca = 11")), 0);
            // The list is not emptied as if the registry were empty.
            QCOMPARE(list.Q_Marca->recordCount(), rows);
        }
        db->admin(QStringLiteral("DROP TRIGGER derruba_no_commit ON kavro_mat.marca"));
    }

    // A row locked by another session: the save waits a few seconds at most, then says so, writes
    // nothing and keeps the window with the user's values.
    void lockedRowWaitIsBounded() {
        ModuleSession session(*db);
        PGconn *other = db->connect();
        PQclear(PQexec(other, "BEGIN"));
        PQclear(PQexec(other, "SELECT * FROM kavro_mat.marca WHERE codigo_marca = 1 FOR UPDATE"));
        TF_Marca list;
        list.show();
        QVERIFY(list.Q_Marca->locate(QStringLiteral("codigo_marca"), 1));
        Outcome out;
        kernel::setModalDriver(typeAndPress(list, QStringLiteral("3M TRAVADA"), "B_Grava", out));
        QElapsedTimer t;
        t.start();
        button(&list, "B_Altera")->click();
        const qint64 waited = t.elapsed();
        PQclear(PQexec(other, "ROLLBACK"));
        PQfinish(other);
        QVERIFY2(waited < 15000, qPrintable(QString::number(waited)));
        QVERIFY(out.open);
        QCOMPARE(out.typed, QStringLiteral("3M TRAVADA"));
        QVERIFY2(messages().value(0).startsWith(kBloqueado), qPrintable(messages().join(u'\n')));
        QCOMPARE(brand(1), QStringLiteral("3M"));
        // The module's own session keeps the server's default wait.
        QCOMPARE(kernel::moduleConnection().exec(QStringLiteral("SHOW lock_timeout")).value(0, 0).toString(),
                 QStringLiteral("0"));
    }

    // The module connection lost under an open list: a sort says so plainly and the rows stay.
    void lostConnectionUnderAList() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        QCOMPARE(list.Q_Marca->recordCount(), 10);
        db->admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(PQbackendPID(session.connection())));
        kernel::setModalDriver([](QDialog *) { return 0; });
        Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(1);
        QVERIFY2(messages().value(0).startsWith(kPerdida), qPrintable(messages().join(u'\n')));
        QVERIFY(!messages().value(0).contains(QLatin1String("server closed")));
        QCOMPARE(list.Q_Marca->recordCount(), 10);
        QVERIFY(list.Q_Marca->isOpen());
        // A delete says so too, and the row stays in the list.
        kernel::Messages::clearHistory();
        answer({kernel::MB_Yes});
        button(&list, "B_Exclui")->click();
        QVERIFY2(messages().value(1).startsWith(kPerdida), qPrintable(messages().join(u'\n')));
        QCOMPARE(list.Q_Marca->recordCount(), 10);
    }

    // A rule refuses with a message, an icon and the field to focus: the window shows the message,
    // focuses the field's control and keeps the record in edit.
    void refusalFocusesItsField() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        list.Q_Marca->beforePost = [](framework::Dataset &d) {
            if (d.value(QStringLiteral("descricao")).toString() == QLatin1String("RECUSADA"))
                throw framework::Refusal(QStringLiteral("Descrição recusada!"), kernel::MsgIcon::Warning,
                                         QStringLiteral("CODIGO_MARCA"), QStringLiteral("Atenção"));
        };
        Outcome out;
        QString focused;
        kernel::setModalDriver(typeAndPress(list, QStringLiteral("RECUSADA"), "B_Grava", out));
        kernel::ModalDriver inner = kernel::modalDriver();
        kernel::setModalDriver([&](QDialog *d) {
            QObject::connect(button(d, "B_Grava"), &QToolButton::clicked, d, [&focused, d] {
                focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            });
            return inner(d);
        });
        button(&list, "B_Novo")->click();
        list.Q_Marca->beforePost = {};
        QVERIFY(out.open && out.editing);
        QCOMPARE(focused, QStringLiteral("DBEdit1"));
        const auto &history = kernel::Messages::history();
        QVERIFY(!history.isEmpty());
        QCOMPARE(history.first().text, QStringLiteral("Descrição recusada!"));
        QCOMPARE(history.first().icon, kernel::MsgIcon::Warning);
        QCOMPARE(history.first().caption, QStringLiteral("Atenção"));
        QCOMPARE(count(QStringLiteral("codigo_marca = 11")), 0);
    }

    // A login that may add but not change: two views in a row, then "Novo" finds "Grava" enabled and
    // closing with typed values asks.
    void readOnlyViewsDoNotStick() {
        db->admin(QStringLiteral("UPDATE kavro.usuario_restricao SET no_insert = 0, no_update = 1, no_delete = 0"
                                 " WHERE usuario = 'diego'"));
        {
            ModuleSession session(*db, QStringLiteral("diego"));
            TF_Marca list;
            list.show();
            QList<bool> gravaEnabled;
            kernel::setModalDriver([&](QDialog *d) {
                d->show();
                gravaEnabled << button(d, "B_Grava")->isEnabled();
                d->close();
                return 0;
            });
            button(&list, "B_Altera")->click();
            list.Q_Marca->setCurrentRow(1);
            button(&list, "B_Altera")->click();
            QStringList questions;
            kernel::setModalDriver([&](QDialog *d) {
                d->show();
                gravaEnabled << button(d, "B_Grava")->isEnabled() << button(d, "B_Novo")->isEnabled();
                QTest::keyClicks(child<QLineEdit>(d, "DBEdit2"), QStringLiteral("DIGITADA"));
                answer({kernel::MB_Cancel, kernel::MB_No});
                d->close();
                questions << (kernel::Messages::history().isEmpty() ? QString()
                                                                    : kernel::Messages::history().last().text);
                const bool stillOpen = d->isVisible();
                questions << (stillOpen ? QStringLiteral("aberta") : QStringLiteral("fechada"));
                d->close();
                return 0;
            });
            list.Detail->NovoRegistro(list.Q_Marca);
            QCOMPARE(gravaEnabled, (QList<bool>{false, false, true, true}));
            QCOMPARE(questions, (QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                             QStringLiteral("aberta")}));
        }
        db->admin(QStringLiteral("UPDATE kavro.usuario_restricao SET no_update = 0 WHERE usuario = 'diego'"));
    }

    // After a committed save or delete the list shows exactly the rows the statement returns: a new
    // row is not shown twice, a deleted one does not take another with it.
    void listReReadAfterEachWrite() {
        addBrands(1000, 1249, QStringLiteral("MARCA"));
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        auto codes = [&list] {
            list.Q_Marca->fetchAll();
            QList<int> c;
            for (int r = 0; r < list.Q_Marca->recordCount(); ++r)
                c << list.Q_Marca->rowValue(r, 0).toInt();
            return c;
        };
        auto expected = [this] {
            QList<int> c;
            const QString all = db->adminValue(QStringLiteral(
                "SELECT string_agg(codigo_marca::text, ',' ORDER BY codigo_marca) FROM kavro_mat.marca"));
            for (const QString &s : all.split(u','))
                c << s.toInt();
            return c;
        };
        QCOMPARE(list.Q_Marca->recordCount(), 100);
        // Delete the 50th row while only the first page was read.
        list.Q_Marca->setCurrentRow(49);
        const int deleted = list.Q_Marca->value(QStringLiteral("codigo_marca")).toInt();
        answer({kernel::MB_Yes});
        button(&list, "B_Exclui")->click();
        QCOMPARE(count(QStringLiteral("codigo_marca = %1").arg(deleted)), 0);
        QCOMPARE(codes(), expected());
        // A new brand, then the list read to its end: no row twice.
        list.Q_Marca->setCurrentRow(0);
        Outcome out;
        kernel::setModalDriver(typeAndPress(list, QStringLiteral("NOVA"), "B_Grava", out));
        button(&list, "B_Novo")->click();
        QCOMPARE(count(QStringLiteral("descricao = 'NOVA'")), 1);
        QCOMPARE(list.Q_Marca->value(QStringLiteral("descricao")).toString(), QStringLiteral("NOVA"));
        QCOMPARE(codes(), expected());
    }
};

QTEST_MAIN(TestSavePipeline)
#include "test_save_pipeline.moc"
