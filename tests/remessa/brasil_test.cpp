// Banco do Brasil: the expected records are put together here from the bank's position tables, with
// the values of the job worked out by hand.
#include "apoio_remessa.h"
#include "session/erros.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// The first job row. The other two rows copy it and change only a few keys, so each expected
// detail below differs from detalhe1 only where those keys feed positions. Several values are
// stored short or lowercase and are checked padded and uppercased in the records. For example,
// CONTA_CORRENTE 123456 becomes 00123456, DIGITO_AGENCIA x becomes X and CEP_CLIENTE 1310100
// becomes 01310100.
const Valores kLinha1 = {
    {"PREFIXO_AGENCIA", "1234"},
    {"DIGITO_AGENCIA", "x"},
    {"CONTA_CORRENTE", "123456"},
    {"DIGITO_CONTA_CORRENTE", "9"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"DATA_REMESSA", "150324"},
    {"NUMERO_REMESSA", "42"},
    {"CODIGO_EMPRESA_BANCO", "1234567"},
    {"TIPO_INSCRICAO_EMPRESA", "2"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"SEU_NUMERO", "00000000010000000000001ab"},
    {"NOSSO_NUMERO", "1234567000000012"},
    {"CARTEIRA_IMPRESSAO", "17"},
    {"VARIACAO_CARTEIRA", "19"},
    {"TIPO_COBRANCA", "4"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf123-1"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "123450"},
    {"ACEITE_COBRANCA", "s"},
    {"DATA_EMISSAO", "010324"},
    {"DIAS_PROTESTO", "10"},
    {"INSTRUCAO_1", "6"},
    {"VALOR_MORA_DIARIA", "41"},
    {"DATA_DESCONTO", "000000"},
    {"VALOR_DESCONTO", "1000"},
    {"VALOR_ABATIMENTO", "500"},
    {"POSSUE_APENAS_INST_ABATIMENTO", "0"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100"},
    {"BAIRRO_CLIENTE", "Bela Vista"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"OBSERVACAO", "Pagável em qualquer banco até o vencimento"},
    {"PORCENTAGEM_MULTA", "2"},
    {"DATA_MULTA", "010524"},
    {"PORCENTAGEM_MULTA_CHAR", "0200"},
    {"DIAS_RECEB_APOS_VENCIMENTO", "30"},
    {"SEQUENCIAL_LINHA", "000102"},
    {"TOTAL_LINHAS", "000105"},
};

// A title modification (no fine record), wallet 31.
const Valores kLinha2 = mais(kLinha1, {{"CODIGO_INSTRUCAO_COBRANCA", "02"},
                                       {"CARTEIRA_IMPRESSAO", "31"},
                                       {"NUMERO_TITULO", "NF124"},
                                       {"SEQUENCIAL_LINHA", "000103"}});
// A registration without fine, protest after 7 days, discounted wallet 11.
const Valores kLinha3 = mais(kLinha1, {{"PORCENTAGEM_MULTA", "0"},
                                       {"DIAS_PROTESTO", "7"},
                                       {"CARTEIRA_IMPRESSAO", "11"},
                                       {"TIPO_COBRANCA", "2"},
                                       {"SEQUENCIAL_LINHA", "000104"}});

// Expected header record. registro takes inclusive 1-based position ranges, so the range 20–26
// needs exactly the seven blanks given. The company name loses its accents: "Empresa Çá Ltda" is
// expected as "EMPRESA Ca LTDA", with the á kept as a lowercase a. NUMERO_REMESSA 42 is
// zero-filled to 0000042, and the header is record 000001 in every run.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 19, "COBRANCA"},
                             {20, 26, brancos(7)},
                             {27, 30, "1234"},
                             {31, 31, "X"},
                             {32, 39, "00123456"},
                             {40, 40, "9"},
                             {41, 46, "000000"},
                             {47, 76, esq("EMPRESA Ca LTDA", 30)},
                             {77, 94, "001BANCO DO BRASIL"},
                             {95, 100, "150324"},
                             {101, 107, "0000042"},
                             {108, 129, brancos(22)},
                             {130, 136, "1234567"},
                             {137, 394, brancos(258)},
                             {395, 400, "000001"},
                         });
}

