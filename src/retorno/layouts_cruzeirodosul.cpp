// The Banco Cruzeiro do Sul and Banco Prosper return layouts: the bank's number at 63–74, the credit date
// is the occurrence's date.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor comum(std::vector<Campo> proprios) {
    DescritorLeitor d;
    d.campos = {
        {38, 47, V::Numero, C::ChaveConta},     {48, 62, V::Numero, C::ChaveTitulo},
        {63, 74, V::Texto, C::NOSSO_NUMERO},    {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO}, {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO}, {395, 400, V::Numero, C::LINHA},
    };
    d.campos.insert(d.campos.end(), proprios.begin(), proprios.end());
    d.regraCredito = RegraCredito::Movimento;
    return d;
}

} // namespace

// The document number at 117–126 is the title key the remittance wrote; the row is completed with the
// title the locator found, the one it stores.
DescritorLeitor layoutCruzeirodosul() {
    DescritorLeitor d = comum({
        {117, 126, V::Texto, C::SEU_NUMERO},
        {32, 36, V::Numero, C::NumeroConta},
        {21, 37, V::Texto, C::Identificacao},
    });
    d.regraCredito = RegraCredito::MovimentoNaLiquidacao;
    return d;
}

DescritorLeitor layoutProsper() {
    return comum({
        {38, 62, V::Texto, C::SEU_NUMERO},
        {18, 29, V::Texto, C::Identificacao},
        {18, 29, V::Texto, C::CODIGO_EMPRESA_BANCO},
    });
}

} // namespace cobranca::retorno
