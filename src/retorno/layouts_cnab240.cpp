// The CNAB 240 return layouts: the generic reader (any bank; Itaú and the agreement item read the nosso
// número elsewhere) and Sicoob's CNAB 240, the Sicoob reader's item 0.
#include "retorno/layouts_cnab240.h"

#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

// Builds the CNAB 240 descriptor from one shared field map, with the camposT and camposU positions
// identical for every caller, while the items, the per-bank variations and the settling occurrence
// lists come from the caller.
DescritorCnab240 cnab240(std::vector<int> itens, std::vector<DescritorCnab240::Variacao> variacoes,
                         std::vector<DescritorCnab240::Liquidacao> liquidam) {
    DescritorCnab240 d;
    d.itens = std::move(itens);
    d.camposT = {
        {106, 130, V::Texto, C::SEU_NUMERO},       {116, 130, V::Numero, C::ChaveTitulo},
        {38, 57, V::Texto, C::NOSSO_NUMERO},       {106, 115, V::Numero, C::ChaveConta},
        {24, 35, V::Numero, C::NumeroConta},       {106, 130, V::Texto, C::Identificacao},
        {16, 17, V::Numero, C::CODIGO_OCORRENCIA},
    };
    d.camposU = {
        {138, 145, V::Data8, C::DATA_MOVIMENTO},
        {108, 122, V::Dinheiro, C::VALOR_DESPESA},
        {78, 92, V::Dinheiro, C::VALOR_PAGO},
        {146, 153, V::Data8, C::DATA_CREDITO},
    };
    d.variacoes = std::move(variacoes);
    d.liquidam = std::move(liquidam);
    return d;
}

} // namespace

const DescritorCnab240& cnab240Generico() {
    // Built once on first call and kept for the program's life, so the address layoutCnab240
    // stores stays valid. The entry for 341 reads the nosso número at 41–49 and the account at
    // 31–35, and settles on 6, 8, 9, 10, 17, 25 and 32.
    static const DescritorCnab240 d =
        cnab240({kItemCnab240, kItemCnab400},
                {
                    {341, -1, {{41, 49, V::Texto, C::NOSSO_NUMERO}, {31, 35, V::Numero, C::NumeroConta}}},
                    {0, kItemCnab400, {{47, 57, V::Texto, C::NOSSO_NUMERO}}},
                },
                {{341, {6, 8, 9, 10, 17, 25, 32}}, {0, {6, 9, 17, 25}}});
    return d;
}

const DescritorCnab240& cnab240Sicoob() {
    // Reads only item kItemCnab240, with no variations, and settles on 6, 9 and 17.
    static const DescritorCnab240 d = cnab240({kItemCnab240}, {}, {{0, {6, 9, 17}}});
    return d;
}

DescritorLeitor layoutCnab240() {
    DescritorLeitor d;
    // Only the CNAB 240 part is set; every other field keeps its default.
    d.cnab240 = &cnab240Generico();
    return d;
}

} // namespace cobranca::retorno
