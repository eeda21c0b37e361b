// The rows that vary a fiscal classification, driven through the classification window: IPI by
// CFOP (the whole observation survives a change), PIS/COFINS by CFOP for both kinds of buyer and
// by customer, the customers with IPI suspension and the poverty-fund rates per state; the rows of
// a classification never saved, which saves it first.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/satellite.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/classificacao_fiscal.h"
#include "tax/classificacao_fiscal_cfop.h"
#include "tax/classificacao_fiscal_cliente.h"
#include "tax/classificacao_fiscal_detalhe.h"
#include "tax/classificacao_fiscal_fcp_page.h"
#include "tax/classificacao_fiscal_regras.h"

#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace tax;

namespace {
const QString kChave = QStringLiteral("ID_CLASSIFICACAO_FISCAL");
}

// Fixture for the row windows opened from the classification detail. init() strips classification
// 20 of every variation row before each test, so each test starts with none.
class TestClassificacaoFiscalVariacoes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    Dialogs bodies;

    QString value(const QString &sql) const { return db->adminValue(sql); }

    // Same as in the main classification test: id 0 opens a new record through B_Novo, any other
    // id is located and opened for edit, and body runs in the detail window.
    void withClassification(int id, std::function<void(TF_Classificacao_Fiscal_Detalhe *)> body) {
        TF_Classificacao_Fiscal list;
        list.show();
        bodies[QStringLiteral("F_Classificacao_Fiscal_Detalhe")] = [body](QDialog *d) {
            body(static_cast<TF_Classificacao_Fiscal_Detalhe *>(d));
        };
        bodies.install();
        if (id == 0) {
            child<QToolButton>(&list, "B_Novo")->click();
            return;
        }
        list.MainTable->fetchAll();
        QVERIFY(list.MainTable->locate(kChave, id));
        child<QToolButton>(&list, "B_Altera")->click();
    }
    // Runs `body` in the row window `name` the next time it opens.
    template <class W> void inRow(const char *name, std::function<void(W *)> body) {
        // Only stores the handler; it takes effect at the install() inside withClassification.
        // inRow must therefore be called before that. The cast relies on the objectName belonging
        // to type W.
        bodies[QString::fromLatin1(name)] = [body](QDialog *d) { body(static_cast<W *>(d)); };
    }
    // Deletes classification 20's rows from the six variation tables; the classification row
    // itself stays.
    void fresh() {
        db->admin(
            QStringLiteral("DELETE FROM kavro_fis.classificacao_fiscal_cfop WHERE id_classificacao_fiscal = 20;"
                           "DELETE FROM kavro_fis.classificacao_fiscal_pc WHERE id_classificacao_fiscal = 20;"
                           "DELETE FROM kavro_fis.classificacao_fiscal_pc_fisica WHERE id_classificacao_fiscal = 20;"
                           "DELETE FROM kavro_fis.classificacao_fiscal_cliente WHERE id_classificacao_fiscal = 20;"
                           "DELETE FROM kavro_fis.classificacao_fiscal_fcp WHERE id_classificacao_fiscal = 20;"
                           "DELETE FROM kavro_fis.classificacao_fis_sem_ipi WHERE id_classificacao_fiscal = 20"));
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("classificacao_fiscal_variacoes")); }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
        // Runs after the handlers are cleared, so each test starts with classification 20 having
        // no variation rows.
        fresh();
    }
    void cleanup() { kernel::setModalDriver({}); }

    // An IPI row: an unknown CFOP is refused on exit; an exempt type stores rate 0 whatever was
    // typed; a second row of the same CFOP is refused.
    void ipiByCfop() {
        ModuleSession session(*db);
        QStringList cfopDesconhecida, repetida;
        inRow<TF_Classificacao_Fiscal_Detalhe_IPI_CFOP>("F_Classificacao_Fiscal_Detalhe_IPI_CFOP", [&](auto *w) {
            // CFOP 9.999 is unknown, so leaving the field raises the refusal captured next.
            type(w->Cfop.edit, QStringLiteral("9.999"));
            cfopDesconhecida = messages();
            type(w->Cfop.edit, QStringLiteral("7.101"));
            type(w->Situacao.edit, QStringLiteral("00"));
            // The type goes 1, then rate 8 is typed, then the type goes to 2. The rate line hides,
            // and the stored rate is 0 even though 8 was typed.
            w->DataSource->setValue(QStringLiteral("TIPO_TRIBUTACAO_IPI"), 1);
            keyIn(w->edAliquota, QStringLiteral("8"));
            w->DataSource->setValue(QStringLiteral("TIPO_TRIBUTACAO_IPI"), 2);
            QVERIFY(!w->linhaAliquota->isVisibleTo(w));
            w->B_Grava->click();
        });
        // Adiciona opens the IPI/CFOP row window from inside the detail window, where the handler
        // above runs.
        withClassification(20, [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatIpiCfop->B_Adiciona->click(); });
        QCOMPARE(cfopDesconhecida, QStringList({QStringLiteral("Natureza de Operação não encontrada !")}));
        QCOMPARE(value(QStringLiteral("SELECT codigo_natureza_operacao || '/' || tipo_tributacao_ipi || '/' ||"
                                      " aliquota_ipi::float8 || '/' || codigo_situacao_ipi"
                                      " FROM kavro_fis.classificacao_fiscal_cfop WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("7.101/2/0/00"));

        // Second pass with the same CFOP 7.101: the save is refused, and the count stays 1.
        kernel::Messages::clearHistory();
        inRow<TF_Classificacao_Fiscal_Detalhe_IPI_CFOP>("F_Classificacao_Fiscal_Detalhe_IPI_CFOP", [&](auto *w) {
            type(w->Cfop.edit, QStringLiteral("7.101"));
            type(w->Situacao.edit, QStringLiteral("50"));
            w->B_Grava->click();
            repetida = messages();
        });
        withClassification(20, [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatIpiCfop->B_Adiciona->click(); });
        QCOMPARE(repetida, QStringList({QStringLiteral("ATENÇÃO: CFOP já Cadastrado. Por favor Verifique")}));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal_cfop"
                                      " WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("1"));
    }

    // An observation of 1,000 characters comes back whole after the row's rate is changed.
    void longObservationSurvivesAChange() {
        ModuleSession session(*db);
        // An observation of 10 letters repeated 100 times, i.e. 1,000 characters, inserted
        // directly along with rate 5.
        db->admin(QStringLiteral("INSERT INTO kavro_fis.classificacao_fiscal_cfop (id_classificacao_fiscal,"
                                 " codigo_natureza_operacao, tipo_tributacao_ipi, aliquota_ipi, observacao,"
                                 " codigo_situacao_ipi) VALUES (20, 5.101, 1, 5, repeat('abcdefghij', 100), '00')"));
        inRow<TF_Classificacao_Fiscal_Detalhe_IPI_CFOP>("F_Classificacao_Fiscal_Detalhe_IPI_CFOP", [&](auto *w) {
            keyIn(w->edAliquota, QStringLiteral("7"));
            w->B_Grava->click();
        });
        // B_Modifica edits the current row, which is the only one, because init() removed the
        // rest.
        withClassification(20, [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatIpiCfop->B_Modifica->click(); });
        QCOMPARE(messages(), QStringList());
        // The comparison runs inside SQL, so only "true" or "false" comes back, next to the new
        // rate 7.
        QCOMPARE(value(QStringLiteral("SELECT aliquota_ipi::float8 || '/' || (observacao = repeat('abcdefghij', 100))"
                                      " FROM kavro_fis.classificacao_fiscal_cfop WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("7/true"));
    }

    // Rows of a classification never saved: the first "Adiciona" saves it, and the row and the
    // customer with IPI suspension carry its key.
    void rowsOfANewClassificationSaveItFirst() {
        ModuleSession session(*db);
        QVariant rowKey;
        inRow<TF_ClassificacaoFiscalDetalheFCP>("F_ClassificacaoFiscalDetalheFCP", [&](auto *w) {
            // Read as soon as the FCP row window opens. Matching the new classification's key
            // shows that Adiciona saved the header first and passed its key on.
            rowKey = w->DataSource->value(kChave);
            // Typed in lower case; stored as PR.
            type(w->Uf.edit, QStringLiteral("pr"));
            keyIn(w->edAliquotaFcp, QStringLiteral("2"));
            w->B_Grava->click();
        });
        // The suspension Adiciona opens a lookup. This handler picks customer 1002 by its Código
        // column and confirms.
        bodies[QStringLiteral("lookup")] = [](QDialog *dlg) {
            auto *l = static_cast<framework::LookupDialog *>(dlg);
            QVERIFY(l->Query->locate(QStringLiteral("Código"), 1002));
            l->B_OK->click();
        };
        QString key;
        int suspensos = 0;
        withClassification(0, [&](TF_Classificacao_Fiscal_Detalhe *d) {
            key = d->DataSource->field(kChave).asString();
            // The NCM is typed first because the save that Adiciona triggers is refused without
            // one.
            keyIn(d, "DBEditNcm", QStringLiteral("0402.10.10"));
            d->SatFcp->B_Adiciona->click();
            d->SatSuspensaoIpi->B_Adiciona->click();
            suspensos = d->Q_Suspensao_Ipi->recordCount();
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(rowKey.toString(), key);
        QCOMPARE(suspensos, 1);
        QCOMPARE(value(QStringLiteral("SELECT codigo_ncm FROM kavro_fis.classificacao_fiscal"
                                      " WHERE id_classificacao_fiscal = ") +
                       key),
                 QStringLiteral("0402.10.10"));
        // The ICMS rate was never typed, so coalesce prints its NULL as '-'.
        QCOMPARE(value(QStringLiteral("SELECT uf || '/' || aliquota_fcp::float8 || '/' ||"
                                      " coalesce(aliquota_icms::text, '-') FROM kavro_fis.classificacao_fiscal_fcp"
                                      " WHERE id_classificacao_fiscal = ") +
                       key),
                 QStringLiteral("PR/2/-"));
        QCOMPARE(value(QStringLiteral("SELECT codigo_cliente FROM kavro_fis.classificacao_fis_sem_ipi"
                                      " WHERE id_classificacao_fiscal = ") +
                       key),
                 QStringLiteral("1002"));
    }

    // Poverty-fund rows: no rate is refused; a second row for the same state is refused naming the
    // classification.
    void povertyFundRefusals() {
        ModuleSession session(*db);
        // A row for RJ with rate 2 already exists before the window opens.
        db->admin(QStringLiteral("INSERT INTO kavro_fis.classificacao_fiscal_fcp (id_classificacao_fiscal, uf,"
                                 " aliquota_fcp) VALUES (20, 'RJ', 2)"));
        QStringList semTaxa, repetida;
        inRow<TF_ClassificacaoFiscalDetalheFCP>("F_ClassificacaoFiscalDetalheFCP", [&](auto *w) {
            type(w->Uf.edit, QStringLiteral("RJ"));
            // The first save is refused only for the missing rate. After rate 1 is typed, the
            // second save is refused because RJ already has a row.
            w->B_Grava->click();
            semTaxa = messages();
            kernel::Messages::clearHistory();
            keyIn(w->edAliquotaFcp, QStringLiteral("1"));
            w->B_Grava->click();
            repetida = messages();
        });
        withClassification(20, [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatFcp->B_Adiciona->click(); });
        QCOMPARE(semTaxa, QStringList({QStringLiteral(
                              "ATENÇÃO: É necessário informar o campo \"% Aliquota\"! Por favor verifique.")}));
        QCOMPARE(repetida, QStringList({QStringLiteral("ATENÇÃO: A UF informada já foi cadastrada para Classificação "
                                                       "Fiscal: (20) Etiquetas de papel ou cartão, impressas.")}));
        // string_agg lists every FCP row of classification 20; "RJ2" shows that only the preset
        // row is left.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(uf || aliquota_fcp::float8, ',')"
                                      " FROM kavro_fis.classificacao_fiscal_fcp WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("RJ2"));
    }

    // PIS/COFINS by CFOP: a situation of the other direction than the CFOP is refused; an output
    // situation at zero rate locks the rates and asks for its own nature; the same CFOP may stand
    // in both lists.
    void pisCofinsByCfop() {
        ModuleSession session(*db);
        QStringList outraDirecao, semNatureza;
        bool taxaLivre = true;
        inRow<TF_ClassificacaoFiscalDetalhePISCOFINSCFOP>("F_ClassificacaoFiscalDetalhePISCOFINSCFOP", [&](auto *w) {
            type(w->Cfop.edit, QStringLiteral("5.101"));
            // An input situation on an output CFOP gets the same text as an unregistered
            // situation.
            type(w->PisCofins->Situacao.edit, QStringLiteral("50")); // an input situation
            outraDirecao = messages();
            kernel::Messages::clearHistory();
            type(w->PisCofins->Situacao.edit, QStringLiteral("06"));
            taxaLivre = w->PisCofins->AliquotaPis->isEnabled();
            w->B_Grava->click();
            semNatureza = messages();
            // Nature 118 is accepted for situation 06 here; the row stores nature id 1.
            type(w->PisCofins->Natureza.edit, QStringLiteral("118"));
            w->B_Grava->click();
        });
        withClassification(20, [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatPisCofinsCfop->B_Adiciona->click(); });
        QCOMPARE(outraDirecao, QStringList({QStringLiteral("Situação Tributária não cadastrada!")}));
        QVERIFY(!taxaLivre);
        QCOMPARE(semNatureza,
                 QStringList({QStringLiteral("Para Situação Tributária de PIS/Cofins de Saída \"Tributada com alíquota "
                                             "Zero\" ou \"Isenta\"  é obrigatório informar a Natureza Receita Não "
                                             "Tributada!")}));
        QCOMPARE(value(QStringLiteral("SELECT codigo_situacao_pis_cofins || '/' || aliquota_pis::float8 || '/' ||"
                                      " id_natureza_receita_pis_cofins FROM kavro_fis.classificacao_fiscal_pc"
                                      " WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("06/0/1"));

        // Natural-person rows live in their own table, so the same CFOP 5.101 is accepted again.
        inRow<TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica>(
            "F_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica", [&](auto *w) {
                type(w->Cfop.edit, QStringLiteral("5.101"));
                type(w->PisCofins->Situacao.edit, QStringLiteral("01"));
                // Typed with a decimal comma; stored as 1.65.
                keyIn(w->PisCofins->AliquotaPis, QStringLiteral("1,65"));
                w->B_Grava->click();
            });
        withClassification(20,
                           [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatPisCofinsCfopFisica->B_Adiciona->click(); });
        QCOMPARE(
            value(QStringLiteral("SELECT codigo_natureza_operacao || '/' || aliquota_pis::float8"
                                 " FROM kavro_fis.classificacao_fiscal_pc_fisica WHERE id_classificacao_fiscal = 20")),
            QStringLiteral("5.101/1.65"));
    }

    // PIS/COFINS by customer: an input situation is accepted here; required fields; a second row
    // of the same customer is refused.
    void pisCofinsByCustomer() {
        ModuleSession session(*db);
        QStringList semCliente, repetido;
        inRow<TF_ClassificacaoFiscalDetalheCliente>("F_ClassificacaoFiscalDetalheCliente", [&](auto *w) {
            // With nothing filled in, the save reports only the missing customer.
            w->B_Grava->click();
            semCliente = messages();
            type(w->Cliente.edit, QStringLiteral("1001"));
            // Input situation 50 is accepted for a customer, unlike in the CFOP window. With no
            // rate typed, 0 is stored.
            type(w->PisCofins->Situacao.edit, QStringLiteral("50"));
            w->B_Grava->click();
        });
        withClassification(20,
                           [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatPisCofinsCliente->B_Adiciona->click(); });
        QCOMPARE(semCliente,
                 QStringList({QStringLiteral("ATENÇÃO: É necessário informar o campo Cliente! Por favor verifique.")}));
        QCOMPARE(value(QStringLiteral("SELECT codigo_cliente || '/' || codigo_situacao_pis_cofins || '/' ||"
                                      " aliquota_pis::float8 FROM kavro_fis.classificacao_fiscal_cliente"
                                      " WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("1001/50/0"));

        kernel::Messages::clearHistory();
        // A second row for customer 1001 is refused on save, so the count stays 1.
        inRow<TF_ClassificacaoFiscalDetalheCliente>("F_ClassificacaoFiscalDetalheCliente", [&](auto *w) {
            type(w->Cliente.edit, QStringLiteral("1001"));
            type(w->PisCofins->Situacao.edit, QStringLiteral("01"));
            w->B_Grava->click();
            repetido = messages();
        });
        withClassification(20,
                           [&](TF_Classificacao_Fiscal_Detalhe *d) { d->SatPisCofinsCliente->B_Adiciona->click(); });
        QCOMPARE(repetido, QStringList({QStringLiteral("ATENÇÃO: O Cliente informado já foi cadastrado! Selecione "
                                                       "outro cliente ou altere o registro existente.")}));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal_cliente"
                                      " WHERE id_classificacao_fiscal = 20")),
                 QStringLiteral("1"));
    }
};

// Builds the application and runs every private slot. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestClassificacaoFiscalVariacoes)
#include "test_classificacao_fiscal_variacoes.moc"
