#include "materials/motivo_bloqueio.h"

#include "framework/forms.h"
#include "framework/lookup.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

namespace materials {

namespace {
bool isEnter(const QKeyEvent *k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}
} // namespace

TF_Motivo_Bloqueio::TF_Motivo_Bloqueio(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Motivo_Bloqueio"));
    setWindowTitle(QStringLiteral("Informe o motivo..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QWidget *client = Panel_Client;
    auto *grid = new QGridLayout(client);
    Label1 = new QLabel(QStringLiteral("Motivo"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtMotivo = new QSpinBox(client);
    edtMotivo->setObjectName(QStringLiteral("edtMotivo"));
    edtMotivo->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    edtMotivo->setRange(0, std::numeric_limits<int>::max());
    edtMotivo->setGroupSeparatorShown(true);
    edtMotivo->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtMotivo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtMotivo->setMinimumWidth(90);
    Label1->setBuddy(edtMotivo);
    btnMotivo = new QToolButton(client);
    btnMotivo->setObjectName(QStringLiteral("btnMotivo"));
    btnMotivo->setText(QStringLiteral("..."));
    btnMotivo->setToolTip(QStringLiteral("Pesquisa os motivos (F3)"));
    txtMotivo = new QLabel(client);
    txtMotivo->setObjectName(QStringLiteral("txtMotivo"));
    txtMotivo->setMinimumWidth(260);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtMotivo, 0, 1);
    grid->addWidget(btnMotivo, 0, 2);
    grid->addWidget(txtMotivo, 0, 3);
    grid->setColumnStretch(3, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OK1 = framework::addMenuItem(this, PopupMenu1, QStringLiteral("OK1"), QStringLiteral("&OK"),
                                 QKeySequence(Qt::Key_Return), B_OK);
    Cancela1 = framework::addMenuItem(this, PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("&Cancela"),
                                      QKeySequence(Qt::Key_Escape), B_Cancela);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    connect(btnMotivo, &QToolButton::clicked, this, kernel::guard([this] { btnMotivoClick(); }));
    // The number's keys and focus are watched at the application, so that Enter in the number is
    // seen before the frame's own Enter handling (which would move the focus only into the number's
    // inner text).
    qApp->installEventFilter(this);
    resize(480, 90);
}

TF_Motivo_Bloqueio::~TF_Motivo_Bloqueio() = default;

int TF_Motivo_Bloqueio::motivo() const {
    return edtMotivo->value();
}

QString TF_Motivo_Bloqueio::reasonCondition() const {
    const QLatin1String tipo(tipoMotivo == QLatin1String("D") ? "D" : "B");
    return QStringLiteral("ATIVO = 1 AND TIPO = '%1'").arg(tipo);
}

void TF_Motivo_Bloqueio::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    edtMotivo->setValue(0);
    txtMotivo->clear();
    edtMotivo->setFocus();
}

void TF_Motivo_Bloqueio::ValidaMotivo() {
    edtMotivo->interpretText();
    if (motivo() == 0) {
        txtMotivo->clear();
        return;
    }
    const QVariant descricao =
        RetornaCampo(QStringLiteral("KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL"), QStringLiteral("DESCRICAO"),
                     QStringLiteral("ID_MOTIVO_BLOQUEIO_MATERIAL"), motivo(), reasonCondition());
    if (descricao.isNull()) {
        kernel::Messages::warning(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"));
        txtMotivo->clear();
        kernel::abortSilently();
    }
    txtMotivo->setText(descricao.toString());
}

void TF_Motivo_Bloqueio::btnMotivoClick() {
    const QString sql =
        QStringLiteral("SELECT /*PRG# 1731*/ ID_MOTIVO_BLOQUEIO_MATERIAL \"Código\", DESCRICAO \"Descrição\""
                       " FROM KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL WHERE ") +
        reasonCondition();
    QVariant result;
    if (!framework::pesquisaGlobal5()->Open(sql, 1, result, {}, framework::pgWordSearch, 3, 2) || result.isNull())
        return;
    edtMotivo->setValue(result.toInt());
    ValidaMotivo();
}

void TF_Motivo_Bloqueio::B_OKClick() {
    edtMotivo->interpretText();
    if (motivo() == 0) {
        kernel::Messages::warning(QStringLiteral("Atenção! É obrigatório informar o motivo. Por favor verifique!"));
        return;
    }
    ValidaMotivo();
    accept();
}

bool TF_Motivo_Bloqueio::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edtMotivo) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Enter in the number is not "&OK": it moves the focus on, which validates the number.
            if (isEnter(static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            if (isEnter(k) && !(k->modifiers() & Qt::AltModifier)) {
                // Moving on validates the number (focus out, below).
                btnMotivo->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
                btnMotivo->click();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // Leaving the number for another control of the dialog validates it; the dialog losing
            // the focus to a message box or another window does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                kernel::guarded([this] { ValidaMotivo(); });
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace materials
