#include "remessa/escritor.h"

#include "remessa/catalogo.h"

#include "session/erros.h"
#include "text/campos.h"
#include "text/dialogs.h"
#include "text/windows1252.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <stdexcept>

namespace cobranca::remessa {

namespace {

constexpr size_t kColunas = 128; // power of two; a writer reads far fewer distinct columns

// A hash of the name's characters (its length and its first and last eight), so a name built at run
// time finds the same column as the literal; equal names are then told apart by comparing them whole.
inline size_t espalhar(const char* p, size_t& comprimento) {
    const size_t n = std::strlen(p);
    comprimento = n;
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
    } else {
        std::memcpy(&a, p, n);
    }
    std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ n;
    return size_t(h ^ (h >> 31));
}

inline bool espacoOuControle(char16_t c) {
    return c <= 32;
}

QStringView aparar(QStringView t) {
    qsizetype i = 0, f = t.size();
    while (i < f && espacoOuControle(t[i].unicode())) ++i;
    while (f > i && espacoOuControle(t[f - 1].unicode())) --f;
    return t.sliced(i, f - i);
}

// The byte each code unit below 0x100 becomes in a field, for every combination of upper-casing (a–z
// only) and clean-up, composed once from the routines that define them. Below 0x80 almost every code
// unit keeps its value (a–z turned upper when upper-casing): the few that do not are listed per
// combination, so eight ASCII characters at a time can be fitted together.
struct TabelaBytes {
    static constexpr int kMaxExcecoes = 4;
    char bytes[4][256];
    struct Excecao {
        char16_t de;
        char para;
    };
    Excecao excecoes[4][kMaxExcecoes];
    int quantasExcecoes[4] = {};
    bool emBloco[4] = {}; // the ASCII range of the combination is the plain one but for its exceptions

    TabelaBytes() {
        for (int modo = 0; modo < 4; ++modo) {
            emBloco[modo] = true;
            for (int c = 0; c < 256; ++c) {
                bytes[modo][c] = byteDe(char16_t(c), modo & 1, modo & 2);
                if (c >= 0x80 || bytes[modo][c] == char((modo & 1) ? maiusculaAZ(char16_t(c)) : c)) continue;
                if (quantasExcecoes[modo] == kMaxExcecoes)
                    emBloco[modo] = false;
                else
                    excecoes[modo][quantasExcecoes[modo]++] = {char16_t(c), bytes[modo][c]};
            }
        }
    }
    static char byteDe(char16_t c, bool maiusculo, bool limpo) {
        if (maiusculo) c = maiusculaAZ(c);
        if (limpo) c = TrocaCaractereEspecial(c);
        return paraByteWindows1252(c);
    }
};
const TabelaBytes kBytes;

#ifdef __SSE2__
// Eight code units at `s` into eight bytes at `d` when all of them are ASCII; false (nothing written)
// otherwise.
inline bool copiarBloco(char* d, const char16_t* s, int modo) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i naoAscii = _mm_and_si128(x, _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(naoAscii, _mm_setzero_si128())) != 0xFFFF) return false;
    const __m128i original = x;
    if (modo & 1) {
        const __m128i minuscula = _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16('a' - 1)),
                                                _mm_cmplt_epi16(x, _mm_set1_epi16('z' + 1)));
        x = _mm_sub_epi16(x, _mm_and_si128(minuscula, _mm_set1_epi16(32)));
    }
    for (int i = 0; i < kBytes.quantasExcecoes[modo]; ++i) {
        const TabelaBytes::Excecao& e = kBytes.excecoes[modo][i];
        const __m128i igual = _mm_cmpeq_epi16(original, _mm_set1_epi16(short(e.de)));
        x = _mm_or_si128(_mm_andnot_si128(igual, x),
                         _mm_and_si128(igual, _mm_set1_epi16(short(static_cast<unsigned char>(e.para)))));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(x, x));
    return true;
}
#endif

