// Fiscal classifications (TIPI): the list in the registry catalogue with its buttons for the
// windows other registries plug in, and the classification window driven by objectName: its
// save refusals, the IPI situation that fixes the type and the rate, the PIS/COFINS situation that
// locks the rates and asks for a revenue nature, and the refused deletion of a classification
// that items use.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/registry_catalogue.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "materials/product_detail.h"
#include "shell/registry_windows.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/classificacao_fiscal.h"
#include "tax/classificacao_fiscal_detalhe.h"
#include "tax/classificacao_fiscal_regras.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace tax;

namespace {
const QString kChave = QStringLiteral("ID_CLASSIFICACAO_FISCAL");

// Reports whether a toolbar button is really shown. It does not check the button widget itself; it
// checks the QAction that ToolBar1 holds for it, because a widget placed on a QToolBar is shown or
// hidden through that action. It returns false when the button is not on ToolBar1 at all.
bool toolButtonShown(TF_Classificacao_Fiscal &list, QToolButton *b) {
    for (QAction *a : list.ToolBar1->actions())
        if (list.ToolBar1->widgetForAction(a) == b)
            return a->isVisible();
    return false;
}
} // namespace

// Test fixture for the classification list and its detail window, run against one test database.
// Before each test it empties the message history and the dialog handlers, so messages() and
// bodies only reflect the current test.
class TestClassificacaoFiscal : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Handlers keyed by a dialog's objectName; an entry runs when a dialog with that name opens.
    // Entries take effect through install(), and cleanup() resets the modal driver after every
    // test.
    Dialogs bodies;

    // Returns one value as text from a query run through the database's admin access. It is used
    // to check what the windows stored. Numbers therefore come back as strings, e.g. count(*) as
    // "12".
    QString value(const QString &sql) const { return db->adminValue(sql); }

    // Opens the classification `id` (0: a new one) and runs `body` in its window.
    void withClassification(int id, std::function<void(TF_Classificacao_Fiscal_Detalhe *)> body) {
        // The list exists only for this call. The handler set below runs while the button click is
        // being processed, so the captured results are ready when this method returns, and the
        // tests read them right after the call.
        TF_Classificacao_Fiscal list;
        list.show();
        // The handler must be registered and installed before the click that opens the detail
        // window. The static_cast relies on this objectName belonging to a
        // TF_Classificacao_Fiscal_Detalhe.
        bodies[QStringLiteral("F_Classificacao_Fiscal_Detalhe")] = [body](QDialog *d) {
            body(static_cast<TF_Classificacao_Fiscal_Detalhe *>(d));
        };
        bodies.install();
        // id 0 takes the insert path through B_Novo, so no row has to be located first.
        if (id == 0) {
            child<QToolButton>(&list, "B_Novo")->click();
            return;
        }
        // Every row is fetched before locate, as everywhere in these tests, so the search covers
        // the whole table.
        list.MainTable->fetchAll();
        // On failure QVERIFY returns from this helper. The click is then skipped and body never
        // runs, so the calling test fails on its own checks.
        QVERIFY(list.MainTable->locate(kChave, id));
        child<QToolButton>(&list, "B_Altera")->click();
    }

