// Caixa: the expected records are put together here from the bank's position tables, with the values of
// the job worked out by hand; the bill observation comes from the fake database services.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A registered title whose bill the company issues, protested after 10 days, with a fine.
const Valores kTitulo1 = {
    {"PREFIXO_AGENCIA", "1234"},
    {"CODIGO_EMPRESA_BANCO", "123456"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"DATA_REMESSA", "150324"},
    {"NUMERO_REMESSA", "42"},
    {"TIPO_INSCRICAO_EMPRESA", "2"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"IMPRIME_BOLETO", "1"},
    {"COBRANCA_REGISTRADA", "1"},
    {"SEU_NUMERO", "00000000010000000005001ab"},
    {"NOSSO_NUMERO", "14000000000000123"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf123-1"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "123450"},
    {"ESPECIE_BOLETO", "1"},
    {"ACEITE_COBRANCA", "N"},
    {"DATA_EMISSAO", "010324"},
    {"PROTESTAR", "1"},
    {"DIAS_PROTESTO", "10"},
    {"DIAS_DEVOLUCAO", "30"},
    {"VALOR_MORA_DIARIA", "41"},
    {"DATA_MORA", "010524"},
    {"DATA_DESCONTO", "000000"},
    {"VALOR_DESCONTO", "1000"},
    {"VALOR_ABATIMENTO", "500"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100"},
    {"BAIRRO_CLIENTE", "Bela Vista"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"DATA_MULTA", "010524"},
    {"VALOR_MULTA_FORMATADO", "0000002469"},
    {"SACADOR_AVALISTA", "Avalista Ltda"},
    {"MOEDA", "9"},
    {"CHAVE", "00000005001"},
};

// An unregistered title whose bill the bank issues, returned after 30 days, no fine.
const Valores kTitulo2 = mais(kTitulo1, {{"IMPRIME_BOLETO", "0"},
                                         {"COBRANCA_REGISTRADA", "2"},
                                         {"PROTESTAR", "2"},
                                         {"VALOR_MULTA_FORMATADO", "0000000000"},
                                         {"NUMERO_TITULO", "nf124"},
                                         {"CHAVE", "00000005002"}});

// 250 characters: the record carries the first 240, accents cleaned, case kept.
const QString kObservacao = QStringLiteral("Pagável até o vencimento") + QString(226, u'x');

// Expected Caixa header. CODIGO_EMPRESA_BANCO 123456 sits at 31–36 and NUMERO_REMESSA 42 is
// zero-filled to five digits at 390–394. The company name is uppercased with accents removed, as
// in the Banco do Brasil header.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, "COBRANCA       "},
                             {27, 30, "1234"},
                             {31, 36, "123456"},
                             {37, 46, brancos(10)},
                             {47, 76, esq("EMPRESA Ca LTDA", 30)},
                             {77, 94, esq("104C ECON FEDERAL", 18)},
                             {95, 100, "150324"},
                             {101, 389, brancos(289)},
                             {390, 394, "00042"},
                             {395, 400, "000001"},
                         });
}

// Expected detail for kTitulo1, a registered title whose bill the company prints. 57–58 holds 14,
// and 59–73 holds the first 15 of NOSSO_NUMERO's 17 digits. NUMERO_TITULO keeps its lowercase,
// while names, address and city are uppercased without accents. The fine date and the ten-digit
// fine value are DATA_MULTA and VALOR_MULTA_FORMATADO as given, and 392–393 carry the 10 protest
// days.
QString detalhe1(const char* numero) {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 21, "1234"},
                             {22, 27, "123456"},
                             {28, 29, "20"},
                             {30, 31, "00"},
                             {32, 56, "00000000010000000005001AB"},
                             {57, 58, "14"},
                             {59, 73, "140000000000001"},
                             {74, 76, brancos(3)},
                             {77, 106, brancos(30)},
                             {107, 108, "01"},
                             {109, 110, "01"},
                             {111, 120, esq("nf123-1", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "104"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "N"},
                             {151, 156, "010324"},
                             {157, 158, "01"},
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
                             {315, 326, esq("BELA VISTA", 12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SaO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 357, "010524"},
                             {358, 367, "0000002469"},
                             {368, 389, esq("AVALISTA LTDA", 22)},
                             {390, 391, "00"},
                             {392, 393, "10"},
                             {394, 394, "9"},
                             {395, 400, numero},
                         });
}

// kTitulo2 is unregistered and its bill is printed by the bank, so 28–29 becomes 11 and 57–58
// becomes 21, with a zero nosso número. 157–158 reads 02 and 392–393 holds DIAS_DEVOLUCAO 30 in
// place of the protest days. With a zero fine, the fine date and value are zeros. The aceite
// position is expected blank although the row still holds N.
QString detalhe2(const char* numero) {
    return com(detalhe1(numero), {
                                     {28, 29, "11"},
                                     {57, 58, "21"},
                                     {59, 73, zerados(15)},
                                     {107, 108, "02"},
                                     {111, 120, esq("nf124", 10)},
                                     {150, 150, " "},
                                     {157, 158, "02"},
                                     {352, 357, "000000"},
                                     {358, 367, "0000000000"},
                                     {392, 393, "30"},
                                 });
}

