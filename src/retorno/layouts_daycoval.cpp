// The Daycoval CNAB 400 return layout: the company code at the bank kept as a number, the credit date taken
// from the occurrence date, reasons only for the codes the bank lists. The 10/2018 layout moves the bank's
// nosso número to 95–107, keeps the correspondent's and copies the occurrence date into DATA_OPERACAO.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor daycoval(Campo nossoNumero) {
    DescritorLeitor d;
    d.campos = {
        {18, 37, V::Numero, C::CODIGO_EMPRESA_BANCO},
        {18, 37, V::Texto, C::Identificacao},
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        nossoNumero,
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {111, 116, V::Data, C::DATA_CREDITO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

} // namespace

DescritorLeitor layoutDaycoval() {
    return daycoval({63, 70, V::Texto, C::NOSSO_NUMERO});
}

DescritorLeitor layoutDaycoval102018() {
    DescritorLeitor d = daycoval({95, 107, V::Texto, C::NOSSO_NUMERO});
    d.campos.push_back({63, 70, V::Texto, C::NOSSO_NUMERO_CORRESPONDENTE});
    d.copiaDataOperacao = true;
    return d;
}

} // namespace cobranca::retorno
