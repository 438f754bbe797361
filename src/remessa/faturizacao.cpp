// The factoring layout whose header says "FATURIZACAO" and carries the bank code "999" and a layout
// version: Factoring NA, and Credit Partners, which follows each title with its invoice and its fine and
// numbers its records itself.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <algorithm>
#include <deque>

namespace cobranca::remessa {

namespace {

// The family's reference header. Factoring NA writes it as it stands, since its member row
// replaces no fields; Credit Partners swaps in its own company name, bank name, layout version and
// job number at 47–76, 80–94, 381–385 and 386–394.
const Registro& cabecalho() {
    // A function-local static, built on the first call and shared by every member the family
    // assembles from it.
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, S(15, texto(u"FATURIZACAO"))},
                                {27, 30, u"0001"},
                                {31, 32, u"00"},
                                {33, 38, Z(6, "CODIGO_EMPRESA_BANCO").primeiros(6)},
                                {39, 46, espacos},
                                {47, 76, S(30, "NOME_EMPRESA").primeiros(30)},
                                {77, 79, u"999"},
                                {80, 94, S(15, texto(u"NAFM"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 380, espacos},
                                {381, 385, u"V.1.5"},
                                {386, 394, u"000000000"},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// The reference detail, one per dataset row. Credit Partners replaces most of its fields,
// including 395–400, where it puts the running counter instead of SEQUENCIAL_LINHA.
const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 3, N(2, "TIPO_INSCRICAO_CLIENTE_NA")},
            {4, 17, N(14, "CPF_CNPJ_CLIENTE")},
            {18, 21, u"0001"},
            {22, 23, u"00"},
            {24, 29, Z(6, "CODIGO_EMPRESA_BANCO").primeiros(6)},
            {30, 37, espacos},
            {38, 62, S(25, "SEU_NUMERO")},
            // A(12) of the number (or twelve zeros), then filled to 17.
            {63, 79, S(17, "NOSSO_NUMERO").aparada().primeiros(12).traduzida(kNossoNumero).maiusculas()},
            {80, 82, espacos},
            {83, 83, S(1, texto(u"1")).salvo(vale<"IMPRIME_BOLETO", 1>, u"2")},
            {84, 86, u"001"},
            {87, 94, u"00000000"},
            {95, 108, espacos},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, S(10, "NUMERO_TITULO")},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, N(13, "VALOR")},
            {140, 147, u"00000000"},
            {148, 150, espacos},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 160, u"0000"},
            {161, 173, N(13, "VALOR_MORA_DIARIA")},
            {174, 179, Z(6, "DATA_DESCONTO")},
            {180, 192, N(13, calc(descontoOuSoma))},
            {193, 205, espacos},
            {206, 218, N(13, "VALOR_ABATIMENTO").salvo(descontoSomaAbatimento, u"0")},
            {219, 220, N(2, "TIPO_INSCRICAO_CLIENTE_NA")},
            {221, 234, N(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, A(40, "RAZAO_SOCIAL_CLIENTE").maiusculas().limpa()},
            {275, 314, A(40, "ENDERECO_CLIENTE").maiusculas().limpa()},
            {315, 326, T(12, "BAIRRO_CLIENTE")},
            {327, 334, Z(8, "CEP_CLIENTE")},
            {335, 349, T(15, "CIDADE_CLIENTE")},
            {350, 351, T(2, "UF_CLIENTE")},
            {352, 369, A(18, "SACADOR_AVALISTA").salvo(semSacador, u"").maiusculas().limpa()},
            {370, 371, N(2, "TIPO_INSCRICAO_SAC_AVALISTA").salvo(semSacador, u"0")},
            {372, 385, N(14, "CPF_CNPJ_AVALISTA").salvo(semSacador, u"0")},
            {386, 393, u"00000000"},
            {394, 394, espacos},
            {395, 400, N(6, "SEQUENCIAL_LINHA")},
        }};
    return r;
}

// Both members share the common trailer. Credit Partners replaces its 395–400 with the counter, so
// the trailer's number follows the records actually written.
const Registro& trailer() {
    return trailer9TotalLinhas();
}

