/*
 * Splits a bank-reported payment against a title's open value into gross value, discount and
 * surplus, rounding each derived amount to cents.
 */
#include "retorno/valor_recebimento.h"

#include <algorithm>
#include <cmath>

namespace cobranca::retorno {

namespace {
double centavos(double v) {
    return std::round(v * 100) / 100;
}
} // namespace

DivisaoValorPago DivideValorPago(double aberto, double pago, double percentualDesconto,
                                 bool descontoNoPrazo) {
    DivisaoValorPago d;
    d.bruto = pago;
    if (pago > aberto) {
        d.acrescimo = centavos(pago - aberto);
        d.bruto = aberto;
    } else if (descontoNoPrazo && percentualDesconto > 0 && pago > 0 && pago < aberto) {
        // Example with an open value of 100 and a 5% discount: a payment of 97 gives min(5, 3) =
        // 3, so the discount is 3 and the gross is 100. A payment of 90 gives min(5, 10) = 5, so
        // the gross is 95.
        d.desconto = std::min(centavos(aberto * percentualDesconto / 100), centavos(aberto - pago));
        d.bruto = centavos(pago + d.desconto);
    } else if (pago < aberto && pago != 0) {
        d.desconto = centavos(aberto - pago);
        d.bruto = aberto;
    }
    return d;
}

} // namespace cobranca::retorno
