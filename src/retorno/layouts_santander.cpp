// The Santander CNAB 400 return layout: the company identification kept as the bank returns it, the two
// fee fields added together, no reason text. Santander gives the account locator the account number and
// copies the movement date into DATA_OPERACAO; Banespa does neither and settles a fixed set of occurrences.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor santander() {
    DescritorLeitor d;
    d.campos = {
        {18, 37, V::Texto, C::Identificacao},
        {18, 37, V::Texto, C::IDENTIFICACAO_EMPRESA},
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 70, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {189, 201, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {296, 301, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

} // namespace

DescritorLeitor layoutSantander() {
    DescritorLeitor d = santander();
    d.campos.push_back({22, 29, V::Numero, C::NumeroConta});
    d.copiaDataOperacao = true;
    d.dataOperacaoZeroSemMovimento = true;
    return d;
}

DescritorLeitor layoutBanespa() {
    DescritorLeitor d = santander();
    d.ocorrenciasQueLiquidam = {6, 7, 8, 15};
    return d;
}

} // namespace cobranca::retorno
