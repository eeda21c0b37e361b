#include "materials/unit_conversion.h"

#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/table.h"
#include "materials/material_detail.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/module.h"
#include "shell/services.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;

// ---------------------------------------------------------------- datasets

namespace {

// A changed unit moves the row to its new key; the insert writes 0 for a Null factor or default.
const Table &conversoes() {
    static const Table t =
        Table(QStringLiteral("kavro_mat.conversao_unidade"))
            .readFrom(QStringLiteral("kavro_mat.v_conversao_unidade"), QStringLiteral("V"))
            .key({QStringLiteral("codigo_material"), QStringLiteral("unidade_medida_conversao")})
            .keyMayChange()
            .orderBy(QStringLiteral("V.unidade_medida_conversao"))
            .columns({TableColumn("fator_conversao").nullAsOnInsert(QStringLiteral("0")),
                      TableColumn("unidade_default").nullAsOnInsert(QStringLiteral("0")),
                      TableColumn("unidade_medida").readOnly(),
                      TableColumn("descricao_default")
                          .readOnly(QStringLiteral(
                              "CAST(CASE WHEN V.unidade_default = 0 THEN 'Não' ELSE 'Sim' END AS varchar(3))"))});
    return t;
}

// Rows whose unit is missing from the unit registry are not listed; the material of a row is
// never changed.
const Table &equivalentes() {
    static const Table t =
        Table(QStringLiteral("kavro_mat.unidade_equivalente"))
            .readFrom(QStringLiteral("kavro_mat.unidade_equivalente"), QStringLiteral("E"))
            .join(
                QStringLiteral("JOIN kavro_mat.unidade_medida U ON U.codigo_unidade_medida = E.codigo_unidade_medida"))
            .key({QStringLiteral("id_unidade_equivalente")}, KeySource::Sequence,
                 QStringLiteral("kavro_mat.sq_unidade_equivalente"))
            .orderBy(QStringLiteral("E.id_unidade_equivalente"))
            .columns(
                {TableColumn("codigo_material").insertOnly(), "codigo_unidade_medida",
                 TableColumn("fator_conversao").nullAs(QStringLiteral("0")).initial(0),
                 TableColumn("metodo_conversao_unidade").nullAs(QStringLiteral("'E'")).initial(QStringLiteral("E")),
                 TableColumn("descricao_unidade_medida").readOnly(QStringLiteral("U.descricao"))});
    return t;
}

} // namespace

Dataset *conversaoUnidadeQuery(QObject *owner) {
    Dataset *q = conversoes().query(owner, QStringLiteral("Q_Conversao_Unidade"),
                                    QStringLiteral("V.codigo_material = :codigo_material"));
    q->setDisplayFormat(QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("##,##0.0000"));
    q->setPageSize(0);
    return q;
}

Dataset *unidadeEquivalenteQuery(QObject *owner) {
    Dataset *q = equivalentes().query(owner, QStringLiteral("Q_Unidade_Equivalente"),
                                      QStringLiteral("E.codigo_material = :codigo_material"));
    q->setDisplayFormat(QStringLiteral("FATOR_CONVERSAO"), QStringLiteral(",0.000000"));
    q->setPageSize(0);
    return q;
}

namespace {

// The unit lookup of both windows: every unit, result column 2 ("Código").
void pesquisaUnidade(Dataset *d, DbEdit *edit, const QString &field, const std::function<void()> &onExit) {
    edit->setFocus(Qt::OtherFocusReason);
    TF_PesquisaGlobal *dialog = shell::Module::pesquisaGlobal();
    dialog->Query->close();
    dialog->Query->params().clear();
    dialog->Query->setSql(QStringLiteral("SELECT descricao \"Descrição\", codigo_unidade_medida \"Código\""
                                         " FROM kavro_mat.unidade_medida"));
    dialog->ResultField = 2;
    dialog->WordSearch = false;
    const QVariant chosen = dialog->Open();
    if (chosen.isNull())
        return;
    d->setValue(field, chosen);
    onExit();
}

QVariant descricaoUnidade(const QVariant &code) {
    return RetornaCampo(QStringLiteral("kavro_mat.unidade_medida"), QStringLiteral("descricao"),
                        QStringLiteral("codigo_unidade_medida"), code);
}

// "12" for 12, "0,5" for 0.5: the number as typed, without thousands separators.
QString numeroSimples(const QVariant &v) {
    return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
}

} // namespace

