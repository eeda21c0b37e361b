/*
 * Attaches the rules for saving a material to the material dataset's hooks: checks before a row is
 * accepted, follow-up writes after it, the row write itself, and the product and stock cleanup
 * before a delete. beforePost reads every lookup it needs in one statement, then runs numbered
 * checks in order; each either throws a Refusal or fills derived columns. writeRow wraps the
 * dataset's own insert or update so that the default warehouse's stock row is written in the same
 * statement. commit, called by the window, adds the group's default suppliers, requires a default
 * unit conversion and publishes the material. beforePost and commit share the window's
 * Tipo_Operacao and EnviaWebHooks, so the publication uses whatever beforePost last set there.
 */
#include "materials/material_save.h"

#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/refusal.h"
#include "integration/publica.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/product_generation.h"

#include <QDateTime>

namespace materials {

using framework::Dataset;
using framework::Refusal;
using framework::UpdateKind;
using kernel::MsgIcon;

namespace {

// Caption passed with the warning-level refusals (missing warehouse, missing weights).
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Null, or text that is empty after trimming, counts as empty. So "  " is empty, but a numeric 0
// reads as "0" and is not.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Trimmed text of a field. A null value gives an empty string.
QString texto(const Dataset &d, const char *field) {
    return d.value(QString::fromLatin1(field)).toString().trimmed();
}

// A change between null and non-null always counts. Two nulls never count. Otherwise the two
// values are compared by their text form.
bool mudou(const framework::Field &f) {
    const QVariant now = f.value();
    const QVariant before = f.oldValue();
    if (now.isNull() || before.isNull())
        return now.isNull() != before.isNull();
    return now.toString() != before.toString();
}

// What the checks before a save read from the database, in one statement.
const QString kDerivacoes = QStringLiteral(
    "SELECT (SELECT ativo FROM kavro_ven.layout_exp WHERE id_layout_exp = :layout) AS layout_ativo,\n"
    "       (SELECT id_classif_pis_cofins FROM kavro_fis.classificacao_pis_cofins\n"
    "         WHERE codigo_pis_cofins = :pis_cofins) AS id_classif_pis_cofins,\n"
    "       (SELECT id_classificacao_cofins FROM kavro_fis.classificacao_cofins\n"
    "         WHERE codigo = :cofins) AS id_classificacao_cofins,\n"
    "       (SELECT ativo FROM kavro_mat.grupo WHERE codigo_familia = :familia AND codigo_grupo = :grupo) AS "
    "grupo_ativo,\n"
    "       (SELECT id_tipo_devolucao FROM kavro_mat.tipo_devolucao\n"
    "         WHERE codigo_empresa = kavro.pkg_kavro__get_empresa() AND codigo_tipo_devolucao = :devolucao)\n"
    "           AS id_tipo_devolucao,\n"
    "       cf.id_classificacao_fiscal, cf.codigo_ncm, cf.fim_vigencia,\n"
    "       (SELECT sequencial_grupo_icms FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = :grupo_icms)\n"
    "           AS sequencial_grupo_icms,\n"
    "       (SELECT CAST(obrigatorio_ncm AS varchar) FROM kavro.config_kavro LIMIT 1) AS obrigatorio_ncm,\n"
    "       (SELECT permite_estoque_negativo FROM kavro_mat.familia WHERE codigo_familia = :familia_anterior)\n"
    "           AS negativo_anterior,\n"
    "       (SELECT permite_estoque_negativo FROM kavro_mat.familia WHERE codigo_familia = :familia) AS "
    "negativo_novo,\n"
    "       localtimestamp(0) AS agora\n"
    "  FROM (SELECT 1) um\n"
    "  LEFT JOIN LATERAL (SELECT id_classificacao_fiscal, codigo_ncm, fim_vigencia\n"
    "                       FROM kavro_fis.classificacao_fiscal WHERE codigo_classificacao = :classificacao\n"
    "                      ORDER BY id_classificacao_fiscal LIMIT 1) cf ON true");

// The products of the material take its new name.
const QString kNomeProdutos =
    QStringLiteral("UPDATE kavro_ven.produto SET descricao = CAST(:nome AS varchar(120)),\n"
                   "       descricao_faturamento = substr(CAST(:nome AS varchar(120)), 1, 60)\n"
                   " WHERE codigo_material = :codigo");

// The material row (the dataset's own insert or update) and, in the same statement, the default
// warehouse's stock row when the material has none there; it returns the row's new version.
QString gravaMaterialEEstoque(const QString &statement) {
    // statement must be a bare INSERT or UPDATE, because a RETURNING clause is appended to it. The
    // stock insert runs only when the row has a warehouse, and ON CONFLICT keeps an existing stock
    // row untouched. The first result column, materiais, is 0 when the statement wrote no row;
    // writeRow reads it by index. versao_registro is the row's xmin as text.
    return QStringLiteral("WITH m AS (\n") + statement +
           QStringLiteral(
               "\n RETURNING codigo_material, codigo_almoxarifado, codigo_unidade_medida, codigo_identificacao, xyz,\n"
               "           CAST(xmin AS text) AS versao),\n"
               "e AS (\n"
               "  INSERT INTO kavro_mat.estoque (codigo_material, codigo_almoxarifado, codigo_unidade_medida,\n"
               "         codigo_identificacao, xyz)\n"
               "  SELECT codigo_material, codigo_almoxarifado, codigo_unidade_medida, codigo_identificacao, xyz\n"
               "    FROM m WHERE codigo_almoxarifado IS NOT NULL\n"
               "  ON CONFLICT (codigo_almoxarifado, codigo_material) DO NOTHING\n"
               "  RETURNING 1)\n"
               "SELECT (SELECT count(*) FROM m) AS materiais, (SELECT count(*) FROM e) AS estoques,\n"
               "       (SELECT versao FROM m) AS versao_registro");
}

// The group's default suppliers for a material that has no supplier yet, whether the material has
// a default unit conversion, and whether products can be published at all (no integration resource
// "Produtos": the publication has nothing to read).
const QString kFornecedoresEUnidade = QStringLiteral(
    "WITH novos AS (\n"
    "  INSERT INTO kavro_mat.material_fornecedor (sequencial_material_fornecedor, codigo_fornecedor, codigo_material,\n"
    "         descricao, codigo_unidade_medida, codigo_material_fornecedor)\n"
    "  SELECT nextval('kavro_mat.sq_material_fornecedor'), gf.codigo_fornecedor, :codigo, :nome, :unidade, "
    ":codigo_texto\n"
    "    FROM kavro_mat.grupo_fornecedor gf\n"
    "   WHERE gf.codigo_familia = :familia AND gf.codigo_grupo = :grupo\n"
    "     AND NOT EXISTS (SELECT 1 FROM kavro_mat.material_fornecedor mf WHERE mf.codigo_material = :codigo)\n"
    "   ORDER BY gf.codigo_fornecedor\n"
    "  RETURNING 1)\n"
    "SELECT (SELECT count(*) FROM novos) AS fornecedores,\n"
    "       EXISTS (SELECT 1 FROM kavro_mat.conversao_unidade\n"
    "                WHERE codigo_material = :codigo AND unidade_default = 1) AS unidade_padrao,\n"
    "       EXISTS (SELECT 1 FROM kavro_mat.integracao_recurso\n"
    "                WHERE upper(nome_recurso) = 'PRODUTOS') AS publica_produtos");

} // namespace

// Message for an ANP code that holds a character which is not a digit.
const QString kAnpNumeros = QStringLiteral("O código de produto ANP deve conter apenas números! Por favor, verifique!");

// The empty string passes. QChar::isDigit accepts any Unicode decimal digit, not only 0 to 9.
bool codigoAnpNumerico(const QString &codigo) {
    for (QChar c : codigo)
        if (!c.isDigit())
            return false;
    return true;
}

// The four hooks capture this, so this object must outlive any post, delete or write on the
// dataset. window may be null; publication-related steps are then skipped.
MaterialSaveRules::MaterialSaveRules(Dataset &material, TF_Material_Detalhe *window)
    : material_(material), window_(window) {
    material.beforePost = [this](Dataset &d) { beforePost(d); };
    material.afterPost = [this](Dataset &d) { afterPost(d); };
    material.beforeDelete = [this](Dataset &d) { beforeDelete(d); };
    material.onUpdateRecord = [this](Dataset &d, UpdateKind kind, const db::Params &p) { return writeRow(d, kind, p); };
}

// Returns false when the dataset is closed or has no current row. Insert state counts as new.
// Otherwise the row counts as new only if CODIGO_MATERIAL exists and has a null old value; a
// missing field gives false.
bool MaterialSaveRules::registroNovo(const Dataset &material) {
    if (!material.isOpen() || material.currentRow() < 0)
        return false;
    if (material.state() == framework::DatasetState::Insert)
        return true;
    const framework::Field *code = material.findField(QStringLiteral("CODIGO_MATERIAL"));
    return code && code->oldValue().isNull();
}

// ---------------------------------------------------------------- before the row is accepted

void MaterialSaveRules::beforePost(Dataset &d) {
    // Taken before any setValue below changes the row.
    const bool novo = registroNovo(d);
    const QString tipo = texto(d, "TIPO_MATERIAL");
    const framework::Field &familia = d.field(QStringLiteral("CODIGO_FAMILIA"));
    // A single round trip. FROM (SELECT 1) guarantees exactly one row even when no lookup matches,
    // so col() can always read row 0. Unmatched lookups come back null, and the lateral join picks
    // the lowest classification id when the code repeats.
    const db::Result r = d.connection().execPrepared(
        kDerivacoes, {{QStringLiteral("layout"), d.value(QStringLiteral("ID_LAYOUT_EXP"))},
                      {QStringLiteral("pis_cofins"), d.value(QStringLiteral("CODIGO_PIS_COFINS"))},
                      {QStringLiteral("cofins"), d.value(QStringLiteral("CODIGO_COFINS"))},
                      {QStringLiteral("familia"), familia.value()},
                      {QStringLiteral("grupo"), d.value(QStringLiteral("CODIGO_GRUPO"))},
                      {QStringLiteral("devolucao"), d.value(QStringLiteral("CODIGO_TIPO_DEVOLUCAO"))},
                      {QStringLiteral("grupo_icms"), d.value(QStringLiteral("CODIGO_GRUPO_ICMS"))},
                      {QStringLiteral("familia_anterior"), familia.oldValue()},
                      {QStringLiteral("classificacao"), texto(d, "CODIGO_CLASSIFICACAO_FISCAL")}});
    // Reads a named column of that single row.
    auto col = [&r](const char *name) { return r.value(0, QString::fromLatin1(name)); };

    // 1. Label layout.
    if (!vazio(d.value(QStringLiteral("ID_LAYOUT_EXP"))) && col("layout_ativo").toInt() != 1) {
        // A layout id that matches no layout gives a null layout_ativo, which reads as 0, so it is
        // refused like an inactive one.
        throw Refusal(QStringLiteral("O Layout (%1) encontra-se inativo! Por favor, verifique! ")
                          .arg(d.field(QStringLiteral("ID_LAYOUT_EXP")).asString()),
                      MsgIcon::Error, QStringLiteral("ID_LAYOUT_EXP"));
    }
    // 2, 3. PIS/COFINS keys.
    d.setValue(QStringLiteral("ID_CLASSIF_PIS_COFINS"), col("id_classif_pis_cofins"));
    // Unmatched PIS/COFINS codes silently set these keys to null; nothing is refused.
    d.setValue(QStringLiteral("ID_CLASSIFICACAO_COFINS"), col("id_classificacao_cofins"));
    // 4. Active group.
    if (!col("grupo_ativo").isNull() && col("grupo_ativo").toInt() == 0) {
        // A null result (no such family/group pair, or empty codes) passes. Only an explicit 0
        // refuses.
        throw Refusal(QStringLiteral("ATENÇÃO: O grupo informado não está ativo !"), MsgIcon::Error);
    }
    // 5. Return type of the current company.
    if (vazio(d.value(QStringLiteral("CODIGO_TIPO_DEVOLUCAO")))) {
        // With no return type code, the derived key is cleared rather than left stale.
        d.setValue(QStringLiteral("TIPO_DEVOLUCAO_DEFAULT"), QVariant());
    } else {
        // A code that exists only for another company also gives null here, because the lookup is
        // filtered by the current company.
        if (col("id_tipo_devolucao").isNull()) {
            throw Refusal(QStringLiteral("ATENÇÃO: Tipo de Devolução inexistente ou a empresa não tem permissão !"),
                          MsgIcon::Error);
        }
        // Stores the id of the return type matched for the current company.
        d.setValue(QStringLiteral("TIPO_DEVOLUCAO_DEFAULT"), col("id_tipo_devolucao"));
    }
    // 6. Fiscal classification.
    if (!col("id_classificacao_fiscal").isNull()) {
        // CLASSIFICACAO_FISCAL receives the NCM code of the matched classification, not the
        // classification code.
        d.setValue(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), col("id_classificacao_fiscal"));
        d.setValue(QStringLiteral("CLASSIFICACAO_FISCAL"), col("codigo_ncm"));
    } else {
        // No classification: no NCM either.
        d.setValue(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QVariant());
        // Fields set by the earlier steps stay set on the row even if a later step refuses.
        d.setValue(QStringLiteral("CLASSIFICACAO_FISCAL"), QVariant());
    }
    // 7. Transfer ICMS group.
    d.setValue(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"),
               vazio(d.value(QStringLiteral("CODIGO_GRUPO_ICMS"))) ? QVariant() : col("sequencial_grupo_icms"));
    // 8. Default warehouse.
    if (vazio(d.value(QStringLiteral("CODIGO_ALMOXARIFADO")))) {
        // Checked only after the derived columns above are filled, so they are already set when
        // this refuses.
        throw Refusal(QStringLiteral("É obrigatório informar o Almoxarifado Padrão!"), MsgIcon::Warning,
                      QStringLiteral("CODIGO_ALMOXARIFADO"), kAdvertencia);
    }
    // 9. ANP code: empty or exactly 9 characters.
    const QString anp = d.value(QStringLiteral("CODIGO_PRODUTO_ANP")).toString();
    // The code is not trimmed. "12345678" (8 characters) is refused here; "123456789" goes on to
    // the digit check.
    if (!anp.isEmpty() && anp.size() != 9) {
        throw Refusal(QStringLiteral("O código de produto ANP deve ter 9 posições! Por favor, verifique!"),
                      MsgIcon::Error, QStringLiteral("CODIGO_PRODUTO_ANP"));
    }
    // Nor letters, refused already when the edit was left but still there.
    if (!codigoAnpNumerico(anp))
        throw Refusal(kAnpNumeros, MsgIcon::Error, QStringLiteral("CODIGO_PRODUTO_ANP"));
    // Only a truly empty code clears the ANP fields. A value of spaces is neither cleared nor
    // accepted, because spaces are not digits.
    if (anp.isEmpty()) {
        d.setValue(QStringLiteral("CODIGO_PRODUTO_ANP"), QVariant());
        d.setValue(QStringLiteral("ANP_PERCENTUAL_MIXGN"), QVariant());
        d.setValue(QStringLiteral("DESCRICAO_PRODUTO_ANP"), QVariant());
    }
    // 10. RECOPI only for immune paper.
    if (d.value(QStringLiteral("PAPEL_IMUNE")).toInt() == 0)
        d.setValue(QStringLiteral("NUMERO_RECOPI"), QVariant());
    // 11. Weights, except for services.
    if (tipo != QLatin1String("S")) {
        // Weights are required for any type except "S", including types other than "M" and "P".
        const QVariant liquido = d.value(QStringLiteral("PESO_LIQUIDO"));
        const QVariant bruto = d.value(QStringLiteral("PESO_BRUTO"));
        // Null, zero and negative values fail alike.
        const bool liquidoOk = !liquido.isNull() && liquido.toDouble() > 0;
        const bool brutoOk = !bruto.isNull() && bruto.toDouble() > 0;
        // Focus goes to the failing field. With liquido 0 and bruto 5, focus goes to PESO_LIQUIDO;
        // with both failing, PESO_LIQUIDO is chosen too.
        if (!liquidoOk || !brutoOk)
            throw Refusal(
                QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!"),
                MsgIcon::Warning, liquidoOk ? QStringLiteral("PESO_BRUTO") : QStringLiteral("PESO_LIQUIDO"),
                kAdvertencia);
    }
    // 12. EFD type and NCM of a material.
    if (tipo == QLatin1String("M")) {
        // Compared trimmed, so an EFD code of "07 " still matches the list below.
        const QString efd = texto(d, "CODIGO_TIPO_EFD");
        if (efd.isEmpty()) {
            throw Refusal(QStringLiteral("É necessário informar o campo Tipo na Aba EFD. Por favor, verifique!"),
                          MsgIcon::Error);
        }
        // The rule comes from the first config row. Only "T" and "O" trigger a refusal; any other
        // value, or null, skips both NCM checks.
        const QString regra = col("obrigatorio_ncm").toString().trimmed();
        const bool semNcm = texto(d, "CODIGO_NCM").isEmpty();
        // EFD codes that are exempt from the NCM requirement under rule "O".
        static const QStringList isentos{QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                         QStringLiteral("10"), QStringLiteral("99")};
        // Under "T", a material without an NCM is refused whatever its EFD type.
        if (semNcm && regra == QLatin1String("T")) {
            throw Refusal(QStringLiteral("Campo Código NCM não preenchido! É necessário informar a "
                                         "Classificação Fiscal na Aba Geral. Por favor, verifique!"),
                          MsgIcon::Error);
        }
        // Under "O", an EFD of "00" without an NCM is refused, while "09" passes.
        if (semNcm && regra == QLatin1String("O") && !isentos.contains(efd)) {
            throw Refusal(
                QStringLiteral(
                    "Para Materiais do Tipo EFD diferente de  07, 08, 09, 10 e 99, o preenchimento do Campo NCM é "
                    "obrigatório! Por favor, informe a Classificação Fiscal na Aba Geral!"),
                MsgIcon::Error);
        }
    }
    // 13. Publication due when a published column changed (all of them on a new row).
    if (tipo != QLatin1String("S") && window_) {
        // A new row is always due. An existing row is due when any of the six listed columns
        // changed.
        bool publicado = novo;
        for (const char *c : {"NOME", "CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_ALMOXARIFADO", "CODIGO_UNIDADE_MEDIDA",
                              "TIPO_MATERIAL"})
            publicado = publicado || mudou(d.field(QString::fromLatin1(c)));
        if (publicado) {
            // commit passes these values to the publication. They are not reset when nothing
            // changed, so values from an earlier save on the same window remain.
            window_->Tipo_Operacao = novo ? QStringLiteral("I") : QStringLiteral("U");
            window_->EnviaWebHooks = QStringLiteral("S");
        }
    }
    // 14. A family that allows negative stock replacing one that did not.
    if (!novo && mudou(familia) && !vazio(familia.oldValue()) && col("negativo_anterior").toInt() == 0 &&
        col("negativo_novo").toInt() == 1)
        kernel::Messages::information(QStringLiteral("Atenção! Esta Família, permite Estoque Negativo, Cuidado!!!"));
    // 15. NCM validity of materials and services (a product's is checked on the product).
    if (!col("id_classificacao_fiscal").isNull() && (tipo == QLatin1String("M") || tipo == QLatin1String("S"))) {
        // Only reached when a classification matched, since fim_vigencia comes from the same
        // joined row.
        const QVariant fim = col("fim_vigencia");
        // The end date is taken at midnight and agora has whole-second precision. With an end of
        // 31/03, a save at 31/03 00:00:01 is already refused; a null end never is.
        if (!fim.isNull() && col("agora").toDateTime() > QDateTime(fim.toDate(), QTime(0, 0))) {
            throw Refusal(
                QStringLiteral("O NCM %1 informado para o %2 <%3-%4> com o término <%5> está fora da vigência, por "
                               "favor, verifique!")
                    .arg(texto(d, "CODIGO_NCM"),
                         tipo == QLatin1String("S") ? QStringLiteral("Serviço") : QStringLiteral("Material"),
                         d.field(QStringLiteral("CODIGO_MATERIAL")).asString(), texto(d, "NOME"),
                         fim.toDate().toString(QStringLiteral("dd/MM/yyyy"))),
                MsgIcon::Warning);
        }
    }
}

