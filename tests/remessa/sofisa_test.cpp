// Banco Sofisa: the expected records are put together here from the bank's position tables, with the
// values of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A title shown with a guarantor and a fine, whose address carries punctuation and accents.
const Valores kLinha1 = [] {
    // The title number "nf-123/01ab" is expected uppercased and cut to ten positions, as
    // "NF-123/01A" at 111–120. INSTRUCAO_1 "123" keeps only "12" at 157–158. ACEITE_COBRANCA "S"
    // is written as "A" at 150.
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567890"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"DESC_BANCO", "Banco Sofisa SA"},
        {"DESC_BANCO_CORRESPONDENTE", "Banco Corresp"},
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"TIPO_INSCRICAO_SACADOR", "4"},
        {"TIPO_INSCRICAO_SACADOR4", "3"},
        {"TIPO_INSCRICAO_SAC_AVALISTA637", "2"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"CPF_CNPJ_AVALISTA", "98765432000110"},
        {"SEU_NUMERO", "0000000100000000000005001"},
        {"NOSSO_NUMERO_BCOCORRESPONDENTE", "12345678901x"},
        {"NOSSO_NUMERO", "9876543210123"},
        {"NUMERO_TITULO_BANCO", "5550001112223"},
        {"CARTEIRA_IMPRESSAO", "1"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-123/01ab"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "0000000012345"},
        {"CODIGO_BANCO", "637"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "123"},
        {"INSTRUCAO_2", QString()},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_4C", "0000000020000"},
        {"MOEDA", "9"},
        {"LAYOUT_REMESSA", "1"},
    };
    // kSacado, kEnderecoSacador and kNota are added to the title's own fields. The expected detail
    // then shows the address given here in place of the shared one.
    v << kSacado << kEnderecoSacador << kNota;
    return mais(v, {{"ENDERECO_CLIENTE", "Praça Sé, 10-A."}});
}();

// An Itaú title (its NOSSO_NUMERO holds the bank's code), no correspondent number, no guarantor, no fine.
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", " 341 "},
                                       {"NOSSO_NUMERO_BCOCORRESPONDENTE", QString()},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"PORCENTAGEM_MULTA", "0"},
                                       {"PORCENTAGEM_MULTA_4C", "0000000000000"}});

// Header used by every Sofisa test. The reference script writes "637SOFISA S/A" at 77–94, and the
// V3 and V4 tests replace that range with the name their script chose. The identification
// "1234567890" is left-justified here.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 46, esq("1234567890", 20)},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 94, esq("637SOFISA S/A", 18)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// Row 1 prints a guarantor and gets "04" at 2–3, followed by the company's CNPJ at 4–17. Positions
// 63–70 hold "12345678" and 71–83 hold NOSSO_NUMERO.
QString detalhe1() {
    std::vector<Trecho> sacado = trechosSacado(true);
    // Punctuation becomes spaces; the accented letters are cleaned as T(k) cleans them, then kept.
    sacado[9] = {275, 314, esq("PRAcA Se  10 A ", 40)};
    // The last common piece, position 394, holds "9", the row's MOEDA.
    sacado.back() = {394, 394, "9"};
    // The pieces are joined in position order: the title fields up to 160, then the sacado pieces,
    // then the sequence number at 395–400.
    return registro(400, juntarTrechos({{{1, 1, "1"},
                                         {2, 3, "04"},
                                         {4, 17, "12345678000190"},
                                         {18, 37, esq("1234567890", 20)},
                                         {38, 62, "0000000100000000000005001"},
                                         {63, 70, "12345678"},
                                         {71, 83, "9876543210123"},
                                         {84, 107, brancos(24)},
                                         {108, 108, "1"},
                                         {109, 110, "01"},
                                         {111, 120, "NF-123/01A"},
                                         {121, 126, "300424"},
                                         {127, 139, "0000000012345"},
                                         {140, 142, "637"},
                                         {143, 147, "00000"},
                                         {148, 149, "DM"},
                                         {150, 150, "A"},
                                         {151, 156, "010324"},
                                         {157, 158, "12"},
                                         {159, 160, "00"}},
                                        sacado,
                                        {{395, 400, "000002"}}}));
}

// Row 2 prints no guarantor: it gets "02" at 2–3 and blanks at 352–381. It has no correspondent
// number, so 63–70 are zeros. Its NOSSO_NUMERO " 341 " gives way to NUMERO_TITULO_BANCO at 71–83.
QString detalhe2() {
    return com(detalhe1(), {
                               {2, 3, "02"},
                               {63, 70, zerados(8)},
                               {71, 83, "5550001112223"},
                               {352, 381, brancos(30)},
                               {395, 400, "000003"},
                           });
}

// 63–107 of the later versions.
QString bloco(const QString& correspondente, const QString& numero, bool multa) {
    // The pieces total 45 characters, filling 63–107: 11 + 13 + 3 blanks + 16 + 2 blanks = 45.
    // With a fine, the 16 are "2", the 13-digit percentage 0000000020000, and "01". Without a
    // fine, they are sixteen zeros.
    return correspondente + numero + brancos(3) +
           (multa ? "2" + QString("0000000020000") + "01" : zerados(16)) + brancos(2);
}

