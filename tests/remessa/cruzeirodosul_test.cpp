// Banco Cruzeiro do Sul and Banco Prosper: the expected records are put together here from the bank's
// position tables, with the values of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A discount of 12,50 as the dataset gives it (two implied decimals), a SEU_NUMERO of 30 characters.
const Valores kLinha = [] {
    // Built in an immediately invoked lambda so the row can take the shared payer block and then
    // the overrides before it becomes a constant.
    Valores v = {
        {"CODIGO_EMPRESA_BANCO", "4466911"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567890"},
        {"USO_BANCO_COBRANCA", "7"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"SEU_NUMERO", "abcdefghijklmnopqrstuvwxyz1234"},
        {"NOSSO_NUMERO", "12345678901"},
        {"CARTEIRA_IMPRESSAO", "9"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"SEQUENCIAL_TITULO_RECEBER", "5001"},
        {"NUMERO_TITULO", "nf-123/01ab"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "12345"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "s"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "123"},
        {"INSTRUCAO_2", QString()},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    };
    v << kSacado;
    // mais runs last, so these two keys hold 1250 and 0 whatever the appended block carries. The
    // detail expects them zero-filled to 13 digits: "0000000001250" at 180–192 and thirteen zeros
    // at 206–218.
    return mais(v, {{"VALOR_DESCONTO", "1250"}, {"VALOR_ABATIMENTO", "0"}});
}();

// CODIGO_EMPRESA_BANCO "4466911" is zero-filled to 12 at 27–38. The company name is uppercased
// into 30 at 47–76. IDENTIFICACAO_EMPRESA_COBRANCA "1234567890" is zero-filled to 12 at 109–120,
// and the record number 000001 sits at 395–400.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 26, brancos(25)},
                             {27, 38, "000004466911"},
                             {39, 46, brancos(8)},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 94, brancos(18)},
                             {95, 100, "150324"},
                             {101, 108, brancos(8)},
                             {109, 120, "001234567890"},
                             {121, 394, brancos(274)},
                             {395, 400, "000001"},
                         });
}

// The title's key at 111–120; interest, discount and rebate as the dataset gives them.
QString detalhe() {
    // SEU_NUMERO is cut to its first 25 characters and uppercased. NOSSO_NUMERO "12345678901" is
    // zero-filled to 12, CARTEIRA_IMPRESSAO "9" becomes "09" and VALOR "12345" takes 13 digits.
    // INSTRUCAO_1 "123" is cut to "12" and the null INSTRUCAO_2 goes as "00". ACEITE_COBRANCA "s"
    // still yields "N" at 150, and the due date appears again at 386–391.
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, brancos(2)},
                             {4, 17, "12345678000190"},
                             {18, 29, "000004466911"},
                             {30, 37, brancos(8)},
                             {38, 62, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
                             {63, 74, "012345678901"},
                             {75, 82, brancos(8)},
                             {83, 85, "237"},
                             {86, 106, brancos(21)},
                             {107, 108, "09"},
                             {109, 110, "01"},
                             {111, 120, esq("5001", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 147, brancos(8)},
                             {148, 149, "DM"},
                             {150, 150, "N"},
                             {151, 156, "010324"},
                             {157, 158, "12"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "000000"},
                             {180, 192, "0000000001250"},
                             {193, 205, brancos(13)},
                             {206, 218, "0000000000000"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 264, esq("CLIENTE UM", 30)},
                             {265, 274, brancos(10)},
                             {275, 314, esq("RUA A, 10", 40)},
                             {315, 326, esq("CENTRO", 12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 381, esq("AVALISTA SA", 30)},
                             {382, 385, brancos(4)},
                             {386, 391, "300424"},
                             {392, 393, "05"},
                             {394, 394, " "},
                             {395, 400, "000002"},
                         });
}

// Each test starts from the same single row, so both expect three records: header, one detail,
// trailer.
class CruzeiroDoSul : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha);
    }
};

// The Cruzeiro writer must raise no message. Its trailer carries 000003, the count the row gives
// in TOTAL_LINHAS.
TEST_F(CruzeiroDoSul, Referencia) {
    executar("cruzeirodosul");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho(), detalhe(), trailer9("000003")});
}

// The title number at 111–120, the registration with zeros, the number with spaces, "000" as the bank,
// no guarantor.
TEST_F(CruzeiroDoSul, Prosper) {
    executar("prosper");
    // Prosper's records are the Cruzeiro ones with only the listed slots changed. The header takes
    // "07" at 109–110 followed by zeros and blanks. In the detail, "nf-123/01ab" is uppercased and
    // cut to 10 as "NF-123/01A", the species becomes "01" instead of "DM" and the acceptance "S"
    // comes from "s". Both instructions become zeros at 157–160.
    compararRegistros(
        registros(), {com(cabecalho(), {{109, 110, "07"}, {111, 122, zerados(12)}, {123, 394, brancos(272)}}),
                      com(detalhe(), {{63, 74, esq("12345678901", 12)},
                                      {83, 85, "000"},
                                      {111, 120, "NF-123/01A"},
                                      {148, 149, "01"},
                                      {150, 150, "S"},
                                      {157, 160, "0000"},
                                      {352, 381, brancos(30)}}),
                      trailer9("000003")});
}

} // namespace
