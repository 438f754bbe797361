// The return layout Banco ABC Brasil, the correspondent-bank reader (Autbank) and Banco Sofisa share: the
// bank reports its own number and a correspondent's, the carteira, and the credit date at 386–391.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor comum(std::vector<Campo> proprios) {
    DescritorLeitor d;
    d.campos = {
        {18, 37, V::Texto, C::Identificacao},        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},          {48, 62, V::Numero, C::ChaveTitulo},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA}, {111, 116, V::Data, C::DATA_MOVIMENTO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},   {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {386, 391, V::Data, C::DATA_CREDITO},        {395, 400, V::Numero, C::LINHA},
    };
    d.campos.insert(d.campos.end(), proprios.begin(), proprios.end());
    d.regraCredito = RegraCredito::Campo;
    return d;
}

// ABC Brasil and Sofisa: the bank's own number locates the title, the correspondent's is kept.
DescritorLeitor doBanco(Conversao identificacao, int fimCorrespondente, std::vector<Campo> proprios) {
    proprios.insert(proprios.end(), {
                                        {18, 37, identificacao, C::IDENTIFICACAO_EMPRESA},
                                        {63, fimCorrespondente, V::Texto, C::NOSSO_NUMERO_CORRESPONDENTE},
                                        {95, 107, V::Texto, C::NOSSO_NUMERO},
                                        {108, 108, V::Numero, C::CARTEIRA_BANCO},
                                    });
    DescritorLeitor d = comum(proprios);
    d.copiaDataOperacao = true;
    return d;
}

const Campo kEncargos = {267, 279, V::Dinheiro, C::VALOR_ENCARGOS};

// Sofisa keeps the number its identification holds, without the charges.
DescritorLeitor sofisa(int fimCorrespondente) {
    return doBanco(V::NumeroExato, fimCorrespondente, {});
}

} // namespace

DescritorLeitor layoutAbcBrasil() {
    return doBanco(V::Texto, 70, {kEncargos});
}

// The bank is the return's own; the correspondent's number is the one that locates the title, and no
// carteira is read.
DescritorLeitor layoutCorrespondenteAutbank() {
    DescritorLeitor d = comum({
        {18, 37, V::Texto, C::IDENTIFICACAO_EMPRESA},
        {63, 70, V::Texto, C::NOSSO_NUMERO},
        kEncargos,
    });
    d.bancoDoRegistro = true;
    d.ocorrenciasQueLiquidam = {6, 8};
    return d;
}

DescritorLeitor layoutSofisa() {
    return sofisa(70);
}

DescritorLeitor layoutSofisaV2() {
    return sofisa(73);
}

} // namespace cobranca::retorno
