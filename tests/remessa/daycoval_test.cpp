// Daycoval: the expected records are put together here from the bank's position tables, with the values
// of the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// Forty-four characters, the exact width of 38–81 in the type-4 record, so nota() expects the key
// written whole.
const QString kChave = QStringLiteral("35240312345678000190550010000001231000001234");

// A Bradesco-collected entry (wallet 4, bank 237) with an invoice.
const Valores kLinha1 = {
    {"IDENTIFICACAO_EMPRESA_COBRANCA", "70712345"},
    {"NOME_EMPRESA", "Empresa Çá Ltda"},
    {"DATA_REMESSA", "150324"},
    {"TIPO_INSCRICAO_SACADOR", "2"},
    {"TIPO_INSCRICAO_SACADOR2", "4"},
    {"INSCRICAO_EMPRESA", "12345678000190"},
    {"INSCRICAO_EMPRESA_SACADOR", "98765432000110"},
    {"SEU_NUMERO", "00000000010000000000001ab"},
    {"CARTEIRA_REMESSA", "4"},
    {"CODIGO_BANCO", "237"},
    {"NOSSO_NUMERO", "00012345"},
    {"NOSSO_NUMERO_BRADESCO", "1234567890ab"},
    {"NOSSO_NUMERO_BCOCORRESPONDENTE", "8765432x9"},
    {"USO_BANCO_COBRANCA", "uso do banco"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf123-1/ab99"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "0000000123450"},
    {"ACEITE_COBRANCA", "s"},
    {"DATA_EMISSAO", "010324"},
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
    {"SACADOR_AVALISTA_PREENCHIDO", "Empresa Ltda"},
    {"DIAS_PROTESTO", "5"},
    {"MOEDA", "9"},
    {"NOTA_SAIDA", "123456"},
    {"VALOR_TOTAL_NOTA_FORMATADO", "0000000123450"},
    {"DATA_EMISSAO_NOTA", "01032024"},
    {"CHAVE_ACESSO_NFE", kChave},
};

// Daycoval's own title, a rebate instruction, no invoice (a null NOTA_SAIDA), no guarantor shown.
const Valores kLinha2 = mais(kLinha1, {{"CARTEIRA_REMESSA", "1"},
                                       {"CODIGO_BANCO", "707"},
                                       {"CODIGO_INSTRUCAO_COBRANCA", "4"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"NOTA_SAIDA", QString()}});

// The accented name shows how text is cleaned. "Empresa Çá Ltda" becomes "EMPRESA Ca LTDA": plain
// letters are uppercased, while Ç and á only lose their accent and keep their case. The bank code
// and name "707DAYCOVAL SA" fill 77–94.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 46, esq("70712345", 20)},
                             {47, 76, esq("EMPRESA Ca LTDA", 30)},
                             {77, 94, esq("707DAYCOVAL SA", 18)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// kLinha1 is a wallet-4 title of bank 237, so 71–83 carries NOSSO_NUMERO_BRADESCO "1234567890ab"
// zero-filled to 13 and uppercased. The CPF and CEP are zero-filled to 14 and 8. "Rua D'Ávila"
// loses its apostrophe and accent. DIAS_PROTESTO "5" becomes "05".
QString detalhe1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 37, esq("70712345", 20)},
                             {38, 62, "00000000010000000000001AB"},
                             {63, 70, "00000000"},
                             {71, 83, "01234567890AB"},
                             {84, 107, esq("USO DO BANCO", 24)},
                             {108, 108, "4"},
                             {109, 110, "01"},
                             {111, 120, "NF123-1/AB"},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "707"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "S"},
                             {151, 156, "010324"},
                             {157, 160, "0000"},
                             {161, 173, "0000000000041"},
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
                             {352, 381, esq("AVALISTA LTDA", 30)},
                             {382, 391, brancos(10)},
                             {392, 393, "05"},
                             {394, 394, "9"},
                             {395, 400, "000002"},
                         });
}

