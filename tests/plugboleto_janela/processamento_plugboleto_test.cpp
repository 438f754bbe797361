// What one line a boleto-service consult staged does when processed, case by case, on both engines: the
// amounts worked out again from the title's open value and discount, the company's hold and discount
// rules on them, the line's settling flag, the occurrence taken as the internal instruction as it is, the
// fee going into the instruction's complement, an instruction the title already has, a settled title, a
// title the consult did not find, and the return's PlugBoleto situation.
#include "processamento/apoio_processamento.h"

#include "processamento/plugboleto.h"
#include "session/utilitarios.h"

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

// An instruction of the host with no bank occurrence mapped to it: only a line that carries the internal
// code itself can record it.
constexpr int kInstrucaoSoInterna = 60;

// Expected amounts of the receipt row the line leaves, in the order of its VALOR_BRUTO,
// VALOR_LIQUIDO, DESCONTO1 and ACRESCIMO1 columns; in every case below bruto equals liquido plus
// desconto minus acrescimo, e.g. {100, 110, 0, 10}: 110 + 0 - 10 = 100.
struct Recebimento {
    double bruto, liquido, desconto, acrescimo;
};

// One staged line, the title behind it and what processing must leave. Fields left at their
// defaults describe a 100 title paid in full by a settling line.
struct Caso {
    const char* nome;
    const char* tipoDesconto = nullptr;
    // The title.
    double valorTitulo = 100;
    // Written to the title's DESCONTO only when above zero, with dataDesconto as its
    // DATA_DESCONTO.
    double descontoPercentual = 0;
    QDate dataDesconto = {};
    // Gives the title a DATA_BAIXA of 2026-03-01 before the return is processed.
    bool baixadoAntes = false;
    // Creates no title, so the line refers to key 0 while still naming its bank number.
    bool semTitulo = false;
    bool instrucaoExistente = false; // the title already has the line's instruction
    // The staged line (its own amounts are the service's: no discount, no surcharge).
    double pago = 100;
    // Written to the line's liquida flag; 0 marks a line that only records an instruction.
    int movBancario = 1;
    // The same code is used to look up the recorded instruction for complementoInstrucao and to
    // insert the pre-existing one for instrucaoExistente.
    int ocorrencia = fx::kOcorrenciaLiquidacao;
    const char* complemento = "";
    // Written to the staged line's CONCILIADO after it is inserted.
    const char* conciliado = "S";
    // Expected.
    Efeitos efeitos = {};
    // The receipt columns are compared only when this is set.
    std::optional<Recebimento> recebimento = {};
    // Expected MOTIVO of the log item; empty for a plain settlement.
    const char* motivo = "";
    // Expected LIQUIDADO of the log item.
    int liquidado = 0;
    // Null skips the check. "-" is what a line with an empty complement is expected to leave on
    // its instruction.
    const char* complementoInstrucao = nullptr; // of the instruction the line recorded
    // A failing case expects ComInconsistencias, SITUACAO R and no PlugBoleto situation, and it
    // skips the log item checks.
    bool falha = false;
};

// The discount dates are set from it, and addDays(-1) makes a discount expire the day before.
const QDate kMovimento(2026, 3, 10); // the fixture line's DATA_MOVIMENTO