// ---------------------------------------------------------------- after the row is accepted

void MaterialSaveRules::afterPost(Dataset &d) {
    // 1. The EFD type, whatever the item.
    if (texto(d, "CODIGO_TIPO_EFD").isEmpty())
        throw Refusal(QStringLiteral("O campo \"TIPO\" da aba EFD precisa ser informado, verifique !"),
                      MsgIcon::Warning, QStringLiteral("CODIGO_TIPO_EFD"));
    // afterPost runs its own first check before reading the type, so the EFD check here applies to
    // services and products too.
    const QString tipo = texto(d, "TIPO_MATERIAL");
    // Billing counts only for type "M" with HABILITA_FATURAMENTO at 1.
    const bool faturado = tipo == QLatin1String("M") && d.value(QStringLiteral("HABILITA_FATURAMENTO")).toInt() == 1;
    // 2. The products take the new name.
    if ((tipo == QLatin1String("P") || faturado) && !registroNovo(d) && mudou(d.field(QStringLiteral("NOME"))))
        d.connection().execPrepared(kNomeProdutos,
                                    {{QStringLiteral("nome"), d.value(QStringLiteral("NOME"))},
                                     {QStringLiteral("codigo"), d.value(QStringLiteral("CODIGO_MATERIAL"))}});
    // 3. Billed products follow the material's bar code and classification.
    if (faturado && atualizaProdutosFaturados)
        atualizaProdutosFaturados(d);
    // Billing switched off: the billing product goes with this save (a cancelled or failed save
    // keeps it).
    const framework::Field &habilita = d.field(QStringLiteral("HABILITA_FATURAMENTO"));
    // Only a change from 1 to 0 on an existing "M" or "S" row removes the billing product. New
    // rows and rows that stay at 0 are left alone.
    if ((tipo == QLatin1String("M") || tipo == QLatin1String("S")) && !registroNovo(d) &&
        habilita.oldValue().toInt() == 1 && habilita.value().toInt() == 0)
        excluiProdutoFaturamento(d.connection(), d.value(QStringLiteral("CODIGO_MATERIAL")));
}

