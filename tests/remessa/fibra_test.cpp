// Banco Fibra: the expected records are put together here from the bank's position tables, with the
// values of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A title of wallet "6" with a guarantor shown, a fine and an invoice.
const Valores kLinha1 = [] {
    // TOTAL_LINHAS "000004" and SEQUENCIAL_LINHA are the dataset's own numbers. The fibra and v3
    // expectations match them, while v4 and v5 expect their own count.
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567890"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"TIPO_INSCRICAO_SACADOR2", "04"},
        {"INSCRICAO_EMPRESA_SACADOR", "98765432000110"},
        {"SEU_NUMERO", "0000000100000000000005001"},
        {"NOSSO_NUMERO", "123456789012"},
        {"CARTEIRA_IMPRESSAO", "6"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-123/01ab"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "0000000012345"},
        {"CODIGO_BANCO", "224"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "123"},
        {"INSTRUCAO_2", QString()},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_4C", "0000000020000"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000004"},
    };
    // kSacado and kNota are appended after the row's own values. The gap 161–394 of detalhe1 comes
    // from trechosSacado(true), and v4 and v5 emit nota4Longa from this invoice data.
    v << kSacado << kNota;
    return v;
}();

// A title of another bank in wallet "1": no guarantor, no fine, no invoice, acceptance "N".
const Valores kLinha2 = mais(kLinha1, {{"NOSSO_NUMERO", "987"},
                                       {"CARTEIRA_IMPRESSAO", "1"},
                                       {"CODIGO_BANCO", "237"},
                                       {"ACEITE_COBRANCA", "N"},
                                       {"IMPRIME_SACADOR_AVALISTA", "0"},
                                       {"PORCENTAGEM_MULTA", "0"},
                                       {"PORCENTAGEM_MULTA_4C", "0000000000000"},
                                       {"NOTA_SAIDA", QString()},
                                       {"SEQUENCIAL_LINHA", "000003"}});

// Header expected unchanged from fibra, v3 and v4. IDENTIFICACAO_EMPRESA_COBRANCA "1234567890" is
// zero-filled to twelve at 27–38. 77–94 is bank code "224" plus "BANCO FIBRA S/A": 3 + 15 = 18
// positions. v5 widens the identification to 20 positions at 27–46.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 2, "1"},
                             {3, 9, "REMESSA"},
                             {10, 11, "01"},
                             {12, 26, esq("COBRANCA", 15)},
                             {27, 38, "001234567890"},
                             {39, 46, brancos(8)},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 94, esq("224BANCO FIBRA S/A", 18)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// The reference's detail of the first row.
QString detalhe1() {
    // "nf-123/01ab" has 11 characters, so 111–120 keeps the first ten, upper-cased, as
    // "NF-123/01A". ACEITE_COBRANCA "S" gives "A" at 150, and "N" gives "N".
    // TIPO_INSCRICAO_EMPRESA "2" becomes "02". The bank at 140–142 is "224" even in the second
    // row, whose CODIGO_BANCO is "237"; only v3 onward expects the title's bank.
    return registro(400, juntarTrechos({{{1, 1, "1"},
                                         {2, 3, "02"},
                                         {4, 17, "12345678000190"},
                                         {18, 29, "001234567890"},
                                         {30, 37, brancos(8)},
                                         {38, 62, "0000000100000000000005001"},
                                         {63, 74, "123456789012"},
                                         {75, 83, zerados(9)},
                                         {84, 107, brancos(24)},
                                         {108, 108, "6"},
                                         {109, 110, "01"},
                                         {111, 120, "NF-123/01A"},
                                         {121, 126, "300424"},
                                         {127, 139, "0000000012345"},
                                         {140, 142, "224"},
                                         {143, 147, "00000"},
                                         {148, 149, "DM"},
                                         {150, 150, "A"},
                                         {151, 156, "010324"},
                                         {157, 158, "12"},
                                         {159, 160, "00"}},
                                        trechosSacado(true),
                                        {{395, 400, "000002"}}}));
}

// NOSSO_NUMERO "987" is zero-filled to twelve, and the wallet is "1". 352–381 is blank because
// IMPRIME_SACADOR_AVALISTA is "0". The sequence 000003 matches the row's SEQUENCIAL_LINHA.
QString detalhe2() {
    return com(detalhe1(), {
                               {63, 74, "000000000987"},
                               {108, 108, "1"},
                               {150, 150, "N"},
                               {352, 381, brancos(30)},
                               {395, 400, "000003"},
                           });
}

// The later versions' 63–107 of each row.
QString bloco(const QString& numero, const QString& segundo, bool multa) {
    // The pieces total 45 characters, exactly 63–107: numero 11, segundo 13, 3 blanks, fine flag
    // "2" or "0", the 13-digit PORCENTAGEM_MULTA_4C or zeros, "01" or "00", then 2 blanks.
    // Arguments of any other length shift every later position of the expected record.
    return numero + segundo + brancos(3) + (multa ? "2" : "0") + (multa ? "0000000020000" : zerados(13)) +
           (multa ? "01" : "00") + brancos(2);
}

