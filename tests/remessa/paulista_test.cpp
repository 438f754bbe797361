// Banco Paulista: the expected records are put together here from the bank's position tables, with the
// values of the job and the title's bill messages worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// One dataset line shared by the tests. The record builders below give what it should become once
// the writer pads, cuts and maps each value. VALOR "12345" comes out as "0000000012345" at
// 127-139, NUMERO_TITULO "55" as "0000000055" at 111-120, and CARTEIRA_REMESSA "9x" as "9" at 108.
const Valores kLinha = [] {
    Valores v = {
        {"CODIGO_EMPRESA_BANCO", "12345678901234567"},
        {"TIPO_CNPJ_REMESSA", "E"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"NOME_BANCO", "Banco Paulista SA"},
        {"DATA_REMESSA", "150324"},
        {"SEU_NUMERO", "ab12345678cd123456789012x"},
        {"NOSSO_NUMERO_BRADESCO", "1234567890123"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "12345"},
        {"CARTEIRA_REMESSA", "9x"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "55"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "12345"},
        {"ACEITE_COBRANCA", "sim"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "6"},
        {"INSTRUCAO_2", ""},
        {"SEQUENCIAL_TITULO_RECEBER", "5001"},
    };
    // The customer fields come from kSacado, and the discount date and value are added on top.
    // They show up twice in the detail, at 89-107 and again at 174-192, with "500" zero-filled to
    // 13 digits.
    v << kSacado;
    return mais(v, {{"DATA_DESCONTO", "100424"}, {"VALOR_DESCONTO", "500"}});
}();

// The name at 47-76 is a parameter because it changes with TIPO_CNPJ_REMESSA: "E" gives the
// company's name in capitals, and "B" the bank's. Of the 17-character CODIGO_EMPRESA_BANCO, only
// the first 14 characters reach 27-40.
QString cabecalho(const QString& nome) {
    return registro(400, {
                             {1, 26, "01REMESSA01COBRANCA       "},
                             {27, 40, "12345678901234"},
                             {41, 46, brancos(6)},
                             {47, 76, esq(nome, 30)},
                             {77, 79, "611"},
                             {80, 94, "Banco Paulista "},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         });
}

// Only the record number at 395-400 varies, since it follows the file's running count. Codes are
// widened with zeros, as INSTRUCAO_1 "6" to "06" and the empty INSTRUCAO_2 to "00".
// ACEITE_COBRANCA "sim" becomes "A" at 150.
QString detalhe(const QString& numero) {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 17, brancos(16)},
                             {18, 31, "12345678901234"},
                             {32, 37, brancos(6)},
                             {38, 58, "12345678123456789012X"},
                             {59, 70, "123456789012"},
                             {71, 80, "0000012345"},
                             {81, 88, brancos(8)},
                             {89, 94, "100424"},
                             {95, 107, "0000000000500"},
                             {108, 108, "9"},
                             {109, 110, "01"},
                             {111, 120, "0000000055"},
                             {121, 126, "300424"},
                             {127, 139, "0000000012345"},
                             {140, 146, zerados(7)},
                             {147, 147, " "},
                             {148, 149, "01"},
                             {150, 150, "A"},
                             {151, 156, "010324"},
                             {157, 158, "06"},
                             {159, 160, "00"},
                             {161, 173, "0000000000041"},
                             {174, 179, "100424"},
                             {180, 192, "0000000000500"},
                             {193, 205, zerados(13)},
                             {206, 218, zerados(13)},
                             {219, 220, "01"},
                             {221, 234, "00012345678909"},
                             {235, 274, esq("CLIENTE UM", 40)},
                             {275, 314, esq("RUA A, 10", 40)},
                             {315, 326, brancos(12)},
                             {327, 334, "01310100"},
                             {335, 349, esq("SAO PAULO", 15)},
                             {350, 351, "SP"},
                             {352, 391, esq("AVALISTA SA", 40)},
                             {392, 393, brancos(2)},
                             {394, 394, "0"},
                             {395, 400, numero},
                         });
}

// Record "2" has five 69-character slots, and each slot is followed by a "3" whether or not it
// holds text.
QString mensagem(const QStringList& linhas, const QString& numero) {
    // QStringList::value gives an empty string past the end, so a list shorter than five leaves
    // the remaining slots blank.
    const auto linha = [&](int i) { return esq(linhas.value(i), 69); };
    return registro(400, {
                             {1, 2, "21"},
                             {3, 17, brancos(15)},
                             {18, 31, "12345678901234"},
                             {32, 37, brancos(6)},
                             {38, 106, linha(0)},
                             {107, 107, "3"},
                             {108, 176, linha(1)},
                             {177, 177, "3"},
                             {178, 246, linha(2)},
                             {247, 247, "3"},
                             {248, 316, linha(3)},
                             {317, 317, "3"},
                             {318, 386, linha(4)},
                             {387, 387, "3"},
                             {388, 394, brancos(7)},
                             {395, 400, numero},
                         });
}

