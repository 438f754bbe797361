// The Safra CNAB 400 return layout: one three-digit rejection code whose text is the reason, the two fee
// fields added together, the account found from the account key and the company identification. The later
// reader also copies the movement date into DATA_OPERACAO.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor safra() {
    DescritorLeitor d;
    d.campos = {
        {18, 31, V::Texto, C::Identificacao},      {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 70, V::Texto, C::NOSSO_NUMERO},       {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},    {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {189, 201, V::Dinheiro, C::VALOR_DESPESA}, {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {296, 301, V::Data, C::DATA_CREDITO},      {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

} // namespace

DescritorLeitor layoutSafra() {
    return safra();
}

DescritorLeitor layoutSafrav1() {
    DescritorLeitor d = safra();
    d.copiaDataOperacao = true;
    return d;
}

} // namespace cobranca::retorno
