// The Banco Fibra 400-character layout. The later versions carry a second number for titles of the
// wallet that needs one, the fine in the detail and the invoice record, and number their records
// themselves.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <deque>

namespace cobranca::remessa {

namespace {

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, S(15, texto(u"COBRANCA"))},
                                {27, 38, Z(12, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {39, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, S(18, texto(u"224BANCO FIBRA S/A"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

std::vector<Campo> detalheReferencia() {
    std::vector<Campo> d{
        {1, 1, u"1"},
        {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")},
        {4, 17, S(14, "INSCRICAO_EMPRESA")},
        {18, 29, Z(12, "IDENTIFICACAO_EMPRESA_COBRANCA")},
        {30, 37, espacos},
        {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
        {63, 74, Z(12, "NOSSO_NUMERO").primeiros(12).maiusculas()},
        {75, 83, zeros},
        {84, 107, espacos},
        {108, 108, S(1, "CARTEIRA_IMPRESSAO")},
        {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
        {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
        {121, 126, Z(6, "DATA_VENCIMENTO")},
        {127, 139, Z(13, "VALOR")},
        {140, 142, u"224"},
        {143, 147, u"00000"},
        {148, 149, S(2, "ESPECIE_BOLETO")},
        {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
        {151, 156, Z(6, "DATA_EMISSAO")},
        {157, 158, Z(2, "INSTRUCAO_1").primeiros(2)},
        {159, 160, Z(2, "INSTRUCAO_2").primeiros(2)},
    };
    for (const Campo& c : moraDescontoESacado()) d.push_back(c);
    d.push_back({395, 400, Z(6, "SEQUENCIAL_LINHA")});
    return d;
}

const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"), 400, detalheReferencia()};
    return r;
}

const Registro& trailer() {
    static const Registro r = trailer9(Z(6, "TOTAL_LINHAS"));
    return r;
}

bool foraDaCarteiraD(Contexto& c) {
    return c.texto("CARTEIRA_IMPRESSAO") != u"D";
}

// The bank's number field takes 11 positions: of the number's first 12 characters the first 11 go, so
// that the record keeps its length (the return reads the number back from the same 11 positions).
Regra numeroNaCarteira(Condicao foraDaCarteira) {
    return Z(11, "NOSSO_NUMERO").primeiros(11).maiusculas().salvo(foraDaCarteira, u"00000000000");
}
const Regra kSegundoNumero = Z(13, "NOSSO_NUMERO").primeiros(13).maiusculas();

std::vector<Campo> bancoDoTitulo() {
    return {{140, 142, Z(3, "CODIGO_BANCO").primeiros(3).maiusculas()}};
}

// The family's switches of a member.
enum : unsigned {
    kContador = 1u << 0, // detail and trailer numbered by the writer's counter
    kNota4 = 1u << 1,    // the long invoice record after a detail with an invoice
};

const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("fibra"), {}, {}, {}, 0},
        {QStringLiteral("fibra_v3"),
         {},
         juntarCampos({{{63, 70, zeros}, {71, 83, kSegundoNumero}, {84, 107, espacos}}, bancoDoTitulo()}),
         {},
         0},
        {QStringLiteral("fibra_v4"),
         {},
         juntarCampos(
             {blocoSegundoNumeroEMulta(numeroNaCarteira(foraDaCarteira6), kSegundoNumero, kPercentualMulta4C),
              bancoDoTitulo()}),
         {},
         kContador | kNota4},
        {QStringLiteral("fibra_v5"),
         {{27, 46, S(20, "IDENTIFICACAO_EMPRESA_COBRANCA")}},
         juntarCampos(
             {{{2, 3, Z(2, "TIPO_INSCRICAO_SACADOR2")},
               {4, 17, S(14, "INSCRICAO_EMPRESA_SACADOR")},
               {18, 37, S(20, "IDENTIFICACAO_EMPRESA_COBRANCA")}},
              // A title of Fibra itself carries no second number.
              blocoSegundoNumeroEMulta(numeroNaCarteira(foraDaCarteiraD),
                                       kSegundoNumero.salvo(vale<"CODIGO_BANCO", 224>, u"0000000000000"),
                                       kPercentualMulta4C),
              bancoDoTitulo()}),
         {},
         kContador | kNota4},
    };
    return m;
}

} // namespace

const Variante& varianteFibra(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(
            d, membros(), {cabecalho(), detalhe(), trailer(), kContador, Z(6, contador())},
            [](const Membro& m, Montado400& x) {
                if (m.opcoes & kNota4)
                    x.leiaute.porLinha.push_back({&registroNota4Longo(SlotsVazios::Brancos), temNotaSaida});
            });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(fibra, cobranca::remessa::varianteFibra)
REMESSA_EXPORTA(fibra_v3, cobranca::remessa::varianteFibra)
REMESSA_EXPORTA(fibra_v4, cobranca::remessa::varianteFibra)
REMESSA_EXPORTA(fibra_v5, cobranca::remessa::varianteFibra)
