// Tables declared once: the statements generated from a declaration, run against real tables
// (every key source, composite keys, the program tag), and the registries that now write through
// them, each saved, changed and deleted through its own list dataset.
#include "framework/dataset.h"
#include "framework/entry_grid.h"
#include "framework/table.h"
#include "materials/material_detail_query.h"
#include "materials/unit_conversion.h"
#include "registries/embalagem.h"
#include "registries/identificacao.h"
#include "registries/marca.h"
#include "registries/tipo_conservacao.h"
#include "registries/unidade_medida.h"
#include "support/testdb.h"

#include <QtTest>
#include <functional>

using namespace testing;
using framework::Dataset;
using framework::KeySource;
using framework::Table;
using framework::TableColumn;

namespace {

// One declaration over a scratch table, and what each step of its life leaves stored (every row
// of the table as text, ';' between rows).
struct DeclarationCase {
    const char *name;
    // Run by the admin at the start of the case, followed by grants to PUBLIC on every table and
    // sequence of the ensaio schema.
    QString ddl;
    Table table;
    QVariantMap parent;   // set before the row starts (the other key columns)
    QVariant proposedKey; // what the new row is offered; Null: nothing
    QVariantMap typed;    // typed into the new row
    // Each stored text comes from stored(): every row's text form, sorted, joined by ';', and
    // empty when the table has no rows.
    QString afterInsert;
    QPair<QString, QVariant> locate; // the new row, found again after a re-read
    // Written into the located row, but a key column listed here is not always stored: ID 999
    // leaves the sequence row at 500 and ID 77 leaves the identity row at 1, while CODIGO 7 moves
    // the brand row.
    QVariantMap changes;
    QString afterModify;
    // A null string here compares equal to the empty text stored() gives for an empty table.
    QString afterDelete;
};

// Built once on first use and shared, so the data function and the test index the same vector.
const std::vector<DeclarationCase> &declarationCases() {
    // Expected keys trace as follows: the sequence starts at 500 and 500 is offered; greatest plus
    // one gives 1 on an empty table and 3 for parent 7, whose items are 1 and 2, ignoring item 5
    // of parent 8; the function returns 40; the identity gives 1. A null proposal means the key is
    // typed or left to the database. Untyped columns take their initial or null-as value, so
    // fator, peso and valor are stored as 0, and the read-only efetuar is not stored.
    static const std::vector<DeclarationCase> cases = {
        {"composite typed key that may change",
         QStringLiteral("CREATE TABLE ensaio.conversao (material int, unidade varchar(3), fator numeric, padrao int,"
                        " PRIMARY KEY (material, unidade));"
                        "INSERT INTO ensaio.conversao VALUES (1, 'UN', 1, 1)"),
         Table(QStringLiteral("ensaio.conversao"))
             .program(9001)
             .key({QStringLiteral("material"), QStringLiteral("unidade")})
             .keyMayChange()
             .columns({TableColumn("fator").nullAsOnInsert(QStringLiteral("0")), "padrao"}),
         {},
         {},
         {{QStringLiteral("MATERIAL"), 1},
          {QStringLiteral("UNIDADE"), QStringLiteral("CX")},
          {QStringLiteral("PADRAO"), 0}},
         QStringLiteral("(1,CX,0,0);(1,UN,1,1)"),
         {QStringLiteral("unidade"), QStringLiteral("CX")},
         {{QStringLiteral("UNIDADE"), QStringLiteral("KG")}, {QStringLiteral("FATOR"), 12}},
         QStringLiteral("(1,KG,12,0);(1,UN,1,1)"),
         QStringLiteral("(1,UN,1,1)")},
        {"sequence key, fixed, with its own tag",
         QStringLiteral("CREATE SEQUENCE ensaio.sq_embalagem START 500;"
                        "CREATE TABLE ensaio.embalagem (id int PRIMARY KEY, descricao text, peso numeric)"),
         Table(QStringLiteral("ensaio.embalagem"))
             .tag(QStringLiteral("/*PRG #1617*/"))
             .key({QStringLiteral("id")}, KeySource::Sequence, QStringLiteral("ENSAIO.SQ_EMBALAGEM"))
             .columns({"descricao", TableColumn("peso").initial(0)})
             .deleteAlsoMatches({QStringLiteral("descricao")}),
         {},
         500.0,
         {{QStringLiteral("DESCRICAO"), QStringLiteral("CAIXA")}},
         QStringLiteral("(500,CAIXA,0)"),
         {QStringLiteral("descricao"), QStringLiteral("CAIXA")},
         // The key is not rewritten: the row stays where it is.
         {{QStringLiteral("ID"), 999}, {QStringLiteral("DESCRICAO"), QStringLiteral("SACO")}},
         QStringLiteral("(500,SACO,0)"),
         QString()},
        {"greatest plus one on an empty table",
         QStringLiteral("CREATE TABLE ensaio.marca (codigo int PRIMARY KEY, descricao text)"),
         Table(QStringLiteral("ensaio.marca"))
             .key({QStringLiteral("codigo")}, KeySource::GreatestPlusOne)
             .keyMayChange()
             .column(QStringLiteral("descricao")),
         {},
         1,
         {{QStringLiteral("DESCRICAO"), QStringLiteral("ACME")}},
         QStringLiteral("(1,ACME)"),
         {QStringLiteral("codigo"), 1},
         {{QStringLiteral("CODIGO"), 7}},
         QStringLiteral("(7,ACME)"),
         QString()},
        {"greatest plus one among the rows of the same parent",
         QStringLiteral("CREATE TABLE ensaio.item (pedido int, item int, descricao text, PRIMARY KEY (pedido, item));"
                        "INSERT INTO ensaio.item VALUES (7, 1, 'A'), (7, 2, 'B'), (8, 5, 'C')"),
         Table(QStringLiteral("ensaio.item"))
             .program(9002)
             .key({QStringLiteral("pedido"), QStringLiteral("item")}, KeySource::GreatestPlusOne)
             .column(QStringLiteral("descricao")),
         {{QStringLiteral("PEDIDO"), 7}},
         3,
         {{QStringLiteral("DESCRICAO"), QStringLiteral("NOVO")}},
         QStringLiteral("(7,1,A);(7,2,B);(7,3,NOVO);(8,5,C)"),
         {QStringLiteral("descricao"), QStringLiteral("NOVO")},
         {{QStringLiteral("DESCRICAO"), QStringLiteral("OUTRO")}},
         QStringLiteral("(7,1,A);(7,2,B);(7,3,OUTRO);(8,5,C)"),
         QStringLiteral("(7,1,A);(7,2,B);(8,5,C)")},
        {"function key, with a display column that is never written",
         QStringLiteral("CREATE TABLE ensaio.identificacao (codigo int PRIMARY KEY, descricao text, compra int);"
                        "CREATE FUNCTION ensaio.proximo_codigo() RETURNS int LANGUAGE sql AS 'SELECT 40';"
                        "GRANT EXECUTE ON FUNCTION ensaio.proximo_codigo() TO kavro_user"),
         Table(QStringLiteral("ensaio.identificacao"))
             .program(9003)
             .readFrom(QStringLiteral("ensaio.identificacao"), QStringLiteral("i"))
             .allColumns()
             .key({QStringLiteral("codigo")}, KeySource::Function, QStringLiteral("ensaio.proximo_codigo"))
             .columns(
                 {"descricao", TableColumn("compra").initial(0),
                  TableColumn("efetuar").readOnly(QStringLiteral("CASE WHEN i.compra = 1 THEN 'SIM' ELSE 'NÃO' END"))}),
         {},
         40,
         {{QStringLiteral("DESCRICAO"), QStringLiteral("X")}, {QStringLiteral("EFETUAR"), QStringLiteral("?")}},
         QStringLiteral("(40,X,0)"),
         {QStringLiteral("codigo"), 40},
         {{QStringLiteral("COMPRA"), 1}},
         QStringLiteral("(40,X,1)"),
         QString()},
        {"key assigned by the database",
         QStringLiteral("CREATE TABLE ensaio.lancamento (id int GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                        " descricao text, valor numeric)"),
         Table(QStringLiteral("ensaio.lancamento"))
             .program(9004)
             .key({QStringLiteral("id")}, KeySource::Database)
             .keyMayChange()
             .columns({"descricao", TableColumn("valor").nullAs(QStringLiteral("0"))}),
         {},
         {},
         {{QStringLiteral("DESCRICAO"), QStringLiteral("LANC")}},
         QStringLiteral("(1,LANC,0)"),
         {QStringLiteral("descricao"), QStringLiteral("LANC")},
         {{QStringLiteral("VALOR"), 5}, {QStringLiteral("ID"), 77}},
         QStringLiteral("(1,LANC,5)"),
         QString()},
    };
    return cases;
}

// A registry's own list dataset, inside the window that owns it.
struct RegistryCase {
    const char *name;
    std::function<framework::TF_EntryGrid2 *()> window; // or null: a child dataset of the material
    // Used only when window is null; it builds the dataset under the given owner, and the test
    // then sets its codigo_material parameter.
    std::function<Dataset *(QObject *)> childQuery;
    QString proposal; // SQL giving the key a new row is offered; empty: none
    QVariantMap typed;
    QString readBack; // one row as text; %1 the key
    // afterInsert and afterModify take the key as %1 too, read from keyColumn after each save.
    QString afterInsert;
    // The column holding the key: compared with the proposal and read back as the key text.
    QString keyColumn;
    QVariantMap changes;
    QString afterModify;
};

// The value the located column has after the changes.
QVariant changed(const DeclarationCase &c) {
    // Names match without regard to case, since locate uses lower-case column names and changes
    // use upper case: in the composite case locate is unidade = CX and changes set UNIDADE to KG,
    // so KG is returned.
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
        if (it.key().compare(c.locate.first, Qt::CaseInsensitive) == 0)
            return it.value();
    // The located column is untouched by the changes, so the value it was found by still holds, as
    // descricao LANC in the identity case.
    return c.locate.second;
}

// Query for the value the next nextval gives, for a step of one: before the first call is_called
// is false and last_value is the start value; afterwards it is the last value given plus one.
QString sequenceNext(const QString &sequence) {
    return QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM ") + sequence;
}

} // namespace

