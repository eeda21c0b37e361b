#include "support/product_window.h"

#include "framework/dataset.h"
#include "kernel/messages.h"
#include "materials/material_detail_query.h"
#include "materials/product_detail.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/testdb.h"

namespace testing {

ProductWindow::ProductWindow(int codigoMaterial) {
    material = materials::materialRecordQuery(&owner);
    material->setParam(QStringLiteral("codigo"), codigoMaterial);
    material->open();
    material->edit();
    produto = materials::productQuery(&owner);
    produto->setParam(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial);
    produto->open();
    rules = std::make_unique<materials::ProductSaveRules>(*produto, material);
    w = new materials::TF_Material_Detalhe_Produto(&owner, produto, material, rules.get());
    dialogs[QStringLiteral("F_Material_Detalhe_Produto")] = [this](QDialog *) {
        if (body)
            body(w);
    };
}

ProductWindow::~ProductWindow() = default;

void ProductWindow::novo(Body b) {
    body = std::move(b);
    w->NovoRegistro(produto);
}

void ProductWindow::altera(Body b) {
    body = std::move(b);
    produto->first();
    w->AlteraRegistro(produto);
}

int materialComProduto(const TestDatabase &db) {
    const QString m = db.adminValue(QStringLiteral(
        "INSERT INTO kavro_mat.material (nome, tipo_material, codigo_familia, codigo_grupo, codigo_marca,"
        " codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto, peso_liquido,"
        " id_classificacao_fiscal, classificacao_fiscal, codigo_barra, padrao_codigo_barra, habilita_faturamento,"
        " id_tipo_item_efd)"
        " SELECT 'PRODUTO ABAS ' || nextval('kavro_mat.sq_codigo_material'), 'P', codigo_familia, codigo_grupo,"
        " codigo_marca, codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, 2.5, 2,"
        " id_classificacao_fiscal, classificacao_fiscal,"
        " '2' || lpad(CAST(nextval('kavro_mat.sq_codigo_material') AS text), 12, '0'), 'UI', 0, id_tipo_item_efd"
        " FROM kavro_mat.material WHERE codigo_familia = 13 AND id_classificacao_fiscal IS NOT NULL"
        " ORDER BY codigo_material LIMIT 1 RETURNING codigo_material"));
    const int codigo = m.toInt();
    if (codigo <= 0)
        qFatal("material: %s", qPrintable(m));
    {
        ProductWindow t(codigo);
        t.novo([](materials::TF_Material_Detalhe_Produto *w) {
            // Its language and GTIN rows come after it.
            w->contaIdiomas = [] { return 1; };
            w->contaGtin = [] { return 1; };
            type(w, QStringLiteral("DBEditEspecie"), QStringLiteral("CAIXA"));
            type(w, QStringLiteral("dbGrpICMS"), QStringLiteral("10"));
            // The complementary data a new product needs: its shelf life and conservation type.
            type(w, QStringLiteral("DBEditDiasValidade"), QStringLiteral("30"));
            w->DataSource->setValue(QStringLiteral("ID_TIPO_CONSERVACAO"), 1);
            click(w, QStringLiteral("B_Grava"));
        });
    }
    const QString seq = produtoDoMaterial(db, codigo);
    if (seq.isEmpty())
        qFatal("product not stored: %s", qPrintable(messages().join(QLatin1Char('|'))));
    db.admin(QStringLiteral("INSERT INTO kavro_ven.produto_pcp (id_idioma, sequencial_produto, descricao)"
                            " VALUES (1, %1, 'PRODUTO');"
                            "INSERT INTO kavro_ven.produto_ean (sequencial_produto, codigo_empresa, codigo_ean, padrao)"
                            " VALUES (%1, 1, 'INTERNO', 'UI')")
                 .arg(seq));
    kernel::Messages::clearHistory();
    return codigo;
}

QString produtoDoMaterial(const TestDatabase &db, int material) {
    return db.adminValue(
        QStringLiteral("SELECT sequencial_produto FROM kavro_ven.produto WHERE codigo_material = %1").arg(material));
}

} // namespace testing