// ---------------------------------------------------------------- writing the row

bool MaterialSaveRules::writeRow(Dataset &d, UpdateKind kind, const db::Params &p) {
    // Deletes are not written by this handler; false is returned for them.
    if (kind == UpdateKind::Delete)
        return false;
    // 4, 5. The material row and the default warehouse's stock row.
    const db::Result r =
        d.connection().execPrepared(gravaMaterialEEstoque(kind == UpdateKind::Insert ? d.insertSql : d.modifySql), p);
    // Column 0 is the materiais count. A count of 0 means the insert or update touched no row, and
    // refuseUnwrittenRow handles that.
    if (r.value(0, 0).toInt() == 0)
        d.refuseUnwrittenRow(kind, p);
    // Records the xmin version returned by the write for the dataset.
    d.noteWrittenVersion(r.value(0, QStringLiteral("versao_registro")));
    return true;
}

// ---------------------------------------------------------------- the window's commit step

void MaterialSaveRules::commit(bool deleting) {
    // Nothing runs after a delete.
    if (deleting)
        return;
    // 1. (Type and code are fixed from now on: the window's rules, once committed.)
    // 2, 3. Default suppliers of the group, and the default unit conversion.
    const Dataset &d = material_;
    const QVariant codigo = d.value(QStringLiteral("CODIGO_MATERIAL"));
    // One statement both inserts the suppliers and reads the two flags. Suppliers are added only
    // when the material has none at all, so a second save adds nothing.
    const db::Result r = d.connection().execPrepared(
        kFornecedoresEUnidade, {{QStringLiteral("codigo"), codigo},
                                {QStringLiteral("codigo_texto"), d.field(QStringLiteral("CODIGO_MATERIAL")).asString()},
                                {QStringLiteral("nome"), d.value(QStringLiteral("NOME"))},
                                {QStringLiteral("unidade"), d.value(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))},
                                {QStringLiteral("familia"), d.value(QStringLiteral("CODIGO_FAMILIA"))},
                                {QStringLiteral("grupo"), d.value(QStringLiteral("CODIGO_GRUPO"))}});
    // When the window saves for a unit conversion, the default-conversion check is skipped.
    const bool conversao = window_ && window_->SalvaParaConversao;
    // Thrown after the supplier insert above has already run.
    if (!conversao && !r.value(0, QStringLiteral("unidade_padrao")).toBool()) {
        throw Refusal(QStringLiteral("É necessário ter uma unidade conversão marcada como default !"), MsgIcon::Error);
    }
    // 4. Publication.
    if (window_ && r.value(0, QStringLiteral("publica_produtos")).toBool())
        publicaMaterial(codigo, window_->Tipo_Operacao, window_->EnviaWebHooks);
}

