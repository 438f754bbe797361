#pragma once
// TNumEdit: a numeric edit box with a fixed number of decimals, thousands separators while not focused,
// sign toggling with "-" and an optional range checked when the box is left.
#include <QLineEdit>
#include <functional>

namespace cobranca {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    int Decimals() const { return decimals_; }
    void setDecimals(int d);
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool s);
    Qt::Alignment Alignment() const { return alinhamento_; }
    void setAlignment(Qt::Alignment a);

    // Digits and the first decimal separator of the text, after a leading "0"; negative when the text
    // begins with "-". Thousands separators and other characters are ignored.
    double Value() const;
    void setValue(double v);

    // Both 0: no range.
    double MinValue = 0;
    double MaxValue = 0;
    bool dentroDaFaixa() const;

    // Raised instead of a beep when the box is left out of range; the focus stays in the box.
    std::function<void(TNumEdit* sender)> OnOutOfRange;

    // What the box paints while it has no focus ("1.234,50").
    QString textoExibido() const;

    // The separators are the process locale's (the installations use a comma and a dot).
    QChar separadorDecimal() const;

    // Beeps so far (tests read it; a beep is the only answer to a refused key).
    int bipes() const { return bipes_; }

signals:
    // The box was left with its value in range (the control's normal exit).
    void saiu();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void bipar();
    void textoDoValor();
    bool tudoSelecionado() const;
    // One typed character through the key rules; false when it was refused.
    void digitar(QChar c);

    int decimals_ = 2;
    bool showSeparator_ = true;
    Qt::Alignment alinhamento_ = Qt::AlignRight;
    bool selecionarNoClique_ = false;
    bool devolvendoFoco_ = false;
    int bipes_ = 0;
};

} // namespace cobranca
