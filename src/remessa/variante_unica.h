#pragma once
// A writer with a single variant that writes the 400-character layout of item 1 only: the family assembly
// with one member whose records are the writer's own, built once, the first time the export runs (or the
// tests look at it).
#include "remessa/familia.h"

#include <deque>

namespace cobranca::remessa {

// `completar(leiaute, variante)` adds what the writer writes besides one header, one detail per title and
// one trailer (records after the detail, a trailer step, preparations); `nome` is the export's suffix.
template <class Completar>
const Variante& varianteUnica(const QString& pedido, const QString& nome, const Registro& cabecalho,
                              const Registro& detalhe, const Registro& trailer, Completar completar) {
    static const Familia<Montado400> familia([&](std::deque<Montado400>& d) {
        montar400(d, {Membro{nome, {}, {}, {}, 0}}, {cabecalho, detalhe, trailer},
                  [&](const Membro&, Montado400& x) { completar(x.leiaute, x.variante); });
    });
    return familia.variante(pedido);
}

} // namespace cobranca::remessa
