// The three lookup dialogs against a real server, driven by their objectNames: results and
// cancelling, searching by every operator and case option, the statement rewrites of searches and
// title sorts, ROWID, the fifth generation's single-row choice, keyboard and failures.
#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/lookup.h"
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

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace testing;
using framework::pgSingle;
using framework::pgWordSearch;

namespace {

// Caller statement for the search tests, with twelve item rows; the quoted aliases become the
// column titles that the field combo lists and that header clicks order by. Ordering by codigo
// puts code n at row n-1, which choose() and the keyboard test rely on.
const QString kItems = QStringLiteral(
    "SELECT codigo \"Código\", descricao \"Descrição\", data \"Data\" FROM lookup_demo.item ORDER BY codigo");
// Six tax situations of the demo installation, copied so that later demo rows do not change them.
const QString kSituacoes =
    QStringLiteral("SELECT codigo_situacao_tributaria \"Código\", descricao \"Descrição\" FROM lookup_demo.situacao");
// Ten thousand characters: one Z, 9998 x, one Z, equal to the description of item 12. The search
// case "dez mil caracteres" lowercases it, and the uppercase option must still find that row.
const QString kLong = QStringLiteral("Z") + QString(9998, u'x') + QStringLiteral("Z");

// Runs body on each lookup dialog the code under test opens; error windows are answered at once.
void drive(std::function<void(QDialog *)> body, int returned = QDialog::Rejected) {
    // The installed driver stands in for the modal loop, and its return value is what the dialog's
    // exec reports. An F_Erro window is accepted without running body, so server errors raised
    // during a search do not run the lookup assertions against the error window.
    kernel::setModalDriver([body = std::move(body), returned](QDialog *d) {
        if (d->objectName() == QLatin1String("F_Erro"))
            return int(QDialog::Accepted);
        // Shown before body runs, so that focus, exposure and mouse events reach real widgets.
        d->show();
        body(d);
        // Returning Rejected by default lets a body that never presses OK be read as a cancel. The
        // contract test expects OK, a double click or accept() to still choose under this default.
        return returned;
    });
}

// fetchAll comes first because the dataset reads rows as the grid asks for them (see
// rowsReadAsTheGridScrolls). Without it, recordCount would cover only the rows fetched so far.
QList<QVariant> column(framework::Dataset *q, int index) {
    q->fetchAll();
    QList<QVariant> values;
    for (int r = 0; r < q->recordCount(); ++r)
        values << q->rowValue(r, index);
    return values;
}

// The column is found by its "Código" title, not by position. Sorting makes the comparison
// independent of the statement's ORDER BY. A value that is not a number converts to 0.
QList<int> codes(framework::Dataset *q) {
    QList<int> out;
    for (const QVariant &v : column(q, q->field(QStringLiteral("Código")).index()))
        out << v.toInt();
    std::sort(out.begin(), out.end());
    return out;
}

// Column 1 is used so that a row can be picked even where column 0 is hidden, as with ROWID. The
// check makes sure the dataset's current row follows the grid's current index.
void choose(framework::LookupDialog *d, int row) {
    d->DBGrid1->setCurrentIndex(d->Model->index(row, 1));
    QCOMPARE(d->Query->currentRow(), row);
}

// QApplication::focusWidget and key clicks only behave as for a user when the dialog is the active
// window, so every keyboard scenario calls this first.
void activate(QDialog *d) {
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
}

} // namespace

// One test object for all lookup scenarios. The database and module session are built once in
// initTestCase, and each test installs its own modal driver before calling Open.
class TestLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Built from the database after the demo schema exists, and destroyed before it in
    // cleanupTestCase.
    std::unique_ptr<ModuleSession> session;

    // The module hands out the same instance on each call; singleStyleHidesSearch compares
    // pointers against g2(). State such as the checked radio button or the typed text therefore
    // carries from one Open to the next.
    framework::TF_PesquisaGlobal *g1() const { return shell::Module::pesquisaGlobal(); }
    framework::TF_PesquisaGlobal2 *g2() const { return shell::Module::pesquisaGlobal2(); }
    framework::TF_PesquisaGlobal5 *g5() const { return shell::Module::pesquisaGlobal5(); }

