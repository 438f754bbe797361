// The Banco Rendimento return layout: the Bradesco control field and account number, the bank's number in
// 95–107 and the credit date in 386–391. The bank's own reader took the sequence from 395 to 403; in a
// record of 400 characters that is 395–400, which is what is read.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

DescritorLeitor layoutRendimento() {
    using C = Coluna;
    using V = Conversao;
    DescritorLeitor d;
    d.campos = {
        {38, 62, V::Texto, C::SEU_NUMERO},
        {48, 62, V::Numero, C::ChaveTitulo},
        {95, 107, V::Texto, C::NOSSO_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {31, 36, V::Numero, C::NumeroConta},
        {18, 37, V::Texto, C::Identificacao},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {386, 391, V::Data, C::DATA_CREDITO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {189, 201, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

} // namespace cobranca::retorno