// kLinha2 is Daycoval's own title, so the correspondent block at 71–107 goes blank, and with
// IMPRIME_SACADOR_AVALISTA "0" so does the guarantor. It is numbered 000004 because the first
// title's invoice record takes 000003.
QString detalhe2() {
    return com(detalhe1(), {
                               {71, 83, brancos(13)},
                               {84, 107, brancos(24)},
                               {108, 108, "1"},
                               {109, 110, "04"},
                               {352, 381, brancos(30)},
                               {395, 400, "000004"},
                           });
}

// One type-4 record for each title with an invoice. numero is passed in because the record shares
// the running count with the details around it.
QString nota(const char* numero) {
    return registro(400, {
                             {1, 1, "4"},
                             {2, 16, esq("123456", 15)},
                             {17, 29, "0000000123450"},
                             {30, 37, "01032024"},
                             {38, 81, kChave},
                             {82, 394, brancos(313)},
                             {395, 400, numero},
                         });
}

// Five records in these files (header, two details, one invoice, trailer), hence 000005.
QString trailer() {
    return registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, "000005"}});
}

class Daycoval : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        for (const Valores& l : {kLinha1, kLinha2}) job.dados.adicionarLinha(l);
    }
};

TEST_F(Daycoval, ReferenciaComNotaECorrespondente) {
    executar("daycoval");
    EXPECT_TRUE(mensagens().isEmpty());
    // The invoice record follows its own detail. Only the first title has one, because kLinha2's
    // NOTA_SAIDA is null.
    compararRegistros(registros(), {cabecalho(), detalhe1(), nota("000003"), detalhe2(), trailer()});
}

TEST_F(Daycoval, V1SemMoraEDescontoSomaOAbatimento) {
    executar("daycovalv1");
    // V1 writes interest as zeros, adds the 1000 discount and the 500 rebate into 1500 at 180–192,
    // and writes the rebate slot as zeros. The same three slots change on both details.
    const std::vector<Trecho> v1 = {
        {161, 173, zerados(13)}, {180, 192, "0000000001500"}, {206, 218, zerados(13)}};
    compararRegistros(registros(),
                      {cabecalho(), com(detalhe1(), v1), nota("000003"), com(detalhe2(), v1), trailer()});
}

// A title of the correspondent bank carries the correspondent's numbers; Daycoval's own title its own
// number and no correspondent block; the rebate only on the rebate instruction.
QStringList esperado102018(bool v2) {
    // These slots change on both 102018 details. TIPO_INSCRICAO_SACADOR2 "4" becomes "04" and
    // INSCRICAO_EMPRESA_SACADOR fills 4–17. Interest goes as zeros. SACADOR_AVALISTA_PREENCHIDO is
    // the guarantor even for kLinha2, whose print flag is "0".
    const std::vector<Trecho> comum = {
        {2, 3, "04"},
        {4, 17, "98765432000110"},
        {161, 173, zerados(13)},
        {352, 381, esq("EMPRESA LTDA", 30)},
    };
    std::vector<Trecho> v2Trechos;
    // V2 also writes the due date 300424 as the discount date, since DATA_DESCONTO is "000000". It
    // puts 1500 at 180–192, the 1000 discount plus the 500 rebate.
    if (v2) v2Trechos = {{174, 179, "300424"}, {180, 192, "0000000001500"}};
    // The slots are applied in layers: first the shared ones, then those of each title, then the
    // V2 ones. The first title takes the first 8 characters of NOSSO_NUMERO_BCOCORRESPONDENTE
    // uppercased and no rebate under instruction 1. The second takes its own NOSSO_NUMERO and no
    // correspondent block.
    return {
        cabecalho(),
        com(com(com(detalhe1(), comum), {{63, 70, "8765432X"}, {206, 218, zerados(13)}}), v2Trechos),
        nota("000003"),
        com(com(com(detalhe2(), comum), {{63, 70, "00012345"}, {71, 107, brancos(37)}}), v2Trechos),
        trailer(),
    };
}

TEST_F(Daycoval, Layout102018) {
    executar("daycoval_102018");
    compararRegistros(registros(), esperado102018(false));
}

