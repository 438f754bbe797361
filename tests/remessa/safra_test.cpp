// Safra and its versions: the expected records are put together here from the bank's position tables, with
// the values of the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// An entry of a simple collection with interest, fine, protest, discount and rebate.
const Valores kLinha1 = {
    {"IDENTIFICACAO_EMPRESA_COBRANCA", "2512345000012"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"DATA_REMESSA", "150324"},
    {"NUMERO_REMESSA", "42"},
    {"TIPO_INSCRICAO_EMPRESA", "2"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"SEU_NUMERO", "00000000010000000000001ab"},
    {"NOSSO_NUMERO", "12345678x9"},
    {"MOEDA", "9"},
    {"DIAS_PROTESTO", "5"},
    {"TIPO_COBRANCA", "0"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf123-1/ab99"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "0000000123450"},
    {"ACEITE_COBRANCA", "N"},
    {"DATA_EMISSAO", "010324"},
    {"VALOR_MORA_DIARIA_S_FORMATO", "1.5"},
    {"VALOR_MULTA_DIARIA", "0.25"},
    {"PORCENTAGEM_MULTA", "2"},
    {"DATA_MULTA", "010524"},
    {"DATA_DESCONTO", "000000"},
    {"VALOR_DESCONTO", "0000000001000"},
    {"VALOR_ABATIMENTO", "0000000000500"},
    {"TIPO_INSCRICAO_CLIENTE", "01"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100"},
    {"BAIRRO_CLIENTE", "Bela Vista Alta"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"CODIGO_BANCO", "422"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
    {"QTD_TITULOS", "2"},
    {"VALOR_TOTAL_TITULOS", "1234.56"},
};

// A change of a discounted title: no protest, no interest.
const Valores kLinha2 = mais(kLinha1, {{"CODIGO_INSTRUCAO_COBRANCA", "2"},
                                       {"TIPO_COBRANCA", "2"},
                                       {"DIAS_PROTESTO", "0"},
                                       {"VALOR_MORA_DIARIA_S_FORMATO", "0"},
                                       {"VALOR_MULTA_DIARIA", "0"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// Worked header values. The 13-digit identification is zero-padded to 14 at 27–40. "Empresa Çá
// Ltda" comes out as "EMPRESA Ca LTDA": ASCII letters become capitals, while Ç and á only lose
// their accents, keeping the case they had. 77–79 is CODIGO_BANCO 422. NUMERO_REMESSA 42 is
// written as 042 at 392–394, as in each record built in this file.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 19, "COBRANCA"},
                             {20, 26, brancos(7)},
                             {27, 40, "02512345000012"},
                             {41, 46, brancos(6)},
                             {47, 76, esq("EMPRESA Ca LTDA", 30)},
                             {77, 90, "422BANCO SAFRA"},
                             {91, 94, brancos(4)},
                             {95, 100, "150324"},
                             {101, 391, brancos(291)},
                             {392, 394, "042"},
                             {395, 400, "000001"},
                         });
}

// Detail of kLinha1 in the base layout. 63–71 keeps the first nine characters of "12345678x9" in
// capitals. 161–173 is the daily interest plus the daily fine, 1.5 + 0.25 = 1.75, written as 175.
// The district "Bela Vista Alta" is cut to ten characters, with blanks after it. Accents drop and
// the apostrophe in D'Ávila becomes a blank. CEP 1310100 gets a leading zero.
QString detalhe1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 31, "02512345000012"},
                             {32, 37, brancos(6)},
                             {38, 62, "00000000010000000000001AB"},
                             {63, 71, "12345678X"},
                             {72, 101, brancos(30)},
                             {102, 102, "0"},
                             {103, 104, "09"},
                             {105, 105, " "},
                             {106, 107, "05"},
                             {108, 108, "1"},
                             {109, 110, "01"},
                             {111, 120, "NF123-1/AB"},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "422"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "N"},
                             {151, 156, "010324"},
                             {157, 158, "01"},
                             {159, 160, "10"},
                             {161, 173, "0000000000175"},
                             {174, 179, "000000"},
                             {180, 192, "0000000001000"},
                             {193, 205, zerados(13)},
                             {206, 218, "0000000000500"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("JOaO DA CONCEIcaO", 40)},
                             {275, 314, esq("RUA D AVILA, 100", 40)},
                             {315, 324, "BELA VISTA"},
                             {325, 326, brancos(2)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SaO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 391, brancos(40)},
                             {392, 394, "042"},
                             {395, 400, "000002"},
                         });
}

