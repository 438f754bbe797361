// Banco ABC Brasil and the correspondent-bank writer: the expected records are put together here from the
// bank's position tables, with the values of the job worked out by hand. The job's bank is the dataset's
// parameter CODIGO_BANCO; the title's bank its column.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A Bradesco title in wallet "6" with a guarantor, a fine and an invoice.
const Valores kLinha1 = [] {
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567890"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"DESC_BANCO", "Banco Original"},
        {"DESC_BANCO_CORRESPONDENTE", QString()},
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"SEU_NUMERO", "0000000100000000000005001"},
        {"NOSSO_NUMERO", "12345678901ab"},
        {"NOSSO_NUMERO_BCOCORRESPONDENTE", "55555"},
        {"CARTEIRA_IMPRESSAO", "6"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-123/01ab"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "0000000012345"},
        {"CODIGO_BANCO", "237"},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "9"},
        {"INSTRUCAO_2", QString()},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_4C", "0000000020000"},
        {"MOEDA", "9"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000004"},
    };
    v << kSacado << kEnderecoSacador << kNota;
    return v;
}();

// A title of ABC Brasil itself in wallet "1": no correspondent number, guarantor, fine or invoice.
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", "987"},
                                       {"NOSSO_NUMERO_BCOCORRESPONDENTE", QString()},
                                       {"CARTEIRA_IMPRESSAO", "1"},
                                       {"CODIGO_BANCO", "246"},
                                       {"ACEITE_COBRANCA", "N"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"PORCENTAGEM_MULTA", "0"},
                                       {"PORCENTAGEM_MULTA_4C", "0000000000000"},
                                       {"NOTA_SAIDA", QString()},
                                       {"SEQUENCIAL_LINHA", "000003"}});

QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, "COBRANCA       "},
                             {27, 46, "00000000001234567890"},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 94, "246BANCO ABCBRASIL"},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

const QString kMulta = "2" + QString("0000000020000") + "01" + brancos(2);

// The reference's detail of the first row, for a job of bank 246.
QString detalhe1() {
    std::vector<Trecho> sacado = trechosSacado(true);
    sacado.back() = {394, 394, "9"};
    return registro(400, juntarTrechos({{{1, 1, "1"},
                                         {2, 3, "02"},
                                         {4, 17, "12345678000190"},
                                         {18, 37, "00000000001234567890"},
                                         {38, 62, "0000000100000000000005001"},
                                         {63, 73, "12345678901"},
                                         {74, 86, "12345678901AB"},
                                         {87, 89, brancos(3)},
                                         {90, 107, kMulta},
                                         {108, 108, "6"},
                                         {109, 110, "01"},
                                         {111, 120, "NF-123/01A"},
                                         {121, 126, "300424"},
                                         {127, 139, "0000000012345"},
                                         {140, 142, "237"},
                                         {143, 147, "00000"},
                                         {148, 149, "01"},
                                         {150, 150, "A"},
                                         {151, 156, "010324"},
                                         {157, 160, "0000"}},
                                        sacado,
                                        {{395, 400, "000002"}}}));
}

// The second row: its own number nowhere, its bank's code, no fine, no guarantor.
QString detalhe2() {
    return com(detalhe1(), {
                               {63, 73, zerados(11)},
                               {74, 86, zerados(13)},
                               {90, 107, brancos(18)},
                               {108, 108, "1"},
                               {140, 142, "246"},
                               {150, 150, "N"},
                               {352, 381, brancos(30)},
                               {395, 400, "000003"},
                           });
}

class AbcBrasil : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.parametros["CODIGO_BANCO"] = "246";
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

TEST_F(AbcBrasil, Referencia) {
    executar("abc_brasil");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), trailer9("000004")});
}

// A job for Itaú: no correspondent number, the first eight characters of the number padded to 13, "A" as
// the wallet, the title's bank and "1" as the currency.
TEST_F(AbcBrasil, TrabalhoDoItau) {
    job.dados.parametros["CODIGO_BANCO"] = "341";
    executar("abc_brasil");
    const std::vector<Trecho> itau = {
        {63, 73, zerados(11)}, {74, 86, "0000012345678"}, {108, 108, "A"}, {394, 394, "1"}};
    compararRegistros(registros(), {cabecalho(), com(detalhe1(), itau),
                                    com(detalhe2(), juntarTrechos({itau, {{74, 86, "0000000000987"}}})),
                                    trailer9("000004")});
}

// A guarantor name longer than 30 is cut; a wallet other than "6" takes the correspondent's number.
TEST_F(AbcBrasil, AvalistaCortadoENumeroDoCorrespondente) {
    job.dados.definir(0, "SACADOR_AVALISTA", "  Avalista com um nome muito longo SA");
    job.dados.definir(0, "CARTEIRA_IMPRESSAO", "1");
    executar("abc_brasil");
    EXPECT_EQ(registros().value(1),
              com(detalhe1(),
                  {{63, 73, "00000055555"}, {108, 108, "1"}, {352, 381, "AVALISTA COM UM NOME MUITO LON"}}));
}

