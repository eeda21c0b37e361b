// The brands registry end to end: the list window, its detail window and the save protocol.
#include "framework/dataset.h"
#include "framework/entry_grid.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/marca.h"
#include "shell/erro.h"
#include "shell/module.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using registries::TF_Marca;

// Each slot runs against the "marca" test database, which holds ten brands with lowest code 1 and
// highest 10; slots that add, empty or rename rows restore them before returning, so later slots
// can count on ten rows and on brand 1 being "3M".
class TestMarca : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Reads the description through the admin connection, so an assertion sees what reached the
    // table and not what the window's dataset holds; a code with no row yields an empty string,
    // which deleteAsksAndDeletes relies on.
    QString brand(int code) {
        return db->adminValue(
            QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = %1").arg(code));
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("marca")); }
    void cleanupTestCase() { db.reset(); }
    // Clearing the history before each slot makes messages() and history() report only the dialogs
    // raised by that slot.
    void init() { kernel::Messages::clearHistory(); }

    // One row per user: "ana" has no restriction, "bruno" may only look (no new, no delete, Altera
    // relabelled "&Visualiza"), and "carla" may change records but neither create nor delete them.
    void restrictionsShapeTheToolBar_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("altera");
        QTest::addColumn<bool>("exclui");
        QTest::newRow("no restriction") << "ana" << true << "&Altera" << true;
        QTest::newRow("looks only") << "bruno" << false << "&Visualiza" << false;
        QTest::newRow("changes only") << "carla" << false << "&Altera" << false;
    }
    void restrictionsShapeTheToolBar() {
        QFETCH(QString, user);
        QFETCH(bool, novo);
        QFETCH(QString, altera);
        QFETCH(bool, exclui);
        // The session is opened as the row's user before the window is built, so the window's tool
        // bar is shaped by that user's restrictions.
        ModuleSession session(*db, user);
        TF_Marca list;
        list.show();
        QCOMPARE(button(&list, "B_Novo")->isEnabled(), novo);
        QCOMPARE(button(&list, "B_Altera")->text(), altera);
        // Altera is enabled for every user; only its caption changes, so a looking-only user can
        // still open the detail window.
        QVERIFY(button(&list, "B_Altera")->isEnabled());
        QCOMPARE(button(&list, "B_Exclui")->isEnabled(), exclui);
        // The menu action Novo1 must follow the same rule as the B_Novo button.
        QCOMPARE(list.findChild<QAction *>(QStringLiteral("Novo1"))->isEnabled(), novo);
        QCOMPARE(list.Q_Marca->recordCount(), 10);
    }

    // The module's exit frees every window; a detail window freed before its list is not freed again.
    void detailFreedBeforeItsList() {
        ModuleSession session(*db);
        auto *list = new TF_Marca;
        QVERIFY(list->Detail);
        // Detail clears itself once its object is deleted, as a QPointer does, so the list's
        // destructor finds it null and does not delete it a second time.
        delete list->Detail.data();
        QVERIFY(!list->Detail);
        delete list;
    }

    void titleClickSortCycles() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        QHeaderView *header = list.DBGrid1->horizontalHeader();
        // Reads codigo_marca (column 0) of row 0, so each check shows which end of the ordering
        // the reopened list starts from.
        auto first = [&] { return list.Q_Marca->rowValue(0, 0).toInt(); };
        // Clicks on the same title alternate ascending and descending: here ascending puts code 1
        // first, the next click puts code 10 first, and a third click is ascending again.
        Q_EMIT header->sectionClicked(0);
        QVERIFY(list.Q_Marca->sql().endsWith(QStringLiteral("ORDER BY \"codigo_marca\" ASC /* ORDER ASC */")));
        QCOMPARE(first(), 1);
        Q_EMIT header->sectionClicked(0);
        QVERIFY(list.Q_Marca->sql().endsWith(QStringLiteral("ORDER BY \"codigo_marca\" DESC /* ORDER DESC */")));
        QCOMPARE(first(), 10);
        Q_EMIT header->sectionClicked(0);
        QVERIFY(list.Q_Marca->sql().endsWith(QStringLiteral(" ASC /* ORDER ASC */")));
        Q_EMIT header->sectionClicked(0);
        // The fourth click left column 0 descending; a click on a different title starts that
        // column ascending rather than carrying the old direction over.
        Q_EMIT header->sectionClicked(1); // another title: ascending again
        QVERIFY(list.Q_Marca->sql().endsWith(QStringLiteral("ORDER BY \"descricao\" ASC /* ORDER ASC */")));
        QCOMPARE(list.Q_Marca->value(QStringLiteral("descricao")).toString(), QStringLiteral("3M"));
        // The marker appears once after five sorts, so each sort cuts the statement at the marker
        // instead of wrapping it again.
        QCOMPARE(list.Q_Marca->sql().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
        QCOMPARE(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"descricao\""));
    }

    void filterThroughTheList() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        // The condition "codigo_marca > 5" leaves five of the ten brands and is kept as the list's
        // extra condition.
        list.AplicaFiltro(QStringLiteral("codigo_marca > 5"));
        QCOMPARE(list.Q_Marca->recordCount(), 5);
        QCOMPARE(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("codigo_marca > 5"));
        const QString filtered = list.Q_Marca->sql();
        QVERIFY(filtered.startsWith(QStringLiteral("SELECT * FROM ( ")));
        // A sort after the filter keeps it; the dialog starts from the sort's ordering.
        Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(1);
        // Sorting the filtered list still shows five rows, so the sort is applied on top of the
        // filter rather than replacing it.
        QCOMPARE(list.Q_Marca->recordCount(), 5);
        QCOMPARE(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"descricao\""));
        // A refused criterion keeps the list as it was.
        const QString before = list.Q_Marca->sql();
        kernel::Messages::clearHistory();
        // An invalid operator makes the database refuse the filter; guarded absorbs the silent
        // stop, and the checks below show the statement and the five rows are left untouched.
        kernel::guarded([&] { list.AplicaFiltro(QStringLiteral("codigo_marca >> 'x'")); }); // stops silently
        QVERIFY(kernel::Messages::history().size() >= 1);
        QVERIFY(kernel::Messages::history().last().text.startsWith(QStringLiteral("Erro no filtro!")));
        QCOMPARE(list.Q_Marca->sql(), before);
        QCOMPARE(list.Q_Marca->recordCount(), 5);
        // The shown dialog: the user clears the extra condition's effect by clearing the criterion.
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            d->findChild<QPushButton *>(QStringLiteral("B_Limpar"))->click();
            d->findChild<QToolButton *>(QStringLiteral("B_OK"))->click();
            return d->result();
        });
        button(&list, "B_Filtro")->click();
        // B_Limpar clears only the dialog's criterion; the extra condition set by AplicaFiltro
        // still limits the list to five rows.
        QCOMPARE(list.Q_Marca->recordCount(), 5); // the extra condition stays
    }

    void printsTheGridAsAListing() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        QString title;
        // The driver records the preview dialog's object name and title and returns 0 without
        // showing it, so nothing waits for the user.
        kernel::setModalDriver([&](QDialog *d) {
            title = d->objectName() + u'|' + d->windowTitle();
            return 0;
        });
        button(&list, "B_Print")->click();
        QCOMPARE(title, QStringLiteral("F_Preview|Visualização"));
        // Printing sets Grid to the list's grid, which is what the listing is built from.
        QCOMPARE(list.Grid, list.DBGrid1);
    }

    // With true as the third argument the direction alternates on each call; with false the clause
    // ends at the quoted column, with no direction.
    void sortStatementRewriting() {
        // Without the marker the statement is wrapped once; with it, cut at the marker.
        const QString wrapped = framework::sortStatement(QStringLiteral("SELECT a FROM t"), QStringLiteral("a"), true);
        QCOMPARE(wrapped,
                 QStringLiteral(
                     "SELECT * FROM (SELECT a FROM t) X\n/* Clausula ORDER BY */\nORDER BY \"a\" ASC /* ORDER ASC */"));
        const QString again = framework::sortStatement(wrapped, QStringLiteral("a"), true);
        QCOMPARE(again.count(QStringLiteral("SELECT * FROM (")), 1);
        QVERIFY(again.endsWith(QStringLiteral("ORDER BY \"a\" DESC /* ORDER DESC */")));
        // A column name holding a double quote is written with the quote doubled: x"y becomes
        // "x""y".
        QVERIFY(framework::sortStatement(QStringLiteral("SELECT 1 AS \"x\"\"y\""), QStringLiteral("x\"y"), true)
                    .endsWith(QStringLiteral("ORDER BY \"x\"\"y\" ASC /* ORDER ASC */")));
        QVERIFY(
            framework::sortStatement(wrapped, QStringLiteral("a"), false).endsWith(QStringLiteral("ORDER BY \"a\"")));
        // A marker inside a subquery (a filtered statement) belongs to the inner select: wrap again.
        const QString filtered = QStringLiteral("SELECT * FROM ( ") + wrapped + QStringLiteral(") X where (a > 1)");
        QCOMPARE(framework::sortStatement(filtered, QStringLiteral("a"), true),
                 QStringLiteral("SELECT * FROM (") + filtered +
                     QStringLiteral(") X\n/* Clausula ORDER BY */\nORDER BY \"a\" DESC /* ORDER DESC */"));
    }

    // A new brand is offered the code one above the highest (10 gives 11), is saved by Grava
    // without any confirmation, and the list is left positioned on it; the row is removed at the
    // end.
    void newBrandIsSavedWithProposedCode() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        QString proposed;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            auto *code = child<QLineEdit>(d, "DBEdit1");
            proposed = code->text();
            auto *name = child<QLineEdit>(d, "DBEdit2");
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("BOSCH"));
            button(d, "B_Grava")->click();
            return 0;
        });
        button(&list, "B_Novo")->click();
        QCOMPARE(proposed, QStringLiteral("11"));
        QCOMPARE(brand(11), QStringLiteral("BOSCH"));
        QVERIFY(messages(kernel::MsgIcon::Confirmation).isEmpty());
        QVERIFY(list.Q_Marca->locate(QStringLiteral("codigo_marca"), 11));
        db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca = 11"));
    }

    // With the table emptied the proposed code is 1; the rows are kept in a copy table and put
    // back at the end.
    void firstBrandEverGetsOne() {
        ModuleSession session(*db);
        db->admin(QStringLiteral(
            "CREATE TABLE kavro_mat.marca_copia AS SELECT * FROM kavro_mat.marca; DELETE FROM kavro_mat.marca"));
        TF_Marca list;
        list.show();
        QString proposed;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            proposed = child<QLineEdit>(d, "DBEdit1")->text();
            // answer queues the replies for the next questions in order; No here declines saving
            // when the window closes, so the emptied table stays empty.
            answer({kernel::MB_No});
            d->close();
            return 0;
        });
        button(&list, "B_Novo")->click();
        QCOMPARE(proposed, QStringLiteral("1"));
        QCOMPARE(list.Q_Marca->recordCount(), 0);
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.marca SELECT * FROM kavro_mat.marca_copia; DROP TABLE kavro_mat.marca_copia"));
    }

    void closeQuestion() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        // Typed back to the value it was opened with: nothing is asked.
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            auto *name = child<QLineEdit>(d, "DBEdit2");
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("OUTRA"));
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("3M"));
            button(d, "B_Sair")->click();
            return 0;
        });
        button(&list, "B_Altera")->click();
        QVERIFY(messages(kernel::MsgIcon::Confirmation).isEmpty());

        // Cancel keeps the window open; No discards and closes.
        bool stillOpenAfterCancel = false;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            auto *name = child<QLineEdit>(d, "DBEdit2");
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("3M DO BRASIL"));
            // Two replies are queued: the first Sair gets Cancel and leaves the window open, the
            // second gets No and closes it discarding the change, so the question is asked twice
            // and brand 1 keeps "3M".
            answer({kernel::MB_Cancel, kernel::MB_No});
            button(d, "B_Sair")->click();
            stillOpenAfterCancel = d->isVisible();
            button(d, "B_Sair")->click();
            return 0;
        });
        button(&list, "B_Altera")->click();
        QVERIFY(stillOpenAfterCancel);
        QCOMPARE(messages(kernel::MsgIcon::Confirmation),
                 QStringList(2, QStringLiteral("Dados alterados. Deseja gravar o registro?")));
        QCOMPARE(brand(1), QStringLiteral("3M"));
        QCOMPARE(list.Q_Marca->value(QStringLiteral("descricao")).toString(), QStringLiteral("3M"));

        // Yes saves.
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            auto *name = child<QLineEdit>(d, "DBEdit2");
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("3M DO BRASIL"));
            // Answering Yes to the close question saves the change; the description is set back to
            // "3M" afterwards.
            answer({kernel::MB_Yes});
            d->close();
            return 0;
        });
        button(&list, "B_Altera")->click();
        QCOMPARE(brand(1), QStringLiteral("3M DO BRASIL"));
        db->admin(QStringLiteral("UPDATE kavro_mat.marca SET descricao = '3M' WHERE codigo_marca = 1"));
    }

    // For the looking-only user the detail window disables Grava and Novo but keeps Sair, and text
    // typed into it neither raises the close question nor writes, nor leaves the dataset editing.
    void readOnlyViewForRestrictedUser() {
        ModuleSession session(*db, QStringLiteral("bruno"));
        TF_Marca list;
        list.show();
        bool gravaEnabled = true, novoEnabled = true, sairEnabled = false;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            gravaEnabled = button(d, "B_Grava")->isEnabled();
            novoEnabled = button(d, "B_Novo")->isEnabled();
            sairEnabled = button(d, "B_Sair")->isEnabled();
            QTest::keyClicks(child<QLineEdit>(d, "DBEdit2"), QStringLiteral("XYZ"));
            d->close();
            return 0;
        });
        button(&list, "B_Altera")->click();
        QVERIFY(!gravaEnabled && !novoEnabled && sairEnabled);
        QVERIFY(messages(kernel::MsgIcon::Confirmation).isEmpty());
        QCOMPARE(brand(1), QStringLiteral("3M"));
        QVERIFY(!list.Q_Marca->isEditing());
        QVERIFY(!list.Q_Marca->updatesPending());
        // A new record afterwards shows the buttons as they were.
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            gravaEnabled = button(d, "B_Grava")->isEnabled();
            answer({kernel::MB_No});
            d->close();
            return 0;
        });
        // Calling NovoRegistro on the same detail window afterwards must show Grava enabled, so
        // the read-only state of the previous opening does not stick.
        list.Detail->NovoRegistro(list.Q_Marca);
        QVERIFY(gravaEnabled);
    }

    void failedSaveWritesNothingAndKeepsValues() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        // OnCommit fails after the save is attempted; the checks show nothing is written and the
        // failure is shown in the F_Erro window.
        list.Detail->OnCommit = [](bool) { kernel::fail(QStringLiteral("Falha ao publicar a marca.")); };
        QString shownError;
        bool openAfterFailure = false;
        QString typedAfter;
        bool editing = false;
        kernel::setModalDriver([&](QDialog *d) {
            // The error window opens as its own modal dialog while the detail window is still
            // driven, so the driver tells them apart by object name and reads the message from
            // Memo1.
            if (d->objectName() == QLatin1String("F_Erro")) {
                shownError = shell::Module::erro()->Memo1->toPlainText();
                return 0;
            }
            d->show();
            QTest::keyClicks(child<QLineEdit>(d, "DBEdit2"), QStringLiteral("FALHA"));
            button(d, "B_Grava")->click();
            // After the failed save the window stays open, the typed "FALHA" is kept and the
            // dataset is still editing; answering No on close then drops the new record, leaving
            // ten rows with nothing pending.
            openAfterFailure = d->isVisible();
            typedAfter = child<QLineEdit>(d, "DBEdit2")->text();
            editing = list.Q_Marca->isEditing();
            answer({kernel::MB_No});
            d->close();
            return 0;
        });
        button(&list, "B_Novo")->click();
        QCOMPARE(shownError, QStringLiteral("Falha ao publicar a marca."));
        QVERIFY(openAfterFailure);
        QCOMPARE(typedAfter, QStringLiteral("FALHA"));
        QVERIFY(editing);
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.marca WHERE descricao = 'FALHA'")),
                 QStringLiteral("0"));
        QCOMPARE(list.Q_Marca->recordCount(), 10);
        QVERIFY(!list.Q_Marca->updatesPending());
    }

    // Typing code 2, which brand 2 already has, makes the database refuse the insert; the refusal
    // is shown as "Registro já cadastrado!" and brand 2 keeps "TRAMONTINA".
    void duplicateCodeShowsTheDatabaseRefusal() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        QString shownError;
        kernel::setModalDriver([&](QDialog *d) {
            if (d->objectName() == QLatin1String("F_Erro")) {
                shownError = shell::Module::erro()->Memo1->toPlainText();
                return 0;
            }
            d->show();
            auto *code = child<QLineEdit>(d, "DBEdit1");
            code->setFocus();
            code->selectAll();
            QTest::keyClicks(code, QStringLiteral("2"));
            QTest::keyClicks(child<QLineEdit>(d, "DBEdit2"), QStringLiteral("REPETIDA"));
            button(d, "B_Grava")->click();
            answer({kernel::MB_No});
            d->close();
            return 0;
        });
        button(&list, "B_Novo")->click();
        QVERIFY2(shownError.startsWith(QStringLiteral("Registro já cadastrado!")), qPrintable(shownError));
        QCOMPARE(brand(2), QStringLiteral("TRAMONTINA"));
    }

    void novoWithFailingValidationKeepsTheRecord() {
        ModuleSession session(*db);
        TF_Marca list;
        list.show();
        // beforePost warns and stops silently when the description is empty.
        list.Q_Marca->beforePost = [](framework::Dataset &d) {
            if (d.value(QStringLiteral("descricao")).toString().isEmpty()) {
                kernel::Messages::warning(QStringLiteral("Informe a descrição!"));
                kernel::abortSilently();
            }
        };
        int rowsWhileOpen = -1;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            // Novo inside the detail window tries to post the empty new record first; the
            // validation stops it, so that record stays open and the list counts eleven rows.
            button(d, "B_Novo")->click();
            rowsWhileOpen = list.Q_Marca->recordCount();
            answer({kernel::MB_No});
            d->close();
            return 0;
        });
        button(&list, "B_Novo")->click();
        QCOMPARE(rowsWhileOpen, 11); // the one new record, still open
        // Answering No on close discards the open record, bringing the list back to ten rows.
        QCOMPARE(list.Q_Marca->recordCount(), 10);
        QCOMPARE(kernel::Messages::history().first().text, QStringLiteral("Informe a descrição!"));
    }

    void deleteAsksAndDeletes() {
        ModuleSession session(*db);
        db->admin(QStringLiteral("INSERT INTO kavro_mat.marca VALUES (90, 'APAGAR')"));
        TF_Marca list;
        list.show();
        QVERIFY(list.Q_Marca->locate(QStringLiteral("codigo_marca"), 90));
        // The reply is queued before the click; the first delete is declined and the row stays,
        // the second is accepted and the row is gone from the table and the list.
        answer({kernel::MB_No});
        button(&list, "B_Exclui")->click();
        QCOMPARE(brand(90), QStringLiteral("APAGAR"));
        answer({kernel::MB_Yes});
        button(&list, "B_Exclui")->click();
        QCOMPARE(messages(kernel::MsgIcon::Confirmation), QStringList(2, QStringLiteral("Deseja excluir registro?")));
        QCOMPARE(brand(90), QString());
        QVERIFY(!list.Q_Marca->locate(QStringLiteral("codigo_marca"), 90));
    }

    void secondGenerationFollowsTheLanguage() {
        // LANGUAGE=3 makes the second-generation detail window label New and Exit in English;
        // Grava keeps its caption.
        ModuleSession session(*db, QStringLiteral("ana"), {QStringLiteral("LANGUAGE=3")});
        TF_Marca list;
        list.show();
        framework::TF_DetailGrid5 detail(&list, list.Q_Marca);
        QCOMPARE(button(&detail, "B_Novo")->text(), QStringLiteral("&New"));
        QCOMPARE(button(&detail, "B_Sair")->text(), QStringLiteral("E&xit"));
        QCOMPARE(button(&detail, "B_Grava")->text(), QStringLiteral("&Grava"));
        answer({kernel::MB_No});
        detail.ExcluiRegistro(list.Q_Marca);
        QCOMPARE(messages(kernel::MsgIcon::Confirmation), QStringList{QStringLiteral("Do you delete record?")});
        // Without the question, only a Yes standing in for the answer deletes.
        detail.ExcluiRegistro(list.Q_Marca, false, kernel::MB_No);
        QCOMPARE(messages(kernel::MsgIcon::Confirmation).size(), 1);
        QCOMPARE(list.Q_Marca->recordCount(), 10);
        QCOMPARE(brand(1), QStringLiteral("3M"));
    }
};

QTEST_MAIN(TestMarca)
#include "test_marca.moc"
