// The code fields of the material window: their lookups and what leaving each edit does.
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "materials/material_detail.h"
#include "materials/material_save.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/module.h"
#include "shell/services.h"

namespace materials {

using namespace framework;

namespace {

bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}
bool vazioOuZero(const QVariant &v) {
    return vazio(v) || v.toDouble() == 0;
}

db::Result linha(const QString &sql, const QVariant &key) {
    return shell::moduleConnection().exec(sql, {{QStringLiteral("1"), key}});
}

// First lookup dialog: the statement with its parameters, the result in column 2 ("Código").
QVariant pesquisa1(const QString &sql, bool wordSearch, const db::Params &params = {}) {
    TF_PesquisaGlobal *dialog = shell::Module::pesquisaGlobal();
    dialog->Query->close();
    dialog->Query->params().clear();
    dialog->Query->setSql(sql);
    for (const auto &[name, value] : params.items())
        dialog->Query->setParam(name, value);
    dialog->ResultField = 2;
    dialog->WordSearch = wordSearch;
    return dialog->Open();
}

// Second lookup dialog, word search with "Contendo".
QVariant pesquisa2(const QString &sql, int resultField, int searchField) {
    QVariant result;
    shell::Module::pesquisaGlobal2()->Open(sql, resultField, result, pgWordSearch, 1, searchField);
    return result;
}

} // namespace

// ---------------------------------------------------------------- lookups

namespace {
// A chosen value goes into the field and the edit's exit handler runs.
void escolhe(Dataset *d, DbEdit *edit, const QString &field, const QVariant &value) {
    if (value.isNull())
        return;
    d->setValue(field, value);
    if (edit->onExit)
        edit->onExit();
}
} // namespace

void TF_Material_Detalhe::lookupFamilia() {
    escolhe(DataSource, DBEdit4, QStringLiteral("CODIGO_FAMILIA"),
            pesquisa1(
                QStringLiteral("SELECT nome \"Nome\", codigo_familia \"Código\" FROM kavro_mat.familia ORDER BY nome"),
                false));
}

void TF_Material_Detalhe::lookupGrupo() {
    escolhe(DataSource, DBEdit5, QStringLiteral("CODIGO_GRUPO"),
            pesquisa1(QStringLiteral("SELECT nome \"Nome\", codigo_grupo \"Código\" FROM kavro_mat.grupo"
                                     " WHERE codigo_familia = :familia AND ativo = 1 ORDER BY nome"),
                      false, {{QStringLiteral("familia"), DataSource->value(QStringLiteral("CODIGO_FAMILIA"))}}));
}

void TF_Material_Detalhe::lookupIdentificacao() {
    escolhe(DataSource, DBEdit3, QStringLiteral("CODIGO_IDENTIFICACAO"),
            pesquisa1(QStringLiteral("SELECT descricao \"Descrição\", codigo_identificacao \"Código\""
                                     " FROM kavro_mat.identificacao ORDER BY descricao"),
                      false));
}

