// The simple registries (identifications, packagings, units of measure, conservation types): their
// own defaults, save rules and refusals, driven through their windows against the demo database.
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/lookup.h"
#include "framework/preview.h"
#include "framework/refusal.h"
#include "framework/report.h"
#include "registries/embalagem.h"
#include "registries/identificacao.h"
#include "registries/tipo_conservacao.h"
#include "registries/unidade_medida.h"
#include "registries/unidade_medida_save.h"
#include "shell/erro.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/module.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace registries;
using framework::Dataset;

// Qt Test fixture that drives each registry window against one demo database. Qt calls
// initTestCase once, then init before every test function and every data row, then cleanupTestCase
// at the end. Each test opens a ModuleSession, builds a list window, queues a body for the detail
// window and clicks the button that opens it. Tests that write rows delete or restore them
// themselves.
class TestSimpleRegistries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // The modal windows: lookups under "lookup" (none cancels them); the error window's texts in
    // `errors`; a detail window left open is closed without saving.
    Dialogs dialogs;
    // A reference into `dialogs`, valid because `dialogs` is declared first and so is built before
    // this member binds. Tests read and clear the error window's texts through this name.
    QStringList &errors = dialogs.errors;

    // Runs `body` in the next detail window.
    void drive(std::function<void(QDialog *)> body) {
        // The body is stored under the "*" key, replacing any earlier body, and the handlers are
        // installed again. Tests therefore call drive just before clicking the button that opens
        // the window, so the body set last is the one that runs.
        dialogs["*"] = std::move(body);
        dialogs.install();
    }
    // Reads one value through the admin side of the test database and returns it as text. This is
    // why the tests compare against strings such as "0", "1|0.0000" or a number passed through
    // QString::number.
    QString value(const QString &sql) const { return db->adminValue(sql); }

