#pragma once
// A writer family's variants, assembled once from its member table and found by name. `Montado` holds
// a member's records and layout next to its `variante`, which points into them, so the container
// never moves them once built (a deque).
#include "remessa/catalogo.h"
#include "remessa/escritor.h"

#include <deque>
#include <stdexcept>

namespace cobranca::remessa {

// One member of a family: its variant name, what replaces fields of the family's reference records,
// and the family's own switches (what a member adds or leaves out besides fields).
struct Membro {
    QString nome;
    std::vector<Campo> cabecalho;
    std::vector<Campo> detalhe;
    std::vector<Campo> trailer;
    unsigned opcoes = 0;
};

template <class Montado> class Familia {
public:
    // `montar` fills the container, one element per member.
    template <class Montar> explicit Familia(Montar montar) {
        montar(montados_);
        for (Montado& m : montados_) m.variante.catalogo = linhaCatalogo(m.variante.nome);
#ifndef NDEBUG
        for (const Montado& m : montados_) verificarVariante(m.variante);
#endif
    }

    const Variante& variante(const QString& nome) const {
        for (const Montado& m : montados_)
            if (m.variante.nome == nome) return m.variante;
        throw std::logic_error("variante de remessa desconhecida: " + nome.toStdString());
    }

private:
    std::deque<Montado> montados_;
};

} // namespace cobranca::remessa
