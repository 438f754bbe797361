// CNAB 240 (generic and Sicoob) and Sicoob's CNAB 400: the expected records are put together here from
// the position tables, with the job's values worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// First dataset row, with values in the raw forms the writers must normalize: lowercase letters,
// accents, an apostrophe, short codes and texts longer than their fields. The expected records
// below show ASCII letters uppercased, each accented letter replaced by its base letter in its own
// case ("João" becomes "JOaO", "Ávila" becomes "AVILA"), the apostrophe as a blank, numbers
// zero-padded on the left and texts cut to their field. Columns after the Sicoob CNAB 400 marker
// are read only by that layout.
const Valores kLinha1 = {
    {"CODIGO_BANCO_REMESSA", "756"},
    {"TIPO_INSCRICAO_EMPRESA", "02"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"IDENTIFICACAO_EMPRESA_COBRANCA", "55443"},
    {"PREFIXO_AGENCIA", "3069"},
    {"DIGITO_AGENCIA", "x"},
    {"CONTA_CORRENTE", "55443"},
    {"DIGITO_CONTA_CORRENTE", "2"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"NOME_BANCO_REMESSA", "Sicoob"},
    {"DATA_HORA_REMESSA_240", "15032024101112"},
    {"DATA_REMESSA_240", "15032024"},
    {"NUMERO_REMESSA", "42"},
    {"VERSAO_LEIAUTE_ARQUIVO", "81"},
    {"VERSAO_LEIAUTE_LOTE", "40"},
    {"DENSIDADE_GRAVACAO", "1600"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NOSSO_NUMERO", "12345678901ab"},
    {"TIPO_COBRANCA", "1"},
    {"CARTEIRA_IMPRESSAO", " 1 "},
    {"IMPRIME_BOLETO", "0"},
    {"NUMERO_TITULO", "nf0012345-01/2024"},
    {"DATA_VENCIMENTO_240", "30042024"},
    {"DATA_EMISSAO_240", "01032024"},
    {"DATA_DESCONTO_240", "20042024"},
    {"DATA_MULTA_240", "01052024"},
    {"VALOR", "123450"},
    {"VALOR_DESCONTO", "1000"},
    {"VALOR_ABATIMENTO", "500"},
    {"ACEITE_COBRANCA", "sim"},
    {"PORCENTAGEM_MORA_DIARIA", "0.033"},
    {"PORCENTAGEM_MORA_MES", "000000000000100"},
    {"VALOR_MORA_DIARIA", "000000000000041"},
    {"PORCENTAGEM_MULTA", "2"},
    {"PORCENTAGEM_MULTA_2C", "000000000000200"},
    {"SEU_NUMERO", "0000000007000000000000123"},
    {"DIAS_PROTESTO", "5"},
    {"MOEDA", "9"},
    {"TIPO_INSCRICAO_CLIENTE", "01"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição e Filhos Comércio de Tecidos"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100"},
    {"BAIRRO_CLIENTE", "Bela Vista"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"IMPRIME_SACADOR_AVALISTA", "1"},
    {"TIPO_INSCRICAO_SAC_AVAL_240", "02"},
    {"CPF_CNPJ_AVALISTA", "11222333000181"},
    {"SACADOR_AVALISTA", "Avalista Garantidora de Créditos Comerciais Ltda"},
    {"BANCO_CORRESPONDENTE", QString()},
    {"NOSSO_NUMERO_BCOCORRESPONDENTE", QString()},
    {"QTDE_COBRANCA_SIMPLES", "000006"},
    {"VALOR_COBRANCA_SIMPLES", "00000000000124450"},
    {"QTDE_COBRANCA_VINCULADA", "000000"},
    {"VALOR_COBRANCA_VINCULADA", "00000000000000000"},
    {"QTDE_COBRANCA_CAUCIONADA", "000000"},
    {"VALOR_COBRANCA_CAUCIONADA", "00000000000000000"},
    {"QTDE_COBRANCA_DESCONTADA", "000000"},
    {"VALOR_COBRANCA_DESCONTADA", "00000000000000000"},
    {"TIPO_CNPJ_REMESSA", "N"},
    {"TIPO_INSCRICAO_SACADOR3", "01"},
    {"INSCRICAO_EMPRESA_SACADOR", "98765432100"},
    // Sicoob CNAB 400 only.
    {"CODIGO_CEDENTE", "1234567"},
    {"DIGITO_CEDENTE", "8"},
    {"VARIACAO_CARTEIRA", "1"},
    {"INSTRUCAO_1", "01"},
    {"INSTRUCAO_2", "01"},
    {"DATA_REMESSA", "150324"},
    {"DATA_VENCIMENTO", "300424"},
    {"DATA_EMISSAO", "010324"},
    {"DATA_DESCONTO", "200424"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
};

// No protest, no guarantor, nothing to discount, no interest or fine, acceptance null, the bank issues
// the bill, a correspondent bank.
const Valores kLinha2 = mais(kLinha1, {{"CODIGO_INSTRUCAO_COBRANCA", "02"},
                                       {"NOSSO_NUMERO", "77"},
                                       {"TIPO_COBRANCA", "0"},
                                       {"IMPRIME_BOLETO", "1"},
                                       {"NUMERO_TITULO", "NF9"},
                                       {"ACEITE_COBRANCA", QString()},
                                       {"PORCENTAGEM_MORA_DIARIA", "0"},
                                       {"PORCENTAGEM_MORA_MES", "000000000000000"},
                                       {"PORCENTAGEM_MULTA", QString()},
                                       {"PORCENTAGEM_MULTA_2C", "000000000000000"},
                                       {"VALOR_DESCONTO", "0"},
                                       {"DATA_DESCONTO_240", "00000000"},
                                       {"DIAS_PROTESTO", QString()},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"BANCO_CORRESPONDENTE", "1"},
                                       {"NOSSO_NUMERO_BCOCORRESPONDENTE", "abc12"},
                                       {"SEU_NUMERO", "0000000007000000000000124"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// The payer's name after normalization, cut to the 40 positions it takes in the Q segment and, at
// 235–274, in the Sicoob CNAB 400 detail.
const QString kRazao40 = esq("JOaO DA CONCEIcaO E FILHOS COMeRCIO DE T", 40);

// Generic writer, bank 756, item 0: the records of the two rows.
QString cabecalhoArquivo756() {
    // Each triple gives the first and last position, counted from 1, and the text expected there.
    // The account block at 53–72 is the agency prefix padded to five digits, the agency digit
    // uppercased, the account padded to twelve, its digit and a final 0. Remittance 42 becomes
    // 000042, layout version 81 becomes 081 and density 1600 becomes 01600.
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "0000"},
                             {8, 8, "0"},
                             {9, 17, brancos(9)},
                             {18, 18, "2"},
                             {19, 32, "12345678000190"},
                             {33, 52, brancos(20)},
                             {53, 72,
                              "03069X000000055443"
                              "20"},
                             {73, 102, esq("EMPRESA Ca LTDA", 30)},
                             {103, 132, esq("SICOOB", 30)},
                             {133, 142, brancos(10)},
                             {143, 143, "1"},
                             {144, 157, "15032024101112"},
                             {158, 163, "000042"},
                             {164, 166, "081"},
                             {167, 171, "01600"},
                             {172, 240, brancos(69)},
                         });
}

QString cabecalhoLote756() {
    // The lot header repeats the account block with a blank where the file header ends in 0. It
    // writes the inscription in 15 digits (012345678000190) and the remittance number in eight
    // (00000042).
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "0001"},
                             {8, 8, "1"},
                             {9, 9, "R"},
                             {10, 11, "01"},
                             {12, 13, "  "},
                             {14, 16, "040"},
                             {17, 17, " "},
                             {18, 18, "2"},
                             {19, 33, "012345678000190"},
                             {34, 53, brancos(20)},
                             {54, 73, "03069X0000000554432 "},
                             {74, 103, esq("EMPRESA Ca LTDA", 30)},
                             {104, 183, brancos(80)},
                             {184, 191, "00000042"},
                             {192, 199, "15032024"},
                             {200, 207, zerados(8)},
                             {208, 240, brancos(33)},
                         });
}

