// Pairing the segments of a CNAB 240 return: pure, no database.
#include "retorno/conversoes.h"
#include "retorno/leitor_cnab240.h"

#include <algorithm>

namespace cobranca::retorno {

bool DescritorCnab240::le(int item) const {
    return std::find(itens.begin(), itens.end(), item) != itens.end();
}

// Starts from the base T and U lists. Each variation that matches the bank (0 for any bank) and
// the item (-1 for any item) overwrites every field on the same column in both lists, and later
// variations win. A column missing from the base lists is never added.
std::pair<std::vector<Campo>, std::vector<Campo>> DescritorCnab240::campos(int banco, int item) const {
    std::vector<Campo> t = camposT, u = camposU;
    auto trocar = [](std::vector<Campo>& lista, const Campo& novo) {
        for (Campo& c : lista)
            if (c.coluna == novo.coluna) c = novo;
    };
    for (const Variacao& v : variacoes) {
        if ((v.banco != 0 && v.banco != banco) || (v.item != -1 && v.item != item)) continue;
        for (const Campo& c : v.campos) {
            trocar(t, c);
            trocar(u, c);
        }
    }
    return {std::move(t), std::move(u)};
}

// A rule for the exact bank beats the generic one (bank 0); among several rules for the same bank
// the last one wins, and among generic rules the first one wins. With no rule at all, nothing
// settles a title.
bool DescritorCnab240::liquida(int banco, double ocorrencia) const {
    const Liquidacao* escolhida = nullptr;
    for (const Liquidacao& l : liquidam) {
        if (l.banco == banco) escolhida = &l;
        if (l.banco == 0 && !escolhida) escolhida = &l;
    }
    if (!escolhida) return false;
    return std::find(escolhida->ocorrencias.begin(), escolhida->ocorrencias.end(), ocorrencia) !=
           escolhida->ocorrencias.end();
}

LeituraCnab240::LeituraCnab240(std::vector<Campo> camposT, std::vector<Campo> camposU, int anoAtual)
    : camposT_(std::move(camposT)), camposU_(std::move(camposU)), anoAtual_(anoAtual) {}

// Closes a pending T that got no U by emitting an ignored item at the T's line.
void LeituraCnab240::semU(std::vector<ItemCnab240>& saida) {
    if (!pendente_) return;
    pendente_ = false;
    ItemCnab240 i;
    i.tipo = ItemCnab240::Ignorada;
    i.linhaT = t_.linhaT;
    i.nota = QStringLiteral("Segmento T sem o segmento U logo depois: título não importado.");
    saida.push_back(std::move(i));
}

// The U numbered right after the T in the lot (when both are numbered).
bool LeituraCnab240::segue(const QString& sequenciaU) const {
    bool okT = false, okU = false;
    const int t = sequenciaT_.toInt(&okT), u = sequenciaU.toInt(&okU);
    // A sequence that does not parse never blocks the pairing. For example, T at 00005 and U at
    // 00006 pair up, while U at 00007 does not.
    return !okT || !okU || u == t + 1;
}

void LeituraCnab240::linha(int numero, const QString& texto, std::vector<ItemCnab240>& saida) {
    if (aparar(texto).isEmpty()) return;
    // Positions are 1-based: the record type is at 8, the lot sequence at 9 to 13, and the segment
    // at 14.
    const QString registro = trecho(texto, 8, 8);
    // A lot header ("1") records the credit text at positions 200 to 207 for the titles that
    // follow, and then falls into the non-detail branch that closes any pending T.
    if (registro == u"1") creditoLote_ = trechoBruto(texto, 200, 207).toString();
    if (registro != u"3") {
        semU(saida);
        return;
    }
    const QString segmento = trecho(texto, 14, 14);
    if (segmento == u"T") {
        semU(saida);
        pendente_ = true;
        t_ = ItemCnab240{};
        t_.linhaT = numero;
        // linha counts titles, not file lines; restoring it after the U fields stops a LINHA field
        // in U from renumbering the title.
        t_.valores.linha = ++titulos_;
        sequenciaT_ = trecho(texto, 9, 13);
        lerCampos(camposT_, texto, t_.valores, anoAtual_);
        return;
    }
    if (segmento == u"U" && pendente_ && segue(trecho(texto, 9, 13))) {
        pendente_ = false;
        ItemCnab240 i = std::move(t_);
        i.linhaU = numero;
        const double linhaDoTitulo = i.valores.linha;
        lerCampos(camposU_, texto, i.valores, anoAtual_);
        i.valores.linha = linhaDoTitulo;
        i.creditoLote = creditoLote_;
        saida.push_back(std::move(i));
        return;
    }
    semU(saida);
    ItemCnab240 i;
    i.tipo = ItemCnab240::Ignorada;
    i.linhaT = numero;
    i.nota = segmento == u"U"
                 ? QStringLiteral("Segmento U sem o segmento T logo antes: linha ignorada.")
                 : QStringLiteral("Segmento \"%1\" ignorado: o retorno importa só os segmentos T e U.")
                       .arg(segmento);
    saida.push_back(std::move(i));
}

void LeituraCnab240::fim(std::vector<ItemCnab240>& saida) {
    semU(saida);
}

} // namespace cobranca::retorno
