// Fiscal benefits of the ICMS rules: the "Benefício Fiscal" page of the rule window and the benefit
// window driven by objectName (defaults, each save refusal with its exact message, the exits of the
// code fields, the retention and its presumed credit, one benefit of a kind per company and state,
// the observation's helpers), the company rule of the database, and the formula evaluator.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/grupo_icms.h"
#include "tax/grupo_icms_beneficio.h"
#include "tax/grupo_icms_beneficio_page.h"
#include "tax/grupo_icms_item.h"

#include "db/connection.h"
#include "db/error.h"

#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <libpq-fe.h>

using namespace testing;
using namespace tax;

namespace {
// Key column of a rule. It is used to locate the rule in the group's grid and to read the rule key
// that a benefit record carries.
const QString kItem = QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS");
using Beneficio = TF_Grupo_Icms_Item_BeneficioFiscal;

// Runs a statement as a login of the demo installation; the error text, empty when it passed.
QString comoUsuario(const TestDatabase &db, const QString &user, const QString &sql) {
    // Each call opens and closes its own connection as the given login, so a refused statement
    // leaves no open transaction or session state behind for the next call.
    pg_conn *c = db.connect(user);
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    // INSERT and UPDATE end with COMMAND_OK and SELECT ends with TUPLES_OK, so both count as
    // success. Any other status returns the server's error text, which the tests search for a
    // fragment.
    const QString erro = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK
                             ? QString()
                             : QString::fromUtf8(PQresultErrorMessage(r));
    // The result and the connection are released on both paths before the text is returned.
    PQclear(r);
    PQfinish(c);
    return erro;
}
} // namespace

// Each test drives the real windows through modal handlers keyed by objectName. It then checks the
// stored rows through the admin connection, which is not bound by the login's company rule.
class TestGrupoIcmsBeneficio : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Maps a dialog's objectName to the lambda that runs when that dialog opens modally. init
    // clears it so that no test inherits another test's handlers.
    Dialogs bodies;

    // Reads the first value of the query as text, so counts are compared as strings such as "0" or
    // "1".
    QString value(const QString &sql) const { return db->adminValue(sql); }
    // Number of benefit rows stored for one rule. It is read after the windows close to prove that
    // a save stored a row or that a refusal left none.
    QString count(int item) const {
        return value(QStringLiteral("SELECT count(*) FROM kavro_ven.grupo_icms_beneficio_fiscal"
                                    " WHERE sequencial_item_grupo_icms = %1")
                         .arg(item));
    }

    // Opens rule `item` of group 10 (Null: a new rule of group 20) and runs `body` in its window.
    void withRule(const QVariant &item, std::function<void(TF_Grupo_Icms_Item *)> body) {
        // The list window lives only for this call. Every nested dialog opens and closes inside
        // the click at the end, so `body` has finished when withRule returns.
        TF_Grupo_Icms list;
        list.show();
        // `body` is captured by value, so the caller's lambda stays valid while the rule window
        // runs it.
        bodies[QStringLiteral("F_Grupo_Icms_Item")] = [body](QDialog *d) {
            body(static_cast<TF_Grupo_Icms_Item *>(d));
        };
        // A Null item adds a new rule. Otherwise the grid is positioned on the rule's key before
        // Modify. A failing QVERIFY here returns only from this lambda, not from the test.
        bodies[QStringLiteral("F_Grupo_Icms_Detalhe")] = [item](QDialog *d) {
            auto *g = static_cast<TF_Grupo_Icms_Detalhe *>(d);
            if (item.isNull()) {
                g->b_adiciona->click();
                return;
            }
            QVERIFY(g->Q_Item_Grupo_Icms->locate(kItem, item));
            g->b_modifica->click();
        };
        // Installed after both handlers are set, so any handler the caller registered beforehand
        // (the benefit window, the lookups) is installed by the same call.
        bodies.install();
        // Every row is fetched before `locate`, so the group is searched among all rows.
        list.MainTable->fetchAll();
        // A Null item picks group 20 (where a new rule is added); any rule key picks group 10.
        QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_GRUPO_ICMS"), item.isNull() ? 20 : 10));
        // Opens the group detail window. Its handler opens the rule window, whose handler runs
        // `body`.
        child<QToolButton>(&list, "B_Altera")->click();
    }
    // The benefit window over rule `item` of group 10: a new benefit, or the rule's first one.
    void withBenefit(int item, bool novo, std::function<void(Beneficio *)> body) {
        // Registered before withRule, so the single install inside withRule covers all three
        // dialogs.
        bodies[QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal")] = [body](QDialog *d) {
            body(static_cast<Beneficio *>(d));
        };
        withRule(item, [novo](TF_Grupo_Icms_Item *d) {
            // `novo` picks between including a new benefit and altering the current one on the
            // rule's benefit page.
            click(d, novo ? QStringLiteral("b_inclui_beneficio") : QStringLiteral("b_altera_beneficio"));
        });
    }
    // A presumed credit of company 1 that passes every check.
    static void preenche(Beneficio *b) {
        // The company goes first because leaving its field fills the state and formula that the
        // later checks rely on.
        type(b, QStringLiteral("DBEditEmpresa"), QStringLiteral("1"));
        type(b, QStringLiteral("DBEditAliquota"), QStringLiteral("3"));
        type(b, QStringLiteral("DBEditDecreto"), QStringLiteral("Decreto 37.699/1997"));
        // Both adjustment codes and the history code are typed, so their field exits look them up
        // as a user's typing would.
        type(b, QStringLiteral("DBEditCodigoAjuste"), QStringLiteral("RS10000002"));
        type(b, QStringLiteral("DBEditCodigoAjusteApuracao"), QStringLiteral("RS020002"));
        type(b, QStringLiteral("DBEditHistorico"), QStringLiteral("1"));
        // Set directly in the dataset rather than typed. The text carries the substitution field
        // that observationHelpers looks up.
        b->DataSource->setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("Crédito presumido [DECRETO]"));
    }
    // The retention with every code registered (the presumed credit in use).
    static void preencheRetencao(Beneficio *b) {
        // Ticked before typing, because the retention fields are disabled until the check is on
        // (see newBenefitFromDefaultsToStored).
        b->DBCheckRetencao->click();
        // Leaving this rate recomputes the presumed credit rate from the rule (see
        // retentionAndPresumedCredit).
        type(b, QStringLiteral("DBEditAliquotaRetencao"), QStringLiteral("2"));
        type(b, QStringLiteral("DBEditEmpresaLocal"), QStringLiteral("1"));
        // Typed in lower case; the exit stores it upper case and resolves its key.
        type(b, QStringLiteral("DBEditEspecie"), QStringLiteral("dp"));
        type(b, QStringLiteral("DBEditFornecedor"), QStringLiteral("1"));
        type(b, QStringLiteral("DBEditConta"), QStringLiteral("110401"));
    }
    // The UPDATE has no WHERE, so every config row takes `set`. init resets both flags before each
    // test.
    void config(const QString &set) { db->admin(QStringLiteral("UPDATE kavro.config_kavro SET ") + set); }

