// Santander: the expected records are put together here from the bank's position tables, with the values
// of the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// An entry for a company with agency 1234-5 and account 12345678-x. The account and its digit
// together make nine characters, which decides the complement at 383–385.
const Valores kLinha1 = {
    {"TIPO_INSCRICAO_EMPRESA", "2"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"IDENTIFICACAO_EMPRESA_COBRANCA", "3300123456789012"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"DATA_REMESSA", "150324"},
    {"PREFIXO_AGENCIA", "1234"},
    {"DIGITO_AGENCIA", "5"},
    {"CONTA_CORRENTE", "12345678"},
    {"DIGITO_CONTA_CORRENTE", "x"},
    {"SEU_NUMERO", "00000000010000000000001ab"},
    {"NOSSO_NUMERO", "00012345"},
    {"VALOR_MULTA", "2.5"},
    {"PORCENTAGEM_MULTA", "2"},
    {"CARTEIRA_IMPRESSAO", "101"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf123-1/AB99"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "0000000123450"},
    {"IMPRIME_BOLETO", "1"},
    {"ESPECIE_BOLETO", "01"},
    {"ACEITE_COBRANCA", "S"},
    {"DATA_EMISSAO", "010324"},
    {"INSTRUCAO_1", "06"},
    {"INSTRUCAO_2", "0"},
    {"VALOR_MORA_DIARIA", "0000000000041"},
    {"DATA_DESCONTO", "000000"},
    {"VALOR_DESCONTO", "0000000001000"},
    {"VALOR_ABATIMENTO", "0000000000500"},
    {"TIPO_INSCRICAO_CLIENTE", "01"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100"},
    {"BAIRRO_CLIENTE", "Bela Vista"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"IMPRIME_SACADOR_AVALISTA", "1"},
    {"SACADOR_AVALISTA", "Avalista Ltda"},
    {"DIAS_PROTESTO", "5"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
    {"QTD_TITULOS", "2"},
    {"VALOR_TOTAL_TITULOS", "1234.56"},
};

// No fine, no bill printed by the bank, no guarantor shown.
const Valores kLinha2 = mais(kLinha1, {{"VALOR_MULTA", "0"},
                                       {"IMPRIME_BOLETO", "0"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"NOSSO_NUMERO", "7"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// The 16-character identification is zero-padded to 20 at 27–46, and 392–394 holds 000.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, "COBRANCA       "},
                             {27, 46, "00003300123456789012"},
                             {47, 76, esq("EMPRESA Ca LTDA", 30)},
                             {77, 94, esq("033SANTANDER", 18)},
                             {95, 100, "150324"},
                             {101, 116, zerados(16)},
                             {117, 391, brancos(275)},
                             {392, 394, "000"},
                             {395, 400, "000001"},
                         });
}

// Worked detail of kLinha1. 18–29 are the first twelve characters of the identification. 30–37 is
// the account without its last character, 1234567, zero-padded to eight. VALOR_MULTA 2.5 goes with
// 4 at 78 and the percentage 2 as 0200 at 79–82. 143–147 is agency and digit, 12345. NUMERO_TITULO
// keeps its lowercase. 157–160 are INSTRUCAO_1 and INSTRUCAO_2, padded to two each. 383–385 is I,
// the account's last character and the digit in capitals. 392–393 is DIAS_PROTESTO.
QString detalhe1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 29, "330012345678"},
                             {30, 37, "01234567"},
                             {38, 62, "00000000010000000000001AB"},
                             {63, 70, "00012345"},
                             {71, 76, "000000"},
                             {77, 77, " "},
                             {78, 78, "4"},
                             {79, 82, "0200"},
                             {83, 84, "00"},
                             {85, 97, zerados(13)},
                             {98, 101, brancos(4)},
                             {102, 107, "000000"},
                             {108, 108, "1"},
                             {109, 110, "01"},
                             {111, 120, "nf123-1/AB"},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "033"},
                             {143, 147, "12345"},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "06"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "000000"},
                             {180, 192, "0000000001000"},
                             {193, 205, zerados(13)},
                             {206, 218, "0000000000500"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("JOaO DA CONCEIcaO", 40)},
                             {275, 314, esq("RUA D AVILA, 100", 40)},
                             {315, 326, "BELA VISTA  "},
                             {327, 334, "01310100"},
                             {335, 349, esq("SaO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 381, esq("AVALISTA LTDA", 30)},
                             {382, 382, " "},
                             {383, 385, "I8X"},
                             {386, 391, brancos(6)},
                             {392, 393, "05"},
                             {394, 394, " "},
                             {395, 400, "000002"},
                         });
}

QString detalhe2() {
    // kLinha2's changes: NOSSO_NUMERO 7 becomes 00000007. With zero fine, 78–82 is 00000. With its
    // bill printed by the bank, 143–147 is 00000. With no guarantor shown, 352–381 is blank.
    return com(detalhe1(), {
                               {63, 70, "00000007"},
                               {78, 82, "00000"},
                               {143, 147, "00000"},
                               {352, 381, brancos(30)},
                               {395, 400, "000003"},
                           });
}

