/*
 * Drives the product detail window over the products of one material, and seeds stored products
 * for the product suites. ProductWindow opens the material's record in edit and a product dataset,
 * builds the save rules over both, and builds the window over them. The window's own modal run is
 * routed to `body`, which novo and altera set just before they call the window. escolhe queues the
 * answer for the next lookup dialog. materialComProduto saves a product through ProductWindow,
 * then adds its language and GTIN rows by SQL.
 */
#include "support/product_window.h"

#include "framework/dataset.h"
#include "framework/lookup.h"
#include "kernel/messages.h"
#include "materials/material_detail_query.h"
#include "materials/product_detail.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/testdb.h"

#include <QToolButton>
#include <QtTest>

namespace testing {

ProductWindow::ProductWindow(int codigoMaterial, int sequencialProduto) {
    material = materials::materialRecordQuery(&owner);
    material->setParam(QStringLiteral("codigo"), codigoMaterial);
    material->open();
    material->edit();
    // A positive sequencialProduto filters the product query to that one product. Zero or a
    // negative value selects every product of the material.
    if (sequencialProduto > 0) {
        produto = materials::productQuery(&owner, nullptr, QStringLiteral("P.SEQUENCIAL_PRODUTO = :SEQUENCIAL"));
        produto->setParam(QStringLiteral("SEQUENCIAL"), sequencialProduto);
    } else {
        produto = materials::productQuery(&owner);
        produto->setParam(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial);
    }
    produto->open();
    rules = std::make_unique<materials::ProductSaveRules>(*produto, material);
    w = new materials::TF_Material_Detalhe_Produto(&owner, produto, material, rules.get());
    // The handler captures this, so it works only while this ProductWindow lives. It reads `body`
    // when the dialog runs, not when it is registered, so novo and altera can set the body later.
    dialogs[QStringLiteral("F_Material_Detalhe_Produto")] = [this](QDialog *) {
        if (body)
            body(w);
    };
}

// Defined out of line so that the unique_ptr member destroys ProductSaveRules where that type is
// complete. The header only forward-declares it.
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

void ProductWindow::altera(int sequencial, Body b) {
    body = std::move(b);
    // Every row is fetched before locate. A sequential that is not among them stops the run with
    // qFatal.
    produto->fetchAll();
    if (!produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial))
        qFatal("product %d not among the window's", sequencial);
    w->AlteraRegistro(produto);
}

void ProductWindow::semIdiomasNemGtin() {
    // The counters are replaced by lambdas returning 1, so the save sees one language row and one
    // GTIN row whatever the database holds.
    w->contaIdiomas = [] { return 1; };
    w->contaGtin = [] { return 1; };
}

void ProductWindow::escolhe(const QString &column, const QVariant &value, QStringList *oferecidos,
                            const QString &codeColumn) {
    // The handler replaces any earlier "lookup" handler. Dialogs::run sends a lookup dialog here
    // only when no handler is registered under that dialog's own objectName. oferecidos is
    // captured as a pointer, so the list it points to must outlive the dialog run.
    dialogs[QStringLiteral("lookup")] = [=](QDialog *d) {
        auto *l = static_cast<framework::LookupDialog *>(d);
        l->Query->fetchAll();
        if (oferecidos)
            for (l->Query->first(); !l->Query->eof(); l->Query->next())
                *oferecidos << l->Query->value(codeColumn).toString();
        // If the row is not found, QVERIFY returns from the lambda before B_OK is clicked.
        // Dialogs::run then closes the still-visible dialog.
        QVERIFY(l->Query->locate(column, value));
        l->B_OK->click();
    };
}