QString p1() {
    // Segment P of row 1. Positions 9–13 number the segment within the lot and 16–17 carry
    // instruction 1 as 01. Positions 38–47 hold the first ten characters of the uppercased nosso
    // número, 63–77 the title number cut to 15 and 86–100 the amount 123450 in 15 digits.
    // Acceptance "sim" gives A at 109, and interest takes the due date at 119–126 with the monthly
    // rate. At 221–223 come protest code 2 and the five days as 05; currency 9 becomes 09.
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "0001"},
                             {8, 8, "3"},
                             {9, 13, "00001"},
                             {14, 14, "P"},
                             {15, 15, " "},
                             {16, 17, "01"},
                             {18, 37, "03069X0000000554432 "},
                             {38, 47, "1234567890"},
                             {48, 49, "01"},
                             {50, 51, "03"},
                             {52, 52, "4"},
                             {53, 57, brancos(5)},
                             {58, 58, "1"},
                             {59, 59, "0"},
                             {60, 60, " "},
                             {61, 62, "11"},
                             {63, 77, "NF0012345-01/20"},
                             {78, 85, "30042024"},
                             {86, 100, "000000000123450"},
                             {101, 105, "00000"},
                             {106, 106, " "},
                             {107, 108, "02"},
                             {109, 109, "A"},
                             {110, 117, "01032024"},
                             {118, 118, "2"},
                             {119, 126, "30042024"},
                             {127, 141, "000000000000100"},
                             {142, 142, "1"},
                             {143, 150, "20042024"},
                             {151, 165, "000000000001000"},
                             {166, 180, zerados(15)},
                             {181, 195, "000000000000500"},
                             {196, 220, "0000000007000000000000123"},
                             {221, 223, "205"},
                             {224, 224, "0"},
                             {225, 227, brancos(3)},
                             {228, 229, "09"},
                             {230, 239, zerados(10)},
                             {240, 240, " "},
                         });
}

