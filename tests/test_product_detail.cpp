// The product window on a real PostgreSQL, driven by objectName: a new product's defaults and
// layout, a save refusal bringing its field to the front, the sales unit's question, the
// classification's IPI option, the bar code from the company's EAN contract when the code is left,
// the tabs of each line of business, the technical sheet's PDF document, and the close question.
#include "db/connection.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "materials/material_detail_query.h"
#include "materials/product_detail.h"
#include "materials/product_detail_document.h"
#include "materials/product_detail_fiscal.h"
#include "materials/product_detail_shipping.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace testing;
using framework::Dataset;
using materials::TF_Material_Detalhe_Produto;

namespace {

// The product window over the products of one material; the documents it hands to the desktop
// are kept in `abertos`.
class Tela : public ProductWindow {
public:
    QStringList abertos;

    explicit Tela(int codigoMaterial) : ProductWindow(codigoMaterial) {
        w->Documento->abreDocumento = [this](const QString &path) { abertos << path; };
        // The language and GTIN rows have a suite of their own: here the product has them.
        semIdiomasNemGtin();
    }
};

// What a new product lacks to be stored: the kind of package, the ICMS group, and the conservation
// type and shelf life of the complementary data.
void completa(TF_Material_Detalhe_Produto *w) {
    type(w, QStringLiteral("DBEditEspecie"), QStringLiteral("CAIXA"));
    type(w, QStringLiteral("dbGrpICMS"), QStringLiteral("10"));
    type(w, QStringLiteral("DBEditDiasValidade"), QStringLiteral("30"));
    w->DataSource->setValue(QStringLiteral("ID_TIPO_CONSERVACAO"), 1);
}

} // namespace

class TestProductDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A stored type "P" material of family 13 (products by size, line "04"), copied from the
    // family's first classified one, with weights and a bar code of its own.
    int material() {
        const QString v = valor(QStringLiteral(
            "INSERT INTO kavro_mat.material (nome, tipo_material, codigo_familia, codigo_grupo, codigo_marca,"
            " codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto, peso_liquido,"
            " id_classificacao_fiscal, classificacao_fiscal, codigo_barra, padrao_codigo_barra, habilita_faturamento,"
            " id_tipo_item_efd)"
            " SELECT 'PRODUTO JANELA ' || nextval('kavro_mat.sq_codigo_material'), 'P', codigo_familia, codigo_grupo,"
            " codigo_marca, codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, 2.5, 2,"
            " id_classificacao_fiscal, classificacao_fiscal,"
            " '2' || lpad(CAST(nextval('kavro_mat.sq_codigo_material') AS text), 12, '0'), 'UI', 0, id_tipo_item_efd"
            " FROM kavro_mat.material WHERE codigo_familia = 13 AND id_classificacao_fiscal IS NOT NULL"
            " ORDER BY codigo_material LIMIT 1 RETURNING codigo_material"));
        bool ok = false;
        const int codigo = v.toInt(&ok);
        if (!ok)
            qFatal("material: %s", qPrintable(v));
        return codigo;
    }
    // A material with one stored product (its principal one), saved through the window.
    int materialComProduto() {
        const int m = material();
        Tela t(m);
        t.novo([](TF_Material_Detalhe_Produto *w) {
            completa(w);
            child<QToolButton>(w, QStringLiteral("B_Grava"))->click();
        });
        if (valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)) !=
            QLatin1String("1"))
            qFatal("product not stored: %s", qPrintable(messages().join(QLatin1Char('|'))));
        return m;
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodwin"));
        db->admin(
            QStringLiteral("INSERT INTO kavro_pcp.ficha_tecnica (codigo_ficha_tecnica, descricao, tipo) VALUES (9100, "
                           "'PRESUNTO', 'P');"
                           "INSERT INTO kavro_mat.ean_homologado (contrato, faixa_produto_inicial, faixa_produto_final)"
                           " VALUES ('780000001', 880000, 889999)"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    void init() { inicioDeTeste(*db); }

    void newProductOpensWithTheMaterialsDefaults() {
        const int m = material();
        Tela t(m);
        QStringList abas;
        QString codigo, unidade, impressao, linha, documento;
        bool novoHabilitado = true, expedicao = false, impressaoEditavel = false, retencaoVisivel = true;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            for (int i = 0; i < w->PageControl2->count(); ++i)
                abas << w->PageControl2->tabText(i);
            codigo = child<QLineEdit>(w, QStringLiteral("DBEdit1"))->text();
            unidade = child<QLineEdit>(w, QStringLiteral("DBEdit17"))->text();
            impressao = child<QLineEdit>(w, QStringLiteral("DBEdit3"))->text();
            linha = child<QLineEdit>(w, QStringLiteral("DBEdit23"))->text();
            documento = w->Documento->lblDocumento->text();
            novoHabilitado = w->B_Novo->isEnabled() || w->Novo1->isEnabled();
            expedicao = w->Expedicao->GroupBoxExpedicao->isEnabled() && w->Fiscal->GroupBoxFiscal->isEnabled();
            impressaoEditavel = w->DBEdit3->isEnabled();
            retencaoVisivel = w->Fiscal->lineRetencao->isVisible();
            QCOMPARE(w->windowTitle(), QStringLiteral("Detalhes Produto"));
            QCOMPARE(w->PageControl2->currentWidget(), w->TabSheet1);
            QCOMPARE(QApplication::focusWidget(), w->DBEdit1);
        });
        QCOMPARE(abas, (QStringList{"Geral", "Composição", "Similares", "Idiomas", "Informações Complementares",
                                    "Certificado e Guia de Trânsito", "Tabela Nutricional ", "GTIN", "Receituário",
                                    "INDEA", "Similares Pallet", "Template Exportação"}));
        QCOMPARE(codigo, QString::number(m));
        QCOMPARE(unidade, valor(QStringLiteral("SELECT codigo_unidade_medida FROM kavro_mat.material"
                                               " WHERE codigo_material = %1")
                                    .arg(m)));
        QCOMPARE(impressao, QString());
        QCOMPARE(linha, QStringLiteral("04"));
        QCOMPARE(documento, QStringLiteral("Nenhum"));
        QVERIFY(!novoHabilitado);
        QVERIFY(expedicao);
        QVERIFY(impressaoEditavel);
        QVERIFY(!retencaoVisivel);
        // Closing a new product asks (answered No): nothing is stored.
        QCOMPARE(messages(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("0"));
    }

    // The refused save shows the "Geral"/"Expedição" page and focuses the kind of package; once
    // filled, "Grava" stores the product and closes.
    void saveRefusalShowsItsField() {
        const int m = material();
        Tela t(m);
        QWidget *aba = nullptr, *subAba = nullptr, *foco = nullptr;
        bool fechou = false;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            w->PageControl2->setCurrentWidget(w->TabSheetGtin);
            w->PageControlGeral->setCurrentWidget(w->Fiscal->TabSheetFiscal);
            child<QToolButton>(w, QStringLiteral("B_Grava"))->click();
            aba = w->PageControl2->currentWidget();
            subAba = w->PageControlGeral->currentWidget();
            foco = QApplication::focusWidget();
            completa(w);
            child<QToolButton>(w, QStringLiteral("B_Grava"))->click();
            fechou = !w->isVisible();
        });
        QCOMPARE(messages(), QStringList{QStringLiteral("É obrigatório informar o campo \"Espécie\"!")});
        QCOMPARE(kernel::Messages::history().first().caption, materials::kTituloAdvertencia);
        QCOMPARE(kernel::Messages::history().first().icon, kernel::MsgIcon::Warning);
        QCOMPARE(aba, t.w->TabSheet1);
        QCOMPARE(subAba, t.w->Expedicao->TabSheetExpedicao);
        QCOMPARE(foco, t.w->Expedicao->DBEditEspecie);
        QVERIFY(fechou);
        QCOMPARE(valor(QStringLiteral("SELECT concat_ws('|', codigo_produto, especie_volume, sequencial_grupo_icms)"
                                      " FROM kavro_ven.produto WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("%1|CAIXA|1").arg(m));
    }

    // While inserting, a sales unit other than the invoice unit asks whether to match them; the
    // code is the registry's spelling, and an unknown unit is emptied.
    void salesUnitAsksToMatchTheInvoiceUnit() {
        struct Caso {
            const char *nome;
            QString digitado;
            int resposta;
            QString venda, impressao;
            int perguntas;
        };
        const QList<Caso> casos{
            {"matched", QStringLiteral("cx"), kernel::MB_Ok, QStringLiteral("CX"), QStringLiteral("CX"), 1},
            {"kept apart", QStringLiteral("cx"), kernel::MB_Cancel, QStringLiteral("CX"), QStringLiteral("KG"), 1},
            // Not registered: emptied, and as it differs from the invoice unit the question comes all
            // the same.
            {"unknown unit matched", QStringLiteral("ZZ"), kernel::MB_Ok, QString(), QString(), 1},
            {"unknown unit kept apart", QStringLiteral("ZZ"), kernel::MB_Cancel, QString(), QStringLiteral("KG"), 1},
        };
        const int m = material();
        for (const Caso &c : casos) {
            Tela t(m);
            QString venda, impressao;
            int perguntas = 0;
            t.novo([&](TF_Material_Detalhe_Produto *w) {
                type(w, QStringLiteral("DBEdit3"), QStringLiteral("KG"));
                answer({c.resposta});
                kernel::Messages::clearHistory();
                type(w, QStringLiteral("DBEdit17"), c.digitado);
                for (const auto &s : kernel::Messages::history())
                    perguntas += s.text == QStringLiteral("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?") &&
                                 s.buttons == (kernel::MB_Ok | kernel::MB_Cancel);
                venda = w->DataSource->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString();
                impressao = w->DataSource->value(QStringLiteral("CODIGO_UNIDADE_PESO")).toString();
                answer({kernel::MB_No});
                kernel::Messages::clearHistory();
            });
            QVERIFY2(venda == c.venda, c.nome);
            QVERIFY2(impressao == c.impressao, c.nome);
            QVERIFY2(perguntas == c.perguntas, c.nome);
        }
    }

    // A classification taxed otherwise than by the IPI table hides "Destaca IPI" and clears it.
    void classificationExitRulesTheIpiOption() {
        Tela t(material());
        bool visivelOutra = true, visivelIpi = false;
        QVariant destaca;
        QString descricao, ncm;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            w->PageControlGeral->setCurrentWidget(w->Fiscal->TabSheetFiscal);
            type(w, QStringLiteral("DBEdit16"), QStringLiteral("16010000"));
            visivelIpi = w->Fiscal->DBCheckBoxDestacaIPI->isVisible();
            w->Fiscal->DBCheckBoxDestacaIPI->click();
            type(w, QStringLiteral("DBEdit16"), QStringLiteral("02013000"));
            visivelOutra = w->Fiscal->DBCheckBoxDestacaIPI->isVisible();
            destaca = w->DataSource->value(QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"));
            descricao = w->DataSource->value(QStringLiteral("DESCRICAO_CLASSIFICACAO")).toString();
            ncm = w->DataSource->value(QStringLiteral("CODIGO_NCM")).toString();
        });
        QVERIFY(visivelIpi);
        QVERIFY(!visivelOutra);
        QCOMPARE(destaca.toInt(), 0);
        QCOMPARE(descricao, valor(QStringLiteral("SELECT upper(descricao) FROM kavro_fis.classificacao_fiscal"
                                                 " WHERE codigo_classificacao = '02013000'")));
        QCOMPARE(ncm, QStringLiteral("0201.30.00"));
    }

    // Leaving the code of a new product: a code another product has is refused and the opening
    // code comes back; with VALIDAR_EAN_PRODUTO the bar code comes from the contract whose range
    // holds the code, and a code outside every range is refused at the code.
    void codeExitChecksTheCodeAndMakesTheBarCode() {
        const int m = materialComProduto();
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 1"));
        const QString digito = valor(QStringLiteral("SELECT kavro.gera_digito_barcode(13, '780000001007')"));
        Tela t(m);
        QString codigoAposDuplicado, barra, barraForaDaFaixa;
        bool barraEditavel = true;
        QWidget *foco = nullptr;
        QStringList avisos;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            barraEditavel = w->DBEditCodigoBarra->isEnabled();
            w->DataSource->setValue(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("880001"));
            w->CodigoProdutoAbertura = QStringLiteral("880001");
            type(w, QStringLiteral("DBEdit1"), QString::number(m));
            codigoAposDuplicado = w->DataSource->value(QStringLiteral("CODIGO_PRODUTO")).toString();
            avisos = messages();
            answer({kernel::MB_No});
            kernel::Messages::clearHistory();
            type(w, QStringLiteral("DBEdit1"), QStringLiteral("880007"));
            barra = w->DataSource->value(QStringLiteral("CODIGO_BARRA")).toString();
            type(w, QStringLiteral("DBEdit1"), QStringLiteral("990000001"));
            barraForaDaFaixa = w->DataSource->value(QStringLiteral("CODIGO_BARRA")).toString();
            foco = QApplication::focusWidget();
        });
        QVERIFY(!barraEditavel);
        QCOMPARE(avisos, QStringList{materials::kCodigoDuplicado});
        QCOMPARE(codigoAposDuplicado, QStringLiteral("880001"));
        QCOMPARE(barra, QStringLiteral("780000001007") + digito);
        QCOMPARE(barraForaDaFaixa, barra);
        QCOMPARE(foco, t.w->DBEdit1);
        QCOMPARE(messages().first(), materials::kContratoEanNaoEncontrado);
        QCOMPARE(kernel::Messages::history().first().icon, kernel::MsgIcon::Information);
    }

    // "FRIG" shows the certificate, nutrition and pallet tabs; "AGRI" shows "INDEA" and, for the
    // principal product only, "Receituário".
    void tabsFollowTheLineOfBusiness() {
        struct Caso {
            QString ramo;
            bool principal;
            QList<bool> visiveis; // certificate, nutrition, pallet, INDEA, prescription
        };
        const QList<Caso> casos{
            {QStringLiteral("FRIG"), true, {true, true, true, false, false}},
            {QStringLiteral("AGRI"), true, {false, false, false, true, true}},
            {QStringLiteral("AGRI"), false, {false, false, false, true, false}},
            {QStringLiteral("COM"), true, {false, false, false, false, false}},
        };
        const int m = material();
        for (const Caso &c : casos) {
            db->admin(QStringLiteral("UPDATE kavro_fis.empresa SET ramo_atividade = '%1'").arg(c.ramo));
            Tela t(m);
            QList<bool> visiveis;
            t.novo([&](TF_Material_Detalhe_Produto *w) {
                if (!c.principal) {
                    w->DataSource->setValue(QStringLiteral("QUANTIDADE_CAIXA"), 12);
                    w->aplicaVisibilidadeAbas();
                }
                for (QWidget *aba : {w->TabSheetCertificado, w->TabSheetTabelaNutricional, w->TabSheetSimilaresPallet,
                                     w->TabSheet11, w->TabSheetReceituario})
                    visiveis << w->PageControl2->isTabVisible(w->PageControl2->indexOf(aba));
            });
            QVERIFY2(visiveis == c.visiveis, qPrintable(c.ramo));
        }
    }

    // "+" attaches a PDF to the technical sheet (anything else is refused), a click on its name
    // opens a copy in the temporary folder through the desktop, "-" removes it.
    void technicalSheetDocumentIsAPdf() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ficha_%1.pdf").arg(QCoreApplication::applicationPid()));
        const QString txt = dir.filePath(QStringLiteral("ficha.txt"));
        for (const QString &f : {pdf, txt}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4 ficha");
        }
        Tela t(material());
        QString escolhido;
        QStringList semFicha, naoPdf;
        QString nome, caminhoGravado, nomeAposRemover, caminhoAposRemover;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            w->Documento->escolheDocumento = [&] { return escolhido; };
            child<QToolButton>(w, QStringLiteral("B_AnexaDocumento"))->click();
            semFicha = messages();
            type(w, QStringLiteral("DBEdit46"), QStringLiteral("9100"));
            escolhido = txt;
            answer({kernel::MB_No});
            kernel::Messages::clearHistory();
            child<QToolButton>(w, QStringLiteral("B_AnexaDocumento"))->click();
            naoPdf = messages();
            escolhido = pdf;
            child<QToolButton>(w, QStringLiteral("B_AnexaDocumento"))->click();
            nome = w->Documento->lblDocumento->text();
            caminhoGravado = valor(QStringLiteral("SELECT caminho_documento FROM kavro_pcp.ficha_tecnica"
                                                  " WHERE codigo_ficha_tecnica = 9100"));
            child<QToolButton>(w, QStringLiteral("lblDocumento"))->click();
            // A document stored as something else than a PDF is not opened.
            w->DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), txt);
            w->Documento->mostraNomeDocumento();
            child<QToolButton>(w, QStringLiteral("lblDocumento"))->click();
            child<QToolButton>(w, QStringLiteral("B_RemoveDocumento"))->click();
            nomeAposRemover = w->Documento->lblDocumento->text();
            caminhoAposRemover =
                valor(QStringLiteral("SELECT coalesce(caminho_documento, '(null)')"
                                     " FROM kavro_pcp.ficha_tecnica WHERE codigo_ficha_tecnica = 9100"));
        });
        QCOMPARE(semFicha,
                 QStringList{QStringLiteral("É necessário existir uma ficha técnica relacionada ao produto!")});
        QCOMPARE(int(naoPdf.size()), 1);
        QVERIFY(naoPdf.first().contains(QLatin1String("PDF")));
        QCOMPARE(nome, QFileInfo(pdf).fileName());
        QCOMPARE(caminhoGravado, pdf);
        const QString copia = QDir(QDir::tempPath()).filePath(QFileInfo(pdf).fileName());
        QCOMPARE(t.abertos, QStringList{copia});
        QFile aberto(copia);
        QVERIFY(aberto.open(QIODevice::ReadOnly));
        QCOMPARE(aberto.readAll(), QByteArray("%PDF-1.4 ficha"));
        aberto.remove();
        QCOMPARE(nomeAposRemover, QStringLiteral("Nenhum"));
        QCOMPARE(caminhoAposRemover, QStringLiteral("(null)"));
    }

    // Checking "Por Composição Produto" needs a composition row of the material's products.
    void shippingByCompositionNeedsAComposition() {
        Tela t(material());
        QVariant romaneio;
        bool marcado = true;
        QStringList avisos;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            w->Expedicao->DBCheckBoxRomaneioComposicao->click();
            romaneio = w->DataSource->value(QStringLiteral("ROMANEIO_COMPOSICAO"));
            marcado = w->Expedicao->DBCheckBoxRomaneioComposicao->isChecked();
            avisos = messages();
            answer({kernel::MB_No});
            kernel::Messages::clearHistory();
        });
        QCOMPARE(romaneio.toInt(), 0);
        QVERIFY(!marcado);
        QCOMPARE(avisos, QStringList{QStringLiteral("ATENÇÃO: Não é possível ativar este parametro pois não há "
                                                    "Composições cadastradas para o produto!")});
    }

    // With its languages' window in place, "Grava" refuses a new type "P" product without language
    // rows and shows "Idiomas"; the refusal lets the product be stored before its first row (what
    // adding a language row does), and "Grava" checks again.
    void saveRequiresALanguageRow() {
        const int m = material();
        Tela t(m);
        QWidget *aba = nullptr;
        int bandeira = -1, gravadosNaRecusa = -1;
        QStringList avisos;
        t.novo([&](TF_Material_Detalhe_Produto *w) {
            w->contaIdiomas = [] { return 0; };
            w->contaGtin = [] { return 1; };
            completa(w);
            child<QToolButton>(w, QStringLiteral("B_Grava"))->click();
            aba = w->PageControl2->currentWidget();
            bandeira = w->ValidarTabelasFilhasProduto;
            avisos = messages();
            gravadosNaRecusa =
                valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m))
                    .toInt();
            kernel::guarded([w] { w->Grava(); });
            w->MainTable->edit();
            answer({});
            kernel::Messages::clearHistory();
            child<QToolButton>(w, QStringLiteral("B_Grava"))->click();
            avisos << messages();
        });
        QCOMPARE(aba, t.w->TabSheetIdiomas);
        QCOMPARE(bandeira, 0);
        QCOMPARE(gravadosNaRecusa, 0);
        QCOMPARE(avisos, (QStringList{QStringLiteral("É obrigatório informar ao menos um Idioma para o Produto!"),
                                      QStringLiteral("É obrigatório informar ao menos um Idioma para o Produto!")}));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("1"));
    }

    // Closing a changed product asks: Cancel keeps the window open, No discards, Yes saves.
    void closingAChangedProductAsks() {
        const int m = materialComProduto();
        const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
        struct Caso {
            QList<int> respostas;
            int perguntas;
            QString gravado;
        };
        const QList<Caso> casos{
            {{kernel::MB_Cancel, kernel::MB_No}, 2, QString()},
            {{kernel::MB_Yes}, 1, QStringLiteral("FATURA NOVA")},
        };
        for (const Caso &c : casos) {
            Tela t(m);
            bool abertaAposCancelar = false;
            t.altera([&](TF_Material_Detalhe_Produto *w) {
                answer(c.respostas);
                kernel::Messages::clearHistory();
                type(w, QStringLiteral("DBEdit32"), QStringLiteral("FATURA NOVA"));
                child<QToolButton>(w, QStringLiteral("B_Sair"))->click();
                abertaAposCancelar = w->isVisible();
                if (w->isVisible())
                    child<QToolButton>(w, QStringLiteral("B_Sair"))->click();
            });
            QCOMPARE(abertaAposCancelar, c.respostas.first() == kernel::MB_Cancel);
            QCOMPARE(messages().count(pergunta), c.perguntas);
            QCOMPARE(valor(QStringLiteral("SELECT coalesce(descricao_faturamento, '') FROM kavro_ven.produto"
                                          " WHERE codigo_material = %1 AND descricao_faturamento = 'FATURA NOVA'")
                               .arg(m)),
                     c.gravado);
        }
    }

    // A description typed on a new product is the one stored, and it reaches the material's
    // description (the material's next save carries it to every product).
    void descriptionTypedOnANewProduct() {
        const int m = material();
        Tela t(m);
        t.novo([](TF_Material_Detalhe_Produto *w) {
            completa(w);
            type(w, QStringLiteral("DBEdit8"), QStringLiteral("DESCRICAO DIGITADA"));
            child<QToolButton>(w, QStringLiteral("B_Grava"))->click();
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(valor(QStringLiteral("SELECT descricao FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("DESCRICAO DIGITADA"));
        QCOMPARE(t.material->value(QStringLiteral("NOME")).toString(), QStringLiteral("DESCRICAO DIGITADA"));
        QVERIFY(t.material->isEditing());
    }

    // A product other than the principal one takes its shipping and fiscal data from the
    // principal's save: both boxes are disabled.
    void otherProductsHaveTheirBoxesGreyed() {
        const int m = materialComProduto();
        db->admin(
            QStringLiteral("UPDATE kavro_ven.produto SET quantidade_caixa = 12 WHERE codigo_material = %1").arg(m));
        Tela t(m);
        bool expedicao = true, fiscal = true;
        t.altera([&](TF_Material_Detalhe_Produto *w) {
            expedicao = w->Expedicao->GroupBoxExpedicao->isEnabled();
            fiscal = w->Fiscal->GroupBoxFiscal->isEnabled();
        });
        QVERIFY(!expedicao);
        QVERIFY(!fiscal);
    }

    // "Forma Padrão" follows "Permite Pedido Manual"; on a stored product only for KAVRO_ADMIN
    // (ana is one, bruno is not), and unticking "Permite Pedido Manual" puts it back to "Leitor"
    // only for them. The packing and tares are editable for a login whose employee row allows it.
    void defaultShippingModeAndTares() {
        const int m = materialComProduto();
        db->admin(QStringLiteral("UPDATE kavro_ven.produto SET forma_expedicao_padrao = 'B' WHERE codigo_material = "
                                 "%1;"
                                 "UPDATE kavro_rh.funcionario SET permite_alterar_tara_produto = 1"
                                 " WHERE upper(username) = 'ANA';"
                                 "INSERT INTO kavro_rh.funcionario (nome, username, permite_alterar_tara_produto)"
                                 " SELECT 'ANA', 'ana', 1 WHERE NOT EXISTS"
                                 " (SELECT FROM kavro_rh.funcionario WHERE upper(username) = 'ANA')")
                      .arg(m));
        struct Caso {
            QString login;
            bool forma, formaAposDesmarcar, tara;
            QString valorAposDesmarcar;
            bool novaForma;
        };
        const QList<Caso> casos{
            {QStringLiteral("ana"), true, false, true, QStringLiteral("L"), true},
            {QStringLiteral("bruno"), false, false, false, QStringLiteral("B"), true},
        };
        for (const Caso &c : casos) {
            session.reset();
            session = std::make_unique<ModuleSession>(*db, c.login);
            answer({});
            bool forma = !c.forma, formaAposDesmarcar = true, tara = !c.tara, novaForma = false;
            QString valorAposDesmarcar;
            {
                Tela t(m);
                t.altera([&](TF_Material_Detalhe_Produto *w) {
                    forma = w->Expedicao->DBRadioGroupFormaPadrao->isEnabled();
                    tara = w->Expedicao->DBEdit7->isEnabled();
                    w->Expedicao->DBCheckBoxPedidoManual->click();
                    formaAposDesmarcar = w->Expedicao->DBRadioGroupFormaPadrao->isEnabled();
                    valorAposDesmarcar = w->DataSource->value(QStringLiteral("FORMA_EXPEDICAO_PADRAO")).toString();
                    answer({kernel::MB_No});
                });
            }
            {
                // A new product: "Forma Padrão" follows the box for everyone.
                Tela t(m);
                t.novo([&](TF_Material_Detalhe_Produto *w) {
                    novaForma = w->Expedicao->DBRadioGroupFormaPadrao->isEnabled();
                    answer({kernel::MB_No});
                });
            }
            QVERIFY2(forma == c.forma, qPrintable(c.login));
            QVERIFY2(formaAposDesmarcar == c.formaAposDesmarcar, qPrintable(c.login));
            QVERIFY2(valorAposDesmarcar == c.valorAposDesmarcar, qPrintable(c.login));
            QVERIFY2(tara == c.tara, qPrintable(c.login));
            QVERIFY2(novaForma == c.novaForma, qPrintable(c.login));
        }
        session.reset();
        session = std::make_unique<ModuleSession>(*db);
    }
};

QTEST_MAIN(TestProductDetail)
#include "test_product_detail.moc"
