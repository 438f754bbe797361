// A remittance read back with its writer's own record tables: the record of each line is the one of the
// layout whose literals the line carries, and each field is read and checked as its rule writes it.
#include "inspecao/lados.h"
#include "remessa/catalogo.h"
#include "remessa/escritor.h"

#include <algorithm>

namespace cobranca::inspecao {

using remessa::Ajuste;
using remessa::Campo;
using remessa::Fonte;
using remessa::Leitura;
using remessa::Registro;
using remessa::Regra;

// Resolves a name through the writer catalogue, then returns the registered variant whose name
// matches that entry's variant. It returns null both when the name is unknown and when no
// registered variant carries the entry's variant name.
const remessa::Variante* varianteDeRemessa(QStringView nome) {
    const remessa::EscritorCatalogo* e = remessa::escritorPorNome(nome);
    if (!e) return nullptr;
    for (const remessa::VarianteRegistrada& v : remessa::variantesRegistradas())
        if (QLatin1StringView(v.nome) == QLatin1StringView(e->variante)) return &v.obter();
    return nullptr;
}

// Returns the variants in registration order. escolherEscritor tries them in this order, and its
// stable sort keeps that order among writers that tie.
std::vector<const remessa::Variante*> variantesDeRemessa() {
    std::vector<const remessa::Variante*> r;
    for (const remessa::VarianteRegistrada& v : remessa::variantesRegistradas()) r.push_back(&v.obter());
    return r;
}

namespace {

// The order of the values is the order a file must keep. inspecionarRemessa compares them as
// integers, so a detail after a trailer counts as out of order.
enum Papel { Cabecalho, Detalhe, Trailer };

// One record the layout may write on a line: a record alone, or a record and its tail.
struct Candidato {
    // Never null: candidatos skips steps without a record.
    const Registro* registro;
    // Null when the record is written alone.
    const Registro* cauda;
    Papel papel;
    bool principal; // the first record of each dataset row: the titles the trailer counts
    // A record written with its tail fills a line as long as the tail record's own length, which
    // is not the sum of the two lengths.
    int comprimento() const { return cauda ? cauda->comprimento : registro->comprimento; }
    QString nome() const { return cauda ? registro->nome + u'+' + cauda->nome : registro->nome; }
    // The record's fields come first, then the tail's, in table order. Fields are read and
    // reported in this order.
    std::vector<const Campo*> campos() const {
        std::vector<const Campo*> c;
        for (const Registro* r : {registro, cauda})
            if (r)
                for (const Campo& f : r->campos) c.push_back(&f);
        return c;
    }
};

// Each step with a record gives one candidate with its tail, if it has one. It also gives one
// without a tail when it has none or when the tail is only conditional (caudaQuando), so a
// conditional tail yields both shapes. Only the first record step of porLinha is principal. For
// porLinha steps [P1 with a conditional tail, P2], the candidates are P1+tail and P1, both
// principal, then P2, which is not.
std::vector<Candidato> candidatos(const remessa::Leiaute& l) {
    std::vector<Candidato> c;
    const std::pair<const std::vector<remessa::Passo>*, Papel> grupos[] = {
        {&l.cabecalho, Cabecalho}, {&l.porLinha, Detalhe}, {&l.trailer, Trailer}};
    for (const auto& [passos, papel] : grupos) {
        bool primeiro = true;
        for (const remessa::Passo& p : *passos) {
            if (!p.registro) continue;
            const bool principal = papel == Detalhe && primeiro;
            primeiro = false;
            if (p.cauda) c.push_back({p.registro, p.cauda, papel, principal});
            if (!p.cauda || p.caudaQuando) c.push_back({p.registro, nullptr, papel, principal});
        }
    }
    return c;
}

bool literal(const Regra& g) {
    return g.ajuste == Ajuste::Literal;
}

// A fixed text the rule writes whatever the row (a bank's name put through A(18)), as it reads once
// fitted: trimmed, upper case, without the zeros a numeric rule puts on its left.
QString comparavel(QStringView t, const Regra& g) {
    // For example, with an N or Z rule, " 0042 " gives "42" and "000" gives "0": the loop keeps at
    // least one character.
    QString s = t.trimmed().toString().toUpper();
    if (g.ajuste == Ajuste::N || g.ajuste == Ajuste::Z)
        while (s.size() > 1 && s.startsWith(u'0')) s.remove(0, 1);
    return s;
}
// A text source with no calculation, translation, condition or k writes the same bytes on every
// row, so it can identify a record the way a literal does.
bool textoFixo(const Regra& g) {
    return g.fonte.tipo == Fonte::Texto && !g.fonte.calculo && !g.traducao && !g.salvoQuando && g.k == 0 &&
           g.ajuste != Ajuste::Literal;
}
// A literal must match byte for byte. A fixed text is first cut to the field's width and then
// normalised on both sides. For example, the text "cobranca simples" in an 8-wide field becomes
// "COBRANCA", which the bytes "cobranca" match.
bool confere(const Campo& f, QStringView bruto) {
    const Regra& g = f.regra;
    if (literal(g)) return bruto == g.fonte.texto;
    return comparavel(bruto, g) ==
           comparavel(g.fonte.texto.first(std::min<qsizetype>(g.fonte.texto.size(), f.largura())), g);
}

// How well a line carries a candidate's literals; a wrong record type (position 1) rules it out.
constexpr int kForaDeQuestao = -1000;
// A matching length earns 1 point, each literal or fixed field that matches earns 2, and each one
// that does not costs 3. A mismatch in a field that starts at position 1 rules the candidate out
// at once. For example, with the right length, two matches and one mismatch at position 10, the
// score is 1+2+2−3 = 2. A candidate with no literal or fixed fields scores only 0 or 1.
int pontuar(const Candidato& c, const QString& linha) {
    int pontos = linha.size() == c.comprimento() ? 1 : 0;
    for (const Campo* f : c.campos()) {
        if (!literal(f->regra) && !textoFixo(f->regra)) continue;
        if (confere(*f, bytesEm(linha, f->de, f->ate)))
            pontos += 2;
        else if (f->de == 1)
            return kForaDeQuestao;
        else
            pontos -= 3;
    }
    return pontos;
}

QString nomeDaFonte(const Regra& g);

// The field's name, and what else the rule may write in its place (a fixed text under a condition, a
// value looked up in a table).
QString nomeDoCampo(const Regra& g) {
    // For example, a conditional rule whose column is X and whose salvoTexto is "N" is named X ou
    // "N".
    QString nome = nomeDaFonte(g);
    if (g.traducao) nome += QStringLiteral(" (traduzido)");
    if (g.salvoQuando) nome += QStringLiteral(" ou \"%1\"").arg(g.salvoTexto);
    return nome;
}

// A Literal, Espacos or Zeros adjustment names the field before its source is looked at. A
// calculated text, a Rascunho or no source at all is named "calculado".
QString nomeDaFonte(const Regra& g) {
    switch (g.ajuste) {
    case Ajuste::Literal:
        return QStringLiteral("literal \"%1\"").arg(g.fonte.texto);
    case Ajuste::Espacos:
        return QStringLiteral("brancos");
    case Ajuste::Zeros:
        return QStringLiteral("zeros");
    default:
        break;
    }
    const Fonte& f = g.fonte;
    switch (f.tipo) {
    case Fonte::Coluna:
    case Fonte::Parametro:
        return QString::fromLatin1(f.coluna);
    case Fonte::Texto:
        if (f.calculo) break;
        return QStringLiteral("texto \"%1\"").arg(f.texto);
    case Fonte::Contador:
        return QStringLiteral("SEQUENCIAL");
    case Fonte::ContadorLote:
        return QStringLiteral("SEQUENCIAL_LOTE");
    case Fonte::LinhaDados:
        return QStringLiteral("LINHA_DADOS");
    case Fonte::Memo:
        return QStringLiteral("valor da remessa %1").arg(f.memo);
    case Fonte::Rascunho:
    case Fonte::Nenhuma:
        break;
    }
    return QStringLiteral("calculado");
}

// The tables say how a field is fitted, not what it holds: zeros on the left fit a "DM" or a blank
// guarantor as well as a number. A field is a number when its rule reads one or counts, or when its
// column is an amount, a quantity or a sequence.
bool numerico(const Regra& g, const QString& nome) {
    // A translated or conditional field can hold a looked-up or fixed text, so it is never checked
    // as a number. The name prefixes count only for Z and N adjustments. For example, VALOR_MULTA
    // under Z is numeric, while NOSSO_NUMERO under Z stays text.
    if (g.traducao || g.salvoQuando) return false;
    if (g.leitura != Leitura::Texto || g.fonte.tipo == Fonte::Contador ||
        g.fonte.tipo == Fonte::ContadorLote || g.fonte.tipo == Fonte::LinhaDados)
        return true;
    if (g.ajuste != Ajuste::Z && g.ajuste != Ajuste::N) return false;
    for (const char16_t* prefixo : {u"VALOR", u"QTD", u"TOTAL", u"SEQUENCIAL", u"DATA"})
        if (nome.startsWith(QStringView(prefixo))) return true;
    return false;
}

// The checks run in order. A fixed adjustment is always text, and a cents reading is an amount
// whatever the name says. A DATA field is read as a date only at width 6 or 8: a 4-wide DATA_X is
// read as a plain number.
Natureza natureza(const Campo& f, const QString& nome) {
    const Regra& g = f.regra;
    if (g.ajuste == Ajuste::Literal || g.ajuste == Ajuste::Espacos || g.ajuste == Ajuste::Zeros)
        return Natureza::Texto;
    if (g.leitura == Leitura::Centesimos) return Natureza::Valor;
    if (!numerico(g, nome)) return Natureza::Texto;
    if (nome.startsWith(u"DATA") && (f.largura() == 6 || f.largura() == 8)) return Natureza::Data;
    if (nome.startsWith(u"VALOR")) return Natureza::Valor;
    return Natureza::Numero;
}

// The record's number in the file is what these fields must say (the last `largura` digits of it).
bool sequencial(const Regra& g) {
    // Only a Coluna source has a column name to compare. Any other source, or a null column,
    // compares as empty.
    const QLatin1StringView coluna(g.fonte.tipo == Fonte::Coluna && g.fonte.coluna ? g.fonte.coluna : "");
    return !g.salvoQuando &&
           (g.fonte.tipo == Fonte::Contador || coluna == "SEQUENCIAL_LINHA" || coluna == "TOTAL_LINHAS");
}

// For example, n = 1234 and largura 3 give m = 1000 and a result of 234. m stops at 10^18 so it
// cannot overflow qint64, and wider fields compare the whole value.
qint64 ultimosDigitos(qint64 n, int largura) {
    qint64 m = 1;
    for (int i = 0; i < largura && m < 1'000'000'000'000'000LL; ++i) m *= 10;
    return n % m;
}

void verificarFixo(RegistroLido& r, const Campo& f, const CampoLido& c) {
    const Regra& g = f.regra;
    if ((literal(g) || textoFixo(g)) && !confere(f, c.bruto))
        apontar(r, QStringLiteral("campo %1 (%2) não confere: %3")
                       .arg(c.nome, faixa(f.de, f.ate), amostra(c.bruto)));
    auto todos = [&c, &f](QChar ch) {
        return c.bruto.size() == f.largura() &&
               std::all_of(c.bruto.begin(), c.bruto.end(), [ch](QChar x) { return x == ch; });
    };
    if (g.ajuste == Ajuste::Espacos && !todos(u' '))
        apontar(r, QStringLiteral("campo brancos (%1) não está em branco: %2")
                       .arg(faixa(f.de, f.ate), amostra(c.bruto)));
    if (g.ajuste == Ajuste::Zeros && !todos(u'0'))
        apontar(r, QStringLiteral("campo zeros (%1) não tem só zeros: %2")
                       .arg(faixa(f.de, f.ate), amostra(c.bruto)));
}

// These totals grow as lines are read, so a trailer is checked against the principal records that
// come before it.
struct Totais {
    qint64 titulos = 0;
    qint64 centavos = 0;
};

// Non-digit bytes are skipped here because lerCampo has already reported them. right(18) keeps the
// parse within qint64. The comparison uses the field's width: 1005 titles in a 3-wide field are
// expected as 005, while the message shows the full 1005.
void verificarTotal(RegistroLido& r, const Campo& f, const CampoLido& c, const Totais& t) {
    if (!soDigitos(c.bruto)) return;
    const qint64 lido = c.bruto.right(18).toLongLong();
    if (c.nome == u"QTD_TITULOS" && lido != ultimosDigitos(t.titulos, f.largura()))
        apontar(r, QStringLiteral("campo QTD_TITULOS (%1) diz %2, mas o arquivo tem %3 títulos.")
                       .arg(faixa(f.de, f.ate))
                       .arg(lido)
                       .arg(t.titulos));
    if (c.nome == u"VALOR_TOTAL_TITULOS" && lido != ultimosDigitos(t.centavos, f.largura()))
        apontar(r, QStringLiteral("campo VALOR_TOTAL_TITULOS (%1) diz %2, mas os títulos somam %3.")
                       .arg(faixa(f.de, f.ate), c.valor, comoValor(QString::number(t.centavos))));
}

// Only a layout whose trailer runs an action may leave blanks after the trailer's line.
bool temAcaoNoTrailer(const remessa::Leiaute& l) {
    return std::any_of(l.trailer.begin(), l.trailer.end(),
                       [](const remessa::Passo& p) { return p.acao != nullptr; });
}

} // namespace

// Adds up each line's best score. melhor starts at 0, so a line that every candidate rules out, or
// scores negatively for, adds nothing. escolherEscritor uses the sum to break ties between writers
// with equal findings: the higher sum wins.
int confirmacoes(const remessa::Leiaute& l, const std::vector<Linha>& linhas) {
    const std::vector<Candidato> todos = candidatos(l);
    int total = 0;
    for (const Linha& linha : linhas) {
        int melhor = 0;
        for (const Candidato& c : todos) melhor = std::max(melhor, pontuar(c, linha.texto));
        total += melhor;
    }
    return total;
}

// Each line takes the candidate with the highest score. The strict > keeps the first candidate
// among equals, in the order candidatos builds them. Starting at kForaDeQuestao means a ruled-out
// candidate is never chosen.
void inspecionarRemessa(Inspecao& i, const remessa::Leiaute& l, const std::vector<Linha>& linhas) {
    const std::vector<Candidato> todos = candidatos(l);
    Totais totais;
    int papelAnterior = -1;
    QString nomeAnterior;
    for (size_t k = 0; k < linhas.size(); ++k) {
        RegistroLido r;
        r.numero = int(k + 1);
        r.texto = linhas[k].texto;
        const Candidato* melhor = nullptr;
        int pontos = kForaDeQuestao;
        for (const Candidato& c : todos)
            if (const int p = pontuar(c, r.texto); p > pontos) {
                pontos = p;
                melhor = &c;
            }
        // The line end is judged before the record is matched, so unknown records also carry it.
        if (linhas[k].fim != "\r\n")
            apontar(r, linhas[k].fim.isEmpty()
                           ? QStringLiteral("termina sem fim de linha (CR LF).")
                           : QStringLiteral("fim de linha %1 em vez de CR LF.")
                                 .arg(linhas[k].fim == "\n" ? QStringLiteral("LF") : QStringLiteral("CR")));
        // Text a trailer step writes after the trailer's line end (spaces, in some banks' own programs).
        if (!melhor && k + 1 == linhas.size() && k > 0 && linhas[k].fim.isEmpty() && temAcaoNoTrailer(l) &&
            std::all_of(r.texto.begin(), r.texto.end(), [](QChar c) { return c == u' '; })) {
            // Clearing drops the line-end finding added above, since these blanks have no line end
            // by design. An empty last line also passes the all-spaces test.
            r.tipo = QStringLiteral("brancos após o trailer");
            r.problemas.clear();
            i.registros.push_back(std::move(r));
            continue;
        }
        if (!melhor) {
            r.tipo = QStringLiteral("desconhecido");
            apontar(r, QStringLiteral("tipo de registro %1 (posição 1) não está no leiaute %2.")
                           .arg(amostra(bytesEm(r.texto, 1, 1)), i.tabela));
            i.registros.push_back(std::move(r));
            continue;
        }
        r.tipo = melhor->nome();
        // The length is judged against the chosen candidate, which can be the best of several that
        // are all wrong.
        if (r.texto.size() != melhor->comprimento())
            apontar(r, QStringLiteral("tem %1 caracteres; o registro \"%2\" tem %3.")
                           .arg(r.texto.size())
                           .arg(r.tipo)
                           .arg(melhor->comprimento()));
        // The first line is held only to being a header. Every later line must not fall below the
        // highest role seen so far. For example, header, detail, trailer, detail flags the last
        // detail.
        if (k == 0 && melhor->papel != Cabecalho)
            apontar(r, QStringLiteral("o arquivo não começa por um cabeçalho (\"%1\").").arg(r.tipo));
        else if (melhor->papel < papelAnterior)
            apontar(r, QStringLiteral("\"%1\" fora de ordem: vem depois do registro \"%2\".")
                           .arg(r.tipo, nomeAnterior));
        if (k + 1 == linhas.size() && melhor->papel != Trailer)
            apontar(r, QStringLiteral("o arquivo não termina por um trailer (\"%1\").").arg(r.tipo));
        // Keeping the maximum means one out-of-place line does not reset the order for the lines
        // after it.
        papelAnterior = std::max<int>(papelAnterior, melhor->papel);
        nomeAnterior = r.tipo;

        for (const Campo* f : melhor->campos()) {
            const QString nome = nomeDoCampo(f->regra);
            // An 8-wide field is read as DDMMAAAA, and lerCampo then retries it as AAAAMMDD.
            CampoLido c = lerCampo(r, f->de, f->ate, nome, natureza(*f, nome),
                                   f->largura() == 8 ? FormatoData::DDMMAAAA : FormatoData::DDMMAA);
            verificarFixo(r, *f, c);
            // For example, the 1234th record with a 3-wide SEQUENCIAL field must read 234.
            if (sequencial(f->regra) && soDigitos(c.bruto) &&
                c.bruto.right(18).toLongLong() != ultimosDigitos(r.numero, f->largura()))
                apontar(r,
                        QStringLiteral("campo %1 (%2) fora de sequência: %3, e o registro é o %4 do arquivo.")
                            .arg(nome, faixa(f->de, f->ate), c.valor)
                            .arg(r.numero));
            if (melhor->papel == Trailer) verificarTotal(r, *f, c, totais);
            // Amounts are summed only from principal records and only under the exact names
            // VALOR_TITULO or VALOR. A translated or conditional amount carries a longer name, so
            // it is not summed.
            if (melhor->principal && (c.nome == u"VALOR_TITULO" || c.nome == u"VALOR") && soDigitos(c.bruto))
                totais.centavos += c.bruto.right(18).toLongLong();
            r.campos.push_back(std::move(c));
        }
        if (melhor->principal) ++totais.titulos;
        i.registros.push_back(std::move(r));
    }
}

} // namespace cobranca::inspecao