QString q1() {
    // Segment Q of row 1. The payer's inscription type 01 shrinks to 1 at 18, the CPF is padded to
    // 15, CEP 1310100 gains a leading zero and the state is uppercased. Because
    // IMPRIME_SACADOR_AVALISTA is 1, the guarantor's type, 15-digit CNPJ and name cut to 40 fill
    // 154–209. With no correspondent bank, 000 and twenty zeros follow.
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "0001"},
                             {8, 8, "3"},
                             {9, 13, "00002"},
                             {14, 14, "Q"},
                             {15, 15, " "},
                             {16, 17, "01"},
                             {18, 18, "1"},
                             {19, 33, "000012345678909"},
                             {34, 73, kRazao40},
                             {74, 113, esq("RUA D AVILA, 100", 40)},
                             {114, 128, esq("BELA VISTA", 15)},
                             {129, 136, "01310100"},
                             {137, 151, esq("SaO PAULO", 15)},
                             {152, 153, "SP"},
                             {154, 154, "2"},
                             {155, 169, "011222333000181"},
                             {170, 209, "AVALISTA GARANTIDORA DE CReDITOS COMERCI"},
                             {210, 212, "000"},
                             {213, 232, zerados(20)},
                             {233, 240, brancos(8)},
                         });
}

QString r1() {
    // Segment R of row 1: fine code 2, the fine dated on the due date 30042024, and
    // PORCENTAGEM_MULTA_2C copied as it stands.
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "0001"},
                             {8, 8, "3"},
                             {9, 13, "00003"},
                             {14, 14, "R"},
                             {15, 15, " "},
                             {16, 17, "01"},
                             {18, 65, zerados(48)},
                             {66, 66, "2"},
                             {67, 74, "30042024"},
                             {75, 89, "000000000000200"},
                             {90, 199, brancos(110)},
                             {200, 215, zerados(16)},
                             {216, 216, " "},
                             {217, 228, zerados(12)},
                             {229, 230, "  "},
                             {231, 231, "0"},
                             {232, 240, brancos(9)},
                         });
}

QString p2() {
    // Row 2's P is row 1's with only the changed ranges overwritten. The segment is 00004 because
    // row 1 used 1–3, with instruction 02 and nosso número 77 padded to ten. Null acceptance gives
    // N, interest and discount are zeroed, and no protest days gives 300.
    return com(p1(), {
                         {9, 13, "00004"},
                         {16, 17, "02"},
                         {38, 47, "0000000077"},
                         {50, 51, "01"},
                         {61, 62, "22"},
                         {63, 77, esq("NF9", 15)},
                         {109, 109, "N"},
                         {118, 118, "0"},
                         {127, 141, zerados(15)},
                         {142, 150, zerados(9)},
                         {151, 165, zerados(15)},
                         {196, 220, "0000000007000000000000124"},
                         {221, 223, "300"},
                     });
}

