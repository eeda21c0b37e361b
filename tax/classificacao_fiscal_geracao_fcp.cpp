/*
 * Inserts one FCP rate for one state into every fiscal classification whose code falls in a range
 * the user types. The initial code, final code and state edits are checked when they lose focus
 * through the event filter, which shows the matching description or state name and empties the
 * edit when nothing matches. The "..." buttons run lookups and pass the chosen value through the
 * same exit methods. B_GravaClick validates and confirms, then runs geraFcpIntervalo in a
 * transaction; a non-spontaneous show clears every field.
 */
#include "tax/classificacao_fiscal_geracao_fcp.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/result.h"
#include "db/transaction.h"
#include "framework/database_message.h"
#include "framework/dataset.h"
#include "framework/lookup_catalogue.h"
#include "framework/tool_bar.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tax {

using namespace framework;

namespace {

// Every query in this dialog, the insert included, goes through the module database's connection.
db::Connection &conexao() {
    return kernel::moduleDatabase()->connection();
}

// A code compared as a whole number when it is one, as text otherwise.
const QString kGeracao = QStringLiteral(
    "INSERT /*PRG # 1954*/ INTO kavro_fis.classificacao_fiscal_fcp (id_classificacao_fiscal, uf, aliquota_fcp,"
    " aliquota_icms)"
    " SELECT cf.id_classificacao_fiscal, CAST(:uf AS varchar), CAST(:fcp AS numeric),"
    "        CASE WHEN CAST(:icms AS numeric) > 0 THEN CAST(:icms AS numeric) END"
    "   FROM kavro_fis.classificacao_fiscal cf"
    "  WHERE CASE WHEN CAST(:inicial AS varchar) ~ '^[0-9]{1,30}$' AND CAST(:final AS varchar) ~ '^[0-9]{1,30}$'"
    "             THEN CASE WHEN cf.codigo_classificacao ~ '^[0-9]{1,30}$'"
    "                       THEN CAST(cf.codigo_classificacao AS numeric)"
    "                            BETWEEN CAST(:inicial AS numeric) AND CAST(:final AS numeric)"
    "                       ELSE false END"
    "             ELSE cf.codigo_classificacao BETWEEN CAST(:inicial AS varchar) AND CAST(:final AS varchar) END"
    "    AND NOT EXISTS (SELECT 1 FROM kavro_fis.classificacao_fiscal_fcp x"
    "                     WHERE x.id_classificacao_fiscal = cf.id_classificacao_fiscal AND x.uf = CAST(:uf AS varchar))"
    "  ORDER BY cf.codigo_classificacao, cf.id_classificacao_fiscal");

// A rate as typed ("1,50" or "1.50"); Null when blank.
QVariant taxa(const QLineEdit *edit) {
    // When a comma is present, dots are taken as thousands separators: "1.234,50" becomes
    // "1234.50", which is 1234.5. Without a comma, "1.50" is parsed as it stands.
    QString t = edit->text().trimmed();
    if (t.isEmpty())
        return {};
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        kernel::fail(QStringLiteral("'%1' não é um valor válido.").arg(edit->text()));
    return v;
}

// True only when the whole trimmed text is a 64-bit integer. "0101" gives 101, while "01.01" fails
// and sends B_GravaClick to a text comparison.
bool inteiro(const QString &s, qlonglong &valor) {
    bool ok = false;
    valor = s.trimmed().toLongLong(&ok);
    return ok;
}

// Field numbers here count from 1: the dialog returns column 1, the classification code, and
// searches column 3, the description.
Lookup classificacao() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT codigo_classificacao \"Classificação\", codigo_ncm \"Código NCM\","
                              " upper(substr(descricao, 1, 255)) \"Descrição\", codigo_cest \"Código CEST\""
                              " FROM kavro_fis.classificacao_fiscal");
    l.resultField = 1;
    l.searchField = 3;
    return l;
}

