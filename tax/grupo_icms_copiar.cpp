/*
 * Copies ICMS group rules in the database, and provides the dialog that makes a new rule of the
 * same group from a selected one. The dialog reads the selected rule from the caller's dataset. It
 * shows that rule read-only in the Origem box and pre-fills the Destino edits with its keys.
 * Leaving a Destino edit, or picking a value through its "..." button or F3, refreshes the
 * description label beside it. Copiar gathers the edits into a DestinoCopia and hands it to
 * copiaItemGrupoIcms, which writes the new row with one INSERT ... SELECT inside a transaction;
 * copiaItensGrupoIcms copies a whole group the same way. Operation natures are typed and shown
 * with a comma before the decimals, and turned back to a point for the description lookup and for
 * the INSERT.
 */
#include "tax/grupo_icms_copiar.h"

#include "tax/grupo_icms_tables.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/lookup_catalogue.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace tax {

using framework::Dataset;

namespace {

// The columns a copy carries from its source; every other column takes the database's default.
const QString kColunasCopiadas = QStringLiteral(
    "reducao, observacao, gera_comissao, gera_contas_receber, gera_saida_estoque, regime_ricms_decreto_49113,"
    " margem_lucro, reducao_substituicao, icms_interno, anulacao_proporcional, iva_inciso,"
    " aliquota_consumidor_final, reducao_consumidor_final, observacao_consumidor_final");
// Positional twin of kColunasCopiadas: the n-th expression fills the n-th column, so both lists
// must change together. The four ST parameters pass through coalesce, so a source rule with a null
// margin gets 0 in the copy; every other copied column keeps its value, null included.
const QString kValoresCopiados =
    QStringLiteral("s.reducao, s.observacao, s.gera_comissao, s.gera_contas_receber, s.gera_saida_estoque,"
                   " s.regime_ricms_decreto_49113, coalesce(s.margem_lucro, 0), coalesce(s.reducao_substituicao, 0),"
                   " coalesce(s.icms_interno, 0), coalesce(s.anulacao_proporcional, 0), s.iva_inciso,"
                   " s.aliquota_consumidor_final, s.reducao_consumidor_final, s.observacao_consumidor_final");

// One rule under new keys, written only when the group has no rule for the state and category.
const QString kCopiaItem =
    QStringLiteral("INSERT /*PRG# 7629*/ INTO kavro_ven.item_grupo_icms (sequencial_item_grupo_icms, destino,"
                   " sequencial_grupo_icms, codigo_natureza_operacao, sequencial_categoria_pedido,"
                   " codigo_situacao_tributaria, aliquota, ") +
    kColunasCopiadas +
    QStringLiteral(")\nSELECT nextval('kavro_ven.sq_item_grupo_icms'), upper(btrim(CAST(:destino AS varchar))),"
                   " s.sequencial_grupo_icms, CAST(:natureza AS numeric), CAST(:categoria AS integer),"
                   " CAST(:situacao AS varchar), CAST(:aliquota AS numeric), ") +
    kValoresCopiados +
    QStringLiteral("\n  FROM kavro_ven.item_grupo_icms s"
                   " WHERE s.sequencial_item_grupo_icms = :origem"
                   "   AND NOT EXISTS (SELECT 1 FROM kavro_ven.item_grupo_icms x"
                   "                    WHERE x.sequencial_grupo_icms = s.sequencial_grupo_icms"
                   "                      AND x.sequencial_categoria_pedido = CAST(:categoria AS integer)"
                   "                      AND x.destino = upper(btrim(CAST(:destino AS varchar))))");

// Every rule of a group into another, leaving out the keys the target has.
const QString kCopiaGrupo =
    QStringLiteral("INSERT /*PRG# 7629*/ INTO kavro_ven.item_grupo_icms (sequencial_item_grupo_icms, destino,"
                   " sequencial_grupo_icms, codigo_natureza_operacao, sequencial_categoria_pedido,"
                   " codigo_situacao_tributaria, aliquota, ") +
    kColunasCopiadas +
    QStringLiteral(")\nSELECT nextval('kavro_ven.sq_item_grupo_icms'), s.destino, CAST(:destino AS integer),"
                   " s.codigo_natureza_operacao, s.sequencial_categoria_pedido, s.codigo_situacao_tributaria,"
                   " s.aliquota, ") +
    kValoresCopiados +
    QStringLiteral("\n  FROM kavro_ven.item_grupo_icms s"
                   " WHERE s.sequencial_grupo_icms = :origem"
                   "   AND NOT EXISTS (SELECT 1 FROM kavro_ven.item_grupo_icms x"
                   "                    WHERE x.sequencial_grupo_icms = CAST(:destino AS integer)"
                   "                      AND x.destino = s.destino"
                   "                      AND x.sequencial_categoria_pedido = s.sequencial_categoria_pedido"
                   "                      AND x.codigo_natureza_operacao = s.codigo_natureza_operacao"
                   "                      AND x.codigo_situacao_tributaria = s.codigo_situacao_tributaria)");

// Turns typed decimal text into a statement parameter. Blank or all-space text gives a null
// QVariant, which reaches the database as NULL. Otherwise the trimmed text is returned with its
// commas turned into points and stays a string, for example " 12,5 " becomes "12.5", and the SQL
// casts it to numeric.
QVariant numero(const QString &texto) {
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    t.replace(u',', u'.');
    return t;
}

} // namespace

