// The "FATURIZACAO" layout of Factoring NA and Credit Partners: the expected records are put together
// here from the position tables, with the values of the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// kChave has 44 characters, and the Credit Partners invoice record expects it unchanged at 74–117,
// which is exactly 44 positions wide.
const QString kChave = "35240312345678000190550010000001231000001234";

// A bill the company prints, with a guarantor, an invoice and a fine.
const Valores kLinha1 = {
    {"CODIGO_EMPRESA_BANCO", "1234567"},
    {"NOME_EMPRESA", "Empresa Teste Ltda"},
    {"NOME_BANCO", "Credit Partners Fidc"},
    {"NUMERO_REMESSA", "42"},
    {"DATA_REMESSA", "150324"},
    {"TIPO_INSCRICAO_EMPRESA", "02"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"TIPO_INSCRICAO_CLIENTE_NA", "1"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"SEU_NUMERO", "0000000100000000000005001"},
    {"NOSSO_NUMERO", "12345678"},
    {"NOSSO_NUMERO_CREDIT_PARTNERS", "000000000123"},
    {"IMPRIME_BOLETO", "1"},
    {"IDENTIFICADOR_TITULO_BANCO", "4567"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf-123"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "0000000012000"},
    {"ESPECIE_BOLETO", "DM"},
    {"DATA_EMISSAO", "010324"},
    {"VALOR_MORA_DIARIA", "41"},
    {"DATA_DESCONTO", "100424"},
    {"VALOR_DESCONTO", "0000000000100"},
    {"VALOR_ABATIMENTO", "0000000000050"},
    {"TIPO_COBRANCA", "1"},
    {"POSSUE_APENAS_INST_ABATIMENTO", "0"},
    {"RAZAO_SOCIAL_CLIENTE", "Cliente Um"},
    {"ENDERECO_CLIENTE", "Rua A 10"},
    {"BAIRRO_CLIENTE", "Centro"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "Sao Paulo"},
    {"UF_CLIENTE", "sp"},
    {"IMPRIME_SACADOR_AVALISTA", "1"},
    {"SACADOR_AVALISTA", "Avalista SA"},
    {"TIPO_INSCRICAO_SAC_AVALISTA", "2"},
    {"CPF_CNPJ_AVALISTA", "98765432000110"},
    {"NOTA_SAIDA", "123"},
    {"SERIE", "1"},
    {"CHAVE_ACESSO_NFE", kChave},
    {"DATA_EMISSAO_NS", "010324"},
    {"CEP_SACADOR", "1310100"},
    {"VALOR_TOTAL_NOTA_FORMATADO", "12000"},
    {"PORCENTAGEM_MULTA", "2"},
    {"PORCENTAGEM_MULTA_CHAR", "200"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
};

// A discounted title (TIPO_COBRANCA 2) with no number at the bank yet, no bill printed, no guarantor, no
// invoice and no fine.
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", "."},
                                       {"IMPRIME_BOLETO", "0"},
                                       {"TIPO_COBRANCA", "2"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"NOTA_SAIDA", QString()},
                                       {"PORCENTAGEM_MULTA", "0"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// Factoring NA header. It expects "NAFM" at 80–94 and nine zeros at 386–394 even though the row's
// NUMERO_REMESSA is "42", and it keeps the company name in the mixed case the row gives. The
// Credit Partners test builds its header from this one by overriding exactly those fields, the
// name at 47–76 and the version at 381–385.
QString cabecalhoNa() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("FATURIZACAO", 15)},
                             {27, 30, "0001"},
                             {31, 32, "00"},
                             {33, 38, "123456"},
                             {39, 46, brancos(8)},
                             {47, 76, esq("Empresa Teste Ltda", 30)},
                             {77, 79, "999"},
                             {80, 94, esq("NAFM", 15)},
                             {95, 100, "150324"},
                             {101, 380, brancos(280)},
                             {381, 385, "V.1.5"},
                             {386, 394, "000000000"},
                             {395, 400, "000001"},
                         });
}

