/*
 * Builds the base window: a white tool-bar strip over a client area that derived windows fill,
 * with buttons and dividers inserted before the bar's trailing stretch. An application-wide event
 * filter turns Enter into a focus move, except in a TDBGrid, where it steps the current column. On
 * each show the program requests, every button then in the window is wired to commit the focused
 * edit, the window is centred and FormShow runs with its failures shown as messages. Provider
 * flags live in flags_, one name-to-flags table per dataset address, filled lazily by flagsDe; the
 * setters push writability and the key list into the dataset.
 */
#include "components/global_form7.h"

#include "components/edicao_em_foco.h"

#include "session/clientdataset.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

namespace {
// Negative sizes leave that dimension to the layout, so (-1, 37) fixes only the height. The white
// comes from the palette, which shows only because background auto-fill is on.
QWidget* faixaBranca(QWidget* pai, const QString& nome, int largura, int altura) {
    auto* w = new QWidget(pai);
    w->setObjectName(nome);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    if (largura >= 0) w->setFixedWidth(largura);
    if (altura >= 0) w->setFixedHeight(altura);
    return w;
}
} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);

    // The strip's 37 pixels are the 5-pixel top band, the 30-pixel tool bar and the 2-pixel bevel,
    // stacked with no margins or spacing.
    Panel_ToolBar = faixaBranca(this, "Panel_ToolBar", -1, 37);
    Panel_TopToolBar = faixaBranca(Panel_ToolBar, "Panel_TopToolBar", -1, 5);
    ToolBar1 = new QFrame(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(30);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    auto* lp = new QVBoxLayout(Panel_ToolBar);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);
    lp->addWidget(Panel_TopToolBar);
    lp->addWidget(ToolBar1);
    lp->addWidget(Bevel_Panel);

    barra_ = new QHBoxLayout(ToolBar1);
    barra_->setContentsMargins(0, 0, 0, 0);
    barra_->setSpacing(0);
    // The two separators open the bar and the stretch closes it; every later button or divider
    // goes before the stretch, so they pack to the left.
    Template_Separator1 = faixaBranca(ToolBar1, "Template_Separator1", 4, -1);
    Panel_Separator_1 = faixaBranca(ToolBar1, "Panel_Separator_1", 1, -1);
    barra_->addWidget(Template_Separator1);
    barra_->addWidget(Panel_Separator_1);
    barra_->addStretch(1);

    cliente_ = new QWidget(this);
    cliente_->setObjectName("areaCliente");
    auto* lc = new QVBoxLayout(cliente_);
    lc->setContentsMargins(4, 4, 4, 4);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Panel_ToolBar);
    l->addWidget(cliente_, 1);
    resize(615, 335);

    // Key preview: the window sees every key of its controls before they do.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() {
    qApp->removeEventFilter(this);
}

QVBoxLayout* TCF_Global_Form7::layoutCliente() const {
    return static_cast<QVBoxLayout*>(cliente_->layout());
}

QToolButton* TCF_Global_Form7::adicionarBotao(const QString& nome, const QString& caption,
                                              const QString& hint, const QIcon& glifo, QWidget* antesDe) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(nome);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(glifo);
    // Glyph and caption share the 26 pixels, as on the host's tool bars.
    b->setIconSize(QSize(12, 12));
    // A disabled button's caption goes grey and plain, so it does not read as one that can be pressed.
    b->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; color: #000080; }"
                                    "QToolButton:disabled { color: #808080; font-weight: normal; }"));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(65, 26);
    // pressed fires before clicked, so the focused box is committed before the button's own action
    // runs; UniqueConnection keeps the later pass in showEvent from connecting it a second time.
    connect(b, &QAbstractButton::pressed, this, &TCF_Global_Form7::confirmarEdicao, Qt::UniqueConnection);
    QFont f = b->font();
    f.setBold(true);
    f.setPointSize(7);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(p);
    // Before antesDe when it is in the bar; otherwise, including when indexOf returns -1, just
    // before the stretch. With only the two separators and the stretch, count() is 3 and the
    // button goes to index 2.
    const int pos = antesDe ? barra_->indexOf(antesDe) : barra_->count() - 1;
    barra_->insertWidget(pos < 0 ? barra_->count() - 1 : pos, b);
    return b;
}

QWidget* TCF_Global_Form7::adicionarDivisor(const QString& nome, QWidget* antesDe) {
    auto* d = new QFrame(ToolBar1);
    d->setObjectName(nome);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    d->setFixedWidth(8);
    const int pos = antesDe ? barra_->indexOf(antesDe) : barra_->count() - 1;
    barra_->insertWidget(pos < 0 ? barra_->count() - 1 : pos, d);
    return d;
}

void TCF_Global_Form7::confirmarEdicao() {
    confirmarEditorEmFoco(this);
}

bool TCF_Global_Form7::FormKeyPress(QWidget* foco, int tecla) {
    // Keys other than Return and Enter pass on untouched.
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    // A TDBGrid also receives the key (false is returned) after its column has moved.
    if (auto* grade = qobject_cast<TDBGrid*>(foco)) {
        // The selected column moves right, wrapping to the first; the grid still gets the key.
        const QAbstractItemModel* m = grade->model();
        if (m && m->columnCount() > 0) {
            QModelIndex atual = grade->currentIndex();
            const int linha = atual.isValid() ? atual.row() : 0;
            int col = atual.isValid() ? atual.column() : -1;
            // At most one lap over the columns, skipping hidden ones: with 4 columns and column 3
            // current, (3 + 1) % 4 gives 0, or 1 if column 0 is hidden; with no current cell col
            // starts at -1, so row 0 gets its first visible column.
            for (int n = 0; n < m->columnCount(); ++n) {
                col = (col + 1) % m->columnCount();
                if (!grade->isColumnHidden(col)) break;
            }
            if (m->rowCount() > 0) grade->setCurrentIndex(m->index(linha, col));
        }
        return false;
    }
    // Any other control: focus goes to the next child and the key is swallowed.
    focusNextChild();
    return true;
}

