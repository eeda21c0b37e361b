#pragma once

#include "framework/lookup_catalogue.h"
#include "framework/table.h"

#include <QString>

class QObject;

namespace framework {

class Dataset;

// Rows that only link a record to rows picked in a lookup (a line's cities and customers): the link
// table, declared once, gives the child grid its rows, the insert of a chosen code and the delete of
// one row by its id. The link table's key is the row's id (from its sequence, or assigned by the
// database); the table declaration also names what the grid shows beside it (joins, read-only
// columns).
//
//     static const PickedLink cidades =
//         PickedLink(Table(QStringLiteral("kavro_ven.linha_cidade"))
//                        .readFrom(QStringLiteral("kavro_ven.linha_cidade"), QStringLiteral("LC"))
//                        .join(QStringLiteral("JOIN kavro_fin.cidade C ON C.id_cidade = LC.id_cidade"))
//                        .key({QStringLiteral("id_linha_cidade")}, KeySource::Sequence,
//                             QStringLiteral("kavro_ven.sq_linha_cidade"))
//                        .columns({"sequencial_linha", "id_cidade", TableColumn("codigo").readOnly("C.codigo")}))
//             .parent(QStringLiteral("sequencial_linha"))
//             .linked(QStringLiteral("id_cidade"), lookups::cidade())
//             .codeFinds(QStringLiteral("kavro_fin.cidade"), QStringLiteral("codigo"));
//
// The parent's key travels as the parameter named as its column (":sequencial_linha"), the chosen
// code as ":codigo" and the row's id as ":id".
class PickedLink {
public:
    explicit PickedLink(Table table) : table_(std::move(table)) {}

    // The column that holds the parent's key.
    PickedLink &parent(const QString &column);
    // The column that holds what is picked, and the lookup that picks it. The chosen code is
    // written as it is (cast to `type`) unless codeFinds() says where it finds the value.
    PickedLink &linked(const QString &column, const Lookup &lookup, const QString &type = QStringLiteral("integer"));
    // The chosen code finds the linked value in `source` (its column named as the linked column)
    // by `codeColumn`: a city's code finds its id.
    PickedLink &codeFinds(const QString &source, const QString &codeColumn);

    const Table &table() const { return table_; }
    const QString &parentColumn() const { return parent_; }
    const Lookup &lookup() const { return lookup_; }
    // The row's id, as the dataset names the field.
    QString idField() const;

    // The link rows of one parent (every row read at once; parameter: the parent column).
    Dataset *query(QObject *owner, const QString &objectName) const;
    QString insertSql() const; // parameters: the parent column, :codigo
    QString deleteSql() const; // parameters: the parent column, :id

private:
    QString tagged(const QString &keyword) const;

    Table table_;
    QString parent_;
    QString linked_;
    QString type_;
    Lookup lookup_;
    QString source_, codeColumn_;
};

} // namespace framework
