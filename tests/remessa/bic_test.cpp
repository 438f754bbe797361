// Banco BIC: the expected records are put together here from the bank's position tables, with the values
// of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A fine of 60,00 (2% of the title) on a bill the bank prints in wallet 09.
const Valores kLinha = [] {
    // VALOR "300000" appears as "0000000300000" at 127–139. NUMERO_TITULO "nf55" comes out
    // upper-cased and zero-filled on the left as "000000NF55". Only the first 8 digits of
    // NOSSO_NUMERO reach 63–70. The null ESPECIE_BOLETO gives "01" at 148–149, and MOEDA "9" lands
    // at 394.
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567890"},
        {"PREFIXO_AGENCIA", "0123"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"NUMERO_REMESSA", "42"},
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"SEU_NUMERO", "abc0000000001000000000000012"},
        {"NOSSO_NUMERO", "1234567890"},
        {"TIPO_COBRANCA", "1"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf55"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "300000"},
        {"IMPRIME_BOLETO", "1"},
        {"CARTEIRA_IMPRESSAO", "09"},
        {"ESPECIE_BOLETO", QString()},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "6"},
        {"INSTRUCAO_2", ""},
        {"VALOR_MULTA", "60"},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_CHAR", "200"},
        {"MOEDA", "9"},
    };
    // Adds the shared payer values that fill 219–352 of the detail.
    return v << kSacado;
}();

// PREFIXO_AGENCIA "0123" keeps only "012" at 44–46, and NUMERO_REMESSA "42" is zero-filled to
// "0000042" at 109–115.
QString cabecalho() {
    return registro(400, {
                             {1, 26, "01REMESSA02COBRANCA       "},
                             {27, 36, "1234567890"},
                             {37, 43, brancos(7)},
                             {44, 46, "012"},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 79, "320"},
                             {80, 94, esq("BICBANCO", 15)},
                             {95, 100, "150324"},
                             {101, 108, "01600BPI"},
                             {109, 115, "0000042"},
                             {116, 394, brancos(279)},
                             {395, 400, "000001"},
                         });
}

// The 15-digit registration at 4–18 is the company's 14 digits with a leading zero. With a fine,
// "200" fills both 161–173 and the fine block at 360–372, 353 holds "2", and 354–359 repeat the
// due date. Wallet "09" shows in 143–147 only while IMPRIME_BOLETO is "1".
QString detalhe(const QString& numero) {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 18, "012345678000190"},
                             {19, 28, "1234567890"},
                             {29, 37, brancos(9)},
                             {38, 62, "ABC0000000001000000000000"},
                             {63, 70, "12345678"},
                             {71, 107, brancos(37)},
                             {108, 108, "1"},
                             {109, 110, "01"},
                             {111, 120, "000000NF55"},
                             {121, 126, "300424"},
                             {127, 139, "0000000300000"},
                             {140, 142, "320"},
                             {143, 147, "00900"},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "06"},
                             {159, 160, "00"},
                             {161, 173, "0000000000200"},
                             {174, 179, "000000"},
                             {180, 192, zerados(13)},
                             {193, 205, zerados(13)},
                             {206, 218, zerados(13)},
                             {219, 220, "01"},
                             {221, 235, "000012345678909"},
                             {236, 275, esq("CLIENTE UM", 40)},
                             {276, 315, esq("RUA A, 10", 40)},
                             {316, 327, esq("CENTRO", 12)},
                             {328, 335, "01310100"},
                             {336, 350, esq("SAO PAULO", 15)},
                             {351, 352, "SP"},
                             {353, 353, "2"},
                             {354, 359, "300424"},
                             {360, 372, "0000000000200"},
                             {373, 391, brancos(19)},
                             {392, 393, "05"},
                             {394, 394, "9"},
                             {395, 400, numero},
                         });
}

// The company's type goes with the company's registration.
QString complementar(const QString& numero) {
    // Record "2" repeats the detail's keys in 2–70, then carries "00" at 148–149 and 15 zeros at
    // 150–164 between blanks.
    return registro(400, {
                             {1, 1, "2"},
                             {2, 3, "02"},
                             {4, 18, "012345678000190"},
                             {19, 28, "1234567890"},
                             {29, 37, brancos(9)},
                             {38, 62, "ABC0000000001000000000000"},
                             {63, 70, "12345678"},
                             {71, 147, brancos(77)},
                             {148, 149, "00"},
                             {150, 164, zerados(15)},
                             {165, 394, brancos(230)},
                             {395, 400, numero},
                         });
}

class Bic : public TesteRemessa {};

// Two titles: each detail followed by its record "2", all numbered by the counter.
TEST_F(Bic, DoisTitulosComRegistro2) {
    // Rows are added directly here because two titles are needed, which the one-row helper cannot
    // express.
    job.dados.adicionarLinha(kLinha);
    job.dados.adicionarLinha(mais(kLinha, {{"VALOR_MULTA", "1500"}, {"ESPECIE_BOLETO", "DM"}}));
    executar("bic");
    // The counter runs from 2 to 6 across detail, record 2, detail, record 2, with the trailer
    // last. The second row changes only 148–149 and 161–173 of its detail.
    compararRegistros(registros(), {cabecalho(), detalhe("000002"), complementar("000003"),
                                    com(detalhe("000004"), {{148, 149, "DM"}, {161, 173, "0000000005000"}}),
                                    complementar("000005"), trailer9("000006")});
}

// Without a fine: the daily interest, "3" and zeros in the fine block; a bill the company prints carries
// no agency.
TEST_F(Bic, SemMulta) {
    // With no fine and IMPRIME_BOLETO "0", 143–147 become zeros and 161–173 hold 41 instead of
    // 200. 353 becomes "3" and 354–372 zeros, while record 2 does not change.
    compararRegistros(
        umaLinha("bic",
                 mais(kLinha, {{"VALOR_MULTA", "0"}, {"PORCENTAGEM_MULTA", "0"}, {"IMPRIME_BOLETO", "0"}})),
        {cabecalho(),
         com(detalhe("000002"),
             {{143, 147, "00000"}, {161, 173, "0000000000041"}, {353, 353, "3"}, {354, 372, zerados(19)}}),
         complementar("000003"), trailer9("000004")});
}

TEST_F(Bic, RecusaOutrosLayouts) {
    job.dados.adicionarLinha(kLinha);
    // Other layouts must be refused with a message naming the bank.
    verificarRecusaDeLayout("bic", "o Banco BIC");
}

} // namespace