// The new row takes its group and the copied columns from the source row `origem`, and its state,
// nature, category, situation and rate from `d`. The state is trimmed and uppercased inside the
// SQL, so " sp" is both stored and compared as "SP". The duplicate test looks only at group,
// category and state. A null category makes the comparison x.sequencial_categoria_pedido = NULL,
// which is never true, so such a copy is never held back. When `origem` matches no row, the SELECT
// yields nothing and the result is false.
bool copiaItemGrupoIcms(db::Connection &conn, const QVariant &origem, const DestinoCopia &d) {
    db::Transaction tx(conn);
    // The nature goes through numero, so "5,102" is sent as "5.102" and a blank one as NULL. The
    // situation is trimmed here. The rate arrives already converted by the caller.
    const db::Result r = conn.exec(kCopiaItem, {{QStringLiteral("origem"), origem},
                                                {QStringLiteral("destino"), d.destino},
                                                {QStringLiteral("natureza"), numero(d.natureza)},
                                                {QStringLiteral("categoria"), d.categoria},
                                                {QStringLiteral("situacao"), d.situacao.trimmed()},
                                                {QStringLiteral("aliquota"), d.aliquota}});
    // Commit is reached only after exec has returned, so the affected-row count read below belongs
    // to a committed insert.
    tx.commit();
    // 0 rows means either that the key was already present or that the source row was not found;
    // both give false.
    return r.affectedRows() > 0;
}

// Here :destino is the target group's id, cast to integer, and every key of the new rows comes
// from the source rows. For example, if the source holds SP/1/5.102/00 and RJ/1/5.102/00 and the
// target already has SP/1/5.102/00, only the RJ rule is written and 1 is returned.
int copiaItensGrupoIcms(db::Connection &conn, const QVariant &grupoOrigem, const QVariant &grupoDestino) {
    db::Transaction tx(conn);
    const db::Result r =
        conn.exec(kCopiaGrupo, {{QStringLiteral("origem"), grupoOrigem}, {QStringLiteral("destino"), grupoDestino}});
    tx.commit();
    return r.affectedRows();
}

