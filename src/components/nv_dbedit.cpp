/*
 * Binds a line edit to one field of a client dataset. An ObservacaoDataset subscription refreshes
 * the text on every dataset change, unless the user has typed something not yet written. Typing
 * sets modificado_ and puts a browsed row into editing. Leaving the box runs aoSair first, then
 * atualizarCampo, which converts the text to the field's type and stores it. escrevendo_ is raised
 * around each dataset call the box makes itself, so the notification it triggers cannot overwrite
 * the text. TnvDBEdit adds key filtering for numbers and CPF/CNPJ checks on exit.
 */
#include "components/nv_dbedit.h"

#include "components/modelo_resultado.h"
#include "session/clientdataset.h"
#include "session/erros.h"
#include "text/datas.h"
#include "text/dialogs.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

namespace cobranca {

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
    // textEdited fires only for user input, not for setText, so modificado_ marks exactly what was
    // typed; mostrarCampo clears it again.
    connect(this, &QLineEdit::textEdited, this, [this] {
        modificado_ = true;
        // Typing into a browsed row starts editing it, as a data-bound box does.
        if (ds() && ds()->ativo() && ds()->estado() == ClientDataset::Estado::Navegacao &&
            ds()->linhaAtual() >= 0) {
            // Raised so the change notification from edit() does not redisplay the field over the
            // text just typed.
            escrevendo_ = true;
            ds()->edit();
            escrevendo_ = false;
        }
    });
}

void TDBEdit::setDataSource(ClientDataset* ds, const QString& campo) {
    campo_ = campo;
    // Rebinding drops the previous subscription, since ligar calls soltar first. The callback
    // ignores the change kind and row, and refreshes only when the box holds no unwritten typing
    // and is not writing itself.
    fonte_.ligar(ds, [this](ClientDataset::Mudanca, int) {
        if (!escrevendo_ && !modificado_) mostrarCampo();
    });
    mostrarCampo();
}

void TDBEdit::mostrarCampo() {
    modificado_ = false;
    // The text is emptied when there is no dataset, the dataset is closed, the field is unknown,
    // or the dataset is browsing with no current row. While inserting, the field is read even with
    // row < 0.
    if (!ds() || !ds()->ativo() || ds()->indiceCampo(campo_) < 0 ||
        (ds()->linhaAtual() < 0 && ds()->estado() == ClientDataset::Estado::Navegacao)) {
        setText({});
        return;
    }
    // A text shows as stored, even one that reads like a date: the box writes back what it shows.
    const QVariant v = ds()->campo(campo_);
    // Other types are formatted by ModeloResultado::exibir; valorDoTexto below reads that text
    // back.
    setText(v.typeId() == QMetaType::QString ? v.toString() : ModeloResultado::exibir(v));
}

namespace {
// The text as a value of the field's type, read the way the box shows it.
QVariant valorDoTexto(const QString& t, TipoCampo tipo) {
    // Blank text clears a non-text field to a null QVariant. A text field keeps its spaces as
    // typed.
    if (t.trimmed().isEmpty() && tipo != TipoCampo::Texto) return {};
    bool ok = false;
    switch (tipo) {
    case TipoCampo::Numero:
    case TipoCampo::Inteiro: {
        // Numbers are read in Brazilian format whatever the system locale, so "1.234,5" gives
        // 1234.5. Integer fields also receive a double. Unreadable text goes on as the raw string,
        // and setCampo decides what to do with it.
        const double d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t.trimmed(), &ok);
        return ok ? QVariant(d) : QVariant(t);
    }
    case TipoCampo::Data: {
        const QDate d = lerDataCurta(t);
        // An invalid date likewise goes on as the raw text.
        return d.isValid() ? QVariant(d) : QVariant(t);
    }
    default:
        return t;
    }
}
} // namespace

void TDBEdit::atualizarCampo() {
    // With nothing typed since the last display there is nothing to write, so leaving an untouched
    // box never puts the row into editing.
    if (!modificado_ || !ds() || !ds()->ativo()) return;
    escrevendo_ = true;
    // If edit or setCampo throws, escrevendo_ is reset but modificado_ stays true. The typed text
    // survives, and the next exit tries again.
    try {
        if (ds()->estado() == ClientDataset::Estado::Navegacao) ds()->edit();
        ds()->setCampo(campo_, valorDoTexto(text(), ds()->tipoCampo(ds()->indiceCampo(campo_))));
    } catch (...) {
        escrevendo_ = false;
        throw;
    }
    escrevendo_ = false;
    modificado_ = false;
}

void TDBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Losing focus to a popup or to another window is not leaving the box, so no check or write
    // happens.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
    aoSair();
    try {
        atualizarCampo();
    } catch (const Erro& ex) {
        dialogs().mensagem(ex.mensagem(), erro);
        QTimer::singleShot(0, this, [this] {
            setFocus();
            selectAll();
        });
    }
}