QString q2() {
    // Row 2 prints no guarantor, so 154–209 are blank. Correspondent bank 1 becomes 001, and its
    // nosso número abc12 is uppercased and zero-padded on the left to 20.
    return com(q1(), {
                         {9, 13, "00005"},
                         {16, 17, "02"},
                         {154, 209, brancos(56)},
                         {210, 212, "001"},
                         {213, 232, "000000000000000ABC12"},
                     });
}

QString r2() {
    // With PORCENTAGEM_MULTA null, row 2 gets fine code 0 and a zero rate, while the fine date
    // stays the due date.
    return com(r1(), {{9, 13, "00006"}, {16, 17, "02"}, {66, 66, "0"}, {75, 89, zerados(15)}});
}

QString trailerLote756(const QString& registros) {
    // registros is the lot's record count, passed in because it grows with the titles: two titles
    // give lot header, six segments and this trailer, so 000008. The simple-collection count and
    // amount are the dataset's QTDE_COBRANCA_SIMPLES and VALOR_COBRANCA_SIMPLES as given, and the
    // three other pairs are zeros.
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "0001"},
                             {8, 8, "5"},
                             {9, 17, brancos(9)},
                             {18, 23, registros},
                             {24, 29, "000006"},
                             {30, 46, "00000000000124450"},
                             {47, 115, zerados(69)},
                             {116, 240, brancos(125)},
                         });
}

QString trailerArquivo756(const QString& registros) {
    // One lot (000001), then registros, the file's record count: the lot's eight plus file header
    // and trailer give 000010.
    return registro(240, {
                             {1, 3, "756"},
                             {4, 7, "9999"},
                             {8, 8, "9"},
                             {9, 17, brancos(9)},
                             {18, 23, "000001"},
                             {24, 29, registros},
                             {30, 35, "000000"},
                             {36, 240, brancos(205)},
                         });
}

// Fixture for the CNAB 240 and Sicoob writers. Every test starts from the two rows above on layout
// item LayoutCnab240Febraban and may change values, change the layout or add rows before calling
// executar.
class Cnab240 : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.layout = LayoutCnab240Febraban;
        // Two rows make two titles, each written as a P, a Q and an R segment.
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
    // Every record of the file is `comprimento` characters and ends in CR LF.
    QStringList registrosDe(int comprimento) {
        const QStringList r = registros();
        const QByteArray b = bytes();
        // Each record must be followed by exactly one CR LF, so the count of pairs in the raw
        // bytes has to equal the number of records.
        EXPECT_EQ(b.count("\r\n"), r.size());
        // The first 20 characters identify the offending record in the failure message.
        for (const QString& x : r) EXPECT_EQ(x.size(), comprimento) << x.left(20).toStdString();
        return r;
    }
    // Sets the column on rows 0 and 1 only; a row added later in a test keeps its own value.
    void todasAsLinhas(const char* coluna, const QString& valor) {
        job.dados.definir(0, coluna, valor);
        job.dados.definir(1, coluna, valor);
    }
};

TEST_F(Cnab240, GenericoDoBanco756) {
    // The generic writer must write file header, lot header, then P, Q and R for each row, lot
    // trailer and file trailer, with no message shown.
    executar("cnab240");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registrosDe(240), {cabecalhoArquivo756(), cabecalhoLote756(), p1(), q1(), r1(), p2(),
                                         q2(), r2(), trailerLote756("000008"), trailerArquivo756("000010")});
}

TEST_F(Cnab240, TresTitulosNumeramOsSegmentosEOsTrailers) {
    // A third copy of row 1 makes 13 records: two headers, nine segments and two trailers.
    job.dados.adicionarLinha(kLinha1);
    executar("cnab240");
    const QStringList r = registrosDe(240);
    ASSERT_EQ(r.size(), 13);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r[2 + i].mid(8, 5), QStringLiteral("%1").arg(i + 1, 5, 10, QChar(u'0')));
    // The lot trailer counts its header, nine segments and itself, giving 11; the file trailer
    // counts all 13.
    EXPECT_EQ(r[11].mid(17, 6), "000011");
    EXPECT_EQ(r[12].mid(23, 6), "000013");
}

