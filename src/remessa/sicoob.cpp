// Sicoob's CNAB 400 remittance, the Sicoob writer's second layout item.
#include "remessa/cnab240.h"
#include "remessa/comum.h"

#include <cmath>

namespace cobranca::remessa {

namespace {

// A rate × factor as a whole number of at least six digits (the bank's percentages with four decimals).
QString taxa(Contexto& c, const char* coluna, double fator) {
    // llround rounds halves away from zero. The column's Z(6) rule pads the digits, so a fine of 2
    // with factor 10000 gives 20000, written as "020000".
    return QString::number(std::llround(c.numero(coluna) * fator));
}
QString jurosMes(QStringView, Contexto& c) {
    // Scales the daily rate to a month of 30 days, then by 10000 for four decimals: a daily 0.033
    // gives 0.99, which becomes 9900 and is written as "009900".
    return taxa(c, "PORCENTAGEM_MORA_DIARIA", 30 * 10000);
}
QString multa(QStringView, Contexto& c) {
    // The fine percentage needs only the four-decimal scaling: 2 becomes 20000.
    return taxa(c, "PORCENTAGEM_MULTA", 10000);
}

// The two fixed bill messages go out only when both instructions of the first row are exactly "01".
const char16_t kMensagensTrailer[] = u"Após vencimento cobrar multa de 2% e    "
                                     u"Juros de mora de 0,3% ao dia            ";
// The test is on exact text, so either instruction being " 1", "1" or empty suppresses the
// messages; true means the trailer block is written empty.
bool semMensagens(Contexto& c) {
    return c.texto("INSTRUCAO_1") != u"01" || c.texto("INSTRUCAO_2") != u"01";
}

// Only "S" and "s" become "1"; any other acceptance value, including empty, falls back to "0".
constexpr Par kAceitesSicoob[] = {{u"S", u"1"}, {u"s", u"1"}};
constexpr Traducao kAceiteSicoob(kAceitesSicoob, u"0");

// Fixed Sicoob header: the agency and its digit, the assignor code and its digit, the company
// name, the remittance date and number, and the bank's code and name as one constant at 77–89.
const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 19, u"COBRANÇA"},
                                {20, 26, espacos},
                                {27, 30, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {31, 31, S(1, "DIGITO_AGENCIA").primeiros(1).maiusculas()},
                                {32, 39, Z(8, "CODIGO_CEDENTE").primeiros(8)},
                                {40, 40, S(1, "DIGITO_CEDENTE").primeiros(1)},
                                {41, 46, espacos},
                                {47, 76, T(30, calc(nomeEmpresa))},
                                {77, 89, u"756BANCOOBCED"},
                                {90, 94, espacos},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 107, Z(7, "NUMERO_REMESSA")},
                                {108, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// Per-title detail. Column 82 is "A" only when the title has a guarantor, otherwise a blank, and
// 352–391 carries the guarantor name in upper case, or blanks without one. Columns 161–172 hold
// the computed monthly interest and fine.
const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 3, Z(2, calc(tipoInscricaoEmpresa)).primeiros(2)},
            {4, 17, Z(14, calc(inscricaoEmpresa))},
            {18, 21, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
            {22, 22, S(1, "DIGITO_AGENCIA").primeiros(1).maiusculas()},
            {23, 30, Z(8, "CONTA_CORRENTE").primeiros(8)},
            {31, 31, S(1, "DIGITO_CONTA_CORRENTE").primeiros(1)},
            {32, 37, u"000000"},
            {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
            {63, 74, Z(12, "NOSSO_NUMERO").primeiros(12).maiusculas()},
            {75, 76, u"01"},
            {77, 78, u"00"},
            {79, 81, espacos},
            {82, 82, S(1, texto(u"A")).salvo(semSacador, u" ")},
            {83, 85, espacos},
            {86, 88, Z(3, "VARIACAO_CARTEIRA").primeiros(3)},
            {89, 89, u"0"},
            {90, 94, u"00000"},
            {95, 95, u"0"},
            {96, 101, u"000000"},
            {102, 105, espacos},
            {106, 106, u"2"},
            {107, 108, Z(2, "CARTEIRA_IMPRESSAO").aparada()},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")},
            {140, 142, u"756"},
            {143, 146, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
            {147, 147, S(1, "DIGITO_AGENCIA").primeiros(1).maiusculas()},
            {148, 149, u"01"},
            {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteSicoob)},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 158, Z(2, "INSTRUCAO_1")},
            {159, 160, Z(2, "INSTRUCAO_2")},
            {161, 166, Z(6, calc(jurosMes))},
            {167, 172, Z(6, calc(multa))},
            {173, 173, espacos},
            {174, 179, Z(6, "DATA_DESCONTO")},
            {180, 192, Z(13, "VALOR_DESCONTO")},
            {193, 193, Z(1, "MOEDA")},
            {194, 205, zeros},
            {206, 218, Z(13, "VALOR_ABATIMENTO")},
            {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
            {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
            {275, 311, T(37, "ENDERECO_CLIENTE")},
            {312, 326, T(15, "BAIRRO_CLIENTE")},
            {327, 334, Z(8, "CEP_CLIENTE")},
            {335, 349, T(15, "CIDADE_CLIENTE")},
            {350, 351, T(2, "UF_CLIENTE")},
            {352, 391, A(40, "SACADOR_AVALISTA").maiusculas().limpa().salvo(semSacador, u"")},
            {392, 393, Z(2, "DIAS_PROTESTO")},
            {394, 394, espacos},
            {395, 400, Z(6, "SEQUENCIAL_LINHA")},
        }};
    return r;
}

// The 200 characters at 195–394 hold the two fixed messages, padded to width by S, or only blanks
// when semMensagens holds.
const Registro& trailer() {
    static const Registro r{QStringLiteral("trailer"),
                            400,
                            {
                                {1, 1, u"9"},
                                {2, 194, espacos},
                                {195, 394, S(200, texto(kMensagensTrailer)).salvo(semMensagens, u"")},
                                {395, 400, Z(6, "TOTAL_LINHAS")},
                            }};
    return r;
}

} // namespace

// One header, one detail per row and one trailer. The layout keeps pointers to the function-local
// static records, which live until the program ends.
const Leiaute& leiauteSicoob400() {
    static const Leiaute l{{{&cabecalho()}}, {{&detalhe()}}, {{&trailer()}}};
    return l;
}

} // namespace cobranca::remessa