// First row's detail as factoring_na writes it. VALOR_MORA_DIARIA "41" becomes "0000000000041" at
// 161–173, and CEP_CLIENTE "1310100" gains a leading zero to fill the eight positions 327–334.
// "sp" and the payer's name and address are upper-cased, while NUMERO_TITULO "nf-123" keeps its
// lower case at 111–120. IMPRIME_BOLETO "1" gives "2" at 83. The payer's CPF, padded to 14 digits,
// appears at both 4–17 and 221–234.
QString detalheNa1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "01"},
                             {4, 17, "00012345678909"},
                             {18, 21, "0001"},
                             {22, 23, "00"},
                             {24, 29, "123456"},
                             {30, 37, brancos(8)},
                             {38, 62, "0000000100000000000005001"},
                             {63, 79, esq("12345678", 17)},
                             {80, 82, brancos(3)},
                             {83, 83, "2"},
                             {84, 86, "001"},
                             {87, 94, "00000000"},
                             {95, 108, brancos(14)},
                             {109, 110, "01"},
                             {111, 120, esq("nf-123", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000012000"},
                             {140, 147, "00000000"},
                             {148, 150, brancos(3)},
                             {151, 156, "010324"},
                             {157, 160, "0000"},
                             {161, 173, "0000000000041"},
                             {174, 179, "100424"},
                             {180, 192, "0000000000100"},
                             {193, 205, brancos(13)},
                             {206, 218, "0000000000050"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("CLIENTE UM", 40)},
                             {275, 314, esq("RUA A 10", 40)},
                             {315, 326, esq("CENTRO", 12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 369, esq("AVALISTA SA", 18)},
                             {370, 371, "02"},
                             {372, 385, "98765432000110"},
                             {386, 393, "00000000"},
                             {394, 394, " "},
                             {395, 400, "000002"},
                         });
}

// Every test here starts from the same two rows: kLinha1 at index 0, which the definir calls
// address, and kLinha2 at index 1.
class Faturizacao : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        // Row order fixes record order: the expected results always have kLinha1's detail before
        // kLinha2's.
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

// The second title: "." writes twelve zeros, and the discounted wallet carries discount plus rebate in
// the discount field and zero in the rebate field.
TEST_F(Faturizacao, FactoringNa) {
    // Only four records are expected, with the trailer numbered 000004 like TOTAL_LINHAS. The
    // first row's NOTA_SAIDA and fine produce no records of their own in this layout.
    executar("factoring_na");
    EXPECT_TRUE(mensagens().isEmpty());
    // Worked trace for the second detail: discount 100 plus rebate 50 gives 150 at 180–192.
    // IMPRIME_BOLETO "0" gives "1" at 83. With IMPRIME_SACADOR_AVALISTA "0", the 34 positions
    // 352–385 become 18 blanks, kind "00" and 14 zeros.
    compararRegistros(registros(),
                      {
                          cabecalhoNa(),
                          detalheNa1(),
                          com(detalheNa1(),
                              {
                                  {63, 79, esq(zerados(12), 17)},
                                  {83, 83, "1"},
                                  {180, 192, "0000000000150"},
                                  {206, 218, "0000000000000"},
                                  {352, 385, brancos(18) + "00" + zerados(14)},
                                  {395, 400, "000003"},
                              }),
                          registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000004"}}),
                      });
}

// Credit Partners detail, built as the NA detail with overrides. The company's registration
// replaces the payer's at 2–17, IDENTIFICADOR_TITULO_BANCO "4567" is zero-filled to eight at
// 87–94, "DM" plus a blank fills 148–150, and 193–205 holds zeros instead of blanks. Discount 100
// and rebate 50 stay separate for both rows, so TIPO_COBRANCA "2" does not merge them here. The
// arguments are sized to their spans: numero 17, imprime 1, avalista 34, seq 6.
QString detalheCp(const QString& numero, const QString& imprime, const QString& avalista,
                  const QString& seq) {
    return com(detalheNa1(), {
                                 {2, 3, "01"},
                                 {4, 17, "12345678000190"},
                                 {63, 79, numero},
                                 {83, 83, imprime},
                                 {87, 94, "00004567"},
                                 {148, 150, "DM "},
                                 {180, 192, "0000000000100"},
                                 {193, 205, zerados(13)},
                                 {206, 218, "0000000000050"},
                                 {219, 220, "02"},
                                 {352, 385, avalista},
                                 {395, 400, seq},
                             });
}

