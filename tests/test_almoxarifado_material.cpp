// The material's storage rows: the grid of the material window's "Estoque" tab and the row's window,
// with the warehouse and address rules, the company permission and the deletion of a row with
// stock movements, driven through the material window against the demo database.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "materials/material_detail.h"
#include "materials/material_detail_storage.h"
#include "support/material_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace materials;

class TestAlmoxarifadoMaterial : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    int material = 0; // a frozen cut stored in warehouses 2 (with movements) and 7

    QString value(const QString &sql) const { return db->adminValue(sql); }
    QString linhas() const {
        return value(
            QStringLiteral("SELECT string_agg(codigo_almoxarifado || ':' || coalesce(id_endereco_almoxarifado::text,"
                           " '-') || ':' || codigo_unidade_medida, ',' ORDER BY codigo_almoxarifado)"
                           " FROM kavro_mat.estoque WHERE codigo_material = %1")
                .arg(material));
    }
    static ArmazenagemMaterial &parte(QDialog *d) { return *d->findChild<ArmazenagemMaterial *>(); }
    static bool locate(ArmazenagemMaterial &a, int almoxarifado) {
        a.Q_Enderecamento->fetchAll();
        return a.Q_Enderecamento->locate(QStringLiteral("CODIGO_ALMOXARIFADO"), almoxarifado);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("almoxarifado_material"));
        material = value(QStringLiteral("SELECT min(e.codigo_material) FROM kavro_mat.estoque e"
                                        " JOIN kavro_mat.estoque t ON t.codigo_material = e.codigo_material"
                                        " AND t.codigo_almoxarifado = 7 WHERE e.codigo_almoxarifado = 2"))
                       .toInt();
        QVERIFY(material > 0);
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // Rows of warehouses of companies the user may not use are listed, but neither changed nor
    // deleted; the others are.
    void rowsOfOtherCompaniesAreOnlyListed() {
        db->admin(QStringLiteral("INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material,"
                                 " codigo_unidade_medida) SELECT 9, codigo_material, codigo_unidade_medida"
                                 " FROM kavro_mat.material WHERE codigo_material = %1")
                      .arg(material));
        ModuleSession session(*db, QStringLiteral("diego"));
        MaterialWindow m;
        QStringList estados;
        m.altera(material, [&](QDialog *d) {
            ArmazenagemMaterial &a = parte(d);
            for (int almoxarifado : {2, 9}) {
                QVERIFY(locate(a, almoxarifado));
                estados << QStringLiteral("%1:%2%3")
                               .arg(almoxarifado)
                               .arg(a.SatEnderecamento->B_Modifica->isEnabled())
                               .arg(a.SatEnderecamento->B_Exclui->isEnabled());
            }
            QCOMPARE(a.Q_Enderecamento->recordCount(), 3);
        });
        QCOMPARE(estados, QStringList({QStringLiteral("2:00"), QStringLiteral("9:11")}));
        db->admin(QStringLiteral("DELETE FROM kavro_mat.estoque WHERE codigo_almoxarifado = 9"));
    }

    // "Adiciona" opens a new row with the material's identification and class; the warehouse must be
    // one the user may use; an address of another warehouse is not found and the row is stored
    // without one; an inactive address is refused; the warehouse of a stored row is fixed; the
    // class chosen in the row's window is the material's.
    void addAndChangeARowWithItsRules() {
        ModuleSession session(*db);
        db->admin(
            QStringLiteral("UPDATE kavro_mat.endereco_almoxarifado SET ativo = 0 WHERE id_endereco_almoxarifado = 15"));
        MaterialWindow m;
        QStringList mensagens;
        QString padroes, xyz;
        bool almoxLivre = false, almoxFixo = true;
        m.altera(material, [&](QDialog *d) {
            auto *w = static_cast<TF_Material_Detalhe *>(d);
            ArmazenagemMaterial &a = parte(d);
            m.handlers[QStringLiteral("F_Detalhe_Material_Enderecamento")] = [&](QDialog *x) {
                auto *e = static_cast<TF_Detalhe_Material_Enderecamento *>(x);
                padroes = QStringLiteral("%1/%2/%3/%4/%5")
                              .arg(e->DataSource->value(QStringLiteral("ESTOQUE_MINIMO")).toInt())
                              .arg(e->DataSource->value(QStringLiteral("ESTOQUE_MAXIMO")).toInt())
                              .arg(e->DataSource->value(QStringLiteral("ATIVO")).toInt())
                              .arg(e->DataSource->value(QStringLiteral("CODIGO_IDENTIFICACAO")) ==
                                   w->DataSource->value(QStringLiteral("CODIGO_IDENTIFICACAO")))
                              .arg(e->DataSource->value(QStringLiteral("XYZ")).toString());
                almoxLivre = e->Almoxarifado.edit->isEnabled();
                type(e, "DBEdit1", QStringLiteral("8")); // inactive warehouse
                type(e, "DBEdit1", QStringLiteral("3"));
                type(e, "DBEdit2", QStringLiteral("RUA A - POSICAO 01"));  // of warehouse 2
                type(e, "DBEdit2", QStringLiteral("DOCA 01 - PULMAO 03")); // inactive
                keyIn(e, "DBEdit2", QString());
                type(e, "DBEdit3", QStringLiteral("kg"));
                mensagens = messages();
                button(e, "B_Grava")->click();
            };
            button(d, "B_AdicionaEnderecamento")->click();
            QVERIFY(locate(a, 3));
            m.handlers[QStringLiteral("F_Detalhe_Material_Enderecamento")] = [&](QDialog *x) {
                auto *e = static_cast<TF_Detalhe_Material_Enderecamento *>(x);
                almoxFixo = !e->Almoxarifado.edit->isEnabled();
                type(e, "DBEdit2", QStringLiteral("DOCA 01 - PULMAO 02"));
                e->RadioGroupXYZ->button(2)->click();
                button(e, "B_Grava")->click();
            };
            button(d, "B_ModificaEnderecamento")->click();
            xyz = w->DataSource->value(QStringLiteral("XYZ")).toString();
        });
        QCOMPARE(padroes, QStringLiteral("0/0/1/1/X"));
        QVERIFY(almoxLivre);
        QVERIFY(almoxFixo);
        QCOMPARE(mensagens, QStringList({QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!"),
                                         QStringLiteral("Endereçamento não cadastrado no Sistema!"),
                                         QStringLiteral("ATENÇÃO: Endereçamento DOCA 01 - PULMAO 03, não está ativo"
                                                        " no Sistema. Por favor verifique!")}));
        QCOMPARE(xyz, QStringLiteral("Z"));
        QVERIFY2(linhas().contains(QStringLiteral("3:14:KG")), qPrintable(linhas()));
    }

    // A row with stock movements of the material in its warehouse is never deleted; another is,
    // after the confirmation.
    void rowWithMovementsIsNotDeleted() {
        ModuleSession session(*db);
        answer({kernel::MB_Yes});
        MaterialWindow m;
        m.altera(material, [&](QDialog *d) {
            ArmazenagemMaterial &a = parte(d);
            QVERIFY(locate(a, 2));
            button(d, "B_ExcluiEnderecamento")->click();
            QCOMPARE(lastMessage(), QStringLiteral("Este item não pode ser excluido! "));
            QVERIFY(locate(a, 7));
            button(d, "B_ExcluiEnderecamento")->click();
        });
        const QString rows = linhas();
        QVERIFY2(rows.startsWith(QStringLiteral("2:")) && !rows.contains(QStringLiteral(",7:")), qPrintable(rows));
    }
};

QTEST_MAIN(TestAlmoxarifadoMaterial)
#include "test_almoxarifado_material.moc"