// kLinha2 differs from kLinha1 only in instruction, collection type, protest days, interest, fine
// and sequence, so its detail is detalhe1 with those positions replaced. With interest and fine
// both 0, 161–173 is all zeros.
QString detalhe2() {
    return com(detalhe1(), {
                               {106, 107, "00"},
                               {108, 108, "0"},
                               {109, 110, "02"},
                               {159, 160, "00"},
                               {161, 173, zerados(13)},
                               {395, 400, "000003"},
                           });
}

// 369–376 is QTD_TITULOS 2. 377–391 is VALOR_TOTAL_TITULOS 1234.56 in cents, 123456, over 15
// digits. The default sequence 000004 fits the base layout; v2 and v3 pass 000005 because of their
// extra record 6.
QString trailer(const char* numero = "000004") {
    return registro(400, {
                             {1, 1, "9"},
                             {2, 368, brancos(367)},
                             {369, 376, "00000002"},
                             {377, 391, "000000000123456"},
                             {392, 394, "042"},
                             {395, 400, numero},
                         });
}

// Record 6, which v2 and v3 write after an entry's detail. It holds VALOR_ABATIMENTO 500 over 15
// digits at 87–101, zeros and blanks elsewhere, and the remittance number 042 before the sequence.
QString abatimento6(const char* numero) {
    return registro(400, {
                             {1, 1, "6"},
                             {2, 2, "0"},
                             {3, 17, zerados(15)},
                             {18, 25, zerados(8)},
                             {26, 26, "0"},
                             {27, 41, zerados(15)},
                             {42, 49, zerados(8)},
                             {50, 86, brancos(37)},
                             {87, 101, "000000000000500"},
                             {102, 391, brancos(290)},
                             {392, 394, "042"},
                             {395, 400, numero},
                         });
}

class Safra : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        // Two titles, an entry and a change, so each variant's handling of both is seen in one
        // run.
        for (const Valores& l : {kLinha1, kLinha2}) job.dados.adicionarLinha(l);
    }
};

TEST_F(Safra, Referencia) {
    executar("safra");
    EXPECT_TRUE(mensagens().isEmpty());
    // Four records: header, one detail per row and trailer. The sequences come from
    // SEQUENCIAL_LINHA, and the trailer's from TOTAL_LINHAS.
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), trailer()});
}

TEST_F(Safra, V1SomaDescontoEAbatimentoEEscreveOBanco) {
    executar("safrav1");
    // In v1, 174–179 carries the due date 300424 where the row's discount date is 000000. 180–192
    // carries discount plus rebate, 1000 + 500 = 1500, and 206–218 is then zero. 389–391 repeats
    // the bank code 422.
    const std::vector<Trecho> v1 = {{174, 179, "300424"},
                                    {180, 192, "0000000001500"},
                                    {206, 218, zerados(13)},
                                    {382, 388, brancos(7)},
                                    {389, 391, "422"}};
    // The change title also gets 08 at 157–158, on top of the v1 positions.
    compararRegistros(registros(), {cabecalho(), com(detalhe1(), v1),
                                    com(com(detalhe2(), v1), {{157, 158, "08"}}), trailer()});
}