// The record is built in the file's bytes: each code unit is fitted (upper case, special characters
// replaced) and encoded as it is copied, with no text of the whole line in between.
inline void copiar(char* d, QStringView v, bool maiusculo, bool limpo) {
    const char16_t* s = v.utf16();
    const qsizetype n = v.size();
    if (n == 0) return; // an empty view of a null text has no characters to point at
    const int modo = (maiusculo ? 1 : 0) | (limpo ? 2 : 0);
    const char* tabela = kBytes.bytes[modo];
    qsizetype i = 0;
#ifdef __SSE2__
    if (kBytes.emBloco[modo])
        while (i + 8 <= n && copiarBloco(d + i, s + i, modo)) i += 8;
#endif
    for (; i < n; ++i) {
        const char16_t c = s[i];
        d[i] = c < 0x100 ? tabela[c] : TabelaBytes::byteDe(c, maiusculo, limpo);
    }
}

inline void preencher(char* d, qsizetype n, char c) {
    std::memset(d, c, size_t(n));
}

// FormataCampo kinds "N" and "A" into the field's `g.n` bytes: trimmed, cut, zeros on the left or
// spaces on the right.
inline void encaixar(char* d, QStringView v, const Regra& g) {
    v = aparar(v);
    if (v.size() > g.n) v = v.first(g.n);
    const qsizetype falta = g.n - v.size();
    if (g.ajuste == Ajuste::N) {
        preencher(d, falta, '0');
        copiar(d + falta, v, g.maiusculo, g.limpo);
    } else {
        copiar(d, v, g.maiusculo, g.limpo);
        preencher(d + v.size(), falta, ' ');
    }
}

} // namespace

// One record for this run's dataset, resolved on first use: each field's column is looked up by name
// once per job (a missing one fails only where the record reads it), and the fields whose bytes never
// change from row to row (literals, fillers, fixed texts) are built once into runs copied whole.
struct Contexto::Compilado {
    const Registro* registro;
    struct Etapa {
        int campo = -1;  // the field worked out on every row; -1: a fixed run
        int coluna = -2; // its column; -2: the field reads no column; -1: the dataset lacks it
        qsizetype inicio = 0, tamanho = 0; // a fixed run's bytes in `fixos`
        // A column the dataset has, fitted as "N" or "A" to its positions and nothing else: most fields
        // of a detail, built without going through every step a rule may have.
        const Regra* simples = nullptr;
    };
    std::vector<Etapa> etapas;
    std::vector<char> fixos;
};

const Leiaute* Variante::leiautePara(int item) const {
    if (!catalogo || itens.empty() || !catalogo->aceita(item)) return nullptr;
    for (const ItemAceito& i : itens)
        if (i.item == item) return i.leiaute;
    return itens.front().leiaute;
}

QString Variante::recusa(int item) const {
    return catalogo->mensagemRecusa(item);
}

Contexto::Contexto(TF_ArquivoRemessaDetalhe& j, DataSetRemessa& d, ArquivoRemessa& a)
    : job(j), dados(d), arquivo(a), colunas_(kColunas), linha_(1024) {}

Contexto::~Contexto() = default;

void Contexto::crescer(qsizetype n) {
    linha_.resize(size_t(std::max(usado_ + n, 2 * usado_)));
}

int Contexto::indice(const char* coluna) {
    Recente& recente = recentes_[(reinterpret_cast<std::uintptr_t>(coluna) >> 3) % recentes_.size()];
    if (recente.nome == coluna && std::strcmp(recente.chave.c_str(), coluna) == 0) return recente.indice;
    const int i = indicePeloNome(coluna);
    recente.nome = coluna;
    recente.chave = coluna;
    recente.indice = i;
    return i;
}

int Contexto::indice(const ColunaNomeada& coluna) {
    const size_t vaga = coluna.vaga();
    if (vaga < nomeadas_.size() && nomeadas_[vaga] != kVazia) return nomeadas_[vaga];
    if (vaga >= nomeadas_.size()) nomeadas_.resize(vaga + 1, kVazia);
    return nomeadas_[vaga] = indice(coluna.nome());
}