private Q_SLOTS:
    // The items cover accents, an apostrophe, backslashes, a percent sign, an underscore next to a
    // hyphen, Cyrillic, Chinese, two case variants of one word, and a ten-thousand-character text.
    // muitos has 1000 rows for the incremental fetch test. Every table is granted to PUBLIC so any
    // role can read it.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("lookup"));
        db->admin(QStringLiteral(R"(
            CREATE SCHEMA lookup_demo;
            GRANT USAGE ON SCHEMA lookup_demo TO PUBLIC;
            CREATE TABLE lookup_demo.item (codigo integer PRIMARY KEY, descricao varchar(12000), data date);
            GRANT SELECT ON lookup_demo.item TO PUBLIC;
            INSERT INTO lookup_demo.item VALUES
              (1, 'Óleo diesel', '2024-02-29'), (2, 'Caixa d''água', NULL), (3, 'C:\temp\arquivo', NULL),
              (4, '100% algodão', NULL), (5, '100 gramas', NULL), (6, 'fio_dental', NULL),
              (7, 'fio-dental', NULL), (8, 'Куриная грудка', NULL), (9, '鸡胸肉', NULL),
              (10, 'AÇÚCAR cristal', NULL), (11, 'açúcar mascavo', NULL),
              (12, 'Z' || repeat('x', 9998) || 'Z', NULL);
            CREATE TABLE lookup_demo.muitos AS SELECT g AS codigo, 'Linha ' || g AS descricao FROM generate_series(1, 1000) g;
            GRANT SELECT ON lookup_demo.muitos TO PUBLIC;
            CREATE TABLE lookup_demo.situacao AS SELECT codigo_situacao_tributaria, descricao
              FROM kavro_fis.situacao_tributaria WHERE codigo_situacao_tributaria IN ('000', '020', '040', '051', '060', '090');
            GRANT SELECT ON lookup_demo.situacao TO PUBLIC;)"));
        // Created only after the schema exists, so the module's connection sees the demo tables
        // from its first statement.
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        // The session goes first because it was built from db.
        session.reset();
        db.reset();
    }
    // lastMessage() and the history checks must see only the current test's messages.
    void init() { kernel::Messages::clearHistory(); }
    // Bodies capture test locals by reference. Removing the driver stops a later Open from calling
    // a body whose captures no longer exist.
    void cleanup() { kernel::setModalDriver({}); }

    // All three generations share captions, shortcuts and the grid's name. They differ in the
    // search action's text and objectName, in the fifth's B_Localiza name for B_Pesquisa, and in
    // the order of the operators.
    void framesAndCaptions() {
        for (framework::LookupDialog *d :
             {static_cast<framework::LookupDialog *>(g1()), static_cast<framework::LookupDialog *>(g2()),
              static_cast<framework::LookupDialog *>(g5())}) {
            // The expected title ends with a blank.
            QCOMPARE(d->windowTitle(), QStringLiteral("Pesquisa "));
            QCOMPARE(d->B_OK->text(), QStringLiteral("&OK"));
            QCOMPARE(d->B_Cancela->text(), QStringLiteral("&Cancela"));
            QCOMPARE(d->B_Tabela->text(), QStringLiteral("&Tabela"));
            QCOMPARE(d->OK1->text(), QStringLiteral("OK"));
            QCOMPARE(d->OK1->shortcut(), QKeySequence(Qt::Key_Return));
            QCOMPARE(d->Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
            QCOMPARE(d->SearchAction->shortcut(), QKeySequence(Qt::Key_F3));
            QVERIFY(d->findChild<QTableView *>(QStringLiteral("DBGrid1")));
        }
        QCOMPARE(g1()->SearchAction->text(), QStringLiteral("&Pesquisar"));
        QCOMPARE(g2()->SearchAction->objectName(), QStringLiteral("Pesquisar1"));
        QCOMPARE(g5()->SearchAction->text(), QStringLiteral("&Localizar"));
        QCOMPARE(g5()->SearchAction->objectName(), QStringLiteral("Localizar1"));
        QCOMPARE(g5()->B_Pesquisa->objectName(), QStringLiteral("B_Localiza"));
        QCOMPARE(g5()->B_Pesquisa->toolTip(), QStringLiteral("Localiza um registro"));
        QCOMPARE(g1()->RadioButton2->toolTip(), QStringLiteral("Considera o início do campo para executar a pesquisa"));
        QStringList ops2, ops5;
        for (int i = 0; i < g2()->Combo_Operador->count(); ++i) {
            ops2 << g2()->Combo_Operador->itemText(i);
            ops5 << g5()->Combo_Operador->itemText(i);
        }
        // Positions in this list are the 1-based operator numbers used by searchCases and
        // failuresKeepTheDialog.
        QCOMPARE(ops2, (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
        // The fifth generation moves Contendo to third place. fifthGenerationOperatorOrder depends
        // on that, and Open's operator argument counts in this order.
        QCOMPARE(ops5, (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    }

    // Each generation gives the chosen row's column counted from 1, and Null when cancelled in any
    // way; the caller's field keeps its value then; the query is closed afterwards.
    void contractOfEachGeneration_data() {
        // Three generations times seven ways give 21 rows.
        QTest::addColumn<int>("generation");
        QTest::addColumn<QString>("how"); // ok, dblclick, accept, returned, cancel, reject, close
        for (int g : {1, 2, 5})
            for (const char *how : {"ok", "dblclick", "accept", "returned", "cancel", "reject", "close"})
                QTest::addRow("gen%d %s", g, how) << g << QString::fromLatin1(how);
    }
    void contractOfEachGeneration() {
        QFETCH(int, generation);
        QFETCH(QString, how);
        // Four ways choose. The last of them, "returned", does nothing in the dialog and relies
        // only on the driver reporting Accepted.
        const bool chooses = how == QLatin1String("ok") || how == QLatin1String("dblclick") ||
                             how == QLatin1String("accept") || how == QLatin1String("returned");
        drive(
            [&](QDialog *d) {
                auto *l = qobject_cast<framework::LookupDialog *>(d);
                // The statement must already be open and fully listed when the dialog appears: all
                // six situations.
                QVERIFY(l->Query->isOpen());
                QCOMPARE(l->Model->rowCount(), 6);
                // With ORDER BY 1 the codes run 000, 020, 040, so index 2 is 040. A result column
                // of 2, counted from 1, then yields its description.
                choose(l, 2); // "040", "Isenta"
                if (how == QLatin1String("ok"))
                    l->B_OK->click();
                else if (how == QLatin1String("dblclick") && QTest::qWaitForWindowExposed(d)) {
                    // As the system delivers it: a click, then the second press as a double click.
                    const QPoint at = l->DBGrid1->visualRect(l->Model->index(2, 1)).center();
                    QTest::mouseClick(l->DBGrid1->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(l->DBGrid1->viewport(), Qt::LeftButton, {}, at);
                } else if (how == QLatin1String("accept"))
                    d->accept();
                else if (how == QLatin1String("cancel"))
                    l->B_Cancela->click();
                else if (how == QLatin1String("reject"))
                    d->reject();
                else if (how == QLatin1String("close"))
                    d->close();
            },
            how == QLatin1String("returned") ? QDialog::Accepted : QDialog::Rejected);
        // Both start non-null, so a cancel that left either value untouched would show in the
        // comparisons below.
        QVariant field = QStringLiteral("keep"); // the caller's code field
        QVariant result = QStringLiteral("stale");
        bool chosen = false;
        framework::LookupDialog *dialog = nullptr;
        if (generation == 1) {
            dialog = g1();
            g1()->Query->setSql(kSituacoes + QStringLiteral(" ORDER BY 1"));
            g1()->ResultField = 2;
            g1()->WordSearch = false;
            // The first generation takes its statement, result column and word-search switch from
            // members and returns the chosen value, or Null.
            result = g1()->Open();
            chosen = !result.isNull();
        } else if (generation == 2) {
            dialog = g2();
            // The second and fifth generations return whether a row was chosen and write the value
            // into result.
            chosen = g2()->Open(kSituacoes + QStringLiteral(" ORDER BY 1"), 2, result, pgSingle);
        } else {
            dialog = g5();
            chosen = g5()->Open(kSituacoes, 2, result, QStringLiteral("Código"), pgSingle);
        }
        // The usual caller pattern: the field changes only when a value came back.
        if (!result.isNull())
            field = result;
        QCOMPARE(chosen, chooses);
        QCOMPARE(field, chooses ? QVariant(QStringLiteral("Isenta")) : QVariant(QStringLiteral("keep")));
        QCOMPARE(result.isNull(), !chooses);
        // Every way out, chosen or cancelled, must leave the query closed and the dialog hidden.
        QVERIFY(!dialog->Query->isOpen());
        QVERIFY(!dialog->isVisible());
    }

    // The statement's :wordsearch parameter gets a pattern built from the trimmed, uppercased text
    // and the mode. RadioButton1 gives %TEXT%, RadioButton2 gives TEXT% and RadioButton3 gives
    // %TEXT. So "  tribut " becomes %TRIBUT%, matching 2 of the 6 rows, and TRIBUT% matches 1.
    void firstGenerationWordSearch() {
        auto *d = g1();
        d->Query->setSql(kSituacoes + QStringLiteral(" WHERE Upper(descricao) LIKE :wordsearch ORDER BY 1"));
        d->ResultField = 1;
        d->WordSearch = true;
        d->RadioButton1->setChecked(true);
        // Set before Open to show that opening clears the text.
        d->Edit_Pesquisa->setText(QStringLiteral("left from before"));
        QList<int> counts;
        drive([&](QDialog *) {
            QVERIFY(!d->Panel1->isHidden());
            QVERIFY(d->SearchAction->isEnabled());
            QCOMPARE(d->Edit_Pesquisa->text(), QString());
            QCOMPARE(d->focusWidget(), d->Edit_Pesquisa);
            counts << d->Model->rowCount(); // every row before anything is typed
            d->Edit_Pesquisa->setText(QStringLiteral("  tribut "));
            d->SearchAction->trigger(); // "%TRIBUT%"
            counts << d->Model->rowCount();
            d->RadioButton2->setChecked(true);
            d->SearchAction->trigger(); // "TRIBUT%"
            counts << d->Model->rowCount();
            d->RadioButton3->setChecked(true);
            d->Edit_Pesquisa->setText(QStringLiteral("isenta"));
            QCOMPARE(d->wordSearchValue(), QStringLiteral("%ISENTA"));
            d->SearchAction->trigger();
            counts << d->Model->rowCount();
            d->B_OK->click();
        });
        // The chosen value comes from ResultField 1, the code of the one row ending in ISENTA.
        QCOMPARE(d->Open(), QVariant(QStringLiteral("040")));
        QCOMPARE(counts, (QList<int>{6, 2, 1, 1}));
        // Next time: the text starts empty, the mode stays.
        drive([&](QDialog *) {
            QCOMPARE(d->Edit_Pesquisa->text(), QString());
            QVERIFY(d->RadioButton3->isChecked());
            QCOMPARE(d->Model->rowCount(), 6);
        });
        // The body never presses OK, so the driver's Rejected makes Open return Null.
        QVERIFY(d->Open().isNull());
        // Without word search: no panel, the search item disabled, every row.
        d->Query->setSql(kSituacoes + QStringLiteral(" ORDER BY 1"));
        d->WordSearch = false;
        drive([&](QDialog *) {
            QVERIFY(d->Panel1->isHidden());
            QVERIFY(!d->SearchAction->isEnabled());
            QCOMPARE(d->Model->rowCount(), 6);
            QCOMPARE(d->focusWidget(), d->DBGrid1);
        });
        QVERIFY(d->Open().isNull());
    }

    // Each header click rewrites the statement. The text before WHERE or ORDER BY (the head) is
    // kept, the caller's WHERE condition is reattached after " where ", and an order by on the
    // clicked title is appended with a marker comment. The keywords are found in either letter
    // case.
    void firstGenerationTitleSort_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("firstCode");
        const QString head = kSituacoes + u' ';
        const QString where = QStringLiteral(" where Upper(descricao) LIKE :wordsearch");
        const QString asc = QStringLiteral(" order by \"Descrição\" ASC /* ORDER ASC */");
        const QString desc = QStringLiteral(" order by \"Descrição\" DESC /* ORDER DESC */");
        const QString codeAsc = QStringLiteral(" order by \"Código\" ASC /* ORDER ASC */");
        // Each rewrite keeps the head as it was, blank included, and adds " where ".
        const QString s1 = head, s2 = head + u' ', s3 = head + QStringLiteral("  ");
        // The same title clicked again flips ASC to DESC and back. The first code is that of the
        // first row under the last ordering after filtering on "a".
        QTest::newRow("where and order by, clicked three times")
            << head + QStringLiteral("WHERE Upper(descricao) LIKE :wordsearch ORDER BY 1")
            << QStringList{"Descrição", "Descrição", "Descrição"}
            << QStringList{s1 + where + asc, s2 + where + desc, s3 + where + asc} << "020";
        // A click on another title always starts it at ASC, so the third click returns Descrição
        // to ASC rather than flipping it.
        QTest::newRow("another title in between goes back to ascending")
            << head + QStringLiteral("where Upper(descricao) LIKE :wordsearch")
            << QStringList{"Descrição", "Código", "Descrição"}
            << QStringList{s1 + where + asc, s2 + where + codeAsc, s3 + where + asc} << "020";
        // The first rewrite has no extra blank, because kSituacoes has no trailing blank. The
        // second is head plus the DESC clause, and DESC by code puts 090 first.
        QTest::newRow("no where") << kSituacoes << QStringList{"Código", "Código"}
                                  << QStringList{kSituacoes + codeAsc,
                                                 head + QStringLiteral(" order by \"Código\" DESC /* ORDER DESC */")}
                                  << "090";
        // When the statement is already ordered by exactly the clicked title, the click leaves
        // just the head. The first code is not compared for this row (see the check after Open).
        QTest::newRow("ordering exactly the title drops the ordering")
            << head + QStringLiteral("ORDER BY \"Código\"") << QStringList{"Código"} << QStringList{head} << "000";
    }
    void firstGenerationTitleSort() {
        QFETCH(QString, sql);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, statements);
        QFETCH(QString, firstCode);
        auto *d = g1();
        d->Query->setSql(sql);
        // Word search is switched on only for statements that carry the parameter. Otherwise the
        // Edit_Pesquisa step below is skipped.
        d->WordSearch = sql.contains(QLatin1String(":wordsearch"));
        d->ResultField = 1;
        d->RadioButton1->setChecked(true);
        QStringList seen;
        int rows = 0;
        drive([&](QDialog *) {
            if (d->WordSearch) {
                d->Edit_Pesquisa->setText(QStringLiteral("a"));
                d->SearchAction->trigger();
            }
            const int expectedRows = d->Model->rowCount();
            for (const QString &title : clicks) {
                const int section = title == QStringLiteral("Código") ? 0 : 1;
                // Emitting the header's signal directly runs the sort handler without synthesising
                // a mouse click.
                d->DBGrid1->horizontalHeader()->sectionClicked(section);
                seen << d->Query->sql();
                // An unchanged row count after reopening shows the rewritten statement still had
                // :wordsearch bound to the "a" pattern.
                QCOMPARE(d->Model->rowCount(), expectedRows); // the parameter kept its value
            }
            rows = expectedRows;
            d->B_OK->click();
        });
        const QVariant chosen = d->Open();
        QCOMPARE(seen, statements);
        QVERIFY(rows > 0);
        if (!sql.contains(QStringLiteral("ORDER BY \"Código\"")))
            QCOMPARE(chosen.toString(), firstCode);
        // An empty history means no rewrite failed on the server.
        QVERIFY(kernel::Messages::history().isEmpty());
    }

    // The statement's only "order by" sits inside the window function's over(). The test expects
    // the header click on it to end in "Erro no filtro!", with the original statement back and its
    // six rows open again, so the dialog stays usable and OK still returns a value.
    void firstGenerationFailedSortRestores() {
        auto *d = g1();
        const QString sql = QStringLiteral("SELECT codigo_situacao_tributaria \"Código\", row_number() over (order by "
                                           "codigo_situacao_tributaria desc) \"N\" FROM lookup_demo.situacao");
        d->Query->setSql(sql);
        d->WordSearch = false;
        d->ResultField = 2;
        QString after;
        bool open = false;
        drive([&](QDialog *) {
            // A row is chosen before the failing click, and OK afterwards must still give a
            // non-null N.
            choose(d, 1);
            d->DBGrid1->horizontalHeader()->sectionClicked(0);
            after = d->Query->sql();
            open = d->Query->isOpen() && d->Model->rowCount() == 6;
            d->B_OK->click();
        });
        QVERIFY(!d->Open().isNull());
        QCOMPARE(lastMessage(), QStringLiteral("Erro no filtro!"));
        QCOMPARE(after, sql);
        QVERIFY(open);
    }

    // Every operator and case option, with the text bound as a parameter.
    void searchCases_data() {
        // Contendo=1, Iniciado=2, Finalizado=3, = is 4, < is 5, <= is 6, > is 7, >= is 8 and <> is
        // 9.
        QTest::addColumn<int>("op"); // 1-based, second generation's list
        // The objectName of the case radio button, looked up with findChild.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        const QString M = QStringLiteral("RadioMaiuscula"), m = QStringLiteral("RadioMinuscula"),
                      I = QStringLiteral("RadioIdentico"), D = QStringLiteral("Descrição"),
                      C = QStringLiteral("Código");
        QTest::newRow("contendo maiúsculas, acento") << 1 << M << D << "óleo" << QList<int>{1};
        QTest::newRow("contendo aspas") << 1 << M << D << "d'água" << QList<int>{2};
        QTest::newRow("igual idêntico com aspas") << 4 << I << D << "Caixa d'água" << QList<int>{2};
        QTest::newRow("igual idêntico respeita a caixa") << 4 << I << D << "caixa d'água" << QList<int>{};
        QTest::newRow("igual maiúsculas") << 4 << M << D << "caixa D'ÁGUA" << QList<int>{2};
        QTest::newRow("igual minúsculas") << 4 << m << D << "CAIXA D'água" << QList<int>{2};
        QTest::newRow("barra invertida é literal") << 1 << I << D << "C:\\temp\\" << QList<int>{3};
        QTest::newRow("finalizado com barra") << 3 << I << D << "\\arquivo" << QList<int>{3};
        QTest::newRow("barra no fim") << 3 << I << D << "arquivo\\" << QList<int>{};
        // A % typed by the user stays a wildcard, so "100%" also matches "100 gramas".
        QTest::newRow("percentual é curinga") << 1 << I << D << "100%" << QList<int>{4, 5};
        // The underscore matches any one character, so both fio_dental and fio-dental come back.
        QTest::newRow("sublinhado é curinga") << 1 << m << D << "FIO_DENTAL" << QList<int>{6, 7};
        QTest::newRow("iniciado cirílico") << 2 << m << D << "КУРИНАЯ" << QList<int>{8};
        QTest::newRow("iniciado cirílico maiúsculas") << 2 << M << D << "курин" << QList<int>{8};
        QTest::newRow("contendo chinês") << 1 << I << D << "胸" << QList<int>{9};
        QTest::newRow("contendo maiúsculas") << 1 << M << D << "açúcar" << QList<int>{10, 11};
        QTest::newRow("contendo minúsculas") << 1 << m << D << "AÇÚCAR" << QList<int>{10, 11};
        QTest::newRow("contendo idêntico") << 1 << I << D << "açúcar" << QList<int>{11};
        QTest::newRow("iniciado idêntico") << 2 << I << D << "AÇÚ" << QList<int>{10};
        QTest::newRow("finalizado maiúsculas") << 3 << M << D << "MASCAVO" << QList<int>{11};
        QTest::newRow("texto aparado") << 1 << M << D << "  diesel  " << QList<int>{1};
        // With = and identical case, a quote-laden text matches nothing. The table still holds 12
        // rows afterwards.
        QTest::newRow("aspas não mudam o comando") << 4 << I << D << "x' OR '1'='1" << QList<int>{};
        QTest::newRow("aspas não mudam o like") << 1 << M << D << "%' OR 1=1 --" << QList<int>{};
        QTest::newRow("dez mil caracteres") << 1 << M << D << kLong.toLower() << QList<int>{12};
        QTest::newRow("vazio lista tudo") << 1 << M << D << "" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // Identical case compares Código as a number: < 10 gives 1 to 9.
        QTest::newRow("menor, número") << 5 << I << C << "10" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        // With a case option the code is compared as text: "1", "10", "11" and "12" sort before
        // "2", while "3" to "9" do not.
        QTest::newRow("menor, como texto") << 5 << M << C << "2" << QList<int>{1, 10, 11, 12};
        QTest::newRow("menor ou igual") << 6 << I << C << "2" << QList<int>{1, 2};
        QTest::newRow("maior") << 7 << I << C << "11" << QList<int>{12};
        QTest::newRow("maior ou igual") << 8 << I << C << "11" << QList<int>{11, 12};
        QTest::newRow("diferente") << 9 << I << C << "5" << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
        // Iniciado on a number works on its text, so "1" starts 1, 10, 11 and 12.
        QTest::newRow("iniciado em número") << 2 << I << C << "1" << QList<int>{1, 10, 11, 12};
        // The date column is matched in day/month order, so "29/02/" finds the 2024-02-29 row.
        QTest::newRow("data como mostrada") << 1 << M << QStringLiteral("Data") << "29/02/" << QList<int>{1};
    }
    void searchCases() {
        QFETCH(int, op);
        QFETCH(QString, option);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        auto *d = g2();
        QList<int> got;
        QString sql;
        drive([&](QDialog *) {
            d->Combo_Campo->setCurrentText(field);
            QCOMPARE(d->Combo_Campo->currentText(), field);
            // Operators are set by position, hence op - 1.
            d->Combo_Operador->setCurrentIndex(op - 1);
            d->findChild<QRadioButton *>(option)->setChecked(true);
            d->Edit_Pesquisa->setText(text);
            d->B_Pesquisa->click();
            got = codes(d->Query);
            sql = d->Query->sql();
        });
        QVariant result;
        // The body only searches, so the driver's Rejected makes Open return false.
        QVERIFY(!d->Open(kItems, 1, result, pgWordSearch, 1, 2));
        // An empty last message means no error window was raised by the search.
        QCOMPARE(lastMessage(), QString());
        QCOMPARE(got, expected);
        // Texts longer than three characters must not appear in the statement, which shows they
        // are bound to a parameter. Shorter ones such as "2" could occur in the statement by
        // chance.
        if (text.trimmed().size() > 3)
            QVERIFY(!sql.contains(text.trimmed()));
        // Checked through the admin connection: no search text, quotes included, changed the
        // table.
        QVERIFY(db->adminValue(QStringLiteral("SELECT count(*) FROM lookup_demo.item")) == QLatin1String("12"));
    }

    // A search wraps the caller's select as subquery X and adds marked WHERE and ORDER BY
    // sections. A header click fills only ORDER BY, and repeating the click keeps it ascending. A
    // second search replaces the WHERE line and keeps the ordering.
    void searchStatementLines() {
        auto *d = g2();
        QStringList statements;
        QList<QList<int>> rows;
        drive([&](QDialog *) {
            d->RadioMaiuscula->setChecked(true);
            d->Combo_Operador->setCurrentIndex(0); // Contendo
            d->Edit_Pesquisa->setText(QStringLiteral("açúcar"));
            d->B_Pesquisa->click();
            statements << d->Query->sql();
            rows << codes(d->Query);
            d->DBGrid1->horizontalHeader()->sectionClicked(0); // "Código"
            statements << d->Query->sql();
            // Unlike the first generation, a repeated click here does not switch to DESC.
            d->DBGrid1->horizontalHeader()->sectionClicked(0); // again: still ascending
            statements << d->Query->sql();
            // A second search replaces the first condition.
            d->RadioIdentico->setChecked(true);
            d->Combo_Operador->setCurrentIndex(3); // =
            d->Edit_Pesquisa->setText(QStringLiteral("100 gramas"));
            d->SearchAction->trigger();
            statements << d->Query->sql();
            rows << codes(d->Query);
        });
        QVariant result;
        QVERIFY(!d->Open(kItems, 1, result, pgWordSearch, 1, 2));
        // The expected wrapper. The caller's statement stays untouched inside it, ORDER BY
        // included.
        const QString base = QStringLiteral("SELECT * FROM (\n") + kItems + QStringLiteral("\n) X\n");
        // The uppercase option puts Upper on both sides. ESCAPE '' turns off the escape character,
        // which is why backslashes match literally in searchCases.
        const QString where1 =
            QStringLiteral("/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE Upper(:texto_pesquisa) ESCAPE ''\n");
        const QString order = QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"Código\"");
        QCOMPARE(statements.value(0), base + where1 + QStringLiteral("/* Clausula ORDER BY */"));
        QCOMPARE(statements.value(1), base + where1 + order);
        QCOMPARE(statements.value(2), base + where1 + order);
        QCOMPARE(statements.value(3),
                 base + QStringLiteral("/* Clausula WHERE */\nWHERE \"Descrição\" = :texto_pesquisa\n") + order);
        QCOMPARE(rows, (QList<QList<int>>{{10, 11}, {5}}));
    }

    // An alias with doubled quotes is shown unquoted in the field combo, and the ORDER BY written
    // for it quotes it again, doubling the inner quotes.
    void quotedColumnNames() {
        auto *d = g5();
        const QString sql = QStringLiteral("SELECT codigo \"Dizem \"\"x\"\"\", descricao FROM lookup_demo.item");
        QString statement;
        QList<QVariant> values;
        drive([&](QDialog *) {
            QCOMPARE(d->Combo_Campo->itemText(0), QStringLiteral("Dizem \"x\""));
            d->Combo_Campo->setCurrentIndex(0);
            d->Combo_Operador->setCurrentIndex(3); // =
            d->RadioIdentico->setChecked(true);
            // = 7 with identical case leaves only item 7, which the fifth generation takes without
            // OK.
            d->Edit_Pesquisa->setText(QStringLiteral("7")); // one row: chosen at once
            // Clicked before the search, so the recorded statement shows the requoted ORDER BY.
            d->DBGrid1->horizontalHeader()->sectionClicked(0);
            statement = d->Query->sql();
            d->B_Pesquisa->click();
        });
        QVariant result;
        // True without an OK press, because the single-row search closed the dialog. Result column
        // 2 holds the description.
        QVERIFY(d->Open(sql, 2, result, {}, pgWordSearch, 3, 1));
        QCOMPARE(result.toString(), QStringLiteral("fio-dental"));
        QVERIFY(statement.endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"Dizem \"\"x\"\"\"")));
    }

    // A fifth-generation search that leaves exactly one row chooses it and closes the dialog. More
    // rows, or none, keep the dialog open with the first row current. The search button is
    // disabled while the text is empty.
    void fifthGenerationChoosesSingleRow() {
        auto *d = g5();
        d->RadioMaiuscula->setChecked(true);
        d->Edit_Pesquisa->clear();
        QList<int> steps;
        bool stillShown = false;
        drive([&](QDialog *) {
            QVERIFY(!d->B_Pesquisa->isEnabled()); // nothing typed
            QCOMPARE(d->Combo_Operador->currentText(), QStringLiteral("Contendo"));
            QCOMPARE(d->Combo_Campo->currentText(), QStringLiteral("Descrição"));
            d->Edit_Pesquisa->setText(QStringLiteral("ta"));
            QVERIFY(d->B_Pesquisa->isEnabled());
            // "ta" in uppercase matches two descriptions. Both the dataset and the grid must be at
            // row 0.
            d->B_Pesquisa->click(); // several rows: stays, first row current
            steps << d->Model->rowCount() << d->Query->currentRow() << d->DBGrid1->currentIndex().row();
            d->Edit_Pesquisa->setText(QStringLiteral("nada disso"));
            d->SearchAction->trigger(); // none: stays
            steps << d->Model->rowCount();
            stillShown = d->isVisible();
            d->Edit_Pesquisa->setText(QStringLiteral("isenta"));
            // Localizar2 searches like B_Pesquisa does. "isenta" leaves one row, so 040 is chosen.
            d->Localizar2->trigger();
        });
        QVariant result;
        QVERIFY(d->Open(kSituacoes, 1, result));
        QCOMPARE(result.toString(), QStringLiteral("040"));
        QCOMPARE(steps, (QList<int>{2, 0, 0, 0}));
        QVERIFY(stillShown);
        // Next lookup: the text and the case option stay, the text selected.
        d->RadioMinuscula->setChecked(true);
        drive([&](QDialog *) {
            QCOMPARE(d->Edit_Pesquisa->text(), QStringLiteral("isenta"));
            QCOMPARE(d->Edit_Pesquisa->selectedText(), QStringLiteral("isenta"));
            QCOMPARE(d->focusWidget(), d->Edit_Pesquisa);
            QVERIFY(d->RadioMinuscula->isChecked());
            // The previous search condition was not kept, so all six rows are listed.
            QCOMPARE(d->Model->rowCount(), 6); // the old condition is gone
        });
        // The body chooses nothing. Open reports false and overwrites the 040 left in result with
        // Null.
        QVERIFY(!d->Open(kSituacoes, 1, result));
        QVERIFY(result.isNull());
    }

    void fifthGenerationOperatorOrder_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // Operator 1 is Iniciado in this generation.
        QTest::newRow("1 iniciado") << 1 << "fio" << QList<int>{6, 7};
        QTest::newRow("2 finalizado") << 2 << "dental" << QList<int>{6, 7};
        QTest::newRow("3 contendo") << 3 << "100" << QList<int>{4, 5};
        // <> compares the whole text without LIKE, so the underscore is not a wildcard. Only item
        // 6 drops out; fio-dental stays.
        QTest::newRow("9 diferente") << 9 << "fio_dental" << QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    }
    void fifthGenerationOperatorOrder() {
        QFETCH(int, op);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        auto *d = g5();
        // Checked before Open to show that the option set beforehand applies.
        d->RadioIdentico->setChecked(true);
        QList<int> got;
        drive([&](QDialog *) {
            d->Edit_Pesquisa->setText(text);
            d->B_Pesquisa->click();
            got = codes(d->Query);
        });
        QVariant result;
        // The sixth argument picks the operator by its 1-based position in this generation's list.
        // The seventh, 2, is the Descrição field.
        QVERIFY(!d->Open(kItems, 1, result, {}, pgWordSearch, op, 2));
        QCOMPARE(got, expected);
    }

    // A column titled ROWID is hidden in the grid and left out of the field combo, yet it still
    // counts in positions. Result column 1 returns the ctid, and field 3 is Descrição. The ROWID
    // column stays hidden after a sort.
    void rowidHiddenButCounted() {
        auto *d = g5();
        d->RadioMaiuscula->setChecked(true);
        const QString sql = QStringLiteral("SELECT ctid::text AS \"ROWID\", codigo_situacao_tributaria \"Código\", "
                                           "descricao \"Descrição\" FROM lookup_demo.situacao ORDER BY 2");
        QStringList fields;
        QString current;
        QList<bool> hidden;
        drive([&](QDialog *) {
            for (int i = 0; i < d->Combo_Campo->count(); ++i)
                fields << d->Combo_Campo->itemText(i);
            current = d->Combo_Campo->currentText();
            for (int c = 0; c < d->Model->columnCount(); ++c)
                hidden << d->DBGrid1->isColumnHidden(c);
            d->DBGrid1->horizontalHeader()->sectionClicked(1);
            hidden << d->DBGrid1->isColumnHidden(0);
            d->Edit_Pesquisa->setText(QStringLiteral("isenta"));
            // Contendo "isenta" leaves one row, so it is chosen without OK.
            d->B_Pesquisa->click();
        });
        QVariant result;
        QVERIFY(d->Open(sql, 1, result, QStringLiteral("Código"), pgWordSearch, 3, 3));
        QCOMPARE(fields, (QStringList{"Código", "Descrição"}));
        QCOMPARE(current, QStringLiteral("Descrição")); // field 3 of the full list
        // ROWID hidden, code and description shown, and ROWID still hidden after the sort.
        QCOMPARE(hidden, (QList<bool>{true, false, false, true}));
        const QString ctid = db->adminValue(
            QStringLiteral("SELECT ctid::text FROM lookup_demo.situacao WHERE codigo_situacao_tributaria = '040'"));
        // The chosen value is the hidden ctid of row 040, read independently through the admin
        // connection.
        QCOMPARE(result.toString(), ctid);
        // Any letter case; and the second generation keeps it.
        drive([&](QDialog *) {
            // The lowercase rowid alias is matched too: the combo holds only "Razão social", and
            // column 1 is hidden.
            QCOMPARE(d->Combo_Campo->count(), 1);
            QVERIFY(d->DBGrid1->isColumnHidden(1));
        });
        QVERIFY(
            !d->Open(QStringLiteral("SELECT razao_social \"Razão social\", ctid::text rowid FROM kavro_fis.empresa"), 1,
                     result, {}, pgWordSearch, 3, 1));
        drive([&](QDialog *) {
            // The same statement in the second generation lists both columns and shows column 1.
            QCOMPARE(g2()->Combo_Campo->count(), 2);
            QVERIFY(!g2()->DBGrid1->isColumnHidden(1));
        });
        QVERIFY(
            !g2()->Open(QStringLiteral("SELECT razao_social \"Razão social\", ctid::text rowid FROM kavro_fis.empresa"),
                        1, result));
    }

    // With the single-row style both generations hide the search panel and action and start in the
    // grid. The default style starts in the search text instead. The Open return values are not
    // needed, because only what the body saw is checked.
    void singleStyleHidesSearch() {
        for (framework::SearchLookupDialog *d :
             {static_cast<framework::SearchLookupDialog *>(g2()), static_cast<framework::SearchLookupDialog *>(g5())}) {
            bool ok = false;
            drive([&](QDialog *) {
                ok = d->Panel1->isHidden() && !d->SearchAction->isVisible() && d->focusWidget() == d->DBGrid1;
            });
            QVariant result;
            if (d == g2())
                g2()->Open(kSituacoes, 1, result, pgSingle);
            else
                g5()->Open(kSituacoes, 1, result, {}, pgSingle);
            // Checked once per dialog, because the body overwrites ok on each pass.
            QVERIFY(ok);
        }
        bool focused = false;
        drive([&](QDialog *) { focused = g2()->focusWidget() == g2()->Edit_Pesquisa; });
        QVariant result;
        g2()->Open(kSituacoes, 1, result);
        QVERIFY(focused);
    }

    // Failures before the dialog is shown come out of Open as exceptions, with the query closed. A
    // search failure while the dialog is up is reported through the error window and leaves the
    // dialog, its statement and its rows as they were.
    void failuresKeepTheDialog() {
        auto *d = g2();
        // A caller select that does not compile: the dialog is not shown.
        bool shown = false;
        drive([&](QDialog *) { shown = true; });
        QVariant result = QStringLiteral("x");
        // The statement fails on the server before the dialog appears, so the body never runs.
        QVERIFY_THROWS_EXCEPTION(db::Error, d->Open(QStringLiteral("SELECT nada FROM lugar_nenhum"), 1, result));
        QVERIFY(!shown);
        QVERIFY(!d->Query->isOpen());
        // A result column that does not exist.
        QVERIFY_THROWS_EXCEPTION(kernel::UserError, d->Open(kSituacoes, 3, result));
        QVERIFY(!d->Query->isOpen());
        // A search the server refuses: the error is shown, the rows and the statement stay; a
        // transaction the caller holds is not spoiled.
        db::Connection &conn = kernel::moduleConnection();
        // A transaction is opened on the module connection to show that the failed search does not
        // leave it unusable.
        conn.begin();
        QString before, after;
        int rowsAfter = 0;
        drive([&](QDialog *) {
            before = d->Query->sql();
            d->Combo_Campo->setCurrentText(QStringLiteral("Código"));
            // Identical case keeps Código numeric, so "abc" cannot be compared, and the server
            // refuses the statement.
            d->Combo_Operador->setCurrentIndex(4); // <
            d->RadioIdentico->setChecked(true);
            d->Edit_Pesquisa->setText(QStringLiteral("abc"));
            d->B_Pesquisa->click();
            after = d->Query->sql();
            rowsAfter = d->Model->rowCount();
            // Rows are still the 12 items ordered by code, so index 3 is item 4.
            choose(d, 3);
            d->B_OK->click();
        });
        QVERIFY(d->Open(kItems, 2, result));
        QCOMPARE(result.toString(), QStringLiteral("100% algodão"));
        QCOMPARE(after, before);
        QCOMPARE(rowsAfter, 12);
        // The technical text of the error window carries the server's error code, and the message
        // is logged with the error icon.
        QVERIFY(shell::Module::erro()->sMensagemTecnica.contains(QStringLiteral("22P02")));
        QCOMPARE(kernel::Messages::history().last().icon, kernel::MsgIcon::Error);
        // A SELECT 1 on the same connection must still succeed before the rollback; a transaction
        // left in the failed state would refuse it.
        QCOMPARE(conn.exec(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1);
        conn.rollback();
        // No field chosen.
        kernel::Messages::clearHistory();
        drive([&](QDialog *) {
            // Clearing the field choice makes the search refuse to run and ask for field and
            // operator.
            d->Combo_Campo->setCurrentIndex(-1);
            d->B_Pesquisa->click();
        });
        QVERIFY(!d->Open(kItems, 2, result, pgWordSearch, 1, 9));
        QCOMPARE(lastMessage(), QStringLiteral("Informe o campo e o operador da pesquisa."));
    }

    // Return in the search text searches and moves focus to the grid without closing the dialog.
    // F3 in the grid searches again, and Return in the grid is OK.
    void keyboard() {
        auto *d = g2();
        d->RadioMaiuscula->setChecked(true);
        QList<int> rows;
        QWidget *focusAfterEnter = nullptr;
        drive([&](QDialog *) {
            activate(d);
            QCOMPARE(QApplication::focusWidget(), d->Edit_Pesquisa);
            d->Edit_Pesquisa->setText(QStringLiteral("fio"));
            // "fio" with Contendo in uppercase gives items 6 and 7.
            QTest::keyClick(d->Edit_Pesquisa, Qt::Key_Return); // searches, then the grid
            rows << d->Model->rowCount();
            focusAfterEnter = QApplication::focusWidget();
            QVERIFY(d->isVisible());
            d->Edit_Pesquisa->setText(QStringLiteral("açúcar"));
            QTest::keyClick(d->DBGrid1, Qt::Key_F3);
            rows << d->Model->rowCount();
            // "açúcar" lists items 10 and 11, so Down moves to 11, which Return then chooses.
            QTest::keyClick(d->DBGrid1, Qt::Key_Down);
            QTest::keyClick(d->DBGrid1, Qt::Key_Return); // OK
        });
        QVariant result;
        QVERIFY(d->Open(kItems, 1, result, pgWordSearch, 1, 2));
        QCOMPARE(rows, (QList<int>{2, 2}));
        QCOMPARE(focusAfterEnter, d->DBGrid1);
        QCOMPARE(result.toInt(), 11);

        // Fifth generation: Enter in the text searches and a single row is chosen; Esc cancels.
        auto *f = g5();
        drive([&](QDialog *) {
            activate(f);
            f->Edit_Pesquisa->setText(QStringLiteral("mascavo"));
            // One row matches "mascavo", so Return searches and chooses it at once.
            QTest::keyClick(f->Edit_Pesquisa, Qt::Key_Return);
        });
        QVERIFY(f->Open(kItems, 1, result));
        QCOMPARE(result.toInt(), 11);
        drive([&](QDialog *) {
            activate(f);
            // Escape is the Cancela1 shortcut, so Open returns false and result becomes Null.
            QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
        });
        QVERIFY(!f->Open(kItems, 1, result));
        QVERIFY(result.isNull());
        // First generation: Enter in the panel searches, then in the grid chooses.
        auto *p = g1();
        p->Query->setSql(kSituacoes + QStringLiteral(" WHERE Upper(descricao) LIKE :wordsearch ORDER BY 1"));
        p->WordSearch = true;
        p->ResultField = 2;
        p->RadioButton1->setChecked(true);
        drive([&](QDialog *) {
            activate(p);
            // Typed key by key, so the text reaches Edit_Pesquisa as from the keyboard.
            QTest::keyClicks(p->Edit_Pesquisa, QStringLiteral("difer"));
            // The first Return searches and hands focus to the grid; the second Return chooses the
            // current row.
            QTest::keyClick(p->Edit_Pesquisa, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), p->DBGrid1);
            QTest::keyClick(p->DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(p->Open(), QVariant(QStringLiteral("Diferimento")));
    }

    // Only part of the 1000 rows is read at first. The loop drives the model to fetch the rest,
    // and choosing the last row must return code 1000.
    void rowsReadAsTheGridScrolls() {
        auto *d = g5();
        int first = 0, later = 0;
        drive([&](QDialog *) {
            first = d->Query->recordCount();
            d->DBGrid1->scrollToBottom();
            // Lets the view process the scroll and request more rows before the explicit loop
            // takes over.
            QCoreApplication::processEvents();
            while (d->Model->canFetchMore({}))
                d->Model->fetchMore({});
            later = d->Query->recordCount();
            // With ORDER BY 1 over codes 1 to 1000, row 999 holds code 1000.
            choose(d, 999);
            d->B_OK->click();
        });
        QVariant result;
        QVERIFY(d->Open(
            QStringLiteral("SELECT codigo \"Código\", descricao \"Descrição\" FROM lookup_demo.muitos ORDER BY 1"), 1,
            result, {}, pgSingle));
        // Fewer than 1000 rows at first shows that opening did not read the whole result.
        QVERIFY(first < 1000);
        QCOMPARE(later, 1000);
        QCOMPARE(result.toInt(), 1000);
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order, with
// init and cleanup around each one. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestLookup)
#include "test_lookup.moc"
