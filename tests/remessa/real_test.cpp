// Banco Real: the host's own dataset, a message record "8" after every detail written in the same line
// as the detail (QUEBRA), and no layout check. The expected records are put together from the bank's
// position tables.
#include "apoio_remessa.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// One row of the host's own dataset (arquivoReal). Its values arrive already padded, and the
// writer only places them. The parameters are what differs between the two titles: the sequence
// numbers of the detail and of its message record, the daily interest, and the first message.
Valores titulo(const QString& sequencial, const QString& sequencial2, const QString& mora,
               const QString& mensagem1) {
    return {
        {"AGENCIA", "1234"},
        {"CONTA", "56789"},
        {"NOME_EMPRESA", "EMPRESA TESTE LTDA"},
        {"CNPJ_EMPRESA", "12345678000190"},
        {"DATA_REMESSA", "150324"},
        {"DATA_EMISSAO", "010324"},
        {"DATA_VENCIMENTO", "300424"},
        {"DATA_DESCONTO", "000000"},
        {"SEQUENCIAL_TITULO_RECEBER", "S5001"},
        {"NUMERO_TITULO_BANCO", "  12345"},
        {"CARTEIRA", "1"},
        {"CODIGO_INSTRUCAO_COBRANCA", "01"},
        {"NUMERO_TITULO", "NF-123"},
        {"VALOR", "0000000012345"},
        {"DESCONTO", "0000000000000"},
        {"ABATIMENTO", "0000000000000"},
        {"VALOR_TOTAL", "0000000024690"},
        {"MORA_DIARIA", mora},
        {"TIPO_INSCRICAO", "01"},
        {"CNPJ", "12345678909000"},
        {"RAZAO_SOCIAL", "CLIENTE UM"},
        {"ENDERECO", "RUA A, 10"},
        {"BAIRRO", "CENTRO"},
        {"CEP", "01310100"},
        {"CIDADE", "SAO PAULO"},
        {"UF", "SP"},
        {"QUANTIDADE_TITULOS", "000002"},
        {"QUEBRA", "\r\n8"},
        {"MENSAGEM1", mensagem1},
        {"MENSAGEM2", "PROTESTO NO 03. DIA APOS VENCIMENTO"},
        {"SEQUENCIAL_LINHA", sequencial},
        {"SEQUENCIAL_LINHA2", sequencial2},
        {"TOTAL_LINHAS", "000006"},
    };
}

// Agency and account come from the dataset, each with a "0" before it, and the account "56789" is
// left-justified in 7 characters. Bank code 356, the name and "01600BPI" do not come from the row.
QString cabecalho() {
    return registro(400, {
                             {1, 1, "0"},
                             {2, 26, "1REMESSA01COBRANCA" + brancos(7)},
                             {27, 27, "0"},
                             {28, 31, "1234"},
                             {32, 32, "0"},
                             {33, 39, esq("56789", 7)},
                             {40, 46, brancos(7)},
                             {47, 76, esq("EMPRESA TESTE LTDA", 30)},
                             {77, 79, "356"},
                             {80, 94, esq("BANCO REAL", 15)},
                             {95, 100, "150324"},
                             {101, 108, "01600BPI"},
                             {109, 394, brancos(286)},
                             {395, 400, "000001"},
                         });
}

// Only the interest at 162-173 and the record number differ between the two titles. The company's
// CNPJ "12345678000190" is split over 4-11, 12-15 and 16-17. NUMERO_TITULO_BANCO keeps its leading
// spaces at 65-71.
QString detalhe(const QString& mora, const QString& sequencial) {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 11, "12345678"},
                             {12, 15, "0001"},
                             {16, 17, "90"},
                             {18, 18, "0"},
                             {19, 22, "1234"},
                             {23, 23, "0"},
                             {24, 30, esq("56789", 7)},
                             {31, 37, brancos(7)},
                             {38, 62, esq("S5001", 25)},
                             {63, 64, "00"},
                             {65, 71, "  12345"},
                             {72, 72, "1"},
                             {73, 74, "00"},
                             {75, 75, "0"},
                             {76, 88, zerados(13)},
                             {89, 95, brancos(7)},
                             {96, 104, zerados(9)},
                             {105, 107, brancos(3)},
                             {108, 108, "1"},
                             {109, 110, "01"},
                             {111, 120, esq("NF-123", 10)},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 142, "356"},
                             {143, 147, "00000"},
                             {148, 149, "07"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "00"},
                             {159, 160, brancos(2)},
                             {161, 161, "0"},
                             {162, 173, mora},
                             {174, 179, "000000"},
                             {180, 192, zerados(13)},
                             {193, 205, zerados(13)},
                             {206, 218, zerados(13)},
                             {219, 220, "01"},
                             {221, 234, "12345678909000"},
                             {235, 274, esq("CLIENTE UM", 40)},
                             {275, 314, esq("RUA A, 10", 40)},
                             {315, 326, esq("CENTRO", 12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 391, brancos(40)},
                             {392, 392, "0"},
                             {393, 394, "07"},
                             {395, 400, sequencial},
                         });
}

