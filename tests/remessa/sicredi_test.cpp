// Sicredi: the expected records are put together here from the bank's position tables, with the values
// of the job worked out by hand; the bill observation comes from the fake database services.
#include "apoio_remessa.h"
#include "remessa/observacao_boleto.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A registered title whose bill the company issues, with a guarantor and a discount.
const Valores kTitulo1 = {
    {"CODIGO_CEDENTE_FORMATADO", "39999x"},
    {"CODIGO_CEDENTE", "39999"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"DATA_REMESSA", "20240315"},
    {"NUMERO_REMESSA", "42"},
    {"IMPRIME_BOLETO", "1"},
    {"COBRANCA_REGISTRADA", "1"},
    {"IMPRIME_SACADOR_AVALISTA", "1"},
    {"NOSSO_NUMERO", "241000019"},
    {"DATA_INSTRUCAO", "20240315"},
    {"PORCENTAGEM_MULTA", "2"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "1234567890"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "123450"},
    {"ESPECIE_BOLETO", "A"},
    {"ACEITE_COBRANCA", "S"},
    {"DATA_EMISSAO", "010324"},
    {"PROTESTAR", "1"},
    {"DIAS_PROTESTO", "5"},
    {"VALOR_MORA_DIARIA", "41"},
    {"DATA_DESCONTO", "200424"},
    {"VALOR_DESCONTO", "1000"},
    {"VALOR_ABATIMENTO", "0"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"CODIGO_CLIENTE", "1234567"},
    {"SACADOR_AVALISTA", "Avalista Ltda"},
    {"INSCRICAO_EMPRESA_SACADOR", "98765432000110"},
    {"LOGRADOURO_SACADOR", "Rua Um, 10"},
    {"CIDADE_SACADOR", "Porto Alegre"},
    {"CEP_SACADOR", "90000000"},
    {"ESTADO_SACADOR", "rs"},
    {"CHAVE", "00000005001"},
};

// An unregistered title whose bill the bank issues and numbers, no guarantor, no discount, a title number
// of twelve characters.
const Valores kTitulo2 = mais(kTitulo1, {{"IMPRIME_BOLETO", "0"},
                                         {"COBRANCA_REGISTRADA", "2"},
                                         {"IMPRIME_SACADOR_AVALISTA", "0"},
                                         {"NOSSO_NUMERO", ""},
                                         {"PORCENTAGEM_MULTA", "0"},
                                         {"NUMERO_TITULO", "987654321012"},
                                         {"DATA_DESCONTO", "000000"},
                                         {"VALOR_DESCONTO", "0000000000000"},
                                         {"CODIGO_CLIENTE", "77"},
                                         {"CHAVE", "00000005002"}});

// 24 characters of text plus 306 x make 330. The base layout's message keeps the first 320 as four
// slices of 80 and drops the last 10. v1's word breaks leave 76 x for a fifth line, which is not
// written.
const QString kObservacao2 = QStringLiteral("Pagável até o vencimento") + QString(306, u'x');
// In v1 the blank lines, including the one made of two spaces, are skipped, leaving three lines.
// Accents drop in the record.
const QString kObservacao1 =
    QStringLiteral("Juros após o vencimento\r\n\r\n  \nNão receber após 30 dias\nÚltima linha");

// 27–31 is CODIGO_CEDENTE and 32–45 the company inscription. 95–102 is the eight-digit
// DATA_REMESSA, and 111–117 is NUMERO_REMESSA 42 zero-padded to seven.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, "COBRANCA       "},
                             {27, 31, "39999"},
                             {32, 45, "12345678000190"},
                             {46, 76, brancos(31)},
                             {77, 94, esq("748SICREDI", 18)},
                             {95, 102, "20240315"},
                             {103, 110, brancos(8)},
                             {111, 117, "0000042"},
                             {118, 390, brancos(273)},
                             {391, 394, "2.00"},
                             {395, 400, "000001"},
                         });
}

