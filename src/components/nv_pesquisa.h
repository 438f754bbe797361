#pragma once
// TnvPesquisa: a lookup button tied to an edit box and a label. A click opens the lookup dialog over the
// configured statement and brings back a code and its description; a code typed in the box is checked
// against the database when the box is left.
#include "components/texto_pesquisa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <functional>

namespace cobranca {

class Conexao;
class TF_PesquisaGlobal_nv;

// The dialog's first operator, in the order of its list.
enum class TOperador {
    Iniciado,
    Finalizado,
    Contendo,
    Igual,
    Menor,
    MenorIgual,
    Maior,
    MaiorIgual,
    Diferente
};

struct TParam {
    QString nome;
    QVariant valor; // bound with its own type
};

// The options of a TnvPesquisa (MorviqueOptions).
class TMorvique {
public:
    // The statement listed; ":NOME" marks a parameter. Assigning it rebuilds Params, one item per
    // occurrence (a name ends at a line break, a space, ")" or ",").
    void setSQL(const QString& sql);
    const QString& SQL() const { return sql_; }
    QList<TParam> Params;
    TParam* ParamByName(const QString& nome); // the first item of that name (any case), or null

    Conexao* Connection = nullptr; // the library's connection when null
    int Result = 0;                // 1-based column of the code
    int ResultDesc = 0;            // 1-based column of the description
    QPointer<QLineEdit> Return;    // receives the code (a TDBEdit writes its field)
    QPointer<QLabel> Description;  // shows the description
    QString MsgNotFound = QStringLiteral("...Não Encontrado");
    int PacketRecords = -1;
    int Default = 1;
    TOperador Operator = TOperador::Contendo;
    int Width = 468;

    // The statement with each item of Params taking the first remaining occurrence of its name (any
    // case) as a bound parameter of its own; what the value is never becomes part of the text. An
    // occurrence that no item took stays a parameter without value, which the statement refuses.
    struct Comando {
        QString sql;
        QVariantMap valores;
    };
    Comando substituir() const;

    // Kept while running: the last code chosen in the dialog and where the next description comes from.
    QVariant ultimoValor;
    bool proximaLocal = false;

private:
    QString sql_;
};

class TnvPesquisa : public QToolButton {
    Q_OBJECT
public:
    explicit TnvPesquisa(QWidget* parent = nullptr);
    ~TnvPesquisa() override;

    TMorvique MorviqueOptions;
    // Raised before every statement so the form can fill Params.
    std::function<void(TnvPesquisa* sender)> OnParam;

    // Ties the button to its edit box (exit check, F3) and label.
    void setReturn(QLineEdit* e);
    void setDescription(QLabel* l) { MorviqueOptions.Description = l; }

    // The lookup: the dialog, the code into Return, the description into Description.
    void Click();
    // The dialog of the last click (owned by the button).
    TF_PesquisaGlobal_nv* dialogo() const;

    // Design aid: runs the statement once and says so.
    void setActive(bool ativo);
    bool Active() const { return false; }

    // The description of the code typed in Return, from the database; false when not found (the box is
    // told so and takes the focus back).
    bool buscarDescricao();

signals:
    // The button's own click event, after the lookup.
    void clicado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<TF_PesquisaGlobal_nv> dialogo_;
};

} // namespace cobranca
