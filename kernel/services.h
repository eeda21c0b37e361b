#pragma once

// Small database services every window calls. Each runs its own statement on the module
// connection and keeps no state between calls; database errors travel to the caller unless
// a function says otherwise.

#include "db/connection.h"
#include "db/result.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "kernel/context.h"

QVariant RetornaParametro(const QString &name);
double RetornaSequencial(const QString &sequenceName);
QDateTime RetornaDataHoraServidor();
QVariant RetornaEmpresa();
QString RetornaUsuario();
QString RetornaNomeEmpresa(double company);
std::optional<QImage> RetornaLogotipoEmpresa();
QString RetornaRamoAtividade(double company);

// One value by key: "SELECT field FROM table WHERE keyColumn = :1" (+ "AND (condition)").
// Table, field, key column and condition are written by the calling code, never by the user.
QVariant RetornaCampo(const QString &table, const QString &field, const QString &keyColumn, const QVariant &key,
                      const QString &condition = {});

struct RecordParam {
    QString name;
    db::FieldType type;
    QString value; // text form; empty text for Null
};
// One row by key; std::nullopt when there is no row.
std::optional<QList<RecordParam>> RetornaRegistro(const QString &table, const QString &fields,
                                                  const QString &keyColumn, const QVariant &key,
                                                  const QString &condition = {});

db::Result AbreConsulta(const QString &sql);

bool CategoriaPedidoAtiva(double category);
double LayoutExportacaoAtivo(double layout);
int EntidadeAtiva(double entity);
bool PossuiRole(const QString &role);
void LimpaClausulaIn(int key);
void GravaClausulaIn(int key, const QVariant &value);
QString TextoParaHex(const QString &text);
QString HexParaTexto(const QString &hex);
