/*
 * A QLineEdit for numbers that passes every typed character through digitar, so the text stays a
 * sign, digits and at most one decimal separator with no more than Decimals digits after it. While
 * focused it shows its raw text; gaining the focus rewrites that text from Value() with fixed
 * decimals and selects it all. Without the focus, paintEvent draws textoExibido, with group
 * separators, in place of the line edit's own text. Leaving the box checks MinValue and MaxValue:
 * in range emits saiu, out of range calls OnOutOfRange or beeps, then takes the focus back once
 * the focus change is over.
 */
#include "components/num_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace cobranca {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    // Writes the zero value with the default two decimals into the empty box.
    QLineEdit::setAlignment(alinhamento_ | Qt::AlignVCenter);
    textoDoValor();
}

QChar TNumEdit::separadorDecimal() const {
    const QString s = QLocale().decimalPoint();
    // An empty decimal point falls back to a comma.
    return s.isEmpty() ? QChar(',') : s.front();
}

void TNumEdit::setDecimals(int d) {
    // The text is rewritten at the new precision: "1,5" with 3 decimals becomes "1,500".
    decimals_ = qBound(0, d, 255);
    textoDoValor();
}

void TNumEdit::setShowSeparator(bool s) {
    showSeparator_ = s;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment a) {
    alinhamento_ = a & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(alinhamento_ | Qt::AlignVCenter);
    update();
}

// With a comma separator, "-1.234,5" collects "0", 1, 2, 3, 4 (the dot is skipped), "." and 5,
// giving "01234.5", so 1234.5, negated to -1234.5. The leading "0" lets "" or "," read as 0. Only
// a leading "-" negates, and zero never becomes negative.
double TNumEdit::Value() const {
    const QString t = text();
    const QChar sep = separadorDecimal();
    QString numero = QStringLiteral("0");
    bool temSeparador = false;
    for (QChar c : t) {
        if (c.isDigit()) {
            numero += QChar('0' + c.digitValue());
        } else if (c == sep && !temSeparador) {
            numero += '.';
            temSeparador = true;
        }
    }
    double v = numero.toDouble();
    if (v != 0 && t.startsWith('-')) v = -v;
    return v;
}

void TNumEdit::setValue(double v) {
    // QString::number writes a dot and no group separators; swapping in the locale's separator
    // leaves text that Value reads back.
    setText(QString::number(v, 'f', decimals_).replace('.', separadorDecimal()));
    update();
}

void TNumEdit::textoDoValor() {
    setValue(Value());
}

bool TNumEdit::dentroDaFaixa() const {
    // With both limits 0 there is no check, so a range of exactly [0, 0] cannot be asked for.
    if (MinValue == 0 && MaxValue == 0) return true;
    const double v = Value();
    return v >= MinValue && v <= MaxValue;
}

QString TNumEdit::textoExibido() const {
    QLocale local;
    if (!showSeparator_) local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(Value(), 'f', decimals_);
}

void TNumEdit::bipar() {
    ++bipes_;
    QApplication::beep();
}

bool TNumEdit::tudoSelecionado() const {
    return hasSelectedText() && selectedText().size() == text().size();
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
    // Clipboard keys bypass digitar, so pasted text is not filtered; Value ignores the characters
    // it cannot read.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const bool retrocesso = e->key() == Qt::Key_Backspace;
    const QString t = e->text();
    // Navigation, Enter and the other keys that type nothing keep their usual meaning.
    if (!retrocesso && (t.isEmpty() || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
                        e->key() == Qt::Key_Tab || e->key() == Qt::Key_Escape)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (retrocesso) {
        // At the very start of a negative number nothing may be typed but the sign.
        if (text().startsWith('-') && cursorPosition() == 0 && !hasSelectedText()) {
            bipar();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Only the first character of the key's text is used.
    digitar(t.front());
    e->accept();
}

void TNumEdit::digitar(QChar c) {
    const QChar sep = separadorDecimal();
    // Either key means the decimal separator, so a group separator can never be typed.
    if (c == ',' || c == '.') c = sep;
    if (!c.isDigit() && c != '-' && c != sep) {
        bipar();
        return;
    }
    QString t = text();
    int pos = cursorPosition();
    if (t.startsWith('-') && pos == 0 && !hasSelectedText() && c != '-') {
        bipar();
        return;
    }
    if (c == sep && decimals_ == 0) {
        bipar();
        return;
    }
    // With everything selected the character replaces it all, so typing 5 right after focusing
    // gives "5".
    if (tudoSelecionado()) {
        insert(QString(c));
        return;
    }
    // "-" toggles the sign and keeps the cursor on the same digit; on zero it does nothing.
    if (c == '-') {
        const double v = Value();
        if (v > 0) {
            setText('-' + t);
            setCursorPosition(pos + 1);
        } else if (v < 0) {
            setText(t.mid(1));
            setCursorPosition(qMax(0, pos - 1));
        }
        return;
    }
    const qsizetype posSep = t.indexOf(sep);
    // With a separator already present, typing it again only jumps past it. Otherwise the text is
    // cut to pos plus Decimals first: "12345" with the cursor after "12" and two decimals becomes
    // "1234", then "12,34".
    if (c == sep) {
        if (posSep >= 0) {
            setCursorPosition(int(posSep) + 1);
            return;
        }
        if (hasSelectedText()) {
            pos = selectionStart();
            t.remove(pos, selectedText().size());
        }
        t = t.left(pos + decimals_);
        t.insert(pos, sep);
        setText(t);
        setCursorPosition(pos + 1);
        return;
    }
    // A digit.
    if (posSep >= 0 && pos > posSep && !hasSelectedText() && t.size() - posSep - 1 >= decimals_) {
        if (pos >= t.size()) {
            bipar();
            return;
        }
        t.chop(1);
        t.insert(pos, c);
        setText(t);
        setCursorPosition(pos + 1);
        return;
    }
    insert(QString(c));
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Focus returned after an out-of-range exit only reselects; the text is not rewritten from
    // Value.
    if (devolvendoFoco_) {
        devolvendoFoco_ = false;
        selectAll();
        return;
    }
    textoDoValor();
    selectAll();
    // A mouse click would place the cursor and drop the selection; mousePressEvent selects all
    // once more.
    selecionarNoClique_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (selecionarNoClique_) {
        selecionarNoClique_ = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    selecionarNoClique_ = false;
    // A pop-up menu or another application taking the focus is not leaving the box.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
    if (dentroDaFaixa()) {
        update();
        emit saiu();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        bipar();
    // The focus is already on its way elsewhere; take it back once that change is over.
    devolvendoFoco_ = true;
    // Runs after the current focus change ends; devolvendoFoco_ tells focusInEvent that this is
    // the return.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void TNumEdit::paintEvent(QPaintEvent* e) {
    // With the focus, the line edit paints its raw text and cursor; otherwise the frame is drawn
    // and the formatted text over it.
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    // Two pixels of inset on each side, one more on the right for right-aligned text.
    r = r.marginsRemoved(m).adjusted(2, 0, -2, 0);
    if (alinhamento_ & Qt::AlignRight) r.adjust(0, 0, -1, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    if (!isEnabled()) p.setPen(Qt::gray);
    p.drawText(r, int(alinhamento_ | Qt::AlignVCenter), textoExibido());
}

} // namespace cobranca
