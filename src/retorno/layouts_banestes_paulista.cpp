// The Banestes and Banco Paulista return layouts. Both locate titles and accounts under bank 604 and write
// as the reason the text their table gives for the occurrence code itself. Banestes takes the bank's
// number from 127–134 and the credit date from the occurrence date; Banco Paulista's control field is the
// 21 characters its remittance compressed the company's key into (account key 38–45, title key 46–58),
// and its operation date is a date-time value.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

} // namespace

DescritorLeitor layoutBanestes() {
    DescritorLeitor d;
    d.campos = {
        {18, 37, V::Texto, C::Identificacao},      {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},        {48, 62, V::Numero, C::ChaveTitulo},
        {127, 134, V::Texto, C::NOSSO_NUMERO},     {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},    {111, 116, V::Data, C::DATA_CREDITO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA}, {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

DescritorLeitor layoutPaulista() {
    DescritorLeitor d;
    d.campos = {
        {18, 31, V::Texto, C::Identificacao},      {38, 58, V::Texto, C::SEU_NUMERO},
        {38, 45, V::Numero, C::ChaveConta},        {46, 58, V::Numero, C::ChaveTitulo},
        {59, 69, V::Texto, C::NOSSO_NUMERO},       {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},    {296, 301, V::Data, C::DATA_CREDITO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA}, {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    d.copiaDataOperacao = true;
    d.dataOperacaoZeroSemMovimento = true;
    return d;
}

} // namespace cobranca::retorno
