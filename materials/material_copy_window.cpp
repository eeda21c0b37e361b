/*
 * Copies a supply record of the kind named at construction under a new code. The user picks an
 * origin, by typing it or through the F3 lookup. The origin's exit handler shows its description
 * and, when needed, draws a new code. OK then passes the origin and vSQ_Material to
 * MaterialCopy::copia. An application-wide event filter turns Enter into a focus move between the
 * two numbers and runs each number's exit on focus out. That keeps the label, origemSaida_ and
 * vSQ_Material in step with the boxes. geraNumero, set after each successful copy, makes the next
 * origin exit draw a fresh code.
 */
#include "materials/material_copy_window.h"

#include "framework/lookup.h"
#include "framework/refusal.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "materials/material_copy.h"
#include "materials/material_list.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <limits>
#include <memory>

namespace materials {

namespace {

// Both the main Return key and the keypad Enter count; modifiers are left for the caller to check.
bool isEnter(const QKeyEvent *k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// A whole number with thousands separators, as the codes are shown.
QSpinBox *numero(QWidget *parent, const QString &name) {
    auto *e = new QSpinBox(parent);
    e->setObjectName(name);
    // A fixed Brazilian locale puts '.' between thousands whatever the system locale is, so
    // 1234567 reads as 1.234.567.
    e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The materials' key: a code beyond it cannot be typed.
    e->setRange(0, std::numeric_limits<qint32>::max());
    e->setGroupSeparatorShown(true);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(110);
    return e;
}

// The origins a kind offers: materials or services by their code, products by their own code.
const QString kPesquisaOrigem = QStringLiteral(
    "SELECT CAST(M.codigo_material AS varchar(10)) \"Código\", M.nome \"Descrição\",\n"
    "       M.codigo_unidade_medida \"Unidade\"\n"
    "  FROM kavro_mat.material M\n"
    " WHERE M.tipo_material = CAST(:tipo_material AS varchar) AND M.tipo_material IN ('M', 'S')\n"
    "UNION ALL\n"
    "SELECT P.codigo_produto, P.descricao, P.codigo_unidade_medida\n"
    "  FROM kavro_ven.produto P\n"
    " WHERE coalesce(P.tipo, 'P') = CAST(:tipo_material AS varchar) AND CAST(:tipo_material AS varchar) = 'P'");

} // namespace

// The kind is checked before any widget is built, so an empty name leaves nothing behind.
TF_Copiar_Materiais::TF_Copiar_Materiais(QWidget *owner, const QString &vNomeTela) : TFilter(owner) {
    if (vNomeTela.isEmpty())
        throw kernel::UserError(QStringLiteral("vNomeTela: Parâmetro deve ser informado."));
    // Every MaterialCopy the handlers build takes this kind, which decides what is looked up and
    // copied.
    vChamou = vNomeTela;
    setObjectName(QStringLiteral("F_Copiar_Materiais"));
    setWindowTitle(QStringLiteral("Copiar ") + vChamou);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Row 0 holds the origin, its lookup button and its description; row 1 holds the new code.
    // Column 3 stretches so the description takes the spare width.
    auto *grid = new QGridLayout(Panel_Client);
    Label1 = new QLabel(QStringLiteral("Código Origem"), Panel_Client);
    Label1->setObjectName(QStringLiteral("Label1"));
    edt_CodigoOrigem = numero(Panel_Client, QStringLiteral("edt_CodigoOrigem"));
    Label1->setBuddy(edt_CodigoOrigem);
    b_CodigoOrigem = new QToolButton(Panel_Client);
    b_CodigoOrigem->setObjectName(QStringLiteral("b_CodigoOrigem"));
    b_CodigoOrigem->setText(QStringLiteral("..."));
    b_CodigoOrigem->setToolTip(QStringLiteral("Pesquisa a origem (F3)"));
    lbl_DescricaoOrigem = new QLabel(Panel_Client);
    lbl_DescricaoOrigem->setObjectName(QStringLiteral("lbl_DescricaoOrigem"));
    lbl_DescricaoOrigem->setMinimumWidth(300);
    Label2 = new QLabel(QStringLiteral("Novo Código"), Panel_Client);
    Label2->setObjectName(QStringLiteral("Label2"));
    edt_NovoCodigo = numero(Panel_Client, QStringLiteral("edt_NovoCodigo"));
    edt_NovoCodigo->setStyleSheet(QStringLiteral("QSpinBox { background: white; }"));
    Label2->setBuddy(edt_NovoCodigo);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edt_CodigoOrigem, 0, 1);
    grid->addWidget(b_CodigoOrigem, 0, 2);
    grid->addWidget(lbl_DescricaoOrigem, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edt_NovoCodigo, 1, 1);
    grid->setColumnStretch(3, 1);
    // Tab goes origin, button, new code. Enter skips the button, because the filter moves focus
    // straight between the two numbers.
    setTabOrder(edt_CodigoOrigem, b_CodigoOrigem);
    setTabOrder(b_CodigoOrigem, edt_NovoCodigo);