private Q_SLOTS:
    // A single database serves every test of the class. Rows changed by one test stay changed for
    // later ones; for example, classification 15 is edited in two tests in a row.
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("classificacao_fiscal")); }
    void cleanupTestCase() { db.reset(); }
    // After this, messages() returns only what the current test raised, and answer({}) leaves no
    // replies queued for questions.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
    }
    // Drops the modal driver so that one test's handlers cannot answer the next test's dialogs.
    void cleanup() { kernel::setModalDriver({}); }

    // The list is the catalogue's "classificacao_fiscal"; its columns; print hidden; the buttons of
    // the generation, CEST and NCM windows stand only once those are registered, and open them.
    void listAndItsCatalogueButtons() {
        ModuleSession session(*db);
        // The catalogue is filled, and then the CEST entry is removed, so the first list below is
        // built without it.
        shell::registraCadastros();
        QVERIFY(framework::hasRegistry(QStringLiteral("classificacao_fiscal")));
        framework::unregisterRegistry(QStringLiteral("classificacao_fiscal_cest"));
        {
            TF_Classificacao_Fiscal list;
            list.show();
            QCOMPARE(list.windowTitle(), QStringLiteral("Classificação Fiscal - Tabela TIPI"));
            auto *model = child<QTableView>(&list, "DBGrid1")->model();
            QStringList titles;
            for (int i = 0; i < model->columnCount(); ++i)
                titles << model->headerData(i, Qt::Horizontal).toString();
            QCOMPARE(titles,
                     QStringList({QStringLiteral("Código"), QStringLiteral("Classificação"), QStringLiteral("NCM"),
                                  QStringLiteral("Descrição"), QStringLiteral("Código CEST")}));
            QVERIFY(!toolButtonShown(list, list.B_Print));
            QVERIFY(!toolButtonShown(list, list.B_Cest));
            // The row count is compared as text, because value() returns count(*) as a string.
            list.MainTable->fetchAll();
            QCOMPARE(QString::number(list.MainTable->recordCount()),
                     value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal")));
        }
        // Counts calls to the registered factory. The factory gets the parent and returns a new
        // QDialog whose objectName is the key the bodies map uses.
        int opened = 0;
        framework::registerRegistry(QStringLiteral("classificacao_fiscal_cest"), [&opened](QWidget *parent) {
            ++opened;
            auto *d = new QDialog(parent);
            d->setObjectName(QStringLiteral("F_Cest_Stand_In"));
            return d;
        });
        TF_Classificacao_Fiscal list;
        list.show();
        // The catalogue differs from the first list's only by the CEST entry, so the button
        // appearing now shows that it depends on that registration.
        QVERIFY(toolButtonShown(list, list.B_Cest));
        QCOMPARE(list.B_Cest->text(), QStringLiteral("CEST"));
        QCOMPARE(list.B_Cest->toolTip(), QStringLiteral("Corrigir Códigos CEST Divergentes"));
        // The handler accepts at once so the click returns. opened == 1 then proves that the
        // button went through the registered factory exactly once.
        bodies[QStringLiteral("F_Cest_Stand_In")] = [](QDialog *d) { d->accept(); };
        bodies.install();
        list.B_Cest->click();
        QCOMPARE(opened, 1);
        // Unregistered again so that later tests in this process see the catalogue without it.
        framework::unregisterRegistry(QStringLiteral("classificacao_fiscal_cest"));
    }

    // The product window's classification button opens the list through the catalogue.
    void productButtonOpensTheList() {
        ModuleSession session(*db);
        shell::registraCadastros();
        const int m = materialComProduto(*db);
        ProductWindow t(m);
        QStringList abertas;
        // Records the title of each F_Classificacao_Fiscal window that opens, then closes it so
        // the click inside the product window can return.
        t.dialogs[QStringLiteral("F_Classificacao_Fiscal")] = [&](QDialog *d) {
            abertas << d->windowTitle();
            d->close();
        };
        t.altera([&](materials::TF_Material_Detalhe_Produto *w) {
            click(w, QStringLiteral("b_cad_classificacao"));
            // MB_No is queued after the click, so it answers a question raised later in the edit
            // and not one from the list.
            answer({kernel::MB_No});
        });
        // Exactly one title, the list's, shows that the button opened the list once.
        QCOMPARE(abertas, QStringList({QStringLiteral("Classificação Fiscal - Tabela TIPI")}));
    }

    // A new classification takes its key from the sequence and saves every field typed with the
    // defaults of the record.
    void newClassificationSaves() {
        ModuleSession session(*db);
        QString key;
        QStringList shown;
        withClassification(0, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            // The key is read as soon as the window opens, before anything is typed. A non-empty
            // value therefore shows that the insert already took it from the sequence.
            key = d->DataSource->field(kChave).asString();
            keyIn(d, "DBEdit2", QStringLiteral("CLS-NOVA"));
            keyIn(d, "DBEditNcm", QStringLiteral("0402.10.10"));
            // DESCRICAO and UNIDADE_TRIBUTAVEL are written straight to the dataset, not typed
            // through a control.
            d->DataSource->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Leite em pó integral"));
            keyIn(d, "DBEditCest", QStringLiteral("17.001.00"));
            keyIn(d, "DBEditInicioVigencia", QStringLiteral("01/01/2024"));
            // Equal start and end dates pass; only a start later than the end is refused (see
            // saveRefusals).
            keyIn(d, "DBEditFimVigencia", QStringLiteral("01/01/2024"));
            // Nothing here sets the taxation type, yet the stored row has type 1 for situation 50.
            type(d->SituacaoIpi.edit, QStringLiteral("50"));
            keyIn(d, "DBEditAliquotaIpi", QStringLiteral("5"));
            d->DataSource->setValue(QStringLiteral("UNIDADE_TRIBUTAVEL"), QStringLiteral("KG"));
            // Typed in lower case; the expected row stores LEITE.
            keyIn(d, "DBEditDescricaoIbge", QStringLiteral("leite"));
            d->B_Grava->click();
            shown = messages();
        });
        QCOMPARE(shown, QStringList());
        QVERIFY(!key.isEmpty());
        // In PostgreSQL, || yields NULL if any operand is NULL, so one empty column would blank
        // the whole string. The ::float8 cast prints rate 5 as "5" rather than a padded numeric.
        // The last two values, U and 0, were never typed; they are record defaults.
        QCOMPARE(value(QStringLiteral("SELECT codigo_classificacao || '|' || codigo_ncm || '|' || descricao || '|' ||"
                                      " codigo_cest || '|' || inicio_vigencia || '|' || fim_vigencia || '|' ||"
                                      " codigo_situacao_ipi || '|' || codigo_tipo_tributacao || '|' ||"
                                      " aliquota_ipi::float8 || '|' || unidade_tributavel || '|' || descricao_ibge"
                                      " || '|' || forma_calculo_difal || '|' || possui_excecao_regra_difal"
                                      " FROM kavro_fis.classificacao_fiscal WHERE id_classificacao_fiscal = ") +
                       key),
                 QStringLiteral("CLS-NOVA|0402.10.10|Leite em pó integral|17.001.00|2024-01-01|2024-01-01|50|1|5|KG|"
                                "LEITE|U|0"));
    }

    // The save refuses, first failure first, and keeps the record in edit; the accepted forms pass.
    void saveRefusals_data() {
        // Each row fills NCM, CEST and both dates on a new record. An empty message means the save
        // must succeed and add one row.
        QTest::addColumn<QString>("ncm");
        QTest::addColumn<QString>("cest");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("message");
        const QString ncmVazio = QStringLiteral("Por favor informe o código NCM da Classificação Fiscal!");
        // Per the rows below, 2 or 8 digits pass, with or without points; 3 and 9 digits are
        // refused.
        const QString ncmInvalido = QStringLiteral("Código NCM inválido, é necessário informar 8 ou 2 digitos!");
        const QString cestInvalido = QStringLiteral("Código CEST inválido, é necessário informar 7 digitos!");
        const QString datas =
            QStringLiteral("ATENÇÃO: Data de vigência inicial maior que a data de vigência final. Por favor Verifique");
        // With everything empty, only the missing-NCM refusal appears, because the first failing
        // check is the only one reported.
        QTest::newRow("no NCM") << ""
                                << ""
                                << ""
                                << "" << ncmVazio;
        QTest::newRow("3 digits") << "040"
                                  << ""
                                  << ""
                                  << "" << ncmInvalido;
        QTest::newRow("9 digits") << "040210101"
                                  << ""
                                  << ""
                                  << "" << ncmInvalido;
        QTest::newRow("chapter") << "04"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
        // Points are not counted: "0402.10.10" has 8 digits.
        QTest::newRow("points") << "0402.10.10"
                                << ""
                                << ""
                                << ""
                                << "";
        // "170010" has 6 digits and is refused; "17.001.00" has 7 digits once the points are
        // dropped, and passes.
        QTest::newRow("CEST of 6") << "04021010"
                                   << "170010"
                                   << ""
                                   << "" << cestInvalido;
        QTest::newRow("CEST with points") << "04021010"
                                          << "17.001.00"
                                          << ""
                                          << ""
                                          << "";
        // The start 02/01/2024 falls after the end 01/01/2024, so it is refused. The next row
        // shows that a start with no end passes.
        QTest::newRow("end before start") << "04021010"
                                          << ""
                                          << "02/01/2024"
                                          << "01/01/2024" << datas;
        QTest::newRow("start only") << "04021010"
                                    << ""
                                    << "02/01/2024"
                                    << ""
                                    << "";
    }
    void saveRefusals() {
        QFETCH(QString, ncm);
        QFETCH(QString, cest);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, message);
        ModuleSession session(*db);
        // Comparing the row count before and after the save tells whether a row was inserted,
        // without needing the new key.
        const QString before = value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal"));
        QStringList shown;
        bool editing = false;
        withClassification(0, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            keyIn(d, "DBEditNcm", ncm);
            keyIn(d, "DBEditCest", cest);
            keyIn(d, "DBEditInicioVigencia", inicio);
            keyIn(d, "DBEditFimVigencia", fim);
            d->B_Grava->click();
            shown = messages();
            // Read inside the handler while the window is still open. A refused save must leave
            // the dataset in edit and the window visible.
            editing = d->DataSource->isEditing() && d->isVisible();
        });
        const QString after = value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal"));
        // A passing row needs no message and exactly one new row. A refused row needs exactly its
        // one message, the record still in edit, and no new row.
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
            QCOMPARE(after.toInt(), before.toInt() + 1);
        } else {
            QCOMPARE(shown, QStringList({message}));
            QVERIFY(editing);
            QCOMPARE(after, before);
        }
    }

    // The IPI situation: an unregistered one is refused; one of a fixed type sets and locks the
    // type, and an exempt one (or one taxed at zero rate) stores the rate 0 and hides it; one of
    // free type leaves the type to the user.
    void ipiSituationFixesTypeAndRate() {
        ModuleSession session(*db);
        // Row 17 is preset to situation 50, type 1, rate 9.75. The window then opens with the rate
        // visible, and the final 0 proves the 9.75 was replaced.
        db->admin(
            QStringLiteral("UPDATE kavro_fis.classificacao_fiscal SET codigo_situacao_ipi = '50',"
                           " codigo_tipo_tributacao = 1, aliquota_ipi = 9.75 WHERE id_classificacao_fiscal = 17"));
        bool tipoLivre = true, aliquotaVisivel = true, livreDepois = false;
        QStringList shown;
        withClassification(17, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            QVERIFY(d->linhaAliquotaIpi->isVisibleTo(d));
            // 77 is not registered, so leaving the field raises the refusal that is captured next.
            type(d->SituacaoIpi.edit, QStringLiteral("77"));
            shown = messages();
            // a situation without a type leaves it to the user
            type(d->SituacaoIpi.edit, QStringLiteral("00"));
            livreDepois = d->rgTipoTributacao->isEnabled();
            // Situation 52 fixes the type at 2, disables the type group and hides the rate line.
            // The save below then stores 52/2/0.
            type(d->SituacaoIpi.edit, QStringLiteral("52"));
            tipoLivre = d->rgTipoTributacao->isEnabled();
            aliquotaVisivel = d->linhaAliquotaIpi->isVisibleTo(d);
            d->B_Grava->click();
        });
        QCOMPARE(shown, QStringList({QStringLiteral("Situação Tributária não cadastrada!")}));
        QVERIFY(!tipoLivre);
        QVERIFY(!aliquotaVisivel);
        QVERIFY(livreDepois);
        QCOMPARE(value(QStringLiteral("SELECT codigo_situacao_ipi || '/' || codigo_tipo_tributacao || '/' ||"
                                      " aliquota_ipi::float8 FROM kavro_fis.classificacao_fiscal"
                                      " WHERE id_classificacao_fiscal = 17")),
                 QStringLiteral("52/2/0"));
    }

    // A PIS/COFINS output situation taxed at zero rate locks both rates at 0 and asks for a revenue
    // nature of that situation: the save refuses without one, a nature of another situation is
    // refused on exit, the situation's own is stored. A taxed situation frees the rates and clears
    // the nature.
    void pisCofinsZeroRateLocksRatesAndAsksForNature() {
        ModuleSession session(*db);
        bool taxaLivre = true, naturezaLivre = false, taxaLivreDepois = false;
        QStringList semNatureza, deOutra;
        withClassification(15, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            // Switches to the PIS/COFINS tab before typing into its controls.
            d->PageControl1->setCurrentWidget(d->TabSheetPisCofins);
            // Output situation 06 on the legal-person panel disables the PIS rate and enables the
            // nature field.
            type(d->PisCofinsJuridica->Situacao.edit, QStringLiteral("06"));
            taxaLivre = d->PisCofinsJuridica->AliquotaPis->isEnabled();
            naturezaLivre = d->PisCofinsJuridica->Natureza.edit->isEnabled();
            // A save without a nature is refused with mensagemNatureza(). The history is cleared
            // after it so that deOutra holds only the exit refusal.
            d->B_Grava->click();
            semNatureza = messages();
            kernel::Messages::clearHistory();
            // Nature 121 belongs to another situation and is refused when the field is left.
            // Nature 105 after it is accepted.
            type(d->PisCofinsJuridica->Natureza.edit, QStringLiteral("121"));
            deOutra = messages();
            type(d->PisCofinsJuridica->Natureza.edit, QStringLiteral("105"));
            d->B_Grava->click();
        });
        QVERIFY(!taxaLivre);
        QVERIFY(naturezaLivre);
        QCOMPARE(semNatureza, QStringList({mensagemNatureza()}));
        QCOMPARE(deOutra, QStringList({QStringLiteral("Natureza Receita Não Tributada Não Cadastrada!")}));
        // The row stores the nature's id, 2, not the typed code 105; the rates read as 0/0.
        QCOMPARE(value(QStringLiteral("SELECT codigo_situacao_pis_cofins || '/' || aliquota_pis::float8 || '/' ||"
                                      " aliquota_cofins::float8 || '/' || id_natureza_receita_pis_cofins"
                                      " FROM kavro_fis.classificacao_fiscal WHERE id_classificacao_fiscal = 15")),
                 QStringLiteral("06/0/0/2"));

        // A second edit of the same row, which starts from the state the first edit saved.
        withClassification(15, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            type(d->PisCofinsJuridica->Situacao.edit, QStringLiteral("01"));
            taxaLivreDepois = d->PisCofinsJuridica->AliquotaPis->isEnabled();
            // Typed with a decimal comma.
            keyIn(d->PisCofinsJuridica->AliquotaPis, QStringLiteral("1,65"));
            d->B_Grava->click();
        });
        QVERIFY(taxaLivreDepois);
        // coalesce prints a NULL nature as '-', so "01/-" shows that situation 01 cleared the
        // nature.
        QCOMPARE(value(QStringLiteral("SELECT codigo_situacao_pis_cofins || '/' ||"
                                      " coalesce(id_natureza_receita_pis_cofins::text, '-')"
                                      " FROM kavro_fis.classificacao_fiscal WHERE id_classificacao_fiscal = 15")),
                 QStringLiteral("01/-"));
    }

    // The natural-person page names its own page in the nature's refusal; a nature that belongs to
    // another situation is refused on save even when written behind the exit's back.
    void natureOfAnotherSituationIsRefused() {
        ModuleSession session(*db);
        QStringList shown;
        QWidget *page = nullptr;
        withClassification(15, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            // Situation 09, nature code 118 and nature id 1 are written straight to the dataset,
            // skipping the field exits. Only the check on save can refuse them.
            d->DataSource->setValue(QStringLiteral("CODIGO_SITUACAO_PC_FISICA"), QStringLiteral("09"));
            d->DataSource->setValue(QStringLiteral("CODIGO_NATUREZA_RECEITA_FISICA"), QStringLiteral("118"));
            d->DataSource->setValue(QStringLiteral("ID_NATUREZA_RECEITA_PC_FISICA"), 1);
            d->B_Grava->click();
            shown = messages();
            // After the refusal, the PIS/COFINS page control shows the natural-person tab. This is
            // checked inside the handler while the window is still open.
            page = d->PageControlPisCofins->currentWidget();
            QCOMPARE(page, d->TabSheetFisica);
        });
        QCOMPARE(shown, QStringList({QStringLiteral(
                            "ATENÇÃO: O código de Natureza Receita Não Tributada não pertence a Situação Tributária "
                            "de PIS/COFINS(Consumidor Final/Pessoa Física) informada. Por favor Verifique")}));
        // After the refused save, the natural-person nature column reads '-' (NULL).
        QCOMPARE(value(QStringLiteral("SELECT coalesce(id_natureza_receita_pc_fisica::text, '-')"
                                      " FROM kavro_fis.classificacao_fiscal WHERE id_classificacao_fiscal = 15")),
                 QStringLiteral("-"));
    }

    // A classification that materials or products use is not deleted (the database refuses too);
    // an unused one goes with its rows.
    void deletionOfAClassificationInUse() {
        ModuleSession session(*db);
        // The lowest classification that any material references. An empty result means no
        // material has one, which the QVERIFY catches.
        const QString usada = value(QStringLiteral(
            "SELECT min(id_classificacao_fiscal) FROM kavro_mat.material WHERE id_classificacao_fiscal IS NOT NULL"));
        QVERIFY(!usada.isEmpty());
        TF_Classificacao_Fiscal list;
        list.show();
        list.MainTable->fetchAll();
        QVERIFY(list.MainTable->locate(kChave, usada.toInt()));
        // MB_Yes answers the deletion question. Two messages follow: the question itself, then the
        // refusal.
        answer({kernel::MB_Yes});
        child<QToolButton>(&list, "B_Exclui")->click();
        QCOMPARE(messages().size(), 2); // the question, then the refusal
        QVERIFY(messages().last().contains(QStringLiteral("não pode ser excluída")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal"
                                      " WHERE id_classificacao_fiscal = ") +
                       usada),
                 QStringLiteral("1"));
        kernel::Messages::clearHistory();
        // Inserts an unused classification 90001 with one row in classificacao_fis_sem_ipi, so the
        // deletion must also remove that dependent row.
        db->admin(QStringLiteral("INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal,"
                                 " codigo_classificacao, codigo_ncm, descricao) VALUES (90001, '99', '99', 'SEM USO');"
                                 "INSERT INTO kavro_fis.classificacao_fis_sem_ipi (codigo_cliente,"
                                 " id_classificacao_fiscal) VALUES (1001, 90001)"));
        // Reopening re-runs the list's query, so the row inserted outside the window becomes
        // visible to locate.
        list.MainTable->close();
        list.MainTable->open();
        list.MainTable->fetchAll();
        QVERIFY(list.MainTable->locate(kChave, 90001));
        answer({kernel::MB_Yes});
        child<QToolButton>(&list, "B_Exclui")->click();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal"
                                      " WHERE id_classificacao_fiscal = 90001")),
                 QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fis_sem_ipi"
                                      " WHERE id_classificacao_fiscal = 90001")),
                 QStringLiteral("0"));
    }

private:
    // The refusal text the save must show. The double space before "é" is part of the expected
    // text.
    static QString mensagemNatureza() {
        return QStringLiteral("Para Situação Tributária de PIS/Cofins de Saída \"Tributada com alíquota Zero\" ou "
                              "\"Isenta\"  é obrigatório informar a Natureza Receita Não Tributada!");
    }
};

// Builds the application and runs every private slot. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestClassificacaoFiscal)
#include "test_classificacao_fiscal.moc"
