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
//   F(n)  read as a number, × 100, rounded, zeros on the left up to n (amounts the dataset gives plain)
//
// with modifiers .primeiros(k) (first k characters), .ultimos(k) (last k), .trecho(i, k) (k characters
// from the i-th), .maiusculas() (a–z only), .limpa() (TrocaCaracteresEspeciais), .aparada()
// (surrounding spaces removed before cutting), .inteiro() (read as a whole number, strictly: "12.5"
// fails), .arredondado() (read as a number, rounded to a whole), .traduzida(t) (the value looked up in a
// table of pairs) and .salvo(condição, texto) (a fixed text in place of the source when the condition
// holds on the row).
//
// A value is worked in this order: source, calculation, the `salvo` condition, reading as a number,
// trimming, cutting, translation, fitting to the field.
#include <QString>
#include <QStringView>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cobranca::remessa {

class Contexto;

// A value computed for one field from the field's column (empty when it names none) and the row.
using Calculo = QString (*)(QStringView valor, Contexto& c);
// A condition on the current row (extra records, the 444-character tail).
using Condicao = bool (*)(Contexto& c);

// A column name as a template argument: vale<"IMPRIME_BOLETO", 1> is a condition written in a table.
template <std::size_t N> struct NomeColuna {
    char s[N];
    constexpr NomeColuna(const char (&t)[N]) {
        for (std::size_t i = 0; i < N; ++i) s[i] = t[i];
    }
};
// A column named in the code of a calculation or condition, coluna<"VALOR">: its index in the job's
// dataset is found on the first use of a job and kept, so a rule asked on every row looks nothing up.
class ColunaNomeada {
public:
    explicit constexpr ColunaNomeada(const char* nome) : nome_(nome) {}
    const char* nome() const { return nome_; }
    // A number of its own among every named column of the process, given on first use.
    std::size_t vaga() const {
        int v = vaga_.load(std::memory_order_relaxed);
        if (v < 0) {
            const int nova = proximaVaga();
            v = vaga_.compare_exchange_strong(v, nova) ? nova : v;
        }
        return std::size_t(v);
    }

private:
    static int proximaVaga();
    const char* nome_;
    mutable std::atomic<int> vaga_{-1};
};
template <NomeColuna n> inline ColunaNomeada coluna{n.s};

// The column, read as an integer, equals `valor` (a null reads as 0).
template <NomeColuna nome, long long valor> bool vale(Contexto& c);
// The negation of a condition.
template <Condicao condicao> bool nao(Contexto& c) {
    return !condicao(c);
}

struct Fonte {
    enum Tipo : std::uint8_t {
        Nenhuma,
        Coluna,
        Texto,
        Contador,     // records written to the file so far + 1
        ContadorLote, // records of the current lot + 1 (CNAB 240)
        LinhaDados,   // the dataset row's number, `memo` for the first row
        Memo,         // a value of the whole job
        Rascunho,     // a value worked out once for the current row
        Parametro,    // a parameter the dataset was opened with (`coluna` names it)
    };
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
// A source of a kind with its number (memo or scratch slot, first row number) or name.
constexpr Fonte fonteDe(Fonte::Tipo tipo, int numero = 0, const char* nome = nullptr) {
    Fonte f;
    f.tipo = tipo;
    f.memo = numero;
    f.coluna = nome;
    return f;
}
// The record counter: 1 for the header, one more after every record written.
constexpr Fonte contador() {
    return fonteDe(Fonte::Contador);
}
// The record counter of the current lot: 1 for the lot's header, one more after every record of it.
constexpr Fonte contadorLote() {
    return fonteDe(Fonte::ContadorLote);
}
// The dataset row's number: `primeira` for the first row, one more for every row after it.
constexpr Fonte linhaDados(int primeira = 1) {
    return fonteDe(Fonte::LinhaDados, primeira);
}
// A value the writer took once for the whole job (Contexto::memo).
constexpr Fonte memo(int i) {
    return fonteDe(Fonte::Memo, i);
}
// A parameter the dataset was opened with (the job dataset's CODIGO_BANCO).
constexpr Fonte parametro(const char* nome) {
    return fonteDe(Fonte::Parametro, 0, nome);
}
// A value the variant worked out for the current row (Variante::prepararLinha, Contexto::rascunho).
constexpr Fonte rascunho(int i) {
    return fonteDe(Fonte::Rascunho, i);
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

// How the source's text is read before it is cut and fitted.
enum class Leitura : std::uint8_t {
    Texto,
    Inteiro,     // a whole number, in decimal without leading zeros; anything else fails
    Arredondado, // a number, rounded half away from zero
    Centesimos,  // a number × 100, rounded half away from zero (F)
};

// One pair of a translation table: the value and what is written for it.
struct Par {
    QStringView de;
    QStringView para;
};
// A value looked up in `pares`; a value not there gives `outro`, or itself when `manter` is set.
struct Traducao {
    const Par* pares;
    std::size_t quantos;
    QStringView outro;
    bool manter = false;

    template <std::size_t N>
    constexpr Traducao(const Par (&p)[N], QStringView senao) : pares(p), quantos(N), outro(senao) {}
    template <std::size_t N> static constexpr Traducao ouOProprio(const Par (&p)[N]) {
        Traducao t(p, QStringView());
        t.manter = true;
        return t;
    }
    QStringView traduzir(QStringView v) const {
        for (std::size_t i = 0; i < quantos; ++i)
            if (pares[i].de == v) return pares[i].para;
        return manter ? v : outro;
    }
};

struct Regra {
    enum class Corte : std::uint8_t { Primeiros, Ultimos, Trecho };
    Ajuste ajuste = Ajuste::Espacos;
    int n = 0;
    Fonte fonte;
    int k = 0;      // characters kept; 0: all
    int inicio = 0; // Corte::Trecho: first character kept, from 0
    Corte corte = Corte::Primeiros;
    Leitura leitura = Leitura::Texto;
    bool maiusculo = false;
    bool limpo = false;
    bool aparado = false;
    bool livre = false; // width differs from the positions on purpose (the bank's own layout says so)
    const Traducao* traducao = nullptr;
    Condicao salvoQuando = nullptr;
    QStringView salvoTexto;

    constexpr Regra primeiros(int quantos) const {
        Regra r = *this;
        r.k = quantos;
        r.corte = Corte::Primeiros;
        return r;
    }
    constexpr Regra ultimos(int quantos) const {
        Regra r = *this;
        r.k = quantos;
        r.corte = Corte::Ultimos;
        return r;
    }
    // `quantos` characters from the `primeiro`-th (1-based), as the bank's tables count.
    constexpr Regra trecho(int primeiro, int quantos) const {
        Regra r = *this;
        r.inicio = primeiro - 1;
        r.k = quantos;
        r.corte = Corte::Trecho;
        return r;
    }
    constexpr Regra inteiro() const {
        Regra r = *this;
        r.leitura = Leitura::Inteiro;
        return r;
    }
    constexpr Regra arredondado() const {
        Regra r = *this;
        r.leitura = Leitura::Arredondado;
        return r;
    }
    constexpr Regra traduzida(const Traducao& t) const {
        Regra r = *this;
        r.traducao = &t;
        return r;
    }
    constexpr Regra salvo(Condicao quando, QStringView texto) const {
        Regra r = *this;
        r.salvoQuando = quando;
        r.salvoTexto = texto;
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
constexpr Regra F(int n, Fonte f) {
    Regra r = Z(n, f);
    r.leitura = Leitura::Centesimos;
    return r;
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
