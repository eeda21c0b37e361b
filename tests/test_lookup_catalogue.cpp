// The shared lookups as a window uses them: the third dialog from the catalogue, statement values
// from a function or a constant bound in every search, titles of one use, the window's program tag
// in the dialog's statement, and the exit check that tells an unknown code from an inactive one.
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/lookup.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace framework;

namespace {

const QString kRecord = QStringLiteral("SELECT 1 AS id, NULL::integer AS codigo_camara, NULL::varchar(60) AS camara,"
                                       " NULL::integer AS id_camara");

QStringList codes(Dataset *q) {
    q->fetchAll();
    QStringList out;
    const int codigo = q->field(QStringLiteral("Código")).index();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->rowValue(r, codigo).toString();
    return out;
}

} // namespace

class TestLookupCatalogue : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("lookup_catalogue")); }
    void cleanupTestCase() { db.reset(); }
    void init() { kernel::Messages::clearHistory(); }
    void cleanup() { kernel::setModalDriver({}); }

    // The chamber lookup opens the third dialog over the active chambers. This use narrows it with a
    // value of the window (a function, read when the dialog opens) and a constant, shows the
    // description as "Câmara", and carries the window's tag; a search keeps the values bound and,
    // finding one row, chooses it.
    void fifthDialogWithValuesTitlesAndTag() {
        ModuleSession session(*db);
        Dataset record;
        record.setSql(kRecord);
        record.open();
        QWidget window;
        setProgramTag(&window, QStringLiteral("/*PRG# 1467*/"));
        QLineEdit edit(&window);
        int minimo = 1;
        Lookup l = lookups::camara();
        l.select += QStringLiteral(" AND numero_camara >= :minimo AND descricao <> :fora");
        l.bind({QStringLiteral("minimo"), [&minimo](const Dataset &) { return QVariant(minimo); }})
            .bind(LookupParam::constant(QStringLiteral("fora"), QStringLiteral("TUNEL DE CONGELAMENTO")))
            .retitle(QStringLiteral("Descrição"), QStringLiteral("Câmara"));

        QStringList offered, statements, titles;
        kernel::setModalDriver([&](QDialog *d) {
            auto *dialog = qobject_cast<TF_PesquisaGlobal5 *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            d->show();
            offered << codes(dialog->Query).join(u',');
            statements << dialog->Query->sql();
            titles << dialog->Model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
            // Search the description for "CAMARA": with the values still bound, one row is left.
            dialog->Edit_Pesquisa->setText(QStringLiteral("camara"));
            dialog->B_Pesquisa->click();
            return dialog->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        const QVariant chosen = runLookup(l, record, &edit);
        QCOMPARE(offered, QStringList(QStringLiteral("1,2")));
        QVERIFY2(statements.value(0).contains(QLatin1String("SELECT /*PRG# 1467*/ codigo_camara")),
                 qPrintable(statements.value(0)));
        QCOMPARE(titles, QStringList(QStringLiteral("Câmara")));
        QCOMPARE(chosen, QVariant()); // two chambers match "CAMARA": nothing chosen yet

        minimo = 2;
        offered.clear();
        const QVariant second = runLookup(l, record, &edit);
        QCOMPARE(offered, QStringList(QStringLiteral("2")));
        QCOMPARE(second.toInt(), 2);
    }

    // Leaving the code: a chamber fills its description and key; an unknown and an inactive one
    // are refused each with its own message, and the code and what it filled are emptied.
    void exitCheckTellsUnknownFromInactive_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("camara");
        QTest::newRow("active") << 2 << ""
                                << "CAMARA 02 - CONGELADOS -18 C";
        QTest::newRow("inactive") << 4 << "Câmara inativa!"
                                  << "";
        QTest::newRow("unknown") << 99 << "Câmara não cadastrada!"
                                 << "";
    }
    void exitCheckTellsUnknownFromInactive() {
        QFETCH(int, codigo);
        QFETCH(QString, message);
        QFETCH(QString, camara);
        ModuleSession session(*db);
        Dataset record;
        record.setSql(kRecord);
        record.open();
        record.edit();
        record.setValue(QStringLiteral("CAMARA"), QStringLiteral("ANTERIOR"));
        record.setValue(QStringLiteral("ID_CAMARA"), 1);
        record.setValue(QStringLiteral("CODIGO_CAMARA"), codigo);
        bool stopped = true;
        kernel::guarded([&] {
            runCheck(lookups::camara(), record, QStringLiteral("CODIGO_CAMARA"),
                     {QStringLiteral("CAMARA"), QStringLiteral("ID_CAMARA")});
            stopped = false;
        });
        QCOMPARE(messages(kernel::MsgIcon::Warning), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(stopped, !message.isEmpty());
        QCOMPARE(record.value(QStringLiteral("CAMARA")).toString(), camara);
        QCOMPARE(record.value(QStringLiteral("ID_CAMARA")).toInt(), message.isEmpty() ? codigo : 0);
        QCOMPARE(record.value(QStringLiteral("CODIGO_CAMARA")).isNull(), !message.isEmpty());
    }
};

QTEST_MAIN(TestLookupCatalogue)
#include "test_lookup_catalogue.moc"
