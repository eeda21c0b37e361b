/*
 * Provides the packaging registry: a list window over the packaging table and a detail form that
 * edits one row. The list builds Query1 from the table definition, sets its formats and labels,
 * and hands it to the detail as its DataSource. The detail shows the size class as a combo plus a
 * free-text edit bound to TIPO. The combo is set from the stored text when the form is shown, and
 * TIPO is written when the user picks an item. The plastic wrapping check box enables the weight
 * box and zeroes that weight when cleared.
 */
#include "registries/embalagem.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/table.h"
#include "kernel/errors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace registries {

using namespace framework;

namespace {
// Program 1617 writes its tag as "PRG #1617". A new packaging takes the next value of its
// sequence and weighs nothing.
const Table &embalagens() {
    // The key comes from the sequence, and new rows start with zero weights and no plastic
    // wrapping. The columns descricao and tipo have no initial value.
    static const Table t =
        Table(QStringLiteral("kavro_ven.embalagem"))
            .tag(QStringLiteral("/*PRG #1617*/"))
            .allColumns()
            .key({QStringLiteral("id_embalagem")}, KeySource::Sequence, QStringLiteral("KAVRO_VEN.SQ_EMBALAGEM"))
            .keyMayChange()
            .columns({"descricao", TableColumn("peso").initial(0), TableColumn("utiliza_embalagem_plastica").initial(0),
                      TableColumn("peso_embalagem_plastica").initial(0), "tipo"});
    return t;
}

// These are the stored TIPO values of the two fixed classes. Any other text, empty included, is
// shown as Outros.
const QString kPequeno = QStringLiteral("PEQUENO");
const QString kGrande = QStringLiteral("GRANDE");
// The enum order must match the combo's item order, because the code compares currentIndex with it
// and passes it to setCurrentIndex.
enum Tipo { Pequeno, Grande, Outros };
} // namespace