// ---------------------------------------------------------------- conversion window

TF_Material_Detalhe_Conversao_Unidade::TF_Material_Detalhe_Conversao_Unidade(QWidget *parent, Dataset *conversoes,
                                                                             Dataset *material)
    : TF_DetailGrid2(parent, conversoes), Material(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Conversao_Unidade"));
    setWindowTitle(QStringLiteral("Detalhes Conversão Unidade Medida"));
    DBEdit1 = addCode(
        QStringLiteral("Unidade Compra"), QStringLiteral("DBEdit1"), QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"),
        QStringLiteral("b_unidade"),
        [this] {
            pesquisaUnidade(DataSource, DBEdit1, QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), [this] { saiUnidade(); });
        },
        QStringLiteral("UNIDADE_MEDIDA"), QStringLiteral("txt_unidade_medida"));
    b_unidade = qobject_cast<QToolButton *>(DBEdit1->lookupButton());
    DBEdit1->setCharCase(CharCase::Upper);
    DBEdit1->onExit = [this] { saiUnidade(); };
    DBEdit2 = addEdit(QStringLiteral("Fator Conversão"), QStringLiteral("DBEdit2"), QStringLiteral("FATOR_CONVERSAO"));
    DBCheckBox1 =
        addCheck(QStringLiteral("Padrão"), QStringLiteral("DBCheckBox1"), QStringLiteral("UNIDADE_DEFAULT"), 1, 0);
    FirstTabField = DBEdit1;
}

