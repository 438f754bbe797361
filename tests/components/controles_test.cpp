/*
 * Exercises HabilitaControles and TNumEdit through real widgets. The first test builds a window of
 * mixed children and switches HabilitaControles off, on and off again. It checks that line edits
 * turn read-only but stay enabled, that other input widgets are enabled or disabled, and that
 * plain containers, labels and tables are left alone. The fixture sets the Brazilian Portuguese
 * default locale and shows a window holding the numeric edit and a second line edit, so focus can
 * leave the edit; its tests press keys and click with QTest and count refused keys through
 * bipes().
 */
#include "components/habilita_controles.h"
#include "components/num_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(HabilitaControles, EdicaoSoLeituraEOutrosDesabilitados) {
    QWidget janela;
    auto* edit = new QLineEdit(&janela);
    auto* num = new TNumEdit(&janela);
    auto* botao = new QPushButton("b", &janela);
    auto* rapido = new QToolButton(&janela);
    auto* check = new QCheckBox(&janela);
    auto* opcoes = new QGroupBox(&janela); // a radio group
    auto* opcao = new QRadioButton("a", opcoes);
    auto* painel = new QGroupBox(&janela); // a plain container
    auto* editDentro = new QLineEdit(painel);
    auto* combo = new QComboBox(painel);
    auto* painelInterno = new QWidget(painel);
    auto* botaoFundo = new QPushButton("c", painelInterno);
    auto* data = new QDateEdit(&janela);
    auto* rotulo = new QLabel("r", &janela);
    auto* grade = new QTableView(&janela);

    // Going false, true, false checks both directions and that disabling again after an enable
    // works, not only the first call.
    for (bool habilitado : {false, true, false}) {
        HabilitaControles(&janela, habilitado);
        EXPECT_EQ(edit->isReadOnly(), !habilitado);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(editDentro->isReadOnly(), !habilitado);
        EXPECT_TRUE(editDentro->isEnabled());
        // TNumEdit is disabled like the other inputs instead of being made read-only, which the
        // check below confirms. A group box holding radio buttons is disabled, while painel,
        // holding other controls, is not.
        for (QWidget* w : std::initializer_list<QWidget*>{num, botao, rapido, check, opcoes, opcao, combo,
                                                          botaoFundo, data})
            EXPECT_EQ(w->isEnabled(), habilitado) << w->metaObject()->className();
        EXPECT_FALSE(num->isReadOnly());
        // These stay enabled on every pass; only their children are switched.
        for (QWidget* w : std::initializer_list<QWidget*>{painel, painelInterno, rotulo, grade})
            EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    }
}

namespace {

// The numeric edit in an installation's locale (decimal comma, thousands dot), focused in a shown window.
class NumEditTeste : public ::testing::Test {
protected:
    // The previous default locale is saved before switching, so TearDown can put it back. The
    // window is shown and activated because setFocus only gives real focus inside an active
    // window.
    void SetUp() override {
        antes_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        num = new TNumEdit(&janela);
        outro = new QLineEdit(&janela);
        auto* l = new QVBoxLayout(&janela);
        l->addWidget(num);
        l->addWidget(outro);
        janela.show();
        QApplication::setActiveWindow(&janela);
    }
    void TearDown() override { QLocale::setDefault(antes_); }