namespace {

// Collects the digits of s into digitos and returns false at the first character that is neither a
// digit nor one of outros. For example, "12.345" with "." gives "12345".
bool soPermitidos(const QString& s, const char* outros, QString& digitos) {
    const QString extra = QString::fromLatin1(outros);
    for (QChar c : s) {
        if (c >= '0' && c <= '9')
            digitos += c;
        else if (!extra.contains(c))
            return false;
    }
    return true;
}

// Sum of digit times weight over the weights given, then the remainder by 11 and by 10.
int verificador(const QString& d, std::initializer_list<int> pesos) {
    int soma = 0, i = 0;
    // Reads one digit per weight, starting at position 0, so d must hold at least that many
    // digits. For example, weights {1,2} on "37" give 3+14=17, then 17%11=6 and 6%10=6.
    for (int p : pesos) soma += (d[i++].unicode() - '0') * p;
    return soma % 11 % 10;
}

} // namespace

bool Tmorvique::ValidaCNPJ(const QString& s) {
    QString d;
    if (!soPermitidos(s, " -./", d)) return false;
    // Only punctuation, or nothing at all, means no document was typed, and that counts as valid.
    if (d.isEmpty()) return true;
    if (d.size() != 14) return false;
    // The first 12 digits, weighted 6..9 and then 2..9, must produce digit 12 (0-based). The
    // second check also takes in digit 12 and must produce digit 13.
    if (verificador(d, {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9}) != d[12].unicode() - '0') return false;
    return verificador(d, {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9}) == d[13].unicode() - '0';
}

bool Tmorvique::ValidaCPF(const QString& s) {
    QString d;
    if (!soPermitidos(s, " -.", d)) return false;
    if (d.isEmpty()) return true;
    if (d.size() != 11) return false;
    // The first nine digits, weighted 1..9, must produce digit 9 (0-based).
    const int primeiro = verificador(d, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    if (primeiro != d[9].unicode() - '0') return false;
    // digit i times (i − 1) for i = 2..9, plus 9 times the first check digit
    const int segundo = verificador(d.mid(1, 8) + QString::number(primeiro), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    return segundo == d[10].unicode() - '0';
}

void TnvDBEdit::aoSair() {
    struct Regra {
        TTipo tipo;
        bool (*valida)(const QString&);
        const char* mensagem;
    };
    static const Regra regras[] = {
        {TTipo::Cnpj, &Tmorvique::ValidaCNPJ, "O CNPJ Informado é Inválido !"},
        {TTipo::Cpf, &Tmorvique::ValidaCPF, "O CPF Informado é Inválido !"},
    };
    // Nothing is checked unless Validate is set. Types selects at most one rule; Normal selects
    // none.
    if (!MorviqueOptions.Validate) return;
    for (const Regra& r : regras) {
        if (r.tipo != MorviqueOptions.Types || r.valida(text())) continue;
        dialogs().mensagem(QString::fromUtf8(r.mensagem), alerta);
        // The text is selected so retyping replaces it. The invalid text is still written to the
        // field by atualizarCampo, which runs right after aoSair.
        selectAll();
        // The focus is on its way elsewhere: take it back once that is over.
        QTimer::singleShot(0, this, [this] {
            setFocus();
            selectAll();
        });
    }
}

void TnvDBEdit::keyPressEvent(QKeyEvent* e) {
    // Without Number, or for the copy shortcut, the key goes to the plain line edit unchanged.
    if (!MorviqueOptions.Number || e->matches(QKeySequence::Copy)) {
        TDBEdit::keyPressEvent(e);
        return;
    }
    const int k = e->key();
    // Backspace, Return and Enter keep their normal editing and finishing behaviour.
    if (k == Qt::Key_Backspace || k == Qt::Key_Return || k == Qt::Key_Enter) {
        TDBEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    // Keys that type nothing (arrows, Home, Delete …) keep their meaning; pasting would bring anything.
    if (t.isEmpty() ||
        (!t.front().isPrint() && !e->matches(QKeySequence::Paste) && !e->matches(QKeySequence::Cut))) {
        // Control chords with non-printing text are swallowed. Paste and cut fall through to the
        // checks below and are dropped there, being neither digit nor separator.
        if (t.isEmpty()) TDBEdit::keyPressEvent(e);
        return;
    }
    QChar c = t.front();
    // Only ASCII digits are typed; digits of other scripts, like every other printable character
    // except comma and period, are dropped.
    if (c.isDigit() && c.unicode() < 128) {
        TDBEdit::keyPressEvent(e);
        return;
    }
    if (c == ',' || c == '.') {
        // Either comma or period types the system locale's decimal point. A second separator is
        // refused unless the selection about to be replaced holds the existing one. For example,
        // with a comma locale, typing "." after "12" gives "12,".
        const QString sep = QLocale().decimalPoint();
        if (text().contains(sep) && !(hasSelectedText() && selectedText().contains(sep))) return;
        QKeyEvent trocado(e->type(), k, e->modifiers(), sep);
        TDBEdit::keyPressEvent(&trocado);
        return;
    }
}

} // namespace cobranca
