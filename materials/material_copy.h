#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

namespace materials {

// The copy of a material, service or product under a new code, with its satellite rows and (for
// a material or service that has one) its product with the product's satellite rows: one
// INSERT ... SELECT per table, all in one transaction, the publication of the new item before the
// commit. The origin is never changed. Widget-free: the copy window drives it, and so do the tests.
//
// Kinds: "Material" (letter "M"), "Serviço" ("S"); any other name is the product kind ("P"). The
// origin of a material or service is its material code; the origin of a product is its product
// code, resolved to that product and its own material, by the same key in every step.
class MaterialCopy {
public:
    MaterialCopy(db::Connection &connection, const QString &nomeTipo);

    const QString &nomeTipo() const { return nomeTipo_; }
    QString letra() const;
    bool produto() const { return letra() == QLatin1String("P"); }

    // The origin's description, as the window shows it beside the origin; nullopt when the kind
    // has no item of that code.
    std::optional<QString> descricao(qint64 origem) const;
    // "Material não cadastrado." and its kin.
    QString naoCadastrado() const;

    // A new code: the next value of the materials' sequence that no material holds.
    qint64 novoCodigo() const;
    bool codigoExiste(qint64 codigo) const;

    // What a copy reads of its origin: the material and the product copied with it (Null when the
    // material has none), and the material's label layout with its active flag.
    struct Origem {
        qint64 material = 0;
        QVariant produto;
        QVariant layout;
        QVariant layoutAtivo;
    };
    // FOR SHARE: inside the copy's transaction, nobody deletes the origin until it commits.
    std::optional<Origem> origem(qint64 codigo, bool bloqueia = false) const;

    struct Resultado {
        qint64 material = 0;
        QVariant produto; // the new product's key, Null when no product was copied
        QString mensagem; // "Operação concluída com sucesso! \rNovo ... cadastrado."
    };
    // The whole copy. Refusals before anything is written: kernel::MessageError (no origin, no new
    // code, an origin that is not of the kind) or kernel::UserError ("Código digitado já existe.").
    // A product whose material's label layout is inactive: framework::Refusal with the field
    // "CODIGO_ORIGEM", after the rollback. Any other failure rolls the whole copy back and is raised
    // as kernel::MessageError "Problemas ao Copiar <kind>\r<reason>" (".:: Erro ::.").
    Resultado copia(qint64 origem, qint64 novoCodigo);

    // The statements of a copy, in their order. The material's take :origem and :novo; the
    // product's :produto_origem, :produto_novo, :novo and :codigo_novo (the new code as text).
    static const QStringList &instrucoesMaterial();
    static const QStringList &instrucoesProduto();

private:
    Resultado copiaNaTransacao(const Origem &o, qint64 novoCodigo);

    db::Connection &c_;
    QString nomeTipo_;
};

} // namespace materials
