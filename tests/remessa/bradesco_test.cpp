// The Bradesco family: the reference's records put together from the bank's position tables, and each
// member checked by what it changes.
#include "apoio_remessa.h"
#include "session/erros.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// This 44-character invoice key is appended after position 400 to make the 444-character detail,
// and copied into the separate invoice records.
const QString kChave = "35240312345678000190550010000001231000001234";

// The reference row shows how text is cleaned: accents drop without upper-casing the letter
// ("João" gives "JOaO"), an apostrophe becomes a space, and text is cut to width (the company name
// to 30). Agency 1234, account 12345, digit 7 and wallet 9 become "0"+"009"+"01234"+"0012345"+"7"
// at 21–37. NOSSO_NUMERO " 123 " is trimmed and left-aligned to "123" plus nine blanks.
const Valores kLinha1 = {
    {"CODIGO_EMPRESA_BANCO", "4567890"},
    {"IDENTIFICACAO_EMPRESA_COBRANCA", "ID-BBM-0001"},
    {"NOME_EMPRESA", "Empresa Çá Ltda Com Um Nome Muito Comprido S/A"},
    {"DATA_REMESSA", "150324"},
    {"NUMERO_REMESSA", "42"},
    {"CARTEIRA_IMPRESSAO", "9"},
    {"PREFIXO_AGENCIA", "1234"},
    {"CONTA_CORRENTE", "12345"},
    {"DIGITO_CONTA_CORRENTE", "7"},
    {"SEU_NUMERO", "00000000010000000000001ab"},
    {"PORCENTAGEM_MULTA_CHAR", "0200"},
    {"PORCENTAGEM_MULTA", "2"},
    {"VALOR_MULTA", "2.46"},
    {"NOSSO_NUMERO", " 123 "},
    {"NOSSO_NUMERO_BRADESCO", "0900000001P"},
    {"IMPRIME_BOLETO", "1"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf123-1"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR", "123450"},
    {"ESPECIE_BOLETO", "DM"},
    {"ACEITE_COBRANCA", "S"},
    {"DATA_EMISSAO", "010324"},
    {"INSTRUCAO_1", "6"},
    {"INSTRUCAO_2", ""},
    {"VALOR_MORA_DIARIA", "41"},
    {"DATA_DESCONTO", "150424"},
    {"TIPO_COBRANCA", "1"},
    {"POSSUE_APENAS_INST_ABATIMENTO", "0"},
    {"VALOR_DESCONTO", "1000"},
    {"VALOR_ABATIMENTO", "500"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "João da Conceição"},
    {"ENDERECO_CLIENTE_FORMATADO", "Rua D'Ávila 100"},
    {"ENDERECO_CLIENTE", "Rua D'Ávila, 100 - Bela Vista - Sala 1234 Fundos"},
    {"CIDADE_CLIENTE", "São Paulo"},
    {"UF_CLIENTE", "sp"},
    {"CEP_CLIENTE", "1310100"},
    {"FONE_CLIENTE", "(11) 5555-1234"},
    {"IMPRIME_SACADOR_AVALISTA", "1"},
    {"SACADOR_AVALISTA", "Avalista Ênio"},
    {"SACADOR_AVALISTA_PREENCHIDO", "Avalista Ênio"},
    {"CPF_CNPJ_AVALISTA", "98765432000110"},
    {"INSCRICAO_EMPRESA_SACADOR", "98765432000110"},
    {"NOTA_SAIDA", "123456789012"},
    {"CHAVE_ACESSO_NFE", kChave},
    {"LAYOUT_REMESSA", "1"},
    // Numbers apart from the file's own order, so the tests see where each number comes from.
    {"SEQUENCIAL_LINHA", "000012"},
    {"TOTAL_LINHAS", "000015"},
};

