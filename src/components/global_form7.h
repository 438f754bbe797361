#pragma once
// TCF_Global_Form7: the root of the return windows. A white tool-bar frame across the top, Enter as Tab
// (with the data-grid rule), and the provider flags that decide which fields a dataset writes back.
#include <QDialog>
#include <QFlags>
#include <QHash>
#include <QTableView>
#include <map>

class QAbstractButton;
class QAction;
class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace cobranca {

class ClientDataset;

// The standard data grid: Enter moves its selected column to the right (from the last back to the
// first). Any other grid is an advanced grid, where Enter moves to the next control.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

// A filter panel: a locate button and a clear-filter button the window's menu can take over.
class TFiltroPainel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QAbstractButton* botaoLocalizar = nullptr;
    QAbstractButton* botaoLimparFiltro = nullptr;
};

enum TProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };
Q_DECLARE_FLAGS(TProviderFlags, TProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProviderFlags)

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* Template_Separator1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;

    // The area under the tool bar where a derived window lays out its controls.
    QWidget* areaCliente() const { return cliente_; }
    QVBoxLayout* layoutCliente() const;

    // A flat 65 × 26 tool-bar button, bold navy caption under its glyph, with a hint; placed at the end
    // of the tool bar or before `antesDe`.
    QToolButton* adicionarBotao(const QString& nome, const QString& caption, const QString& hint,
                                const QIcon& glifo, QWidget* antesDe = nullptr);
    // A divider of the tool bar.
    QWidget* adicionarDivisor(const QString& nome, QWidget* antesDe = nullptr);

    // The focused box's text goes to its field (its exit runs) before an action of the window. Every
    // button of the window calls it when pressed, tool-bar buttons and shortcuts included.
    void confirmarEdicao();

    // Enter as Tab; see the rule at TDBGrid. Returns true when the key was swallowed.
    bool FormKeyPress(QWidget* foco, int tecla);

    // Each named field's flags become exactly `flags` (written back only with pfInUpdate; a key with
    // pfInKey). An unknown name fails with the dataset's error; the fields before it keep their change.
    void SetFlagField(ClientDataset& ds, const QStringList& campos, TProviderFlags flags);
    // Fields named exactly (case included) as one of `chaves` become the keys (update, where, key);
    // every other field loses pfInWhere and keeps its other flags.
    void SetFlagKey(ClientDataset& ds, const QStringList& chaves);
    TProviderFlags ProviderFlags(const ClientDataset& ds, const QString& campo) const;

    // The show handler (derived windows that supply theirs call the base first). Failures propagate;
    // when the window system shows the window they end in an error box.
    virtual void FormShow() {}

protected:
    // LocalizaFiltro: the first filter panel of the window, in creation order, lends its locate and
    // clear-filter buttons to the two menu items, which show; without one they stay hidden.
    void ligarFiltro(QAction* localizar, QAction* limparFiltro);
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void aplicarChaves(ClientDataset& ds);
    QHash<QString, TProviderFlags>& flagsDe(const ClientDataset& ds);

private:
    QWidget* cliente_ = nullptr;
    QHBoxLayout* barra_ = nullptr;
    std::map<const ClientDataset*, QHash<QString, TProviderFlags>> flags_;
};

} // namespace cobranca
