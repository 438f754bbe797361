// The factoring companies' return layouts: Kobold (Itaú-checked names, its own positions), Trend Bank
// (the title key is the title itself), Factoring NA (the "FATURIZACAO" layout) and Credit Partners (the
// title found by the company's own identifier).
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

} // namespace

DescritorLeitor layoutKobold() {
    DescritorLeitor d;
    d.campos = {
        {23, 30, V::Texto, C::Identificacao},
        {31, 40, V::Numero, C::ChaveConta},
        {41, 55, V::Numero, C::ChaveTitulo},
        {63, 72, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {139, 148, V::Texto, C::SEU_NUMERO},
        // The discount comes in two parts.
        {227, 239, V::Dinheiro, C::VALOR_DESCONTO},
        {240, 252, V::Dinheiro, C::VALOR_DESCONTO},
        {253, 265, V::Dinheiro, C::VALOR_PAGO},
        {279, 284, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    d.ocorrenciasQueLiquidam = {6, 10, 66};
    d.despesaZero = true;
    d.avisoNomeCitaConta = true;
    return d;
}

DescritorLeitor layoutTrendBank() {
    DescritorLeitor d;
    d.campos = {
        {31, 62, V::Texto, C::SEU_NUMERO},
        {31, 40, V::Numero, C::ChaveConta},
        {41, 55, V::Numero, C::ChaveTitulo},
        {63, 72, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {253, 265, V::Dinheiro, C::VALOR_PAGO},
        {279, 284, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.titulo = DescritorLeitor::Titulo::Chave;
    d.ocorrenciasQueLiquidam = {6, 15, 17};
    d.despesaZero = true;
    return d;
}

DescritorLeitor layoutFactoringNa() {
    DescritorLeitor d;
    d.campos = {
        {38, 62, V::Texto, C::SEU_NUMERO},      {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},    {31, 36, V::Numero, C::NumeroConta},
        {63, 79, V::Texto, C::NOSSO_NUMERO},    {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO}, {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO}, {296, 301, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.dataCabecalho = {296, 301};
    d.regraCredito = RegraCredito::MovimentoSeZerado;
    d.ocorrenciasQueLiquidam = {5, 36, 37, 53};
    return d;
}

// The company's control field (account key 38–47, title key 48–62) comes back as the remittance wrote
// it: the account is found by its key, so that the lines do not all need their account set by hand, and
// the title key joins the nosso número when the company's identifier finds no title.
DescritorLeitor layoutCreditpartners() {
    DescritorLeitor d;
    d.campos = {
        {24, 29, V::Numero, C::CODIGO_EMPRESA_BANCO},
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 79, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {117, 126, V::Texto, C::NUMERO_TITULO},
        {189, 197, V::Texto, C::IDENTIFICADOR_TITULO_BANCO},
        {241, 253, V::Dinheiro, C::VALOR_DESCONTO},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {296, 301, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.titulo = DescritorLeitor::Titulo::Factoring;
    d.regraCredito = RegraCredito::Campo;
    d.ocorrenciasQueLiquidam = {5, 36, 37, 43, 72};
    return d;
}

} // namespace cobranca::retorno
