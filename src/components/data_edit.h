#pragma once
// Date boxes that take a date typed over their whole selected text, as a clerk types it ("10012027" or
// "10/01/2027"): Qt's own box would refuse the first digit and keep the old date unseen.
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace cobranca {

// The date a clerk typed (day, month, four-digit year, separators optional); invalid when the text is
// no complete date. A two-digit year is not taken: it is the beginning of a four-digit one.
QDate dataDigitada(const QString& texto);

template <class Caixa> class DataDigitavel : public Caixa {
public:
    using Caixa::Caixa;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text();
        const bool tecla = t.size() == 1 && (t.front().isDigit() || t.front() == u'/');
        QLineEdit* l = this->lineEdit();
        // Qt edits a date section by section and refuses a key typed over the whole text: that text is
        // taken here as a clerk types it, and becomes the date once it is complete.
        if (!digitando_ && tecla && !l->text().isEmpty() && l->selectedText() == l->text()) {
            digitando_ = true;
            digitado_.clear();
        }
        if (!digitando_) {
            Caixa::keyPressEvent(e);
            return;
        }
        if (tecla) {
            digitado_ += t;
        } else if (e->key() == Qt::Key_Backspace) {
            digitado_.chop(1);
        } else {
            // Any other key ends the typing; an incomplete date gives the box its date back.
            digitando_ = false;
            Caixa::keyPressEvent(e);
            return;
        }
        e->accept();
        const QDate d = dataDigitada(digitado_);
        if (d.isValid()) {
            digitando_ = false;
            this->setDateTime(QDateTime(d, this->time()));
            return;
        }
        l->setText(digitado_);
    }
    void focusOutEvent(QFocusEvent* e) override {
        digitando_ = false;
        Caixa::focusOutEvent(e);
    }

private:
    bool digitando_ = false;
    QString digitado_;
};

using TDataEdit = DataDigitavel<QDateEdit>;
using TDataHoraEdit = DataDigitavel<QDateTimeEdit>;

} // namespace cobranca
