#pragma once
// The record builder's vocabulary. A record is a table of {from, to, rule} rows copied from the bank's
// position table; a rule says where the text comes from (a column, a literal, the record counter, a
// value of the job, or a small calculation) and how it is fitted to the field:
//
//   Z(n)  zeros on the left up to n; a longer text is written whole (the record grows)
//   S(n)  spaces on the right up to n; a longer text is written whole
//   N(n)  FormataCampo kind "N": trimmed, zeros on the left, exactly n (cut)
//   A(n)  FormataCampo kind "A": trimmed, spaces on the right, exactly n (cut)
//   T(k)  first k, upper, S(k), clean
//   raw   as the source gives it
//   u"…"  the literal; espacos / zeros: a filler as wide as the field
//
// with modifiers .primeiros(k) (first k characters), .maiusculas() (a–z only), .limpa()
// (TrocaCaracteresEspeciais) and .aparada() (surrounding spaces removed before anything else).
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace cobranca::remessa {

class Contexto;

// A value computed for one field from the field's column (empty when it names none) and the row.
using Calculo = QString (*)(QStringView valor, Contexto& c);
// A condition on the current row (extra records, the 444-character tail).
using Condicao = bool (*)(Contexto& c);

struct Fonte {
    enum Tipo : std::uint8_t { Nenhuma, Coluna, Texto, Contador, Memo };
    Tipo tipo = Nenhuma;
    const char* coluna = nullptr;
    QStringView texto;
    int memo = 0;
    Calculo calculo = nullptr;

    constexpr Fonte() = default;
    constexpr Fonte(const char* nomeColuna) : tipo(Coluna), coluna(nomeColuna) {}
};

// A fixed text put through a rule: A(18, texto(u"237BRADESCO")).
constexpr Fonte texto(QStringView t) {
    Fonte f;
    f.tipo = Fonte::Texto;
    f.texto = t;
    return f;
}
// The record counter: 1 for the header, one more after every record written.
constexpr Fonte contador() {
    Fonte f;
    f.tipo = Fonte::Contador;
    return f;
}
// A value the writer took once for the whole job (Contexto::memo).
constexpr Fonte memo(int i) {
    Fonte f;
    f.tipo = Fonte::Memo;
    f.memo = i;
    return f;
}
// A calculation, optionally on one column's value.
constexpr Fonte calc(Calculo fn, const char* coluna = nullptr) {
    Fonte f;
    f.tipo = coluna ? Fonte::Coluna : Fonte::Nenhuma;
    f.coluna = coluna;
    f.calculo = fn;
    return f;
}

enum class Ajuste : std::uint8_t { Literal, Espacos, Zeros, Z, S, N, A, Raw };

struct Regra {
    Ajuste ajuste = Ajuste::Espacos;
    int n = 0;
    Fonte fonte;
    int k = 0; // first k characters; 0: all
    bool maiusculo = false;
    bool limpo = false;
    bool aparado = false;
    bool livre = false; // width differs from the positions on purpose (the bank's own layout says so)

    constexpr Regra primeiros(int quantos) const {
        Regra r = *this;
        r.k = quantos;
        return r;
    }
    constexpr Regra maiusculas() const {
        Regra r = *this;
        r.maiusculo = true;
        return r;
    }
    constexpr Regra limpa() const {
        Regra r = *this;
        r.limpo = true;
        return r;
    }
    constexpr Regra aparada() const {
        Regra r = *this;
        r.aparado = true;
        return r;
    }
    constexpr Regra larguraLivre() const {
        Regra r = *this;
        r.livre = true;
        return r;
    }
    // Whether the text may legitimately come out wider or narrower than the field.
    constexpr bool comprimentoVariavel() const {
        return livre || ajuste == Ajuste::Z || ajuste == Ajuste::S || ajuste == Ajuste::Raw;
    }
};

constexpr Regra regra(Ajuste a, int n, Fonte f) {
    Regra r;
    r.ajuste = a;
    r.n = n;
    r.fonte = f;
    return r;
}
constexpr Regra Z(int n, Fonte f) {
    return regra(Ajuste::Z, n, f);
}
constexpr Regra S(int n, Fonte f) {
    return regra(Ajuste::S, n, f);
}
constexpr Regra N(int n, Fonte f) {
    return regra(Ajuste::N, n, f);
}
constexpr Regra A(int n, Fonte f) {
    return regra(Ajuste::A, n, f);
}
constexpr Regra T(int k, Fonte f) {
    return S(k, f).primeiros(k).maiusculas().limpa();
}
constexpr Regra raw(Fonte f) {
    return regra(Ajuste::Raw, 0, f);
}
inline constexpr Regra espacos = regra(Ajuste::Espacos, 0, Fonte());
inline constexpr Regra zeros = regra(Ajuste::Zeros, 0, Fonte());

struct Campo {
    int de = 0; // 1-based, inclusive, as in the bank's table
    int ate = 0;
    Regra regra;

    Campo(int de_, int ate_, Regra r) : de(de_), ate(ate_), regra(r) {}
    // A literal: {3, 9, u"REMESSA"}.
    Campo(int de_, int ate_, const char16_t* literal) : de(de_), ate(ate_), regra(regra_literal(literal)) {}
    int largura() const { return ate - de + 1; }

private:
    static Regra regra_literal(const char16_t* literal) {
        Regra r;
        r.ajuste = Ajuste::Literal;
        r.fonte = texto(QStringView(literal));
        return r;
    }
};

struct Registro {
    QString nome;        // how the checker and errors call it ("detalhe")
    int comprimento = 0; // position of its last character: 400, 444, 240
    std::vector<Campo> campos;
    int inicio = 1; // first position (a tail appended to another record starts after it)
    // Written field by field in the bank's own program: a failure mid-record leaves what was built so far
    // at the end of the file, without a line end.
    bool gravaParcialAoFalhar = false;
};

// Empty when the rows run contiguously from `inicio` to `comprimento` and every fixed-width rule (and
// literal) is as wide as its positions; otherwise what is wrong, naming the first bad row by position.
QString verificarRegistro(const Registro& r);

// `base` with some fields replaced: each replacement covers whole fields of the base (its first and last
// positions must be a base field's first and last), which it takes the place of. Throws
// std::logic_error when a replacement does not line up.
Registro alterarRegistro(const Registro& base, const std::vector<Campo>& alteracoes, QString nome = {});

} // namespace cobranca::remessa
