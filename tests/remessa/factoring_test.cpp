// The factoring layout (Kobold, ZFAC, Trend Bank): the expected records are put together here from the
// position tables, with the values of the job worked out by hand.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// VALOR_ABERTO 12345 differs from VALOR 12000, so each writer shows which of the two it takes. The
// 12-digit telephone shows how each writer fits it into ten places.
const Valores kLinha1 = {
    {"CODIGO_EMPRESA_BANCO", "1234567"},
    {"NOME_EMPRESA", "Empresa Teste Ltda"},
    {"DATA_REMESSA", "150324"},
    {"SEU_NUMERO", "0000000100000000000005001"},
    {"NOSSO_NUMERO", "123456789"},
    {"PREFIXO_AGENCIA", "0057"},
    {"CONTA_CORRENTE", "1234"},
    {"CODIGO_CARTEIRA", "109"},
    {"CODIGO_INSTRUCAO_COBRANCA", "1"},
    {"NUMERO_TITULO", "nf-123"},
    {"DATA_VENCIMENTO", "300424"},
    {"VALOR_ABERTO", "0000000012345"},
    {"VALOR", "0000000012000"},
    {"ESPECIE_BOLETO", "DM"},
    {"DATA_EMISSAO", "010324"},
    {"VALOR_DESCONTO", "0000000000100"},
    {"DATA_DESCONTO", "100424"},
    {"VALOR_ABATIMENTO", "0000000000050"},
    {"NOTA_FISCAL", "123"},
    {"FONE_CLIENTE", "551155551234"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "Cliente Um"},
    {"ENDERECO_CLIENTE", "Rua A 10"},
    {"BAIRRO_CLIENTE", "Centro"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "Sao Paulo"},
    {"UF_CLIENTE", "sp"},
    {"SEQUENCIAL_LINHA", "000002"},
    {"TOTAL_LINHAS", "000004"},
};

// A title with no number at the bank yet and a short telephone.
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", "0"},
                                       {"SEU_NUMERO", "0000000100000000000005002"},
                                       {"FONE_CLIENTE", "5551234"},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// The check digit the host works out for agency 0057, account 01234, wallet 109 and number 123456789.
const QString kNumeroKobold = "005701234109123456789";

// The header is shared by the three writers. Kobold keeps the name's case, so the default is the
// name as given; ZFAC and Trend Bank pass it uppercased. CODIGO_EMPRESA_BANCO "1234567" is
// zero-filled to 8 at 33–40.
QString cabecalho(const QString& nome = esq("Empresa Teste Ltda", 30)) {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 20, "COBRANCA "},
                             {21, 32, brancos(12)},
                             {33, 40, "01234567"},
                             {41, 47, brancos(7)},
                             {48, 77, nome},
                             {78, 95, brancos(18)},
                             {96, 101, "150324"},
                             {102, 394, brancos(293)},
                             {395, 400, "000001"},
                         });
}

// Slot 63–72 takes numero as passed. VALOR_ABERTO (12345) goes at 127–139 rather than VALOR.
// NOTA_FISCAL "123" is zero-filled to 10 at 176–185, and the discount and rebate go as zeros. The
// title number keeps its case. The sequence takes five digits at 396–400, which pushes the UF to
// 394–395.
QString detalheKobold(const QString& numero, const QString& seuNumero, const QString& sequencia) {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 22, brancos(21)},
                             {23, 30, "01234567"},
                             {31, 62, esq(seuNumero, 32)},
                             {63, 72, numero},
                             {73, 76, "0000"},
                             {77, 108, brancos(32)},
                             {109, 110, "01"},
                             {111, 120, esq("nf-123", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 148, brancos(9)},
                             {149, 149, "D"},
                             {150, 150, "F"},
                             {151, 156, "010324"},
                             {157, 169, zerados(13)},
                             {170, 175, "100424"},
                             {176, 185, "0000000123"},
                             {186, 249, brancos(64)},
                             {250, 262, zerados(13)},
                             {263, 264, brancos(2)},
                             {265, 278, "00012345678909"},
                             {279, 318, esq("CLIENTE UM", 40)},
                             {319, 355, esq("RUA A 10", 37)},
                             {356, 370, esq("CENTRO", 15)},
                             {371, 378, "01310100"},
                             {379, 393, esq("SAO PAULO", 15)},
                             {394, 395, "SP"},
                             {396, 400, sequencia},
                         });
}