bool TCF_Global_Form7::eventFilter(QObject* o, QEvent* e) {
    // The filter sits on the application, so it sees key presses for every widget of every window.
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        // Only this window's own controls; pop-up lists and other windows keep their keys.
        if (w->window() == this && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            QWidget* foco = QApplication::focusWidget();
            // When the focus is outside this window or absent, the receiver itself counts as
            // focused.
            if (!foco || foco->window() != this) foco = w;
            // Each key press reaches the filter once per receiver in the chain; act on the first only.
            if (w == foco) return FormKeyPress(foco, k->key());
        }
    }
    return QDialog::eventFilter(o, e);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* e) {
    // Esc does not close these windows, nor does Enter press a default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Ignored rather than handled, so QDialog's own Esc and default-button handling never
        // runs.
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TCF_Global_Form7::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the program requests run this block.
    if (!e->spontaneous()) {
        // Buttons a derived window placed itself commit the focused box as the tool bar's do.
        for (QAbstractButton* b : findChildren<QAbstractButton*>())
            if (b->window() == this)
                connect(b, &QAbstractButton::pressed, this, &TCF_Global_Form7::confirmarEdicao,
                        Qt::UniqueConnection);
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        // Erro shows its message, Abort ends quietly and any other std::exception shows its what()
        // text; other exception types leave the handler.
        try {
            FormShow();
        } catch (const Erro& ex) {
            dialogs().mensagem(ex.mensagem(), erro);
        } catch (const Abort&) {
        } catch (const std::exception& ex) {
            dialogs().mensagem(QString::fromUtf8(ex.what()), erro);
        }
    }
}

void TCF_Global_Form7::ligarFiltro(QAction* localizar, QAction* limparFiltro) {
    TFiltroPainel* painel = nullptr;
    // Only a panel with both buttons set qualifies.
    for (TFiltroPainel* p : findChildren<TFiltroPainel*>())
        if (p->botaoLocalizar && p->botaoLimparFiltro) {
            painel = p;
            break;
        }
    // Dropping this window's earlier connections keeps repeated calls from clicking a button
    // twice.
    localizar->disconnect(this);
    limparFiltro->disconnect(this);
    if (painel) {
        connect(localizar, &QAction::triggered, this, [b = painel->botaoLocalizar] { b->click(); });
        connect(limparFiltro, &QAction::triggered, this, [b = painel->botaoLimparFiltro] { b->click(); });
    }
    localizar->setVisible(painel != nullptr);
    limparFiltro->setVisible(painel != nullptr);
}

// Creates the dataset's table on first use; each field without an entry gets update and where, and
// existing entries keep theirs. References into std::map stay valid as other datasets are added.
QHash<QString, TProviderFlags>& TCF_Global_Form7::flagsDe(const ClientDataset& ds) {
    auto& f = flags_[&ds];
    for (const QString& nome : ds.nomesCampos())
        if (!f.contains(nome)) f.insert(nome, TProviderFlags(pfInUpdate | pfInWhere));
    return f;
}

// Creates nothing: an unrecorded dataset or name falls back to update and where when the dataset
// has the field, and to no flags when it lacks it.
TProviderFlags TCF_Global_Form7::ProviderFlags(const ClientDataset& ds, const QString& campo) const {
    auto it = flags_.find(&ds);
    if (it != flags_.end() && it->second.contains(campo.toUpper())) return it->second.value(campo.toUpper());
    return ds.indiceCampo(campo) >= 0 ? TProviderFlags(pfInUpdate | pfInWhere) : TProviderFlags();
}

// The key list follows the dataset's field order and keeps its update table.
void TCF_Global_Form7::aplicarChaves(ClientDataset& ds) {
    QStringList chaves;
    const auto& f = flagsDe(ds);
    for (const QString& nome : ds.nomesCampos())
        if (f.value(nome).testFlag(pfInKey)) chaves << nome;
    ds.definirTabelaAtualizacao(ds.tabelaAtualizacao(), chaves);
}

void TCF_Global_Form7::SetFlagField(ClientDataset& ds, const QStringList& campos, TProviderFlags flags) {
    auto& f = flagsDe(ds);
    for (const QString& campo : campos) {
        const int i = ds.indiceCampo(campo);
        if (i < 0) throw Erro(QStringLiteral("Campo \"%1\" não encontrado.").arg(campo));
        // The table is keyed by the dataset's own spelling of the field, not the caller's.
        const QString nome = ds.nomeCampo(i);
        const bool eraChave = f.value(nome).testFlag(pfInKey);
        f.insert(nome, flags);
        if (flags.testFlag(pfInUpdate))
            ds.definirGravaveis({nome});
        else
            ds.definirSomenteLeitura({nome});
        // The key list is rebuilt only when this field joined or left the keys, e.g. pfInUpdate |
        // pfInKey given to a field that was not a key.
        if (eraChave != flags.testFlag(pfInKey)) aplicarChaves(ds);
    }
}

void TCF_Global_Form7::SetFlagKey(ClientDataset& ds, const QStringList& chaves) {
    auto& f = flagsDe(ds);
    for (const QString& nome : ds.nomesCampos()) {
        if (chaves.contains(nome)) {
            f.insert(nome, TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
            ds.definirGravaveis({nome});
        } else {
            f[nome] &= ~TProviderFlags(pfInWhere);
        }
    }
    // One rebuild of the dataset's key list after every field is set.
    aplicarChaves(ds);
}

} // namespace cobranca