class TestTable : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Created after the schema and the extra units exist, and destroyed before the database in
    // cleanupTestCase.
    std::unique_ptr<ModuleSession> session;
    // Lowest existing material code; the child datasets filter by it and the conversion cases type
    // it.
    int material = 0;

    // string_agg gives null over no rows, so coalesce turns an empty table into ''; sorting the
    // row texts makes the result independent of physical row order, e.g. (1,CX,0,0);(1,UN,1,1).
    QString stored(const QString &table) const {
        return db->adminValue(QStringLiteral("SELECT coalesce(string_agg(t::text, ';' ORDER BY t::text), '') FROM ") +
                              table + QStringLiteral(" t"));
    }
    // Posts the row being edited, applies the pending change to the database, then commits it;
    // every save in these tests uses this order.
    static void save(Dataset &q) {
        q.post();
        q.applyUpdates();
        q.commitUpdates();
    }

private Q_SLOTS:
    // Makes the scratch schema ensaio usable by everyone and adds units ZA and ZB, which the
    // conversion and equivalent-unit cases type as keys.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("table"));
        db->admin(QStringLiteral("CREATE SCHEMA ensaio; GRANT USAGE ON SCHEMA ensaio TO PUBLIC;"
                                 "INSERT INTO kavro_mat.unidade_medida (codigo_unidade_medida, descricao, fator)"
                                 " VALUES ('ZA', 'UNIDADE ZA', 'D'), ('ZB', 'UNIDADE ZB', 'D')"));
        material = db->adminValue(QStringLiteral("SELECT min(codigo_material) FROM kavro_mat.material")).toInt();
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        // The session goes before the database it was opened on, the reverse of creation.
        session.reset();
        db.reset();
    }

    // ------------------------------------------------------------------ declarations

    void statementsOfADeclaration_data() {
        QTest::addColumn<int>("at");
        // One row per declaration case, named after it and carrying only its index.
        for (int i = 0; i < int(declarationCases().size()); ++i)
            QTest::newRow(declarationCases()[size_t(i)].name) << i;
    }
    void statementsOfADeclaration() {
        QFETCH(int, at);
        const DeclarationCase &c = declarationCases()[size_t(at)];
        // The grants follow the case's DDL so that roles other than the admin can read and write
        // the new tables and draw from the new sequences.
        db->admin(c.ddl + QStringLiteral(";GRANT ALL ON ALL TABLES IN SCHEMA ensaio TO PUBLIC;"
                                         "GRANT ALL ON ALL SEQUENCES IN SCHEMA ensaio TO PUBLIC"));
        const Table &t = c.table;

        // The tag stands right after the first keyword of every statement.
        const QString tag = t.tagComment().isEmpty() ? QString() : t.tagComment() + u' ';
        QVERIFY2(t.selectSql().startsWith(QStringLiteral("SELECT ") + tag), qPrintable(t.selectSql()));
        QVERIFY2(t.insertSql().startsWith(QStringLiteral("INSERT ") + tag + QStringLiteral("INTO ")),
                 qPrintable(t.insertSql()));
        // In an update, the tag is followed directly by the table name.
        QVERIFY2(t.modifySql().startsWith(QStringLiteral("UPDATE ") + tag + t.name()), qPrintable(t.modifySql()));
        QVERIFY2(t.deleteSql().startsWith(QStringLiteral("DELETE ") + tag + QStringLiteral("FROM ")),
                 qPrintable(t.deleteSql()));
        // A new-key query, when the declaration has one, also carries the tag after SELECT.
        if (!t.newKeySql().isEmpty())
            QVERIFY2(t.newKeySql().startsWith(QStringLiteral("SELECT ") + tag), qPrintable(t.newKeySql()));
        // With a tag, each of the four statements must hold it exactly once, not once per clause.
        if (!tag.isEmpty())
            for (const QString &sql : {t.selectSql(), t.insertSql(), t.modifySql(), t.deleteSql()})
                QCOMPARE(sql.count(t.tagComment()), 1);

        // Insert: the row starts with its proposed key and initial values.
        QObject owner;
        // The dataset belongs to owner and is freed with it at the end of the test.
        Dataset *q = t.query(&owner, QStringLiteral("Q_Ensaio"));
        // Parent values go in before startRow, so greatest plus one counts only rows of that
        // parent: with PEDIDO 7 it sees items 1 and 2 and offers 3, not 6 from item 5 of parent 8.
        q->afterInsert = [&c, &t](Dataset &d) {
            for (auto it = c.parent.begin(); it != c.parent.end(); ++it)
                d.setValue(it.key(), it.value());
            t.startRow(d);
        };
        q->open();
        q->append();
        // The proposal lands in the last key column, which is item for (pedido, item).
        const QVariant proposed = q->value(t.keyColumns().last());
        // Nullness must match first; numbers are then compared as doubles, so the sequence case's
        // 500.0 equals an integer key of 500.
        QCOMPARE(proposed.isNull(), c.proposedKey.isNull());
        if (!proposed.isNull())
            QCOMPARE(proposed.toDouble(), c.proposedKey.toDouble());
        for (auto it = c.typed.begin(); it != c.typed.end(); ++it)
            q->setValue(it.key(), it.value());
        save(*q);
        QCOMPARE(stored(t.name()), c.afterInsert);

        // Modify: by the old key, after a re-read (the database-assigned key is known then).
        q->close();
        // Reopening re-reads the table, so a key the database assigned, 1 in the identity case, is
        // known before the row is modified by its old key.
        q->open();
        // locate is given the lower-case column name; the row must be found or the case stops
        // here.
        QVERIFY(q->locate(c.locate.first, c.locate.second));
        q->edit();
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            q->setValue(it.key(), it.value());
        save(*q);
        QCOMPARE(stored(t.name()), c.afterModify);

        // Delete: by the old key (and whatever else the declaration matches).
        q->close();
        q->open();
        // The located column may have changed, so the row is found by its new value, e.g. unidade
        // = KG.
        QVERIFY(q->locate(c.locate.first, changed(c)));
        q->deleteRecord();
        // Delete is applied and committed without a post, unlike save.
        q->applyUpdates();
        q->commitUpdates();
        // The sequence case also matches on descricao, and the parent case removes only (7,3) and
        // keeps the other rows.
        QCOMPARE(stored(t.name()), c.afterDelete);
    }

    // Statements a registry quotes as they stand are kept as written.
    void overridesAreKeptAsWritten() {
        // Overrides replace the generated statements whole, whatever keys and columns are
        // declared.
        const Table t = Table(QStringLiteral("ensaio.x"))
                            .program(1)
                            .key({QStringLiteral("id")})
                            .column(QStringLiteral("a"))
                            .overrideSelect(QStringLiteral("SELECT 1"))
                            .overrideInsert(QStringLiteral("INSERT 2"))
                            .overrideModify(QStringLiteral("UPDATE 3"))
                            .overrideDelete(QStringLiteral("DELETE 4"));
        // A condition passed to selectSql is not added to an overridden select.
        QCOMPARE(t.selectSql(QStringLiteral("id = 1")), QStringLiteral("SELECT 1"));
        QCOMPARE(t.insertSql(), QStringLiteral("INSERT 2"));
        QCOMPARE(t.modifySql(), QStringLiteral("UPDATE 3"));
        QCOMPARE(t.deleteSql(), QStringLiteral("DELETE 4"));
    }

    // Every statement of the supplies list carries its program's tag, the material's own included.
    void materialStatementsCarryTheSuppliesListTag() {
        // Each statement is paired with the keyword it must start with.
        const QList<QPair<QString, QString>> statements = {
            {QStringLiteral("SELECT"), materials::materialRecordSelect(QStringLiteral("M.CODIGO_MATERIAL = :codigo"))},
            {QStringLiteral("INSERT"), materials::materialInsertSql()},
            {QStringLiteral("UPDATE"), materials::materialModifySql()},
            {QStringLiteral("DELETE"), materials::materialDeleteSql()}};
        for (const auto &[keyword, sql] : statements)
            QVERIFY2(sql.startsWith(keyword + QStringLiteral(" /*PRG# 1731*/ ")), qPrintable(sql));
        // The modify rewrites ABC and never the key; the insert leaves ABC out.
        QVERIFY(materials::materialModifySql().contains(QStringLiteral("abc = :ABC")));
        // The modify statement does not set the key.
        QVERIFY(!materials::materialModifySql().contains(QStringLiteral("codigo_material = :CODIGO_MATERIAL")));
        QVERIFY(!materials::materialInsertSql().contains(QStringLiteral(":ABC")));
    }

    // ------------------------------------------------------------------ the registries on them

    void registriesWriteThroughTheirDeclarations_data() {
        QTest::addColumn<int>("at");
        for (int i = 0; i < int(registryCases().size()); ++i)
            QTest::newRow(registryCases()[size_t(i)].name) << i;
    }
    void registriesWriteThroughTheirDeclarations() {
        QFETCH(int, at);
        // registryCases() builds a new vector on each call; keeping this copy keeps c valid for
        // the whole test.
        const std::vector<RegistryCase> cases = registryCases();
        const RegistryCase &c = cases[size_t(at)];
        QObject owner;
        // A window supplies its main dataset; without one, the child dataset belongs to owner and
        // is filtered by the material before opening.
        std::unique_ptr<framework::TF_EntryGrid2> window(c.window ? c.window() : nullptr);
        Dataset *q = window ? window->MainTable : c.childQuery(&owner);
        if (!window)
            q->setParam(QStringLiteral("codigo_material"), material);
        q->open();
        // The expected key is read before append, since offering a sequence key may draw a value
        // from the sequence; for brands it is the greatest code plus one, which is 1 on an empty
        // table.
        const QString offered = c.proposal.isEmpty() ? QString() : db->adminValue(c.proposal);
        q->append();
        // Without a proposal the key is typed, as for units and conversions, and nothing is
        // compared.
        if (!offered.isEmpty())
            QCOMPARE(q->value(c.keyColumn).toString(), offered);
        for (auto it = c.typed.begin(); it != c.typed.end(); ++it)
            q->setValue(it.key(), it.value());
        save(*q);
        // Taken after the save, when the row's final key is known; it fills %1 in both the query
        // and the expected text.
        const QString key = q->value(c.keyColumn).toString();
        QCOMPARE(db->adminValue(c.readBack.arg(key)), c.afterInsert.arg(key));

        q->edit();
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            q->setValue(it.key(), it.value());
        save(*q);
        // The key is read again after the change, since a key column listed in changes may move
        // the row; when it did, nothing must remain under the old key.
        const QString changedKey = q->value(c.keyColumn).toString();
        QCOMPARE(db->adminValue(c.readBack.arg(changedKey)), c.afterModify.arg(changedKey));
        if (changedKey != key)
            QCOMPARE(db->adminValue(c.readBack.arg(key)), QString());

        // The row is deleted as it stands after the modify, with no re-read, and must be gone
        // under its latest key.
        q->deleteRecord();
        q->applyUpdates();
        q->commitUpdates();
        QCOMPARE(db->adminValue(c.readBack.arg(changedKey)), QString());
    }

