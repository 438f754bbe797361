// Sifra Opinião: the expected records are put together here from the position table, with the values of
// the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// The job's first row as the script receives it. The expected detail trims the telephone and
// uppercases the title number, name, address, city and state. Short codes are zero-filled to their
// width: INSTRUCAO_1 "6" becomes "06" at 157–158, the null INSTRUCAO_2 becomes "00", and the CEP
// 1310100 becomes 01310100.
const Valores kLinha1 = {
    {"CODIGO_EMPRESA_BANCO", "1234567"},
    {"NOME_EMPRESA", "Empresa Teste Ltda"},
    {"DATA_REMESSA", "150324"},
    {"NUMERO_REMESSA", "42"},
    {"FONE_CLIENTE", "  551155551234  "},
    {"NOSSO_NUMERO", "12345678"},
    {"NOTA_FISCAL", "123"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf-123"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "0000000012000"},
    {"DATA_EMISSAO", "010324"},
    {"INSTRUCAO_1", "6"},
    {"INSTRUCAO_2", QString()},
    {"VALOR_MORA_DIARIA", "41"},
    {"DATA_DESCONTO", "100424"},
    {"VALOR_DESCONTO", "0000000000100"},
    {"VALOR_ABATIMENTO", "0000000000050"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "Cliente Um"},
    {"ENDERECO_CLIENTE", "Rua A 10"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "Sao Paulo"},
    {"UF_CLIENTE", "sp"},
    {"SEU_NUMERO", "0000000100000000000005001"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
};

// A telephone longer than its 25 positions, no number at the bank yet, discount 10,00 and rebate 5,00.
const Valores kLinha2 = mais(kLinha1, {{"FONE_CLIENTE", "11 5555-1234 ramal 12345 recado"},
                                       {"NOSSO_NUMERO", "0"},
                                       {"VALOR_DESCONTO", "0000000001000"},
                                       {"VALOR_ABATIMENTO", "0000000000500"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// Expected detail for kLinha1, and the base the second detail is derived from. Positions 180–192
// hold the discount plus the rebate: 100 + 50 = 150, written as 0000000000150. The 11-digit CPF is
// zero-filled to 14 at 221–234, and the type "1" becomes "01" at 219–220.
QString detalhe1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 37, zerados(36)},
                             {38, 62, esq("551155551234", 25)},
                             {63, 70, zerados(8)},
                             {71, 82, esq("12345678", 12)},
                             {83, 93, zerados(11)},
                             {94, 94, " "},
                             {95, 104, esq("123", 10)},
                             {105, 108, brancos(4)},
                             {109, 110, "01"},
                             {111, 120, esq("NF-123", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000012000"},
                             {140, 147, zerados(8)},
                             {148, 149, "01"},
                             {150, 150, "N"},
                             {151, 156, "010324"},
                             {157, 158, "06"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "100424"},
                             {180, 192, "0000000000150"},
                             {193, 218, zerados(26)},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("CLIENTE UM", 40)},
                             {275, 314, esq("RUA A 10", 40)},
                             {315, 326, brancos(12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 376, "0000000100000000000005001"},
                             {377, 394, brancos(18)},
                             {395, 400, "000002"},
                         });
}

// Fixture that gives every test the same two-title job, with kLinha1 and kLinha2 added in that
// order.
class SifraOpiniao : public TesteRemessa {
protected:
    // The base setup runs first so the job exists before rows go in. Adding kLinha1 before kLinha2
    // matches the order of the two details that Registros expects.
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

TEST_F(SifraOpiniao, Registros) {
    executar("sifra_opiniao");
    // A valid job must show no message at all.
    EXPECT_TRUE(mensagens().isEmpty());
    // In the header, the company code is right-justified in the 20 positions 27–46, the bank is
    // written as "237BRADESCO", and remittance 42 becomes 0000042. The second detail differs only
    // where kLinha2 does. Its telephone is cut to its first 25 characters and keeps its lowercase.
    // NOSSO_NUMERO "0" becomes twelve zeros. 180–192 hold 1000 + 500 = 1500, and the sequence is
    // 000003. The trailer takes its count 000004 from TOTAL_LINHAS.
    compararRegistros(registros(),
                      {
                          registro(400, {{1, 1, "0"},
                                         {2, 2, "1"},
                                         {3, 9, "REMESSA"},
                                         {10, 11, "01"},
                                         {12, 26, esq("COBRANCA", 15)},
                                         {27, 46, dir("1234567", 20)},
                                         {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                                         {77, 94, esq("237BRADESCO", 18)},
                                         {95, 100, "150324"},
                                         {101, 108, brancos(8)},
                                         {109, 110, "MX"},
                                         {111, 117, "0000042"},
                                         {118, 394, brancos(277)},
                                         {395, 400, "000001"}}),
                          detalhe1(),
                          com(detalhe1(), {{38, 62, "11 5555-1234 ramal 12345 "},
                                           {71, 82, zerados(12)},
                                           {180, 192, "0000000001500"},
                                           {395, 400, "000003"}}),
                          registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000004"}}),
                      });
}

TEST_F(SifraOpiniao, RecusaDeLayout) {
    // Expected messages indexed by layout item number. Item 2's general message names Bradesco.
    const QStringList esperadas[] = {
        {"Layout \"CNAB240\" não disponível para o Banco Sifra - Opiniao."},
        {},
        {"Layout não disponível para o Banco Bradesco."},
    };
    // For each refused item, the run must show exactly its message and write no bytes.
    // SCOPED_TRACE tags any failure with the item.
    for (int item : {0, 2}) {
        SCOPED_TRACE(item);
        // Clearing what was shown before each run keeps one item's message out of the next item's
        // comparison.
        roteiro->exibidas.clear();
        job.layout = item;
        executar("sifra_opiniao");
        EXPECT_EQ(mensagens(), esperadas[item]);
        EXPECT_EQ(bytes(), QByteArray());
    }
}

} // namespace
