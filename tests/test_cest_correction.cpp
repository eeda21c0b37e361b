// "Código CEST Divergente": the classifications whose CEST does not fit their NCM with the CEST the
// database suggests (the exact NCM first, then the longest prefix), the lookup writing into the row
// it was opened on, the apply writing only ticked rows that hold a suggestion, and the window that
// finds nothing closing at once.
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/tick_list.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/module.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/classificacao_fiscal_cest.h"

#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using tax::TF_Classificacao_Fiscal_CEST;

class TestCestCorrection : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

    QString value(const QString &sql) const { return db->adminValue(sql); }
    QString cests() const {
        return value(
            QStringLiteral("SELECT string_agg(id_classificacao_fiscal || ':' || coalesce(codigo_cest, '-'), ' '"
                           " ORDER BY id_classificacao_fiscal) FROM kavro_fis.classificacao_fiscal"
                           " WHERE id_classificacao_fiscal BETWEEN 9201 AND 9205"));
    }
    static int linha(const TF_Classificacao_Fiscal_CEST &w, int id) {
        for (int r = 0; r < w.Q_Cest->rows(); ++r)
            if (w.Q_Cest->value(r, QStringLiteral("ID_CLASSIFICACAO_FISCAL")).toInt() == id)
                return r;
        return -1;
    }
    // The suggestion of each of this suite's classifications listed ("-" when none).
    static QString sugestoes(const TF_Classificacao_Fiscal_CEST &w) {
        QStringList out;
        for (int id = 9201; id <= 9205; ++id) {
            const int r = linha(w, id);
            if (r >= 0) {
                const QString s = w.Q_Cest->value(r, QStringLiteral("CODIGO_CEST_SUGERIDO")).toString();
                out << QString::number(id) + u':' + (s.isEmpty() ? QStringLiteral("-") : s);
            }
        }
        return out.join(u' ');
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("cest_correction"));
        session = std::make_unique<ModuleSession>(*db);
        // 9201 takes the CEST of its exact NCM, 9202 the one of its longest prefix, 9203 has none
        // to take; 9204 (exact) and 9205 (by prefix) fit and are not listed.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_fis.cest (codigo_cest, descricao) VALUES ('9900100', 'CEST EXATO'),"
            " ('9900200', 'CEST DO CAPITULO'), ('9900300', 'CEST DE OUTRO NCM'), ('9900400', 'CEST DA POSICAO');"
            "INSERT INTO kavro_fis.cest_ncm_permitido (codigo_cest, codigo_ncm, ncm_iniciado_por) VALUES"
            " ('9900100', '9101.11.11', 0), ('9900200', '9102', 1), ('9900300', '9103.33.33', NULL),"
            " ('9900400', '910222', 1);"
            "INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm,"
            " descricao, codigo_cest) VALUES (9201, 'C1', '91011111', 'EXATO', '9900300'),"
            " (9202, 'C2', '9102.22.22', 'PREFIXO', '9900300'), (9203, 'C3', '9104.44.44', 'SEM SUGESTAO', '9900100'),"
            " (9204, 'C4', '9101.11.11', 'CABE', '9900100'), (9205, 'C5', '91022222', 'CABE PREFIXO', '9900200')"));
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

    void listsTheDivergences() {
        TF_Classificacao_Fiscal_CEST w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Código CEST Divergente"));
        QCOMPARE(w.B_Cancela->text(), QStringLiteral("&Sair"));
        QVERIFY(!w.B_OK->isVisible());
        QCOMPARE(w.B_Aplicar->toolTip(), QStringLiteral("Substituir CEST incorreto pelo CEST Sugerido"));
        QVERIFY(w.B_Aplicar->isEnabled());
        QCOMPARE(sugestoes(w), QStringLiteral("9201:9900100 9202:9900400 9203:-"));
        QCOMPARE(w.Q_Cest->value(linha(w, 9201), QStringLiteral("CODIGO_CEST_ATUAL")).toString(),
                 QStringLiteral("9900300"));
        QCOMPARE(messages(), QStringList());
    }

    // The lookup offers the CESTs the row's NCM permits and its choice lands on that row; the
    // ticks and suggestions of the others stay.
    void lookupWritesTheRowItWasOpenedOn() {
        TF_Classificacao_Fiscal_CEST w;
        w.show();
        w.Q_Cest->setData(w.Q_Cest->index(linha(w, 9201), 0), Qt::Checked, Qt::CheckStateRole);
        w.Grid_Cest->setCurrentIndex(w.Q_Cest->index(linha(w, 9202), 1));
        QStringList oferecidos;
        Dialogs dialogs;
        dialogs["lookup"] = [&](QDialog *d) {
            framework::Dataset *q = shell::Module::pesquisaGlobal5()->Query;
            for (q->first(); !q->eof(); q->next())
                oferecidos << q->value(QStringLiteral("Código CEST")).toString();
            QVERIFY(q->locate(QStringLiteral("Código CEST"), QStringLiteral("9900200")));
            button(d, "B_OK")->click();
        };
        click(&w, QStringLiteral("B_CestSugerido"));
        oferecidos.sort();
        QCOMPARE(oferecidos, (QStringList{QStringLiteral("9900200"), QStringLiteral("9900400")}));
        QCOMPARE(sugestoes(w), QStringLiteral("9201:9900100 9202:9900200 9203:-"));
        QCOMPARE(w.Q_Cest->tickedRows(), QList<int>{linha(w, 9201)});
    }

    // Only ticked rows are written, each with its suggestion; after "Marcar todas" a row without a
    // suggestion keeps its CEST.
    void appliesTickedRowsWithASuggestion() {
        TF_Classificacao_Fiscal_CEST w;
        w.show();
        w.Q_Cest->setData(w.Q_Cest->index(linha(w, 9201), 0), Qt::Checked, Qt::CheckStateRole);
        answer({kernel::MB_No});
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(lastMessage(), QStringLiteral("Deseja Aplicar as Correções dos registros?"));
        QCOMPARE(cests(), QStringLiteral("9201:9900300 9202:9900300 9203:9900100 9204:9900100 9205:9900200"));
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(lastMessage(), QStringLiteral("Processo Concluido! Aguarde uns Minutos para Atualização dos Dados"));
        QCOMPARE(cests(), QStringLiteral("9201:9900100 9202:9900300 9203:9900100 9204:9900100 9205:9900200"));
        QCOMPARE(sugestoes(w), QStringLiteral("9202:9900400 9203:-")); // read again

        click(&w, QStringLiteral("B_MarcarTodas"));
        QCOMPARE(w.Q_Cest->tickedRows().size(), w.Q_Cest->rows());
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(cests(), QStringLiteral("9201:9900100 9202:9900400 9203:9900100 9204:9900100 9205:9900200"));
        QCOMPARE(sugestoes(w), QStringLiteral("9203:-"));
    }

    // Nothing diverges: the message, and the window closes by itself.
    void nothingToCorrectCloses() {
        db->admin(QStringLiteral("UPDATE kavro_fis.classificacao_fiscal c SET codigo_cest = NULL FROM"
                                 " kavro_fis.pkg_cest_ncm_permitido__ppl_cest_divergente('0', 0) d"
                                 " WHERE d.id_classificacao_fiscal = c.id_classificacao_fiscal"));
        TF_Classificacao_Fiscal_CEST w;
        w.show();
        QCOMPARE(messages(), QStringList{QStringLiteral("Não encontrado NCM com CEST divergente!")});
        QTRY_VERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestCestCorrection)
#include "test_cest_correction.moc"