Lookup estado() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT nome \"Estado\", uf \"UF\" FROM kavro_mat.estado ORDER BY nome");
    // Returns the second column, the two-letter `uf`, and searches by the state's name.
    l.resultField = 2;
    l.searchField = 1;
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// NoFocus keeps Tab moving from edit to edit without stopping on the buttons.
QToolButton *botao(QWidget *parent, const QString &name) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *rotulo(QWidget *parent, const QString &name) {
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// When both bounds are 1 to 30 digits, only all-digit codes are compared, and they are compared as
// numbers. For "100" to "200", code "1500" is then left out, though as text it would sort between
// the bounds. An ICMS rate that is null or not above zero is stored as null. NOT EXISTS skips
// classifications that already have a row for this state, so a repeated run adds only the missing
// ones. The number of inserted rows is returned.
int geraFcpIntervalo(db::Connection &c, const QString &codigoInicial, const QString &codigoFinal, const QString &uf,
                     const QVariant &aliquotaFcp, const QVariant &aliquotaIcms) {
    return c
        .exec(kGeracao, {{QStringLiteral("inicial"), codigoInicial.trimmed()},
                         {QStringLiteral("final"), codigoFinal.trimmed()},
                         {QStringLiteral("uf"), uf.trimmed().toUpper()},
                         {QStringLiteral("fcp"), aliquotaFcp},
                         {QStringLiteral("icms"), aliquotaIcms}})
        .affectedRows();
}

TF_ClassificacaoFiscalDetalheGeracaoFCP::TF_ClassificacaoFiscalDetalheGeracaoFCP(QWidget *parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ClassificacaoFiscalDetalheGeracaoFCP"));
    setWindowTitle(QStringLiteral("Variações Fundo Combate Pobreza da Classificação Fiscal "));
    setProgramTag(this, QStringLiteral("/*PRG # 1954*/"));
    // The lookups need a dataset, and they are given this empty one because the dialog edits no
    // record.
    semRegistro_ = new Dataset(this);
    // The toolbar's "Novo" button is created hidden and disabled, so only "Gravar" acts.
    B_Novo = addToolButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), {});
    setToolButtonVisible(B_Novo, false);
    B_Novo->setEnabled(false);
    B_Grava = addToolButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Gravar"), {});
    connect(B_Grava, &QToolButton::clicked, this, kernel::guard([this] { B_GravaClick(); }));

    auto *grade = new QGridLayout;
    Body->addLayout(grade);
    Edit_CodigoInicial = edit(this, QStringLiteral("Edit_CodigoInicial"));
    Edit_CodigoFinal = edit(this, QStringLiteral("Edit_CodigoFinal"));
    Edit_UF = edit(this, QStringLiteral("Edit_UF"));
    Edit_UF->setMaxLength(2);
    // The validator admits at most two letters. The handler upper-cases text as it is typed;
    // setText does not emit textEdited, so the handler does not run again.
    Edit_UF->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), Edit_UF));
    connect(Edit_UF, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            Edit_UF->setText(t.toUpper());
    });
    Edit_AliquotaFcp = edit(this, QStringLiteral("Edit_AliquotaFcp"));
    Edit_AliquotaIcms = edit(this, QStringLiteral("Edit_AliquotaIcms"));
    b_inicial = botao(this, QStringLiteral("b_inicial"));
    b_final = botao(this, QStringLiteral("b_final"));
    b_uf = botao(this, QStringLiteral("b_uf"));
    lbl_inicial = rotulo(this, QStringLiteral("lbl_inicial"));
    lbl_final = rotulo(this, QStringLiteral("lbl_final"));
    lbl_uf = rotulo(this, QStringLiteral("lbl_uf"));
    int linha = 0;
    // Each row puts the caption in column 0, the edit in column 1, the optional "..." button in
    // column 2, and the description label or "%" in column 3.
    const auto poe = [&](const QString &titulo, QLineEdit *e, QWidget *b, QWidget *depois) {
        grade->addWidget(new QLabel(titulo, this), linha, 0);
        grade->addWidget(e, linha, 1);
        if (b)
            grade->addWidget(b, linha, 2);
        grade->addWidget(depois, linha, 3);
        ++linha;
    };
    poe(QStringLiteral("Código Classificação Inicial"), Edit_CodigoInicial, b_inicial, lbl_inicial);
    poe(QStringLiteral("Código Classificação Final"), Edit_CodigoFinal, b_final, lbl_final);
    poe(QStringLiteral("UF"), Edit_UF, b_uf, lbl_uf);
    poe(QStringLiteral("Alíquota FCP"), Edit_AliquotaFcp, nullptr, new QLabel(QStringLiteral("%"), this));
    poe(QStringLiteral("Somente se Alíquota ICMS igual"), Edit_AliquotaIcms, nullptr,
        new QLabel(QStringLiteral("%"), this));
    Body->addStretch();
    // Only the code and state edits are checked on focus loss. The rates are read only when
    // saving.
    for (QLineEdit *e : {Edit_CodigoInicial, Edit_CodigoFinal, Edit_UF})
        e->installEventFilter(this);
    connect(b_inicial, &QToolButton::clicked, this,
            kernel::guard([this] { escolheClassificacao(Edit_CodigoInicial, lbl_inicial, b_inicial); }));
    connect(b_final, &QToolButton::clicked, this,
            kernel::guard([this] { escolheClassificacao(Edit_CodigoFinal, lbl_final, b_final); }));
    connect(b_uf, &QToolButton::clicked, this, kernel::guard([this] { escolheUF(); }));
    resize(620, 260);
}

