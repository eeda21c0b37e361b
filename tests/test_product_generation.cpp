// Products made for a material: one per size or unit of its family, each through the product
// save rules and stored by itself, so a refused one stops the generation and those before it
// stay; the billing product of goods and services, created with its defaults and deleted with
// the material's save only.
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/services.h"
#include "materials/material_detail_query.h"
#include "materials/material_save.h"
#include "materials/product_generation.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/testdb.h"

#include <QtTest>
#include <memory>

using namespace testing;
using materials::ProductRefusal;

class TestProductGeneration : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A stored material of a family (code `codigo` when given), copied from the family's first one.
    int material(const QString &tipo, int familia, int habilita = 0, int codigo = 0) {
        const QString v = valor(
            QStringLiteral(
                "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
                " codigo_marca, codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto,"
                " peso_liquido, id_classificacao_fiscal, classificacao_fiscal, habilita_faturamento, id_tipo_item_efd)"
                " SELECT %4, 'TESTE GERACAO', '%1', codigo_familia, codigo_grupo, codigo_marca, codigo_identificacao,"
                " codigo_unidade_medida, codigo_almoxarifado, 3, 2.5, id_classificacao_fiscal, classificacao_fiscal,"
                " %3, id_tipo_item_efd"
                " FROM kavro_mat.material WHERE codigo_familia = %2 AND id_classificacao_fiscal IS NOT NULL"
                " ORDER BY codigo_material LIMIT 1 RETURNING codigo_material")
                .arg(tipo)
                .arg(familia)
                .arg(habilita)
                .arg(codigo ? QString::number(codigo) : QStringLiteral("nextval('kavro_mat.sq_codigo_material')")));
        bool ok = false;
        const int c = v.toInt(&ok);
        if (!ok)
            qFatal("material: %s", qPrintable(v));
        return c;
    }
    // The family's products of material `m`, made through a product dataset with the save rules.
    int gera(int m) {
        std::unique_ptr<framework::Dataset> q(materials::productQuery(nullptr, &kernel::moduleConnection()));
        materials::ProductSaveRules rules(*q);
        q->setParam(QStringLiteral("CODIGO_MATERIAL"), m);
        q->open();
        return materials::geraProdutosDaFamilia(*q, m);
    }
    QString produtos(int m, const QString &colunas) {
        return valor(QStringLiteral("SELECT string_agg(concat_ws('|', %2), ',' ORDER BY sequencial_produto)"
                                    " FROM kavro_ven.produto WHERE codigo_material = %1")
                         .arg(m)
                         .arg(colunas));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodgen"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }

    // Family of kind "T": prefix A on the first size, suffix X on the second, neither on the third.
    // The save rules derive what the codes point to (the size's and the ICMS group's keys).
    void sizesGiveOneProductEach() {
        db->admin(QStringLiteral("UPDATE kavro_mat.familia_tamanho SET prefixo = CASE id_tamanho WHEN 1 THEN 'A' END,"
                                 " sufixo = CASE id_tamanho WHEN 2 THEN 'X' END WHERE codigo_familia = 13"));
        const int m = material(QStringLiteral("P"), 13, 0, 500);
        db::Connection &c = kernel::moduleConnection();
        QCOMPARE(materials::produtosAGerar(c, m), 3);
        QCOMPARE(gera(m), 3);
        QCOMPARE(produtos(m, QStringLiteral("codigo_produto, tipo, id_tamanho, codigo_barra, peso_bruto, peso_liquido,"
                                            " quote_literal(especie_volume), sequencial_linha, sequencial_grupo_icms,"
                                            " codigo_situacao_tributaria, natureza, principal")),
                 QStringLiteral("A500|T|1|A500|1.000|1.000|' '|4|1|000|P|1,"
                                "500X|T|2|500X|1.000|1.000|' '|4|1|000|P|1,"
                                "500|T|3|500|1.000|1.000|' '|4|1|000|P|1"));
        // Done once: the material has products now.
        QCOMPARE(materials::produtosAGerar(c, m), 0);
        QCOMPARE(gera(m), 0);
    }

    void unitsGiveOneProductEach() {
        const int m = material(QStringLiteral("P"), 6);
        QCOMPARE(gera(m), 2);
        const QString codigo = QString::number(m);
        QCOMPARE(produtos(m, QStringLiteral("codigo_produto, tipo, codigo_unidade_medida, id_tamanho IS NULL")),
                 codigo + QStringLiteral("1|U|CX|t,") + codigo + QStringLiteral("|U|KG|t"));
    }

    void familyWithoutSizesOrUnitsGivesNothing() {
        const int m = material(QStringLiteral("M"), 1);
        QCOMPARE(materials::produtosAGerar(kernel::moduleConnection(), m), 0);
        QCOMPARE(gera(m), 0);
    }

    // Closing a type "P" material: products, one in the main unit, the principal's quota when
    // the family asks for quotas (family 6 does).
    void closingChecksOfAProductMaterial() {
        db::Connection &c = kernel::moduleConnection();
        const int m = material(QStringLiteral("P"), 6);
        auto estado = [&] {
            const materials::FechamentoProdutos f = materials::verificaFechamento(c, m);
            return QStringLiteral("%1%2%3")
                .arg(int(f.temProdutos))
                .arg(int(f.temUnidadePrincipal))
                .arg(int(f.faltaCotaPrincipal));
        };
        QCOMPARE(estado(), QStringLiteral("000"));
        db->admin(
            QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, codigo_unidade_medida,"
                           " sequencial_linha) VALUES ('%1C', %1, 'CX', 1)")
                .arg(m));
        QCOMPARE(estado(), QStringLiteral("101"));
        db->admin(
            QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, codigo_unidade_medida,"
                           " sequencial_linha) SELECT '%1', %1, codigo_unidade_medida, 1 FROM kavro_mat.material"
                           " WHERE codigo_material = %1;"
                           "INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)"
                           " SELECT 1, sequencial_produto FROM kavro_ven.produto WHERE codigo_produto = '%1'")
                .arg(m));
        QCOMPARE(estado(), QStringLiteral("110"));
    }

    // Family 6 makes the box product (code + "1", unit CX) first, then the one in KG (the
    // material's code). Another material's product holding the second code stops the generation
    // there with the product save's own duplicate message; the box product stays.
    void takenCodeStopsTheGenerationThere() {
        const int m = material(QStringLiteral("P"), 6);
        db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, sequencial_linha)"
                                 " SELECT '%1', codigo_material, 1 FROM kavro_mat.material"
                                 " WHERE codigo_material <> %1 ORDER BY 1 LIMIT 1")
                      .arg(m));
        try {
            gera(m);
            QFAIL("generated over a taken code");
        } catch (const ProductRefusal &r) {
            QCOMPARE(r.message(), materials::kCodigoDuplicado);
            QCOMPARE(r.field(), QStringLiteral("CODIGO_PRODUTO"));
        }
        QCOMPARE(produtos(m, QStringLiteral("codigo_produto, codigo_unidade_medida")),
                 QString::number(m) + QStringLiteral("1|CX"));
    }

    // Ticking billing on a service: the new product's defaults; "Gerar Produto" stores it with the
    // product rules and sets the initial parameters. Unticking deletes it with the material's save
    // only: a save that rolls back keeps it.
    void billingProductCreatedAndDeletedWithTheMaterialsSave() {
        const int m = material(QStringLiteral("S"), 8, 1);
        db::Connection &c = kernel::moduleConnection();
        {
            std::unique_ptr<framework::Dataset> q(materials::productQuery(nullptr, &c));
            q->setParam(QStringLiteral("CODIGO_MATERIAL"), m);
            q->open();
            materials::ProductSaveRules rules(*q);
            materials::novoProdutoFaturamento(*q, m);
            QCOMPARE(q->value(QStringLiteral("ESPECIE_VOLUME")).toString(), QStringLiteral(" "));
            QCOMPARE(q->value(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).toString(), QStringLiteral("000"));
            QCOMPARE(q->value(QStringLiteral("CODIGO_LINHA")).toString(), QStringLiteral("06"));
            db::Transaction t(c);
            q->post();
            q->applyUpdates();
            materials::setarParametrosIniciais(c, m);
            t.commit();
            q->commitUpdates();
        }
        QCOMPARE(produtos(m, QStringLiteral("codigo_produto, sequencial_grupo_icms")), QStringLiteral("%1|1").arg(m));

        std::unique_ptr<framework::Dataset> material(
            materials::materialRecordQuery(nullptr, QStringLiteral("M.CODIGO_MATERIAL = :codigo")));
        material->setConnection(&c);
        material->setParam(QStringLiteral("codigo"), m);
        material->open();
        materials::MaterialSaveRules rules(*material, nullptr);
        for (const bool grava : {false, true}) {
            material->edit();
            material->setValue(QStringLiteral("HABILITA_FATURAMENTO"), 0);
            db::Transaction t(c);
            material->post();
            material->applyUpdates();
            if (grava) {
                t.commit();
                material->commitUpdates();
            } else {
                c.rollback();
                material->cancelUpdates();
            }
            QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                     grava ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }
};

QTEST_MAIN(TestProductGeneration)
#include "test_product_generation.moc"