// Expected type 2 message record after a bank-printed title. The 250-character observation fills
// the 240 positions 143–382 in six blocks of 40. The first block is the 24-character text without
// accents plus 16 x, and the next five are all x, so 24 + 16 + 200 = 240 and the last 10 x are
// left out.
QString mensagem(const char* numero) {
    const QString x40(40, u'x');
    return registro(400, {
                             {1, 1, "2"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 21, "1234"},
                             {22, 27, "123456"},
                             {28, 56, brancos(29)},
                             {57, 58, "21"},
                             {59, 73, zerados(15)},
                             {74, 106, brancos(33)},
                             {107, 108, "02"},
                             {109, 110, "01"},
                             {111, 139, brancos(29)},
                             {140, 142, "104"},
                             {143, 182, "Pagavel ate o vencimento" + QString(16, u'x')},
                             {183, 222, x40},
                             {223, 262, x40},
                             {263, 302, x40},
                             {303, 342, x40},
                             {343, 382, x40},
                             {383, 394, brancos(12)},
                             {395, 400, numero},
                         });
}

// Type 9, blanks, then the record counter, the same shape as the Banco do Brasil trailer.
QString trailer(const char* numero) {
    return registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, numero}});
}

// CODIGO_BANCO 104 is a job parameter, not a row value, and the observation lookup is expected to
// carry it. Only key 5002 has an observation, matching kTitulo2's CHAVE 00000005002.
class Caixa : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.parametros.insert("CODIGO_BANCO", "104");
        for (const Valores& l : {kTitulo1, kTitulo2}) job.dados.adicionarLinha(l);
        servicos->observacoes.insert(5002, kObservacao);
    }
};

// The message follows only the title whose bill the bank issues; the counter numbers every record.
TEST_F(Caixa, MensagemDoBoletoDoBancoDepoisDoDetalhe) {
    // Numbering: header 1, the two details 2 and 3, the message 4 and the trailer 5. kTitulo1 gets
    // no message, since its bill is not printed by the bank.
    executar("caixa");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho(), detalhe1("000002"), detalhe2("000003"), mensagem("000004"),
                                    trailer("000005")});
    // The job's own bank row, and the rebate in reais (the job carries cents).
    EXPECT_EQ(servicos->chamadas, QStringList{"observacao 104 5002 5"});
}

// caixav2 widens the company code to seven digits, 0123456, at header 31–37 and detail 21–27. It
// also puts 007 at header 101–103 and DATA_MORA 010524 at detail 78–83. The message record and
// trailer are expected unchanged.
TEST_F(Caixa, V2ComCodigoDeSeteDigitosEDataDeMora) {
    executar("caixav2");
    const std::vector<Trecho> detalheV2 = {
        {18, 20, "000"},    {21, 27, "0123456"}, {74, 77, brancos(4)},
        {78, 83, "010524"}, {84, 84, "0"},       {85, 106, brancos(22)},
    };
    compararRegistros(
        registros(),
        {
            com(cabecalho(),
                {{31, 37, "0123456"}, {38, 46, brancos(9)}, {101, 103, "007"}, {104, 389, brancos(286)}}),
            com(detalhe1("000002"), detalheV2),
            com(detalhe2("000003"), detalheV2),
            mensagem("000004"),
            trailer("000005"),
        });
}

// Two bank-printed titles give header, detail, message, detail, message, trailer, numbered 1 to 6
// with no gaps.
TEST_F(Caixa, DoisBoletosDoBancoDuasMensagensETextoCurto) {
    job.dados.limpar();
    job.dados.adicionarLinha(kTitulo2);
    job.dados.adicionarLinha(mais(kTitulo2, {{"CHAVE", "00000005003"}}));
    servicos->observacoes.insert(5003, QStringLiteral("Curta"));
    executar("caixa");
    const QStringList r = registros();
    ASSERT_EQ(r.size(), 6);
    QStringList numeros;
    for (const QString& l : r) numeros << l.right(6);
    EXPECT_EQ(numeros, (QStringList{"000001", "000002", "000003", "000004", "000005", "000006"}));
    // r[4] is the second message; "Curta" from key 5003 is left-justified and blank-filled across
    // all 240 positions.
    EXPECT_EQ(r[4].mid(142, 240), esq("Curta", 240));
}

// A look-up of the observation that failed: the file is still written, with what could be built, and the
// user is told which titles to check before sending it.
TEST_F(Caixa, FalhaDaObservacaoAvisaEGeraOArquivo) {
    // The lookup for key 5002 fails with this text, yet the expected records match the successful
    // run. Only an alert, not an error, reports it, naming the title by its NUMERO_TITULO as
    // stored, nf124.
    servicos->falhas.insert(5002, QStringLiteral("no such table: NORVA_MAT.NOTA_SAIDA"));
    executar("caixa");
    compararRegistros(registros(), {cabecalho(), detalhe1("000002"), detalhe2("000003"), mensagem("000004"),
                                    trailer("000005")});
    ASSERT_EQ(roteiro->exibidas.size(), 1);
    EXPECT_EQ(roteiro->exibidas[0].tipo, alerta);
    EXPECT_EQ(
        roteiro->exibidas[0].texto,
        QStringLiteral("Não foi possível montar por completo a mensagem do boleto dos títulos: nf124.\r"
                       "no such table: NORVA_MAT.NOTA_SAIDA\r"
                       "O arquivo foi gerado com as mensagens incompletas; confira-as antes de enviá-lo "
                       "ao banco."));
}

// Runs the shared layout-refusal checks on both variants, with the bank worded as the refusal
// texts are expected to name it.
TEST_F(Caixa, RecusasDeLayout) {
    for (const char* variante : {"caixa", "caixav2"})
        esperarRecusasDeLayout(variante, QStringLiteral("o Banco Caixa"));
}

} // namespace
