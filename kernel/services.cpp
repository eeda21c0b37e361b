/*
 * Implements the stateless database helpers. Each one builds a statement, runs it on
 * moduleConnection(), and converts the first row's first value into the caller's type, giving an
 * empty or null value when no row comes back. The sequence and logo helpers catch errors
 * themselves. LimpaClausulaIn and GravaClausulaIn empty and fill the kavro.clausula_in rows under
 * one key. TextoParaHex and HexParaTexto convert text to and from the hex of its UTF-16 bytes.
 */
#include "kernel/services.h"

#include "db/error.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/context.h"

using kernel::moduleConnection;

QVariant RetornaParametro(const QString &name) {
    // The name is a column written by the calling code; quoting keeps it one identifier.
    QString column = name.trimmed().toLower();
    // For example, ' Data"X ' becomes data"x, then data""x, which is selected as "data""x"; a
    // column that does not exist raises a database error.
    column.replace(u'"', QStringLiteral("\"\""));
    const db::Result r =
        moduleConnection().exec(QStringLiteral("SELECT \"%1\" FROM kavro.config_kavro LIMIT 1").arg(column));
    // With an empty config table the result is an invalid QVariant rather than an error.
    return r.rows() ? r.value(0, 0) : QVariant();
}

double RetornaSequencial(const QString &sequenceName) {
    const QString name = sequenceName.trimmed();
    try {
        // The server lower-cases the name before the regclass cast, so "SEQ_PEDIDO" finds
        // seq_pedido.
        const db::Result r = moduleConnection().execGuarded(
            QStringLiteral("SELECT nextval(lower(:seq)::regclass) AS SEQUENCIAL"), {{QStringLiteral("seq"), name}});
        return r.value(0, 0).toDouble();
    } catch (...) {
        // Any exception from the statement is replaced by this single message naming the sequence.
        throw kernel::UserError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

QDateTime RetornaDataHoraServidor() {
    return moduleConnection().exec(QStringLiteral("SELECT localtimestamp(0)")).value(0, 0).toDateTime();
}

QVariant RetornaEmpresa() {
    const QVariant v = moduleConnection().exec(QStringLiteral("SELECT kavro.pkg_kavro__get_empresa()")).value(0, 0);
    // Null stays an invalid QVariant, so callers can tell "no company set" apart from company 0.
    return v.isNull() ? QVariant() : QVariant(v.toInt());
}

QString RetornaUsuario() {
    return moduleConnection().exec(QStringLiteral("SELECT session_user::text")).value(0, 0).toString();
}

QString RetornaNomeEmpresa(double company) {
    // Zero or a negative number means all companies: "<Todas>" is returned without a query.
    if (company <= 0)
        return QStringLiteral("<Todas>");
    const db::Result r =
        moduleConnection().exec(QStringLiteral("SELECT razao_social FROM kavro_fis.empresa WHERE codigo_empresa = :1"),
                                {{QStringLiteral("1"), company}});
    // An unknown company yields empty text; a found name comes back upper-cased.
    return r.rows() ? r.value(0, 0).toString().toUpper() : QString();
}

std::optional<QImage> RetornaLogotipoEmpresa() {
    try {
        const db::Result r = moduleConnection().execGuarded(QStringLiteral(
            "SELECT logotipo FROM kavro_fis.empresa WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"));
        // No row, a null logo, bytes QImage cannot decode, or any exception all give nullopt, so a
        // missing logo never stops the caller.
        if (!r.rows() || r.isNull(0, 0))
            return std::nullopt;
        QImage image;
        if (!image.loadFromData(r.value(0, 0).toByteArray()))
            return std::nullopt;
        return image;
    } catch (...) {
        return std::nullopt;
    }
}

QString RetornaRamoAtividade(double company) {
    const db::Result r = moduleConnection().exec(
        QStringLiteral("SELECT ramo_atividade FROM kavro_fis.empresa WHERE codigo_empresa = :1"),
        {{QStringLiteral("1"), company}});
    return r.rows() ? r.value(0, 0).toString() : QString();
}

namespace {
QString lookupStatement(const QString &table, const QString &field, const QString &keyColumn,
                        const QString &condition) {
    // Table, field, key column and condition are pasted in as text and only the key is bound as
    // :1. For example, ("produto", "nome", "codigo", "ativo = 1") gives "SELECT nome FROM produto
    // WHERE codigo = :1" followed by a line "AND (ativo = 1)".
    QString sql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                  keyColumn + QStringLiteral(" = :1");
    if (!condition.isEmpty())
        sql += QStringLiteral("\nAND (") + condition + u')';
    return sql;
}

QString asText(const QVariant &v) {
    // Doubles take the text produced by db::toServerText; every other type uses
    // QVariant::toString().
    if (v.typeId() == QMetaType::Double)
        return QString::fromLatin1(db::toServerText(v));
    return v.toString();
}
} // namespace

QVariant RetornaCampo(const QString &table, const QString &field, const QString &keyColumn, const QVariant &key,
                      const QString &condition) {
    // A null key stays null, so "= :1" matches no row and the result is an invalid QVariant.
    const QVariant bound = key.isNull() ? QVariant() : QVariant(asText(key));
    const db::Result r =
        moduleConnection().exec(lookupStatement(table, field, keyColumn, condition), {{QStringLiteral("1"), bound}});
    return r.rows() ? r.value(0, 0) : QVariant();
}

std::optional<QList<RecordParam>> RetornaRegistro(const QString &table, const QString &fields, const QString &keyColumn,
                                                  const QVariant &key, const QString &condition) {
    const db::Result r =
        moduleConnection().exec(lookupStatement(table, fields, keyColumn, condition), {{QStringLiteral("1"), key}});
    if (!r.rows())
        return std::nullopt;
    QList<RecordParam> out;
    // Each column of the first row becomes a name, type and text entry; null values become empty
    // text.
    for (int c = 0; c < r.columns(); ++c)
        out << RecordParam{r.columnName(c), r.columnType(c), r.isNull(0, c) ? QString() : asText(r.value(0, c))};
    return out;
}

db::Result AbreConsulta(const QString &sql) {
    return moduleConnection().exec(sql);
}

bool CategoriaPedidoAtiva(double category) {
    // Category 0 counts as active without a query.
    if (category == 0)
        return true;
    const db::Result r = moduleConnection().exec(
        QStringLiteral("SELECT ativa FROM kavro_ven.categoria_pedido WHERE sequencial_categoria_pedido = :1"),
        {{QStringLiteral("1"), category}});
    if (!r.rows()) {
        kernel::Messages::show(QStringLiteral("Categoria não cadastrada!"), kernel::MsgIcon::Warning, kernel::MB_Ok,
                              QStringLiteral("Atenção"));
        return false;
    }
    // A null ativa counts as active; only 0 refuses, after an error box. A missing category
    // refuses after a warning box.
    if (!r.isNull(0, 0) && r.value(0, 0).toInt() == 0) {
        kernel::Messages::show(QStringLiteral("Atenção! Esta categoria está desativada!"), kernel::MsgIcon::Error,
                              kernel::MB_Ok, QStringLiteral("Atenção"));
        return false;
    }
    return true;
}

double LayoutExportacaoAtivo(double layout) {
    const db::Result r =
        moduleConnection().exec(QStringLiteral("SELECT ativo FROM kavro_ven.layout_exp WHERE id_layout_exp = :1"),
                                {{QStringLiteral("1"), layout}});
    // An unknown layout gives 0, the same value the caller gets for whatever ativo holds as 0.
    return r.rows() ? r.value(0, 0).toDouble() : 0;
}

int EntidadeAtiva(double entity) {
    const db::Result r = moduleConnection().exec(
        QStringLiteral("SELECT ativa FROM kavro_ven.entidade WHERE id_entidade = :1"), {{QStringLiteral("1"), entity}});
    // A missing row and a null ativa both give 0.
    return r.rows() && !r.isNull(0, 0) ? r.value(0, 0).toInt() : 0;
}

bool PossuiRole(const QString &role) {
    // Direct grants only: a role received through another role does not count.
    const db::Result r =
        moduleConnection().exec(QStringLiteral("SELECT 1 FROM pg_catalog.pg_auth_members m"
                                               " JOIN pg_catalog.pg_roles r ON r.oid = m.roleid"
                                               " JOIN pg_catalog.pg_roles u ON u.oid = m.member"
                                               " WHERE u.rolname = session_user AND r.rolname = lower(:ROLE)"),
                                {{QStringLiteral("ROLE"), role}});
    // The role name is lower-cased on the server, so "ADMIN" matches role admin; any returned row
    // means a direct grant exists.
    return r.rows() > 0;
}

void LimpaClausulaIn(int key) {
    moduleConnection().exec(QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = :chave"),
                            {{QStringLiteral("chave"), key}});
}

void GravaClausulaIn(int key, const QVariant &value) {
    QString column;
    // Numbers go to numero, dates and date-times to data, and strings and chars to caracter;
    // QVariant(5) writes numero = 5. Any other type, an invalid QVariant included, raises
    // UserError before anything is inserted.
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::SChar:
        column = QStringLiteral("numero");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("data");
        break;
    case QMetaType::QString:
    case QMetaType::QChar:
        column = QStringLiteral("caracter");
        break;
    default:
        throw kernel::UserError(QStringLiteral("Tipo de dado inválido!"));
    }
    // The column comes from the fixed cases above, so arg() only ever inserts one of those three
    // names.
    moduleConnection().exec(
        QStringLiteral("INSERT INTO kavro.clausula_in (chave, %1) VALUES (:chave, :valor)").arg(column),
        {{QStringLiteral("chave"), key}, {QStringLiteral("valor"), value}});
}

// Each UTF-16 unit becomes four hex digits, low byte first: 'A' (0x0041) gives "4100", and the
// output is always four times the input length.
QString TextoParaHex(const QString &text) {
    QString out;
    out.reserve(text.size() * 4);
    static const char digits[] = "0123456789ABCDEF";
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const unsigned char bytes[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
        for (unsigned char b : bytes) {
            out += QLatin1Char(digits[b >> 4]);
            out += QLatin1Char(digits[b & 0x0F]);
        }
    }
    return out;
}

QString HexParaTexto(const QString &hex) {
    // An odd trailing digit is dropped, then each pair of bytes rebuilds one unit low byte first,
    // so "4100" gives "A"; a leftover single byte is ignored.
    const QByteArray bytes = QByteArray::fromHex(hex.left(hex.size() & ~1).toLatin1());
    QString out;
    out.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    return out;
}