QString trailer() {
    // The count 000004 at 2–7 matches TOTAL_LINHAS, and 1234.56 becomes 123456 over 13 digits.
    return registro(400, {
                             {1, 1, "9"},
                             {2, 7, "000004"},
                             {8, 20, "0000000123456"},
                             {21, 394, zerados(374)},
                             {395, 400, "000004"},
                         });
}

class Santander : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        for (const Valores& l : {kLinha1, kLinha2}) job.dados.adicionarLinha(l);
    }
};

TEST_F(Santander, DoisTitulosComMultaEComplementoDaConta) {
    executar("santander");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), trailer()});
}

TEST_F(Santander, V2_0TemAIdentificacaoNoLugarDaConta) {
    executar("santanderV2_0");
    // santanderV2_0 writes the whole identification, zero-padded to 20, at 18–37, over the agency
    // and account block of the base detail. Nothing else changes.
    const std::vector<Trecho> identificacao = {{18, 37, "00003300123456789012"}};
    compararRegistros(registros(), {cabecalho(), com(detalhe1(), identificacao),
                                    com(detalhe2(), identificacao), trailer()});
}

TEST_F(Santander, BanespaLeTextoEEscreveOBlocoAntigo) {
    // "12.A" is not an integer, yet banespa writes it as text, zero-padded to 000012.A. The
    // santander variants refuse such a value in NossoNumeroQueNaoEhInteiroRecusaAntesDoCabecalho.
    job.dados.definir(0, "NOSSO_NUMERO", "12.A");
    // A short inscription is written left-aligned with blanks, not zero-padded.
    job.dados.definir(1, "INSCRICAO_EMPRESA", "123");
    executar("banespa");
    compararRegistros(
        registros(), {
                         com(cabecalho(), {{101, 105, "01600"}, {106, 108, "BPI"}, {109, 394, brancos(286)}}),
                         com(detalhe1(), {{18, 37, "00003300123456789012"},
                                          {63, 70, "000012.A"},
                                          {143, 147, "00000"},
                                          {383, 383, "i"}}),
                         com(detalhe2(), {{4, 17, esq("123", 14)},
                                          {18, 37, "00003300123456789012"},
                                          {143, 147, "00000"},
                                          {383, 383, "i"}}),
                         com(trailer(), {{2, 7, "000002"}, {21, 394, brancos(374)}}),
                     });
}

TEST_F(Santander, ComplementoDaContaPeloTamanhoDaContaComODigito) {
    // Account and digit are trimmed first. With nine or eleven characters together, the complement
    // is I, the account's last character and the digit in capitals, with a blank where the digit
    // is empty. With eight characters it is three blanks.
    const struct {
        const char* conta;
        const char* digito;
        const char* complemento;
    } casos[] = {
        {"12345678", "9", "I89"}, // 9 characters together
        {"1234567", "9", "   "},  // 8
        {" 1234567 ", " 9 ", "   "}, {"123456789", "", "I9 "}, {"1234567890", "p", "I0P"},
    };
    for (const auto& c : casos) {
        const QStringList r = umaLinha(
            "santander", mais(kLinha1, {{"CONTA_CORRENTE", c.conta}, {"DIGITO_CONTA_CORRENTE", c.digito}}));
        ASSERT_EQ(r.size(), 3) << c.conta;
        // mid(382, 3) reads positions 383–385 of the first detail.
        EXPECT_EQ(r[1].mid(382, 3), c.complemento) << c.conta << "-" << c.digito;
    }
}

// The bank's program stopped on such a title halfway through the file; the job is refused before the
// header instead, naming the title, and nothing reaches the file.
TEST_F(Santander, NossoNumeroQueNaoEhInteiroRecusaAntesDoCabecalho) {
    for (const char* variante : {"santander", "santanderV2_0"})
        for (const char* nosso : {"12.5", "12A", "."}) {
            // The second title is the one changed, so the check covers a value met after the first
            // detail. Each pass overwrites the value left by the previous one.
            job.dados.definir(1, "NOSSO_NUMERO", nosso);
            try {
                executar(variante);
                ADD_FAILURE() << variante << " aceitou " << nosso;
            } catch (const Erro& e) {
                // The title is named by its full NUMERO_TITULO, nf123-1/AB99, not by the ten
                // characters written at 111–120.
                EXPECT_EQ(e.mensagem(),
                          QStringLiteral("O título nf123-1/AB99 tem o nosso número \"%1\", que não "
                                         "é um número inteiro: a remessa não foi gerada.")
                              .arg(QLatin1String(nosso)));
            }
            // The file is expected to exist but to hold no bytes.
            EXPECT_TRUE(QFile::exists(job.arquivo));
            EXPECT_TRUE(bytes().isEmpty()) << variante << " " << nosso;
        }
}

TEST_F(Santander, RecusasDeLayout) {
    recusasDeLayout({"santander", "santanderV2_0", "banespa"}, QStringLiteral("o Banco Santander Banespa"));
}

} // namespace
