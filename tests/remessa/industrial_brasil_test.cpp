// Banco Industrial do Brasil and Banco Pine: the expected records are put together here from the bank's
// position tables, with the values of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A title of Bradesco in wallet "6" with a guarantor, a fine and an invoice, the account sending the
// company's registration.
const Valores kLinha1 = [] {
    // Built in an immediately called lambda because the shared groups have to be appended after
    // the brace list. Several values are given unpadded: NUMERO_TITULO "12345" must come out as
    // "0000012345" at 111–120, INSTRUCAO_1 "9" as "09" at 157–158 and CODIGO_EMPRESA_BANCO
    // "4466911" zero-filled to fourteen.
    Valores v = {
        {"CODIGO_EMPRESA_BANCO", "4466911"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"NOME_BANCO", "Banco Correspondente"},
        {"TIPO_CNPJ_REMESSA", "E"},
        {"DATA_REMESSA", "150324"},
        {"TIPO_INSCRICAO_SACADOR", "04"},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"TIPO_INSCRICAO_AGENCIA", "02"},
        {"INSCRICAO_AGENCIA", "60746948000112"},
        {"SEU_NUMERO", "0000000100000000000005001"},
        {"NOSSO_NUMERO", "12345678901"},
        {"CARTEIRA_IMPRESSAO", "6"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "12345"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "0000000012345"},
        {"CODIGO_BANCO", "237"},
        {"ACEITE_COBRANCA", "sim"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "9"},
        {"INSTRUCAO_2", QString()},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_4C", "0000000020000"},
    };
    // kLinha2 is derived from this row with mais, so it inherits these groups as well, except
    // NOTA_SAIDA, which it overrides with an empty string so the second title has no invoice.
    v << kSacado << kEnderecoSacador << kNota;
    return v;
}();

// A title of the bank itself in wallet "1" with a guarantor, no fine and no invoice.
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", "987"},
                                       {"CARTEIRA_IMPRESSAO", "1"},
                                       {"CODIGO_BANCO", "604"},
                                       {"ACEITE_COBRANCA", "N"},
                                       {"PORCENTAGEM_MULTA", "0"},
                                       {"PORCENTAGEM_MULTA_4C", "0000000000000"},
                                       {"NOTA_SAIDA", QString()}});

// Expected header of the industrial_brasil variants. The company name is upper-cased, and bank
// "604" with "BCO INDUSTRIAL" is fixed at 77–94 whatever CODIGO_BANCO the rows hold. The Pine test
// reuses it and overrides 12–46 and 77–94.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 40, "00000004466911"},
                             {41, 46, brancos(6)},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 79, "604"},
                             {80, 94, esq("BCO INDUSTRIAL", 15)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// Expected detail of the first row in the base layout, with numero as its sequence at 395–400.
// NOSSO_NUMERO "12345678901" is cut to its first eight digits at 63–70. Bank "604" stands at
// 140–142 although the row says "237", and ACEITE_COBRANCA "sim" is expected as "A" at 150. The
// drawee's positions come from trechosSacado(true), merged between the fixed parts.
QString detalhe1(const QString& numero) {
    return registro(400, juntarTrechos({{
                                            {1, 1, "1"},
                                            {2, 3, "04"},
                                            {4, 17, "12345678000190"},
                                            {18, 31, "00000004466911"},
                                            {32, 37, brancos(6)},
                                            {38, 62, "0000000100000000000005001"},
                                            {63, 70, "12345678"},
                                            {71, 107, brancos(37)},
                                            {108, 108, "6"},
                                            {109, 110, "01"},
                                            {111, 120, "0000012345"},
                                            {121, 126, "300424"},
                                            {127, 139, "0000000012345"},
                                            {140, 142, "604"},
                                            {143, 147, "00000"},
                                            {148, 149, "01"},
                                            {150, 150, "A"},
                                            {151, 156, "010324"},
                                            {157, 158, "09"},
                                            {159, 160, "00"},
                                        },
                                        trechosSacado(true),
                                        {{395, 400, numero}}}));
}

// Differs only where kLinha2 changes what the base layout writes: "987" zero-filled to eight at
// 63–70, wallet "1" at 108 and acceptance "N" at 150. Its fine and bank code don't reach the base
// detail.
QString detalhe2(const QString& numero) {
    return com(detalhe1(numero), {{63, 70, "00000987"}, {108, 108, "1"}, {150, 150, "N"}});
}

// Registration shared by the detail overrides and by every guarantor record, which all expect it
// with type "02".
const QString kCnpjEmpresa = "12345678000190";

// 63–108 and 140–142 of the later members.
std::vector<Trecho> posteriores(const QString& numero, const QString& segundo, bool multa,
                                const QString& carteira, const QString& banco) {
    // Positions the v2, v3 and Pine layouts write over the base detail. numero fills all of 63–73
    // instead of eight digits, and segundo fills 74–86. With multa, code "2" goes at 90 and
    // PORCENTAGEM_MULTA_4C at 91–103; without it both are zeros. 140–142 takes the row's own bank,
    // "237" for the first row where the base detail has "604".
    return {
        {63, 73, numero},
        {74, 86, segundo},
        {87, 89, brancos(3)},
        {90, 90, multa ? "2" : "0"},
        {91, 103, multa ? "0000000020000" : zerados(13)},
        {104, 105, multa ? "01" : "00"},
        {106, 107, brancos(2)},
        {108, 108, carteira},
        {140, 142, banco},
    };
}

// Each test starts with both rows loaded. Tests that change a value edit row 0 with definir before
// executar.
class IndustrialBrasil : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

// In the base variant each detail is followed by a guarantor record, so six records are numbered
// 000001 to 000006 and no message is shown.
TEST_F(IndustrialBrasil, ReferenciaComOAvalistaDeCadaTitulo) {
    executar("industrial_brasil");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {
                                       cabecalho(),
                                       detalhe1("000002"),
                                       avalista5("02", kCnpjEmpresa, "000003"),
                                       detalhe2("000004"),
                                       avalista5("02", kCnpjEmpresa, "000005"),
                                       trailer9("000006"),
                                   });
}

