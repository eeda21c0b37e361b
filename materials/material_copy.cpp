/*
 * Copies one material, service or product, with its satellite rows, under a new code, by running
 * fixed INSERT ... SELECT statements that read the origin's rows and write them back with new
 * keys. copia is the entry point: it checks the codes before touching the database, opens a
 * transaction, reads and share-locks the origin through origem, then has copiaNaTransacao run the
 * material statements and, when the origin has a product, the product statements. The new item is
 * then published (services excepted) and the transaction committed; any other failure rolls
 * everything back. All queries run on the one connection held in c_, and letra, derived from
 * nomeTipo_, chooses between the material and the product paths.
 */
#include "materials/material_copy.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "framework/refusal.h"
#include "integration/publica.h"
#include "kernel/errors.h"

#include <limits>

namespace materials {

namespace {

// Titles of the message boxes raised below: the warning for a missing origin or new code, the
// information for an origin that is not found, the error for a failed copy.
const QString kAdvertencia = QStringLiteral(".:: Adivertência ::.");
const QString kInformacao = QStringLiteral(".:: Informação ::.");
const QString kErro = QStringLiteral(".:: Erro ::.");

// The material columns a copy takes as they are. The change stamp and the situation are not among
// them: the copy is a new item, stamped now by the current user, active, with no block history.
const char *const kColunasMaterial =
    "codigo_grupo, codigo_familia, codigo_identificacao, codigo_unidade_medida, nome, abc, xyz, enderecamento, "
    "codigo_barra, estoque_minimo, estoque_maximo, periodo_utilizacao, lead_time, agendamento_compra, "
    "aplicacao_direta, consumo_abc, valor_relativo, valor_acumulado, quantidade_acumulada, perc_ind_quantidade, "
    "perc_ind_valor, per_acu_quantidade, per_acu_valor, ultima_conferencia, preco_revenda, tipo_produto, "
    "codigo_antigo, reducao_icms, classificacao_fiscal, sequencial_parametros, codigo_situacao_tributaria, "
    "codigo_almoxarifado, codigo_marca, tipo_material, usuario_visto, forma_compra, minimo_participante, "
    "permitir_alteracao_compra, observacao, preco_vista, preco_prazo, preco_atacado, custo_mercado, id_layout_exp, "
    "sequencial_grupo_icms, tempo_requisicao_material, antigo_preco_vista, antigo_preco_prazo, "
    "antigo_preco_atacado, antigo_custo_mercado, peso_liquido, peso_bruto, composicao1, composicao2, composicao3, "
    "razao_social_fabricante, cgc_fabricante, pais_origem, arquivo1, arquivo2, arquivo3, arquivo4, arquivo5, "
    "largura, utiliza_lote_validade, id_classif_pis_cofins, ncm, id_classificacao_cofins, durabilidade_epi, "
    "tipo_devolucao_default, tipo_validacao_durabilidade, lote_economico, id_classificacao_fiscal, "
    "controla_cota_consumo, habilita_faturamento, id_tipo_item_efd, id_genero_item, codigo_ex_ipi, codigo_lst, "
    "aliquota_icms_interno, id_classificacao_item_nfe, destaca_ipi_base_calculo_icms";

// The product columns a copy takes as they are.
const char *const kColunasProduto =
    "sequencial_linha, classificacao_fiscal, codigo_unidade_medida, aliquota_icms, aliquota_ipi, peso_bruto, "
    "peso_liquido, especie_volume, marca, descricao, sequencial_grupo_icms, tributa_ipi, descricao_faturamento, "
    "codigo_situacao_tributaria, tipo, descricao_exportacao, sif, codigo_grupo, quantidade_caixa, situacao, "
    "usuario_aprovacao, dias_validade, dias_incubacao, codigo_almoxarifado, preco_venda, alterado, "
    "codigo_unidade_peso, forma_expedicao, custo_preco_venda, id_tamanho, embalagem, volume, romaneio_composicao, "
    "substituicao_pis_cofins, metodo_conversao_unidade, id_embalagem, id_classificacao_fiscal, "
    "substituicao_retencao, valor_unitario_retencao, aliquota_retencao, desconta_diferenca_icms, "
    "embalagem_individual, embalagem_coletiva, registro_rotulo, descricao_ministerio, alterado2, "
    "quantidade_embalagem, converte_caixa, descricao_certificado, nbm, tipo_frete, credito_presumido, comestivel, "
    "observacao, tipo_classificacao, quantidade_caixa_pallet, descricao_etiqueta, sexo, utiliza_pagamento_icms, "
    "id_tipo_conservacao, permite_carregar_producao_dia, registro_ministerio, codigo_tipo_embalagem, "
    "rendimento_padrao, id_grupo, tara_producao, principal, quantidade_minima_pecas, quantidade_maxima_pecas, "
    "natureza, destaca_ipi_base_calculo_icms, codigo_inac, tempo_incubacao, permite_peso_padrao, ham, "
    "emitir_etiqueta, unidade_medida_indea, codigo_embalagem_indea, id_ficha_tecnica, id_inspecao_federal, "
    "permite_pedido_sem_leitor, movimentacao_producao, tipo_unidade_expedicao, permite_quarteio, "
    "permite_corte_menor, permite_tendal, tara_carretilha, tara_gancheira, apuracao_quantidade_expedida, "
    "rendimento_composto, fator_rastreabilidade_desossa, utiliza_gancheira, valida_producao_peso_padrao, "
    "variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, percentual_limite_peso, tipo_peso_padrao, cpe, "
    "quarto_traseiro, limite_peso_minimo, limite_peso_maximo, forma_expedicao_padrao, enderecar_automaticamente, "
    "id_camara, id_endereco_almoxarifado, ingredientes, exige_etiqueta_interna, codigo_identificacao, "
    "codigo_marca, codigo_familia, id_tipo_item_efd, utiliza_atualizacao_etq_recp, tara_balancim, "
    "utiliza_pre_pesagem, calcula_validade_sobre";

// Rows of a satellite of the product: a new key from its sequence, the new product, the columns.
QString satelite(const char *tabela, const char *chave, const char *sequencia, const char *colunas) {
    // The column list goes in both the target list and the SELECT list, so each column is copied
    // into itself; only the key and sequencial_produto get new values. For example, the
    // grupo_produto call gives INSERT INTO kavro_ven.grupo_produto (id_grupo_produto,
    // sequencial_produto, produto_substituido) SELECT nextval('kavro_ven.sq_grupo_produto'),
    // :produto_novo, produto_substituido FROM ... ORDER BY id_grupo_produto. The arguments are
    // spliced into the text, not bound, so only the constant names written in this file are
    // passed.
    return QStringLiteral("INSERT INTO %1 (%2, sequencial_produto, %4)\n"
                          "SELECT nextval('%3'), :produto_novo, %4\n"
                          "  FROM %1 WHERE sequencial_produto = :produto_origem ORDER BY %2")
        .arg(QLatin1String(tabela), QLatin1String(chave), QLatin1String(sequencia), QLatin1String(colunas));
}

// The two parameters shared by every statement of instrucoesMaterial.
db::Params paramsMaterial(qint64 origem, qint64 novo) {
    return {{QStringLiteral("origem"), origem}, {QStringLiteral("novo"), novo}};
}

// "Problemas ao Copiar <kind>\r<reason>", for the exception being handled.
kernel::MessageError problema(const QString &nomeTipo) {
    // Called only from the catch (...) blocks of copia, so the reason is that of whatever step
    // failed there: opening the transaction, reading the origin, an INSERT, the publication or the
    // commit.
    return kernel::MessageError(QStringLiteral("Problemas ao Copiar ") + nomeTipo + u'\r' +
                                    kernel::currentExceptionMessage(),
                                kernel::MsgIcon::Error, kErro);
}

} // namespace

// Only a reference to the connection is kept, so the connection must outlive this object; every
// query, including those of the transaction opened in copia, runs on it.
MaterialCopy::MaterialCopy(db::Connection &connection, const QString &nomeTipo) : c_(connection), nomeTipo_(nomeTipo) {}

// Exact, case-sensitive match: "material", or "Servico" without the cedilla, falls through to "P"
// and is handled as a product.
QString MaterialCopy::letra() const {
    if (nomeTipo_ == QLatin1String("Material"))
        return QStringLiteral("M");
    if (nomeTipo_ == QStringLiteral("Serviço"))
        return QStringLiteral("S");
    return QStringLiteral("P");
}

// Any kind name other than the two recognised ones gets the product message, since letra gives "P"
// for it.
QString MaterialCopy::naoCadastrado() const {
    if (letra() == QLatin1String("S"))
        return QStringLiteral("Serviço não cadastrado.");
    if (letra() == QLatin1String("M"))
        return QStringLiteral("Material não cadastrado.");
    return QStringLiteral("Produto não cadastrado.");
}

// At most one branch of the UNION ALL can return rows: the first needs the letter M or S, the
// second needs P. The CASTs give :tipo_material one type in both branches, and a product whose
// tipo is Null counts as P.
std::optional<QString> MaterialCopy::descricao(qint64 origem) const {
    // Materials and services by their material code, products by their product code.
    static const QString sql = QStringLiteral(
        "SELECT M.nome AS descricao FROM kavro_mat.material M\n"
        " WHERE M.tipo_material = CAST(:tipo_material AS varchar) AND M.tipo_material IN ('M', 'S')\n"
        "   AND M.codigo_material = :codigo_material\n"
        "UNION ALL\n"
        "SELECT P.descricao FROM kavro_ven.produto P\n"
        " WHERE coalesce(P.tipo, 'P') = CAST(:tipo_material AS varchar) AND CAST(:tipo_material AS varchar) = 'P'\n"
        "   AND P.codigo_produto = CAST(:codigo_produto AS varchar)");
    // Zero, negative values and values above 2147483647 cannot be a code, so the query is skipped;
    // for example 2147483648 gives nullopt.
    if (origem <= 0 || origem > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // The product code is compared as text, so origin 15 is bound to codigo_produto as "15".
    const db::Result r = c_.execPrepared(sql, {{QStringLiteral("tipo_material"), letra()},
                                               {QStringLiteral("codigo_material"), origem},
                                               {QStringLiteral("codigo_produto"), QString::number(origem)}});
    // Only the first row's description is returned.
    if (r.rows() == 0)
        return std::nullopt;
    return r.value(0, 0).toString();
}

// EXISTS always yields exactly one row, so the value is read without checking the row count. Only
// the material table is looked at, whatever the kind, because products are keyed by their
// material's code as well.
bool MaterialCopy::codigoExiste(qint64 codigo) const {
    return c_
        .execPrepared(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM kavro_mat.material WHERE codigo_material = :codigo)"),
            {{QStringLiteral("codigo"), codigo}})
        .value(0, 0)
        .toBool();
}

// Each nextval is spent even when its code is skipped. For example, with the sequence at 100 and
// code 101 already typed by hand, the loop draws 101, finds it taken and returns 102.
qint64 MaterialCopy::novoCodigo() const {
    // Codes typed by hand may already hold values the sequence has not reached yet: skip them.
    for (;;) {
        const qint64 codigo =
            c_.exec(QStringLiteral("SELECT nextval('kavro_mat.sq_codigo_material')")).value(0, 0).toLongLong();
        if (!codigoExiste(codigo))
            return codigo;
    }
}

// The same range check as descricao; the lock is taken only when bloqueia is true, which copia
// passes inside its transaction.
std::optional<MaterialCopy::Origem> MaterialCopy::origem(qint64 codigo, bool bloqueia) const {
    if (codigo <= 0 || codigo > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // A product is found by its own code and copied with its own material; a material or service
    // by its code, with its principal product (or else its first one) when it has products.
    static const QString porProduto =
        QStringLiteral("SELECT P.codigo_material, P.sequencial_produto, M.id_layout_exp, L.ativo\n"
                       "  FROM kavro_ven.produto P\n"
                       "  JOIN kavro_mat.material M ON M.codigo_material = P.codigo_material\n"
                       "  LEFT JOIN kavro_ven.layout_exp L ON L.id_layout_exp = M.id_layout_exp\n"
                       " WHERE P.codigo_produto = CAST(:codigo_produto AS varchar) AND coalesce(P.tipo, 'P') = 'P'");
    // The lateral subquery picks one product: ordered by principal descending, then the lowest
    // sequencial_produto. The LEFT JOIN keeps a material without products, whose produto column is
    // then Null.
    static const QString porMaterial =
        QStringLiteral("SELECT M.codigo_material, P.sequencial_produto, M.id_layout_exp, L.ativo\n"
                       "  FROM kavro_mat.material M\n"
                       "  LEFT JOIN LATERAL (SELECT X.sequencial_produto FROM kavro_ven.produto X\n"
                       "                      WHERE X.codigo_material = M.codigo_material\n"
                       "                      ORDER BY X.principal DESC, X.sequencial_produto LIMIT 1) P ON true\n"
                       "  LEFT JOIN kavro_ven.layout_exp L ON L.id_layout_exp = M.id_layout_exp\n"
                       " WHERE M.codigo_material = :codigo_material");
    // The material query locks only M: P there is a lateral subquery on the nullable side of an
    // outer join, which PostgreSQL does not let FOR SHARE lock. The layout row L is never locked.
    const QString sql =
        (produto() ? porProduto : porMaterial) +
        (bloqueia ? (produto() ? QStringLiteral("\n   FOR SHARE OF P, M") : QStringLiteral("\n   FOR SHARE OF M"))
                  : QString());
    // Both names are bound whichever query was chosen; the product query reads codigo_produto as
    // text, the material query reads codigo_material as a number.
    const db::Result r = c_.execPrepared(sql, {{QStringLiteral("codigo_produto"), QString::number(codigo)},
                                               {QStringLiteral("codigo_material"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    // The fields follow the SELECT order: material code, product key, layout, active flag.
    return Origem{r.value(0, 0).toLongLong(), r.value(0, 1), r.value(0, 2), r.value(0, 3)};
}

// Built once, on the first call. The material row goes first, stamped with the current time and
// the session user, then the unit equivalences (new keys from their sequence), the stock rows
// (which take no new key) and the observations, each with :novo in place of the origin code.
const QStringList &MaterialCopy::instrucoesMaterial() {
    static const QStringList statements = {
        QStringLiteral("INSERT INTO kavro_mat.material (codigo_material, %1, data_alteracao, usuario_alteracao)\n"
                       "SELECT :novo, %1, localtimestamp(0), session_user\n"
                       "  FROM kavro_mat.material WHERE codigo_material = :origem")
            .arg(QLatin1String(kColunasMaterial)),
        QStringLiteral("INSERT INTO kavro_mat.unidade_equivalente\n"
                       "       (id_unidade_equivalente, codigo_material, codigo_unidade_medida, fator_conversao,\n"
                       "        metodo_conversao_unidade)\n"
                       "SELECT nextval('kavro_mat.sq_unidade_equivalente'), :novo, codigo_unidade_medida,\n"
                       "       fator_conversao, metodo_conversao_unidade\n"
                       "  FROM kavro_mat.unidade_equivalente WHERE codigo_material = :origem\n"
                       " ORDER BY id_unidade_equivalente"),
        QStringLiteral(
            "INSERT INTO kavro_mat.estoque\n"
            "       (codigo_material, codigo_almoxarifado, id_endereco_almoxarifado, codigo_unidade_medida,\n"
            "        estoque_minimo, estoque_maximo, ativo, codigo_identificacao, xyz)\n"
            "SELECT :novo, codigo_almoxarifado, id_endereco_almoxarifado, codigo_unidade_medida,\n"
            "       estoque_minimo, estoque_maximo, ativo, codigo_identificacao, xyz\n"
            "  FROM kavro_mat.estoque WHERE codigo_material = :origem"),
        // The database stamps every new observation with the server's date and the login.
        QStringLiteral("INSERT INTO kavro_mat.observacao_material\n"
                       "       (id_observacao_material, codigo_material, data, usuario, observacao)\n"
                       "SELECT nextval('kavro_mat.sq_observacao_material'), :novo, data, usuario, observacao\n"
                       "  FROM kavro_mat.observacao_material WHERE codigo_material = :origem\n"
                       " ORDER BY id_observacao_material"),
    };
    return statements;
}

// The product row comes first, under the key copiaNaTransacao took from kavro_ven.sq_produto; both
// its product code and its bar code are set to the new material code as text, so new code 5021
// gives "5021" for both. Each satellite then copies the origin product's rows onto :produto_novo.
const QStringList &MaterialCopy::instrucoesProduto() {
    static const QStringList statements = {
        QStringLiteral(
            "INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, codigo_material, codigo_barra, %1)\n"
            "SELECT :produto_novo, CAST(:codigo_novo AS varchar), :novo, CAST(:codigo_novo AS varchar), %1\n"
            "  FROM kavro_ven.produto WHERE sequencial_produto = :produto_origem")
            .arg(QLatin1String(kColunasProduto)),
        satelite("kavro_ven.composicao", "sequencial_composicao", "kavro_ven.sq_composicao",
                 "codigo_almoxarifado, sequencial_produto_filho, quantidade, baixa_estoque, bonificado, "
                 "percentual_financeiro, percentual_peso"),
        satelite("kavro_ven.composicao_rastreabilidade", "id_composicao_rastreabilidade",
                 "kavro_ven.sq_composicao_rastreabilidade", "sequencial_produto_filho"),
        satelite("kavro_ven.grupo_produto", "id_grupo_produto", "kavro_ven.sq_grupo_produto", "produto_substituido"),
        satelite("kavro_ven.produto_pcp", "id_produto_pcp", "kavro_ven.sq_produto_pcp",
                 "id_idioma, descricao, descricao_ministerio"),
        satelite("kavro_ven.composicao_certificado", "id_composicao_certificado", "kavro_ven.sq_composicao_certificado",
                 "descricao, quantidade, percentual"),
        satelite("kavro_ven.tabela_nutricional", "id_tabela_nutricional", "kavro_ven.sq_tabela_nutricional",
                 "descricao, quantidade, percentual_diario, codigo"),
        satelite("kavro_ven.produto_similar_pallet", "id_produto_similar_pallet", "kavro_ven.sq_produto_similar_pallet",
                 "sequencial_produto_filho"),
        satelite("kavro_ven.cota_venda_produto", "id_cota_venda_produto", "kavro_ven.sq_cota_venda_produto",
                 "id_cota_venda"),
    };
    return statements;
}

// Runs inside the transaction copia opened and never commits or rolls back itself: a failing
// statement throws out, and copia undoes the work. The product statements run only when the origin
// has a product, and the new product key is drawn just before them. The message names "Produto"
// for every product kind, for example kind "Acabado" gives "Novo Produto cadastrado.".
MaterialCopy::Resultado MaterialCopy::copiaNaTransacao(const Origem &o, qint64 novoCodigo) {
    Resultado r;
    r.material = novoCodigo;
    const db::Params material = paramsMaterial(o.material, novoCodigo);
    for (const QString &sql : instrucoesMaterial())
        c_.execPrepared(sql, material);
    if (!o.produto.isNull()) {
        r.produto = c_.exec(QStringLiteral("SELECT nextval('kavro_ven.sq_produto')")).value(0, 0).toLongLong();
        const db::Params produto = {{QStringLiteral("produto_origem"), o.produto},
                                    {QStringLiteral("produto_novo"), r.produto},
                                    {QStringLiteral("novo"), novoCodigo},
                                    {QStringLiteral("codigo_novo"), QString::number(novoCodigo)}};
        for (const QString &sql : instrucoesProduto())
            c_.execPrepared(sql, produto);
    }
    const QString novo = produto() ? QStringLiteral("Produto") : nomeTipo_;
    r.mensagem = QStringLiteral("Operação concluída com sucesso! \rNovo ") + novo + QStringLiteral(" cadastrado.");
    return r;
}

// Three checks that read no origin row come first, so these refusals leave nothing to roll back. A
// code of 3000000000, for example, is refused here, since the material key holds 32-bit values.
MaterialCopy::Resultado MaterialCopy::copia(qint64 codigoOrigem, qint64 novoCodigo) {
    if (codigoOrigem <= 0)
        throw kernel::MessageError(QStringLiteral("Operação não realizada!\rCadastro de origem deve ser informado."),
                                   kernel::MsgIcon::Information, kAdvertencia);
    // A code the materials' key cannot hold would only fail inside the copy.
    if (novoCodigo <= 0 || novoCodigo > std::numeric_limits<qint32>::max())
        throw kernel::MessageError(QStringLiteral("Operação não realizada!\rNovo código deve ser informado."),
                                   kernel::MsgIcon::Information, kAdvertencia);
    if (codigoExiste(novoCodigo))
        throw kernel::UserError(QStringLiteral("Código digitado já existe."));

    // Both are optional so that opening the transaction and the locked read can sit in the same
    // try; a failure in either is reported through problema, while kernel::Abort passes through
    // unchanged.
    std::optional<db::Transaction> t;
    std::optional<Origem> o;
    try {
        t.emplace(c_);
        o = origem(codigoOrigem, true);
    } catch (const kernel::Abort &) {
        throw;
    } catch (...) {
        throw problema(nomeTipo_);
    }
    if (!o)
        throw kernel::MessageError(QStringLiteral("O código de origem informado não é ") + nomeTipo_ +
                                       QStringLiteral(" válido."),
                                   kernel::MsgIcon::Information, kInformacao);
    // Only the product path checks the layout, and only a flag equal to 0 refuses: a Null layout
    // or a Null flag lets the copy go on. The rollback comes before the throw, so the origin's
    // share locks are released.
    if (produto() && !o->layout.isNull() && !o->layoutAtivo.isNull() && o->layoutAtivo.toInt() == 0) {
        t->rollback();
        throw framework::Refusal(
            QStringLiteral("ATENÇÃO: O Layout (") + o->layout.toString() +
                QStringLiteral(") parametrizado nos Parâmetros Materiais, encontra-se \"Inativo\", alterar o "
                               "Layout no cadastro de Parâmetros! "),
            kernel::MsgIcon::Error, QStringLiteral("CODIGO_ORIGEM"));
    }
    // The order is copy, then publish (skipped for services, letter S) with the action "I", then
    // commit; an exception from the publication reaches the catch below before the commit runs.
    try {
        Resultado r = copiaNaTransacao(*o, novoCodigo);
        // The new item is published before the commit: a failed publication undoes the copy (the
        // integration log keeps its rows, written on the API connection).
        if (letra() != QLatin1String("S"))
            integration::publica(integration::produto(novoCodigo), QStringLiteral("I"));
        t->commit();
        return r;
    } catch (const kernel::Abort &) {
        throw;
    } catch (...) {
        // The rollback discards every INSERT of the copy and releases the locks; the failure is
        // then raised again as the "Problemas ao Copiar" message for this kind.
        t->rollback();
        throw problema(nomeTipo_);
    }
}

} // namespace materials