private Q_SLOTS:
    // One database, named "simple_registries", is built for the whole run and shared by every test
    // function.
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("simple_registries")); }
    // Destroys the database after the last test has run.
    void cleanupTestCase() { db.reset(); }
    // Resets the shared state before each test and each data row, so leftovers from a failed test
    // don't leak into the next one.
    void init() {
        // Clears the message history so that messages() and history() show only what the current
        // test caused.
        kernel::Messages::clearHistory();
        errors.clear();
        dialogs.clear();
        dialogs.declineOnClose = true;
        // Starts with no queued answers for confirmation boxes; the delete tests queue MB_Yes just
        // before clicking B_Exclui.
        answer({});
    }

    // ------------------------------------------------------------------ the four lists

    void listsShowTheirRowsAndSortByEveryColumn_data() {
        // Each row gives the registry to build, its window title, the object name of its grid, the
        // header titles in order, whether Print is enabled and the table whose row count must
        // match the list.
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("prints");
        QTest::addColumn<QString>("table");
        QTest::newRow("identifications") << "identificacao"
                                         << "Identificação"
                                         << "DBGrid1"
                                         << QStringList{"Código", "Descrição", "Efetuar Compra",
                                                        "Necessita Aprovação Solicitação Compra"}
                                         << true << "kavro_mat.identificacao";
        QTest::newRow("packagings") << "embalagem"
                                    << "Embalagem"
                                    << "DBGrid1" << QStringList{"Código", "Descrição", "Peso"} << true
                                    << "kavro_ven.embalagem";
        QTest::newRow("units") << "unidade"
                               << "Unidade de Medida"
                               << "DBGrid1" << QStringList{"Sigla", "Descrição"} << true << "kavro_mat.unidade_medida";
        // The conservation types differ from the other three registries: their grid has another
        // object name and their Print button is disabled, so the preview part of the test is
        // skipped for them.
        QTest::newRow("conservation types")
            << "conservacao"
            << "Tipo Conservação"
            << "F_Tipo_Conservacao" << QStringList{"Código", "Descrição"} << false << "kavro_ven.tipo_conservacao";
    }
    // One data row per registry. The test checks the headers, the row count against the table,
    // sorting by every column, the printed listing and the global filter.
    void listsShowTheirRowsAndSortByEveryColumn() {
        QFETCH(QString, registry);
        QFETCH(QString, caption);
        QFETCH(QString, grid);
        QFETCH(QStringList, titles);
        QFETCH(bool, prints);
        QFETCH(QString, table);
        ModuleSession session(*db);
        // Held through the common base class, so the four windows are driven through the same
        // members: MainTable, B_Print and AplicaFiltro.
        std::unique_ptr<framework::TF_EntryGrid2> list;
        // Any registry name not matched here builds the conservation type window.
        if (registry == QLatin1String("identificacao"))
            list = std::make_unique<TF_Identificacao>();
        else if (registry == QLatin1String("embalagem"))
            list = std::make_unique<TF_Embalagem>();
        else if (registry == QLatin1String("unidade"))
            list = std::make_unique<TF_Unidade_Medida>();
        else
            list = std::make_unique<TF_Tipo_Conservacao>();
        list->show();
        QCOMPARE(list->windowTitle(), caption);
        // The QByteArray made by toLatin1 lives until the end of this statement, so the char
        // pointer handed to child stays valid for the whole lookup.
        auto *view = child<QTableView>(list.get(), grid.toLatin1().constData());
        auto *model = view->model();
        QCOMPARE(model->columnCount(), titles.size());
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
            // Every header must also be centred, not only carry the right title.
            QCOMPARE(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        }
        QCOMPARE(list->B_Print->isEnabled(), prints);
        // Every row is fetched before the count is taken, so the count is compared against the
        // full table rather than against the first batch read.
        list->MainTable->fetchAll();
        const int rows = list->MainTable->recordCount();
        // At least three rows must exist, so that the filter below can leave some rows in and some
        // out.
        QVERIFY(rows >= 3);
        QCOMPARE(QString::number(rows), value(QStringLiteral("SELECT count(*) FROM ") + table));
        // Every column sorts both ways on the list's own statement.
        for (int c = 0; c < titles.size(); ++c) {
            // The same header is clicked twice. After the second click the statement has to end in
            // the descending marker, which shows the sort is applied to the SQL itself and not
            // only to the view.
            Q_EMIT view->horizontalHeader()->sectionClicked(c);
            Q_EMIT view->horizontalHeader()->sectionClicked(c);
            QVERIFY2(list->MainTable->sql().endsWith(QStringLiteral(" DESC /* ORDER DESC */")),
                     qPrintable(list->MainTable->sql()));
            list->MainTable->fetchAll();
            // Sorting changes only the order, so a fresh fetch must return the same number of
            // rows.
            QCOMPARE(list->MainTable->recordCount(), rows);
        }
        // "&Imprime" previews the listing of the grid: its columns under their titles.
        if (prints) {
            QStringList printed;
            QString title;
            // Every modal dialog goes through this driver, and it returns 0 for each of them. Only
            // a TF_Preview has its report title and its column header band read.
            kernel::setModalDriver([&](QDialog *d) {
                auto *preview = qobject_cast<framework::TF_Preview *>(d);
                if (!preview)
                    return 0;
                title = preview->report()->QRLabel1->text;
                // The header items are gathered in band order, so the comparison below checks both
                // the titles and their sequence against the grid.
                for (const auto &item : preview->report()->ColumnHeaderBand1.items)
                    printed << item->text;
                return 0;
            });
            list->B_Print->click();
            QCOMPARE(title, QStringLiteral("Listagem ") + caption);
            QCOMPARE(printed, titles);
        }
        // The global filter wraps the list's own statement.
        list->AplicaFiltro(QStringLiteral("descricao like 'C%'"));
        list->MainTable->fetchAll();
        QCOMPARE(QString::number(list->MainTable->recordCount()),
                 value(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE descricao like 'C%'")));
        // Both bounds are checked so the filter must really narrow the list: it may not match
        // nothing, and it may not match everything.
        QVERIFY(list->MainTable->recordCount() > 0 && list->MainTable->recordCount() < rows);
        // No message may have been shown at any point. On failure, the first message's text is
        // printed.
        QVERIFY2(kernel::Messages::history().isEmpty(), qPrintable(kernel::Messages::history().value(0).text));
    }

    // ------------------------------------------------------------------ identifications

    void newIdentificationStartsUncheckedAndShowsNao() {
        ModuleSession session(*db);
        TF_Identificacao list;
        list.show();
        // The new code shown in the window must be whatever ultima_identificacao() returns when it
        // is called here.
        const QString proposed = value(QStringLiteral("SELECT kavro_mat.ultima_identificacao()"));
        QString code;
        // These start at the opposite of the expected values, so the checks fail if the body never
        // runs.
        bool anyChecked = true;
        QWidget *focused = nullptr, *afterBoxes = nullptr;
        drive([&](QDialog *d) {
            code = child<QLineEdit>(d, "DBEdit1")->text();
            anyChecked = child<QCheckBox>(d, "DBCheckBox1")->isChecked() ||
                         child<QCheckBox>(d, "DBCheckBox2")->isChecked() ||
                         child<QCheckBox>(d, "DBCheckBox3")->isChecked();
            focused = QApplication::focusWidget();
            // Focus is put on the third checkbox and Tab is pressed. Landing back on the code
            // field shows that no other field comes after the boxes.
            child<QWidget>(d, "DBCheckBox3")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            afterBoxes = QApplication::focusWidget();
            keyIn(d, "DBEdit2", QStringLiteral("CONSUMO INTERNO"));
            button(d, "B_Grava")->click();
        });
        // B_Novo opens the detail window and runs the body queued above. The window is closed by
        // B_Grava inside the body.
        button(&list, "B_Novo")->click();
        QCOMPARE(code, proposed);
        QVERIFY(!anyChecked);
        QCOMPARE(focused, list.findChild<QWidget *>(QStringLiteral("DBEdit1")));
        QCOMPARE(afterBoxes, focused); // the code is last in the tab order
        // concat_ws joins the fields with '|', so "CONSUMO INTERNO|0|0|0" means the description
        // was saved and all three flags were stored as 0.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', descricao, compra, confirma, gera_solicitacao_automatica)"
                                      " FROM kavro_mat.identificacao WHERE codigo_identificacao = ") +
                       proposed),
                 QStringLiteral("CONSUMO INTERNO|0|0|0"));
        QVERIFY(list.Q_Identificacao->locate(QStringLiteral("CODIGO_IDENTIFICACAO"), proposed.toInt()));
        const int row = list.Q_Identificacao->currentRow();
        // Grid columns 2 and 3 are "Efetuar Compra" and "Necessita Aprovação Solicitação Compra",
        // following the titles of the list test.
        QCOMPARE(list.DBGrid1->model()->index(row, 2).data().toString(), QStringLiteral("NÃO"));
        QCOMPARE(list.DBGrid1->model()->index(row, 3).data().toString(), QStringLiteral("NÃO"));

        // Ticking the boxes shows 'SIM' at once, without the row being read again.
        drive([&](QDialog *d) {
            child<QCheckBox>(d, "DBCheckBox1")->click();
            child<QCheckBox>(d, "DBCheckBox2")->click();
            child<QCheckBox>(d, "DBCheckBox3")->click();
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        // The edit must leave the cursor on the same row; the SIM values are read from that row
        // index.
        QCOMPARE(list.Q_Identificacao->currentRow(), row);
        QCOMPARE(list.DBGrid1->model()->index(row, 2).data().toString(), QStringLiteral("SIM"));
        QCOMPARE(list.DBGrid1->model()->index(row, 3).data().toString(), QStringLiteral("SIM"));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', compra, confirma, gera_solicitacao_automatica)"
                                      " FROM kavro_mat.identificacao WHERE codigo_identificacao = ") +
                       proposed),
                 QStringLiteral("1|1|1"));
        QVERIFY(errors.isEmpty());
        // The new row is removed so that reruns and later tests see the same table.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.identificacao WHERE codigo_identificacao = ") + proposed);
    }

    // The first row is a code that is not a number. The second is code 2, which already exists as
    // "COMPRA SOB DEMANDA", as checked in the test.
    void identificationRefusalsKeepTheWindowAndWriteNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in the code") << "1A"
                                             << "'1A' não é um valor numérico válido para o campo Código.";
        QTest::newRow("code already used") << "2"
                                           << "Já existe uma identificação cadastrada com este código.";
    }
    void identificationRefusalsKeepTheWindowAndWriteNothing() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        ModuleSession session(*db);
        TF_Identificacao list;
        list.show();
        const QString before = value(QStringLiteral("SELECT count(*) FROM kavro_mat.identificacao"));
        bool open = false;
        QStringList refusals; // what the save said (closing afterwards may repeat the refusal of the typed code)
        QString codeAfter, descriptionAfter;
        drive([&](QDialog *d) {
            keyIn(d, "DBEdit2", QStringLiteral("RECUSADA"));
            keyIn(d, "DBEdit1", code);
            button(d, "B_Grava")->click();
            // The errors are copied right after the save, while the window is still open. The
            // check below then counts only what the save itself reported.
            refusals = errors;
            open = d->isVisible();
            codeAfter = child<QLineEdit>(d, "DBEdit1")->text();
            descriptionAfter = child<QLineEdit>(d, "DBEdit2")->text();
        });
        button(&list, "B_Novo")->click();
        const QStringList &all = refusals;
        // Exactly one error must be shown, and it must start with the expected text. Only the
        // start is compared, so any text that follows it doesn't matter.
        QVERIFY2(all.size() == 1 && all[0].startsWith(message), qPrintable(all.join(QStringLiteral(" / "))));
        QVERIFY(open);
        QCOMPARE(codeAfter, code);
        QCOMPARE(descriptionAfter, QStringLiteral("RECUSADA"));
        // Neither a new row nor a change to the existing code 2 may reach the table.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.identificacao")), before);
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_mat.identificacao WHERE codigo_identificacao = 2")),
                 QStringLiteral("COMPRA SOB DEMANDA"));
        // The list's dataset must also be left with no cached change waiting to be applied.
        QVERIFY(!list.Q_Identificacao->updatesPending());
    }

    // ------------------------------------------------------------------ packagings

    void newPackagingTakesTheSequenceAndZeroWeights() {
        ModuleSession session(*db);
        TF_Embalagem list;
        list.show();
        // The new packaging is expected to take the sequence's last value plus one, read before
        // the window opens.
        const int next = value(QStringLiteral("SELECT last_value + 1 FROM kavro_ven.sq_embalagem")).toInt();
        QString code, peso, combo;
        // Each flag starts at the opposite of what is expected, so a body that never ran fails the
        // checks.
        bool typedClassVisible = false, classHiddenAfterChoice = true, boxEnabled = true;
        QWidget *focused = nullptr;
        drive([&](QDialog *d) {
            code = child<QLineEdit>(d, "DBEdit1")->text();
            peso = child<QLineEdit>(d, "DBEdit3")->text();
            combo = child<QComboBox>(d, "cbxTipo")->currentText();
            typedClassVisible = child<QLineEdit>(d, "edtTipo")->isVisible();
            boxEnabled = child<QGroupBox>(d, "gbEmbPlastico")->isEnabled();
            focused = QApplication::focusWidget();
            keyIn(d, "DBEdit2", QStringLiteral("Caixa 5 kg"));
            auto *tipo = child<QComboBox>(d, "cbxTipo");
            // setCurrentIndex doesn't emit activated, because Qt emits that signal only on a
            // change made by the user. It is emitted by hand here so the window's handler runs.
            // Index 1 is the choice stored as GRANDE in the check below.
            tipo->setCurrentIndex(1);
            Q_EMIT tipo->activated(1);
            classHiddenAfterChoice = !child<QLineEdit>(d, "edtTipo")->isVisible();
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Novo")->click();
        QVERIFY(errors.isEmpty());
        QCOMPARE(code, QString::number(next));
        // Weights show three decimals with a comma, so a new record's zero weight appears as
        // "0,000".
        QCOMPARE(peso, QStringLiteral("0,000"));
        QCOMPARE(combo, QStringLiteral("Outros"));
        QVERIFY(typedClassVisible);
        QVERIFY(!boxEnabled);
        QCOMPARE(focused, list.findChild<QWidget *>(QStringLiteral("DBEdit2")));
        QVERIFY(classHiddenAfterChoice);
        // Expected stored values: the description, weight 0.0000, plastic flag 0, plastic weight
        // 0.0000 and class GRANDE from the combo choice.
        QCOMPARE(
            value(QStringLiteral("SELECT concat_ws('|', descricao, peso, utiliza_embalagem_plastica,"
                                 " peso_embalagem_plastica, tipo) FROM kavro_ven.embalagem WHERE id_embalagem = %1")
                      .arg(next)),
            QStringLiteral("Caixa 5 kg|0.0000|0|0.0000|GRANDE"));
        db->admin(QStringLiteral("DELETE FROM kavro_ven.embalagem WHERE id_embalagem = %1").arg(next));
    }

    // A NULL class opens on "Outros" with an empty typed field. PEQUENO and GRANDE select their
    // own entry and hide the field, which still holds the text. Any other text opens on "Outros"
    // with the text shown.
    void packagingClassOpensAsStored_data() {
        QTest::addColumn<QString>("stored"); // SQL literal
        QTest::addColumn<QString>("combo");
        QTest::addColumn<bool>("editVisible");
        QTest::addColumn<QString>("editText");
        QTest::newRow("empty") << "NULL"
                               << "Outros" << true << "";
        QTest::newRow("small") << "'PEQUENO'"
                               << "Pequeno" << false << "PEQUENO";
        QTest::newRow("large") << "'GRANDE'"
                               << "Grande" << false << "GRANDE";
        QTest::newRow("typed class") << "'PALETE'"
                                     << "Outros" << true << "PALETE";
    }
    void packagingClassOpensAsStored() {
        QFETCH(QString, stored);
        QFETCH(QString, combo);
        QFETCH(bool, editVisible);
        QFETCH(QString, editText);
        ModuleSession session(*db);
        // The class is written to row 5 before the list is built, so the window reads the stored
        // value.
        db->admin(QStringLiteral("UPDATE kavro_ven.embalagem SET tipo = %1 WHERE id_embalagem = 5").arg(stored));
        TF_Embalagem list;
        list.show();
        QVERIFY(list.Query1->locate(QStringLiteral("ID_EMBALAGEM"), 5));
        // The "?" start value means only the null branch can make the check on afterOutros pass.
        QString shownCombo, shownText, afterOutros = QStringLiteral("?");
        bool visible = !editVisible;
        drive([&](QDialog *d) {
            shownCombo = child<QComboBox>(d, "cbxTipo")->currentText();
            visible = child<QLineEdit>(d, "edtTipo")->isVisible();
            shownText = child<QLineEdit>(d, "edtTipo")->text();
            // "Outros" clears the class for the user to type.
            auto *tipo = child<QComboBox>(d, "cbxTipo");
            // Index 2 is "Outros". Choosing it must set the dataset's TIPO to null before anything
            // is typed.
            tipo->setCurrentIndex(2);
            Q_EMIT tipo->activated(2);
            afterOutros = list.Query1->field(QStringLiteral("TIPO")).isNull() ? QStringLiteral("null") : QString();
            // Typed in lower case; the check below expects it stored as FARDO.
            keyIn(d, "edtTipo", QStringLiteral("fardo"));
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        QCOMPARE(shownCombo, combo);
        QCOMPARE(visible, editVisible);
        QCOMPARE(shownText, editText);
        QCOMPARE(afterOutros, QStringLiteral("null"));
        QCOMPARE(value(QStringLiteral("SELECT tipo FROM kavro_ven.embalagem WHERE id_embalagem = 5")),
                 QStringLiteral("FARDO"));
        // Row 5 is set back to GRANDE for the other tests.
        db->admin(QStringLiteral("UPDATE kavro_ven.embalagem SET tipo = 'GRANDE' WHERE id_embalagem = 5"));
    }

    void uncheckingPlasticWrappingZeroesAndGreysItsWeight() {
        ModuleSession session(*db);
        TF_Embalagem list;
        list.show();
        QVERIFY(list.Query1->locate(QStringLiteral("ID_EMBALAGEM"), 1)); // plastic wrapping of 0,045
        // One snapshot of the plastic wrapping controls: whether the box and the label are
        // enabled, the weight field's background colour and its text.
        struct Look {
            bool box, label;
            QColor colour;
            QString weight;
        };
        auto look = [](QDialog *d) {
            return Look{child<QGroupBox>(d, "gbEmbPlastico")->isEnabled(), child<QLabel>(d, "lblPeso")->isEnabled(),
                        child<QLineEdit>(d, "dbPesoEmbPlastico")->palette().color(QPalette::Base),
                        child<QLineEdit>(d, "dbPesoEmbPlastico")->text()};
        };
        Look opened{}, unchecked{}, checkedAgain{};
        drive([&](QDialog *d) {
            opened = look(d);
            // Unticking must disable the box, grey the weight and set it to 0,000. Ticking again
            // re-enables the controls but leaves the weight at zero, which is what the saved
            // "1|0.0000" confirms.
            child<QCheckBox>(d, "cbEmbPlastico")->click();
            unchecked = look(d);
            child<QCheckBox>(d, "cbEmbPlastico")->click();
            checkedAgain = look(d);
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        QVERIFY(errors.isEmpty());
        QVERIFY(opened.box && opened.label);
        QCOMPARE(opened.colour, framework::editableColor());
        QCOMPARE(opened.weight, QStringLiteral("0,045"));
        QVERIFY(!unchecked.box && !unchecked.label);
        QCOMPARE(unchecked.colour, framework::readOnlyColor());
        QCOMPARE(unchecked.weight, QStringLiteral("0,000"));
        QVERIFY(checkedAgain.box && checkedAgain.label);
        QCOMPARE(checkedAgain.colour, framework::editableColor());
        QCOMPARE(checkedAgain.weight, QStringLiteral("0,000"));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', utiliza_embalagem_plastica, peso_embalagem_plastica)"
                                      " FROM kavro_ven.embalagem WHERE id_embalagem = 1")),
                 QStringLiteral("1|0.0000"));
        // The row's original plastic weight is put back, since the save above stored zero.
        db->admin(
            QStringLiteral("UPDATE kavro_ven.embalagem SET peso_embalagem_plastica = 0.045 WHERE id_embalagem = 1"));
    }

    void packagingWeightsShowThreeDecimals() {
        ModuleSession session(*db);
        // Row 90 gets weight 1234.5 and no plastic weight value in the insert.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso) VALUES (90, 'CONTAINER', 1234.5)"));
        TF_Embalagem list;
        list.show();
        QVERIFY(list.Query1->locate(QStringLiteral("ID_EMBALAGEM"), 90));
        // Grid column 2 is "Peso". 1234.5 is shown as "1.234,500", with a dot grouping the
        // thousands, a comma for decimals and three places.
        QCOMPARE(list.DBGrid1->model()->index(list.Query1->currentRow(), 2).data().toString(),
                 QStringLiteral("1.234,500"));
        // The plastic weight, left out of the insert, still displays as 0,000.
        QCOMPARE(list.Query1->field(QStringLiteral("PESO_EMBALAGEM_PLASTICA")).displayText(), QStringLiteral("0,000"));
        db->admin(QStringLiteral("DELETE FROM kavro_ven.embalagem WHERE id_embalagem = 90"));
    }

    void missingSequenceStartsNoRecord() {
        ModuleSession session(*db);
        // The sequence is renamed so that starting a new packaging cannot find it.
        db->admin(QStringLiteral("ALTER SEQUENCE kavro_ven.sq_embalagem RENAME TO sq_embalagem_fora"));
        TF_Embalagem list;
        list.show();
        const int rows = list.Query1->recordCount();
        bool opened = false;
        // The body only records that a detail window opened; the test expects none to open.
        drive([&](QDialog *) { opened = true; });
        button(&list, "B_Novo")->click();
        // The name is restored right after the click and before any check. A failing check returns
        // from the test and would otherwise leave the sequence renamed for later tests.
        db->admin(QStringLiteral("ALTER SEQUENCE kavro_ven.sq_embalagem_fora RENAME TO sq_embalagem"));
        QVERIFY(!opened);
        // A single error names the missing sequence in upper case.
        QCOMPARE(errors, QStringList{QStringLiteral("Sequence KAVRO_VEN.SQ_EMBALAGEM não existe!")});
        // The dataset must be neither in edit mode nor grown by a row.
        QVERIFY(!list.Query1->isEditing());
        QCOMPARE(list.Query1->recordCount(), rows);
    }

    // ------------------------------------------------------------------ units of measure

    void unitAbbreviationIsStoredUpperCase_data() {
        // The abbreviation is entered either through the keyboard or by setting the dataset field
        // directly.
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("set by code") << false;
    }
    void unitAbbreviationIsStoredUpperCase() {
        QFETCH(bool, typed);
        ModuleSession session(*db);
        TF_Unidade_Medida list;
        list.show();
        QString shownAbbreviation;
        bool decimal = false;
        drive([&](QDialog *d) {
            // A new unit opens with the radio button cxDBRadioGroup1_1 checked. The stored fator
            // checked below is D.
            decimal = child<QRadioButton>(d, "cxDBRadioGroup1_1")->isChecked();
            if (typed)
                keyIn(d, "DBEdit2", QStringLiteral("dz"));
            else
                list.Query1->setValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("dz"));
            // Typed text is shown upper-cased at once. A value set on the field by code is shown
            // as set, in lower case, until the save.
            shownAbbreviation = child<QLineEdit>(d, "DBEdit2")->text();
            keyIn(d, "DBEdit3", QStringLiteral("DUZIA"));
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Novo")->click();
        // upper() in the WHERE clause would also catch a lower-case "dz" row, and string_agg would
        // then list both rows, so the single expected entry proves only DZ was stored.
        const QString stored =
            value(QStringLiteral("SELECT string_agg(concat_ws('|', codigo_unidade_medida, descricao, fator), ',')"
                                 " FROM kavro_mat.unidade_medida WHERE upper(codigo_unidade_medida) = 'DZ'"));
        // The row is deleted before the checks, so a failing check does not leave it behind.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.unidade_medida WHERE upper(codigo_unidade_medida) = 'DZ'"));
        QVERIFY(errors.isEmpty());
        QVERIFY(decimal);
        QCOMPARE(shownAbbreviation, typed ? QStringLiteral("DZ") : QStringLiteral("dz"));
        // Both ways of entering the abbreviation end stored as DZ, with description DUZIA and
        // fator D.
        QCOMPARE(stored, QStringLiteral("DZ|DUZIA|D"));
        QCOMPARE(list.Query1->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString(), QStringLiteral("DZ"));
    }

    void secondUnitTiedToTheSameCteUnitIsRefused() {
        ModuleSession session(*db);
        TF_Unidade_Medida list;
        list.show();
        bool open = false;
        drive([&](QDialog *d) {
            keyIn(d, "DBEdit2", QStringLiteral("QL"));
            keyIn(d, "DBEdit3", QStringLiteral("QUILO"));
            keyIn(d, "DBUnidMedCte", QStringLiteral("01")); // KG's CT-e unit
            button(d, "B_Grava")->click();
            // The refused save must leave the detail window open.
            open = d->isVisible();
        });
        button(&list, "B_Novo")->click();
        // The refusal comes as exactly one warning message naming KG-QUILOGRAMA, not through the
        // error window.
        QCOMPARE(messages(kernel::MsgIcon::Warning),
                 QStringList{
                     QStringLiteral("Operação Não Permitida! A Unidade de Medida \"KG-QUILOGRAMA\" já está vinculada a "
                                    "esta Unidade de Medida CTe.\r\nSomente é permitido vincular a Unidade de Medida "
                                    "de CTe a apenas uma Unidade de Medida!")});
        QVERIFY(errors.isEmpty());
        QVERIFY(open);
        // No QL row may have been written.
        QCOMPARE(
            value(QStringLiteral("SELECT count(*) FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'QL'")),
            QStringLiteral("0"));

        // The unit that holds the CT-e unit is not refused by its own row, neither when saved again
        // nor when its abbreviation changes.
        kernel::Messages::clearHistory();
        // KG holds CT-e unit 01 and is saved again with a new description. Then M3, which holds 00
        // as the final query shows, is renamed to MC. Neither save may be refused.
        QVERIFY(list.Query1->locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("KG")));
        drive([&](QDialog *d) {
            keyIn(d, "DBEdit3", QStringLiteral("QUILOGRAMAS"));
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        QVERIFY(list.Query1->locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("M3")));
        drive([&](QDialog *d) {
            keyIn(d, "DBEdit2", QStringLiteral("MC"));
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        QVERIFY(messages(kernel::MsgIcon::Warning).isEmpty());
        QVERIFY(errors.isEmpty());
        QCOMPARE(value(QStringLiteral(
                     "SELECT string_agg(concat_ws('|', codigo_unidade_medida, descricao, unidade_medida_cte),"
                     " ',' ORDER BY 1) FROM kavro_mat.unidade_medida WHERE unidade_medida_cte IN ('00', '01')")),
                 QStringLiteral("KG|QUILOGRAMAS|01,MC|METRO CUBICO|00"));
        // Both rows are restored in one admin call of two statements separated by a semicolon.
        db->admin(QStringLiteral(
            "UPDATE kavro_mat.unidade_medida SET descricao = 'QUILOGRAMA' WHERE codigo_unidade_medida = 'KG';"
            "UPDATE kavro_mat.unidade_medida SET codigo_unidade_medida = 'M3' WHERE codigo_unidade_medida = 'MC'"));
    }

    // The units' save rules on a dataset of their own, no window: the abbreviation upper-cased, and
    // a CT-e unit another unit holds refused with the field to focus, read in one statement; a
    // unit is never refused by its own row, renamed or not.
    void unitSaveRulesWithoutAWindow_data() {
        QTest::addColumn<QString>("existing"); // empty: a new unit
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("cte");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("statements");
        // The refusal text for CT-e unit 01, which KG-QUILOGRAMA holds.
        const QString kg = QStringLiteral("Operação Não Permitida! A Unidade de Medida \"KG-QUILOGRAMA\" já está "
                                          "vinculada a esta Unidade de Medida CTe.\r\nSomente é permitido vincular a "
                                          "Unidade de Medida de CTe a apenas uma Unidade de Medida!");
        // Each case gives a row name, the unit to edit (empty adds a new one), the abbreviation
        // and CT-e unit to set, and whether the save is refused.
        const struct {
            const char *row, *existing, *abbreviation, *cte;
            bool refused;
        } cases[] = {{"new, no CT-e unit", "", "dz", "", false},
                     {"new, CT-e unit of another", "", "ql", "01", true},
                     {"its own CT-e unit", "KG", "KG", "01", false},
                     {"renamed, its own CT-e unit", "KG", "kgs", "01", false},
                     {"another's CT-e unit", "M3", "M3", "01", true}};
        // The expected statement count is 1 when a CT-e unit is set, because *c.cte tests its
        // first character, and 0 otherwise. For example, "dz" with no CT-e unit expects 0
        // statements and no refusal, while "ql" with "01" expects 1 statement and the KG text.
        for (const auto &c : cases)
            QTest::newRow(c.row) << QString::fromLatin1(c.existing) << QString::fromLatin1(c.abbreviation)
                                 << QString::fromLatin1(c.cte) << (c.refused ? kg : QString()) << (*c.cte ? 1 : 0);
    }
    void unitSaveRulesWithoutAWindow() {
        QFETCH(QString, existing);
        QFETCH(QString, abbreviation);
        QFETCH(QString, cte);
        QFETCH(QString, refusal);
        QFETCH(int, statements);
        ModuleSession session(*db);
        Dataset unidade;
        unidade.setSql(QStringLiteral("SELECT codigo_unidade_medida, descricao, fator, unidade_medida_cte"
                                      " FROM kavro_mat.unidade_medida ORDER BY codigo_unidade_medida"));
        // The save rules are attached to the dataset before it is opened.
        UnidadeMedidaSaveRules rules(unidade);
        unidade.open();
        // A new unit gets the description NOVA. An existing one is located by its abbreviation and
        // put in edit mode.
        if (existing.isEmpty()) {
            unidade.append();
            unidade.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("NOVA"));
        } else {
            QVERIFY(unidade.locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), existing));
            unidade.edit();
        }
        unidade.setValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), abbreviation);
        // An empty CT-e text is set as a null value, not as an empty string.
        unidade.setValue(QStringLiteral("UNIDADE_MEDIDA_CTE"), cte.isEmpty() ? QVariant() : QVariant(cte));
        // The connection's statement count is read just before post, so the difference below
        // counts only the statements run by the save rules.
        const qint64 before = unidade.connection().statementCount();
        QString message, field;
        kernel::MsgIcon icon = kernel::MsgIcon::Information;
        // A refusal reaches the test as a thrown framework::Refusal carrying the message, the
        // field and the icon. The icon starts at Information, so a refusal carrying any other icon
        // fails the Warning check.
        try {
            unidade.post();
        } catch (const framework::Refusal &r) {
            message = r.message();
            field = r.field();
            icon = r.icon();
        }
        QCOMPARE(unidade.connection().statementCount() - before, qint64(statements));
        QCOMPARE(message, refusal);
        // After an accepted post the dataset leaves edit mode and holds the abbreviation
        // upper-cased; "kgs" becomes KGS.
        if (refusal.isEmpty()) {
            QVERIFY(!unidade.isEditing());
            QCOMPARE(unidade.value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString(), abbreviation.toUpper());
        } else {
            // After a refusal the record stays in edit mode with a Warning icon, and the field to
            // focus is UNIDADE_MEDIDA_CTE.
            QVERIFY(unidade.isEditing());
            QCOMPARE(icon, kernel::MsgIcon::Warning);
            QCOMPARE(field, QStringLiteral("UNIDADE_MEDIDA_CTE"));
        }
        // The rules throw rather than show a message, so the message history stays empty.
        QVERIFY(messages().isEmpty());
        // The dataset's pending changes are dropped before it goes out of scope.
        unidade.cancelUpdates();
    }

    void cteCodeLeftEmptyUnknownOrKnown_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("description"); // shown beside the code
        QTest::addColumn<QString>("stored");      // "" for Null
        QTest::addColumn<QStringList>("warnings");
        // Clearing the code stores null with no warning. The unknown code 99 warns, shows no
        // description and stores null. The known code 05 shows MMBTU and is stored.
        QTest::newRow("cleared") << ""
                                 << ""
                                 << "" << QStringList{};
        QTest::newRow("unknown") << "99"
                                 << ""
                                 << ""
                                 << QStringList{
                                        QStringLiteral("ATENÇÃO! Unidade Medida não localizada, por favor verifique!")};
        QTest::newRow("known") << "05"
                               << "MMBTU"
                               << "05" << QStringList{};
    }
    void cteCodeLeftEmptyUnknownOrKnown() {
        QFETCH(QString, typed);
        QFETCH(QString, description);
        QFETCH(QString, stored);
        QFETCH(QStringList, warnings);
        ModuleSession session(*db);
        TF_Unidade_Medida list;
        list.show();
        QVERIFY(list.Query1->locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("LT"))); // tied to 04
        QString before, codeShown, descriptionShown;
        drive([&](QDialog *d) {
            // Before typing, the label shows LITROS, the description of LT's current CT-e unit.
            before = child<QLabel>(d, "DBText1")->text();
            keyIn(d, "DBUnidMedCte", typed);
            // Focus moves to DBEdit3 before the code and the description are read, so the values
            // read are those after the code field was left.
            leave(d, "DBEdit3");
            codeShown = child<QLineEdit>(d, "DBUnidMedCte")->text();
            descriptionShown = child<QLabel>(d, "DBText1")->text();
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        QCOMPARE(before, QStringLiteral("LITROS"));
        QCOMPARE(messages(kernel::MsgIcon::Warning), warnings);
        QVERIFY(errors.isEmpty());
        QCOMPARE(codeShown, stored);
        QCOMPARE(descriptionShown, description);
        // coalesce turns a null into the text 'null', so the cleared and unknown rows are compared
        // against it.
        QCOMPARE(value(QStringLiteral("SELECT coalesce(unidade_medida_cte, 'null') FROM kavro_mat.unidade_medida"
                                      " WHERE codigo_unidade_medida = 'LT'")),
                 stored.isEmpty() ? QStringLiteral("null") : stored);
        // LT's CT-e unit is set back to 04.
        db->admin(QStringLiteral(
            "UPDATE kavro_mat.unidade_medida SET unidade_medida_cte = '04' WHERE codigo_unidade_medida = 'LT'"));
    }

    void cteUnitLookup() {
        ModuleSession session(*db);
        TF_Unidade_Medida list;
        list.show();
        QVERIFY(list.Query1->locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("MT"))); // not tied
        QString statement, firstRow, afterCancel, codeShown, descriptionShown;
        int looks = 0;
        // Runs each time the global lookup opens. The first call cancels; the second locates code
        // 05 and confirms it.
        dialogs["lookup"] = [&](QDialog *d) {
            ++looks;
            QCOMPARE(d->objectName(), QStringLiteral("F_PesquisaGlobal2"));
            // The rows are read from the lookup's shared query rather than from the dialog's
            // widgets.
            Dataset *query = shell::Module::pesquisaGlobal2()->Query;
            statement = query->sql();
            query->first();
            firstRow = query->value(QStringLiteral("Descrição")).toString();
            if (looks == 1) {
                // Cancelling must leave the code empty, since MT had no CT-e unit.
                button(d, "B_Cancela")->click();
                return;
            }
            QVERIFY(query->locate(QStringLiteral("Código"), QStringLiteral("05")));
            button(d, "B_OK")->click();
        };
        drive([&](QDialog *d) {
            button(d, "b_unidadeCTE")->click();
            afterCancel = child<QLineEdit>(d, "DBUnidMedCte")->text();
            // F3 in the code does the same as the button.
            QTest::keyClick(child<QLineEdit>(d, "DBUnidMedCte"), Qt::Key_F3);
            codeShown = child<QLineEdit>(d, "DBUnidMedCte")->text();
            descriptionShown = child<QLabel>(d, "DBText1")->text();
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Altera")->click();
        // Two lookups opened: one from the button and one from F3.
        QCOMPARE(looks, 2);
        // The lookup statement must carry this exact marker comment.
        QVERIFY2(statement.contains(QStringLiteral("/*PRG# 9111*/")), qPrintable(statement));
        QCOMPARE(firstRow, QStringLiteral("KG")); // ordered by the description
        QCOMPARE(afterCancel, QString());
        QCOMPARE(codeShown, QStringLiteral("05"));
        QCOMPARE(descriptionShown, QStringLiteral("MMBTU"));
        QVERIFY(errors.isEmpty());
        QCOMPARE(value(QStringLiteral(
                     "SELECT unidade_medida_cte FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'MT'")),
                 QStringLiteral("05"));
        // MT is left with no CT-e unit again.
        db->admin(QStringLiteral(
            "UPDATE kavro_mat.unidade_medida SET unidade_medida_cte = NULL WHERE codigo_unidade_medida = 'MT'"));
    }

    void unitRefusalsFromTheDatabase_data() {
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::newRow("abbreviation already used") << "UN"
                                                   << "OUTRA UNIDADE"
                                                   << "Já existe uma unidade de medida cadastrada com esta sigla.";
        // A description of 41 X's, which the database rejects as longer than the column allows.
        QTest::newRow("description too long")
            << "ZZ" << QString(41, u'X') << "Valor maior que o tamanho permitido para o campo.";
    }
    void unitRefusalsFromTheDatabase() {
        QFETCH(QString, abbreviation);
        QFETCH(QString, description);
        QFETCH(QString, message);
        ModuleSession session(*db);
        TF_Unidade_Medida list;
        list.show();
        // A snapshot of every unit, as abbreviation followed by description, sorted. It is
        // compared after the save to show the table did not change.
        const QString before =
            value(QStringLiteral("SELECT string_agg(codigo_unidade_medida || descricao, ',' ORDER BY 1)"
                                 " FROM kavro_mat.unidade_medida"));
        bool open = false;
        QString kept;
        drive([&](QDialog *d) {
            keyIn(d, "DBEdit2", abbreviation);
            // Set past the edit, which stops typing at the column's length.
            list.Query1->setValue(QStringLiteral("DESCRICAO"), description);
            button(d, "B_Grava")->click();
            // After the database refuses the save, the window must stay open with the typed
            // abbreviation.
            open = d->isVisible();
            kept = child<QLineEdit>(d, "DBEdit2")->text();
        });
        button(&list, "B_Novo")->click();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(message), qPrintable(errors[0]));
        QVERIFY(open);
        QCOMPARE(kept, abbreviation);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(codigo_unidade_medida || descricao, ',' ORDER BY 1)"
                                      " FROM kavro_mat.unidade_medida")),
                 before);
    }

    void deletingAUnitInUseIsRefused() {
        ModuleSession session(*db);
        // Adds unit BB and a material 990001 that uses it. The material's family, group and
        // warehouse are copied from the lowest-coded material of type M.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.unidade_medida (codigo_unidade_medida, descricao, fator) VALUES ('BB', 'BOMBONA', "
            "'I');"
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            "  codigo_almoxarifado, codigo_unidade_medida)"
            " SELECT 990001, 'BOMBONA TESTE', 'M', codigo_familia, codigo_grupo, codigo_almoxarifado, 'BB'"
            "   FROM kavro_mat.material WHERE tipo_material = 'M' ORDER BY codigo_material LIMIT 1"));
        TF_Unidade_Medida list;
        list.show();
        QVERIFY(list.Query1->locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("BB")));
        const int rows = list.Query1->recordCount();
        // The body does nothing; the delete is confirmed by the queued MB_Yes answer.
        drive([](QDialog *) {});
        answer({kernel::MB_Yes});
        button(&list, "B_Exclui")->click();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral(
                     "Unidade de medida não cadastrada, ou em uso por materiais ou produtos e não pode ser excluída.")),
                 qPrintable(errors[0]));
        // The refused delete leaves BB stored, still in the list and with no pending change in the
        // dataset.
        QCOMPARE(
            value(QStringLiteral("SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'BB'")),
            QStringLiteral("BOMBONA"));
        QCOMPARE(list.Query1->recordCount(), rows);
        QVERIFY(list.Query1->locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("BB")));
        QVERIFY(!list.Query1->updatesPending());

        // Once no material uses it, it goes.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.material WHERE codigo_material = 990001"));
        // Each delete asks again, so a fresh MB_Yes is queued and the old errors are cleared
        // before the second attempt.
        errors.clear();
        answer({kernel::MB_Yes});
        button(&list, "B_Exclui")->click();
        QVERIFY(errors.isEmpty());
        QCOMPARE(
            value(QStringLiteral("SELECT count(*) FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'BB'")),
            QStringLiteral("0"));
    }

    // ------------------------------------------------------------------ conservation types

    void newConservationTypeTakesTheSequenceAndAShortUpperCaseDescription() {
        ModuleSession session(*db);
        TF_Tipo_Conservacao list;
        list.show();
        // The new type is expected to take the value after the sequence's last value.
        const int next = value(QStringLiteral("SELECT last_value + 1 FROM kavro_ven.sq_id_tipo_conservacao")).toInt();
        QString typed;
        drive([&](QDialog *d) {
            // A 39-character lower-case text. The field keeps only the first 25 characters,
            // upper-cased, which gives "CONGELADO ABAIXO DE MENOS".
            keyIn(d, "DBEdit1", QStringLiteral("congelado abaixo de menos dezoito graus"));
            typed = child<QLineEdit>(d, "DBEdit1")->text();
            button(d, "B_Grava")->click();
        });
        button(&list, "B_Novo")->click();
        QVERIFY(errors.isEmpty());
        QCOMPARE(typed, QStringLiteral("CONGELADO ABAIXO DE MENOS"));
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_ven.tipo_conservacao WHERE id_tipo_conservacao = %1")
                           .arg(next)),
                 typed);
        // The saved type must also be found in the list.
        QVERIFY(list.Q_Tipo_Conservacao->locate(QStringLiteral("ID_TIPO_CONSERVACAO"), next));
        db->admin(QStringLiteral("DELETE FROM kavro_ven.tipo_conservacao WHERE id_tipo_conservacao = %1").arg(next));
    }

    void conservationTypeDeleteNeedsTheDescriptionItWasReadWith() {
        ModuleSession session(*db);
        // Row 90 is inserted as SECO. Once the list has read it, its description is changed
        // directly in the table.
        db->admin(QStringLiteral("INSERT INTO kavro_ven.tipo_conservacao VALUES (90, 'SECO')"));
        TF_Tipo_Conservacao list;
        list.show();
        QVERIFY(list.Q_Tipo_Conservacao->locate(QStringLiteral("ID_TIPO_CONSERVACAO"), 90));
        db->admin(QStringLiteral(
            "UPDATE kavro_ven.tipo_conservacao SET descricao = 'SECO E AREJADO' WHERE id_tipo_conservacao = 90"));
        drive([](QDialog *) {});
        answer({kernel::MB_Yes});
        button(&list, "B_Exclui")->click();
        // The delete finds no row matching what the window read, so it reports the record as
        // changed or deleted by another user.
        QCOMPARE(errors, QStringList{QStringLiteral(
                             "O registro não foi encontrado: ele foi alterado ou excluído por outro usuário.")});
        // The row stays in the table; it is removed by the test afterwards.
        QCOMPARE(
            value(QStringLiteral("SELECT count(*) FROM kavro_ven.tipo_conservacao WHERE id_tipo_conservacao = 90")),
            QStringLiteral("1"));
        db->admin(QStringLiteral("DELETE FROM kavro_ven.tipo_conservacao WHERE id_tipo_conservacao = 90"));
    }
};

// Generates main, which creates the application object and runs every test slot of this class.
QTEST_MAIN(TestSimpleRegistries)
#include "test_simple_registries.moc"
