// The product window's "Informações Complementares" and "INDEA" tabs on a real PostgreSQL, driven
// by objectName: the carcass part of "Tendal", the cold room and address of an automatically
// addressed product, the yield family, the production movement while labels are in stock, the
// yield composition and the stock count of a composed product, and what the tabs store.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"
#include "materials/product_detail_complement.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace testing;
using framework::Dataset;
using materials::TF_Material_Detalhe_Produto;

namespace {

// The product window on one stored product; `body` drives the window while it is open.
void janela(int codigoMaterial, int sequencialProduto, const ProductWindow::Body &body) {
    ProductWindow t(codigoMaterial, sequencialProduto);
    t.semIdiomasNemGtin();
    t.dialogs.declineOnClose = true;
    t.altera(body);
}

QVariant campo(TF_Material_Detalhe_Produto *w, const char *nome) {
    return w->DataSource->value(QString::fromLatin1(nome));
}

// A field as text, empty when it is.
QString texto(TF_Material_Detalhe_Produto *w, const char *nome) {
    const QVariant v = campo(w, nome);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

class TestProductComplement : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    int material = 0;
    int proximo = 0;

    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A new product of the frozen-cut material (stored in warehouses 2 and 7), copied from its
    // first product.
    int produto() {
        ++proximo;
        return copiaProduto(*db, material,
                            {.codigo = QStringLiteral("TC%1").arg(proximo),
                             .codigoBarra = QStringLiteral("29%1").arg(proximo) + QString(8, QLatin1Char('0')),
                             .tipoClassificacao = QStringLiteral("CCO")});
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodcompl"));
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
    void init() {
        db->admin(QStringLiteral("UPDATE kavro_fis.empresa SET ramo_atividade = 'FRIG'"));
        answer({});
        kernel::Messages::clearHistory();
    }

    // "Tendal" offers the carcass part; any other kind empties and disables it.
    void kindOtherThanTendalEmptiesTheCarcassPart() {
        const int p = produto();
        db->admin(QStringLiteral("UPDATE kavro_ven.produto SET tipo_peca = 2 WHERE sequencial_produto = %1").arg(p));
        bool antes = false, depois = true;
        QVariant peca;
        bool tipoEditavel = true;
        janela(material, p, [&](TF_Material_Detalhe_Produto *w) {
            antes = child(w, "DBComboBoxTipoPeca")->isEnabled();
            // A stored product keeps its kind; the kind chosen while inserting is a write of the field.
            child<QRadioButton>(w, "DBRadioGroupTipoClassificacao_1")->click();
            tipoEditavel = campo(w, "TIPO_CLASSIFICACAO").toString() != QLatin1String("CCO");
            w->DataSource->setValue(QStringLiteral("TIPO_CLASSIFICACAO"), QStringLiteral("CSO"));
            depois = child(w, "DBComboBoxTipoPeca")->isEnabled();
            peca = campo(w, "TIPO_PECA");
        });
        QVERIFY(!tipoEditavel);
        QVERIFY(antes);
        QVERIFY(!depois);
        QVERIFY(peca.isNull());
    }

    // The cold room must have an address in a warehouse where the material is stored; the address
    // is an active one of that room; unticking "Endereçar Automaticamente" empties both.
    void automaticAddressingTakesRoomAndAddressOfTheMaterialsWarehouses() {
        const int p = produto();
        QStringList passos;
        QVariant idEndereco, codigoAposDesmarcar, idAposDesmarcar;
        bool habilitadoSemMarca = true;
        janela(material, p, [&](TF_Material_Detalhe_Produto *w) {
            habilitadoSemMarca = child(w, "edtCamara")->isEnabled();
            child<QCheckBox>(w, "DBCheckBoxEnderecar")->click();
            // Room 1 has addresses only in warehouse 3, room 4 none.
            for (const char *sala : {"1", "4"}) {
                kernel::Messages::clearHistory();
                type(w, QStringLiteral("edtCamara"), QString::fromLatin1(sala));
                passos << lastMessage() + u'|' + texto(w, "CODIGO_CAMARA");
            }
            kernel::Messages::clearHistory();
            type(w, QStringLiteral("edtEnderecoAlmoxarifado"), QStringLiteral("1"));
            passos << lastMessage();
            type(w, QStringLiteral("edtCamara"), QStringLiteral("2"));
            passos << campo(w, "DESCRICAO_CAMARA").toString();
            kernel::Messages::clearHistory();
            type(w, QStringLiteral("edtEnderecoAlmoxarifado"), QStringLiteral("999"));
            passos << lastMessage() + u'|' + texto(w, "CODIGO_ENDERECO");
            type(w, QStringLiteral("edtEnderecoAlmoxarifado"), QStringLiteral("1"));
            idEndereco = campo(w, "ID_ENDERECO_ALMOXARIFADO");
            child<QCheckBox>(w, "DBCheckBoxEnderecar")->click();
            codigoAposDesmarcar = campo(w, "CODIGO_CAMARA");
            idAposDesmarcar = campo(w, "ID_ENDERECO_ALMOXARIFADO");
            QVERIFY(!child(w, "edtCamara")->isEnabled());
        });
        QVERIFY(!habilitadoSemMarca);
        QCOMPARE(passos, (QStringList{materials::kCamaraNaoLocalizada + QStringLiteral("|"),
                                      materials::kCamaraNaoLocalizada + QStringLiteral("|"),
                                      QStringLiteral("Atenção! É necessário informar a Câmara!"),
                                      QStringLiteral("CAMARA 02 - CONGELADOS -18 C"),
                                      materials::kEnderecoNaoCadastrado + QStringLiteral("|")}));
        QCOMPARE(idEndereco.toInt(), 1);
        QVERIFY(codigoAposDesmarcar.isNull());
        QVERIFY(idAposDesmarcar.isNull());
    }

    // The yield family: an inactive or unknown one is refused and emptied, an active one kept with
    // its key.
    void yieldFamilyMustBeActive() {
        const int p = produto();
        QStringList passos;
        janela(material, p, [&](TF_Material_Detalhe_Produto *w) {
            for (const char *codigo : {"9", "77", "2"}) {
                kernel::Messages::clearHistory();
                type(w, QStringLiteral("DBEdit37"), QString::fromLatin1(codigo));
                passos << lastMessage() + u'|' + texto(w, "ID_GRUPO") + u'|' + texto(w, "CODIGO_GRUPO_RENDIMENTO");
            }
        });
        QCOMPARE(passos,
                 (QStringList{materials::kFamiliaRendimentoInativa + QStringLiteral("||"),
                              materials::kFamiliaRendimentoInativa + QStringLiteral("||"), QStringLiteral("|2|2")}));
    }

    // "Manual" production movement is refused while a label of the product is in stock (the
    // warehouse named) and the movement stays "Automático"; a cancelled or shipped label does not
    // count. The rest of the rules on the same window: a yield composition keeps "Rendimento
    // Composto", a composition keeps the stock count "Por Peças da Etiqueta".
    void productionRulesFollowLabelsAndCompositions() {
        struct Caso {
            const char *nome;
            QString etiqueta; // tipo, cancelado, expedido, liberado_entrada, liberado_saida
            QString movimentacao, mensagem;
        };
        const QList<Caso> casos{
            {"label in stock", QStringLiteral("'E', 0, 0, 0, 0"), QStringLiteral("A"),
             materials::movimentacaoComEtiquetas(QStringLiteral("2"))},
            {"released box label", QStringLiteral("'G', 0, 0, 1, 0"), QStringLiteral("A"),
             materials::movimentacaoComEtiquetas(QStringLiteral("2"))},
            {"cancelled label", QStringLiteral("'E', 1, 0, 0, 0"), QStringLiteral("M"), QString()},
            {"shipped label", QStringLiteral("'E', 0, 1, 0, 0"), QStringLiteral("M"), QString()},
            {"box label on its way out", QStringLiteral("'G', 0, 0, 1, 1"), QStringLiteral("M"), QString()},
        };
        for (const Caso &c : casos) {
            const int p = produto();
            db->admin(
                QStringLiteral("INSERT INTO kavro.etiqueta_estoque (sequencial_produto, codigo_almoxarifado, tipo,"
                               " cancelado, expedido, liberado_entrada, liberado_saida) VALUES (%1, 2, %2)")
                    .arg(p)
                    .arg(c.etiqueta));
            QString movimentacao, mensagem;
            bool formaHabilitada = false;
            janela(material, p, [&](TF_Material_Detalhe_Produto *w) {
                auto *combo = child<QComboBox>(w, "DBComboBoxMovimentacao");
                combo->setCurrentIndex(0);
                Q_EMIT combo->activated(0);
                movimentacao = campo(w, "MOVIMENTACAO_PRODUCAO").toString();
                mensagem = lastMessage();
                formaHabilitada = child(w, "DBRadioGroupFormaMovimentacao")->isEnabled();
            });
            QVERIFY2(movimentacao == c.movimentacao, c.nome);
            QVERIFY2(mensagem == c.mensagem, c.nome);
            QVERIFY2(formaHabilitada == (c.movimentacao == QLatin1String("A")), c.nome);
            kernel::Messages::clearHistory();
        }

        const int p = produto();
        const int outro = produto();
        db->admin(
            QStringLiteral("UPDATE kavro_ven.produto SET rendimento_composto = 1, apuracao_quantidade_expedida = 1"
                           " WHERE sequencial_produto = %1;"
                           "INSERT INTO kavro_pcp.familia_composicao_produto (id_grupo, sequencial_produto)"
                           " VALUES (1, %1);"
                           "INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho,"
                           " codigo_almoxarifado, quantidade, percentual_peso) VALUES (%2, %1, 2, 1, 10)")
                .arg(p)
                .arg(outro));
        QVariant rendimento, apuracao;
        bool marcado = false;
        QStringList mensagens;
        janela(material, p, [&](TF_Material_Detalhe_Produto *w) {
            child<QCheckBox>(w, "DBCheckBoxRendimentoComposto")->click();
            QCoreApplication::processEvents();
            rendimento = campo(w, "RENDIMENTO_COMPOSTO");
            marcado = child<QCheckBox>(w, "DBCheckBoxRendimentoComposto")->isChecked();
            child<QRadioButton>(w, "DBRadioGroupApuracao_0")->click();
            QCoreApplication::processEvents();
            apuracao = campo(w, "APURACAO_QUANTIDADE_EXPEDIDA");
            QVERIFY(child<QRadioButton>(w, "DBRadioGroupApuracao_1")->isChecked());
            mensagens = messages();
        });
        QCOMPARE(rendimento.toInt(), 1);
        QVERIFY(marcado);
        QCOMPARE(apuracao.toInt(), 1);
        QCOMPARE(mensagens, (QStringList{materials::kRendimentoComposto, materials::kApuracaoComComposicao}));
    }

    // What the tabs edit is stored by the product's save: lookups give their keys, the conservation
    // type comes from its list, an unknown code is refused and emptied before it reaches the save.
    void tabsStoreTheirFields() {
        const int p = produto();
        QStringList recusas;
        janela(material, p, [&](TF_Material_Detalhe_Produto *w) {
            auto *conservacao = child<QComboBox>(w, "DBComboBoxTipoConservacao");
            const int congelado = conservacao->findText(QStringLiteral("CONGELADO"));
            QVERIFY(congelado >= 0);
            conservacao->setCurrentIndex(congelado);
            Q_EMIT conservacao->activated(congelado);
            type(w, QStringLiteral("DBEdit25"), QStringLiteral("1234"));
            type(w, QStringLiteral("DBEdit4"), QStringLiteral("3"));
            type(w, QStringLiteral("DBEditDiasValidade"), QStringLiteral("45"));
            type(w, QStringLiteral("DBEdit36"), QStringLiteral("2"));
            type(w, QStringLiteral("DBEdit45"), QStringLiteral("1"));
            for (const char *edit : {"DBEdit43", "DBEdit36"}) {
                kernel::Messages::clearHistory();
                type(w, QString::fromLatin1(edit), QStringLiteral("999"));
                recusas << lastMessage();
            }
            type(w, QStringLiteral("DBEdit36"), QStringLiteral("2"));
            QCOMPARE(campo(w, "DESCRICAO_INDEA").toString(), QStringLiteral("SACO 60 KG"));
            QCOMPARE(campo(w, "DESCRICAO_CERTIFICADO_INSPECAO").toString(),
                     QStringLiteral("SIF 1234 - FRIGORIFICO VALE DO TAQUARI"));
            kernel::Messages::clearHistory();
            child<QToolButton>(w, "B_Grava")->click();
            QVERIFY2(!w->isVisible(), qPrintable(messages().join(u'|')));
        });
        QCOMPARE(recusas, (QStringList{QStringLiteral("Unidade de Medida 999 não cadastrada!"),
                                       QStringLiteral("Tipo Embalagem 999 não cadastrado!")}));
        QCOMPARE(
            valor(QStringLiteral("SELECT concat_ws('|', id_tipo_conservacao, id_inspecao_federal, id_categoria_sif,"
                                 " dias_validade, codigo_tipo_embalagem, codigo_embalagem_indea,"
                                 " unidade_medida_indea IS NULL)"
                                 " FROM kavro_ven.produto WHERE sequencial_produto = %1")
                      .arg(p)),
            QStringLiteral("2|1|3|45|2|1|t"));
    }
};

QTEST_MAIN(TestProductComplement)
#include "test_product_complement.moc"
