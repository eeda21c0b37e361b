// The product's export templates: the "Template Exportação" tab, the template's window, its label
// file and print image, and its save rules.
#include "materials/material_detail_template.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "framework/temporary_file.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QToolButton>
#include <QUrl>

namespace materials {

using namespace framework;

// The label file's extensions, in lower case.
const QStringList &extensoesArquivoEtiqueta() {
    static const QStringList e{QStringLiteral("bmp"), QStringLiteral("jpg")};
    return e;
}

// The extensions abreGravado passes when it writes a stored file to a temporary file for viewing;
// jpeg is accepted there besides jpg.
const QStringList &extensoesVisualizacao() {
    static const QStringList e{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp")};
    return e;
}

namespace {

// The same text the ARQUIVO column yields through coalesce when a template stores no label file
// name.
const QString kNenhum = QStringLiteral("<nenhum>");

const Table &modelosExportacao() {
    // Built once and shared. Templates are read with their product through an inner join, so a
    // template whose product is missing is not listed. The technical sheet, the image and both
    // layouts are left joins and may be absent. Joined descriptions are read-only columns, ARQUIVO
    // shows the stored file name or <nenhum>, and keys come from sq_produto_template_exportacao.
    static const Table t =
        Table(QStringLiteral("kavro_ven.produto_template_exportacao"))
            .readFrom(QStringLiteral("kavro_ven.produto_template_exportacao"), QStringLiteral("PT"))
            .join(QStringLiteral(
                "JOIN kavro_ven.produto P ON P.sequencial_produto = PT.sequencial_produto"
                " LEFT JOIN kavro_pcp.ficha_tecnica FT ON FT.id_ficha_tecnica = PT.id_ficha_tecnica"
                " LEFT JOIN kavro_ven.imagem_etiqueta IE ON IE.id_imagem_etiqueta = PT.id_imagem_etiqueta"
                " LEFT JOIN kavro_ven.layout_exp LT ON LT.id_layout_exp = PT.layout_testeira"
                " LEFT JOIN kavro_ven.layout_exp LI ON LI.id_layout_exp = PT.layout_interna"))
            .key({QStringLiteral("id_produto_template_exportacao")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_produto_template_exportacao"))
            .orderBy(QStringLiteral("PT.id_produto_template_exportacao"))
            .columns({"sequencial_produto",
                      "descricao_produto",
                      "embalagem_primaria",
                      "embalagem_secundaria",
                      "etiqueta_interna",
                      "etiqueta_externa",
                      "testeira",
                      "sif_dipoa",
                      "quantidade_pecas",
                      "tara",
                      "validade",
                      "padrao_limpeza",
                      "previsao_inicio_producao",
                      "id_ficha_tecnica",
                      "layout_testeira",
                      "layout_interna",
                      "peso_padrao",
                      "previsao_embarque",
                      "id_imagem_etiqueta",
                      "nome_arquivo_etiqueta",
                      TableColumn("codigo_produto").readOnly(QStringLiteral("P.codigo_produto")),
                      TableColumn("desc_produto").readOnly(QStringLiteral("P.descricao")),
                      TableColumn("codigo_ficha_tecnica").readOnly(QStringLiteral("FT.codigo_ficha_tecnica")),
                      TableColumn("desc_ficha_tecnica").readOnly(QStringLiteral("FT.descricao")),
                      TableColumn("desc_imagem_etiqueta").readOnly(QStringLiteral("IE.descricao")),
                      TableColumn("descricao_layout_testeira").readOnly(QStringLiteral("LT.descricao")),
                      TableColumn("descricao_layout_interna").readOnly(QStringLiteral("LI.descricao")),
                      TableColumn("arquivo").readOnly(
                          QStringLiteral("CAST(coalesce(PT.nome_arquivo_etiqueta, '<nenhum>') AS varchar(255))"))});
    return t;
}

// The shape shared by the template's code fields. The list selects code and description, the check
// returns the description for :codigo, and an unknown code warns with the message given.
Lookup quinta(const QString &select, const QString &check, const QString &missing) {
    Lookup l;
    l.dialog = Lookup::Fifth;
    l.select = select;
    l.resultField = 1;
    l.searchField = 2;
    l.searchOperator = 3;
    l.check = check;
    l.missingMessage = missing;
    l.missingIcon = kernel::MsgIcon::Warning;
    return l;
}

// The list offers only sheets of type P, but the check finds a sheet of any type; verificaTemplate
// refuses other types at save.
Lookup fichaTecnica() {
    return quinta(QStringLiteral("SELECT codigo_ficha_tecnica \"Código\", descricao \"Descrição\""
                                 " FROM kavro_pcp.ficha_tecnica WHERE tipo = 'P'"),
                  QStringLiteral("SELECT descricao FROM kavro_pcp.ficha_tecnica"
                                 " WHERE codigo_ficha_tecnica = CAST(:codigo AS integer)"),
                  QStringLiteral("Ficha Técnica inválida ou não cadastrada."));
}

// Both layout fields use this lookup and differ only in their message.
Lookup layoutEtiqueta(const QString &missing) {
    return quinta(
        QStringLiteral("SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM kavro_ven.layout_exp"),
        QStringLiteral("SELECT descricao FROM kavro_ven.layout_exp WHERE id_layout_exp = CAST(:codigo AS integer)"),
        missing);
}

Lookup imagem() {
    return quinta(QStringLiteral("SELECT id_imagem_etiqueta \"Código\", descricao \"Descrição\""
                                 " FROM kavro_ven.imagem_etiqueta"),
                  QStringLiteral("SELECT descricao FROM kavro_ven.imagem_etiqueta"
                                 " WHERE id_imagem_etiqueta = CAST(:codigo AS integer)"),
                  QStringLiteral("Arquivo de Imagem inválido ou não cadastrado."));
}

// Null, empty and whitespace-only values all count as empty, so a code of three spaces is treated
// as none.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// ---------------------------------------------------------------- save rules

void verificaTemplate(db::Connection &connection, Dataset &modelo) {
    // Both values come from the record. Blank ones are sent as null, so each subquery compares
    // with null and yields null, instead of casting blank text to integer, which PostgreSQL
    // refuses.
    const QVariant imagem = modelo.value(QStringLiteral("ID_IMAGEM_ETIQUETA"));
    const QVariant ficha = modelo.value(QStringLiteral("CODIGO_FICHA_TECNICA"));
    // One statement with three scalar subqueries: whether the image exists with tipo PR, the
    // sheet's type, and the sheet's id. Each is null when no row matches.
    const db::Result r = connection.exec(
        QStringLiteral(
            "SELECT (SELECT 1 FROM kavro_ven.imagem_etiqueta WHERE id_imagem_etiqueta = CAST(:imagem AS integer)"
            "          AND tipo = 'PR'),"
            "       (SELECT tipo FROM kavro_pcp.ficha_tecnica WHERE codigo_ficha_tecnica = CAST(:ficha AS integer)),"
            "       (SELECT id_ficha_tecnica FROM kavro_pcp.ficha_tecnica"
            "         WHERE codigo_ficha_tecnica = CAST(:ficha AS integer))"),
        {{QStringLiteral("imagem"), vazio(imagem) ? QVariant() : imagem},
         {QStringLiteral("ficha"), vazio(ficha) ? QVariant() : ficha}});
    // 1.
    if (!vazio(imagem) && r.value(0, 0).isNull())
        throw Refusal(QStringLiteral("Imagem não cadastrada ou não é do tipo produtos!"), kernel::MsgIcon::Information,
                      QStringLiteral("ID_IMAGEM_ETIQUETA"));
    // 2.
    if (vazio(ficha)) {
        // A blank sheet code clears the stored id, so the template keeps no sheet, and the rules
        // end here.
        modelo.setValue(QStringLiteral("ID_FICHA_TECNICA"), QVariant());
        return;
    }
    // A sheet code that matches no row is refused before its type is compared.
    if (r.value(0, 1).isNull())
        throw Refusal(QStringLiteral("Ficha técnica inexistente !"), kernel::MsgIcon::Error,
                      QStringLiteral("CODIGO_FICHA_TECNICA"));
    // The type is trimmed before comparing, so a padded "P " passes.
    if (r.value(0, 1).toString().trimmed() != QLatin1String("P"))
        throw Refusal(QStringLiteral("A ficha técnica deve ser do tipo 'Produto Acabado' !"), kernel::MsgIcon::Error,
                      QStringLiteral("CODIGO_FICHA_TECNICA"));
    // The code the user typed becomes the stored id here, since CODIGO_FICHA_TECNICA is a
    // read-only joined column.
    modelo.setValue(QStringLiteral("ID_FICHA_TECNICA"), r.value(0, 2));
}

// ---------------------------------------------------------------- the template's window

TF_Material_Detalhe_Produto_Template::TF_Material_Detalhe_Produto_Template(QWidget *parent, Dataset *modelos)
    : TF_DetailGrid5(parent, modelos) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Produto_Template"));
    setWindowTitle(QStringLiteral("Template de Exportação"));
    resize(760, 620);
    FormBuilder f(this);
    // Makes an edit bound to a field, with its labelled row. The text is upper case unless told
    // otherwise, and with no width given the edit is at least 360 pixels wide.
    auto texto = [&](const char *nome, const char *campo, const QString &rotulo, int largura = 0,
                     bool maiuscula = true) {
        DbEdit *e = f.edit(QString::fromLatin1(nome), QString::fromLatin1(campo), largura);
        if (maiuscula)
            e->setCharCase(CharCase::Upper);
        if (!largura)
            e->setMinimumWidth(360);
        f.row(rotulo, {e}, largura != 0);
        return e;
    };
    // The id is drawn from the sequence, so the user only sees it.
    DBEditCodigo = f.edit(QStringLiteral("DBEditCodigo"), QStringLiteral("ID_PRODUTO_TEMPLATE_EXPORTACAO"), 90);
    DBEditCodigo->setReadOnly(true);
    f.row(QStringLiteral("Código"), {DBEditCodigo});
    DBEditDescricaoProduto = texto("DBEditDescricaoProduto", "DESCRICAO_PRODUTO", QStringLiteral("Descrição Produto"));
    DBEditEmbalagemPrimaria =
        texto("DBEditEmbalagemPrimaria", "EMBALAGEM_PRIMARIA", QStringLiteral("Embalagem Primária"));
    DBEditEmbalagemSecundaria =
        texto("DBEditEmbalagemSecundaria", "EMBALAGEM_SECUNDARIA", QStringLiteral("Embalagem Secundária"));
    DBEditEtiquetaInterna = texto("DBEditEtiquetaInterna", "ETIQUETA_INTERNA", QStringLiteral("Etiqueta Interna"));
    DBEditEtiquetaExterna = texto("DBEditEtiquetaExterna", "ETIQUETA_EXTERNA", QStringLiteral("Etiqueta Externa"));
    DBEditTesteira = texto("DBEditTesteira", "TESTEIRA", QStringLiteral("Testeira"));
    DBEditSifDipoa = texto("DBEditSifDipoa", "SIF_DIPOA", QStringLiteral("SIF/DIPOA"), 200);
    // These fields pass false, so their text is kept as typed rather than forced to upper case.
    DBEditQuantidadePecas =
        texto("DBEditQuantidadePecas", "QUANTIDADE_PECAS", QStringLiteral("Quantidade Peças"), 100, false);
    DBEditTara = texto("DBEditTara", "TARA", QStringLiteral("Tara"), 100, false);
    DBEditValidade = texto("DBEditValidade", "VALIDADE", QStringLiteral("Validade"), 100, false);
    DBEditPadraoLimpeza = texto("DBEditPadraoLimpeza", "PADRAO_LIMPEZA", QStringLiteral("Padrão Limpeza"));
    DBEditPrevisaoInicio = texto("DBEditPrevisaoInicio", "PREVISAO_INICIO_PRODUCAO",
                                 QStringLiteral("Previsão Início Produção"), 110, false);
    DBEditPesoPadrao = texto("DBEditPesoPadrao", "PESO_PADRAO", QStringLiteral("Peso Padrão"), 100, false);
    DBEditPrevisaoEmbarque =
        texto("DBEditPrevisaoEmbarque", "PREVISAO_EMBARQUE", QStringLiteral("Previsão Embarque"), 110, false);
    // TARA and PESO_PADRAO share one display format.
    modelos->setDisplayFormat(QStringLiteral("TARA"), QStringLiteral(",0.000"));
    modelos->setDisplayFormat(QStringLiteral("PESO_PADRAO"), QStringLiteral(",0.000"));

    // Leaving a code field names its row; an unknown code is refused where it was typed.
    auto saida = [this](DbEdit *const *edit, const Lookup &l, const char *campo, const char *descricao) {
        CodeOptions o;
        o.exit = [this, edit, l, campo = QString::fromLatin1(campo), descricao = QString::fromLatin1(descricao)] {
            saiCodigo(*edit, l, campo, descricao);
        };
        return o;
    };
    const Lookup layoutTesteira = layoutEtiqueta(QStringLiteral("Etiqueta Testeira inválida ou não cadastrada."));
    const Lookup layoutInterna = layoutEtiqueta(QStringLiteral("Etiqueta Interna inválida ou não cadastrada."));
    // fichaTecnica() is built twice, once for the field's search and once for its exit check; both
    // calls give the same lookup.
    const CodeField ficha =
        f.code(QStringLiteral("DBEditFichaTecnica"), QStringLiteral("CODIGO_FICHA_TECNICA"),
               QStringLiteral("b_ficha_tecnica"), fichaTecnica(), {QStringLiteral("DESC_FICHA_TECNICA")},
               saida(&DBEditFichaTecnica, fichaTecnica(), "CODIGO_FICHA_TECNICA", "DESC_FICHA_TECNICA"));
    DBEditFichaTecnica = ficha.edit;
    b_ficha_tecnica = ficha.button;
    f.row(QStringLiteral("Ficha Técnica"), ficha.widgets());
    const CodeField testeira =
        f.code(QStringLiteral("DBEditLayoutTesteira"), QStringLiteral("LAYOUT_TESTEIRA"),
               QStringLiteral("b_layout_testeira"), layoutTesteira, {QStringLiteral("DESCRICAO_LAYOUT_TESTEIRA")},
               saida(&DBEditLayoutTesteira, layoutTesteira, "LAYOUT_TESTEIRA", "DESCRICAO_LAYOUT_TESTEIRA"));
    DBEditLayoutTesteira = testeira.edit;
    b_layout_testeira = testeira.button;
    f.row(QStringLiteral("Etiqueta Testeira"), testeira.widgets());
    const CodeField interna =
        f.code(QStringLiteral("DBEditLayoutInterna"), QStringLiteral("LAYOUT_INTERNA"),
               QStringLiteral("b_layout_interna"), layoutInterna, {QStringLiteral("DESCRICAO_LAYOUT_INTERNA")},
               saida(&DBEditLayoutInterna, layoutInterna, "LAYOUT_INTERNA", "DESCRICAO_LAYOUT_INTERNA"));
    DBEditLayoutInterna = interna.edit;
    b_layout_interna = interna.button;
    f.row(QStringLiteral("Etiqueta Interna"), interna.widgets());
    const CodeField imagemField = f.code(QStringLiteral("DBEditImagem"), QStringLiteral("ID_IMAGEM_ETIQUETA"),
                                         QStringLiteral("b_imagem"), imagem(), {QStringLiteral("DESC_IMAGEM_ETIQUETA")},
                                         saida(&DBEditImagem, imagem(), "ID_IMAGEM_ETIQUETA", "DESC_IMAGEM_ETIQUETA"));
    DBEditImagem = imagemField.edit;
    b_imagem = imagemField.button;
    // The image row ends with its viewing button.
    B_VisualizarImagem = f.button(QStringLiteral("B_VisualizarImagem"), QStringLiteral("Visualizar Arquivo"));
    f.row(QStringLiteral("Arquivo Imagem (Impressão)"), imagemField.widgets() << B_VisualizarImagem);

    B_CarregarArquivo = f.button(QStringLiteral("B_CarregarArquivo"), QStringLiteral("Carregar Arquivo"));
    B_VisualizarArquivo = f.button(QStringLiteral("B_VisualizarArquivo"), QStringLiteral("Visualizar Arquivo"));
    B_ExcluirArquivo = f.button(QStringLiteral("B_ExcluirArquivo"), QStringLiteral("Excluir Arquivo"));
    // Shows ARQUIVO, the file name or <nenhum>; the file itself is handled by the three buttons
    // beside it.
    txt_arquivo = f.text(QStringLiteral("txt_arquivo"), QStringLiteral("ARQUIVO"));
    f.row(QStringLiteral("Arquivo Etiqueta"), {txt_arquivo, B_CarregarArquivo, B_VisualizarArquivo, B_ExcluirArquivo});
    f.stretch();

    // The viewing buttons follow what the record names.
    rule(B_VisualizarImagem)
        .enabledWhen(
            [this] { return !imagemDesconhecida_ && !vazio(DataSource->value(QStringLiteral("ID_IMAGEM_ETIQUETA"))); },
            {QStringLiteral("ID_IMAGEM_ETIQUETA")});
    // Viewing and removing the label file follow NOME_ARQUIVO_ETIQUETA, not the ARQUIVO text
    // shown.
    const auto temArquivo = [this] { return !vazio(DataSource->value(QStringLiteral("NOME_ARQUIVO_ETIQUETA"))); };
    rule(B_VisualizarArquivo).enabledWhen(temArquivo, {QStringLiteral("NOME_ARQUIVO_ETIQUETA")});
    rule(B_ExcluirArquivo).enabledWhen(temArquivo, {QStringLiteral("NOME_ARQUIVO_ETIQUETA")});

    connect(B_CarregarArquivo, &QToolButton::clicked, this, kernel::guard([this] { carregaArquivo(); }));
    connect(B_ExcluirArquivo, &QToolButton::clicked, this, kernel::guard([this] { excluiArquivo(); }));
    connect(B_VisualizarArquivo, &QToolButton::clicked, this, kernel::guard([this] { visualizaArquivo(); }));
    connect(B_VisualizarImagem, &QToolButton::clicked, this, kernel::guard([this] { visualizaImagem(); }));

    // Held in a member, so carregaArquivo calls whatever chooser is assigned. An empty path means
    // the choice was cancelled.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo Etiqueta"), QString(),
                                            QStringLiteral("*.bmp (*.bmp);;*.jpg (*.jpg)"));
    };
    // Opens the path with the desktop's default application for its type.
    abreArquivo = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    // Chains the hook already set, so earlier rules run before verificaTemplate on each post.
    auto antes = modelos->beforePost;
    modelos->beforePost = [antes](Dataset &row) {
        if (antes)
            antes(row);
        verificaTemplate(row.connection(), row);
    };
    // No template is added here.
    B_Novo->hide();
    // The menu's Novo is disabled along with the hidden button.
    Novo1->setEnabled(false);
    FirstTabField = DBEditDescricaoProduto;
}

void TF_Material_Detalhe_Produto_Template::FormShow() {
    pastaTemporariaModulo();
    // Each showing forgets the last unknown image, so the viewing button starts from the record
    // alone.
    imagemDesconhecida_ = false;
    applyFieldRules();
}

void TF_Material_Detalhe_Produto_Template::saiCodigo(DbEdit *edit, const Lookup &lookup, const QString &campo,
                                                     const QString &descricao) {
    const QVariant codigo = DataSource->value(campo);
    const bool imagem = edit == DBEditImagem;
    // A blank code clears the description and, for the image, the unknown flag, without any query.
    if (vazio(codigo)) {
        DataSource->setValue(descricao, QVariant());
        if (imagem)
            imagemDesconhecida_ = false;
        applyFieldRules();
        return;
    }
    // The lookup's check runs with the code; no row means the code is unknown.
    const db::Result r = DataSource->connection().exec(lookup.check, {{QStringLiteral("codigo"), codigo}});
    // Only the image field records whether its code is unknown; that flag feeds the viewing
    // button's rule.
    if (imagem)
        imagemDesconhecida_ = r.rows() == 0;
    // For an unknown code, the stale description is cleared and the button rules reapplied before
    // the warning. The edit then regains focus and abortSilently is called.
    if (r.rows() == 0) {
        DataSource->setValue(descricao, QVariant());
        applyFieldRules();
        kernel::Messages::warning(lookup.missingMessage);
        edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    // For a found code, the check's first column, the description, goes into the description
    // field.
    DataSource->setValue(descricao, r.value(0, 0));
    applyFieldRules();
}

void TF_Material_Detalhe_Produto_Template::carregaArquivo() {
    // With no chooser assigned, the load behaves like a cancelled choice.
    const QString caminho = escolheArquivo ? escolheArquivo() : QString();
    if (caminho.isEmpty())
        return;
    // Exactly the four forms of the two extensions.
    const QString sufixo = QFileInfo(caminho).suffix();
    // Only these four exact spellings pass, so photo.Jpg and photo.jpeg are refused.
    if (!QStringList{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("BMP"), QStringLiteral("JPG")}
             .contains(sufixo)) {
        kernel::Messages::error(QStringLiteral(" Tipo de Arquivo inválido! "));
        return;
    }
    QFile arquivo(caminho);
    // The size on disk is checked before reading, so an oversized file is refused without loading
    // it.
    if (arquivo.size() > kArquivoEtiquetaMaximo) {
        kernel::Messages::error(QStringLiteral("O arquivo excede o tamanho máximo de 5 MB."));
        return;
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        kernel::Messages::error(QStringLiteral("Não foi possível ler o arquivo: %1").arg(caminho));
        return;
    }
    const QByteArray bytes = arquivo.readAll();
    QImageReader leitor(caminho);
    // The bytes read are checked again, since the file may change between the two looks.
    // QImageReader must also recognise an image in the file, so a renamed non-image is refused.
    if (bytes.size() > kArquivoEtiquetaMaximo || !leitor.canRead()) {
        kernel::Messages::error(bytes.size() > kArquivoEtiquetaMaximo
                                    ? QStringLiteral("O arquivo excede o tamanho máximo de 5 MB.")
                                    : QStringLiteral("O arquivo não é uma imagem válida."));
        return;
    }
    // The name and the bytes are written together, with whatever else the template holds.
    if (!DataSource->isEditing())
        DataSource->edit();
    const QString nome = QFileInfo(caminho).fileName();
    // Both the stored name and the shown text are set, so the text and the buttons reflect the new
    // file at once.
    DataSource->setValue(QStringLiteral("NOME_ARQUIVO_ETIQUETA"), nome);
    DataSource->setValue(QStringLiteral("ARQUIVO"), nome);
    // The row is saved through saveRow, with a callback that writes the bytes by a separate UPDATE
    // keyed by the template's id.
    saveRow(MainTable, [this, bytes] {
        DataSource->connection().exec(
            QStringLiteral("UPDATE kavro_ven.produto_template_exportacao SET arquivo_etiqueta = :bytes"
                           " WHERE id_produto_template_exportacao = CAST(:id AS integer)"),
            {{QStringLiteral("bytes"), bytes},
             {QStringLiteral("id"), DataSource->value(QStringLiteral("ID_PRODUTO_TEMPLATE_EXPORTACAO"))}});
    });
    // The record is put back into editing after the save.
    DataSource->edit();
    applyFieldRules();
}

// Removing clears only the name and the shown text. Nothing here touches the stored bytes, and
// nothing is written until the record is posted.
void TF_Material_Detalhe_Produto_Template::excluiArquivo() {
    if (!DataSource->isEditing())
        DataSource->edit();
    DataSource->setValue(QStringLiteral("NOME_ARQUIVO_ETIQUETA"), QVariant());
    DataSource->setValue(QStringLiteral("ARQUIVO"), QVariant());
    applyFieldRules();
}

// Expects the statement to return the bytes in column 0 and the stored name in column 1 for
// :chave; with no row, nothing is opened.
void TF_Material_Detalhe_Produto_Template::abreGravado(const QString &sql, const QVariant &chave) {
    const db::Result r = DataSource->connection().exec(sql, {{QStringLiteral("chave"), chave}});
    if (r.rows() == 0)
        return;
    // The bytes are written to a temporary file named from the stored name, using the viewing
    // extensions, and the file is opened only if an opener is set.
    const QString caminho =
        gravaArquivoTemporario(r.value(0, 1).toString(), extensoesVisualizacao(), r.value(0, 0).toByteArray());
    if (abreArquivo)
        abreArquivo(caminho);
}

void TF_Material_Detalhe_Produto_Template::visualizaArquivo() {
    // The label file, read from the template by its id.
    abreGravado(
        QStringLiteral("SELECT arquivo_etiqueta, nome_arquivo_etiqueta FROM kavro_ven.produto_template_exportacao"
                       " WHERE id_produto_template_exportacao = CAST(:chave AS integer)"),
        DataSource->value(QStringLiteral("ID_PRODUTO_TEMPLATE_EXPORTACAO")));
}

void TF_Material_Detalhe_Produto_Template::visualizaImagem() {
    // The print image, read from the image registry by the code in ID_IMAGEM_ETIQUETA.
    abreGravado(QStringLiteral("SELECT arquivo_imagem_jpg, descricao_arquivo_imagem_jpg FROM kavro_ven.imagem_etiqueta"
                               " WHERE id_imagem_etiqueta = CAST(:chave AS integer)"),
                DataSource->value(QStringLiteral("ID_IMAGEM_ETIQUETA")));
}

// ---------------------------------------------------------------- the tab

TemplateProduto::TemplateProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    // Only names the object; the page, dataset, window and satellite are made in build.
    setObjectName(QStringLiteral("TemplateProduto"));
}

QWidget *TemplateProduto::build(FormBuilder &f) {
    QWidget *page = f.page(QStringLiteral("TabSheetTemplate"), QStringLiteral("Template Exportação"));
    // The dataset is owned by the product window and filtered to its product through
    // :sequencial_produto.
    Q_Template = modelosExportacao().query(&w_, QStringLiteral("Q_Template"),
                                           QStringLiteral("PT.sequencial_produto = :sequencial_produto"));
    Q_Template->setPageSize(0);
    // The template window is parented to the product window and edits the same dataset.
    F_Template = new TF_Material_Detalhe_Produto_Template(&w_, Q_Template);
    // The satellite binds :sequencial_produto to the product's SEQUENCIAL_PRODUTO. It saves the
    // product first only when it is new or changed, and also before a modification. It rereads
    // after the template window closes, and addWhen always answers false.
    SatTemplate = f.satellite(QStringLiteral("GroupBoxTemplate"), QString(), QStringLiteral("DBGridTemplate"),
                              {.name = QStringLiteral("Template"),
                               .dataset = Q_Template,
                               .detail = F_Template,
                               .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
                               .parentSave = ParentSave::WhenNewOrChanged,
                               .modifySavesParent = true,
                               .rereadAfterDetail = true,
                               .rowKey = QStringLiteral("ID_PRODUTO_TEMPLATE_EXPORTACAO"),
                               .addButton = {QStringLiteral("B_AdicionaTemplate"), QStringLiteral("Adiciona")},
                               .modifyButton = {QStringLiteral("B_ModificaTemplate"), QStringLiteral("Modifica")},
                               .removeButton = {QStringLiteral("B_ExcluiTemplate"), QStringLiteral("&Exclui")},
                               .addWhen = [] { return false; }},
                              {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 100},
                               {QStringLiteral("DESC_PRODUTO"), QStringLiteral("Descrição"), 320}},
                              1);
    // The window adds no template.
    SatTemplate->B_Adiciona->hide();
    // The popup actions may be absent, hence the checks; when Exclui1 exists, it gets Ctrl+D.
    if (SatTemplate->Adiciona1)
        SatTemplate->Adiciona1->setEnabled(false);
    if (SatTemplate->Exclui1)
        SatTemplate->Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    return page;
}

} // namespace materials
