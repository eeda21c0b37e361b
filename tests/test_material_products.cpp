// The products of a material in the material window, on a real PostgreSQL: a product added
// through the product window's hook with its defaults, products made from the family's sizes,
// the billing product of a material, the quotas of a product and what closing a product material
// and its "Novo" check.
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_query.h"
#include "materials/product_detail.h"
#include "support/http_webhooks.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using materials::TF_Material_Detalhe;

namespace {

const QString kCotaPrincipal = QStringLiteral("ATENÇÃO: É necessário configurar as cotas para o produto principal !");
const QString kUnidadePrincipal =
    QStringLiteral("ATENÇÃO! É necessário definir um produto com a unidade de venda igual a unidade principal!");
const QString kMaterialSeraExcluido =
    QStringLiteral("Não foi gravado nenhum produto. O Material será excluído! Deseja continuar?");

bool habilitado(QWidget *w, const QString &name) {
    return child<QWidget>(w, name)->isEnabled();
}

// Every column value of a dataset's rows, one string per row.
QStringList linhas(framework::Dataset *d, const QString &campo) {
    QStringList r;
    d->fetchAll();
    const int atual = d->currentRow();
    for (int i = 0; i < d->recordCount(); ++i)
        r << d->rowValue(i, d->field(campo).index()).toString();
    d->setCurrentRow(atual);
    return r;
}

// The material window; its lookups choose through `escolhe` (one without a choice is cancelled).
class Tela : public MaterialWindow {
public:
    // The lookup chooses the row whose column holds the value, noting the values of `coluna`
    // it offered.
    // A search text, when given, is searched ("Contendo" on the second column) before choosing.
    void escolhe(const QString &coluna, const QVariant &valor, QStringList *oferecidos = nullptr,
                 const QString &pesquisa = {}) {
        handlers[QStringLiteral("lookup")] = [=](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            if (oferecidos) {
                *oferecidos = linhas(l->Query, coluna);
                oferecidos->sort();
            }
            if (!pesquisa.isEmpty()) {
                auto *s = static_cast<framework::SearchLookupDialog *>(d);
                s->Edit_Pesquisa->setText(pesquisa);
                s->B_Pesquisa->click();
                QCOMPARE(linhas(l->Query, coluna), QStringList{valor.toString()});
            }
            QVERIFY(l->Query->locate(coluna, valor));
            l->B_OK->click();
        };
    }
};

} // namespace