void TF_Material_Detalhe::lookupMarca() {
    escolhe(DataSource, DBEdit15, QStringLiteral("CODIGO_MARCA"),
            pesquisa1(QStringLiteral("SELECT descricao \"Nome\", codigo_marca \"Código\" FROM kavro_mat.marca"
                                     " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
                      true));
}

void TF_Material_Detalhe::lookupUnidade() {
    escolhe(DataSource, DBEdit11, QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
            pesquisa1(QStringLiteral("SELECT descricao \"Descrição\", codigo_unidade_medida \"Código\""
                                     " FROM kavro_mat.unidade_medida ORDER BY descricao"),
                      false));
}

void TF_Material_Detalhe::lookupAlmoxarifado() {
    escolhe(
        DataSource, DBEdit13, QStringLiteral("CODIGO_ALMOXARIFADO"),
        pesquisa1(QStringLiteral("SELECT nome \"Nome\", codigo_almoxarifado \"Código\" FROM kavro_mat.v_almoxarifado"
                                 " WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"
                                 " AND upper(nome) LIKE :wordsearch ORDER BY nome"),
                  true));
}

void TF_Material_Detalhe::lookupGrupoSeparacao() {
    escolhe(DataSource, edtGrupoSeparacao, QStringLiteral("ID_GRUPO_PICKING"),
            pesquisa1(QStringLiteral(
                          "SELECT descricao \"Descrição\", id_grupo_picking \"Código\" FROM kavro_ven.grupo_picking"
                          " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
                      true));
}

void TF_Material_Detalhe::lookupTipoDevolucao() {
    escolhe(DataSource, DBEdit37, QStringLiteral("CODIGO_TIPO_DEVOLUCAO"),
            pesquisa2(QStringLiteral("SELECT codigo_tipo_devolucao \"Código\", descricao \"Descrição\","
                                     " codigo_empresa \"Empresa\" FROM kavro_mat.tipo_devolucao"
                                     " WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"),
                      1, 2));
}

void TF_Material_Detalhe::lookupGrupoIcms() {
    escolhe(DataSource, DBEdit24, QStringLiteral("CODIGO_GRUPO_ICMS"),
            pesquisa1(QStringLiteral("SELECT descricao \"Descrição\", codigo_grupo_icms \"Código\""
                                     " FROM kavro_ven.grupo_icms ORDER BY descricao"),
                      false));
}

void TF_Material_Detalhe::lookupClassificacaoFiscal() {
    escolhe(DataSource, DBEdit10, QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
            pesquisa2(QStringLiteral("SELECT codigo_classificacao \"Código\", codigo_ncm \"Código NCM\","
                                     " substr(descricao, 1, 255) \"Descrição\" FROM kavro_fis.classificacao_fiscal"),
                      1, 3));
}

void TF_Material_Detalhe::lookupLayout() {
    escolhe(
        DataSource, DBEdit18, QStringLiteral("ID_LAYOUT_EXP"),
        pesquisa2(QStringLiteral("SELECT id_layout_exp \"Código\", descricao \"Descrição\", codigo_empresa \"Empresa\""
                                 " FROM kavro_ven.layout_exp WHERE ativo = 1"),
                  1, 2));
}

void TF_Material_Detalhe::lookupTipoEfd() {
    escolhe(DataSource, DBEdit25, QStringLiteral("CODIGO_TIPO_EFD"),
            pesquisa2(QStringLiteral(
                          "SELECT codigo_tipo_efd \"Código\", descricao \"Descrição\" FROM kavro_fis.tipo_item_efd"),
                      1, 2));
}

void TF_Material_Detalhe::lookupGenero() {
    escolhe(DataSource, DBEdit40, QStringLiteral("CODIGO_GENERO"),
            pesquisa2(QStringLiteral("SELECT codigo_genero \"Código\", substr(descricao, 1, 150) \"Descrição\""
                                     " FROM kavro_fis.genero_item"),
                      1, 2));
}

void TF_Material_Detalhe::lookupClassificacaoItem() {
    escolhe(DataSource, DBEdit41, QStringLiteral("CODIGO_CLASSIFICACAO"),
            pesquisa2(QStringLiteral("SELECT codigo_classificacao \"Código\", substr(descricao, 1, 150) \"Descrição\""
                                     " FROM kavro_fis.classificacao_item_nfe"),
                      1, 2));
}

void TF_Material_Detalhe::lookupCodigoAtividade() {
    escolhe(
        DataSource, DBEdit2, QStringLiteral("CODIGO_ATIVIDADE"),
        pesquisa2(QStringLiteral("SELECT id_codigo_atividade \"Código\", codigo_atividade \"Atividade\","
                                 " descricao \"Descrição\" FROM kavro_mat.codigo_atividade ORDER BY codigo_atividade"),
                  2, 2));
}

// ---------------------------------------------------------------- exit handlers

void TF_Material_Detalhe::saiCodigoMaterial() {
    if (!DBEdit1->isEnabled() || !DataSource->isOpen())
        return;
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_MATERIAL"));
    if (vazio(code))
        return;
    if (linha(QStringLiteral("SELECT 1 FROM kavro_mat.material WHERE codigo_material = :1"), code).rows() == 0)
        return;
    shell::Messages::error(QStringLiteral("ATENÇÃO: Já existe um material cadastrado com este código!"));
    DataSource->setValue(QStringLiteral("CODIGO_MATERIAL"), CodigoMaterialAbertura);
    DBEdit1->setFocus();
    shell::abortSilently();
}

void TF_Material_Detalhe::saiFamilia() {
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_FAMILIA"));
    if (vazio(code))
        return;
    const db::Result r =
        linha(QStringLiteral("SELECT nome, codigo_unidade_medida, codigo_almoxarifado, classificacao_xyz,"
                             " codigo_identificacao, codigo_marca, aplicacao_direta, forma_compra, lead_time"
                             " FROM kavro_mat.familia WHERE codigo_familia = :1"),
              code);
    if (r.rows() == 0)
        return;
    DataSource->setValue(QStringLiteral("FAMILIA"), r.value(0, QStringLiteral("nome")));
    if (!MaterialSaveRules::registroNovo(*DataSource))
        return;
    // A new material takes the family's defaults.
    if (!vazio(r.value(0, QStringLiteral("codigo_unidade_medida")))) {
        DataSource->setValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                             r.value(0, QStringLiteral("codigo_unidade_medida")));
        saiUnidade();
    }
    if (!vazioOuZero(r.value(0, QStringLiteral("codigo_almoxarifado")))) {
        DataSource->setValue(QStringLiteral("CODIGO_ALMOXARIFADO"), r.value(0, QStringLiteral("codigo_almoxarifado")));
        saiAlmoxarifado();
    }
    if (!vazio(r.value(0, QStringLiteral("classificacao_xyz"))))
        DataSource->setValue(QStringLiteral("XYZ"), r.value(0, QStringLiteral("classificacao_xyz")));
    if (!vazioOuZero(r.value(0, QStringLiteral("codigo_identificacao")))) {
        DataSource->setValue(QStringLiteral("CODIGO_IDENTIFICACAO"),
                             r.value(0, QStringLiteral("codigo_identificacao")));
        saiIdentificacao();
    }
    if (!vazioOuZero(r.value(0, QStringLiteral("codigo_marca")))) {
        DataSource->setValue(QStringLiteral("CODIGO_MARCA"), r.value(0, QStringLiteral("codigo_marca")));
        saiMarca();
    }
    const QVariant aplicacao = r.value(0, QStringLiteral("aplicacao_direta"));
    const QVariant lead = r.value(0, QStringLiteral("lead_time"));
    DataSource->setValue(QStringLiteral("APLICACAO_DIRETA"), aplicacao.isNull() ? QVariant(0) : aplicacao);
    DataSource->setValue(QStringLiteral("FORMA_COMPRA"), r.value(0, QStringLiteral("forma_compra")));
    DataSource->setValue(QStringLiteral("LEAD_TIME"), lead.isNull() ? QVariant(0) : lead);
}

void TF_Material_Detalhe::saiGrupo() {
    const QVariant familia = DataSource->value(QStringLiteral("CODIGO_FAMILIA"));
    if (vazio(familia)) {
        DataSource->setValue(QStringLiteral("GRUPO"), QVariant());
        return;
    }
    const QVariant grupo = DataSource->value(QStringLiteral("CODIGO_GRUPO"));
    const db::Result r = shell::moduleConnection().exec(
        QStringLiteral(
            "SELECT nome, ativo FROM kavro_mat.grupo WHERE codigo_familia = :familia AND codigo_grupo = :grupo"),
        {{QStringLiteral("familia"), familia}, {QStringLiteral("grupo"), grupo}});
    DataSource->setValue(QStringLiteral("GRUPO"), r.rows() ? r.value(0, 0) : QVariant());
    if ((r.rows() == 0 || r.value(0, 1).toInt() != 1) && !vazioOuZero(grupo))
        shell::Messages::error(QStringLiteral("ATENÇÃO: O grupo informado não está ativo !"));
}

void TF_Material_Detalhe::saiIdentificacao() {
    DataSource->setValue(QStringLiteral("DESCRICAO_IDENTIFICACAO"),
                         RetornaCampo(QStringLiteral("kavro_mat.identificacao"), QStringLiteral("descricao"),
                                      QStringLiteral("codigo_identificacao"),
                                      DataSource->value(QStringLiteral("CODIGO_IDENTIFICACAO"))));
}

void TF_Material_Detalhe::saiMarca() {
    DataSource->setValue(QStringLiteral("DESCRICAO_MARCA"),
                         RetornaCampo(QStringLiteral("kavro_mat.marca"), QStringLiteral("descricao"),
                                      QStringLiteral("codigo_marca"),
                                      DataSource->value(QStringLiteral("CODIGO_MARCA"))));
}

void TF_Material_Detalhe::saiUnidade() {
    DataSource->setValue(QStringLiteral("UNIDADE_MEDIDA"),
                         RetornaCampo(QStringLiteral("kavro_mat.unidade_medida"), QStringLiteral("descricao"),
                                      QStringLiteral("codigo_unidade_medida"),
                                      DataSource->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))));
}

