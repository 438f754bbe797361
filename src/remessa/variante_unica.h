#pragma once
// A writer with a single variant that writes the 400-character layout of item 1 only: its layout and
// variant are built once, the first time the export runs (or the tests look at it).
#include "remessa/familia.h"

#include <deque>

namespace cobranca::remessa {

struct MontadoUnico {
    Leiaute leiaute;
    Variante variante;
};

// `completar(leiaute, variante)` fills the records and hooks; `nome` is the export's suffix.
template <class Completar>
const Variante& varianteUnica(const QString& pedido, const QString& nome, Completar completar) {
    static const Familia<MontadoUnico> familia([&](std::deque<MontadoUnico>& d) {
        MontadoUnico& x = d.emplace_back();
        x.variante.nome = nome;
        x.variante.itens = {{LayoutCnab400, &x.leiaute}};
        completar(x.leiaute, x.variante);
    });
    return familia.variante(pedido);
}

} // namespace cobranca::remessa