// Cases run in this order in one installation, each with its own title and return. In the
// percentage case, 5% of 100 gives 5; paid 94 makes desconto 5 and bruto 94 + 5 = 99. Paid 97
// leaves only 3 to the open 100, so the discount is capped at 3 and bruto stays 100.
const Caso kCasos[] = {
    {.nome = "liquidação pelo valor em aberto",
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0},
     .liquidado = 1,
     .complementoInstrucao = "-"},
    {.nome = "pago acima do aberto: a diferença é acréscimo",
     .pago = 110,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 110, 0, 10},
     .liquidado = 1},
    {.nome = "pago abaixo do aberto: a diferença é desconto",
     .pago = 90,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 90, 10, 0},
     .liquidado = 1},
    {.nome = "desconto percentual do título até a data do desconto",
     .descontoPercentual = 5,
     .dataDesconto = kMovimento,
     .pago = 94,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{99, 94, 5, 0},
     .liquidado = 1},
    {.nome = "desconto percentual só até o que falta para o valor em aberto",
     .descontoPercentual = 5,
     .dataDesconto = kMovimento,
     .pago = 97,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 97, 3, 0},
     .liquidado = 1},
    {.nome = "pago o valor em aberto no prazo do desconto: sem desconto",
     .descontoPercentual = 5,
     .dataDesconto = kMovimento,
     .pago = 100,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0},
     .liquidado = 1},
    {.nome = "desconto percentual vencido: vale a diferença",
     .descontoPercentual = 5,
     .dataDesconto = kMovimento.addDays(-1),
     .pago = 97,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 97, 3, 0},
     .liquidado = 1},
    {.nome = "entrada confirmada não liquida",
     .pago = 0,
     .movBancario = 0,
     .ocorrencia = fx::kOcorrenciaEntrada,
     .efeitos = {0, 0, 0, 1, 0},
     .complementoInstrucao = "-"},
    {.nome = "regra N retém o pago abaixo do valor do título",
     .tipoDesconto = "N",
     .pago = 90,
     .motivo = "Titulo com desconto"},
    {.nome = "regra P: liquidação parcial sem desconto",
     .tipoDesconto = "P",
     .pago = 90,
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{90, 90, 0, 0},
     .motivo = "Liquidação Parcial"},
    {.nome = "regra I: o desconto vira instrução de abatimento",
     .tipoDesconto = "I",
     .pago = 90,
     .efeitos = {1, 1, 0, 2, 1},
     .recebimento = Recebimento{90, 90, 0, 0},
     .liquidado = 1},
    {.nome = "ocorrência é a instrução interna, com a taxa no complemento",
     .pago = 0,
     .movBancario = 0,
     .ocorrencia = kInstrucaoSoInterna,
     .complemento = "1,50",
     .efeitos = {0, 0, 0, 1, 0},
     .complementoInstrucao = "1,50"},
    {.nome = "instrução que o título já tem só renova a data",
     .instrucaoExistente = true,
     .efeitos = {1, 1, 0, 0, 0},
     .recebimento = Recebimento{100, 100, 0, 0},
     .liquidado = 1},
    {.nome = "título já baixado: só a instrução, e o log não o dá por liquidado",
     .baixadoAntes = true,
     .efeitos = {0, 0, 0, 1, 0}},
    {.nome = "não conciliado com título é processado como os outros",
     .conciliado = "N",
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0},
     .liquidado = 1},
    {.nome = "título que a consulta não encontrou falha a linha", .semTitulo = true, .falha = true},
};

// Parameterized over the database engines.
class ProcessamentoPlugBoleto : public teste::BancoTeste {};

