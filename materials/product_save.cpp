#include "materials/product_save.h"

#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"

#include <optional>

namespace materials {

using framework::Dataset;
using framework::UpdateKind;
using kernel::MsgIcon;

const QString kCodigoDuplicado = QStringLiteral("ATENÇÃO: Já existe um produto cadastrado com este código!");
const QString kContratoEanNaoEncontrado = QStringLiteral("Contrato EAN não encontrado para o código do produto!");
const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");

namespace {

// Every stop of the save: its box is titled as a warning; the icon is the warning's unless the
// rule gives an error.
[[noreturn]] void recusa(const QString &message, const char *field, MsgIcon icon = MsgIcon::Warning) {
    throw ProductRefusal(message, icon, QString::fromLatin1(field), kTituloAdvertencia);
}

bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString texto(const Dataset &d, const char *field) {
    return d.value(QString::fromLatin1(field)).toString().trimmed();
}

// The value of a column the record may lack (a dataset over the table rather than the view).
QVariant valor(const Dataset &d, const char *field) {
    const framework::Field *f = d.findField(QString::fromLatin1(field));
    return f ? f->value() : QVariant();
}

void poe(Dataset &d, const char *field, const QVariant &v) {
    d.setValue(QString::fromLatin1(field), v);
}

bool mudou(const Dataset &d, const char *field) {
    const framework::Field &f = d.field(QString::fromLatin1(field));
    const QVariant now = f.value();
    const QVariant before = f.oldValue();
    if (now.isNull() || before.isNull())
        return now.isNull() != before.isNull();
    return now.toString() != before.toString();
}

// An integer code typed as text, or Null when it is not one (letters, blanks, too long).
QString inteiro(const char *parametro) {
    const QString p = QString::fromLatin1(parametro);
    return QStringLiteral("CASE WHEN CAST(%1 AS text) ~ '^[0-9]{1,9}$' THEN CAST(CAST(%1 AS text) AS integer) END")
        .arg(p);
}

// What the checks before a save read, in one statement: the stored material (its type, billing,
// brand, main unit, weights, bar code and classification: what counts when the product is saved
// without the material's window), the point-of-sale export of the group (the window's family and
// group when given), the EAN setting, the first free code from the typed one, the keys of the
// typed codes (line, ICMS group, size, technical sheet, cold room, storage address), the
// classification the product takes (its own for type "P", the material's otherwise), the least
// and greatest code of the other products that have the bar code (whether one of them is another
// product depends on the code the save ends with), whether the check digit of the bar code
// matches its standard, and a composition row without a weight share.
const QString &leituras() {
    static const QString sql =
        QStringLiteral(
            "SELECT m.tipo_material, m.habilita_faturamento, ma.descricao AS descricao_marca,\n"
            "       m.codigo_unidade_medida AS unidade_material, m.peso_bruto AS peso_bruto_material,\n"
            "       m.peso_liquido AS peso_liquido_material, m.codigo_barra AS barra_material,\n"
            "       m.padrao_codigo_barra AS padrao_material, m.destaca_ipi_base_calculo_icms AS destaca_material,\n"
            "       m.id_classificacao_fiscal AS id_classificacao_material,\n"
            "       mcf.codigo_classificacao AS classificacao_material,\n"
            "       (SELECT g.exportar_modulo_pdv FROM kavro_mat.grupo g\n"
            "         WHERE g.codigo_familia = coalesce(%1, m.codigo_familia)\n"
            "           AND g.codigo_grupo = coalesce(%2, m.codigo_grupo)) AS exportar_modulo_pdv,\n"
            "       (SELECT validar_ean_produto FROM kavro.config_kavro LIMIT 1) AS validar_ean,\n"
            "       EXISTS (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_produto = CAST(:codigo AS varchar)\n"
            "                  AND p.sequencial_produto <> coalesce(%3, -1)) AS codigo_existe,\n"
            "       CASE WHEN CAST(:codigo AS varchar) ~ '^[0-9]{1,17}$' THEN\n"
            "         (WITH RECURSIVE c(n) AS (\n"
            "            SELECT CAST(CAST(:codigo AS varchar) AS numeric) + 1\n"
            "            UNION ALL\n"
            "            SELECT c.n + 1 FROM c WHERE EXISTS (SELECT 1 FROM kavro_ven.produto p\n"
            "                                                  WHERE p.codigo_produto = CAST(c.n AS varchar)))\n"
            "          SELECT CAST(max(n) AS varchar) FROM c)\n"
            "       END AS proximo_codigo,\n"
            "       (SELECT sequencial_linha FROM kavro_ven.linha WHERE codigo_linha = CAST(:linha AS varchar)\n"
            "         ORDER BY sequencial_linha LIMIT 1) AS sequencial_linha,\n"
            "       (SELECT sequencial_grupo_icms FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = %4\n"
            "         ORDER BY sequencial_grupo_icms LIMIT 1) AS sequencial_grupo_icms,\n"
            "       (SELECT id_tamanho FROM kavro_ven.tamanho WHERE codigo_tamanho = %5) AS id_tamanho,\n"
            "       ft.id_ficha_tecnica, ft.tipo AS tipo_ficha_tecnica,\n"
            "       cam.id_camara,\n"
            "       (SELECT ea.id_endereco_almoxarifado FROM kavro_mat.endereco_almoxarifado ea\n"
            "         WHERE ea.busca = %6 AND ea.id_camara = cam.id_camara\n"
            "           AND EXISTS (SELECT 1 FROM kavro_mat.estoque e WHERE e.codigo_almoxarifado = "
            "ea.codigo_almoxarifado\n"
            "                          AND e.codigo_material = m.codigo_material)\n"
            "         ORDER BY ea.id_endereco_almoxarifado LIMIT 1) AS id_endereco_almoxarifado,\n"
            "       cf.id_classificacao_fiscal, cf.codigo_ncm, cf.codigo_tipo_tributacao,\n"
            "       b.barra_menor_codigo, b.barra_maior_codigo,\n"
            "       CASE WHEN CAST(:padrao AS varchar) IN ('8', '12', '13', '14') THEN\n"
            "         CASE WHEN CAST(:barra AS varchar) ~ '^[0-9]+$'\n"
            "                   AND length(CAST(:barra AS varchar)) = CAST(CAST(:padrao AS varchar) AS integer)\n"
            "              THEN kavro.gera_digito_barcode(CAST(CAST(:padrao AS varchar) AS integer),\n"
            "                                             left(CAST(:barra AS varchar), -1))\n"
            "                   = CAST(right(CAST(:barra AS varchar), 1) AS integer)\n"
            "              ELSE false END\n"
            "       END AS barra_valida,\n"
            "       (SELECT pf.descricao FROM kavro_ven.composicao co\n"
            "          JOIN kavro_ven.produto pf ON pf.sequencial_produto = co.sequencial_produto_filho\n"
            "         WHERE co.sequencial_produto = %3 AND coalesce(co.percentual_peso, 0) = 0\n"
            "         ORDER BY co.sequencial_composicao LIMIT 1) AS composicao_sem_peso\n"
            "  FROM (SELECT 1) um\n"
            "  LEFT JOIN kavro_mat.material m ON m.codigo_material = %7\n"
            "  LEFT JOIN kavro_mat.marca ma ON ma.codigo_marca = m.codigo_marca\n"
            "  LEFT JOIN kavro_fis.classificacao_fiscal mcf ON mcf.id_classificacao_fiscal = "
            "m.id_classificacao_fiscal\n"
            "  LEFT JOIN kavro_pcp.ficha_tecnica ft ON ft.codigo_ficha_tecnica = %8\n"
            "  LEFT JOIN kavro_mat.camara cam ON cam.codigo_camara = %9\n"
            "  LEFT JOIN LATERAL (\n"
            "    SELECT min(p.codigo_produto) AS barra_menor_codigo, max(p.codigo_produto) AS barra_maior_codigo\n"
            "      FROM kavro_ven.produto p\n"
            "     WHERE p.codigo_barra = CAST(:barra AS varchar) AND p.sequencial_produto <> coalesce(%3, -1)) b ON "
            "true\n"
            "  LEFT JOIN LATERAL (\n"
            "    SELECT c.id_classificacao_fiscal, c.codigo_ncm, c.codigo_tipo_tributacao\n"
            "      FROM kavro_fis.classificacao_fiscal c\n"
            "     WHERE c.codigo_classificacao = CASE\n"
            "             WHEN coalesce(CAST(:tipo AS varchar), m.tipo_material) = 'P' THEN CAST(:classificacao AS "
            "varchar)\n"
            "             WHEN CAST(:na_janela AS integer) = 1 THEN CAST(:classificacao_material AS varchar)\n"
            "             ELSE mcf.codigo_classificacao END\n"
            "     ORDER BY c.id_classificacao_fiscal LIMIT 1) cf ON true")
            .arg(inteiro(":familia"), inteiro(":grupo"), inteiro(":sequencial"), inteiro(":grupo_icms"),
                 inteiro(":tamanho"), inteiro(":endereco"), inteiro(":material"), inteiro(":ficha"),
                 inteiro(":camara"));
    return sql;
}

// The bar code from the contract whose range holds the code (its item reference: the code with
// at least three digits, cut to its last three), and whether another product has it.
const QString kCodigoEan = QStringLiteral(
    "SELECT b.corpo, b.digito,\n"
    "       EXISTS (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_barra = b.corpo || b.digito\n"
    "                  AND p.codigo_produto <> CAST(:codigo AS varchar)) AS existe\n"
    "  FROM (SELECT e.contrato || right(lpad(CAST(:codigo AS varchar), greatest(length(CAST(:codigo AS varchar)), 3),\n"
    "                                        '0'), 3) AS corpo, e.contrato, e.id_ean_homologado\n"
    "          FROM kavro_mat.ean_homologado e\n"
    "         WHERE CAST(:codigo AS varchar) ~ '^[0-9]{1,18}$'\n"
    "           AND CAST(CAST(:codigo AS varchar) AS numeric) BETWEEN e.faixa_produto_inicial AND "
    "e.faixa_produto_final\n"
    "         ORDER BY e.id_ean_homologado LIMIT 1) c\n"
    "  CROSS JOIN LATERAL (SELECT c.corpo,\n"
    "                             CASE WHEN length(c.contrato) = 9 THEN CAST(kavro.gera_digito_barcode(13, c.corpo) AS "
    "text)\n"
    "                             END AS digito) b");

struct Ean {
    QString barra;
    bool existe = false;
};

// The bar code of the contract whose range holds the code; none when no contract holds it or the
// contract does not make a GTIN-13 with it.
std::optional<Ean> eanDoContrato(db::Connection &connection, const QString &codigoProduto, bool *semContrato) {
    const db::Result r = connection.execPrepared(kCodigoEan, {{QStringLiteral("codigo"), codigoProduto.trimmed()}});
    if (semContrato)
        *semContrato = r.rows() == 0;
    if (r.rows() == 0 || r.value(0, 1).isNull())
        return std::nullopt;
    return Ean{r.value(0, 0).toString() + r.value(0, 1).toString(), r.value(0, 2).toBool()};
}

Ean codigoEan(db::Connection &connection, const QString &codigoProduto) {
    bool semContrato = false;
    const std::optional<Ean> ean = eanDoContrato(connection, codigoProduto, &semContrato);
    if (semContrato)
        throw ProductRefusal(kContratoEanNaoEncontrado, MsgIcon::Information, QStringLiteral("CODIGO_PRODUTO"));
    if (!ean)
        throw ProductRefusal(QStringLiteral("O contrato EAN deve ter 9 dígitos para formar com o código do produto um "
                                            "código de 13 dígitos!"),
                             MsgIcon::Information, QStringLiteral("CODIGO_PRODUTO"));
    return *ean;
}

// The principal product's fiscal and shipping data, to every other product of the material
// whose sales unit is not the material's main unit. Empty flags are written as the principal's
// own statements write them (0); the IPI columns, which those statements never write, keep the
// sibling's value when the principal's is not known.
const QString kIrmaos = QStringLiteral(
    "UPDATE kavro_ven.produto SET aliquota_ipi = coalesce(CAST(:aliquota_ipi AS numeric), aliquota_ipi),\n"
    "       peso_bruto = :peso_bruto, peso_liquido = :peso_liquido, especie_volume = :especie_volume,\n"
    "       sequencial_grupo_icms = :sequencial_grupo_icms,\n"
    "       romaneio_composicao = coalesce(CAST(:romaneio_composicao AS integer), 0),\n"
    "       substituicao_retencao = coalesce(CAST(:substituicao_retencao AS integer), 0),\n"
    "       valor_unitario_retencao = :valor_unitario_retencao, aliquota_retencao = :aliquota_retencao,\n"
    "       volume = coalesce(CAST(:volume AS numeric), 0),\n"
    "       tributa_ipi = coalesce(CAST(:tributa_ipi AS integer), tributa_ipi),\n"
    "       destaca_ipi_base_calculo_icms = coalesce(CAST(:destaca_ipi_base_calculo_icms AS integer), 0),\n"
    "       substituicao_pis_cofins = coalesce(CAST(:substituicao_pis_cofins AS integer), 0),\n"
    "       desconta_diferenca_icms = coalesce(CAST(:desconta_diferenca_icms AS integer), 0),\n"
    "       percentual_limite_peso = coalesce(CAST(:percentual_limite_peso AS numeric), 0),\n"
    "       id_classificacao_fiscal = :id_classificacao_fiscal\n"
    " WHERE codigo_material = CAST(:codigo_material AS integer)\n"
    "   AND sequencial_produto <> CAST(:sequencial_produto AS integer)\n"
    "   AND codigo_unidade_medida IS DISTINCT FROM CAST(:unidade_material AS varchar)");

// The stored material takes the product's classification (and its NCM).
const QString kClassificacaoDoMaterial = QStringLiteral(
    "UPDATE kavro_mat.material m SET id_classificacao_fiscal = c.id_classificacao_fiscal,\n"
    "       classificacao_fiscal = c.codigo_ncm\n"
    "  FROM kavro_fis.classificacao_fiscal c\n"
    " WHERE m.codigo_material = CAST(:material AS integer) AND c.id_classificacao_fiscal = CAST(:id AS integer)");

const char *const kIrmaosColunas[] = {"aliquota_ipi",
                                      "peso_bruto",
                                      "peso_liquido",
                                      "especie_volume",
                                      "sequencial_grupo_icms",
                                      "romaneio_composicao",
                                      "substituicao_retencao",
                                      "valor_unitario_retencao",
                                      "aliquota_retencao",
                                      "volume",
                                      "tributa_ipi",
                                      "destaca_ipi_base_calculo_icms",
                                      "substituicao_pis_cofins",
                                      "desconta_diferenca_icms",
                                      "percentual_limite_peso",
                                      "id_classificacao_fiscal"};

bool principal(const Dataset &d, const QString &unidadeMaterial) {
    return d.value(QStringLiteral("QUANTIDADE_CAIXA")).toDouble() == 1.0 &&
           texto(d, "CODIGO_UNIDADE_MEDIDA") == unidadeMaterial;
}

} // namespace

QString geraCodigoBarraEan(db::Connection &connection, const QString &codigoProduto) {
    return codigoEan(connection, codigoProduto).barra;
}

ProductSaveRules::ProductSaveRules(Dataset &produto, Dataset *material) : produto_(produto), material_(material) {
    produto.beforePost = [this](Dataset &d) { beforePost(d); };
    produto.afterPost = [this](Dataset &d) { afterPost(d); };
    produto.onUpdateRecord = [this](Dataset &d, UpdateKind kind, const db::Params &p) { return writeRow(d, kind, p); };
}

bool ProductSaveRules::registroNovo(const Dataset &produto) {
    if (!produto.isOpen() || produto.currentRow() < 0)
        return false;
    if (produto.state() == framework::DatasetState::Insert)
        return true;
    const framework::Field *key = produto.findField(QStringLiteral("SEQUENCIAL_PRODUTO"));
    return key && key->oldValue().isNull();
}

// ---------------------------------------------------------------- before the row is accepted

void ProductSaveRules::beforePost(Dataset &d) {
    const bool novo = registroNovo(d);
    const bool naJanela = material_ && material_->isOpen() && material_->currentRow() >= 0;
    const QVariant tipoNaJanela = naJanela ? material_->value(QStringLiteral("TIPO_MATERIAL")) : QVariant();
    const db::Result r = d.connection().execPrepared(
        leituras(), {{QStringLiteral("material"), d.value(QStringLiteral("CODIGO_MATERIAL"))},
                     {QStringLiteral("familia"), naJanela ? valor(*material_, "CODIGO_FAMILIA") : QVariant()},
                     {QStringLiteral("grupo"), naJanela ? valor(*material_, "CODIGO_GRUPO") : QVariant()},
                     {QStringLiteral("sequencial"), d.value(QStringLiteral("SEQUENCIAL_PRODUTO"))},
                     {QStringLiteral("codigo"), texto(d, "CODIGO_PRODUTO")},
                     {QStringLiteral("linha"), valor(d, "CODIGO_LINHA")},
                     {QStringLiteral("grupo_icms"), valor(d, "CODIGO_GRUPO_ICMS")},
                     {QStringLiteral("tamanho"), valor(d, "CODIGO_TAMANHO")},
                     {QStringLiteral("ficha"), valor(d, "CODIGO_FICHA_TECNICA")},
                     {QStringLiteral("camara"), valor(d, "CODIGO_CAMARA")},
                     {QStringLiteral("endereco"), valor(d, "CODIGO_ENDERECO")},
                     {QStringLiteral("barra"), texto(d, "CODIGO_BARRA")},
                     {QStringLiteral("padrao"), texto(d, "PADRAO_CODIGO_BARRA")},
                     {QStringLiteral("tipo"), tipoNaJanela},
                     {QStringLiteral("classificacao"), valor(d, "CODIGO_CLASSIFICACAO_FISCAL").toString().trimmed()},
                     {QStringLiteral("na_janela"), naJanela ? 1 : 0},
                     {QStringLiteral("classificacao_material"),
                      naJanela ? material_->value(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")).toString().trimmed()
                               : QVariant()}});
    auto col = [&r](const char *name) { return r.value(0, QString::fromLatin1(name)); };
    // The material's values: the window's (pending ones included) when saved from there.
    auto doMaterial = [&](const char *field, const char *column) {
        return naJanela ? material_->value(QString::fromLatin1(field)) : col(column);
    };
    const QString tipo = doMaterial("TIPO_MATERIAL", "tipo_material").toString().trimmed();
    unidadeMaterial_ = doMaterial("CODIGO_UNIDADE_MEDIDA", "unidade_material").toString().trimmed();
    classificacaoMaterial_ = doMaterial("ID_CLASSIFICACAO_FISCAL", "id_classificacao_material");

    // 1. Defaults of a save.
    if (valor(d, "UTILIZA_ATUALIZACAO_ETQ_RECP").isNull())
        poe(d, "UTILIZA_ATUALIZACAO_ETQ_RECP", 0);
    if (d.value(QStringLiteral("PESO_BRUTO")).toDouble() == 0)
        poe(d, "PESO_BRUTO", doMaterial("PESO_BRUTO", "peso_bruto_material"));
    if (d.value(QStringLiteral("PESO_LIQUIDO")).toDouble() == 0)
        poe(d, "PESO_LIQUIDO", doMaterial("PESO_LIQUIDO", "peso_liquido_material"));
    almoxarifadoEtiquetasAtivas.clear();
    // 2. The code.
    const QString codigo = texto(d, "CODIGO_PRODUTO");
    if (codigo.isEmpty())
        recusa(QStringLiteral("É obrigatório informar o Código do Produto!"), "CODIGO_PRODUTO");
    // 3. A code already taken moves on to the next free one on a material enabled for billing.
    bool codigoMudou = false;
    if (novo && col("codigo_existe").toBool() &&
        doMaterial("HABILITA_FATURAMENTO", "habilita_faturamento").toInt() == 1 && !col("proximo_codigo").isNull()) {
        poe(d, "CODIGO_PRODUTO", col("proximo_codigo"));
        codigoMudou = true;
    }
    // 4. Brand (the material's as it stands: the window's record, a brand changed there not stored
    // yet included), and the keys of the typed codes.
    poe(d, "MARCA",
        naJanela && material_->findField(QStringLiteral("DESCRICAO_MARCA")) ? valor(*material_, "DESCRICAO_MARCA")
                                                                            : col("descricao_marca"));
    if (!col("sequencial_linha").isNull())
        poe(d, "SEQUENCIAL_LINHA", col("sequencial_linha"));
    poe(d, "SEQUENCIAL_GRUPO_ICMS", col("sequencial_grupo_icms"));
    poe(d, "ID_TAMANHO", col("id_tamanho"));
    // 5. Retention values only with retention.
    if (d.value(QStringLiteral("SUBSTITUICAO_RETENCAO")).toInt() == 0) {
        poe(d, "VALOR_UNITARIO_RETENCAO", 0);
        poe(d, "ALIQUOTA_RETENCAO", 0);
    }
    // 6. Technical sheet of a finished product.
    if (!vazio(valor(d, "CODIGO_FICHA_TECNICA"))) {
        if (col("id_ficha_tecnica").isNull())
            recusa(QStringLiteral("Ficha técnica inexistente !"), "CODIGO_FICHA_TECNICA", MsgIcon::Error);
        if (col("tipo_ficha_tecnica").toString() != QLatin1String("P"))
            recusa(QStringLiteral("A ficha técnica deve ser do tipo 'Produto Acabado' !"), "CODIGO_FICHA_TECNICA",
                   MsgIcon::Error);
        poe(d, "ID_FICHA_TECNICA", col("id_ficha_tecnica"));
    }
    // 7. Bar code and classification: the material's for goods and services, the product's own
    // for a product.
    if (tipo == QLatin1String("M") || tipo == QLatin1String("S")) {
        poe(d, "CODIGO_BARRA", doMaterial("CODIGO_BARRA", "barra_material"));
        poe(d, "PADRAO_CODIGO_BARRA", doMaterial("PADRAO_CODIGO_BARRA", "padrao_material"));
        poe(d, "DESTACA_IPI_BASE_CALCULO_ICMS", doMaterial("DESTACA_IPI_BASE_CALCULO_ICMS", "destaca_material"));
        if (vazio(doMaterial("CODIGO_CLASSIFICACAO_FISCAL", "classificacao_material")))
            recusa(QStringLiteral("É obrigatório informar o campo \"Classificação Fiscal\" na aba \"Geral\"!"),
                   "CODIGO_CLASSIFICACAO_FISCAL");
    } else if (tipo == QLatin1String("P")) {
        if (vazio(valor(d, "CODIGO_CLASSIFICACAO_FISCAL")))
            recusa(QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor verifique!"),
                   "CODIGO_CLASSIFICACAO_FISCAL", MsgIcon::Error);
    }
    poe(d, "ID_CLASSIFICACAO_FISCAL", col("id_classificacao_fiscal"));
    if (!col("id_classificacao_fiscal").isNull())
        poe(d, "CLASSIFICACAO_FISCAL", col("codigo_ncm"));
    // A classification taxed otherwise than by the IPI table does not carry IPI into the base.
    if (!col("codigo_tipo_tributacao").isNull() && col("codigo_tipo_tributacao").toInt() != 1)
        poe(d, "DESTACA_IPI_BASE_CALCULO_ICMS", 0);
    // The bar code that leaving the code made from the company's contract belongs to the code the
    // user left; when step 3 moved that code on, the contract gives the new code's, if it has one
    // (the save never stops for the contract: leaving the code tells about it). Goods and services
    // take the material's bar code instead.
    const QString codigoFinal = texto(d, "CODIGO_PRODUTO");
    bool barraExiste = !col("barra_menor_codigo").isNull() && (col("barra_menor_codigo").toString() != codigoFinal ||
                                                               col("barra_maior_codigo").toString() != codigoFinal);
    bool barraGerada = false;
    if (tipo == QLatin1String("P") && col("validar_ean").toInt() == 1 && codigoMudou) {
        if (const std::optional<Ean> ean = eanDoContrato(d.connection(), codigoFinal, nullptr)) {
            poe(d, "CODIGO_BARRA", ean->barra);
            barraExiste = ean->existe;
            barraGerada = true;
        }
    }
    // 8. Kind of package.
    if (valor(d, "ESPECIE_VOLUME").toString().isEmpty())
        recusa(QStringLiteral("É obrigatório informar o campo \"Espécie\"!"), "ESPECIE_VOLUME");
    // 9. ICMS group.
    if (d.value(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).isNull())
        recusa(QStringLiteral("É obrigatório informar o campo \"Grupo ICMS\"!"), "CODIGO_GRUPO_ICMS");
    // 10. Weights, except for services; packing weights and tares never negative.
    if (tipo != QLatin1String("S")) {
        const char *peso = nullptr;
        if (!(d.value(QStringLiteral("PESO_LIQUIDO")).toDouble() > 0))
            peso = "PESO_LIQUIDO";
        else if (!(d.value(QStringLiteral("PESO_BRUTO")).toDouble() > 0))
            peso = "PESO_BRUTO";
        if (peso)
            recusa(QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do que zero!"), peso);
        const std::pair<const char *, const char *> negativos[] = {
            {"EMBALAGEM_INDIVIDUAL", "O \"Peso da Embalagem Individual\" do produto não pode ser menor que zero!"},
            {"EMBALAGEM_COLETIVA", "O \"Peso da Embalagem Coletiva\" do produto não pode ser menor que zero!"},
            {"TARA_GANCHEIRA", "O \"Peso da Tara Trciária Gancheira\" do produto não pode ser menor que zero!"},
            {"TARA_CARRETILHA", "O \"Peso da Tara Terciária Carretilha\" do produto não pode ser menor que zero!"}};
        for (const auto &[campo, mensagem] : negativos)
            if (valor(d, campo).toDouble() < 0)
                recusa(QString::fromUtf8(mensagem), campo);
    }
    // 11. Line.
    if (d.value(QStringLiteral("SEQUENCIAL_LINHA")).isNull())
        recusa(QStringLiteral("É obrigatório informar a Linha do Produto!"), "CODIGO_LINHA");
    // 12. A product's own checks.
    if (tipo == QLatin1String("P")) {
        const QString barra = texto(d, "CODIGO_BARRA");
        if (barra.isEmpty())
            recusa(QStringLiteral("É obrigatório informar o Código de Barras do Produto!"), "CODIGO_BARRA");
        if (complementaresVisivel) {
            if (vazio(valor(d, "ID_TIPO_CONSERVACAO")))
                recusa(QStringLiteral("É obrigatório informar o Tipo de Conservação do Produto!"),
                       "ID_TIPO_CONSERVACAO");
            if (valor(d, "DIAS_VALIDADE").toInt() <= 0 && col("exportar_modulo_pdv").toInt() == 0)
                recusa(QStringLiteral("O campo Dias Validade deve ser maior que 0 (zero)!"), "DIAS_VALIDADE");
            if (valor(d, "APURACAO_QUANTIDADE_EXPEDIDA").toInt() == 1 && vazio(valor(d, "QUANTIDADE_EMBALAGEM")))
                recusa(
                    QStringLiteral("Operação não permitida! A Apuração do Estoque deste produto está configurada por "
                                   "Peças da Etiqueta e não foi informado o campo \"Qde Peças Embalagem\".\rInforme "
                                   "este campo na aba \"Geral\""),
                    "QUANTIDADE_EMBALAGEM");
        }
        if (barraExiste)
            recusa(QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! "
                                  "Por favor Verifique "),
                   "CODIGO_BARRA");
        // A check digit is checked only on a bar code typed in the product window: a stored or
        // generated one (a size's product takes its code) never stops a save, whatever the
        // material's standard says.
        if (!barraGerada && barraDigitada && barraDigitada(d) && !col("barra_valida").isNull() &&
            !col("barra_valida").toBool())
            recusa(QStringLiteral("ATENÇÃO: O dígito verificador do Código de Barras não confere com o padrão %1! Por "
                                  "favor Verifique")
                       .arg(texto(d, "PADRAO_CODIGO_BARRA")),
                   "CODIGO_BARRA");
        if (validaIdiomasGtin)
            validaIdiomasGtin(d);
        if (valor(d, "PERMITE_PESO_PADRAO").toInt() == 1 && texto(d, "TIPO_PESO_PADRAO") == QLatin1String("V")) {
            const QVariant minimo = valor(d, "VARIACAO_PESO_PADRAO_MINIMO");
            if (minimo.isNull() || minimo.toDouble() < 0)
                recusa(QStringLiteral("Variação Mínima deve ser maior ou igual a zero!"),
                       "VARIACAO_PESO_PADRAO_MINIMO");
            const QVariant maximo = valor(d, "VARIACAO_PESO_PADRAO_MAXIMO");
            if (maximo.isNull() || maximo.toDouble() < 0)
                recusa(QStringLiteral("Variação Máxima deve ser maior ou igual a zero!"),
                       "VARIACAO_PESO_PADRAO_MAXIMO");
        }
    }
    // 13. How production moves the product.
    const QString movimentacao = texto(d, "MOVIMENTACAO_PRODUCAO");
    if (movimentacao == QLatin1String("A") && vazio(valor(d, "FORMA_MOVIMENTACAO")))
        recusa(QStringLiteral("É Necessário Informar a Forma de Movimentação do Produto!"), "FORMA_MOVIMENTACAO");
    if (movimentacao == QLatin1String("M"))
        poe(d, "FORMA_MOVIMENTACAO", QStringLiteral("S"));
    // 14. Every component carries its weight share.
    if ((novo || mudou(d, "ROMANEIO_COMPOSICAO")) && !col("composicao_sem_peso").isNull())
        recusa(QStringLiteral("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição, Produto: ") +
                   col("composicao_sem_peso").toString(),
               "ROMANEIO_COMPOSICAO");
    // 15. Net weight within the gross weight.
    if ((novo || mudou(d, "PESO_BRUTO") || mudou(d, "PESO_LIQUIDO")) &&
        d.value(QStringLiteral("PESO_LIQUIDO")).toDouble() > d.value(QStringLiteral("PESO_BRUTO")).toDouble())
        recusa(QStringLiteral("ATENÇÃO: O Peso Bruto não Pode ser Menor que o Peso Líquido, Verifique a aba "
                              "\"Geral/Expedição\"! "),
               "PESO_BRUTO");
    // 16 is the material window's ("Adiciona" enabled while the material has no product).
    // 17. Cold room and storage address.
    if (valor(d, "CODIGO_CAMARA").toInt() != 0)
        poe(d, "ID_CAMARA", col("id_camara"));
    else
        poe(d, "ID_CAMARA", QVariant());
    if (valor(d, "CODIGO_ENDERECO").toInt() != 0) {
        if (d.value(QStringLiteral("ID_CAMARA")).isNull())
            recusa(QStringLiteral("Informe a Câmara!"), "CODIGO_CAMARA");
        if (col("id_endereco_almoxarifado").isNull())
            recusa(QStringLiteral("Endereço Almoxarifado não localizado para a Câmara informada!"), "CODIGO_ENDERECO");
        poe(d, "ID_ENDERECO_ALMOXARIFADO", col("id_endereco_almoxarifado"));
    } else {
        poe(d, "ID_ENDERECO_ALMOXARIFADO", QVariant());
    }
    // 18. Shipping weight range.
    if (d.value(QStringLiteral("VALIDAR_LIMITE_PESO")).toInt() == 1) {
        if (d.value(QStringLiteral("PESO_EXPED_MINIMO")).isNull())
            recusa(QStringLiteral("Atenção! Foi marcada a opção Validar Faixa Peso, porém não foi informado Peso "
                                  "Mínimo. Por favor, verifique!"),
                   "PESO_EXPED_MINIMO", MsgIcon::Error);
        if (d.value(QStringLiteral("PESO_EXPED_MAXIMO")).isNull())
            recusa(QStringLiteral("Atenção! Foi marcada a opção Validar Faixa Peso, porém não foi informado Peso "
                                  "Máximo. Por favor, verifique!"),
                   "PESO_EXPED_MAXIMO", MsgIcon::Error);
    }
    // 19. Label update of receptacles.
    if (valor(d, "UTILIZA_ATUALIZACAO_ETQ_RECP").toInt() == 1 && movimentacao == QLatin1String("A") &&
        texto(d, "FORMA_MOVIMENTACAO") == QLatin1String("L"))
        recusa(QStringLiteral("Só é permitido realizar Processo de Atualização Etiqueta nos Produtos com Movimentação "
                              "Automática com Código de Barra!"),
               "UTILIZA_ATUALIZACAO_ETQ_RECP");
    // 20. Weight labels (prefix "2").
    if (d.value(QStringLiteral("UTILIZA_ETQ_PESO_PREFIXO2")).toInt() == 1 &&
        (valor(d, "PERMITE_PESO_PADRAO").toInt() == 1 || texto(d, "FORMA_MOVIMENTACAO") != QLatin1String("L")))
        recusa(QStringLiteral("Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou "
                              "expedir\", caso o produto não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!"),
               "UTILIZA_ETQ_PESO_PREFIXO2");
}

// ---------------------------------------------------------------- after the row is accepted

void ProductSaveRules::afterPost(Dataset &d) {
    // 1. The principal product's data reaches the material's other products: one statement.
    if (principal(d, unidadeMaterial_)) {
        db::Params p;
        for (const char *c : kIrmaosColunas)
            p.set(QString::fromLatin1(c), valor(d, c));
        p.set(QStringLiteral("codigo_material"), d.value(QStringLiteral("CODIGO_MATERIAL")));
        p.set(QStringLiteral("sequencial_produto"), d.value(QStringLiteral("SEQUENCIAL_PRODUTO")));
        p.set(QStringLiteral("unidade_material"), unidadeMaterial_);
        d.connection().execPrepared(kIrmaos, p);
    }
    // 2. A classification other than the material's goes back into the material.
    const QVariant id = d.value(QStringLiteral("ID_CLASSIFICACAO_FISCAL"));
    const bool difere = id.isNull() != classificacaoMaterial_.isNull() ||
                        (!id.isNull() && id.toLongLong() != classificacaoMaterial_.toLongLong());
    if (!difere || id.isNull())
        return;
    if (material_ && material_->isOpen() && material_->currentRow() >= 0) {
        // The material window's record: its save rules run on the post, and it stays in edit.
        if (!material_->isEditing())
            material_->edit();
        material_->setValue(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), id);
        material_->setValue(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"), valor(d, "CODIGO_CLASSIFICACAO_FISCAL"));
        material_->post();
        material_->edit();
    } else {
        d.connection().execPrepared(
            kClassificacaoDoMaterial,
            {{QStringLiteral("material"), d.value(QStringLiteral("CODIGO_MATERIAL"))}, {QStringLiteral("id"), id}});
    }
    classificacaoMaterial_ = id;
}

// ---------------------------------------------------------------- writing the row

bool ProductSaveRules::writeRow(Dataset &d, UpdateKind kind, const db::Params &p) {
    if (kind == UpdateKind::Delete)
        return false;
    try {
        const db::Result r = d.connection().execPrepared(kind == UpdateKind::Insert ? d.insertSql : d.modifySql, p);
        if (kind == UpdateKind::Modify && r.affectedRows() == 0)
            d.refuseUnwrittenRow(kind, p);
    } catch (const db::Error &e) {
        // Another user stored the same code meanwhile (the check before the save could not see it).
        if (e.sqlState() == QLatin1String("23505") && e.message().contains(QLatin1String("produto_codigo_uk")))
            recusa(kCodigoDuplicado, "CODIGO_PRODUTO", MsgIcon::Error);
        throw;
    }
    return true;
}

} // namespace materials
