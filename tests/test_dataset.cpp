// The dataset against a real server: lazy pages read by key, cached updates through the update
// statements, reverting, and locating.
#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/dataset_model.h"
#include "framework/dataset_order.h"
#include "framework/page_statement.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/services.h"
#include "support/testdb.h"

#include <QSet>
#include <QTableView>
#include <QtTest>

using namespace testing;
using framework::Dataset;

// Qt Test runs the private slots in declaration order, so later cases see what earlier ones leave
// in the database. Every case shares the one test database and session that initTestCase builds.
class TestDataset : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // This is created from *db after the paging schema exists. cleanupTestCase resets it before
    // db, so it never outlives the database it was built over.
    std::unique_ptr<ModuleSession> session;

    // The named parameters bind to the fields of the same name. The OLD_ form carries the value
    // the row had when read, so the update and delete statements still find a row whose key was
    // edited.
    void prepare(Dataset &q) {
        q.setSql(QStringLiteral("SELECT codigo_marca, descricao FROM kavro_mat.marca ORDER BY codigo_marca"));
        q.setUpdateSql(
            QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (:CODIGO_MARCA, :DESCRICAO)"),
            QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = :CODIGO_MARCA, descricao = :DESCRICAO WHERE "
                           "codigo_marca = :OLD_CODIGO_MARCA"),
            QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca = :OLD_CODIGO_MARCA"));
    }
    // The where text is appended unquoted, and "true" counts every row. The result comes back as
    // text, so callers compare it against strings such as "0" and "2".
    QString count(const QString &where = QStringLiteral("true")) {
        return db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.marca WHERE ") + where);
    }