// Discounted wallet with instructions besides a rebate; no guarantor; no invoice (null).
const Valores kLinha2 = mais(kLinha1, {{"TIPO_COBRANCA", "2"},
                                       {"VALOR_DESCONTO", "0000000001000"},
                                       {"VALOR_ABATIMENTO", "0000000000500"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"NOSSO_NUMERO", "0"},
                                       {"NOSSO_NUMERO_BRADESCO", "."},
                                       {"PORCENTAGEM_MULTA_CHAR", "0000"},
                                       {"VALOR_MULTA", "0"},
                                       {"IMPRIME_BOLETO", "0"},
                                       {"ESPECIE_BOLETO", "NP"},
                                       {"ACEITE_COBRANCA", "N"},
                                       {"NOTA_SAIDA", QString()},
                                       {"SEQUENCIAL_LINHA", "000013"}});
// The 444-character detail; an unknown kind of title; lower-case acceptance.
const Valores kLinha3 = mais(kLinha1, {{"LAYOUT_REMESSA", "2"},
                                       {"ESPECIE_BOLETO", "XX"},
                                       {"ACEITE_COBRANCA", "s"},
                                       {"NOSSO_NUMERO", "."},
                                       {"SEQUENCIAL_LINHA", "000014"}});

// CODIGO_EMPRESA_BANCO is zero-filled to 20 at 27–46, and NUMERO_REMESSA "42" is written as
// "0000042" at 111–117. The bank code and name at 77–94 are what most members change.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 46, "00000000000004567890"},
                             {47, 76, "EMPRESA Ca LTDA COM UM NOME MU"},
                             {77, 94, esq("237BRADESCO", 18)},
                             {95, 100, "150324"},
                             {101, 108, brancos(8)},
                             {109, 110, "MX"},
                             {111, 117, "0000042"},
                             {118, 394, brancos(277)},
                             {395, 400, "000001"},
                         });
}

// In row 1's detail, fine "0200" gives "20200" at 66–70 and IMPRIME_BOLETO "1" gives "2" at 93.
// CEP "1310100" is zero-filled to "01310100" and "sp" is upper-cased. The guarantor's name fills
// 335–394, and SEQUENCIAL_LINHA, not the record's position, fills 395–400.
QString detalhe1() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 6, "00000"},
                             {7, 7, "0"},
                             {8, 12, "00000"},
                             {13, 19, "0000000"},
                             {20, 20, "0"},
                             {21, 37, "00090123400123457"},
                             {38, 62, "00000000010000000000001AB"},
                             {63, 65, "000"},
                             {66, 70, "20200"},
                             {71, 82, "123         "},
                             {83, 92, "0000000000"},
                             {93, 93, "2"},
                             {94, 94, "N"},
                             {95, 104, brancos(10)},
                             {105, 105, " "},
                             {106, 106, "2"},
                             {107, 108, "  "},
                             {109, 110, "01"},
                             {111, 120, "NF123-1   "},
                             {121, 126, "300424"},
                             {127, 139, "0000000123450"},
                             {140, 142, "000"},
                             {143, 147, "00000"},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "06"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "150424"},
                             {180, 192, "0000000001000"},
                             {193, 205, zerados(13)},
                             {206, 218, "0000000000500"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("JOaO DA CONCEIcaO", 40)},
                             {275, 299, esq("RUA D AVILA 100", 25)},
                             {300, 312, esq("SaO PAULO", 13)},
                             {313, 314, "SP"},
                             {315, 326, brancos(12)},
                             {327, 334, "01310100"},
                             {335, 394, esq("AVALISTA ENIO", 60)},
                             {395, 400, "000012"},
                         });
}

// Against row 1, no fine zeros 66–70 and NOSSO_NUMERO "0" zeros 71–82. IMPRIME_BOLETO "0" gives
// "1" at 93, "NP" gives "02", and no guarantor blanks 335–394. In the discounted wallet the rebate
// joins the discount, so 1000 + 500 = 1500 at 180–192, which leaves 206–218 at zero.
QString detalhe2() {
    return com(detalhe1(), {
                               {66, 70, "00000"},
                               {71, 82, zerados(12)},
                               {93, 93, "1"},
                               {148, 149, "02"},
                               {150, 150, "N"},
                               {180, 192, "0000000001500"},
                               {206, 218, zerados(13)},
                               {335, 394, brancos(60)},
                               {395, 400, "000013"},
                           });
}

