// The product's language rows: the "Idiomas" tab and the window of one row.
#include "materials/product_detail_language.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"
#include "materials/product_texts_rules.h"

#include <QLineEdit>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// The language is an inner join, so a row whose language no longer exists is not listed; rows come
// in language order.
const Table &idiomasProduto() {
    // The texts are read by the row's window and written after the row by its save: the list
    // shows '(UNICODE)' for a Unicode language and the first 255 characters otherwise.
    static const Table t =
        Table(QStringLiteral("kavro_ven.produto_pcp"))
            .readFrom(QStringLiteral("kavro_ven.produto_pcp"), QStringLiteral("PP"))
            .join(QStringLiteral("JOIN kavro_pcp.idioma I ON I.id_idioma = PP.id_idioma"))
            .key({QStringLiteral("id_produto_pcp")}, KeySource::Sequence, QStringLiteral("kavro_ven.sq_produto_pcp"))
            .orderBy(QStringLiteral("PP.id_idioma, PP.id_produto_pcp"))
            .columns(
                {"id_idioma", "sequencial_produto", TableColumn("idioma").readOnly(QStringLiteral("I.descricao")),
                 TableColumn("descricao_lista")
                     .readOnly(QStringLiteral("CAST(CASE WHEN I.unicode = 1 THEN '(UNICODE)'"
                                              " ELSE substr(PP.descricao, 1, 255) END AS varchar(255))")),
                 TableColumn("descricao_ministerio_lista")
                     .readOnly(QStringLiteral("CAST(CASE WHEN I.unicode = 1 THEN '(UNICODE)'"
                                              " ELSE substr(PP.descricao_ministerio, 1, 255) END AS varchar(255))"))});
    return t;
}

// The language by words of its description; the check fills IDIOMA when the code is left.
Lookup idioma() {
    Lookup l;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", id_idioma \"Código\" FROM kavro_pcp.idioma"
                              " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao");
    l.wordSearch = true;
    l.resultField = 2;
    l.check = QStringLiteral("SELECT descricao FROM kavro_pcp.idioma WHERE id_idioma = CAST(:codigo AS integer)");
    return l;
}

} // namespace

// ---------------------------------------------------------------- the row's window

TF_Produto_Detalhe_Descricao::TF_Produto_Detalhe_Descricao(QWidget *parent, Dataset *idiomas)
    : TF_DetailGrid2(parent, idiomas) {
    setObjectName(QStringLiteral("F_Produto_Detalhe_Descricao"));
    setWindowTitle(QStringLiteral("Detalhe Descrição Produto"));
    FormBuilder f(this);
    const CodeField codigo = f.code(QStringLiteral("DBEditIdioma"), QStringLiteral("ID_IDIOMA"),
                                    QStringLiteral("b_idioma"), idioma(), {QStringLiteral("IDIOMA")});
    DBEditIdioma = codigo.edit;
    b_idioma = codigo.button;
    f.row(QStringLiteral("Idioma"), codigo.widgets());
    // The two texts are plain edits, not bound to the dataset: FormShow reads them, the post
    // checks them and gravaTextos writes them.
    EditDescricao = new QLineEdit(this);
    EditDescricao->setObjectName(QStringLiteral("EditDescricao"));
    EditDescricao->setMinimumWidth(420);
    f.row(QStringLiteral("Descrição"), {EditDescricao}, false);
    EditDescricaoMinisterio = new QLineEdit(this);
    EditDescricaoMinisterio->setObjectName(QStringLiteral("EditDescricaoMinisterio"));
    EditDescricaoMinisterio->setMinimumWidth(420);
    f.row(QStringLiteral("Descrição Ministério"), {EditDescricaoMinisterio}, false);
    f.stretch();
    // Typing is capped at kTextoIdiomaMaximo characters; verificaTextosIdioma judges the texts
    // against the language at the post.
    for (QLineEdit *e : {EditDescricao, EditDescricaoMinisterio})
        e->setMaxLength(kTextoIdiomaMaximo);

    // The language is read once more as the row is posted: a Unicode one takes at most a quarter
    // of the column.
    Dataset *d = idiomas;
    auto antes = d->beforePost;
    d->beforePost = [this, antes](Dataset &row) {
        if (antes)
            antes(row);
        // A row posted while this window is hidden is not checked against texts it never showed.
        if (!isVisible())
            return;
        // The Unicode flag is read again from the row's language, which may have changed since
        // FormShow, and gravaTextos then prepares the texts with that same flag.
        unicode_ = idiomaUnicode(row.connection(), row.value(QStringLiteral("ID_IDIOMA")));
        verificaTextosIdioma(unicode_, EditDescricao->text(), EditDescricaoMinisterio->text());
    };
    // After the commit the row exists with its key, so the texts are written after it; a deletion,
    // or a commit while the window is hidden, writes nothing.
    OnCommit = [this](bool excluindo) {
        if (!excluindo && isVisible())
            gravaTextos();
    };
    FirstTabField = DBEditIdioma;
}

// The row is matched by its id, product and language together, each cast to integer;
// textoParaGravar prepares each text for the language's Unicode flag.
void TF_Produto_Detalhe_Descricao::gravaTextos() {
    DataSource->connection().exec(
        QStringLiteral(
            "UPDATE kavro_ven.produto_pcp SET descricao = :descricao, descricao_ministerio = :ministerio"
            " WHERE id_produto_pcp = CAST(:id AS integer)"
            "   AND sequencial_produto = CAST(:produto AS integer) AND id_idioma = CAST(:idioma AS integer)"),
        {{QStringLiteral("descricao"), textoParaGravar(unicode_, EditDescricao->text())},
         {QStringLiteral("ministerio"), textoParaGravar(unicode_, EditDescricaoMinisterio->text())},
         {QStringLiteral("id"), DataSource->value(QStringLiteral("ID_PRODUTO_PCP"))},
         {QStringLiteral("produto"), DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))},
         {QStringLiteral("idioma"), DataSource->value(QStringLiteral("ID_IDIOMA"))}});
}