// Builds the dialog on the caller's rules dataset; `itens_` must stay valid while the dialog
// lives, since FormShow, the lookups and Copiar all read its current row.
TF_Grupo_Icms_Detalhe_Copiar::TF_Grupo_Icms_Detalhe_Copiar(QWidget *parent, Dataset *itens)
    : TF_Single_Form(parent), itens_(itens) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Detalhe_Copiar"));
    setWindowTitle(QStringLiteral("Copiar Item Grupo ICMS"));
    framework::setProgramTag(this, QStringLiteral("/*PRG# 7629*/"));
    B_Copiar = new QToolButton(this);
    B_Copiar->setObjectName(QStringLiteral("B_Copiar"));
    B_Copiar->setText(QStringLiteral("&Copiar"));
    // Puts Copiar ahead of the toolbar's first action. When the toolbar has no actions, value(0)
    // gives null and the button is appended.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), B_Copiar);

    auto *origem = new QGroupBox(QStringLiteral("Origem"), this);
    origem->setObjectName(QStringLiteral("GroupBoxOrigem"));
    auto *og = new QGridLayout(origem);
    // Each source value is a bare QLabel found later by its object name: FormShow calls findChild
    // with these exact names, so renaming one here leaves findChild with nothing to return.
    auto linhaOrigem = [&](int row, const QString &caption, const QString &name) {
        og->addWidget(new QLabel(caption, origem), row, 0);
        auto *valor = new QLabel(origem);
        valor->setObjectName(name);
        og->addWidget(valor, row, 1);
    };
    linhaOrigem(0, QStringLiteral("Grupo ICMS"), QStringLiteral("lbl_origem_item"));
    linhaOrigem(1, QStringLiteral("Destino"), QStringLiteral("lbl_origem_destino"));
    linhaOrigem(2, QStringLiteral("Categoria Pedido"), QStringLiteral("lbl_origem_categoria"));
    linhaOrigem(3, QStringLiteral("Natureza Operação"), QStringLiteral("lbl_origem_natureza"));
    linhaOrigem(4, QStringLiteral("Situação Tributária"), QStringLiteral("lbl_origem_situacao"));
    linhaOrigem(5, QStringLiteral("Alíquota"), QStringLiteral("lbl_origem_aliquota"));
    // Column 2 of the rate row holds the percent sign after the value.
    og->addWidget(new QLabel(QStringLiteral("%"), origem), 5, 2);
    Body->addWidget(origem);

    auto *destino = new QGroupBox(QStringLiteral("Destino"), this);
    destino->setObjectName(QStringLiteral("GroupBoxDestino"));
    auto *dg = new QGridLayout(destino);
    // Adds one Destino row: caption, edit and, when `botao` is given, a lookup button and a
    // description label. The label's name is "lbl_" plus the button name without its "b_", so
    // "b_destino" gives "lbl_destino".
    auto linha = [&](int row, const QString &caption, const QString &name, QToolButton **botao, QLabel **descricao,
                     const QString &botaoNome) {
        dg->addWidget(new QLabel(caption, destino), row, 0);
        auto *e = new QLineEdit(destino);
        e->setObjectName(name);
        // Every edit gets this dialog as its event filter, so that eventFilter can turn F3 into a
        // click on the row's button.
        e->installEventFilter(this);
        dg->addWidget(e, row, 1);
        if (botao) {
            *botao = new QToolButton(destino);
            (*botao)->setObjectName(botaoNome);
            (*botao)->setText(QStringLiteral("..."));
            dg->addWidget(*botao, row, 2);
            *descricao = new QLabel(destino);
            (*descricao)->setObjectName(QStringLiteral("lbl_") + botaoNome.mid(2));
            dg->addWidget(*descricao, row, 3);
        }
        return e;
    };
    Edit1 = linha(0, QStringLiteral("Destino"), QStringLiteral("Edit1"), &b_destino, &lbl_destino,
                  QStringLiteral("b_destino"));
    nEdit2 = linha(1, QStringLiteral("Categoria Pedido"), QStringLiteral("nEdit2"), &b_categoria, &lbl_categoria,
                   QStringLiteral("b_categoria"));
    // Category accepts only whole numbers from 0 to 99999999.
    nEdit2->setValidator(new QIntValidator(0, 99999999, nEdit2));
    nEdit3 = linha(2, QStringLiteral("Natureza Operação"), QStringLiteral("nEdit3"), &b_natureza, &lbl_natureza,
                   QStringLiteral("b_natureza"));
    Edit2 = linha(3, QStringLiteral("Situação Tributária"), QStringLiteral("Edit2"), &b_situacao, &lbl_situacao,
                  QStringLiteral("b_situacao"));
    // The rate row has no button or description: null pointers skip that branch, so `descricao` is
    // never dereferenced.
    nEdit5 = linha(4, QStringLiteral("Alíquota"), QStringLiteral("nEdit5"), nullptr, nullptr, {});
    dg->addWidget(new QLabel(QStringLiteral("%"), destino), 4, 2);
    Body->addWidget(destino);
    Body->addStretch(1);

    // Uppercases the state as it is typed. textEdited is not emitted by setText, so this does not
    // call itself again.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            Edit1->setText(t.toUpper());
    });
    // Keeps the nature in the comma form: "5.102" typed becomes "5,102", and letters are
    // uppercased.
    connect(nEdit3, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.contains(u'.') || t != t.toUpper()) {
            QString s = t.toUpper();
            s.replace(u'.', u',');
            nEdit3->setText(s);
        }
    });
    // Each edit's editingFinished runs its Exit handler through kernel::guarded.
    const auto exit = [this](QLineEdit *e, void (TF_Grupo_Icms_Detalhe_Copiar::*handler)()) {
        connect(e, &QLineEdit::editingFinished, this,
                [this, handler] { kernel::guarded([this, handler] { (this->*handler)(); }); });
    };
    exit(Edit1, &TF_Grupo_Icms_Detalhe_Copiar::Edit1Exit);
    exit(nEdit2, &TF_Grupo_Icms_Detalhe_Copiar::nEdit2Exit);
    exit(nEdit3, &TF_Grupo_Icms_Detalhe_Copiar::nEdit3Exit);
    exit(Edit2, &TF_Grupo_Icms_Detalhe_Copiar::Edit2Exit);
    // Wires a "..." button to its lookup over the rules dataset. A null choice leaves the edit
    // unchanged. A chosen nature has its point turned into a comma. The Exit handler is called
    // directly because setText does not emit editingFinished, so the description would otherwise
    // stay stale.
    const auto lookup = [this](QToolButton *b, QLineEdit *e, framework::Lookup l,
                               void (TF_Grupo_Icms_Detalhe_Copiar::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, b, e, l, handler] {
            kernel::guarded([this, b, e, l, handler] {
                const QVariant chosen = framework::runLookup(l, *itens_, b);
                if (chosen.isNull())
                    return;
                QString t = chosen.toString();
                if (e == nEdit3)
                    t.replace(u'.', u',');
                e->setText(t);
                (this->*handler)();
            });
        });
    };
    lookup(b_destino, Edit1, lookups::regiaoUf(), &TF_Grupo_Icms_Detalhe_Copiar::Edit1Exit);
    lookup(b_categoria, nEdit2, lookups::categoriaPedido(), &TF_Grupo_Icms_Detalhe_Copiar::nEdit2Exit);
    lookup(b_natureza, nEdit3, lookups::naturezaOperacao(), &TF_Grupo_Icms_Detalhe_Copiar::nEdit3Exit);
    lookup(b_situacao, Edit2, lookups::situacaoTributaria(), &TF_Grupo_Icms_Detalhe_Copiar::Edit2Exit);
    connect(B_Copiar, &QToolButton::clicked, this, [this] { kernel::guarded([this] { B_CopiarClick(); }); });
}

