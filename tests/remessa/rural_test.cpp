// Banco Rural: the expected records are put together here from the bank's position tables, with the
// values of the job worked out by hand. The detail's five blanks at 143–147 are the collecting agency of
// the bank's layout, which the position table leaves at one character.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// The job's row for one title. The client's name, address, CEP, city, state and CPF seen at
// 221–352 of the detail come from kSacado, joined here, since none of those keys is set in v.
const Valores kLinha = [] {
    Valores v = {
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234567890123456"},
        {"DIAS_PROTESTO", "5"},
        {"MOEDA", "9"},
        {"SEU_NUMERO", "abc0000000001000000000000012"},
        {"NOSSO_NUMERO", " 1234567890 "},
        {"CODIGO_EMPRESA_BANCO", "4466911"},
        {"CARTEIRA_IMPRESSAO", "3x"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-123/01ab"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "12345"},
        {"IMPRIME_BOLETO", "1"},
        {"ACEITE_COBRANCA", "S"},
        {"DATA_EMISSAO", "010324"},
        {"SEQUENCIAL_LINHA", "2"},
        {"TOTAL_LINHAS", "3"},
    };
    return v << kSacado;
}();

// The 16-character IDENTIFICACAO_EMPRESA_COBRANCA keeps its first 14 characters at 27–40. The
// company name is the RAZAO_SOCIAL set in SetUp, in capitals and padded to 30. The 453 at 77–79
// comes from the bank dataset's current row.
QString cabecalho() {
    return registro(400, {
                             {1, 26, "09REMESSA01COBRANCA       "},
                             {27, 40, "12345678901234"},
                             {41, 46, brancos(6)},
                             {47, 76, esq("EMPRESA RURAL LTDA", 30)},
                             {77, 79, "453"},
                             {80, 94, esq("RURAL", 15)},
                             {95, 109, brancos(15)},
                             {110, 115, "CD0V01"},
                             {116, 394, brancos(279)},
                             {395, 400, "000001"},
                         });
}

// Worked values of kLinha. NOSSO_NUMERO " 1234567890 " is trimmed and keeps its last eight digits,
// 34567890. SEU_NUMERO is uppercased and cut to its first 25 characters. CODIGO_EMPRESA_BANCO
// 4466911 is zero-padded to ten, and "nf-123/01ab" becomes NF-123/01A. VALOR 12345 fills 13
// digits, and CARTEIRA_IMPRESSAO "3x" leaves its first character at 108. ACEITE_COBRANCA S gives A
// at 150, and SEQUENCIAL_LINHA 2 becomes 000002.
QString detalhe() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 17, brancos(16)},
                             {18, 31, "12345678901234"},
                             {32, 33, "05"},
                             {34, 35, "09"},
                             {36, 36, "2"},
                             {37, 37, " "},
                             {38, 62, "ABC0000000001000000000000"},
                             {63, 70, "34567890"},
                             {71, 80, "0004466911"},
                             {81, 82, brancos(2)},
                             {83, 84, "02"},
                             {85, 98, zerados(14)},
                             {99, 107, brancos(9)},
                             {108, 108, "3"},
                             {109, 110, "01"},
                             {111, 120, "NF-123/01A"},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 142, "453"},
                             {143, 147, brancos(5)},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 160, "0000"},
                             {161, 173, "0000000000041"},
                             {174, 179, "000000"},
                             {180, 192, zerados(13)},
                             {193, 205, zerados(13)},
                             {206, 218, zerados(13)},
                             {219, 220, "1 "},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("CLIENTE UM", 40)},
                             {275, 314, esq("RUA A, 10", 40)},
                             {315, 326, brancos(12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 352, "1"},
                             {353, 394, brancos(42)},
                             {395, 400, "000002"},
                         });
}

// Fills the company and bank datasets that the rural writer reads besides the rows of titles.
class Rural : public TesteRemessa {
protected:
    void SetUp() override {
        TesteRemessa::SetUp();
        job.parametrosEmpresa.adicionarLinha({{"RAZAO_SOCIAL", "Empresa Rural Ltda"}});
        // The bank's dataset is read where the host left it: on its second row.
        job.banco.adicionarLinha({{"CODIGO_BANCO", "1"}});
        job.banco.adicionarLinha({{"CODIGO_BANCO", "453"}});
        // first() then next() leaves the cursor on the 453 row. The row with code 1 comes first,
        // so a writer that read the first row instead of the current one would not produce 453 and
        // the comparison would fail.
        job.banco.first();
        job.banco.next();
    }
};

TEST_F(Rural, Referencia) {
    // One title gives three records. The trailer's sequence 000003 matches TOTAL_LINHAS 3.
    compararRegistros(umaLinha("rural", kLinha), {cabecalho(), detalhe(), trailer9("000003")});
}

// A number of six characters gets two zeros; a bill the bank prints "21"; an acceptance other than
// exactly "S" is "B".
TEST_F(Rural, NumeroCurtoBoletoDoBancoEAceite) {
    // Traced: "123456" is shorter than eight and is left-padded to 00123456. IMPRIME_BOLETO 0
    // turns 148–149 from 01 to 21. Lowercase "s" is not "S", so 150 gets B.
    compararRegistros(umaLinha("rural", mais(kLinha, {{"NOSSO_NUMERO", "123456"},
                                                      {"IMPRIME_BOLETO", "0"},
                                                      {"ACEITE_COBRANCA", "s"}})),
                      {cabecalho(), com(detalhe(), {{63, 70, "00123456"}, {148, 149, "21"}, {150, 150, "B"}}),
                       trailer9("000003")});
}

TEST_F(Rural, RecusaOutrosLayouts) {
    // The row is added here because this fixture's SetUp puts nothing in job.dados.
    job.dados.adicionarLinha(kLinha);
    // The bank name given is the one the refusal is expected to name.
    verificarRecusaDeLayout("rural", "o Banco Rural");
}

} // namespace
