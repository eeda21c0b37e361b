// ICMS groups and their rules: the list and the group window (code check, a failed save that keeps
// what was typed, a rule added to a group never saved), the rule grid's copy, and the rule window
// page by page with its save checks, configuration switches and both layouts, driven through the
// windows against the demo database.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/preview.h"
#include "framework/registry_catalogue.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/registry_windows.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/grupo_icms.h"
#include "tax/grupo_icms_copiar.h"
#include "tax/grupo_icms_item.h"
#include "tax/grupo_icms_report.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace tax;

namespace {
// Column name of a rule's key in the group window's rule query; withRule and copyOfARule locate
// rows by it, so a renamed key column only needs changing here.
const QString kItem = QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS");
}

// The database is built once in initTestCase and shared by every slot, so rows one slot writes are
// still there for the next: ruleSaveChecks resets rule 2 to a known baseline, and badRates relies
// on the rate 12 that baseline leaves. Configuration columns that init does not restore must be
// restored by the slot that changes them.
class TestGrupoIcms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Keyed by a window's object name; each entry is the code to run inside that window when it
    // opens. Entries are only registered by install(), so any entry added after withGroup has
    // installed is not used until the next install.
    Dialogs bodies;

    // Runs the query on the administrative connection and returns its single value as text, which
    // is why counts are compared as strings such as "0".
    QString value(const QString &sql) const { return db->adminValue(sql); }

    // Opens the group `codigo` (0: a new one) and runs `body` in its window.
    void withGroup(int codigo, std::function<void(TF_Grupo_Icms_Detalhe *)> body) {
        TF_Grupo_Icms list;
        list.show();
        // The entry is stored before install(); withRule adds its own rule-window entry before
        // calling here, so this one install registers both windows.
        bodies[QStringLiteral("F_Grupo_Icms_Detalhe")] = [body](QDialog *d) {
            body(static_cast<TF_Grupo_Icms_Detalhe *>(d));
        };
        bodies.install();
        // Code 0 means a new group: "B_Novo" opens the window in insert and nothing needs to be
        // located.
        if (codigo == 0) {
            child<QToolButton>(&list, "B_Novo")->click();
            return;
        }
        // Every row is fetched first so that locate searches the whole list and not only the rows
        // read so far.
        list.MainTable->fetchAll();
        // On failure QVERIFY returns from this helper, so "B_Altera" is never clicked, `body`
        // never runs, and the failure is reported against the calling slot.
        QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_GRUPO_ICMS"), codigo));
        child<QToolButton>(&list, "B_Altera")->click();
    }
    // Opens the rule `item` of group `codigo` (Null: a new rule) in the rule window.
    void withRule(int codigo, const QVariant &item, std::function<void(TF_Grupo_Icms_Item *)> body) {
        bodies[QStringLiteral("F_Grupo_Icms_Item")] = [body](QDialog *d) {
            body(static_cast<TF_Grupo_Icms_Item *>(d));
        };
        withGroup(codigo, [item](TF_Grupo_Icms_Detalhe *g) {
            // A null item means a new rule through "A&diciona"; any other value is looked up in
            // the group's rule query by kItem, and an item that is not found stops with a failed
            // QVERIFY before "b_modifica" is clicked.
            if (item.isNull()) {
                g->b_adiciona->click();
                return;
            }
            QVERIFY(g->Q_Item_Grupo_Icms->locate(kItem, item));
            g->b_modifica->click();
        });
    }
    // The clause is appended unchanged to an UPDATE with no WHERE, so it applies to every row of
    // config_kavro; `set` can hold several "column = value" pairs joined by commas.
    void config(const QString &set) { db->admin(QStringLiteral("UPDATE kavro.config_kavro SET ") + set); }