    // Tab focus is used because entering the edit this way selects its whole text, which the
    // typing tests rely on.
    void focar() {
        num->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(num->hasFocus());
    }
    void digitar(const QString& teclas) {
        // Each character becomes its own key press on the numeric edit, converted through Latin-1.
        for (QChar c : teclas) QTest::keyClick(num, c.toLatin1());
    }
    // Moving focus to the other box runs the edit's leave handling, such as the range check and
    // the saiu signal; processEvents lets any queued part finish.
    void sair() {
        outro->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    QLocale antes_;
    QWidget janela;
    TNumEdit* num = nullptr;
    QLineEdit* outro = nullptr;
};

} // namespace

TEST_F(NumEditTeste, DigitacaoComDuasCasas) {
    focar();
    // A focused empty edit shows zero with the default two decimals, fully selected, so the first
    // key replaces it.
    EXPECT_EQ(num->text(), "0,00");
    EXPECT_EQ(num->selectedText(), "0,00");
    // This fills both decimals exactly, so no key is refused; the extra digit after it is refused
    // with one beep and changes nothing.
    digitar("12,34");
    EXPECT_EQ(num->bipes(), 0);
    digitar("5");
    EXPECT_EQ(num->text(), "12,34");
    EXPECT_EQ(num->bipes(), 1);
    EXPECT_DOUBLE_EQ(num->Value(), 12.34);
    // With the caret inside a full decimal part the last digit goes and the key is typed.
    num->setCursorPosition(3);
    // Traced: inserting 9 at position 3 of 12,34 gives 12,934, and dropping the last decimal
    // leaves 12,93.
    digitar("9");
    EXPECT_EQ(num->text(), "12,93");
    // A second separator only moves the caret after the first.
    num->setCursorPosition(0);
    // The dot key acts as a separator here too; since a comma already exists, the caret jumps to
    // position 3, just after it.
    digitar(".");
    EXPECT_EQ(num->text(), "12,93");
    EXPECT_EQ(num->cursorPosition(), 3);
    // Letters are refused; Backspace is not a typed key and works at the end.
    digitar("a");
    EXPECT_EQ(num->bipes(), 2);
    num->end(false);
    // Backspace at the end deletes the last decimal without a beep.
    QTest::keyClick(num, Qt::Key_Backspace);
    EXPECT_EQ(num->text(), "12,9");
}

TEST_F(NumEditTeste, SeparadorCortaADigitacao) {
    focar();
    digitar("12345");
    num->setCursorPosition(2);
    // Traced: 12345 with a comma typed at position 2 becomes 12,345, cut to two decimals as 12,34,
    // with the caret after the comma.
    digitar(",");
    EXPECT_EQ(num->text(), "12,34");
    EXPECT_EQ(num->cursorPosition(), 3);

    // With zero decimals, any separator is refused with a beep.
    num->setDecimals(0);
    focar();
    num->end(false);
    const int antes = num->bipes();
    digitar(",");
    EXPECT_EQ(num->bipes(), antes + 1);
}

TEST_F(NumEditTeste, SinalAlternaOuSubstituiTudo) {
    num->setValue(12.34);
    focar();
    num->setCursorPosition(2);
    // The sign goes to the front wherever the caret is, and the caret shifts one place right to
    // stay beside the same digit.
    digitar("-");
    EXPECT_EQ(num->text(), "-12,34");
    EXPECT_EQ(num->cursorPosition(), 3);
    EXPECT_DOUBLE_EQ(num->Value(), -12.34);
    // At the very start of a negative number only the sign may be typed.
    num->setCursorPosition(0);
    digitar("7");
    EXPECT_EQ(num->text(), "-12,34");
    EXPECT_EQ(num->bipes(), 1);
    num->setCursorPosition(3);
    // A second minus removes the sign, and the caret shifts back one place.
    digitar("-");
    EXPECT_EQ(num->text(), "12,34");
    EXPECT_EQ(num->cursorPosition(), 2);
    num->selectAll();
    // With everything selected, the minus replaces all the text; a lone minus reads as zero.
    digitar("-");
    EXPECT_EQ(num->text(), "-");
    EXPECT_EQ(num->Value(), 0);
    // Zero has no sign to toggle.
    num->setText("0,00");
    num->setCursorPosition(1);
    digitar("-");
    EXPECT_EQ(num->text(), "0,00");
}

TEST_F(NumEditTeste, CliqueQueDaOFocoSelecionaTudo) {
    // setValue formats with the current decimals, so 5 shows as 5,00.
    num->setValue(5);
    outro->setFocus();
    QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(5, num->height() / 2));
    EXPECT_TRUE(num->hasFocus());
    EXPECT_EQ(num->selectedText(), "5,00");
    // A click in the focused box only places the caret.
    QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(5, num->height() / 2));
    EXPECT_FALSE(num->hasSelectedText());
}

TEST_F(NumEditTeste, ValorDoTexto) {
    const struct {
        const char* texto;
        double valor;
    } casos[] = {{"1.234,56", 1234.56}, {"-0,00", 0}, {"abc", 0}, {"-5", -5},
                 {"1,2,3", 1.23},       {",5", 0.5},  {"", 0},    {"-", 0}};
    for (const auto& c : casos) {
        num->setText(c.texto);
        EXPECT_DOUBLE_EQ(num->Value(), c.valor) << c.texto;
    }
    // Setting three decimals makes setValue pad to three places.
    num->setDecimals(3);
    num->setValue(-2.5);
    EXPECT_EQ(num->text(), "-2,500");
}

TEST_F(NumEditTeste, MostraSeparadoresSoSemFoco) {
    num->setValue(1234.5);
    // Without focus the shown text is grouped with dots; once focused, text() has no grouping.
    EXPECT_EQ(num->textoExibido(), "1.234,50");
    focar();
    EXPECT_EQ(num->text(), "1234,50");
    num->setShowSeparator(false);
    EXPECT_EQ(num->textoExibido(), "1234,50");
    // Traced: -1234567.891 rounds to two decimals, ,89, and is grouped in threes when separators
    // are turned back on.
    num->setValue(-1234567.891);
    num->setShowSeparator(true);
    EXPECT_EQ(num->textoExibido(), "-1.234.567,89");
}

TEST_F(NumEditTeste, FaixaNaSaida) {
    int saidas = 0;
    // saiu is only emitted when the edit is actually left, so the count shows which exits were
    // accepted.
    QObject::connect(num, &TNumEdit::saiu, [&] { ++saidas; });
    // No range: anything leaves.
    focar();
    digitar("999");
    sair();
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(num->bipes(), 0);

    num->MinValue = 1;
    num->MaxValue = 10;
    // Both limits are inclusive, and a decimal between them passes.
    for (const char* dentro : {"1", "10", "5,5"}) {
        focar();
        digitar(dentro);
        sair();
        EXPECT_FALSE(num->hasFocus()) << dentro;
    }
    EXPECT_EQ(saidas, 4);

    focar();
    // Above the maximum the exit is refused: one beep, focus kept, the text selected, and no saiu.
    digitar("11");
    sair();
    EXPECT_EQ(num->bipes(), 1);
    EXPECT_TRUE(num->hasFocus());
    EXPECT_EQ(num->selectedText(), "11");
    EXPECT_EQ(saidas, 4);

    int foraDaFaixa = 0;
    // Once a handler is set, it receives the edit and runs in place of the beep, so bipes stays at
    // one.
    num->OnOutOfRange = [&](TNumEdit* s) {
        EXPECT_EQ(s, num);
        ++foraDaFaixa;
    };
    num->selectAll();
    // After the selection is replaced by a minus, typing 2 gives -2, which is below the minimum.
    digitar("-");
    digitar("2");
    sair();
    EXPECT_EQ(foraDaFaixa, 1);
    EXPECT_EQ(num->bipes(), 1);
    EXPECT_TRUE(num->hasFocus());
}