// Expected detail for kLinha1. The record counter is passed in because fine records shift the
// numbering. Worked values: NOSSO_NUMERO's 16 digits are zero-filled to 17 at 64–80, and
// VARIACAO_CARTEIRA 19 becomes 019. VALOR 123450 fills 13 digits at 127–139, NUMERO_TITULO is
// uppercased and left-justified to 10, and the 42-character OBSERVACAO is cut to its first 40. The
// apostrophe in the address turns into a space.
QString detalhe1(const char* numero) {
    return registro(400, {
                             {1, 1, "7"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 21, "1234"},
                             {22, 22, "X"},
                             {23, 30, "00123456"},
                             {31, 31, "9"},
                             {32, 38, "1234567"},
                             {39, 63, "00000000010000000000001AB"},
                             {64, 80, "01234567000000012"},
                             {81, 82, "00"},
                             {83, 84, "00"},
                             {85, 87, brancos(3)},
                             {88, 88, " "},
                             {89, 91, "AI "},
                             {92, 94, "019"},
                             {95, 95, "0"},
                             {96, 101, "000000"},
                             {102, 106, "02VIN"},
                             {107, 108, "17"},
                             {109, 110, "01"},
                             {111, 120, "NF123-1   "},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "001"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "10"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "000000"},
                             {180, 192, "0000000001000"},
                             {193, 205, zerados(13)},
                             {206, 218, "0000000000500"},
                             {219, 220, "1 "},
                             {221, 234, "00012345678909"},
                             {235, 271, esq("JOaO DA CONCEIcaO", 37)},
                             {272, 274, brancos(3)},
                             {275, 311, esq("RUA D AVILA, 100", 37)},
                             {312, 326, brancos(15)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SaO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 391, "PAGaVEL EM QUALQUER BANCO ATe O VENCIMEN"},
                             {392, 393, "10"},
                             {394, 394, " "},
                             {395, 400, numero},
                         });
}

// kLinha2 as a modification (instruction 02) in wallet 31. The wallet, instruction and title
// number change, 89–91 becomes SD and 102–106 are blank. With instruction 02 the protest fields
// become 00 and blanks, whatever DIAS_PROTESTO holds.
QString detalhe2(const char* numero) {
    return com(detalhe1(numero), {
                                     {89, 91, "SD "},
                                     {102, 106, brancos(5)},
                                     {107, 108, "31"},
                                     {109, 110, "02"},
                                     {111, 120, "NF124     "},
                                     {157, 158, "00"},
                                     {392, 393, "  "},
                                 });
}

// kLinha3 is wallet 11 with TIPO_COBRANCA 2, so 102–106 reads 04DSC instead of 02VIN. With 7
// protest days, 157–158 holds 06 and 392–393 holds 07, zero-filled. Its zero fine percentage
// leaves the detail unchanged and shows only in the fine record that follows it.
QString detalhe3(const char* numero) {
    return com(detalhe1(numero), {
                                     {102, 106, "04DSC"},
                                     {107, 108, "11"},
                                     {157, 158, "06"},
                                     {392, 393, "07"},
                                 });
}

// Expected fine record, type 5 with 99, written after each registration detail in the plain
// variant. With a fine (PORCENTAGEM_MULTA 2) the type is 2, the date is DATA_MULTA, and the
// 12-character percentage is PORCENTAGEM_MULTA_CHAR 0200 zero-filled. With no fine the type is 9
// and date and percentage are zeros. Positions 23–25 carry DIAS_RECEB_APOS_VENCIMENTO 30 as 030.
QString multa(const char* tipo, const char* data, const char* percentual, const char* numero) {
    return registro(400, {
                             {1, 1, "5"},
                             {2, 3, "99"},
                             {4, 4, tipo},
                             {5, 10, data},
                             {11, 22, percentual},
                             {23, 25, "030"},
                             {26, 394, brancos(369)},
                             {395, 400, numero},
                         });
}

// The trailer carries only its type and the record counter: 1 + 393 blanks + 6 = 400 positions.
QString trailer(const char* numero) {
    return registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, numero}});
}

// Each test starts from the three rows in this order, so row 0 is kLinha1 and row 1 is kLinha2.
class BancoDoBrasil : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        for (const Valores& l : {kLinha1, kLinha2, kLinha3}) job.dados.adicionarLinha(l);
    }
};

// Worked numbering: header 1, detail 2, its fine record 3, the modification 4 with no fine record
// after it, detail 5, its fine record 6 (type 9, since kLinha3 has no fine), trailer 7.
TEST_F(BancoDoBrasil, TresTitulosComMultaEProtesto) {
    executar("brasil");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {
                                       cabecalho(),
                                       detalhe1("000002"),
                                       multa("2", "010524", "000000000200", "000003"),
                                       detalhe2("000004"),
                                       detalhe3("000005"),
                                       multa("9", "000000", "000000000000", "000006"),
                                       trailer("000007"),
                                   });
    EXPECT_EQ(job.dados.linhaAtual(), 0); // the trailer is written from the first row
}

