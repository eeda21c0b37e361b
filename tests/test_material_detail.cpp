// The material window end to end on a real PostgreSQL with a local webhook receiver: creating a
// material with its conversion and publication, the save checks in their order, the default
// suppliers and unit, failing publications, the code, ANP and history rules, deleting.
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/lookup.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_history.h"
#include "materials/material_detail_query.h"
#include "materials/material_list.h"
#include "materials/unit_conversion.h"
#include "shell/erro.h"
#include "shell/module.h"
#include "support/http_webhooks.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>

using namespace testing;
using materials::TF_Material_Detalhe;

namespace {

// The message a save shows when no conversion row is marked default. Most checks come before it,
// so many rows below expect this text to mean every earlier rule passed and the save stopped only
// for the missing default unit.
const QString kSemUnidadePadrao = QStringLiteral("É necessário ter uma unidade conversão marcada como default !");

// The material window, and the conversion window adding one purchase unit.
class Tela : public MaterialWindow {
public:
    // The conversion window adds one purchase unit.
    void conversao(const QString &unidade, const QString &fator, bool padrao) {
        // Stored under the conversion dialog's object name, so it runs whenever that dialog opens.
        // The lambda captures by value, so unit, factor and flag outlive this call. Assigning to
        // the key replaces any handler stored before under the same name, which later tests use to
        // swap handlers in the middle of a session.
        handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [=](QDialog *d) {
            type(d, QStringLiteral("DBEdit1"), unidade);
            type(d, QStringLiteral("DBEdit2"), fator);
            // click() toggles the box, so this marks the row default only if the dialog opens with
            // the box unchecked.
            if (padrao)
                child<QCheckBox>(d, QStringLiteral("DBCheckBox1"))->click();
            // Saving the conversion dialog is what adds the row; without this click the handler
            // would leave the dialog open.
            click(d, QStringLiteral("B_Grava"));
        };
    }
};

// A new material of family 5 (maintenance parts), group g, with weights and EFD type.
void preenche(QDialog *d, int grupo = 1, const QString &nome = QStringLiteral("ROLAMENTO DE TESTE 6204"),
              const QString &bruto = QStringLiteral("1,5"), const QString &liquido = QStringLiteral("1,2"),
              const QString &efd = QStringLiteral("07"), int familia = 5) {
    // Fills, in this order, the name, family, group, gross and net weights and EFD type. Defaults
    // make every call a material that passes the weight and EFD checks; tests pass empty weights
    // or another EFD type to trip a single rule.
    type(d, QStringLiteral("DBEditDesc"), nome);
    type(d, QStringLiteral("DBEdit4"), QString::number(familia));
    type(d, QStringLiteral("DBEdit5"), QString::number(grupo));
    type(d, QStringLiteral("DBEditPesoBruto"), bruto);
    type(d, QStringLiteral("DBEditPesoLiquido"), liquido);
    type(d, QStringLiteral("DBEdit25"), efd);
}

} // namespace

// All slots share one test database, created once in initTestCase, and one webhook receiver.
// init() runs before each slot and each data row, so every case starts with an empty request list
// and an endpoint that answers OK.
class TestMaterialDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Records every publication request the window sends. Tests read it through requests() and
    // corpos() to count publications and inspect their bodies.
    std::unique_ptr<WebhookReceiver> receiver;

    // Runs SQL on the admin connection, outside the module session, and returns the first value as
    // text. Each query interpolates its arguments with arg().
    QString valor(const QString &sql) { return db->adminValue(sql); }
    // QString::toInt yields 0 for an empty or non-numeric result, so a query that finds no row
    // counts as 0.
    int conta(const QString &sql) { return db->adminValue(sql).toInt(); }
    // Returns 0 when no material has that name, because the empty result converts to 0. Tests use
    // 0 to mean "nothing was stored".
    int materialPorNome(const QString &nome) {
        return valor(QStringLiteral("SELECT codigo_material FROM kavro_mat.material WHERE nome = '%1'").arg(nome))
            .toInt();
    }
    // A stored material of family 5 with weights, EFD type, a default conversion and a valid NCM.
    int materialComum() {
        // Picks the lowest material code that a plain save leaves untouched by the checks: type M,
        // family 5, both weights above zero, an EFD type, situation 'D', a default conversion row,
        // and either no fiscal classification or one not yet expired. The LEFT JOIN lets a
        // material with no classification pass, because fim_vigencia is then NULL. Returns 0 if
        // the demo data has no such row.
        return valor(QStringLiteral(
                         "SELECT m.codigo_material FROM kavro_mat.material m"
                         "  LEFT JOIN kavro_fis.classificacao_fiscal cf USING (id_classificacao_fiscal)"
                         " WHERE m.tipo_material = 'M' AND m.codigo_familia = 5 AND m.peso_bruto > 0 AND "
                         "m.peso_liquido > 0"
                         "   AND m.id_tipo_item_efd IS NOT NULL AND m.situacao = 'D'"
                         "   AND (cf.fim_vigencia IS NULL OR cf.fim_vigencia > current_date)"
                         "   AND EXISTS (SELECT 1 FROM kavro_mat.conversao_unidade c"
                         "                WHERE c.codigo_material = m.codigo_material AND c.unidade_default = 1)"
                         " ORDER BY m.codigo_material LIMIT 1"))
            .toInt();
    }
    // Collects the bodies of the recorded requests in the order the receiver returns them, so
    // index 0 is the first publication.
    QList<QByteArray> corpos() {
        QList<QByteArray> b;
        for (const auto &r : receiver->requests())
            b << r.body;
        return b;
    }

