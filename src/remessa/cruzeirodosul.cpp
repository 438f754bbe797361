// The layout Banco Cruzeiro do Sul and Banco Prosper share: the header names no bank, the detail names the
// registering bank at 83–85 and takes its number from SEQUENCIAL_LINHA. Cruzeiro do Sul writes the title's
// key as the document number (its return gives it back at 117–126).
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
                                {2, 26, espacos},
                                {27, 38, Z(12, "CODIGO_EMPRESA_BANCO")},
                                {39, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, espacos},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 108, espacos},
                                {109, 120, Z(12, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(12)},
                                {121, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// Interest, discount and rebate go as the dataset gives them, with two implied decimals, in both layouts
// (the shared payer block): read as numbers and multiplied by 100 they would reach the bank a hundred
// times too large.
Registro detalheBase() {
    return Registro{QStringLiteral("detalhe"), 400,
                    juntarCampos({{{1, 1, u"1"},
                                   {2, 3, espacos},
                                   {4, 17, S(14, "INSCRICAO_EMPRESA")},
                                   {18, 29, Z(12, "CODIGO_EMPRESA_BANCO")},
                                   {30, 37, espacos},
                                   {38, 62, A(25, "SEU_NUMERO").maiusculas()},
                                   {63, 74, Z(12, "NOSSO_NUMERO")},
                                   {75, 82, espacos},
                                   {83, 85, u"237"},
                                   {86, 106, espacos},
                                   {107, 108, Z(2, "CARTEIRA_IMPRESSAO").primeiros(2)},
                                   {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                   {111, 120, S(10, "SEQUENCIAL_TITULO_RECEBER").primeiros(10)},
                                   {121, 126, Z(6, "DATA_VENCIMENTO")},
                                   {127, 139, N(13, "VALOR")},
                                   {140, 147, espacos},
                                   {148, 149, Z(2, "ESPECIE_BOLETO").primeiros(2)},
                                   {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                                   {151, 156, Z(6, "DATA_EMISSAO")},
                                   {157, 158, Z(2, "INSTRUCAO_1").primeiros(2)},
                                   {159, 160, Z(2, "INSTRUCAO_2").primeiros(2)}},
                                  moraDescontoESacado(),
                                  {{395, 400, Z(6, "SEQUENCIAL_LINHA")}}})};
}

// The payer block the Fibra layout shares, with spaces where it writes zeros and the due date again
// before the protest days.
const Registro& detalhe() {
    static const Registro r = alterarRegistro(detalheBase(), {
                                                                 {193, 205, espacos},
                                                                 {382, 385, espacos},
                                                                 {386, 391, Z(6, "DATA_VENCIMENTO")},
                                                                 {394, 394, espacos},
                                                             });
    return r;
}

const Registro& trailer() {
    static const Registro r = trailer9(Z(6, "TOTAL_LINHAS"));
    return r;
}

const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("cruzeirodosul"), {}, {}, {}, 0},
        {QStringLiteral("prosper"),
         {{109, 110, Z(2, "USO_BANCO_COBRANCA")}, {111, 122, zeros}, {123, 394, espacos}},
         {
             {4, 17, Z(14, "INSCRICAO_EMPRESA")},
             {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
             {63, 74, S(12, "NOSSO_NUMERO").primeiros(12).maiusculas()},
             {83, 85, u"000"},
             {107, 108, Z(2, "CARTEIRA_IMPRESSAO")},
             {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
             {127, 139, Z(13, "VALOR")},
             {148, 149, u"01"},
             {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).maiusculas()},
             {157, 160, u"0000"},
             {352, 381, espacos},
         },
         {},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteCruzeiroDoSul(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, semComplemento);
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(cruzeirodosul, cobranca::remessa::varianteCruzeiroDoSul)
REMESSA_EXPORTA(prosper, cobranca::remessa::varianteCruzeiroDoSul)
