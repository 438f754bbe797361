// The Brazilian locale is the application's whatever the machine's: numbers, dates and Qt's own texts.
#include "components/data_edit.h"
#include "components/local_brasileiro.h"
#include "components/modelo_resultado.h"
#include "components/num_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(LocalBrasileiro, NumerosDatasETextosDoQtSobUmaMaquinaEmC) {
    QLocale::setDefault(QLocale::c());
    instalarLocalBrasileiro();

    TNumEdit valor;
    valor.setValue(1234.5);
    EXPECT_EQ(valor.textoExibido(), QStringLiteral("1.234,50"));
    valor.clear();
    valor.show();
    QTest::keyClicks(&valor, "12,34");
    EXPECT_DOUBLE_EQ(valor.Value(), 12.34);

    const struct {
        QVariant valor;
        const char* exibido;
    } casos[] = {
        {2987.91, "2.987,91"},
        {10.5, "10,50"}, // money shows its cents
        {1.2345, "1,2345"},
        {QDate(2027, 1, 10), "10/01/2027"},
        {QStringLiteral("2027-01-10"), "10/01/2027"}, // an engine that keeps dates as text
        {QStringLiteral("2027-01-10 08:30:00"), "10/01/2027 08:30:00"},
        {QStringLiteral("2027-13-10"), "2027-13-10"}, // no date: the text as it is
        {QStringLiteral("12-34"), "12-34"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ModeloResultado::exibir(c.valor), QString::fromUtf8(c.exibido)) << c.exibido;

    QMessageBox caixa(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sim"));
    EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Não"));
}

// A date typed over the whole selected field, with or without separators, is the box's new date (the
// time of a date-and-time box kept); an incomplete one gives the old date back.
TEST(TDataEdit, DataDigitadaSobreOCampoSelecionado) {
    const struct {
        bool comHora;
        const char* digitado;
        QDate esperada;
    } casos[] = {
        {false, "10012027", QDate(2027, 1, 10)}, {false, "31/01/2027", QDate(2027, 1, 31)},
        {true, "10012027", QDate(2027, 1, 10)},  {true, "1/2/2027", QDate(2027, 2, 1)},
        {false, "1001", QDate(2026, 12, 15)},    {false, "31022027", QDate(2026, 12, 15)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        std::unique_ptr<QDateTimeEdit> e;
        if (c.comHora)
            e = std::make_unique<TDataHoraEdit>();
        else
            e = std::make_unique<TDataEdit>();
        e->setDisplayFormat(c.comHora ? "dd/MM/yyyy hh:mm:ss" : "dd/MM/yyyy");
        e->setDateTime(QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
        e->show();
        QApplication::setActiveWindow(e.get());
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e.get(), c.digitado);
        QTest::keyClick(e.get(), Qt::Key_Tab);
        EXPECT_EQ(e->date(), c.esperada);
        if (c.comHora) EXPECT_EQ(e->time(), QTime(10, 30));
    }
}
