// Product lines: the list, the line's defaults and save checks, the agent window's exit rule,
// cities and customers ("none listed means all") and the quota and storage-method rules, driven
// through the windows against the demo database.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/refusal.h"
#include "framework/registry_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/linha.h"
#include "registries/linha_save.h"
#include "shell/registry_windows.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace registries;

// Every test opens its own ModuleSession on the shared "linha" database and drives the real
// windows. Modal windows run the bodies registered in `bodies` while the click that opened them is
// still under way.
class TestLinha : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Bodies run in the windows by their objectName; a lookup without one is cancelled, a window
    // left open is closed without saving.
    Dialogs bodies;

    // Opens the line `code` (empty: a new line) in the detail window and runs `body` there.
    void withLine(const QString &code, std::function<void(TF_Linha_Detalhe *)> body) {
        // The list window lives only for this call. The detail body is registered before install,
        // and the click that opens the detail window returns only after that window has closed, so
        // the body has run by then.
        TF_Linha list;
        list.show();
        // Casts the dialog to the detail window type so the body can reach its controls.
        bodies[QStringLiteral("F_Linha_Detalhe")] = [body](QDialog *d) { body(static_cast<TF_Linha_Detalhe *>(d)); };
        bodies.install();
        if (code.isEmpty()) {
            // Empty code: the new-record button opens an empty detail window.
            child<QToolButton>(&list, "B_Novo")->click();
        } else {
            // All rows are loaded before locate, so the code is found wherever it sits in the
            // list.
            list.MainTable->fetchAll();
            QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_LINHA"), code));
            child<QToolButton>(&list, "B_Altera")->click();
        }
    }
    // The lookup dialog chooses the row whose column `column` holds `value`.
    void choose(const QString &column, const QString &value) {
        // Registers the body for the next lookup dialogs: it moves to the row whose `column`
        // equals `value` and confirms with OK. A missing row fails the test inside the dialog.
        bodies[QStringLiteral("lookup")] = [column, value](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            QVERIFY(l->Query->locate(column, value));
            l->B_OK->click();
        };
    }
    // One value from the admin connection, as a string, for comparing with what the windows wrote.
    QString value(const QString &sql) const { return db->adminValue(sql); }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("linha")); }
    void cleanupTestCase() { db.reset(); }
    // History is cleared so messages() sees only this test's boxes. Bodies are dropped so an
    // earlier test's handlers cannot answer this test's windows.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
    }
    // The modal driver is removed after each test, so no dialog handler outlives it.
    void cleanup() { kernel::setModalDriver({}); }

    // The list is registered as "linha" (the line buttons of the material and product windows).
    void listShowsTheLinesAndIsInTheCatalogue() {
        ModuleSession session(*db);
        // The catalogue is filled only when registraCadastros runs; the check then finds "linha"
        // there.
        shell::registraCadastros();
        QVERIFY(framework::hasRegistry(QStringLiteral("linha")));
        TF_Linha list;
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Linhas"));
        // Column 2 uses headerData's default role, which is DisplayRole, like the two columns
        // before it.
        auto *model = child<QTableView>(&list, "DBGrid1")->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Linha"));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Descrição"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Sigla"));
        // After loading all rows, the list's count equals the table's row count.
        list.MainTable->fetchAll();
        QCOMPARE(QString::number(list.MainTable->recordCount()),
                 value(QStringLiteral("SELECT count(*) FROM kavro_ven.linha")));
    }

    // A new line starts with its defaults, all cities and customers, the production check
    // enabled; its code goes into the shipping order; it saves with the pallet check 0.
    void newLineDefaultsAndShippingOrder() {
        ModuleSession session(*db);
        // The values are read before anything is typed, so they show the new record's defaults.
        QMap<QString, QVariant> got;
        bool todasCidades = false, todosClientes = false, producao = false;
        withLine({}, [&](TF_Linha_Detalhe *d) {
            for (const char *f : {"PERMITE_DESCONTO", "DESCONTO_TROCA", "VALIDA_PRODUCAO_EXPEDICAO", "PRODUTO_TERCEIRO",
                                  "VALIDA_PALLETIZACAO_EXPEDICAO", "HABILITA_PEPS", "PRODUTO_EXPORTACAO",
                                  "FORMA_APURACAO_COTA", "ORIGEM", "LOCAL_EMBARQUE"})
                got[QString::fromLatin1(f)] = d->DataSource->value(QString::fromLatin1(f));
            todasCidades = d->cbTodasCidades->isChecked();
            todosClientes = d->cbTodosClientes->isChecked();
            producao = d->cbVerifProdExp->isEnabled();
            keyIn(d, "DBEdit1", QStringLiteral("77"));
            keyIn(d, "DBEdit2", QStringLiteral("NOV"));
            keyIn(d, "DBEdit3", QStringLiteral("LINHA NOVA"));
            child<QToolButton>(d, "B_Grava")->click();
        });
        // Seven flags start at 0, the quota rule at "Q", the origin at "P" and the shipping place
        // at 1.
        for (const char *f : {"PERMITE_DESCONTO", "DESCONTO_TROCA", "VALIDA_PRODUCAO_EXPEDICAO", "PRODUTO_TERCEIRO",
                              "VALIDA_PALLETIZACAO_EXPEDICAO", "HABILITA_PEPS", "PRODUTO_EXPORTACAO"})
            QCOMPARE(got.value(QString::fromLatin1(f)).toInt(), 0);
        QCOMPARE(got.value(QStringLiteral("FORMA_APURACAO_COTA")).toString(), QStringLiteral("Q"));
        QCOMPARE(got.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("P"));
        QCOMPARE(got.value(QStringLiteral("LOCAL_EMBARQUE")).toInt(), 1);
        QVERIFY(todasCidades && todosClientes && producao);
        QCOMPARE(messages(kernel::MsgIcon::Error), QStringList());
        // "77/NOV/0": the shipping order took the typed code, together with the abbreviation and a
        // pallet check of 0.
        QCOMPARE(value(QStringLiteral("SELECT ordem_expedicao || '/' || sigla || '/' || valida_palletizacao_expedicao"
                                      " FROM kavro_ven.linha WHERE codigo_linha = '77'")),
                 QStringLiteral("77/NOV/0"));

        // An existing line keeps its shipping order when its code changes.
        withLine(QStringLiteral("77"), [&](TF_Linha_Detalhe *d) {
            producao = d->cbVerifProdExp->isEnabled();
            keyIn(d, "DBEdit1", QStringLiteral("78"));
            // Moving the focus off DBEdit1 runs its exit the way a tab key would before the save.
            child<QWidget>(d, "DBEdit2")->setFocus(Qt::TabFocusReason);
            child<QToolButton>(d, "B_Grava")->click();
        });
        QVERIFY(!producao);
        // The shipping order stays 77 though the code is now 78.
        QCOMPARE(value(QStringLiteral("SELECT ordem_expedicao FROM kavro_ven.linha WHERE codigo_linha = '78'")),
                 QStringLiteral("77"));
    }

    // Each save check refuses with its message, in its order, and writes nothing.
    void saveChecksRefuse_data() {
        // An empty vista or prazo is written as NULL rather than an empty string.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QString>("message");
        // The rows show the order: a missing code is reported first. The cash commitment 199 is
        // refused before the term commitment is looked at. Description is checked only after both
        // commitments pass (101 and 102 are valid). The last row leaves both commitments empty and
        // still reaches the abbreviation check, so empty commitments are not refused.
        QTest::newRow("no code") << ""
                                 << "S"
                                 << "D"
                                 << ""
                                 << ""
                                 << "É necessário informar um código para a Linha!";
        QTest::newRow("inactive cash commitment") << "91"
                                                  << "S"
                                                  << "D"
                                                  << "199"
                                                  << ""
                                                  << "Empenho a vista inexistente ou não está ativo !";
        QTest::newRow("unknown term commitment") << "91"
                                                 << "S"
                                                 << "D"
                                                 << "101"
                                                 << "98765"
                                                 << "Empenho a prazo inexistente ou não está ativo !";
        QTest::newRow("no description") << "91"
                                        << "S"
                                        << ""
                                        << "101"
                                        << "102"
                                        << "Descrição não informada! Por favor informe a Descrição";
        QTest::newRow("no abbreviation") << "91"
                                         << ""
                                         << "D"
                                         << ""
                                         << ""
                                         << "Sigla não informada! Por favor informe a Sigla";
    }
    void saveChecksRefuse() {
        QFETCH(QString, codigo);
        QFETCH(QString, sigla);
        QFETCH(QString, descricao);
        QFETCH(QString, vista);
        QFETCH(QString, prazo);
        QFETCH(QString, message);
        ModuleSession session(*db);
        // Row count before the attempt, so a partial write would show.
        const QString before = value(QStringLiteral("SELECT count(*) FROM kavro_ven.linha"));
        bool stillOpen = false;
        QStringList errors;
        withLine({}, [&](TF_Linha_Detalhe *d) {
            keyIn(d, "DBEdit1", codigo);
            keyIn(d, "DBEdit2", sigla);
            keyIn(d, "DBEdit3", descricao);
            // An empty string is turned into a null value so the commitment counts as unset.
            d->DataSource->setValue(QStringLiteral("CODIGO_EMPENHO_VISTA"),
                                    vista.isEmpty() ? QVariant() : QVariant(vista));
            d->DataSource->setValue(QStringLiteral("CODIGO_EMPENHO_PRAZO"),
                                    prazo.isEmpty() ? QVariant() : QVariant(prazo));
            child<QToolButton>(d, "B_Grava")->click();
            // A refused save leaves the detail window open.
            stillOpen = d->isVisible();
            errors = messages(kernel::MsgIcon::Error);
        });
        // Joining with "|" makes two errors read "a|b", which cannot match a single expected
        // message.
        QCOMPARE(errors.join(u'|'), message);
        QVERIFY(stillOpen);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_ven.linha")), before);
    }

    // A blocked agent is refused at the exit; an unblocked one is taken with its name, the
    // "Principal" box writes 1; the line's list is re-read when the agent window closes.
    void agentExitRuleAndMainFlag() {
        ModuleSession session(*db);
        // blockedCode starts as "x" so that a code cleared to empty is told apart from one never
        // read.
        QString blockedCode = QStringLiteral("x"), name;
        int rowsAfter = 0;
        bodies[QStringLiteral("F_Linha_Detalhe_Representante")] = [&](QDialog *a) {
            // A window opened from another one is not made active offscreen: leave the edit
            // by running its exit as the focus change does.
            auto *code = child<framework::DbEdit>(a, "DBEdit1");
            // The exit runs inside kernel::guarded, so the blocked-agent refusal becomes the
            // recorded error message instead of escaping the body.
            auto leave = [code] { kernel::guarded([code] { code->runExit(); }); };
            keyIn(a, "DBEdit1", QStringLiteral("5"));
            leave();
            // After the refusal the code edit is empty.
            blockedCode = code->text();
            keyIn(a, "DBEdit1", QStringLiteral("3"));
            leave();
            // Agent 3 is accepted and its RAZAO_SOCIAL is filled in.
            name = static_cast<TF_Linha_Detalhe_Representante *>(a)
                       ->DataSource->value(QStringLiteral("RAZAO_SOCIAL"))
                       .toString();
            // The comma is the decimal separator: "1,5" is stored as 1.50.
            keyIn(a, "DBEdit2", QStringLiteral("1,5"));
            child<QCheckBox>(a, "CheckBox1")->click();
            child<QToolButton>(a, "B_Grava")->click();
        };
        withLine(QStringLiteral("01"), [&](TF_Linha_Detalhe *d) {
            // The agent window opens and closes inside this click, so the count read next is taken
            // after the line's agent list was read again.
            child<QToolButton>(d, "SpeedButton7")->click();
            rowsAfter = d->Q_Representante->recordCount();
        });
        // The only error is the blocked agent.
        QCOMPARE(messages(kernel::MsgIcon::Error).join(u'|'), QStringLiteral("Representante Bloqueado!"));
        QCOMPARE(blockedCode, QString());
        QCOMPARE(name, QStringLiteral("PEDRO VENDAS DIRETAS"));
        QCOMPARE(rowsAfter, 3);
        // "1.50/1": the discount and the ticked "Principal" box were written for agent 3 on line
        // sequence 1.
        QCOMPARE(value(QStringLiteral("SELECT desconto || '/' || principal FROM kavro_ven.linha_representante"
                                      " WHERE sequencial_linha = 1 AND codigo_representante = 3")),
                 QStringLiteral("1.50/1"));
    }

    // Adding the first city or customer unticks "Todas Cidades" / "Todos Clientes"; deleting the
    // last one ticks it again. Each row is written at once.
    void citiesAndCustomersToggleAll_data() {
        // Each row names the add and remove buttons, the "all" box, the code the lookup picks and
        // the table that stores the rows.
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::newRow("cities") << "SpeedButton1"
                                << "SpeedButton3"
                                << "cbTodasCidades"
                                << "5002704"
                                << "kavro_ven.linha_cidade";
        QTest::newRow("customers") << "SpeedButton4"
                                   << "SpeedButton6"
                                   << "cbTodosClientes"
                                   << "1002"
                                   << "kavro_ven.linha_cliente";
    }
    void citiesAndCustomersToggleAll() {
        QFETCH(QString, add);
        QFETCH(QString, remove);
        QFETCH(QString, box);
        QFETCH(QString, code);
        QFETCH(QString, table);
        ModuleSession session(*db);
        // The add button's lookup will pick the row whose "Código" equals the row's code.
        choose(QStringLiteral("Código"), code);
        QList<bool> states;
        QString written;
        withLine(QStringLiteral("03"), [&](TF_Linha_Detalhe *d) {
            auto *all = child<QCheckBox>(d, box.toLatin1().constData());
            states << all->isChecked();
            child<QToolButton>(d, add.toLatin1().constData())->click();
            states << all->isChecked();
            // The count is read while the window is still open, so a 1 shows the row was written
            // at once, not on save.
            written =
                value(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE sequencial_linha = 3"));
            // Answers "Yes" to the delete confirmation that the remove button asks.
            answer({kernel::MB_Yes});
            child<QToolButton>(d, remove.toLatin1().constData())->click();
            states << all->isChecked();
        });
        // Ticked, unticked after the add, ticked again after the delete.
        QCOMPARE(states, (QList<bool>{true, false, true}));
        QCOMPARE(written, QStringLiteral("1"));
        QVERIFY(messages(kernel::MsgIcon::Confirmation).contains(QStringLiteral("Deseja excluir registro?")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE sequencial_linha = 3")),
                 QStringLiteral("0"));
    }

    // The quota rule enables the chosen code and empties the others; the storage method empties
    // both day counts on every change and makes them read-only for "Nenhum". A unit's description
    // comes from the code column's relation: read with the line, and filled when a code is typed.
    void quotaAndStorageRules() {
        ModuleSession session(*db);
        QVariantList quantidade, peso, descricoes;
        bool pesoEnabled = true, quantidadeEnabled = false;
        QVariantList dias;
        bool readOnlyAfterNenhum = false;
        withLine(QStringLiteral("01"), [&](TF_Linha_Detalhe *d) {
            // TabSheet4 holds the quota controls.
            d->PageControl1->setCurrentWidget(d->TabSheet4);
            quantidade << d->DataSource->value(QStringLiteral("CODIGO_UNIDADE_PESO")); // "Peso" as stored
            descricoes << d->DataSource->value(QStringLiteral("DESCRICAO_UNIDADE_PESO"));
            // Choosing Quantidade enables the quantity unit, disables the weight unit and empties
            // the weight code.
            d->AdrockDBRadioGroup1->button(0)->click(); // Quantidade
            pesoEnabled = d->UnidadePeso.edit->isEnabled();
            quantidadeEnabled = d->UnidadeQuantidade.edit->isEnabled();
            keyIn(d, "DBEdit5", QStringLiteral("CX"));
            // Leaving the radio group after typing CX fills the quantity unit's description.
            child<QWidget>(d, "AdrockDBRadioGroup1")->setFocus(Qt::TabFocusReason);
            quantidade << d->DataSource->value(QStringLiteral("CODIGO_UNIDADE_QUANTIDADE"))
                       << d->DataSource->value(QStringLiteral("CODIGO_UNIDADE_PESO"));
            descricoes << d->DataSource->value(QStringLiteral("DESCRICAO_UNIDADE_QUANTIDADE"));
            // Going back to Peso empties the quantity code.
            d->AdrockDBRadioGroup1->button(1)->click(); // Peso
            peso << d->DataSource->value(QStringLiteral("CODIGO_UNIDADE_QUANTIDADE"));

            d->PageControl1->setCurrentWidget(d->TabSheet7);
            // Any change of storage method empties both day counts; FEFO to FIFO is enough to show
            // it.
            d->dbRDArmazenagem->button(1)->click(); // FIFO, from FEFO
            dias << d->DataSource->value(QStringLiteral("DIAS_ALERTA_PEPS"))
                 << d->DataSource->value(QStringLiteral("DIAS_BLOQUEIO_PEPS"));
            // Button 0 is "Nenhum", after which both day edits are read-only.
            d->dbRDArmazenagem->button(0)->click();
            readOnlyAfterNenhum = d->edtDIAS_ALERTA_PEPS->isReadOnly() && d->edtDIAS_BLOQUEIO_PEPS->isReadOnly();
        });
        // quantidade holds KG as read, then CX typed, then the weight code after switching to
        // Quantidade.
        QCOMPARE(quantidade.value(0).toString(), QStringLiteral("KG"));
        QCOMPARE(quantidade.value(1).toString(), QStringLiteral("CX"));
        QCOMPARE(
            descricoes.value(0).toString(),
            value(QStringLiteral("SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'KG'")));
        QCOMPARE(
            descricoes.value(1).toString(),
            value(QStringLiteral("SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = 'CX'")));
        QVERIFY(!descricoes.value(0).toString().isEmpty());
        // The third entry is the emptied weight code.
        QVERIFY(quantidade.value(2).isNull());
        QVERIFY(!pesoEnabled && quantidadeEnabled);
        QVERIFY(peso.value(0).isNull());
        QVERIFY(dias.value(0).isNull() && dias.value(1).isNull());
        QVERIFY(readOnlyAfterNenhum);
    }

    // With the unified chart of accounts the commitments are account numbers: a cash account that
    // is not a leaf account is refused; a budget account with cost-object links takes only those.
    void unifiedAccountsChecks_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("message");
        // Cash commitment 101 is refused as an account. Empty cash with object 10 is refused, and
        // object 20 is accepted: only 20 is linked to account 5 by the setup.
        QTest::newRow("cash account not in the chart") << "101"
                                                       << "20"
                                                       << "Conta Contábil a vista inválida! É necessário configurá-la "
                                                          "no cadastro de Plano de Contas! ";
        QTest::newRow("cost object not linked") << ""
                                                << "10"
                                                << "Objeto de Custo não permitido para esta Conta Contábil! "
                                                   "Verificar Tabela de Rateio! ";
        QTest::newRow("linked cost object") << ""
                                            << "20"
                                            << "";
    }
    void unifiedAccountsChecks() {
        QFETCH(QString, vista);
        QFETCH(QString, objeto);
        QFETCH(QString, message);
        // ON CONFLICT DO NOTHING lets each data row run this setup again without failing.
        db->admin(QStringLiteral(
            "UPDATE kavro.config_kavro SET plano_contas_unificado = 1;"
            "INSERT INTO kavro_ger.empenho (codigo_empenho, descricao, tipo_empenho_financeiro, ativo)"
            " VALUES (110402, 'CONSUMO', 1, 1) ON CONFLICT DO NOTHING;"
            "UPDATE kavro_fis.conta_contabil SET possui_centro_custo = 1 WHERE codigo_conta_contabil = 5;"
            "INSERT INTO kavro_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)"
            " VALUES (5, 20) ON CONFLICT DO NOTHING"));
        ModuleSession session(*db);
        QStringList errors;
        QString label;
        withLine({}, [&](TF_Linha_Detalhe *d) {
            label = d->lblEmpenho->text();
            keyIn(d, "DBEdit1", QStringLiteral("95"));
            keyIn(d, "DBEdit2", QStringLiteral("S"));
            keyIn(d, "DBEdit3", QStringLiteral("D"));
            // The budget commitment is 110402, added by the setup.
            d->DataSource->setValue(QStringLiteral("CODIGO_EMPENHO"), 110402);
            d->DataSource->setValue(QStringLiteral("CODIGO_OBJETO_CUSTO"), objeto.toInt());
            d->DataSource->setValue(QStringLiteral("CODIGO_EMPENHO_VISTA"),
                                    vista.isEmpty() ? QVariant() : QVariant(vista));
            child<QToolButton>(d, "B_Grava")->click();
            errors = messages(kernel::MsgIcon::Error);
        });
        // Resetting the flag before the checks keeps a failed comparison from leaving the unified
        // chart for the tests after this one.
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET plano_contas_unificado = 0"));
        // In unified mode the commitment label reads "Conta Contábil".
        QCOMPARE(label, QStringLiteral("Conta Contábil"));
        QCOMPARE(errors.join(u'|'), message);
        // The line is saved only in the row with no expected message.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_ven.linha WHERE codigo_linha = '95'")),
                 message.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // The save rules need no window: posting the line's dataset runs them, and a refusal names
    // the field the window focuses.
    void saveRulesWithoutAWindow_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("abbreviation") << "SIGLA"
                                      << "Sigla não informada! Por favor informe a Sigla";
        QTest::newRow("term commitment") << "CODIGO_EMPENHO_PRAZO"
                                         << "Empenho a prazo inexistente ou não está ativo !";
    }
    void saveRulesWithoutAWindow() {
        QFETCH(QString, field);
        QFETCH(QString, message);
        ModuleSession session(*db);
        framework::Dataset linha;
        linha.setSql(QStringLiteral("SELECT * FROM kavro_ven.v_linha WHERE codigo_linha = '01'"));
        linha.open();
        LinhaSaveRules rules(linha, [] { return false; });
        linha.edit();
        // SIGLA is emptied; the other field gets 98765, an unknown term commitment.
        linha.setValue(field, field == QLatin1String("SIGLA") ? QVariant() : QVariant(98765));
        QString refusedField, refusedMessage;
        try {
            // post() must throw a Refusal naming the field and the message.
            linha.post();
        } catch (const framework::Refusal &refusal) {
            refusedField = refusal.field();
            refusedMessage = refusal.message();
        }
        QCOMPARE(refusedField, field);
        QCOMPARE(refusedMessage, message);
        // No message box is recorded: the refusal is thrown to the caller, not shown.
        QVERIFY(messages().isEmpty());
    }

    // The budget, cash and term lookups and the cost-object lookup offer only what the save takes:
    // with the unified chart of accounts, commitments that are leaf account numbers and the cost
    // objects linked to the budget account; otherwise every active commitment and cost object. The
    // dialogs carry the window's program tag; the unit lookup titles its description "Descricao".
    void unifiedLookupsOfferOnlyWhatTheAccountAllows_data() {
        QTest::addColumn<int>("unificado");
        QTest::addColumn<QString>("empenhos");
        QTest::addColumn<QString>("objetos");
        // Unified: only 110402 and object 20 are offered. Otherwise: all seven active commitments
        // and objects 10 to 70.
        QTest::newRow("unified") << 1 << "110402"
                                 << "20";
        QTest::newRow("commitments") << 0 << "101,102,103,104,105,1104,110402"
                                     << "10,20,30,40,50,60,70";
    }
    void unifiedLookupsOfferOnlyWhatTheAccountAllows() {
        QFETCH(int, unificado);
        QFETCH(QString, empenhos);
        QFETCH(QString, objetos);
        // 1104 is inserted too, yet the unified row offers only 110402.
        db->admin(QStringLiteral(
                      "UPDATE kavro.config_kavro SET plano_contas_unificado = %1;"
                      "INSERT INTO kavro_ger.empenho (codigo_empenho, descricao, tipo_empenho_financeiro, ativo)"
                      " VALUES (110402, 'CONSUMO', 1, 1), (1104, 'ESTOQUES', 1, 1) ON CONFLICT DO NOTHING;"
                      "UPDATE kavro_fis.conta_contabil SET possui_centro_custo = 1 WHERE codigo_conta_contabil = 5;"
                      "INSERT INTO kavro_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)"
                      " VALUES (5, 20) ON CONFLICT DO NOTHING")
                      .arg(unificado));
        ModuleSession session(*db);
        QMap<QString, QString> offered; // button -> codes offered
        QStringList statements, titles;
        withLine({}, [&](TF_Linha_Detalhe *d) {
            d->DataSource->setValue(QStringLiteral("CODIGO_EMPENHO"), 110402);
            // Quota rule "Q" enables the quantity unit, whose lookup button is the fifth in the
            // loop.
            d->DataSource->setValue(QStringLiteral("FORMA_APURACAO_COTA"), QStringLiteral("Q"));
            for (const char *name :
                 {"SpeedButton2", "SpeedButton5", "b_empenho_vista", "b_empenho_prazo", "b_und_quantidade"}) {
                // `name` is captured by value because the loop variable changes; the result lists
                // are captured by reference.
                bodies[QStringLiteral("lookup")] = [&, name](QDialog *dialog) {
                    auto *l = static_cast<framework::LookupDialog *>(dialog);
                    l->Query->fetchAll();
                    QStringList codes;
                    // The "Código" column's index is looked up by name, so the codes read do not
                    // depend on column order.
                    const int codigo = l->Query->field(QStringLiteral("Código")).index();
                    for (int r = 0; r < l->Query->recordCount(); ++r)
                        codes << l->Query->rowValue(r, codigo).toString();
                    offered[QLatin1String(name)] = codes.join(u',');
                    statements << l->Query->sql();
                    titles << l->Model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
                    // Cancelling leaves the line unchanged between lookups.
                    l->B_Cancela->click();
                };
                // install runs again after each new body.
                bodies.install();
                child<QToolButton>(d, name)->click();
            }
        });
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET plano_contas_unificado = 0"));
        QCOMPARE(offered.value(QStringLiteral("SpeedButton2")), objetos);
        for (const char *commitment : {"SpeedButton5", "b_empenho_vista", "b_empenho_prazo"})
            QCOMPARE(offered.value(QLatin1String(commitment)), empenhos);
        // Five statements, one for each button.
        QCOMPARE(statements.size(), 5);
        for (const QString &sql : statements)
            QVERIFY2(sql.startsWith(QLatin1String("SELECT /*PRG#4174*/")), qPrintable(sql));
        // The last statement is the unit lookup, whose first header is "Descricao".
        QCOMPARE(titles.last(), QStringLiteral("Descricao"));
    }
};

// Creates the application and runs every private slot as a test, with the _data slots feeding
// their rows.
QTEST_MAIN(TestLinha)
#include "test_linha.moc"
