// The Banco Industrial do Brasil and Banco Pine return layouts: the company's control field in 38–62,
// the identification in 18–37 and the credit date in 386–391. Industrial do Brasil looks for the title
// with the bank's number of 127–134 and, when that finds none, with the one of 63–72; Pine's seu número
// is the document number of 117–126.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

} // namespace

DescritorLeitor layoutIndustrialBrasil() {
    DescritorLeitor d;
    d.campos = {
        {38, 62, V::Texto, C::SEU_NUMERO},           {48, 62, V::Numero, C::ChaveTitulo},
        {127, 134, V::Texto, C::NOSSO_NUMERO},       {63, 72, V::Texto, C::NossoNumeroAlternativo},
        {38, 47, V::Numero, C::ChaveConta},          {18, 37, V::Texto, C::Identificacao},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA}, {111, 116, V::Data, C::DATA_MOVIMENTO},
        {386, 391, V::Data, C::DATA_CREDITO},        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},      {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

// For a caucionada account the credit date is the occurrence date.
DescritorLeitor layoutPine() {
    DescritorLeitor d;
    d.campos = {
        {117, 126, V::Texto, C::SEU_NUMERO},       {48, 62, V::Numero, C::ChaveTitulo},
        {63, 76, V::Texto, C::NOSSO_NUMERO},       {38, 47, V::Numero, C::ChaveConta},
        {18, 37, V::Texto, C::Identificacao},      {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},    {386, 391, V::Data, C::DATA_CREDITO},
        {189, 201, V::Dinheiro, C::VALOR_DESPESA}, {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Bradesco;
    return d;
}

} // namespace cobranca::retorno
