// The framework's pieces of a detail window, on a real PostgreSQL: code fields declared with the
// shared lookups (F3, the lookup, the check when the edit is left, with its messages), the
// registry catalogue behind registry buttons, and child grids declared whole: when a satellite saves
// or posts its parent first, its declared buttons, box and layout, the parent's key in a new row, and
// a child grid of another child grid's current row.
#include "framework/code_field.h"
#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/detail_grid.h"
#include "framework/form_builder.h"
#include "framework/lookup.h"
#include "framework/lookup_catalogue.h"
#include "framework/registry_catalogue.h"
#include "framework/satellite.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace framework;

namespace {

// A record with the code fields of a few shared lookups, in edit.
const QString kRecord = QStringLiteral(
    "SELECT 1 AS id, NULL::numeric AS codigo_almoxarifado, NULL::varchar(60) AS nome_almoxarifado,"
    " NULL::varchar(3) AS codigo_unidade_medida, NULL::varchar(60) AS unidade_medida,"
    " NULL::numeric AS id_layout_exp, NULL::varchar(100) AS descricao_layout_exp,"
    " NULL::varchar(20) AS codigo_atividade, NULL::varchar(200) AS descricao_atividade,"
    " NULL::numeric AS id_codigo_atividade, NULL::varchar(10) AS codigo_linha, NULL::varchar(60) AS descricao_linha,"
    " NULL::numeric AS sequencial_linha");

// A detail window over the record with one code field of a shared lookup, shown and active.
struct Form {
    // Declared before window so it is constructed first and its address is valid when window is
    // built; members are destroyed in reverse order, so the window goes before the record.
    Dataset record;
    // The detail window has no parent widget and is given the record it shows.
    TF_DetailGrid2 window{nullptr, &record};
    // A second edit in the same window, so that leaving the code edit is a real change of focus.
    QLineEdit *other;
    // Default-constructed first, then assigned in the constructor body from the builder, which
    // supplies its edit, button and description.
    CodeField code;

