// The Sicredi CNAB 400 return layout: the file's account from its trailer, checked with the user against
// the account of the window before anything is staged; the title searched within that account by the
// whole nosso número and then by its first eight characters; the credit date in YYYYMMDD; the fees added
// to the paid value.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

DescritorLeitor layoutSicredi() {
    using C = Coluna;
    using V = Conversao;
    DescritorLeitor d;
    d.campos = {
        {48, 62, V::Texto, C::NOSSO_NUMERO},
        {48, 55, V::Texto, C::NossoNumeroAlternativo},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {117, 126, V::Texto, C::SEU_NUMERO},
        {117, 126, V::Numero, C::ChaveTitulo},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {241, 253, V::Dinheiro, C::VALOR_DESCONTO},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {329, 336, V::DataAAAAMMDD, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.contaDoArquivo = ContaDoArquivo{u'9', {6, 10}, true};
    d.regraCredito = RegraCredito::Campo;
    d.regraPago = RegraPago::ComDespesas;
    d.chaveConfereNumeroTitulo = true;
    d.mantemNossoNumero = true;
    return d;
}

} // namespace cobranca::retorno
