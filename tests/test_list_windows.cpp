// What list windows declare: the filter bar above the grid bound to the statement's parameters,
// inactive rows drawn in red, and the block dialog with its reason lookup and history row, driven
// through the warehouse list and the storage addresses' block declaration.
#include "framework/block_dialog.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/entry_grid.h"
#include "framework/filter_bar.h"
#include "framework/lookup.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/almoxarifado.h"
#include "registries/almoxarifado_tables.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace framework;

namespace {

// The storage addresses' block and unblock, as the warehouse window declares it.
using registries::bloqueioEndereco;

QStringList column(Dataset *q, int index) {
    q->fetchAll();
    QStringList out;
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->rowValue(r, index).toString();
    return out;
}

QStringList codes(Dataset *q) {
    return column(q, q->findField(QStringLiteral("CODIGO_ALMOXARIFADO"))->index());
}

} // namespace

class TestListWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("list_windows")); }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // On show the company drop-down lists "<Todas>" and the user's companies and the list opens
    // with the active warehouses; a choice in either filter reads the list again with both values,
    // which stay parameters of the unchanged statement. Inactive rows are red, the others black.
    void filterBarAndInactiveRows() {
        ModuleSession session(*db, QStringLiteral("carla"));
        registries::TF_Almoxarifado list;
        list.show();
        auto *empresa = child<QComboBox>(&list, "Combo_Empresa");
        QStringList empresas;
        for (int i = 0; i < empresa->count(); ++i)
            empresas << empresa->itemText(i);
        QCOMPARE(empresas,
                 QStringList({QStringLiteral("<Todas>"), QStringLiteral("( 01) Frigorífico Vale do Taquari Ltda"),
                              QStringLiteral("( 02) Cerealista Planalto Comércio de Grãos S.A."),
                              QStringLiteral("( 04) Taquari Rações e Nutrição Animal Ltda")}));
        const QString sql = list.Q_Almoxarifado->sql();
        QCOMPARE(codes(list.Q_Almoxarifado).join(u','), QStringLiteral("1,2,3,4,5,6,7,9,10"));

        empresa->setCurrentIndex(2);
        Q_EMIT empresa->activated(2);
        QCOMPARE(codes(list.Q_Almoxarifado).join(u','), QStringLiteral("9,10"));
        child<QRadioButton>(&list, "rdgAtivo1")->click();
        QCOMPARE(codes(list.Q_Almoxarifado), QStringList());
        empresa->setCurrentIndex(0);
        Q_EMIT empresa->activated(0);
        QCOMPARE(codes(list.Q_Almoxarifado).join(u','), QStringLiteral("8"));
        QCOMPARE(list.Q_Almoxarifado->sql(), sql);

        auto *model = list.DBGrid1->model();
        QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        child<QRadioButton>(&list, "rdgAtivo0")->click();
        QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(list.Filtros->value(QStringLiteral("ativo")).toInt(), 1);
    }

    // "&OK" refuses a missing reason, a missing note and a reason of the other action (or an
    // inactive one) with their messages, writes nothing and stays open.
    void blockDialogRefusals_data() {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("message");
        QTest::newRow("no reason") << 0 << "Nota"
                                   << "O Campo Motivo deve ser informado. Por favor verifique.";
        QTest::newRow("no note") << 1 << "   "
                                 << "O Campo Observação deve ser informado. Por favor verifique.";
        QTest::newRow("unblock reason") << 4 << "Nota"
                                        << "Motivo inválido ou não cadastrado.";
        QTest::newRow("inactive reason") << 6 << "Nota"
                                         << "Motivo inválido ou não cadastrado.";
    }
    void blockDialogRefusals() {
        QFETCH(int, motivo);
        QFETCH(QString, nota);
        QFETCH(QString, message);
        ModuleSession session(*db);
        const QString antes =
            db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_endereco"));
        BlockDialog dialog(nullptr, bloqueioEndereco());
        dialog.tipoMotivo = QStringLiteral("B");
        dialog.chave = 1;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Informe o Motivo do Bloqueio"));
        child<QSpinBox>(&dialog, "Edt_Motivo")->setValue(motivo);
        child<QPlainTextEdit>(&dialog, "Memo_Observacao")->setPlainText(nota);
        kernel::Messages::clearHistory();
        button(&dialog, "B_OK")->click();
        QCOMPARE(messages(), QStringList(message));
        QVERIFY(dialog.isVisible());
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_endereco")), antes);
    }

    // The reason lookup offers the active reasons of the action; "&OK" writes the history row with
    // the reason, the action, the user and the note, which blocks the address; a history write the
    // database refuses is shown as a warning and the dialog stays open.
    void blockDialogWritesTheHistoryRow() {
        ModuleSession session(*db);
        BlockDialog dialog(nullptr, bloqueioEndereco());
        dialog.tipoMotivo = QStringLiteral("D");
        dialog.chave = 7; // blocked in the demo data
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Informe o Motivo do Desbloqueio"));
        QStringList offered, titles;
        kernel::setModalDriver([&](QDialog *d) {
            auto *lookup = qobject_cast<TF_PesquisaGlobal5 *>(d);
            if (!lookup)
                return int(QDialog::Rejected);
            d->show();
            offered = column(lookup->Query, 0);
            titles << lookup->Model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()
                   << lookup->Model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
            lookup->Query->locate(QStringLiteral("Código"), 5);
            lookup->B_OK->click();
            return int(QDialog::Accepted);
        });
        button(&dialog, "Btn_Motivo")->click();
        QCOMPARE(offered, QStringList({QStringLiteral("4"), QStringLiteral("5")}));
        QCOMPARE(titles, QStringList({QStringLiteral("Código"), QStringLiteral("Motivo")}));
        QCOMPARE(dialog.txtMotivo->text(), QStringLiteral("LIBERADO PELA QUALIDADE"));

        // Refused by the database: shown, nothing written, still open.
        db->admin(QStringLiteral("CREATE FUNCTION public.recusa_teste() RETURNS trigger LANGUAGE plpgsql AS $$"
                                 " BEGIN RAISE EXCEPTION 'Endereço em inventário.'; END $$;"
                                 "CREATE TRIGGER recusa_teste BEFORE INSERT ON kavro_mat.historico_bloqueio_endereco"
                                 " FOR EACH ROW EXECUTE FUNCTION public.recusa_teste()"));
        dialog.memoObservacao->setPlainText(QStringLiteral("Piso liberado."));
        kernel::Messages::clearHistory();
        button(&dialog, "B_OK")->click();
        db->admin(QStringLiteral("DROP TRIGGER recusa_teste ON kavro_mat.historico_bloqueio_endereco;"
                                 "DROP FUNCTION public.recusa_teste()"));
        QCOMPARE(kernel::Messages::history().size(), 1);
        QCOMPARE(kernel::Messages::history().first().text, QStringLiteral("Endereço em inventário."));
        QCOMPARE(kernel::Messages::history().first().caption, QStringLiteral(".:: Advertência ::."));
        QVERIFY(dialog.isVisible());

        button(&dialog, "B_OK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(db->adminValue(QStringLiteral(
                     "SELECT id_motivo_bloqueio_endereco || '/' || tipo || '/' || usuario || '/' || observacao"
                     "  FROM kavro_mat.historico_bloqueio_endereco WHERE id_endereco_almoxarifado = 7"
                     " ORDER BY id_historico_bloqueio_endereco DESC LIMIT 1")),
                 QStringLiteral("5/D/ana/Piso liberado."));
        QCOMPARE(db->adminValue(QStringLiteral(
                     "SELECT situacao FROM kavro_mat.endereco_almoxarifado WHERE id_endereco_almoxarifado = 7")),
                 QStringLiteral("D"));
    }

    // The history row is the database's to refuse: a login that may not change records, or may not
    // use the warehouse's company, gets the refusal and nothing is written.
    void blockNeedsTheRightToChangeTheWarehouse_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("looks only") << "bruno"
                                    << "não tem permissão para alterar registros";
        QTest::newRow("another company") << "diego"
                                         << "A empresa do almoxarifado não é permitida";
    }
    void blockNeedsTheRightToChangeTheWarehouse() {
        QFETCH(QString, user);
        QFETCH(QString, refusal);
        ModuleSession session(*db, user);
        const QString antes =
            db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_endereco"));
        BlockDialog dialog(nullptr, bloqueioEndereco());
        dialog.tipoMotivo = QStringLiteral("B");
        dialog.chave = 1;
        dialog.show();
        dialog.edtMotivo->setValue(1);
        dialog.memoObservacao->setPlainText(QStringLiteral("Nota"));
        kernel::Messages::clearHistory();
        button(&dialog, "B_OK")->click();
        QVERIFY2(lastMessage().contains(refusal), qPrintable(lastMessage()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_endereco")), antes);
    }
};

QTEST_MAIN(TestListWindows)
#include "test_list_windows.moc"
