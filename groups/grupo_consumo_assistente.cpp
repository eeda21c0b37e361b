/*
 * Builds the modal assistant that makes a group's cost object and commitment pairs from two code
 * lists. The user types comma-separated codes, or fills either edit from a picker window. The
 * picker lists every cost object or every commitment, allows several rows to be selected, and
 * returns their codes joined by commas. On "Gerar" both lists are parsed, written into IN-clause
 * slots 0 and 1 inside one transaction, and a database function is called with the group and
 * family. After the commit, gerado runs and the window closes.
 */
#include "groups/grupo_consumo_assistente.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "framework/database_message.h"
#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace groups {

using namespace framework;

namespace {

// The button is parented to the window, so the window owns it.
QToolButton *botao(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    return b;
}

// The codes of a list typed with commas; an item that is not an integer stops with its text.
QList<int> codigos(const QString &texto) {
    // Blank text gives an empty list, not an error.
    QList<int> out;
    if (texto.trimmed().isEmpty())
        return out;
    // Each comma-separated item is trimmed and parsed. "3, 7" gives [3, 7]. "3,,7" and "3,7," fail
    // on the empty item, and "3,x" fails on "x". The message quotes the item untrimmed.
    for (const QString &item : texto.split(u',')) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (!ok)
            throw kernel::UserError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(item));
        out << n;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- "Consulta CFOPs"

TF_Grupo_Detalhe_Assistente_Consulta::TF_Grupo_Detalhe_Assistente_Consulta(QWidget *parent, TOperState operState)
    : TF_Single_Form5(parent), OperState(operState) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Assistente_Consulta"));
    setWindowTitle(QStringLiteral("Consulta CFOPs"));
    SpeedButton1 = botao(this, QStringLiteral("SpeedButton1"), QStringLiteral("Selecionar &Tudo"));
    SpeedButton2 = botao(this, QStringLiteral("SpeedButton2"), QStringLiteral("&Ok"));
    // The first insert puts SpeedButton1 before the toolbar's original first action. That original
    // action then sits at index 1, so SpeedButton2 lands between SpeedButton1 and it.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), SpeedButton1);
    ToolBar1->insertWidget(ToolBar1->actions().value(1), SpeedButton2);
    Q_Consulta = new Dataset(this);
    Q_Consulta->setObjectName(QStringLiteral("Q_Consulta"));
    Q_Consulta->setPageSize(0);
    DBGrid1 = datasetGrid(this, QStringLiteral("DBGrid1"), Q_Consulta,
                          {{QStringLiteral("Código"), QStringLiteral("Código"), 80},
                           {QStringLiteral("Descrição"), QStringLiteral("Descrição"), 300}});
    // In MultiSelection each click toggles a row without needing modifier keys.
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    Body->addWidget(DBGrid1, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, kernel::guard([this] { selecionaTudo(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, kernel::guard([this] { ok(); }));
    resize(480, 420);
}

// Shows that come from the window system, such as a restore, are skipped. Only a show from the
// program reloads the list.
void TF_Grupo_Detalhe_Assistente_Consulta::showEvent(QShowEvent *e) {
    TF_Single_Form5::showEvent(e);
    if (e->spontaneous())
        return;
    kernel::guarded([this] {
        Q_Consulta->close();
        // OperState picks the table; both queries return the columns Código and Descrição.
        Q_Consulta->setSql(OperState == opObjetoCusto
                               ? QStringLiteral("SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\""
                                                " FROM KAVRO_GER.OBJETO_CUSTO ORDER BY CODIGO_OBJETO_CUSTO")
                               : QStringLiteral("SELECT CODIGO_EMPENHO \"Código\", DESCRICAO \"Descrição\""
                                                " FROM KAVRO_GER.EMPENHO ORDER BY CODIGO_EMPENHO"));
        Q_Consulta->open();
        // Every row is fetched so that the whole list can be selected.
        Q_Consulta->fetchAll();
    });
}

void TF_Grupo_Detalhe_Assistente_Consulta::selecionaTudo() {
    // Fetches first so that selectAll covers every row, not only those already loaded.
    Q_Consulta->fetchAll();
    DBGrid1->selectAll();
}

void TF_Grupo_Detalhe_Assistente_Consulta::ok() {
    QList<int> linhas;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        linhas << i.row();
    // Sorting puts the codes in grid order, not click order. Example: rows 4 and 1 selected give
    // row 1's code, then row 4's code.
    std::sort(linhas.begin(), linhas.end());
    // The code column is found by its header name, which matches both queries' alias.
    const int codigo = Q_Consulta->field(QStringLiteral("Código")).index();
    QStringList valores;
    for (int row : linhas)
        valores << Q_Consulta->rowValue(row, codigo).toString();
    // An empty selection gives an empty string and still accepts.
    Seq_Consulta = valores.join(u',');
    accept();
}

// ---------------------------------------------------------------- "Assistente"

TF_Grupo_Detalhe_Assistente::TF_Grupo_Detalhe_Assistente(QWidget *parent, const QVariant &familia,
                                                         const QVariant &grupo)
    : TF_Single_Form(parent), familia_(familia), grupo_(grupo) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Assistente"));
    setWindowTitle(QStringLiteral("Assistente"));
    btnGerar = botao(this, QStringLiteral("btnGerar"), QStringLiteral("&Gerar"));
    ToolBar1->insertWidget(ToolBar1->actions().value(0), btnGerar);
    auto *texto = new QLabel(QStringLiteral("Este programa permite gerar os registros combinando cada objeto de custo "
                                            "informado com os empenhos. \nInforme mais de um código utilizando "
                                            "vírgula como separador."),
                             this);
    texto->setObjectName(QStringLiteral("lblExplicacao"));
    Body->addWidget(texto);
    // Builds one label, edit and "..." row. The new widgets are written back through the reference
    // parameters into the members.
    const auto linha = [this](const QString &rotulo, const QString &edit, const QString &button, QLineEdit *&e,
                              QToolButton *&b) {
        auto *l = new QHBoxLayout;
        l->addWidget(new QLabel(rotulo, this));
        e = new QLineEdit(this);
        e->setObjectName(edit);
        l->addWidget(e, 1);
        b = botao(this, button, QStringLiteral("..."));
        l->addWidget(b);
        Body->addLayout(l);
    };
    linha(QStringLiteral("Objetos de Custos"), QStringLiteral("edtObjetoCusto"), QStringLiteral("b_ObjetoCusto"),
          edtObjetoCusto, b_ObjetoCusto);
    linha(QStringLiteral("Empenhos"), QStringLiteral("edtEmpenho"), QStringLiteral("b_Empenho"), edtEmpenho, b_Empenho);
    Body->addStretch();
    connect(b_ObjetoCusto, &QToolButton::clicked, this,
            kernel::guard([this] { consulta(TF_Grupo_Detalhe_Assistente_Consulta::opObjetoCusto, edtObjetoCusto); }));
    connect(b_Empenho, &QToolButton::clicked, this,
            kernel::guard([this] { consulta(TF_Grupo_Detalhe_Assistente_Consulta::opEmpenho, edtEmpenho); }));
    connect(btnGerar, &QToolButton::clicked, this, kernel::guard([this] { gera(); }));
}

void TF_Grupo_Detalhe_Assistente::executa() {
    kernel::execModal(this);
}

void TF_Grupo_Detalhe_Assistente::consulta(TF_Grupo_Detalhe_Assistente_Consulta::TOperState estado,
                                           QLineEdit *destino) {
    TF_Grupo_Detalhe_Assistente_Consulta janela(this, estado);
    kernel::execModal(&janela);
    // An accepted pick replaces the edit's text. Any other close clears the edit, so a cancelled
    // pick also drops typed codes.
    destino->setText(janela.result() == QDialog::Accepted ? janela.Seq_Consulta : QString());
}

void TF_Grupo_Detalhe_Assistente::gera() {
    // Both lists are parsed before the transaction opens, so a bad item stops with nothing
    // written.
    const QList<int> objetos = codigos(edtObjetoCusto->text());
    const QList<int> empenhos = codigos(edtEmpenho->text());
    db::Connection &c = kernel::moduleDatabase()->connection();
    try {
        // Slot loading and the generating call share this transaction, which is committed only
        // after the call returns.
        db::Transaction t(c);
        // Each slot is cleared before it is filled, so no codes from an earlier run remain.
        LimpaClausulaIn(0);
        for (int n : objetos)
            GravaClausulaIn(0, n);
        LimpaClausulaIn(1);
        for (int n : empenhos)
            GravaClausulaIn(1, n);
        c.exec(QStringLiteral("SELECT /*PRG # 1672*/ kavro_mat.pkg_grupo__gera_grupo_empenho("
                              "CAST(:p_grupo AS numeric), CAST(:p_familia AS numeric))"),
               {{QStringLiteral("p_grupo"), grupo_}, {QStringLiteral("p_familia"), familia_}});
        t.commit();
    } catch (const db::Error &e) {
        // A lost connection goes up to the caller. Any other database error is shown, and the
        // assistant stays open.
        if (e.connectionLost())
            throw;
        // Nothing was made: the window stays open with the lists as typed.
        kernel::Messages::error(databaseMessage(c, e));
        return;
    }
    kernel::Messages::information(QStringLiteral("Processo Gerado."));
    // The group window's reread runs before the assistant closes.
    if (gerado)
        gerado();
    accept();
}

} // namespace groups
