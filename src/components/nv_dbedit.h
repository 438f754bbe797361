#pragma once
// TDBEdit, an edit box bound to a field of a client dataset, and TnvDBEdit, the one that can take only
// numbers and check a CPF or CNPJ when it is left.
#include "components/observacao_dataset.h"

#include <QLineEdit>
#include <QPointer>

namespace cobranca {

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void setDataSource(ClientDataset* ds, const QString& campo);
    ClientDataset* DataSet() const { return fonte_.dataset(); }
    const QString& DataField() const { return campo_; }

    // The normal exit: a typed text goes to the field (the dataset edits when it was browsing).
    void atualizarCampo();
    // The field's value shown again (what typing changed is dropped).
    void mostrarCampo();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    // Runs when the box is left, before the normal exit.
    virtual void aoSair() {}

private:
    ClientDataset* ds() const { return fonte_.dataset(); }
    ObservacaoDataset fonte_;
    QString campo_;
    bool modificado_ = false;
    bool escrevendo_ = false;
};

enum class TTipo { Normal, Cpf, Cnpj };

// The options of a TnvDBEdit (MorviqueOptions) and the two document checks.
class Tmorvique {
public:
    TTipo Types = TTipo::Normal;
    bool Validate = false;
    bool Number = false;

    // Punctuation allowed, digits checked; no digit at all is valid.
    static bool ValidaCNPJ(const QString& s);
    static bool ValidaCPF(const QString& s);
};

class TnvDBEdit : public TDBEdit {
    Q_OBJECT
public:
    using TDBEdit::TDBEdit;
    Tmorvique MorviqueOptions;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void aoSair() override;
};

} // namespace cobranca