// In row 3, the unknown species "XX" gives "99", and lower-case "s" gives "N" rather than "A".
// NOSSO_NUMERO "." zeros 71–82, and the key after position 400 makes 444 characters.
QString detalhe3() {
    return com(detalhe1(),
               {
                   {71, 82, zerados(12)},
                   {148, 149, "99"},
                   {150, 150, "N"},
                   {395, 400, "000014"},
               }) +
           kChave;
}

// The default number is kLinha1's TOTAL_LINHAS.
QString trailer(const char* numero = "000015") {
    return registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, numero}});
}

// The records with a member's differences: per record kind, the positions that change.
struct Diferencas {
    std::vector<Trecho> cabecalho, todos, linha1, linha2, linha3;
};

// Each detail gets the shared changes first and its own second, so its own are applied on top.
QStringList comDiferencas(const Diferencas& d) {
    auto linha = [&d](QString r, const std::vector<Trecho>& propria) {
        return com(com(r, d.todos), propria);
    };
    return {com(cabecalho(), d.cabecalho), linha(detalhe1(), d.linha1), linha(detalhe2(), d.linha2),
            linha(detalhe3(), d.linha3), trailer()};
}

// This is the raw ENDERECO_CLIENTE, upper-cased with the comma kept and cut to 40 ("SALA 1234
// FUNDOS" ends at "SALA 123"). It spans 275–314, so it also covers the reference's city and UF
// positions.
const std::vector<Trecho> kEndereco40 = {{275, 314, "RUA D AVILA, 100 - BELA VISTA - SALA 123"}};
// The guarantor's CNPJ is zero-filled to 15 at 335–349, two blanks follow, and its name fills the
// remaining 43.
const std::vector<Trecho> kAvalista = {
    {335, 349, "098765432000110"}, {350, 351, "  "}, {352, 394, esq("AVALISTA ENIO", 43)}};

// Concatenates the groups in the order given.
std::vector<Trecho> juntar(std::initializer_list<std::vector<Trecho>> grupos) {
    std::vector<Trecho> r;
    for (const auto& g : grupos) r.insert(r.end(), g.begin(), g.end());
    return r;
}

class Bradesco : public TesteRemessa {
protected:
    // Every test starts with the three rows plus one guarantor-address row in the registro 7
    // query, whose endereco and cidade are already padded to 45 and 20.
    void SetUp() override {
        TesteRemessa::SetUp();
        for (const Valores& l : {kLinha1, kLinha2, kLinha3}) job.dados.adicionarLinha(l);
        job.bradescoRegistro7.todas.adicionarLinha({
            {"CNPJ", "98765432000110"},
            {"endereco", esq("Av. Paulista, 1000 - Bela Vista", 45)},
            {"cep", "01310100"},
            {"cidade", esq("São Paulo", 20)},
            {"uf", "SP"},
        });
    }

    // Records 2, 4 and 6 of a counter-numbered member with extra records after some details.
    static QString numerado(QString r, int numero) {
        // Overwrites 395–400 with numero as six characters, whatever the row's SEQUENCIAL_LINHA
        // put there.
        return com(r, {{395, 400, dir(QString::number(numero), 6)}});
    }
};

// All three rows go through bradesco with no message shown, and row 3 comes out as the
// 444-character detail.
TEST_F(Bradesco, ReferenciaComDescontoSomadoE444) {
    executar("bradesco");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), detalhe3(), trailer()});
}

TEST_F(Bradesco, Cnab444EscreveOMesmoArquivo) {
    // Choosing the 444 layout gives the same five records as the default layout.
    job.layout = LayoutCnab444;
    executar("bradesco");
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), detalhe3(), trailer()});
}

