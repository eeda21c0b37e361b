// The product's agronomic prescription on a real PostgreSQL, driven by objectName through the
// product window's "Receituário" tab: a row stored with its codes' ids and the dosage text the list
// shows, an unknown code of each kind refused before anything is stored, and the dosage text
// following a changed dose.
#include "framework/dataset.h"
#include "kernel/messages.h"
#include "materials/material_prescription.h"
#include "materials/product_detail.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace testing;
using framework::Dataset;
using materials::TF_Material_Detalhe_Produto;

// Each slot runs against the one database that initTestCase creates. Rows written by one slot stay
// in place for the next, because nothing deletes them.
class TestPrescription : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // The session is built on the database, so cleanupTestCase resets it before the database.
    std::unique_ptr<ModuleSession> session;

    // Returns the query's result as text, so checks compare against strings such as
    // "1|10|101|1|0.00".
    QString valor(const QString &sql) { return db->adminValue(sql); }

    // Types a whole row; `praga` and the others can be codes that do not exist.
    static void preenche(QDialog *d, const QString &cultura, const QString &praga, const QString &unidade,
                         const QString &forma) {
        type(d, QStringLiteral("DBEditCultura"), cultura);
        type(d, QStringLiteral("DBEditPraga"), praga);
        // The dose is typed with a decimal comma. The edit in dosageTextFollowsTheEdit replaces it
        // with "2,25".
        type(d, QStringLiteral("DBEditDose"), QStringLiteral("1,5"));
        type(d, QStringLiteral("DBEditUnidade"), unidade);
        type(d, QStringLiteral("DBEditUnidadeArea"), QStringLiteral("UN"));
        type(d, QStringLiteral("DBEditFormaAplicacao"), forma);
        type(d, QStringLiteral("DBEditFormulacao"), QStringLiteral("SC"));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prescription"));
        session = std::make_unique<ModuleSession>(*db);
        // Set once for the whole run, because init does not repeat it.
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 0"));
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    void init() {
        // Runs before every slot. The first test relies on it and requires the "Receituário" tab
        // to be visible.
        db->admin(QStringLiteral("UPDATE kavro_fis.empresa SET ramo_atividade = 'AGRI'"));
        // Empties the queued message-box answers so that answers left by one test never reach the
        // next.
        answer({});
        kernel::Messages::clearHistory();
    }

    // Every code is checked before the row is stored: an unknown one is refused with its message,
    // its field focused, and nothing is written; known codes store their ids.
    void codesAreCheckedBeforeTheRowIsStored() {
        // An empty mensagem means the row is expected to be stored with no message shown.
        struct Caso {
            QString cultura, praga, unidade, forma;
            QString mensagem; // empty: stored
        };
        // Each refused case swaps one code of the known set 10/101/LT/1 for an unknown one. Only
        // the last case stores, so exactly one row must exist at the end.
        const QList<Caso> casos{
            {QStringLiteral("999"), QStringLiteral("101"), QStringLiteral("LT"), QStringLiteral("1"),
             QStringLiteral("Cultura não cadastrada!")},
            {QStringLiteral("10"), QStringLiteral("999"), QStringLiteral("LT"), QStringLiteral("1"),
             QStringLiteral("Praga não cadastrada!")},
            {QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("ZZ"), QStringLiteral("1"),
             QStringLiteral("Unidade de medida da dose não cadastrada!")},
            {QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("LT"), QStringLiteral("99"),
             QStringLiteral("Forma de aplicação não cadastrada!")},
            {QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("LT"), QStringLiteral("1"), {}},
        };
        const int m = materialComProduto(*db);
        const QString seq = produtoDoMaterial(*db, m);
        // Every case opens a fresh window on the same product, so a row that was wrongly stored
        // would still raise the final count.
        for (const Caso &c : casos) {
            ProductWindow t(m);
            QString mensagem, foco;
            bool abaVisivel = false;
            // The history is cleared after typing and before the click. That way value(0) is the
            // save's first message, or empty when the save shows none.
            t.dialogs[QStringLiteral("F_Material_Receituario_Detalhe")] = [&](QDialog *d) {
                preenche(d, c.cultura, c.praga, c.unidade, c.forma);
                kernel::Messages::clearHistory();
                click(d, QStringLiteral("B_Grava"));
                mensagem = messages().value(0);
                // Focus is read right after the refusal, before closing moves it.
                foco = d->focusWidget() ? d->focusWidget()->objectName() : QString();
                // A refused save leaves the dialog open. No is queued before it is closed so that
                // any question raised on close does not keep the row.
                answer({kernel::MB_No});
                if (d->isVisible())
                    d->close();
            };
            t.altera([&](TF_Material_Detalhe_Produto *w) {
                // The tab's visibility is read from the page control before the add button is
                // used.
                abaVisivel = w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->TabSheetReceituario));
                click(w, QStringLiteral("B_AdicionaReceituario"));
            });
            answer({});
            QVERIFY(abaVisivel);
            QCOMPARE(mensagem, c.mensagem);
            // Focus is only checked for refusals, because a stored row has nothing to point at.
            if (!c.mensagem.isEmpty())
                QVERIFY2(foco.startsWith(QLatin1String("DBEdit")), qPrintable(foco));
        }
        // The joins count only rows whose ids resolve to real codes. min over a single row is that
        // row's value. The area was never typed and is stored as 0.00.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) || '|' || min(C.codigo_cultura) || '|' || min(P.codigo_praga)"
                                      " || '|' || min(F.codigo_forma_aplicacao) || '|' || min(R.area)"
                                      "  FROM kavro_agr.receituario R JOIN kavro_agr.cultura C USING (id_cultura)"
                                      "  JOIN kavro_agr.praga P USING (id_praga)"
                                      "  JOIN kavro_agr.forma_aplicacao F USING (id_forma_aplicacao)"
                                      " WHERE R.sequencial_produto = %1")
                           .arg(seq)),
                 QStringLiteral("1|10|101|1|0.00"));
    }

    // The dosage text stored is the one the list composes from what was typed, also after the
    // dose and its unit change in an edit.
    void dosageTextFollowsTheEdit() {
        const int m = materialComProduto(*db);
        const QString seq = produtoDoMaterial(*db, m);
        ProductWindow t(m);
        QString naLista;
        // This handler serves the add. It is replaced inside the window before the modify.
        t.dialogs[QStringLiteral("F_Material_Receituario_Detalhe")] = [&](QDialog *d) {
            preenche(d, QStringLiteral("20"), QStringLiteral("104"), QStringLiteral("LT"), QStringLiteral("2"));
            click(d, QStringLiteral("B_Grava"));
        };
        t.altera([&](TF_Material_Detalhe_Produto *w) {
            click(w, QStringLiteral("B_AdicionaReceituario"));
            // The modify dialog changes only the dose and its unit, so the other typed fields stay
            // as the add left them.
            t.dialogs[QStringLiteral("F_Material_Receituario_Detalhe")] = [&](QDialog *d) {
                type(d, QStringLiteral("DBEditDose"), QStringLiteral("2,25"));
                type(d, QStringLiteral("DBEditUnidade"), QStringLiteral("kg"));
                click(d, QStringLiteral("B_Grava"));
            };
            click(w, QStringLiteral("B_ModificaReceituario"));
            Dataset *q = w->findChild<Dataset *>(QStringLiteral("Q_Receituario"));
            // Read after the modify, this is the list's current row, whose text the save must have
            // stored.
            naLista = q->value(QStringLiteral("DOSAGEM_DE_APLICACAO")).toString();
        });
        const QString gravado =
            valor(QStringLiteral("SELECT dosagem_aplicacao FROM kavro_agr.receituario WHERE sequencial_produto = %1")
                      .arg(seq));
        // The unit typed as "kg" comes back upper-cased and is joined to the area unit "UN" typed
        // in preenche. The "2" loosely checks the new dose 2,25.
        QVERIFY2(gravado.contains(QLatin1String("2")) && gravado.endsWith(QLatin1String(" KG/UN")),
                 qPrintable(gravado));
        QCOMPARE(gravado, naLista);
    }
};

// A moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPrescription)
#include "test_prescription.moc"
