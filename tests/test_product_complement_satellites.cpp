// A product's composition, traceability, similar and pallet-similar products on a real
// PostgreSQL, driven by objectName: the composition window's refusals and the weight shares per
// warehouse, the rule that keeps compositions and similar products apart, the deletion refused by
// shipped orders, rows picked in lookups that never offer the product itself, the self reference
// refused by the database, and a new product that must be stored before any of its rows.
#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/picked_link.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"
#include "materials/product_detail_composition.h"
#include "materials/product_detail_composition_save.h"
#include "materials/product_detail_similar.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace testing;
using framework::Dataset;
using materials::TF_Material_Detalhe_Produto;

namespace {

// The product window over the products of one material; the products of this suite keep no
// language or GTIN rows of their own.
class Janela : public ProductWindow {
public:
    explicit Janela(int codigoMaterial) : ProductWindow(codigoMaterial) {
        semIdiomasNemGtin();
        dialogs.declineOnClose = true;
    }
    // The composition window, when it opens, runs `c` (typing and saving, say).
    void composicao(std::function<void(QDialog *)> c) {
        dialogs[QStringLiteral("F_Produto_Detalhe_Composicao_Produto")] = std::move(c);
    }
};

// Types a composition row and saves it (the window stays open when the save is refused); the
// messages shown meanwhile go to `shown`.
void linha(QDialog *d, const QString &produto, const QString &almoxarifado, const QString &peso,
           const QString &quantidade, QStringList &shown) {
    kernel::Messages::clearHistory();
    type(d, QStringLiteral("DBEditProduto"), produto);
    type(d, QStringLiteral("DBEditQuantidade"), quantidade);
    type(d, QStringLiteral("DBEditPercentualPeso"), peso);
    type(d, QStringLiteral("DBEditAlmoxarifado"), almoxarifado);
    child<QToolButton>(d, "B_Grava")->click();
    shown = messages();
}

} // namespace