private Q_SLOTS:
    // One database named "matdetail" serves the whole run. Each test's own rows stay in it, so
    // later tests pick materials with queries rather than fixed codes where they can.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("matdetail"));
        // The receiver is built on the database.
        receiver = std::make_unique<WebhookReceiver>(*db);
    }
    void cleanupTestCase() {
        // Released before the database, the reverse of creation, since the receiver was built from
        // it.
        receiver.reset();
        db.reset();
    }
    void init() {
        // Clears what the previous case recorded and restores an OK answer, undoing the custom
        // answers and handlers that some tests install.
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
        // Points the integration at this receiver with a 30-second total limit on every case. This
        // undoes the closed-port URL and the 1-second limit that failingEndpointStoresNothing
        // sets.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1/webhooks/', tempo_limite_total = 30")
                      .arg(receiver->url()));
    }

    void newMaterialWithConversionIsPublishedAsInsert() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        // One purchase unit UN with factor 1, marked default. This is the conversion every later
        // save needs.
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        QString unidadeFamilia, almoxarifado;
        int publicadasAoEntrarEmCompra = -1;
        bool codigoTravado = false;
        // novo opens a new material of type M and runs the lambda while the dialog is up. The
        // window's state is then read after it closes.
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            preenche(d);
            // Read after preenche. Family and group have filled the unit and the storage location,
            // which should be UN and 5.
            unidadeFamilia = child<QLineEdit>(d, QStringLiteral("DBEdit11"))->text();
            almoxarifado = child<QLineEdit>(d, QStringLiteral("DBEdit13"))->text();
            // "Compra" stores the material once so that its conversions can refer to it.
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet5);
            // Counted right after the tab switch. The expected value of 1 shows that the first
            // storing of the material already sent its insert publication.
            publicadasAoEntrarEmCompra = int(receiver->requests().size());
            // Once the material is stored, its code edit is disabled and the code can no longer
            // change.
            codigoTravado = !t.w->DBEdit1->isEnabled();
            // Opens the conversion dialog; the handler set above adds the UN row.
            click(d, QStringLiteral("B_AdicionaConversao"));
            click(d, QStringLiteral("B_Grava"));
        });
        // No message box was shown during the whole flow.
        QCOMPARE(messages(), QStringList());
        QCOMPARE(unidadeFamilia, QStringLiteral("UN"));
        QCOMPARE(almoxarifado, QStringLiteral("5"));
        QCOMPARE(publicadasAoEntrarEmCompra, 1);
        QVERIFY(codigoTravado);
        const int codigo = materialPorNome(QStringLiteral("ROLAMENTO DE TESTE 6204"));
        QVERIFY(codigo > 0);
        // Aggregates the conversion rows as unit=factor/default. A single UN row with factor 1 and
        // default flag 1 gives "UN=1/1".
        QCOMPARE(valor(QStringLiteral(
                           "SELECT string_agg(unidade_medida_conversao || '=' || fator_conversao::float8 || '/'"
                           " || unidade_default, ',') FROM kavro_mat.conversao_unidade WHERE codigo_material = %1")
                           .arg(codigo)),
                 QStringLiteral("UN=1/1"));
        // The stock row created with the material carries the storage location, the unit and xyz.
        // With location 5, unit UN and xyz Z the text is "5 UN Z".
        QCOMPARE(valor(QStringLiteral("SELECT codigo_almoxarifado || ' ' || codigo_unidade_medida || ' ' || xyz"
                                      " FROM kavro_mat.estoque WHERE codigo_material = %1")
                           .arg(codigo)),
                 QStringLiteral("5 UN Z"));
        // Published once, as an insert, when it was first stored; the later save changed nothing published.
        const QList<QByteArray> b = corpos();
        // Only one request was sent. The final Grava changed no published column, so it sent
        // nothing.
        QCOMPARE(b.size(), 1);
        // The trailing comma pins the exact code: for code 12 the prefix ends in "12,", so a body
        // for code 123 would not match.
        QVERIFY2(b[0].startsWith(QByteArray(R"({"documento":"Produtos","operacao":"insert","id_integracao":)") +
                                 QByteArray::number(codigo) + ','),
                 b[0].constData());
        QVERIFY(b[0].contains(R"("nome":"ROLAMENTO DE TESTE 6204","tipo":"M","codigo_unidade_medida":"UN")"));
        // The insert left one INCLUSÃO log row for this code with resolve_integracao 0.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log WHERE chave = '%1'"
                                      " AND identificador = 'INCLUSÃO' AND resolve_integracao = 0")
                           .arg(codigo)),
                 1);
        // After a successful save the window is back in operation "N", with no pending publication
        // flag.
        QCOMPARE(t.w->Tipo_Operacao, QStringLiteral("N"));
        QCOMPARE(t.w->EnviaWebHooks, QStringLiteral("N"));
    }

    void throughTheSuppliesList() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // Installs the factory the list uses to open the detail window. It is reset at the end so
        // that later tests build their windows through Tela only.
        materials::instalaDetalheMaterial();
        materials::TF_Material list;
        list.show();
        // This test drives the dialogs through its own handler map rather than a Tela. It
        // registers one handler for the conversion dialog and one for the detail window.
        Dialogs handlers;
        handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [](QDialog *d) {
            type(d, QStringLiteral("DBEdit1"), QStringLiteral("UN"));
            type(d, QStringLiteral("DBEdit2"), QStringLiteral("1"));
            child<QCheckBox>(d, QStringLiteral("DBCheckBox1"))->click();
            click(d, QStringLiteral("B_Grava"));
        };
        QString operacaoAberta;
        handlers[QStringLiteral("F_Material_Detalhe")] = [&](QDialog *d) {
            // The list's B_Novo must open the detail window in operation "I".
            operacaoAberta = static_cast<TF_Material_Detalhe *>(d)->Tipo_Operacao;
            preenche(d, 1, QStringLiteral("MATERIAL PELA LISTA"));
            click(d, QStringLiteral("B_AdicionaConversao"));
            click(d, QStringLiteral("B_Grava"));
        };
        // Everything the handlers do happens inside this click. The list's button opens the detail
        // window, which is filled, given its conversion and saved.
        click(&list, QStringLiteral("B_Novo"));
        QCOMPARE(operacaoAberta, QStringLiteral("I"));
        QCOMPARE(messages(), QStringList());
        const int codigo = materialPorNome(QStringLiteral("MATERIAL PELA LISTA"));
        QVERIFY(codigo > 0);
        // Moves the list to the new row, so that B_Altera and B_Exclui act on it.
        QVERIFY(list.Q_Material->locate(QStringLiteral("CODIGO_MATERIAL"), codigo));

        // Drops the insert publication, so the count below sees only the update.
        receiver->clearRequests();
        // Replacing the handler makes the next opening of the detail window rename the material
        // instead of filling a new one.
        handlers[QStringLiteral("F_Material_Detalhe")] = [&](QDialog *d) {
            operacaoAberta = static_cast<TF_Material_Detalhe *>(d)->Tipo_Operacao;
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("MATERIAL PELA LISTA ALTERADO"));
            click(d, QStringLiteral("B_Grava"));
        };
        click(&list, QStringLiteral("B_Altera"));
        // Opened through the list's B_Altera, the window is in operation "U".
        QCOMPARE(operacaoAberta, QStringLiteral("U"));
        QCOMPARE(corpos().size(), 1);
        QVERIFY(corpos()[0].contains(R"("operacao":"update")"));

        // Queues the Yes answer for the delete confirmation before the click that asks it.
        answer({kernel::MB_Yes});
        QVERIFY(list.Q_Material->locate(QStringLiteral("CODIGO_MATERIAL"), codigo));
        click(&list, QStringLiteral("B_Exclui"));
        QCOMPARE(
            conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo)), 0);
        // Restores an empty detail factory so the list installation does not carry over to other
        // tests.
        materials::TF_Material::setDetailFactory({});
    }

    void defaultSuppliersOfTheGroupAreAddedOnce() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        // Group 2/1 (cardboard boxes) has two suppliers.
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            // Family 2, group 1, with weights of 1 and EFD type 02.
            preenche(d, 1, QStringLiteral("CAIXA DE TESTE"), QStringLiteral("1"), QStringLiteral("1"),
                     QStringLiteral("02"), 2);
            click(d, QStringLiteral("B_AdicionaConversao"));
            // Typed before Grava, so the lead time is part of the same first save.
            type(d, QStringLiteral("DBEditLeadTime"), QStringLiteral("9"));
            click(d, QStringLiteral("B_Grava"));
        });
        const int codigo = materialPorNome(QStringLiteral("CAIXA DE TESTE"));
        const QString fornecedores = QStringLiteral("SELECT string_agg(codigo_fornecedor || ':' || descricao || ':' ||"
                                                    " codigo_unidade_medida || ':' || codigo_material_fornecedor, ','"
                                                    " ORDER BY codigo_fornecedor)"
                                                    " FROM kavro_mat.material_fornecedor WHERE codigo_material = %1")
                                         .arg(codigo);
        // One row per default supplier of the group, 1 and 7. Each carries the material's name as
        // description, UN as unit, and the material's own code as the supplier's material code.
        const QString esperado = QStringLiteral("1:CAIXA DE TESTE:UN:%1,7:CAIXA DE TESTE:UN:%1").arg(codigo);
        QCOMPARE(valor(fornecedores), esperado);
        // A material that has one supplier row gets none added.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.material_fornecedor WHERE codigo_material = %1"
                                 " AND codigo_fornecedor = 7")
                      .arg(codigo));
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("CAIXA DE TESTE 2"));
            click(d, QStringLiteral("B_Grava"));
        });
        // Still one row after the rename save: supplier 7 was not put back.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material_fornecedor WHERE codigo_material = %1")
                           .arg(codigo)),
                 1);
    }

    void defaultUnitIsRequiredExceptForTheFirstConversion() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        // This handler is used only by the last Adiciona. The two refused actions before it never
        // open the conversion dialog.
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        QStringList depoisDoGrava, depoisDoEquivalente;
        QString nomeNaTela;
        // Fails the test if the equivalent-unit dialog opens while the material is not yet stored.
        t.handlers[QStringLiteral("F_Material_Detalhe_Unidade_Equivalente")] = [](QDialog *) {
            QFAIL("the equivalent unit must not open before the material is stored");
        };
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            preenche(d, 4, QStringLiteral("PARAFUSO SEM UNIDADE"));
            // First Grava with no conversion row; it must stop at the default-unit rule.
            click(d, QStringLiteral("B_Grava"));
            depoisDoGrava = messages();
            // Cleared so that the next capture holds only what B_AdicionaEquivalente shows.
            kernel::Messages::clearHistory();
            // The equivalent unit needs a stored material. Storing it runs the same checks, so the
            // same message appears and the dialog stays closed.
            click(d, QStringLiteral("B_AdicionaEquivalente"));
            depoisDoEquivalente = messages();
            nomeNaTela = child<QLineEdit>(d, QStringLiteral("DBEditDesc"))->text();
            QVERIFY(d->isVisible());
            // Both refusals left nothing in the table; 0 means no row has this name.
            QCOMPARE(materialPorNome(QStringLiteral("PARAFUSO SEM UNIDADE")), 0);
            kernel::Messages::clearHistory();
            // The conversion's Adiciona stores the material without the default-unit check, then
            // opens the conversion dialog, whose handler adds UN as default. The final Grava then
            // passes.
            click(d, QStringLiteral("B_AdicionaConversao")); // stored without the check, then the conversion
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(depoisDoGrava, QStringList{kSemUnidadePadrao});
        QCOMPARE(depoisDoEquivalente, QStringList{kSemUnidadePadrao});
        QCOMPARE(nomeNaTela, QStringLiteral("PARAFUSO SEM UNIDADE"));
        // The flow after the second clear showed no message.
        QCOMPARE(messages(), QStringList());
        const int codigo = materialPorNome(QStringLiteral("PARAFUSO SEM UNIDADE"));
        QVERIFY(codigo > 0);
        // Group 5/4 has no supplier of its own.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material_fornecedor WHERE codigo_material = %1")
                           .arg(codigo)),
                 0);
    }

    void secondDefaultConversionIsRefused() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        // The unit on the material row; its conversion row is the one the test opens below.
        const QString principal = valor(QStringLiteral("SELECT codigo_unidade_medida FROM kavro_mat.material"
                                                       " WHERE codigo_material = %1")
                                            .arg(codigo));
        Tela t;
        // A second unit PC with factor 2, also marked default. The save must refuse it because a
        // default already exists.
        t.conversao(QStringLiteral("PC"), QStringLiteral("2"), true);
        bool propriaTravada = false;
        t.altera(codigo, [&](QDialog *d) {
            // Runs with the PC handler. The handler is replaced only afterwards, so the next
            // opening of the conversion dialog checks the locked fields instead.
            click(d, QStringLiteral("B_AdicionaConversao"));
            // The default row of the material's own unit: only "Padrão" may change.
            t.handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [&](QDialog *c) {
                // Unit, factor and unit lookup button must all be disabled on the row of the
                // material's own unit.
                propriaTravada = !child<QLineEdit>(c, QStringLiteral("DBEdit1"))->isEnabled() &&
                                 !child<QLineEdit>(c, QStringLiteral("DBEdit2"))->isEnabled() &&
                                 !child<QToolButton>(c, QStringLiteral("b_unidade"))->isEnabled();
                click(c, QStringLiteral("B_Grava"));
            };
            // Moves the conversion dataset onto the principal unit's row, so that
            // B_ModificaConversao opens that row rather than the PC row just added.
            QVERIFY(t.w->Q_Conversao_Unidade->locate(QStringLiteral("unidade_medida_conversao"), principal));
            click(d, QStringLiteral("B_ModificaConversao"));
            click(d, QStringLiteral("B_Grava"));
        });
        QVERIFY(propriaTravada);
        // contains() is used because the refusal may not be the only message shown.
        QVERIFY(messages().contains(QStringLiteral("Já existe uma outra unidade conversão marcada como default !")));
        // The refused PC row was not stored.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.conversao_unidade WHERE codigo_material = %1"
                                      " AND unidade_medida_conversao = 'PC'")
                           .arg(codigo)),
                 0);
        // Exactly one default row remains for the material.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.conversao_unidade WHERE codigo_material = %1"
                                      " AND unidade_default = 1")
                           .arg(codigo)),
                 1);
    }

    // A satellite's "Adiciona" stores a new material before its window opens, and a grid of rows
    // the material's save writes (its group's suppliers) is read again only once that save is
    // committed: the save refused by the default-unit check shows none of the rows it wrote
    // before it was rolled back.
    void childGridsShowOnlyCommittedRows() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        // A supplier dataset parented to the window, filtered by the material's code through the
        // :codigo_material parameter.
        auto *fornecedores = new framework::Dataset(t.w);
        fornecedores->setSql(QStringLiteral("SELECT codigo_fornecedor FROM kavro_mat.material_fornecedor"
                                            " WHERE codigo_material = :codigo_material ORDER BY codigo_fornecedor"));
        // The column list gives the field name, the header and a width of 80.
        QTableView *grid =
            framework::datasetGrid(t.w, QStringLiteral("DBGridFornecedores"), fornecedores,
                                   {{QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor"), 80}});
        // Links the grid to the material. The mapping feeds the satellite's codigo_material from
        // the material's CODIGO_MATERIAL, and WhenNew makes the satellite store a new parent
        // before its own window opens.
        auto *satelite =
            new framework::Satellite(t.w, grid,
                                     {QStringLiteral("Fornecedor"),
                                      fornecedores,
                                      nullptr,
                                      {{QStringLiteral("codigo_material"), QStringLiteral("CODIGO_MATERIAL")}},
                                      framework::ParentSave::WhenNew,
                                      true});
        // Counts how often the window asks to reread the suppliers, and forwards each request to
        // the satellite.
        int relidas = 0;
        t.w->reabreFornecedores = [&] {
            ++relidas;
            satelite->reread();
        };
        // Returns 0 while the dataset is closed, so a grid that was never read counts as empty
        // instead of failing.
        auto linhas = [&] { return fornecedores->isOpen() ? fornecedores->recordCount() : 0; };
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        // Keeps the UN handler so that the wrapper below can still add the conversion after
        // recording its own value.
        const auto conversao = t.handlers.value(QStringLiteral("F_Material_Detalhe_Conversao_Unidade"));
        int gravadoAoAbrir = 0;
        t.handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [&](QDialog *c) {
            // Read when the conversion dialog opens. A positive code proves the material was
            // stored before the dialog appeared.
            gravadoAoAbrir = materialPorNome(QStringLiteral("CAIXA REVERTIDA"));
            conversao(c);
        };
        int aposFalha = -1, aposAdiciona = -1;
        QStringList mensagensDaFalha;
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            preenche(d, 1, QStringLiteral("CAIXA REVERTIDA"), QStringLiteral("1"), QStringLiteral("1"),
                     QStringLiteral("02"), 2);
            // Reset after preenche, so the count covers the refused save alone.
            relidas = 0;
            click(d, QStringLiteral("B_Grava"));
            mensagensDaFalha = messages();
            aposFalha = linhas();
            // The refused save must not trigger a reread. Rereading inside the open transaction
            // would show supplier rows the rollback then removes.
            QCOMPARE(relidas, 0);
            click(d, QStringLiteral("B_AdicionaConversao"));
            aposAdiciona = linhas();
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(mensagensDaFalha, QStringList{kSemUnidadePadrao});
        // The refused save wrote the group's suppliers and then rolled them back, and the grid
        // shows none of them.
        QCOMPARE(aposFalha, 0);
        QVERIFY(gravadoAoAbrir > 0);
        // After Adiciona stored the material and committed, the grid shows the group's two
        // suppliers.
        QCOMPARE(aposAdiciona, 2);
        // The same two rows are in the table after the final save.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material_fornecedor WHERE codigo_material = %1")
                           .arg(gravadoAoAbrir)),
                 2);
    }

    // Insert, Enter and Ctrl+Del in the focused conversion grid add, modify and delete a row (the
    // window's own "&Novo", also Insert, does not fire); a key whose button is disabled does nothing.
    void keysOfAFocusedChildGrid() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        Tela t;
        // No answer is queued, so the delete question is recorded as a message without the test
        // choosing Yes.
        answer({});
        QStringList aberturas;
        t.handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [&](QDialog *) {
            // Records whether the conversion dataset is inserting (the Insert key) or not (Enter
            // on a row). It then cancels, so no half-made row is left for the next key.
            aberturas << (t.w->Q_Conversao_Unidade->state() == framework::DatasetState::Insert
                              ? QStringLiteral("novo")
                              : QStringLiteral("altera"));
            t.w->Q_Conversao_Unidade->cancel();
        };
        QVariant codigoAposTeclas;
        bool editando = false;
        t.altera(codigo, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet5);
            QTableView *grid = t.w->DBGridConversao;
            // Each key first activates the dialog, focuses the grid and selects row 0 again. A
            // dialog opened by the previous key can move the focus away, and the keys must reach
            // the grid.
            auto tecla = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
                QApplication::setActiveWindow(d);
                grid->setFocus(Qt::OtherFocusReason);
                grid->selectRow(0);
                QTest::keyClick(grid, key, modifiers);
            };
            // Opens the conversion dialog in Insert state, and not the window's own Novo.
            tecla(Qt::Key_Insert);
            tecla(Qt::Key_Return);
            // Ctrl+Del asks the delete question. That question is the single message expected
            // below.
            tecla(Qt::Key_Delete, Qt::ControlModifier);
            // With both buttons disabled, the same keys must open nothing and ask nothing. This is
            // why only two openings and one message are expected.
            t.w->B_AdicionaConversao->setEnabled(false);
            t.w->B_ExcluiConversao->setEnabled(false);
            tecla(Qt::Key_Insert);
            tecla(Qt::Key_Delete, Qt::ControlModifier);
            // The material is still the one opened and still in Edit state, so the Insert key
            // never reached the window's &Novo.
            codigoAposTeclas = t.q->value(QStringLiteral("CODIGO_MATERIAL"));
            editando = t.q->state() == framework::DatasetState::Edit;
            // The buttons are enabled again before the window closes.
            t.w->B_AdicionaConversao->setEnabled(true);
            t.w->B_ExcluiConversao->setEnabled(true);
        });
        QCOMPARE(aberturas, (QStringList{QStringLiteral("novo"), QStringLiteral("altera")}));
        QCOMPARE(messages(), QStringList{QStringLiteral("Deseja excluir registro?")});
        QCOMPARE(codigoAposTeclas.toInt(), codigo);
        QVERIFY(editando);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.conversao_unidade WHERE codigo_material = %1"
                                      " AND unidade_default = 1")
                           .arg(codigo)),
                 1);
    }

    // The first message a save shows: the rule's, or the default-unit one when every earlier
    // check passed.
    void checksInOrder_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("bruto");
        QTest::addColumn<QString>("liquido");
        QTest::addColumn<QString>("efd");
        QTest::addColumn<QString>("esperado");
        // Shared text for every row where a weight rule fires.
        const QString peso =
            QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!");
        // Both weights are empty on a material, so the weight rule fires.
        QTest::newRow("M without weights") << "M"
                                           << ""
                                           << ""
                                           << "07" << peso;
        // A zero gross weight fails like an empty one.
        QTest::newRow("M zero gross") << "M"
                                      << "0"
                                      << "1"
                                      << "07" << peso;
        // Both weights are present and EFD 07 is given, so every earlier check passes.
        QTest::newRow("M with weights") << "M"
                                        << "1"
                                        << "1"
                                        << "07" << kSemUnidadePadrao;
        // A product also needs both weights.
        QTest::newRow("P without net") << "P"
                                       << "2"
                                       << ""
                                       << "04" << peso;
        QTest::newRow("P with weights") << "P"
                                        << "2"
                                        << "1"
                                        << "04" << kSemUnidadePadrao;
        // A service needs no weights. With its EFD type given, the save reaches the default-unit
        // rule.
        QTest::newRow("S without weights") << "S"
                                           << ""
                                           << ""
                                           << "09" << kSemUnidadePadrao;
        // EFD type empty on a material. Its wording differs from the service's row below.
        QTest::newRow("M without EFD type") << "M"
                                            << "1"
                                            << "1"
                                            << ""
                                            << "É necessário informar o campo Tipo na Aba EFD. Por favor, verifique!";
        // A service with neither weights nor EFD type gets the EFD message, which confirms that
        // weights are not checked for services.
        QTest::newRow("S without EFD type") << "S"
                                            << ""
                                            << ""
                                            << ""
                                            << "O campo \"TIPO\" da aba EFD precisa ser informado, verifique !";
    }
    void checksInOrder() {
        QFETCH(QString, tipo);
        QFETCH(QString, bruto);
        QFETCH(QString, liquido);
        QFETCH(QString, efd);
        QFETCH(QString, esperado);
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        QWidget *focado = nullptr;
        t.novo(tipo, [&](QDialog *d) {
            // The data tag goes into the name, so each row stores under a distinct name and the
            // check below looks for that row only.
            preenche(d, 1, QStringLiteral("ITEM ") + QString::fromLatin1(QTest::currentDataTag()), bruto, liquido, efd);
            kernel::Messages::clearHistory();
            click(d, QStringLiteral("B_Grava"));
            // Captured right after the refused save, while the focus is still on the field the
            // rule sent it to.
            focado = QApplication::focusWidget();
        });
        QVERIFY(!messages().isEmpty());
        QCOMPARE(messages().first(), esperado);
        // The weight rule focuses the net weight when it is empty, otherwise the gross weight. "P
        // without net" gives DBEditPesoLiquido; "M zero gross" has net 1 and gives
        // DBEditPesoBruto.
        if (esperado.startsWith(QStringLiteral("O \"Peso")))
            QCOMPARE(focado ? focado->objectName() : QString(),
                     liquido.isEmpty() ? QStringLiteral("DBEditPesoLiquido") : QStringLiteral("DBEditPesoBruto"));
        // No row with this row's name exists, so the refused save stored nothing.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE nome = 'ITEM %1'")
                           .arg(QString::fromLatin1(QTest::currentDataTag()))),
                 0);
        // Nothing stored means nothing published.
        QCOMPARE(receiver->requests().size(), 0);
    }

    void ncmRules_data() {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<QString>("efd");
        QTest::addColumn<QString>("classificacao");
        QTest::addColumn<QString>("esperado");
        // Shown when the NCM is required for every material.
        const QString todos = QStringLiteral("Campo Código NCM não preenchido! É necessário informar a Classificação "
                                             "Fiscal na Aba Geral. Por favor, verifique!");
        // Shown when the NCM is required only for EFD types outside 07, 08, 09, 10 and 99.
        const QString alguns = QStringLiteral("Para Materiais do Tipo EFD diferente de  07, 08, 09, 10 e 99, o "
                                              "preenchimento do Campo NCM é obrigatório! Por favor, informe a "
                                              "Classificação Fiscal na Aba Geral!");
        // "T" requires the NCM even for an EFD type that "O" exempts.
        QTest::newRow("T, exempt type, no NCM") << "T"
                                                << "07"
                                                << "" << todos;
        QTest::newRow("T, with NCM") << "T"
                                     << "07"
                                     << "16010000" << kSemUnidadePadrao;
        // Under "O", types 07 and 99 are exempt, so the save goes on to the default-unit rule.
        QTest::newRow("O, type 07, no NCM") << "O"
                                            << "07"
                                            << "" << kSemUnidadePadrao;
        QTest::newRow("O, type 99, no NCM") << "O"
                                            << "99"
                                            << "" << kSemUnidadePadrao;
        // Type 00 is outside the exempt list, so "O" demands the NCM.
        QTest::newRow("O, type 00, no NCM") << "O"
                                            << "00"
                                            << "" << alguns;
        QTest::newRow("O, type 00, with NCM") << "O"
                                              << "00"
                                              << "16010000" << kSemUnidadePadrao;
        // A value other than "T" or "O", and NULL in the next row, demand no NCM.
        QTest::newRow("other value, type 00, no NCM") << "1"
                                                      << "00"
                                                      << "" << kSemUnidadePadrao;
        QTest::newRow("no value, type 00, no NCM") << ""
                                                   << "00"
                                                   << "" << kSemUnidadePadrao;
    }
    void ncmRules() {
        QFETCH(QString, regra);
        QFETCH(QString, efd);
        QFETCH(QString, classificacao);
        QFETCH(QString, esperado);
        // Written before the session and window are created. The empty row stores SQL NULL; the
        // others store the value quoted.
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET obrigatorio_ncm = %1")
                      .arg(regra.isEmpty() ? QStringLiteral("NULL") : u'\'' + regra + u'\''));
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        QString ncm;
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            preenche(d, 1, QStringLiteral("ITEM NCM"), QStringLiteral("1"), QStringLiteral("1"), efd);
            // DBEdit10 takes the fiscal classification code. The label read next shows its NCM.
            type(d, QStringLiteral("DBEdit10"), classificacao);
            // The label shows the NCM in dotted form, or nothing when no classification was typed.
            ncm = child<QLabel>(d, QStringLiteral("txt_codigo_ncm"))->text();
            kernel::Messages::clearHistory();
            click(d, QStringLiteral("B_Grava"));
        });
        // Puts back '1', the value the other tests run with, so later cases are not affected by
        // the row just run.
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET obrigatorio_ncm = '1'"));
        QCOMPARE(ncm, classificacao.isEmpty() ? QString() : QStringLiteral("1601.00.00"));
        // value(0) gives an empty string if no message appeared, so the comparison still fails
        // cleanly.
        QCOMPARE(messages().value(0), esperado);
    }

    void ncmExpiresAtMidnightOfItsLastDay_data() {
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("vencido");
        // An end date of today already counts as expired. One of tomorrow is still valid.
        QTest::newRow("ends today") << "current_date" << true;
        QTest::newRow("ends tomorrow") << "current_date + 1" << false;
    }
    void ncmExpiresAtMidnightOfItsLastDay() {
        QFETCH(QString, fim);
        QFETCH(bool, vencido);
        // The expression is interpolated unquoted, so the database evaluates current_date itself.
        db->admin(QStringLiteral("UPDATE kavro_fis.classificacao_fiscal SET fim_vigencia = %1"
                                 " WHERE codigo_classificacao = '16010000'")
                      .arg(fim));
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        QString codigo;
        t.novo(QStringLiteral("S"), [&](QDialog *d) {
            // The code is read before anything is typed, because the expired-NCM message quotes
            // the code proposed for the new service.
            codigo = child<QLineEdit>(d, QStringLiteral("DBEdit1"))->text();
            // Service family 8, with no weights and EFD type 09.
            preenche(d, 1, QStringLiteral("SERVICO NCM"), {}, {}, QStringLiteral("09"), 8);
            type(d, QStringLiteral("DBEdit10"), QStringLiteral("16010000"));
            kernel::Messages::clearHistory();
            click(d, QStringLiteral("B_Grava"));
        });
        // Clears the end date again so that other tests can use this classification.
        db->admin(QStringLiteral("UPDATE kavro_fis.classificacao_fiscal SET fim_vigencia = NULL"
                                 " WHERE codigo_classificacao = '16010000'"));
        // Formats the same date expression as the message does, as DD/MM/YYYY.
        const QString hoje = valor(QStringLiteral("SELECT to_char(%1, 'DD/MM/YYYY')").arg(fim));
        QCOMPARE(messages().value(0),
                 vencido
                     ? QStringLiteral("O NCM 1601.00.00 informado para o Serviço <%1-SERVICO NCM> com o término <%2>"
                                      " está fora da vigência, por favor, verifique!")
                           .arg(codigo, hoje)
                     : kSemUnidadePadrao);
    }

    void onlyPublishedColumnsSendTheWebhook() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        Tela t;
        t.altera(codigo, [&](QDialog *d) {
            // Only the observation changes, and it is not a published column.
            child<QPlainTextEdit>(d, QStringLiteral("DBMemoObservacao"))->setPlainText(QStringLiteral("Só observação"));
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(
            valor(QStringLiteral("SELECT observacao FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo)),
            QStringLiteral("Só observação"));
        // The observation was stored, yet no request was sent.
        QCOMPARE(receiver->requests().size(), 0);
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("ROLAMENTO RENOMEADO"));
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(corpos().size(), 1);
        // A rename changes a published column, so it sends one update.
        QVERIFY(corpos()[0].startsWith(R"({"documento":"Produtos","operacao":"update")"));
        QVERIFY(corpos()[0].contains(R"("nome":"ROLAMENTO RENOMEADO")"));
        // A service is never published.
        receiver->clearRequests();
        // The service needs a default conversion to be stored at all.
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        t.novo(QStringLiteral("S"), [&](QDialog *d) {
            preenche(d, 1, QStringLiteral("SERVICO SEM WEBHOOK"), {}, {}, QStringLiteral("09"), 8);
            click(d, QStringLiteral("B_AdicionaConversao"));
            click(d, QStringLiteral("B_Grava"));
        });
        QVERIFY(materialPorNome(QStringLiteral("SERVICO SEM WEBHOOK")) > 0);
        QCOMPARE(receiver->requests().size(), 0);
    }

    void failingEndpointStoresNothing_data() {
        QTest::addColumn<QString>("falha");
        // The URL points at a port nothing listens on.
        QTest::newRow("down") << "down";
        // The endpoint answers HTTP 403.
        QTest::newRow("refuses") << "refuses";
        // The endpoint never answers, and the total limit is cut to one second.
        QTest::newRow("times out") << "timeout";
        // An HTTP success whose body reports status Erro.
        QTest::newRow("answers Erro") << "erro";
    }
    void failingEndpointStoresNothing() {
        QFETCH(QString, falha);
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        if (falha == QLatin1String("down")) {
            // closedPort() supplies a port expected to refuse connections.
            db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = 'http://127.0.0.1:%1/webhooks/'")
                          .arg(closedPort()));
        } else if (falha == QLatin1String("refuses")) {
            HttpAnswer a;
            a.status = 403;
            a.reason = "Forbidden";
            receiver->answerWith(a);
        } else if (falha == QLatin1String("timeout")) {
            // The one-second limit keeps the wait short. The silent answer makes the receiver
            // never reply, so the total limit is what ends the request.
            db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET tempo_limite_total = 1"));
            HttpAnswer a;
            a.silent = true;
            receiver->answerWith(a);
        } else {
            HttpAnswer a;
            // The status field is "Erro", so the window treats the publication as failed even
            // though the transport succeeded.
            a.body = R"({"status":"Erro","message":"Produto rejeitado"})";
            receiver->answerWith(a);
        }
        // Log rows counted before, to show below that the failure was logged.
        const int logAntes = conta(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log"));

        // A new material: nothing of it is stored, the window keeps what was typed.
        Tela t;
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        QString nomeNaTela;
        bool aberta = false, editando = false;
        QStringList erros;
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            preenche(d, 1, QStringLiteral("ROLAMENTO NAO PUBLICADO"));
            // The conversion's Adiciona tries to store the material first. The publication fails,
            // so storing fails and the conversion dialog never opens.
            click(d, QStringLiteral("B_AdicionaConversao"));
            // Grava then finds no conversion row and stops at the default-unit rule, which is the
            // second message.
            click(d, QStringLiteral("B_Grava"));
            erros = messages();
            aberta = d->isVisible();
            editando = t.q->isEditing();
            nomeNaTela = child<QLineEdit>(d, QStringLiteral("DBEditDesc"))->text();
            // Answers No to the close question, so the window closes without saving.
            answer({kernel::MB_No});
        });
        QVERIFY(aberta);
        QVERIFY(editando);
        QCOMPARE(nomeNaTela, QStringLiteral("ROLAMENTO NAO PUBLICADO"));
        // The conversion's "Adiciona" could not store the material; "Grava" then finds no default unit.
        QCOMPARE(erros.size(), 2);
        QVERIFY2(erros[0].startsWith(QStringLiteral("Erro ao comunicar com o WebHooks ")), qPrintable(erros[0]));
        QCOMPARE(erros[1], kSemUnidadePadrao);
        // The endpoint's own message text ends the error shown to the user.
        if (falha == QLatin1String("erro"))
            QVERIFY(erros[0].endsWith(QStringLiteral("Produto rejeitado")));
        // The material row is absent.
        QCOMPARE(
            conta(QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE nome = 'ROLAMENTO NAO PUBLICADO'")), 0);
        // No stock row is left without its material anywhere in the table.
        QCOMPARE(
            conta(QStringLiteral("SELECT count(*) FROM kavro_mat.estoque e WHERE NOT EXISTS"
                                 " (SELECT 1 FROM kavro_mat.material m WHERE m.codigo_material = e.codigo_material)")),
            0);
        // The log grew even though nothing of the material remains.
        QVERIFY(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")) > logAntes);

        // A product's new name: neither the material nor its products change.
        const int produto =
            valor(QStringLiteral("SELECT m.codigo_material FROM kavro_mat.material m"
                                 " WHERE m.tipo_material = 'P' AND m.situacao = 'D' AND EXISTS"
                                 " (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_material = m.codigo_material)"
                                 " ORDER BY 1 LIMIT 1"))
                .toInt();
        // The name and every product description in sequence order, joined by "|", as a snapshot
        // to compare after the failed rename.
        const QString antes =
            valor(QStringLiteral("SELECT m.nome || '|' || string_agg(p.descricao, '|' ORDER BY p.sequencial_produto)"
                                 " FROM kavro_mat.material m JOIN kavro_ven.produto p USING (codigo_material)"
                                 " WHERE m.codigo_material = %1 GROUP BY m.nome")
                      .arg(produto));
        kernel::Messages::clearHistory();
        t.altera(produto, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("PRODUTO NAO PUBLICADO"));
            click(d, QStringLiteral("B_Grava"));
            // The window stays open after the failed publication.
            aberta = d->isVisible();
            answer({kernel::MB_No});
        });
        QVERIFY(aberta);
        QCOMPARE(messages().size(), 2); // the failure, then the close question answered "No"
        // Neither the material name nor any product description changed.
        QCOMPARE(
            valor(QStringLiteral("SELECT m.nome || '|' || string_agg(p.descricao, '|' ORDER BY p.sequencial_produto)"
                                 " FROM kavro_mat.material m JOIN kavro_ven.produto p USING (codigo_material)"
                                 " WHERE m.codigo_material = %1 GROUP BY m.nome")
                      .arg(produto)),
            antes);
    }

    void lostConnectionLeavesNothingHalfWritten_data() {
        QTest::addColumn<bool>("aoConfirmar");
        QTest::addColumn<QString>("mensagem");
        // The connection is killed before Grava, and the message says nothing was stored.
        QTest::newRow("before the save") << false
                                         << "A conexão com o banco de dados foi perdida durante a gravação. Nada "
                                            "foi gravado";
        // The connection is killed after the publication was answered. The message says the
        // outcome of the commit is unknown.
        QTest::newRow("while confirming") << true
                                          << "A conexão com o banco de dados foi perdida ao confirmar a gravação: "
                                             "não é possível saber se ela foi concluída.";
    }
    void lostConnectionLeavesNothingHalfWritten() {
        QFETCH(bool, aoConfirmar);
        QFETCH(QString, mensagem);
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        const QString nome =
            valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo));
        // The backend process of the module session, which the admin connection terminates.
        const int pid = PQbackendPID(session.connection());
        TestDatabase *database = db.get();
        // pg_terminate_backend with a second argument waits up to that many milliseconds for the
        // backend to end, so the kill is complete before the test goes on.
        auto derruba = [database, pid] {
            database->admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
        };
        // Either the connection is gone when "Grava" is pressed, or the publication is answered and
        // the connection is gone before the commit.
        receiver->setHandler([aoConfirmar, derruba](const HttpExchange &) {
            if (aoConfirmar)
                derruba();
            return WebhookReceiver::ok();
        });
        Tela t;
        bool aberta = false;
        QString nomeNaTela;
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME QUE NAO FICA"));
            // In this row the connection is already gone when Grava is pressed.
            if (!aoConfirmar)
                derruba();
            click(d, QStringLiteral("B_Grava"));
            // The window stays open in both rows.
            aberta = d->isVisible();
            // The typed name is kept in the window.
            nomeNaTela = child<QLineEdit>(d, QStringLiteral("DBEditDesc"))->text();
            answer({kernel::MB_No});
        });
        QVERIFY(aberta);
        QCOMPARE(nomeNaTela, QStringLiteral("NOME QUE NAO FICA"));
        QVERIFY2(messages().value(0).startsWith(mensagem), qPrintable(messages().join('\n')));
        // The publication is sent only in the row where the connection survived until then.
        QCOMPARE(receiver->requests().size(), aoConfirmar ? 1 : 0);
        // In both rows the stored name is the one read before the test.
        QCOMPARE(valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo)),
                 nome);
    }

    void duplicateCodeIsRefusedOnLeavingTheEdit() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        QString proposto, depois;
        bool focado = false;
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            // The code the window proposes for the new material.
            proposto = child<QLineEdit>(d, QStringLiteral("DBEdit1"))->text();
            // Typing an existing code triggers the check when the edit is left. The test relies on
            // 1001 being a stored material.
            type(d, QStringLiteral("DBEdit1"), QStringLiteral("1001"));
            depois = child<QLineEdit>(d, QStringLiteral("DBEdit1"))->text();
            focado = child<QLineEdit>(d, QStringLiteral("DBEdit1"))->hasFocus();
            // No answers the close question, so the new material is discarded.
            answer({kernel::MB_No});
        });
        QCOMPARE(messages().value(0), QStringLiteral("ATENÇÃO: Já existe um material cadastrado com este código!"));
        QVERIFY(!proposto.isEmpty());
        // The duplicate is replaced by the proposed code again.
        QCOMPARE(depois, proposto);
        // The focus stays on the code edit.
        QVERIFY(focado);
    }

    void anpCode() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        Tela t;
        QString dez;
        bool descricaoHabilitada = false;
        t.altera(codigo, [&](QDialog *d) {
            // Ten digits are typed, but the edit keeps only nine, as the check below shows.
            type(d, QStringLiteral("DBEditANP"), QStringLiteral("1234567890"));
            dez = child<QLineEdit>(d, QStringLiteral("DBEditANP"))->text();
            // Eight digits fail the length rule, which is the first message.
            type(d, QStringLiteral("DBEditANP"), QStringLiteral("12345678"));
            click(d, QStringLiteral("B_Grava"));
            // A letter fails the digits rule twice: once when the field is left and once in the
            // save. These are the second and third messages.
            type(d, QStringLiteral("DBEditANP"), QStringLiteral("12345678A"));
            click(d, QStringLiteral("B_Grava")); // refused at the field, and by the save
            // A valid nine-digit code enables the ANP description.
            type(d, QStringLiteral("DBEditANP"), QStringLiteral("123456789"));
            descricaoHabilitada = child<QLineEdit>(d, QStringLiteral("DBEditDescricaoANP"))->isEnabled();
            type(d, QStringLiteral("DBEditDescricaoANP"), QStringLiteral("GLP"));
            // The decimal comma is read as 12.5, and the column returns it with four decimals as
            // 12.5000.
            type(d, QStringLiteral("DBEditPercentualGLP"), QStringLiteral("12,5"));
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(dez, QStringLiteral("123456789")); // the edit takes no tenth character
        QCOMPARE(
            messages(),
            (QStringList{QStringLiteral("O código de produto ANP deve ter 9 posições! Por favor, verifique!"),
                         QStringLiteral("O código de produto ANP deve conter apenas números! Por favor, verifique!"),
                         QStringLiteral("O código de produto ANP deve conter apenas números! Por favor, verifique!")}));
        QVERIFY(descricaoHabilitada);
        // coalesce prints "-" for each NULL, so a cleared code shows as "-|-|-".
        const QString anp =
            QStringLiteral("SELECT coalesce(codigo_produto_anp, '-') || '|' || coalesce(descricao_produto_anp, '-')"
                           " || '|' || coalesce(anp_percentual_mixgn::text, '-')"
                           " FROM kavro_mat.material WHERE codigo_material = %1")
                .arg(codigo);
        QCOMPARE(valor(anp), QStringLiteral("123456789|GLP|12.5000"));
        // Clearing the code clears what depends on it.
        bool percentualHabilitado = true;
        // Clearing the code disables the percentage and clears the description and percentage with
        // it.
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditANP"), QString());
            percentualHabilitado = child<QLineEdit>(d, QStringLiteral("DBEditPercentualGLP"))->isEnabled();
            click(d, QStringLiteral("B_Grava"));
        });
        QVERIFY(!percentualHabilitado);
        QCOMPARE(valor(anp), QStringLiteral("-|-|-"));
    }

    void typeLayout() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        // Asks the tab widget whether the tab is shown, as opposed to whether it is the current
        // tab.
        auto visivel = [&t](QWidget *tab) { return t.w->PageControl1->isTabVisible(t.w->PageControl1->indexOf(tab)); };
        bool antes[3] = {}, depois[3] = {};
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            // As a material, the classification and bar code edits are visible and Aplicação
            // Direta is enabled.
            antes[0] = t.w->DBEdit10->isVisible();
            antes[1] = t.w->DBEditCodigoBarra->isVisible();
            antes[2] = t.w->DBCheckBoxAplicacaoDireta->isEnabled();
            QVERIFY(!visivel(t.w->TabSheet2));
            QVERIFY(visivel(t.w->TabSheet7));
            QVERIFY(!t.w->GroupBoxTransferencia->isHidden());
            // Button 1 switches the type to product while the material is still new.
            t.w->AdrockDBRadioGroup1->button(1)->click(); // "Produto"
            depois[0] = t.w->DBEdit10->isVisible();
            depois[1] = t.w->DBEditCodigoBarra->isVisible();
            depois[2] = t.w->DBCheckBoxAplicacaoDireta->isEnabled();
            QVERIFY(!visivel(t.w->TabSheet7));
            // isVisibleTo tells whether the edit would be shown within the window, even when its
            // tab is not the current one.
            QVERIFY(t.w->DBEdit18->isVisibleTo(t.w));
            QVERIFY(!t.w->DBEdit37->isVisibleTo(t.w));
            // No answers the close question, so the new material is discarded.
            answer({kernel::MB_No});
            Q_UNUSED(d);
        });
        QVERIFY(antes[0] && antes[1] && antes[2]);
        QVERIFY(!depois[0] && !depois[1] && !depois[2]);
        // A stored product opens with "Aplicação Direta" enabled and the type locked.
        const int produto =
            valor(QStringLiteral("SELECT min(codigo_material) FROM kavro_mat.material WHERE tipo_material = 'P'"))
                .toInt();
        bool aplicacao = false, codigo = true;
        QString tipoDepois;
        t.altera(produto, [&](QDialog *) {
            aplicacao = t.w->DBCheckBoxAplicacaoDireta->isEnabled();
            codigo = t.w->DBEdit1->isEnabled();
            // Button 0 would switch a new material back to M; on a stored product the type stays
            // P.
            t.w->AdrockDBRadioGroup1->button(0)->click();
            tipoDepois = t.q->value(QStringLiteral("TIPO_MATERIAL")).toString();
        });
        QVERIFY(aplicacao);
        QVERIFY(!codigo);
        QCOMPARE(tipoDepois, QStringLiteral("P"));
    }

    void familyLookupFillsTheDefaults() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        // Picks the row with code 3 in the lookup and confirms it, as a user choosing family 3.
        t.handlers[QStringLiteral("F_PesquisaGlobal")] = [](QDialog *d) {
            auto *lookup = static_cast<framework::TF_PesquisaGlobal *>(d);
            QVERIFY(lookup->Query->locate(QStringLiteral("Código"), 3));
            lookup->B_OK->click();
        };
        QString familia, unidade, identificacao, almoxarifado, forma;
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            // Choosing the family fills its name, unit, identification, storage location and
            // purchase form.
            click(d, QStringLiteral("b_familia"));
            familia = child<QLabel>(d, QStringLiteral("txt_familia"))->text();
            unidade = t.q->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString();
            identificacao = child<QLabel>(d, QStringLiteral("txt_descricao_identificacao"))->text();
            almoxarifado = child<QLabel>(d, QStringLiteral("txt_nome_almoxarifado"))->text();
            forma = t.q->value(QStringLiteral("FORMA_COMPRA")).toString();
            answer({kernel::MB_No});
        });
        QCOMPARE(familia, QStringLiteral("MATERIAL DE LIMPEZA"));
        QCOMPARE(unidade, QStringLiteral("UN"));
        // Compared with the description stored for identification 1, rather than a fixed text.
        QCOMPARE(identificacao,
                 valor(QStringLiteral("SELECT descricao FROM kavro_mat.identificacao WHERE codigo_identificacao = 1")));
        QCOMPARE(almoxarifado, QStringLiteral("ALMOXARIFADO CENTRAL"));
        // The family sets the purchase form to DI.
        QCOMPARE(forma, QStringLiteral("DI"));
    }

    void registryButtonsOpenTheirLists() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        QStringList abertas;
        // Each registry handler records the dialog's name and the window's focused widget while
        // the registry is open.
        for (const char *lista : {"F_Marca", "F_Identificacao", "F_Unidade_Medida"})
            t.handlers[QString::fromLatin1(lista)] = [&abertas, &t](QDialog *d) {
                // The code edit has the focus while the registry is open.
                QWidget *f = t.w->focusWidget();
                // An empty name after the colon means no widget had the focus.
                abertas << d->objectName() + u':' + (f ? f->objectName() : QString());
            };
        t.novo(QStringLiteral("M"), [&](QDialog *d) {
            for (const char *b : {"b_cad_marca", "b_cad_identificacao", "b_cad_unidade"})
                click(d, QString::fromLatin1(b));
            answer({kernel::MB_No});
        });
        // Each registry is paired with its code edit: brand with DBEdit15, identification with
        // DBEdit3, unit with DBEdit11.
        QCOMPARE(abertas, (QStringList{QStringLiteral("F_Marca:DBEdit15"), QStringLiteral("F_Identificacao:DBEdit3"),
                                       QStringLiteral("F_Unidade_Medida:DBEdit11")}));
    }

    void immunePaperAndBarCodeRules() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        QString padrao, anpDepois, recopi;
        bool anpHabilitado = true, recopiHabilitado = false, recopiDepois = true;
        t.novo(QStringLiteral("S"), [&](QDialog *d) {
            // A bar code typed while no standard is chosen is for internal use.
            QVERIFY(t.q->value(QStringLiteral("PADRAO_CODIGO_BARRA")).isNull());
            // Typing a bar code while no standard is chosen sets the standard to "Uso Interno".
            type(d, QStringLiteral("DBEditCodigoBarra"), QStringLiteral("7891234567895"));
            padrao = child<QComboBox>(d, QStringLiteral("DBComboBoxPadraoCodigoBarra"))->currentText();
            type(d, QStringLiteral("DBEditANP"), QStringLiteral("210203001"));
            auto *imune = child<QCheckBox>(d, QStringLiteral("DBCheckBoxPapelImune"));
            // Marking the paper as immune disables the ANP code and clears it, and enables the
            // RECOPI number.
            imune->click();
            anpHabilitado = child<QLineEdit>(d, QStringLiteral("DBEditANP"))->isEnabled();
            anpDepois = t.q->value(QStringLiteral("CODIGO_PRODUTO_ANP")).toString();
            recopiHabilitado = child<QLineEdit>(d, QStringLiteral("DBEditRECOPI"))->isEnabled();
            type(d, QStringLiteral("DBEditRECOPI"), QStringLiteral("RECOPI-1"));
            // Unmarking disables the RECOPI number again and clears it.
            imune->click();
            recopiDepois = child<QLineEdit>(d, QStringLiteral("DBEditRECOPI"))->isEnabled();
            recopi = t.q->value(QStringLiteral("NUMERO_RECOPI")).toString();
            answer({kernel::MB_No});
        });
        QCOMPARE(padrao, QStringLiteral("Uso Interno"));
        QVERIFY(!anpHabilitado);
        QCOMPARE(anpDepois, QString());
        QVERIFY(recopiHabilitado);
        QVERIFY(!recopiDepois);
        QCOMPARE(recopi, QString());
    }

    // Letters, negative values and numbers too large for the column are refused at the field.
    void badInputIsRefusedAtTheField_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // Letters make the text non-numeric for the gross weight.
        QTest::newRow("weight with letters") << "DBEditPesoBruto"
                                             << "1,5kg"
                                             << "'1,5kg' não é um valor numérico válido para o campo Peso Bruto.";
        // A negative net weight gets the same message as an empty weight in the save.
        QTest::newRow("negative weight")
            << "DBEditPesoLiquido"
            << "-2"
            << "O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!";
        // Over the column's maximum of 999.999.999,999.
        QTest::newRow("absurd weight") << "DBEditPesoBruto"
                                       << "12345678901"
                                       << "O peso informado é grande demais: o máximo é 999.999.999,999.";
        QTest::newRow("lead time with letters") << "DBEditLeadTime"
                                                << "dez"
                                                << "'dez' não é um valor numérico válido para o campo Lead Time.";
        QTest::newRow("negative lead time") << "DBEditLeadTime"
                                            << "-5"
                                            << "O Lead Time não pode ser negativo!";
        // Eleven digits do not fit an integer, so the lead time gets the integer message rather
        // than the range one.
        QTest::newRow("absurd lead time") << "DBEditLeadTime"
                                          << "99999999999"
                                          << "'99999999999' não é um valor inteiro válido para o campo Lead Time.";
    }
    void badInputIsRefusedAtTheField() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        const QString antes = valor(QStringLiteral("SELECT peso_bruto || '|' || peso_liquido || '|' || lead_time"
                                                   " FROM kavro_mat.material WHERE codigo_material = %1")
                                        .arg(codigo));
        Tela t;
        t.altera(codigo, [&](QDialog *d) {
            // The lead time edit is on TabSheet5, so that tab is shown before typing into it.
            if (campo == QLatin1String("DBEditLeadTime"))
                t.w->PageControl1->setCurrentWidget(t.w->TabSheet5);
            kernel::Messages::clearHistory();
            type(d, campo, texto);
            // No answers the close question, so nothing typed is saved.
            answer({kernel::MB_No});
        });
        QCOMPARE(messages().value(0), mensagem);
        // Weights and lead time are unchanged, so the refused text never reached the row.
        QCOMPARE(valor(QStringLiteral("SELECT peso_bruto || '|' || peso_liquido || '|' || lead_time"
                                      " FROM kavro_mat.material WHERE codigo_material = %1")
                           .arg(codigo)),
                 antes);
    }

    void changeHistoryShowsTheAuditedChange() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        const QString nome =
            valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo));
        Tela t;
        // One rename, so that the audit trail has a NOME change to show.
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME AUDITADO"));
            click(d, QStringLiteral("B_Grava"));
        });
        QStringList linhas;
        QString vazio;
        t.altera(codigo, [&](QDialog *d) {
            // The history tab is shown first, so its query runs.
            t.w->PageControl1->setCurrentWidget(t.w->Historico->tabHistorico);
            framework::Dataset *h = t.w->Historico->Q_Historico;
            for (int r = 0; r < h->recordCount(); ++r) {
                h->setCurrentRow(r);
                // Each row becomes table|field|old|new|user.
                linhas << QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(h->value(QStringLiteral("TABELA")).toString(),
                                   h->value(QStringLiteral("CAMPO")).toString(),
                                   h->value(QStringLiteral("VALOR_ANTERIOR")).toString(),
                                   h->value(QStringLiteral("VALOR_NOVO")).toString(),
                                   h->value(QStringLiteral("USUARIO")).toString());
            }
            // The grid shows column 4 and hides column 3.
            QVERIFY(!t.w->Historico->DBGridHistorico->isColumnHidden(4));
            QVERIFY(t.w->Historico->DBGridHistorico->isColumnHidden(3));
            // An empty final date gets the first message.
            type(d, QStringLiteral("edtDataFinal"), QString());
            click(d, QStringLiteral("B_PesquisarHistorico"));
            // A start date later than the final date gets the second message.
            type(d, QStringLiteral("edtDataInicial"), QStringLiteral("01/01/2999"));
            type(d, QStringLiteral("edtDataFinal"), QStringLiteral("01/01/2000"));
            click(d, QStringLiteral("B_PesquisarHistorico"));
        });
        // The rename appears as MATERIAL|NOME with the old name, the new name and the session's
        // user.
        QVERIFY2(linhas.contains(QStringLiteral("MATERIAL|NOME|%1|NOME AUDITADO|ana").arg(nome)),
                 qPrintable(linhas.join('\n')));
        // DATA_ALTERACAO and USUARIO_ALTERACAO changes are never listed.
        for (const QString &l : linhas)
            QVERIFY(!l.contains(QStringLiteral("|DATA_ALTERACAO|")) &&
                    !l.contains(QStringLiteral("|USUARIO_ALTERACAO|")));
        QCOMPARE(messages(), (QStringList{QStringLiteral("Informe uma data inicial e final."),
                                          QStringLiteral("A data inicial não pode ser maior que a data final.")}));
    }

    // The four sources of the history: the parameter log of the material and of its products
    // (through the product code), the audit trail of the material and of its products.
    void changeHistoryGathersItsFourSources() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // One product material with one product. Inserting the material, then renaming the product
        // with a line break, feeds the audit trail. The parameter log gets four rows: a LEAD_TIME
        // change, a DATA_ALTERACAO change, an XYZ change dated forty days back, and a PRECO change
        // keyed by the product's sequence number rather than the material code.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " codigo_almoxarifado, codigo_unidade_medida, peso_bruto, peso_liquido, id_tipo_item_efd)"
            " VALUES (880040, 'HISTORICO', 'P', 6, 1, 2, 'KG', 1, 1, 5);"
            "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, sequencial_linha)"
            " VALUES ('880040', 880040, 'ANTES', (SELECT min(sequencial_linha) FROM kavro_ven.linha));"
            "UPDATE kavro_ven.produto SET descricao = E'DUAS\\nLINHAS' WHERE codigo_material = 880040;"
            "INSERT INTO kavro.parametro_log (data, tabela, chave_tabela, campo, valor_anterior, valor_novo) VALUES"
            " (localtimestamp(0), 'KAVRO_MAT.MATERIAL', '880040', 'LEAD_TIME', '1', '2'),"
            " (localtimestamp(0), 'KAVRO_MAT.MATERIAL', '880040', 'DATA_ALTERACAO', 'a', 'b'),"
            " (localtimestamp(0) - interval '40 days', 'KAVRO_MAT.MATERIAL', '880040', 'XYZ', 'X', 'Y'),"
            " (localtimestamp(0), 'KAVRO_VEN.PRODUTO', (SELECT sequencial_produto::text FROM kavro_ven.produto"
            "   WHERE codigo_material = 880040), 'PRECO', '3', '4');"));
        Tela t;
        auto linhas = [&t] {
            QStringList l;
            framework::Dataset *h = t.w->Historico->Q_Historico;
            // Fetches every row before recordCount, so the loop sees them all.
            h->fetchAll();
            for (int r = 0; r < h->recordCount(); ++r) {
                h->setCurrentRow(r);
                l << QStringLiteral("%1|%2|%3|%4")
                         .arg(h->value(QStringLiteral("TABELA")).toString(),
                              h->value(QStringLiteral("CAMPO")).toString(),
                              h->value(QStringLiteral("VALOR_ANTERIOR")).toString(),
                              h->value(QStringLiteral("VALOR_NOVO")).toString());
            }
            return l;
        };
        QStringList todas, produtos;
        bool filtroHabilitado = false;
        t.altera(880040, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->Historico->tabHistorico);
            // The table filter is enabled once the history is open.
            filtroHabilitado = t.w->Historico->cbTabela->isEnabled();
            todas = linhas();
            // Filters to PRODUTO and searches again, so every row left must come from products.
            t.w->Historico->cbTabela->setCurrentText(QStringLiteral("PRODUTO"));
            click(d, QStringLiteral("B_PesquisarHistorico"));
            produtos = linhas();
        });
        QVERIFY(filtroHabilitado);
        // The LEAD_TIME row comes from the material's parameter log and PRECO from the product's.
        // DESCRICAO comes from the product's audit trail, with the line break shown as a space.
        // NOME, with an empty old value, comes from the material's insert.
        const QStringList esperadas{QStringLiteral("MATERIAL|LEAD_TIME|1|2"), QStringLiteral("PRODUTO|PRECO|3|4"),
                                    QStringLiteral("PRODUTO|DESCRICAO|ANTES|DUAS LINHAS"),
                                    QStringLiteral("MATERIAL|NOME||HISTORICO")};
        for (const QString &e : esperadas)
            QVERIFY2(todas.contains(e), qPrintable(e + QStringLiteral(" not in\n") + todas.join('\n')));
        // The DATA_ALTERACAO row and the forty-day-old XYZ row are not listed, while the same-day
        // LEAD_TIME row is.
        for (const QString &l : todas)
            QVERIFY2(!l.contains(QStringLiteral("|DATA_ALTERACAO|")) && !l.contains(QStringLiteral("|XYZ|X|Y")),
                     qPrintable(l));
        QVERIFY(!produtos.isEmpty());
        for (const QString &l : produtos)
            QVERIFY2(l.startsWith(QStringLiteral("PRODUTO|")), qPrintable(l));
    }

    void stockAndBlockingHistory() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // The lowest material with some output in its stock balance and at least one blocking
        // history row; 0 when none exists.
        const int codigo =
            valor(QStringLiteral("SELECT min(codigo_material) FROM kavro_mat.material m WHERE EXISTS"
                                 " (SELECT 1 FROM kavro_mat.saldo_estoque s WHERE s.codigo_material = m.codigo_material"
                                 "  AND s.saida > 0) AND EXISTS (SELECT 1 FROM kavro_mat.historico_bloqueio_material h"
                                 "  WHERE h.codigo_material = m.codigo_material)"))
                .toInt();
        if (codigo == 0)
            QSKIP("the demo installation has no blocked material with stock movement");
        Tela t;
        int linhasEstoque = 0, linhasBloqueio = 0;
        QString atual, saida, acao;
        t.altera(codigo, [&](QDialog *) {
            // TabSheet3 is shown so that the stock and blocking data are loaded before they are
            // read.
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet3);
            linhasEstoque = t.w->Estoque->Q_Estoque_Almoxarifado->recordCount();
            atual = t.w->Estoque->lblEstoqueAtual->text();
            saida = t.w->Estoque->lblUltimaSaida->text();
            linhasBloqueio = t.w->Historico->Q_Historico_Bloqueio->recordCount();
            acao = t.w->Historico->Q_Historico_Bloqueio->value(QStringLiteral("ACAO")).toString();
        });
        QVERIFY(linhasEstoque > 0);
        // Sums the current stock of each storage location the material has a balance in, as of
        // today.
        const QString esperado =
            valor(QStringLiteral("SELECT sum(kavro_mat.estoque_atual_almoxarifado(%1, a, current_date))"
                                 " FROM (SELECT DISTINCT codigo_almoxarifado a FROM kavro_mat.saldo_estoque"
                                 " WHERE codigo_material = %1) x")
                      .arg(codigo));
        // Turns the label's Brazilian format into a number: "1.234,5" loses its dot, the comma
        // becomes a dot, and 1234.5 is compared.
        QCOMPARE(atual.remove(u'.').replace(u',', u'.').toDouble(), esperado.toDouble());
        // The label shows the last output date in DD/MM/YYYY.
        QCOMPARE(saida,
                 valor(QStringLiteral("SELECT to_char(kavro_mat.data_ultima_saida(%1), 'DD/MM/YYYY')").arg(codigo)));
        QVERIFY(linhasBloqueio > 0);
        // The blocking history's action reads either "Bloqueado" or "Desbloqueado".
        QVERIFY(acao == QLatin1String("Bloqueado") || acao == QLatin1String("Desbloqueado"));
    }

    void closingAsksForEveryType() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int codigo = materialComum();
        const QString nome =
            valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo));
        Tela t;
        // Queued in order: Cancel answers the first close question, No the second.
        answer({kernel::MB_Cancel, kernel::MB_No});
        bool abertaAposCancelar = false;
        t.altera(codigo, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME ESQUECIDO"));
            // Cancel keeps the window open with the typed name.
            click(d, QStringLiteral("B_Sair"));
            abertaAposCancelar = d->isVisible();
            // No closes the window without saving, so the stored name stays as read above.
            click(d, QStringLiteral("B_Sair"));
        });
        QVERIFY(abertaAposCancelar);
        // Each close asked the same question, so it appears twice.
        QCOMPARE(messages(), QStringList(2, QStringLiteral("Dados alterados. Deseja gravar o registro?")));
        // Opening and closing without typing anything asks nothing (the opening rules change nothing).
        kernel::Messages::clearHistory();
        // No typing, so closing asks nothing.
        t.altera(codigo, [&](QDialog *d) { click(d, QStringLiteral("B_Sair")); });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo)),
                 nome);
    }

    // The product checks of a product material (replaced here by the test's own) stop "Novo"
    // in this window and the closing, leaving the material open in edit.
    void productChecksStopNovoAndClosing() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // A product material with a default KG conversion, so only the replaced checks can stop
        // it.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " codigo_almoxarifado, codigo_unidade_medida, peso_bruto, peso_liquido, id_tipo_item_efd)"
            " VALUES (880030, 'PRODUTO SEM COTA', 'P', 6, 1, 2, 'KG', 1, 1, 5);"
            "INSERT INTO kavro_mat.conversao_unidade VALUES (880030, 'KG', 1, 1);"));
        Tela t;
        QStringList chamadas;
        bool liberado = false;
        // Returns the current liberado each time it is called. Both checks refuse until the test
        // sets it to true.
        t.w->verificaCotasAoNovo = [&] {
            chamadas << QStringLiteral("novo");
            return liberado;
        };
        t.w->verificaProdutosAoFechar = [&] {
            chamadas << QStringLiteral("fechar");
            return liberado;
        };
        bool aberta = false, editando = false;
        QVariant codigoNaTela;
        t.altera(880030, [&](QDialog *d) {
            // The refused check keeps the window on material 880030 instead of starting a new one.
            click(d, QStringLiteral("B_Novo"));
            codigoNaTela = t.q->value(QStringLiteral("CODIGO_MATERIAL"));
            // The refused check keeps the window open and in edit.
            click(d, QStringLiteral("B_Sair"));
            aberta = d->isVisible();
            editando = t.q->isEditing();
            liberado = true;
            // With both checks allowed, the window closes.
            click(d, QStringLiteral("B_Sair"));
        });
        QCOMPARE(chamadas, (QStringList{QStringLiteral("novo"), QStringLiteral("fechar"), QStringLiteral("fechar")}));
        QCOMPARE(codigoNaTela.toInt(), 880030);
        QVERIFY(aberta);
        QVERIFY(editando);
        // The replaced checks show no message, and neither does the window.
        QCOMPARE(messages(), QStringList());
    }

    void deletingRemovesEveryProductAndStorageRow() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // A product material with three products and three stock rows, in locations 2, 3 and 7.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " codigo_almoxarifado, codigo_unidade_medida) VALUES (880001, 'APAGAR', 'P', 6, 1, 2, 'KG');"
            "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, sequencial_linha)"
            " SELECT 'APG' || n, 880001, 'APAGAR ' || n, (SELECT min(sequencial_linha) FROM kavro_ven.linha)"
            "   FROM generate_series(1, 3) n;"
            "INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (2, 880001), (3, 880001), (7, "
            "880001);"));
        Tela t;
        // Opens the material's dataset directly by its code, without showing the window.
        t.q->setParam(QStringLiteral("codigo"), 880001);
        t.q->open();
        // Yes answers the delete question.
        answer({kernel::MB_Yes});
        t.w->ExcluiRegistro(t.q);
        QCOMPARE(messages(), QStringList{QStringLiteral("Deseja excluir registro?")});
        // The three counts add up to 0 only when the material, its products and its stock rows are
        // all gone.
        QCOMPARE(valor(QStringLiteral("SELECT (SELECT count(*) FROM kavro_mat.material WHERE codigo_material = 880001)"
                                      " + (SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = 880001)"
                                      " + (SELECT count(*) FROM kavro_mat.estoque WHERE codigo_material = 880001)")),
                 QStringLiteral("0"));
    }

    void statementsOfASaveDoNotGrowWithProducts() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        // Two product materials, one with a single product and one with twenty.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " codigo_almoxarifado, codigo_unidade_medida, peso_bruto, peso_liquido, id_tipo_item_efd)"
            " VALUES (880011, 'UM PRODUTO', 'P', 6, 1, 2, 'KG', 1, 1, 5), (880020, 'VINTE PRODUTOS', 'P', 6, 1, 2, "
            "'KG', 1, 1, 5);"
            "INSERT INTO kavro_mat.conversao_unidade VALUES (880011, 'KG', 1, 1), (880020, 'KG', 1, 1);"
            "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, sequencial_linha,"
            " codigo_unidade_medida)"
            " SELECT 'C' || m || '-' || n, m, 'X', (SELECT min(sequencial_linha) FROM kavro_ven.linha), 'KG'"
            "   FROM (VALUES (880011, 1), (880020, 20)) v(m, k), generate_series(1, k) n;"
            // The family asks for the principal product's quotas before the window closes.
            "INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)"
            " SELECT 1, min(sequencial_produto) FROM kavro_ven.produto WHERE codigo_material IN (880011, 880020)"
            "  GROUP BY codigo_material;"));
        Tela t;
        // Renames the material and counts the statements the module connection runs during Grava
        // alone.
        auto renomeia = [&](int codigo) {
            qint64 contagem = -1;
            t.altera(codigo, [&](QDialog *d) {
                type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOVO NOME %1").arg(codigo));
                const qint64 antes = kernel::moduleConnection().statementCount();
                click(d, QStringLiteral("B_Grava"));
                contagem = kernel::moduleConnection().statementCount() - antes;
            });
            return contagem;
        };
        const qint64 um = renomeia(880011);
        const qint64 vinte = renomeia(880020);
        qInfo("statements of a name change with publication: %lld (1 product), %lld (20 products)", um, vinte);
        QCOMPARE(messages(), QStringList());
        // Twenty products cost exactly as many statements as one.
        QCOMPARE(vinte, um);
        // A handful, not one per column or per product: a dozen covers the transaction, the checks'
        // one read, the products' one update, the row, the suppliers and unit, and the publication;
        // then the suppliers' grid is read again once committed.
        QVERIFY2(um <= 13, qPrintable(QString::number(um)));
        // All twenty products took the new name, both in descricao and in descricao_faturamento.
        QCOMPARE(
            valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto WHERE codigo_material = 880020"
                                 " AND descricao = 'NOVO NOME 880020' AND descricao_faturamento = 'NOVO NOME 880020'")),
            QStringLiteral("20"));
        // Changing nothing published costs no publication.
        qint64 semMudanca = -1;
        // Only the lead time changes, and it is not published.
        t.altera(880020, [&](QDialog *d) {
            type(d, QStringLiteral("DBEditLeadTime"), QStringLiteral("4"));
            const qint64 antes = kernel::moduleConnection().statementCount();
            click(d, QStringLiteral("B_Grava"));
            semMudanca = kernel::moduleConnection().statementCount() - antes;
        });
        qInfo("statements of a save that changes no published column: %lld", semMudanca);
        // Without a publication, the save runs fewer statements than the rename.
        QVERIFY(semMudanca < um);
    }

    // The first save of a new material writes its row, its stock row and its group's default
    // suppliers and publishes it; then the conversion, then the last "Grava". What the material's
    // saves cost does not depend on how many suppliers its group has.
    void statementsOfANewMaterialDoNotGrowWithSuppliers() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        Tela t;
        t.conversao(QStringLiteral("UN"), QStringLiteral("1"), true);
        // Statements run so far on the module connection.
        auto contagem = [] { return kernel::moduleConnection().statementCount(); };
        struct Custo {
            qint64 primeira = -1, ultima = -1;
        };
        auto cria = [&](int familia, int grupo, const QString &nome) {
            Custo c;
            t.novo(QStringLiteral("M"), [&](QDialog *d) {
                preenche(d, grupo, nome, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("02"), familia);
                qint64 antes = contagem();
                // The same first save a child's Adiciona performs, called directly so its cost is
                // measured on its own.
                t.w->gravaParaFilho(true);
                c.primeira = contagem() - antes;
                click(d, QStringLiteral("B_AdicionaConversao"));
                antes = contagem();
                click(d, QStringLiteral("B_Grava"));
                c.ultima = contagem() - antes;
            });
            return c;
        };
        // Family 5, group 4 has no supplier; family 2, group 1 has two.
        const Custo semFornecedor = cria(5, 4, QStringLiteral("NOVO SEM FORNECEDOR"));
        const Custo comFornecedores = cria(2, 1, QStringLiteral("NOVO COM FORNECEDORES"));
        qInfo("statements of a new material's first save: %lld (no supplier), %lld (two suppliers);"
              " of its last save: %lld, %lld",
              semFornecedor.primeira, comFornecedores.primeira, semFornecedor.ultima, comFornecedores.ultima);
        QCOMPARE(messages(), QStringList());
        const QString fornecedores =
            QStringLiteral("SELECT count(*) FROM kavro_mat.material_fornecedor f JOIN kavro_mat.material m"
                           " USING (codigo_material) WHERE m.nome = '%1'");
        // The supplier counts confirm that each group had the number of suppliers the comparison
        // relies on.
        QCOMPARE(conta(fornecedores.arg(QStringLiteral("NOVO SEM FORNECEDOR"))), 0);
        QCOMPARE(conta(fornecedores.arg(QStringLiteral("NOVO COM FORNECEDORES"))), 2);
        // One stock row for each of the two new materials.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM kavro_mat.estoque e JOIN kavro_mat.material m"
                                      " USING (codigo_material) WHERE m.nome LIKE 'NOVO %FORNECEDOR%'")),
                 2);
        // Two suppliers cost as many statements as none, on both the first and the last save.
        QCOMPARE(comFornecedores.primeira, semFornecedor.primeira);
        QCOMPARE(comFornecedores.ultima, semFornecedor.ultima);
        QVERIFY2(comFornecedores.primeira <= 12, qPrintable(QString::number(comFornecedores.primeira)));
        // The last Grava only saves what changed after the first save, so it runs fewer
        // statements.
        QVERIFY2(comFornecedores.ultima < comFornecedores.primeira,
                 qPrintable(QString::number(comFornecedores.ultima)));
    }
};

// Creates the application and runs every private slot in order, each data-driven one once per row.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMaterialDetail)
#include "test_material_detail.moc"