// Numbered by the writer's counter: detail 2, guarantor 3, invoice 4; the correspondent's number is not
// written (13 spaces when it is null), the fine block has zeros without a fine, and the instructions are
// written.
TEST_F(AbcBrasil, V2ComAvalistaENota) {
    executar("abc_brasilv2");
    const std::vector<Trecho> instrucoes = {{157, 160, "0900"}};
    compararRegistros(registros(), {
                                       cabecalho(),
                                       com(detalhe1(), instrucoes),
                                       avalista5("02", "12345678000190", "000003"),
                                       nota4Longa("000004", true),
                                       com(detalhe2(), juntarTrechos({instrucoes,
                                                                      {{74, 86, brancos(13)},
                                                                       {90, 107, zerados(16) + brancos(2)},
                                                                       {395, 400, "000005"}}})),
                                       trailer9("000006"),
                                   });
}

TEST_F(AbcBrasil, V2SegundoNumeroDoCorrespondente) {
    job.dados.definir(1, "NOSSO_NUMERO_BCOCORRESPONDENTE", "77x");
    executar("abc_brasilv2");
    EXPECT_EQ(registros().value(4).mid(62, 24), zerados(11) + "000000000077X");
}

// The correspondent-bank writer ----------------------------------------------------------------------

class Correspondente : public AbcBrasil {
protected:
    // The detail of the first row for this writer, with 63–107 as given.
    static QString detalheBase(const QString& identificacao, const QString& bloco, const QString& moeda) {
        return com(detalhe1(),
                   {{18, 37, identificacao}, {63, 107, bloco}, {157, 160, "0900"}, {394, 394, moeda}});
    }
    static QString cabecalhoCom(const QString& identificacao, const QString& banco) {
        return com(cabecalho(), {{27, 46, identificacao}, {77, 94, banco}});
    }
    static QString cessao(const QString& numero) {
        return registro(400, {{1, 1, "2"},
                              {2, 2, "0"},
                              {3, 38, "Credito cedido ao Banco Original S/A"},
                              {39, 394, brancos(356)},
                              {395, 400, numero}});
    }
};

// Bank 212: identification padded with spaces, block A, the assignment record after every detail, the
// account's bank in the header when there is no correspondent.
TEST_F(Correspondente, BancoOriginalComCessao) {
    job.dados.parametros["CODIGO_BANCO"] = "212";
    executar("correspondente_autbank");
    EXPECT_TRUE(mensagens().isEmpty());
    const QString id = esq("1234567890", 20);
    const QString blocoA1 = "12345678901" + brancos(13) + brancos(3) + kMulta;
    const QString blocoA2 = zerados(11) + brancos(13) + brancos(3) + brancos(18);
    QString d2 = detalheBase(id, blocoA2, "1");
    d2 = com(
        d2,
        {{108, 108, "1"}, {140, 142, "246"}, {150, 150, "N"}, {352, 381, brancos(30)}, {395, 400, "000004"}});
    compararRegistros(registros(), {
                                       cabecalhoCom(id, esq("Banco Original", 18)),
                                       detalheBase(id, blocoA1, "1"),
                                       cessao("000003"),
                                       d2,
                                       cessao("000005"),
                                       trailer9("000006"),
                                   });
}

// Bank 341: identification with zeros, block B with the Itaú number, "A" and "1"; the correspondent
// named in the header. The counter starts at the first row's SEQUENCIAL_LINHA.
TEST_F(Correspondente, ItauBlocoB) {
    job.dados.parametros["CODIGO_BANCO"] = "341";
    job.dados.definir(0, "DESC_BANCO_CORRESPONDENTE", "Correspondente ABC Ltda");
    job.dados.definir(0, "SEQUENCIAL_LINHA", "10");
    executar("correspondente_autbank");
    const QString id = "00000000001234567890";
    const QString blocoB = zerados(8) + "0000012345678" + brancos(24);
    const QStringList r = registros();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0], cabecalhoCom(id, "Correspondente ABC"));
    EXPECT_EQ(r[1], com(detalheBase(id, blocoB, "1"), {{108, 108, "A"}, {395, 400, "000010"}}));
    EXPECT_EQ(r[2].mid(62, 45), zerados(8) + "0000000000987" + brancos(24));
    EXPECT_EQ(r[2].mid(394), "000011");
    EXPECT_EQ(r[3], trailer9("000012"));
}

// Bank 623 without a correspondent takes the account's bank for the header; any other bank writes block B
// with the wallet-6 number and Bradesco's, or zeros and spaces.
TEST_F(Correspondente, OutrosBancos) {
    job.dados.parametros["CODIGO_BANCO"] = "623";
    executar("correspondente_autbank");
    QStringList r = registros();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].mid(76, 18), esq("Banco Original", 18));
    EXPECT_EQ(r[1].mid(62, 45), "12345678901" + brancos(16) + kMulta);
    EXPECT_EQ(r[1].mid(393, 1), "9");

    job.dados.parametros["CODIGO_BANCO"] = "246";
    executar("correspondente_autbank");
    r = registros();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].mid(76, 18), brancos(18));
    EXPECT_EQ(r[1].mid(62, 45), "12345678" + QString("12345678901AB") + brancos(24));
    EXPECT_EQ(r[2].mid(62, 45), zerados(8) + brancos(13) + brancos(24));
}

} // namespace
