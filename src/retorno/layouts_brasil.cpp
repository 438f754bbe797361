// The Banco do Brasil CNAB 400 return layout and the readers of files in it (the fund, Sicoob's CNAB 400):
// header "02" with its date in 95–100, credit date 176–181.
#include "retorno/layouts_cnab240.h"
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor bancoDoBrasil(std::vector<Campo> campos) {
    DescritorLeitor d;
    d.campos = std::move(campos);
    for (Campo c :
         {Campo{109, 110, V::Numero, C::CODIGO_OCORRENCIA}, Campo{111, 116, V::Data, C::DATA_MOVIMENTO},
          Campo{176, 181, V::Data, C::DATA_CREDITO}, Campo{189, 201, V::Dinheiro, C::VALOR_DESPESA},
          Campo{254, 266, V::Dinheiro, C::VALOR_PAGO}, Campo{395, 400, V::Numero, C::LINHA}})
        d.campos.push_back(c);
    d.dataCabecalho = {95, 100};
    d.regraCredito = RegraCredito::BancoDoBrasil;
    return d;
}

} // namespace

// Detail type 7 (agreements with a seven-digit number): the control field one position later.
DescritorLeitor layoutBancoDoBrasil() {
    DescritorLeitor d = bancoDoBrasil({
        {39, 63, V::Texto, C::SEU_NUMERO},
        {49, 63, V::Numero, C::ChaveTitulo},
        {64, 80, V::Texto, C::NOSSO_NUMERO},
        {39, 48, V::Numero, C::ChaveConta},
        {23, 30, V::Numero, C::NumeroConta},
        {39, 63, V::Texto, C::Identificacao},
        {81, 81, V::Numero, C::TIPO_COBRANCA1},
        {82, 82, V::Numero, C::TIPO_COBRANCA2},
    });
    d.copiaDataOperacao = true;
    return d;
}

DescritorLeitor layoutFidcsExodus() {
    DescritorLeitor d = bancoDoBrasil({
        {38, 62, V::Texto, C::SEU_NUMERO},
        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 77, V::Texto, C::NOSSO_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {18, 28, V::Numero, C::NumeroConta},
        {38, 62, V::Texto, C::Identificacao},
    });
    d.ocorrenciasQueLiquidam = {1, 2, 3, 4, 5, 6, 32, 33, 67, 68, 69, 77, 79, 80, 82, 83, 84};
    return d;
}

// Sicoob: CNAB 240 at item 0; its CNAB 400 settles by the bank's instruction table.
DescritorLeitor layoutSicoob() {
    DescritorLeitor d = bancoDoBrasil({
        {38, 62, V::Texto, C::SEU_NUMERO},
        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 73, V::Texto, C::NOSSO_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {32, 37, V::Numero, C::NumeroConta},
        {38, 62, V::Texto, C::Identificacao},
    });
    d.cnab240 = &cnab240Sicoob();
    return d;
}

} // namespace cobranca::retorno
