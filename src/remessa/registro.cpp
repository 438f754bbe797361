/*
 * Checks a record's field table and builds records from a base one. verificarRegistro walks the
 * fields in order, tracking the position the next field must start at, and returns a message
 * naming the first field that breaks contiguity, width or source rules, or an empty string when
 * every field passes. alterarRegistro copies a base record, sorts the replacements by start,
 * groups touching ones into runs, and splices each run in place of exactly the base fields it
 * covers.
 */
#include "remessa/registro.h"

#include <algorithm>
#include <stdexcept>

namespace cobranca::remessa {

// A process-wide relaxed counter hands out 0, 1, 2 and so on; a caller that loses the
// compare-exchange in vaga() leaves its number unused.
int ColunaNomeada::proximaVaga() {
    static std::atomic<int> proxima{0};
    return proxima.fetch_add(1, std::memory_order_relaxed);
}

QString verificarRegistro(const Registro& r) {
    auto falha = [&r](const Campo& c, const QString& motivo) {
        return QStringLiteral("%1: campo %2–%3: %4").arg(r.nome).arg(c.de).arg(c.ate).arg(motivo);
    };
    // Starting from r.inicio lets a tail record that begins after another record be checked from
    // its own first position.
    int proxima = r.inicio;
    for (const Campo& c : r.campos) {
        if (c.de != proxima) return falha(c, QStringLiteral("esperado início em %1").arg(proxima));
        if (c.ate < c.de) return falha(c, QStringLiteral("fim antes do início"));
        const Regra& g = c.regra;
        // A literal must be exactly as wide as its positions: {3, 9, u"REMESSA"} is 7 wide and 7
        // characters.
        if (g.ajuste == Ajuste::Literal && g.fonte.texto.size() != c.largura())
            return falha(c, QStringLiteral("literal de %1 caracteres").arg(g.fonte.texto.size()));
        const bool larguraDaRegra =
            g.ajuste == Ajuste::Z || g.ajuste == Ajuste::S || g.ajuste == Ajuste::N || g.ajuste == Ajuste::A;
        // Only Z, S, N and A carry a width n, and it must match unless larguraLivre was set; raw
        // has n 0 and is not checked.
        if (larguraDaRegra && !g.livre && g.n != c.largura())
            return falha(c, QStringLiteral("largura %1 na regra").arg(g.n));
        // Fillers need no source and a literal needs text; any other rule needs a source kind or a
        // calculation.
        if (g.ajuste == Ajuste::Literal || g.ajuste == Ajuste::Espacos || g.ajuste == Ajuste::Zeros) {
            if (g.fonte.tipo != Fonte::Texto && g.ajuste == Ajuste::Literal)
                return falha(c, QStringLiteral("literal sem texto"));
        } else if (g.fonte.tipo == Fonte::Nenhuma && !g.fonte.calculo) {
            return falha(c, QStringLiteral("regra sem origem"));
        }
        proxima = c.ate + 1;
    }
    // The last field must end at comprimento: a 400 record whose last field ends at 400 leaves
    // proxima at 401.
    if (proxima != r.comprimento + 1)
        return QStringLiteral("%1: termina na posição %2, esperado %3")
            .arg(r.nome)
            .arg(proxima - 1)
            .arg(r.comprimento);
    return QString();
}

Registro alterarRegistro(const Registro& base, const std::vector<Campo>& alteracoes, QString nome) {
    Registro r = base;
    if (!nome.isEmpty()) r.nome = std::move(nome);
    std::vector<Campo> ordenadas = alteracoes;
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const Campo& a, const Campo& b) { return a.de < b.de; });
    // Adjacent replacements form one run, so a base field may be split into several new ones.
    for (size_t i = 0; i < ordenadas.size();) {
        // Replacements 63–73 and 74–86 touch, so they form one run covering 63–86.
        size_t j = i + 1;
        while (j < ordenadas.size() && ordenadas[j].de == ordenadas[j - 1].ate + 1) ++j;
        const int de = ordenadas[i].de, ate = ordenadas[j - 1].ate;
        auto primeiro = r.campos.begin();
        while (primeiro != r.campos.end() && primeiro->de < de) ++primeiro;
        auto fim = primeiro;
        while (fim != r.campos.end() && fim->ate <= ate) ++fim;
        // Replacing 63–80 over base fields 63–73 and 74–86 stops fim after 63–73, whose end 73 is
        // not 80, so it throws.
        const bool alinhado =
            primeiro != r.campos.end() && primeiro->de == de && fim != primeiro && (fim - 1)->ate == ate;
        if (!alinhado)
            throw std::logic_error(QStringLiteral("%1: alteração %2–%3 não coincide com campos do registro")
                                       .arg(r.nome)
                                       .arg(de)
                                       .arg(ate)
                                       .toStdString());
        // The run is inserted where the erased fields were, keeping positions in order.
        r.campos.insert(r.campos.erase(primeiro, fim), ordenadas.begin() + i, ordenadas.begin() + j);
        i = j;
    }
    return r;
}

} // namespace cobranca::remessa