// Banco do Brasil given as the number 1: the bank field, the agreement, the nosso número in 20 positions
// and a lot trailer without totals.
TEST_F(Cnab240, BancoDoBrasil) {
    // Bank 1 must go out as 001 at positions 1–3 of every record.
    todasAsLinhas("CODIGO_BANCO_REMESSA", "1");
    todasAsLinhas("IDENTIFICACAO_EMPRESA_COBRANCA", "001234567");
    executar("cnab240");
    const QStringList r = registrosDe(240);
    ASSERT_EQ(r.size(), 10);
    for (const QString& x : r) EXPECT_EQ(x.left(3), "001");
    // mid(32, 20) is positions 33–52, where the agreement identification appears left-justified in
    // place of the account block.
    EXPECT_EQ(r[0].mid(32, 20), esq("001234567", 20));
    EXPECT_EQ(r[1].mid(33, 20), esq("001234567", 20));
    // Row 1's P holds the whole uppercased nosso número left-justified over 38–57, not just ten
    // characters.
    EXPECT_EQ(r[2].mid(37, 20), esq("12345678901AB", 20));
    EXPECT_EQ(r[5].mid(37, 20), esq("77", 20));
    // This lot trailer leaves 24–115 blank instead of the collection totals.
    EXPECT_EQ(r[8], com(trailerLote756("000008"), {{1, 3, "001"}, {24, 115, brancos(92)}}));
}

// Item 1: the account block is the agreement identification, on every bank; a bank outside the three
// named ones writes the nosso número at 38–57 as Banco do Brasil does, and all totals in the lot trailer.
TEST_F(Cnab240, Item1ComOutroBanco) {
    // Layout item 1, chosen through LayoutCnab400 on the CNAB 240 writer, with bank 237.
    job.layout = LayoutCnab400;
    todasAsLinhas("CODIGO_BANCO_REMESSA", "237");
    executar("cnab240");
    const QStringList r = registrosDe(240);
    ASSERT_EQ(r.size(), 10);
    // Identification 55443 fills 33–72 of the file header, first left-justified and then
    // right-justified, 20 positions each.
    EXPECT_EQ(r[0].mid(32, 40), esq("55443", 20) + dir("55443", 20));
    EXPECT_EQ(r[1].mid(33, 40), esq("55443", 20) + dir("55443", 20));
    // P's account block at 18–37 holds the identification right-justified, followed by the nosso
    // número as for bank 1.
    EXPECT_EQ(r[2].mid(17, 40), dir("55443", 20) + esq("12345678901AB", 20));
    // Unlike bank 1, this bank's lot trailer keeps the totals.
    EXPECT_EQ(r[8], com(trailerLote756("000008"), {{1, 3, "237"}}));
    // From position 58 on, P matches bank 756's.
    EXPECT_EQ(r[2].mid(57, 183), p1().mid(57));
}

// Itaú: the agency-and-account form, its header and lot-header fields, and the P and Q that its own
// program wrote 218 and 250 characters long, here 240 like every record.
TEST_F(Cnab240, Itau) {
    todasAsLinhas("CODIGO_BANCO_REMESSA", "341");
    executar("cnab240");
    const QStringList r = registrosDe(240);
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r[0].mid(32, 40), brancos(20) + "0" + "3069" + " " + "0000000" + "55443" + " " + "0");
    // From position 172: 54 blanks, then 000, then 12 blanks.
    EXPECT_EQ(r[0].mid(171), brancos(54) + "000" + brancos(12));
    EXPECT_EQ(r[1].mid(11, 2), "00");
    EXPECT_EQ(r[1].mid(53, 20), "03069 000000055443  ");
    // This P differs from bank 756's only in these ranges. The nosso número is left-justified over
    // 38–57 with zeros at 58–62, and the title number is cut to ten characters within 15. Interest
    // code is 0 with VALOR_MORA_DIARIA in place of the monthly rate, discount code is 0, and
    // 225–240 have their own tail.
    EXPECT_EQ(r[2], com(p1(), {{1, 3, "341"},
                               {18, 37, "03069 000000055443  "},
                               {38, 57, esq("12345678901AB", 20)},
                               {58, 62, "00000"},
                               {63, 77, esq("NF0012345-", 15)},
                               {118, 118, "0"},
                               {127, 141, "000000000000041"},
                               {142, 142, "0"},
                               {225, 240, "  0000000000000 "}}));
    // Q cuts the payer's name to 30 characters inside its 40 positions and ends with 000 and
    // blanks from 210.
    EXPECT_EQ(r[3], com(q1(), {{1, 3, "341"},
                               {34, 73, esq("JOaO DA CONCEIcaO E FILHOS COM", 40)},
                               {210, 240, "000" + brancos(28)}}));
    EXPECT_EQ(r[8], com(trailerLote756("000008"), {{1, 3, "341"}}));
}