TEST_F(Daycoval, V2DataDeVencimentoQuandoHaDescontoSemData) {
    executar("daycovalv2");
    compararRegistros(registros(), esperado102018(true));
}

// Each case runs kLinha1 with wallet, bank and instruction replaced. In "daycoval", wallet "4"
// fills the block: for 237 from NOSSO_NUMERO_BRADESCO, for 341 from NOSSO_NUMERO zero-filled.
// Wallets "4 " and "1" leave it blank. In "daycoval_102018", instruction "2" clears the block, and
// bank 707 clears it and puts NOSSO_NUMERO at 63–70.
TEST_F(Daycoval, CarteiraEBancoDoCorrespondente) {
    const struct {
        const char* variante;
        const char* carteira;
        const char* banco;
        const char* instrucao;
        const char* nosso; // 63–70
        const char* bloco; // 71–83
    } casos[] = {
        {"daycoval", "4", "237", "1", "00000000", "01234567890AB"},
        {"daycoval", "4", "341", "1", "00000000", "0000000012345"},
        {"daycoval", "4 ", "237", "1", "00000000", "             "}, // a trailing space is another wallet
        {"daycoval", "1", "237", "1", "00000000", "             "},
        {"daycoval_102018", "1", "237", "1", "8765432X", "01234567890AB"},
        {"daycoval_102018", "1", "237", "01", "8765432X", "01234567890AB"},
        {"daycoval_102018", "1", "237", "2", "8765432X", "             "},
        {"daycoval_102018", "4", "707", "1", "00012345", "             "},
        {"daycovalv2", "1", "341", "1", "8765432X", "0000000012345"},
    };
    for (const auto& c : casos) {
        const QStringList r =
            umaLinha(c.variante, mais(kLinha1, {{"CARTEIRA_REMESSA", c.carteira},
                                                {"CODIGO_BANCO", c.banco},
                                                {"CODIGO_INSTRUCAO_COBRANCA", c.instrucao}}));
        // kLinha1 has an invoice, so four records: header, detail, invoice and trailer.
        ASSERT_EQ(r.size(), 4);
        const QString trace = QStringLiteral("%1 carteira '%2' banco %3 instrução %4")
                                  .arg(c.variante, c.carteira, c.banco, c.instrucao);
        // mid is zero-based, so mid(62, 8) is 63–70 and mid(70, 13) is 71–83.
        EXPECT_EQ(r[1].mid(62, 8), c.nosso) << trace.toStdString();
        EXPECT_EQ(r[1].mid(70, 13), c.bloco) << trace.toStdString();
        // The 24 characters at 84–107 follow the block: filled with it, blank without it.
        EXPECT_EQ(r[1].mid(83, 24).trimmed().isEmpty(), QByteArray(c.bloco).trimmed().isEmpty())
            << trace.toStdString();
    }
}

TEST_F(Daycoval, AbatimentoDo102018SoNaInstrucao04) {
    // "04" must count like "4", while "40" must not be taken for instruction 4.
    for (const char* instrucao : {"4", "04", "1", "40"}) {
        const QStringList r =
            umaLinha("daycoval_102018", mais(kLinha2, {{"CODIGO_INSTRUCAO_COBRANCA", instrucao}}));
        // kLinha2 has no invoice, so three records: header, detail, trailer.
        ASSERT_EQ(r.size(), 3);
        const bool abatimento = QByteArray(instrucao) == "4" || QByteArray(instrucao) == "04";
        // mid(205, 13) is 206–218, where the 500 rebate goes only under instruction 4.
        EXPECT_EQ(r[1].mid(205, 13), abatimento ? "0000000000500" : zerados(13)) << instrucao;
    }
}

// One call covers the four Daycoval variants, with "o Banco Daycoval" as the name the refusal text
// must carry.
TEST_F(Daycoval, RecusasDeLayout) {
    recusasDeLayout({"daycoval", "daycovalv1", "daycoval_102018", "daycovalv2"},
                    QStringLiteral("o Banco Daycoval"));
}

} // namespace