// The widgets built outside FormBuilder, edtTipo and the plastic box, bind to DataSource directly
// and are then placed with f.row or f.add.
TF_Embalagem_Detalhe::TF_Embalagem_Detalhe(QWidget *parent, Dataset *source) : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Embalagem_Detalhe"));
    setWindowTitle(QStringLiteral("Embalagem"));
    setProgramTag(this, embalagens().tagComment());
    FormBuilder f(this);
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("ID_EMBALAGEM"));
    f.row(QStringLiteral("Código"), {DBEdit1}, false);
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"));
    f.row(QStringLiteral("Descrição"), {DBEdit2}, false);
    DBEdit3 = f.edit(QStringLiteral("DBEdit3"), QStringLiteral("PESO"));
    f.row(QStringLiteral("Peso"), {DBEdit3}, false);

    // Size class: a fixed choice, or any other class typed beside it.
    auto *tipo = new QWidget(this);
    auto *tipoRow = new QHBoxLayout(tipo);
    tipoRow->setContentsMargins(0, 0, 0, 0);
    cbxTipo = new QComboBox(tipo);
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    cbxTipo->addItems({QStringLiteral("Pequeno"), QStringLiteral("Grande"), QStringLiteral("Outros")});
    edtTipo = new DbEdit(tipo, DataSource, QStringLiteral("TIPO"), QStringLiteral("edtTipo"));
    edtTipo->setCharCase(CharCase::Upper);
    tipoRow->addWidget(cbxTipo);
    tipoRow->addWidget(edtTipo, 1);
    f.row(QStringLiteral("Tipo"), {tipo}, false);
    // activated fires only when the user picks an item, not when AtualizaTipo calls
    // setCurrentIndex, so setting the combo from the row never rewrites TIPO.
    connect(cbxTipo, &QComboBox::activated, this, [this] { kernel::guarded([this] { cbxTipoChange(); }); });

    // The check box heads the plastic wrapping box but stays out of it, so it is never disabled
    // with it.
    auto *plastico = new QWidget(this);
    auto *plasticoColumn = new QVBoxLayout(plastico);
    plasticoColumn->setContentsMargins(0, 0, 0, 0);
    plasticoColumn->setSpacing(0);
    cbEmbPlastico = new DbCheckBox(plastico, DataSource, QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA"),
                                   QStringLiteral("Utiliza Embalagem Plástica"), QStringLiteral("cbEmbPlastico"));
    gbEmbPlastico = new QGroupBox(plastico);
    gbEmbPlastico->setObjectName(QStringLiteral("gbEmbPlastico"));
    auto *box = new QGridLayout(gbEmbPlastico);
    lblPeso = new QLabel(QStringLiteral("Peso"), gbEmbPlastico);
    lblPeso->setObjectName(QStringLiteral("lblPeso"));
    dbPesoEmbPlastico = new DbEdit(gbEmbPlastico, DataSource, QStringLiteral("PESO_EMBALAGEM_PLASTICA"),
                                   QStringLiteral("dbPesoEmbPlastico"));
    lblPeso->setBuddy(dbPesoEmbPlastico);
    box->addWidget(lblPeso, 0, 0);
    box->addWidget(dbPesoEmbPlastico, 0, 1);
    box->setColumnStretch(1, 1);
    plasticoColumn->addWidget(cbEmbPlastico);
    plasticoColumn->addWidget(gbEmbPlastico);
    f.add(plastico);
    f.stretch();
    // Runs after the check box has written its value.
    connect(cbEmbPlastico, &QCheckBox::clicked, this, [this] { kernel::guarded([this] { cbEmbPlasticoClick(); }); });

    // The plastic wrapping's weight is typed only while the packaging uses one.
    rule(dbPesoEmbPlastico)
        .enabledWhen([this] { return usaEmbalagemPlastica(); }, {QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")})
        .with({gbEmbPlastico, lblPeso});

    FirstTabField = DBEdit2;
}

// The value is compared as a float, so a stored 1 or 1.0 both count. A closed dataset or one with
// no current row counts as not used, which keeps the weight box disabled.
bool TF_Embalagem_Detalhe::usaEmbalagemPlastica() const {
    return DataSource->isOpen() && DataSource->currentRow() >= 0 &&
           DataSource->field(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")).asFloat() == 1;
}

// This is true only while the window is shown and the list has a current row. The handlers check
// it so they never write into a hidden or empty list.
bool TF_Embalagem_Detalhe::recordAtHand() const {
    return isVisible() && MainTable && MainTable->currentRow() >= 0;
}

// On show, a row without plastic wrapping has its plastic weight set to 0. AtualizaTipo runs even
// without a row, and then selects Outros.
void TF_Embalagem_Detalhe::FormShow() {
    if (recordAtHand())
        AtualizaEmbalagemPlastica();
    AtualizaTipo();
}

void TF_Embalagem_Detalhe::cbEmbPlasticoClick() {
    if (!recordAtHand())
        return;
    if (!MainTable->isEditing())
        MainTable->edit();
    MainTable->setValue(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA"), cbEmbPlastico->isChecked() ? 1 : 0);
    AtualizaEmbalagemPlastica();
}

// Any flag other than 1, null included, zeroes the plastic weight. A checked box leaves the weight
// as typed.
void TF_Embalagem_Detalhe::AtualizaEmbalagemPlastica() {
    if (MainTable->field(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")).asFloat() != 1)
        MainTable->setValue(QStringLiteral("PESO_EMBALAGEM_PLASTICA"), 0);
}

// Pequeno and Grande write their fixed upper-case text and hide the free edit. Outros clears TIPO
// and shows the edit, so the previous fixed class does not stay stored.
void TF_Embalagem_Detalhe::cbxTipoChange() {
    Field &tipo = DataSource->field(QStringLiteral("TIPO"));
    switch (cbxTipo->currentIndex()) {
    case Pequeno:
        edtTipo->hide();
        tipo.setValue(kPequeno);
        break;
    case Grande:
        edtTipo->hide();
        tipo.setValue(kGrande);
        break;
    default:
        edtTipo->show();
        tipo.clear();
        break;
    }
}

// This is the reverse of cbxTipoChange. Only an exact 'PEQUENO' or 'GRANDE' selects that item. Any
// other text, including lower case, empty or a missing field, selects Outros and shows the edit
// with the stored text. Example: a stored 'MEDIO' gives index 2 with the edit visible.
void TF_Embalagem_Detalhe::AtualizaTipo() {
    const Field *tipo = DataSource->findField(QStringLiteral("TIPO"));
    const QString stored = tipo ? tipo->asString() : QString();
    const int at = stored == kPequeno ? Pequeno : stored == kGrande ? Grande : Outros;
    cbxTipo->setCurrentIndex(at);
    edtTipo->setVisible(at == Outros);
}

TF_Embalagem::TF_Embalagem(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Embalagem"));
    setWindowTitle(QStringLiteral("Embalagem"));
    Query1 = embalagens().query(this, QStringLiteral("Query1"));
    // Both weights show three decimals with a thousands separator in the list.
    Query1->setDisplayFormat(QStringLiteral("PESO"), QStringLiteral(",0.000"));
    Query1->setDisplayFormat(QStringLiteral("PESO_EMBALAGEM_PLASTICA"), QStringLiteral(",0.000"));
    Query1->setDisplayLabel(QStringLiteral("ID_EMBALAGEM"), QStringLiteral("Código"));
    Query1->setDisplayLabel(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    Query1->setDisplayLabel(QStringLiteral("PESO"), QStringLiteral("Peso"));
    Query1->setDisplayLabel(QStringLiteral("PESO_EMBALAGEM_PLASTICA"), QStringLiteral("Peso da embalagem plástica"));
    Query1->setDisplayLabel(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    MainTable = Query1;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The grid lists only code, description and weight. The plastic weight and the type are
    // reached through the detail.
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Query1,
                         {{QStringLiteral("ID_EMBALAGEM"), QStringLiteral("Código"), 70, right},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 340},
                          {QStringLiteral("PESO"), QStringLiteral("Peso"), 90, right}});
    enablePrint(DBGrid1);
    // The detail receives Query1 as its DataSource, so its edits act on the list's current row.
    Detail = new TF_Embalagem_Detalhe(this, Query1);
}

} // namespace registries