// Bank 237 in wallet "6": the number at 63–73 and again at 74–86; bank 604 in wallet "1": eleven zeros
// and 13 blanks. The company's registration goes with "04" for a company of type "02".
TEST_F(IndustrialBrasil, V2SegundoNumeroMultaAvalistaENota) {
    // v2 adds the invoice record after the first title's guarantor. That moves the second detail
    // to 000005 and the trailer to 000007.
    executar("industrial_brasilv2");
    // Same values at 2–17 as the base detail, set again so the v2 expectation states the type "04"
    // and registration outright.
    const std::vector<Trecho> empresa = {{2, 3, "04"}, {4, 17, kCnpjEmpresa}};
    compararRegistros(registros(), {
                                       cabecalho(),
                                       com(com(detalhe1("000002"), empresa),
                                           posteriores("12345678901", "0012345678901", true, "6", "237")),
                                       avalista5("02", kCnpjEmpresa, "000003"),
                                       nota4Longa("000004"),
                                       com(com(detalhe2("000005"), empresa),
                                           posteriores(zerados(11), brancos(13), false, "1", "604")),
                                       avalista5("02", kCnpjEmpresa, "000006"),
                                       trailer9("000007"),
                                   });
}

// Wallet "4" leaves the guarantor record out; the invoice takes its number.
TEST_F(IndustrialBrasil, V2SemAvalistaNaCarteira4) {
    // Only row 0 moves to wallet "4". The second row keeps its guarantor, so six records remain.
    job.dados.definir(0, "CARTEIRA_IMPRESSAO", "4");
    executar("industrial_brasilv2");
    const QStringList r = registros();
    // Header, first detail, its invoice, second detail, its guarantor and the trailer.
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[1].mid(394), "000002");
    // mid(62, 11) is positions 63–73, expected as eleven zeros for this bank-237 title, where
    // wallet "6" carried the full number.
    EXPECT_EQ(r[1].mid(62, 11), zerados(11));
    EXPECT_EQ(r[2], nota4Longa("000003"));
    EXPECT_EQ(r[4], avalista5("02", kCnpjEmpresa, "000005"));
    EXPECT_EQ(r[5], trailer9("000006"));
}

