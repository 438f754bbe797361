#pragma once
// The one writer skeleton every remittance export runs:
//
//   create the file (emptying it) → first row → layout check (refused: error box, empty file, normal
//   return) → the writer's own checks → header → for each row its records → back to the first row →
//   trailer → close.
//
// What differs between writers is data: the accepted layout items and refusal wording (Variante), the
// records and when each is written (Leiaute, Passo), and the field tables (Registro). The few steps a
// table cannot say are hooks on the variant.
#include "cobranca/remessa.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/registro.h"
#include "remessa/servicos.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cobranca::remessa {

// One kind of record written at a step: always or under a condition, optionally followed on the same
// line by a tail (the 444-character variant), or a free action for what a table cannot say.
struct Passo {
    const Registro* registro = nullptr;
    Condicao quando = nullptr;
    const Registro* cauda = nullptr;
    Condicao caudaQuando = nullptr;
    void (*acao)(Contexto&) = nullptr;
};

struct Leiaute {
    std::vector<Passo> cabecalho;
    std::vector<Passo> porLinha;
    std::vector<Passo> trailer;
    bool voltarAoPrimeiroAntesDoTrailer = true;
};

struct ItemAceito {
    int item;
    const Leiaute* leiaute;
};

struct EscritorCatalogo;

struct Variante {
    QString nome; // the export's suffix
    // The writer's row of the catalogue: which items it accepts and how it refuses the others.
    const EscritorCatalogo* catalogo = nullptr;
    // The layout written for an item; an accepted item not listed takes the first one.
    std::vector<ItemAceito> itens;
    // The writer's own checks after the layout check; false when it refused (its message shown).
    bool (*verificar)(Contexto&) = nullptr;
    // Values of the whole job, taken before the header (Contexto::memo).
    void (*preparar)(Contexto&) = nullptr;
    // Values of one row several fields share, worked out before the row's records (Contexto::rascunho).
    void (*prepararLinha)(Contexto&) = nullptr;
    // The dataset walked; the job dataset when null.
    DataSetRemessa& (*dataset)(TF_ArquivoRemessaDetalhe&) = nullptr;

    // Null when the catalogue refuses the item.
    const Leiaute* leiautePara(int item) const;
    // The refusal message of an item that is not written.
    QString recusa(int item) const;
};

// The state of one run: the job, the file, the row under the cursor, the record counter.
class Contexto {
public:
    Contexto(TF_ArquivoRemessaDetalhe& job, DataSetRemessa& dados, ArquivoRemessa& arquivo);
    ~Contexto();

    TF_ArquivoRemessaDetalhe& job;
    DataSetRemessa& dados;
    ArquivoRemessa& arquivo;

    // The record counter: 1 while the header is built, one more after every record written.
    int contador = 1;
    // The records of the current lot + 1 (CNAB 240 lots number their own records).
    int contadorLote = 1;
    // The dataset row under the cursor, 0 for the first; -1 before the rows and at the trailer.
    int linha = -1;
    // Values of the whole job (a company code from the first row, a guarantor's address).
    std::array<QString, 4> memo;
    // Values of the current row that several fields use (message lines), set by Variante::prepararLinha.
    std::array<QString, 8> rascunho;

    // The look-ups in the host database the writer may run (installed for the process).
    ServicosRemessa& servicos();
    // A new lot: its records are counted from 1 again.
    void iniciarLote() { contadorLote = 1; }

    // The current row's column; a column the dataset lacks throws cobranca::Erro naming it.
    QStringView texto(const char* coluna);
    bool nulo(const char* coluna);
    QStringView texto(const ColunaNomeada& coluna);
    bool nulo(const ColunaNomeada& coluna);
    qint64 inteiro(const ColunaNomeada& coluna) { return lerInteiro(texto(coluna)); }
    double numero(const ColunaNomeada& coluna) { return lerNumero(texto(coluna)); }
    // A parameter the dataset was opened with; one it lacks throws cobranca::Erro naming it.
    QString parametro(const char* nome);
    // "Read as an integer": a number rounded to the nearest whole (ties to even); empty reads as 0, a text
    // that is no number throws cobranca::Erro.
    qint64 inteiro(const char* coluna) { return lerInteiro(texto(coluna)); }
    // "Read as a number": the dataset's text with a point or a comma as decimal separator.
    double numero(const char* coluna) { return lerNumero(texto(coluna)); }
    static qint64 lerInteiro(QStringView t);
    static double lerNumero(QStringView t);
    // A whole number and nothing else (sign and surrounding spaces allowed; empty reads as 0): "12.5" or
    // "12a" throw cobranca::Erro naming the text.
    static qint64 lerInteiroEstrito(QStringView t);

