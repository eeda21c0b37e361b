// The poverty-fund rate generation for a range of classifications: the checks before the question,
// the descriptions beside the codes and the state, one statement in one transaction that passes
// over the classifications already holding the state, the ICMS condition 0 stored empty, a failure
// leaving nothing and the window open with its values.
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/classificacao_fiscal_geracao_fcp.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using tax::TF_ClassificacaoFiscalDetalheGeracaoFCP;

// Drives the FCP generation window over the seeded classifications 70001–70005, comparing the
// written rates before and after each action.
class TestFcpGeneration : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

    QString value(const QString &sql) const { return db->adminValue(sql); }
    // Renders every FCP row of classifications 7000x as code:UF:fcp:icms, ordered by code and
    // state and joined by spaces. A null ICMS shows as "-", and no rows gives "". Example:
    // "70002:SP:1.5000:-".
    QString taxas() const {
        return value(QStringLiteral(
            "SELECT coalesce(string_agg(c.codigo_classificacao || ':' || f.uf || ':' || f.aliquota_fcp || ':' ||"
            " coalesce(f.aliquota_icms::text, '-'), ' ' ORDER BY c.codigo_classificacao, f.uf), '')"
            " FROM kavro_fis.classificacao_fiscal_fcp f JOIN kavro_fis.classificacao_fiscal c"
            "   ON c.id_classificacao_fiscal = f.id_classificacao_fiscal WHERE c.codigo_classificacao LIKE '7000_'"));
    }
    // Waits until the window is active before anything is typed into it. It is reused when the
    // same window is shown again.
    static void abre(TF_ClassificacaoFiscalDetalheGeracaoFCP &w) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    static void preenche(TF_ClassificacaoFiscalDetalheGeracaoFCP &w, const QString &inicial, const QString &final,
                         const QString &uf, const QString &fcp, const QString &icms = {}) {
        type(&w, QStringLiteral("Edit_CodigoInicial"), inicial);
        type(&w, QStringLiteral("Edit_CodigoFinal"), final);
        type(&w, QStringLiteral("Edit_UF"), uf);
        type(&w, QStringLiteral("Edit_AliquotaFcp"), fcp);
        // ICMS defaults to empty, leaving the condition unset.
        type(&w, QStringLiteral("Edit_AliquotaIcms"), icms);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("fcp_generation"));
        session = std::make_unique<ModuleSession>(*db);
        // Seeds five classifications and an SP rate of 1.5 for 70002, which generation must leave
        // as it is.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm,"
            " descricao) VALUES (9301, '70001', '0101.10.10', 'Cavalos reprodutores de raça pura'),"
            " (9302, '70002', '0101.10.90', 'Outros cavalos'), (9303, '70003', '0102.10.10', 'Bovinos'),"
            " (9304, '70004', '0103.10.00', 'Suínos'), (9305, '70005', '0104.10.11', 'Ovinos');"
            "INSERT INTO kavro_fis.classificacao_fiscal_fcp (id_classificacao_fiscal, uf, aliquota_fcp)"
            " VALUES (9302, 'SP', 1.5)"));
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // Each check in its order, with nothing written; equal codes pass the range check.
    void checksBeforeTheQuestion_data() {
        // `campos` holds the initial code, final code, UF and FCP rate, in `preenche`'s order.
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no initial") << QStringList{{},
                                                   QStringLiteral("70002"),
                                                   QStringLiteral("SP"),
                                                   QStringLiteral("2")}
                                    << QStringLiteral("O campo \"Código Classificação Inicial\" deve ser preenchido.");
        QTest::newRow("no final") << QStringList{QStringLiteral("70001"), {}, QStringLiteral("SP"), QStringLiteral("2")}
                                  << QStringLiteral("O campo \"Código Classificação Final\" deve ser preenchido.");
        QTest::newRow("no UF") << QStringList{QStringLiteral("70001"), QStringLiteral("70002"), {}, QStringLiteral("2")}
                               << QStringLiteral("O campo \"UF\" deve ser preenchido.");
        // An unknown state gets the same message as an empty one, since an unknown state is
        // cleared when leaving its edit.
        QTest::newRow("unknown UF") << QStringList{QStringLiteral("70001"), QStringLiteral("70002"),
                                                   QStringLiteral("XX"), QStringLiteral("2")}
                                    << QStringLiteral("O campo \"UF\" deve ser preenchido.");
        QTest::newRow("no rate") << QStringList{QStringLiteral("70001"),
                                                QStringLiteral("70002"),
                                                QStringLiteral("SP"),
                                                {}}
                                 << QStringLiteral("O campo \"Alíquota FCP\" deve ser preenchido.");
        QTest::newRow("final below initial")
            << QStringList{QStringLiteral("70004"), QStringLiteral("70002"), QStringLiteral("SP"), QStringLiteral("2")}
            << QStringLiteral("O campo \"Código Classificação Inicial\" deve menor que o campo \"Código Classificação "
                              "Final\".");
        // Equal codes pass the range check and reach the confirmation. The expected message here
        // is the question itself.
        QTest::newRow("equal codes ask") << QStringList{QStringLiteral("70005"), QStringLiteral("70005"),
                                                        QStringLiteral("SP"), QStringLiteral("2")}
                                         << QStringLiteral(
                                                "Confirma a inserção da aliquota de FCP para o Estado de \"SP - "
                                                "SAO PAULO\" para todos os NCMs contidos no intervalo de "
                                                "classificação informado?");
    }
    void checksBeforeTheQuestion() {
        QFETCH(QStringList, campos);
        QFETCH(QString, mensagem);
        const QString antes = taxas();
        TF_ClassificacaoFiscalDetalheGeracaoFCP w;
        abre(w);
        preenche(w, campos[0], campos[1], campos[2], campos[3]);
        // "No" only matters for the row that reaches the question; the other rows stop at their
        // check, and nothing is written in any row.
        answer({kernel::MB_No});
        click(&w, QStringLiteral("B_Grava"));
        QCOMPARE(messages(), QStringList{mensagem});
        QCOMPARE(taxas(), antes);
        QVERIFY(w.isVisible());
        // The window's B_Novo button stays hidden and disabled throughout.
        QVERIFY(!w.B_Novo->isVisible() && !w.B_Novo->isEnabled());
    }

    // Leaving a code shows its description in upper case; an unknown code or state is cleared.
    void descriptionsBesideTheCodes() {
        TF_ClassificacaoFiscalDetalheGeracaoFCP w;
        abre(w);
        type(&w, QStringLiteral("Edit_CodigoInicial"), QStringLiteral("70001"));
        QCOMPARE(w.lbl_inicial->text(), QStringLiteral("CAVALOS REPRODUTORES DE RAÇA PURA"));
        type(&w, QStringLiteral("Edit_CodigoFinal"), QStringLiteral("79999"));
        // 79999 is not a seeded classification, so the code is cleared.
        QCOMPARE(w.Edit_CodigoFinal->text(), QString());
        // The state is upper-cased on exit and its name is shown beside it.
        type(&w, QStringLiteral("Edit_UF"), QStringLiteral("sc"));
        QCOMPARE(w.Edit_UF->text(), QStringLiteral("SC"));
        QCOMPARE(w.lbl_uf->text(), QStringLiteral("SANTA CATARINA"));
        QCOMPARE(messages(), QStringList());
        // Shown again, it starts empty.
        w.hide();
        abre(w);
        QCOMPARE(w.Edit_CodigoInicial->text() + w.Edit_UF->text() + w.lbl_inicial->text(), QString());
    }

    // The range 70001-70004 for SP: 70002 keeps its 1.5, the others get 2 with the ICMS condition 0
    // stored empty; then one classification alone with a condition.
    void generatesOnlyWhereTheStateIsMissing() {
        TF_ClassificacaoFiscalDetalheGeracaoFCP w;
        abre(w);
        // The rate is typed with a decimal comma; a condition of "0" is expected to be stored as
        // null.
        preenche(w, QStringLiteral("70001"), QStringLiteral("70004"), QStringLiteral("SP"), QStringLiteral("2,00"),
                 QStringLiteral("0"));
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Grava"));
        QCOMPARE(lastMessage(), QStringLiteral("Registros incluídos com sucesso!"));
        QVERIFY(!w.isVisible());
        // Every ICMS column shows "-" because condition 0 is stored empty. 70002 keeps its 1.5,
        // and 70005 lies outside the range and has no row yet.
        QCOMPARE(taxas(), QStringLiteral("70001:SP:2.0000:- 70002:SP:1.5000:- 70003:SP:2.0000:- 70004:SP:2.0000:-"));

        abre(w);
        preenche(w, QStringLiteral("70005"), QStringLiteral("70005"), QStringLiteral("PR"), QStringLiteral("1,5"),
                 QStringLiteral("12"));
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Grava"));
        // Only the end is checked, since the earlier rows remain. The condition 12 reads back as
        // 12.0000.
        QVERIFY(taxas().endsWith(QStringLiteral(" 70005:PR:1.5000:12.0000")));
    }

    // A rate the database refuses: its message as an error, no row of the range written, the
    // window open with what was typed.
    void failureWritesNothing() {
        const QString antes = taxas();
        TF_ClassificacaoFiscalDetalheGeracaoFCP w;
        abre(w);
        // No seeded classification has an RS rate, so all five would be written. The refused rate
        // must leave none of them.
        preenche(w, QStringLiteral("70001"), QStringLiteral("70005"), QStringLiteral("RS"), QStringLiteral("150"));
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Grava"));
        // Exactly one error message is expected.
        QCOMPARE(messages(kernel::MsgIcon::Error).size(), 1);
        QCOMPARE(taxas(), antes);
        QVERIFY(w.isVisible());
        QCOMPARE(w.Edit_AliquotaFcp->text(), QStringLiteral("150"));
    }
};

QTEST_MAIN(TestFcpGeneration)
#include "test_fcp_generation.moc"