// The unbound texts have to be cleared here for a new row.
void TF_Produto_Detalhe_Descricao::Novo() {
    TF_DetailGrid2::Novo();
    EditDescricao->clear();
    EditDescricaoMinisterio->clear();
}

void TF_Produto_Detalhe_Descricao::FormShow() {
    // Cleared first, so a new row or a row not found shows empty texts.
    EditDescricao->clear();
    EditDescricaoMinisterio->clear();
    const QVariant id = DataSource->value(QStringLiteral("ID_PRODUTO_PCP"));
    // A new row or one without an id reads nothing, and unicode_ keeps its earlier value until the
    // post reads it again.
    if (DataSource->state() != DatasetState::Insert && !id.isNull()) {
        const db::Result r = DataSource->connection().exec(
            QStringLiteral("SELECT PP.descricao, PP.descricao_ministerio, I.unicode"
                           "  FROM kavro_ven.produto_pcp PP JOIN kavro_pcp.idioma I ON I.id_idioma = PP.id_idioma"
                           " WHERE PP.id_produto_pcp = CAST(:id AS integer)"
                           "   AND PP.sequencial_produto = CAST(:produto AS integer)"
                           "   AND PP.id_idioma = CAST(:idioma AS integer)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("produto"), DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))},
             {QStringLiteral("idioma"), DataSource->value(QStringLiteral("ID_IDIOMA"))}});
        if (r.rows() > 0) {
            // The language's flag decides how both stored texts are read back.
            unicode_ = r.value(0, 2).toInt() == 1;
            bool ilegivel = false;
            auto mostra = [&](QLineEdit *box, const QVariant &gravado) {
                // An empty optional means the stored text cannot be read back with this flag;
                // ilegivel gathers it over both texts so that one warning covers them.
                const std::optional<QString> texto = textoGravado(unicode_, gravado.toString());
                ilegivel = ilegivel || !texto;
                // What cannot be read back is shown as stored, so that it can be typed again.
                box->setText(texto ? *texto : gravado.toString());
            };
            mostra(EditDescricao, r.value(0, 0));
            mostra(EditDescricaoMinisterio, r.value(0, 1));
            if (ilegivel)
                kernel::Messages::warning(
                    QStringLiteral("O texto gravado para este idioma não é um hexadecimal válido e é mostrado como "
                                   "está gravado."));
        }
    }
    DBEditIdioma->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the tab

void gravaProdutoSemTabelasFilhas(TF_Material_Detalhe_Produto &window) {
    // The flag is 0 only during this save and is set back to 1 on success and on failure, the
    // exception going on to the caller.
    window.ValidarTabelasFilhasProduto = 0;
    try {
        window.saveNow();
    } catch (...) {
        window.ValidarTabelasFilhasProduto = 1;
        throw;
    }
    window.ValidarTabelasFilhasProduto = 1;
}

IdiomasProduto::IdiomasProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("IdiomasProduto"));
}

QWidget *IdiomasProduto::build(FormBuilder &f) {
    QWidget *page = f.page(QStringLiteral("TabSheetIdiomas"), QStringLiteral("Idiomas"));
    // :sequencial_produto is bound from the product's SEQUENCIAL_PRODUTO through the satellite's
    // keys below.
    Q_Idioma = idiomasProduto().query(&w_, QStringLiteral("Q_Idioma"),
                                      QStringLiteral("PP.sequencial_produto = :sequencial_produto"));
    Q_Idioma->setPageSize(0);
    // The row's window works on the same dataset as the list.
    F_Idioma = new TF_Produto_Detalhe_Descricao(&w_, Q_Idioma);
    SatIdioma =
        f.satellite(QStringLiteral("GroupBoxIdiomas"), QString(), QStringLiteral("DBGridIdiomas"),
                    {.name = QStringLiteral("Idioma"),
                     .dataset = Q_Idioma,
                     .detail = F_Idioma,
                     .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
                     .parentSave = ParentSave::Always,
                     .modifySavesParent = true,
                     .rereadAfterDetail = true,
                     .rowKey = QStringLiteral("ID_PRODUTO_PCP"),
                     .addButton = {QStringLiteral("B_AdicionaIdioma"), QStringLiteral("Adiciona")},
                     .modifyButton = {QStringLiteral("B_ModificaIdioma"), QStringLiteral("Modifica")},
                     .removeButton = {QStringLiteral("B_ExcluiIdioma"), QStringLiteral("Exclui")}},
                    {{QStringLiteral("ID_IDIOMA"), QStringLiteral("Código"), 60},
                     {QStringLiteral("IDIOMA"), QStringLiteral("Idioma"), 140},
                     {QStringLiteral("DESCRICAO_LISTA"), QStringLiteral("Descrição"), 260},
                     {QStringLiteral("DESCRICAO_MINISTERIO_LISTA"), QStringLiteral("Descrição Ministério"), 260}},
                    1);
    // When the satellite saves the product, it does so with ValidarTabelasFilhasProduto off.
    SatIdioma->saveParent = [this] { gravaProdutoSemTabelasFilhas(w_); };
    return page;
}

int IdiomasProduto::conta() {
    // Read again first, so the count is of the stored rows, not of what was last loaded.
    SatIdioma->reread();
    return Q_Idioma->recordCount();
}

} // namespace materials