// Every record numbered by the writer: header 1, the first title's detail 2, its invoice 3 and its fine 4,
// the second title 5, the trailer 6. A bill the company does not print has "00" as its number, filled to
// the field's 17 positions so that the record keeps 400 characters.
TEST_F(Faturizacao, CreditPartners) {
    // The header takes NUMERO_REMESSA "42" as "000000042" and upper-cases the company name. In the
    // invoice record, VALOR_TOTAL_NOTA_FORMATADO "12000" is zero-filled to 13 at 230–242, and
    // CEP_SACADOR gains its leading zero at 222–229. The fine record holds PORCENTAGEM_MULTA_CHAR
    // "200" as "0200" at 12–15. The second row gets neither record, because its NOTA_SAIDA is
    // empty and its fine is "0".
    executar("creditpartners");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(
        registros(),
        {
            com(cabecalhoNa(), {{47, 76, esq("EMPRESA TESTE LTDA", 30)},
                                {80, 94, "CREDIT PARTNERS"},
                                {381, 385, "V.2.6"},
                                {386, 394, "000000042"}}),
            detalheCp(esq("123456783", 17), "2", esq("AVALISTA SA", 18) + "02" + "98765432000110", "000002"),
            registro(400, {{1, 1, "4"},
                           {2, 11, esq("nf-123", 10)},
                           {12, 20, esq("123", 9)},
                           {21, 23, esq("1", 3)},
                           {24, 73, brancos(50)},
                           {74, 117, kChave},
                           {118, 161, brancos(44)},
                           {162, 167, "010324"},
                           {168, 207, esq("EMPRESA TESTE LTDA", 40)},
                           {208, 221, "12345678000190"},
                           {222, 229, "01310100"},
                           {230, 242, "0000000012000"},
                           {243, 394, brancos(152)},
                           {395, 400, "000003"}}),
            registro(400, {{1, 1, "3"},
                           {2, 11, esq("nf-123", 10)},
                           {12, 15, "0200"},
                           {16, 394, brancos(379)},
                           {395, 400, "000004"}}),
            detalheCp(esq("00", 17), "1", brancos(34), "000005"),
            registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000006"}}),
        });
}

// The registration kind "02" is written "01" and any other "02", for the company and for the payer.
TEST_F(Faturizacao, CreditPartnersInverteOTipoDeInscricao) {
    // Only row 0 changes, and the checks read its detail at index 1, after the header. mid is
    // zero-based: mid(1, 2) is positions 2–3, where the company's "01" must come out "02".
    // mid(218, 2) is 219–220, where the payer's "02" must come out "01".
    job.dados.definir(0, "TIPO_INSCRICAO_EMPRESA", "01");
    job.dados.definir(0, "TIPO_INSCRICAO_CLIENTE", "02");
    executar("creditpartners");
    const QString d = registros()[1];
    EXPECT_EQ(d.mid(1, 2), "02");
    EXPECT_EQ(d.mid(218, 2), "01");
}

// Each writer is paired with the name its refusal message must carry, and each pair is handed to
// verificarRecusaDeLayout in turn.
TEST_F(Faturizacao, RecusaDeLayout) {
    const struct {
        const char* escritor;
        const char* nome;
    } casos[] = {
        {"factoring_na", "a Factoring NA"},
        // The wording the catalogue gives this writer, kept as the users know it.
        {"creditpartners", "o Banco Industrial do Brasil"},
    };
    for (const auto& c : casos) verificarRecusaDeLayout(c.escritor, c.nome);
}

} // namespace