// ---------------------------------------------------------------- deleting

void MaterialSaveRules::beforeDelete(Dataset &d) {
    // Every product and storage row of the material goes first, products before storage rows.
    // Each runs in a savepoint: a refusal leaves those rows and lets the material's own delete
    // decide (the database's constraints then tell why it cannot go).
    const db::Params p{{QStringLiteral("codigo"), d.value(QStringLiteral("CODIGO_MATERIAL"))}};
    // Products go before stock rows, in that fixed order.
    for (const QString &sql : {QStringLiteral("DELETE FROM kavro_ven.produto WHERE codigo_material = :codigo"),
                               QStringLiteral("DELETE FROM kavro_mat.estoque WHERE codigo_material = :codigo")}) {
        // execGuarded keeps a failed statement from aborting the surrounding work. The material's
        // own delete then runs and reports whatever still blocks it.
        try {
            d.connection().execGuarded(sql, p);
        } catch (const db::Error &e) {
            // Only a lost connection propagates; any other database error on these deletes is
            // swallowed.
            if (e.connectionLost())
                throw;
        }
    }
}

// ---------------------------------------------------------------- publication

void publicaMaterial(const QVariant &codigoMaterial, const QString &tipoOperacao, QString &enviaWebHooks) {
    // The webhook flag is passed by address, so the publication may change the window's
    // EnviaWebHooks through it.
    integration::publica(integration::produto(codigoMaterial), tipoOperacao, &enviaWebHooks);
}

} // namespace materials