// Record "8" has five 69-character slots: MENSAGEM1, MENSAGEM2 and three blank ones. Each of the
// first two is followed by "3", and the blank ones by a space. A '*' in the text is written as it
// is, with no split into pieces.
QString mensagem(const QString& mensagem1, const QString& sequencial) {
    return registro(400, {
                             {1, 1, "8"},
                             {2, 2, "1"},
                             {3, 3, "0"},
                             {4, 7, "1234"},
                             {8, 8, "0"},
                             {9, 15, esq("56789", 7)},
                             {16, 25, esq("NF-123", 10)},
                             {26, 94, esq(mensagem1, 69)},
                             {95, 95, "3"},
                             {96, 164, esq("PROTESTO NO 03. DIA APOS VENCIMENTO", 69)},
                             {165, 165, "3"},
                             {166, 234, brancos(69)},
                             {235, 235, " "},
                             {236, 304, brancos(69)},
                             {305, 305, " "},
                             {306, 374, brancos(69)},
                             {375, 375, " "},
                             {376, 391, brancos(16)},
                             {392, 394, "000"},
                             {395, 400, sequencial},
                         });
}

// The totals come straight from the dataset: 000002 titles, and 24690 as the sum of two values of
// 12345. The 000006 lines are the header, two pairs of detail and message, and the trailer.
QString trailer() {
    return registro(400, {
                             {1, 1, "9"},
                             {2, 7, "000002"},
                             {8, 20, "0000000024690"},
                             {21, 394, brancos(374)},
                             {395, 400, "000006"},
                         });
}

class Real : public TesteRemessa {
protected:
    void SetUp() override {
        // The base SetUp runs first so that job exists before rows are added to it.
        TesteRemessa::SetUp();
        // Sequence numbers 2 and 3 go to the first title and 4 and 5 to the second, leaving 1 for
        // the header and 6 for the trailer.
        job.arquivoReal.adicionarLinha(
            titulo("000002", "000003", "000000000041", "JUROS POR UM DIA: *  R$ 0,41"));
        // A title without interest: the first message is one space.
        job.arquivoReal.adicionarLinha(titulo("000004", "000005", "000000000000", " "));
    }
};

// Two physical lines per title although the writer ends one: the detail and the message record it
// carries after QUEBRA, numbered by the dataset.
TEST_F(Real, DetalheEMensagemEmLinhasFisicas) {
    // The writer ends four lines, but the "\r\n8" of QUEBRA in each detail line starts the message
    // record, so six records are read back.
    executar("real");
    EXPECT_TRUE(mensagens().isEmpty());
    // The one-space MENSAGEM1 of the second title leaves its first slot blank, just as an empty
    // string does, and the "3" after it is still written.
    compararRegistros(registros(), {
                                       cabecalho(),
                                       detalhe("000000000041", "000002"),
                                       mensagem("JUROS POR UM DIA: *  R$ 0,41", "000003"),
                                       detalhe("000000000000", "000004"),
                                       mensagem("", "000005"),
                                       trailer(),
                                   });
}

// No layout check: any item writes the file.
TEST_F(Real, QualquerItemDeLayout) {
    // Items 0, 2 and 7 are each accepted. Every pass must give the six records of the dataset and
    // no messages.
    for (int item : {0, 2, 7}) {
        job.layout = item;
        executar("real");
        EXPECT_TRUE(mensagens().isEmpty());
        // The item is streamed with the failure so that a wrong count points at the layout that
        // caused it.
        EXPECT_EQ(registros().size(), 6) << item;
    }
}

} // namespace