// F3 in one of the four key edits clicks that row's lookup button and consumes the key. The rate
// edit also has this filter, but maps to no button and falls through, like every other event.
bool TF_Grupo_Icms_Detalhe_Copiar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        QToolButton *b = watched == Edit1    ? b_destino
                         : watched == nEdit2 ? b_categoria
                         : watched == nEdit3 ? b_natureza
                         : watched == Edit2  ? b_situacao
                                             : nullptr;
        if (b) {
            b->click();
            return true;
        }
    }
    return TF_Single_Form::eventFilter(watched, event);
}

// The base show runs first; FormShow then runs on every show, so reopening the dialog reloads the
// edits from the rules dataset's current row.
void TF_Grupo_Icms_Detalhe_Copiar::showEvent(QShowEvent *e) {
    TF_Single_Form::showEvent(e);
    kernel::guarded([this] { FormShow(); });
}

// Shows the selected rule and pre-fills the target with its own keys, so Copiar with nothing
// changed always targets the rule's own state and category.
void TF_Grupo_Icms_Detalhe_Copiar::FormShow() {
    const auto mostra = [this](const char *name, const QVariant &v) {
        findChild<QLabel *>(QString::fromLatin1(name))->setText(v.toString());
    };
    const Dataset &i = *itens_;
    mostra("lbl_origem_item", i.value(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")));
    mostra("lbl_origem_destino", i.value(QStringLiteral("DESCRICAO_DESTINO")));
    mostra("lbl_origem_categoria", i.value(QStringLiteral("DESCRICAO_CATEGORIA")));
    mostra("lbl_origem_natureza", i.value(QStringLiteral("NOME")));
    mostra("lbl_origem_situacao", i.value(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")));
    // The rate label uses the field's display text, formatted like the grid; the rate edit below
    // takes asString, the editable form.
    mostra("lbl_origem_aliquota", i.field(QStringLiteral("ALIQUOTA")).displayText());
    Edit1->setText(i.field(QStringLiteral("DESTINO")).asString());
    nEdit2->setText(i.field(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asString());
    // The stored nature is shown in the comma form, the same one the typed text keeps.
    nEdit3->setText(i.field(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString().replace(u'.', u','));
    Edit2->setText(i.field(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).asString());
    nEdit5->setText(i.field(QStringLiteral("ALIQUOTA")).asString());
    // setText does not fire editingFinished, so each description is refreshed here by hand, in the
    // order of the rows.
    Edit1Exit();
    nEdit2Exit();
    nEdit3Exit();
    Edit2Exit();
    // Focus starts on the state edit, the first target key.
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Looks up the state's description by its trimmed, uppercased code; the label shows whatever
// RetornaCampo returns, as text.
void TF_Grupo_Icms_Detalhe_Copiar::Edit1Exit() {
    lbl_destino->setText(RetornaCampo(QStringLiteral("kavro_fis.regiao_uf"), QStringLiteral("descricao"),
                                      QStringLiteral("codigo_regiao_uf"), Edit1->text().trimmed().toUpper())
                             .toString());
}

// Blank or "0" clears the label without a query. Otherwise the description is looked up only among
// categories with ativa = 1.
void TF_Grupo_Icms_Detalhe_Copiar::nEdit2Exit() {
    const QString t = nEdit2->text().trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) {
        lbl_categoria->clear();
        return;
    }
    lbl_categoria->setText(RetornaCampo(QStringLiteral("kavro_ven.categoria_pedido"), QStringLiteral("descricao"),
                                        QStringLiteral("sequencial_categoria_pedido"), t.toLongLong(),
                                        QStringLiteral("ativa = 1"))
                               .toString());
}

// The comma form is parsed back with a point: "5,102" becomes 5.102 for the lookup. Text that
// fails to parse clears the label without a query.
void TF_Grupo_Icms_Detalhe_Copiar::nEdit3Exit() {
    const QString t = nEdit3->text().trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) {
        lbl_natureza->clear();
        return;
    }
    bool ok = false;
    const double codigo = QString(t).replace(u',', u'.').toDouble(&ok);
    lbl_natureza->setText(ok ? RetornaCampo(QStringLiteral("kavro_mat.natureza_operacao"), QStringLiteral("nome"),
                                            QStringLiteral("codigo_natureza_operacao"), codigo)
                                   .toString()
                             : QString());
}

// Blank clears the label; otherwise the trimmed code is looked up as text.
void TF_Grupo_Icms_Detalhe_Copiar::Edit2Exit() {
    const QString t = Edit2->text().trimmed();
    if (t.isEmpty()) {
        lbl_situacao->clear();
        return;
    }
    lbl_situacao->setText(RetornaCampo(QStringLiteral("kavro_fis.situacao_tributaria"), QStringLiteral("descricao"),
                                       QStringLiteral("codigo_situacao_tributaria"), t)
                              .toString());
}

// A category that CategoriaPedidoAtiva rejects sends focus back to the category edit and copies
// nothing. The blank category "" parses to 0 for this check.
void TF_Grupo_Icms_Detalhe_Copiar::B_CopiarClick() {
    const double categoria = nEdit2->text().trimmed().toDouble();
    if (!CategoriaPedidoAtiva(categoria)) {
        nEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    DestinoCopia d;
    d.destino = Edit1->text();
    // A blank category is sent as null. Otherwise its digits are sent as a whole number, for
    // example "12" becomes 12.
    d.categoria = nEdit2->text().trimmed().isEmpty() ? QVariant() : QVariant(nEdit2->text().trimmed().toLongLong());
    d.natureza = nEdit3->text();
    d.situacao = Edit2->text();
    // The rate goes through numero, so "7,5" is sent as "7.5" and a blank rate as NULL.
    d.aliquota = numero(nEdit5->text());
    // The source is the rules dataset's current row. A false result keeps the dialog open with the
    // message below, so the user can change a key and try again.
    if (!copiaItemGrupoIcms(kernel::moduleConnection(), itens_->value(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")),
                            d)) {
        kernel::Messages::information(QStringLiteral("Item Grupo ICMS já existe! Por favor, verifique!"));
        return;
    }
    // Closes the dialog with the accepted result, only after a row was written.
    accept();
}

} // namespace tax