private Q_SLOTS:
    void initTestCase() {
        // One database for the whole case, released in cleanupTestCase.
        db = std::make_unique<TestDatabase>(QStringLiteral("grupo_icms_beneficio"));
        // Accounts 9001 (inactive) and 9002 (hidden from finance) and cost object 9001 (inactive)
        // feed codeExits. Accounts 9003 (one linked object) and 9004 (two linked objects) feed
        // unifiedChartAccountRulesTheCostObject.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, ativa,"
            " visivel_financeiro) VALUES (9001, 1, '990001', 'Conta inativa', 0, 1),"
            " (9002, 1, '990002', 'Conta fora do financeiro', 1, 0);"
            "INSERT INTO kavro_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (9001, 'Inativo', 0);"
            // Accounts with a cost centre: one linked cost object, and two.
            "INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
            " possui_centro_custo) VALUES (9003, 1, '990003', 'Com um objeto', 1), (9004, 1, '990004', 'Com dois', 1);"
            "INSERT INTO kavro_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)"
            " VALUES (9003, 10), (9004, 10), (9004, 20)"));
    }
    void cleanupTestCase() { db.reset(); }
    // History is cleared so that messages() and lastMessage() see only this test.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        // Empties the queued answers to modal questions; deleteBenefit queues its own.
        answer({});
        // Each test starts with presumed credit off and the unified chart off. Tests that need
        // either one turn it on before opening a session.
        config(QStringLiteral("utiliza_credito_presumido = 0, plano_contas_unificado = 0"));
    }
    // Drops the modal driver, so nothing answers dialogs after the test ends.
    void cleanup() { kernel::setModalDriver({}); }

    // A new benefit starts as a presumed credit with every rate 0; the company brings its state and
    // the formula registered for them; saved without the assessment codes it is refused with the
    // first of them; then a rate of 100 passes and the empty ICMS cost rate is stored as 0.
    void newBenefitFromDefaultsToStored() {
        ModuleSession session(*db);
        QStringList shown;
        withBenefit(2, true, [&](Beneficio *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("Detalhes Benefício Fiscal"));
            // A new benefit defaults to the presumed credit code "CP", shown in the combo by its
            // description.
            QCOMPARE(b->DataSource->value(QStringLiteral("BENEFICIO_FISCAL")).toString(), QStringLiteral("CP"));
            QCOMPARE(b->DBComboBeneficio->currentText(), QStringLiteral("Crédito Presumido"));
            for (const char *c : {"ALIQUOTA_CREDITO_PRESUMIDO", "ALIQUOTA_CUSTO_ICMS", "ALIQUOTA_RETENCAO",
                                  "GERAR_TITULO_PAGAR_RETENCAO"})
                QCOMPARE(b->DataSource->value(QString::fromLatin1(c)).toDouble(), 0.0);
            // With retention unticked, its rate cannot be edited.
            QVERIFY(!b->DBEditAliquotaRetencao->isEnabled());
            // Leaving the company field fills the state and the formula registered for that
            // benefit and state.
            type(b, QStringLiteral("DBEditEmpresa"), QStringLiteral("1"));
            QCOMPARE(b->DataSource->value(QStringLiteral("UF")).toString(), QStringLiteral("RS"));
            QCOMPARE(b->DataSource->value(QStringLiteral("FORMULA")).toString(),
                     QStringLiteral("BASE_CALCULO * ALIQUOTA_CREDITO_PRESUMIDO / 100"));
            type(b, QStringLiteral("DBEditAliquota"), QStringLiteral("100"));
            type(b, QStringLiteral("DBEditDecreto"), QStringLiteral("Decreto 1"));
            // Refused because the document adjustment code is missing. That check runs before the
            // assessment code and history checks, so its message is the one shown.
            b->B_Grava->click();
            shown << lastMessage();
            // The refusal stored nothing.
            QCOMPARE(count(2), QStringLiteral("0"));
            preenche(b);
            // Retyped after preenche's 3. A rate of exactly 100 passes, while 100.01 is refused
            // (saveChecks).
            type(b, QStringLiteral("DBEditAliquota"), QStringLiteral("100"));
            type(b, QStringLiteral("DBEditAliquotaCusto"), QString());
            // Cleared so that a successful save leaves lastMessage() empty, giving the second,
            // empty entry in `shown`.
            kernel::Messages::clearHistory();
            b->B_Grava->click();
            shown << lastMessage();
        });
        QCOMPARE(shown,
                 QStringList({QStringLiteral("O campo Código Ajuste Doc. Fiscal da Apuração e EFD deve ser informado!"),
                              QString()}));
        // float8 casts make the numbers render as 100 and 0. The cleared cost rate proves an empty
        // value is stored as 0.
        QCOMPARE(
            value(QStringLiteral("SELECT concat_ws('|', beneficio_fiscal, codigo_empresa, uf,"
                                 " aliquota_credito_presumido::float8, aliquota_custo_icms::float8,"
                                 " id_historico_icms, observacao)"
                                 " FROM kavro_ven.grupo_icms_beneficio_fiscal WHERE sequencial_item_grupo_icms = 2")),
            QStringLiteral("CP|1|RS|100|0|1|Crédito presumido [DECRETO]"));
        // The page lists it with its company and benefit; the rates with two decimals.
        withRule(2, [](TF_Grupo_Icms_Item *d) {
            framework::Dataset *q = d->Beneficios->Q_Beneficio;
            QCOMPARE(q->recordCount(), 1);
            QCOMPARE(q->field(QStringLiteral("RAZAO_SOCIAL")).asString(),
                     QStringLiteral("Frigorífico Vale do Taquari Ltda"));
            // Display text uses a decimal comma and two places: 100 becomes "100,00".
            QCOMPARE(q->field(QStringLiteral("ALIQUOTA_CREDITO_PRESUMIDO")).displayText(), QStringLiteral("100,00"));
            QVERIFY(d->Beneficios->SatBeneficios->B_Modifica->isEnabled());
        });
        // Removed so that later tests on rule 2 start with no benefit, as saveChecks' count of "0"
        // expects.
        db->admin(
            QStringLiteral("DELETE FROM kavro_ven.grupo_icms_beneficio_fiscal WHERE sequencial_item_grupo_icms = 2"));
    }

    // Each save check refuses with its message and nothing is stored; the retention's checks only
    // with the presumed credit in use and the payable ticked.
    void saveChecks_data() {
        QTest::addColumn<bool>("retencao");
        QTest::addColumn<QStringList>("edits"); // objectName, text, objectName, text, ...
        QTest::addColumn<QString>("message");
        const auto m = [](const char *s) { return QString::fromUtf8(s); };
        // Each row breaks one field of an otherwise valid benefit, so the message shown comes from
        // that one check.
        QTest::newRow("no company") << false << QStringList{"DBEditEmpresa", ""}
                                    << m("O campo Empresa deve ser informado!");
        QTest::newRow("rate 0") << false << QStringList{"DBEditAliquota", "0"}
                                << m("O valor do campo Alíquota deve ser maior que 0(zero)!");
        QTest::newRow("rate above 100") << false << QStringList{"DBEditAliquota", "100.01"}
                                        << m("O valor do campo Alíquota não por ser maior que 100%!");
        QTest::newRow("no decree") << false << QStringList{"DBEditDecreto", ""}
                                   << m("O campo Decreto deve ser informado!");
        QTest::newRow("cost rate below 0") << false << QStringList{"DBEditAliquotaCusto", "-1"}
                                           << m("O valor do campo Alíquota Custo ICMS deve ser maior que 0 (zero)!");
        QTest::newRow("cost rate above 100") << false << QStringList{"DBEditAliquotaCusto", "101"}
                                             << m("O valor do campo Alíquota Custo ICMS não por ser maior que 100%!");
        QTest::newRow("no assessment code")
            << false << QStringList{"DBEditCodigoAjusteApuracao", ""}
            << m("O campo Código Ajuste Apuração ICMS da Apuração e EFD deve ser informado!");
        QTest::newRow("no history") << false << QStringList{"DBEditHistorico", ""}
                                    << m("O campo Histórico da Apuração e EFD deve ser informado!");
        // Retention rows set `retencao`, because these checks run only with retention ticked and
        // presumed credit in use.
        QTest::newRow("retention rate 0") << true << QStringList{"DBEditAliquotaRetencao", "0"}
                                          << m("O valor do campo Alíquota Retenção deve ser maior que zero(0)!");
        QTest::newRow("retention rate above 100")
            << true << QStringList{"DBEditAliquotaRetencao", "100.5"}
            << m("O valor do campo Alíquota Retenção não por ser maior que 100%!");
        QTest::newRow("no local company")
            << true << QStringList{"DBEditEmpresaLocal", ""} << m("O campo Empresa Local deve ser informado!");
        QTest::newRow("no species") << true << QStringList{"DBEditEspecie", ""}
                                    << m("O campo Espécie deve ser informado!");
        QTest::newRow("no supplier") << true << QStringList{"DBEditFornecedor", ""}
                                     << m("O campo Fornecedor deve ser informado!");
        // The edits are typed after preencheRetencao, so this -1 replaces the rate the retention
        // exit computed.
        QTest::newRow("negative rate with retention") << true << QStringList{"DBEditAliquota", "-1"}
                                                      << m("O valor do campo Alíquota deve ser maior que 0(zero)!");
        QTest::newRow("no account") << true << QStringList{"DBEditConta", ""}
                                    << m("O campo Conta Contábil deve ser informado!");
    }
    void saveChecks() {
        QFETCH(bool, retencao);
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        // Presumed credit is turned on before the session opens, so the retention checks apply.
        config(QStringLiteral("utiliza_credito_presumido = 1"));
        ModuleSession session(*db);
        QString shown;
        bool aberta = false;
        withBenefit(2, true, [&](Beneficio *b) {
            preenche(b);
            if (retencao)
                preencheRetencao(b);
            // Edits come in name/text pairs; a trailing name without a text is skipped by `i + 1 <
            // size`.
            for (int i = 0; i + 1 < edits.size(); i += 2)
                type(b, edits[i], edits[i + 1]);
            // Typing the edits must raise no message, so the message compared later comes from the
            // save alone.
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
            b->B_Grava->click();
            shown = lastMessage();
            // The window is still shown and still editing, proving the refusal kept the user's
            // input rather than cancelling it.
            aberta = b->isVisible() && b->DataSource->isEditing();
        });
        QCOMPARE(shown, message);
        QVERIFY(aberta);
        QCOMPARE(count(2), QStringLiteral("0"));
    }

    // The retention: ticked, its fields open; leaving its rate works the presumed credit out from
    // the rule's rate and reduction (12 less 41.6667% is 7.00, less 2 of retention); the species
    // is typed in upper case and gives its key; cleared, every retention value goes.
    void retentionAndPresumedCredit() {
        ModuleSession session(*db);
        withBenefit(1, true, [&](Beneficio *b) {
            // Rate set to 0 first, so the 5 read later can only come from the retention
            // computation.
            type(b, QStringLiteral("DBEditAliquota"), QStringLiteral("0"));
            // The local company lookup stays disabled until retention is ticked.
            QVERIFY(!b->EmpresaLocal.button->isEnabled());
            preencheRetencao(b); // ticks the payable first
            QVERIFY(b->DBEditAliquotaRetencao->isEnabled());
            QVERIFY(b->EmpresaLocal.button->isEnabled());
            // The rule's 12 reduced by 41.6667% is 12 × 0.583333 = 7.00, and 7.00 − 2 of retention
            // is 5.00.
            QCOMPARE(b->DataSource->value(QStringLiteral("ALIQUOTA_CREDITO_PRESUMIDO")).toDouble(), 5.0);
            QCOMPARE(b->DataSource->value(QStringLiteral("CODIGO_ESPECIE")).toString(), QStringLiteral("DP"));
            // Species "DP" resolves to key 1 and account 110401 to key 4.
            QCOMPARE(b->DataSource->value(QStringLiteral("ESPECIE_RETENCAO")).toInt(), 1);
            QCOMPARE(b->DataSource->value(QStringLiteral("CONTA_CONTABIL_RETENCAO")).toInt(), 4);
            // A second click unticks retention, which disables the rate and clears every retention
            // value.
            b->DBCheckRetencao->click();
            QVERIFY(!b->DBEditAliquotaRetencao->isEnabled());
            QCOMPARE(b->DataSource->value(QStringLiteral("ALIQUOTA_RETENCAO")).toDouble(), 0.0);
            for (const char *c : {"EMPRESA_LOCAL_RETENCAO", "NOME_EMPRESA", "ESPECIE_RETENCAO", "CODIGO_ESPECIE",
                                  "FORNECEDOR_RETENCAO", "CONTA", "CONTA_CONTABIL_RETENCAO", "NOME_CONTA_CONTABIL"})
                QVERIFY2(b->DataSource->value(QString::fromLatin1(c)).isNull(), c);
        });
        // The whole run raised no warning, so every code typed was accepted.
        QVERIFY(messages(kernel::MsgIcon::Warning).isEmpty());
    }

    // Unknown, inactive and refused codes: the warning, the name cleared, the exit stopped.
    void codeExits_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // `name` is empty for the inactive and refused rows, where no name field is checked.
        const auto row = [](const char *tag, const char *edit, const char *text, const char *name, const char *msg) {
            QTest::newRow(tag) << QString::fromLatin1(edit) << QString::fromUtf8(text) << QString::fromLatin1(name)
                               << QString::fromUtf8(msg);
        };
        row("company", "DBEditEmpresa", "999", "RAZAO_SOCIAL", "Empresa não cadastrada.");
        row("local company", "DBEditEmpresaLocal", "999", "NOME_EMPRESA", "Empresa Local não cadastrada.");
        row("species", "DBEditEspecie", "ZZ", "NOME_ESPECIE", "Espécie não cadastrada.");
        row("supplier", "DBEditFornecedor", "99999", "NOME_FORNECEDOR", "Fornecedor não cadastrado.");
        row("account", "DBEditConta", "999999", "NOME_CONTA_CONTABIL", "Conta Contábil não cadastrada.");
        row("inactive account", "DBEditConta", "990001", "", "Conta Desativada!!");
        row("account outside finance", "DBEditConta", "990002", "", "Conta não permitida para Financeiro!!");
        row("cost object", "DBEditObjetoCusto", "99999", "NOME_OBJ_CUSTO", "Objeto de Custo não cadastrado!");
        row("inactive cost object", "DBEditObjetoCusto", "9001", "", "Objeto de Custo não está Ativo!");
        row("history", "DBEditHistorico", "999", "HISTORICO_ICMS", "Histórico não cadastrado.");
    }
    void codeExits() {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, message);
        ModuleSession session(*db);
        withBenefit(2, true, [&](Beneficio *b) {
            // Retention ticked first, so the local company, species, supplier, account and cost
            // object fields can be typed.
            b->DBCheckRetencao->click();
            type(b, edit, text);
            // Exactly one warning per exit.
            QCOMPARE(messages(kernel::MsgIcon::Warning), QStringList{message});
            // The lookup's name field is cleared along with the warning.
            if (!name.isEmpty())
                QVERIFY(b->DataSource->value(name).isNull());
        });
    }

    // With the unified chart the account rules the cost object: one linked object is set and fixed,
    // several leave it open, an account without a cost centre clears and locks it.
    void unifiedChartAccountRulesTheCostObject() {
        // Unified chart on, so the account decides the cost object.
        config(QStringLiteral("plano_contas_unificado = 1"));
        ModuleSession session(*db);
        QList<QPair<QVariant, bool>> seen;
        withBenefit(2, true, [&](Beneficio *b) {
            b->DBCheckRetencao->click();
            // Read in order, so each reading follows the previous account's effect. 990003 has one
            // linked object, 990004 has two, and 110401 has no cost centre.
            for (const char *conta : {"990003", "990004", "110401"}) {
                type(b, QStringLiteral("DBEditConta"), QString::fromLatin1(conta));
                const QVariant objeto = b->DataSource->value(QStringLiteral("OBJETO_CUSTO_RETENCAO"));
                // A null value is mapped to an invalid QVariant, so the comparison does not depend
                // on the null's type.
                seen << qMakePair(objeto.isNull() ? QVariant() : objeto, b->ObjetoCusto.button->isEnabled());
            }
        });
        QCOMPARE(seen,
                 (QList<QPair<QVariant, bool>>{{QVariant(10), false}, {QVariant(10), true}, {QVariant(), false}}));
    }

    // Letters in a rate are refused as they are typed; the rate keeps its value.
    void lettersInARate() {
        ModuleSession session(*db);
        withBenefit(2, true, [&](Beneficio *b) {
            type(b, QStringLiteral("DBEditAliquota"), QStringLiteral("3"));
            // "3a" raises a message while typing, and the stored rate stays at 3.
            type(b, QStringLiteral("DBEditAliquota"), QStringLiteral("3a"));
            QVERIFY(!messages().isEmpty());
            QCOMPARE(b->DataSource->value(QStringLiteral("ALIQUOTA_CREDITO_PRESUMIDO")).toDouble(), 3.0);
        });
    }

    // A second presumed credit for company 1 in RS on rule 1: warned when the company is left,
    // refused by the save with the rule's operation nature, the benefit, the company and the state.
    void secondBenefitOfAKindIsRefused() {
        ModuleSession session(*db);
        // The operation nature's name is read from the database, so the expected message follows
        // whatever is stored.
        const QString expected =
            QStringLiteral("Atenção! Para o Grupo Icms \"") +
            value(
                QStringLiteral("SELECT nome FROM kavro_mat.natureza_operacao WHERE codigo_natureza_operacao = 5.101")) +
            QStringLiteral("\", já existe Benefício Fiscal do \"Crédito Presumido\" cadastado para Empresa "
                           "\"Frigorífico Vale do Taquari Ltda\" e UF \"RS\".");
        QStringList shown;
        // Rule 1 already holds a presumed credit for the same company and state, as the count of 1
        // after the refusal shows.
        withBenefit(1, true, [&](Beneficio *b) {
            preenche(b);
            // Collects the warning raised when preenche leaves the company field.
            shown << messages();
            // Cleared so that the save's refusal is read on its own.
            kernel::Messages::clearHistory();
            b->B_Grava->click();
            shown << lastMessage();
        });
        QCOMPARE(shown, QStringList({expected, expected}));
        QCOMPARE(count(1), QStringLiteral("1"));
    }

    // A stored benefit keeps its benefit and company; its other values change.
    void storedBenefitKeepsBenefitAndCompany() {
        ModuleSession session(*db);
        withBenefit(1, false, [&](Beneficio *b) {
            // On a stored benefit the benefit kind and the company cannot be changed: the combo is
            // disabled and the company edit is disabled or read-only.
            QVERIFY(!b->DBComboBeneficio->isEnabled());
            QVERIFY(!b->Empresa.edit->isEnabled() || b->Empresa.edit->isReadOnly());
            QVERIFY(!b->Empresa.button->isEnabled());
            type(b, QStringLiteral("DBEditDecreto"), QStringLiteral("Decreto 52.000/2014"));
            // Only the decree changes, and the admin query below confirms it was stored on benefit
            // 1.
            b->B_Grava->click();
        });
        QCOMPARE(value(QStringLiteral("SELECT decreto FROM kavro_ven.grupo_icms_beneficio_fiscal"
                                      " WHERE id_grupo_icms_beneficio_fiscal = 1")),
                 QStringLiteral("Decreto 52.000/2014"));
    }

    // The earlier observations of the same benefit replace the whole text; a substitution field
    // goes in at the caret.
    void observationHelpers() {
        ModuleSession session(*db);
        // The stored observation of benefit 1, which the earlier-observations window is expected
        // to hand back.
        const QString anterior = value(QStringLiteral(
            "SELECT observacao FROM kavro_ven.grupo_icms_beneficio_fiscal WHERE id_grupo_icms_beneficio_fiscal = 1"));
        int listed = -1;
        QString caption;
        // Records the window's caption and row count, then returns, which copies the observation
        // into the benefit.
        bodies[QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais")] = [&](QDialog *d) {
            auto *w = static_cast<TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais *>(d);
            caption = w->windowTitle();
            listed = w->Q_Observacoes->recordCount();
            w->b_retornar->click();
        };
        // The substitution-field lookup: it picks "[DECRETO]" and confirms.
        bodies[QStringLiteral("lookup")] = [](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            QVERIFY(l->Query->locate(QStringLiteral("Campo"), QStringLiteral("[DECRETO]")));
            l->B_OK->click();
        };
        QString depois, inserido;
        withBenefit(2, true, [&](Beneficio *b) {
            // This text is replaced entirely, not appended to.
            b->DataSource->setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("Texto antigo"));
            click(b, QStringLiteral("b_observacoes_anteriores"));
            depois = b->DataSource->value(QStringLiteral("OBSERVACAO")).toString();
            // "AB" with the caret at position 1, so the field must land between A and B.
            b->DataSource->setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("AB"));
            QTextCursor cursor = b->DBMemoObservacao->textCursor();
            cursor.setPosition(1);
            b->DBMemoObservacao->setTextCursor(cursor);
            click(b, QStringLiteral("b_campos_substituicao"));
            inserido = b->DataSource->value(QStringLiteral("OBSERVACAO")).toString();
        });
        QCOMPARE(caption, QStringLiteral("Detalhes Benefício Fiscal Observações Anteriores"));
        QCOMPARE(listed, 1);
        QCOMPARE(depois, anterior);
        // Inserted at the caret: "A" + "[DECRETO]" + "B".
        QCOMPARE(inserido, QStringLiteral("A[DECRETO]B"));
    }

    // A rule still being inserted is saved before its first benefit, which takes its key.
    void newRuleIsSavedBeforeItsFirstBenefit() {
        ModuleSession session(*db);
        QVariant chave;
        // The handler only reads the key the new benefit took from its rule.
        bodies[QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal")] = [&](QDialog *d) {
            chave = static_cast<Beneficio *>(d)->DataSource->value(kItem);
        };
        // Null opens a new rule of group 20.
        withRule(QVariant(), [](TF_Grupo_Icms_Item *d) {
            type(d->Natureza.edit, QStringLiteral("6.101"));
            type(d->Destino.edit, QStringLiteral("MG"));
            type(d->Categoria.edit, QStringLiteral("1"));
            type(d->Situacao.edit, QStringLiteral("000"));
            type(d->DBEditAliquota, QStringLiteral("12"));
            // Including a benefit on an unsaved rule saves the rule first. The benefit therefore
            // gets a non-null key whose stored rule has destination MG.
            click(d, QStringLiteral("b_inclui_beneficio"));
        });
        QVERIFY(!chave.isNull());
        QCOMPARE(
            value(QStringLiteral("SELECT destino FROM kavro_ven.item_grupo_icms WHERE sequencial_item_grupo_icms = ") +
                  chave.toString()),
            QStringLiteral("MG"));
    }

    // "Exclui Benefício Fiscal" deletes the current benefit once confirmed.
    void deleteBenefit() {
        // Inserted through admin, with company 2, on rule 3, so the window has exactly one benefit
        // to delete.
        db->admin(
            QStringLiteral("INSERT INTO kavro_ven.grupo_icms_beneficio_fiscal (id_grupo_icms_beneficio_fiscal, "
                           "sequencial_item_grupo_icms,"
                           " beneficio_fiscal, codigo_empresa, uf, aliquota_credito_presumido, decreto)"
                           " VALUES (nextval('kavro_ven.sq_grupo_icms_beneficio_fiscal'), 3, 'CP', 2, 'PR', 1, 'D')"));
        ModuleSession session(*db);
        // Queues "Yes" for the delete confirmation; without it the queue from init is empty.
        answer({kernel::MB_Yes});
        withRule(3, [](TF_Grupo_Icms_Item *d) { click(d, QStringLiteral("b_exclui_beneficio")); });
        // Confirmed, so rule 3 has no benefit left.
        QCOMPARE(count(3), QStringLiteral("0"));
    }

    // The database itself refuses a benefit of a company the login may not use: diego uses only
    // company 2.
    void companyTheLoginMayNotUseIsRefused() {
        // `%1` is the company. Only the company changes between the refused and the accepted
        // insert.
        const QString insere =
            QStringLiteral("INSERT INTO kavro_ven.grupo_icms_beneficio_fiscal (id_grupo_icms_beneficio_fiscal, "
                           "sequencial_item_grupo_icms,"
                           " beneficio_fiscal, codigo_empresa, uf, aliquota_credito_presumido, decreto)"
                           " VALUES (nextval('kavro_ven.sq_grupo_icms_beneficio_fiscal'), 4, 'CP', %1, 'RS', 1, 'D')");
        const QString refused = insere.arg(1);
        // The login may use only company 2, so company 1 is refused by the database with a message
        // containing "não é permitida".
        QVERIFY(comoUsuario(*db, QStringLiteral("diego"), refused).contains(QStringLiteral("não é permitida")));
        // An update of an existing benefit is refused with the same message, so the rule covers
        // updates as well as inserts.
        QVERIFY(comoUsuario(*db, QStringLiteral("diego"),
                            QStringLiteral("UPDATE kavro_ven.grupo_icms_beneficio_fiscal SET decreto = 'X'"
                                           " WHERE id_grupo_icms_beneficio_fiscal = 1"))
                    .contains(QStringLiteral("não é permitida")));
        // Company 2 passes with no error and the row is stored on rule 4.
        QCOMPARE(comoUsuario(*db, QStringLiteral("diego"), insere.arg(2)), QString());
        QCOMPARE(count(4), QStringLiteral("1"));
        // Nor can a login write a formula or evaluate one into a statement.
        QVERIFY(!comoUsuario(*db, QStringLiteral("diego"),
                             QStringLiteral("INSERT INTO kavro_ven.formula_beneficio_fiscal VALUES ('CP', 'SC', '1')"))
                     .isEmpty());
    }

    // The evaluator reads numbers, the registered variables, the four operations and parentheses;
    // anything else is refused with the reason, never run.
    void formulaEvaluator_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("valores");
        QTest::addColumn<QString>("expected"); // the result, or a part of the refusal
        // `valores` is a JSON object of variable values, passed as jsonb.
        const auto row = [](const char *tag, const char *f, const char *v, const char *e) {
            QTest::newRow(tag) << QString::fromUtf8(f) << QString::fromUtf8(v) << QString::fromUtf8(e);
        };
        // Multiplication binds tighter: 1 + 6 = 7.
        row("precedence", "1 + 2 * 3", "{}", "7");
        row("parentheses", "(1 + 2) * 3", "{}", "9");
        // Left-associative: (8 − 3) − 2 = 3, not 8 − 1 = 7.
        row("left to right", "8 - 3 - 2", "{}", "3");
        // (16 / 4) / 2 = 2, not 16 / 2 = 8.
        row("division chain", "16 / 4 / 2", "{}", "2");
        // Unary minus applies to a number and to a parenthesis: −2 × −3 = 6.
        row("signs", "-2 * -(1 + 2)", "{}", "6");
        // A decimal comma is read as a point: 2.5 × 2 = 5.
        row("decimal comma", "2,5 * 2", "{}", "5");
        // Names match in any case, in the formula and in the JSON keys: 1000 × 3 / 100 = 30.
        row("variables any case", "base_calculo * ALIQUOTA_CREDITO_PRESUMIDO / 100",
            "{\"BASE_CALCULO\": 1000, \"aliquota_credito_presumido\": 3}", "30");
        // Refused at the ";" character, so the DELETE is never run; the final check of this test
        // confirms the row survives.
        row("statement text", "1; DELETE FROM kavro_ven.beneficio_fiscal", "{}", "caractere \";\" não permitido");
        row("unknown variable", "SALDO + 1", "{}", "variável \"SALDO\" desconhecida");
        // A function name is read as an unknown variable.
        row("function call", "pg_sleep(1)", "{}", "variável \"pg_sleep\" desconhecida");
        row("open parenthesis", "(1 + 2", "{}", "parêntese \"(\" sem o \")\"");
        row("close parenthesis", "1 + 2)", "{}", "parêntese \")\" sem o \"(\"");
        row("two values", "1 2", "{}", "falta um operador antes de \"2\"");
        row("dangling operator", "1 *", "{}", "termina sem um valor");
        row("empty", "  ", "{}", "a fórmula está vazia");
        row("division by zero", "VALOR_ICMS / (2 - 2)", "{\"VALOR_ICMS\": 1}", "divisão por zero");
        // A text value is refused even when the variable is known.
        row("text value", "VALOR_ICMS * 2", "{\"VALOR_ICMS\": \"1; SELECT 1\"}", "não tem valor numérico");
        row("missing value", "VALOR_ICMS * 2", "{}", "não tem valor numérico");
    }
    void formulaEvaluator() {
        QFETCH(QString, formula);
        QFETCH(QString, valores);
        QFETCH(QString, expected);
        ModuleSession session(*db);
        QString got;
        // Numeric rows end in the QCOMPARE. Refused rows raise db::Error and must carry both the
        // fixed prefix and the row's fragment.
        try {
            const db::Result r = kernel::moduleConnection().exec(
                QStringLiteral("SELECT kavro_ven.pkg_grupo_icms_beneficiofiscal__avalia_formula("
                               "CAST(:formula AS text), CAST(:valores AS jsonb))::float8"),
                {{QStringLiteral("formula"), formula}, {QStringLiteral("valores"), valores}});
            // float8 rendered as text, so 7.0 compares as "7".
            got = r.value(0, 0).toString();
            QCOMPARE(got, expected);
        } catch (const db::Error &e) {
            got = QString::fromUtf8(e.what());
            QVERIFY2(got.contains(QStringLiteral("Fórmula do Benefício Fiscal inválida: ")) && got.contains(expected),
                     qPrintable(got));
        }
        // After every row the CP benefit row still exists, so no refused formula ran as a
        // statement.
        QCOMPARE(value(QStringLiteral(
                     "SELECT count(*) FROM kavro_ven.beneficio_fiscal WHERE codigo_beneficio_fiscal = 'CP'")),
                 QStringLiteral("1"));
    }

    // A formula that cannot be evaluated is not stored; the benefit's formula is read by state.
    void formulaOfABenefit() {
        // The formula table itself refuses a formula that cannot be evaluated, reporting the
        // evaluator's reason.
        const QString erro = comoUsuario(*db, QString(),
                                         QStringLiteral("INSERT INTO kavro_ven.formula_beneficio_fiscal VALUES"
                                                        " ('CP', 'SC', 'BASE_CALCULO * (ALIQUOTA_ICMS')"));
        QVERIFY2(erro.contains(QStringLiteral("parêntese \"(\" sem o \")\"")), qPrintable(erro));
        // Nothing was stored for SC.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_ven.formula_beneficio_fiscal WHERE uf = 'SC'")),
                 QStringLiteral("0"));
        ModuleSession session(*db);
        // The state is matched in any case: 'rs' finds the RS formula, while SC has none and gives
        // NULL.
        const db::Result r = kernel::moduleConnection().exec(
            QStringLiteral("SELECT kavro_ven.pkg_grupo_icms_beneficiofiscal__formula_beneficio('CP', 'rs', 'S'),"
                           "       kavro_ven.pkg_grupo_icms_beneficiofiscal__formula_beneficio('CP', 'SC', 'N')"));
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("BASE_CALCULO * ALIQUOTA_CREDITO_PRESUMIDO / 100"));
        QVERIFY(r.isNull(0, 1));
    }
};

// Runs initTestCase, then each slot between init and cleanup, then cleanupTestCase.
QTEST_MAIN(TestGrupoIcmsBeneficio)
#include "test_grupo_icms_beneficio.moc"
