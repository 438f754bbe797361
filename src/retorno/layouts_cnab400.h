#pragma once
// The layouts of the built readers (field map and rules); the catalogue gives each its identity.
#include "retorno/leitor_cnab400.h"

namespace cobranca::retorno {

#define LEITOR(situacao, ordinal, nome, exportacao, bancos, designacaoNome, designacaoLayout, layouts,       \
               tipos, layout)                                                                                \
    DECLARA_LAYOUT_##situacao(layout)
#define DECLARA_LAYOUT_CONSTRUIDO(layout) DescritorLeitor layout();
#define DECLARA_LAYOUT_PENDENTE(layout)
#define DECLARA_LAYOUT_OUTRO_ORDINAL(layout)
#include "retorno/catalogo_leitores.inc"
#undef LEITOR
#undef DECLARA_LAYOUT_CONSTRUIDO
#undef DECLARA_LAYOUT_PENDENTE
#undef DECLARA_LAYOUT_OUTRO_ORDINAL

} // namespace cobranca::retorno