// Detail of kTitulo1, a title with a guarantor. CODIGO_CLIENTE 1234567 keeps its last five digits,
// 34567, at 335–339, followed by an inscription at 340–353 and the guarantor's name at 354–394.
// PORCENTAGEM_MULTA 2 is 0200 at 93–96, and DIAS_PROTESTO 5 is 05 at 159–160. The discount date
// and value fill 174–192.
QString detalhe1(const char* numero) {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "AA"},
                             {4, 4, "A"},
                             {5, 16, brancos(12)},
                             {17, 19, "AAA"},
                             {20, 47, brancos(28)},
                             {48, 56, "241000019"},
                             {57, 62, brancos(6)},
                             {63, 70, "20240315"},
                             {71, 71, " "},
                             {72, 72, "N"},
                             {73, 73, " "},
                             {74, 74, "B"},
                             {75, 78, "0000"},
                             {79, 82, brancos(4)},
                             {83, 92, zerados(10)},
                             {93, 96, "0200"},
                             {97, 108, brancos(12)},
                             {109, 110, "01"},
                             {111, 120, "1234567890"},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 148, brancos(9)},
                             {149, 149, "A"},
                             {150, 150, "S"},
                             {151, 156, "010324"},
                             {157, 158, "06"},
                             {159, 160, "05"},
                             {161, 173, "0000000000041"},
                             {174, 179, "200424"},
                             {180, 192, "0000000001000"},
                             {193, 205, zerados(13)},
                             {206, 218, zerados(13)},
                             {219, 219, "1"},
                             {220, 220, "0"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("JOaO DA CONCEIcaO", 40)},
                             {275, 314, esq("RUA D AVILA, 100", 40)},
                             {315, 319, "00000"},
                             {320, 325, "000000"},
                             {326, 326, " "},
                             {327, 334, "01310100"},
                             {335, 339, "34567"},
                             {340, 353, "12345678000190"},
                             {354, 394, esq("AVALISTA LTDA", 41)},
                             {395, 400, numero},
                         });
}

// kTitulo2 has no guarantor, so 335–366 take the client's city over 25, the state, and
// CODIGO_CLIENTE 77 as 00077. NOSSO_NUMERO is empty, leaving 48–56 blank. With a fine of 0, 93–96
// is 0000.
QString detalhe2(const char* numero) {
    return com(detalhe1(numero), {
                                     {2, 3, "C "},
                                     {48, 56, brancos(9)},
                                     {72, 72, "S"},
                                     {74, 74, "A"},
                                     {93, 96, "0000"},
                                     {111, 120, "8765432101"},
                                     {150, 150, " "},
                                     {157, 158, "  "},
                                     {174, 179, "000000"},
                                     {180, 192, zerados(13)},
                                     {335, 359, esq("SaO PAULO", 25)},
                                     {360, 361, "SP"},
                                     {362, 366, "00077"},
                                     {367, 394, brancos(28)},
                                 });
}

// Record 2, with four lines of 80 characters. QStringList::value gives an empty string for a
// missing line, so fewer than four lines leave blanks.
QString mensagem(const QString& nossoNumero, const QStringList& linhas, const QString& numeroTitulo,
                 const char* numero) {
    return registro(400, {
                             {1, 1, "2"},
                             {2, 12, brancos(11)},
                             {13, 21, esq(nossoNumero, 9)},
                             {22, 101, esq(linhas.value(0), 80)},
                             {102, 181, esq(linhas.value(1), 80)},
                             {182, 261, esq(linhas.value(2), 80)},
                             {262, 341, esq(linhas.value(3), 80)},
                             {342, 351, numeroTitulo},
                             {352, 394, brancos(43)},
                             {395, 400, numero},
                         });
}

// The base layout's four lines for kObservacao2, sliced every 80 characters regardless of words.
// The first line is 24 characters of text followed by 56 x.
const QStringList kLinhas2 = {"Pagavel ate o vencimento" + QString(56, u'x'), QString(80, u'x'),
                              QString(80, u'x'), QString(80, u'x')};

// Record 6 for a guarantor: the title's nosso número and number, the client code 34567, the
// inscription passed in, then the guarantor's name, street, city, CEP and state in capitals. The
// caller picks the inscription: the company's for the base layout, the guarantor's for v1.
QString sacador(const QString& inscricao, const char* numero) {
    return registro(400, {
                             {1, 1, "6"},
                             {2, 16, esq("241000019", 15)},
                             {17, 26, "1234567890"},
                             {27, 31, "34567"},
                             {32, 45, inscricao},
                             {46, 86, esq("AVALISTA LTDA", 41)},
                             {87, 131, esq("RUA UM, 10", 45)},
                             {132, 151, esq("PORTO ALEGRE", 20)},
                             {152, 159, "90000000"},
                             {160, 161, "RS"},
                             {162, 394, brancos(233)},
                             {395, 400, numero},
                         });
}

// Record 7 for a discount: date 200424 and value 1000 over 13 digits, followed by two zeroed date
// and value pairs.
QString desconto(const QString& inscricao, const char* numero) {
    return registro(400, {
                             {1, 1, "7"},
                             {2, 16, esq("241000019", 15)},
                             {17, 26, "1234567890"},
                             {27, 40, inscricao},
                             {41, 46, "200424"},
                             {47, 59, "0000000001000"},
                             {60, 65, "000000"},
                             {66, 78, zerados(13)},
                             {79, 84, "000000"},
                             {85, 97, zerados(13)},
                             {98, 394, brancos(297)},
                             {395, 400, numero},
                         });
}