// Every case runs inside this one test, and the setup before the loop holds for all of them.
TEST_P(ProcessamentoPlugBoleto, EfeitosDeUmaLinha) {
    InstalaProcessamentoPlugBoleto();
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    // Every account gets TIPO_REMESSA 'PM' before any case, so no case sets it itself.
    fx::executar(c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM'");
    // Registers kInstrucaoSoInterna with no complement type and GERA_REMESSA 0. The case whose
    // occurrence is that code expects it recorded with the fee as complement.
    fx::inserir(c, "NORVA_FIN.INSTRUCAO_COBRANCA",
                {{"CODIGO_INSTRUCAO_COBRANCA", kInstrucaoSoInterna},
                 {"DESCRICAO", "Tarifa PlugBoleto"},
                 {"TIPO_COMPLEMENTO", fx::nulo()},
                 {"GERA_REMESSA", 0}});
    // It is pre-incremented below, so the first case's title gets 70001 and each later case a new
    // number.
    int proximoNumero = 70000;
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = :d")
            .bind("d", caso.tipoDesconto ? QVariant(caso.tipoDesconto) : fx::nulo())
            .exec();
        // Each title its own bank number: the existing-instruction step finds the title by it.
        const QString nossoNumero = QString::number(++proximoNumero);
        fx::Titulo titulo;
        titulo.valor = caso.valorTitulo;
        titulo.numeroBanco = nossoNumero;
        if (caso.baixadoAntes) titulo.baixa = QDate(2026, 3, 1);
        // A key of 0 for the not-found case.
        const qint64 chave = caso.semTitulo ? 0 : fx::criarTitulo(c, titulo);
        const std::pair<QString, QVariant> tit{"t", qlonglong(chave)};
        // Only the discount cases touch the title's discount columns.
        if (caso.descontoPercentual > 0)
            Consulta(c, "UPDATE NORVA_FIN.TITULO_RECEBER SET DESCONTO = :p, DATA_DESCONTO = :d"
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :t")
                .bind("p", caso.descontoPercentual)
                .bind("d", caso.dataDesconto)
                .bind("t", qlonglong(chave))
                .exec();
        // Inserts an instruction dated 2020-01-01 with no SEQUENCIAL_RETORNO. Processing is
        // expected to renew its DATA instead of adding a row, which is why that case counts 0
        // instructions of the return.
        if (caso.instrucaoExistente) {
            fx::inserir(c, "NORVA_FIN.INSTRUCAO_TITULO",
                        {{"SEQUENCIAL_INSTRUCAO_RECEBER", fx::proximo(c, "NORVA_FIN.SQ_INSTRUCAO_TITULO")},
                         {"DATA", QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                         {"CODIGO_INSTRUCAO_COBRANCA", caso.ocorrencia},
                         {"SEQUENCIAL_TITULO_RECEBER", chave}});
        }
        const qint64 retorno = fx::criarRetorno(c);
        const std::pair<QString, QVariant> r{"r", qlonglong(retorno)};
        fx::Linha linha;
        linha.titulo = chave;
        linha.nossoNumero = nossoNumero;
        linha.pago = caso.pago;
        // The line's title value equals the amount paid, so the line itself shows no discount or
        // surcharge. Any difference in the receipt must come from the title's open value and
        // discount.
        linha.valorTitulo = caso.pago;
        linha.liquida = caso.movBancario;
        linha.ocorrencia = caso.ocorrencia;
        linha.complemento = QString::fromUtf8(caso.complemento);
        const qint64 id = fx::inserirLinha(c, retorno, linha);
        // Each case's CONCILIADO is applied to the inserted line. The "N" case expects the same
        // effects as an "S" one.
        Consulta(c, "UPDATE NORVA_FIN.ARQUIVO_RETORNO SET CONCILIADO = :c WHERE ID_ARQUIVO_RETORNO = :i")
            .bind("c", caso.conciliado)
            .bind("i", qlonglong(id))
            .exec();

        // One scripted Yes answer for the run. If the outcome check fails, the dialogs shown are
        // printed with it.
        Respostas respostas({BotaoSim});
        const TotaisProcessamento t = processar(c, retorno);
        EXPECT_EQ(t.desfecho, caso.falha ? TotaisProcessamento::Desfecho::ComInconsistencias
                                         : TotaisProcessamento::Desfecho::Processado)
            << respostas.textos().toStdString();
        EXPECT_EQ(efeitos(c, retorno), caso.efeitos);
        // The staged line's situation is expected to be R for the failing case and O for the rest.
        EXPECT_EQ(valor(c, "SELECT SITUACAO FROM NORVA_FIN.ARQUIVO_RETORNO WHERE ID_ARQUIVO_RETORNO = :i",
                        {{"i", qlonglong(id)}})
                      .toString(),
                  caso.falha ? "R" : "O");
        // Only a run without failures closes the return for the service.
        EXPECT_EQ(
            valor(c, "SELECT SITUACAO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :r", {r})
                .toString(),
            caso.falha ? QString() : QStringLiteral("Processado"));
        // The log gets no EXCLUIDO of its own for these returns.
        EXPECT_EQ(numero(c, "SELECT EXCLUIDO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :r", {r}),
                  0);
        // With one line per return, the first log item row read by valor is that line's item.
        if (!caso.falha) {
            const QString log = "SELECT %1 FROM NORVA_FIN.LOG_RETORNO_ITEM I JOIN NORVA_FIN.LOG_RETORNO L"
                                " ON L.ID_LOG_RETORNO = I.ID_LOG_RETORNO WHERE L.SEQUENCIAL_RETORNO = :r";
            EXPECT_EQ(valor(c, log.arg("MOTIVO"), {r}).toString(), caso.motivo);
            EXPECT_EQ(numero(c, log.arg("LIQUIDADO"), {r}), caso.liquidado);
            // The log item's carteira is the line's CARTEIRA_TITULO.
            EXPECT_EQ(numero(c, log.arg("CARTEIRA_BANCO"), {r}), 9);
        }
        // Reads the title's receipt rows not made by a MANUAL user. An ASSERT failure here returns
        // from the test and skips every later case.
        if (caso.recebimento) {
            Consulta q(c, "SELECT VALOR_BRUTO, VALOR_LIQUIDO, DESCONTO1, ACRESCIMO1"
                          " FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :t"
                          " AND USUARIO <> 'MANUAL'");
            q.bind("t", qlonglong(chave)).exec();
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.numero("VALOR_BRUTO"), caso.recebimento->bruto);
            EXPECT_DOUBLE_EQ(q.numero("VALOR_LIQUIDO"), caso.recebimento->liquido);
            EXPECT_DOUBLE_EQ(q.numero("DESCONTO1"), caso.recebimento->desconto);
            EXPECT_DOUBLE_EQ(q.numero("ACRESCIMO1"), caso.recebimento->acrescimo);
        }
        // The instruction the line recorded is found by the return and the case's occurrence code.
        if (caso.complementoInstrucao) {
            EXPECT_EQ(valor(c,
                            "SELECT COMPLEMENTO FROM NORVA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_RETORNO = :r"
                            " AND CODIGO_INSTRUCAO_COBRANCA = :i",
                            {r, {"i", caso.ocorrencia}})
                          .toString(),
                      QString::fromUtf8(caso.complementoInstrucao));
        }
        // The pre-existing instruction still has no SEQUENCIAL_RETORNO, and its DATA must now be
        // after the 2020-01-01 it was inserted with.
        if (caso.instrucaoExistente) {
            EXPECT_GT(
                paraDataHora(valor(c,
                                   "SELECT DATA FROM NORVA_FIN.INSTRUCAO_TITULO"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = :t AND SEQUENCIAL_RETORNO IS NULL",
                                   {tit}))
                    .date(),
                QDate(2020, 1, 1));
        }
    }
}

// Instantiates the test for each engine.
INSTANCIAR_MOTORES(ProcessamentoPlugBoleto);

} // namespace
