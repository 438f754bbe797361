#include "db/instalador.h"

#include "session/conexao.h"

namespace cobranca::db {

void gerarDemo(Conexao& c, const OpcoesDemo& demo) {
    (void)c;
    (void)demo;
}

} // namespace cobranca::db
