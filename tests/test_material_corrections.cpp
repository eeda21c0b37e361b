// The material window on a real PostgreSQL, for what a save stores: the equivalent-unit proportion
// and its defaults, units missing from the unit registry, the conversion factor, the fiscal
// classification, the save checks that refuse or derive values, the exits that refuse a code, and
// deleting a material listed once per product from the supplies list.
#include "framework/dataset.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_query.h"
#include "materials/material_list.h"
#include "support/http_webhooks.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using materials::TF_Material_Detalhe;

namespace {

using Tela = MaterialWindow;

// Object name of the proportion label in the equivalent-unit window; the tests look it up with
// child<QLabel> to read the "1 X = n Y" text after each change.
const QString kProporcao = QStringLiteral("lblProporcao");

} // namespace

// Each test slot opens its own ModuleSession on the shared database, creates a fresh material
// through material(), drives the material window through MaterialWindow (altera plus handlers
// keyed by dialog name), and then checks both the messages shown and what the database holds, read
// back through valor().
class TestMaterialCorrections : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Seed for material codes. Each material() call pre-increments it, so the first material is
    // 881001, and every data row of every test gets a code no earlier call has used.
    int proximo_ = 881000;

    // Runs a query on the admin connection and returns its single value as text. The tests use it
    // for before/after snapshots and for the stored results they compare.
    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A stored type "M" material that passes every save check: family 5 group 1, main unit UN with
    // its default conversion, default warehouse 5, weights, EFD type "07"; `ajuste` is a SET list
    // applied afterwards. Returns its code.
    int material(const QString &ajuste = {}) {
        // Pre-increment, so the returned code is the new value and never the seed itself.
        const int codigo = ++proximo_;
        // Copies the lowest-coded type "M" row into a temp table so every column starts with a
        // value the schema accepts. It then overwrites the columns the save checks look at and
        // inserts the copy under the new code. The temp table is dropped at once because the next
        // call creates "copia" again under the same name. The trailing INSERT gives the material
        // its UN row with factor 1 as the default conversion.
        db->admin(QStringLiteral(
                      "CREATE TEMP TABLE copia AS SELECT * FROM kavro_mat.material"
                      " WHERE codigo_material = (SELECT min(codigo_material) FROM kavro_mat.material"
                      "                           WHERE tipo_material = 'M');"
                      "UPDATE copia SET codigo_material = %1, nome = 'CORRECAO %1', tipo_material = 'M',"
                      " codigo_familia = 5, codigo_grupo = 1, codigo_unidade_medida = 'UN', codigo_almoxarifado = 5,"
                      " peso_bruto = 1, peso_liquido = 1, situacao = 'D', habilita_faturamento = 0,"
                      " id_tipo_item_efd = (SELECT id_tipo_item_efd FROM kavro_fis.tipo_item_efd"
                      "                      WHERE codigo_tipo_efd = '07'),"
                      " id_classificacao_fiscal = NULL, classificacao_fiscal = NULL, id_layout_exp = NULL,"
                      " tipo_devolucao_default = NULL, codigo_produto_anp = NULL, papel_imune = 0,"
                      " sequencial_grupo_icms = NULL, id_grupo_picking = NULL, id_codigo_atividade = NULL;"
                      "INSERT INTO kavro_mat.material SELECT * FROM copia;"
                      "DROP TABLE copia;"
                      "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
                      " fator_conversao, unidade_default) VALUES (%1, 'UN', 1, 1);")
                      .arg(codigo));
        // The adjustment runs after the insert as its own UPDATE, pasted as a raw SET list. For
        // example "codigo_grupo = 9" becomes "UPDATE kavro_mat.material SET codigo_grupo = 9 WHERE
        // codigo_material = 881005". An empty string skips the update.
        if (!ajuste.isEmpty())
            db->admin(
                QStringLiteral("UPDATE kavro_mat.material SET %1 WHERE codigo_material = %2").arg(ajuste).arg(codigo));
        // The caller uses this code both to open the window and to query the stored row
        // afterwards.
        return codigo;
    }
    // Reads the stored name of a material by code, as text.
    QString nome(int codigo) {
        return valor(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo));
    }

