// Banestes: the expected records are put together here from the bank's position tables, with the values
// of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A guarantor instruction ("24") on a bill that shows the guarantor, a fine of 2%, the company sending in
// its own name.
const Valores kLinha = [] {
    // Values are chosen so each one lands somewhere the tests can check. The first 11 characters
    // of CODIGO_EMPRESA_BANCO fill 27–37 of the header and 18–28 of both details. The first 25
    // characters of SEU_NUMERO come out upper-cased at 38–62. NOSSO_NUMERO "12345" becomes
    // "0000012345" at 63–72, and PORCENTAGEM_MULTA_CHAR "200" becomes "000000200" at 74–82.
    // INSTRUCAO_1 "6" and the empty INSTRUCAO_2 become "06" and "00" at 157–160, and
    // ACEITE_COBRANCA "sim" is written as "A" at 150.
    Valores v = {
        {"CODIGO_EMPRESA_BANCO", "123456789012"},
        {"TIPO_CNPJ_REMESSA", "E"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"NOME_BANCO", "Banestes SA"},
        {"DATA_REMESSA", "150324"},
        {"TIPO_INSCRICAO_SACADOR", "02"},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"TIPO_INSCRICAO_AGENCIA", "2"},
        {"INSCRICAO_AGENCIA", "98765432000110"},
        {"SEU_NUMERO", "abc0000000001000000000000012"},
        {"NOSSO_NUMERO", "12345"},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_CHAR", "200"},
        {"VALOR_MULTA_FORMATADO", "1234567890"},
        {"CARTEIRA_IMPRESSAO", "1"},
        {"CODIGO_INSTRUCAO_COBRANCA", "24"},
        {"NUMERO_TITULO", "55"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "12345"},
        {"CODIGO_BANCO", "21"},
        {"IMPRIME_BOLETO", "1"},
        {"ACEITE_COBRANCA", "sim"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "6"},
        {"INSTRUCAO_2", ""},
    };
    // Adds the shared payer and guarantor values, which fill 219–351 of the title detail and
    // 140–272 of the guarantor detail.
    v << kSacado << kEnderecoSacador;
    // Daily interest has 13 digits here, but only its last 12 reach 162–173, after the fixed "0"
    // at 161.
    return mais(v, {{"VALOR_MORA_DIARIA", "0000000000150"}});
}();

