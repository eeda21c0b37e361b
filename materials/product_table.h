#pragma once

// KAVRO_VEN.PRODUTO as the product window and the products of a material read and write it:
// the view V_PRODUTO with its descriptions, one insert and one update generated from one
// declaration, and the values a new product starts with (constants and the material's).

#include <QString>
#include <QVariant>

class QObject;

namespace db {
class Connection;
}

namespace framework {
class Dataset;
class Table;
} // namespace framework

namespace materials {

const framework::Table &productTable();

// The products of one material (":CODIGO_MATERIAL"), with the statements above, on `connection`
// (the module's when null).
framework::Dataset *productQuery(QObject *owner, db::Connection *connection = nullptr,
                                 const QString &where = QStringLiteral("P.CODIGO_MATERIAL = :CODIGO_MATERIAL"));

// What a product of material :material starts with, read from the stored material in one
// statement: code, name, kind (the family's), group, warehouse, units, weights, bar code, fiscal
// data and the family's line. Columns are named as the product's.
extern const QString kPadroesDoMaterial;

// A new product row of `produto` (already in insert): its key, the constants, then the
// material's values. The material is the stored one (it is saved before a product is added).
void iniciaProduto(framework::Dataset &produto, const QVariant &codigoMaterial);

} // namespace materials
