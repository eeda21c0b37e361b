// Named parameters become positional ones without touching quoted text, comments or casts.
#include "db/statement.h"

#include <QtTest>

class TestStatement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names are listed in order of first appearance; a name met again in any case reuses its
    // number and keeps its first spelling, so :Cod, :COD, :x gives $1, $1, $2 with names Cod and
    // x.
    void parse_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT a FROM t WHERE k = :1" << "SELECT a FROM t WHERE k = $1" << QStringList{"1"};
        QTest::newRow("repeated, any case") << "WHERE a = :Cod OR b = :COD AND c = :x"
                                            << "WHERE a = $1 OR b = $1 AND c = $2" << QStringList{"Cod", "x"};
        // In :v::integer only :v is a parameter; the doubled colon after it is a cast and stays as
        // written.
        QTest::newRow("cast") << "SELECT :v::integer" << "SELECT $1::integer" << QStringList{"v"};
        QTest::newRow("quoted text") << "SELECT ':no', \"x:y\" FROM t WHERE a = :yes"
                                     << "SELECT ':no', \"x:y\" FROM t WHERE a = $1" << QStringList{"yes"};
        // The doubled quote keeps the string open, so :no inside it is left alone.
        QTest::newRow("doubled quote") << "SELECT 'it''s :no' , :a" << "SELECT 'it''s :no' , $1" << QStringList{"a"};
        QTest::newRow("comments") << "SELECT /*PRG# 1*/ a -- :no\nFROM t /* :no */ WHERE b = :OLD_CODIGO"
                                  << "SELECT /*PRG# 1*/ a -- :no\nFROM t /* :no */ WHERE b = $1"
                                  << QStringList{"OLD_CODIGO"};
        QTest::newRow("dollar quoted") << "SELECT $$ :no $$, :a" << "SELECT $$ :no $$, $1" << QStringList{"a"};
        // A colon inside a literal gives no parameter, and the name list stays empty.
        QTest::newRow("time literal") << "SELECT '10:30'" << "SELECT '10:30'" << QStringList{};
    }
    void parse() {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const db::ParsedStatement p = db::parseNamedParameters(sql);
        QCOMPARE(p.text, text);
        // Names are compared as a list, so both their order and their spelling count.
        QCOMPARE(p.paramNames, names);
    }
};

QTEST_GUILESS_MAIN(TestStatement)
#include "test_statement.moc"