class TestMaterialProducts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WebhookReceiver> receiver;

    QString valor(const QString &sql) { return db->adminValue(sql); }
    int conta(const QString &sql) { return db->adminValue(sql).toInt(); }

    // A stored material of a family (code `codigo` when given), copied from the family's first
    // one with a fiscal classification, with its default unit conversion.
    int material(const QString &tipo, int familia, int habilita = 0, int codigo = 0) {
        const QString v = valor(
            QStringLiteral(
                "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
                " codigo_marca, codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto,"
                " peso_liquido, id_classificacao_fiscal, classificacao_fiscal, habilita_faturamento,"
                " id_tipo_item_efd, codigo_barra, padrao_codigo_barra)"
                " SELECT %4, 'TESTE PRODUTOS', '%1', codigo_familia, codigo_grupo, codigo_marca, codigo_identificacao,"
                " codigo_unidade_medida, codigo_almoxarifado, 3, 2.5, id_classificacao_fiscal, classificacao_fiscal,"
                " %3, id_tipo_item_efd, NULL, 'UI'"
                " FROM kavro_mat.material WHERE codigo_familia = %2 AND id_classificacao_fiscal IS NOT NULL"
                " AND id_tipo_item_efd IS NOT NULL AND id_classificacao_fiscal IN (SELECT id_classificacao_fiscal"
                " FROM kavro_fis.classificacao_fiscal WHERE fim_vigencia IS NULL OR fim_vigencia > current_date)"
                " ORDER BY codigo_material LIMIT 1 RETURNING codigo_material")
                .arg(tipo)
                .arg(familia)
                .arg(habilita)
                .arg(codigo ? QString::number(codigo) : QStringLiteral("nextval('kavro_mat.sq_codigo_material')")));
        bool ok = false;
        const int c = v.toInt(&ok);
        if (!ok)
            qFatal("material: %s", qPrintable(v));
        db->admin(QStringLiteral("INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
                                 " fator_conversao, unidade_default)"
                                 " SELECT codigo_material, codigo_unidade_medida, 1, 1 FROM kavro_mat.material"
                                 " WHERE codigo_material = %1")
                      .arg(c));
        return c;
    }
    QString produtos(int m, const QString &colunas) {
        return valor(QStringLiteral("SELECT string_agg(concat_ws('|', %2), ',' ORDER BY codigo_produto)"
                                    " FROM kavro_ven.produto WHERE codigo_material = %1")
                         .arg(m)
                         .arg(colunas));
    }
    int existe(int m) {
        return conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE codigo_material = %1").arg(m));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("matprod"));
        receiver = std::make_unique<WebhookReceiver>(*db);
    }
    void cleanupTestCase() {
        receiver.reset();
        db.reset();
    }
    void init() {
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1/webhooks/', tempo_limite_total = 30")
                      .arg(receiver->url()));
        kernel::Messages::clearHistory();
        answer({});
    }

    // "Adiciona" saves the material, starts a product with the material's values and opens the
    // product window (its hook here); "Modifica" (Enter in the grid) opens it on the current
    // product; "Exclui" deletes it. With no product stored, closing offers to delete the material.
    void productAddedThroughTheProductWindow() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // Family 8 makes no products of its own; its line is 6.
        const int m = material(QStringLiteral("P"), 8);
        const QString unidade = valor(
            QStringLiteral("SELECT codigo_unidade_medida FROM kavro_mat.material WHERE codigo_material = %1").arg(m));
        Tela t;
        QStringList chamadas;
        QMap<QString, QString> padroes;
        t.w->abreJanelaProduto = [&](bool novo) {
            framework::Dataset &p = *t.w->Q_Produto;
            chamadas << (novo ? QStringLiteral("novo") : QStringLiteral("altera"));
            if (!novo)
                return;
            for (const char *c : {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "CODIGO_UNIDADE_MEDIDA", "CODIGO_LINHA",
                                  "NATUREZA", "QUANTIDADE_CAIXA", "PRINCIPAL", "CODIGO_CLASSIFICACAO_FISCAL"})
                padroes[QString::fromLatin1(c)] = p.field(QString::fromLatin1(c)).asString();
            p.setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral("CX"));
            p.setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("ADD%1").arg(m));
            p.setValue(QStringLiteral("PADRAO_CODIGO_BARRA"), QStringLiteral("UI"));
            p.setValue(QStringLiteral("CODIGO_GRUPO_ICMS"),
                       valor(QStringLiteral("SELECT min(codigo_grupo_icms) FROM kavro_ven.grupo_icms")));
            db::Transaction tr(p.connection());
            p.post();
            p.applyUpdates();
            tr.commit();
            p.commitUpdates();
        };
        bool adicionaAntes = false, adicionaDepois = true;
        QStringList grade;
        QString nomeGravado;
        t.altera(m, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("PRODUTO PELA JANELA"));
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            adicionaAntes = habilitado(d, QStringLiteral("b_adiciona_produto"));
            click(d, QStringLiteral("b_adiciona_produto"));
            adicionaDepois = habilitado(d, QStringLiteral("b_adiciona_produto"));
            grade = linhas(t.w->Q_Produto, QStringLiteral("CODIGO_PRODUTO"));
            nomeGravado =
                valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(m));
            auto *grid = child<QTableView>(d, QStringLiteral("DBGrid3"));
            grid->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(grid, Qt::Key_Return);
            answer({kernel::MB_Yes, kernel::MB_No});
            click(d, QStringLiteral("b_exclui_produto"));
            // Nothing stored now: closing asks, and "No" keeps the window open.
            click(d, QStringLiteral("B_Sair"));
            QVERIFY(d->isVisible());
            QVERIFY(t.q->isEditing());
            answer({kernel::MB_Yes});
            click(d, QStringLiteral("B_Sair"));
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(chamadas, (QStringList{QStringLiteral("novo"), QStringLiteral("altera")}));
        QVERIFY(adicionaAntes);
        QVERIFY(!adicionaDepois);
        QCOMPARE(grade, QStringList{QString::number(m)});
        QCOMPARE(nomeGravado, QStringLiteral("PRODUTO PELA JANELA"));
        QCOMPARE(padroes.value(QStringLiteral("CODIGO_PRODUTO")), QString::number(m));
        QCOMPARE(padroes.value(QStringLiteral("DESCRICAO_PRODUTO")), QStringLiteral("PRODUTO PELA JANELA"));
        QCOMPARE(padroes.value(QStringLiteral("CODIGO_LINHA")), QStringLiteral("06"));
        QCOMPARE(padroes.value(QStringLiteral("NATUREZA")), QStringLiteral("P"));
        QCOMPARE(padroes.value(QStringLiteral("QUANTIDADE_CAIXA")), QStringLiteral("1"));
        QCOMPARE(padroes.value(QStringLiteral("PRINCIPAL")), QStringLiteral("1"));
        QVERIFY(!padroes.value(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")).isEmpty());
        QCOMPARE(padroes.value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")), unidade);
        QCOMPARE(messages(), (QStringList{QStringLiteral("Deseja excluir registro?"), kMaterialSeraExcluido,
                                          kMaterialSeraExcluido}));
        QCOMPARE(existe(m), 0);
    }

    // Without a hook of its own the material window opens its product window: "Adiciona" opens it
    // on the row it started (the material's values), "Grava" there stores the product, and
    // "Modifica" opens it again on the stored product.
    void productWindowOpensFromTheMaterialWindow() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material(QStringLiteral("P"), 8);
        Tela t;
        QStringList abertas;
        QString codigoNaJanela;
        t.handlers[QStringLiteral("F_Material_Detalhe_Produto")] = [&](QDialog *d) {
            // The product's language and GTIN rows have a suite of their own: here it has them.
            auto *produto = static_cast<materials::TF_Material_Detalhe_Produto *>(d);
            produto->contaIdiomas = [] { return 1; };
            produto->contaGtin = [] { return 1; };
            abertas << d->windowTitle();
            if (abertas.size() == 1) {
                codigoNaJanela = child<QLineEdit>(d, QStringLiteral("DBEdit1"))->text();
                type(d, QStringLiteral("DBEditEspecie"), QStringLiteral("CX"));
                type(d, QStringLiteral("dbGrpICMS"),
                     valor(QStringLiteral("SELECT min(codigo_grupo_icms) FROM kavro_ven.grupo_icms")));
                // The complementary data a product of a type "P" material requires.
                type(d, QStringLiteral("DBEditDiasValidade"), QStringLiteral("30"));
                static_cast<materials::TF_Material_Detalhe_Produto *>(d)->DataSource->setValue(
                    QStringLiteral("ID_TIPO_CONSERVACAO"), 1);
            } else {
                type(d, QStringLiteral("DBEdit32"), QStringLiteral("FATURA PELA JANELA"));
                type(d, QStringLiteral("DBEdit8"), QStringLiteral("NOVA DESCRICAO PELA JANELA"));
            }
            click(d, QStringLiteral("B_Grava"));
        };
        QStringList grade;
        QString descricaoMaterial;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            click(d, QStringLiteral("b_adiciona_produto"));
            grade = linhas(t.w->Q_Produto, QStringLiteral("CODIGO_PRODUTO"));
            click(d, QStringLiteral("b_modifica_produto"));
            descricaoMaterial = child<QLineEdit>(d, QStringLiteral("DBEditDesc"))->text();
            answer({kernel::MB_No});
            if (d->isVisible())
                d->close();
        });
        QCOMPARE(abertas, (QStringList{QStringLiteral("Detalhes Produto"), QStringLiteral("Detalhes Produto")}));
        QCOMPARE(codigoNaJanela, QString::number(m));
        // The description changed in the product window reached the material's description edit.
        QCOMPARE(descricaoMaterial, QStringLiteral("NOVA DESCRICAO PELA JANELA"));
        QCOMPARE(grade, QStringList{QString::number(m)});
        // The demo company validates EAN codes: the bar code came from its contract.
        QCOMPARE(valor(QStringLiteral("SELECT length(codigo_barra) || '|' || descricao_faturamento"
                                      " FROM kavro_ven.produto WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("13|FATURA PELA JANELA"));
    }

    // Entering "Produtos" of a material of family 13 ("T") makes one product per size: the
    // prefix, the suffix or neither gives the code. Without sizes nothing is made and the
    // material is not saved.
    void productsOfTheFamilysSizes() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        db->admin(QStringLiteral("UPDATE kavro_mat.familia_tamanho SET prefixo = CASE id_tamanho WHEN 1 THEN 'A' END,"
                                 " sufixo = CASE id_tamanho WHEN 2 THEN 'X' END WHERE codigo_familia = 13"));
        const int m = material(QStringLiteral("P"), 13, 0, 500);
        Tela t;
        QStringList grade;
        bool adiciona = true;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            grade = linhas(t.w->Q_Produto, QStringLiteral("CODIGO_PRODUTO"));
            adiciona = habilitado(d, QStringLiteral("b_adiciona_produto"));
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(grade, (QStringList{QStringLiteral("500"), QStringLiteral("500X"), QStringLiteral("A500")}));
        QVERIFY(!adiciona);
        QCOMPARE(produtos(m, QStringLiteral("codigo_produto, tipo, codigo_barra")),
                 QStringLiteral("500|T|500,500X|T|500X,A500|T|A500"));

        db->admin(QStringLiteral("DELETE FROM kavro_mat.familia_tamanho WHERE codigo_familia = 13"));
        const int semTamanhos = material(QStringLiteral("P"), 13);
        QString nomeGravado;
        t.altera(semTamanhos, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME NAO GRAVADO"));
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            nomeGravado = valor(
                QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(semTamanhos));
            QVERIFY(habilitado(d, QStringLiteral("b_adiciona_produto")));
            answer({kernel::MB_No, kernel::MB_No});
        });
        QCOMPARE(nomeGravado, QStringLiteral("TESTE PRODUTOS"));
        QCOMPARE(
            conta(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(semTamanhos)),
            0);
    }

    // Billing of a material: ticking saves it and starts the billing product; "Gerar Produto"
    // stores it with the product rules (a refusal leaves a product to fill in), "Atualizar
    // Produto" afterwards; the next opening shows it ticked; unticking deletes the product at
    // once, whatever becomes of the material's edit. A box ticked without a product opens unticked.
    void billingProduct() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // Family 5 has no line: the billing product's line is typed.
        const int m = material(QStringLiteral("M"), 5);
        Tela t;
        bool desabilitadosAntes = false, habilitadosDepois = false;
        QString especie, situacao, linhaRecusada, botao;
        int produtosAposMarcar = -1;
        QStringList aposRecusa;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet7);
            desabilitadosAntes = !habilitado(d, QStringLiteral("SpeedButton7")) &&
                                 !habilitado(d, QStringLiteral("DBEdit35")) &&
                                 !habilitado(d, QStringLiteral("b_linha"));
            child<QCheckBox>(d, QStringLiteral("DBCheckBox4"))->click();
            habilitadosDepois = habilitado(d, QStringLiteral("SpeedButton7")) &&
                                habilitado(d, QStringLiteral("DBEdit35")) && habilitado(d, QStringLiteral("DBEdit39"));
            produtosAposMarcar =
                conta(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m));
            especie = t.w->Q_Produto->value(QStringLiteral("ESPECIE_VOLUME")).toString();
            situacao = t.w->Q_Produto->value(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).toString();
            // No line: refused, and a new product waits for one.
            click(d, QStringLiteral("SpeedButton7"));
            aposRecusa = messages();
            kernel::Messages::clearHistory();
            linhaRecusada = t.w->Q_Produto->isEditing() ? QStringLiteral("editando") : QString();
            type(d, QStringLiteral("DBEdit35"), QStringLiteral("06"));
            click(d, QStringLiteral("SpeedButton7"));
            botao = child<QToolButton>(d, QStringLiteral("SpeedButton7"))->text();
            click(d, QStringLiteral("SpeedButton7"));
            click(d, QStringLiteral("B_Grava"));
        });
        QVERIFY(desabilitadosAntes);
        QVERIFY(habilitadosDepois);
        QCOMPARE(produtosAposMarcar, 0);
        QCOMPARE(especie, QStringLiteral(" "));
        QCOMPARE(situacao, QStringLiteral("000"));
        QCOMPARE(aposRecusa, QStringList{QStringLiteral("É obrigatório informar a Linha do Produto!")});
        QCOMPARE(linhaRecusada, QStringLiteral("editando"));
        QCOMPARE(botao, QStringLiteral("Atualizar Produto"));
        QCOMPARE(messages(), (QStringList{QStringLiteral("Produto gerado! "), QStringLiteral("Produto atualizado! ")}));
        QCOMPARE(valor(QStringLiteral("SELECT habilita_faturamento FROM kavro_mat.material WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("1"));
        QCOMPARE(produtos(m, QStringLiteral("codigo_produto, sequencial_linha, quote_literal(especie_volume)")),
                 QStringLiteral("%1|6|' '").arg(m));

        // Opened again: ticked, "Atualizar Produto"; unticking deletes the product at once, and
        // leaving without saving the material does not bring it back.
        bool marcado = false;
        QString legenda;
        t.altera(m, [&](QDialog *d) {
            marcado = child<QCheckBox>(d, QStringLiteral("DBCheckBox4"))->isChecked();
            legenda = child<QToolButton>(d, QStringLiteral("SpeedButton7"))->text();
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet7);
            child<QCheckBox>(d, QStringLiteral("DBCheckBox4"))->click();
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME ABANDONADO"));
            answer({kernel::MB_No});
        });
        QVERIFY(marcado);
        QCOMPARE(legenda, QStringLiteral("Atualizar Produto"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)), 0);

        // Ticked in the database but without a product: opens unticked, controls disabled.
        db->admin(
            QStringLiteral("UPDATE kavro_mat.material SET habilita_faturamento = 1 WHERE codigo_material = %1").arg(m));
        bool marcadoSemProduto = true, botaoHabilitado = true;
        QVariant habilita;
        t.altera(m, [&](QDialog *d) {
            marcadoSemProduto = child<QCheckBox>(d, QStringLiteral("DBCheckBox4"))->isChecked();
            botaoHabilitado = habilitado(d, QStringLiteral("SpeedButton7"));
            habilita = t.q->value(QStringLiteral("HABILITA_FATURAMENTO"));
            answer({kernel::MB_No});
        });
        QVERIFY(!marcadoSemProduto);
        QVERIFY(!botaoHabilitado);
        QCOMPARE(habilita.toInt(), 0);
    }

    // Quotas of the current product: the family line's quotas it lacks, each offered once; a
    // unit product of box quantity 2 takes none. The family asks for the principal product's
    // quotas: closing and "Novo" stop until it has one.
    void quotasOfTheProducts() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // Family 6 ("U"): one product in KG (the principal) and one in CX (code + "1"); line 1
        // has quotas 1 and 2.
        const int m = material(QStringLiteral("P"), 6);
        const QString caixa = QString::number(m) + u'1';
        Tela t;
        QStringList primeira, segunda, mensagensAoFechar;
        bool cotasCaixa = true, cotasPrincipal = false, abertaAposNovo = false, abertaAposSair = false;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            QCOMPARE(linhas(t.w->Q_Produto, QStringLiteral("CODIGO_PRODUTO")),
                     (QStringList{QString::number(m), caixa}));
            db->admin(QStringLiteral("UPDATE kavro_ven.produto SET quantidade_caixa = 2 WHERE codigo_produto = '%1'")
                          .arg(caixa));
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet1);
            QVERIFY(t.w->Q_Produto->locate(QStringLiteral("CODIGO_PRODUTO"), caixa));
            cotasCaixa =
                habilitado(d, QStringLiteral("b_adiciona_cota")) || habilitado(d, QStringLiteral("b_exclui_cota"));
            QVERIFY(t.w->Q_Produto->locate(QStringLiteral("CODIGO_PRODUTO"), QString::number(m)));
            cotasPrincipal =
                habilitado(d, QStringLiteral("b_adiciona_cota")) && habilitado(d, QStringLiteral("b_exclui_cota"));

            // Without a quota on the principal product neither "Novo" nor closing goes on.
            click(d, QStringLiteral("B_Novo"));
            abertaAposNovo = d->isVisible() && t.q->value(QStringLiteral("CODIGO_MATERIAL")).toInt() == m;
            click(d, QStringLiteral("B_Sair"));
            abertaAposSair = d->isVisible() && t.q->isEditing();
            mensagensAoFechar = messages();

            // The search keeps the product's and the family's values bound.
            t.escolhe(QStringLiteral("Código"), 1, &primeira, QStringLiteral("MERCADO"));
            click(d, QStringLiteral("b_adiciona_cota"));
            t.escolhe(QStringLiteral("Código"), 2, &segunda);
            click(d, QStringLiteral("b_adiciona_cota"));
            QCOMPARE(linhas(t.w->Q_Cota_Produto, QStringLiteral("CODIGO_COTA")),
                     (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
            answer({kernel::MB_Yes});
            click(d, QStringLiteral("b_exclui_cota"));
            QCOMPARE(linhas(t.w->Q_Cota_Produto, QStringLiteral("CODIGO_COTA")), QStringList{QStringLiteral("2")});
            kernel::Messages::clearHistory();
            click(d, QStringLiteral("B_Sair"));
            QVERIFY(!d->isVisible());
        });
        QVERIFY(!cotasCaixa);
        QVERIFY(cotasPrincipal);
        QVERIFY(abertaAposNovo);
        QVERIFY(abertaAposSair);
        QCOMPARE(mensagensAoFechar, QStringList(2, kCotaPrincipal));
        QCOMPARE(primeira, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(segunda, QStringList{QStringLiteral("2")});
        QCOMPARE(messages(), QStringList());
        QCOMPARE(
            valor(QStringLiteral("SELECT string_agg(cv.codigo_cota::text, ',') FROM kavro_ven.cota_venda_produto cp"
                                 " JOIN kavro_ven.cota_venda cv USING (id_cota_venda)"
                                 " JOIN kavro_ven.produto p USING (sequencial_produto) WHERE p.codigo_material = %1")
                      .arg(m)),
            QStringLiteral("2"));
    }

    // A billed material's products take its bar code and classification inside its save, and its
    // brand as it stands in the window (the material row is written after them): a save that
    // fails (its publication refused) leaves them as they were.
    void billedProductsFollowTheMaterialsSave() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material(QStringLiteral("M"), 5, 1);
        db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao,"
                                 " codigo_unidade_medida, sequencial_linha, sequencial_grupo_icms, especie_volume,"
                                 " peso_bruto, peso_liquido)"
                                 " SELECT codigo_material, codigo_material, nome, codigo_unidade_medida, 6,"
                                 " (SELECT min(sequencial_grupo_icms) FROM kavro_ven.grupo_icms), ' ', 3, 2.5"
                                 " FROM kavro_mat.material WHERE codigo_material = %1")
                      .arg(m));
        const QString barra =
            QStringLiteral("SELECT coalesce(codigo_barra, '-') FROM kavro_ven.produto WHERE codigo_material = %1")
                .arg(m);
        Tela t;
        HttpAnswer recusa;
        recusa.status = 403;
        recusa.reason = "Forbidden";
        receiver->answerWith(recusa);
        QString aposFalha;
        t.altera(m, [&](QDialog *d) {
            // The name makes a publication due.
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("FATURADO RENOMEADO"));
            type(d, QStringLiteral("DBEditCodigoBarra"), QStringLiteral("BARRA%1").arg(m));
            type(d, QStringLiteral("DBEdit15"), QStringLiteral("7"));
            click(d, QStringLiteral("B_Grava"));
            aposFalha = valor(barra);
            receiver->answerWith(WebhookReceiver::ok());
            kernel::Messages::clearHistory();
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(aposFalha, QStringLiteral("-"));
        QCOMPARE(messages(), QStringList());
        QCOMPARE(valor(barra), QStringLiteral("BARRA%1").arg(m));
        QCOMPARE(valor(QStringLiteral("SELECT p.id_classificacao_fiscal = m.id_classificacao_fiscal"
                                      "   AND p.descricao = 'FATURADO RENOMEADO' AND p.marca = 'SKF'"
                                      "  FROM kavro_ven.produto p JOIN kavro_mat.material m USING (codigo_material)"
                                      " WHERE m.codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("t"));
    }

    // A new product material closed before anything was stored: "Yes" discards it.
    void newProductMaterialClosedWithoutProducts() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        t.q->close();
        t.q->setParam(QStringLiteral("codigo"), -1);
        t.q->open();
        t.q->afterInsert = [](framework::Dataset &d) {
            d.setValue(QStringLiteral("CODIGO_MATERIAL"),
                       RetornaSequencial(QStringLiteral("KAVRO_MAT.SQ_CODIGO_MATERIAL")));
            d.setValue(QStringLiteral("TIPO_MATERIAL"), QStringLiteral("P"));
        };
        QVariant codigo;
        bool fechada = false;
        t.handlers[QStringLiteral("F_Material_Detalhe")] = [&](QDialog *d) {
            codigo = t.q->value(QStringLiteral("CODIGO_MATERIAL"));
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("PRODUTO NUNCA GRAVADO"));
            answer({kernel::MB_Yes});
            click(d, QStringLiteral("B_Sair"));
            fechada = !d->isVisible();
        };
        t.w->Tipo_Operacao = QStringLiteral("I");
        t.w->NovoRegistro(t.q);
        QVERIFY(fechada);
        QCOMPARE(messages(), QStringList{kMaterialSeraExcluido});
        QCOMPARE(existe(codigo.toInt()), 0);
        QVERIFY(!t.q->isEditing());
    }

    // Products stored but none in the material's main unit: closing refuses and the window stays
    // open in edit.
    void closingWithoutAProductInTheMainUnit() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material(QStringLiteral("P"), 8);
        db->admin(
            QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, codigo_unidade_medida,"
                           " sequencial_linha) VALUES ('%1C', %1, 'CX', 6)")
                .arg(m));
        Tela t;
        bool aberta = false;
        t.altera(m, [&](QDialog *d) {
            click(d, QStringLiteral("B_Sair"));
            aberta = d->isVisible() && t.q->isEditing();
            t.w->verificaProdutosAoFechar = {};
        });
        QVERIFY(aberta);
        QCOMPARE(messages(), QStringList{kUnidadePrincipal});
        QCOMPARE(existe(m), 1);
    }

    // A product saved from the material window with a classification other than the material's
    // hands it to the material's record: the material is posted with its own save rules (which
    // derive the classification's key and NCM) and put back in edit; its next save stores it.
    void productClassificationGoesBackIntoTheMaterial() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material(QStringLiteral("P"), 8);
        db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao,"
                                 " codigo_unidade_medida, sequencial_linha, sequencial_grupo_icms, especie_volume,"
                                 " peso_bruto, peso_liquido, codigo_barra, id_classificacao_fiscal)"
                                 " SELECT codigo_material, codigo_material, nome, codigo_unidade_medida, 6,"
                                 " (SELECT min(sequencial_grupo_icms) FROM kavro_ven.grupo_icms), 'CX', 3, 2.5,"
                                 " 'CLS' || codigo_material, id_classificacao_fiscal"
                                 " FROM kavro_mat.material WHERE codigo_material = %1")
                      .arg(m));
        const QString outra = valor(
            QStringLiteral("SELECT concat_ws('|', codigo_classificacao, id_classificacao_fiscal, codigo_ncm)"
                           " FROM kavro_fis.classificacao_fiscal WHERE codigo_classificacao IS NOT NULL"
                           " AND id_classificacao_fiscal <> (SELECT id_classificacao_fiscal FROM kavro_mat.material"
                           " WHERE codigo_material = %1) ORDER BY id_classificacao_fiscal DESC LIMIT 1")
                .arg(m));
        const QString codigoOutra = outra.section(u'|', 0, 0);
        const QString daMaterial = QStringLiteral("SELECT concat_ws('|', cf.codigo_classificacao,"
                                                  " m.id_classificacao_fiscal, m.classificacao_fiscal)"
                                                  " FROM kavro_mat.material m JOIN kavro_fis.classificacao_fiscal cf"
                                                  " USING (id_classificacao_fiscal) WHERE m.codigo_material = %1")
                                       .arg(m);
        const QString antes = valor(daMaterial);
        Tela t;
        t.w->abreJanelaProduto = [&](bool) {
            framework::Dataset &p = *t.w->Q_Produto;
            p.edit();
            p.setValue(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"), codigoOutra);
            db::Transaction tr(p.connection());
            p.post();
            p.applyUpdates();
            tr.commit();
            p.commitUpdates();
        };
        bool emEdicao = false;
        QString naJanela, gravadaAntesDoMaterial;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            click(d, QStringLiteral("b_modifica_produto"));
            emEdicao = t.q->isEditing();
            naJanela = QStringLiteral("%1|%2|%3")
                           .arg(t.q->value(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")).toString(),
                                t.q->value(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).toString(),
                                t.q->value(QStringLiteral("CLASSIFICACAO_FISCAL")).toString());
            gravadaAntesDoMaterial = valor(daMaterial);
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages(), QStringList());
        QVERIFY(emEdicao);
        QCOMPARE(naJanela, outra);
        QCOMPARE(gravadaAntesDoMaterial, antes);
        QCOMPARE(valor(daMaterial), outra);
    }
};

QTEST_MAIN(TestMaterialProducts)
#include "test_material_products.moc"