private Q_SLOTS:
    // One database named for this suite, created once for all slots; cleanupTestCase drops it by
    // resetting the pointer.
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("grupo_icms")); }
    void cleanupTestCase() { db.reset(); }
    // Runs before every slot, including each data row: message history and window bodies are
    // emptied so messages() holds only this slot's output, and no queued answers are left from the
    // previous slot.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
        // Restores the switches that configurationSwitchesAndLayouts and fundersulPage turn on and
        // the country code that the last step of configurationSwitchesAndLayouts changes, so each
        // slot starts from ICMS-ST advance and Fundersul off and country 1058.
        config(QStringLiteral("utiliza_icms_st_antecipado = 0, utiliza_fundersul = 0, codigo_pais_empresa = 1058"));
        // Undoes the company change made by configurationSwitchesAndLayouts (country 3, activity
        // 'COM'), so later slots see company 1 with country 1 and activity 'FRIG' again.
        db->admin(QStringLiteral("UPDATE kavro_fis.empresa SET id_pais = 1, ramo_atividade = 'FRIG'"
                                 " WHERE codigo_empresa = 1"));
    }
    // Drops the modal driver so that this slot's window bodies and answers cannot act on windows
    // opened by the next slot.
    void cleanup() { kernel::setModalDriver({}); }

    // The list is the catalogue's "grupo_icms" (the buttons of the material, product and family
    // windows): its columns, and no "Permissões".
    void listIsInTheCatalogue() {
        // A module session is opened before any window, because the windows and the registry work
        // on the module connection.
        ModuleSession session(*db);
        // Registers the catalogue windows; without this call hasRegistry would not find
        // "grupo_icms".
        shell::registraCadastros();
        QVERIFY(framework::hasRegistry(QStringLiteral("grupo_icms")));
        TF_Grupo_Icms list;
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Grupo Icms"));
        auto *model = child<QTableView>(&list, "DBGrid1")->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Grupo Icms"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // The permissions action belongs to the list's menu; it must stay hidden for this
        // catalogue entry.
        QVERIFY(!list.Permisses1->isVisible());
        list.MainTable->fetchAll();
        // The list's count is compared as text with the database's, so the list must show every
        // group with no filter.
        QCOMPARE(QString::number(list.MainTable->recordCount()),
                 value(QStringLiteral("SELECT count(*) FROM kavro_ven.grupo_icms")));
    }

    // A new group saves; a second one with the same code is refused naming the code and stays in
    // insert; a change and a deletion are written.
    void groupCreateChangeDelete() {
        // First pass: a brand-new code 610 is saved through the window and read back from the
        // table.
        ModuleSession session(*db);
        withGroup(0, [](TF_Grupo_Icms_Detalhe *d) {
            keyIn(d, "DBEdit1", QStringLiteral("610"));
            keyIn(d, "DBEdit2", QStringLiteral("GRUPO NOVO"));
            d->B_Grava->click();
        });
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 610")),
                 QStringLiteral("GRUPO NOVO"));

        // A second new group with the same code: the window must show the duplicate message and
        // keep its dataset in insert, so the user can correct the code without retyping.
        bool inserting = false;
        QStringList shown;
        withGroup(0, [&](TF_Grupo_Icms_Detalhe *d) {
            keyIn(d, "DBEdit1", QStringLiteral("610"));
            keyIn(d, "DBEdit2", QStringLiteral("OUTRO"));
            d->B_Grava->click();
            // State and messages are read inside the body, while the window is still open after
            // the refused save.
            inserting = d->DataSource->state() == framework::DatasetState::Insert;
            shown = messages();
        });
        QCOMPARE(
            shown,
            QStringList({QStringLiteral("Atenção já existe Grupo de ICMS com o código 610 ! Por favor verifique")}));
        QVERIFY(inserting);

        // Code 610 now exists, so withGroup can locate it for the change.
        withGroup(610, [](TF_Grupo_Icms_Detalhe *d) {
            keyIn(d, "DBEdit2", QStringLiteral("GRUPO ALTERADO"));
            d->B_Grava->click();
        });
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 610")),
                 QStringLiteral("GRUPO ALTERADO"));

        // Deletion goes through the list's own button; the row must be located first so "B_Exclui"
        // acts on it.
        TF_Grupo_Icms list;
        list.show();
        list.MainTable->fetchAll();
        QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_GRUPO_ICMS"), 610));
        // The deletion asks for confirmation; the Yes is queued before the click that raises the
        // question.
        answer({kernel::MB_Yes});
        child<QToolButton>(&list, "B_Exclui")->click();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 610")),
                 QStringLiteral("0"));
    }

    // A save the database refuses shows the error and keeps the group's typed values pending: a
    // second try after the correction writes them.
    void failedSaveKeepsTheTypedGroup() {
        // The database refuses a group with no description; the test then checks that the typed
        // code survives the refusal and that a second save writes it.
        ModuleSession session(*db);
        QString code;
        withGroup(0, [&](TF_Grupo_Icms_Detalhe *d) {
            keyIn(d, "DBEdit1", QStringLiteral("620"));
            d->B_Grava->click(); // no description: the database refuses
            // Read after the refused save: if the failure discarded the pending values this would
            // be empty instead of "620".
            code = d->DataSource->field(QStringLiteral("CODIGO_GRUPO_ICMS")).asString();
            // The window stays open and still editing, so the same dataset row is saved again by
            // the second click.
            QVERIFY(d->isVisible());
            QVERIFY(d->DataSource->isEditing());
            QVERIFY(!messages().isEmpty());
            keyIn(d, "DBEdit2", QStringLiteral("CORRIGIDO"));
            d->B_Grava->click();
        });
        QCOMPARE(code, QStringLiteral("620"));
        QCOMPARE(value(QStringLiteral("SELECT descricao FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 620")),
                 QStringLiteral("CORRIGIDO"));
    }

    // "A&diciona" on a group never saved saves it first: the new rule carries the key the
    // database gave the group, and is written with its defaults and the state upper-cased.
    void ruleOfAnUnsavedGroupTakesItsKey() {
        // The rule body is registered directly, not through withRule, because the group is new:
        // "A&diciona" has to save the group before the rule window opens.
        ModuleSession session(*db);
        QVariant ruleGroup;
        QStringList ruleErrors;
        bodies[QStringLiteral("F_Grupo_Icms_Item")] = [&](QDialog *w) {
            auto *d = static_cast<TF_Grupo_Icms_Item *>(w);
            // Read when the rule window opens, which is after the group was stored; it must equal
            // the key the database gave group 630.
            ruleGroup = d->DataSource->value(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"));
            type(d->Natureza.edit, QStringLiteral("5.101"));
            // Lower case with a trailing space; the stored destination must come out as "PR".
            type(d->Destino.edit, QStringLiteral("pr "));
            type(d->Categoria.edit, QStringLiteral("1"));
            type(d->Situacao.edit, QStringLiteral("000"));
            type(d->DBEditAliquota, QStringLiteral("12"));
            d->B_Grava->click();
            ruleErrors = messages();
        };
        withGroup(0, [](TF_Grupo_Icms_Detalhe *d) {
            keyIn(d, "DBEdit1", QStringLiteral("630"));
            keyIn(d, "DBEdit2", QStringLiteral("GRUPO COM REGRA"));
            d->b_adiciona->click();
        });
        // Read after both windows have closed; an empty key would mean the group was never stored.
        const QString key = value(
            QStringLiteral("SELECT sequencial_grupo_icms FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 630"));
        QVERIFY(!key.isEmpty());
        QCOMPARE(ruleGroup.toString(), key);
        QCOMPARE(ruleErrors, QStringList());
        // PostgreSQL's || gives NULL if any part is NULL, so the expected text also proves every
        // default was written: destination PR, rate 12, reduction 0, document type G, the two
        // DIFAL forms N and U, and margin 0.
        QCOMPARE(value(QStringLiteral("SELECT destino || '/' || aliquota::float8 || '/' || reducao::float8 || '/' ||"
                                      " tipo_documento_icmsst_antec || '/' || forma_difal_consumidor_final || '/' ||"
                                      " forma_difal_nao_contribuinte || '/' || margem_lucro::float8"
                                      " FROM kavro_ven.item_grupo_icms WHERE sequencial_grupo_icms = ") +
                       key),
                 QStringLiteral("PR/12/0/G/N/U/0"));
    }

    // The copy: one row selected, else "Selecione um registro!!!"; a copy onto a state and category
    // the group has is refused whatever its CFOP; a copy keeps the source's values and takes none
    // of its taxes; a point in the CFOP is a comma; a copy the database refuses writes nothing.
    void copyOfARule() {
        // The copy button works on the grid's selected rows, so selection is set by hand here and
        // must hold exactly one row.
        ModuleSession session(*db);
        // Clears the grid's selection, then selects whole rows through the model's column-0 index
        // of each listed row; an empty list leaves nothing selected.
        const auto selecting = [](TF_Grupo_Icms_Detalhe *g, QList<int> rows) {
            g->DBGrid1->clearSelection();
            for (int r : rows)
                g->DBGrid1->selectionModel()->select(g->DBGrid1->model()->index(r, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        // Group 10 is opened once for both refusals: first with no row selected, then with two
        // rows; each click must show the same information message and open no copy window.
        withGroup(10, [&](TF_Grupo_Icms_Detalhe *g) {
            selecting(g, {});
            g->SpeedButton2->click();
            selecting(g, {0, 1});
            g->SpeedButton2->click();
        });
        QCOMPARE(messages(kernel::MsgIcon::Information),
                 QStringList({QStringLiteral("Selecione um registro!!!"), QStringLiteral("Selecione um registro!!!")}));

        // Rule 3 (SP, CFOP 6.101, with an aggregated tax) onto SC under another CFOP: SC and
        // category 1 are taken.
        kernel::Messages::clearHistory();
        QString cfopShown;
        // Each call fills the copy window with the given state, category, CFOP, CST and rate, then
        // copies rule 3 of group 10.
        const auto copying = [&](const QString &uf, const QString &categoria, const QString &cfop, const QString &cst,
                                 const QString &aliquota) {
            // Captured by value, apart from cfopShown, because the entry outlives this call's
            // locals only through the copy it holds.
            bodies[QStringLiteral("F_Grupo_Icms_Detalhe_Copiar")] = [=, &cfopShown](QDialog *w) {
                auto *c = static_cast<TF_Grupo_Icms_Detalhe_Copiar *>(w);
                type(c->Edit1, uf);
                type(c->nEdit2, categoria);
                // The CFOP edit is cleared and then fed real key clicks so that the edit's own
                // input handling runs; cfopShown records what it displays, which for "6.102" must
                // be "6,102".
                c->nEdit3->clear();
                QTest::keyClicks(c->nEdit3, cfop);
                cfopShown = c->nEdit3->text();
                type(c->Edit2, cst);
                type(c->nEdit5, aliquota);
                c->B_Copiar->click();
            };
            withGroup(10, [&](TF_Grupo_Icms_Detalhe *g) {
                // Rule 3 is located first so that its current grid row is the single row selected.
                QVERIFY(g->Q_Item_Grupo_Icms->locate(kItem, 3));
                selecting(g, {g->Q_Item_Grupo_Icms->currentRow()});
                g->SpeedButton2->click();
            });
        };
        // Rows are counted under group key 1; copies made through group 10's window are expected
        // to land under that key.
        const QString count =
            QStringLiteral("SELECT count(*) FROM kavro_ven.item_grupo_icms WHERE sequencial_grupo_icms = 1");
        const QString before = value(count);
        // SC with category 1 already exists in the group, so the copy is refused even under CFOP
        // 6.102 and the count stays the same.
        copying(QStringLiteral("SC"), QStringLiteral("1"), QStringLiteral("6.102"), QStringLiteral("000"),
                QStringLiteral("7"));
        QCOMPARE(lastMessage(), QStringLiteral("Item Grupo ICMS já existe! Por favor, verifique!"));
        QCOMPARE(value(count), before);
        QCOMPARE(cfopShown, QStringLiteral("6,102"));

        // An unknown CFOP: the database refuses, nothing is written.
        kernel::Messages::clearHistory();
        // MG with category 1 is free, but CFOP 9.999 is refused by the database; some message must
        // be shown and nothing written.
        copying(QStringLiteral("MG"), QStringLiteral("1"), QStringLiteral("9.999"), QStringLiteral("000"),
                QStringLiteral("7"));
        QVERIFY(!messages().isEmpty());
        QCOMPARE(value(count), before);

        kernel::Messages::clearHistory();
        // Rule 3 is given a NULL margin and marked values in four columns so that the next copy
        // shows which of them are carried over.
        db->admin(QStringLiteral("UPDATE kavro_ven.item_grupo_icms SET margem_lucro = NULL, iva_inciso = 'IV',"
                                 " observacao_consumidor_final = 'CF', regime_ricms_decreto_49113 = 1"
                                 " WHERE sequencial_item_grupo_icms = 3"));
        // Lower-case "mg" is stored as MG, which is what the check below filters on.
        copying(QStringLiteral("mg"), QStringLiteral("1"), QStringLiteral("6.102"), QStringLiteral("070"),
                QStringLiteral("7"));
        QCOMPARE(messages(), QStringList());
        // Expected "6.102/070/7/1111/0/IV/CF/0": the typed CFOP, CST and rate; all four flags 1,
        // including regime_ricms set above; the NULL margin written as 0; inciso and consumer
        // observation copied; and zero aggregated taxes, although rule 3 has one.
        QCOMPARE(value(QStringLiteral(
                     "SELECT codigo_natureza_operacao || '/' || codigo_situacao_tributaria || '/' ||"
                     " aliquota::float8 || '/' || gera_comissao || gera_contas_receber ||"
                     " gera_saida_estoque || regime_ricms_decreto_49113 || '/' || margem_lucro::float8"
                     " || '/' || iva_inciso || '/' || observacao_consumidor_final || '/' ||"
                     " (SELECT count(*) FROM kavro_ven.item_grupo_icms_imposto t"
                     "   WHERE t.sequencial_item_grupo_icms = i.sequencial_item_grupo_icms)"
                     " FROM kavro_ven.item_grupo_icms i WHERE sequencial_grupo_icms = 1 AND destino = 'MG'")),
                 QStringLiteral("6.102/070/7/1111/0/IV/CF/0"));
    }

    // Every rule of a group into another: the keys the target has are left out, the rest written once.
    void copyOfAGroupLeavesOutWhatTheTargetHas() {
        // Target group 640 gets one rule (SC, category 1, CFOP 6.101, rate 9); the source group
        // already has a rule with that state and category, so exactly one source rule should be
        // left out.
        ModuleSession session(*db);
        db->admin(
            QStringLiteral("INSERT INTO kavro_ven.grupo_icms (codigo_grupo_icms, descricao) VALUES (640, 'ALVO');"
                           "INSERT INTO kavro_ven.item_grupo_icms (sequencial_item_grupo_icms,"
                           " sequencial_grupo_icms, destino, sequencial_categoria_pedido, codigo_natureza_operacao,"
                           " codigo_situacao_tributaria, aliquota) SELECT nextval('kavro_ven.sq_item_grupo_icms'),"
                           " sequencial_grupo_icms, 'SC', 1, 6.101, '000', 9 FROM kavro_ven.grupo_icms"
                           " WHERE codigo_grupo_icms = 640"));
        // The copy function takes group keys, not codes, so the target's key is read back from the
        // table.
        const QString alvo = value(
            QStringLiteral("SELECT sequencial_grupo_icms FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 640"));
        // The source count is taken now, so it includes the MG rule copyOfARule added when slots
        // run in order.
        const int source =
            value(QStringLiteral("SELECT count(*) FROM kavro_ven.item_grupo_icms WHERE sequencial_grupo_icms = 1"))
                .toInt();
        // The function returns how many rules it wrote: all but the one already present; a second
        // run finds every key present and writes 0.
        QCOMPARE(copiaItensGrupoIcms(kernel::moduleConnection(), 1, alvo.toInt()), source - 1);
        QCOMPARE(copiaItensGrupoIcms(kernel::moduleConnection(), 1, alvo.toInt()), 0);
        // The target's own SC rule keeps rate 9, so the copy never overwrote an existing key.
        QCOMPARE(value(QStringLiteral("SELECT aliquota::float8 FROM kavro_ven.item_grupo_icms WHERE destino = 'SC'"
                                      " AND sequencial_grupo_icms = ") +
                       alvo),
                 QStringLiteral("9"));
    }

    // Each save check, in its order, with its exact message; the rule stays in edit and nothing is
    // written. Empty message: the rule saves.
    void ruleSaveChecks_data() {
        // Each row gives the configuration to set, the field values to write into rule 2, and the
        // one message expected; an empty message means the save must go through.
        QTest::addColumn<QString>("configuracao");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("message");
        // Builds a QVariantMap from name/value pairs, so each row can list only the fields it
        // changes.
        const auto m = [](std::initializer_list<std::pair<const char *, QVariant>> l) {
            QVariantMap r;
            for (const auto &[k, v] : l)
                r.insert(QString::fromLatin1(k), v);
            return r;
        };
        const QString none = QStringLiteral("utiliza_icms_st_antecipado = 0");
        const QString st = QStringLiteral("utiliza_icms_st_antecipado = 1");
        // Category 3 is inactive and 77 does not exist; these two rows come first in the table.
        QTest::newRow("inactive category")
            << none << m({{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}}) << "Atenção! Esta categoria está desativada!";
        QTest::newRow("unknown category")
            << none << m({{"SEQUENCIAL_CATEGORIA_PEDIDO", 77}}) << "Categoria não cadastrada!";
        QTest::newRow("no tax situation") << none << m({{"CODIGO_SITUACAO_TRIBUTARIA", QVariant()}})
                                          << "É necessário informar a Situação Tributária do ICMS";
        // CST 020 with the exempt-ICMS discount ticked but no discount rate.
        QTest::newRow("exempt discount without rate")
            << none << m({{"CODIGO_SITUACAO_TRIBUTARIA", "020"}, {"DESCONTA_ICMS_ISENTO", 1}})
            << "É necessário informar a Aliquota de Desconto do Icms Isento na Aba Geral! ";
        // Against the baseline rate 12: 7 is refused, 12 is accepted, so an internal destination
        // rate equal to the rate passes.
        QTest::newRow("difal below the rate")
            << none << m({{"ALIQUOTA_INTERNA_DEST_DIFAL", 7}})
            << "O valor da Alíquota Interna Destino deve ser maior que o valor da Alíquota!";
        QTest::newRow("difal equal") << none << m({{"ALIQUOTA_INTERNA_DEST_DIFAL", 12}}) << "";
        // A destination rate of 0 skips the DIFAL checks altogether, so even a reduction of 500
        // saves.
        QTest::newRow("difal zero skips")
            << none << m({{"ALIQUOTA_INTERNA_DEST_DIFAL", 0}, {"ALIQ_INT_REDUCAO_DEST_DIFAL", 500}}) << "";
        // Each DIFAL rate must lie between 0 and 100: 100.5, -1 and 101 are each refused with
        // their own field's message.
        QTest::newRow("difal above 100") << none << m({{"ALIQUOTA_INTERNA_DEST_DIFAL", 100.5}})
                                         << "O valor do campo alíquota interna destino deve ser entre 0 e 100!";
        QTest::newRow("difal reduction") << none
                                         << m({{"ALIQUOTA_INTERNA_DEST_DIFAL", 18},
                                               {"ALIQ_INT_REDUCAO_DEST_DIFAL", -1}})
                                         << "O valor do campo alíquota interna redução destino deve ser entre 0 e 100!";
        QTest::newRow("poverty fund") << none
                                      << m({{"ALIQUOTA_INTERNA_DEST_DIFAL", 18}, {"ALIQUOTA_FUNDO_POBREZA_DIFAL", 101}})
                                      << "O valor do campo alíquota fundo pobreza deve ser entre 0 e 100!";
        // With the ST-advance switch on, IVA 100 is accepted and 100.01 refused; with it off,
        // 100.01 saves.
        QTest::newRow("st advance iva 100") << st << m({{"IVA", 100}}) << "";
        QTest::newRow("st advance iva 100.01")
            << st << m({{"IVA", 100.01}})
            << "Os Campos ICMS Interno do Destino e ICMS Sobre Operação da aba Substituição Tributária Antecipada , "
               "devem ser preenchidos com valor entre 0 e 100 e o campo IVA entre 0 e 100! ";
        QTest::newRow("st advance not in use") << none << m({{"IVA", 100.01}}) << "";
        // With ST advance in use, an internal destination rate of 18 needs an operation rate above
        // 0.
        QTest::newRow("st advance operation rate") << st << m({{"ICMS_INTERNO_DESTINO", 18}, {"ICMS_OPERACAO", 0}})
                                                   << "Na aba Substituição Tributária Antecipada, se o campo \"ICMS "
                                                      "Interno do Destino\" estiver preenchido, o "
                                                      "campo \"ICMS Sobre Operação\" também deverá conter valor ! ";
        QTest::newRow("st advance payable")
            << st << m({{"GERAR_TITULO_PAGAR_ICMSST_ANT", 1}})
            << "Quando marcar o campo \"Gerar Título a Pagar\" na aba Substituição Tributária Antecipada, é necessário "
               "informar os campos: ICMS Interno do Destino e ICMS Sobre Operação! ";
        // The Simples Nacional exception needs its rate first and then its observation; a rate of
        // 12 moves the refusal on to the observation.
        QTest::newRow("simples without observation") << none
                                                     << m({{"POSSUI_EXCEC_SIMPLES_NACIONAL", 1},
                                                           {"ALIQUOTA_SIMPLES_NACIONAL", 12},
                                                           {"REDUCAO_SIMPLES_NACIONAL", 0}})
                                                     << "Informar o Observação referente a Aba Simples Nacional ! ";
        QTest::newRow("simples without rate") << none << m({{"POSSUI_EXCEC_SIMPLES_NACIONAL", 1}})
                                              << "Informar o Alíquota referente a Aba Simples Nacional ! ";
        // Document type D needs a DAE code; the baseline leaves type G and no code.
        QTest::newRow("dae without code") << none << m({{"TIPO_DOCUMENTO_ICMSST_ANTEC", "D"}})
                                          << "Para o Tipo Documento DAE o Código do DAE deve ser Informado! ";
        // Uses configuration columns init does not reset; ruleSaveChecks resets them after the
        // window closes.
        QTest::newRow("presumed-credit pages are not checked")
            << QStringLiteral("utiliza_credito_presumido = 1, plano_contas_unificado = 1")
            << m({{"GERAR_TITULO_PAGAR_RETENCAO", 1}}) << "";
    }
    // Each row writes its fields straight into the rule's dataset, bypassing the edits' exit
    // checks, so only the save's checks decide the result.
    void ruleSaveChecks() {
        QFETCH(QString, configuracao);
        QFETCH(QVariantMap, values);
        QFETCH(QString, message);
        // The configuration is written before the session and window open.
        config(configuracao);
        ModuleSession session(*db);
        // Rule 2 is reset to a fixed baseline on every row, so no row depends on what earlier rows
        // or slots saved; the rate 12 is what the DIFAL rows compare with, and 'antes' is the
        // observation a refused save must leave stored.
        db->admin(QStringLiteral(
            "UPDATE kavro_ven.item_grupo_icms SET aliquota = 12, reducao = 0,"
            " codigo_situacao_tributaria = '000', observacao = 'antes', iva = 0, icms_interno_destino = 0,"
            " icms_operacao = 0, aliquota_interna_dest_difal = 0, aliq_int_reducao_dest_difal = 0,"
            " aliquota_fundo_pobreza_difal = 0, possui_excec_simples_nacional = 0,"
            " tipo_documento_icmsst_antec = 'G' WHERE sequencial_item_grupo_icms = 2"));
        bool stillEditing = false;
        QStringList shown;
        withRule(10, 2, [&](TF_Grupo_Icms_Item *d) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                d->DataSource->setValue(it.key(), it.value());
            // 'depois' marks whether the save wrote anything: it is stored only when every check
            // passes.
            d->DataSource->setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("depois"));
            d->B_Grava->click();
            // Taken inside the body, before the window closes; a refusal must leave the window
            // open and still editing.
            stillEditing = d->isVisible() && d->DataSource->isEditing();
            shown = messages();
        });
        // Restores the two columns the last row changes, which init does not reset.
        config(QStringLiteral("utiliza_credito_presumido = 0, plano_contas_unificado = 0"));
        const QString stored = value(
            QStringLiteral("SELECT observacao FROM kavro_ven.item_grupo_icms WHERE sequencial_item_grupo_icms = 2"));
        // An empty message means no message at all and the new observation stored; otherwise
        // exactly that one message and the old observation kept.
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
            QCOMPARE(stored, QStringLiteral("depois"));
        } else {
            QCOMPARE(shown, QStringList({message}));
            QVERIFY(stillEditing);
            QCOMPARE(stored, QStringLiteral("antes"));
        }
    }

    // The DAE code is cleared on save for GNRE; the state code is stored trimmed in upper case.
    void ruleSaveClearsTheDaeCode() {
        // A rule with document type G and a DAE code; the save must drop the code.
        ModuleSession session(*db);
        withRule(10, 2, [&](TF_Grupo_Icms_Item *d) {
            d->DataSource->setValue(QStringLiteral("TIPO_DOCUMENTO_ICMSST_ANTEC"), QStringLiteral("G"));
            d->DataSource->setValue(QStringLiteral("CODIGO_DAE"), QStringLiteral("123"));
            d->B_Grava->click();
        });
        // NULL is turned into '-' by coalesce, so a cleared code reads as "-" instead of an empty
        // value.
        QCOMPARE(value(QStringLiteral("SELECT coalesce(codigo_dae, '-') FROM kavro_ven.item_grupo_icms"
                                      " WHERE sequencial_item_grupo_icms = 2")),
                 QStringLiteral("-"));
    }

    // Leaving the tax situation: an unknown one keeps the focus with its message; taxation type 2
    // zeroes and locks the rate; a CST without reduction locks it at 0; 020 offers the exempt
    // discount, whose rate follows its tick; 060 enables the ST box and the withheld-ST flag.
    void taxSituationDrivesTheGeneralPage() {
        // Each CST is typed into the same edit in turn, so every step starts from the state the
        // previous one left.
        ModuleSession session(*db);
        withRule(10, 1, [&](TF_Grupo_Icms_Item *d) {
            // An unknown CST must show its message and keep the focus in the edit.
            type(d->Situacao.edit, QStringLiteral("999"));
            QCOMPARE(lastMessage(), QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
            QVERIFY(d->Situacao.edit->hasFocus());

            // CST 040 zeroes the rate, locks its edit and offers the exempt box.
            type(d->Situacao.edit, QStringLiteral("040"));
            QCOMPARE(d->DataSource->value(QStringLiteral("ALIQUOTA")).toDouble(), 0.0);
            QVERIFY(d->DBEditAliquota->isReadOnly() || !d->DBEditAliquota->isEnabled());
            QVERIFY(d->DBCheckIcmsIsento->isEnabled());

            // CST 000 zeroes and locks the reduction, withdraws the exempt box and keeps the
            // margin closed.
            type(d->Situacao.edit, QStringLiteral("000"));
            QCOMPARE(d->DataSource->value(QStringLiteral("REDUCAO")).toDouble(), 0.0);
            QVERIFY(d->DBEditReducao->isReadOnly() || !d->DBEditReducao->isEnabled());
            QVERIFY(!d->DBCheckIcmsIsento->isEnabled());
            QVERIFY(!d->DBEditMargem->isEnabled() || d->DBEditMargem->isReadOnly());

            // With 020 the discount rate stays closed until the exempt box is ticked.
            type(d->Situacao.edit, QStringLiteral("020"));
            QVERIFY(d->DBCheckIcmsIsento->isEnabled());
            QVERIFY(!d->DBEditAliqDescIsento->isEnabled() || d->DBEditAliqDescIsento->isReadOnly());
            d->DBCheckIcmsIsento->click();
            QVERIFY(d->DBEditAliqDescIsento->isEnabled() && !d->DBEditAliqDescIsento->isReadOnly());

            // 060 opens the margin and the withheld-ST box; 010 withdraws the box again.
            type(d->Situacao.edit, QStringLiteral("060"));
            QVERIFY(d->DBEditMargem->isEnabled() && !d->DBEditMargem->isReadOnly());
            QVERIFY(d->DBCheckRetidoAnt->isEnabled());
            type(d->Situacao.edit, QStringLiteral("010"));
            QVERIFY(!d->DBCheckRetidoAnt->isEnabled());
        });
    }

    // Destination "DE": no DIFAL page, its rates 0 and the FCP type "G".
    void insideTheStateHasNoDifal() {
        // Rule 2 goes outside the state, so its DIFAL page starts visible.
        ModuleSession session(*db);
        withRule(10, 2, [&](TF_Grupo_Icms_Item *d) {
            const int difal = d->PageControl1->indexOf(d->TabDifal);
            QVERIFY(d->PageControl1->isTabVisible(difal));
            // Choosing fund type P empties the poverty-fund rate.
            d->DataSource->setValue(QStringLiteral("TIPO_FUNDO_POBREZA_DIFAL"), QStringLiteral("P"));
            QVERIFY(d->DataSource->value(QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL")).isNull());
            // Typed in lower case; it must be stored as "DE", with the DIFAL page hidden, the
            // destination rate 0 and the fund type reset to G.
            type(d->Destino.edit, QStringLiteral("de"));
            QVERIFY(!d->PageControl1->isTabVisible(difal));
            QCOMPARE(d->DataSource->value(QStringLiteral("ALIQUOTA_INTERNA_DEST_DIFAL")).toDouble(), 0.0);
            QCOMPARE(d->DataSource->value(QStringLiteral("TIPO_FUNDO_POBREZA_DIFAL")).toString(), QStringLiteral("G"));
            QCOMPARE(d->DataSource->value(QStringLiteral("DESTINO")).toString(), QStringLiteral("DE"));
        });
    }

    // The pages the configuration and the company show, and the two layouts.
    void configurationSwitchesAndLayouts() {
        // Each call of `look` overwrites every key of `seen`, so each group of checks reads only
        // the last window opened.
        ModuleSession session(*db);
        QMap<QString, bool> seen;
        // Records the visibility of the pages and controls that depend on configuration, company
        // and rule; a tab counts by isTabVisible, and the tab bar, button panel and page control
        // count by not being hidden.
        const auto look = [&](TF_Grupo_Icms_Item *d) {
            seen[QStringLiteral("st")] = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabSTAntecipada));
            seen[QStringLiteral("fundersul")] =
                d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabFundersul));
            seen[QStringLiteral("pauta")] = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabPauta));
            seen[QStringLiteral("dief")] = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabDief));
            seen[QStringLiteral("tabs")] = !d->PageControl1->tabBar()->isHidden();
            seen[QStringLiteral("buttons")] = !d->PanelPaginas->isHidden();
            seen[QStringLiteral("impostos")] = d->PageControl1->currentWidget() == d->TabImpostos;
            seen[QStringLiteral("rubro")] = d->lblSituacao->text() == QLatin1String("Rubro");
            seen[QStringLiteral("pages")] = !d->PageControl1->isHidden();
            seen[QStringLiteral("inciso")] = !d->LinhaInciso->isHidden() && d->DBEditInciso->isEnabled();
        };
        // With init's defaults: no ST-advance or Fundersul page, the price-list and DIEF pages,
        // tabs shown without the button panel, the usual situation label and no inciso line.
        withRule(10, 1, look); // inside the state, CFOP 5.101: DIEF
        QVERIFY(!seen[QStringLiteral("st")] && !seen[QStringLiteral("fundersul")] && seen[QStringLiteral("pauta")]);
        QVERIFY(seen[QStringLiteral("dief")] && seen[QStringLiteral("tabs")] && !seen[QStringLiteral("buttons")]);
        QVERIFY(!seen[QStringLiteral("rubro")] && seen[QStringLiteral("pages")] && !seen[QStringLiteral("inciso")]);

        // ST advance and Fundersul switched on, and company 1 moved to country 3 with activity
        // 'COM'; init restores both before the next slot.
        config(QStringLiteral("utiliza_icms_st_antecipado = 1, utiliza_fundersul = 1"));
        db->admin(QStringLiteral(
            "UPDATE kavro_fis.empresa SET id_pais = 3, ramo_atividade = 'COM' WHERE codigo_empresa = 1"));
        // Now the price-list and DIEF pages go, the tabs give way to the button panel, and the
        // window opens on the aggregated-taxes page.
        withRule(10, 2, look); // SC, CFOP 6.101: no DIEF
        QVERIFY(seen[QStringLiteral("st")] && seen[QStringLiteral("fundersul")] && !seen[QStringLiteral("pauta")]);
        QVERIFY(!seen[QStringLiteral("dief")] && !seen[QStringLiteral("tabs")] && seen[QStringLiteral("buttons")]);
        QVERIFY(seen[QStringLiteral("impostos")]);

        // The country code stays changed for the last check: the situation label reads "Rubro",
        // the page control is hidden and the inciso line is shown and enabled.
        config(QStringLiteral("codigo_pais_empresa = 5860"));
        withRule(10, 2, look);
        QVERIFY(seen[QStringLiteral("rubro")] && !seen[QStringLiteral("pages")] && seen[QStringLiteral("inciso")]);
    }

    // The Simples Nacional page follows its box; leaving "Retenção" works the presumed rate out
    // from the rate, its reduction and the retention, never below 0.
    void simplesNacionalPresumedRate() {
        // The Simples page is closed until its box is ticked; the presumed rate is then computed
        // by calling the retention exit directly.
        ModuleSession session(*db);
        QVariant presumido, negativo, retencao;
        bool lockedBefore = false, openAfter = false;
        withRule(10, 1, [&](TF_Grupo_Icms_Item *d) { // rate 12, reduction 41.6667
            lockedBefore = !d->DBEditRetencaoSimples->isEnabled() || d->DBEditRetencaoSimples->isReadOnly();
            d->PageControl1->setCurrentWidget(d->TabSimples);
            d->DBCheckSimples->click();
            openAfter = d->DBEditRetencaoSimples->isEnabled() && !d->DBEditRetencaoSimples->isReadOnly();
            // The presumed rate is set to 0 before each exit, so each result comes from that exit
            // alone.
            d->DataSource->setValue(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL"), 0);
            d->DataSource->setValue(QStringLiteral("RETENCAO_SIMPLES_NACIONAL"), 2);
            // Rate 12 with reduction 41.6667 gives 12 × 41.6667 / 100 = 5.00 once rounded, so
            // retention 2 leaves 12 - 5.00 - 2 = 5.
            d->RetencaoSimplesExit();
            retencao = d->DataSource->value(QStringLiteral("RETENCAO_SIMPLES_NACIONAL"));
            presumido = d->DataSource->value(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL"));
            d->DataSource->setValue(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL"), 0);
            // Retention 9 would give 12 - 5.00 - 9 = -2, which must be held at 0.
            d->DataSource->setValue(QStringLiteral("RETENCAO_SIMPLES_NACIONAL"), 9);
            d->RetencaoSimplesExit();
            negativo = d->DataSource->value(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL"));
        });
        QVERIFY(lockedBefore && openAfter);
        QCOMPARE(retencao.toDouble(), 2.0);
        QCOMPARE(presumido.toDouble(), 5.0); // 12 - 5.00 - 2
        QCOMPARE(negativo.toDouble(), 0.0);
    }

    // Aggregated taxes: a new rule is saved before its first tax; orders run 1, 2; the formulas
    // are open to administrators only.
    void aggregatedTaxesOfANewRule() {
        // The tax window appends to `orders` on each opening, so two additions must record 1 then
        // 2.
        ModuleSession session(*db);
        QList<QVariant> orders;
        bool formulaOpen = false;
        // Each tax window records the order it opened with and whether the formula can be edited,
        // then saves tax type 1 at rate 2.
        bodies[QStringLiteral("F_Grupo_Icms_Item_Imposto")] = [&](QDialog *w) {
            auto *t = static_cast<TF_Grupo_Icms_Item_Imposto *>(w);
            orders << t->DataSource->value(QStringLiteral("ORDEM"));
            formulaOpen = !t->DBMemoFormula->isReadOnly();
            type(t->DBEditTipoImposto, QStringLiteral("1"));
            type(t->DBEditAliquota, QStringLiteral("2"));
            t->B_Grava->click();
        };
        // A new rule in group 20 is filled but never saved by hand; the first "Adiciona" of the
        // taxes must save it, or the taxes would have no rule to belong to.
        withRule(20, QVariant(), [&](TF_Grupo_Icms_Item *d) {
            type(d->Natureza.edit, QStringLiteral("6.101"));
            type(d->Destino.edit, QStringLiteral("RJ"));
            type(d->Categoria.edit, QStringLiteral("1"));
            type(d->Situacao.edit, QStringLiteral("000"));
            type(d->DBEditAliquota, QStringLiteral("12"));
            d->SatImpostos->B_Adiciona->click();
            d->SatImpostos->B_Adiciona->click();
        });
        QCOMPARE(orders, QList<QVariant>({1, 2}));
        QVERIFY(formulaOpen); // "ana" is an administrator
        // The written taxes are looked up through the rule with destination RJ under group key 2;
        // both orders must have been stored.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(t.ordem::text, ',' ORDER BY t.ordem)"
                                      " FROM kavro_ven.item_grupo_icms_imposto t JOIN kavro_ven.item_grupo_icms i"
                                      "   ON i.sequencial_item_grupo_icms = t.sequencial_item_grupo_icms"
                                      " WHERE i.destino = 'RJ' AND i.sequencial_grupo_icms = 2")),
                 QStringLiteral("1,2"));
    }

    // "&Imprime": the group's rules by destination with their formatted category and situation,
    // rates, boxes and observation; the aggregated taxes only under the rule that has them.
    void printedReport() {
        // The preview's report is reached through the preview window, and its text lines are
        // copied out while the preview is open.
        ModuleSession session(*db);
        QStringList lines;
        QString title;
        bodies[QStringLiteral("F_Preview")] = [&](QDialog *w) {
            auto *r = static_cast<RelatorioGrupoIcms *>(static_cast<framework::TF_Preview *>(w)->report());
            lines = r->linhas();
            title = r->QRLabel1->text;
        };
        // Printing runs from the group window; the preview opens inside that click.
        withGroup(10, [](TF_Grupo_Icms_Detalhe *g) { g->SpeedButton1->click(); });
        QCOMPARE(title, QStringLiteral("Grupo ICMS"));
        QVERIFY(lines.size() >= 7);
        // The first lines are the group heading, then the first destination, then its rule, with
        // the reduction 41.6667 printed as 41.67 %.
        QCOMPARE(lines.value(0), QStringLiteral("Grupo ICMS: 10 - CARNES IN NATURA - SAIDAS"));
        QCOMPARE(lines.value(1), QStringLiteral("Destino: DE"));
        QCOMPARE(lines.value(2),
                 QStringLiteral("       1 - Venda mercado interno | 5.101 |      020 - Com redução de base"
                                " de cálculo | 12.00 % | 41.67 % | [X] | [X] | [X] | Redução de base"
                                " conforme RICMS/RS"));
        // Every line before "Destino: SP" must be free of the tax heading; the SP rule's line
        // follows the destination, and its taxes come under it.
        const int sp = lines.indexOf(QStringLiteral("Destino: SP"));
        QVERIFY(sp > 0);
        QVERIFY(!lines.mid(0, sp).join(u'\n').contains(QStringLiteral("Impostos Agregados")));
        QCOMPARE(lines.value(sp + 2),
                 QStringLiteral("    Impostos Agregados:  Ordem | Tipo Imposto | Nome | Aliquota"));
        QCOMPARE(lines.value(sp + 3), QStringLiteral("    1 | 1 | FECP - Fundo de Combate à Pobreza | 2.00 %"));
    }

    // Rates with letters are not taken; a negative rate is refused by the database's rule.
    void badRates() {
        // The letters are refused when typed; the negative rate passes typing, and the database
        // rejects it on save.
        ModuleSession session(*db);
        QString shown;
        withRule(10, 2, [&](TF_Grupo_Icms_Item *d) {
            // Some message must appear as soon as "1a" is typed.
            type(d->DBEditAliquota, QStringLiteral("1a"));
            QVERIFY(!messages().isEmpty());
            kernel::Messages::clearHistory();
            type(d->DBEditAliquota, QStringLiteral("-1"));
            // The window stays open after the refusal, and the stored rate is still 12 from the
            // baseline ruleSaveChecks left.
            d->B_Grava->click();
            QVERIFY(d->isVisible());
            shown = lastMessage();
        });
        QVERIFY2(shown.contains(QStringLiteral("0 e 100")), qPrintable(shown));
        QCOMPARE(value(QStringLiteral("SELECT aliquota::float8 FROM kavro_ven.item_grupo_icms"
                                      " WHERE sequencial_item_grupo_icms = 2")),
                 QStringLiteral("12"));
    }

    // Fundersul: the payable's codes open with its box; each is checked on leaving it (an unknown
    // code keeps the focus with its own message, a known one shows its description, an emptied one
    // empties it); a negative rate is refused; a stored rule shows its descriptions when opened
    // again, and clearing the box clears the five codes and their descriptions.
    void fundersulPage() {
        // Fundersul must be switched on before the session opens; init switches it off again for
        // the next slot.
        config(QStringLiteral("utiliza_fundersul = 1"));
        ModuleSession session(*db);
        // Real codes are read from the demo data: the lowest supplier, and the lowest active,
        // finance-visible account of company 1 that has no child account.
        const QString fornecedor = value(QStringLiteral("SELECT min(codigo_fornecedor) FROM kavro_mat.fornecedor"));
        const QString conta = value(QStringLiteral(
            "SELECT min(c.conta) FROM kavro_fis.conta_contabil c WHERE c.codigo_empresa = 1 AND c.ativa = 1"
            " AND c.visivel_financeiro = 1 AND NOT EXISTS (SELECT 1 FROM kavro_fis.conta_contabil f"
            "  WHERE f.codigo_conta_contabil_pai = c.codigo_conta_contabil)"));
        // Per code: its edit and label, a value to refuse with its message, and a value to accept
        // with the description the label must then show.
        struct Caso {
            const char *edit, *label;
            QString ruim, mensagem, bom, descricao;
        };
        const QList<Caso> casos = {
            {"DBEditEmpresaFundersul", "lbl_empresa_fundersul", QStringLiteral("999"),
             QStringLiteral("Empresa não encontrada. Verifique!"), QStringLiteral("1"),
             value(QStringLiteral("SELECT razao_social FROM kavro_fis.empresa WHERE codigo_empresa = 1"))},
            {"DBEditEspecieFundersul", "lbl_especie_fundersul", QStringLiteral("999"),
             QStringLiteral("Espécie não encontrada, por favor, verifique!"), QStringLiteral("2"),
             QStringLiteral("GR - GUIA DE RECOLHIMENTO")},
            {"DBEditFornecedorFundersul", "lbl_fornecedor_fundersul", QStringLiteral("999999"),
             QStringLiteral("Fornecedor não encontrado. por favor, verifique!"), fornecedor,
             value(QStringLiteral("SELECT razao_social FROM kavro_mat.fornecedor WHERE codigo_fornecedor = ") +
                   fornecedor)},
            {"DBEditContaFundersul", "lbl_conta_fundersul", QStringLiteral("999999999"),
             QStringLiteral("Conta Contábil não encontrada, por favor, verifique"), conta,
             value(QStringLiteral("SELECT descricao FROM kavro_fis.conta_contabil WHERE codigo_empresa = 1"
                                  " AND conta = '%1'")
                       .arg(conta))},
            {"DBEditObjetoFundersul", "lbl_objeto_fundersul", QStringLiteral("99999"),
             QStringLiteral("Objeto Custo não encontrado, por favor, verifique!"), QStringLiteral("10"),
             value(QStringLiteral("SELECT descricao FROM kavro_ger.objeto_custo WHERE codigo_objeto_custo = 10"))},
        };
        // An edit counts as closed when it is disabled or, for a line edit, read-only.
        const auto fechado = [](QWidget *w) {
            auto *e = qobject_cast<QLineEdit *>(w);
            return !w->isEnabled() || (e && e->isReadOnly());
        };
        QStringList recusas, descricoes, reabertos;
        QList<bool> fechadosAntes, abertos, focos, fechadosDepois;
        QString esvaziado;
        withRule(10, 2, [&](TF_Grupo_Icms_Item *d) {
            d->PageControl1->setCurrentWidget(d->TabFundersul);
            // All five codes start closed, before the payable box is ticked.
            for (const Caso &c : casos)
                fechadosAntes << fechado(child<QWidget>(d, c.edit));
            // A negative rate is refused and keeps the focus; it is the first entry in `recusas`
            // and `focos`, so both lists end with six entries.
            type(d->DBEditAliqFundersul, QStringLiteral("-1"));
            recusas << lastMessage();
            focos << d->DBEditAliqFundersul->hasFocus();
            // Typed with a comma; it is stored as 2.5.
            type(d->DBEditAliqFundersul, QStringLiteral("2,5"));
            d->DBCheckTituloFundersul->click();
            // For each code: bad value, then its message and kept focus, then a good value and its
            // description in the label.
            for (const Caso &c : casos) {
                auto *e = child<QLineEdit>(d, c.edit);
                abertos << !fechado(e);
                kernel::Messages::clearHistory();
                type(e, c.ruim);
                recusas << lastMessage();
                focos << e->hasFocus();
                type(e, c.bom);
                descricoes << child<QLabel>(d, c.label)->text();
            }
            // Emptying the cost-object code must empty its label; the code is typed again so the
            // save stores 10.
            type(d->ObjetoFundersul.edit, QString());
            esvaziado = child<QLabel>(d, "lbl_objeto_fundersul")->text();
            type(d->ObjetoFundersul.edit, QStringLiteral("10"));
            kernel::Messages::clearHistory();
            d->B_Grava->click();
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(fechadosAntes, QList<bool>(5, true));
        QCOMPARE(abertos, QList<bool>(5, true));
        QStringList esperadas{QStringLiteral("A Porcentagem da Aliquota não pode ser negativa. Verifique!")};
        QStringList bons;
        for (const Caso &c : casos) {
            esperadas << c.mensagem;
            bons << c.descricao;
        }
        QCOMPARE(recusas, esperadas);
        QCOMPARE(focos, QList<bool>(6, true));
        QCOMPARE(descricoes, bons);
        QCOMPARE(esvaziado, QString());
        // concat_ws skips NULLs, and the expected text holds all seven values: rate, flag and the
        // five codes.
        QCOMPARE(value(QStringLiteral(
                     "SELECT concat_ws('/', aliquota_fundersul::float8, gerar_titulo_pagar_fundersul,"
                     " empresa_local_fundersul, especie_fundersul, fornecedor_fundersul, conta_contabil_fundersul,"
                     " objeto_custo_fundersul) FROM kavro_ven.item_grupo_icms WHERE sequencial_item_grupo_icms = 2")),
                 QStringLiteral("2.5/1/1/2/%1/%2/10").arg(fornecedor, conta));

        // The second opening reads the labels before anything is touched, so they are shown from
        // the stored codes alone.
        withRule(10, 2, [&](TF_Grupo_Icms_Item *d) {
            for (const Caso &c : casos)
                reabertos << child<QLabel>(d, c.label)->text();
            d->PageControl1->setCurrentWidget(d->TabFundersul);
            // Unticking the box must close, empty and clear the label of every code.
            d->DBCheckTituloFundersul->click();
            for (const Caso &c : casos)
                fechadosDepois << (fechado(child<QWidget>(d, c.edit)) &&
                                   child<QLineEdit>(d, c.edit)->text().isEmpty() &&
                                   child<QLabel>(d, c.label)->text().isEmpty());
            d->B_Grava->click();
        });
        QCOMPARE(reabertos, bons);
        QCOMPARE(fechadosDepois, QList<bool>(5, true));
        // Only "0" is expected: concat_ws drops NULLs, so the flag is 0 and all five codes were
        // written as NULL.
        QCOMPARE(value(QStringLiteral(
                     "SELECT concat_ws('/', gerar_titulo_pagar_fundersul, empresa_local_fundersul, especie_fundersul,"
                     " fornecedor_fundersul, conta_contabil_fundersul, objeto_custo_fundersul)"
                     " FROM kavro_ven.item_grupo_icms WHERE sequencial_item_grupo_icms = 2")),
                 QStringLiteral("0"));
    }

    // The products the price list does not bear on: none typed, and a product of another ICMS
    // group, are refused under ".:: Advertência ::." and write nothing; a product of the rule's
    // group is stored by its key.
    void priceListProducts() {
        ModuleSession session(*db);
        // A product of group key 1 and one of any other group; IS DISTINCT FROM also takes
        // products that have no group.
        const QString doGrupo =
            value(QStringLiteral("SELECT min(codigo_produto) FROM kavro_ven.produto WHERE sequencial_grupo_icms = 1"));
        const QString deOutro = value(QStringLiteral("SELECT min(codigo_produto) FROM kavro_ven.produto"
                                                     " WHERE sequencial_grupo_icms IS DISTINCT FROM 1"));
        QVERIFY(!doGrupo.isEmpty() && !deOutro.isEmpty());
        QList<kernel::Messages::Shown> recusas;
        // One window covers three saves: empty, then the other group's product, then the rule's
        // own.
        bodies[QStringLiteral("F_GrupoIcmsItemProdutoPauta")] = [&](QDialog *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Detalhes Produtos que não incide sobre a Pauta"));
            kernel::Messages::clearHistory();
            child<QToolButton>(w, "B_Grava")->click();
            // With history cleared just before, the first entry is the empty save's refusal.
            recusas << kernel::Messages::history().value(0);
            kernel::Messages::clearHistory();
            type(w, QStringLiteral("DBEditProduto"), deOutro);
            child<QToolButton>(w, "B_Grava")->click();
            // The last entry is taken, the save's refusal, in case leaving the product edit showed
            // something first.
            recusas << kernel::Messages::history().value(kernel::Messages::history().size() - 1);
            type(w, QStringLiteral("DBEditProduto"), doGrupo);
            child<QToolButton>(w, "B_Grava")->click();
        };
        withRule(10, 1, [](TF_Grupo_Icms_Item *d) {
            d->PageControl1->setCurrentWidget(d->TabPauta);
            d->SatProdutos->B_Adiciona->click();
        });
        // Only the two refusals are gathered; both must be errors captioned ".:: Advertência ::.".
        QCOMPARE(recusas.size(), 2);
        QCOMPARE(recusas[0].text, QStringLiteral("Por favor informe um produto!"));
        QCOMPARE(recusas[1].text, QStringLiteral("O produto informado não pertence a este Grupo de Icms!"));
        for (const auto &r : recusas) {
            QCOMPARE(r.caption, QStringLiteral(".:: Advertência ::."));
            QCOMPARE(r.icon, kernel::MsgIcon::Error);
        }
        // string_agg over rule 1's products must equal the one code, so exactly the rule group's
        // product was stored.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(p.codigo_produto::text, ',')"
                                      " FROM kavro_ven.item_grupo_icms_produto_pauta pp"
                                      " JOIN kavro_ven.produto p ON p.sequencial_produto = pp.sequencial_produto"
                                      " WHERE pp.sequencial_item_grupo_icms = 1")),
                 doGrupo);
    }

    // The DIEF lists: an empty row, then code 1 alone in "Com ICMS ST", codes 2 to 4 in "Sem ICMS
    // ST"; a code the view adds beyond those is in neither. A choice is stored as its code.
    void diefLists() {
        // Code 5 is added so the lists must leave it out; ON CONFLICT keeps a rerun from failing,
        // and the row is deleted after the window closes.
        db->admin(QStringLiteral("INSERT INTO kavro_fis.op_st_dief (codigo, descricao) VALUES (5, 'Outra operação')"
                                 " ON CONFLICT DO NOTHING"));
        ModuleSession session(*db);
        // Reads every entry text of a combo, starting with the empty one.
        const auto itens = [](QComboBox *c) {
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out;
        };
        QStringList com, sem;
        withRule(10, 1, [&](TF_Grupo_Icms_Item *d) {
            com = itens(d->DBComboDief);
            sem = itens(d->DBComboDiefSem);
            // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
            // run the choice through as a click would.
            d->DBComboDiefSem->setCurrentIndex(2);
            Q_EMIT d->DBComboDiefSem->activated(2);
            d->B_Grava->click();
        });
        db->admin(QStringLiteral("DELETE FROM kavro_fis.op_st_dief WHERE codigo = 5"));
        QCOMPARE(com, (QStringList{QString(), QStringLiteral("Com ICMS ST destacado na nota fiscal")}));
        QCOMPARE(sem, (QStringList{QString(), QStringLiteral("Sem ICMS ST - substituído"),
                                   QStringLiteral("Sem ICMS ST - isento"), QStringLiteral("Sem ICMS ST - outras")}));
        // Index 2 of the "Sem" list is "isento", stored as code 3; "Com" stays NULL, shown as "-".
        QCOMPARE(value(QStringLiteral("SELECT coalesce(operacao_st_dief::text, '-') || '/' || operacao_st_dief_sem"
                                      " FROM kavro_ven.item_grupo_icms WHERE sequencial_item_grupo_icms = 1")),
                 QStringLiteral("-/3"));
    }

    // Leaving "Retenção" on its page for the next edit, as the user does, works the presumed rate
    // out: the exit runs on the focus change itself. On the way the focus leaves the destination
    // the window opened in ("DE", unchanged), which must not turn the window back to its first
    // page and take the focus from the edit being typed in.
    void retentionExitOnTheFocusChange() {
        // Unlike simplesNacionalPresumedRate, the exit is not called by hand: it must run from a
        // real focus change.
        ModuleSession session(*db);
        QVariant presumido;
        withRule(10, 1, [&](TF_Grupo_Icms_Item *d) { // rate 12, reduction 41.6667
            // The window is made active and waited for, because focus changes only happen in the
            // active window.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->PageControl1->setCurrentWidget(d->TabSimples);
            // Ticked only if needed, since clicking a ticked box would untick it and close the
            // retention edit.
            if (!d->DBCheckSimples->isChecked())
                d->DBCheckSimples->click();
            // A presumed rate of 0 leaves the result to the exit.
            d->DataSource->setValue(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL"), 0);
            QVERIFY(d->DBEditRetencaoSimples->isEnabled() && !d->DBEditRetencaoSimples->isReadOnly());
            QVERIFY(d->DBEditRetencaoSimples->isVisible());
            // The focus must still be in the retention edit after typing; the message names the
            // widget that took it.
            keyIn(d->DBEditRetencaoSimples, QStringLiteral("2"));
            QVERIFY2(d->DBEditRetencaoSimples->hasFocus(),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                            : QStringLiteral("(none)")));
            // Moving to the presumed-rate edit runs the retention exit; with rate 12 and reduction
            // 41.6667 it gives 5.
            leave(d, QStringLiteral("DBEditPresumidoSimples"));
            presumido = d->DataSource->value(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL"));
        });
        QCOMPARE(presumido.toDouble(), 5.0); // 12 - 5.00 - 2
    }
};

// Builds the application and runs every slot of TestGrupoIcms in order, with init and cleanup
// around each.
QTEST_MAIN(TestGrupoIcms)
#include "test_grupo_icms.moc"