// Trailer: 748, then CODIGO_CEDENTE. The caller gives the sequence, because each title brings a
// different number of records.
QString trailer(const char* numero) {
    return registro(400, {{1, 1, "9"},
                          {2, 2, "1"},
                          {3, 5, "748"},
                          {6, 10, "39999"},
                          {11, 394, brancos(384)},
                          {395, 400, numero}});
}

class Sicredi : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        for (const Valores& l : {kTitulo1, kTitulo2}) job.dados.adicionarLinha(l);
        // The keys match the titles' CHAVE values read as numbers, 00000005001 and 00000005002.
        servicos->observacoes.insert(5001, kObservacao1);
        servicos->observacoes.insert(5002, kObservacao2);
    }
};

// Every record of a title in its order: detail, message of a bill the bank issues, guarantor, discount.
TEST_F(Sicredi, RegistrosDeCadaTituloNaOrdem) {
    executar("sicredi");
    EXPECT_TRUE(mensagens().isEmpty());
    const QString empresa = "12345678000190";
    // Title 1 gets its guarantor and discount records but no message, since the company issues its
    // bill. Title 2 gets only its detail and message, and the trailer closes at 000007.
    compararRegistros(registros(), {
                                       cabecalho(),
                                       detalhe1("000002"),
                                       sacador(empresa, "000003"),
                                       desconto(empresa, "000004"),
                                       detalhe2("000005"),
                                       mensagem("", kLinhas2, "9876543210", "000006"),
                                       trailer("000007"),
                                   });
    // The service is asked once, for title 2's key, with bank 748.
    EXPECT_EQ(servicos->chamadas, QStringList{"observacao 748 5002 0"});
}

// v1: the message after every title, in lines broken at word boundaries (blank lines skipped, a fifth
// line left out), and the guarantor's own inscription.
TEST_F(Sicredi, V1MensagemEmLinhasDepoisDeCadaTitulo) {
    // v1 also writes title 1's message, right after its detail and before the guarantor. It writes
    // the guarantor's own inscription, and for title 2 the first ten characters of the title
    // number at 111–120.
    executar("sicrediv1");
    const QString avalista = "98765432000110";
    compararRegistros(
        registros(),
        {
            cabecalho(),
            com(detalhe1("000002"), {{340, 353, avalista}}),
            mensagem("241000019", {"Juros apos o vencimento", "Nao receber apos 30 dias", "Ultima linha"},
                     "1234567890", "000003"),
            sacador(avalista, "000004"),
            desconto(avalista, "000005"),
            com(detalhe2("000006"), {{111, 120, "9876543210"}}),
            // The word too long for a line is cut into lines of its own; its fourth piece would be a fifth
            // line.
            mensagem(
                "", {"Pagavel ate o", "vencimento" + QString(70, u'x'), QString(80, u'x'), QString(80, u'x')},
                "9876543210", "000007"),
            trailer("000008"),
        });
}

TEST(QuebraDeLinhas, PalavrasQuebrasEBordaDe80) {
    // 26 groups of "ab " make 78 characters, and the final "ab" brings it to exactly 80.
    const QString quarentaDuas = QString("ab ").repeated(26) + "ab"; // 80 characters
    // 80 characters stay on one line. One more character, "c", breaks before the last word and
    // drops the trailing blank, giving 77 and 3. Runs of blanks collapse. \r\n, \r and \n each end
    // a line, and an empty line is kept here. A 170-character word is cut into 80, 80 and 10.
    // Empty text gives one empty line.
    const struct {
        QString texto;
        QStringList linhas;
    } casos[] = {
        {quarentaDuas, {quarentaDuas}},
        {quarentaDuas + "c", {QString("ab ").repeated(26).trimmed(), "abc"}},
        {"um  dois\r\ntres\rquatro\n\ncinco", {"um dois", "tres", "quatro", "", "cinco"}},
        {QString(170, u'y'), {QString(80, u'y'), QString(80, u'y'), QString(10, u'y')}},
        {"", {""}},
    };
    // Width 80 is the width of each message line in record 2.
    for (const auto& c : casos)
        EXPECT_EQ(remessa::quebrarLinhas(c.texto, 80), c.linhas) << c.texto.toStdString();
}

TEST_F(Sicredi, RecusasDeLayout) {
    // Both variants go through the same refusal helper, with the same bank name.
    for (const char* variante : {"sicredi", "sicrediv1"})
        esperarRecusasDeLayout(variante, QStringLiteral("o Banco Sicredi"));
}

} // namespace
