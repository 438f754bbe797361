#pragma once
// A writer family's variants, assembled once from its member table and found by name. `Montado` holds
// a member's records and layout next to its `variante`, which points into them, so the container
// never moves them once built (a deque).
#include "remessa/catalogo.h"
#include "remessa/escritor.h"

#include <deque>
#include <span>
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

// A member of a family written as one header, a detail per title and one trailer: its three records,
// each the family's reference record altered by the member's rows, and the layout and variant that
// point at them.
struct Montado400 {
    Registro cabecalho, detalhe, trailer;
    Leiaute leiaute;
    Variante variante;
};

// The reference records of such a family. Members with `opcaoContador` among their options also number
// their detail and trailer at 395–400 with `contador` (the families differ only in that rule's fill).
struct Referencia400 {
    const Registro& cabecalho;
    const Registro& detalhe;
    const Registro& trailer;
    unsigned opcaoContador = 0;
    Regra contador = {};
};

// One element per member; `completar(membro, montado)` then adds what the member's options switch on
// (records after the detail, a tail, a preparation, a check).
template <class Completar>
void montar400(std::deque<Montado400>& d, const std::vector<Membro>& membros, const Referencia400& r,
               Completar completar) {
    for (const Membro& m : membros) {
        Montado400& x = d.emplace_back();
        std::vector<Campo> detalhe = m.detalhe, trailer = m.trailer;
        if (m.opcoes & r.opcaoContador) {
            detalhe.push_back({395, 400, r.contador});
            trailer.push_back({395, 400, r.contador});
        }
        x.cabecalho = alterarRegistro(r.cabecalho, m.cabecalho);
        x.detalhe = alterarRegistro(r.detalhe, detalhe);
        x.trailer = alterarRegistro(r.trailer, trailer);
        x.leiaute.cabecalho = {Passo{&x.cabecalho}};
        x.leiaute.porLinha = {Passo{&x.detalhe}};
        x.leiaute.trailer = {Passo{&x.trailer}};
        x.variante.nome = m.nome;
        x.variante.itens = {{LayoutCnab400, &x.leiaute}};
        completar(m, x);
    }
}

inline void semComplemento(const Membro&, Montado400&) {}

// A writer with records of its own, the only member of its family: its variant name and its records.
struct Escritor400 {
    const char16_t* nome;
    const Registro& (*cabecalho)();
    const Registro& (*detalhe)();
    const Registro& (*trailer)();
};

// One element per writer, each assembled as a member that alters nothing of its records.
inline void montarEscritores400(std::deque<Montado400>& d, std::span<const Escritor400> escritores) {
    for (const Escritor400& e : escritores)
        montar400(d, {Membro{QString::fromUtf16(e.nome)}}, {e.cabecalho(), e.detalhe(), e.trailer()},
                  semComplemento);
}

} // namespace cobranca::remessa
