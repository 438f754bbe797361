// Banco Rendimento and Intercap: the expected records are put together here from the bank's position
// tables, with the values of the job worked out by hand. Every field of this layout has a fixed width.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A title of Bradesco with a guarantor, a fine and an invoice; a company name longer than its field.
const Valores kLinha1 = [] {
    // The first row: a title with CODIGO_BANCO 237, a 2% fine and a guarantor to print. The
    // 49-character company name is cut to the header's 30 positions and upper-cased.
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "0009012340012345678"},
        {"CODIGO_EMPRESA_BANCO", "4466911"},
        {"NOME_EMPRESA", "Empresa de Nome Muito Comprido para o Campo Ltda"},
        {"DATA_REMESSA", "150324"},
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"TIPO_INSCRICAO_SACADOR2", "4"},
        {"INSCRICAO_EMPRESA_SACADOR", "98765432000110"},
        {"SEU_NUMERO", "0000000100000000000005001"},
        {"NOSSO_NUMERO", "12345678"},
        {"NOSSO_NUMERO_BRADESCO", "0912345678p"},
        {"CARTEIRA_IMPRESSAO", "9"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf12345"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "12345"},
        {"CODIGO_BANCO", "237"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "9"},
        {"INSTRUCAO_2", QString()},
        {"VALOR_MORA_DIARIA", "41"},
        {"DATA_DESCONTO", "0"},
        {"VALOR_DESCONTO", QString()},
        {"VALOR_ABATIMENTO", QString()},
        {"TIPO_INSCRICAO_CLIENTE", "1"},
        {"CPF_CNPJ_CLIENTE", "12345678909"},
        {"RAZAO_SOCIAL_CLIENTE", "Cliente Um"},
        {"ENDERECO_CLIENTE", "Rua A, 10"},
        {"BAIRRO_CLIENTE", "Centro"},
        {"CEP_CLIENTE", "1310100"},
        {"CIDADE_CLIENTE", "Sao Paulo"},
        {"UF_CLIENTE", "sp"},
        {"IMPRIME_SACADOR_AVALISTA", "1"},
        {"SACADOR_AVALISTA", "Avalista SA"},
        {"DIAS_PROTESTO", "5"},
        {"MOEDA", "9"},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_CHAR", "0200"},
        {"SEQUENCIAL_LINHA", "2"},
        {"TOTAL_LINHAS", "4"},
    };
    // The shared guarantor-address and invoice values are appended to the row.
    v << kEnderecoSacador << kNota;
    return v;
}();

// A promissory note of the bank itself in another currency: no guarantor, no fine, no invoice.
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", "987"},
                                       {"CODIGO_BANCO", "633"},
                                       {"ESPECIE_BOLETO", "NP"},
                                       {"MOEDA", "0"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"PORCENTAGEM_MULTA", "0"},
                                       {"PORCENTAGEM_MULTA_CHAR", "0000"},
                                       {"NOTA_SAIDA", QString()},
                                       {"SEQUENCIAL_LINHA", "3"}});

// The reference header: 17-character bank identity in 77–94 padded to 18, company name cut to 30
// and upper-cased, record number 000001.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 46, esq("0009012340012345678", 20)},
                             {47, 76, "EMPRESA DE NOME MUITO COMPRIDO"},
                             {77, 94, esq("633BCO RENDIMENTO", 18)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// Worked values of row one: NOSSO_NUMERO 12345678 padded to 13, nf12345 upper-cased to NF12345,
// VALOR 12345 in 13 digits, DM as 01, INSTRUCAO_1 9 as 09 and an empty INSTRUCAO_2 as 00, mora 41
// in 13 digits, the 11-digit CPF padded to 14, CEP 1310100 as 01310100, city and UF kept as given,
// the guarantor upper-cased, 5 protest days as 05, and SEQUENCIAL_LINHA 2 as 000002.
QString detalhe1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 37, esq("0009012340012345678", 20)},
                             {38, 62, "0000000100000000000005001"},
                             {63, 70, brancos(8)},
                             {71, 83, "0000012345678"},
                             {84, 107, brancos(24)},
                             {108, 108, "4"},
                             {109, 110, "01"},
                             {111, 120, esq("NF12345", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 142, "237"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "09"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "000000"},
                             {180, 192, zerados(13)},
                             {193, 205, zerados(13)},
                             {206, 218, zerados(13)},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 264, esq("CLIENTE UM", 30)},
                             {265, 274, brancos(10)},
                             {275, 314, esq("RUA A, 10", 40)},
                             {315, 326, esq("CENTRO", 12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("Sao Paulo", 15)},
                             {350, 351, "sp"},
                             {352, 381, esq("AVALISTA SA", 30)},
                             {382, 391, brancos(10)},
                             {392, 393, "05"},
                             {394, 394, "1"},
                             {395, 400, "000002"},
                         });
}