int Contexto::indicePeloNome(const char* coluna) {
    size_t n = 0;
    const size_t h = espalhar(coluna, n);
    size_t mascara = colunas_.size() - 1;
    size_t i = h & mascara;
    for (; colunas_[i].indice != kVazia; i = (i + 1) & mascara) {
        const Entrada& e = colunas_[i];
        if (e.hash == h && e.chave.size() == n && std::memcmp(e.chave.data(), coluna, n) == 0)
            return e.indice;
    }
    if (2 * (usadas_ + 1) > colunas_.size()) {
        std::vector<Entrada> antigas(colunas_.size() * 2);
        antigas.swap(colunas_);
        mascara = colunas_.size() - 1;
        for (Entrada& e : antigas)
            if (e.indice != kVazia) {
                size_t k = e.hash & mascara;
                while (colunas_[k].indice != kVazia) k = (k + 1) & mascara;
                colunas_[k] = std::move(e);
            }
        i = h & mascara;
        while (colunas_[i].indice != kVazia) i = (i + 1) & mascara;
    }
    ++usadas_;
    colunas_[i] = {std::string(coluna, n), h, dados.indiceColuna(QString::fromLatin1(coluna, qsizetype(n)))};
    return colunas_[i].indice;
}

void Contexto::colunaAusente(const char* coluna) const {
    const QString ds = dados.nomeDataSet();
    const QString texto = QStringLiteral("Campo '%1' não encontrado.").arg(QLatin1StringView(coluna));
    throw Erro(ds.isEmpty() ? texto : ds + QStringLiteral(": ") + texto);
}

QStringView Contexto::texto(const char* coluna) {
    const int i = indice(coluna);
    if (i < 0) colunaAusente(coluna);
    return dados.texto(i);
}

QStringView Contexto::texto(const ColunaNomeada& coluna) {
    const int i = indice(coluna);
    if (i < 0) colunaAusente(coluna.nome());
    return dados.texto(i);
}

bool Contexto::nulo(const ColunaNomeada& coluna) {
    const int i = indice(coluna);
    if (i < 0) colunaAusente(coluna.nome());
    return dados.nulo(i);
}

QString Contexto::parametro(const char* nome) {
    QString v = dados.parametro(QString::fromLatin1(nome));
    if (v.isNull()) {
        const QString ds = dados.nomeDataSet();
        const QString texto = QStringLiteral("Parâmetro '%1' não encontrado.").arg(QLatin1StringView(nome));
        throw Erro(ds.isEmpty() ? texto : ds + QStringLiteral(": ") + texto);
    }
    return v;
}

bool Contexto::nulo(const char* coluna) {
    const int i = indice(coluna);
    if (i < 0) colunaAusente(coluna);
    return dados.nulo(i);
}

double Contexto::lerNumero(QStringView t) {
    const QStringView a = aparar(t);
    if (a.isEmpty()) return 0;
    // Whole digits (amounts in cents, flags) are exact in a double up to 15 of them.
    if (a.size() <= 15) {
        qint64 v = 0;
        qsizetype i = 0;
        for (; i < a.size() && a[i] >= u'0' && a[i] <= u'9'; ++i) v = v * 10 + (a[i].unicode() - u'0');
        if (i == a.size()) return double(v);
    }
    char buf[64];
    if (a.size() >= qsizetype(sizeof buf)) throw Erro(QStringLiteral("'%1' não é um número válido.").arg(t));
    qsizetype n = 0;
    for (QChar c : a) {
        const char16_t u = c.unicode();
        buf[n++] = u == u',' ? '.' : (u < 128 ? char(u) : '?');
    }
    double v = 0;
    const char* inicio = buf[0] == '+' ? buf + 1 : buf;
    const auto [fim, ec] = std::from_chars(inicio, buf + n, v);
    if (ec != std::errc() || fim != buf + n)
        throw Erro(QStringLiteral("'%1' não é um número válido.").arg(t));
    return v;
}

