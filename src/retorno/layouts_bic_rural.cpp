// The Banco BIC and Banco Rural return layouts. BIC stages detail lines of types 1, 7 and 8, keeps its
// code of the company (18–27), settles on occurrences 06, 07, 08 and 15, and for a caucionada account
// takes the occurrence date as the credit date; its reason is the one code of 135–136. Rural marks its
// errors one position each in 334–394.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

} // namespace

DescritorLeitor layoutBic() {
    DescritorLeitor d;
    d.campos = {
        {18, 27, V::Texto, C::Identificacao},
        {18, 27, V::Texto, C::CODIGO_EMPRESA_BANCO},
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {127, 134, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {293, 298, V::Data, C::DATA_CREDITO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {189, 201, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Bradesco;
    d.ocorrenciasQueLiquidam = {6, 7, 8, 15};
    return d;
}

DescritorLeitor layoutRural() {
    DescritorLeitor d;
    d.campos = {
        {18, 31, V::Texto, C::Identificacao},      {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 69, V::Texto, C::NOSSO_NUMERO},       {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},    {296, 301, V::Data, C::DATA_CREDITO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA}, {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

} // namespace cobranca::retorno
