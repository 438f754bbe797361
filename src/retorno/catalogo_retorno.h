#pragma once
// The reader catalogue as data (catalogo_leitores.inc): what every export name is, and whether it is built.
#include "retorno/leitor_cnab400.h"

#include <vector>

namespace cobranca::retorno {

enum class SituacaoLeitor {
    Construido,
    Pendente,
    OutroOrdinal, // the reader of an earlier row, under another ordinal
};

struct EntradaCatalogo {
    SituacaoLeitor situacao;
    int ordinal;
    const char* nome;
    const char* exportacao;
    int bancoNome, bancoTitulo, bancoConta;
    const char16_t* designacaoNome;   // null where the reader has no such warning
    const char16_t* designacaoLayout; // null where the reader has no such warning
    std::vector<int> layouts;
    const char16_t* tiposDetalhe;
    DescritorLeitor (*layout)(); // null unless built
};

const std::vector<EntradaCatalogo>& catalogoLeitores();

} // namespace cobranca::retorno