    int mensagem(const QString& texto, int tipo) { return job.Mensagem(texto, tipo); }

    // Builds one line from `r` (and `cauda` when given) on the current row, writes it, counts it.
    void escrever(const Registro& r, const Registro* cauda = nullptr);

private:
    struct Compilado;
    const Compilado& compilado(const Registro& r);
    void montar(const Registro& r, bool& variou);
    void montarCampo(const Registro& r, const Campo& campo, int coluna, bool& variou);
    // `n` more bytes at the end of the record being built.
    char* reservar(qsizetype n) {
        if (usado_ + n > qsizetype(linha_.size())) crescer(n);
        char* d = linha_.data() + usado_;
        usado_ += n;
        return d;
    }
    void crescer(qsizetype n);
    int indice(const char* coluna);
    int indice(const ColunaNomeada& coluna);
    int indicePeloNome(const char* coluna);
    QStringView numero(qint64 n);
    QStringView lido(QStringView v, Leitura l);
    static QStringView cortar(QStringView v, const Regra& g);
    [[noreturn]] void colunaAusente(const char* coluna) const;

    static constexpr int kVazia = -3;
    struct Entrada {
        std::string chave; // the name's own copy: a name built for one look-up may not outlive it
        size_t hash = 0;
        int indice = kVazia; // -1: the dataset lacks the column
    };
    std::vector<Entrada> colunas_; // open addressing on the name's characters
    size_t usadas_ = 0;
    // The names the calculations and conditions asked for last, by the name's address: the same literal
    // asks again on every row. The characters are still compared, as an address may be reused.
    struct Recente {
        const char* nome = nullptr;
        std::string chave;
        int indice = kVazia;
    };
    std::array<Recente, 64> recentes_;
    std::vector<int> nomeadas_; // by ColunaNomeada::vaga(); kVazia until the job first asks for it
    std::vector<std::unique_ptr<Compilado>> compilados_;
    std::vector<char> linha_; // the record being built, already in the file's code page
    qsizetype usado_ = 0;     // its bytes so far
    QString parametro_;       // the parameter a field reads, while the field is built
    QString calculado_;       // what a field's calculation gave, while the field is built
    char16_t numero_[24];     // the last number a field wrote, while the field is built
};

template <NomeColuna nome, long long valor> bool vale(Contexto& c) {
    return c.inteiro(coluna<nome>) == valor;
}

// Runs `v` on the job the host passes by reference.
void gerarRemessa(TF_ArquivoRemessaDetalhe** job, const Variante& v);

// Every variant the exports run, by name (filled by REMESSA_EXPORTA); the tests check their records.
struct VarianteRegistrada {
    const char* nome;
    const Variante& (*obter)();
};
const std::vector<VarianteRegistrada>& variantesRegistradas();
struct RegistroVariante {
    RegistroVariante(const char* nome, const Variante& (*obter)());
};
// The records a variant writes, in every layout it accepts (tails included).
std::vector<const Registro*> registrosDa(const Variante& v);
// Runs the record checker on all of them; a fault throws std::logic_error. Families call it when they
// build their variants in debug builds; the tests run the checker on every variant of the catalogue.
void verificarVariante(const Variante& v);

// The digits of a whole number (sums of amounts already in cents).
QString digitos(double valor);

} // namespace cobranca::remessa

// One writer export: REMESSA_EXPORTA(bradesco, varianteBradesco) defines
// ex_gera_remessa_cobranca_bradesco as the skeleton run on varianteBradesco(u"bradesco").
#define REMESSA_EXPORTA(variante, familia)                                                                   \
    void ex_gera_remessa_cobranca_##variante(::cobranca::TF_ArquivoRemessaDetalhe** job) {                   \
        ::cobranca::remessa::gerarRemessa(job, familia(QStringLiteral(#variante)));                          \
    }                                                                                                        \
    static const ::cobranca::remessa::RegistroVariante registroVariante_##variante{                          \
        #variante,                                                                                           \
        []() -> const ::cobranca::remessa::Variante& { return familia(QStringLiteral(#variante)); }};
