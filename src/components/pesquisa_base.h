#pragma once
// What both search dialogs share: the search bar (field, operator, text, case), the tool bar, the grid
// and its menus, the query text, and the Open sequence.
#include "components/texto_pesquisa.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QWidget;

namespace cobranca {

class Conexao;
class ModeloResultado;

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class PesquisaBase : public QDialog {
    Q_OBJECT
public:
    explicit PesquisaBase(QWidget* parent = nullptr);
    ~PesquisaBase() override;

    // Where the statements run; the library's connection unless set.
    void setConexao(Conexao* c) { conexao_ = c; }
    Conexao& conexao() const;

    // Controls, under the names the windows know them by.
    QComboBox* ComboBox1 = nullptr; // fields
    QComboBox* ComboBox2 = nullptr; // operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* rbMaiusculas = nullptr;
    QRadioButton* rbMinusculas = nullptr;
    QRadioButton* rbIdentico = nullptr;
    QAction* acOK = nullptr;
    QAction* acCancela = nullptr;
    QAction* acLocalizar = nullptr;
    QAction* acTabela = nullptr;
    QTableView* grid = nullptr;
    QMenu* menuGrid = nullptr;
    QMenu* menuTexto = nullptr;
    QWidget* barraPesquisa = nullptr;

    ModeloResultado& modelo() const { return *modelo_; }
    const TextoPesquisa& textoConsulta() const { return texto_; }
    pgStyle estilo() const { return estilo_; }
    Caixa caixa() const;
    Operador operador() const;

    // The search (the "&Localizar" action). Failures are shown in an error box; the dialog stays.
    void Localizar();
    // Accepting or cancelling as the buttons do.
    void aceitar();
    void cancelar();

    // The end of Open: the result column of the current row when accepted, null otherwise. The variants
    // split Open into preparar, the modal show and this, so a test can act on the dialog in between.
    virtual QVariant concluir(bool aceito);

protected:
    // The search proper; a failure propagates.
    virtual void pesquisar() = 0;
    // The row and column that the result is read from.
    virtual QVariant valorResultado() const;
    virtual int linhaAtual() const;
    // Fills the field list and search bar from `campos` (style, defaults and the ROWID rule).
    void prepararBarra(const QStringList& campos, int defaultField, int defaultOperator, pgStyle estilo);
    // Runs the query text on the connection.
    void abrirTexto(const QVariantMap& parametros, int pacote = 0);
    void irParaPrimeira();
    // Each column as wide as its longest value (at most 400 pixels).
    void ajustarColunas();
    void showEvent(QShowEvent* e) override;
    // Runs `f` under the hourglass, restored also on failure; a failure is shown in an error box and goes
    // no further (the dialog's own actions run from the event loop).
    void comAmpulheta(const std::function<void()>& f);

    TextoPesquisa texto_;
    ModeloResultado* modelo_ = nullptr;
    pgStyle estilo_ = pgSingle;
    int resultField_ = 1;
    QVariantMap parametrosFiltro_;

private:
    void atualizarLocalizar();
    Conexao* conexao_ = nullptr;
    QToolBar* barra_ = nullptr;
};

} // namespace cobranca