// Row two differs only in its number 987, NP as 02, a blank guarantor, 2 in 394 and record number
// 000003. Positions 140–142 keep 237 from row one.
QString detalhe2() {
    return com(detalhe1(), {
                               {71, 83, "0000000000987"},
                               {148, 149, "02"},
                               {352, 381, brancos(30)},
                               {394, 394, "2"},
                               {395, 400, "000003"},
                           });
}

class Rendimento : public TesteRemessa {
protected:
    // The rows are added after the base SetUp so that they go into the job it prepares.
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

TEST_F(Rendimento, Referencia) {
    executar("rendimento");
    EXPECT_TRUE(mensagens().isEmpty());
    // Header, two details and the trailer: the trailer is record 000004.
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), trailer9("000004")});
}

TEST_F(Rendimento, EspecieDoTitulo) {
    // Only exact DM and NP are recognised; DS and lower-case dm both fall to 99.
    for (const auto& [especie, codigo] : {std::pair{"DM", "01"}, {"NP", "02"}, {"DS", "99"}, {"dm", "99"}}) {
        job.dados.definir(0, "ESPECIE_BOLETO", especie);
        executar("rendimento");
        // mid(147, 2) is zero-based, so it reads positions 148–149 of the first detail, which
        // changes here through row 0.
        EXPECT_EQ(registros()[1].mid(147, 2), codigo) << especie;
    }
}

// The correspondent's number for a Bradesco title, the fine, and the guarantor and invoice records
// numbered after the first detail.
TEST_F(Rendimento, V2ContadorAvalistaENota) {
    executar("rendimento_v2");
    // Both details carry the guarantor's type and number in 2–17.
    const std::vector<Trecho> sacador = {{2, 3, "04"}, {4, 17, "98765432000110"}};
    // The 63–107 block is 11 zeros, a 13-position number, then one of these tails: 11 + 13 + 3 + 1
    // + 13 + 2 + 2 = 45 positions.
    const QString fimMulta = brancos(3) + "2" + "0000000020000" + "01" + brancos(2);
    const QString fimSemMulta = brancos(3) + "0" + zerados(13) + "00" + brancos(2);
    // Only the first detail is followed by the guarantor and invoice records (000003 and 000004),
    // so the second detail is 000005 and the trailer 000006. The first detail's number comes from
    // NOSSO_NUMERO_BRADESCO upper-cased, and the second from NOSSO_NUMERO 987, with 633 written in
    // 140–142.
    compararRegistros(
        registros(),
        {
            cabecalho(),
            com(detalhe1(),
                juntarTrechos(
                    {sacador, {{63, 107, zerados(11) + "000912345678P" + fimMulta}, {108, 108, "9"}}})),
            avalista5("02", "12345678000190", "000003"),
            nota4Longa("000004"),
            com(detalhe2(), juntarTrechos({sacador,
                                           {{63, 107, zerados(11) + "0000000000987" + fimSemMulta},
                                            {108, 108, "9"},
                                            {140, 142, "633"},
                                            {395, 400, "000005"}}})),
            trailer9("000006"),
        });
}

// Intercap's own identity; the company's control field and the bank's number stay where the reference
// has them, so that its returns find their titles.
TEST_F(Rendimento, Intercap) {
    // Intercap puts CODIGO_EMPRESA_BANCO in the header's 27–46, right-aligned with zeros, and
    // left-aligned in each detail's 18–37. It also zeroes 63–70, writes 630 as the bank, and
    // upper-cases city and UF, which rendimento keeps as given. Both details take the same
    // changes, and the record count is still 000004.
    executar("intercap");
    compararRegistros(registros(), {
                                       com(cabecalho(), {{27, 46, "00000000000004466911"},
                                                         {77, 94, esq("630INTERCAP", 18)}}),
                                       com(detalhe1(), {{18, 37, esq("4466911", 20)},
                                                        {63, 70, zerados(8)},
                                                        {108, 108, "1"},
                                                        {111, 120, "0000000100"},
                                                        {140, 142, "630"},
                                                        {335, 349, esq("SAO PAULO", 15)},
                                                        {350, 351, "SP"},
                                                        {394, 394, "0"}}),
                                       com(detalhe2(), {{18, 37, esq("4466911", 20)},
                                                        {63, 70, zerados(8)},
                                                        {108, 108, "1"},
                                                        {111, 120, "0000000100"},
                                                        {140, 142, "630"},
                                                        {335, 349, esq("SAO PAULO", 15)},
                                                        {350, 351, "SP"},
                                                        {394, 394, "0"}}),
                                       trailer9("000004"),
                                   });
}

} // namespace
