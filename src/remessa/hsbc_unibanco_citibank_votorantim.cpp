// The HSBC, Unibanco, Citibank and Votorantim 400-character layouts: four writers of one bank each, every
// one with its own records. HSBC, Unibanco and Citibank carry the company's agency and account (Citibank:
// its company code and wallet) in header and detail and close the header with "01600" and "BPI";
// Votorantim writes the title block from position 63 on. All take the detail's number from
// SEQUENCIAL_LINHA and the trailer's from TOTAL_LINHAS.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// Shared by all four details at positions 38–62, so a change here moves every bank's own-number
// field at once.
const Regra kSeuNumero = S(25, "SEU_NUMERO").primeiros(25).maiusculas();
// Reached only through vencimentoEValor; Votorantim writes its title number at 78–87 with its own
// rule, without the upper-casing.
const Regra kNumeroTitulo = S(10, "NUMERO_TITULO").primeiros(10).maiusculas();
// Used by Citibank at 150 and by Votorantim at 117; HSBC translates the whole acceptance value
// with kAceite, and Unibanco translates its first character with kAceiteInicial.
const Regra kAceiteInicialMaiusculo = S(1, "ACEITE_COBRANCA").primeiros(1).maiusculas();

// Agency, account and digit of the company, as HSBC writes them in header and detail.
std::vector<Campo> blocoConta(int de) {
    // Each span is as wide as its rule. From de = 34 (HSBC header) the agency takes 34–37, the
    // account 38–42 and the digit 43–44, so the header resumes at 45. From de = 25 (detail) they
    // end at 35, and the detail resumes at 36.
    return {
        {de, de + 3, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
        {de + 4, de + 8, Z(5, "CONTA_CORRENTE").primeiros(5)},
        {de + 9, de + 10, Z(2, "DIGITO_CONTA_CORRENTE").primeiros(2)},
    };
}

// Agency, account and digit as Unibanco writes them.
std::vector<Campo> contaUnibanco(int de) {
    // The account here is six wide and the digit is one character of text. From 27 (header) the
    // spans are 27–30, 31–36 and 37, and the header's zeros start at 38. From 18 (detail) they are
    // 18–21, 22–27 and 28, with zeros from 29.
    return {
        {de, de + 3, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
        {de + 4, de + 9, Z(6, "CONTA_CORRENTE").primeiros(6)},
        {de + 10, de + 10, S(1, "DIGITO_CONTA_CORRENTE").primeiros(1)},
    };
}

// Citibank's company code: the identification and the wallet, 20 digits.
std::vector<Campo> codigoCitibank(int de) {
    // From 27 (header) the code fills 27–43 and the wallet 44–46, reaching the name at 47 with no
    // filler. From 18 (detail) it fills 18–37, and the own number follows at 38.
    return {
        {de, de + 16, N(17, "IDENTIFICACAO_EMPRESA_COBRANCA")},
        {de + 17, de + 19, N(3, "CARTEIRA_IMPRESSAO")},
    };
}

// Company, title and due amount fields the three agency layouts write alike, from 1 to 17 and 38 to 62.
std::vector<Campo> empresa() {
    // Opens every detail in this file, Votorantim's included, with record type "1" and the
    // company's registration type and number.
    return {{1, 1, u"1"}, {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")}, {4, 17, S(14, "INSCRICAO_EMPRESA")}};
}
// Positions 109–139 for HSBC, Unibanco and Citibank; Votorantim places the same data at 76–106 in
// its own list.
std::vector<Campo> vencimentoEValor() {
    return {{109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, kNumeroTitulo},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")}};
}

// The trailer of HSBC, Citibank and Votorantim; Unibanco has its own zero-filled trailer.
const Registro& trailerEspacos() {
    static const Registro r = trailer9(Z(6, "TOTAL_LINHAS"));
    return r;
}

// A customer of person type 1 or 2 keeps it; any other goes as "99".
inline constexpr Par kTiposPessoa[] = {{u"1", u"1"}, {u"2", u"2"}};
// Only the HSBC detail uses it, at 219–220, applied after .inteiro() on the client's registration
// type.
inline constexpr Traducao kTipoPessoa(kTiposPessoa, u"99");
// When the day count is zero, HSBC writes two spaces at 392–393 in place of the number.
bool semProtesto(Contexto& c) {
    return c.inteiro("DIAS_PROTESTO") == 0;
}

// Built once, on first call, from the shared opening plus HSBC's own fields. Position 27 is "0",
// the agency prefix takes 28–31 and "55" sits at 32–33, all before blocoConta(34), which ends at
// 44.
const Registro& cabecalhoHsbc() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            juntarCampos({cabecalhoCobranca({
                                              {27, 27, u"0"},
                                              {28, 31, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                              {32, 33, u"55"},
                                          }),
                                          blocoConta(34),
                                          {
                                              {45, 46, espacos},
                                              {47, 76, T(30, "NOME_EMPRESA")},
                                              {77, 79, u"399"},
                                              {80, 94, S(15, texto(u"HSBC"))},
                                              {95, 100, Z(6, "DATA_REMESSA")},
                                              {101, 105, u"01600"},
                                              {106, 108, u"BPI"},
                                              {109, 110, espacos},
                                              {111, 117, u"LANCV08"},
                                              {118, 394, espacos},
                                              {395, 400, u"000001"},
                                          }})};
    return r;
}

// The lists are joined in position order. The explicit spans stop at 160 and resume at 219, then
// stop at 314 and resume at 352. That leaves 161–218 to valoresDoTitulo with zero filler and
// 315–351 to pracaDoSacado; the guarantor at 352–390 is written empty when semSacador holds.
const Registro& detalheHsbc() {
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos({empresa(),
                      {{18, 18, u"0"}, {19, 22, Z(4, "PREFIXO_AGENCIA").primeiros(4)}, {23, 24, u"55"}},
                      blocoConta(25),
                      {
                          {36, 37, espacos},
                          {38, 62, kSeuNumero},
                          {63, 73, Z(11, "NOSSO_NUMERO").primeiros(11).maiusculas()},
                          {74, 107, zeros},
                          {108, 108, Z(1, "CARTEIRA_IMPRESSAO").primeiros(1)},
                      },
                      vencimentoEValor(),
                      {
                          {140, 142, u"399"},
                          {143, 147, u"00000"},
                          {148, 149, Z(2, "ESPECIE_BOLETO")},
                          {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                          {151, 156, Z(6, "DATA_EMISSAO")},
                          {157, 158, Z(2, "INSTRUCAO_1")},
                          {159, 160, Z(2, "INSTRUCAO_2")},
                      },
                      valoresDoTitulo(zeros),
                      {
                          {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE").inteiro().traduzida(kTipoPessoa)},
                          {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                          {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
                          {275, 312, T(38, "ENDERECO_CLIENTE")},
                          {313, 314, espacos},
                      },
                      pracaDoSacado(),
                      {
                          {352, 390, T(39, "SACADOR_AVALISTA").salvo(semSacador, u"")},
                          {391, 391, espacos},
                          {392, 393, Z(2, "DIAS_PROTESTO").salvo(semProtesto, u"  ")},
                          {394, 394, Z(1, "MOEDA")},
                          {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                      }})};
    return r;
}

// Unlike HSBC, passes no extra fields to cabecalhoCobranca, puts the account straight at 27 and
// fills 38–46 and 109–394 with zeros rather than spaces.
const Registro& cabecalhoUnibanco() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            juntarCampos({cabecalhoCobranca({}),
                                          contaUnibanco(27),
                                          {
                                              {38, 46, zeros},
                                              {47, 76, T(30, "NOME_EMPRESA")},
                                              {77, 87, u"409UNIBANCO"},
                                              {88, 94, espacos},
                                              {95, 100, Z(6, "DATA_REMESSA")},
                                              {101, 105, u"01600"},
                                              {106, 108, u"BPI"},
                                              {109, 394, zeros},
                                              {395, 400, u"000001"},
                                          }})};
    return r;
}

// Species ("01"), both instructions ("0505") and currency ("0") are fixed here rather than read.
// Title values get space filler, and the client's name and address take 30 positions each, each
// followed by 10 spaces.
const Registro& detalheUnibanco() {
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos(
            {empresa(),
             contaUnibanco(18),
             {
                 {29, 37, zeros},
                 {38, 62, kSeuNumero},
                 {63, 73, Z(11, "NOSSO_NUMERO").primeiros(11).maiusculas()},
                 // The note goes on a bill the company prints.
                 {74, 103, S(30, "OBSERVACAO").primeiros(30).salvo(nao<vale<"IMPRIME_BOLETO", 1>>, u"")},
                 {104, 107, u"R$14"},
                 {108, 108, Z(1, "CARTEIRA_IMPRESSAO").primeiros(1)},
             },
             vencimentoEValor(),
             {
                 {140, 142, u"409"},
                 {143, 147, u"00000"},
                 {148, 149, u"01"},
                 {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteInicial)},
                 {151, 156, Z(6, "DATA_EMISSAO")},
                 {157, 160, u"0505"},
             },
             valoresDoTitulo(espacos),
             {
                 {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                 {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                 {235, 264, T(30, "RAZAO_SOCIAL_CLIENTE")},
                 {265, 274, espacos},
                 {275, 304, T(30, "ENDERECO_CLIENTE")},
                 {305, 314, espacos},
             },
             pracaDoSacado(),
             {
                 {352, 381, espacos},
                 {382, 391, zeros},
                 {392, 393, Z(2, "DIAS_PROTESTO")},
                 {394, 394, u"0"},
                 {395, 400, Z(6, "SEQUENCIAL_LINHA")},
             }})};
    return r;
}

// Its own trailer: "9" at 1, zeros from 2 to 394 and the total line count at 395–400.
const Registro& trailerUnibanco() {
    static const Registro r{
        QStringLiteral("trailer"), 400, {{1, 1, u"9"}, {2, 394, zeros}, {395, 400, Z(6, "TOTAL_LINHAS")}}};
    return r;
}

// codigoCitibank(27) fills 27–46 entirely, so the name follows at 47 with no filler in between.
const Registro& cabecalhoCitibank() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            juntarCampos({cabecalhoCobranca({}),
                                          codigoCitibank(27),
                                          {
                                              {47, 76, T(30, "NOME_EMPRESA")},
                                              {77, 94, S(18, texto(u"745CITIBANK"))},
                                              {95, 100, Z(6, "DATA_REMESSA")},
                                              {101, 105, u"01600"},
                                              {106, 108, u"BPI"},
                                              {109, 394, espacos},
                                              {395, 400, u"000001"},
                                          }})};
    return r;
}

// "02" for a trade bill ("DM" exactly), "00" for any other kind, "DMI" included.
inline constexpr Par kEspeciesCitibank[] = {{u"DM", u"02"}};
// Applied at 63–64 of the detail, just ahead of the own number.
inline constexpr Traducao kEspecieCitibank(kEspeciesCitibank, u"00");

// The wallet travels inside the company code at 35–37, so 108 carries TIPO_COBRANCA. 148–149 is
// "07" when IMPRIME_BOLETO is 1 and "01" otherwise. 159–160 holds the protest days instead of a
// second instruction, and 352–393 are spaces, with no guarantor.
const Registro& detalheCitibank() {
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos({empresa(),
                      codigoCitibank(18),
                      {
                          {38, 62, kSeuNumero},
                          {63, 64, S(2, "ESPECIE_BOLETO").traduzida(kEspecieCitibank)},
                          {65, 76, Z(12, "NOSSO_NUMERO").primeiros(12).maiusculas()},
                          {77, 82, espacos},
                          {83, 101, zeros},
                          {102, 107, espacos},
                          {108, 108, Z(1, "TIPO_COBRANCA")},
                      },
                      vencimentoEValor(),
                      {
                          {140, 142, u"745"},
                          {143, 147, u"00000"},
                          {148, 149, S(2, texto(u"01")).salvo(vale<"IMPRIME_BOLETO", 1>, u"07")},
                          {150, 150, kAceiteInicialMaiusculo},
                          {151, 156, Z(6, "DATA_EMISSAO")},
                          {157, 158, N(2, "INSTRUCAO_1")},
                          {159, 160, Z(2, "DIAS_PROTESTO")},
                      },
                      valoresDoTitulo(zeros),
                      {
                          {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                          {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                          {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
                          {275, 314, T(40, "ENDERECO_CLIENTE")},
                      },
                      pracaDoSacado(),
                      {
                          {352, 393, espacos},
                          {394, 394, Z(1, "MOEDA")},
                          {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                      }})};
    return r;
}

// The bank's 23-character name runs 77–99, pushing the date to 100–105, and "CL001" sits just
// before the fixed sequence at 395.
const Registro& cabecalhoVotorantim() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 99, u"655BANCO VOTORANTIM S/A"},
                                {100, 105, Z(6, "DATA_REMESSA")},
                                {106, 389, espacos},
                                {390, 394, u"CL001"},
                                {395, 400, u"000001"},
                            })};
    return r;
}

// Picks the code at 126–127 of the Votorantim detail: 10 protest days give "81", while 0 gives
// "05", as does any negative count.
bool comProtesto(Contexto& c) {
    return c.inteiro("DIAS_PROTESTO") > 0;
}

// One flat list after empresa(), not built from vencimentoEValor, valoresDoTitulo or
// pracaDoSacado. The due date appears twice, at 88–93 and at 369–374, and the protest days sit at
// 375–376. 196–328 carry the client, with district, postal code, city and state written out here.
const Registro& detalheVotorantim() {
    static const Registro r{QStringLiteral("detalhe"), 400,
                            juntarCampos({empresa(),
                                          {
                                              {18, 29, espacos},
                                              {30, 37, S(8, "CODIGO_EMPRESA_BANCO")},
                                              {38, 62, kSeuNumero},
                                              {63, 72, Z(10, "NOSSO_NUMERO").primeiros(10).maiusculas()},
                                              {73, 75, Z(3, "CARTEIRA_IMPRESSAO")},
                                              {76, 77, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                              {78, 87, S(10, "NUMERO_TITULO").primeiros(10)},
                                              {88, 93, Z(6, "DATA_VENCIMENTO")},
                                              {94, 106, Z(13, "VALOR")},
                                              {107, 109, u"655"},
                                              {110, 114, u"00001"},
                                              {115, 116, u"01"},
                                              {117, 117, kAceiteInicialMaiusculo},
                                              {118, 123, Z(6, "DATA_EMISSAO")},
                                              {124, 125, u"05"},
                                              {126, 127, S(2, texto(u"05")).salvo(comProtesto, u"81")},
                                              {128, 137, espacos},
                                              {138, 150, Z(13, "VALOR_MORA_DIARIA")},
                                              {151, 156, Z(6, "DATA_DESCONTO")},
                                              {157, 169, Z(13, "VALOR_DESCONTO")},
                                              {170, 182, zeros},
                                              {183, 195, Z(13, "VALOR_ABATIMENTO")},
                                              {196, 197, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                                              {198, 211, Z(14, "CPF_CNPJ_CLIENTE")},
                                              {212, 251, T(40, "RAZAO_SOCIAL_CLIENTE")},
                                              {252, 291, T(40, "ENDERECO_CLIENTE")},
                                              {292, 303, T(12, "BAIRRO_CLIENTE")},
                                              {304, 311, Z(8, "CEP_CLIENTE")},
                                              {312, 326, T(15, "CIDADE_CLIENTE")},
                                              {327, 328, T(2, "UF_CLIENTE")},
                                              {329, 368, espacos},
                                              {369, 374, Z(6, "DATA_VENCIMENTO")},
                                              {375, 376, Z(2, "DIAS_PROTESTO")},
                                              {377, 377, Z(1, "MOEDA")},
                                              {378, 394, espacos},
                                              {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                                          }})};
    return r;
}

// Each entry pairs a name with the functions for its header, detail and trailer. The four names
// match the exports at the end of the file, all of which go through the one entry function below.
const Escritor400 kEscritores[] = {
    {u"hsbc", cabecalhoHsbc, detalheHsbc, trailerEspacos},
    {u"unibanco", cabecalhoUnibanco, detalheUnibanco, trailerUnibanco},
    {u"citibank", cabecalhoCitibank, detalheCitibank, trailerEspacos},
    {u"votorantim", cabecalhoVotorantim, detalheVotorantim, trailerEspacos},
};

} // namespace

const Variante& varianteHsbcUnibancoCitibankVotorantim(const QString& nome) {
    // Built once, on the first call for any of the four names, and shared by all of them
    // afterwards.
    static const Familia<Montado400> familia(
        [](std::deque<Montado400>& d) { montarEscritores400(d, kEscritores); });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(hsbc, cobranca::remessa::varianteHsbcUnibancoCitibankVotorantim)
REMESSA_EXPORTA(unibanco, cobranca::remessa::varianteHsbcUnibancoCitibankVotorantim)
REMESSA_EXPORTA(citibank, cobranca::remessa::varianteHsbcUnibancoCitibankVotorantim)
REMESSA_EXPORTA(votorantim, cobranca::remessa::varianteHsbcUnibancoCitibankVotorantim)