private:
    // Not static: the cases embed the material code read in initTestCase, as the text m in the
    // expected rows.
    std::vector<RegistryCase> registryCases() const {
        const QString m = QString::number(material);
        // Worked expectations: identification flags start at 0 and the function gives the code;
        // packaging weights start at 0; a new unit gets factor D and a null CTE shown as '-'; an
        // untyped conversion factor is stored as 0; the equivalent unit keeps material m after
        // CODIGO_MATERIAL is set to m + 1, and starts with method E.
        return {
            {"brands: greatest code plus one, the code may change",
             [] { return new registries::TF_Marca; },
             {},
             QStringLiteral("SELECT coalesce(max(codigo_marca), 0) + 1 FROM kavro_mat.marca"),
             {{QStringLiteral("DESCRICAO"), QStringLiteral("MARCA NOVA")}},
             QStringLiteral(
                 "SELECT concat_ws('|', codigo_marca, descricao) FROM kavro_mat.marca WHERE codigo_marca = '%1'"),
             QStringLiteral("%1|MARCA NOVA"),
             QStringLiteral("CODIGO_MARCA"),
             {{QStringLiteral("CODIGO_MARCA"), 9001}, {QStringLiteral("DESCRICAO"), QStringLiteral("MARCA MUDADA")}},
             QStringLiteral("%1|MARCA MUDADA")},
            {"identifications: the code the function gives, flags at 0",
             [] { return new registries::TF_Identificacao; },
             {},
             QStringLiteral("SELECT kavro_mat.ultima_identificacao()"),
             {{QStringLiteral("DESCRICAO"), QStringLiteral("IDENT NOVA")}},
             QStringLiteral("SELECT concat_ws('|', codigo_identificacao, descricao, compra, confirma,"
                            " gera_solicitacao_automatica) FROM kavro_mat.identificacao"
                            " WHERE codigo_identificacao = '%1'"),
             QStringLiteral("%1|IDENT NOVA|0|0|0"),
             QStringLiteral("CODIGO_IDENTIFICACAO"),
             {{QStringLiteral("CODIGO_IDENTIFICACAO"), 9002},
              {QStringLiteral("COMPRA"), 1},
              {QStringLiteral("GERA_SOLICITACAO_AUTOMATICA"), 1}},
             QStringLiteral("%1|IDENT NOVA|1|0|1")},
            {"packagings: the sequence, zero weights, every column rewritten",
             [] { return new registries::TF_Embalagem; },
             {},
             sequenceNext(QStringLiteral("kavro_ven.sq_embalagem")),
             {{QStringLiteral("DESCRICAO"), QStringLiteral("CAIXA TESTE")},
              {QStringLiteral("TIPO"), QStringLiteral("GRANDE")}},
             QStringLiteral(
                 "SELECT concat_ws('|', id_embalagem, descricao, peso::float8, utiliza_embalagem_plastica,"
                 " peso_embalagem_plastica::float8, tipo) FROM kavro_ven.embalagem WHERE id_embalagem = '%1'"),
             QStringLiteral("%1|CAIXA TESTE|0|0|0|GRANDE"),
             QStringLiteral("ID_EMBALAGEM"),
             {{QStringLiteral("ID_EMBALAGEM"), 9003},
              {QStringLiteral("PESO"), 1.5},
              {QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA"), 1},
              {QStringLiteral("PESO_EMBALAGEM_PLASTICA"), 0.25},
              {QStringLiteral("TIPO"), QStringLiteral("PEQUENO")}},
             QStringLiteral("%1|CAIXA TESTE|1.5|1|0.25|PEQUENO")},
            {"units: a typed abbreviation that may change, decimal by default",
             [] { return new registries::TF_Unidade_Medida; },
             {},
             {},
             {{QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("ZQ")},
              {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE ZQ")}},
             QStringLiteral(
                 "SELECT concat_ws('|', codigo_unidade_medida, descricao, fator, coalesce(unidade_medida_cte, '-'))"
                 " FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = '%1'"),
             QStringLiteral("%1|UNIDADE ZQ|D|-"),
             QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
             {{QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("ZR")},
              {QStringLiteral("FATOR"), QStringLiteral("I")},
              {QStringLiteral("UNIDADE_MEDIDA_CTE"), QStringLiteral("05")}},
             QStringLiteral("%1|UNIDADE ZQ|I|05")},
            {"conservation types: the sequence, the description alone changes",
             [] { return new registries::TF_Tipo_Conservacao; },
             {},
             sequenceNext(QStringLiteral("kavro_ven.sq_id_tipo_conservacao")),
             {{QStringLiteral("DESCRICAO"), QStringLiteral("REFRIGERADO TESTE")}},
             QStringLiteral("SELECT concat_ws('|', id_tipo_conservacao, descricao) FROM kavro_ven.tipo_conservacao"
                            " WHERE id_tipo_conservacao = '%1'"),
             QStringLiteral("%1|REFRIGERADO TESTE"),
             QStringLiteral("ID_TIPO_CONSERVACAO"),
             {{QStringLiteral("DESCRICAO"), QStringLiteral("CONGELADO TESTE")}},
             QStringLiteral("%1|CONGELADO TESTE")},
            {"unit conversions: composite key, a changed unit moves the row, Null factor stored as 0",
             {},
             [](QObject *owner) { return materials::conversaoUnidadeQuery(owner); },
             {},
             {{QStringLiteral("CODIGO_MATERIAL"), material},
              {QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), QStringLiteral("ZA")},
              {QStringLiteral("UNIDADE_DEFAULT"), 0}},
             QStringLiteral("SELECT concat_ws('|', codigo_material, unidade_medida_conversao, fator_conversao::float8,"
                            " unidade_default) FROM kavro_mat.conversao_unidade WHERE codigo_material = ") +
                 m + QStringLiteral(" AND unidade_medida_conversao = '%1'"),
             m + QStringLiteral("|%1|0|0"),
             QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"),
             {{QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), QStringLiteral("ZB")},
              {QStringLiteral("FATOR_CONVERSAO"), 12}},
             m + QStringLiteral("|%1|12|0")},
            {"equivalent units: the sequence, the material never rewritten",
             {},
             [](QObject *owner) { return materials::unidadeEquivalenteQuery(owner); },
             sequenceNext(QStringLiteral("kavro_mat.sq_unidade_equivalente")),
             {{QStringLiteral("CODIGO_MATERIAL"), material},
              {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("ZA")}},
             QStringLiteral("SELECT concat_ws('|', id_unidade_equivalente, codigo_material, codigo_unidade_medida,"
                            " fator_conversao::float8, metodo_conversao_unidade) FROM kavro_mat.unidade_equivalente"
                            " WHERE id_unidade_equivalente = '%1'"),
             QStringLiteral("%1|") + m + QStringLiteral("|ZA|0|E"),
             QStringLiteral("ID_UNIDADE_EQUIVALENTE"),
             {{QStringLiteral("CODIGO_MATERIAL"), material + 1},
              {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("ZB")},
              {QStringLiteral("FATOR_CONVERSAO"), 12},
              {QStringLiteral("METODO_CONVERSAO_UNIDADE"), QStringLiteral("A")}},
             QStringLiteral("%1|") + m + QStringLiteral("|ZB|12|A")},
        };
    }
};

// Runs the slots in declaration order, with initTestCase first and cleanupTestCase last.
QTEST_MAIN(TestTable)
#include "test_table.moc"