int copiaProduto(const TestDatabase &db, int material, const CopiaProduto &copia) {
    // Turns a given value into an SQL literal with its single quotes doubled, or falls back to the
    // column expression when the value is empty. For example, "O'Brien" gives 'O''Brien', and an
    // empty descricao gives descricao, which keeps the source row's value.
    auto ou = [](const QString &valor, const char *coluna) {
        return valor.isEmpty()
                   ? QString::fromLatin1(coluna)
                   : QStringLiteral("'%1'").arg(QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")));
    };
    // The first arg call fills %1 to %4 and the second fills the remaining %5 with the material.
    // Only the material's lowest sequencial_produto row is copied. For example, an empty codigo
    // inserts NULL.
    const QString v = db.adminValue(
        QStringLiteral(
            "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, tipo, sequencial_linha,"
            " codigo_almoxarifado, codigo_unidade_medida, codigo_unidade_peso, peso_bruto, peso_liquido,"
            " especie_volume, codigo_barra, sequencial_grupo_icms, id_classificacao_fiscal, classificacao_fiscal,"
            " id_tipo_conservacao, dias_validade, principal, quantidade_caixa, tipo_classificacao)"
            " SELECT %1, codigo_material, %2, tipo, sequencial_linha, codigo_almoxarifado,"
            " codigo_unidade_medida, codigo_unidade_peso, peso_bruto, peso_liquido, coalesce(especie_volume, 'CX'),"
            " %3, coalesce(sequencial_grupo_icms, 1), id_classificacao_fiscal, classificacao_fiscal, 1, 30, 0, 2, %4"
            " FROM kavro_ven.produto WHERE codigo_material = %5 ORDER BY sequencial_produto LIMIT 1"
            " RETURNING sequencial_produto")
            .arg(ou(copia.codigo, "NULL"), ou(copia.descricao, "descricao"), ou(copia.codigoBarra, "codigo_barra"),
                 ou(copia.tipoClassificacao, "'CSO'"))
            .arg(material));
    bool ok = false;
    const int p = v.toInt(&ok);
    // On failure adminValue gives an empty string or "ERROR: ..." text. Neither converts to an
    // int, so the text is printed by qFatal.
    if (!ok)
        qFatal("product: %s", qPrintable(v));
    return p;
}

void inicioDeTeste(const TestDatabase &db) {
    db.admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 0;"
                            "UPDATE kavro_fis.empresa SET ramo_atividade = 'FRIG'"));
    // answer({}) installs a responder with no queued buttons, so every later question gets
    // answer's fallback button.
    answer({});
    kernel::Messages::clearHistory();
}

int materialComProduto(const TestDatabase &db) {
    // Copies the first family-13 material that has a fiscal classification. Name and bar code each
    // make their own nextval call. The bar code is "2" followed by the value padded to 12 digits,
    // so 57 gives '2000000000057'.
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
    // A result that is empty or an error message converts to 0, which this check catches.
    if (codigo <= 0)
        qFatal("material: %s", qPrintable(m));
    {
        // The block destroys the window before the stored product is read back.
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
    // An empty result means no product row was saved. The messages shown during the save are
    // printed to explain why.
    if (seq.isEmpty())
        qFatal("product not stored: %s", qPrintable(messages().join(QLatin1Char('|'))));
    // arg replaces both occurrences of %1 with the same product sequential.
    db.admin(QStringLiteral("INSERT INTO kavro_ven.produto_pcp (id_idioma, sequencial_produto, descricao)"
                            " VALUES (1, %1, 'PRODUTO');"
                            "INSERT INTO kavro_ven.produto_ean (sequencial_produto, codigo_empresa, codigo_ean, padrao)"
                            " VALUES (%1, 1, 'INTERNO', 'UI')")
                 .arg(seq));
    // Clears the messages raised during setup, so the test sees only its own.
    kernel::Messages::clearHistory();
    return codigo;
}

QString produtoDoMaterial(const TestDatabase &db, int material) {
    // Gives the first row's value only. A material with several products yields whichever row
    // PostgreSQL returns first.
    return db.adminValue(
        QStringLiteral("SELECT sequencial_produto FROM kavro_ven.produto WHERE codigo_material = %1").arg(material));
}

} // namespace testing