void TF_ClassificacaoFiscalDetalheGeracaoFCP::showEvent(QShowEvent *e) {
    TF_Single_Form5::showEvent(e);
    // Spontaneous show events, such as a restore from minimized, do not run FormShow, so typed
    // values survive them.
    if (!e->spontaneous())
        FormShow();
}

void TF_ClassificacaoFiscalDetalheGeracaoFCP::FormShow() {
    for (QLineEdit *e : {Edit_CodigoInicial, Edit_CodigoFinal, Edit_UF, Edit_AliquotaFcp, Edit_AliquotaIcms})
        e->clear();
    for (QLabel *l : {lbl_inicial, lbl_final, lbl_uf})
        l->clear();
    Edit_CodigoInicial->setFocus(Qt::OtherFocusReason);
}

// The code must match exactly, and for duplicates the lowest id gives the description. An unknown
// code empties the edit, so a save afterwards is refused by the empty-field check.
void TF_ClassificacaoFiscalDetalheGeracaoFCP::CodigoExit(QLineEdit *edit, QLabel *descricao) {
    const QString codigo = edit->text().trimmed();
    if (codigo.isEmpty()) {
        descricao->clear();
        return;
    }
    const db::Result r = conexao().exec(
        QStringLiteral(
            "SELECT /*PRG # 1954*/ upper(substr(descricao, 1, 255)) FROM kavro_fis.classificacao_fiscal"
            " WHERE codigo_classificacao = CAST(:codigo AS varchar) ORDER BY id_classificacao_fiscal LIMIT 1"),
        {{QStringLiteral("codigo"), codigo}});
    if (r.rows() == 0) {
        edit->clear();
        descricao->clear();
        return;
    }
    descricao->setText(r.value(0, 0).toString());
}

// As with the codes, an unknown state empties the edit and the label, leaving nothing for the save
// confirmation to name.
void TF_ClassificacaoFiscalDetalheGeracaoFCP::UFExit() {
    const QString uf = Edit_UF->text().trimmed().toUpper();
    if (uf.isEmpty()) {
        lbl_uf->clear();
        return;
    }
    const db::Result r =
        conexao().exec(QStringLiteral("SELECT nome FROM kavro_mat.estado WHERE uf = CAST(:uf AS varchar)"),
                       {{QStringLiteral("uf"), uf}});
    if (r.rows() == 0) {
        Edit_UF->clear();
        lbl_uf->clear();
        return;
    }
    lbl_uf->setText(r.value(0, 0).toString());
}

