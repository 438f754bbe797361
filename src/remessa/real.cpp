// The Banco Real 400-character layout, written from the host's own dataset Q_ArquivoReal, whose columns
// come formatted by the host's query. Every title gives a detail and a message record "8", written as one
// line: the column QUEBRA (carriage return, line feed and "8") ends the detail and starts the message, so
// the file holds two physical lines per title. The dataset numbers both, and the layout item is not
// checked.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"

#include <deque>

namespace cobranca::remessa {

namespace {

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 27, u"0"},
                                {28, 31, raw("AGENCIA")},
                                {32, 32, u"0"},
                                {33, 39, S(7, "CONTA")},
                                {40, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 79, u"356"},
                                {80, 94, u"BANCO REAL     "},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 108, u"01600BPI"},
                                {109, 394, espacos},
                                {395, 400, u"000001"},
                            })};
    return r;
}

// The detail, positions 1–400.
std::vector<Campo> detalhe() {
    return {
        {1, 1, u"1"},
        {2, 3, u"02"},
        {4, 11, Z(8, "CNPJ_EMPRESA").primeiros(8)},
        {12, 15, Z(4, "CNPJ_EMPRESA").trecho(9, 4)},
        {16, 17, Z(2, "CNPJ_EMPRESA").trecho(13, 2)},
        {18, 18, u"0"},
        {19, 22, raw("AGENCIA")},
        {23, 23, u"0"},
        {24, 30, S(7, "CONTA")},
        {31, 37, espacos},
        {38, 62, S(25, "SEQUENCIAL_TITULO_RECEBER")},
        {63, 64, u"00"},
        {65, 71, raw("NUMERO_TITULO_BANCO")},
        {72, 75, u"1000"},
        {76, 88, zeros},
        {89, 95, espacos},
        {96, 104, zeros},
        {105, 107, espacos},
        {108, 108, raw("CARTEIRA")},
        {109, 110, raw("CODIGO_INSTRUCAO_COBRANCA")},
        {111, 120, S(10, "NUMERO_TITULO")},
        {121, 126, raw("DATA_VENCIMENTO")},
        {127, 139, raw("VALOR")},
        {140, 142, u"356"},
        {143, 147, u"00000"},
        {148, 150, u"07A"},
        {151, 156, raw("DATA_EMISSAO")},
        {157, 158, u"00"},
        {159, 160, espacos},
        {161, 161, u"0"},
        {162, 173, raw("MORA_DIARIA")},
        {174, 179, raw("DATA_DESCONTO")},
        {180, 192, raw("DESCONTO")},
        {193, 205, zeros},
        {206, 218, raw("ABATIMENTO")},
        {219, 220, raw("TIPO_INSCRICAO")},
        {221, 234, Z(14, "CNPJ")},
        {235, 274, S(40, "RAZAO_SOCIAL")},
        {275, 314, S(40, "ENDERECO")},
        {315, 326, S(12, "BAIRRO")},
        {327, 334, S(8, "CEP")},
        {335, 349, S(15, "CIDADE")},
        {350, 351, S(2, "UF")},
        {352, 391, espacos},
        {392, 394, u"007"},
        {395, 400, raw("SEQUENCIAL_LINHA")},
    };
}

// The message record's positions 2–400 (its "8" is the last character of QUEBRA).
std::vector<Campo> mensagem() {
    return {
        {2, 2, u"1"},
        {3, 3, u"0"},
        {4, 7, raw("AGENCIA")},
        {8, 8, u"0"},
        {9, 15, S(7, "CONTA")},
        {16, 25, S(10, "NUMERO_TITULO")},
        {26, 94, S(69, "MENSAGEM1")},
        {95, 95, u"3"},
        {96, 164, S(69, "MENSAGEM2")},
        {165, 165, u"3"},
        {166, 391, espacos},
        {392, 394, u"000"},
        {395, 400, raw("SEQUENCIAL_LINHA2")},
    };
}

// What the writer ends as one line: the detail (1–400), QUEBRA (401–403), then the message's positions
// 2–400 at 404–802.
constexpr int kInicioMensagem = 402;

const Registro& detalheEMensagem() {
    static const Registro r = [] {
        Registro x{QStringLiteral("detalhe e mensagem"), 400 + 3 + 399, detalhe()};
        x.campos.push_back({401, 403, raw("QUEBRA")});
        for (const Campo& c : mensagem())
            x.campos.push_back({c.de + kInicioMensagem, c.ate + kInicioMensagem, c.regra});
        return x;
    }();
    return r;
}

const Registro& trailer() {
    static const Registro r{QStringLiteral("trailer"),
                            400,
                            {
                                {1, 1, u"9"},
                                {2, 7, raw("QUANTIDADE_TITULOS")},
                                {8, 20, raw("VALOR_TOTAL")},
                                {21, 394, espacos},
                                {395, 400, raw("TOTAL_LINHAS")},
                            }};
    return r;
}

DataSetRemessa& arquivoReal(TF_ArquivoRemessaDetalhe& job) {
    return job.Q_ArquivoReal();
}

const Escritor400 kReal[] = {{u"real", cabecalho, detalheEMensagem, trailer}};

} // namespace

const Variante& varianteReal(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montarEscritores400(d, kReal);
        d.back().variante.dataset = arquivoReal;
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(real, cobranca::remessa::varianteReal)
