// The copy of materials, services and products on a real PostgreSQL with a local webhook receiver:
// every satellite row copied with the origin's values, nothing else copied, the copy stamped as a
// new active item, a product found by its own code (not the material that shares that code), and
// the refusals that stop before anything is written.
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/material_copy.h"
#include "materials/material_copy_window.h"
#include "materials/material_list.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace testing;
using materials::MaterialCopy;
using materials::TF_Copiar_Materiais;

namespace {

// Each satellite: its table, the column holding its parent and the columns that differ in a copy
// (its own key and the parent).
struct Satelite {
    const char *tabela;
    const char *pai;
    const char *excluidas;
};
const Satelite kDoMaterial[] = {
    {"kavro_mat.unidade_equivalente", "codigo_material", "id_unidade_equivalente"},
    {"kavro_mat.estoque", "codigo_material", ""},
    // The database stamps an observation with the server's date and the login.
    {"kavro_mat.observacao_material", "codigo_material", "id_observacao_material,data,usuario"},
};
const Satelite kDoProduto[] = {
    {"kavro_ven.composicao", "sequencial_produto", "sequencial_composicao"},
    {"kavro_ven.composicao_rastreabilidade", "sequencial_produto", "id_composicao_rastreabilidade"},
    {"kavro_ven.grupo_produto", "sequencial_produto", "id_grupo_produto"},
    {"kavro_ven.produto_pcp", "sequencial_produto", "id_produto_pcp"},
    {"kavro_ven.composicao_certificado", "sequencial_produto", "id_composicao_certificado"},
    {"kavro_ven.tabela_nutricional", "sequencial_produto", "id_tabela_nutricional"},
    {"kavro_ven.produto_similar_pallet", "sequencial_produto", "id_produto_similar_pallet"},
    {"kavro_ven.cota_venda_produto", "sequencial_produto", "id_cota_venda_produto"},
};
// Rows of a material that a copy leaves behind.
const char *const kNaoCopiadas[] = {"kavro_mat.conversao_unidade", "kavro_mat.material_fornecedor",
                                    "kavro_mat.historico_bloqueio_material"};

} // namespace