// The entry's rebate goes in a record "6", numbered with the records by the writer's own counter.
TEST_F(Safra, V2RegistroDeAbatimentoEContador) {
    executar("safrav2");
    // Unlike v1, v2 keeps the discount alone, 1000, at 180–192. The entry's rebate moves to the
    // record 6 that follows its detail. The change title, not being an entry, keeps its 500 at
    // 206–218 and gets no record 6. The sequences therefore run 000002 to 000005.
    const std::vector<Trecho> v2 = {
        {174, 179, "300424"}, {180, 192, "0000000001000"}, {382, 388, brancos(7)}, {389, 391, "422"}};
    compararRegistros(registros(), {
                                       cabecalho(),
                                       com(com(detalhe1(), v2), {{206, 218, zerados(13)}}),
                                       abatimento6("000003"),
                                       com(com(detalhe2(), v2), {{157, 158, "08"}, {395, 400, "000004"}}),
                                       trailer("000005"),
                                   });
}

TEST_F(Safra, V3InstrucoesMoraSemMultaDiariaEMultaNoCampoDoAbatimento) {
    executar("safrav3");
    // In v3 the entry's instruction pair is 1610. 161–173 holds the interest alone, 1.5 as 150,
    // without the 0.25 daily fine. 206–218 holds the fine date 010524 followed by the fine
    // percentage 2 as 0200000. The change title's pair is 0000.
    const std::vector<Trecho> v3 = {
        {174, 179, "300424"}, {180, 192, "0000000001000"}, {382, 388, brancos(7)}, {389, 391, "422"}};
    compararRegistros(registros(),
                      {
                          cabecalho(),
                          com(com(detalhe1(), v3),
                              {{157, 160, "1610"}, {161, 173, "0000000000150"}, {206, 218, "0105240200000"}}),
                          abatimento6("000003"),
                          com(com(detalhe2(), v3), {{157, 160, "0000"}, {395, 400, "000004"}}),
                          trailer("000005"),
                      });
}

// The counter starts at the first row's line number, whatever it is.
TEST_F(Safra, ContadorComecaNaLinhaDaPrimeiraLinha) {
    // Row 0 is kLinha1, and its line number 10 sets the counter. The later records get 11, 12 and
    // 13, so kLinha2's own 000003 is not used, while the header stays 000001.
    job.dados.definir(0, "SEQUENCIAL_LINHA", "10");
    executar("safrav2");
    const QStringList r = registros();
    ASSERT_EQ(r.size(), 5);
    QStringList numeros;
    // right(6) takes positions 395–400, the sequence of each record.
    for (const QString& l : r) numeros << l.right(6);
    EXPECT_EQ(numeros, QStringList({"000001", "000010", "000011", "000012", "000013"}));
}

TEST_F(Safra, V3ParDeInstrucoes) {
    // Each case changes five fields of kLinha1 and checks the instruction pair at 157–160 of the
    // first detail. Type 0 with interest, fine and 5 protest days gives 1610; the same with 0 days
    // gives 0116. Instruction 2 on a row that would otherwise give 1610 gives 0000. Instruction
    // "01" reads as 1.
    const struct {
        const char* tipo;
        const char* mora;
        const char* multa;
        const char* dias;
        const char* instrucao;
        const char* esperado;
    } casos[] = {
        {"0", "1.5", "2", "5", "1", "1610"}, {"0", "1.5", "2", "0", "1", "0116"},
        {"0", "0", "0", "0", "1", "0800"},   {"0", "1.5", "0", "5", "1", "0110"},
        {"0", "0", "2", "5", "1", "0810"},   {"0", "0", "2", "0", "1", "0800"},
        {"", "0.01", "0", "", "1", "0100"},  {"1", "1.5", "2", "5", "1", "0116"},
        {"4", "0", "2", "0", "1", "0016"},   {"2", "0", "0", "5", "1", "0000"},
        {"0", "1.5", "2", "5", "2", "0000"}, {"0", "1.5", "2", "5", "01", "1610"},
    };
    for (const auto& c : casos) {
        const QStringList r =
            umaLinha("safrav3", mais(kLinha1, {{"TIPO_COBRANCA", c.tipo},
                                               {"VALOR_MORA_DIARIA_S_FORMATO", c.mora},
                                               {"PORCENTAGEM_MULTA", c.multa},
                                               {"DIAS_PROTESTO", c.dias},
                                               {"CODIGO_INSTRUCAO_COBRANCA", c.instrucao}}));
        // At least three records, because v3 may add a record 6 after the detail. r[1] is the
        // first detail.
        ASSERT_GE(r.size(), 3);
        // mid is zero-based, so mid(156, 4) reads positions 157–160.
        EXPECT_EQ(r[1].mid(156, 4), c.esperado)
            << "tipo " << c.tipo << " mora " << c.mora << " multa " << c.multa << " dias " << c.dias
            << " instrução " << c.instrucao;
    }
}