class TestProductComplementSatellites : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    int material = 0;
    int proximo = 0;

    QString valor(const QString &sql) { return db->adminValue(sql); }
    QString codigo(int sequencial) {
        return valor(QStringLiteral("SELECT codigo_produto FROM kavro_ven.produto WHERE sequencial_produto = %1")
                         .arg(sequencial));
    }
    int conta(const QString &tabela, int sequencial) {
        return valor(
                   QStringLiteral("SELECT count(*) FROM %1 WHERE sequencial_produto = %2").arg(tabela).arg(sequencial))
            .toInt();
    }

    // A new product of the frozen-cut material (default warehouse 2, also stored in warehouse 7).
    int produto() {
        ++proximo;
        return copiaProduto(*db, material,
                            {.codigo = QStringLiteral("TS%1").arg(proximo),
                             .descricao = QStringLiteral("SATELITE %1").arg(proximo),
                             .codigoBarra = QStringLiteral("28%1").arg(proximo) + QString(8, QLatin1Char('0'))});
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodsat"));
        material = valor(QStringLiteral("SELECT min(codigo_material) FROM kavro_ven.produto"
                                        " WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)"))
                       .toInt();
        QVERIFY(material > 0);
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    void init() { inicioDeTeste(*db); }

    // Weight shares of one product and warehouse add up to at most 100%; another warehouse's are
    // summed apart; a modified row counts once.
    void weightSharesAddUpPerWarehouse() {
        const int p = produto(), a = produto(), b = produto(), c = produto();
        Janela j(material);
        QStringList recusas;
        j.altera(p, [&](TF_Material_Detalhe_Produto *w) {
            auto adiciona = [&](int componente, const char *almoxarifado, const char *peso) {
                QStringList shown;
                j.composicao([&](QDialog *d) {
                    linha(d, codigo(componente), QString::fromLatin1(almoxarifado), QString::fromLatin1(peso),
                          QStringLiteral("1"), shown);
                });
                child<QToolButton>(w, "b_adiciona_composicao")->click();
                recusas << shown.join(u'|');
            };
            adiciona(a, "2", "60");
            adiciona(b, "2", "40");
            adiciona(c, "2", "0.01");
            adiciona(c, "7", "50");
            // Raising the 40% row to 40.01 is refused, 39.99 taken.
            for (const char *peso : {"40.01", "39.99"}) {
                QStringList shown;
                j.composicao([&](QDialog *d) {
                    kernel::Messages::clearHistory();
                    type(d, QStringLiteral("DBEditPercentualPeso"), QString::fromLatin1(peso));
                    child<QToolButton>(d, "B_Grava")->click();
                    shown = messages();
                });
                QVERIFY(w->Composicao->Q_Composicao->locate(QStringLiteral("CODIGO_PRODUTO"), codigo(b)));
                child<QToolButton>(w, "b_modifica_composicao")->click();
                recusas << shown.join(u'|');
            }
        });
        QCOMPARE(recusas, (QStringList{QString(), QString(), materials::somaPercentuaisExcedida(QStringLiteral("2")),
                                       QString(), materials::somaPercentuaisExcedida(QStringLiteral("2")), QString()}));
        QCOMPARE(valor(QStringLiteral("SELECT string_agg(codigo_almoxarifado || ':' || percentual_peso, ',' ORDER BY"
                                      " codigo_almoxarifado, percentual_peso) FROM kavro_ven.composicao"
                                      " WHERE sequencial_produto = %1")
                           .arg(p)),
                 QStringLiteral("2:39.99,2:60.00,7:50.00"));
    }

    // Each refusal of a composition row, with its message; nothing is written. A share of 0 is
    // taken for a product shipped by its composition.
    void compositionRowRefusals() {
        const int p = produto(), a = produto();
        struct Caso {
            const char *nome;
            QString produto, almoxarifado, peso, quantidade, mensagem;
        };
        const QList<Caso> casos{
            {"warehouse outside the material's", codigo(a), QStringLiteral("3"), QStringLiteral("10"),
             QStringLiteral("1"), materials::kAlmoxarifadoNaoPermitido},
            {"unknown product", QStringLiteral("NAOEXISTE"), QStringLiteral("2"), QStringLiteral("10"),
             QStringLiteral("1"), materials::kProdutoNaoEncontrado},
            {"the product itself", codigo(p), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("1"),
             materials::kComposicaoPropria},
            {"share above 100", codigo(a), QStringLiteral("2"), QStringLiteral("100.5"), QStringLiteral("1"),
             QStringLiteral("O Percentual Peso deve estar entre 0 e 100%.")},
            {"negative share", codigo(a), QStringLiteral("2"), QStringLiteral("-1"), QStringLiteral("1"),
             QStringLiteral("O Percentual Peso deve estar entre 0 e 100%.")},
            {"negative quantity", codigo(a), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("-2"),
             QStringLiteral("A Quantidade não pode ser negativa.")},
            {"share 0", codigo(a), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
             materials::kPercentualPesoObrigatorio},
        };
        Janela j(material);
        QStringList mensagens;
        QString letras;
        j.altera(p, [&](TF_Material_Detalhe_Produto *w) {
            for (const Caso &c : casos) {
                QStringList shown;
                j.composicao([&](QDialog *d) { linha(d, c.produto, c.almoxarifado, c.peso, c.quantidade, shown); });
                child<QToolButton>(w, "b_adiciona_composicao")->click();
                mensagens << shown.value(shown.size() - 1);
            }
            // Letters in the quantity never reach the row.
            QStringList shown;
            j.composicao([&](QDialog *d) {
                linha(d, codigo(a), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("1a"), shown);
            });
            child<QToolButton>(w, "b_adiciona_composicao")->click();
            letras = shown.value(0);
        });
        for (int i = 0; i < casos.size(); ++i)
            QVERIFY2(mensagens.value(i) == casos[i].mensagem, casos[i].nome);
        // The quantity typed with letters is refused where it is typed; the field keeps a number.
        QCOMPARE(letras, QStringLiteral("'1a' não é um valor numérico válido para o campo quantidade."));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.composicao WHERE sequencial_produto = %1"
                                      " AND quantidade IS NOT NULL")
                           .arg(p)),
                 QStringLiteral("1"));
        db->admin(QStringLiteral("DELETE FROM kavro_ven.composicao WHERE sequencial_produto = %1").arg(p));

        // "Por Composição Produto": a share of 0 is taken.
        db->admin(QStringLiteral("UPDATE kavro_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = %1")
                      .arg(p));
        Janela k(material);
        k.altera(p, [&](TF_Material_Detalhe_Produto *w) {
            QStringList shown;
            k.composicao([&](QDialog *d) {
                linha(d, codigo(a), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"), shown);
            });
            child<QToolButton>(w, "b_adiciona_composicao")->click();
        });
        QCOMPARE(conta(QStringLiteral("kavro_ven.composicao"), p), 1);
    }

    // Similar rows disable the composition buttons at opening, composition rows the similar ones;
    // a composition is not deleted while orders of the product were shipped by the warehouse's
    // company, and deleting the last one unticks "Por Composição Produto".
    void compositionOrSimilarsAndDeletion() {
        const int similar = produto(), composto = produto(), a = produto();
        db->admin(QStringLiteral("INSERT INTO kavro_ven.grupo_produto (sequencial_produto, produto_substituido)"
                                 " VALUES (%1, %2);"
                                 "UPDATE kavro_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = %3;"
                                 "INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho,"
                                 " codigo_almoxarifado, quantidade, percentual_peso) VALUES (%3, %2, 2, 1, 10);"
                                 "INSERT INTO kavro_ven.pedido (sequencial_pedido, codigo_empresa) VALUES (9001, 1);"
                                 "INSERT INTO kavro_ven.item_pedido (sequencial_pedido, sequencial_produto, expedido)"
                                 " VALUES (9001, %3, 1)")
                      .arg(similar)
                      .arg(a)
                      .arg(composto));
        {
            Janela j(material);
            bool composicao = true, similares = false;
            j.altera(similar, [&](TF_Material_Detalhe_Produto *w) {
                composicao = child<QToolButton>(w, "b_adiciona_composicao")->isEnabled();
                similares = child<QToolButton>(w, "b_adiciona_similar")->isEnabled();
            });
            QVERIFY(!composicao);
            QVERIFY(similares);
        }
        Janela j(material);
        bool similares = true;
        QStringList mensagens;
        QVariant romaneio;
        j.altera(composto, [&](TF_Material_Detalhe_Produto *w) {
            similares = child<QToolButton>(w, "b_adiciona_similar")->isEnabled();
            child<QToolButton>(w, "b_exclui_composicao")->click();
            mensagens = messages();
            db->admin(QStringLiteral("UPDATE kavro_ven.item_pedido SET expedido = 0 WHERE sequencial_pedido = 9001"));
            answer({kernel::MB_Yes});
            kernel::Messages::clearHistory();
            child<QToolButton>(w, "b_exclui_composicao")->click();
            mensagens << messages();
            romaneio = w->DataSource->value(QStringLiteral("ROMANEIO_COMPOSICAO"));
            answer({});
        });
        QVERIFY(!similares);
        QCOMPARE(mensagens, (QStringList{QStringLiteral("Atenção! A Composição não pode ser excluída!\rExistem Pedidos "
                                                        "Expedidos com o Produto ") +
                                             codigo(composto) + QStringLiteral("."),
                                         QStringLiteral("Deseja excluir registro?")}));
        QCOMPARE(romaneio.toInt(), 0);
        QCOMPARE(conta(QStringLiteral("kavro_ven.composicao"), composto), 0);
    }

    // Traceability, similar and pallet-similar rows are picked in lookups that never offer the
    // product itself, and written at once; "Exclui" deletes the similar row. The database refuses
    // a product tracing itself whatever writes it.
    void pickedRowsNeverTheProductItself() {
        const int p = produto(), a = produto(), b = produto();
        Janela j(material);
        QStringList rastreaveis, similares, pallet;
        j.altera(p, [&](TF_Material_Detalhe_Produto *w) {
            j.escolhe(QStringLiteral("Código"), codigo(a), &rastreaveis);
            child<QToolButton>(w, "b_adiciona_rastreabilidade")->click();
            j.escolhe(QStringLiteral("Sequencial"), QString::number(b), &similares);
            child<QToolButton>(w, "b_adiciona_similar")->click();
            j.escolhe(QStringLiteral("Código"), codigo(a), &pallet);
            child<QToolButton>(w, "b_adiciona_similar_pallet")->click();
            // A composition is no longer offered to a product with similar rows.
            QVERIFY(!child<QToolButton>(w, "b_adiciona_composicao")->isEnabled());
            answer({kernel::MB_Yes});
            child<QToolButton>(w, "b_exclui_similar")->click();
            answer({});
            QVERIFY(child<QToolButton>(w, "b_adiciona_composicao")->isEnabled());
        });
        for (const QStringList *oferecidos : {&rastreaveis, &similares, &pallet}) {
            QVERIFY(!oferecidos->isEmpty());
            QVERIFY(!oferecidos->contains(codigo(p)));
        }
        QCOMPARE(valor(QStringLiteral("SELECT sequencial_produto_filho FROM kavro_ven.composicao_rastreabilidade"
                                      " WHERE sequencial_produto = %1")
                           .arg(p)),
                 QString::number(a));
        QCOMPARE(valor(QStringLiteral("SELECT sequencial_produto_filho FROM kavro_ven.produto_similar_pallet"
                                      " WHERE sequencial_produto = %1")
                           .arg(p)),
                 QString::number(a));
        QCOMPARE(conta(QStringLiteral("kavro_ven.grupo_produto"), p), 0);

        // The product itself, written by the traceability's own statement.
        bool recusado = false;
        try {
            db::Params params;
            params.set(QStringLiteral("sequencial_produto"), p);
            params.set(QStringLiteral("codigo"), codigo(p));
            kernel::moduleConnection().exec(materials::composicaoRastreabilidade().insertSql(), params);
        } catch (const db::CheckViolation &) {
            recusado = true;
        }
        QVERIFY(recusado);
        QCOMPARE(conta(QStringLiteral("kavro_ven.composicao_rastreabilidade"), p), 1);
    }

    // A row of a new product first stores the product: while its save is refused nothing is
    // offered nor written, and a new product closed without saving leaves no row anywhere; once it
    // saves, the row refers to the stored product.
    void newProductIsStoredBeforeItsRows() {
        const int a = produto();
        Janela j(material);
        QVariant chave;
        bool lookupAberto = false;
        QStringList recusas;
        j.novo([&](TF_Material_Detalhe_Produto *w) {
            chave = w->DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"));
            j.dialogs[QStringLiteral("lookup")] = [&](QDialog *) { lookupAberto = true; };
            j.composicao([&](QDialog *) { lookupAberto = true; });
            type(w, QStringLiteral("DBEdit1"), QStringLiteral("TSNOVO"));
            for (const char *botao : {"b_adiciona_rastreabilidade", "b_adiciona_similar", "b_adiciona_similar_pallet",
                                      "b_adiciona_composicao"}) {
                kernel::Messages::clearHistory();
                child<QToolButton>(w, botao)->click();
                recusas << lastMessage();
            }
        });
        QVERIFY(!lookupAberto);
        QCOMPARE(recusas.size(), 4);
        for (const QString &r : recusas)
            QVERIFY2(!r.isEmpty() && r == recusas.first(), qPrintable(r));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_produto = 'TSNOVO'")),
                 QStringLiteral("0"));
        for (const char *tabela : {"kavro_ven.composicao_rastreabilidade", "kavro_ven.grupo_produto",
                                   "kavro_ven.produto_similar_pallet", "kavro_ven.composicao"})
            QCOMPARE(conta(QString::fromLatin1(tabela), chave.toInt()), 0);

        // Completed, the product is stored by "Adiciona" and the row refers to it.
        Janela k(material);
        k.novo([&](TF_Material_Detalhe_Produto *w) {
            type(w, QStringLiteral("DBEdit1"), QStringLiteral("TSNOVO2"));
            type(w, QStringLiteral("DBEditCodigoBarra"), QStringLiteral("2777000000016"));
            type(w, QStringLiteral("dbGrpICMS"), QStringLiteral("10"));
            type(w, QStringLiteral("DBEditDiasValidade"), QStringLiteral("30"));
            for (const auto &[campo, v] : {std::pair<const char *, QVariant>{"ESPECIE_VOLUME", QStringLiteral("CAIXA")},
                                           {"PESO_BRUTO", 10.0},
                                           {"PESO_LIQUIDO", 9.0},
                                           {"ID_TIPO_CONSERVACAO", 1}})
                w->DataSource->setValue(QString::fromLatin1(campo), v);
            k.escolhe(QStringLiteral("Código"), codigo(a));
            kernel::Messages::clearHistory();
            child<QToolButton>(w, "b_adiciona_rastreabilidade")->click();
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'|')));
        });
        QCOMPARE(valor(QStringLiteral("SELECT R.sequencial_produto_filho FROM kavro_ven.composicao_rastreabilidade R"
                                      " JOIN kavro_ven.produto P ON P.sequencial_produto = R.sequencial_produto"
                                      " WHERE P.codigo_produto = 'TSNOVO2'")),
                 QString::number(a));
    }
};

QTEST_MAIN(TestProductComplementSatellites)
#include "test_product_complement_satellites.moc"