class TestMaterialCopy : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<WebhookReceiver> receiver;
    int proximo = 880000;

    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A blocked origin of type `tipo` with rows in every satellite (and, with `codigoProduto`, a
    // product with rows in every satellite of its own), changed long ago by someone else. Gives the
    // material code; the product's key goes to *produto.
    int origem(const QString &tipo, const QString &codigoProduto = {}, int *produto = nullptr) {
        const int m = ++proximo;
        db->admin(QStringLiteral(
                      "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia,"
                      " codigo_grupo, codigo_unidade_medida, codigo_almoxarifado, codigo_barra, ncm, observacao,"
                      " preco_vista, peso_bruto, arquivo5, aliquota_icms_interno, id_layout_exp, situacao,"
                      " data_alteracao, usuario_alteracao)"
                      " VALUES (%1, 'ORIGEM %1', '%2', 1, 1, 'UN', 1, '789%1', '84713012', 'nota %1', 12.5, 3.25,"
                      " 'f5.pdf', 17, 1, 'B', '2001-02-03 04:05:06', 'ZE');"
                      "INSERT INTO kavro_mat.historico_bloqueio_material (codigo_material, motivo, tipo)"
                      " VALUES (%1, 'antigo', 'B');"
                      "INSERT INTO kavro_mat.unidade_equivalente (codigo_material, codigo_unidade_medida,"
                      " fator_conversao, metodo_conversao_unidade)"
                      " VALUES (%1, 'KG', 2.5, 'E'), (%1, 'CX', 12, 'A'), (%1, 'LT', 0.75, 'E');"
                      "INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado,"
                      " codigo_unidade_medida, estoque_minimo, estoque_maximo, ativo, xyz)"
                      " VALUES (1, %1, NULL, 'UN', 1, 10, 1, 'Y'), (2, %1, 1, 'KG', 2, 20, 0, 'Z');"
                      "INSERT INTO kavro_mat.observacao_material (codigo_material, observacao)"
                      " VALUES (%1, 'primeira'), (%1, 'segunda');"
                      "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
                      " fator_conversao, unidade_default) VALUES (%1, 'UN', 1, 1);"
                      "INSERT INTO kavro_mat.material_fornecedor (codigo_fornecedor, codigo_material)"
                      " SELECT min(codigo_fornecedor), %1 FROM kavro_mat.fornecedor;")
                      .arg(m)
                      .arg(tipo));
        if (codigoProduto.isEmpty())
            return m;
        const int p = valor(QStringLiteral(
                                "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, tipo,"
                                " sequencial_linha, codigo_unidade_medida, quantidade_caixa, peso_bruto, dias_validade,"
                                " ingredientes, calcula_validade_sobre, codigo_barra, situacao)"
                                " VALUES ('%1', %2, 'PRODUTO %1', 'P', 1, 'UN', 1, 4.5, 90, 'sal', 'P', '55%1', 1)"
                                " RETURNING sequencial_produto")
                                .arg(codigoProduto)
                                .arg(m))
                          .toInt();
        // Other products of the demo installation as children, substitutes and pallet similars.
        db->admin(
            QStringLiteral(
                "DROP TABLE IF EXISTS pg_temp.f;"
                "CREATE TEMP TABLE f AS SELECT sequencial_produto AS s, row_number() OVER () AS n"
                " FROM (SELECT sequencial_produto FROM kavro_ven.produto WHERE sequencial_produto <> %1"
                "        ORDER BY sequencial_produto LIMIT 3) x;"
                "INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho,"
                " codigo_almoxarifado, quantidade, baixa_estoque, bonificado, percentual_financeiro,"
                " percentual_peso) SELECT %1, s, n, n * 1.5, 1, n % 2, 10 * n, 20 * n FROM f;"
                "INSERT INTO kavro_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho)"
                " SELECT %1, s FROM f WHERE n <= 2;"
                "INSERT INTO kavro_ven.grupo_produto (sequencial_produto, produto_substituido)"
                " SELECT %1, s FROM f WHERE n >= 2;"
                "INSERT INTO kavro_ven.produto_pcp (id_idioma, sequencial_produto, descricao, descricao_ministerio)"
                " SELECT i, %1, 'texto ' || i, 'ministerio ' || i FROM generate_series(1, 3) i;"
                "INSERT INTO kavro_ven.composicao_certificado (sequencial_produto, descricao, quantidade, percentual)"
                " VALUES (%1, 'carne', 80, 80), (%1, 'agua', 20, 20);"
                "INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao, quantidade,"
                " percentual_diario) SELECT %1, i, 'nutriente ' || i, i * 2, i FROM generate_series(1, 4) i;"
                "INSERT INTO kavro_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho)"
                " SELECT %1, s FROM f WHERE n <> 2;"
                "INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)"
                " SELECT id_cota_venda, %1 FROM kavro_ven.cota_venda ORDER BY id_cota_venda LIMIT 2;")
                .arg(p));
        if (produto)
            *produto = p;
        return m;
    }

    // The rows of a satellite under one parent, without the columns a copy changes, in key order.
    QString conteudo(const Satelite &s, const QVariant &pai) {
        QString menos;
        for (const QString &c : QString::fromLatin1(s.excluidas).split(u',', Qt::SkipEmptyParts))
            menos += QStringLiteral(" - '%1'").arg(c);
        return valor(QStringLiteral("SELECT coalesce(jsonb_agg(to_jsonb(t) - '%2'%3 ORDER BY t),"
                                    " '[]')::text FROM %1 t WHERE %2 = %4")
                         .arg(QLatin1String(s.tabela), QLatin1String(s.pai), menos, pai.toString()));
    }
    int conta(const char *tabela, const char *pai, const QVariant &chave) {
        return valor(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                         .arg(QLatin1String(tabela), QLatin1String(pai), chave.toString()))
            .toInt();
    }
    // The record without what a copy changes.
    QString registro(const char *tabela, const char *chave, const QVariant &valorChave, const QString &menos) {
        return valor(QStringLiteral("SELECT (to_jsonb(t) %4)::text FROM %1 t WHERE %2 = %3")
                         .arg(QLatin1String(tabela), QLatin1String(chave), valorChave.toString(), menos));
    }
    // Every satellite of the copy holds the origin's rows.
    void comparaSatelites(int material, int copia, const QVariant &produto, const QVariant &produtoCopia) {
        for (const Satelite &s : kDoMaterial) {
            QVERIFY2(conta(s.tabela, s.pai, material) > 0, s.tabela);
            QCOMPARE(conta(s.tabela, s.pai, copia), conta(s.tabela, s.pai, material));
            QCOMPARE(conteudo(s, copia), conteudo(s, material));
        }
        for (const char *t : kNaoCopiadas)
            QVERIFY2(conta(t, "codigo_material", copia) == 0, t);
        QCOMPARE(produtoCopia.isNull(), produto.isNull());
        if (produto.isNull())
            return;
        for (const Satelite &s : kDoProduto) {
            QVERIFY2(conta(s.tabela, s.pai, produto) > 0, s.tabela);
            QCOMPARE(conta(s.tabela, s.pai, produtoCopia), conta(s.tabela, s.pai, produto));
            QCOMPARE(conteudo(s, produtoCopia), conteudo(s, produto));
        }
    }

    int materiais() { return valor(QStringLiteral("SELECT count(*) FROM kavro_mat.material")).toInt(); }
    int produtos() { return valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto")).toInt(); }

    // The copy window, shown and active, as the list opens it.
    std::unique_ptr<TF_Copiar_Materiais> janela(const QString &kind) {
        auto w = std::make_unique<TF_Copiar_Materiais>(nullptr, kind);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("the copy window is not active");
        return w;
    }
    // Types a number and presses Enter, as a user does (the number's exit runs).
    // Without Enter the focus stays in the number.
    static void digita(QSpinBox *e, const QString &texto, bool enter = true) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        if (enter)
            QTest::keyClick(e, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("matcopy"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        receiver = std::make_unique<WebhookReceiver>(*db);
    }
    void cleanupTestCase() {
        receiver.reset();
        session.reset();
        db.reset();
    }
    void init() {
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
        answer({});
        kernel::Messages::clearHistory();
    }

    // A material, a service and a product (whose code differs from its material's and equals
    // another material's code) copied with every satellite, as a new active item of the current
    // user; the services are not published.
    void copiesEverySatellite_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("comProduto");
        QTest::addColumn<int>("publicacoes");
        QTest::newRow("material") << QStringLiteral("Material") << true << 1;
        QTest::newRow("service") << QStringLiteral("Serviço") << false << 0;
        QTest::newRow("product") << QStringLiteral("Produto") << true << 1;
    }
    void copiesEverySatellite() {
        QFETCH(QString, kind);
        QFETCH(bool, comProduto);
        QFETCH(int, publicacoes);
        const bool porProduto = kind == QLatin1String("Produto");
        int produto = 0;
        // The product's code is another material's code: that one must stay untouched.
        const int vizinho = porProduto ? origem(QStringLiteral("M")) : 0;
        const int material =
            origem(kind == QStringLiteral("Serviço") ? QStringLiteral("S") : QStringLiteral("M"),
                   comProduto ? QString::number(porProduto ? vizinho : proximo + 1) : QString(), &produto);
        const qint64 codigoOrigem = porProduto ? vizinho : material;

        MaterialCopy copy(kernel::moduleConnection(), kind);
        QCOMPARE(copy.descricao(codigoOrigem),
                 std::optional<QString>(porProduto ? QStringLiteral("PRODUTO %1").arg(vizinho)
                                                   : QStringLiteral("ORIGEM %1").arg(material)));
        const qint64 novo = copy.novoCodigo();
        const MaterialCopy::Resultado r = copy.copia(codigoOrigem, novo);
        QCOMPARE(r.material, novo);
        QCOMPARE(r.mensagem, QStringLiteral("Operação concluída com sucesso! \rNovo %1 cadastrado.")
                                 .arg(porProduto ? QStringLiteral("Produto") : kind));

        // The material: every copied column as the origin's; a new, active item of the current user.
        const QString diferentes = QStringLiteral("- 'codigo_material' - 'situacao' - 'data_criacao' - "
                                                  "'usuario_criacao' - 'data_alteracao' - 'usuario_alteracao'");
        QCOMPARE(registro("kavro_mat.material", "codigo_material", novo, diferentes),
                 registro("kavro_mat.material", "codigo_material", material, diferentes));
        QCOMPARE(valor(QStringLiteral("SELECT situacao || usuario_criacao || usuario_alteracao ||"
                                      " (data_alteracao >= localtimestamp(0) - interval '1 hour')"
                                      " FROM kavro_mat.material WHERE codigo_material = %1")
                           .arg(novo)),
                 QStringLiteral("Danaanatrue"));

        // The product: its columns as the origin's, under the new code.
        if (comProduto) {
            QVERIFY(!r.produto.isNull());
            const QString chaves =
                QStringLiteral("- 'sequencial_produto' - 'codigo_produto' - 'codigo_material' - "
                               "'codigo_barra' - 'data_criacao_produto' - 'usuario_criacao_produto'");
            QCOMPARE(registro("kavro_ven.produto", "sequencial_produto", r.produto, chaves),
                     registro("kavro_ven.produto", "sequencial_produto", produto, chaves));
            QCOMPARE(valor(QStringLiteral("SELECT codigo_produto || '/' || codigo_material || '/' || codigo_barra"
                                          " FROM kavro_ven.produto WHERE sequencial_produto = %1")
                               .arg(r.produto.toInt())),
                     QStringLiteral("%1/%1/%1").arg(novo));
        }
        comparaSatelites(material, int(novo), comProduto ? QVariant(produto) : QVariant(),
                         comProduto ? r.produto : QVariant());

        QCOMPARE(receiver->requests().size(), publicacoes);
        if (publicacoes)
            QVERIFY(receiver->requests().first().body.contains(QByteArray::number(novo)));
    }

    // Codes typed in by hand ahead of the sequence are skipped when a code is drawn.
    void drawnCodesSkipTakenOnes() {
        const int a = origem(QStringLiteral("M")), b = origem(QStringLiteral("M"));
        QCOMPARE(b, a + 1);
        const QString antes = valor(QStringLiteral("SELECT last_value FROM kavro_mat.sq_codigo_material"));
        db->admin(QStringLiteral("SELECT setval('kavro_mat.sq_codigo_material', %1)").arg(a - 1));
        const qint64 novo = MaterialCopy(kernel::moduleConnection(), QStringLiteral("Material")).novoCodigo();
        db->admin(QStringLiteral("SELECT setval('kavro_mat.sq_codigo_material', %1)").arg(antes));
        QCOMPARE(novo, qint64(b + 1));
    }

    // "&Copiar" of the list opens the window for the kind listed; a window without a kind is refused.
    void opensForTheKindListed() {
        materials::instalaCopiaMaterial();
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0"));
        Dialogs dialogs;
        QStringList titulos;
        dialogs["F_Copiar_Materiais"] = [&](QDialog *d) {
            titulos << d->windowTitle();
            QVERIFY(qobject_cast<TF_Copiar_Materiais *>(d));
            QVERIFY(child<QSpinBox>(d, "edt_CodigoOrigem"));
            QVERIFY(child<QSpinBox>(d, "edt_NovoCodigo"));
        };
        {
            materials::TF_Material list;
            list.RadioButton2->click();
            list.SpeedButton1->click();
            list.RadioButton3->click();
            list.SpeedButton1->click();
        }
        materials::TF_Material::setCopyWindow({});
        QCOMPARE(titulos, (QStringList{"Copiar Produto", "Copiar Serviço"}));
        try {
            TF_Copiar_Materiais semTipo(nullptr, QString());
            QFAIL("a window without a kind");
        } catch (const kernel::UserError &e) {
            QCOMPARE(e.message(), QStringLiteral("vNomeTela: Parâmetro deve ser informado."));
        }
    }

    // The kind "Produto" finds the product by its own code, even when that code is another
    // material's: the product and its own material are copied, published once.
    void copiesTheProductByItsOwnCode() {
        const int vizinho = origem(QStringLiteral("M"));
        int produto = 0;
        const int material = origem(QStringLiteral("M"), QString::number(vizinho), &produto);
        auto w = janela(QStringLiteral("Produto"));
        digita(w->edt_CodigoOrigem, QString::number(vizinho));
        QCOMPARE(w->lbl_DescricaoOrigem->text(), QStringLiteral("PRODUTO %1").arg(vizinho));
        const int novo = w->edt_NovoCodigo->value();
        QVERIFY(novo > 0);
        QVERIFY(!w->geraNumero);
        click(w.get(), QStringLiteral("B_OK"));
        QCOMPARE(messages(), QStringList{QStringLiteral("Operação concluída com sucesso! \rNovo Produto cadastrado.")});
        QVERIFY(w->isVisible());
        QVERIFY(w->geraNumero);
        QCOMPARE(valor(QStringLiteral("SELECT m.nome || '/' || p.descricao FROM kavro_mat.material m"
                                      " JOIN kavro_ven.produto p USING (codigo_material) WHERE m.codigo_material = %1")
                           .arg(novo)),
                 QStringLiteral("ORIGEM %1/PRODUTO %2").arg(material).arg(vizinho));
        QCOMPARE(
            conta("kavro_ven.composicao", "sequencial_produto",
                  valor(QStringLiteral("SELECT sequencial_produto FROM kavro_ven.produto WHERE codigo_material = %1")
                            .arg(novo))),
            conta("kavro_ven.composicao", "sequencial_produto", produto));
        QCOMPARE(receiver->requests().size(), 1);
        // Leaving the origin again draws a fresh code for the next copy.
        digita(w->edt_CodigoOrigem, QString::number(vizinho));
        QVERIFY(w->edt_NovoCodigo->value() > novo);
    }

    // F3 in the origin opens the lookup over the kind's items (products by their own code, never
    // materials; materials without services); the chosen code is written and its exit runs.
    void lookupOffersTheKindsItems() {
        const int vizinho = origem(QStringLiteral("M"));
        const int material = origem(QStringLiteral("M"), QString::number(vizinho));
        const int servico = origem(QStringLiteral("S"));
        Dialogs dialogs;
        QStringList oferecidos;
        QString escolha;
        dialogs["lookup"] = [&](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            l->Query->fetchAll();
            oferecidos.clear();
            for (l->Query->first(); !l->Query->eof(); l->Query->next())
                oferecidos << l->Query->value(QStringLiteral("Código")).toString();
            QVERIFY(l->Query->locate(QStringLiteral("Código"), escolha));
            l->B_OK->click();
        };
        auto w = janela(QStringLiteral("Produto"));
        escolha = QString::number(vizinho);
        w->edt_CodigoOrigem->setFocus();
        QTest::keyClick(w->edt_CodigoOrigem, Qt::Key_F3);
        QVERIFY(oferecidos.contains(QString::number(vizinho)));
        QVERIFY(!oferecidos.contains(QString::number(material)));
        QCOMPARE(w->edt_CodigoOrigem->value(), vizinho);
        QCOMPARE(w->lbl_DescricaoOrigem->text(), QStringLiteral("PRODUTO %1").arg(vizinho));
        QVERIFY(w->edt_NovoCodigo->value() > 0);
        w.reset();

        w = janela(QStringLiteral("Material"));
        escolha = QString::number(material);
        click(w.get(), QStringLiteral("b_CodigoOrigem"));
        QVERIFY(oferecidos.contains(QString::number(vizinho)));
        QVERIFY(!oferecidos.contains(QString::number(servico)));
        QCOMPARE(w->lbl_DescricaoOrigem->text(), QStringLiteral("ORIGEM %1").arg(material));
        QVERIFY(messages().isEmpty());
    }

    // Refusals before anything is written: no origin, an unknown one, a taken code, no code; the
    // numbers take neither letters nor a code beyond the materials' key.
    void refusesBeforeWriting_data() {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("novo"); // empty: as drawn
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no origin") << ""
                                   << ""
                                   << "Operação não realizada!\rCadastro de origem deve ser informado.";
        QTest::newRow("unknown origin") << "7777777"
                                        << ""
                                        << "Material não cadastrado.";
        QTest::newRow("service as material") << "servico"
                                             << ""
                                             << "Material não cadastrado.";
        QTest::newRow("taken code") << "origem"
                                    << "taken"
                                    << "Código digitado já existe.";
        QTest::newRow("no code") << "origem"
                                 << "0"
                                 << "Operação não realizada!\rNovo código deve ser informado.";
    }
    void refusesBeforeWriting() {
        QFETCH(QString, origem);
        QFETCH(QString, novo);
        QFETCH(QString, mensagem);
        const int m = this->origem(QStringLiteral("M"), QString::number(proximo + 1));
        const int s = this->origem(QStringLiteral("S"));
        const int antes = materiais(), produtosAntes = produtos();
        auto w = janela(QStringLiteral("Material"));
        if (!origem.isEmpty())
            digita(w->edt_CodigoOrigem, origem == QLatin1String("origem")    ? QString::number(m)
                                        : origem == QLatin1String("servico") ? QString::number(s)
                                                                             : origem);
        if (!novo.isEmpty())
            digita(w->edt_NovoCodigo, novo == QLatin1String("taken") ? QString::number(s) : novo, false);
        click(w.get(), QStringLiteral("B_OK"));
        QCOMPARE(messages().value(0), mensagem);
        QCOMPARE(materiais(), antes);
        QCOMPARE(produtos(), produtosAntes);
        QCOMPARE(receiver->requests().size(), 0);
        QVERIFY(w->isVisible());
    }
    void numbersTakeOnlyCodes() {
        auto w = janela(QStringLiteral("Material"));
        const int m = origem(QStringLiteral("M"));
        digita(w->edt_CodigoOrigem, QString::number(m));
        digita(w->edt_NovoCodigo, QStringLiteral("-7a8b"));
        QCOMPARE(w->edt_NovoCodigo->value(), 78);
        QCOMPARE(w->vSQ_Material, qint64(78));
        digita(w->edt_NovoCodigo, QStringLiteral("99999999999"));
        QVERIFY(w->edt_NovoCodigo->value() > 0);
        QVERIFY(qint64(w->edt_NovoCodigo->value()) <= std::numeric_limits<qint32>::max());
    }

    // An origin deleted while the window was open is refused; nothing is written.
    void originDeletedWhileOpen() {
        const int m = origem(QStringLiteral("M"));
        auto w = janela(QStringLiteral("Material"));
        digita(w->edt_CodigoOrigem, QString::number(m));
        QCOMPARE(w->lbl_DescricaoOrigem->text(), QStringLiteral("ORIGEM %1").arg(m));
        db->admin(QStringLiteral("DELETE FROM kavro_mat.estoque WHERE codigo_material = %1;"
                                 "DELETE FROM kavro_mat.material WHERE codigo_material = %1")
                      .arg(m));
        const int antes = materiais();
        click(w.get(), QStringLiteral("B_OK"));
        QCOMPARE(lastMessage(), QStringLiteral("O código de origem informado não é Material válido."));
        QCOMPARE(materiais(), antes);
        QCOMPARE(receiver->requests().size(), 0);
    }

    // A publication that fails undoes the whole copy; the integration log keeps its rows.
    void failedPublicationLeavesNothing() {
        int produto = 0;
        const int m = origem(QStringLiteral("M"), QString::number(proximo + 1), &produto);
        const int antes = materiais(), produtosAntes = produtos();
        const int log = valor(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")).toInt();
        receiver->answerWith({500, "Internal Server Error", "{\"status\":\"ERRO\",\"message\":\"fora do ar\"}"});
        auto w = janela(QStringLiteral("Material"));
        digita(w->edt_CodigoOrigem, QString::number(m));
        const int novo = w->edt_NovoCodigo->value();
        click(w.get(), QStringLiteral("B_OK"));
        QVERIFY2(lastMessage().startsWith(
                     QStringLiteral("Problemas ao Copiar Material\rErro ao comunicar com o WebHooks \r")),
                 qPrintable(lastMessage()));
        QCOMPARE(kernel::Messages::history().last().caption, QStringLiteral(".:: Erro ::."));
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(materiais(), antes);
        QCOMPARE(produtos(), produtosAntes);
        QCOMPARE(conta("kavro_mat.unidade_equivalente", "codigo_material", novo), 0);
        QVERIFY(valor(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")).toInt() > log);
        // The window keeps its values: the next attempt goes through with the same code.
        receiver->answerWith(WebhookReceiver::ok());
        QVERIFY(!w->geraNumero);
        click(w.get(), QStringLiteral("B_OK"));
        QCOMPARE(lastMessage(), QStringLiteral("Operação concluída com sucesso! \rNovo Material cadastrado."));
        QCOMPARE(conta("kavro_mat.unidade_equivalente", "codigo_material", novo), 3);
    }

    // A product whose material prints with an inactive label layout is not copied.
    void inactiveLabelLayoutRefused() {
        const int m = origem(QStringLiteral("M"), QString::number(proximo + 1));
        db->admin(QStringLiteral("UPDATE kavro_mat.material SET id_layout_exp = 2 WHERE codigo_material = %1").arg(m));
        const int antes = materiais();
        auto w = janela(QStringLiteral("Produto"));
        digita(w->edt_CodigoOrigem, QString::number(m));
        click(w.get(), QStringLiteral("B_OK"));
        QCOMPARE(lastMessage(),
                 QStringLiteral("ATENÇÃO: O Layout (2) parametrizado nos Parâmetros Materiais, "
                                "encontra-se \"Inativo\", alterar o Layout no cadastro de Parâmetros! "));
        QCOMPARE(kernel::Messages::history().size(), 1);
        QCOMPARE(materiais(), antes);
        QCOMPARE(receiver->requests().size(), 0);
        QTRY_VERIFY(w->edt_CodigoOrigem->hasFocus());
    }

    // The connection lost in the middle of the copy (while the new item is published): nothing of
    // the copy stays. Last: the module's connection is gone afterwards.
    void lostConnectionCopiesNothing() {
        const int m = origem(QStringLiteral("M"), QString::number(proximo + 1));
        const int antes = materiais(), produtosAntes = produtos();
        const int pid = PQbackendPID(session->connection());
        receiver->setHandler([this, pid](const HttpExchange &) {
            db->admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            return WebhookReceiver::ok();
        });
        MaterialCopy copy(kernel::moduleConnection(), QStringLiteral("Material"));
        const qint64 novo = copy.novoCodigo();
        try {
            copy.copia(m, novo);
            QFAIL("copied without a connection");
        } catch (const kernel::MessageError &e) {
            // Lost before the commit went through: the user is told it is unknown whether it did.
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Problemas ao Copiar Material\rA conexão com o banco de dados foi perdida")),
                     qPrintable(e.message()));
        }
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(materiais(), antes);
        QCOMPARE(produtos(), produtosAntes);
        QCOMPARE(conta("kavro_mat.estoque", "codigo_material", novo), 0);
    }
};

QTEST_MAIN(TestMaterialCopy)
#include "test_material_copy.moc"