private Q_SLOTS:
    // The table gets 83 rows. grupo cycles through 0..2, nome is Null whenever g is a multiple of
    // 5 (16 rows), quando takes six values a microsecond apart, and valor holds four long-fraction
    // values. The grant lets the session's role read the new schema.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("dataset"));
        // Ties, Nulls, microseconds and long numerics over a few pages; rows 1..30 pair up identical
        // (grupo, nome) twins.
        db->admin(QStringLiteral(
            "CREATE SCHEMA paging; GRANT USAGE ON SCHEMA paging TO kavro_user;"
            "CREATE TABLE paging.t (id integer PRIMARY KEY, grupo integer, nome text, quando timestamp, valor numeric);"
            "INSERT INTO paging.t SELECT g, g % 3, CASE WHEN g % 5 = 0 THEN NULL ELSE 'n' || (g % 4) END,"
            " timestamp '2020-01-01 10:00' + (g % 6) * interval '1 microsecond',"
            " 0.1000000000000000000001 * (g % 4) FROM generate_series(1, 83) g;"
            "GRANT SELECT ON ALL TABLES IN SCHEMA paging TO kavro_user"));
        // The session is built only after the schema and grants exist.
        session = std::make_unique<ModuleSession>(*db);
    }
    // Reverse order of creation: the session goes first, then the database it depends on.
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }

    // A million-row statement shows that open reads one page, and that only the calls that need
    // rows read further.
    void readsPagesLazily() {
        Dataset q;
        q.setSql(
            QStringLiteral("SELECT g AS codigo, 'Item ' || g AS nome FROM generate_series(1, 1000000) g ORDER BY g"));
        // The page size is set before open, so the first read is limited to 100 rows.
        q.setPageSize(100);
        // The model is attached before open, so it follows the dataset from its first read.
        framework::DatasetModel model(&q);
        q.open();
        // Only the first page is in memory: 100 of the million rows.
        QCOMPARE(q.recordCount(), 100);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        // Each fetchMore through the model adds one page of 100 rows. Row 199 holds g = 200
        // because generate_series starts at 1.
        QCOMPARE(model.rowCount(), 200);
        QCOMPARE(q.rowValue(199, 0).toInt(), 200);
        QVERIFY(q.locate(QStringLiteral("CODIGO"), 450)); // reads on until found
        QCOMPARE(q.value(QStringLiteral("nome")).toString(), QStringLiteral("Item 450"));
        // The search stopped once row 450 was found, well short of the million rows, without
        // reading everything.
        QVERIFY(q.recordCount() < 1000);
        // An exact page boundary ends cleanly.
        Dataset small;
        // With 10 rows and pages of 5, open reads rows 1..5. The first fetchMore reads 6..10 and
        // reports true. The second finds nothing, reports false and marks the dataset fully
        // fetched.
        small.setPageSize(5);
        small.setSql(QStringLiteral("SELECT g FROM generate_series(1, 10) g ORDER BY g"));
        small.open();
        QVERIFY(small.fetchMore());
        QVERIFY(!small.fetchMore());
        QCOMPARE(small.recordCount(), 10);
        QVERIFY(small.allFetched());
    }

    // Three cached changes: insert 500, rename 1 to 501, and delete 2. None reaches the server
    // until applyUpdates, and all three go through the update statements set by prepare.
    void cachedUpdatesApplyInOrder() {
        Dataset q;
        prepare(q);
        q.open();
        // Recorded to show that one insert and one delete leave the count unchanged.
        const int before = q.recordCount();
        q.append();
        q.setValue(QStringLiteral("codigo_marca"), 500);
        q.setValue(QStringLiteral("descricao"), QStringLiteral("NOVA"));
        q.post();
        QVERIFY(q.locate(QStringLiteral("codigo_marca"), 1));
        q.edit();
        // Changing the key itself shows the UPDATE matching on the value read, not the new one.
        q.setValue(QStringLiteral("codigo_marca"), 501); // the key itself changes: OLD_ finds the row
        q.post();
        QVERIFY(q.locate(QStringLiteral("codigo_marca"), 2));
        q.deleteRecord();
        // That is before + 1 (the insert) − 1 (the delete). The rename does not change the count.
        QCOMPARE(q.recordCount(), before);
        QVERIFY(q.updatesPending());
        // The insert is still only cached, so the server has no row 500.
        QCOMPARE(count(QStringLiteral("codigo_marca = 500")), QStringLiteral("0")); // nothing sent yet
        db::Connection &conn = q.connection();
        // The transaction is begun on the dataset's own connection, so all the applied statements
        // commit or roll back together.
        conn.begin();
        q.applyUpdates();
        conn.commit();
        // Called after the server commit. It discards the cached change log, so updatesPending
        // turns false.
        q.commitUpdates();
        QVERIFY(!q.updatesPending());
        QCOMPARE(count(QStringLiteral("codigo_marca IN (500, 501)")), QStringLiteral("2"));
        QCOMPARE(count(QStringLiteral("codigo_marca IN (1, 2)")), QStringLiteral("0"));
        // Restores rows 1 and 2 and removes 500 and 501, so later cases find the fixture as it
        // was.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca IN (500, 501);"
                                 "INSERT INTO kavro_mat.marca VALUES (1, '3M'), (2, 'TRAMONTINA')"));
    }

    // An edit, a delete and an insert are all cached. cancelUpdates must undo every one of them,
    // each kind in its own way.
    void cancelUpdatesRestoresEverything() {
        Dataset q;
        prepare(q);
        q.open();
        // Open stands on the first row, so this is the unedited description.
        const QString first = q.value(QStringLiteral("descricao")).toString();
        q.edit();
        q.setValue(QStringLiteral("descricao"), QStringLiteral("MUDADA"));
        q.post();
        q.next();
        const QVariant second = q.value(QStringLiteral("codigo_marca"));
        q.deleteRecord();
        q.append();
        q.setValue(QStringLiteral("codigo_marca"), 900);
        q.post();
        q.cancelUpdates();
        QVERIFY(!q.updatesPending());
        q.first();
        QCOMPARE(q.value(QStringLiteral("descricao")).toString(), first);
        QVERIFY(q.locate(QStringLiteral("codigo_marca"), second));
        QVERIFY(!q.locate(QStringLiteral("codigo_marca"), 900));
    }

    // Cancelling a new record that a grid shows: the grid follows the row's removal and moves its
    // current row, which must not post the record being cancelled (its checks refused it twice, and
    // ran over an emptied edit buffer).
    void cancellingANewRowUnderAGridPostsNothing() {
        Dataset q;
        prepare(q);
        q.open();
        QWidget window;
        // The grid shows one column and follows q's rows and current record.
        QTableView *grid = framework::datasetGrid(&window, QStringLiteral("DBGrid1"), &q,
                                                  {{QStringLiteral("CODIGO_MARCA"), QStringLiteral("Código")}});
        QVERIFY(grid);
        int posts = 0;
        // Counts every post attempt. The cancel path must not reach it even once.
        q.beforePost = [&posts](Dataset &) { ++posts; };
        const int rows = q.recordCount();
        q.first();
        const QVariant first = q.value(QStringLiteral("codigo_marca"));
        // The new record sits at the current position, row 0, because first() was called just
        // before.
        q.insert();
        grid->setCurrentIndex(grid->model()->index(0, 0)); // the grid stands on the new row
        q.setValue(QStringLiteral("descricao"), QStringLiteral("NOVA"));
        // Cancelling removes the inserted row. The grid then moves its current row, which must
        // leave the record unposted.
        q.cancel();
        QCOMPARE(posts, 0);
        QCOMPARE(q.recordCount(), rows);
        // Back on row 0, holding the record that was first before the insert.
        QCOMPARE(q.currentRow(), 0);
        QCOMPARE(q.value(QStringLiteral("codigo_marca")), first);
        QVERIFY(!q.isEditing());
        QVERIFY(!q.updatesPending());
    }

    // Edits the first row (code 1). The admin connection then changes that row's key and commits,
    // so the cached update's WHERE on the old code matches nothing.
    void modifyOfAVanishedRowFails() {
        Dataset q;
        prepare(q);
        q.open();
        q.edit();
        q.setValue(QStringLiteral("descricao"), QStringLiteral("X"));
        q.post();
        db->admin(QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = 77 WHERE codigo_marca = 1"));
        // A modify that touches no row must surface as a UserError rather than pass silently.
        QVERIFY_THROWS_EXCEPTION(kernel::UserError, q.applyUpdates());
        // Puts the key back, so later cases find code 1 again.
        db->admin(QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = 1 WHERE codigo_marca = 77"));
    }

    // Each row gives a field, the text typed into it, and whether the text must be accepted.
    void typedValuesAreChecked_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("integer") << "codigo_marca"
                                 << "12" << true;
        QTest::newRow("letters in a number") << "codigo_marca"
                                             << "12a" << false;
        // A comma fraction is refused for an integer field.
        QTest::newRow("fraction in an integer") << "codigo_marca"
                                                << "1,5" << false;
        // Eleven digits exceed 2147483647, the largest 32-bit signed integer.
        QTest::newRow("too big for an integer") << "codigo_marca"
                                                << "99999999999" << false;
        QTest::newRow("text within length") << "descricao" << QString(60, u'x') << true;
        // 60 characters are accepted and 61 refused, which puts descricao's limit at exactly 60.
        QTest::newRow("text over length") << "descricao" << QString(61, u'x') << false;
    }
    // Each row edits a freshly opened dataset. cancel discards whatever text was accepted, so no
    // row touches the server.
    void typedValuesAreChecked() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Dataset q;
        prepare(q);
        q.open();
        q.edit();
        // Only a UserError clears this. Any other exception propagates and fails the row.
        bool ok = true;
        try {
            q.field(field).setText(text);
        } catch (const kernel::UserError &) {
            ok = false;
        }
        QCOMPARE(ok, accepted);
        q.cancel();
    }

    // Shows the display and input conventions: dot for thousands, comma for decimals, and
    // dd/MM/yyyy dates.
    void datesAndNumbers() {
        Dataset q;
        // A single computed row with no table. Editing and cancelling work without update
        // statements, because nothing is applied.
        q.setSql(QStringLiteral("SELECT current_date AS dia, 1234.5::numeric(12,3) AS peso"));
        q.open();
        q.setDisplayFormat(QStringLiteral("peso"), QStringLiteral(",0.000"));
        // With ",0.000", 1234.5 shows three decimals and a grouping dot: "1.234,500".
        QCOMPARE(q.field(QStringLiteral("peso")).displayText(), QStringLiteral("1.234,500"));
        q.edit();
        q.field(QStringLiteral("dia")).setText(QStringLiteral("29/02/2024"));
        // 2024 is a leap year, so 29 February is accepted.
        QCOMPARE(q.value(QStringLiteral("dia")).toDate(), QDate(2024, 2, 29));
        QVERIFY_THROWS_EXCEPTION(kernel::UserError,
                                 q.field(QStringLiteral("dia")).setText(QStringLiteral("31/02/2024")));
        // "1.234,75" is read with a dot as the grouping mark and a comma as the decimal mark,
        // giving 1234.75.
        q.field(QStringLiteral("peso")).setText(QStringLiteral("1.234,75"));
        QCOMPARE(q.value(QStringLiteral("peso")).toDouble(), 1234.75);
        q.cancel();
    }
    // Pages are read by key: ties in the sort, Nulls, both directions, timestamps a microsecond
    // apart, long numerics and rows identical in every column are each read exactly once.
    void pagesNeitherRepeatNorDropRows_data() {
        // keys names the key fields for reading by key. "ID" in upper case against column id shows
        // key names matched regardless of case.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("ties, keyed") << "SELECT id, grupo FROM paging.t\n/* Clausula ORDER BY */\nORDER BY grupo"
                                     << QStringList{QStringLiteral("ID")};
        QTest::newRow("ties, descending")
            << "SELECT id, grupo, nome FROM paging.t ORDER BY grupo DESC, nome" << QStringList{QStringLiteral("id")};
        QTest::newRow("nulls last")
            << "SELECT * FROM (SELECT id, nome FROM paging.t) X ORDER BY \"nome\" ASC /* ORDER ASC */"
            << QStringList{QStringLiteral("id")};
        QTest::newRow("nulls first") << "SELECT id, nome FROM paging.t ORDER BY nome DESC"
                                     << QStringList{QStringLiteral("id")};
        // Here "t.grupo" is a qualified name and "3" is a position (nome). This mixes an ascending
        // item with a descending one that has explicit NULLS LAST.
        QTest::newRow("mixed directions, nulls")
            << "SELECT id, grupo, nome FROM paging.t t ORDER BY t.grupo, 3 DESC NULLS LAST"
            << QStringList{QStringLiteral("id")};
        QTest::newRow("microseconds") << "SELECT id, quando FROM paging.t ORDER BY quando"
                                      << QStringList{QStringLiteral("id")};
        QTest::newRow("numeric digits") << "SELECT id, valor FROM paging.t ORDER BY valor DESC"
                                        << QStringList{QStringLiteral("id")};
        // Neither a key nor an ordering is given, so row order is undefined. The check compares
        // rows only as a multiset.
        QTest::newRow("no key, no order") << "SELECT id, grupo FROM paging.t" << QStringList{};
        QTest::newRow("identical rows, no key") << "SELECT grupo, nome FROM paging.t ORDER BY grupo" << QStringList{};
        // The ORDER BY item is an expression, not a result column. The dataset warns and reads the
        // whole result at once instead of by key.
        QTest::newRow("expression: read at once")
            << "SELECT id, grupo FROM paging.t ORDER BY grupo % 2, id" << QStringList{};
    }
    // With pages of 7, the 83 rows take 12 reads (11 full pages and one of 6). Every page boundary
    // is a chance to repeat or drop a row.
    void pagesNeitherRepeatNorDropRows() {
        QFETCH(QString, sql);
        QFETCH(QStringList, keys);
        // ignoreMessage also makes the test fail if this warning is never emitted, so the
        // expression case must warn.
        if (sql.contains(QLatin1String("%")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a column of the result")));
        Dataset q;
        q.setPageSize(7);
        q.setKeyFields(keys);
        q.setSql(sql);
        q.open();
        q.fetchAll();
        // What the server returns for the whole statement, as a multiset of rows.
        db::Connection &conn = kernel::moduleConnection();
        // The whole statement is run once directly. The result is the reference the paged read
        // must match.
        const db::Result all = conn.exec(sql);
        // Nulls render as "<null>", so they stay distinct from empty text.
        auto rowText = [](const QVariantList &values) {
            QStringList parts;
            for (const QVariant &v : values)
                parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            return parts.join(u'|');
        };
        QStringList expected, read;
        for (int r = 0; r < all.rows(); ++r) {
            QVariantList values;
            for (int c = 0; c < all.columns(); ++c)
                values << all.value(r, c);
            expected << rowText(values);
        }
        for (int r = 0; r < q.recordCount(); ++r) {
            QVariantList values;
            for (int c = 0; c < q.fieldCount(); ++c)
                values << q.rowValue(r, c);
            read << rowText(values);
        }
        // Comparing sizes before the sorted lists catches a repeat paired with a drop, which could
        // otherwise cancel out in a count.
        QCOMPARE(read.size(), expected.size());
        read.sort();
        expected.sort();
        QCOMPARE(read, expected);
        // Only the expression ordering falls back to a single read; every other row reads by key.
        QCOMPARE(q.readsByKey(), !sql.contains(QLatin1String("%")));
    }

    // Other sessions write between pages: rows inserted before the position read and rows deleted
    // after it neither repeat a row already shown nor hide one that stayed.
    void writesBetweenPages() {
        // The sort is by grupo with id as key. Of the 83 rows, 27 have grupo 0 (g = 3, 6, …, 81),
        // so the first two pages of 10 hold only grupo 0 rows.
        Dataset q;
        q.setPageSize(10);
        q.setKeyFields({QStringLiteral("id")});
        q.setSql(QStringLiteral("SELECT id, grupo FROM paging.t ORDER BY grupo"));
        q.open();
        QVERIFY(q.fetchMore());
        QSet<int> shown;
        for (int r = 0; r < q.recordCount(); ++r)
            shown.insert(q.rowValue(r, 0).toInt());
        // By the trace above this is 0. The delete below then removes five rows of a higher grupo,
        // none of them read yet.
        const int lastGrupo = q.rowValue(q.recordCount() - 1, 1).toInt();
        // The 30 inserted rows take ids above 5000 and grupo 0. The checks keep them apart from
        // the rows that stayed.
        db->admin(QStringLiteral("INSERT INTO paging.t (id, grupo) SELECT 5000 + g, 0 FROM generate_series(1, 30) g;"
                                 "DELETE FROM paging.t WHERE id IN (SELECT id FROM paging.t WHERE grupo > %1 "
                                 "ORDER BY id LIMIT 5)")
                      .arg(lastGrupo));
        q.fetchAll();
        QList<int> ids;
        for (int r = 0; r < q.recordCount(); ++r)
            ids << q.rowValue(r, 0).toInt();
        // Any row read twice would make the set smaller than the list.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size()); // no row twice
        const QString stayed = db->adminValue(QStringLiteral("SELECT count(*) FROM paging.t WHERE id < 5000"));
        int original = 0;
        for (int id : ids)
            original += id < 5000 ? 1 : 0;
        // With 83 rows and 5 deleted, this expects all 78 remaining original rows to be read.
        QCOMPARE(QString::number(original), stayed); // every row that stayed was read
        // Removes only the inserted rows.
        db->admin(QStringLiteral("DELETE FROM paging.t WHERE id >= 5000"));
    }

    // A statement the server cannot run leaves the rows read before; a re-read keeps the record.
    void failedStatementKeepsTheRows() {
        // The ordering is by id with pages of 10, so open reads ten rows and row 5 is the sixth of
        // them.
        Dataset q;
        q.setPageSize(10);
        q.setKeyFields({QStringLiteral("id")});
        q.setSql(QStringLiteral("SELECT id, grupo FROM paging.t ORDER BY id"));
        q.open();
        q.setCurrentRow(5);
        const QVariant id = q.value(QStringLiteral("id"));
        const QString before = q.sql();
        // sem_coluna is not a column, so the server refuses the statement. The dataset must keep
        // its previous statement, rows and position.
        QVERIFY_THROWS_EXCEPTION(db::Error, {
            q.setSql(QStringLiteral("SELECT id, grupo FROM paging.t ORDER BY sem_coluna"));
            q.open();
        });
        QVERIFY(q.isOpen());
        QCOMPARE(q.sql(), before);
        QCOMPARE(q.recordCount(), 10);
        QCOMPARE(q.value(QStringLiteral("id")), id);
        // Deleting a row before the current one shifts row numbers. The refresh must find the
        // record by its key, not by position.
        db->admin(QStringLiteral("DELETE FROM paging.t WHERE id = 1"));
        q.refresh();
        QCOMPARE(q.value(QStringLiteral("id")), id);
        // Reinserts id 1, with grupo 1 as g % 3 gives for it.
        db->admin(QStringLiteral("INSERT INTO paging.t (id, grupo) VALUES (1, 1)"));
    }

    // The ordering of a statement, read against its result columns.
    void orderingIsReadFromTheStatement_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        // For example, "x.b DESC, \"C d\" NULLS FIRST, 1" gives 1:D:F 2:A:F 0:A:L. b is column 1
        // and DESC defaults to nulls first. "C d" states nulls first. Position 1 is column 0,
        // ascending, nulls last by default.
        QTest::addColumn<QString>("expected"); // column:direction:nulls, or "!" + the unreadable item
        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C d")};
        QTest::newRow("none") << "SELECT a, b FROM t" << abc << "";
        QTest::newRow("name, alias, quoted, position")
            << "SELECT a, b FROM t x ORDER BY x.b DESC, \"C d\" NULLS FIRST, 1" << abc << "1:D:F 2:A:F 0:A:L";
        // Orderings inside the subquery and the IN list are ignored, and LIMIT ends the item. The
        // unquoted "A" matches column a regardless of case.
        QTest::newRow("last top-level only")
            << "SELECT * FROM (SELECT a, b FROM t ORDER BY b) s WHERE a IN (SELECT a FROM u ORDER BY a)"
               " /* Clausula ORDER BY */ order by A desc nulls last LIMIT 5"
            << abc << "0:D:L";
        // No top-level ORDER BY follows the marker, so the wrapped statement's own ordering, b
        // DESC, is used.
        QTest::newRow("wrapped: the inner statement's order")
            << "SELECT * FROM (\nSELECT a, b FROM t ORDER BY b DESC\n) X\n/* Clausula WHERE */ where (a > 1)\n"
               "/* Clausula ORDER BY */"
            << abc << "1:D:F";
        QTest::newRow("quoted text and comments")
            << "SELECT 'ORDER BY b' AS a, b FROM t -- ORDER BY b\n ORDER BY /* x */ a ASC /* ORDER ASC */" << abc
            << "0:A:L";
        // The aggregate's inner ORDER BY is not read as an item. The whole item is reported
        // unreadable, as its tokens joined by spaces.
        QTest::newRow("window and aggregate orderings skipped")
            << "SELECT a, b FROM t ORDER BY string_agg(a, ',' ORDER BY b)" << abc << "!string_agg ( a , ' ORDER BY b )";
        // The qualified f.codigo_familia maps to its alias "Código" (column 1). The unquoted nome
        // maps to "Nome" (column 0).
        QTest::newRow("renamed in the select list")
            << "SELECT nome \"Nome\", f.codigo_familia AS \"Código\" FROM f ORDER BY f.codigo_familia, nome"
            << QStringList{QStringLiteral("Nome"), QStringLiteral("Código")} << "1:A:L 0:A:L";
        QTest::newRow("not a result column") << "SELECT a FROM t ORDER BY zz" << abc << "!zz";
        // The name matches two result columns, so it cannot choose one and is reported unreadable.
        QTest::newRow("ambiguous") << "SELECT a, a FROM t ORDER BY a"
                                   << QStringList{QStringLiteral("a"), QStringLiteral("a")} << "!a";
    }
    void orderingIsReadFromTheStatement() {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QFETCH(QString, expected);
        const framework::paging::Ordering o = framework::paging::readOrdering(sql, columns);
        // A leading "!" means the item after it must be reported unreadable, and the items are not
        // checked.
        if (expected.startsWith(u'!')) {
            QCOMPARE(o.unreadable, expected.mid(1));
            return;
        }
        QStringList got;
        for (const auto &item : o.items)
            got << QStringLiteral("%1:%2:%3")
                       .arg(item.column)
                       .arg(item.descending ? QStringLiteral("D") : QStringLiteral("A"))
                       .arg(item.nullsFirst ? QStringLiteral("F") : QStringLiteral("L"));
        QCOMPARE(got.join(u' '), expected);
    }

    // The page statement orders the rows itself: the statement's own last ordering is left out
    // (the server then merges the statement into the page), unless it chooses the rows.
    void outerOrderingIsLeftOutOfThePage_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The trailing top-level ORDER BY is removed, leaving only the statement's body.
        QTest::newRow("plain") << "SELECT a, b FROM t ORDER BY a"
                               << "SELECT a, b FROM t";
        QTest::newRow("title sort, with its marker")
            << "SELECT * FROM (SELECT * FROM ( SELECT a FROM t ORDER BY b) X where (a > 1)) X\n"
               "/* Clausula ORDER BY */\nORDER BY \"a\" ASC /* ORDER ASC */"
            << "SELECT * FROM (SELECT * FROM ( SELECT a FROM t ORDER BY b) X where (a > 1)) X";
        QTest::newRow("filter's ordering") << "SELECT * FROM ( SELECT a FROM t) X where (a > 1)/* Clausula ORDER BY */"
                                              " order by a,\"b\" desc"
                                           << "SELECT * FROM ( SELECT a FROM t) X where (a > 1)";
        // The ORDER BY here is inside a quoted string and a comment, so the text must come back
        // unchanged.
        QTest::newRow("no ordering") << "SELECT a FROM t WHERE b = 'ORDER BY a' -- ORDER BY a"
                                     << "SELECT a FROM t WHERE b = 'ORDER BY a' -- ORDER BY a";
        QTest::newRow("inner ordering only") << "SELECT * FROM (SELECT a FROM t ORDER BY a) X"
                                             << "SELECT * FROM (SELECT a FROM t ORDER BY a) X";
        // LIMIT, OFFSET and FOR UPDATE depend on the ordering to choose or lock rows, so in each
        // of these the ordering stays.
        QTest::newRow("limit") << "SELECT a FROM t ORDER BY a LIMIT 5"
                               << "SELECT a FROM t ORDER BY a LIMIT 5";
        QTest::newRow("offset") << "SELECT a FROM t ORDER BY a OFFSET 5"
                                << "SELECT a FROM t ORDER BY a OFFSET 5";
        QTest::newRow("for update") << "SELECT a FROM t ORDER BY a FOR UPDATE"
                                    << "SELECT a FROM t ORDER BY a FOR UPDATE";
    }
    void outerOrderingIsLeftOutOfThePage() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(framework::paging::withoutOuterOrdering(sql), expected);
    }

    // The rows of an ordered statement read by pages come in the statement's order, ties broken by
    // the key, although the page statement leaves the statement's own ordering out.
    void pagesKeepTheStatementsOrder() {
        const QString sql = QStringLiteral("SELECT * FROM (SELECT id, grupo, nome FROM paging.t) X\n"
                                           "/* Clausula ORDER BY */\nORDER BY \"nome\" ASC /* ORDER ASC */");
        Dataset q;
        q.setPageSize(7);
        q.setKeyFields({QStringLiteral("id")});
        q.setSql(sql);
        q.open();
        q.fetchAll();
        const db::Result all =
            kernel::moduleConnection().exec(QStringLiteral("SELECT id FROM paging.t ORDER BY nome, id"));
        // This checks positions one by one, not as a multiset, because here the order itself is
        // under test.
        QCOMPARE(q.recordCount(), all.rows());
        for (int r = 0; r < all.rows(); ++r)
            QCOMPARE(q.rowValue(r, 0).toInt(), all.value(r, 0).toInt());
    }
};

// The grid case builds a QTableView, which needs a widget application. QTEST_MAIN provides one
// when the widgets module is linked.
QTEST_MAIN(TestDataset)
#include "test_dataset.moc"
