#pragma once
// Field calculations several writer families share.
#include "remessa/escritor.h"

namespace cobranca::remessa {

// The first k characters (all when shorter).
inline QStringView primeiros(QStringView v, qsizetype k) {
    return v.size() > k ? v.first(k) : v;
}

// A title of a discounted wallet (TIPO_COBRANCA 2) with instructions besides a rebate
// (POSSUE_APENAS_INST_ABATIMENTO 0): its discount field carries discount plus rebate and its rebate
// field zero.
bool descontoSomaAbatimento(Contexto& c);
// The discount field's source in that rule: the sum's digits, or VALOR_DESCONTO as the dataset gives it.
QString descontoOuSoma(QStringView, Contexto& c);
// The rebate field's source: "0" in the sum case, else VALOR_ABATIMENTO.
QString abatimentoOuZero(QStringView, Contexto& c);

// "A" when the first character of the column, upper-cased, is "S"; else "N".
QString aceiteInicial(QStringView valor, Contexto& c);
// The value when IMPRIME_SACADOR_AVALISTA is 1, else nothing.
QString seImprimeSacador(QStringView valor, Contexto& c);

} // namespace cobranca::remessa
