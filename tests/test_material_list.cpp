// The supplies list against a real server: the configuration check, the user's groups, the kinds
// and their columns, the quick search conditions, blocking and unblocking with their history, the
// products workflow, the numeric product code of a meat-packing company and the insert defaults.
#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/detail_grid.h"
#include "framework/lookup.h"
#include "framework/preview.h"
#include "framework/report.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_list.h"
#include "materials/material_list_search.h"
#include "materials/material_list_sql.h"
#include "materials/motivo_bloqueio.h"
#include "shell/erro.h"
#include "shell/module.h"
#include "support/http_webhooks.h"
#include "support/material_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace testing;
using materials::TF_Material;
using materials::TF_Motivo_Bloqueio;
namespace qs = materials::quicksearch;

namespace {

// A login that maintains only the test family's first group.
const QString kErica = QStringLiteral("lista_erica");

// Reads every page with fetchAll() before counting, so recordCount() covers the whole result and
// not just the first page. Returns codigo_material as ints in the dataset's own order, which lets
// callers check sorting as well as membership.
QList<int> codesOf(framework::Dataset *d) {
    d->fetchAll();
    const int field = d->field(QStringLiteral("codigo_material")).index();
    QList<int> codes;
    for (int r = 0; r < d->recordCount(); ++r)
        codes << d->rowValue(r, field).toInt();
    return codes;
}

// Keeps only this file's seeded items: integer division by 1000 gives 950 for 950000 to 950999, so
// 950012 stays and a demo item such as 12 is dropped. The list is sorted so comparisons ignore
// both the list's order and any demo rows. The parameter is taken by value because it is sorted in
// place.
QList<int> testCodes(QList<int> codes) {
    QList<int> mine;
    for (int c : codes)
        if (c / 1000 == 950)
            mine << c;
    std::sort(mine.begin(), mine.end());
    return mine;
}

// The rows of a list read to the end, each as "material/product/value of `column`".
QStringList rowsWith(framework::Dataset *d, const QString &column) {
    // Every page has to be fetched first, or the loop would stop at the dataset's page size.
    d->fetchAll();
    const int material = d->field(QStringLiteral("codigo_material")).index();
    const int product = d->field(QStringLiteral("codigo_produto")).index();
    // The column is looked up by name, so any field of the list, or the esperado alias added by a
    // test, can be read.
    const int value = d->field(column).index();
    QStringList rows;
    for (int r = 0; r < d->recordCount(); ++r)
        rows << d->rowValue(r, material).toString() + u'/' + d->rowValue(r, product).toString() + u'/' +
                    d->rowValue(r, value).toString();
    return rows;
}

// The grid's registry descriptions, each as its registry gives it for the list's row X.
const QMap<QString, QString> &registryDescriptions() {
    // Built once on first call. Each value is a correlated subquery against the row aliased X, so
    // a caller must wrap the list statement as "FROM (...) X" for the description to resolve. The
    // keys are the grid's field names, which the title-sort test matches against the model's
    // columns without regard to case.
    static const QMap<QString, QString> lookups{
        {QStringLiteral("LISTA_IDENTIFICACAO"),
         QStringLiteral("(SELECT i.descricao FROM kavro_mat.identificacao i"
                        " WHERE i.codigo_identificacao = X.codigo_identificacao)")},
        {QStringLiteral("LISTA_FAMILIA"),
         QStringLiteral("(SELECT f.nome FROM kavro_mat.familia f WHERE f.codigo_familia = X.codigo_familia)")},
        {QStringLiteral("LISTA_GRUPO"), QStringLiteral("(SELECT g.nome FROM kavro_mat.grupo g"
                                                       " WHERE g.codigo_familia = X.codigo_familia"
                                                       " AND g.codigo_grupo = X.codigo_grupo)")},
        {QStringLiteral("LISTA_NCM"), QStringLiteral("(SELECT cf.codigo_ncm FROM kavro_fis.classificacao_fiscal cf"
                                                     " WHERE cf.id_classificacao_fiscal = X.id_classificacao_fiscal)")},
        {QStringLiteral("LISTA_ALMOXARIFADO"), QStringLiteral("(SELECT a.nome FROM kavro_mat.almoxarifado a"
                                                              " WHERE a.codigo_almoxarifado = X.codigo_almoxarifado)")},
    };
    // A reference to the static map; its keys() also drive the data rows of the title-sort test.
    return lookups;
}

// Renames of the registry rows an item points to, as a user saves them: forth puts a "Z" before
// the description (the NCM, which has no room for it, has its digits turned into letters), back
// takes it away.
QStringList registryRenames(int item, bool forth) {
    // Forth prepends a Z by concatenation and back drops the first character with substr(..., 2).
    // For example, FAMILIA DA LISTA becomes ZFAMILIA DA LISTA and then goes back, so back restores
    // the name only when it runs after a matching forth.
    const QString change = forth ? QStringLiteral("'Z' || %1") : QStringLiteral("substr(%1, 2)");
    // A subquery that reads the item's own keys, so each UPDATE touches only the registry row that
    // this item points to. The group key is two columns, compared as a row value.
    const QString of = QStringLiteral("(SELECT %1 FROM kavro_mat.material WHERE codigo_material = %2)");
    // The order is family, group, identification, warehouse, NCM. renamesLeaveAnOpenItemSaveable
    // picks entries 0, 1 and 3 by position, so reordering this list would change which registries
    // it renames.
    return {
        QStringLiteral("UPDATE kavro_mat.familia SET nome = %1 WHERE codigo_familia = %2")
            .arg(change.arg(QStringLiteral("nome")), of.arg(QStringLiteral("codigo_familia")).arg(item)),
        QStringLiteral("UPDATE kavro_mat.grupo SET nome = %1 WHERE (codigo_familia, codigo_grupo) = %2")
            .arg(change.arg(QStringLiteral("nome")), of.arg(QStringLiteral("codigo_familia, codigo_grupo")).arg(item)),
        QStringLiteral("UPDATE kavro_mat.identificacao SET descricao = %1 WHERE codigo_identificacao = %2")
            .arg(change.arg(QStringLiteral("descricao")), of.arg(QStringLiteral("codigo_identificacao")).arg(item)),
        QStringLiteral("UPDATE kavro_mat.almoxarifado SET nome = %1 WHERE codigo_almoxarifado = %2")
            .arg(change.arg(QStringLiteral("nome")), of.arg(QStringLiteral("codigo_almoxarifado")).arg(item)),
        QStringLiteral("UPDATE kavro_fis.classificacao_fiscal SET codigo_ncm = %1 WHERE id_classificacao_fiscal = %2")
            .arg(forth ? QStringLiteral("translate(codigo_ncm, '0123456789', 'ABCDEFGHIJ')")
                       : QStringLiteral("translate(codigo_ncm, 'ABCDEFGHIJ', '0123456789')"),
                 of.arg(QStringLiteral("id_classificacao_fiscal")).arg(item)),
    };
}

// A stand-in for the material detail window, plugged in through the list's factory.
class FakeDetalhe : public framework::TF_DetailGrid2 {
public:
    // The object name is set to F_Material_Detalhe, so modal drivers and name lookups see the same
    // name as the real detail window. The fake is built on the list's own dataset, which lets a
    // test read the list's current row while the fake is shown.
    FakeDetalhe(QWidget *parent, framework::Dataset *source) : TF_DetailGrid2(parent, source) {
        setObjectName(QStringLiteral("F_Material_Detalhe"));
    }
    QString Tipo_Operacao = QStringLiteral("N");
    // Starts at S. After B_Novo the detail test expects N here, written by the list through the
    // DetailWindow pointer.
    QString EnviaWebHooks = QStringLiteral("S");
};

} // namespace

// Each private slot runs as one test case against the TestDatabase. init() and cleanup() reset the
// shared database state and the process-wide hooks around every case.
class TestMaterialList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Read through the admin connection, so the value does not depend on the grants of the login a
    // test is using.
    QString situacao(int codigo) const {
        return db->adminValue(
            QStringLiteral("SELECT situacao FROM kavro_mat.material WHERE codigo_material = %1").arg(codigo));
    }
    // Counts only the history of the seeded range. Tests compare this count before and after an
    // action rather than against a fixed number, because earlier cases leave rows behind.
    int historyRows() const {
        return db
            ->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_material"
                                        " WHERE codigo_material BETWEEN 950000 AND 950999"))
            .toInt();
    }
    // Drives the reason dialog: types the number and presses OK (or Cancela when number < 0).
    static void answerReason(int number, bool *stayedOpen = nullptr) {
        // Replaces the modal driver for the whole process. Only the reason dialog is answered; any
        // other dialog gets 0, the same value as QDialog::Rejected, and returns at once.
        kernel::setModalDriver([number, stayedOpen](QDialog *d) {
            if (d->objectName() != QLatin1String("F_Motivo_Bloqueio"))
                return 0;
            // The dialog is shown so that isVisible() afterwards tells whether OK closed it or
            // whether a refused reason kept it open.
            d->show();
            // The static_cast relies on the object-name check just above.
            auto *dialog = static_cast<TF_Motivo_Bloqueio *>(d);
            // A negative number selects the cancel path, used for the "workflow, cancelled" case.
            if (number < 0) {
                dialog->B_Cancela->click();
                return d->result();
            }
            // Typing the number alone does not close the dialog; only the OK click runs the
            // validation that decides whether it closes.
            dialog->edtMotivo->setValue(number);
            dialog->B_OK->click();
            // Set only when the caller asked for it, so a call with the default null pointer skips
            // it.
            if (stayedOpen)
                *stayedOpen = d->isVisible();
            // A refused reason leaves the dialog up. Cancela closes it so the exec the list is
            // waiting on returns Rejected and the test does not hang.
            if (d->isVisible())
                dialog->B_Cancela->click();
            // The dialog's own result goes back to the list, so an accepted reason proceeds to
            // block and a cancelled one does not.
            return d->result();
        });
    }