TEST_F(Safra, V3MultaSoNaEntradaSemAbatimentoNoDetalhe) {
    // Checks 206–218 of the first detail in v3. Tracing the second case: the rebate 500 went to
    // record 6, so the field takes the fine date 010524 and 2.5 as 0250000.
    const struct {
        const char* abatimento;
        const char* multa;
        const char* instrucao;
        const char* esperado;
    } casos[] = {
        {"0", "2", "1", "0105240200000"},               // no rebate at all
        {"0000000000500", "2.5", "1", "0105240250000"}, // the rebate went to record 6
        {"0", "0", "1", "0000000000000"},               // no fine
        {"0000000000500", "2", "2", "0000000000500"},   // not an entry: the rebate stays
        {"0", "2", "2", "0000000000000"},
    };
    for (const auto& c : casos) {
        const QStringList r =
            umaLinha("safrav3", mais(kLinha1, {{"VALOR_ABATIMENTO", c.abatimento},
                                               {"PORCENTAGEM_MULTA", c.multa},
                                               {"CODIGO_INSTRUCAO_COBRANCA", c.instrucao}}));
        ASSERT_GE(r.size(), 3);
        // mid(205, 13) reads positions 206–218.
        EXPECT_EQ(r[1].mid(205, 13), c.esperado) << c.abatimento << " " << c.multa << " " << c.instrucao;
    }
}

TEST_F(Safra, TipoDeCobrancaNaPosicao108) {
    // Collection type mapped to position 108 in the base layout: 0 or empty give 1, 1 and 4 give
    // 2, 2 and 3 give 0.
    const struct {
        const char* tipo;
        const char* esperado;
    } casos[] = {{"0", "1"}, {"", "1"}, {"1", "2"}, {"4", "2"}, {"2", "0"}, {"3", "0"}};
    for (const auto& c : casos) {
        const QStringList r = umaLinha("safra", mais(kLinha1, {{"TIPO_COBRANCA", c.tipo}}));
        // Exactly three records, because the base layout writes no record 6.
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[1].mid(107, 1), c.esperado) << c.tipo;
    }
}

// A remittance number from 1000 on keeps the record at 400 characters, with its last three digits.
TEST_F(Safra, NumeroDaRemessaComQuatroDigitos) {
    // Each variant is checked line by line, including the record 6 of v2 and v3. Remittance number
    // 1234 leaves 234 at 392–394, and every record is exactly 400 characters.
    for (const char* variante : {"safra", "safrav1", "safrav2", "safrav3"}) {
        const QStringList r = umaLinha(variante, mais(kLinha1, {{"NUMERO_REMESSA", "1234"}}));
        ASSERT_GE(r.size(), 3) << variante;
        for (const QString& l : r) {
            EXPECT_EQ(l.size(), 400) << variante;
            EXPECT_EQ(l.mid(391, 3), "234") << variante;
        }
    }
}

TEST_F(Safra, RecusasDeLayout) {
    // All four variant names are expected to give a refusal naming the same bank.
    recusasDeLayout({"safra", "safrav1", "safrav2", "safrav3"}, QStringLiteral("o Banco Safra"));
}

} // namespace
