// The Bradesco CNAB 400 return layout, and the banks and funds that return files in it. A variant that
// differs from the reference only in data is another function of a few lines here, never another engine.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

// The reference: detail "1", header "02" with the credit date in 380–385.
DescritorLeitor bradesco(std::vector<Campo> campos = {
                             {38, 62, V::Texto, C::SEU_NUMERO},
                             {48, 62, V::Numero, C::ChaveTitulo},
                             {71, 81, V::Texto, C::NOSSO_NUMERO},
                             {38, 47, V::Numero, C::ChaveConta},
                             {31, 36, V::Numero, C::NumeroConta},
                             {21, 37, V::Texto, C::Identificacao},
                             {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
                             {111, 116, V::Data, C::DATA_MOVIMENTO},
                             {296, 301, V::Data, C::DATA_CREDITO},
                             {176, 188, V::Dinheiro, C::VALOR_DESPESA},
                             {189, 201, V::Dinheiro, C::VALOR_DESPESA},
                             {254, 266, V::Dinheiro, C::VALOR_PAGO},
                             {395, 400, V::Numero, C::LINHA},
                         }) {
    DescritorLeitor d;
    d.campos = std::move(campos);
    d.dataCabecalho = {380, 385};
    d.regraCredito = RegraCredito::Bradesco;
    d.copiaDataOperacao = true;
    return d;
}

// The factoring variants settle a fixed set of occurrences and leave DATA_OPERACAO alone.
DescritorLeitor factoring(std::vector<int> liquidam, DescritorLeitor d = bradesco()) {
    d.ocorrenciasQueLiquidam = std::move(liquidam);
    d.copiaDataOperacao = false;
    return d;
}

} // namespace

DescritorLeitor layoutBradesco() {
    return bradesco();
}

DescritorLeitor layoutAthena() {
    DescritorLeitor d = bradesco();
    d.ocorrenciasQueLiquidam = {6, 15, 17};
    return d;
}

DescritorLeitor layoutBocomBbm() {
    DescritorLeitor d = bradesco();
    for (Campo& c : d.campos)
        if (c.coluna == C::NOSSO_NUMERO) c.ate = 82;
    return d;
}

DescritorLeitor layoutSulinvest() {
    return factoring({6, 15, 17, 90, 92});
}

DescritorLeitor layoutValeCred() {
    return factoring({6, 15, 17});
}

// The credit date is the occurrence date.
DescritorLeitor layoutRedFactoring() {
    DescritorLeitor d = factoring({6, 15, 17});
    for (Campo& c : d.campos)
        if (c.coluna == C::DATA_CREDITO) c = {111, 116, V::Data, C::DATA_CREDITO};
    return d;
}

DescritorLeitor layoutSifraOpiniao() {
    DescritorLeitor d = bradesco({
        {38, 62, V::Texto, C::SEU_NUMERO},
        {48, 62, V::Numero, C::ChaveTitulo},
        {127, 141, V::Texto, C::NOSSO_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {31, 36, V::Numero, C::NumeroConta},
        {18, 28, V::Texto, C::Identificacao},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {111, 116, V::Data, C::DATA_CREDITO},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    });
    d.dataCabecalho = {126, 131};
    d.copiaDataOperacao = false;
    return d;
}

} // namespace cobranca::retorno
