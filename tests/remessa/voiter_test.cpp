// Banco Voiter: the expected records are put together here from the bank's position tables, with the
// values of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// A single row. The identification "12345678901234567890" keeps its first 18 characters at 18–35
// and in the header. SEU_NUMERO "abc" stays lowercase at 38–62. NUMERO_TITULO "NF1234567890X"
// keeps its last ten characters, "234567890X". ESPECIE_BOLETO "DMX" is cut to "DM".
const Valores kLinha = [] {
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "12345678901234567890"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"SEU_NUMERO", "abc"},
        {"NOSSO_NUMERO", "1234567890"},
        {"CARTEIRA_IMPRESSAO", "1"},
        {"TIPO_CARTEIRA", "A"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "NF1234567890X"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "0000000012345"},
        {"ESPECIE_BOLETO", "DMX"},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "123"},
        {"INSTRUCAO_2", ""},
        {"SEQUENCIAL_LINHA", "2"},
        {"TOTAL_LINHAS", "3"},
    };
    v << kSacado;
    // VALOR_MORA_DIARIA "41.6" is expected rounded to 42, as 0000000000042 at 161–173. The padded
    // " 150 " is trimmed and written as 0000000000150 at 206–218.
    return mais(v, {{"VALOR_MORA_DIARIA", "41.6"}, {"VALOR_ABATIMENTO", " 150 "}});
}();

// Unlike the detail, the header keeps the company name's case: "Empresa Teste Ltda". The bank's
// code 653 and the name VOITER occupy 77–94.
QString cabecalho() {
    return registro(400, {
                             {1, 26, "01REMESSA01COBRANCA       "},
                             {27, 44, "123456789012345678"},
                             {45, 46, brancos(2)},
                             {47, 76, esq("Empresa Teste Ltda", 30)},
                             {77, 79, "653"},
                             {80, 94, esq("VOITER", 15)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// CARTEIRA_IMPRESSAO "1" is left-justified in 84–86 and TIPO_CARTEIRA "A" goes at 108. Instruction
// "123" becomes "12", and the empty second instruction is two blanks. The address keeps its comma,
// "RUA A, 10", in one 52-position field, 275–326.
QString detalhe() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 35, "123456789012345678"},
                             {36, 37, brancos(2)},
                             {38, 62, esq("abc", 25)},
                             {63, 70, "12345678"},
                             {71, 83, brancos(13)},
                             {84, 86, "1  "},
                             {87, 107, brancos(21)},
                             {108, 108, "A"},
                             {109, 110, "01"},
                             {111, 120, "234567890X"},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 147, brancos(8)},
                             {148, 149, "DM"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "12"},
                             {159, 160, "  "},
                             {161, 173, "0000000000042"},
                             {174, 179, "000000"},
                             {180, 192, zerados(13)},
                             {193, 205, brancos(13)},
                             {206, 218, "0000000000150"},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("CLIENTE UM", 40)},
                             {275, 326, esq("RUA A, 10", 52)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 391, esq("AVALISTA SA", 40)},
                             {392, 393, "5 "},
                             {394, 394, " "},
                             {395, 400, "000002"},
                         });
}

// Fixture with no rows of its own: each test passes or adds the row it needs.
class Voiter : public TesteRemessa {};

TEST_F(Voiter, Referencia) {
    // The trailer's 000003 matches TOTAL_LINHAS "3", and the detail's 000002 matches
    // SEQUENCIAL_LINHA "2".
    compararRegistros(umaLinha("voiter", kLinha), {cabecalho(), detalhe(), trailer9("000003")});
}

// A title number of seven characters is written whole; a bill without the guarantor leaves 352–391 blank.
TEST_F(Voiter, NumeroCurtoSemAvalista) {
    // A number shorter than ten is left-justified and blank-filled. The 13-character number in
    // kLinha instead keeps its last ten.
    compararRegistros(
        umaLinha("voiter", mais(kLinha, {{"NUMERO_TITULO", "ABC1234"}, {"IMPRIME_SACADOR_AVALISTA", "0"}})),
        {cabecalho(), com(detalhe(), {{111, 120, "ABC1234   "}, {352, 391, brancos(40)}}),
         trailer9("000003")});
}

// Item 2 is refused by its name, item 3 with the general message; each leaves an empty file.
TEST_F(Voiter, RecusaOsOutrosLayouts) {
    // This test runs the script through executar, so the row goes into the job's data here.
    job.dados.adicionarLinha(kLinha);
    for (const auto& [item, texto] :
         {std::pair{0, QStringLiteral("Layout \"CNAB240\" não disponível para o Banco Voiter.")},
          std::pair{2, QStringLiteral("Layout \"CNAB444\" não disponível para o Banco Voiter.")},
          std::pair{3, QStringLiteral("Layout não disponível para o Banco Voiter.")}}) {
        // Clearing what was shown before each run keeps one item's message out of the next
        // comparison.
        roteiro->exibidas.clear();
        job.layout = item;
        executar("voiter");
        // Streaming the item into each expectation names the failing item in the report.
        EXPECT_EQ(mensagens(), QStringList{texto}) << item;
        EXPECT_EQ(bytes(), QByteArray()) << item;
    }
}

} // namespace