// Type-5 guarantor record. The guarantor's type "02" goes at 122–123 and CPF_CNPJ_AVALISTA at
// 124–137. The caller passes the record's own sequence number because the record shifts the
// records after it.
QString avalista(const QString& numero) {
    return registro(400, {
                             {1, 1, "5"},
                             {2, 121, brancos(120)},
                             {122, 123, "02"},
                             {124, 137, "98765432000110"},
                             {138, 177, esq("AV PAULISTA  1000", 40)},
                             {178, 189, esq("BELA VISTA", 12)},
                             {190, 197, "01310100"},
                             {198, 212, esq("SAO PAULO", 15)},
                             {213, 214, "SP"},
                             {215, 394, brancos(180)},
                             {395, 400, numero},
                         });
}

// Fixture that loads both rows before each test and builds the later versions' details on top of
// the reference ones.
class Sofisa : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
    // The later versions' details, before the member's own changes.
    static QString posterior1() {
        // For row 1, the correspondent number "12345678901x" appears as its 11 digits
        // "12345678901", followed by NOSSO_NUMERO and the 2 % fine.
        return com(detalhe1(), {{63, 107, bloco("12345678901", "9876543210123", true)}});
    }
    // Row 2 has no correspondent number, so 63–73 are eleven zeros. Its fine of 0 gives the
    // sixteen zeros.
    static QString posterior2() {
        return com(detalhe2(), {{63, 107, bloco(zerados(11), "5550001112223", false)}});
    }
};

TEST_F(Sofisa, Referencia) {
    executar("sofisa");
    EXPECT_TRUE(mensagens().isEmpty());
    // The reference layout is header, two details and trailer 000004, with no message shown.
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), trailer9("000004")});
}

// LAYOUT_REMESSA 2 gives 444-character details ending with the access key, whichever of the two items
// the job asked for; header and trailer stay at 400.
TEST_F(Sofisa, Detalhe444PeloLayoutDaConta) {
    // Both rows get layout 2, so both details are expected at 444 characters.
    for (int linha : {0, 1}) job.dados.definir(linha, "LAYOUT_REMESSA", "2");
    for (int item : {1, 2}) {
        SCOPED_TRACE(item);
        job.layout = item;
        executar("sofisa");
        // kChaveNota follows the full 400-character detail, so the first 400 positions match the
        // reference detail unchanged.
        compararRegistros(
            registros(), {cabecalho(), detalhe1() + kChaveNota, detalhe2() + kChaveNota, trailer9("000004")});
    }
}

// Detail 2, guarantor 3, detail 4, trailer 5; the guarantor's registration at 4–17 of its title.
TEST_F(Sofisa, V2ComAvalista) {
    // Only row 1 prints a guarantor, so only one type-5 record appears. Row 2's
    // IMPRIME_SACADOR_AVALISTA "0" gives none.
    executar("sofisav2");
    compararRegistros(registros(), {
                                       cabecalho(),
                                       com(posterior1(), {{4, 17, "98765432000110"}}),
                                       avalista("000003"),
                                       com(posterior2(), {{395, 400, "000004"}}),
                                       trailer9("000005"),
                                   });
}

TEST_F(Sofisa, V2SacadorSemRegistro5) {
    executar("sofisav2_sacador");
    // The sacador variant writes no type-5 record, even though row 1 has a guarantor, so the file
    // keeps four records.
    compararRegistros(registros(), {cabecalho(), posterior1(), posterior2(), trailer9("000004")});
}

// The header names the correspondent, else the account's bank, else Sofisa.
TEST_F(Sofisa, V3BancoDoCabecalho) {
    const struct {
        const char* correspondente;
        const char* banco;
        const char* esperado;
    } casos[] = {
        {"Banco Corresp", "Banco Sofisa SA", "Banco Corresp"},
        {"", "Banco Sofisa SA", "Banco Sofisa SA"},
        {"", "", "637BANCO SOFISA SA"},
    };
    // Each case changes only the first row's two names. The third case expects "637BANCO SOFISA
    // SA" in uppercase, while the first two keep the case they were given.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        job.dados.definir(0, "DESC_BANCO_CORRESPONDENTE", c.correspondente);
        job.dados.definir(0, "DESC_BANCO", c.banco);
        executar("sofisav3_sacador");
        // esq pads the expected name to the 18 positions 77–94. Both details keep the later
        // versions' layout.
        compararRegistros(registros(), {com(cabecalho(), {{77, 94, esq(c.esperado, 18)}}), posterior1(),
                                        posterior2(), trailer9("000004")});
    }
}

TEST_F(Sofisa, V4TipoDeInscricaoProprio) {
    executar("sofisav4_sacador");
    // V4 names the header like V3 does. Both details carry "03" at 2–3, replacing "04" and "02",
    // and the rows hold "3" in TIPO_INSCRICAO_SACADOR4.
    compararRegistros(registros(), {com(cabecalho(), {{77, 94, esq("Banco Corresp", 18)}}),
                                    com(posterior1(), {{2, 3, "03"}}), com(posterior2(), {{2, 3, "03"}}),
                                    trailer9("000004")});
}

// Item 0 is refused by the CNAB240 name and item 3 with the general message. Each run must show
// only that message and write no bytes.
TEST_F(Sofisa, RecusaDeLayout) {
    for (const auto& [item, mensagem] :
         {std::pair{0, "Layout \"CNAB240\" não disponível para o Banco Sofisa."},
          std::pair{3, "Layout não disponível para o Banco Sofisa."}}) {
        SCOPED_TRACE(item);
        roteiro->exibidas.clear();
        job.layout = item;
        executar("sofisav4_sacador");
        // The messages carry accented letters, so the narrow literal is read as UTF-8 before it is
        // compared.
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(bytes(), QByteArray());
    }
}

} // namespace