// The cbr641 7-position variant differs from the plain layout in four ranges on every detail:
// 89–91 is blank, and 143–147 reads 0000 plus a blank. The address widens to 40 positions, and
// BAIRRO_CLIENTE fills 315–326, where the plain layout leaves blanks. The header, fine records and
// trailer are unchanged.
TEST_F(BancoDoBrasil, Cbr641SemPrefixoComBairro) {
    executar("brasil_cbr641_7pos");
    const std::vector<Trecho> diferencas = {
        {89, 91, brancos(3)},
        {143, 147, "0000 "},
        {275, 314, esq("RUA D AVILA, 100", 40)},
        {315, 326, "BELA VISTA  "},
    };
    compararRegistros(registros(), {
                                       cabecalho(),
                                       com(detalhe1("000002"), diferencas),
                                       multa("2", "010524", "000000000200", "000003"),
                                       com(detalhe2("000004"), diferencas),
                                       com(detalhe3("000005"), diferencas),
                                       multa("9", "000000", "000000000000", "000006"),
                                       trailer("000007"),
                                   });
}

// fidcs_exodus writes no fine records and starts each detail with 1 rather than 7. It takes the
// detail numbers from SEQUENCIAL_LINHA and the trailer number from TOTAL_LINHAS 000105 instead of
// counting. It also left-justifies the protest days, as 7 followed by a blank.
TEST_F(BancoDoBrasil, FidcsExodusNumeraPelasLinhasESomaODesconto) {
    executar("fidcs_exodus");
    // Applies the fidcs differences to a plain expected detail; position 395–400 is overwritten
    // here, so the number passed to detalheN does not matter.
    auto fidcs = [](QString d, const char* numero, const char* protesto) {
        return com(d, {{1, 1, "1"}, {392, 393, protesto}, {395, 400, numero}});
    };
    // For kLinha3 the discount field expects 1000 + 500 = 1500 and the rebate field zeros, while
    // the other two details keep 1000 and 500.
    compararRegistros(registros(),
                      {
                          cabecalho(),
                          fidcs(detalhe1("000000"), "000102", "10"),
                          fidcs(detalhe2("000000"), "000103", "10"),
                          // Discounted wallet, instructions besides the rebate: discount + rebate, no rebate.
                          com(fidcs(detalhe3("000000"), "000104", "7 "),
                              {{180, 192, "0000000001500"}, {206, 218, zerados(13)}}),
                          trailer("000105"),
                      });
}