class Fibra : public TesteRemessa {
protected:
    // Both rows come from here: kLinha1 sits at index 0, which V5 edits with definir before
    // running.
    void SetUp() override {
        TesteRemessa::SetUp();
        job.dados.adicionarLinha(kLinha1);
        job.dados.adicionarLinha(kLinha2);
    }
};

TEST_F(Fibra, Referencia) {
    executar("fibra");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho(), detalhe1(), detalhe2(), trailer9("000004")});
}

TEST_F(Fibra, V3ComONumeroEmTrezePosicoesEOBancoDoTitulo) {
    // v3 writes the twelve-digit NOSSO_NUMERO in the thirteen positions 71–83, so "123456789012"
    // gains one leading zero and "987" gains ten. 63–70 become eight zeros.
    executar("fibra_v3");
    compararRegistros(
        registros(),
        {
            cabecalho(),
            com(detalhe1(), {{63, 70, zerados(8)}, {71, 83, "0123456789012"}}),
            com(detalhe2(), {{63, 70, zerados(8)}, {71, 83, "0000000000987"}, {140, 142, "237"}}),
            trailer9("000004"),
        });
}

// Header 1, detail 2, its invoice 3, the second detail 4 and the trailer 5, whatever the dataset's own
// numbers say. Wallet "6" carries the number at 63–73 (its first 11 characters: the field has 11
// positions); wallet "1" eleven zeros there.
TEST_F(Fibra, V4NumeraPeloContadorComANotaEAMulta) {
    // Wallet "6" keeps "12345678901", the first 11 characters of "123456789012", and repeats the
    // full number zero-filled to 13 after it. The fine pieces follow kLinha1's "2" and
    // "0000000020000"; kLinha2 gets zeros.
    executar("fibra_v4");
    compararRegistros(registros(),
                      {
                          cabecalho(),
                          com(detalhe1(), {{63, 107, bloco("12345678901", "0123456789012", true)}}),
                          nota4Longa("000003"),
                          com(detalhe2(), {{63, 107, bloco(zerados(11), "0000000000987", false)},
                                           {140, 142, "237"},
                                           {395, 400, "000004"}}),
                          trailer9("000005"),
                      });
}

// A title of Fibra itself in wallet "D": its number at 63–73 and no second number.
TEST_F(Fibra, V5IdentificacaoDeVintePosicoesECarteiraD) {
    // Only row 0 moves to wallet "D". The second row stays in wallet "1", with eleven zeros and
    // its padded second number.
    job.dados.definir(0, "CARTEIRA_IMPRESSAO", "D");
    executar("fibra_v5");
    // v5 expects, in both details, the drawer's kind "04" from TIPO_INSCRICAO_SACADOR2 at 2–3 and
    // its number at 4–17. It also expects the company identification left-aligned in twenty
    // positions at 18–37.
    const std::vector<Trecho> empresa = {
        {2, 3, "04"}, {4, 17, "98765432000110"}, {18, 37, esq("1234567890", 20)}};
    QString d1 = com(detalhe1(), empresa), d2 = com(detalhe2(), empresa);
    compararRegistros(registros(),
                      {
                          com(cabecalho(), {{27, 46, esq("1234567890", 20)}}),
                          com(d1, {{63, 107, bloco("12345678901", zerados(13), true)}, {108, 108, "D"}}),
                          nota4Longa("000003"),
                          com(d2, {{63, 107, bloco(zerados(11), "0000000000987", false)},
                                   {140, 142, "237"},
                                   {395, 400, "000004"}}),
                          trailer9("000005"),
                      });
}

// Every writer of these families refuses the other layouts with its bank's wording and leaves the file
// empty.
TEST_F(Fibra, RecusaDeLayoutComONomeDoBanco) {
    const struct {
        const char* escritor;
        const char* banco;
    } casos[] = {
        {"fibra", "o Banco Fibra"},
        {"fibra_v5", "o Banco Fibra"},
        {"industrial_brasilv3", "o Banco Industrial do Brasil"},
        {"pine", "o Banco Pine S/A"},
        {"rendimento_v2", "o Banco Rendimento"},
        {"intercap", "o Banco INTERCAP"},
    };
    // Each writer runs twice, with job.layout 0 and then 2. Item 0 must name "CNAB240" in the
    // message, while item 2 gets the generic wording. exibidas is cleared first, since each pass
    // expects exactly one message.
    for (const auto& c : casos)
        for (int item : {0, 2}) {
            // The same assertions run twelve times (six writers, two items), so the trace labels a
            // failure with its writer and item.
            SCOPED_TRACE(std::string(c.escritor) + " item " + std::to_string(item));
            roteiro->exibidas.clear();
            job.layout = item;
            executar(c.escritor);
            const QString banco = QString::fromUtf8(c.banco);
            EXPECT_EQ(mensagens(),
                      QStringList{item == 0 ? "Layout \"CNAB240\" não disponível para " + banco + "."
                                            : "Layout não disponível para " + banco + "."});
            EXPECT_EQ(bytes(), QByteArray());
        }
}

} // namespace