// These members take 395–400 from the rows' SEQUENCIAL_LINHA and the trailer number from
// TOTAL_LINHAS.
TEST_F(Bradesco, MembrosNumeradosPelasLinhas) {
    const struct {
        const char* membro;
        Diferencas d;
    } casos[] = {
        {"bradesco_sacador", {{}, juntar({kEndereco40, kAvalista})}},
        // No 444-character detail; the amounts are written back from numbers.
        {"bradesco_factoring", {{}, kEndereco40}},
        {"sulinvest",
         {{},
          kEndereco40,
          {{335, 394, esq("(11) 5555-1234", 60)}},
          {{335, 394, brancos(60)}},
          {{335, 394, esq("(11) 5555-1234", 60)}}}},
        {"vale_cred",
         {{},
          {{63, 65, "237"}, {150, 150, "N"}, {275, 314, "Rua D'Ávila, 100 - Bela Vista - Sala 123"}},
          {},
          // Discount and rebate come off the amount: 1234.50 - 10.00 - 5.00.
          {{127, 139, "0000000121950"},
           {174, 179, "000000"},
           {180, 192, zerados(13)},
           {206, 218, zerados(13)}}}},
    };
    for (const auto& c : casos) {
        executar(c.membro);
        QStringList esperado = comDiferencas(c.d);
        // Every member except bradesco_sacador writes row 3 as a plain 400-character detail, so
        // the 44-character key is cut off the expectation.
        if (QByteArray(c.membro) != "bradesco_sacador") esperado[3].chop(44);
        SCOPED_TRACE(c.membro);
        compararRegistros(registros(), esperado);
    }
}

// These members number records with their own counter, starting at 2 after the header.
TEST_F(Bradesco, MembrosNumeradosPeloContador) {
    const struct {
        const char* membro;
        Diferencas d;
    } casos[] = {
        {"athena",
         {{{77, 94, esq("000ATHENABANCO", 18)}},
          juntar({{{21, 37, zerados(17)}}, kEndereco40, kAvalista}),
          {{71, 82, "0900000001P "}},
          {},
          {{71, 82, "0900000001P "}}}},
        {"bradesco_sacador_registro7", {{}, juntar({kEndereco40, kAvalista})}},
    };
    // No guarantor address in the query: no type-7 records, the counter numbers the rest.
    job.bradescoRegistro7.todas.limpar();
    for (const auto& c : casos) {
        executar(c.membro);
        QStringList e = comDiferencas(c.d);
        // Details become 2, 3 and 4 and the trailer 5, replacing the rows' 000012 to 000015.
        for (int i = 1; i < e.size(); ++i) e[i] = numerado(e[i], i + 1);
        SCOPED_TRACE(c.membro);
        compararRegistros(registros(), e);
    }
}