TEST_F(Cnab240, Sicoob240) {
    // The Sicoob writer writes 756 whatever the dataset's bank.
    todasAsLinhas("CODIGO_BANCO_REMESSA", "1");
    // Bank name and layout version are overridden too: the header still reads SICOOB and 081, and
    // 167–171 hold 00000 instead of density 1600.
    todasAsLinhas("NOME_BANCO_REMESSA", "Outro nome");
    todasAsLinhas("VERSAO_LEIAUTE_ARQUIVO", "87");
    executar("sicoob");
    EXPECT_TRUE(mensagens().isEmpty());
    // Unlike the generic records, Sicoob dates interest and fine on DATA_MULTA_240, and row 2 has
    // zeros there. Row 1's Q leaves the correspondent block blank when no correspondent bank is
    // given.
    compararRegistros(registrosDe(240),
                      {com(cabecalhoArquivo756(), {{167, 171, "00000"}}), cabecalhoLote756(),
                       com(p1(), {{119, 126, "01052024"}}), com(q1(), {{213, 232, brancos(20)}}),
                       com(r1(), {{67, 74, "01052024"}}), com(p2(), {{119, 126, zerados(8)}}),
                       com(q2(), {{213, 232, "000000000000000ABC12"}}), com(r2(), {{67, 74, zerados(8)}}),
                       trailerLote756("000008"), trailerArquivo756("000010")});
}

TEST_F(Cnab240, SicoobPeloSacadorEComCorrespondenteVazio) {
    // With TIPO_CNPJ_REMESSA S, the headers name the drawer instead of the company. Type 01
    // becomes 1, followed by 98765432100 padded to 14 digits in the file header and 15 in the lot
    // header. The guarantor's name, cut to 30, replaces the company name.
    todasAsLinhas("TIPO_CNPJ_REMESSA", "S");
    // Row 2 keeps its correspondent bank but loses that bank's nosso número.
    job.dados.definir(1, "NOSSO_NUMERO_BCOCORRESPONDENTE", QString());
    executar("sicoob");
    const QStringList r = registrosDe(240);
    ASSERT_EQ(r.size(), 10);
    const QString sacador = esq("AVALISTA GARANTIDORA DE CReDIT", 30);
    EXPECT_EQ(r[0].mid(17, 15), "100098765432100");
    EXPECT_EQ(r[0].mid(72, 30), sacador);
    EXPECT_EQ(r[1].mid(17, 16), "1000098765432100");
    EXPECT_EQ(r[1].mid(73, 30), sacador);
    // r[6] is row 2's Q, whose 213–232 are blank rather than twenty zeros.
    EXPECT_EQ(r[6].mid(212, 20), brancos(20));
}

QString detalheSicoob400() {
    // Row 1's Sicoob CNAB 400 detail. The account is padded to eight, the nosso número cut to
    // twelve, variation 1 written as 001, and instructions 01 and 01 placed together at 157–160.
    // The fine percentage 2 appears as 020000, and the interest as 009900, which matches 0.033 ×
    // 30 with four decimals. Protest days 5 become 05, and 395–400 repeat SEQUENCIAL_LINHA.
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 21, "3069"},
                             {22, 22, "X"},
                             {23, 30, "00055443"},
                             {31, 31, "2"},
                             {32, 37, "000000"},
                             {38, 62, "0000000007000000000000123"},
                             {63, 74, "12345678901A"},
                             {75, 78, "0100"},
                             {79, 81, brancos(3)},
                             {82, 82, "A"},
                             {83, 85, brancos(3)},
                             {86, 88, "001"},
                             {89, 101, zerados(13)},
                             {102, 105, brancos(4)},
                             {106, 106, "2"},
                             {107, 108, "01"},
                             {109, 110, "01"},
                             {111, 120, "NF0012345-"},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "756"},
                             {143, 146, "3069"},
                             {147, 147, "X"},
                             {148, 149, "01"},
                             {150, 150, "1"},
                             {151, 156, "010324"},
                             {157, 160, "0101"},
                             {161, 166, "009900"},
                             {167, 172, "020000"},
                             {173, 173, " "},
                             {174, 179, "200424"},
                             {180, 192, "0000000001000"},
                             {193, 193, "9"},
                             {194, 205, zerados(12)},
                             {206, 218, "0000000000500"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, kRazao40},
                             {275, 311, esq("RUA D AVILA, 100", 37)},
                             {312, 326, esq("BELA VISTA", 15)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SaO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 391, "AVALISTA GARANTIDORA DE CReDITOS COMERCI"},
                             {392, 393, "05"},
                             {394, 394, " "},
                             {395, 400, "000002"},
                         });
}