void TF_ClassificacaoFiscalDetalheGeracaoFCP::escolheClassificacao(QLineEdit *edit, QLabel *descricao,
                                                                   QToolButton *from) {
    // A null result means the lookup gave no value, and the edit keeps its text.
    const QVariant codigo = runLookup(classificacao(), *semRegistro_, from);
    if (codigo.isNull())
        return;
    edit->setText(codigo.toString());
    CodigoExit(edit, descricao);
}

void TF_ClassificacaoFiscalDetalheGeracaoFCP::escolheUF() {
    const QVariant uf = runLookup(estado(), *semRegistro_, b_uf);
    if (uf.isNull())
        return;
    Edit_UF->setText(uf.toString());
    UFExit();
}

// The event is always passed to the base filter as well, so focus handling goes on as usual after
// the check.
bool TF_ClassificacaoFiscalDetalheGeracaoFCP::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit_CodigoInicial)
            kernel::guarded([this] { CodigoExit(Edit_CodigoInicial, lbl_inicial); });
        else if (watched == Edit_CodigoFinal)
            kernel::guarded([this] { CodigoExit(Edit_CodigoFinal, lbl_final); });
        else if (watched == Edit_UF)
            kernel::guarded([this] { UFExit(); });
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

void TF_ClassificacaoFiscalDetalheGeracaoFCP::B_GravaClick() {
    const auto recusa = [](const QString &texto, QLineEdit *foco) {
        kernel::Messages::warning(texto);
        if (foco->isEnabled() && foco->isVisible())
            foco->setFocus(Qt::OtherFocusReason);
    };
    // Checks run in this order, and only the first failure warns and moves focus to its edit.
    if (Edit_CodigoInicial->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo \"Código Classificação Inicial\" deve ser preenchido."),
                      Edit_CodigoInicial);
    if (Edit_CodigoFinal->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo \"Código Classificação Final\" deve ser preenchido."), Edit_CodigoFinal);
    if (Edit_UF->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo \"UF\" deve ser preenchido."), Edit_UF);
    if (Edit_AliquotaFcp->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo \"Alíquota FCP\" deve ser preenchido."), Edit_AliquotaFcp);
    qlonglong inicial = 0, final = 0;
    const bool numericos = inteiro(Edit_CodigoInicial->text(), inicial) && inteiro(Edit_CodigoFinal->text(), final);
    // Bounds are compared as numbers only when both parse as integers. "90" to "100" passes,
    // though as text "100" sorts before "90". Equal bounds are accepted.
    if (numericos ? final < inicial : Edit_CodigoFinal->text().trimmed() < Edit_CodigoInicial->text().trimmed())
        return recusa(QStringLiteral("O campo \"Código Classificação Inicial\" deve menor que o campo \"Código "
                                     "Classificação Final\"."),
                      Edit_CodigoInicial);
    const QVariant fcp = taxa(Edit_AliquotaFcp);
    // A blank ICMS rate gives null, so the rows are inserted with no ICMS restriction.
    const QVariant icms = taxa(Edit_AliquotaIcms);
    const QString uf = Edit_UF->text().trimmed().toUpper();
    // The question shows the state name held in lbl_uf.
    if (kernel::Messages::question(QStringLiteral("Confirma a inserção da aliquota de FCP para o Estado de \"") + uf +
                                   QStringLiteral(" - ") + lbl_uf->text() +
                                   QStringLiteral("\" para todos os NCMs contidos no intervalo de classificação "
                                                  "informado?")) != kernel::MB_Yes)
        return;
    db::Connection &c = conexao();
    // The insert is committed only if geraFcpIntervalo returns without an exception. A lost
    // connection is rethrown; any other database error is shown and the dialog stays open.
    try {
        WaitCursor espera;
        db::Transaction t(c);
        geraFcpIntervalo(c, Edit_CodigoInicial->text(), Edit_CodigoFinal->text(), uf, fcp, icms);
        t.commit();
    } catch (const db::Error &e) {
        if (e.connectionLost())
            throw;
        kernel::Messages::error(databaseMessage(c, e));
        return;
    }
    // Success is reported even when the range matched no classification, since the row count is
    // not checked.
    kernel::Messages::information(QStringLiteral("Registros incluídos com sucesso!"));
    accept();
}

} // namespace tax