// The name in 47–76 depends on TIPO_CNPJ_REMESSA, so each test passes the upper-cased company or
// bank name; this record is always numbered 000001.
QString cabecalho(const QString& nome) {
    return registro(400, {
                             {1, 26, "01REMESSA01COBRANCA       "},
                             {27, 37, "12345678901"},
                             {38, 46, brancos(9)},
                             {47, 76, esq(nome, 30)},
                             {77, 79, "021"},
                             {80, 94, esq("BANESTES", 15)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// 18–72 of both details.
std::vector<Trecho> chaves() {
    // Position 73 holds "1" here; the remittance without a fine overwrites 73–82 with zeros.
    return {
        {18, 28, "12345678901"}, {29, 37, brancos(9)}, {38, 62, "ABC0000000001000000000000"},
        {63, 72, "0000012345"},  {73, 73, "1"},
    };
}

// Positions 108–139 are identical in both details; 109–110 hold CODIGO_INSTRUCAO_COBRANCA, which
// tests override with com().
std::vector<Trecho> titulo() {
    return {
        {108, 108, "1"},
        {109, 110, "24"},
        {111, 120, "0000000055"},
        {121, 126, "300424"},
        {127, 139, "0000000012345"},
    };
}

// The title detail is assembled from pieces in position order, with numero as the six-digit
// sequence in 395–400.
QString detalhe(const QString& numero) {
    std::vector<Trecho> t{{1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000190"}};
    for (const Trecho& x : chaves()) t.push_back(x);
    // 74–82 carry the fine percentage, and 93–107 hold the guarantor's type and registration,
    // which a bill without the guarantor leaves blank.
    for (const Trecho& x : std::vector<Trecho>{{74, 82, "000000200"},
                                               {83, 88, brancos(6)},
                                               {89, 92, "0000"},
                                               {93, 93, "2"},
                                               {94, 107, "12345678000190"}})
        t.push_back(x);
    for (const Trecho& x : titulo()) t.push_back(x);
    // After the title come the bank code, a field that turns to zeros when IMPRIME_BOLETO is "0",
    // species, acceptance, issue date and instructions. Daily interest and three zero amounts
    // follow, then the payer's data padded to fixed widths.
    for (const Trecho& x : std::vector<Trecho>{
             {140, 142, "021"},
             {143, 147, "00501"},
             {148, 149, "01"},
             {150, 150, "A"},
             {151, 156, "010324"},
             {157, 158, "06"},
             {159, 160, "00"},
             {161, 161, "0"},
             {162, 173, "000000000150"},
             {174, 179, "000000"},
             {180, 192, zerados(13)},
             {193, 205, zerados(13)},
             {206, 218, zerados(13)},
             {219, 220, "01"},
             {221, 234, "00012345678909"},
             {235, 274, esq("CLIENTE UM", 40)},
             {275, 314, esq("RUA A, 10", 40)},
             {315, 326, esq("CENTRO", 12)},
             {327, 334, "01310100"},
             {335, 349, esq("SAO PAULO", 15)},
             {350, 351, "SP"},
             {352, 391, brancos(40)},
             {392, 393, "00"},
             {394, 394, "0"},
             {395, 400, numero},
         })
        t.push_back(x);
    return registro(400, t);
}

// The second detail, written for instruction 24, keeps 1–73 and 108–139. In it, 74–82 take the
// last nine digits of VALOR_MULTA_FORMATADO ("1234567890" gives "234567890"), 93–107 stay blank,
// and the guarantor's name, address and registration fill 140–272.
QString detalheAvalista(const QString& numero) {
    std::vector<Trecho> t{{1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000190"}};
    for (const Trecho& x : chaves()) t.push_back(x);
    for (const Trecho& x : std::vector<Trecho>{
             {74, 82, "234567890"}, {83, 88, brancos(6)}, {89, 92, "0000"}, {93, 107, brancos(15)}})
        t.push_back(x);
    for (const Trecho& x : titulo()) t.push_back(x);
    for (const Trecho& x : std::vector<Trecho>{
             {140, 179, esq("AVALISTA SA", 40)},
             {180, 219, esq("AV PAULISTA, 1000", 40)},
             {220, 231, esq("BELA VISTA", 12)},
             {232, 239, "01310100"},
             {240, 254, esq("SAO PAULO", 15)},
             {255, 256, "SP"},
             {257, 258, "02"},
             {259, 272, "12345678000190"},
             {273, 394, brancos(122)},
             {395, 400, numero},
         })
        t.push_back(x);
    return registro(400, t);
}

class Banestes : public TesteRemessa {};

// The guarantor detail follows the title detail and takes the next number.
TEST_F(Banestes, InstrucaoDoAvalistaEscreveSegundoDetalhe) {
    // Header, title detail, guarantor detail and trailer carry sequence numbers 1 to 4.
    compararRegistros(umaLinha("banestes", kLinha), {cabecalho("EMPRESA TESTE LTDA"), detalhe("000002"),
                                                     detalheAvalista("000003"), trailer9("000004")});
}

// Without the guarantor printed, or with another instruction, there is one detail per title; a bill
// without the guarantor leaves 93–107 blank.
TEST_F(Banestes, SemAvalistaOuOutraInstrucao) {
    // With the guarantor not printed there is no second detail, so the trailer moves up to 000003.
    compararRegistros(umaLinha("banestes", mais(kLinha, {{"IMPRIME_SACADOR_AVALISTA", "0"}})),
                      {cabecalho("EMPRESA TESTE LTDA"), com(detalhe("000002"), {{93, 107, brancos(15)}}),
                       trailer9("000003")});
    // Instruction "02" still gives a single detail; 93–107 stay filled and only 109–110 change.
    compararRegistros(
        umaLinha("banestes", mais(kLinha, {{"CODIGO_INSTRUCAO_COBRANCA", "02"}})),
        {cabecalho("EMPRESA TESTE LTDA"), com(detalhe("000002"), {{109, 110, "02"}}), trailer9("000003")});
}

// A remittance in the bank's name carries the agency's registration and the bank's name; a title without
// a fine, a bill the bank prints and an acceptance other than "S".
TEST_F(Banestes, RemessaDoBancoSemMulta) {
    const Valores linha = mais(kLinha, {{"TIPO_CNPJ_REMESSA", "B"},
                                        {"CODIGO_INSTRUCAO_COBRANCA", "01"},
                                        {"PORCENTAGEM_MULTA", "0"},
                                        {"IMPRIME_BOLETO", "0"},
                                        {"ACEITE_COBRANCA", "N"}});
    // Here 2–17 switch to the agency's type and registration, and 73–82 become zeros with no fine.
    // 143–147 become zeros with IMPRIME_BOLETO "0", and acceptance "N" is written as "N" at 150.
    compararRegistros(umaLinha("banestes", linha), {cabecalho("BANESTES SA"),
                                                    com(detalhe("000002"), {{2, 17, "0298765432000110"},
                                                                            {73, 82, zerados(10)},
                                                                            {109, 110, "01"},
                                                                            {143, 147, "00000"},
                                                                            {150, 150, "N"}}),
                                                    trailer9("000003")});
}

TEST_F(Banestes, RecusaOutrosLayouts) {
    job.dados.adicionarLinha(kLinha);
    // Other layouts must be refused with a message naming the bank.
    verificarRecusaDeLayout("banestes", "o Banco Banestes");
}

} // namespace