TEST_F(Cnab240, Sicoob400) {
    job.layout = LayoutCnab400;
    executar("sicoob");
    EXPECT_TRUE(mensagens().isEmpty());
    // After the remittance date 150324 comes the remittance number in seven digits, and the
    // header's sequence is 000001.
    const QString cabecalho = registro(400, {
                                                {1, 19, "01REMESSA01COBRANÇA"},
                                                {20, 26, brancos(7)},
                                                {27, 31, "3069X"},
                                                {32, 40, "012345678"},
                                                {41, 46, brancos(6)},
                                                {47, 76, esq("EMPRESA Ca LTDA", 30)},
                                                {77, 89, "756BANCOOBCED"},
                                                {90, 94, brancos(5)},
                                                {95, 107, "1503240000042"},
                                                {108, 394, brancos(287)},
                                                {395, 400, "000001"},
                                            });
    // Row 2's detail has its own seu número and nosso número zero-padded to twelve, blank
    // acceptance and instruction 02. It has no interest, fine, discount or guarantor, and protest
    // days 00. Its sequence 000003 is row 2's SEQUENCIAL_LINHA.
    const QString detalhe2 = com(detalheSicoob400(), {{38, 62, "0000000007000000000000124"},
                                                      {63, 74, "000000000077"},
                                                      {82, 82, " "},
                                                      {109, 110, "02"},
                                                      {111, 120, esq("NF9", 10)},
                                                      {150, 150, "0"},
                                                      {161, 172, zerados(12)},
                                                      {180, 192, zerados(13)},
                                                      {352, 391, brancos(40)},
                                                      {392, 393, "00"},
                                                      {395, 400, "000003"}});
    // The trailer holds the fine and interest messages at 195–274 and TOTAL_LINHAS 000004 at the
    // end.
    const QString trailer = registro(400, {{1, 1, "9"},
                                           {2, 194, brancos(193)},
                                           {195, 234, "Após vencimento cobrar multa de 2% e    "},
                                           {235, 274, "Juros de mora de 0,3% ao dia            "},
                                           {275, 394, brancos(120)},
                                           {395, 400, "000004"}});
    // Four 400-character records: header, the two details and the trailer.
    compararRegistros(registrosDe(400), {cabecalho, detalheSicoob400(), detalhe2, trailer});
    // "Ç" is the one byte of Windows-1252.
    EXPECT_EQ(bytes().mid(11, 8), QByteArray("COBRAN\xC7"
                                             "A"));
}

TEST_F(Cnab240, Sicoob400SemAsMensagensQuandoAsInstrucoesNaoSaoAmbas01) {
    job.layout = LayoutCnab400;
    // Only row 0's first instruction changes, and 1 without a leading zero does not count as 01.
    job.dados.definir(0, "INSTRUCAO_1", "1");
    executar("sicoob");
    const QStringList r = registrosDe(400);
    ASSERT_EQ(r.size(), 4);
    // mid(194, 200) is positions 195–394, the trailer's whole message area, which must now be
    // blank.
    EXPECT_EQ(r[3].mid(194, 200), brancos(200));
}

TEST_F(Cnab240, Recusas) {
    // Each writer is tried on layout items 2 and 3.
    for (const char* variante : {"cnab240", "sicoob"})
        for (int item : {2, 3}) {
            // Cleared on each pass so the count covers only this run.
            roteiro->exibidas.clear();
            job.layout = item;
            executar(variante);
            ASSERT_EQ(roteiro->exibidas.size(), 1) << variante << " " << item;
            EXPECT_EQ(roteiro->exibidas[0].texto,
                      QString::fromUtf8("Layout não disponível para o Banco informado."));
            // The refused run still creates the output file, but leaves it empty.
            EXPECT_TRUE(QFile::exists(job.arquivo));
            EXPECT_TRUE(bytes().isEmpty());
        }
}

} // namespace
