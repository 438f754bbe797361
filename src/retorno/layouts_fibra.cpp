// The Banco Fibra return layouts: the first one, and the later one that adds the carteira and moves the
// credit date and the reasons (its last version reads a longer bank number). All keep the company's
// identification.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor fibra(Faixa identificacao, std::vector<Campo> proprios) {
    DescritorLeitor d;
    d.campos = {
        {identificacao.de, identificacao.ate, V::Texto, C::Identificacao},
        {identificacao.de, identificacao.ate, V::Texto, C::IDENTIFICACAO_EMPRESA},
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.campos.insert(d.campos.end(), proprios.begin(), proprios.end());
    d.regraCredito = RegraCredito::Campo;
    return d;
}

DescritorLeitor fibraPosterior(int fimNossoNumero) {
    DescritorLeitor d = fibra({18, 37}, {
                                            {63, fimNossoNumero, V::Texto, C::NOSSO_NUMERO},
                                            {108, 108, V::Numero, C::CARTEIRA_BANCO},
                                            {386, 391, V::Data, C::DATA_CREDITO},
                                        });
    d.copiaDataOperacao = true;
    return d;
}

} // namespace

DescritorLeitor layoutFibra() {
    return fibra({18, 29}, {{63, 70, V::Texto, C::NOSSO_NUMERO}, {296, 301, V::Data, C::DATA_CREDITO}});
}

DescritorLeitor layoutFibrav3() {
    return fibraPosterior(70);
}

DescritorLeitor layoutFibrav4() {
    return fibraPosterior(73);
}

} // namespace cobranca::retorno
