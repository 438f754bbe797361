// Itaú: the expected records are put together here from the bank's position tables, with the values
// of the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// Several values are given raw so the expected records show the conversions. "12340012345" becomes
// "012340012345" at 18–29 and 27–38, CEP "1310100" becomes "01310100" and UF "sp" becomes "SP".
// VALOR_ABATIMENTO " 500 " is trimmed and zero-filled to "0000000000500". SEQUENCIAL_LINHA and
// TOTAL_LINHAS match the detail's sequence and the trailer's count.
const Valores kLinha1 = {
    {"IDENTIFICACAO_EMPRESA_COBRANCA", "12340012345"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"NOME_EMPRESA_MAE", QString()},
    {"DATA_REMESSA", "150324"},
    {"NUMERO_REMESSA", "42"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"SEU_NUMERO", "00000000010000000000001ab"},
    {"NOSSO_NUMERO", "123456789"},
    {"CARTEIRA_IMPRESSAO", "9"},
    {"TIPO_CARTEIRA", "I"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "NF0012345-01"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "0000000123450"},
    {"ESPECIE_BOLETO", "1"},
    {"ACEITE_COBRANCA", "S"},
    {"DATA_EMISSAO", "010324"},
    {"INSTRUCAO_1", "9"},
    {"INSTRUCAO_2", QString()},
    {"VALOR_MORA_DIARIA", "123"},
    {"DATA_DESCONTO", "000000"},
    {"VALOR_DESCONTO", "1000"},
    {"VALOR_ABATIMENTO", " 500 "},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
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
    {"CHAVE_ACESSO_NFE", "35240312345678000190550010000001231000001234"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
};

// A short title number, no guarantor shown, no interest, no invoice key, acceptance "N".
const Valores kLinha2 = mais(kLinha1, {{"NUMERO_TITULO", "NF9"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"VALOR_MORA_DIARIA", QString()},
                                       {"CHAVE_ACESSO_NFE", QString()},
                                       {"ACEITE_COBRANCA", "s"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// Expected CNAB 400 header. The company name is kept as given, accents and case included, unlike
// the drawee fields of the detail. "341" and "BANCO ITAU SA" are fixed.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 38, "012340012345"},
                             {39, 46, brancos(8)},
                             {47, 76, esq("Empresa Çá Ltda", 30)},
                             {77, 79, "341"},
                             {80, 94, esq("BANCO ITAU SA", 15)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// Positions 1–394 of the first row's detail.
QString corpo1() {
    // Built 394 wide so each variant can append the sequence and, in the 444 layouts, the invoice
    // key in its own order. "NF0012345-01" keeps its last ten characters at 111–120, wallet "9"
    // becomes "009" at 84–86, the due date repeats at 386–391, and "S" is expected as "A". Drawee
    // text is upper-cased, but accented letters lose the accent and keep their case, so "João"
    // becomes "JOaO". The apostrophe of "D'Ávila" becomes a blank.
    return registro(394, {
                             {1, 1, "1"},
                             {2, 3, "04"},
                             {4, 17, "12345678000190"},
                             {18, 29, "012340012345"},
                             {30, 37, brancos(8)},
                             {38, 62, "00000000010000000000001ab"},
                             {63, 70, "12345678"},
                             {71, 83, zerados(13)},
                             {84, 86, "009"},
                             {87, 107, brancos(21)},
                             {108, 108, "I"},
                             {109, 110, "01"},
                             {111, 120, "0012345-01"},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "341"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "09"},
                             {159, 160, "00"},
                             {161, 173, "0000000000123"},
                             {174, 179, "000000"},
                             {180, 192, "0000000001000"},
                             {193, 205, zerados(13)},
                             {206, 218, "0000000000500"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 264, esq("JOaO DA CONCEIcaO", 30)},
                             {265, 274, brancos(10)},
                             {275, 314, esq("RUA D AVILA, 100", 40)},
                             {315, 326, "BELA VISTA  "},
                             {327, 334, "01310100"},
                             {335, 349, esq("SaO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 352, " "},
                             {353, 381, esq("AVALISTA LTDA", 29)},
                             {382, 385, brancos(4)},
                             {386, 391, "300424"},
                             {392, 393, "05"},
                             {394, 394, " "},
                         });
}

// "NF9" is left-aligned in ten rather than cut, and lowercase "s" is expected as "N". The empty
// daily interest gives thirteen zeros, and IMPRIME_SACADOR_AVALISTA "0" blanks the guarantor's
// name at 353–381.
QString corpo2() {
    return com(corpo1(), {
                             {111, 120, esq("NF9", 10)},
                             {150, 150, "N"},
                             {161, 173, zerados(13)},
                             {353, 381, brancos(29)},
                         });
}

// Same key as the first row's CHAVE_ACESSO_NFE. The second row's key is empty and is expected as
// 44 blanks.
const QString kChave = "35240312345678000190550010000001231000001234";

// Both rows are loaded before each test. Tests then change the layout item or row 0 before
// executar.
class Itau : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

// Default layout: 400-wide records, each detail being the body plus its sequence, and a trailer of
// blanks with the count 000004 at 395–400.
TEST_F(Itau, Cnab400) {
    executar("itau_jan00");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(),
                      {
                          cabecalho(),
                          corpo1() + "000002",
                          corpo2() + "000003",
                          registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000004"}}),
                      });
}

TEST_F(Itau, Cnab444ComAChaveDaNotaAntesDaSequencia) {
    // In CNAB 444 the header puts NOME_EMPRESA_MAE, set here on row 0, at 47–76. It adds "MX" and
    // NUMERO_REMESSA "42" zero-filled to seven, then pads to 444.
    job.layout = LayoutCnab444;
    job.dados.definir(0, "NOME_EMPRESA_MAE", "Matriz S/A");
    executar("itau_jan00");
    const QString cabecalho444 = registro(444, {
                                                   {1, 46, cabecalho().left(46)},
                                                   {47, 76, esq("Matriz S/A", 30)},
                                                   {77, 79, "341"},
                                                   {80, 94, esq("BANCO ITAU SA", 15)},
                                                   {95, 100, "150324"},
                                                   {101, 108, brancos(8)},
                                                   {109, 110, "MX"},
                                                   {111, 117, "0000042"},
                                                   {118, 438, brancos(321)},
                                                   {439, 444, "000001"},
                                               });
    // Detail width is 394 + 44 + 6 = 444. The key comes before the sequence, and the trailer keeps
    // its count at 439–444.
    compararRegistros(registros(),
                      {
                          cabecalho444,
                          corpo1() + kChave + "000002",
                          corpo2() + brancos(44) + "000003",
                          registro(444, {{1, 1, "9"}, {2, 438, brancos(437)}, {439, 444, "000004"}}),
                      });
}

TEST_F(Itau, EvolutTerminaEmEspacosSemFimDeLinha) {
    executar("itau_jan00Evolut");
    // Raw bytes are checked because the record comparison doesn't show the separators. A CRLF must
    // follow the trailer, then 43 spaces with no line end.
    const QByteArray b = bytes();
    ASSERT_TRUE(b.endsWith("000004\r\n" + QByteArray(43, ' ')));
    // With false, the 43 trailing blanks are expected as a fifth item after the trailer.
    compararRegistros(registros(false),
                      {
                          cabecalho(),
                          corpo1() + "000002",
                          corpo2() + "000003",
                          registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000004"}}),
                          brancos(43),
                      });
}

TEST_F(Itau, EvolutEm444TemCabecalhoDe400ComARemessaEAChaveDepoisDaSequencia) {
    job.layout = LayoutCnab444;
    // Evolut keeps a 400-wide header with "MX" and the remittance number written into it. It puts
    // the key after the sequence: 394 + 6 + 44 = 444.
    executar("itau_jan00Evolut");
    compararRegistros(registros(),
                      {
                          com(cabecalho(), {{109, 110, "MX"}, {111, 117, "0000042"}}),
                          corpo1() + "000002" + kChave,
                          corpo2() + "000003" + brancos(44),
                          registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000004"}}),
                      });
}

TEST_F(Itau, UbsPactualCaucaoComONumeroDoTituloInteiro) {
    executar("ubspactual");
    // ubspactual changes only the header: "18" at 10–11 and "CAUCAO RECEBIV" at 12–26.
    const QString cab = com(cabecalho(), {{10, 11, "18"}, {12, 26, esq("CAUCAO RECEBIV", 15)}});
    auto pactual = [](const QString& corpo, const QString& titulo, const char* seq) {
        // Both rows expect zeros for 63–70 and for the rebate at 206–218, so the first row's " 500
        // " doesn't appear.
        const QString d = com(corpo, {{63, 70, zerados(8)}, {206, 218, zerados(13)}}) + seq;
        // The whole title number: twelve characters push the rest of the record two places on.
        return d.left(110) + esq(titulo, 10) + d.mid(120);
    };
    // With "NF0012345-01" the first detail is 110 + 12 + 280 = 402 characters, so its sequence
    // sits at 397–402. "NF9" is padded to ten, which keeps the second detail at 400.
    compararRegistros(registros(),
                      {
                          cab,
                          pactual(corpo1(), "NF0012345-01", "000002"),
                          pactual(corpo2(), "NF9", "000003"),
                          registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000004"}}),
                      });
}

TEST_F(Itau, Recusas) {
    // Each case pairs a variant with a layout item it must refuse and the message it must show.
    const struct {
        const char* variante;
        int item;
        const char* mensagem;
    } casos[] = {
        {"itau_jan00", 0, "Layout \"CNAB240\" não disponível para o Banco Itaú."},
        {"itau_jan00", 3, "Layout não disponível para o Banco Itaú."},
        {"itau_jan00Evolut", -1, "Layout não disponível para o Banco Itaú."},
        {"ubspactual", 2, "Layout não disponível para o Banco Itaú."},
    };
    for (const auto& c : casos) {
        // Cleared for each case so the count below covers a single run.
        roteiro->exibidas.clear();
        // Items are plain ints, -1 included, so values outside the named layouts must be refused
        // too.
        job.layout = c.item;
        executar(c.variante);
        ASSERT_EQ(roteiro->exibidas.size(), 1) << c.variante << " " << c.item;
        // The messages hold accented text, so the literals are read as UTF-8 before comparing.
        EXPECT_EQ(roteiro->exibidas[0].texto, QString::fromUtf8(c.mensagem));
        // A refused run still creates the output file but leaves it empty.
        EXPECT_TRUE(QFile::exists(job.arquivo));
        EXPECT_TRUE(bytes().isEmpty());
    }
}

// The older writer reads Q_ArquivoItau and writes whatever the layout item is.
TEST_F(Itau, EscritorComDatasetProprioNaoVerificaOLayout) {
    // These rows go into arquivoItau, not dados, under their own field names. PREFIXO_AGENCIA
    // "123", CONTA "12345" and DIGITO_CONTA_CORRENTE "6" are expected as "0123", "12345" and "6"
    // in the header. In the detail they become "012300123456" at 18–29.
    job.arquivoItau.adicionarLinha({
        {"CONTA", "12345"},
        {"DIGITO_CONTA_CORRENTE", "6"},
        {"NOME_EMPRESA", "Empresa Çá Ltda"},
        {"DATA_REMESSA", "150324"},
        {"INSCRICAO", "12345678000190"},
        {"PREFIXO_AGENCIA", "123"},
        {"SEQUENCIAL_TITULO_RECEBER", "987"},
        {"NUMERO_TITULO_BANCO", "12345678"},
        {"CARTEIRA", "109"},
        {"TIPO_CARTEIRA", "I"},
        {"CODIGO_INSTRUCAO_COBRANCA", "01"},
        {"NUMERO_TITULO", "NF0012345-01"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "123450"},
        {"DATA_EMISSAO", "010324"},
        {"DATA_DESCONTO", "000000"},
        {"DESCONTO", "0"},
        {"TIPO_INSCRICAO", "01"},
        {"CNPJ", "12345678909"},
        {"RAZAO_SOCIAL", "João da Conceição"},
        {"ENDERECO", "Rua D'Ávila, 100"},
        {"BAIRRO", "Bela Vista"},
        {"CEP", "01310100"},
        {"CIDADE", "São Paulo"},
        {"UF", "SP"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    });
    // Header from this writer. The literal spans 1–26 and 77–94 hold the same text as cabecalho(),
    // since esq pads to the right with blanks. 27–38 is built from agency, "00", account and
    // digit.
    const QString cab = registro(400, {
                                          {1, 26, "01REMESSA01COBRANCA       "},
                                          {27, 30, "0123"},
                                          {31, 32, "00"},
                                          {33, 37, "12345"},
                                          {38, 38, "6"},
                                          {39, 46, brancos(8)},
                                          {47, 76, esq("Empresa Çá Ltda", 30)},
                                          {77, 94, "341BANCO ITAU SA  "},
                                          {95, 100, "150324"},
                                          {101, 394, brancos(294)},
                                          {395, 400, "000001"},
                                      });
    // Expected detail from this writer. It starts "102" although TIPO_INSCRICAO is "01", and 38–62
    // holds "987" through dir to width 25. CARTEIRA "109" goes at 84–86, acceptance is "N", and
    // interest, discount and rebate are all zeros. There is no guarantor, and "00 " fills 392–394.
    const QString det = registro(400, {
                                          {1, 3, "102"},
                                          {4, 17, "12345678000190"},
                                          {18, 29, "012300123456"},
                                          {30, 37, brancos(8)},
                                          {38, 62, dir("987", 25)},
                                          {63, 70, "12345678"},
                                          {71, 83, zerados(13)},
                                          {84, 86, "109"},
                                          {87, 107, brancos(21)},
                                          {108, 108, "I"},
                                          {109, 110, "01"},
                                          {111, 120, "0012345-01"},
                                          {121, 126, "300424"},
                                          {127, 139, "0000000123450"},
                                          {140, 150,
                                           "34100000"
                                           "01N"},
                                          {151, 156, "010324"},
                                          {157, 173, zerados(17)},
                                          {174, 179, "000000"},
                                          {180, 218, zerados(39)},
                                          {219, 220, "01"},
                                          {221, 234, "00012345678909"},
                                          {235, 264, esq("JOaO DA CONCEIcaO", 30)},
                                          {265, 274, brancos(10)},
                                          {275, 314, esq("RUA D AVILA, 100", 40)},
                                          {315, 326, "BELA VISTA  "},
                                          {327, 334, "01310100"},
                                          {335, 349, esq("SaO PAULO", 15)},
                                          {350, 351, "SP"},
                                          {352, 385, brancos(34)},
                                          {386, 391, "300424"},
                                          {392, 394, "00 "},
                                          {395, 400, "000002"},
                                      });
    // The same three records and no message are expected for four layout items, LayoutNenhum
    // included.
    for (int item : {LayoutNenhum, LayoutCnab240Febraban, LayoutCnab400, LayoutCnab240Autbank}) {
        job.layout = item;
        executar("itau");
        EXPECT_TRUE(mensagens().isEmpty());
        compararRegistros(registros(),
                          {
                              cab,
                              det,
                              registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000003"}}),
                          });
    }
}

} // namespace