// total comes from the row's TOTAL_LINHAS, "000004" for header, two details and trailer.
QString trailer(const QString& total) {
    return registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, total}});
}

class Factoring : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
        // The key is agency 0057, account "1234" zero-filled to 01234, wallet 109 and number
        // 123456789. Registering "7" for it makes the look-up answer that check digit.
        servicos->digitos[kNumeroKobold] = "7";
    }
};

// The first title carries its number and the host's check digit; the second has no number, so no look-up
// is made and ten zeros go.
TEST_F(Factoring, KoboldComODigitoDoBanco) {
    executar("kobold");
    EXPECT_TRUE(mensagens().isEmpty());
    // Only the first row is looked up, once. The second row's NOSSO_NUMERO "0" skips the call.
    EXPECT_EQ(servicos->chamadas, QStringList{"kobold " + kNumeroKobold});
    // Number 123456789 with digit 7 gives "1234567897" at 63–72. SEQUENCIAL_LINHA 000002 and
    // 000003 are cut to five digits.
    compararRegistros(registros(), {
                                       cabecalho(),
                                       detalheKobold("1234567897", "0000000100000000000005001", "00002"),
                                       detalheKobold(zerados(10), "0000000100000000000005002", "00003"),
                                       trailer("000004"),
                                   });
}

// "." is no number: it goes as zeros, never as a dot in a numeric field.
TEST_F(Factoring, KoboldSemNumeroNoBancoEscreveZeros) {
    // Row 0 gets "." and row 1 already holds "0", so no call is expected at all.
    job.dados.definir(0, "NOSSO_NUMERO", ".");
    executar("kobold");
    EXPECT_TRUE(servicos->chamadas.isEmpty());
    // mid(62, 10) is 63–72 of the first detail.
    EXPECT_EQ(registros()[1].mid(62, 10), zerados(10));
}

// A failing look-up ends the writer after the records already written.
TEST_F(Factoring, KoboldFalhaDaConsultaDoDigito) {
    // With no digit registered the look-up fails, and the header stays the only record written.
    servicos->digitos.clear();
    EXPECT_THROW(executar("kobold"), Erro);
    compararRegistros(registros(), {cabecalho()});
}

// Five digits cannot number a detail above 99.999: the job is refused before anything is written rather
// than numbering two titles alike.
TEST_F(Factoring, NumeroDeDetalheAcimaDeCincoDigitosRecusaARemessa) {
    // Row 1's number 100000 does not fit the five digits at 396–400.
    job.dados.definir(1, "SEQUENCIAL_LINHA", "100000");
    for (const char* escritor : {"kobold", "zfac"}) {
        SCOPED_TRACE(escritor);
        // Cleared for each writer so that mensagens holds only this run's text.
        roteiro->exibidas.clear();
        executar(escritor);
        ASSERT_EQ(mensagens().size(), 1);
        EXPECT_TRUE(mensagens()[0].startsWith("Remessa não gerada: o layout para a Factoring "));
        EXPECT_TRUE(mensagens()[0].contains("até 99.999") && mensagens()[0].contains("número 100.000"));
        // Nothing is written at all, not even the header.
        EXPECT_EQ(bytes(), QByteArray());
    }
}