qint64 Contexto::lerInteiro(QStringView t) {
    // Whole digits are by far the common case and need no floating point.
    const QStringView a = aparar(t);
    if (!a.isEmpty() && a.size() <= 18) {
        qint64 v = 0;
        bool soDigitos = true;
        for (QChar c : a) {
            if (c < u'0' || c > u'9') {
                soDigitos = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (soDigitos) return v;
    }
    return qint64(std::nearbyint(lerNumero(t)));
}

qint64 Contexto::lerInteiroEstrito(QStringView t) {
    const QStringView a = aparar(t);
    qsizetype i = !a.isEmpty() && (a[0] == u'-' || a[0] == u'+') ? 1 : 0;
    bool valido = i < a.size() && a.size() - i <= 18;
    qint64 v = 0;
    for (; valido && i < a.size(); ++i) {
        const char16_t c = a[i].unicode();
        valido = c >= u'0' && c <= u'9';
        v = v * 10 + (c - u'0');
    }
    if (a.isEmpty()) return 0;
    if (!valido) throw Erro(QStringLiteral("'%1' não é um valor inteiro válido.").arg(t));
    return a[0] == u'-' ? -v : v;
}

QStringView Contexto::numero(qint64 n) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    const qsizetype k = res.ptr - buf;
    for (qsizetype i = 0; i < k; ++i) numero_[i] = char16_t(buf[i]);
    return QStringView(numero_, k);
}

QStringView Contexto::lido(QStringView v, Leitura l) {
    if (l == Leitura::Inteiro) return numero(lerInteiroEstrito(v));
    // Half away from zero, as the installations' number formats round.
    const double x = lerNumero(v) * (l == Leitura::Centesimos ? 100.0 : 1.0);
    const double r = std::round(x);
    if (!std::isfinite(r) || std::fabs(r) >= 1e18)
        throw Erro(QStringLiteral("'%1' não é um número válido.").arg(v));
    return numero(qint64(r));
}

QStringView Contexto::cortar(QStringView v, const Regra& g) {
    switch (g.corte) {
    case Regra::Corte::Primeiros:
        return v.size() > g.k ? v.first(g.k) : v;
    case Regra::Corte::Ultimos:
        return v.size() > g.k ? v.last(g.k) : v;
    case Regra::Corte::Trecho:
        return g.inicio >= v.size() ? QStringView()
                                    : v.sliced(g.inicio).first(std::min<qsizetype>(g.k, v.size() - g.inicio));
    }
    return v;
}

ServicosRemessa& Contexto::servicos() {
    return servicosRemessa();
}

const Contexto::Compilado& Contexto::compilado(const Registro& r) {
    for (const auto& c : compilados_)
        if (c->registro == &r) return *c;
    auto c = std::make_unique<Compilado>();
    c->registro = &r;
    for (size_t i = 0; i < r.campos.size(); ++i) {
        const Campo& campo = r.campos[i];
        const Regra& g = campo.regra;
        const int coluna = g.fonte.tipo == Fonte::Coluna ? indice(g.fonte.coluna) : -2;
        const bool fixo = !g.salvoQuando && !g.fonte.calculo &&
                          (g.fonte.tipo == Fonte::Texto || g.fonte.tipo == Fonte::Nenhuma);
        if (fixo) {
            // Built here once, after whatever the current record holds, and taken back out; a field
            // that fails or leaves its width is left to fail or vary where the rows write it.
            const qsizetype antes = usado_;
            bool variou = false;
            try {
                montarCampo(r, campo, coluna, variou);
            } catch (...) {
                variou = true;
            }
            const qsizetype tamanho = usado_ - antes;
            if (!variou && tamanho == campo.largura()) {
                if (c->etapas.empty() || c->etapas.back().campo >= 0)
                    c->etapas.push_back({-1, -2, qsizetype(c->fixos.size()), 0});
                c->fixos.insert(c->fixos.end(), linha_.data() + antes, linha_.data() + usado_);
                c->etapas.back().tamanho += tamanho;
                usado_ = antes;
                continue;
            }
            usado_ = antes;
        }
        const bool simples = coluna >= 0 && !g.salvoQuando && !g.fonte.calculo &&
                             g.leitura == Leitura::Texto && !g.aparado && g.k == 0 && !g.traducao &&
                             (g.ajuste == Ajuste::N || g.ajuste == Ajuste::A) && g.n == campo.largura();
        c->etapas.push_back({int(i), coluna, 0, 0, simples ? &g : nullptr});
    }
    compilados_.push_back(std::move(c));
    return *compilados_.back();
}

void Contexto::montar(const Registro& r, bool& variou) {
    const Compilado& comp = compilado(r);
    for (const Compilado::Etapa& e : comp.etapas) {
        if (e.campo < 0)
            std::memcpy(reservar(e.tamanho), comp.fixos.data() + e.inicio, size_t(e.tamanho));
        else if (e.simples)
            encaixar(reservar(e.simples->n), dados.texto(e.coluna), *e.simples);
        else
            montarCampo(r, r.campos[size_t(e.campo)], e.coluna, variou);
    }
}

void Contexto::montarCampo(const Registro& r, const Campo& campo, int coluna, bool& variou) {
    const Regra& g = campo.regra;
    const Fonte& f = g.fonte;
    QStringView v;
    switch (f.tipo) {
    case Fonte::Coluna:
        if (coluna < 0) colunaAusente(f.coluna);
        v = dados.texto(coluna);
        break;
    case Fonte::Texto:
        v = f.texto;
        break;
    case Fonte::Contador:
        v = numero(contador);
        break;
    case Fonte::ContadorLote:
        v = numero(contadorLote);
        break;
    case Fonte::LinhaDados:
        v = numero(linha + f.memo);
        break;
    case Fonte::Memo:
        v = memo[size_t(f.memo)];
        break;
    case Fonte::Rascunho:
        v = rascunho[size_t(f.memo)];
        break;
    case Fonte::Parametro:
        parametro_ = parametro(f.coluna);
        v = parametro_;
        break;
    case Fonte::Nenhuma:
        break;
    }
    if (g.salvoQuando && g.salvoQuando(*this)) {
        v = g.salvoTexto;
    } else {
        if (f.calculo) {
            calculado_ = f.calculo(v, *this);
            v = calculado_;
        }
        if (g.leitura != Leitura::Texto) v = lido(v, g.leitura);
    }
    if (g.aparado) v = aparar(v);
    if (g.k > 0) v = cortar(v, g);
    if (g.traducao) v = g.traducao->traduzir(v);

    const qsizetype antes = usado_;
    const int largura = campo.largura();
    switch (g.ajuste) {
    case Ajuste::Literal:
    case Ajuste::Raw:
        copiar(reservar(v.size()), v, g.maiusculo, g.limpo);
        break;
    case Ajuste::Espacos:
        preencher(reservar(largura), largura, ' ');
        break;
    case Ajuste::Zeros:
        preencher(reservar(largura), largura, '0');
        break;
    case Ajuste::Z: {
        const qsizetype falta = std::max<qsizetype>(0, g.n - v.size());
        char* d = reservar(falta + v.size());
        preencher(d, falta, '0');
        copiar(d + falta, v, g.maiusculo, g.limpo);
        break;
    }
    case Ajuste::S: {
        const qsizetype falta = std::max<qsizetype>(0, g.n - v.size());
        char* d = reservar(v.size() + falta);
        copiar(d, v, g.maiusculo, g.limpo);
        preencher(d + v.size(), falta, ' ');
        break;
    }
    case Ajuste::N:
    case Ajuste::A:
        encaixar(reservar(g.n), v, g);
        break;
    }
    if (usado_ - antes != largura) {
        if (!g.comprimentoVariavel())
            throw std::logic_error(QStringLiteral("%1: campo %2–%3 com %4 caracteres")
                                       .arg(r.nome)
                                       .arg(campo.de)
                                       .arg(campo.ate)
                                       .arg(usado_ - antes)
                                       .toStdString());
        variou = true;
    }
}

void Contexto::escrever(const Registro& r, const Registro* cauda) {
    usado_ = 0;
    bool variou = false;
    const Registro* atual = &r;
    try {
        montar(r, variou);
        if (cauda) {
            atual = cauda;
            montar(*cauda, variou);
        }
    } catch (...) {
        if (atual->gravaParcialAoFalhar) arquivo.escreverParcial(QByteArrayView(linha_.data(), usado_));
        throw;
    }
    // With no field wider or narrower than its positions the line has its layout's length; anything
    // else is a fault of the table, not of the data.
    const int esperado = cauda ? cauda->comprimento : r.comprimento;
    if (!variou && usado_ != esperado)
        throw std::logic_error(QStringLiteral("%1: registro com %2 caracteres, esperado %3")
                                   .arg(r.nome)
                                   .arg(usado_)
                                   .arg(esperado)
                                   .toStdString());
    arquivo.escreverRegistro(QByteArrayView(linha_.data(), usado_));
    ++contador;
    ++contadorLote;
}

namespace {

void executar(const Passo& p, Contexto& c) {
    if (p.quando && !p.quando(c)) return;
    if (p.acao) {
        p.acao(c);
        return;
    }
    const bool comCauda = p.cauda && (!p.caudaQuando || p.caudaQuando(c));
    c.escrever(*p.registro, comCauda ? p.cauda : nullptr);
}

} // namespace

void gerarRemessa(TF_ArquivoRemessaDetalhe** referencia, const Variante& v) {
    if (!referencia || !*referencia) throw Erro(QStringLiteral("Remessa sem janela de origem."));
    TF_ArquivoRemessaDetalhe& job = **referencia;
    ArquivoRemessa arquivo(job.NomeArquivoRemessa());
    DataSetRemessa& dados = v.dataset ? v.dataset(job) : job.qryRemessaCNAB400();
    try {
        Contexto c(job, dados, arquivo);
        dados.first();
        const int item = job.rgLayoutItemIndex();
        const Leiaute* leiaute = v.leiautePara(item);
        if (!leiaute) {
            job.Mensagem(v.recusa(item), erro);
            arquivo.fechar();
            return;
        }
        if (v.verificar && !v.verificar(c)) {
            arquivo.fechar();
            return;
        }
        if (v.preparar) v.preparar(c);
        for (const Passo& p : leiaute->cabecalho) executar(p, c);
        for (c.linha = 0; !dados.eof(); dados.next(), ++c.linha) {
            if (v.prepararLinha) v.prepararLinha(c);
            for (const Passo& p : leiaute->porLinha) executar(p, c);
        }
        c.linha = -1;
        if (leiaute->voltarAoPrimeiroAntesDoTrailer) dados.first();
        for (const Passo& p : leiaute->trailer) executar(p, c);
        arquivo.fechar();
    } catch (...) {
        arquivo.fecharSemErro();
        throw;
    }
}

namespace {
std::vector<VarianteRegistrada>& registradas() {
    static std::vector<VarianteRegistrada> v;
    return v;
}
} // namespace

const std::vector<VarianteRegistrada>& variantesRegistradas() {
    return registradas();
}

RegistroVariante::RegistroVariante(const char* nome, const Variante& (*obter)()) {
    registradas().push_back({nome, obter});
}

std::vector<const Registro*> registrosDa(const Variante& v) {
    std::vector<const Registro*> r;
    auto incluir = [&r](const Registro* x) {
        if (x && std::find(r.begin(), r.end(), x) == r.end()) r.push_back(x);
    };
    for (const ItemAceito& i : v.itens)
        for (const auto* passos : {&i.leiaute->cabecalho, &i.leiaute->porLinha, &i.leiaute->trailer})
            for (const Passo& p : *passos) {
                incluir(p.registro);
                incluir(p.cauda);
            }
    return r;
}

void verificarVariante(const Variante& v) {
    if (!v.catalogo) throw std::logic_error(v.nome.toStdString() + ": fora do catálogo");
    for (const Registro* r : registrosDa(v)) {
        const QString falha = verificarRegistro(*r);
        if (!falha.isEmpty()) throw std::logic_error((v.nome + QStringLiteral(": ") + falha).toStdString());
    }
}

QString digitos(double valor) {
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::fabs(valor) < 1e18)
        return QString::number(qint64(valor));
    // Not a whole number of cents (an account sending plain amounts): the comma rendering of the
    // installations.
    return QLocale::c().toString(valor, 'g', 15).replace(u'.', u',');
}

} // namespace cobranca::remessa
