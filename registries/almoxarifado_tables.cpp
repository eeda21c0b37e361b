/*
 * Declares the table definitions the warehouse windows read and write: the warehouse, its storage
 * addresses, and the block and unblock settings of an address. Each Table names the written table,
 * the alias and joins of its read, a key drawn from a sequence, a sort order and its columns.
 * Columns are marked in three ways: readOnly columns carry an expression taken from the joins,
 * insertOnly ones belong to the creation of a row, and initial values fill a new row.
 */
#include "registries/almoxarifado_tables.h"

#include "framework/table.h"

namespace registries {

using namespace framework;

// The table is built once on first call and returned by reference, so every caller shares one
// definition. The company is an inner JOIN while account and entity are LEFT JOINs. A warehouse
// whose company row is missing is therefore not read, whereas a missing account or entity only
// leaves its description columns null.
const Table &almoxarifados() {
    static const Table t =
        Table(QStringLiteral("kavro_mat.almoxarifado"))
            .tag(QStringLiteral("/*PRG # 1466*/"))
            .readFrom(QStringLiteral("kavro_mat.almoxarifado"), QStringLiteral("A"))
            .join(QStringLiteral("JOIN kavro_fis.empresa E ON E.codigo_empresa = A.codigo_empresa"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_fis.conta_contabil CC ON CC.codigo_conta_contabil = A.codigo_conta_contabil"))
            .join(QStringLiteral("LEFT JOIN kavro_ven.entidade EN ON EN.id_entidade = A.id_entidade_relacionada"))
            .relation(QStringLiteral("codigo_objeto_custo"), relations::objetoCusto(),
                      QStringLiteral("descricao_objeto_custo"))
            .key({QStringLiteral("codigo_almoxarifado")}, KeySource::Sequence,
                 QStringLiteral("kavro_mat.sq_almoxarifado"))
            .orderBy(QStringLiteral("A.codigo_almoxarifado"))
            // Company, valuation and stock type are fixed once the warehouse exists.
            .columns({TableColumn("codigo_empresa").insertOnly(), "nome", "local", TableColumn("central").initial(0),
                      TableColumn("valoriza_estoque").insertOnly().initial(0), "codigo_conta_contabil",
                      TableColumn("utiliza_pallet").initial(0), "codigo_objeto_custo",
                      TableColumn("permite_alterar_conta_corrente").initial(0),
                      TableColumn("terceiros").insertOnly().initial(0), "id_entidade_relacionada",
                      TableColumn("devolucao").initial(0), TableColumn("ativo").initial(1),
                      TableColumn("razao_social_empresa").readOnly(QStringLiteral("E.razao_social")),
                      TableColumn("numero_conta_contabil").readOnly(QStringLiteral("CC.conta")),
                      TableColumn("descricao_conta_contabil").readOnly(QStringLiteral("CC.descricao")),
                      TableColumn("codigo_entidade").readOnly(QStringLiteral("EN.codigo_entidade")),
                      TableColumn("nome_entidade").readOnly(QStringLiteral("EN.nome"))});
    return t;
}

// Addresses sort by code, then by key, so two addresses with the same code keep a fixed order.
// descricao_tipo repeats the U, C and otherwise-Livre mapping that aplicaTipo writes while
// editing, so an edited row and a reread row show the same words. situacao_camara has text only
// for 'B' and is null otherwise.
const Table &enderecos() {
    static const Table t =
        Table(QStringLiteral("kavro_mat.endereco_almoxarifado"))
            .tag(QStringLiteral("/*PRG # 1467*/"))
            .readFrom(QStringLiteral("kavro_mat.endereco_almoxarifado"), QStringLiteral("EA"))
            .join(QStringLiteral("LEFT JOIN kavro_mat.camara C ON C.id_camara = EA.id_camara"))
            .join(QStringLiteral("LEFT JOIN kavro_pec.destino_abate D ON D.id_destino_abate = EA.id_destino_abate"))
            .key({QStringLiteral("id_endereco_almoxarifado")}, KeySource::Sequence,
                 QStringLiteral("kavro_mat.sq_endereco_almoxarifado"))
            .orderBy(QStringLiteral("EA.busca, EA.id_endereco_almoxarifado"))
            .columns({TableColumn("codigo_almoxarifado").insertOnly(), "busca", "descricao", "id_camara",
                      TableColumn("unico").initial(0), "id_destino_abate",
                      TableColumn("tipo_endereco").initial(QStringLiteral("L")),
                      TableColumn("numero_posicoes").initial(0), TableColumn("ativo").initial(1),
                      TableColumn("modo_armazenagem").initial(QStringLiteral("C")),
                      TableColumn("permite_misturar_produtos").initial(1),
                      TableColumn("situacao").readOnly().initial(QStringLiteral("D")),
                      TableColumn("codigo_camara").readOnly(QStringLiteral("C.codigo_camara")),
                      TableColumn("camara").readOnly(QStringLiteral("C.descricao")),
                      TableColumn("descricao_destino").readOnly(QStringLiteral("D.descricao")),
                      TableColumn("descricao_tipo")
                          .readOnly(QStringLiteral("CAST(CASE EA.tipo_endereco WHEN 'U' THEN 'Único' WHEN 'C' THEN"
                                                   " 'Coletivo' ELSE 'Livre' END AS varchar(10))")),
                      TableColumn("situacao_camara")
                          .readOnly(QStringLiteral(
                              "CAST(CASE WHEN EA.situacao = 'B' THEN 'ENDEREÇO BLOQUEADO' END AS varchar(20))")),
                      TableColumn("descricao_situacao")
                          .readOnly(QStringLiteral("CAST(CASE WHEN EA.situacao = 'D' THEN 'Desbloqueado' ELSE"
                                                   " 'Bloqueado' END AS varchar(12))"))});
    return t;
}

// A fresh declaration is built on each call. It names the reason table, its key and the column
// holding the action a reason applies to, the dialog's object names and captions, and the messages
// for a missing reason, an unknown reason and a missing note.
BlockDeclaration bloqueioEndereco() {
    BlockDeclaration d;
    d.reasonTable = QStringLiteral("kavro_mat.motivo_bloqueio_endereco");
    d.reasonKey = QStringLiteral("id_motivo_bloqueio_endereco");
    d.reasonAction = QStringLiteral("acao");
    d.tag = QStringLiteral("/*PRG # 1467*/");
    d.descriptionTitle = QStringLiteral("Motivo");
    d.name = QStringLiteral("F_CamaraDetalheBloqueioDesbloqueio");
    d.blockCaption = QStringLiteral("Informe o Motivo do Bloqueio");
    d.unblockCaption = QStringLiteral("Informe o Motivo do Desbloqueio");
    d.reasonEdit = QStringLiteral("Edt_Motivo");
    d.reasonButton = QStringLiteral("Btn_Motivo");
    d.reasonText = QStringLiteral("txt_Motivo");
    d.noteMemo = QStringLiteral("Memo_Observacao");
    d.cancelCaption = QStringLiteral("&Cancelar");
    // The missing-reason message uses the error icon. No icon is set here for an unknown reason or
    // a missing note.
    d.missingReason = QStringLiteral("O Campo Motivo deve ser informado. Por favor verifique.");
    d.missingReasonIcon = kernel::MsgIcon::Error;
    d.unknownReason = QStringLiteral("Motivo inválido ou não cadastrado.");
    d.missingNote = QStringLiteral("O Campo Observação deve ser informado. Por favor verifique.");
    // One statement: the routine writes the history row and the address's situation follows it in
    // the same transaction, or neither is written.
    d.writeHistory = QStringLiteral("SELECT /*PRG # 1467*/ kavro_mat.pkg_endereco_almoxarifado__registra_bloqueio("
                                    ":chave, :motivo, :tipo, :observacao)");
    return d;
}

} // namespace registries