    // The record is opened and put into edit before any widget is built, so that values set by F3
    // or by the check land in a row that can take them.
    Form(const QString &field, const Lookup &lookup, const QStringList &fills) {
        record.setSql(kRecord);
        record.open();
        record.edit();
        // MainTable points at the same record the window was constructed with.
        window.MainTable = &record;
        FormBuilder f(&window);
        // Builds the edit, its lookup button named "b_codigo" and the description for the given
        // field; the fills are the record fields the lookup writes back.
        code = f.code(QStringLiteral("DBEditCodigo"), field, QStringLiteral("b_codigo"), lookup, fills);
        f.row(QStringLiteral("Código"), code.widgets());
        // The other edit is bound to the record's ID field and only serves as a place for focus to
        // go.
        other = f.edit(QStringLiteral("DBEditOutro"), QStringLiteral("ID"));
        f.row(QStringLiteral("Outro"), {other});
        // The window is shown and made active because Qt only delivers focus changes, and so the
        // leave check, within the active window.
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Types a code into the edit and leaves it, as the user does.
    void typeAndLeave(const QString &text) {
        // Types through the test helper, as key presses into the edit.
        keyIn(code.edit, text);
        // Tab focus to the other edit is what makes the code edit lose focus and run its check.
        other->setFocus(Qt::TabFocusReason);
    }
};

} // namespace

// Each test builds its own datasets and windows over one database that the whole run shares.
class TestForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // The database named "forms" is created once for all tests and dropped in cleanupTestCase.
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("forms")); }
    void cleanupTestCase() { db.reset(); }
    // Clearing the history before each test means messages() shows only what the current test
    // raised.
    void init() { kernel::Messages::clearHistory(); }
    // The modal driver is reset to a default-constructed one after each test, so dialog handling
    // set up by one test does not reach the next.
    void cleanup() { kernel::setModalDriver({}); }

    // F3 in the code edit presses its lookup; the chosen row's code goes into the field and the
    // check fills the description. Cancelling leaves the field as it was.
    void f3OpensTheSharedLookupAndTheCheckFillsTheDescription() {
        // Each test opens its own module session over the shared database.
        ModuleSession session(*db);
        // Handlers are looked up by the dialog's object name when that dialog opens, so replacing
        // an entry later changes what the next opening does.
        Dialogs handlers;
        Form f(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), lookups::unidade(), {QStringLiteral("UNIDADE_MEDIDA")});
        QStringList titles;
        // Records the names of the lookup's columns, then picks the "KG" row and confirms with OK.
        handlers[QStringLiteral("F_PesquisaGlobal")] = [&titles](QDialog *d) {
            auto *lookup = static_cast<TF_PesquisaGlobal *>(d);
            for (const auto &field : lookup->Query->fields())
                titles << field->name();
            // QVERIFY returns from the lambda on failure, so a missing "KG" row leaves OK
            // unclicked and the checks below fail too.
            QVERIFY(lookup->Query->locate(QStringLiteral("Código"), QStringLiteral("KG")));
            lookup->B_OK->click();
        };
        // The edit takes focus first, as it would for a user pressing F3 in it.
        f.code.edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.code.edit, Qt::Key_F3);
        // The lookup lists the description column before the code column.
        QCOMPARE(titles, (QStringList{QStringLiteral("Descrição"), QStringLiteral("Código")}));
        QCOMPARE(f.record.value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString(), QStringLiteral("KG"));
        QCOMPARE(f.code.description->text(),
                 db->adminValue(QStringLiteral(
                     "SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'KG'")));
        // The label's name comes from the fill field: "UNIDADE_MEDIDA" gives "txt_unidade_medida".
        QCOMPARE(f.code.description->objectName(), QStringLiteral("txt_unidade_medida"));

        // The second opening uses the button instead of F3 and cancels.
        handlers[QStringLiteral("F_PesquisaGlobal")] = [](QDialog *d) {
            static_cast<TF_PesquisaGlobal *>(d)->B_Cancela->click();
        };
        f.code.button->click();
        // After the cancel the field still holds "KG" from the first opening.
        QCOMPARE(f.record.value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString(), QStringLiteral("KG"));
        // Neither opening nor the check raised any message.
        QCOMPARE(messages(), QStringList());
    }

    // Leaving a code edit runs the lookup's check: a known code fills its fields, an unknown one
    // is refused with the registry's own message (clearing the code where the registry says so)
    // or just leaves the description empty.
    void leavingTheCodeRunsTheCheck_data() {
        // Names the key into the cases map in the test below.
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("typed");
        // Empty means no message may appear; otherwise exactly this one.
        QTest::addColumn<QString>("message");
        // False means the check cleared the code after refusing it.
        QTest::addColumn<bool>("codeKept");
        // A query whose result is the expected fill, or empty when every fill must stay empty.
        QTest::addColumn<QString>("description");
        // "UN" exists, so it is kept and the description equals the stored one.
        QTest::newRow("known unit")
            << "unidade"
            << "UN"
            << "" << true << "SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'UN'";
        // An unknown unit raises no message and keeps the code; only the description stays empty.
        QTest::newRow("unknown unit") << "unidade"
                                      << "ZZZ"
                                      << "" << true << "";
        QTest::newRow("known warehouse") << "almoxarifado"
                                         << "5"
                                         << "" << true
                                         << "SELECT nome FROM kavro_mat.almoxarifado WHERE codigo_almoxarifado = 5";
        // The only row where the refusal also clears the typed code.
        QTest::newRow("unknown warehouse")
            << "almoxarifado"
            << "999"
            << "Almoxarifado não cadastrado ou não esta ativo no Sistema!" << false << "";
        // The message quotes the typed number, and the code is kept.
        QTest::newRow("unknown label layout")
            << "layout"
            << "987654"
            << "O Layout (987654) encontra-se inativo! Por favor, verifique! " << true << "";
        // Two fills: the expected value joins description and sequence with "|", the same way the
        // test joins the filled fields.
        QTest::newRow("known line, with its key")
            << "linha"
            << "02"
            << "" << true
            << "SELECT descricao || '|' || sequencial_linha FROM kavro_ven.linha WHERE codigo_linha = '02'";
        // A refused activity keeps its code and leaves both of its fills empty.
        QTest::newRow("unknown activity") << "atividade"
                                          << "X99"
                                          << "Código Atividade não cadastrado!" << true << "";
    }
    void leavingTheCodeRunsTheCheck() {
        QFETCH(QString, lookup);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, codeKept);
        QFETCH(QString, description);
        ModuleSession session(*db);
        // Bundles the lookup with the record field it writes the code to and the fields its check
        // fills.
        struct Case {
            Lookup lookup;
            QString field;
            QStringList fills;
        };
        // Keyed by the "lookup" column; every key used in the data rows has an entry here.
        const QMap<QString, Case> cases{
            {QStringLiteral("unidade"),
             {lookups::unidade(), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), {QStringLiteral("UNIDADE_MEDIDA")}}},
            {QStringLiteral("almoxarifado"),
             {lookups::almoxarifado(), QStringLiteral("CODIGO_ALMOXARIFADO"), {QStringLiteral("NOME_ALMOXARIFADO")}}},
            {QStringLiteral("layout"),
             {lookups::layoutExportacao(), QStringLiteral("ID_LAYOUT_EXP"), {QStringLiteral("DESCRICAO_LAYOUT_EXP")}}},
            {QStringLiteral("atividade"),
             {lookups::codigoAtividade(),
              QStringLiteral("CODIGO_ATIVIDADE"),
              {QStringLiteral("DESCRICAO_ATIVIDADE"), QStringLiteral("ID_CODIGO_ATIVIDADE")}}},
            {QStringLiteral("linha"),
             {lookups::linha(),
              QStringLiteral("CODIGO_LINHA"),
              {QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("SEQUENCIAL_LINHA")}}}};
        // QMap::value would return an empty Case for an absent key, which would fail when the Form
        // is built.
        const Case c = cases.value(lookup);
        const Lookup &l = c.lookup;
        const QString &field = c.field;
        const QStringList &fills = c.fills;
        // A fresh window and record for each data row, so no earlier value leaks into the check.
        Form f(field, l, fills);
        f.typeAndLeave(typed);
        // Either no message at all or exactly the one given in the row.
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        // The code field is read back from the record, not from the edit, so this checks what the
        // check left stored.
        QCOMPARE(f.record.field(field).asString(), codeKept ? typed : QString());
        // What the check filled, the fields joined by "|" (the description alone for one field).
        QStringList filled;
        for (const QString &fill : fills)
            filled << f.record.field(fill).asString();
        // With nothing expected, all fills joined without a separator must be empty; on failure
        // they are shown joined by "|".
        if (description.isEmpty())
            QVERIFY2(filled.join(QString()).isEmpty(), qPrintable(filled.join(u'|')));
        else
            QCOMPARE(fills.size() == 1 ? filled.first() : filled.join(u'|'), db->adminValue(description));
        // The description label always shows the first fill's value.
        QCOMPARE(f.code.description->text(), f.record.value(fills.first()).toString());
    }

    // Registry buttons open list windows through the catalogue: the module's registries are in it
    // once it is loaded, a registry that is not gets no button, and the window opened is freed
    // when it closes.
    void registryButtonsOpenTheirListsThroughTheCatalogue() {
        // The module's registries are in the catalogue once the session is open.
        ModuleSession session(*db);
        const QStringList names = registryNames();
        for (const char *name : {"marca", "identificacao", "embalagem", "unidade_medida", "tipo_conservacao"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), name);
        // A plain widget, not a detail window, is enough to host a registry button.
        QWidget window;
        auto *edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("DBEditCodigo"));
        auto *away = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        // A name absent from the catalogue yields no button.
        QVERIFY(!registryButton(&window, QStringLiteral("b_cad_x"), QStringLiteral("X"), QStringLiteral("nao_existe"),
                                edit));

        QPointer<QDialog> opened;
        // Registers a factory for a test registry; the QPointer shows later whether the dialog it
        // made still exists.
        registerRegistry(QStringLiteral("teste"), [&opened](QWidget *parent) {
            auto *d = new QDialog(parent);
            d->setObjectName(QStringLiteral("F_Teste"));
            opened = d;
            return d;
        });
        Dialogs handlers;
        QString focusedWhileOpen;
        // Records which widget holds focus while the dialog is open.
        handlers[QStringLiteral("F_Teste")] = [&](QDialog *) {
            focusedWhileOpen = window.focusWidget() ? window.focusWidget()->objectName() : QString();
        };
        QToolButton *b = registryButton(&window, QStringLiteral("b_cad_teste"), QStringLiteral("Teste"),
                                        QStringLiteral("teste"), edit);
        QVERIFY(b);
        // Focus is moved away first, so the result at the focus check shows the button itself puts
        // focus on the edit it was given.
        away->setFocus();
        b->click();
        QCOMPARE(focusedWhileOpen, QStringLiteral("DBEditCodigo"));
        // The dialog is already deleted when click() returns.
        QVERIFY(opened.isNull());

        // A registry of the module, through its name.
        QString shown;
        // The module's own registry dialog is caught by its object name and its title recorded.
        handlers[QStringLiteral("F_Marca")] = [&shown](QDialog *d) { shown = d->windowTitle(); };
        // Opens by name alone, with no button.
        openRegistry(QStringLiteral("marca"), &window);
        QVERIFY(!shown.isEmpty());
        // The test registry is removed again so it does not stay in the catalogue.
        unregisterRegistry(QStringLiteral("teste"));
        QVERIFY(!hasRegistry(QStringLiteral("teste")));
    }

    // A satellite's "Adiciona" saves the parent first by its declared rule: a new record always;
    // a stored one with changes only where declared; every time where declared.
    void parentIsSavedFirstByTheDeclaredRule_data() {
        // The rule travels as an int and is turned back with ParentSave(rule).
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("state");
        // Whether "save" must come before the child window opens.
        QTest::addColumn<bool>("saves");
        const int whenNew = int(ParentSave::WhenNew), changed = int(ParentSave::WhenNewOrChanged),
                  always = int(ParentSave::Always);
        // "insert" is a new parent, "edit" a stored one untouched, "changed" a stored one with a
        // changed field.
        QTest::newRow("new, when new") << whenNew << "insert" << true;
        QTest::newRow("untouched, when new") << whenNew << "edit" << false;
        // WhenNew does not save a stored parent even when it has changes.
        QTest::newRow("changed, when new") << whenNew << "changed" << false;
        QTest::newRow("new, when changed") << changed << "insert" << true;
        QTest::newRow("untouched, when changed") << changed << "edit" << false;
        QTest::newRow("changed, when changed") << changed << "changed" << true;
        // Always saves even an untouched stored parent.
        QTest::newRow("untouched, always") << always << "edit" << true;
    }
    void parentIsSavedFirstByTheDeclaredRule() {
        QFETCH(int, rule);
        QFETCH(QString, state);
        QFETCH(bool, saves);
        ModuleSession session(*db);
        Dialogs handlers;
        Dataset parent, children;
        // The parent is the single stored row with key "UN".
        parent.setSql(QStringLiteral("SELECT codigo_unidade_medida, descricao FROM kavro_mat.unidade_medida"
                                     " WHERE codigo_unidade_medida = 'UN'"));
        parent.open();
        // The children are bound to the parent through the :unidade parameter.
        children.setSql(QStringLiteral("SELECT codigo_material, unidade_medida_conversao FROM"
                                       " kavro_mat.conversao_unidade WHERE unidade_medida_conversao = :unidade"
                                       " ORDER BY codigo_material"));
        // The child detail window is a child of the main window and is found by the handlers under
        // "F_Filho".
        TF_DetailGrid2 window(nullptr, &parent), child(&window, &children);
        child.setObjectName(QStringLiteral("F_Filho"));
        window.MainTable = &parent;
        // A new parent gets key "ZZ", so the opened child shows which key was bound.
        if (state == QLatin1String("insert")) {
            parent.insert();
            parent.setValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("ZZ"));
        } else {
            parent.edit();
            if (state == QLatin1String("changed"))
                parent.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("OUTRA"));
        }
        QTableView *grid = datasetGrid(&window, QStringLiteral("DBGridFilhos"), &children,
                                       {{QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 80}});
        // Positional config: name, dataset, detail window, the :unidade parameter taken from the
        // parent's CODIGO_UNIDADE_MEDIDA, and the rule under test.
        Satellite s(&window, grid,
                    {QStringLiteral("Filho"),
                     &children,
                     &child,
                     {{QStringLiteral("unidade"), QStringLiteral("CODIGO_UNIDADE_MEDIDA")}},
                     ParentSave(rule),
                     false});
        QStringList steps;
        // Replacing saveParent records the save instead of writing, and keeps the order of steps.
        s.saveParent = [&steps] { steps << QStringLiteral("save"); };
        handlers[QStringLiteral("F_Filho")] = [&](QDialog *) {
            // Records the key the children were bound to at the moment the child window opened.
            steps << QStringLiteral("open:") + children.params().value(QStringLiteral("unidade")).toString();
        };
        s.B_Adiciona->click();
        // The new parent carries "ZZ"; a stored one keeps "UN".
        const QString key = state == QLatin1String("insert") ? QStringLiteral("ZZ") : QStringLiteral("UN");
        // When saved, "save" must come before "open", with the key bound in both cases.
        const QStringList expected = saves ? QStringList{QStringLiteral("save"), QStringLiteral("open:") + key}
                                           : QStringList{QStringLiteral("open:") + key};
        QCOMPARE(steps, expected);
    }

    // A child grid declared whole: its buttons' names and captions and an extra button, laid out
    // below the grid in its box; the "none listed means all" box follows the rows read; a new row
    // takes the parent's key; moving in the grid is signalled.
    void childGridDeclaredWhole() {
        ModuleSession session(*db);
        Dataset parent, children;
        parent.setSql(QStringLiteral("SELECT codigo_unidade_medida, descricao FROM kavro_mat.unidade_medida"
                                     " WHERE codigo_unidade_medida = :sigla"));
        // The parent's key is a parameter, so the test can switch the parent to another unit
        // later.
        parent.setParam(QStringLiteral("sigla"), QStringLiteral("UN"));
        parent.open();
        // The alias gives the children a UNIDADE column, which the new row is checked against at
        // the end.
        children.setSql(QStringLiteral("SELECT codigo_material, unidade_medida_conversao AS unidade FROM"
                                       " kavro_mat.conversao_unidade WHERE unidade_medida_conversao = :unidade"
                                       " ORDER BY codigo_material"));
        children.setPageSize(0);
        TF_DetailGrid2 window(nullptr, &parent), child(&window, &children);
        window.MainTable = &parent;
        FormBuilder f(&window);
        // Designated initializers: anything not named here keeps its default.
        Satellite *s =
            f.satellite(QStringLiteral("GroupBoxFilhos"), QStringLiteral("Filhos"), QStringLiteral("DBGridFilhos"),
                        {.name = QStringLiteral("Filho"),
                         .dataset = &children,
                         .detail = &child,
                         .keys = {{QStringLiteral("unidade"), QStringLiteral("CODIGO_UNIDADE_MEDIDA")}},
                         .addButton = {QStringLiteral("b_adiciona_filho"), QStringLiteral("Adiciona")},
                         .removeButton = {QStringLiteral("b_exclui_filho"), QStringLiteral("E&xclui")},
                         .extraButtons = {{QStringLiteral("b_bloqueio"), QStringLiteral("&Bloquear")}},
                         .layout = ButtonLayout::Below,
                         .noneMeansAll = {QStringLiteral("cbTodos"), QStringLiteral("Todos")}},
                        {{QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 80}});
        // The box is found in the window by the name given to the builder.
        QGroupBox *box = testing::child<QGroupBox>(&window, "GroupBoxFilhos");
        QCOMPARE(s->Box, box);
        QCOMPARE(button(box, "b_adiciona_filho")->text(), QStringLiteral("Adiciona"));
        // The modify button was not declared, so it takes the default name from "Filho",
        // "B_ModificaFilho", and the caption "&Modifica".
        QCOMPARE(button(box, "B_ModificaFilho")->text(), QStringLiteral("&Modifica"));
        QCOMPARE(button(box, "b_exclui_filho")->text(), QStringLiteral("E&xclui"));
        QCOMPARE(s->extraButton(QStringLiteral("b_bloqueio")), button(box, "b_bloqueio"));
        // Add, modify, remove and the one extra button make four.
        QCOMPARE(s->buttons().size(), 4);
        // ButtonLayout::Below gives the box a vertical layout with the grid as its first item.
        QVERIFY(qobject_cast<QVBoxLayout *>(box->layout()));
        QCOMPARE(box->layout()->itemAt(0)->widget(), s->grid());

        auto *todos = testing::child<QCheckBox>(&window, "cbTodos");
        // The "all" checkbox is placed outside the box.
        QVERIFY(!box->isAncestorOf(todos));
        // After reading, the checkbox is ticked exactly when no child rows were read.
        s->reread();
        const bool some = !children.isEmpty();
        QCOMPARE(todos->isChecked(), !some);
        // The parent is closed, rebound to "KG" and reopened, so the next reread reads other rows.
        parent.close();
        parent.setParam(QStringLiteral("sigla"), QStringLiteral("KG"));
        parent.open();
        // The spy is created before the reread so the row change it causes is caught.
        QSignalSpy moved(s, &Satellite::currentRowChanged);
        s->reread();
        QVERIFY(!moved.isEmpty());

        // The new child row is given the parent's current key, "KG", in its UNIDADE column.
        children.insert();
        QCOMPARE(children.value(QStringLiteral("UNIDADE")).toString(), QStringLiteral("KG"));
        // Cancelled so no new row is left behind.
        children.cancel();
    }

    // "Post" as the parent-save rule: a new or changed parent goes into its pending changes, not
    // to the database, and stays in edit, before "Adiciona" and "Modifica"; an untouched one is left.
    void parentPostedNotWritten_data() {
        // Whether the parent's description is changed before the click.
        QTest::addColumn<bool>("change");
        // Whether "Modifica" is clicked instead of "Adiciona".
        QTest::addColumn<bool>("modify");
        QTest::newRow("changed, add") << true << false;
        QTest::newRow("changed, modify") << true << true;
        QTest::newRow("untouched, add") << false << false;
    }
    void parentPostedNotWritten() {
        QFETCH(bool, change);
        QFETCH(bool, modify);
        ModuleSession session(*db);
        Dialogs handlers;
        Dataset parent, children;
        parent.setSql(QStringLiteral("SELECT codigo_unidade_medida, descricao FROM kavro_mat.unidade_medida"
                                     " WHERE codigo_unidade_medida = 'UN'"));
        parent.open();
        // A single-row child query; only the opening of the child window matters here.
        children.setSql(QStringLiteral("SELECT 1 AS id"));
        TF_DetailGrid2 window(nullptr, &parent), child(&window, &children);
        child.setObjectName(QStringLiteral("F_Filho"));
        window.MainTable = &parent;
        // The parent is always in edit; only the "changed" rows alter a field.
        parent.edit();
        if (change)
            parent.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("OUTRA"));
        QTableView *grid = datasetGrid(&window, QStringLiteral("DBGridFilhos"), &children,
                                       {{QStringLiteral("ID"), QStringLiteral("Id"), 80}});
        // No keys are declared; only the post rule is under test.
        Satellite s(&window, grid,
                    {.name = QStringLiteral("Filho"),
                     .dataset = &children,
                     .detail = &child,
                     .parentSave = ParentSave::PostWhenNewOrChanged});
        s.reread();
        bool opened = false;
        handlers[QStringLiteral("F_Filho")] = [&](QDialog *) { opened = true; };
        (modify ? s.B_Modifica : s.B_Adiciona)->click();
        QVERIFY(opened);
        // After the click the parent is still in edit, with a pending change only when it was
        // changed.
        QVERIFY(parent.isEditing());
        QCOMPARE(parent.updatesPending(), change);
        QCOMPARE(parent.value(QStringLiteral("DESCRICAO")).toString() == QLatin1String("OUTRA"), change);
        // The database still holds the old description, so the post did not write.
        QVERIFY(db->adminValue(QStringLiteral("SELECT descricao FROM kavro_mat.unidade_medida"
                                              " WHERE codigo_unidade_medida = 'UN'")) != QLatin1String("OUTRA"));
        // Cancelling the edit and then the pending updates leaves the parent as read.
        parent.cancel();
        parent.cancelUpdates();
    }

    // A grid whose parent is another child grid's current row: it follows that row, nothing is
    // offered without a row (or, where the grid never stores its parent, while the row is new),
    // and "Adiciona" posts a changed row first, then starts a row with that row's key.
    void childRowsOfAChildRow() {
        ModuleSession session(*db);
        Dialogs handlers;
        Dataset record, children, grandchildren;
        record.setSql(QStringLiteral("SELECT 1 AS id"));
        record.open();
        // Two rows, 1 and 2, are returned only when :id is 1; any other id gives none.
        children.setSql(QStringLiteral("SELECT v.filho, v.nome FROM (VALUES (1, 'UM'), (2, 'DOIS')) v(filho, nome)"
                                       " WHERE CAST(:id AS integer) = 1 ORDER BY v.filho"));
        children.setPageSize(0);
        // One row per number from 1 to :filho, each repeating :filho; a null :filho becomes 0 and
        // gives no rows. For filho 2 the rows are 2:1 and 2:2.
        grandchildren.setSql(QStringLiteral("SELECT CAST(:filho AS integer) AS filho, g AS neto"
                                            " FROM generate_series(1, coalesce(CAST(:filho AS integer), 0)) g"));
        grandchildren.setPageSize(0);
        // The detail window is over the grandchildren, under the name "F_Neto".
        TF_DetailGrid2 window(nullptr, &record), child(&window, &grandchildren);
        child.setObjectName(QStringLiteral("F_Neto"));
        window.MainTable = &record;
        FormBuilder f(&window);
        // The children follow the record's ID through :id.
        Satellite *filhos = f.satellite(QStringLiteral("GroupBoxFilhos"), QString(), QStringLiteral("DBGridFilhos"),
                                        {.name = QStringLiteral("Filho"),
                                         .dataset = &children,
                                         .keys = {{QStringLiteral("id"), QStringLiteral("ID")}}},
                                        {{QStringLiteral("NOME"), QStringLiteral("Nome"), 80}});
        // Each call builds a new grandchildren grid and satellite with the given rule; parentRows
        // makes the children's current row its parent, bound through :filho from FILHO.
        auto netos = [&](ParentSave rule) {
            return new Satellite(&window,
                                 datasetGrid(&window, QStringLiteral("DBGridNetos"), &grandchildren,
                                             {{QStringLiteral("NETO"), QStringLiteral("Neto"), 80}}),
                                 {.name = QStringLiteral("Neto"),
                                  .dataset = &grandchildren,
                                  .detail = &child,
                                  .keys = {{QStringLiteral("filho"), QStringLiteral("FILHO")}},
                                  .parentSave = rule,
                                  .parentRows = &children});
        };
        Satellite *s = netos(ParentSave::PostWhenNewOrChanged);
        // Lists the grandchildren as "filho:neto" strings.
        auto rows = [&] {
            QStringList r;
            for (int i = 0; i < grandchildren.recordCount(); ++i)
                r << grandchildren.rowValue(i, 0).toString() + u':' + grandchildren.rowValue(i, 1).toString();
            return r;
        };

        // Followed: read with the current row's key, again when the row moves.
        filhos->reread();
        // The first child row has filho 1, which gives one grandchild.
        QCOMPARE(rows(), QStringList{QStringLiteral("1:1")});
        QVERIFY(s->B_Adiciona->isEnabled());
        // Moving to the second row rereads the grandchildren with filho 2 without any reread call.
        children.setCurrentRow(1);
        QCOMPARE(rows(), (QStringList{QStringLiteral("2:1"), QStringLiteral("2:2")}));

        // No row: nothing listed, nothing offered.
        record.close();
        filhos->reread();
        QVERIFY(children.isEmpty());
        QVERIFY(rows().isEmpty());
        QVERIFY(!s->B_Adiciona->isEnabled() && !s->B_Modifica->isEnabled() && !s->B_Exclui->isEnabled());
        // Reopening and rereading gives a current row again and re-enables Adiciona.
        record.open();
        filhos->reread();
        QVERIFY(s->B_Adiciona->isEnabled());

        // A changed row is posted first (not written); the new row takes its key.
        children.setCurrentRow(1);
        // The second child row, filho 2, is changed but not posted.
        children.edit();
        children.setValue(QStringLiteral("NOME"), QStringLiteral("OUTRO"));
        QStringList seen;
        // Records whether the child row was posted, how many updates are pending, and the new
        // grandchild's FILHO, then drops the new grandchild.
        handlers[QStringLiteral("F_Neto")] = [&](QDialog *) {
            seen << QStringLiteral("%1|%2|%3")
                        .arg(children.isEditing() ? QStringLiteral("editing") : QStringLiteral("posted"),
                             QString::number(int(children.updatesPending())),
                             grandchildren.value(QStringLiteral("FILHO")).toString());
            grandchildren.cancel();
        };
        s->B_Adiciona->click();
        // Posted, one pending update, and the new grandchild carries key 2.
        QCOMPARE(seen, QStringList{QStringLiteral("posted|1|2")});
        // The posted change is still in the row after the child window closes.
        QCOMPARE(children.value(QStringLiteral("NOME")).toString(), QStringLiteral("OUTRO"));
        // The pending change is dropped so nothing reaches the database.
        children.cancelUpdates();
        // The first grandchildren satellite is deleted before the second is built over the same
        // dataset.
        delete s;

        // A grid that never stores its parent offers nothing while the row is new.
        s = netos(ParentSave::Never);
        filhos->reread();
        QVERIFY(s->B_Adiciona->isEnabled());
        // A newly appended child row disables Adiciona under the Never rule; cancelling it enables
        // it again.
        children.append();
        QVERIFY(!s->B_Adiciona->isEnabled());
        children.cancel();
        QVERIFY(s->B_Adiciona->isEnabled());
        delete s;
    }
};

// Generates main, which creates the application object and runs every private slot as a test.
QTEST_MAIN(TestForms)
#include "test_forms.moc"