TEST_F(Bradesco, GrupoDoRegistro7) {
    // The type-7 record comes from the query row. Its 367–382 repeat detail positions 22–37,
    // "0090123400123457", and its 395–400 start as zeros until numerado sets them.
    const QString registro7 = registro(400, {
                                                {1, 1, "7"},
                                                {2, 46, esq("Av. Paulista, 1000 - Bela Vista", 45)},
                                                {47, 54, "01310100"},
                                                {55, 74, esq("São Paulo", 20)},
                                                {75, 76, "SP"},
                                                {77, 366, brancos(290)},
                                                {367, 382, "0090123400123457"},
                                                {383, 394, zerados(12)},
                                                {395, 400, "000000"},
                                            });
    const struct {
        const char* membro;
        Diferencas d;
    } casos[] = {
        {"bradesco_sacador_registro7", {{}, juntar({kEndereco40, kAvalista})}},
        {"finaxis", {{{77, 94, esq("094FINAXIS", 18)}}, juntar({kEndereco40, kAvalista})}},
        {"uy3", {{{77, 94, esq("457UY3", 18)}}, kAvalista}},
        {"qi_quata",
         {{{27, 46, esq("ID-BBM-0001", 20)}, {77, 94, esq("329QI SCD", 18)}},
          juntar({kEndereco40, kAvalista})}},
        {"bocombbm",
         {{{12, 26, "COBRANCA       "}, {27, 46, "000000000ID-BBM-0001"}, {77, 94, esq("033SANTANDER", 18)}},
          juntar({kEndereco40, kAvalista, {{63, 65, "033"}, {95, 106, brancos(12)}, {107, 108, "01"}}}),
          {{66, 70, "20200"}},
          {{66, 70, "00000"}}}},
    };
    for (const auto& c : casos) {
        executar(c.membro);
        SCOPED_TRACE(c.membro);
        const QStringList d = comDiferencas(c.d);
        QStringList esperado = {d[0]};
        int numero = 2;
        for (int i = 1; i <= 3; ++i) {
            // After the header, each detail is followed by a type-7 record, numbered 2 to 7 with
            // the trailer at 8. The 444 detail is renumbered within its first 400 characters and
            // its key reattached.
            esperado.append(numerado(d[i].left(400), numero++) + d[i].mid(400));
            esperado.append(numerado(registro7, numero++));
        }
        esperado.append(numerado(d[4], numero));
        compararRegistros(registros(), esperado);
        // Looked up once, for the first row's guarantor, and closed again.
        EXPECT_EQ(job.bradescoRegistro7.parametros().value("CNPJ"), "98765432000110");
        EXPECT_FALSE(job.bradescoRegistro7.aberta());
    }
    // Five members run, each opening the query once.
    EXPECT_EQ(job.bradescoRegistro7.aberturas(), 5);
}

TEST_F(Bradesco, BocomBbmEspeciesProprias) {
    // mid(147, 2) is zero-based, so it reads positions 148–149 of the first detail; only row 0's
    // species changes.
    for (const auto& [especie, codigo] : {std::pair{"RC", "05"}, {"DS", "12"}, {"DM", "01"}, {"XX", "99"}}) {
        job.dados.definir(0, "ESPECIE_BOLETO", especie);
        executar("bocombbm");
        EXPECT_EQ(registros().value(1).mid(147, 2), codigo) << especie;
    }
}

TEST_F(Bradesco, NotaFiscalEmRegistroProprio) {
    // sifra_bradesco's type-4 invoice record has the key at 2–45. It is numbered 000003 because it
    // follows row 1's detail.
    const QString nota4 = registro(400, {
                                            {1, 1, "4"},
                                            {2, 45, kChave},
                                            {46, 47, "01"},
                                            {48, 49, "01"},
                                            {50, 394, brancos(345)},
                                            {395, 400, "000003"},
                                        });
    // ouribank's type-2 invoice record carries the key at 82–125.
    const QString nota2 = registro(400, {
                                            {1, 1, "2"},
                                            {2, 81, brancos(80)},
                                            {82, 125, kChave},
                                            {126, 394, brancos(269)},
                                            {395, 400, "000003"},
                                        });
    // For row 1, the first 10 characters of NOTA_SAIDA "123456789012" go to 95–104, and
    // NOSSO_NUMERO_BRADESCO plus a trailing blank fills 71–82.
    const std::vector<Trecho> notaSaida = {{95, 104, "1234567890"}, {71, 82, "0900000001P "}};
    const struct {
        const char* membro;
        Diferencas d;
        QString nota;
    } casos[] = {
        {"sifra_bradesco",
         {{},
          juntar({notaSaida, {{275, 314, esq("RUA D AVILA, 100 - BELA VI SaO PAULO SP", 40)}}}),
          {},
          {{71, 82, zerados(12)}, {95, 104, brancos(10)}}},
         nota4},
        {"ouribank",
         {{{77, 94, esq("712Banco Ouribank", 18)}},
          juntar({notaSaida,
                  {{275, 312, "RUA D AVILA, 100 - BELA VISTA - SALA 1"},
                   {313, 324, esq("SaO PAULO", 12)},
                   {325, 326, "SP"},
                   {335, 394, esq("98765432000110 AVALISTA ENIO", 60)}}}),
          {},
          {{71, 82, zerados(12)}, {95, 104, brancos(10)}, {335, 394, brancos(60)}}},
         nota2},
    };
    for (const auto& c : casos) {
        executar(c.membro);
        SCOPED_TRACE(c.membro);
        const QStringList d = comDiferencas(c.d);
        // Only row 1 has an invoice and a 400-character detail; row 3's key goes into its 444 detail.
        compararRegistros(registros(), {d[0], numerado(d[1], 2), c.nota, numerado(d[2], 4),
                                        numerado(d[3].left(400), 5) + kChave, numerado(d[4], 6)});
    }
}