private Q_SLOTS:
    // Runs once before all slots. It creates the "matcorr" database, turns webhooks off and makes
    // the NCM mandatory in the configuration. It also adds return type code 8 (id 50) for company
    // 2 only, which the "another company" row of refusedSaveStoresNothing types.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("matcorr"));
        withoutWebhooks(*db);
        db->admin(QStringLiteral(
            "UPDATE kavro.config_kavro SET obrigatorio_ncm = '1';"
            "INSERT INTO kavro_mat.tipo_devolucao (id_tipo_devolucao, codigo_empresa, codigo_tipo_devolucao, descricao)"
            " VALUES (50, 2, 8, 'SO DA OUTRA EMPRESA');"));
    }
    // Destroying the TestDatabase after the last slot ends its lifetime with the test run.
    void cleanupTestCase() { db.reset(); }

    // Main unit UN, unit CX, factor 12: the label follows the method clicked, the factor left and
    // "Método" left, and says which unit holds the other.
    void equivalentUnitProportion() {
        // The session lives for the whole slot, so the window and the queries below all run inside
        // it.
        ModuleSession session(*db);
        answer({});
        // The material starts with an equivalent unit CX, factor 12, method 'E'. With main unit
        // UN, that opens the label as "1 UN = 12 CX".
        const int codigo = material();
        db->admin(QStringLiteral("INSERT INTO kavro_mat.unidade_equivalente (codigo_material, codigo_unidade_medida,"
                                 " fator_conversao, metodo_conversao_unidade) VALUES (%1, 'CX', 12, 'E')")
                      .arg(codigo));
        // handlers maps a dialog's name to code that runs while that dialog is open. Here the
        // dialog is the equivalent-unit window opened from the detail.
        Tela t;
        QStringList labels;
        t.handlers[QStringLiteral("F_Material_Detalhe_Unidade_Equivalente")] = [&labels](QDialog *e) {
            auto *label = child<QLabel>(e, kProporcao);
            // Opening with method 'E' gives "1 UN = 12 CX". Clicking DBRadioGroup1_1 flips it to
            // "1 CX = 12 UN", and DBRadioGroup1_0 flips it back.
            labels << label->text(); // opening
            auto *maior = child<QRadioButton>(e, QStringLiteral("DBRadioGroup1_1"));
            auto *menor = child<QRadioButton>(e, QStringLiteral("DBRadioGroup1_0"));
            maior->click();
            labels << label->text();
            menor->click();
            labels << label->text();
            maior->click();
            labels << label->text();
            // Typing 24 updates the label at once to "1 CX = 24 UN", because the method last
            // clicked is still DBRadioGroup1_1.
            type(e, QStringLiteral("DBEdit2"), QStringLiteral("24"));
            labels << label->text();
            // A factor changed behind the label shows once "Método" is left.
            static_cast<framework::TF_DetailBase *>(e)->DataSource->setValue(QStringLiteral("FATOR_CONVERSAO"), 6);
            maior->setFocus(Qt::OtherFocusReason);
            labels << label->text();
            child<QLineEdit>(e, QStringLiteral("DBEdit1"))->setFocus(Qt::TabFocusReason);
            labels << label->text();
            // The equivalence window is saved from inside the handler; the detail's own save
            // follows in the altera callback.
            click(e, QStringLiteral("B_Grava"));
        };
        // B_ModificaEquivalente opens the equivalence window on the existing CX row, so the
        // handler above runs before B_Grava saves the material.
        t.altera(codigo, [&](QDialog *d) {
            click(d, QStringLiteral("B_ModificaEquivalente"));
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages(), QStringList());
        QCOMPARE(labels, (QStringList{QStringLiteral("1 UN = 12 CX"), QStringLiteral("1 CX = 12 UN"),
                                      QStringLiteral("1 UN = 12 CX"), QStringLiteral("1 CX = 12 UN"),
                                      QStringLiteral("1 CX = 24 UN"), QStringLiteral("1 CX = 24 UN"),
                                      QStringLiteral("1 CX = 6 UN")}));
        // "CX=6/A" shows that the stored factor is the value set behind the label, and that the
        // last click on DBRadioGroup1_1 is stored as method 'A'.
        QCOMPARE(valor(QStringLiteral("SELECT codigo_unidade_medida || '=' || fator_conversao::float8 || '/' ||"
                                      " metodo_conversao_unidade FROM kavro_mat.unidade_equivalente"
                                      " WHERE codigo_material = %1")
                           .arg(codigo)),
                 QStringLiteral("CX=6/A"));
    }

    // A new equivalent unit starts with the sequence's id, factor 0 (accepted) and "Unidade Menor",
    // and belongs to the material.
    void newEquivalentUnitDefaults() {
        ModuleSession session(*db);
        answer({});
        const int codigo = material();
        // The sequence's last value is read before the window adds a row, so an id greater than it
        // proves the new row took its id from sq_unidade_equivalente.
        const int sequencia = valor(QStringLiteral("SELECT last_value FROM kavro_mat.sq_unidade_equivalente")).toInt();
        Tela t;
        QString label;
        bool menorMarcado = false;
        t.handlers[QStringLiteral("F_Material_Detalhe_Unidade_Equivalente")] = [&](QDialog *e) {
            // Checked before anything is typed, so it reflects the default method of a new row,
            // which is DBRadioGroup1_0.
            menorMarcado = child<QRadioButton>(e, QStringLiteral("DBRadioGroup1_0"))->isChecked();
            type(e, QStringLiteral("DBEdit1"), QStringLiteral("CX"));
            label = child<QLabel>(e, kProporcao)->text();
            click(e, QStringLiteral("B_Grava"));
        };
        t.altera(codigo, [&](QDialog *d) {
            click(d, QStringLiteral("B_AdicionaEquivalente"));
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages(), QStringList());
        QVERIFY(menorMarcado);
        // Only the unit was typed, so the label shows the default factor 0 with the default
        // method, main unit first.
        QCOMPARE(label, QStringLiteral("1 UN = 0 CX"));
        // Compares the boolean test on the id together with the unit, the factor as float8 and the
        // method. "true CX=0/E" means a sequence id, factor 0 accepted and method 'E'.
        QCOMPARE(valor(QStringLiteral("SELECT (id_unidade_equivalente > %2) || ' ' || codigo_unidade_medida || '=' ||"
                                      " fator_conversao::float8 || '/' || metodo_conversao_unidade"
                                      " FROM kavro_mat.unidade_equivalente WHERE codigo_material = %1")
                           .arg(codigo)
                           .arg(sequencia)),
                 QStringLiteral("true CX=0/E"));
    }

    // A unit missing from the unit registry is refused at the save of either window, naming it;
    // the window stays open with the focus on the unit and nothing is stored.
    void unknownUnitIsRefused_data() {
        // Each row names the dialog, the detail button that adds a row in it, and the table the
        // save would write to.
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("adiciona");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("conversion") << "F_Material_Detalhe_Conversao_Unidade"
                                    << "B_AdicionaConversao"
                                    << "conversao_unidade";
        QTest::newRow("equivalent unit") << "F_Material_Detalhe_Unidade_Equivalente"
                                         << "B_AdicionaEquivalente"
                                         << "unidade_equivalente";
    }
    void unknownUnitIsRefused() {
        QFETCH(QString, janela);
        QFETCH(QString, adiciona);
        QFETCH(QString, tabela);
        ModuleSession session(*db);
        answer({});
        const int codigo = material();
        // Counts the rows of the chosen table for this material. The conversion table already
        // holds the UN row from material(), so its baseline is 1, and the equivalent-unit table
        // starts at 0.
        const QString conta =
            QStringLiteral("SELECT count(*) FROM kavro_mat.%1 WHERE codigo_material = %2").arg(tabela).arg(codigo);
        const QString antes = valor(conta);
        Tela t;
        bool aberta = false;
        QString focada;
        t.handlers[janela] = [&](QDialog *e) {
            // "ZZ9" is typed as a unit code that the refusal message reports as not registered.
            type(e, QStringLiteral("DBEdit1"), QStringLiteral("ZZ9"));
            type(e, QStringLiteral("DBEdit2"), QStringLiteral("2"));
            click(e, QStringLiteral("B_Grava"));
            // Visibility and focus are read inside the handler right after B_Grava, while a
            // successful save would already have closed the dialog.
            aberta = e->isVisible();
            focada = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        t.altera(codigo, [&](QDialog *d) {
            click(d, adiciona);
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages().value(0),
                 QStringLiteral("A unidade de medida \"ZZ9\" não está cadastrada! Por favor, verifique!"));
        // The refusal is shown as an error; the factor check in the next test uses a warning
        // instead.
        QCOMPARE(kernel::Messages::history().value(0).icon, kernel::MsgIcon::Error);
        QVERIFY(aberta);
        QCOMPARE(focada, QStringLiteral("DBEdit1"));
        // An unchanged count means the refused row reached neither table, even though the detail's
        // B_Grava ran afterwards.
        QCOMPARE(valor(conta), antes);
    }

    // A conversion factor that is not greater than zero is refused with a warning; the row stays
    // in edit in the window and nothing is stored.
    void conversionFactorMustBePositive_data() {
        // Zero, negative and empty factors must all fall under the same "greater than zero"
        // refusal.
        QTest::addColumn<QString>("fator");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("empty") << "";
    }
    void conversionFactorMustBePositive() {
        QFETCH(QString, fator);
        ModuleSession session(*db);
        answer({});
        const int codigo = material();
        Tela t;
        bool emEdicao = false;
        t.handlers[QStringLiteral("F_Material_Detalhe_Conversao_Unidade")] = [&](QDialog *e) {
            type(e, QStringLiteral("DBEdit1"), QStringLiteral("CX"));
            type(e, QStringLiteral("DBEdit2"), fator);
            click(e, QStringLiteral("B_Grava"));
            // isEditing on the detail's conversion dataset shows the typed row was kept pending
            // rather than posted or cancelled.
            emEdicao = e->isVisible() && t.w->Q_Conversao_Unidade->isEditing();
        };
        t.altera(codigo, [&](QDialog *d) {
            click(d, QStringLiteral("B_AdicionaConversao"));
            click(d, QStringLiteral("B_Grava"));
        });
        // Only the first message is inspected, because the text, caption and icon all have to
        // match.
        QVERIFY(!kernel::Messages::history().isEmpty());
        const kernel::Messages::Shown aviso = kernel::Messages::history().first();
        QCOMPARE(aviso.text, QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero"));
        QCOMPARE(aviso.caption, QStringLiteral("Atenção"));
        QCOMPARE(aviso.icon, kernel::MsgIcon::Warning);
        QVERIFY(emEdicao);
        // string_agg yields only "UN", the row seeded by material(), so the CX row with the bad
        // factor was never stored.
        QCOMPARE(
            valor(QStringLiteral("SELECT string_agg(unidade_medida_conversao, ',') FROM kavro_mat.conversao_unidade"
                                 " WHERE codigo_material = %1")
                      .arg(codigo)),
            QStringLiteral("UN"));
    }

    // The stored NCM text follows the fiscal classification: cleared or unknown, both are empty.
    void fiscalClassificationAndItsNcm_data() {
        // Each row pairs the typed code with the expected
        // "codigo_classificacao|classificacao_fiscal", where '-' stands for NULL. An empty code
        // and the unknown 99999999 both leave both columns NULL. 16010000 stores that
        // classification's id, with the NCM text 1601.00.00.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cleared") << ""
                                 << "-|-";
        QTest::newRow("unknown") << "99999999"
                                 << "-|-";
        QTest::newRow("another") << "16010000"
                                 << "16010000|1601.00.00";
    }
    void fiscalClassificationAndItsNcm() {
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        ModuleSession session(*db);
        answer({});
        // The material starts on an NCM 8482.10.10 classification still in force (no end date or
        // one in the future), the lowest id if several match, so each row changes an existing
        // value.
        const int material_ = material(QStringLiteral(
            "(id_classificacao_fiscal, classificacao_fiscal) = (SELECT id_classificacao_fiscal, codigo_ncm"
            " FROM kavro_fis.classificacao_fiscal WHERE codigo_ncm = '8482.10.10'"
            "   AND (fim_vigencia IS NULL OR fim_vigencia > current_date) ORDER BY 1 LIMIT 1)"));
        // Guards the premise: if no such classification exists, the "cleared" row would prove
        // nothing.
        QVERIFY(!valor(QStringLiteral("SELECT classificacao_fiscal FROM kavro_mat.material WHERE codigo_material = %1")
                           .arg(material_))
                     .isEmpty());
        Tela t;
        t.altera(material_, [&](QDialog *d) {
            // DBEdit10 is the edit of the fiscal classification code.
            type(d, QStringLiteral("DBEdit10"), codigo);
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages(), QStringList());
        // The LEFT JOIN keeps the material row when its id is NULL, and coalesce turns each NULL
        // into '-' so both columns show in one string.
        QCOMPARE(valor(QStringLiteral("SELECT coalesce(cf.codigo_classificacao, '-') || '|' ||"
                                      " coalesce(m.classificacao_fiscal, '-') FROM kavro_mat.material m"
                                      " LEFT JOIN kavro_fis.classificacao_fiscal cf USING (id_classificacao_fiscal)"
                                      " WHERE m.codigo_material = %1")
                           .arg(material_)),
                 esperado);
    }

    // Saves refused by a check or by a code refused on leaving its edit (the save runs the exit
    // of the focused edit first): the message(s), where the focus goes, and nothing stored.
    void refusedSaveStoresNothing_data() {
        // campo is the edit typed into, and sai chooses type(), which leaves the edit, or keyIn(),
        // which stays in it. esperadas lists the messages before the close prompt, while aba and
        // foco are the expected tab and focused widget. An empty aba or foco is not checked.
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("sai");
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("foco");
        // Messages shared by several rows below.
        const QString semAlmoxarifado = QStringLiteral("É obrigatório informar o Almoxarifado Padrão!");
        const QString almoxarifadoDesconhecido =
            QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!");
        const QString devolucao =
            QStringLiteral("ATENÇÃO: Tipo de Devolução inexistente ou a empresa não tem permissão !");
        // id_layout_exp = 2 is set in the database, so the save itself refuses it, and the message
        // keeps its trailing space. The tab is expected to switch to TabSheet1.
        QTest::newRow("A1 inactive label layout")
            << "id_layout_exp = 2"
            << ""
            << "" << true << QStringList{QStringLiteral("O Layout (2) encontra-se inativo! Por favor, verifique! ")}
            << "TabSheet1"
            << "";
        // Group 9 is set directly and is refused by the save as inactive.
        QTest::newRow("A4 inactive group")
            << "codigo_grupo = 9"
            << ""
            << "" << true << QStringList{QStringLiteral("ATENÇÃO: O grupo informado não está ativo !")} << ""
            << "";
        QTest::newRow("A5 unknown return type") << ""
                                                << "DBEdit37"
                                                << "9" << true << QStringList{devolucao} << ""
                                                << "";
        // Code 8 exists only as the company 2 row inserted in initTestCase, so it gets the same
        // refusal as the unknown code 9.
        QTest::newRow("A5 return type of another company") << ""
                                                           << "DBEdit37"
                                                           << "8" << true << QStringList{devolucao} << ""
                                                           << "";
        // Clearing the default warehouse is refused at save, and the focus is sent to DBEdit13 on
        // TabSheet3.
        QTest::newRow("A8 no default warehouse") << ""
                                                 << "DBEdit13"
                                                 << "" << true << QStringList{semAlmoxarifado} << "TabSheet3"
                                                 << "DBEdit13";
        // The edit is left with 9, so its exit's refusal shows first, followed by the save check's
        // missing-warehouse message.
        QTest::newRow("warehouse of another company, edit left")
            << ""
            << "DBEdit13"
            << "9" << true << QStringList{almoxarifadoDesconhecido, semAlmoxarifado} << "TabSheet3"
            << "DBEdit13";
        // keyIn keeps the focus in DBEdit13, so the save runs that edit's exit first, and its
        // refusal is the only message before the close prompt.
        QTest::newRow("unknown warehouse, still in the edit")
            << ""
            << "DBEdit13"
            << "999" << false << QStringList{almoxarifadoDesconhecido} << ""
            << "";
        QTest::newRow("unknown separation group, still in the edit")
            << "id_grupo_picking = 1"
            << "edtGrupoSeparacao"
            << "99" << false << QStringList{QStringLiteral("Grupo de Separação não cadastrado no sistema!")} << ""
            << "";
        // The activity code applies to a type "S" material, so the row switches the type and seeds
        // a valid code before typing an unknown one.
        QTest::newRow("unknown activity code, still in the edit")
            << "tipo_material = 'S', id_codigo_atividade = 1"
            << "DBEdit2"
            << "99.99" << false << QStringList{QStringLiteral("Código Atividade não cadastrado!")} << ""
            << "";
    }
    void refusedSaveStoresNothing() {
        QFETCH(QString, ajuste);
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(bool, sai);
        QFETCH(QStringList, esperadas);
        QFETCH(QString, aba);
        QFETCH(QString, foco);
        ModuleSession session(*db);
        answer({});
        const int codigo = material(ajuste);
        // The whole row is cast to text, so a change to any stored column fails the final
        // comparison.
        const QString linha = QStringLiteral("SELECT m::text FROM kavro_mat.material m WHERE codigo_material = %1");
        const QString antes = valor(linha.arg(codigo));
        Tela t;
        QString abaAtual, focado;
        t.altera(codigo, [&](QDialog *d) {
            // Brings to the front the tab holding the edit before it is typed into: TabSheet3 for
            // the warehouse, separation group and return type, TabSheet7 for the activity code.
            if (campo == QLatin1String("DBEdit13") || campo == QLatin1String("edtGrupoSeparacao"))
                t.w->PageControl1->setCurrentWidget(t.w->TabSheet3);
            else if (campo == QLatin1String("DBEdit2"))
                t.w->PageControl1->setCurrentWidget(t.w->TabSheet7);
            else if (campo == QLatin1String("DBEdit37"))
                t.w->PageControl1->setCurrentWidget(t.w->TabSheet3);
            // Changing the description marks the record as modified even in rows with no edit to
            // type. That is why the close prompt always follows the expected messages.
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("NOME RECUSADO"));
            // The activity code's name is taken by the conversion window's factor too.
            if (!campo.isEmpty()) {
                QLineEdit *e = campo == QLatin1String("DBEdit2") ? t.w->DBEdit2 : child<QLineEdit>(d, campo);
                // type() leaves the edit and so runs its exit; keyIn() only enters the text and
                // keeps the focus there.
                sai ? type(e, texto) : keyIn(e, texto);
            }
            // The tab and focus are read right after the refused save, before altera closes the
            // window.
            click(d, QStringLiteral("B_Grava"));
            abaAtual = t.w->PageControl1->currentWidget()->objectName();
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        // Closing the window afterwards asks whether to save; the answer is No.
        QCOMPARE(messages(), esperadas << QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        // Only rows that name a tab or a focus check them.
        if (!aba.isEmpty())
            QCOMPARE(abaAtual, aba);
        if (!foco.isEmpty())
            QCOMPARE(focado, foco);
        // The snapshot taken before the window opened must match exactly.
        QCOMPARE(valor(linha.arg(codigo)), antes);
    }

    // Saves that go through and store what the checks derive: the return type's key, the family
    // change with its negative-stock warning, a separation group cleared by its refusal.
    void savedValues_data() {
        QTest::addColumn<QString>("ajuste");
        // Each entry is "edit=text", split at the first '='. An empty text after '=' clears the
        // edit.
        QTest::addColumn<QStringList>("digitados"); // "edit=text"
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("esperado");
        const QString negativo = QStringLiteral("Atenção! Esta Família, permite Estoque Negativo, Cuidado!!!");
        // Typing code 2 for the session's company is accepted, and 2 ends up in
        // tipo_devolucao_default.
        QTest::newRow("A5 return type of the company")
            << "" << QStringList{QStringLiteral("DBEdit37=2")} << QStringList() << "tipo_devolucao_default"
            << "2";
        // Clearing the edit stores NULL, which coalesce shows as '-'.
        QTest::newRow("A5 return type cleared")
            << "tipo_devolucao_default = 1" << QStringList{QStringLiteral("DBEdit37=")} << QStringList()
            << "coalesce(tipo_devolucao_default::text, '-')"
            << "-";
        // Moving from family 4 to family 5 (the family material() uses by default) shows the
        // negative-stock warning but still stores "5/2".
        QTest::newRow("A14 to a family that allows negative stock")
            << "codigo_familia = 4, codigo_grupo = 1"
            << QStringList{QStringLiteral("DBEdit4=5"), QStringLiteral("DBEdit5=2")} << QStringList{negativo}
            << "codigo_familia || '/' || codigo_grupo"
            << "5/2";
        // Moving from family 5 to family 4 gives no warning and stores "4/2".
        QTest::newRow("A14 to a family that forbids it")
            << "" << QStringList{QStringLiteral("DBEdit4=4"), QStringLiteral("DBEdit5=2")} << QStringList()
            << "codigo_familia || '/' || codigo_grupo"
            << "4/2";
        // The unknown group 99 is refused with a message, and the save still goes through with
        // id_grupo_picking NULL.
        QTest::newRow("unknown separation group cleared")
            << "id_grupo_picking = 1" << QStringList{QStringLiteral("edtGrupoSeparacao=99")}
            << QStringList{QStringLiteral("Grupo de Separação não cadastrado no sistema!")}
            << "coalesce(id_grupo_picking::text, '-')"
            << "-";
        QTest::newRow("separation group") << "" << QStringList{QStringLiteral("edtGrupoSeparacao=3")} << QStringList()
                                          << "coalesce(id_grupo_picking::text, '-')"
                                          << "3";
    }
    void savedValues() {
        QFETCH(QString, ajuste);
        QFETCH(QStringList, digitados);
        QFETCH(QStringList, esperadas);
        QFETCH(QString, consulta);
        QFETCH(QString, esperado);
        ModuleSession session(*db);
        answer({});
        const int codigo = material(ajuste);
        Tela t;
        t.altera(codigo, [&](QDialog *d) {
            // Every edit typed in this test is reached with TabSheet3 in front.
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet3);
            for (const QString &par : digitados)
                type(d, par.section(u'=', 0, 0), par.section(u'=', 1));
            click(d, QStringLiteral("B_Grava"));
        });
        QCOMPARE(messages(), esperadas);
        // consulta is pasted as the select expression, so each row chooses which column or derived
        // string to compare.
        QCOMPARE(valor(QStringLiteral("SELECT %1 FROM kavro_mat.material WHERE codigo_material = %2")
                           .arg(consulta)
                           .arg(codigo)),
                 esperado);
    }

    // A product material is listed once per product; deleting it from the list takes every one
    // of its rows away at once, the list staying where it was.
    void deletingFromTheListRemovesEveryRowOfTheMaterial() {
        ModuleSession session(*db);
        answer({});
        // Type 'P' makes the material a product material, so it can be linked to products.
        const int codigo = material(QStringLiteral("tipo_material = 'P'"));
        // Links three products, CRR1 to CRR3, to the material, all on the lowest line sequence.
        // The list should therefore show the material three times.
        db->admin(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao,"
                                 " sequencial_linha) SELECT 'CRR' || n, %1, 'CORRECAO ' || n,"
                                 " (SELECT min(sequencial_linha) FROM kavro_ven.linha) FROM generate_series(1, 3) n")
                      .arg(codigo));
        // Installs the material detail before the list is built; the matching reset is at the end
        // of the slot.
        materials::instalaDetalheMaterial();
        {
            // The inner scope destroys the list before the detail factory is reset.
            materials::TF_Material list;
            list.show();
            // RadioButton2 selects the listing in which the material is counted once per product,
            // as the count of 3 below checks.
            list.RadioButton2->click();
            framework::Dataset *q = list.Q_Material;
            QVERIFY(q->locate(QStringLiteral("CODIGO_MATERIAL"), codigo));
            // Remembers the row of the first match, before fetchAll and the count may move the
            // cursor.
            const int linha = q->currentRow();
            // fetchAll first, so rows not yet fetched are counted too. It then counts every row
            // whose CODIGO_MATERIAL equals the code.
            auto linhasDoMaterial = [q, codigo] {
                q->fetchAll();
                const int f = q->field(QStringLiteral("CODIGO_MATERIAL")).index();
                int n = 0;
                for (int r = 0; r < q->recordCount(); ++r)
                    n += q->rowValue(r, f).toInt() == codigo;
                return n;
            };
            QCOMPARE(linhasDoMaterial(), 3);
            // Puts the cursor back on the material's row, since B_Exclui deletes the current
            // record.
            q->setCurrentRow(linha);
            const int total = q->recordCount();
            // Queues Yes for the confirmation question asked by B_Exclui.
            answer({kernel::MB_Yes});
            click(&list, QStringLiteral("B_Exclui"));
            QCOMPARE(messages(), QStringList{QStringLiteral("Deseja excluir registro?")});
            QCOMPARE(
                valor(QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo)),
                QStringLiteral("0"));
            // After three rows go, the last index is total-4. With 10 rows and the match first at
            // row 7, the cursor lands on row 6; with the match at row 2, it stays on row 2.
            QCOMPARE(q->currentRow(), std::min(linha, total - 4));
            QVERIFY(q->value(QStringLiteral("CODIGO_MATERIAL")).toInt() != codigo);
            QCOMPARE(linhasDoMaterial(), 0);
            // Exactly the three rows of the material left the dataset, and no other rows were
            // removed.
            QCOMPARE(q->recordCount(), total - 3);
        }
        // Clears TF_Material's detail factory once the list is gone, undoing the setup from the
        // start of the slot.
        materials::TF_Material::setDetailFactory({});
    }
};

// Builds the QApplication the widgets need and runs each private slot in declaration order, the
// _data slots feeding their tests.
QTEST_MAIN(TestMaterialCorrections)
#include "test_material_corrections.moc"