void TF_Material_Detalhe::saiAlmoxarifado() {
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_ALMOXARIFADO"));
    if (vazioOuZero(code))
        return;
    const db::Result r = linha(QStringLiteral("SELECT nome FROM kavro_mat.almoxarifado WHERE codigo_almoxarifado = :1"
                                              " AND codigo_empresa = kavro.pkg_kavro__get_empresa()"),
                               code);
    if (r.rows() == 0) {
        shell::Messages::information(QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!"));
        DataSource->setValue(QStringLiteral("NOME_ALMOXARIFADO"), QVariant());
        DataSource->setValue(QStringLiteral("CODIGO_ALMOXARIFADO"), QVariant());
        shell::abortSilently();
    }
    DataSource->setValue(QStringLiteral("NOME_ALMOXARIFADO"), r.value(0, 0));
}

void TF_Material_Detalhe::saiGrupoSeparacao() {
    const QVariant code = DataSource->value(QStringLiteral("ID_GRUPO_PICKING"));
    if (vazioOuZero(code))
        return;
    const QVariant descricao = RetornaCampo(QStringLiteral("kavro_ven.grupo_picking"), QStringLiteral("descricao"),
                                            QStringLiteral("id_grupo_picking"), code);
    if (descricao.isNull()) {
        shell::Messages::information(QStringLiteral("Grupo de Separação não cadastrado no sistema!"));
        DataSource->setValue(QStringLiteral("ID_GRUPO_PICKING"), QVariant());
        DataSource->setValue(QStringLiteral("DESCRICAO_GRUPO_PICKING"), QVariant());
        shell::abortSilently();
    }
    DataSource->setValue(QStringLiteral("DESCRICAO_GRUPO_PICKING"), descricao);
}

void TF_Material_Detalhe::saiTipoDevolucao() {
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_TIPO_DEVOLUCAO"));
    DataSource->setValue(QStringLiteral("DESCRICAO_TIPO_DEVOLUCAO"),
                         vazio(code)
                             ? QVariant()
                             : RetornaCampo(QStringLiteral("kavro_mat.tipo_devolucao"), QStringLiteral("descricao"),
                                            QStringLiteral("codigo_tipo_devolucao"), code,
                                            QStringLiteral("codigo_empresa = kavro.pkg_kavro__get_empresa()")));
}

void TF_Material_Detalhe::saiGrupoIcms() {
    DataSource->setValue(QStringLiteral("DESCRICAO"),
                         RetornaCampo(QStringLiteral("kavro_ven.grupo_icms"), QStringLiteral("descricao"),
                                      QStringLiteral("codigo_grupo_icms"),
                                      DataSource->value(QStringLiteral("CODIGO_GRUPO_ICMS"))));
}

void TF_Material_Detalhe::saiClassificacaoFiscal() {
    const QString code = DataSource->value(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")).toString().trimmed();
    if (code.isEmpty()) {
        DataSource->setValue(QStringLiteral("DESCRICAO_CLASSIFICACAO_FISCAL"), QVariant());
        DataSource->setValue(QStringLiteral("CODIGO_NCM"), QVariant());
        return;
    }
    const db::Result r = linha(QStringLiteral("SELECT substr(descricao, 1, 255), id_classificacao_fiscal, codigo_ncm"
                                              " FROM kavro_fis.classificacao_fiscal WHERE codigo_classificacao = :1"
                                              " ORDER BY id_classificacao_fiscal LIMIT 1"),
                               code);
    DataSource->setValue(QStringLiteral("DESCRICAO_CLASSIFICACAO_FISCAL"), r.rows() ? r.value(0, 0) : QVariant());
    DataSource->setValue(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), r.rows() ? r.value(0, 1) : QVariant());
    DataSource->setValue(QStringLiteral("CODIGO_NCM"), r.rows() ? r.value(0, 2) : QVariant());
}

void TF_Material_Detalhe::saiLayout() {
    const QVariant code = DataSource->value(QStringLiteral("ID_LAYOUT_EXP"));
    if (vazio(code)) {
        DataSource->setValue(QStringLiteral("DESCRICAO_LAYOUT_EXP"), QVariant());
        return;
    }
    const db::Result r =
        linha(QStringLiteral("SELECT descricao, ativo FROM kavro_ven.layout_exp WHERE id_layout_exp = :1"), code);
    if (r.rows() == 0 || r.value(0, 1).toInt() != 1) {
        shell::Messages::error(QStringLiteral("O Layout (%1) encontra-se inativo! Por favor, verifique! ")
                                   .arg(DataSource->field(QStringLiteral("ID_LAYOUT_EXP")).asString()));
        shell::abortSilently();
    }
    DataSource->setValue(QStringLiteral("DESCRICAO_LAYOUT_EXP"), r.value(0, 0));
}

namespace {
// Description and key of a code (Null both when the code does not exist).
void codigoComChave(Dataset *d, const QString &sql, const QString &codeField, const QString &descriptionField,
                    const QString &keyField) {
    const QString code = d->value(codeField).toString().trimmed();
    const db::Result r = code.isEmpty() ? db::Result() : linha(sql, code);
    const bool found = !code.isEmpty() && r.rows() > 0;
    d->setValue(descriptionField, found ? r.value(0, 0) : QVariant());
    d->setValue(keyField, found ? r.value(0, 1) : QVariant());
}
} // namespace

void TF_Material_Detalhe::saiTipoEfd() {
    codigoComChave(
        DataSource,
        QStringLiteral("SELECT descricao, id_tipo_item_efd FROM kavro_fis.tipo_item_efd WHERE codigo_tipo_efd = :1"),
        QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("DESC_TIPO_EFD"), QStringLiteral("ID_TIPO_ITEM_EFD"));
}

void TF_Material_Detalhe::saiGenero() {
    codigoComChave(DataSource,
                   QStringLiteral("SELECT substr(descricao, 1, 150), id_genero_item FROM kavro_fis.genero_item"
                                  " WHERE codigo_genero = :1"),
                   QStringLiteral("CODIGO_GENERO"), QStringLiteral("DESC_GENERO"), QStringLiteral("ID_GENERO_ITEM"));
}

void TF_Material_Detalhe::saiClassificacaoItem() {
    codigoComChave(DataSource,
                   QStringLiteral("SELECT substr(descricao, 1, 150), id_classificacao_item_nfe"
                                  " FROM kavro_fis.classificacao_item_nfe WHERE codigo_classificacao = :1"),
                   QStringLiteral("CODIGO_CLASSIFICACAO"), QStringLiteral("DESC_CLASSIFICACAO"),
                   QStringLiteral("ID_CLASSIFICACAO_ITEM_NFE"));
}

void TF_Material_Detalhe::saiCodigoAtividade() {
    const QString code = DataSource->value(QStringLiteral("CODIGO_ATIVIDADE")).toString().trimmed();
    if (code.isEmpty()) {
        DataSource->setValue(QStringLiteral("DESCRICAO_ATIVIDADE"), QVariant());
        DataSource->setValue(QStringLiteral("ID_CODIGO_ATIVIDADE"), QVariant());
        return;
    }
    const db::Result r = linha(QStringLiteral("SELECT descricao, id_codigo_atividade FROM kavro_mat.codigo_atividade"
                                              " WHERE codigo_atividade = :1"),
                               code);
    if (r.rows() == 0) {
        shell::Messages::warning(QStringLiteral("Código Atividade não cadastrado!"));
        shell::abortSilently();
    }
    DataSource->setValue(QStringLiteral("DESCRICAO_ATIVIDADE"), r.value(0, 0));
    DataSource->setValue(QStringLiteral("ID_CODIGO_ATIVIDADE"), r.value(0, 1));
}

void TF_Material_Detalhe::saiCodigoBarra() {
    if (!DataSource->value(QStringLiteral("CODIGO_BARRA")).toString().trimmed().isEmpty() &&
        vazio(DataSource->value(QStringLiteral("PADRAO_CODIGO_BARRA"))))
        DataSource->setValue(QStringLiteral("PADRAO_CODIGO_BARRA"), QStringLiteral("UI"));
}

void TF_Material_Detalhe::saiLeadTime() {
    const QVariant v = DataSource->value(QStringLiteral("LEAD_TIME"));
    if (!v.isNull() && v.toDouble() < 0) {
        shell::Messages::warning(QStringLiteral("O Lead Time não pode ser negativo!"));
        DataSource->setValue(QStringLiteral("LEAD_TIME"), 0);
        shell::abortSilently();
    }
}

void TF_Material_Detalhe::verificaPeso(DbEdit *edit) {
    const QVariant v = edit->field() ? edit->field()->value() : QVariant();
    if (v.isNull())
        return;
    if (v.toDouble() < 0) {
        shell::Messages::warning(
            QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!"),
            QStringLiteral(".:: Advertência ::."));
        edit->field()->clear();
        shell::abortSilently();
    }
    // What the weight columns hold: up to 999.999.999,999.
    if (v.toDouble() >= 1e9) {
        shell::Messages::warning(QStringLiteral("O peso informado é grande demais: o máximo é 999.999.999,999."),
                                 QStringLiteral(".:: Advertência ::."));
        edit->field()->clear();
        shell::abortSilently();
    }
}

} // namespace materials
