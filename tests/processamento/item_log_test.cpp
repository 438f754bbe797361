// The log item of a line before processing decides its reason: which amounts it shows under the
// account's settlement rule and the company's discount rule, and which date it calls the settlement's.
#include "processamento/log_retorno.h"

#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// One case: the account's settlement rule, the company's discount type, the account's
// settlement-date rule and whether the account rule applies, then the discount, surcharge, paid
// value and date the item must show.
struct Caso {
    const char* nome;
    const char* valorLiquidar;
    const char* tipoDesconto;
    const char* dataBaixa;
    bool regraValorLiquidar;
    double desconto, acrescimo, pago;
    QDate liquidacao;
};

// The two dates are one day apart, so each case shows which of them the item chose.
const QDate movimento(2026, 3, 10), credito(2026, 3, 11);

// Every case runs on a line with title 100, open 100, paid 95 and discount 5, so "A" shows paid
// 100 with discount 0, and "P" as the discount type shows discount 0 while keeping 95.
const Caso kCasos[] = {
    {"valores do arquivo", "P", "", "", true, 5, 0, 95, movimento},
    {"conta sem regra usa o arquivo", "", "", "", true, 5, 0, 95, movimento},
    {"conta que liquida o aberto mostra o aberto, sem desconto nem acréscimo", "A", "", "", true, 0, 0, 100,
     movimento},
    {"desconto parcial (P) não mostra desconto", "P", "P", "", true, 0, 0, 95, movimento},
    {"data de crédito (C)", "P", "", "C", true, 5, 0, 95, credito},
    {"linhas do serviço de boleto ignoram a regra da conta", "A", "", "", false, 5, 0, 95, movimento},
};

// The trace names the failing case, since all cases share one test.
TEST(ItemLog, ValoresEDataDaLinha) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        LinhaRetorno l;
        l.SEQUENCIAL_TITULO_RECEBER = 7;
        l.VALOR_TITULO = 100;
        l.VALOR_ABERTO = 100;
        l.VALOR_PAGO = 95;
        l.VALOR_DESCONTO = 5;
        l.DATA_MOVIMENTO = movimento;
        l.DATA_CREDITO = credito;
        l.VALOR_LIQUIDAR_RETORNO = c.valorLiquidar;
        l.RETORNO_DATA_BAIXA_TITULO = c.dataBaixa;
        ParametrosEmpresa p;
        p.TIPO_DESCONTO_COBRANCA = c.tipoDesconto;
        const ItemLogRetorno i = itemLogDaLinha(l, p, c.regraValorLiquidar);
        EXPECT_EQ(i.SEQUENCIAL_TITULO_RECEBER, 7);
        EXPECT_DOUBLE_EQ(i.VALOR_TITULO, 100);
        EXPECT_DOUBLE_EQ(i.DESCONTO, c.desconto);
        EXPECT_DOUBLE_EQ(i.ACRESCIMO, c.acrescimo);
        EXPECT_DOUBLE_EQ(i.VALOR_PAGO, c.pago);
        EXPECT_EQ(i.DATA_LIQUIDACAO, c.liquidacao);
    }
}

// A negative discount of -3.5 on the line must show as 0 on the item.
TEST(ItemLog, DescontoNuncaNegativo) {
    LinhaRetorno l;
    l.VALOR_LIQUIDAR_RETORNO = "P";
    l.VALOR_DESCONTO = -3.5;
    EXPECT_DOUBLE_EQ(itemLogDaLinha(l, ParametrosEmpresa{}).DESCONTO, 0);
}

} // namespace