// Any other setting than "E" sends the agency's type and registration, and the bank's name.
TEST_F(IndustrialBrasil, V2RegistroDaAgencia) {
    // Both "A" and a lowercase "e" differ from "E", so each must take the agency path; seven
    // records are expected, as in the full v2 run.
    for (const char* tipo : {"A", "e"}) {
        SCOPED_TRACE(tipo);
        job.dados.definir(0, "TIPO_CNPJ_REMESSA", tipo);
        executar("industrial_brasilv2");
        const QStringList r = registros();
        ASSERT_EQ(r.size(), 7);
        EXPECT_EQ(r[0].mid(46, 30), esq("BANCO CORRESPONDENTE", 30));
        // Positions 2–17: type "02" followed by INSCRICAO_AGENCIA.
        EXPECT_EQ(r[1].mid(1, 16), "0260746948000112");
    }
    // Back to "E" with company type "01": the expected type before the registration is "03", where
    // company type "02" gave "04".
    job.dados.definir(0, "TIPO_CNPJ_REMESSA", "E");
    job.dados.definir(0, "TIPO_INSCRICAO_EMPRESA", "01");
    executar("industrial_brasilv2");
    EXPECT_EQ(registros()[1].mid(1, 16), "03" + kCnpjEmpresa);
}

// The type as the company has it, the title number in blanks, the instruction to the discount taken
// without surrounding spaces, and the invoice's empty slots in zeros.
TEST_F(IndustrialBrasil, V3) {
    // Each value carries surrounding spaces. " 9 " must still come out as "09" at 157–158, so the
    // expected first detail keeps the base value there.
    job.dados.definir(0, "INSTRUCAO_1", " 9 ");
    job.dados.definir(0, "VALOR_MORA_DIARIA", " 41 ");
    job.dados.definir(0, "DATA_DESCONTO", " 000000");
    executar("industrial_brasilv3");
    // v3 keeps the company's type "02" and writes NUMERO_TITULO "12345" left-aligned in ten at
    // 111–120 instead of zero-filling it.
    const std::vector<Trecho> empresa = {{2, 3, "02"}, {4, 17, kCnpjEmpresa}, {111, 120, esq("12345", 10)}};
    compararRegistros(registros(), {
                                       cabecalho(),
                                       com(com(detalhe1("000002"), empresa),
                                           posteriores("12345678901", "0012345678901", true, "6", "237")),
                                       avalista5("02", kCnpjEmpresa, "000003"),
                                       nota4Longa("000004", true),
                                       com(com(detalhe2("000005"), empresa),
                                           posteriores(zerados(11), brancos(13), false, "1", "604")),
                                       avalista5("02", kCnpjEmpresa, "000006"),
                                       trailer9("000007"),
                                   });
}

TEST_F(IndustrialBrasil, PineComAIdentificacaoDaEmpresaESemAvalista) {
    // The second pass blanks CODIGO_EMPRESA_BANCO on row 0. The change is never undone inside the
    // loop.
    for (bool semCodigo : {false, true}) {
        SCOPED_TRACE(semCodigo);
        if (semCodigo) job.dados.definir(0, "CODIGO_EMPRESA_BANCO", "  ");
        // With the code blank, the expectation falls back to IDENTIFICACAO_EMPRESA_COBRANCA
        // "1234567".
        const QString identificacao = semCodigo ? "1234567" : "4466911";
        executar("pine");
        // Pine sends type "02", the registration, and the identification left-aligned in twenty at
        // 18–37.
        const std::vector<Trecho> pine = {
            {2, 3, "02"}, {4, 17, kCnpjEmpresa}, {18, 37, esq(identificacao, 20)}};
        // There are no guarantor records, so five in all, with the invoice right after the first
        // detail. The second number is blank for both rows, and the second row's "987" is
        // zero-filled to eleven.
        compararRegistros(registros(), {
                                           com(cabecalho(), {{12, 26, esq("COBRANCA", 15)},
                                                             {27, 34, dir(identificacao, 8)},
                                                             {35, 46, brancos(12)},
                                                             {77, 94, esq("643PINE S/A", 18)}}),
                                           com(com(detalhe1("000002"), pine),
                                               posteriores("12345678901", brancos(13), true, "6", "237")),
                                           nota4Longa("000003"),
                                           com(com(detalhe2("000004"), pine),
                                               posteriores("00000000987", brancos(13), false, "1", "604")),
                                           trailer9("000005"),
                                       });
    }
}

} // namespace