// The invoice record, which only members with kNotaEMulta write, right after the detail and only
// when temNotaSaida holds for the row.
const Registro& nota4() {
    static const Registro r{QStringLiteral("nota fiscal"),
                            400,
                            {
                                {1, 1, u"4"},
                                {2, 11, S(10, "NUMERO_TITULO").primeiros(10)},
                                {12, 20, S(9, "NOTA_SAIDA").primeiros(9)},
                                {21, 23, S(3, "SERIE").primeiros(3)},
                                {24, 73, espacos},
                                {74, 117, S(44, "CHAVE_ACESSO_NFE").primeiros(44)},
                                {118, 161, espacos},
                                {162, 167, N(6, "DATA_EMISSAO_NS")},
                                {168, 207, T(40, "NOME_EMPRESA")},
                                {208, 221, Z(14, "INSCRICAO_EMPRESA")},
                                {222, 229, Z(8, "CEP_SACADOR")},
                                {230, 242, Z(13, "VALOR_TOTAL_NOTA_FORMATADO")},
                                {243, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    // Its 395–400 take Contexto's counter, which is 1 for the header and one more after each
    // record. A title with an invoice and a fine is numbered as detail 2, invoice 3, fine 4, and
    // the next detail is 5.
    return r;
}

// The fine record: the title number and the fine's percentage as the text column, written after
// the invoice when temMulta holds.
const Registro& multa3() {
    static const Registro r{QStringLiteral("multa"),
                            400,
                            {
                                {1, 1, u"3"},
                                {2, 11, S(10, "NUMERO_TITULO").primeiros(10)},
                                {12, 15, N(4, "PORCENTAGEM_MULTA_CHAR")},
                                {16, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// The percentage is read with a point or a comma as decimal separator. A zero or negative value
// writes no fine record, and a column the dataset lacks throws cobranca::Erro.
bool temMulta(Contexto& c) {
    return c.numero("PORCENTAGEM_MULTA") > 0;
}

// Credit Partners' number at the company: the bank's number followed by the last character of the
// company's own, nine characters; a title whose bill the company does not print goes as "00", filled
// to the field's 17 positions so that the fields after it stay in place.
QString numeroCreditPartners(QStringView, Contexto& c) {
    // Read as an integer, so an empty column counts as 0 and also goes as "00".
    if (c.inteiro("IMPRIME_BOLETO") == 0) return QStringLiteral("00");
    const QString proprio = c.texto("NOSSO_NUMERO_CREDIT_PARTNERS").toString();
    QString x = c.texto("NOSSO_NUMERO").toString();
    // Only the last character of the company's own number is added; an empty one adds nothing.
    if (!proprio.isEmpty()) x += proprio.back();
    // The cut comes after the character is appended. "1234567890" plus "7" gives "12345678907",
    // cut to "123456789", which drops the company's character. The cut text is then uppercased.
    x = x.first(std::min<qsizetype>(x.size(), 9)).toUpper();
    // A shorter result takes leading zeros: "4521" plus "x" gives "4521X", which becomes
    // "00004521X".
    if (x.size() < 9) x.prepend(QString(9 - x.size(), u'0'));
    return x;
}

// "01" for a registration of kind "02", "02" for any other.
constexpr Par kInscricoesInvertidas[] = {{u"02", u"01"}};
// Credit Partners runs both the company's and the client's registration kind through this table.
constexpr Traducao kInscricaoInvertida(kInscricoesInvertidas, u"02");

// The family's switches of a member.
enum : unsigned {
    // Only creditpartners sets this bit, which the family's completion step tests.
    kNotaEMulta = 1u << 0, // the invoice and fine records after the detail, every record counted
};

// Each name must equal the one its REMESSA_EXPORTA line stringizes, because Familia::variante
// looks variants up by that text and throws std::logic_error on a name it does not hold.
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("factoring_na"), {}, {}, {}, 0},
        {QStringLiteral("creditpartners"),
         {
             {47, 76, T(30, "NOME_EMPRESA")},
             {80, 94, T(15, "NOME_BANCO")},
             {381, 385, u"V.2.6"},
             {386, 394, Z(9, "NUMERO_REMESSA")},
         },
         {
             {2, 3, S(2, "TIPO_INSCRICAO_EMPRESA").traduzida(kInscricaoInvertida)},
             {4, 17, Z(14, "INSCRICAO_EMPRESA").primeiros(14)},
             {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
             {63, 79, S(17, calc(numeroCreditPartners))},
             {83, 83, S(1, texto(u"2")).salvo(vale<"IMPRIME_BOLETO", 0>, u"1")},
             {87, 94, Z(8, "IDENTIFICADOR_TITULO_BANCO").primeiros(8)},
             {111, 120, S(10, "NUMERO_TITULO").primeiros(10)},
             {127, 139, Z(13, "VALOR")},
             {148, 149, Z(2, "ESPECIE_BOLETO").primeiros(2)},
             {150, 150, espacos},
             {161, 173, Z(13, "VALOR_MORA_DIARIA")},
             {180, 192, Z(13, "VALOR_DESCONTO")},
             {193, 205, zeros},
             {206, 218, Z(13, "VALOR_ABATIMENTO")},
             {219, 220, S(2, "TIPO_INSCRICAO_CLIENTE").traduzida(kInscricaoInvertida)},
             {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
             {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
             {275, 314, T(40, "ENDERECO_CLIENTE")},
             {352, 369, T(18, "SACADOR_AVALISTA").salvo(semSacador, u"")},
             {370, 371, Z(2, "TIPO_INSCRICAO_SAC_AVALISTA").salvo(semSacador, u"  ")},
             {372, 385, Z(14, "CPF_CNPJ_AVALISTA").primeiros(14).salvo(semSacador, u"              ")},
             {395, 400, Z(6, contador())},
         },
         {{395, 400, Z(6, contador())}},
         kNotaEMulta},
    };
    return m;
}

} // namespace

const Variante& varianteFaturizacao(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        // The reference leaves opcaoContador at 0, so montar400 adds no counter fields. Credit
        // Partners therefore lists its own 395–400 in both its detail and its trailer rows.
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            if (m.opcoes & kNotaEMulta) {
                // The steps are appended after the detail step montar400 put first. Each row thus
                // writes the detail, then the invoice when temNotaSaida holds, then the fine when
                // temMulta holds.
                x.leiaute.porLinha.push_back({&nota4(), temNotaSaida});
                x.leiaute.porLinha.push_back({&multa3(), temMulta});
            }
        });
    });
    // The family is built once on the first call, and in debug builds each variant is checked at
    // that point. The reference points into the deque, which never moves its elements, so it stays
    // valid for later calls.
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// Defines ex_gera_remessa_cobranca_factoring_na and registers the variant for the tests, using the
// macro argument as the variant's name.
REMESSA_EXPORTA(factoring_na, cobranca::remessa::varianteFaturizacao)
REMESSA_EXPORTA(creditpartners, cobranca::remessa::varianteFaturizacao)