private Q_SLOTS:
    // Runs once before every case. It seeds family 950 with two groups, items of kinds M, P and S,
    // four products whose codes 100, 9, A-20 and 10 sort differently as text and as numbers, a
    // brand on three items, and reasons 950 (block, active), 951 (unblock) and 952 (block,
    // inactive). It also grants the first group to several logins and the second group only to one
    // login that merely requisitions the first. The SET LOCAL applies only until the COMMIT that
    // follows.
    void initTestCase() {
        // The database is named after this suite, so its data stays apart from other suites.
        db = std::make_unique<TestDatabase>(QStringLiteral("material_list"));
        // Single quotes in the password are doubled, so it stays one SQL string literal inside the
        // CREATE ROLE statement.
        const QString password =
            QString::fromLocal8Bit(qgetenv("KAVRO_DEMO_PASSWORD")).replace(u'\'', QStringLiteral("''"));
        // Dropping first lets CREATE ROLE succeed even if a role of that name is left behind.
        // Membership in kavro_user gives the login the rights the list needs.
        db->admin(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE kavro_user")
                      .arg(kErica, password));
        db->admin(QStringLiteral(R"SQL(
INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('lista_erica', 1), ('lista_erica', 2);
UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0;
INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (950, 'FAMILIA DA LISTA');
INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (950, 1, 'ITENS DA ERICA'), (950, 2, 'SO DO BRUNO');
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,
                                codigo_unidade_medida, codigo_almoxarifado) VALUES
 (950001, 'ARRUELA LISA 1/2', 'M', 950, 1, 'UN', 1),
 (950002, 'BUCHA DE NYLON', 'M', 950, 1, 'UN', 1),
 (950003, 'CORRENTE GALVANIZADA', 'M', 950, 1, 'UN', 1),
 (950004, 'PORCA D''AGUA \ C:\TEMP', 'M', 950, 1, 'UN', 1),
 (950006, 'VÁLVULA DE AÇÃO RÁPIDA ΔЖ 汉字', 'M', 950, 1, 'UN', 1),
 (950007, 'ETIQUETA 50% DESCONTO_X', 'M', 950, 1, 'UN', 1),
 (950011, 'LINGUICA CEM', 'P', 950, 1, 'KG', 1),
 (950012, 'LINGUICA NOVE', 'P', 950, 1, 'KG', 1),
 (950013, 'LINGUICA VINTE', 'P', 950, 1, 'KG', 1),
 (950014, 'LINGUICA DEZ', 'P', 950, 1, 'KG', 1),
 (950021, 'SERVICO DE TESTE', 'S', 950, 1, 'UN', 1),
 (950031, 'ITEM SO DO BRUNO', 'M', 950, 2, 'UN', 1);
INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, codigo_unidade_medida, sequencial_linha) VALUES
 ('100', 950011, 'LINGUICA CEM', 'KG', 1), ('9', 950012, 'LINGUICA NOVE', 'KG', 1),
 ('A-20', 950013, 'LINGUICA VINTE', 'KG', 1), ('10', 950014, 'LINGUICA DEZ', 'KG', 1);
UPDATE kavro_mat.material SET codigo_marca = (SELECT min(codigo_marca) FROM kavro_mat.marca)
 WHERE codigo_material IN (950001, 950002, 950011);
INSERT INTO kavro_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, tipo, ativo) VALUES
 (950, 'BLOQUEIO DE TESTE', 'B', 1), (951, 'DESBLOQUEIO DE TESTE', 'D', 1), (952, 'BLOQUEIO INATIVO', 'B', 0);
INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, requisitar, manutencao) VALUES
 (950, 1, 'LISTA_ERICA', 1, 1), (950, 1, 'ANA', 1, 1), (950, 1, 'BRUNO', 1, 0), (950, 2, 'BRUNO', 1, 1);