    connect(b_CodigoOrigem, &QToolButton::clicked, this, kernel::guard([this] { b_CodigoOrigemClick(); }));
    // The numbers' keys and focus are watched at the application, so that Enter in a number is seen
    // before the frame's own Enter handling (which would move the focus only into its inner text).
    qApp->installEventFilter(this);
    // A size is given here; showEvent then centres the window on whatever screen it lands on.
    resize(560, 110);
}

TF_Copiar_Materiais::~TF_Copiar_Materiais() = default;

// The base class shows the window before it is centred on the screen's available area. With no
// screen, the position is left as it is.
void TF_Copiar_Materiais::showEvent(QShowEvent *e) {
    TFilter::showEvent(e);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    edt_CodigoOrigem->setFocus();
}

void TF_Copiar_Materiais::b_CodigoOrigemClick() {
    // Moving focus to the origin first makes a focused new-code box lose focus, so its exit stores
    // vSQ_Material before the lookup opens.
    edt_CodigoOrigem->setFocus();
    MaterialCopy copia(kernel::moduleConnection(), vChamou);
    QVariant result;
    // The kind's letter is bound to :tipo_material. The lookup's first column, the code, is
    // returned in result only when a row is chosen.
    if (framework::pesquisaGlobal5()->Open(kPesquisaOrigem, 1, result, {}, framework::pgWordSearch, 2, 2,
                                           {{QStringLiteral("tipo_material"), copia.letra()}}) &&
        !result.isNull()) {
        bool ok = false;
        // The lookup returns the code as text, since the material branch casts it to varchar. A
        // non-numeric value, or one above the box's maximum, becomes 0: " 42 " gives 42, while
        // 99999999999 gives 0.
        const qlonglong codigo = result.toString().trimmed().toLongLong(&ok);
        edt_CodigoOrigem->setValue(ok && codigo <= edt_CodigoOrigem->maximum() ? int(codigo) : 0);
    }
    // This runs even when the lookup is cancelled, so the description always matches whatever code
    // is in the box.
    edt_CodigoOrigemExit();
}

void TF_Copiar_Materiais::edt_CodigoOrigemExit() {
    // interpretText turns pending typed text into value() for both boxes, so the reads below see
    // what is on screen.
    edt_CodigoOrigem->interpretText();
    edt_NovoCodigo->interpretText();
    const qint64 origem = edt_CodigoOrigem->value();
    // B_OKClick compares against this value to tell whether the origin changed since its last
    // exit.
    origemSaida_ = origem;
    MaterialCopy copia(kernel::moduleConnection(), vChamou);
    const std::optional<QString> descricao = copia.descricao(origem);
    lbl_DescricaoOrigem->setText(descricao.value_or(QString()));
    // An origin that is not registered and is above 0 is reported and reset to 0. Origin 0 passes
    // silently with an empty label and may still draw a new code.
    if (!descricao && origem > 0) {
        kernel::Messages::show(copia.naoCadastrado(), kernel::MsgIcon::Information, kernel::MB_Ok,
                               QStringLiteral(".:: Informação ::."));
        edt_CodigoOrigem->setValue(0);
        origemSaida_ = 0;
        return;
    }
    // A new code is drawn when the box is 0 or empty, or after a successful copy (geraNumero).
    // Otherwise a typed new code is kept.
    if (edt_NovoCodigo->value() <= 0 || geraNumero) {
        const qint64 novo = copia.novoCodigo();
        edt_NovoCodigo->setValue(int(novo));
        // The drawn code goes straight into vSQ_Material, because its box's exit may not run
        // before OK.
        vSQ_Material = novo;
        geraNumero = false;
    }
}

void TF_Copiar_Materiais::edt_NovoCodigoExit() {
    edt_NovoCodigo->interpretText();
    // vSQ_Material, not the box, is what B_OKClick hands to the copy.
    vSQ_Material = edt_NovoCodigo->value();
}

void TF_Copiar_Materiais::B_OKClick() {
    // What leaving the focused number would do, before the copy reads it.
    edt_CodigoOrigem->interpretText();
    // Example: the origin exit last saw 12 and the user typed 15, then clicked OK without leaving
    // the box. The exit reruns, refreshing the description and possibly the new code.
    if (edt_CodigoOrigem->hasFocus() || edt_CodigoOrigem->value() != origemSaida_) {
        edt_CodigoOrigemExit();
        // The move to the new code gives the origin a Tab focus-out, which the filter also treats
        // as an exit.
        if (edt_CodigoOrigem->hasFocus())
            edt_NovoCodigo->setFocus(Qt::TabFocusReason);
    }
    // This always runs, so a new code typed in a still-focused box is used.
    edt_NovoCodigoExit();

    MaterialCopy copia(kernel::moduleConnection(), vChamou);
    MaterialCopy::Resultado r;
    try {
        r = copia.copia(edt_CodigoOrigem->value(), vSQ_Material);
    } catch (const framework::Refusal &recusa) {
        // The product's label layout is inactive: shown, and the origin is to be changed.
        kernel::Messages::show(recusa.message(), recusa.icon(), kernel::MB_Ok, recusa.caption());
        // After a refusal, geraNumero stays unchanged, so the chosen new code survives while the
        // origin is corrected.
        edt_CodigoOrigem->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The window stays open; the next origin exit draws a fresh code even though the box is not 0.
    geraNumero = true;
    kernel::Messages::show(r.mensagem, kernel::MsgIcon::Information, kernel::MB_Ok,
                           QStringLiteral(".:: Informação ::."));
}

bool TF_Copiar_Materiais::eventFilter(QObject *watched, QEvent *event) {
    // Every event in the application passes here; only the two numbers get special handling, and
    // everything is forwarded below.
    if (watched == edt_CodigoOrigem || watched == edt_NovoCodigo) {
        auto *edit = static_cast<QSpinBox *>(watched);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepting the override delivers Enter as a key press to the box, so no shortcut such
            // as a default button takes it first.
            if (isEnter(static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            // Alt+Enter falls through to the normal handling.
            if (isEnter(k) && !(k->modifiers() & Qt::AltModifier)) {
                // Enter moves on to the next control, which runs the number's exit (below).
                (edit == edt_CodigoOrigem ? static_cast<QWidget *>(edt_NovoCodigo)
                                          : static_cast<QWidget *>(edt_CodigoOrigem))
                    ->setFocus(Qt::TabFocusReason);
                return true;
            }
            // F3 opens the lookup only from the origin and only without modifiers.
            if (edit == edt_CodigoOrigem && k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
                b_CodigoOrigem->click();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // Leaving the number for another control runs its exit; the window losing the focus to
            // a message box or another window does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                kernel::guarded([this, edit] {
                    if (edit == edt_CodigoOrigem)
                        edt_CodigoOrigemExit();
                    else
                        edt_NovoCodigoExit();
                });
            break;
        }
        default:
            break;
        }
    }
    // Events are passed on even after handling, except where true was returned above.
    return TFilter::eventFilter(watched, event);
}

void instalaCopiaMaterial() {
    // Each "Copiar" builds a new window on the list for the given kind. The window blocks in
    // execModal and is destroyed when the lambda returns.
    TF_Material::setCopyWindow([](TF_Material &list, const QString &kind) {
        // Lives while it is open; closing it frees it.
        const std::unique_ptr<TF_Copiar_Materiais> window = std::make_unique<TF_Copiar_Materiais>(&list, kind);
        kernel::execModal(window.get());
    });
}

} // namespace materials