TEST_F(Factoring, Zfac) {
    executar("zfac");
    EXPECT_TRUE(servicos->chamadas.isEmpty());
    // ZFAC starts from the Kobold detail with no look-up and no bank number. It uppercases the
    // title number, takes VALOR 12000 instead of VALOR_ABERTO, and writes the discount 100 and the
    // rebate 50. The telephone replaces the invoice number at 176–185, and "551155551234" keeps
    // its last ten digits, "1155551234".
    auto detalhe = [](const QString& seu, const QString& fone, const QString& seq) {
        return com(detalheKobold(zerados(10), seu, seq), {
                                                             {63, 72, zerados(10)},
                                                             {73, 108, brancos(36)},
                                                             {111, 120, esq("NF-123", 10)},
                                                             {127, 139, "0000000012000"},
                                                             {149, 149, "D"},
                                                             {157, 169, "0000000000100"},
                                                             {176, 185, fone},
                                                             {250, 262, "0000000000050"},
                                                         });
    };
    compararRegistros(registros(),
                      {
                          cabecalho(esq("EMPRESA TESTE LTDA", 30)),
                          detalhe("0000000100000000000005001", "1155551234", "00002"),
                          // A short telephone is filled so that the record keeps its 400 characters.
                          detalhe("0000000100000000000005002", esq("5551234", 10), "00003"),
                          trailer("000004"),
                      });
}

// Trend Bank numbers its details itself from 2 and writes every field to its width.
TEST_F(Factoring, TrendBank) {
    // Three spaces count as no number. Row 1's SEQUENCIAL_LINHA becomes 000099, which the expected
    // sequence 00003 ignores.
    job.dados.definir(1, "NOSSO_NUMERO", "   ");
    job.dados.definir(1, "SEQUENCIAL_LINHA", "000099");
    executar("trend_bank");
    // Unlike ZFAC, Trend Bank writes zeros at 2–22 and 63–70 and puts NOSSO_NUMERO left-aligned in
    // 12 at 71–82. "DF" is one two-character slot, the UF "sp" stays as given, and the telephone
    // keeps its first ten digits, "5511555512".
    auto detalhe = [](const QString& seu, const QString& nosso, const QString& fone, const QString& seq) {
        return registro(400, {
                                 {1, 1, "1"},
                                 {2, 22, zerados(21)},
                                 {23, 30, "01234567"},
                                 {31, 62, esq(seu, 32)},
                                 {63, 70, zerados(8)},
                                 {71, 82, nosso},
                                 {83, 108, brancos(26)},
                                 {109, 110, "01"},
                                 {111, 120, esq("NF-123", 10)},
                                 {121, 126, "300424"},
                                 {127, 139, "0000000012000"},
                                 {140, 148, brancos(9)},
                                 {149, 150, "DF"},
                                 {151, 156, "010324"},
                                 {157, 169, "0000000000100"},
                                 {170, 175, "100424"},
                                 {176, 185, fone},
                                 {186, 249, brancos(64)},
                                 {250, 262, "0000000000050"},
                                 {263, 264, brancos(2)},
                                 {265, 278, "00012345678909"},
                                 {279, 318, esq("CLIENTE UM", 40)},
                                 {319, 355, esq("RUA A 10", 37)},
                                 {356, 370, esq("CENTRO", 15)},
                                 {371, 378, "01310100"},
                                 {379, 393, esq("SAO PAULO", 15)},
                                 {394, 395, "sp"},
                                 {396, 400, seq},
                             });
    };
    // The blank bank number becomes twelve zeros, and the seven-digit telephone is padded to 10.
    compararRegistros(registros(),
                      {
                          cabecalho(esq("EMPRESA TESTE LTDA", 30)),
                          detalhe("0000000100000000000005001", esq("123456789", 12), "5511555512", "00002"),
                          detalhe("0000000100000000000005002", zerados(12), esq("5551234", 10), "00003"),
                          trailer("000004"),
                      });
}

TEST_F(Factoring, RecusaDeLayoutComONomeDaFactoring) {
    const struct {
        const char* escritor;
        const char* nome;
    } casos[] = {
        {"kobold", "a Factoring Kobold"},
        {"zfac", "a Factoring ZFAC"},
        {"trend_bank", "o Banco TrendBank"},
    };
    // Each writer goes through the shared layout-refusal check with the name its message must
    // carry.
    for (const auto& c : casos) verificarRecusaDeLayout(c.escritor, c.nome);
}

} // namespace