// The message query of one title fails as the database would.
class ServicosComFalha : public ServicosFalsos {
public:
    // Only title 5002 throws; every other title gets the base fake's answer, so one run mixes a
    // good query and a failed one.
    std::optional<QString> mensagemBoleto(qint64 titulo) override {
        if (titulo == 5002) throw Erro(QStringLiteral("ORA-00942: a tabela ou view não existe"));
        return ServicosFalsos::mensagemBoleto(titulo);
    }
};

class Paulista : public TesteRemessa {};

// Two pieces fill two slots; the record shows three empty lines after them. A title without a message row
// writes no record "2", and the next record takes the next number.
TEST_F(Paulista, MensagemEmPedacos) {
    // The '*' separates the pieces, so this message gives "Pague em dia" and "Nao aceitar cheque".
    servicos->mensagens[5001] = QStringLiteral("Pague em dia*Nao aceitar cheque");
    job.dados.adicionarLinha(kLinha);
    // 5003 has no entry in mensagens, so no record "2" follows its detail. The numbers still run
    // 000002 to 000005 without a gap.
    job.dados.adicionarLinha(mais(kLinha, {{"SEQUENCIAL_TITULO_RECEBER", "5003"}}));
    executar("paulista");
    EXPECT_TRUE(mensagens().isEmpty());
    compararRegistros(registros(), {cabecalho("EMPRESA TESTE LTDA"), detalhe("000002"),
                                    mensagem({"Pague em dia", "Nao aceitar cheque"}, "000003"),
                                    detalhe("000004"), trailer9("000005")});
    // Both titles are queried, in line order, even the one that ends up without a message.
    EXPECT_EQ(servicos->chamadas, (QStringList{"mensagem 5001", "mensagem 5003"}));
}

// Seven pieces over two lines (and a doubled separator): the first five are written.
TEST_F(Paulista, SetePedacosEscreveCinco) {
    // The doubled '*' yields no empty piece, and the line break separates too, making seven
    // pieces. The record holds five, so "seis" and "sete" are dropped.
    servicos->mensagens[5001] = QStringLiteral("um**dois*tres*quatro\r\ncinco*seis*sete");
    compararRegistros(umaLinha("paulista", kLinha),
                      {cabecalho("EMPRESA TESTE LTDA"), detalhe("000002"),
                       mensagem({"um", "dois", "tres", "quatro", "cinco"}, "000003"), trailer9("000004")});
}

// A title key not above 0 is not looked up; a remittance in the bank's name carries the bank's name.
TEST_F(Paulista, SemTituloNaoConsulta) {
    // With the key "0" the title is not looked up and no record "2" is written, so the trailer
    // takes 000003. "B" puts the bank's name in the header, and IMPRIME_SACADOR_AVALISTA "0"
    // blanks the guarantor at 352-391.
    compararRegistros(umaLinha("paulista", mais(kLinha, {{"SEQUENCIAL_TITULO_RECEBER", "0"},
                                                         {"TIPO_CNPJ_REMESSA", "B"},
                                                         {"IMPRIME_SACADOR_AVALISTA", "0"}})),
                      {cabecalho("BANCO PAULISTA SA"), com(detalhe("000002"), {{352, 391, brancos(40)}}),
                       trailer9("000003")});
    EXPECT_TRUE(servicos->chamadas.isEmpty());
}

// A failed query writes no message for its title, the file goes on, and the user is told which titles
// went without their message.
TEST_F(Paulista, FalhaDaConsultaAvisa) {
    auto falhos = std::make_shared<ServicosComFalha>();
    falhos->mensagens[5001] = QStringLiteral("Pague em dia");
    // The failing services replace the fixture's ones before the run, so the writer queries them.
    remessa::instalarServicosRemessa(falhos);
    job.dados.adicionarLinha(kLinha);
    // The second title gets its own NUMERO_TITULO so that the alert can be checked for that
    // number. Its detail shows 56 at 111-120.
    job.dados.adicionarLinha(mais(kLinha, {{"SEQUENCIAL_TITULO_RECEBER", "5002"}, {"NUMERO_TITULO", "56"}}));
    executar("paulista");
    // The failed title keeps its detail but gets no record "2", and numbering goes on: 000004 for
    // its detail and 000005 for the trailer.
    compararRegistros(registros(), {cabecalho("EMPRESA TESTE LTDA"), detalhe("000002"),
                                    mensagem({"Pague em dia"}, "000003"),
                                    com(detalhe("000004"), {{111, 120, "0000000056"}}), trailer9("000005")});
    // Exactly one alert is shown for the run. It names the title by NUMERO_TITULO (56), not by its
    // key 5002, and it carries the database's error text.
    ASSERT_EQ(roteiro->exibidas.size(), 1);
    EXPECT_EQ(roteiro->exibidas[0].tipo, alerta);
    EXPECT_TRUE(roteiro->exibidas[0].texto.contains(u"títulos: 56."))
        << roteiro->exibidas[0].texto.toStdString();
    EXPECT_TRUE(roteiro->exibidas[0].texto.contains(u"ORA-00942"));
}

// This writer checks the layout item of the job and refuses the run.
TEST_F(Paulista, RecusaOutrosLayouts) {
    job.dados.adicionarLinha(kLinha);
    verificarRecusaDeLayout("paulista", "o Banco Paulista");
}

} // namespace