-- Known dates for the date searches (the stamp trigger would write the clock's).
BEGIN;
SET LOCAL session_replication_role = replica;
UPDATE kavro_mat.material SET data_criacao = '2026-02-24 02:55:07', data_alteracao = '2025-12-31 23:59:59'
 WHERE codigo_material IN (950001, 950011, 950021);
UPDATE kavro_mat.material SET data_criacao = '2024-11-05 14:02:00' WHERE codigo_material IN (950002, 950012);
UPDATE kavro_ven.produto SET data_criacao_produto = '2026-02-24 02:55:07', data_alteracao_produto = '2025-12-31 23:59:59'
 WHERE codigo_material = 950011;
COMMIT;
)SQL"));
    }
    // The role is dropped before the database object is released, because admin() needs db to
    // still exist.
    void cleanupTestCase() {
        db->admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kErica));
        db.reset();
    }
    // Runs before every case. All family 950 items go back to D, the situation the active list
    // shows, so blocks made by one case never hide rows from the next. The supplies-registry
    // switch and the products workflow are turned back off, and the message history is cleared so
    // messages() sees only this case's messages.
    void init() {
        kernel::Messages::clearHistory();
        db->admin(QStringLiteral(
            "UPDATE kavro_mat.material SET situacao = 'D' WHERE codigo_familia = 950 AND situacao <> 'D';"
            "UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0;"
            "UPDATE kavro_mat.parametro_materiais SET utiliza_workflow_produtos = 0"));
    }
    // The detail factory, copy window and modal driver are static to the process. Clearing them
    // after each case keeps one case's hooks from changing how the next case's windows are built
    // or answered.
    void cleanup() {
        TF_Material::setDetailFactory({});
        TF_Material::setCopyWindow({});
        kernel::setModalDriver({});
    }

    // The value is pasted into the UPDATE without quotes, so NULL becomes an SQL NULL. Only 1,
    // meaning the other registry is active, keeps the list closed.
    void configurationDecidesWhetherTheListOpens_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("opens");
        QTest::newRow("other registry active") << "1" << false;
        QTest::newRow("inactive") << "0" << true;
        QTest::newRow("not configured") << "NULL" << true;
    }
    // Checks both ways the list is reached: through the module entry point, counted by its modal,
    // and by building TF_Material directly.
    void configurationDecidesWhetherTheListOpens() {
        QFETCH(QString, value);
        QFETCH(bool, opens);
        // No login is given here, unlike most cases, so the session's default user is used.
        ModuleSession session(*db);
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = %1").arg(value));
        int modalShown = 0;
        // Only dialogs named F_Material are counted. Returning 0 makes the modal return at once.
        kernel::setModalDriver([&](QDialog *d) {
            if (d->objectName() == QLatin1String("F_Material"))
                ++modalShown;
            return 0;
        });
        shell::Module::executaMaterial(true);
        // When the configuration forbids it, the module entry point must not show the list at all.
        QCOMPARE(modalShown, opens ? 1 : 0);

        // Cleared so that the only messages left are those raised by constructing the list
        // directly.
        kernel::Messages::clearHistory();
        TF_Material list;
        // The refusal is decided in the constructor, before show().
        QCOMPARE(list.closedAtCreation(), !opens);
        list.show();
        // QTRY_COMPARE spins the event loop until the value matches or times out, so a visibility
        // change that happens after show() returns is still seen.
        QTRY_COMPARE(list.isVisible(), opens);
        const QStringList errors = messages(kernel::MsgIcon::Error);
        if (opens) {
            QVERIFY(errors.isEmpty());
            // The list's dataset is opened only when the list is allowed to open.
            QVERIFY(list.Q_Material->isOpen());
        } else {
            QCOMPARE(errors,
                     QStringList(QStringLiteral(
                         "É necessário configurar o sistema para ativar a utilização deste cadastro! Desative o "
                         "parâmetro \"Ativa Cadastro Produto/Suprimento\" nas Configurações do Sistema!\" ")));
            // When refused, the dataset is never created, so the pointer stays null.
            QVERIFY(!list.Q_Material);
        }
    }

    // The expected codes are sorted, matching testCodes(). The list starts on kind M, so the
    // products and the service of the first group are left out even for its maintainer.
    void onlyMaintainedGroupsAreListed_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("maintains the first group")
            << kErica << QList<int>{950001, 950002, 950003, 950004, 950006, 950007};
        // bruno may requisition the first group's items but maintains only the second group.
        QTest::newRow("requisitions only") << "bruno" << QList<int>{950031};
        QTest::newRow("no grant at all") << "diego" << QList<int>{};
    }
    // Each login sees only items of groups it maintains; a requisition grant alone does not make a
    // group's items appear.
    void onlyMaintainedGroupsAreListed() {
        QFETCH(QString, user);
        QFETCH(QList<int>, codes);
        ModuleSession session(*db, user);
        TF_Material list;
        list.show();
        QCOMPARE(testCodes(codesOf(list.Q_Material)), codes);
    }

    // Each kind switch re-queries with its own tipo_material and swaps the first column, the audit
    // columns and the quick-search captions.
    void kindsShowTheirColumns() {
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        auto *model = qobject_cast<framework::DatasetModel *>(list.DBGrid1->model());
        // The arguments are: the radio button, the tipo_material value, the first column's field
        // and title, whether the material and product audit columns show, the first caption, and
        // the number of captions.
        auto check = [&](QRadioButton *kind, const QString &tipo, const QString &field, const QString &title,
                         bool materialAudit, bool productAudit, const QString &firstCaption, int captions) {
            kind->click();
            QCOMPARE(list.Q_Material->params().value(QStringLiteral("tipo_material")).toString(), tipo);
            QCOMPARE(model->fieldNameOfColumn(0).toUpper(), field);
            QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), title);
            // Columns 9 to 12 hold the material audit and columns 13 to 16 the product audit; each
            // block is shown only for its kind.
            for (int c = 9; c <= 12; ++c)
                QCOMPARE(list.DBGrid1->isColumnHidden(c), !materialAudit);
            for (int c = 13; c <= 16; ++c)
                QCOMPARE(list.DBGrid1->isColumnHidden(c), !productAudit);
            QCOMPARE(list.ComboBox1->count(), captions);
            QCOMPARE(list.ComboBox1->itemText(0), firstCaption);
            // After every switch the second caption is selected; for materials at start that is
            // Material, one after Código Material.
            QCOMPARE(list.ComboBox1->currentIndex(), 1);
            QCOMPARE(list.ComboBox2->currentText(), QStringLiteral("Contendo"));
            // Every row read must carry the selected kind, so the tipo_material parameter really
            // filters.
            for (int r = 0; r < list.Q_Material->recordCount(); ++r)
                QCOMPARE(list.Q_Material->rowValue(r, list.Q_Material->field(QStringLiteral("tipo_material")).index())
                             .toString(),
                         tipo);
        };
        // At start: materials.
        QVERIFY(list.RadioButton1->isChecked());
        QCOMPARE(list.ComboBox1->currentText(), QStringLiteral("Material"));
        // Products have no material audit, keep their own audit, and offer 13 captions.
        check(list.RadioButton2, "P", "CODIGO_PRODUTO_NUMERO", "Produto", false, true, "Código Produto", 13);
        // The four seeded products are listed.
        QCOMPARE(testCodes(codesOf(list.Q_Material)), (QList<int>{950011, 950012, 950013, 950014}));
        // The single seeded service; services show neither audit block.
        check(list.RadioButton3, "S", "CODIGO_MATERIAL", "Serviço", false, false, "Código Serviço", 7);
        QCOMPARE(testCodes(codesOf(list.Q_Material)), QList<int>{950021});
        // Going back to materials restores the material audit and all 16 captions.
        check(list.RadioButton1, "M", "CODIGO_MATERIAL", "Material", true, false, "Código Material", 16);

        // "&Imprime" lists the grid as shown: the kind's first column and audit columns only.
        list.RadioButton2->click();
        QStringList printed;
        QString title;
        // The preview is never run; the driver only copies its report title and the texts of its
        // column-header band.
        kernel::setModalDriver([&](QDialog *d) {
            if (auto *preview = qobject_cast<framework::TF_Preview *>(d)) {
                title = preview->report()->QRLabel1->text;
                for (const auto &item : preview->report()->ColumnHeaderBand1.items)
                    printed << item->text;
            }
            return 0;
        });
        list.B_Print->click();
        QCOMPARE(title, QStringLiteral("Listagem Suprimentos"));
        // The columns that fit the page, in the grid's order.
        const QStringList shown{"Produto",
                                "Nome",
                                "Und",
                                "Identificação",
                                "Família",
                                "Grupo",
                                "NCM",
                                "Depósito",
                                "Almoxarifado",
                                "Data Criação",
                                "Usuário Criação",
                                "Data Alteração",
                                "Usuário Alteração"};
        // How many columns fit depends on the page width, so the check is that the printed headers
        // are a prefix of at least two of the shown ones.
        QVERIFY(printed.size() >= 2);
        QCOMPARE(printed, shown.mid(0, printed.size()));
    }

    // For company 1 the first product column is codigo_produto_numero and sorts numerically, with
    // A-20 falling between 10 and 100. Company 2 sorts the text column, so 100 comes before 9
    // character by character.
    void titleClickSortsAscendingAndTheNumericProductCodeOrdersNumerically_data() {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("column0");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("meat-packing company") << 1 << "codigo_produto_numero" << QStringList{"9", "10", "A-20", "100"};
        QTest::newRow("other line of business") << 2 << "codigo_produto" << QStringList{"10", "100", "9", "A-20"};
    }
    // The company is set on the module connection before the list is built, since the first
    // product column depends on it.
    void titleClickSortsAscendingAndTheNumericProductCodeOrdersNumerically() {
        QFETCH(int, company);
        QFETCH(QString, column0);
        QFETCH(QStringList, order);
        ModuleSession session(*db, kErica);
        // The host's connection carries the company.
        kernel::moduleConnection().exec(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(:e)"),
                                        {{QStringLiteral("e"), company}});
        TF_Material list;
        list.show();
        list.RadioButton2->click();
        auto *model = qobject_cast<framework::DatasetModel *>(list.DBGrid1->model());
        QCOMPARE(model->fieldNameOfColumn(0), column0);
        // Twice on the same title: still ascending.
        for (int i = 0; i < 2; ++i) {
            // Emitting sectionClicked stands in for a mouse click on the title, with no need for
            // coordinates.
            Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(0);
            // The click sorts ascending both times; there is no DESC toggle on a repeated click.
            QVERIFY(list.Q_Material->sql().endsWith(QStringLiteral("ORDER BY \"%1\"").arg(column0)));
            // The last order clause is kept in ULTIMO_ORDER_BY_Filtro, quoted like the column in
            // the statement.
            QCOMPARE(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"%1\"").arg(column0));
            QStringList seen;
            const int code = list.Q_Material->field(QStringLiteral("codigo_produto")).index();
            const int material = list.Q_Material->field(QStringLiteral("codigo_material")).index();
            // The whole result is fetched so that the test items, wherever they sort, are all
            // reached.
            list.Q_Material->fetchAll();
            // Only family 950 items are compared, so demo products do not affect the expected
            // order.
            for (int r = 0; r < list.Q_Material->recordCount(); ++r)
                if (list.Q_Material->rowValue(r, material).toInt() / 1000 == 950)
                    seen << list.Q_Material->rowValue(r, code).toString();
            QCOMPARE(seen, order);
        }
        // A single ORDER BY marker proves the second click replaced the clause instead of
        // appending another.
        QCOMPARE(list.Q_Material->sql().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    }

    // Each row names a caption, an operator, a letter case, the typed text and the test items
    // expected from the list statement filtered by the condition.
    void quickSearchConditions_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("letterCase");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        // The enums are stored as int and turned back with qs::Case(letterCase) in the test.
        const int upper = int(qs::Case::Upper), lower = int(qs::Case::Lower), asTyped = int(qs::Case::AsTyped);
        // The surrounding spaces do not stop the match: the text is upper-cased and still finds
        // ARRUELA LISA 1/2.
        QTest::newRow("contains, upper case") << "Material"
                                              << "Contendo" << upper << "  arruela " << QList<int>{950001};
        QTest::newRow("starts") << "Material"
                                << "Iniciado" << upper << "bucha" << QList<int>{950002};
        QTest::newRow("ends") << "Material"
                              << "Finalizado" << upper << "galvanizada" << QList<int>{950003};
        // With the equals operator, AsTyped matches only the exact stored spelling, so the
        // lower-case row below finds nothing.
        QTest::newRow("equal as typed") << "Material"
                                        << "=" << asTyped << "BUCHA DE NYLON" << QList<int>{950002};
        QTest::newRow("equal as typed, other case") << "Material"
                                                    << "=" << asTyped << "bucha de nylon" << QList<int>{};
        // The column is compared as stored (here in upper case).
        QTest::newRow("lower case") << "Material"
                                    << "Contendo" << lower << "CORRENTE" << QList<int>{};
        QTest::newRow("lower case, equal") << "Material"
                                           << "=" << lower << "BUCHA DE NYLON" << QList<int>{};
        // This compares text: PORCA, VÁLVULA and ETIQUETA 50% DESCONTO_X all sort after ETIQUETA,
        // the last because it is longer with the same start.
        QTest::newRow("greater than") << "Material"
                                      << ">" << upper << "ETIQUETA" << QList<int>{950004, 950006, 950007};
        // The typed text is upper-cased to ARRUELA LISA 1/2, so exactly that item is excluded.
        QTest::newRow("different") << "Material"
                                   << "<>" << upper << "arruela lisa 1/2"
                                   << QList<int>{950002, 950003, 950004, 950006, 950007};
        // A quote in the typed text is matched literally, against the name containing D'AGUA.
        QTest::newRow("quote") << "Material"
                               << "Contendo" << upper << "d'agua" << QList<int>{950004};
        QTest::newRow("backslashes") << "Material"
                                     << "Contendo" << asTyped << "\\ C:\\TEMP" << QList<int>{950004};
        // A trailing backslash is a literal character and does not escape the closing wildcard.
        QTest::newRow("ends with a backslash") << "Material"
                                               << "Contendo" << asTyped << "D'AGUA \\" << QList<int>{950004};
        // Upper-casing also applies to accented, Greek and Cyrillic letters, and the Han
        // characters pass through unchanged.
        QTest::newRow("non-Latin letters") << "Material"
                                           << "Contendo" << upper << "ação rápida δж 汉字" << QList<int>{950006};
        // Typed % and _ keep their LIKE meaning: the stored name has a space after the % that the
        // typed text lacks, and it still matches.
        QTest::newRow("wildcards typed") << "Material"
                                         << "Contendo" << upper << "50%desconto_x" << QList<int>{950007};
        // Text shaped like SQL is only a value, so it matches nothing.
        QTest::newRow("quote trick") << "Material"
                                     << "Contendo" << upper << "x' OR '1'='1" << QList<int>{};
        // A backslash before a quote is also only a value.
        QTest::newRow("backslash quote trick") << "Material"
                                               << "=" << upper << "\\' OR 1=1 --" << QList<int>{};
        // The DELETE never runs; the test checks the material count afterwards.
        QTest::newRow("statement trick") << "Material"
                                         << "Contendo" << upper << "'); DELETE FROM kavro_mat.material; --"
                                         << QList<int>{};
        // The NUL character does not stop the search: BUCHA still finds BUCHA DE NYLON.
        QTest::newRow("NUL character") << "Material"
                                       << "Contendo" << upper << QStringLiteral("BUCHA") + QChar(u'\0')
                                       << QList<int>{950002};
        // A very long value is accepted and simply matches nothing.
        QTest::newRow("10000 characters") << "Material"
                                          << "Contendo" << upper << QString(10000, u'a') << QList<int>{};
        // A number column searched with Contendo is compared as text: 950001 contains 5000.
        QTest::newRow("number contains") << "Código Material"
                                         << "Contendo" << upper << "5000"
                                         << QList<int>{950001, 950002, 950003, 950004, 950006, 950007};
        QTest::newRow("number equal") << "Código Material"
                                      << "=" << upper << "950003" << QList<int>{950003};
        // The comparison is numeric here, so only 950001 and 950002 are at most 950002.
        QTest::newRow("number less") << "Código Material"
                                     << "<=" << upper << "950002" << QList<int>{950001, 950002};
        // The family caption resolves to the family description, and every item of the first group
        // belongs to that family.
        QTest::newRow("family name") << "Familia"
                                     << "Iniciado" << upper << "familia da"
                                     << QList<int>{950001, 950002, 950003, 950004, 950006, 950007};
        // A caption that is not known still produces a usable condition; here it finds none of the
        // test items.
        QTest::newRow("unknown caption: fallback column") << "Nada"
                                                          << "Contendo" << upper << "lista_erica" << QList<int>{};
    }
    // The condition is built the way the window builds it, checked so that no typed text is
    // inlined, and then run as the window's filter around the list statement with the typed value
    // bound as a parameter.
    void quickSearchConditions() {
        QFETCH(QString, caption);
        QFETCH(QString, op);
        QFETCH(int, letterCase);
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        // columnFor maps the kind and caption to the list's column name.
        const QString column = qs::columnFor(QStringLiteral("M"), caption);
        // Only codigo_material is treated as a number here; every other caption in the data rows
        // is text.
        const qs::ColumnType type =
            column == QLatin1String("codigo_material") ? qs::ColumnType::Number : qs::ColumnType::Text;
        const qs::Condition condition = qs::condition(column, type, op, typed, qs::Case(letterCase));
        // Every data row has typed text with a non-space character, so a condition must be
        // produced.
        QVERIFY(!condition.text.isEmpty());
        // The typed text never reaches the statement.
        QVERIFY(!QString(condition.text).remove(QStringLiteral("ESCAPE ''")).contains(u'\''));
        // The typed value travels only as the :PESQUISA_RAPIDA parameter.
        QVERIFY(condition.text.contains(QStringLiteral(":PESQUISA_RAPIDA")));
        // As the filter wraps the list's statement.
        ModuleSession session(*db, kErica);
        // Counted through the admin connection before running, so any statement smuggled in
        // through the value would show up as a changed count.
        const QString before = db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.material"));
        // The same wrapping the list applies, with kind M and situation D bound as the list's own
        // parameters.
        const db::Result r =
            kernel::moduleConnection().exec(QStringLiteral("SELECT codigo_material FROM ( ") + materials::sql::kLista +
                                                QStringLiteral(") X where (") + condition.text + u')',
                                            {{QStringLiteral("tipo_material"), QStringLiteral("M")},
                                             {QStringLiteral("SITUACAO"), QStringLiteral("D")},
                                             {qs::kParametro, condition.value}});
        QList<int> codes;
        for (int i = 0; i < r.rows(); ++i)
            codes << r.value(i, 0).toInt();
        QCOMPARE(testCodes(codes), found);
        // The table is unchanged, so none of the trick texts ran as SQL.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.material")), before);
    }

    // Each search the list rewrites for speed (the registries' descriptions searched in the
    // registry, the upper-case test beside the exact one, codes as text) returns the rows the plain
    // statement of the Part returns: the column compared as the list shows it. Read by pages of
    // three rows, in the list's own order and sorted by a title click.
    void rewrittenSearchesReturnThePlainStatementsRows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("letterCase");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        const int text = int(qs::ColumnType::Text), number = int(qs::ColumnType::Number),
                  dateTime = int(qs::ColumnType::DateTime);
        const int upper = int(qs::Case::Upper), lower = int(qs::Case::Lower), asTyped = int(qs::Case::AsTyped);
        const struct {
            const char *kind, *caption;
            int type;
            const char *op;
            int letterCase;
            const char *typed;
            bool found;
        } cases[] = {
            {"M", "Material", text, "Contendo", upper, "ar", true},
            {"M", "Material", text, "Contendo", lower, "AR", false},
            {"M", "Material", text, "Contendo", asTyped, "AR", true},
            {"M", "Material", text, "Contendo", asTyped, "AÇÃO", true},
            {"M", "Material", text, "Iniciado", lower, "ARRUELA", false},
            {"M", "Usuário Criação", text, "Contendo", upper, "an", false},
            {"M", "Usuário Criação", text, "Contendo", lower, "AN", true},
            {"M", "Usuário Criação", text, "Contendo", asTyped, "an", true},
            {"M", "Código Material", number, "Contendo", upper, "00", true},
            {"M", "Código Material", number, "Finalizado", upper, "1", true},
            {"M", "Familia", text, "Contendo", upper, "a", true},
            {"M", "Familia", text, "Contendo", lower, "A", false},
            {"M", "Familia", text, "=", asTyped, "FAMILIA DA LISTA", true},
            {"M", "Familia", text, "<>", asTyped, "FAMILIA DA LISTA", true},
            {"M", "Familia", text, ">=", upper, "m", true},
            {"M", "Grupo", text, "Contendo", upper, "o", true},
            {"M", "Grupo", text, "Contendo", asTyped, "ITENS", true},
            {"M", "Código Familia", number, "Contendo", upper, "5", true},
            {"M", "Código Familia", number, "Iniciado", upper, "95", true},
            {"M", "Código Grupo", number, "Contendo", upper, "1", true},
            {"M", "Código Grupo", number, "Finalizado", upper, "2", true},
            {"M", "NCM", text, "Contendo", upper, "02", true},
            {"M", "NCM", text, "Iniciado", asTyped, "3923", true},
            {"M", "NCM", text, "<", upper, "1", true},
            {"M", "Almoxarifado", text, "Contendo", upper, "almox", true},
            {"M", "Almoxarifado", text, "Contendo", lower, "ALMOX", false},
            {"M", "Marca", text, "Contendo", upper, "", true},
            {"M", "Marca", text, "Contendo", asTyped, "%", true},
            {"M", "Unidade Medida", text, "Contendo", upper, "a", true},
            {"M", "Classificacao Fiscal", text, "Contendo", upper, "02", true},
            // Dates: their text with letters for separators in the index, the exact test beside.
            {"M", "Data Criação", dateTime, "Contendo", upper, "24/02/2026 02", true},
            {"M", "Data Criação", dateTime, "Contendo", upper, "/20", true},
            {"M", "Data Criação", dateTime, "Contendo", upper, "31/02", false},
            {"M", "Data Criação", dateTime, "Contendo", upper, "24b02", false},
            {"M", "Data Criação", dateTime, "Contendo", upper, "2026d02", false},
            {"M", "Data Criação", dateTime, "Contendo", upper, "_4/_2", true},
            {"M", "Data Criação", dateTime, "Iniciado", upper, "05/11", true},
            {"M", "Data Criação", dateTime, "Finalizado", upper, ":07", true},
            {"M", "Data Alteração", dateTime, "Contendo", upper, "12/2025 23", true},
            {"P", "Data Criação", dateTime, "Contendo", upper, "2026 02:5", true},
            {"P", "Data Alteração", dateTime, "Iniciado", upper, "31/12", true},
            {"M", "XYZ", text, "Contendo", upper, "x", true},
            {"P", "Produto", text, "Contendo", upper, "linguica", true},
            {"P", "Produto", text, "Contendo", lower, "LINGUICA", false},
            {"P", "Código Produto", text, "Contendo", upper, "1", true},
            {"P", "Código Produto", text, "Contendo", lower, "a-", false},
            {"P", "Código Barra Produto", text, "Contendo", upper, "7", true},
            {"P", "Classificação Fiscal Produto", text, "Contendo", upper, "0", true},
            {"P", "Classificação Fiscal Produto", text, "=", upper, "0", false},
            {"P", "NCM", text, "Contendo", upper, "0", true},
            {"P", "Familia", text, "Contendo", upper, "a", true},
            {"S", "Serviço", text, "Contendo", upper, "serv", true},
            {"S", "NCM", text, "Contendo", upper, ".", false},
            {"S", "Grupo", text, "Contendo", upper, "s", true},
        };
        // Each row name is built from its fields, with the case given as its int value.
        for (const auto &c : cases)
            QTest::addRow("%s %s %s %s case %d", c.kind, c.caption, c.op, c.typed, c.letterCase)
                << QString::fromUtf8(c.kind) << QString::fromUtf8(c.caption) << c.type << QString::fromUtf8(c.op)
                << c.letterCase << QString::fromUtf8(c.typed) << c.found;
    }
    // Builds a plain condition independently, from the column type and operator alone. It then
    // checks that the unresolved condition and the one rewritten by resolveKeys both return
    // exactly the plain condition's rows, unsorted and sorted by nome, while paging three rows at
    // a time.
    void rewrittenSearchesReturnThePlainStatementsRows() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(int, type);
        QFETCH(QString, op);
        QFETCH(int, letterCase);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        // The caption becomes the column name, which the plain condition quotes.
        const QString column = qs::columnFor(kind, caption);
        // The Marca rows search the brand of the test items: "%" (any brand) and the first one.
        if (caption == QLatin1String("Marca") && typed.isEmpty())
            typed =
                db->adminValue(QStringLiteral("SELECT descricao FROM kavro_mat.marca ORDER BY codigo_marca LIMIT 1"));
        // This login maintains the first group, so the test items appear in the list statement.
        ModuleSession session(*db, QStringLiteral("ana"));
        // The unresolved condition is also run below, so both the form before and the form after
        // resolveKeys are checked.
        const qs::Condition unresolved = qs::condition(column, qs::ColumnType(type), op, typed, qs::Case(letterCase));
        QVERIFY(!unresolved.text.isEmpty());
        // The registry's keys read first, as the window does.
        const qs::Condition rewritten = qs::resolveKeys(kernel::moduleConnection(), unresolved);
        // The plain statement: the column as the list shows it, compared as the Part says.
        const QString quoted = u'"' + column + u'"';
        QString plain;
        // The cast applied to the bound value for comparison operators, as valueCast gives it for
        // the column type.
        const QString cast = qs::valueCast(qs::ColumnType(type), op);
        // The three pattern operators compare the column's text form with LIKE: numbers through
        // CAST and dates through to_char in day/month/year and 24-hour time. The other operators
        // compare the column directly.
        if (op == QLatin1String("Contendo") || op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado"))
            plain = (type == int(qs::ColumnType::Number) ? QStringLiteral("CAST(%1 AS text)").arg(quoted)
                     : type == int(qs::ColumnType::DateTime)
                         ? QStringLiteral("to_char(%1, 'DD/MM/YYYY HH24:MI:SS')").arg(quoted)
                         : quoted) +
                    QStringLiteral(" LIKE :PESQUISA_RAPIDA ESCAPE ''");
        else
            plain = quoted + u' ' + op +
                    (cast.isEmpty() ? QStringLiteral(" :PESQUISA_RAPIDA")
                                    : QStringLiteral(" CAST(:PESQUISA_RAPIDA AS %1)").arg(cast));
        // The rewrite must really differ from the plain condition, or comparing their rows would
        // prove nothing.
        QVERIFY(rewritten.text != plain);
        // Runs one condition inside the list statement and returns each row as material/product.
        auto rowsOf = [&](const QString &condition, bool sorted) {
            QString sql = QStringLiteral("SELECT * FROM ( ") + materials::sql::kLista + QStringLiteral(") X where (") +
                          condition + u')';
            // The sorted run wraps the statement as a title click on nome would.
            if (sorted)
                sql = framework::sortStatement(sql, QStringLiteral("nome"), false);
            framework::Dataset d;
            // With three rows per page, fetchAll() crosses several page boundaries, so paging on
            // the key fields is exercised.
            d.setPageSize(3);
            // Rows are identified by the pair of material and product code for paging.
            d.setKeyFields({QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO")});
            d.setSql(sql);
            d.setParam(QStringLiteral("tipo_material"), kind);
            d.setParam(QStringLiteral("SITUACAO"), QStringLiteral("D"));
            // rewritten.value is bound for all three conditions, so they differ only in their
            // text.
            d.setParam(qs::kParametro, rewritten.value);
            d.open();
            d.fetchAll();
            QStringList rows;
            const int material = d.field(QStringLiteral("codigo_material")).index();
            const int product = d.field(QStringLiteral("codigo_produto")).index();
            for (int r = 0; r < d.recordCount(); ++r)
                rows << d.rowValue(r, material).toString() + u'/' + d.rowValue(r, product).toString();
            return rows;
        };
        // Both the list's own order and the title-click order must agree.
        for (const bool sorted : {false, true}) {
            const QStringList expected = rowsOf(plain, sorted);
            QCOMPARE(rowsOf(rewritten.text, sorted), expected);
            QCOMPARE(rowsOf(unresolved.text, sorted), expected);
            // The found flag catches the case where all three return no rows and would compare
            // equal for nothing.
            QCOMPARE(!expected.isEmpty(), found);
        }
    }

    // Drives the window's own quick-search controls and reads back the test items it lists.
    void quickSearchThroughTheWindow() {
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        // Sets the caption, the operator and the text, then presses the search button; the result
        // is sorted test codes.
        auto search = [&](const QString &caption, const QString &op, const QString &text) {
            list.ComboBox1->setCurrentText(caption);
            list.ComboBox2->setCurrentText(op);
            list.Word_Search->setText(text);
            list.B_Pesquisa->click();
            return testCodes(codesOf(list.Q_Material));
        };
        // The six maintained materials of the first group.
        const QList<int> all{950001, 950002, 950003, 950004, 950006, 950007};
        // A quote and a trailing backslash typed into the window still find the single item.
        QCOMPARE(search(QStringLiteral("Material"), QStringLiteral("Contendo"), QStringLiteral("d'agua \\")),
                 QList<int>{950004});
        // The same field and operator with another text: the statement stays, the value changes.
        QCOMPARE(search(QStringLiteral("Material"), QStringLiteral("Contendo"), QStringLiteral("nylon")),
                 QList<int>{950002});
        // Text shaped like SQL finds nothing through the window either.
        QCOMPARE(search(QStringLiteral("Material"), QStringLiteral("Iniciado"), QStringLiteral("x' OR '1'='1")),
                 QList<int>{});
        // A new search replaces the previous one.
        QCOMPARE(search(QStringLiteral("Código Material"), QStringLiteral(">="), QStringLiteral("950004")),
                 (QList<int>{950004, 950006, 950007}));
        // The quick search is combined with the global filter's criterion; an empty text takes only
        // the quick search away.
        list.ULTIMO_CRITERIO_Filtro = QStringLiteral("\"codigo_material\" <= 950003");
        // With the global criterion codigo_material <= 950003, only 950001 to 950003 qualify, and
        // of these only BUCHA DE NYLON ends in NYLON.
        QCOMPARE(search(QStringLiteral("Material"), QStringLiteral("Finalizado"), QStringLiteral("NYLON")),
                 QList<int>{950002});
        // Empty text removes only the quick-search part; the global criterion still limits the
        // result to three items.
        QCOMPARE(search(QStringLiteral("Material"), QStringLiteral("Contendo"), QString()),
                 (QList<int>{950001, 950002, 950003}));
        // With the criterion cleared, a text of only spaces counts as empty and lists all six.
        list.ULTIMO_CRITERIO_Filtro.clear();
        QCOMPARE(search(QStringLiteral("Material"), QStringLiteral("Contendo"), QStringLiteral("   ")), all);
        // A value the column cannot take is refused by the filter; the list keeps its statement.
        const QString before = list.Q_Material->sql();
        kernel::Messages::clearHistory();
        // abc cannot be compared with a number column, so the list shows what it showed before.
        QCOMPARE(search(QStringLiteral("Código Material"), QStringLiteral("="), QStringLiteral("abc")), all);
        QCOMPARE(list.Q_Material->sql(), before);
        // The refusal is reported as an error starting with "Erro no filtro!".
        QVERIFY(messages(kernel::MsgIcon::Error).value(0).startsWith(QStringLiteral("Erro no filtro!")));
        // The kind decides the column: products search their own description.
        list.RadioButton2->click();
        QCOMPARE(search(QStringLiteral("Produto"), QStringLiteral("Contendo"), QStringLiteral("vinte")),
                 QList<int>{950013});
        // A title click keeps the search and sorts its result.
        QCOMPARE(search(QStringLiteral("Produto"), QStringLiteral("Iniciado"), QStringLiteral("linguica")),
                 (QList<int>{950011, 950012, 950013, 950014}));
        // Column 1 is the name for products. Sorting gives LINGUICA CEM, DEZ, NOVE, VINTE, so the
        // codes come out 950011, 950014, 950012, 950013.
        Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(1);
        // The codes are not filtered here, so the first four rows of the sorted result are taken
        // as they are.
        QCOMPARE(codesOf(list.Q_Material).mid(0, 4), (QList<int>{950011, 950014, 950012, 950013}));
    }

    // A search that runs long shows that it is searching after half a second, and Esc cancels it
    // on the server: the list keeps its rows and statement, nothing is said, and the next search
    // runs normally on the same connection.
    void longSearchShowsItselfAndEscCancelsIt() {
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        // The statement and rows before the search; the cancelled search must leave both
        // unchanged.
        const QString before = list.Q_Material->sql();
        const QList<int> all = testCodes(codesOf(list.Q_Material));
        // The indicator starts hidden.
        QVERIFY(!list.lblPesquisando->isVisible());
        // A criterion of the global filter that keeps the server busy for 30 seconds.
        list.ULTIMO_CRITERIO_Filtro = QStringLiteral("(SELECT pg_sleep(30)) IS NOT NULL");
        list.ComboBox1->setCurrentText(QStringLiteral("Material"));
        list.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        list.Word_Search->setText(QStringLiteral("arruela"));
        // When the indicator appears.
        struct ShowSpy : QObject {
            QElapsedTimer *clock = nullptr;
            qint64 at = -1;
            bool eventFilter(QObject *, QEvent *e) override {
                // Only the first Show event is kept; at is -1 until then.
                if (e->type() == QEvent::Show && at < 0)
                    at = clock->elapsed();
                return false;
            }
        } spy;
        // The spy reads this clock through the pointer, so clock.start() just before the click
        // sets its zero.
        QElapsedTimer clock;
        spy.clock = &clock;
        list.lblPesquisando->installEventFilter(&spy);
        bool shownLater = false;
        // The timer fires one second into the search, while click() has not yet returned. The test
        // relies on events being processed during the search.
        QTimer::singleShot(1000, &list, [&] {
            // The indicator must already be visible by then, since it appears after half a second.
            shownLater = list.lblPesquisando->isVisible();
            // A click meanwhile is held back; Esc cancels.
            QTest::mouseClick(list.B_Pesquisa, Qt::LeftButton);
            // Esc is posted to the search field, where the window handles it as a cancel.
            QCoreApplication::postEvent(list.Word_Search,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        kernel::Messages::clearHistory();
        // Timing starts just before the search, so spy.at measures the delay before the indicator
        // appears.
        clock.start();
        list.B_Pesquisa->click();
        // Finishing well under the 30-second sleep proves the server statement was cancelled
        // rather than waited out.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The indicator must not flash for searches shorter than half a second.
        QVERIFY2(spy.at >= 500, qPrintable(QString::number(spy.at)));
        QVERIFY(shownLater);
        // pesquisaCancelada marks that the last search ended by cancellation.
        QVERIFY(list.pesquisaCancelada);
        QVERIFY(!list.lblPesquisando->isVisible());
        // A cancelled search reports nothing to the user.
        QVERIFY(kernel::Messages::history().isEmpty());
        QCOMPARE(list.Q_Material->sql(), before);
        QCOMPARE(testCodes(codesOf(list.Q_Material)), all);
        // The cancel leaves no open transaction behind on the module connection.
        QVERIFY(!kernel::moduleConnection().inTransaction());
        // The server is free again: the next search answers.
        list.ULTIMO_CRITERIO_Filtro.clear();
        // Resets the spy, so a Show event from this search would be recorded.
        spy.at = -1;
        clock.start();
        list.B_Pesquisa->click();
        QVERIFY(!list.pesquisaCancelada);
        // A quick search finishes before the half-second delay and never shows the indicator.
        QCOMPARE(spy.at, -1); // a quick search shows nothing
        QCOMPARE(testCodes(codesOf(list.Q_Material)), QList<int>{950001});
    }

    // The same caption maps to different columns by kind: on products, Material maps to
    // usuario_alteracao_produto, and on services, Marca maps to grupo. A caption that is not known
    // becomes its lower-case form.
    void quickSearchFieldsAndEmptyText() {
        QCOMPARE(qs::columnFor(QStringLiteral("P"), QStringLiteral("Produto")), QStringLiteral("descricao_produto"));
        QCOMPARE(qs::columnFor(QStringLiteral("P"), QStringLiteral("Material")),
                 QStringLiteral("usuario_alteracao_produto"));
        QCOMPARE(qs::columnFor(QStringLiteral("S"), QStringLiteral("Marca")), QStringLiteral("grupo"));
        QCOMPARE(qs::columnFor(QStringLiteral("M"), QStringLiteral("XYZ")), QStringLiteral("xyz"));
        // Text made only of spaces yields an empty condition, which the window treats as no quick
        // search.
        QVERIFY(qs::condition(QStringLiteral("nome"), qs::ColumnType::Text, QStringLiteral("Contendo"),
                              QStringLiteral("   "), qs::Case::Upper)
                    .text.isEmpty());
    }

    // Blocking an item moves it out of the active list. Since the blocked row was the last, the
    // current row goes back to the first.
    void blockingTheLastRowReturnsToTheFirst() {
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        framework::Dataset *q = list.Q_Material;
        // The maintained materials are exactly six rows.
        const QList<int> before = codesOf(q);
        QCOMPARE(before.size(), 6);
        // The last row is made current, so the block acts on the item read from before.last().
        q->setCurrentRow(before.size() - 1);
        const int last = before.last();
        QCOMPARE(list.b_bloquear->text(), QStringLiteral("&Bloquear"));

        // Without a reason, and with an unknown or inactive one, the dialog stays open.
        for (int number : {0, 12345, 952, 951}) {
            // 0 means no reason, 12345 does not exist, 952 is inactive and 951 is an unblock
            // reason. None of them may block.
            bool stayedOpen = false;
            answerReason(number, &stayedOpen);
            list.b_bloquear->click();
            // The dialog stays open for every refused number; answerReason then cancels it.
            QVERIFY2(stayedOpen, qPrintable(QString::number(number)));
        }
        // One warning per attempt, in order: the first asks for a reason and the other three
        // report that the reason was not found.
        QCOMPARE(messages(kernel::MsgIcon::Warning),
                 (QStringList{QStringLiteral("Atenção! É obrigatório informar o motivo. Por favor verifique!"),
                              QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"),
                              QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"),
                              QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!")}));
        // Refused reasons write no history.
        QCOMPARE(historyRows(), 0);
        // A cancelled block leaves the current row unchanged.
        QCOMPARE(q->currentRow(), before.size() - 1);

        answerReason(950);
        list.b_bloquear->click();
        // The item is now blocked.
        QCOMPARE(situacao(last), QStringLiteral("B"));
        // The history row keeps the reason's description, the type B, the login and the reason's
        // id.
        QCOMPARE(
            db->adminValue(
                QStringLiteral("SELECT motivo || '/' || tipo || '/' || usuario || '/' || id_motivo_bloqueio_material"
                               " FROM kavro_mat.historico_bloqueio_material WHERE codigo_material = %1")
                    .arg(last)),
            QStringLiteral("BLOQUEIO DE TESTE/B/%1/950").arg(kErica));
        // The active list re-reads without the blocked item.
        QCOMPARE(codesOf(q).size(), before.size() - 1);
        // The current row returns to the first row, which holds the first item.
        QCOMPARE(q->currentRow(), 0);
        QCOMPARE(q->value(QStringLiteral("codigo_material")).toInt(), before.first());
        QCOMPARE(list.b_bloquear->text(), QStringLiteral("&Bloquear"));
        // Blocking is silent when it succeeds.
        QVERIFY(messages(kernel::MsgIcon::Information).isEmpty());

        // The blocked list: red text, and the button unblocks.
        list.rbBloqueados->click();
        // The blocked list holds just that item among the test items.
        QCOMPARE(testCodes(codesOf(q)), QList<int>{last});
        auto *model = qobject_cast<framework::DatasetModel *>(list.DBGrid1->model());
        // Blocked rows are drawn with red text.
        QCOMPARE(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // In the blocked list the same button unblocks.
        QCOMPARE(list.b_bloquear->text(), QStringLiteral("Des&bloquear"));
        // In the active list the text is black again.
        list.rbAtivos->click();
        QCOMPARE(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }

    // F3 on the number opens the lookup. The lookup offers only active reasons of the dialog's
    // type, and accepting it fills the number and the description.
    void reasonLookupOffersActiveReasonsOfTheType() {
        ModuleSession session(*db, kErica);
        TF_Motivo_Bloqueio dialog;
        // B limits the lookup to block reasons.
        dialog.tipoMotivo = QStringLiteral("B");
        dialog.show();
        dialog.activateWindow();
        // The window must be active for the key clicks to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QList<int> offered;
        bool located = false;
        // Only the lookup is handled; it is read in full, positioned on reason 950 and accepted.
        // Any other dialog is rejected.
        kernel::setModalDriver([&](QDialog *d) {
            auto *lookup = qobject_cast<framework::TF_PesquisaGlobal5 *>(d);
            if (!lookup)
                return int(QDialog::Rejected);
            d->show();
            framework::Dataset *q = lookup->Query;
            q->fetchAll();
            for (int r = 0; r < q->recordCount(); ++r)
                offered << q->rowValue(r, 0).toInt();
            // locate() makes 950 the current row, which OK hands back to the reason dialog.
            located = q->locate(QStringLiteral("Código"), 950);
            lookup->B_OK->click();
            return int(QDialog::Accepted);
        });
        dialog.edtMotivo->setFocus();
        // F3 opens the lookup through the modal driver.
        QTest::keyClick(dialog.edtMotivo, Qt::Key_F3);
        QVERIFY(located);
        QVERIFY(offered.contains(950));
        QVERIFY(!offered.contains(951)); // an unblock reason
        QVERIFY(!offered.contains(952)); // inactive
        // The accepted row fills both the number and the description.
        QCOMPARE(dialog.motivo(), 950);
        QCOMPARE(dialog.txtMotivo->text(), QStringLiteral("BLOQUEIO DE TESTE"));
        // Typing an unknown number and leaving it is refused at once.
        dialog.edtMotivo->setValue(777);
        // Cleared so only the warning from leaving the field remains.
        kernel::Messages::clearHistory();
        // Moving the focus with Tab validates the number as it is left.
        dialog.btnMotivo->setFocus(Qt::TabFocusReason);
        QCOMPARE(messages(kernel::MsgIcon::Warning),
                 QStringList(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!")));
        // The description is cleared for a number that is not known.
        QCOMPARE(dialog.txtMotivo->text(), QString());
    }

    // The popup menu lists only the actions whose windows exist. Its shortcuts fire from the grid,
    // and a list built once a copy window is set offers the copy action.
    void popupMenuAndShortcuts() {
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // Separators and hidden actions are skipped, so only offered items are listed, by object
        // name.
        QStringList shown;
        for (QAction *a : list.PopupMenu1->actions())
            if (a->isVisible() && !a->isSeparator())
                shown << a->objectName();
        // Without the detail and copy windows their items are not offered.
        QCOMPARE(shown, (QStringList{"Filtro1", "Imprime1", "Exportar1", "Sair1", "Bloquear1", "LogdeIntegrao1"}));
        // Ctrl+B blocks and Ctrl+C copies.
        QCOMPARE(list.Bloquear1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        QCOMPARE(list.Copiar1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        // Ctrl+B blocks the current item (here: the dialog is cancelled).
        int asked = 0;
        // Counts the reason dialogs and rejects them, so nothing is blocked.
        kernel::setModalDriver([&](QDialog *d) {
            asked += d->objectName() == QLatin1String("F_Motivo_Bloqueio");
            return int(QDialog::Rejected);
        });
        list.DBGrid1->setFocus();
        // The key goes to the grid, where the shortcut reaches the block action.
        QTest::keyClick(list.DBGrid1, Qt::Key_B, Qt::ControlModifier);
        // Exactly one reason dialog is asked for.
        QCOMPARE(asked, 1);
        // The hidden "Alterar Foco" still moves the focus on with Ctrl+Tab.
        list.Word_Search->setFocus();
        // Focus can arrive late, so the check polls until it holds.
        QTRY_VERIFY(list.Word_Search->hasFocus());
        // Ctrl+Tab moves the focus even though the action is hidden.
        QTest::keyClick(list.Word_Search, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!list.Word_Search->hasFocus());

        // With the copy window, "&Copiar" (and Ctrl+C in the grid) opens it for the current kind.
        QStringList copied;
        // The callback records the kind caption it is given, instead of opening a window.
        TF_Material::setCopyWindow([&](TF_Material &, const QString &kind) { copied << kind; });
        // A new list is built, since the one above was made before the copy window was set and
        // lacks the copy items.
        TF_Material copying;
        copying.show();
        copying.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&copying));
        QVERIFY(copying.SpeedButton1->isVisible());
        QVERIFY(copying.Copiar1->isVisible());
        copying.DBGrid1->setFocus();
        // Ctrl+C in the grid copies the initial kind, Material.
        QTest::keyClick(copying.DBGrid1, Qt::Key_C, Qt::ControlModifier);
        copying.RadioButton2->click();
        // Each switch of kind changes the caption passed to the copy window.
        copying.SpeedButton1->click();
        copying.RadioButton3->click();
        copying.SpeedButton1->click();
        // One call per copy request, each with the kind selected at that moment.
        QCOMPARE(copied, (QStringList{"Material", "Produto", "Serviço"}));
    }

    // The keys of the reason dialog: Return validates the number and then confirms, Esc cancels,
    // and the dialog is emptied each time it is shown.
    void reasonDialogKeys() {
        ModuleSession session(*db, kErica);
        TF_Motivo_Bloqueio dialog;
        // D makes 951, an unblock reason, valid here.
        dialog.tipoMotivo = QStringLiteral("D");
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The dialog's title.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Informe o motivo..."));
        // The number field takes the focus when the dialog opens.
        QTRY_VERIFY(dialog.edtMotivo->hasFocus());
        // Enter in the number validates it and keeps the dialog open; Enter then is "&OK".
        QTest::keyClicks(dialog.edtMotivo, QStringLiteral("951"));
        // Return validates the number, fills the description and keeps the dialog open.
        QTest::keyClick(dialog.edtMotivo, Qt::Key_Return);
        QCOMPARE(dialog.txtMotivo->text(), QStringLiteral("DESBLOQUEIO DE TESTE"));
        QVERIFY(dialog.isVisible());
        // The next Return goes to whatever has the focus after validation and accepts the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Shown again it starts empty; Esc is "&Cancela".
        dialog.show();
        // Activated again, so Esc reaches the dialog.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The number starts at 0 and the description empty.
        QCOMPARE(dialog.motivo(), 0);
        QCOMPARE(dialog.txtMotivo->text(), QString());
        // Esc rejects and closes the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A trigger refuses the history insert for 950002. The error window must show the server's
    // message, and neither history nor situation may change.
    void refusedHistoryWritesNothing() {
        db->admin(QStringLiteral(
            "CREATE FUNCTION kavro_mat.recusa_teste() RETURNS trigger LANGUAGE plpgsql AS $$"
            " BEGIN RAISE EXCEPTION 'Material em inventário: bloqueio não permitido.'; END $$;"
            "CREATE TRIGGER recusa_teste BEFORE INSERT ON kavro_mat.historico_bloqueio_material"
            " FOR EACH ROW WHEN (NEW.codigo_material = 950002) EXECUTE FUNCTION kavro_mat.recusa_teste()"));
        // The history count before blocking.
        const int historyBefore = historyRows();
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        // Makes 950002 the current row, so the block acts on it.
        QVERIFY(list.Q_Material->locate(QStringLiteral("codigo_material"), 950002));
        // The current row must survive the refusal.
        const int row = list.Q_Material->currentRow();
        int errorWindows = 0;
        // answerReason must be installed first, so modalDriver() below returns it for the wrapper.
        answerReason(950);
        const auto reasonDriver = kernel::modalDriver();
        // Counts error windows and hands every other dialog to the reason driver.
        kernel::setModalDriver([&](QDialog *d) {
            if (d->objectName() == QLatin1String("F_Erro"))
                return ++errorWindows, 0;
            return reasonDriver(d);
        });
        // The block runs and the server raises the trigger's exception.
        list.b_bloquear->click();
        // The trigger is dropped before any check, so a failing check, which leaves the function,
        // cannot leave it in place for later cases.
        db->admin(QStringLiteral("DROP TRIGGER recusa_teste ON kavro_mat.historico_bloqueio_material;"
                                 "DROP FUNCTION kavro_mat.recusa_teste()"));
        // The refusal is shown in one error window.
        QCOMPARE(errorWindows, 1);
        // The first line of the error text is the server's own message.
        QCOMPARE(shell::Module::erro()->Memo1->toPlainText().section(u'\n', 0, 0),
                 QStringLiteral("Material em inventário: bloqueio não permitido."));
        // The refused insert wrote nothing.
        QCOMPARE(historyRows(), historyBefore);
        // The item stays active, so the history and the situation change together or not at all.
        QCOMPARE(situacao(950002), QStringLiteral("D"));
        QCOMPARE(list.Q_Material->currentRow(), row);
        // The list stays on the same item.
        QCOMPARE(list.Q_Material->value(QStringLiteral("codigo_material")).toInt(), 950002);
    }

    // A reason removed while the dialog was open writes no history row and says so.
    void reasonRemovedMeanwhileBlocksNothing() {
        // A reason that exists only for this case.
        db->admin(
            QStringLiteral("INSERT INTO kavro_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao,"
                           " tipo, ativo) VALUES (959, 'MOTIVO PASSAGEIRO', 'B', 1)"));
        // The history count before the block.
        const int historyBefore = historyRows();
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        // 950002 is the item to block.
        QVERIFY(list.Q_Material->locate(QStringLiteral("codigo_material"), 950002));
        // The reason driver answers 959 and is wrapped below.
        answerReason(959);
        const auto reasonDriver = kernel::modalDriver();
        int errorWindows = 0;
        kernel::setModalDriver([&](QDialog *d) {
            if (d->objectName() == QLatin1String("F_Erro"))
                return ++errorWindows, 0;
            // The dialog is answered first; only then is the reason deleted, before the list
            // writes its history.
            const int result = reasonDriver(d);
            db->admin(QStringLiteral(
                "DELETE FROM kavro_mat.motivo_bloqueio_material WHERE id_motivo_bloqueio_material = 959"));
            return result;
        });
        list.b_bloquear->click();
        // One error window reports the missing reason.
        QCOMPARE(errorWindows, 1);
        QCOMPARE(shell::Module::erro()->Memo1->toPlainText().section(u'\n', 0, 0),
                 QStringLiteral("O motivo informado não existe mais. Por favor, verifique!"));
        // No history row is written.
        QCOMPARE(historyRows(), historyBefore);
        // The item keeps situation D.
        QCOMPARE(situacao(950002), QStringLiteral("D"));
        // The button still offers to block.
        QCOMPARE(list.b_bloquear->text(), QStringLiteral("&Bloquear"));
    }

    // Under the workflow, a confirmed unblock writes history but leaves the product blocked and
    // says so; a cancelled one does neither. Without the workflow the product becomes D.
    void unblockingAProductUnderTheWorkflow_data() {
        QTest::addColumn<int>("workflow");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<bool>("informed");
        QTest::newRow("workflow, confirmed") << 1 << true << "B" << true;
        QTest::newRow("workflow, cancelled") << 1 << false << "B" << false;
        QTest::newRow("no workflow") << 0 << true << "D" << false;
    }
    // Blocks 950012, enables or disables the products workflow for company 1, and unblocks from
    // the blocked products list.
    void unblockingAProductUnderTheWorkflow() {
        QFETCH(int, workflow);
        QFETCH(bool, confirm);
        QFETCH(QString, afterwards);
        QFETCH(bool, informed);
        db->admin(
            QStringLiteral(
                "UPDATE kavro_mat.material SET situacao = 'B' WHERE codigo_material = 950012;"
                "UPDATE kavro_mat.parametro_materiais SET utiliza_workflow_produtos = %1 WHERE codigo_empresa = 1")
                .arg(workflow));
        // The history count before unblocking.
        const int historyBefore = historyRows();
        ModuleSession session(*db, kErica);
        TF_Material list;
        list.show();
        // Products, then the blocked list, where the button unblocks.
        list.RadioButton2->click();
        list.rbBloqueados->click();
        // Only 950012 of the test items is blocked.
        QCOMPARE(testCodes(codesOf(list.Q_Material)), QList<int>{950012});
        QCOMPARE(list.b_bloquear->text(), QStringLiteral("Des&bloquear"));
        // Set when the reason dialog is shown, to read its type.
        TF_Motivo_Bloqueio *seen = nullptr;
        QString tipoMotivo;
        // 951 confirms; -1 cancels.
        answerReason(confirm ? 951 : -1);
        const auto reasonDriver = kernel::modalDriver();
        // Records the dialog's tipoMotivo before handing it to the reason driver.
        kernel::setModalDriver([&](QDialog *d) {
            seen = static_cast<TF_Motivo_Bloqueio *>(d);
            tipoMotivo = seen->tipoMotivo;
            return reasonDriver(d);
        });
        list.b_bloquear->click();
        QVERIFY(seen);
        // Unblocking asks for an unblock reason.
        QCOMPARE(tipoMotivo, QStringLiteral("D"));
        // Confirmation alone decides whether a history row is written, with or without the
        // workflow.
        QCOMPARE(historyRows(), historyBefore + (confirm ? 1 : 0));
        // Under the workflow the product stays blocked even when confirmed.
        QCOMPARE(situacao(950012), afterwards);
        const QStringList info = messages(kernel::MsgIcon::Information);
        // The information message appears only for a confirmed unblock under the workflow.
        QCOMPARE(info, informed
                           ? QStringList(QStringLiteral("Está ativo o Workflow para aprovação de desbloqueio. Esse "
                                                        "processo deverá ser efetivado no Workflow."))
                           : QStringList());
    }

    // Insert defaults that differ by kind: aplicacao_direta is 1 only for services, and
    // padrao_codigo_barra is UI only for materials.
    void detailWindowSeamAndInsertDefaults_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("aplicacaoDireta");
        QTest::addColumn<QString>("padraoCodigoBarra");
        QTest::newRow("material") << "M" << 0 << "UI";
        QTest::newRow("product") << "P" << 0 << "";
        QTest::newRow("service") << "S" << 1 << "";
    }
    // Without a detail factory, the list hides new, change, delete and copy. With one, it builds
    // the detail window for each list, sets its operation and webhook flags, and fills the insert
    // defaults.
    void detailWindowSeamAndInsertDefaults() {
        QFETCH(QString, kind);
        QFETCH(int, aplicacaoDireta);
        QFETCH(QString, padraoCodigoBarra);
        // The session lasts for both lists in this case.
        ModuleSession session(*db, kErica);
        {
            // Without the detail window the three buttons are not there, nor is the copy button.
            TF_Material list;
            // Shown so that isVisible() reflects the list's choices.
            list.show();
            for (const char *name : {"B_Novo", "B_Altera", "B_Exclui", "SpeedButton1"})
                QVERIFY2(!button(&list, name)->isVisible(), name);
            // Block and print do not depend on the detail window.
            QVERIFY(button(&list, "b_bloquear")->isVisible());
            QVERIFY(button(&list, "B_Print")->isEnabled());
        }
        FakeDetalhe *detail = nullptr;
        // The factory is called with the list being built. It parents the fake to that list on the
        // list's dataset and hands back pointers to the two flags the list writes.
        TF_Material::setDetailFactory([&](TF_Material &list) {
            detail = new FakeDetalhe(&list, list.Q_Material);
            return TF_Material::DetailWindow{detail, &detail->Tipo_Operacao, &detail->EnviaWebHooks};
        });
        TF_Material list;
        list.show();
        // By the time the list is shown, the factory has run.
        QVERIFY(detail);
        // The list keeps the window the factory returned.
        QCOMPARE(list.Detail, detail);
        QVERIFY(button(&list, "B_Novo")->isVisible());
        (kind == QLatin1String("P")   ? list.RadioButton2
         : kind == QLatin1String("S") ? list.RadioButton3
                                      : list.RadioButton1)
            ->click();

        // Read through admin before the insert. The new code is checked to be at least this value
        // rather than equal to it.
        const double next =
            db->adminValue(QStringLiteral("SELECT last_value + 1 FROM kavro_mat.sq_codigo_material")).toDouble();
        QMap<QString, QVariant> values;
        QString operacao, webhooks;
        // Runs while the detail is modal. It copies the flags and the current row's values, which
        // belong to the record being inserted.
        kernel::setModalDriver([&](QDialog *d) {
            operacao = detail->Tipo_Operacao;
            webhooks = detail->EnviaWebHooks;
            for (const char *f :
                 {"codigo_material", "tipo_material", "aplicacao_direta", "padrao_codigo_barra", "periodo_utilizacao",
                  "xyz", "permitir_alteracao_compra", "forma_compra", "minimo_participante", "estoque_minimo",
                  "custo_mercado", "durabilidade_epi", "utiliza_lote_validade", "tipo_validacao_durabilidade",
                  "lote_economico", "habilita_faturamento", "destaca_ipi_base_calculo_icms", "papel_imune"})
                values.insert(QLatin1String(f), list.Q_Material->value(QLatin1String(f)));
            Q_UNUSED(d);
            return 0;
        });
        // New opens the detail for an insert.
        list.B_Novo->click();
        QCOMPARE(operacao, QStringLiteral("I"));
        // N: webhooks are not sent while the detail is open for an insert.
        QCOMPARE(webhooks, QStringLiteral("N"));
        // The code comes from the sequence read above.
        QVERIFY(values.value("codigo_material").toDouble() >= next);
        QCOMPARE(values.value("tipo_material").toString(), kind);
        QCOMPARE(values.value("aplicacao_direta").toInt(), aplicacaoDireta);
        QCOMPARE(values.value("padrao_codigo_barra").toString(), padraoCodigoBarra);
        QCOMPARE(values.value("periodo_utilizacao").toString(), QStringLiteral("C"));
        QCOMPARE(values.value("xyz").toString(), QStringLiteral("X"));
        QCOMPARE(values.value("permitir_alteracao_compra").toString(), QStringLiteral("N"));
        QCOMPARE(values.value("forma_compra").toString(), QStringLiteral("PC"));
        QCOMPARE(values.value("minimo_participante").toInt(), 3);
        QCOMPARE(values.value("utiliza_lote_validade").toString(), QStringLiteral("N"));
        QCOMPARE(values.value("tipo_validacao_durabilidade").toString(), QStringLiteral("M"));
        QCOMPARE(values.value("lote_economico").toDouble(), 1.0);
        for (const char *zero : {"estoque_minimo", "custo_mercado", "durabilidade_epi", "habilita_faturamento",
                                 "destaca_ipi_base_calculo_icms", "papel_imune"}) {
            // These fields must hold an explicit zero, not NULL.
            QVERIFY2(!values.value(QLatin1String(zero)).isNull(), zero);
            QCOMPARE(values.value(QLatin1String(zero)).toDouble(), 0.0);
        }
        // The driver returned 0, so the insert is discarded and no edit is left open.
        QVERIFY(!list.Q_Material->isEditing());

        // Change opens the same detail with U.
        list.B_Altera->click();
        QCOMPARE(operacao, QStringLiteral("U"));

        // The module's exit frees every window, the detail window possibly before its list.
        auto *other = new TF_Material;
        // The factory ran again for the new list and now points detail at that list's window.
        QVERIFY(detail->parent() == other);
        // Deleting the child first is allowed in Qt, since a QObject leaves its parent's children
        // when destroyed. The list must then survive losing its detail before it is deleted.
        delete detail;
        delete other;
    }

    // A title click on a registry's description reads the item's copy of it: the rows and their
    // order are those of the plain statement that reads the description from the registry, read
    // by pages of five rows, also after the registries renamed their rows and back.
    void titleSortOnRegistryDescriptionsKeepsThePlainOrder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        for (const char *kind : {"M", "P"})
            for (const QString &column : registryDescriptions().keys())
                QTest::addRow("%s %s", kind, qPrintable(column)) << QString::fromLatin1(kind) << column;
    }
    // A title click on a registry's description must give the same rows, in the same order, as the
    // plain statement that reads the description from the registry. This holds paging by five, and
    // also after renames and back.
    void titleSortOnRegistryDescriptionsKeepsThePlainOrder() {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        // Test items with descriptions of their own beside the demo items (ties and Nulls among them).
        db->admin(QStringLiteral(
            "UPDATE kavro_mat.material SET codigo_identificacao = (SELECT max(codigo_identificacao)"
            " FROM kavro_mat.identificacao), id_classificacao_fiscal = (SELECT max(id_classificacao_fiscal)"
            " FROM kavro_fis.classificacao_fiscal), codigo_almoxarifado = (SELECT max(codigo_almoxarifado)"
            " FROM kavro_mat.almoxarifado) WHERE codigo_material IN (950002, 950012)"));
        // The item whose registries are renamed, of the kind shown.
        const int item = kind == QLatin1String("P") ? 950012 : 950002;
        ModuleSession session(*db, QStringLiteral("ana"));
        // The plain statement adds the registry's description as esperado and sorts by it.
        auto plainRows = [&] {
            framework::Dataset d;
            d.setPageSize(5);
            d.setKeyFields({QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO")});
            d.setSql(framework::sortStatement(QStringLiteral("SELECT X.*, %1 AS esperado FROM (%2) X")
                                                  .arg(registryDescriptions().value(column), materials::sql::kLista),
                                              QStringLiteral("esperado"), false));
            d.setParam(QStringLiteral("tipo_material"), kind);
            d.setParam(QStringLiteral("SITUACAO"), QStringLiteral("D"));
            d.open();
            return rowsWith(&d, QStringLiteral("esperado"));
        };
        TF_Material list;
        list.show();
        (kind == QLatin1String("P") ? list.RadioButton2 : list.RadioButton1)->click();
        // Pages of five rows, so the result spans several pages.
        list.Q_Material->setPageSize(5);
        auto *model = qobject_cast<framework::DatasetModel *>(list.DBGrid1->model());
        // Finds the grid column for the registry field, ignoring case.
        int section = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldNameOfColumn(c).compare(column, Qt::CaseInsensitive) == 0)
                section = c;
        // The column must be among the grid's columns.
        QVERIFY(section >= 0);
        // Clicks the title and reads the same column the plain statement sorted by.
        auto windowRows = [&] {
            Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(section);
            return rowsWith(list.Q_Material, column);
        };
        // The reference rows, read before any rename.
        const QStringList expected = plainRows();
        // More than six rows, so more than one page of five is crossed.
        QVERIFY(expected.size() > 6);
        // More than one distinct row, so the comparison is not trivial.
        QVERIFY(QSet<QString>(expected.begin(), expected.end()).size() > 1);
        QCOMPARE(windowRows(), expected);

        // Renamed by a user through the registries, the list follows at once.
        db::Connection &conn = kernel::moduleConnection();
        for (const QString &rename : registryRenames(item, true))
            conn.exec(rename);
        // The plain rows after the renames.
        const QStringList renamed = plainRows();
        // The renames must change what the plain statement returns.
        QVERIFY(renamed != expected);
        // The list reflects the renames at once.
        QCOMPARE(windowRows(), renamed);
        // Undoes the renames, which restores the expected rows.
        for (const QString &rename : registryRenames(item, false))
            conn.exec(rename);
        // Back to the original order.
        QCOMPARE(windowRows(), expected);
    }

    // Every item has its row of descriptions, equal to its registries' after the item's own
    // changes (insert, another group or warehouse, blocked, another kind) and after renames; a
    // deleted item takes it along. A rename writes no item: their row versions stay. Logins read
    // the rows and cannot write them.
    void itemsKeepTheirRegistriesDescriptions() {
        // A FULL JOIN counts an item without a row, a row without an item, and a row whose values
        // differ from those read from the registries.
        auto stale = [this] {
            return db
                ->adminValue(QStringLiteral(
                    "SELECT count(*) FROM kavro_mat.material m FULL JOIN kavro_mat.material_lista_descricao l"
                    " ON l.codigo_material = m.codigo_material"
                    " WHERE (l.tipo_material, l.situacao, l.familia, l.grupo, l.descricao_identificacao, l.codigo_ncm,"
                    " l.nome_almoxarifado) IS DISTINCT FROM (m.tipo_material, m.situacao,"
                    "(SELECT f.nome FROM kavro_mat.familia f WHERE f.codigo_familia = m.codigo_familia),"
                    "(SELECT g.nome FROM kavro_mat.grupo g WHERE g.codigo_familia = m.codigo_familia"
                    " AND g.codigo_grupo = m.codigo_grupo),"
                    "(SELECT i.descricao FROM kavro_mat.identificacao i"
                    " WHERE i.codigo_identificacao = m.codigo_identificacao),"
                    "(SELECT cf.codigo_ncm FROM kavro_fis.classificacao_fiscal cf"
                    " WHERE cf.id_classificacao_fiscal = m.id_classificacao_fiscal),"
                    "(SELECT a.nome FROM kavro_mat.almoxarifado a WHERE a.codigo_almoxarifado = "
                    "m.codigo_almoxarifado))"))
                .toInt();
        };
        // xmin changes whenever a row is written, so equal strings mean no material row was
        // rewritten.
        auto versions = [this] {
            return db->adminValue(
                QStringLiteral("SELECT string_agg(codigo_material || ':' || xmin::text, ',' ORDER BY codigo_material)"
                               " FROM kavro_mat.material"));
        };
        // Before any change the description rows agree with the registries.
        QCOMPARE(stale(), 0);
        ModuleSession session(*db, QStringLiteral("ana"));
        db::Connection &conn = kernel::moduleConnection();
        // Gives 950003 an identification and an NCM, so all five renames affect it.
        db->admin(
            QStringLiteral("UPDATE kavro_mat.material SET codigo_identificacao = (SELECT min(codigo_identificacao)"
                           " FROM kavro_mat.identificacao), id_classificacao_fiscal = (SELECT"
                           " min(id_classificacao_fiscal) FROM kavro_fis.classificacao_fiscal)"
                           " WHERE codigo_material = 950003"));
        // Row versions before the renames.
        const QString before = versions();
        // Renames every registry of 950003 through the user's connection.
        for (const QString &rename : registryRenames(950003, true))
            conn.exec(rename);
        // Every description row is updated by the renames.
        QCOMPARE(stale(), 0);
        // 950001 shares 950003's family and group, so its row shows both renamed.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT familia || '/' || grupo FROM kavro_mat.material_lista_descricao"
                                               " WHERE codigo_material = 950001")),
                 QStringLiteral("ZFAMILIA DA LISTA/ZITENS DA ERICA"));
        // The renames rewrote no material row.
        QCOMPARE(versions(), before);
        // The renames are undone.
        for (const QString &rename : registryRenames(950003, false))
            conn.exec(rename);
        // Undoing them writes no material row either.
        QCOMPARE(versions(), before);
        QCOMPARE(stale(), 0);

        // The item's own changes.
        const QString changes[] = {
            QStringLiteral("UPDATE kavro_mat.material SET codigo_grupo = 2, codigo_almoxarifado = (SELECT"
                           " max(codigo_almoxarifado) FROM kavro_mat.almoxarifado), id_classificacao_fiscal = NULL"
                           " WHERE codigo_material = 950003"),
            QStringLiteral("UPDATE kavro_mat.material SET situacao = 'B' WHERE codigo_material = 950004"),
            QStringLiteral("UPDATE kavro_mat.material SET tipo_material = 'S' WHERE codigo_material = 950007"),
            QStringLiteral("INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia,"
                           " codigo_grupo, codigo_unidade_medida, codigo_almoxarifado) VALUES"
                           " (950099, 'ITEM NOVO', 'M', 950, 2, 'UN', 1)"),
        };
        // Each statement changes the item in its own way, and the rows are checked after each one.
        for (const QString &change : changes) {
            db->admin(change);
            // The statement doubles as the failure message.
            QVERIFY2(stale() == 0, qPrintable(change));
        }
        // A deleted item takes its description row along.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.material WHERE codigo_material = 950099"));
        QCOMPARE(stale(), 0);
        // Puts back the group, warehouse, identification, situation and kind changed above.
        db->admin(QStringLiteral("UPDATE kavro_mat.material SET codigo_grupo = 1, codigo_almoxarifado = 1,"
                                 " codigo_identificacao = NULL WHERE codigo_material = 950003;"
                                 "UPDATE kavro_mat.material SET situacao = 'D' WHERE codigo_material = 950004;"
                                 "UPDATE kavro_mat.material SET tipo_material = 'M' WHERE codigo_material = 950007"));
        QCOMPARE(stale(), 0);

        // Read by the logins, written by the database alone.
        QVERIFY(
            conn.exec(QStringLiteral("SELECT count(*) FROM kavro_mat.material_lista_descricao")).value(0, 0).toInt() >
            0);
        // An update, a delete and a call to the row function must all be refused to the login.
        for (const QString &write :
             {QStringLiteral(
                  "UPDATE kavro_mat.material_lista_descricao SET familia = 'X' WHERE codigo_material = 950001"),
              QStringLiteral("DELETE FROM kavro_mat.material_lista_descricao WHERE codigo_material = 950001"),
              QStringLiteral("SELECT kavro_mat.material_lista_descricao_item()")}) {
            // Refusal is seen as a db::Error thrown by exec().
            bool refused = false;
            try {
                conn.exec(write);
            } catch (const db::Error &) {
                refused = true;
            }
            QVERIFY2(refused, qPrintable(write));
        }
        // The refused writes left the rows consistent.
        QCOMPARE(stale(), 0);
    }

    // A user has an item open while another renames its family, group and warehouse: the item
    // was not written by the renames, so the first user's save goes through.
    void renamesLeaveAnOpenItemSaveable() {
        // Webhooks are turned off for this save.
        withoutWebhooks(*db);
        // The session's default user opens the window.
        ModuleSession session(*db);
        // Copies an existing material into a temporary table to get every column, changes the copy
        // into a new item, inserts it, and adds its unit conversion.
        db->admin(QStringLiteral(
            "CREATE TEMP TABLE copia AS SELECT * FROM kavro_mat.material"
            " WHERE codigo_material = (SELECT min(codigo_material) FROM kavro_mat.material WHERE tipo_material = 'M');"
            "UPDATE copia SET codigo_material = 951001, nome = 'ROLAMENTO ABERTO', tipo_material = 'M',"
            " codigo_familia = 5, codigo_grupo = 1, codigo_unidade_medida = 'UN', codigo_almoxarifado = 5,"
            " peso_bruto = 1, peso_liquido = 1, situacao = 'D', habilita_faturamento = 0,"
            " id_tipo_item_efd = (SELECT id_tipo_item_efd FROM kavro_fis.tipo_item_efd WHERE codigo_tipo_efd = '07'),"
            " id_classificacao_fiscal = NULL, classificacao_fiscal = NULL, id_layout_exp = NULL,"
            " tipo_devolucao_default = NULL, codigo_produto_anp = NULL, papel_imune = 0,"
            " sequencial_grupo_icms = NULL, id_grupo_picking = NULL, id_codigo_atividade = NULL;"
            "INSERT INTO kavro_mat.material SELECT * FROM copia;"
            "DROP TABLE copia;"
            "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao,"
            " unidade_default) VALUES (951001, 'UN', 1, 1);"));
        // Its family, group and warehouse (it has no identification nor NCM).
        auto renames = [](bool forth) {
            // Entries 0, 1 and 3 of registryRenames are family, group and warehouse.
            const QStringList all = registryRenames(951001, forth);
            return QStringList{all[0], all[1], all[3]};
        };
        // Opens the material window on the item.
        MaterialWindow t;
        QStringList refusals;
        // Runs while the item is open: renames its registries, types a new name, answers the
        // window's questions and saves.
        t.altera(951001, [&](QDialog *d) {
            for (const QString &rename : renames(true))
                db->admin(rename);
            type(d, QStringLiteral("DBEditDesc"), QStringLiteral("ROLAMENTO SALVO APOS RENOMEAR"));
            kernel::Messages::clearHistory();
            answer({});
            click(d, QStringLiteral("B_Grava"));
            refusals = messages();
        });
        // Undoes the renames after the window closes.
        for (const QString &rename : renames(false))
            db->admin(rename);
        // The save met no refusals.
        QCOMPARE(refusals, QStringList());
        // The new name reached the database.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT nome FROM kavro_mat.material WHERE codigo_material = 951001")),
                 QStringLiteral("ROLAMENTO SALVO APOS RENOMEAR"));
        // Rows keyed by the item are removed before the item itself.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.estoque WHERE codigo_material = 951001;"
                                 "DELETE FROM kavro_mat.conversao_unidade WHERE codigo_material = 951001;"
                                 "DELETE FROM kavro_mat.material WHERE codigo_material = 951001"));
    }
};

// Creates the application and runs the private slots, calling init() and cleanup() around each
// one.
QTEST_MAIN(TestMaterialList)
#include "test_material_list.moc"