void TF_Material_Detalhe_Conversao_Unidade::saiUnidade() {
    DataSource->setValue(QStringLiteral("UNIDADE_MEDIDA"),
                         descricaoUnidade(DataSource->value(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"))));
}

void TF_Material_Detalhe_Conversao_Unidade::FormShow() {
    FirstTabField = DBEdit1;
    const QString unidade = DataSource->value(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).toString().trimmed();
    const QString principal = Material->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString().trimmed();
    // On the row of the material's own unit only "Padrão" can change.
    const bool propria = !unidade.isEmpty() && unidade == principal;
    for (DbEdit *e : {DBEdit1, DBEdit2}) {
        e->setEnabled(!propria);
        paintBase(e, propria ? readOnlyColor() : editableColor());
    }
    b_unidade->setEnabled(!propria);
    if (!propria)
        DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Material_Detalhe_Conversao_Unidade::Grava() {
    if (MainTable && MainTable->isEditing())
        MainTable->updateRecord();
    if (DataSource->value(QStringLiteral("UNIDADE_DEFAULT")).toInt() == 1) {
        const db::Result r = shell::moduleConnection().exec(
            QStringLiteral("SELECT 1 FROM kavro_mat.conversao_unidade WHERE codigo_material = :material"
                           " AND unidade_default = 1 AND unidade_medida_conversao <> :unidade LIMIT 1"),
            {{QStringLiteral("material"), Material->value(QStringLiteral("CODIGO_MATERIAL"))},
             {QStringLiteral("unidade"), DataSource->value(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"))}});
        if (r.rows() > 0) {
            shell::Messages::error(QStringLiteral("Já existe uma outra unidade conversão marcada como default !"));
            DBCheckBox1->setFocus(Qt::OtherFocusReason);
            shell::abortSilently();
        }
    }
    TF_DetailGrid2::Grava();
}

// ---------------------------------------------------------------- equivalent-unit window

TF_Material_Detalhe_Unidade_Equivalente::TF_Material_Detalhe_Unidade_Equivalente(QWidget *parent, Dataset *equivalentes,
                                                                                 Dataset *material)
    : TF_DetailGrid2(parent, equivalentes), Material(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Unidade_Equivalente"));
    setWindowTitle(QStringLiteral("Detalhes Unidade Equivalente"));
    DBEdit1 = addCode(
        QStringLiteral("Unidade"), QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
        QStringLiteral("b_unidade"),
        [this] {
            pesquisaUnidade(DataSource, DBEdit1, QStringLiteral("CODIGO_UNIDADE_MEDIDA"), [this] { saiUnidade(); });
        },
        QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"), QStringLiteral("txt_descricao_unidade_medida"));
    b_unidade = qobject_cast<QToolButton *>(DBEdit1->lookupButton());
    DBEdit1->setCharCase(CharCase::Upper);
    DBEdit1->onExit = [this] { saiUnidade(); };
    DBEdit2 = addEdit(QStringLiteral("Fator Conversão"), QStringLiteral("DBEdit2"), QStringLiteral("FATOR_CONVERSAO"));
    DBEdit2->onExit = [this] { atualizaProporcao(); };
    DBRadioGroup1 =
        addRadio(QStringLiteral("Método"), QStringLiteral("DBRadioGroup1"), QStringLiteral("METODO_CONVERSAO_UNIDADE"),
                 {{QStringLiteral("Unidade Menor"), QStringLiteral("E")},
                  {QStringLiteral("Unidade Maior"), QStringLiteral("A")}});
    for (int i = 0; i < 2; ++i)
        connect(DBRadioGroup1->button(i), &QAbstractButton::clicked, this,
                [this] { shell::guarded([this] { atualizaProporcao(); }); });
    lblProporcao = new QLabel(QStringLiteral("-"), this);
    lblProporcao->setObjectName(QStringLiteral("lblProporcao"));
    addRow(QStringLiteral("Proporção"), lblProporcao);
    FirstTabField = DBEdit1;
}

void TF_Material_Detalhe_Unidade_Equivalente::saiUnidade() {
    DataSource->setValue(QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"),
                         descricaoUnidade(DataSource->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))));
    atualizaProporcao();
}

void TF_Material_Detalhe_Unidade_Equivalente::FormShow() {
    FirstTabField = DBEdit1;
    DBEdit1->setFocus(Qt::OtherFocusReason);
    atualizaProporcao();
}

void TF_Material_Detalhe_Unidade_Equivalente::atualizaProporcao() {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0) {
        lblProporcao->setText(QStringLiteral("-"));
        return;
    }
    const QString m = Material->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString().trimmed();
    const QString u = DataSource->value(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString().trimmed();
    const QString f = numeroSimples(DataSource->value(QStringLiteral("FATOR_CONVERSAO")));
    const bool menor = DataSource->value(QStringLiteral("METODO_CONVERSAO_UNIDADE")).toString() == QLatin1String("E");
    lblProporcao->setText(menor ? QStringLiteral("1 %1 = %2 %3").arg(m, f, u)
                                : QStringLiteral("1 %1 = %2 %3").arg(u, f, m));
}

// ---------------------------------------------------------------- the material window's handlers

void TF_Material_Detalhe::ligaConversoes() {
    Q_Conversao_Unidade->afterInsert = [this](Dataset &d) {
        d.setValue(QStringLiteral("CODIGO_MATERIAL"), DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
        d.setValue(QStringLiteral("UNIDADE_DEFAULT"), 0);
    };
    Q_Conversao_Unidade->beforePost = [](Dataset &d) {
        d.setValue(QStringLiteral("DESCRICAO_DEFAULT"), d.value(QStringLiteral("UNIDADE_DEFAULT")).toInt() == 1
                                                            ? QStringLiteral("Sim")
                                                            : QStringLiteral("Não"));
        if (!(d.value(QStringLiteral("FATOR_CONVERSAO")).toDouble() > 0)) {
            shell::Messages::warning(QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero"),
                                     QStringLiteral("Atenção"));
            shell::abortSilently();
        }
    };
    Q_Unidade_Equivalente->afterInsert = [this](Dataset &d) {
        d.setValue(QStringLiteral("ID_UNIDADE_EQUIVALENTE"),
                   RetornaSequencial(QStringLiteral("kavro_mat.sq_unidade_equivalente")));
        d.setValue(QStringLiteral("CODIGO_MATERIAL"), DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
        d.setValue(QStringLiteral("FATOR_CONVERSAO"), 0);
        d.setValue(QStringLiteral("METODO_CONVERSAO_UNIDADE"), QStringLiteral("E"));
    };

    auto reabre = [this](Dataset *d) {
        d->close();
        d->setParam(QStringLiteral("codigo_material"), DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
        d->open();
    };
    connect(B_AdicionaConversao, &QToolButton::clicked, this, shell::guard([this, reabre] {
                gravaParaFilho(true);
                reabre(Q_Conversao_Unidade);
                F_Conversao->NovoRegistro(Q_Conversao_Unidade);
            }));
    connect(B_ModificaConversao, &QToolButton::clicked, this, shell::guard([this] {
                if (Q_Conversao_Unidade->isOpen() && !Q_Conversao_Unidade->isEmpty())
                    F_Conversao->AlteraRegistro(Q_Conversao_Unidade);
            }));
    connect(B_ExcluiConversao, &QToolButton::clicked, this, shell::guard([this] {
                if (Q_Conversao_Unidade->isOpen() && !Q_Conversao_Unidade->isEmpty())
                    F_Conversao->ExcluiRegistro(Q_Conversao_Unidade);
            }));
    connect(B_AdicionaEquivalente, &QToolButton::clicked, this, shell::guard([this, reabre] {
                gravaParaFilho(false);
                reabre(Q_Unidade_Equivalente);
                F_Equivalente->NovoRegistro(Q_Unidade_Equivalente);
            }));
    connect(B_ModificaEquivalente, &QToolButton::clicked, this, shell::guard([this] {
                if (Q_Unidade_Equivalente->isOpen() && !Q_Unidade_Equivalente->isEmpty())
                    F_Equivalente->AlteraRegistro(Q_Unidade_Equivalente);
            }));
    connect(B_ExcluiEquivalente, &QToolButton::clicked, this, shell::guard([this] {
                if (Q_Unidade_Equivalente->isOpen() && !Q_Unidade_Equivalente->isEmpty())
                    F_Equivalente->ExcluiRegistro(Q_Unidade_Equivalente);
            }));

    // Each grid's pop-up menu presses its buttons when they are enabled; a double click modifies.
    auto menu = [this](QTableView *grid, QToolButton *add, QToolButton *modify, QToolButton *remove) {
        auto *m = new QMenu(grid);
        m->setObjectName(grid->objectName() + QStringLiteral("_Popup"));
        const struct {
            QString name, caption;
            QKeySequence key;
            QToolButton *button;
        } items[] = {
            {QStringLiteral("Adiciona"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert), add},
            {QStringLiteral("Modifica"), QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return), modify},
            {QStringLiteral("Exclui"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), remove}};
        for (const auto &item : items) {
            QAction *a = m->addAction(item.caption);
            a->setObjectName(grid->objectName() + item.name);
            a->setShortcut(item.key);
            a->setShortcutContext(Qt::WidgetShortcut);
            grid->addAction(a);
            QToolButton *b = item.button;
            connect(a, &QAction::triggered, this, [b] {
                if (b->isEnabled())
                    b->click();
            });
        }
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, grid,
                [m, grid](const QPoint &p) { m->popup(grid->mapToGlobal(p)); });
        connect(grid, &QTableView::doubleClicked, this, [modify] {
            if (modify->isEnabled())
                modify->click();
        });
    };
    menu(DBGridConversao, B_AdicionaConversao, B_ModificaConversao, B_ExcluiConversao);
    menu(DBGridEquivalente, B_AdicionaEquivalente, B_ModificaEquivalente, B_ExcluiEquivalente);
}

} // namespace materials
