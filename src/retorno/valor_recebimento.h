#pragma once
// How a paid amount splits into gross value, discount and surplus against the title's open value. File
// lines (the import's title-data completion) and boleto-service lines (worked out again at processing)
// settle by this one rule.

namespace cobranca::retorno {

struct DivisaoValorPago {
    double bruto = 0;
    double desconto = 0;
    double acrescimo = 0;
};

// `aberto`: the title's open value; `pago`: what the bank says was paid; `percentualDesconto`: the
// title's discount (a percentage of the open value); `descontoNoPrazo`: paid on or before the title's
// discount date and the title has no receipt yet.
//
// The title's discount is granted only to a payer who paid something and less than the open value, and
// never more than what is missing, so that the gross value never exceeds the open value: a payer who paid
// the full value inside the discount window settles it with no discount.
DivisaoValorPago DivideValorPago(double aberto, double pago, double percentualDesconto, bool descontoNoPrazo);

} // namespace cobranca::retorno
