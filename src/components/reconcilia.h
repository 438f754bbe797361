#pragma once
// The reconcile-error dialog: when the database refuses a row a client dataset writes, the person sees
// the error and the row's fields and picks what happens to that row.
#include <QDialog>
#include <QList>
#include <QVariant>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace cobranca {

class ClientDataset;

enum class TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
enum class TUpdateKind { ukModify, ukInsert, ukDelete };

struct CampoReconciliacao {
    QString nome;
    QVariant modificado;  // what the window tried to write (a corrected value after raCorrect)
    QVariant conflitante; // what the database holds now (null when the row is gone)
    QVariant original;    // what the row held before the change
    bool alterado = false;
    bool conflito = false;
};

struct ErroReconciliacao {
    TUpdateKind tipo = TUpdateKind::ukModify;
    QString mensagem;
    QList<CampoReconciliacao> campos;
    bool temConflito() const;
};

class TReconcileErrorForm : public QDialog {
    Q_OBJECT
public:
    explicit TReconcileErrorForm(ErroReconciliacao& erro, QWidget* parent = nullptr);

    // The chosen action once the dialog closed: the selected one on OK, raAbort otherwise.
    TReconcileAction acao() const { return acao_; }
    static QString nomeAcao(TReconcileAction a);
    static QString nomeTipo(TUpdateKind t);

    QLabel* UpdateType = nullptr;
    QLabel* ErrorMsg = nullptr;
    QList<QRadioButton*> acoes; // in the order offered
    QTableWidget* grade = nullptr;
    QCheckBox* ConflictsOnly = nullptr;
    QCheckBox* ChangedOnly = nullptr;

private:
    void preencher();
    ErroReconciliacao& erro_;
    TReconcileAction acao_ = TReconcileAction::raAbort;
};

// Posts `ds` (nothing unless it is editing or inserting) or deletes its current row; when the database
// refuses, the reconcile dialog decides: skip and cancel leave the row as the database has it, correct
// retries with the values corrected in the dialog, refresh re-reads the rows, merge re-reads them and
// applies the changes again, abort (the dialog dismissed) cancels silently.
void PostComReconciliacao(ClientDataset& ds, QWidget* parent = nullptr);
void ExcluiComReconciliacao(ClientDataset& ds, QWidget* parent = nullptr);

// The question itself: the dialog unless replaced (tests); returns the action, may correct values.
using PerguntaReconciliacao = std::function<TReconcileAction(ErroReconciliacao&, QWidget* parent)>;
PerguntaReconciliacao definirPerguntaReconciliacao(PerguntaReconciliacao p);
TReconcileAction HandleReconcileError(ErroReconciliacao& erro, QWidget* parent = nullptr);

} // namespace cobranca
