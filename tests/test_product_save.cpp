// The product save rules on a real PostgreSQL: a new product's defaults from its material, each
// check with its message and field, the EAN bar code from the company's contract, the next free
// code on a material enabled for billing, the principal product's data reaching its siblings in
// one statement whatever their number, and a code taken by another user at the same moment.
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/services.h"
#include "materials/material_detail_query.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/testdb.h"

#include <QtTest>
#include <chrono>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <thread>

using namespace testing;
using framework::Dataset;
using materials::ProductRefusal;

namespace {

// The products of one material with the save rules, saved as the detail window saves; with the
// material's record, as the material window holds it.
class Produtos {
public:
    // Opens the products of one material on the module connection. Members initialise in
    // declaration order (material_, q_, rules_), so the dataset exists when the rules are bound to
    // it. A non-null registroMaterial makes the rules take the material from that record, unsaved
    // edits included, as materialAsTheWindowHoldsIt shows.
    explicit Produtos(int material, Dataset *registroMaterial = nullptr)
        : material_(material), q_(materials::productQuery(nullptr, &kernel::moduleConnection())),
          rules_(*q_, registroMaterial) {
        // The parameter is set before open, so the dataset holds only this material's products and
        // new rows are checked against them.
        q_->setParam(QStringLiteral("CODIGO_MATERIAL"), material);
        q_->open();
    }
    // Both operators hand out the dataset itself, so callers write p->setValue or pass *p where a
    // Dataset is expected.
    Dataset &operator*() { return *q_; }
    Dataset *operator->() { return q_.get(); }
    // Gives cases access to switches such as barraDigitada and complementaresVisivel, which they
    // set before a save to turn on checks that depend on the window.
    materials::ProductSaveRules &rules() { return rules_; }

    // A new product with the defaults and what the material does not give.
    void novo() {
        // Appends first, because iniciaProduto fills the new current row with the material's
        // defaults. The two values set next are ones the material does not supply. Cases that
        // break those fields overwrite them after novo.
        q_->append();
        materials::iniciaProduto(*q_, material_);
        q_->setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral("CAIXA"));
        q_->setValue(QStringLiteral("CODIGO_GRUPO_ICMS"), 10);
        // Families of goods have no sales line.
        if (q_->value(QStringLiteral("SEQUENCIAL_LINHA")).isNull())
            q_->setValue(QStringLiteral("CODIGO_LINHA"), QStringLiteral("06"));
    }
    // Saves as the detail window does: post and applyUpdates inside one transaction. On any
    // exception the connection rolls back and the row goes back into editing, so a test can change
    // a field and save again. The exception is then rethrown unchanged.
    void grava() {
        db::Transaction t(q_->connection());
        try {
            q_->post();
            q_->applyUpdates();
            t.commit();
        } catch (...) {
            q_->connection().rollback();
            // currentRow() >= 0 skips re-editing when the dataset has no row, for example after a
            // cancel.
            if (q_->currentRow() >= 0 && !q_->isEditing())
                q_->edit();
            throw;
        }
        // Reached only when the commit went through, so the dataset clears its pending changes
        // only once the database holds them.
        q_->commitUpdates();
    }
    // The refusal of a save (an empty message when it went through).
    ProductRefusal recusa() {
        // Turns every outcome of grava into a ProductRefusal so that tests compare one type. The
        // rules' own refusal comes back as thrown. Any other std::exception, such as a database
        // error, gets the Error icon and the field "(exception)", so a field comparison shows it.
        try {
            grava();
        } catch (const ProductRefusal &r) {
            return r;
        } catch (const std::exception &e) {
            return ProductRefusal(QString::fromUtf8(e.what()), kernel::MsgIcon::Error, QStringLiteral("(exception)"));
        }
        // An empty message with the Information icon marks a save that went through. Tests check
        // success as message() == QString().
        return ProductRefusal(QString(), kernel::MsgIcon::Information, QString());
    }

private:
    int material_;
    std::unique_ptr<Dataset> q_;
    // Built in the initialiser list before the constructor body opens the dataset, so the rules
    // are attached before any row is read or appended.
    materials::ProductSaveRules rules_;
};

} // namespace