// Each case sets job.layout and expects one error naming the bank, plus the factoring for the
// fidcs variant. Layout 0 names CNAB240 in the text, 2 and -1 give the generic text, and the
// cbr641 variant refuses 3. The output file must exist but be empty, so the refusal comes before
// any record is written.
TEST_F(BancoDoBrasil, RecusasDeLayoutNomeiamOBanco) {
    const struct {
        const char* variante;
        int item;
        const char* mensagem;
    } casos[] = {
        {"brasil", 0, "Layout \"CNAB240\" não disponível para o Banco do Brasil."},
        {"brasil", 2, "Layout não disponível para o Banco do Brasil."},
        {"brasil", -1, "Layout não disponível para o Banco do Brasil."},
        {"brasil_cbr641_7pos", 3, "Layout não disponível para o Banco do Brasil."},
        {"fidcs_exodus", 0,
         "Layout \"CNAB240\" não disponível para o Banco do Brasil utilizando a Factoring FIDCS EXODUS."},
        {"fidcs_exodus", 2,
         "Layout não disponível para o Banco do Brasil com a utilização da Factoring FIDCS EXODUS."},
    };
    for (const auto& c : casos) {
        // Cleared per case so the size check sees only this run's message.
        roteiro->exibidas.clear();
        job.layout = c.item;
        executar(c.variante);
        ASSERT_EQ(roteiro->exibidas.size(), 1) << c.variante << " " << c.item;
        EXPECT_EQ(roteiro->exibidas[0].texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
        EXPECT_TRUE(QFile::exists(job.arquivo));
        EXPECT_TRUE(bytes().isEmpty());
    }
}

// Only a 7-digit agreement code reaches the records; 6 and 8 digits are refused with different
// texts. The 8-digit text quotes the value after a carriage return. Both variants are expected to
// give the same texts.
TEST_F(BancoDoBrasil, ConvenioQueNaoTemSeteDigitos) {
    const struct {
        const char* convenio;
        const char* mensagem;
    } casos[] = {
        {"123456", "Layout \"CNAB400\" não disponível para convênios de 6 dígitos do Banco do Brasil."},
        {"12345678", "Layout \"CNAB400\" para convênios de 8 dígitos não disponível para o Banco do Brasil.\r"
                     "Convênio informado: 12345678"},
    };
    for (const char* variante : {"brasil", "fidcs_exodus"})
        for (const auto& c : casos) {
            roteiro->exibidas.clear();
            // Row 0 keeps the previous case's value, but each case overwrites it before running.
            job.dados.definir(0, "CODIGO_EMPRESA_BANCO", c.convenio);
            executar(variante);
            ASSERT_EQ(roteiro->exibidas.size(), 1);
            EXPECT_EQ(roteiro->exibidas[0].texto, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
            EXPECT_TRUE(bytes().isEmpty());
        }
}

// With no rows the agreement code reads as empty. The refusal therefore takes the 8-digit wording
// with 0 digits and nothing after "Convênio informado:". The file is still created, with no bytes.
TEST_F(BancoDoBrasil, TrabalhoVazioTemConvenioDeZeroDigitos) {
    job.dados.limpar();
    executar("brasil");
    EXPECT_EQ(mensagens(), QStringList{"Layout \"CNAB400\" para convênios de 0 dígitos não disponível para o "
                                       "Banco do Brasil.\rConvênio informado: "});
    EXPECT_TRUE(QFile::exists(job.arquivo));
    EXPECT_TRUE(bytes().isEmpty());
}

// Each case runs a one-row job and reads the detail at 157–158 and 392–393. With instruction 01
// and first instruction 06: 7 days gives 06/07, 10 gives 10/10, 35 gives 06/35 and 45 gives 45/45,
// while 0 or no value gives 07/00. First instruction 01, or charge instruction 02, gives 00 and
// blanks whatever the days.
TEST_F(BancoDoBrasil, PrimeiraInstrucaoEDiasDeProtesto) {
    const struct {
        const char* instrucao;
        const char* instrucao1;
        const char* dias; // null: no value
        const char* posicoes157;
        const char* posicoes392;
    } casos[] = {
        {"01", "06", "7", "06", "07"},     {"01", "06", "10", "10", "10"}, {"01", "06", "0", "07", "00"},
        {"01", "06", nullptr, "07", "00"}, {"01", "06", "35", "06", "35"}, {"01", "06", "45", "45", "45"},
        {"01", "01", "8", "00", "  "},     {"01", "01", "50", "00", "  "}, {"02", "06", "50", "00", "  "},
    };
    for (const auto& c : casos) {
        // Cleared each time so the detail is always r[1], right after the header.
        job.dados.limpar();
        job.dados.adicionarLinha(mais(kLinha1, {{"CODIGO_INSTRUCAO_COBRANCA", c.instrucao},
                                                {"INSTRUCAO_1", c.instrucao1},
                                                {"DIAS_PROTESTO", c.dias ? c.dias : QString()}}));
        executar("brasil");
        const QStringList r = registros();
        ASSERT_GE(r.size(), 3);
        // mid takes a 0-based index, so 156 is position 157 and 391 below is position 392.
        EXPECT_EQ(r[1].mid(156, 2), c.posicoes157)
            << c.instrucao << c.instrucao1 << (c.dias ? c.dias : "null");
        EXPECT_EQ(r[1].mid(391, 2), c.posicoes392)
            << c.instrucao << c.instrucao1 << (c.dias ? c.dias : "null");
        EXPECT_TRUE(mensagens().isEmpty());
    }
}

// Row 1 is kLinha2 (NF124). Making it a registration with 50 days, outside the allowed list,
// aborts the run after one error. The plain variant has by then written the header, detail 1 and
// its fine record, so four records are expected; fidcs writes no fine records, so three.
TEST_F(BancoDoBrasil, DiasDeProtestoRecusadosCancelamSemTrailer) {
    for (const char* variante : {"brasil", "fidcs_exodus"}) {
        roteiro->exibidas.clear();
        job.dados.definir(1, "CODIGO_INSTRUCAO_COBRANCA", "01");
        job.dados.definir(1, "DIAS_PROTESTO", "50");
        EXPECT_THROW(executar(variante), Abort) << variante;
        ASSERT_EQ(roteiro->exibidas.size(), 1);
        EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
        EXPECT_EQ(roteiro->exibidas[0].texto,
                  "Dias de Protesto Inválido para a Instrução 01 - Registro de titulos\r"
                  "Título: NF124     \r"
                  "Dias Protesto informado: 50\r"
                  "Dias Protesto Permitido: 0,3,4,5,6 a 30,35,40 e 45");
        // The refused title's record stays as far as it was built, without a line end.
        const QByteArray b = bytes();
        const QStringList r = registros(false);
        const bool brasil = QByteArray(variante) == "brasil";
        ASSERT_EQ(r.size(), brasil ? 4 : 3);
        EXPECT_EQ(r[0], cabecalho());
        EXPECT_FALSE(b.endsWith("\r\n"));
        // 391 characters are positions 1–391, so writing stopped right before the protest days at
        // 392–393.
        EXPECT_EQ(r.last().size(), 391);
        EXPECT_TRUE(r.last().startsWith(brasil ? "7" : "1"));
    }
}

} // namespace