TEST_F(Bradesco, TrabalhoVazio) {
    job.dados.limpar();
    // With no rows, only the header and the trailer come out.
    executar("bradesco");
    // Header fields of the dataset come out empty and padded; the trailer has no TOTAL_LINHAS.
    const QString vazio =
        com(cabecalho(),
            {{27, 46, zerados(20)}, {47, 76, brancos(30)}, {95, 100, zerados(6)}, {111, 117, zerados(7)}});
    compararRegistros(registros(), {vazio, trailer("000000")});
    // athena counts its own records, so its trailer is 000002 even with no rows.
    executar("athena");
    compararRegistros(registros(), {com(vazio, {{77, 94, esq("000ATHENABANCO", 18)}}), trailer("000002")});
}

// For each case, exactly one error message must be shown with that member's wording, and the file
// must exist but stay empty.
TEST_F(Bradesco, RecusasDeCadaMembro) {
    const struct {
        const char* membro;
        int item;
        const char* mensagem;
    } casos[] = {
        {"bradesco", 0, "Layout \"CNAB240\" não disponível para o Banco Bradesco."},
        {"bradesco", 3, "Layout não disponível para o Banco Bradesco."},
        {"bradesco_factoring", 2, "Layout não disponível para o Banco Bradesco."},
        {"sulinvest", 2, "Layout não disponível para o Banco Bradesco."},
        {"vale_cred", 0, "Layout \"CNAB240\" não disponível para a factoring Vale Cred."},
        {"vale_cred", 2, "Layout não disponível para a Factoring Vale Cred."},
        {"athena", -1, "Layout não disponível para o Banco Athena."},
        {"ouribank", 0, "Layout \"CNAB240\" não disponível para o Banco Ouribank."},
        {"ouribank", 3, "Layout não disponível para o Banco OuriBank."},
        {"finaxis", 0, "Layout \"CNAB240\" não disponível para o Banco Finaxis."},
        {"uy3", 3, "Layout não disponível para o Banco UY3."},
        {"qi_quata", 0, "Layout \"CNAB240\" não disponível para o Banco QI SCD."},
        {"bocombbm", 3, "Layout não disponível para o Banco Bocom BBM."},
        {"sifra_bradesco", 0, "Layout \"CNAB240\" não disponível para o Banco Bradesco."},
        {"bradesco_sacador_registro7", 3, "Layout não disponível para o Banco Bradesco."},
    };
    for (const auto& c : casos) {
        roteiro->exibidas.clear();
        // The item number sets job.layout; athena refuses even -1.
        job.layout = c.item;
        executar(c.membro);
        ASSERT_EQ(roteiro->exibidas.size(), 1) << c.membro;
        EXPECT_EQ(roteiro->exibidas[0].texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
        EXPECT_TRUE(QFile::exists(job.arquivo));
        EXPECT_TRUE(bytes().isEmpty()) << c.membro;
    }
    EXPECT_EQ(job.bradescoRegistro7.aberturas(), 0); // a refused job looks nothing up
}

TEST_F(Bradesco, ColunaAusenteDepoisDoCabecalho) {
    // The error comes only after the header has been written, as the final comparison shows.
    job.dados.removerColuna("CEP_CLIENTE");
    try {
        executar("bradesco");
        ADD_FAILURE() << "sem erro";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "qryRemessaCNAB400: Campo 'CEP_CLIENTE' não encontrado.");
    }
    // The failure reaches the caller as a thrown Erro, not as a displayed message.
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho()});
}

} // namespace