// Each private slot is a test case run in declaration order against a single database named
// "prodsave". The fixture rows added in initTestCase, and the rows each slot stores, remain for
// the slots that follow.
class TestProductSave : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Declared after db and reset before it in cleanupTestCase, because the session is built on
    // *db.
    std::unique_ptr<ModuleSession> session;

    // Returns the query's single value as PostgreSQL text. The expected strings depend on that:
    // booleans come back as t or f, and numeric weights come back with their scale, such as 2.500.
    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A stored material of a family, copied from the family's first classified one.
    int material(const QString &tipo, int familia, int habilita = 0, bool classificado = true) {
        // Copies the family's first material that has a classification, with weights 2.5 and 2.
        // The bar code is "2" followed by a sequence value padded to twelve digits, with standard
        // UI, so each material gets its own 13-character code. With classificado false, the CASE
        // expressions leave both classification columns NULL.
        const QString v =
            valor(QStringLiteral(
                      "INSERT INTO kavro_mat.material (nome, tipo_material, codigo_familia, codigo_grupo, codigo_marca,"
                      " codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto, peso_liquido,"
                      " id_classificacao_fiscal, classificacao_fiscal, codigo_barra, padrao_codigo_barra, "
                      "habilita_faturamento,"
                      " id_tipo_item_efd)"
                      " SELECT 'TESTE PRODUTO ' || nextval('kavro_mat.sq_codigo_material'), '%1', codigo_familia, "
                      "codigo_grupo,"
                      " codigo_marca, codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, 2.5, 2,"
                      " CASE WHEN %4 THEN id_classificacao_fiscal END, CASE WHEN %4 THEN classificacao_fiscal END,"
                      " '2' || lpad(CAST(nextval('kavro_mat.sq_codigo_material') AS text), 12, '0'), 'UI', %3, "
                      "id_tipo_item_efd"
                      " FROM kavro_mat.material WHERE codigo_familia = %2 AND id_classificacao_fiscal IS NOT NULL"
                      " ORDER BY codigo_material LIMIT 1 RETURNING codigo_material")
                      .arg(tipo)
                      .arg(familia)
                      .arg(habilita)
                      .arg(classificado ? QStringLiteral("true") : QStringLiteral("false")));
        bool ok = false;
        const int codigo = v.toInt(&ok);
        // The conversion fails when the admin call returns error text, or nothing because the
        // family has no classified material. qFatal then stops the whole run and prints that text.
        if (!ok)
            qFatal("material: %s", qPrintable(v));
        return codigo;
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodsave"));
        // Adds two fixtures that later slots rely on. Technical sheet 9001 is of type 'I', which
        // the "another kind" case uses. Contract 789000111 covers product codes 500000 to 509999
        // in the EAN tests.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_pcp.ficha_tecnica (codigo_ficha_tecnica, descricao, tipo) VALUES (9001, 'INSUMO', 'I');"
            "INSERT INTO kavro_mat.ean_homologado (contrato, faixa_produto_inicial, faixa_produto_final)"
            " VALUES ('789000111', 500000, 509999)"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        // The session goes before the database it was opened on.
        session.reset();
        db.reset();
    }
    // init runs before every slot, so EAN validation is off except where a slot turns it on
    // itself, as eanContractNeverStopsASave does.
    void init() { db->admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 0")); }

    void newProductTakesTheMaterialsDefaults() {
        const int m = material(QStringLiteral("P"), 13);
        Produtos p(m);
        p.novo();
        // The default code is the material's own code as text. The values below come from
        // iniciaProduto for a type "P" material of family 13.
        QCOMPARE(p->value(QStringLiteral("CODIGO_PRODUTO")).toString(), QString::number(m));
        QCOMPARE(p->value(QStringLiteral("TIPO")).toString(), QStringLiteral("T"));
        QCOMPARE(p->value(QStringLiteral("NATUREZA")).toString(), QStringLiteral("P"));
        QCOMPARE(p->value(QStringLiteral("PRINCIPAL")).toInt(), 1);
        QCOMPARE(p->value(QStringLiteral("CODIGO_LINHA")).toString(), QStringLiteral("04"));
        QCOMPARE(p->value(QStringLiteral("FORMA_EXPEDICAO_PADRAO")).toString(), QStringLiteral("L"));
        QCOMPARE(p->value(QStringLiteral("QUANTIDADE_MAXIMA_PECAS")).toInt(), 99);
        // Stored with the defaults alone. Every required field is filled either by the material or
        // by novo.
        p.grava();
        // concat_ws leaves NULLs out. Both strings are built the same way, so a material without a
        // brand drops the brand from both and they still compare equal.
        const QString linha = valor(
            QStringLiteral("SELECT concat_ws('|', descricao, codigo_unidade_medida, peso_bruto, peso_liquido, marca,"
                           " sequencial_linha, sequencial_grupo_icms IS NOT NULL, id_classificacao_fiscal IS NOT NULL,"
                           " situacao, tipo_frete, converte_caixa, dias_incubacao)"
                           " FROM kavro_ven.produto WHERE codigo_material = %1")
                .arg(m));
        // The expected row is computed from the material itself. Only the weights (2.500, 2.000),
        // line sequence 4 and the fixed flags are literal.
        const QString esperado =
            valor(QStringLiteral("SELECT concat_ws('|', m.nome, m.codigo_unidade_medida, 2.500, 2.000, ma.descricao, 4,"
                                 " true, true, 0, 'C', 'A', 0)"
                                 " FROM kavro_mat.material m LEFT JOIN kavro_mat.marca ma USING (codigo_marca)"
                                 " WHERE codigo_material = %1")
                      .arg(m));
        QCOMPARE(linha, esperado);
    }

    // Each check stops the save with its message at its field, in the order of the rules.
    void eachCheckRefusesWithItsMessage() {
        // tipo picks the material the case runs on. muda breaks one field from a valid new
        // product. icone defaults to Warning, and only rules that give an error set it otherwise.
        struct Caso {
            const char *nome;
            QString tipo;
            std::function<void(Dataset &, materials::ProductSaveRules &)> muda;
            QString mensagem;
            QString campo;
            kernel::MsgIcon icone = kernel::MsgIcon::Warning;
        };
        // The initializer_list is copied into a vector because its backing array dies at the end
        // of the full expression. The returned lambda is called later, inside the loop.
        auto poe = [](std::initializer_list<std::pair<const char *, QVariant>> valores) {
            return [valores = std::vector<std::pair<const char *, QVariant>>(valores)](Dataset &d,
                                                                                       materials::ProductSaveRules &) {
                for (const auto &[campo, v] : valores)
                    d.setValue(QString::fromLatin1(campo), v);
            };
        };
        const QString P = QStringLiteral("P");
        // Each case starts from a fresh valid product and breaks only what it lists, so the
        // message it gets belongs to that rule alone. Several cases break two fields of the same
        // rule together, such as code and line sequence.
        const std::vector<Caso> casos = {
            {"code empty", P, poe({{"CODIGO_PRODUTO", QStringLiteral("  ")}}),
             QStringLiteral("É obrigatório informar o Código do Produto!"), QStringLiteral("CODIGO_PRODUTO")},
            {"technical sheet missing", P, poe({{"CODIGO_FICHA_TECNICA", 987654}}),
             QStringLiteral("Ficha técnica inexistente !"), QStringLiteral("CODIGO_FICHA_TECNICA"),
             kernel::MsgIcon::Error},
            {"technical sheet of another kind", P, poe({{"CODIGO_FICHA_TECNICA", 9001}}),
             QStringLiteral("A ficha técnica deve ser do tipo 'Produto Acabado' !"),
             QStringLiteral("CODIGO_FICHA_TECNICA"), kernel::MsgIcon::Error},
            {"product without classification", P, poe({{"CODIGO_CLASSIFICACAO_FISCAL", QVariant()}}),
             QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor verifique!"),
             QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"), kernel::MsgIcon::Error},
            {"kind of package empty", P, poe({{"ESPECIE_VOLUME", QString()}}),
             QStringLiteral("É obrigatório informar o campo \"Espécie\"!"), QStringLiteral("ESPECIE_VOLUME")},
            {"ICMS group unknown", P, poe({{"CODIGO_GRUPO_ICMS", 999}}),
             QStringLiteral("É obrigatório informar o campo \"Grupo ICMS\"!"), QStringLiteral("CODIGO_GRUPO_ICMS")},
            {"net weight negative", P, poe({{"PESO_LIQUIDO", -1}}),
             QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do que zero!"),
             QStringLiteral("PESO_LIQUIDO")},
            {"gross weight negative", P, poe({{"PESO_BRUTO", -2}}),
             QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do que zero!"),
             QStringLiteral("PESO_BRUTO")},
            {"collective packing negative", P, poe({{"EMBALAGEM_COLETIVA", -0.5}}),
             QStringLiteral("O \"Peso da Embalagem Coletiva\" do produto não pode ser menor que zero!"),
             QStringLiteral("EMBALAGEM_COLETIVA")},
            {"line missing", P, poe({{"CODIGO_LINHA", QStringLiteral("ZZ")}, {"SEQUENCIAL_LINHA", QVariant()}}),
             QStringLiteral("É obrigatório informar a Linha do Produto!"), QStringLiteral("CODIGO_LINHA")},
            {"bar code empty", P, poe({{"CODIGO_BARRA", QString()}}),
             QStringLiteral("É obrigatório informar o Código de Barras do Produto!"), QStringLiteral("CODIGO_BARRA")},
            {"bar code of another product", P,
             [this](Dataset &d, materials::ProductSaveRules &) {
                 // Takes the bar code of the stored product with the lowest sequence, so the new
                 // product carries a code that another product already holds.
                 d.setValue(QStringLiteral("CODIGO_BARRA"),
                            valor(QStringLiteral("SELECT codigo_barra FROM kavro_ven.produto WHERE codigo_barra IS NOT "
                                                 "NULL ORDER BY sequencial_produto LIMIT 1")));
             },
             QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! Por "
                            "favor Verifique "),
             QStringLiteral("CODIGO_BARRA")},
            // A bar code typed in the product window has its check digit checked.
            {"typed GTIN-13 with a wrong check digit", P,
             [](Dataset &d, materials::ProductSaveRules &r) {
                 // Makes the rules treat the bar code as typed in the window. Only then is its
                 // check digit verified against PADRAO_CODIGO_BARRA.
                 r.barraDigitada = [](const Dataset &) { return true; };
                 d.setValue(QStringLiteral("PADRAO_CODIGO_BARRA"), QStringLiteral("13"));
                 d.setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("7891234567890"));
             },
             QStringLiteral("ATENÇÃO: O dígito verificador do Código de Barras não confere com o padrão 13! Por favor "
                            "Verifique"),
             QStringLiteral("CODIGO_BARRA")},
            {"typed GTIN-8 of the wrong length", P,
             [](Dataset &d, materials::ProductSaveRules &r) {
                 r.barraDigitada = [](const Dataset &) { return true; };
                 // Nine digits against standard 8. The length mismatch is refused with the same
                 // check-digit message.
                 d.setValue(QStringLiteral("PADRAO_CODIGO_BARRA"), QStringLiteral("8"));
                 d.setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("963850745"));
             },
             QStringLiteral("ATENÇÃO: O dígito verificador do Código de Barras não confere com o padrão 8! Por favor "
                            "Verifique"),
             QStringLiteral("CODIGO_BARRA")},
            {"conservation missing (complementary tab shown)", P,
             [](Dataset &, materials::ProductSaveRules &r) { r.complementaresVisivel = true; },
             QStringLiteral("É obrigatório informar o Tipo de Conservação do Produto!"),
             QStringLiteral("ID_TIPO_CONSERVACAO")},
            {"variable standard weight without minimum", P,
             poe({{"PERMITE_PESO_PADRAO", 1},
                  {"TIPO_PESO_PADRAO", QStringLiteral("V")},
                  {"VARIACAO_PESO_PADRAO_MINIMO", -1}}),
             QStringLiteral("Variação Mínima deve ser maior ou igual a zero!"),
             QStringLiteral("VARIACAO_PESO_PADRAO_MINIMO")},
            {"automatic movement without its form", P, poe({{"FORMA_MOVIMENTACAO", QVariant()}}),
             QStringLiteral("É Necessário Informar a Forma de Movimentação do Produto!"),
             QStringLiteral("FORMA_MOVIMENTACAO")},
            {"net above gross", P, poe({{"PESO_LIQUIDO", 10}, {"PESO_BRUTO", 9}}),
             QStringLiteral("ATENÇÃO: O Peso Bruto não Pode ser Menor que o Peso Líquido, Verifique a aba "
                            "\"Geral/Expedição\"! "),
             QStringLiteral("PESO_BRUTO")},
            {"address without a cold room", P, poe({{"CODIGO_ENDERECO", 5}}), QStringLiteral("Informe a Câmara!"),
             QStringLiteral("CODIGO_CAMARA")},
            {"weight range without minimum", P, poe({{"VALIDAR_LIMITE_PESO", 1}, {"PESO_EXPED_MAXIMO", 30}}),
             QStringLiteral("Atenção! Foi marcada a opção Validar Faixa Peso, porém não foi informado Peso Mínimo. Por "
                            "favor, verifique!"),
             QStringLiteral("PESO_EXPED_MINIMO"), kernel::MsgIcon::Error},
            {"label update with lot labels", P,
             poe({{"UTILIZA_ATUALIZACAO_ETQ_RECP", 1}, {"FORMA_MOVIMENTACAO", QStringLiteral("L")}}),
             QStringLiteral("Só é permitido realizar Processo de Atualização Etiqueta nos Produtos com Movimentação "
                            "Automática com Código de Barra!"),
             QStringLiteral("UTILIZA_ATUALIZACAO_ETQ_RECP")},
            {"weight labels without lot labels", P, poe({{"UTILIZA_ETQ_PESO_PREFIXO2", 1}}),
             QStringLiteral("Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou "
                            "expedir\", caso o produto não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!"),
             QStringLiteral("UTILIZA_ETQ_PESO_PREFIXO2")},
            {"goods without the material's classification", QStringLiteral("M"), poe({}),
             QStringLiteral("É obrigatório informar o campo \"Classificação Fiscal\" na aba \"Geral\"!"),
             QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")},
        };
        // Built once and shared. No case stores anything, so both materials stay without products,
        // as the count after the loop confirms.
        const int produto = material(P, 13);
        const int semClassificacao = material(QStringLiteral("M"), 5, 1, false);
        // The change runs inside try so that an exception from setValue, such as a field-level
        // refusal, fails with the case's name instead of stopping the slot.
        for (const Caso &c : casos) {
            Produtos p(c.tipo == P ? produto : semClassificacao);
            p.novo();
            try {
                c.muda(*p, p.rules());
            } catch (const std::exception &e) {
                QFAIL(
                    qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.nome), QString::fromUtf8(e.what()))));
            }
            const ProductRefusal r = p.recusa();
            QVERIFY2(r.message() == c.mensagem, qPrintable(QStringLiteral("%1: %2").arg(c.nome, r.message())));
            QVERIFY2(r.field() == c.campo, c.nome);
            // Every stop is titled as a warning; the icon is the warning's unless the rule gives
            // an error.
            QVERIFY2(r.caption() == materials::kTituloAdvertencia,
                     qPrintable(QStringLiteral("%1: caption %2").arg(c.nome, r.caption())));
            QVERIFY2(r.icon() == c.icone, c.nome);
            // recusa's grava put the refused row back into editing, and cancel discards it before
            // the next case opens its own Produtos.
            p->cancel();
        }
        // A code typed with letters is refused at the field already.
        Produtos letras(produto);
        letras.novo();
        // The value "1O" has a letter O, not a zero. setValue itself throws kernel::UserError,
        // before any save rule runs.
        QVERIFY_THROWS_EXCEPTION(kernel::UserError,
                                 letras->setValue(QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("1O")));
        letras->cancel();
        // None of the refused or cancelled rows reached the table, for either material.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material IN (%1, %2)")
                           .arg(produto)
                           .arg(semClassificacao)),
                 QStringLiteral("0"));
    }

    // Goods take the material's bar code and classification whatever the product carries; a
    // classification taxed otherwise than by the IPI table does not carry IPI into the base.
    void goodsTakeTheMaterialsBarCodeAndClassification() {
        const int m = material(QStringLiteral("M"), 5, 1);
        // Tax type 2 on the material's classification makes DESTACA_IPI_BASE_CALCULO_ICMS be
        // stored as 0, although the product sets it to 1.
        db->admin(
            QStringLiteral("UPDATE kavro_fis.classificacao_fiscal SET codigo_tipo_tributacao = 2"
                           " WHERE id_classificacao_fiscal = (SELECT id_classificacao_fiscal FROM kavro_mat.material"
                           " WHERE codigo_material = %1)")
                .arg(m));
        Produtos p(m);
        p.novo();
        // The "123" bar code is replaced at save. The expected t|UI|t|t|0 reads: same bar code as
        // the material, the material's UI standard, its classification id, that classification's
        // NCM code, and IPI off.
        p->setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("123"));
        p->setValue(QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"), 1);
        QCOMPARE(p.recusa().message(), QString());
        QCOMPARE(valor(QStringLiteral("SELECT concat_ws('|', p.codigo_barra = m.codigo_barra, p.padrao_codigo_barra,"
                                      " p.id_classificacao_fiscal = m.id_classificacao_fiscal,"
                                      " p.classificacao_fiscal = cf.codigo_ncm, p.destaca_ipi_base_calculo_icms)"
                                      " FROM kavro_ven.produto p JOIN kavro_mat.material m USING (codigo_material)"
                                      " JOIN kavro_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal ="
                                      " m.id_classificacao_fiscal WHERE p.codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("t|UI|t|t|0"));
    }

    void eanFromTheContractRange() {
        db::Connection &c = kernel::moduleConnection();
        QCOMPARE(materials::geraCodigoBarraEan(c, QStringLiteral("7")), QStringLiteral("7891234560070"));
        QCOMPARE(materials::geraCodigoBarraEan(c, QStringLiteral("1234")), QStringLiteral("7891234562340"));
        // 501234 lies in the range 500000 to 509999 inserted in initTestCase, so the result starts
        // with that contract's 789000111.
        QCOMPARE(materials::geraCodigoBarraEan(c, QStringLiteral("501234")), QStringLiteral("7890001112344"));
        // Refused: a code outside the ranges stored, a code with letters, and an empty code. Each
        // gets the Information icon and points back at CODIGO_PRODUTO.
        for (const QString &fora : {QStringLiteral("100000"), QStringLiteral("A500"), QString()}) {
            try {
                materials::geraCodigoBarraEan(c, fora);
                QFAIL(qPrintable(fora));
            } catch (const ProductRefusal &r) {
                QCOMPARE(r.message(), QStringLiteral("Contrato EAN não encontrado para o código do produto!"));
                QCOMPARE(r.icon(), kernel::MsgIcon::Information);
                QCOMPARE(r.field(), QStringLiteral("CODIGO_PRODUTO"));
            }
        }
    }

    // With the setting on, the bar code comes from the contract when the code is left (the
    // window's part); the save never stops for the contract: a code no contract covers, or a
    // contract that does not make a GTIN-13, keeps the bar code it has. A code the save moves on
    // to the next free one takes the new code's bar code.
    void eanContractNeverStopsASave() {
        // Validation is turned on here only. init switches it off again before the next slot.
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 1;"
                                 "INSERT INTO kavro_mat.ean_homologado (contrato, faixa_produto_inicial,"
                                 " faixa_produto_final) VALUES ('7890001112', 700000, 700999)"));
        const int m = material(QStringLiteral("P"), 13);
        const QString barraMaterial =
            valor(QStringLiteral("SELECT codigo_barra FROM kavro_mat.material WHERE codigo_material = %1").arg(m));
        // 610000 is outside both ranges inserted here, and 700001 is inside the one just added.
        // Either way the save goes through and the row keeps the bar code copied from the
        // material.
        for (const QString &codigo : {QStringLiteral("610000"), QStringLiteral("700001")}) {
            Produtos p(m);
            p.novo();
            p->setValue(QStringLiteral("CODIGO_PRODUTO"), codigo);
            QCOMPARE(p.recusa().message(), QString());
            QCOMPARE(valor(QStringLiteral("SELECT codigo_barra FROM kavro_ven.produto WHERE codigo_produto = '%1'")
                               .arg(codigo)),
                     barraMaterial);
            // Deletes the row so that this material has no product when the next code is tried.
            db->admin(QStringLiteral("DELETE FROM kavro_ven.produto WHERE codigo_produto = '%1'").arg(codigo));
        }

        // Enabled for billing, so a taken code moves on instead of being refused.
        const int faturado = material(QStringLiteral("P"), 13, 1);
        db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, sequencial_linha)"
                                 " VALUES ('500010', %1, 1)")
                      .arg(faturado));
        Produtos p(faturado);
        p.novo();
        p->setValue(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("500010"));
        // The bar code is made for 500010, the code as typed. The save finds 500010 taken and
        // stores 500011, so the expected bar code is the contract followed by "011" and the check
        // digit from kavro.gera_digito_barcode, not the one made here.
        p->setValue(QStringLiteral("CODIGO_BARRA"),
                    materials::geraCodigoBarraEan(kernel::moduleConnection(), QStringLiteral("500010")));
        QCOMPARE(p.recusa().message(), QString());
        QCOMPARE(valor(QStringLiteral("SELECT codigo_barra FROM kavro_ven.produto WHERE codigo_produto = '500011'")),
                 QStringLiteral("789000111011") +
                     valor(QStringLiteral("SELECT kavro.gera_digito_barcode(13, '789000111011')")));
    }

    // On a material enabled for billing a code already taken moves on to the next free one;
    // elsewhere it is refused with the duplicate message, not the database's.
    void duplicateCodeOnABillableMaterialMovesToTheNextFree() {
        const int m = material(QStringLiteral("M"), 5, 1);
        // Codes 500 to 502 must start free, or the saves below would move past codes other than
        // these.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_produto IN ('500', '501', "
                                      "'502')")),
                 QStringLiteral("0"));
        QStringList codigos;
        // Each pass saves "500" as typed. After grava the dataset holds the code the save ended
        // with: 500 the first time, then 501 and 502, as each earlier one is now taken.
        for (int i = 0; i < 3; ++i) {
            Produtos p(m);
            p.novo();
            p->setValue(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("500"));
            p.grava();
            codigos << p->value(QStringLiteral("CODIGO_PRODUTO")).toString();
        }
        QCOMPARE(codigos, (QStringList{QStringLiteral("500"), QStringLiteral("501"), QStringLiteral("502")}));

        // Not enabled for billing, so the same taken "500" is refused with the product save's
        // duplicate message, not the database's.
        Produtos outro(material(QStringLiteral("P"), 13));
        outro.novo();
        outro->setValue(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("500"));
        const ProductRefusal r = outro.recusa();
        QCOMPARE(r.message(), materials::kCodigoDuplicado);
        QCOMPARE(r.field(), QStringLiteral("CODIGO_PRODUTO"));
    }

    // Two users store the same code at once: the second is told, nothing of it is stored.
    void codeTakenByAnotherSessionMeanwhile() {
        const int m = material(QStringLiteral("P"), 13);
        Produtos p(m);
        p.novo();
        p->setValue(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("777001"));
        // A second connection, outside the module session, stands in for the other user.
        pg_conn *outro = db->connect();
        // BEGIN without COMMIT leaves 777001 inserted but not yet visible to the module
        // connection.
        PGresult *res = PQexec(outro, QStringLiteral("BEGIN; INSERT INTO kavro_ven.produto (codigo_produto, "
                                                     "codigo_material, sequencial_linha) VALUES ('777001', %1, 1)")
                                          .arg(m)
                                          .toUtf8()
                                          .constData());
        QCOMPARE(PQresultStatus(res), PGRES_COMMAND_OK);
        PQclear(res);
        // Commits after 300 ms, by which time the save below has started. The other user's row
        // therefore becomes committed while this save is in progress.
        std::thread commit([outro] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            PQclear(PQexec(outro, "COMMIT"));
        });
        const ProductRefusal r = p.recusa();
        // Joined before PQfinish, so the thread never uses a connection that is already closed.
        commit.join();
        PQfinish(outro);
        QCOMPARE(r.message(), materials::kCodigoDuplicado);
        QCOMPARE(r.field(), QStringLiteral("CODIGO_PRODUTO"));
        // The single row is the other session's. The refused save left nothing behind.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("1"));
    }

    // The principal product's save reaches every sibling in one statement: the statements of
    // the save are as many with 20 siblings as with 2. A classification other than the
    // material's goes back into the material.
    void principalProductReachesItsSiblingsInOneStatement() {
        // Any classification with a code. Taking the highest id makes it differ from the family's
        // first one, which the material was copied from.
        const QString outraClassificacao = valor(QStringLiteral(
            "SELECT codigo_classificacao FROM kavro_fis.classificacao_fiscal WHERE codigo_classificacao IS NOT NULL"
            " ORDER BY id_classificacao_fiscal DESC LIMIT 1"));
        qint64 enviados[2] = {0, 0};
        // The save's statement count is compared between 2 and 20 siblings.
        const int irmaos[2] = {2, 20};
        for (int k = 0; k < 2; ++k) {
            const int m = material(QStringLiteral("P"), 13);
            Produtos p(m);
            p.novo();
            QCOMPARE(p.recusa().message(), QString());
            // The siblings are inserted behind the dataset's back with weight 99, unit CX and
            // codes such as m-1 to m-20. Only the principal's save can bring them in line.
            db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, "
                                     "codigo_unidade_medida, quantidade_caixa, sequencial_linha, peso_bruto)"
                                     " SELECT '%1-' || g, %1, 'CX', 10, 1, 99 FROM generate_series(1, %2) g")
                          .arg(m)
                          .arg(irmaos[k]));
            p->edit();
            p->setValue(QStringLiteral("PESO_BRUTO"), 7);
            p->setValue(QStringLiteral("PESO_LIQUIDO"), 6);
            p->setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral("FARDO"));
            p->setValue(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"), outraClassificacao);
            // statementCount on the module connection is read before and after, so only the save's
            // own statements are counted.
            const qint64 antes = kernel::moduleConnection().statementCount();
            QCOMPARE(p.recusa().message(), QString());
            enviados[k] = kernel::moduleConnection().statementCount() - antes;
            // DISTINCT over all the material's products gives one value only when the principal
            // and every sibling share the new weights, species and classification.
            QCOMPARE(valor(QStringLiteral("SELECT string_agg(DISTINCT concat_ws('|', peso_bruto, peso_liquido, "
                                          "especie_volume, cf.codigo_classificacao), ',')"
                                          " FROM kavro_ven.produto p JOIN kavro_fis.classificacao_fiscal cf USING "
                                          "(id_classificacao_fiscal) WHERE p.codigo_material = %1")
                               .arg(m)),
                     QStringLiteral("7.000|6.000|FARDO|") + outraClassificacao);
            // The classification changed on the product has been written back into the material.
            QCOMPARE(valor(QStringLiteral("SELECT cf.codigo_classificacao FROM kavro_mat.material m JOIN "
                                          "kavro_fis.classificacao_fiscal cf USING (id_classificacao_fiscal)"
                                          " WHERE m.codigo_material = %1")
                               .arg(m)),
                     outraClassificacao);
        }
        QCOMPARE(enviados[1], enviados[0]);
        // One of them reads the product's new row version after its write.
        QVERIFY2(enviados[1] <= 7, qPrintable(QString::number(enviados[1])));
    }

    // A product that breaks two rules is told the first one's message.
    void firstBrokenRuleIsTheOneTold() {
        struct Caso {
            const char *nome;
            std::vector<std::pair<const char *, QVariant>> valores;
            QString mensagem;
        };
        // The numbers in the names are the rules' positions. Each case breaks a later rule
        // together with an earlier one and expects the earlier message.
        const std::vector<Caso> casos = {
            {"code (2) before technical sheet (6)",
             {{"CODIGO_PRODUTO", QString()}, {"CODIGO_FICHA_TECNICA", 987654}},
             QStringLiteral("É obrigatório informar o Código do Produto!")},
            {"classification (7) before kind of package (8)",
             {{"CODIGO_CLASSIFICACAO_FISCAL", QVariant()}, {"ESPECIE_VOLUME", QString()}},
             QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor verifique!")},
            {"kind of package (8) before ICMS group (9)",
             {{"ESPECIE_VOLUME", QString()}, {"CODIGO_GRUPO_ICMS", 999}},
             QStringLiteral("É obrigatório informar o campo \"Espécie\"!")},
            {"line (11) before bar code (12)",
             {{"CODIGO_LINHA", QStringLiteral("ZZ")}, {"SEQUENCIAL_LINHA", QVariant()}, {"CODIGO_BARRA", QString()}},
             QStringLiteral("É obrigatório informar a Linha do Produto!")},
            {"net above gross (15) before weight range (18)",
             {{"PESO_LIQUIDO", 10}, {"PESO_BRUTO", 9}, {"VALIDAR_LIMITE_PESO", 1}},
             QStringLiteral("ATENÇÃO: O Peso Bruto não Pode ser Menor que o Peso Líquido, Verifique a aba "
                            "\"Geral/Expedição\"! ")},
        };
        const int m = material(QStringLiteral("P"), 13);
        for (const Caso &c : casos) {
            Produtos p(m);
            p.novo();
            for (const auto &[campo, v] : c.valores)
                p->setValue(QString::fromLatin1(campo), v);
            const QString mensagem = p.recusa().message();
            QVERIFY2(mensagem == c.mensagem, qPrintable(QStringLiteral("%1: %2").arg(c.nome, mensagem)));
            // Discards the refused row, which grava put back into editing, so the next case starts
            // with a new product.
            p->cancel();
        }
    }

    // Saved from the material window, the product takes the material as it stands there: a brand
    // changed and not stored yet, and the point-of-sale export of the group chosen there.
    void materialAsTheWindowHoldsIt() {
        const int m = material(QStringLiteral("P"), 13);
        // Stored in the group whose products need days of validity (no point-of-sale export).
        db->admin(QStringLiteral("UPDATE kavro_mat.material SET codigo_grupo = 3, codigo_marca = 1"
                                 " WHERE codigo_material = %1")
                      .arg(m));
        // The material record is opened and edited but never posted, so brand 7 and group 1 exist
        // only in this dataset.
        std::unique_ptr<Dataset> registro(materials::materialRecordQuery(nullptr));
        registro->setParam(QStringLiteral("codigo"), m);
        registro->open();
        registro->edit();
        registro->setValue(QStringLiteral("CODIGO_MARCA"), 7);
        registro->setValue(QStringLiteral("DESCRICAO_MARCA"), QStringLiteral("SKF"));
        registro->setValue(QStringLiteral("CODIGO_GRUPO"), 1);
        // Passing the record makes the product rules read the material from it instead of from the
        // stored row.
        Produtos p(m, registro.get());
        // With the complementary tab shown, the conservation type becomes required, so it is
        // filled below.
        p.rules().complementaresVisivel = true;
        p.novo();
        p->setValue(QStringLiteral("ID_TIPO_CONSERVACAO"), 1);
        // Zero days of validity passes only because group 1 is taken from the record. The stored
        // group 3 needs them.
        p->setValue(QStringLiteral("DIAS_VALIDADE"), 0);
        QCOMPARE(p.recusa().message(), QString());
        // The unsaved brand description from the record reached the stored product.
        QCOMPARE(valor(QStringLiteral("SELECT marca FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("SKF"));
    }

    // A bar code the product carries (stored, or made from its code as the family's sizes make
    // it, with the material's standard) never stops a save for its check digit; one typed in the
    // product window does.
    void storedBarCodeNeverStopsASaveForItsCheckDigit() {
        const int m = material(QStringLiteral("P"), 13);
        Produtos p(m);
        p.novo();
        p->setValue(QStringLiteral("PADRAO_CODIGO_BARRA"), QStringLiteral("13"));
        // "P" followed by the material code is not a valid GTIN-13, yet it saves because
        // barraDigitada has not been set.
        p->setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("P%1").arg(m));
        QCOMPARE(p.recusa().message(), QString());
        p->edit();
        p->setValue(QStringLiteral("EMBALAGEM"), QStringLiteral("FILME"));
        QCOMPARE(p.recusa().message(), QString());
        p->edit();
        // From here on the bar code counts as typed, so the wrong check digit refuses the save.
        p.rules().barraDigitada = [](const Dataset &) { return true; };
        p->setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("7891234567890"));
        QCOMPARE(p.recusa().field(), QStringLiteral("CODIGO_BARRA"));
        // The refused save rolled back, so the row keeps FILME and its carried bar code.
        QCOMPARE(valor(QStringLiteral("SELECT concat_ws('|', embalagem, codigo_barra) FROM kavro_ven.produto"
                                      " WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("FILME|P%1").arg(m));
    }

    // The bar code is another product's when that product's code differs from the code the save
    // ends with: on a material enabled for billing a taken code moves on, and the product whose
    // code it was is then another product.
    void barCodeOfTheProductWhoseCodeWasTaken() {
        const int m = material(QStringLiteral("P"), 13, 1);
        // This product of the same material holds both code 600100 and bar code B600100.
        db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, sequencial_linha,"
                                 " codigo_barra) VALUES ('600100', %1, 1, 'B600100')")
                      .arg(m));
        Produtos p(m);
        p.novo();
        p->setValue(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("600100"));
        p->setValue(QStringLiteral("CODIGO_BARRA"), QStringLiteral("B600100"));
        // The taken code moves on to 600101. B600100 then belongs to a product with another code
        // and is refused as duplicated. The rollback leaves only the inserted row.
        const ProductRefusal r = p.recusa();
        QCOMPARE(r.message(), QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser "
                                             "duplicado! Por favor Verifique "));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("1"));
    }

    // A product another user changed after it was read is not overwritten: the refusal names who
    // changed it and when, and that change stays.
    void productChangedByAnotherUserIsNotOverwritten() {
        const int m = material(QStringLiteral("P"), 13);
        {
            Produtos p(m);
            p.novo();
            p.grava();
        }
        // Opening in the constructor reads the row before the other user changes it below.
        Produtos p(m);
        // A connection under another user's name, so the refusal can report who changed the row.
        PGconn *carla = db->connect(QStringLiteral("carla"));
        PGresult *r = PQexec(carla, QStringLiteral("UPDATE kavro_ven.produto SET embalagem = 'DA CARLA'"
                                                   " WHERE codigo_material = %1")
                                        .arg(m)
                                        .toUtf8()
                                        .constData());
        QCOMPARE(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);
        PQfinish(carla);
        p->edit();
        p->setValue(QStringLiteral("EMBALAGEM"), QStringLiteral("DA ANA"));
        const QString message = p.recusa().message();
        // Only the start of the message is fixed. What follows includes when the change was made.
        QVERIFY2(message.startsWith(QStringLiteral("O registro foi alterado por outro usuário (por carla em ")),
                 qPrintable(message));
        QCOMPARE(valor(QStringLiteral("SELECT embalagem FROM kavro_ven.produto WHERE codigo_material = %1").arg(m)),
                 QStringLiteral("DA CARLA"));
    }

    // Net weight 10 over gross 9: a stored product keeps saving until a weight changes.
    void netOverGrossOfAStoredProductOnlyWhenAWeightChanges() {
        const int m = material(QStringLiteral("P"), 13);
        {
            Produtos p(m);
            p.novo();
            p.grava();
        }
        // Net 10 over gross 9, written behind the rules. The dataset opened next reads these
        // values.
        db->admin(QStringLiteral("UPDATE kavro_ven.produto SET peso_liquido = 10, peso_bruto = 9"
                                 " WHERE codigo_material = %1")
                      .arg(m));
        Produtos p(m);
        p->edit();
        p->setValue(QStringLiteral("EMBALAGEM"), QStringLiteral("BANDEJA"));
        // Neither weight changed, so the net-over-gross check is skipped and the packing change
        // saves.
        QCOMPARE(p.recusa().message(), QString());
        p->edit();
        // 9.5 is still under net 10, and gross changed, so the check runs and refuses with a
        // Warning.
        p->setValue(QStringLiteral("PESO_BRUTO"), 9.5);
        const ProductRefusal r = p.recusa();
        QCOMPARE(r.message(), QStringLiteral("ATENÇÃO: O Peso Bruto não Pode ser Menor que o Peso Líquido, Verifique "
                                             "a aba \"Geral/Expedição\"! "));
        QCOMPARE(r.icon(), kernel::MsgIcon::Warning);
        // The first save's BANDEJA stays, and gross is still 9 because the refused 9.5 rolled
        // back.
        QCOMPARE(valor(QStringLiteral("SELECT concat_ws('|', embalagem, peso_bruto) FROM kavro_ven.produto"
                                      " WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("BANDEJA|9.000"));
    }

    // Step 5: retention values only with retention. Step 14: a composition row without its weight
    // share stops a save that ticks shipping by composition. Step 17: the cold room's key, and
    // the storage address of that room in a warehouse the material is stocked in.
    void retentionCompositionAndStorageAddress() {
        const int m = material(QStringLiteral("P"), 13);
        Produtos p(m);
        p.novo();
        p->setValue(QStringLiteral("VALOR_UNITARIO_RETENCAO"), 3);
        p->setValue(QStringLiteral("ALIQUOTA_RETENCAO"), 4);
        p.grava();
        // float8 prints 3 rather than a numeric with its scale, so the comparison does not depend
        // on the column's scale.
        const QString retencao =
            QStringLiteral("SELECT concat_ws('|', CAST(valor_unitario_retencao AS float8), CAST(aliquota_retencao AS"
                           " float8)) FROM kavro_ven.produto WHERE codigo_material = %1")
                .arg(m);
        // Without SUBSTITUICAO_RETENCAO the save stores 0 for both retention values, although 3
        // and 4 were set.
        QCOMPARE(valor(retencao), QStringLiteral("0|0"));
        p->edit();
        p->setValue(QStringLiteral("SUBSTITUICAO_RETENCAO"), 1);
        p->setValue(QStringLiteral("VALOR_UNITARIO_RETENCAO"), 3);
        p->setValue(QStringLiteral("ALIQUOTA_RETENCAO"), 4);
        QCOMPARE(p.recusa().message(), QString());
        QCOMPARE(valor(retencao), QStringLiteral("3|4"));

        // A component without its weight share: only ticking shipping by composition is stopped.
        db->admin(
            QStringLiteral("INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho,"
                           " codigo_almoxarifado, percentual_peso)"
                           " SELECT p.sequencial_produto, f.sequencial_produto, 2, 0 FROM kavro_ven.produto p,"
                           " LATERAL (SELECT sequencial_produto FROM kavro_ven.produto WHERE codigo_material <> %1"
                           " ORDER BY sequencial_produto LIMIT 1) f WHERE p.codigo_material = %1")
                .arg(m));
        const QString filho = valor(QStringLiteral("SELECT f.descricao FROM kavro_ven.composicao c JOIN "
                                                   "kavro_ven.produto p USING (sequencial_produto) JOIN "
                                                   "kavro_ven.produto f ON f.sequencial_produto = "
                                                   "c.sequencial_produto_filho WHERE p.codigo_material = %1")
                                        .arg(m));
        // An unrelated change still saves: the component is checked only when shipping by
        // composition is ticked.
        p->edit();
        p->setValue(QStringLiteral("EMBALAGEM"), QStringLiteral("CAIXA"));
        QCOMPARE(p.recusa().message(), QString());
        p->edit();
        p->setValue(QStringLiteral("ROMANEIO_COMPOSICAO"), 1);
        ProductRefusal r = p.recusa();
        QCOMPARE(r.message(),
                 QStringLiteral("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição, Produto: ") +
                     filho);
        QCOMPARE(r.field(), QStringLiteral("ROMANEIO_COMPOSICAO"));
        // No edit() is needed: grava's catch put the refused row back into editing.
        p->setValue(QStringLiteral("ROMANEIO_COMPOSICAO"), 0);

        // Cold room 1 holds the addresses of warehouse 3 (search codes 1 to 8).
        p->setValue(QStringLiteral("CODIGO_CAMARA"), 1);
        p->setValue(QStringLiteral("CODIGO_ENDERECO"), 3);
        // Refused while the material has no stock in warehouse 3, whose addresses belong to cold
        // room 1.
        r = p.recusa();
        QCOMPARE(r.message(), QStringLiteral("Endereço Almoxarifado não localizado para a Câmara informada!"));
        QCOMPARE(r.field(), QStringLiteral("CODIGO_ENDERECO"));
        db->admin(QStringLiteral("INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (3, %1)")
                      .arg(m));
        // Once stocked in warehouse 3, the save resolves the room's key and the address with
        // search code 3.
        QCOMPARE(p.recusa().message(), QString());
        QCOMPARE(valor(QStringLiteral("SELECT concat_ws('|', p.id_camara, e.codigo_almoxarifado, e.busca)"
                                      " FROM kavro_ven.produto p JOIN kavro_mat.endereco_almoxarifado e"
                                      " USING (id_endereco_almoxarifado) WHERE p.codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("1|3|3"));
        p->edit();
        // Zero on both fields clears both keys. concat_ws skips NULLs, so only 'vazios' is left
        // when both columns are NULL.
        p->setValue(QStringLiteral("CODIGO_CAMARA"), 0);
        p->setValue(QStringLiteral("CODIGO_ENDERECO"), 0);
        QCOMPARE(p.recusa().message(), QString());
        QCOMPARE(valor(QStringLiteral("SELECT concat_ws('|', id_camara, id_endereco_almoxarifado, 'vazios')"
                                      " FROM kavro_ven.produto WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("vazios"));
    }
};

// QTEST_MAIN supplies main. The moc include follows because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestProductSave)
#include "test_product_save.moc"
