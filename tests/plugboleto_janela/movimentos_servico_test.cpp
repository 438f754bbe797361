// A bill of the boleto service from its consult to its processing, on both engines: the consult lists every
// movement the bill ever had, only one of them may book the payment, and what it books (receipt, bank
// movement) is what the log item shows, for payments equal to, under, over the open value and none.
#include "plugboleto/apoio_plugboleto.h"
#include "plugboleto/retorno_plugboleto.h"
#include "processamento/apoio_processamento.h"
#include "processamento/plugboleto.h"

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

constexpr int kTarifa = 58; // a fee debited after the payment: settles nothing

// The amounts a case expects in RECEBIMENTO_TITULO; the bank movement's VALOR and the log item's
// VALOR_PAGO are checked against liquido too.
struct Recebimento {
    double bruto, liquido, desconto, acrescimo;
};

// One bill's scenario; the defaults describe a plain settlement, so each entry in kCasos sets only
// what differs.
struct Caso {
    const char* nome;
    double pago;
    bool pagamento = true; // PagamentoRealizado and situacao LIQUIDADO
    // Each code becomes one movement of the simulated bill, and the consult stages one
    // ARQUIVO_RETORNO line per movement.
    QList<int> movimentos = {fx::kOcorrenciaEntrada, fx::kOcorrenciaLiquidacao};
    const char* tipoDesconto = nullptr;
    double descontoPercentual = 0; // the title's, the payment inside its window
    // Written to the account's VALOR_LIQUIDAR_RETORNO before the case runs; the P > V case sets
    // "A".
    const char* valorLiquidar = "P";
    // Expected.
    std::optional<Recebimento> recebimento;
    int liquidado = 0; // the settling line's log item
    // True when processing sets the title's DATA_BAIXA and counts it in titulosBaixados.
    bool baixado = false;
};

// The cases run in order on one installation, each on a fresh title with its own nosso número. In
// the last case the title is worth 100 and has 10% off, so 85 paid plus 10 of discount settles 95,
// and 5 stays open.
const Caso kCasos[] = {
    {.nome = "P = V: a entrada de um retorno anterior volta com a liquidação",
     .pago = 100,
     .recebimento = Recebimento{100, 100, 0, 0},
     .liquidado = 1,
     .baixado = true},
    {.nome = "P = 0: boleto só registrado",
     .pago = 0,
     .pagamento = false,
     .movimentos = {fx::kOcorrenciaEntrada}},
    {.nome = "P < V: a diferença é desconto",
     .pago = 50,
     .recebimento = Recebimento{100, 50, 50, 0},
     .liquidado = 1,
     .baixado = true},
    {.nome = "P < V com liquidação parcial: o título fica em aberto",
     .pago = 50,
     .tipoDesconto = "P",
     .recebimento = Recebimento{50, 50, 0, 0}},
    {.nome = "P > V: acréscimo, também quando a conta liquida pelo valor em aberto",
     .pago = 110,
     .movimentos = {fx::kOcorrenciaEntrada, fx::kOcorrenciaLiquidacao, kTarifa},
     .valorLiquidar = "A",
     .recebimento = Recebimento{100, 110, 0, 10},
     .liquidado = 1,
     .baixado = true},
    {.nome = "P = V no prazo do desconto: sem desconto",
     .pago = 100,
     .descontoPercentual = 10,
     .recebimento = Recebimento{100, 100, 0, 0},
     .liquidado = 1,
     .baixado = true},
    {.nome = "P < V no prazo do desconto: o desconto do título, e o resto fica em aberto",
     .pago = 85,
     .descontoPercentual = 10,
     .recebimento = Recebimento{95, 85, 10, 0},
     .liquidado = 1},
};

class MovimentosServico : public teste::BancoTeste {};

TEST_P(MovimentosServico, UmPagamentoPorBoletoEOLogMostraOQueFoiLancado) {
    InstalaProcessamentoPlugBoleto();
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    // Applies to every account of the installation, not only fx::kConta.
    fx::executar(c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM'");
    // Codes 2 and 6 get a PlugBoleto occurrence equal to their own code, so the consult's
    // movements with those codes resolve to these instructions.
    fx::executar(c,
                 "UPDATE NORVA_FIN.INSTRUCAO_COBRANCA SET OCORRENCIA_PLUGBOLETO = "
                 "CAST(CODIGO_INSTRUCAO_COBRANCA AS VARCHAR(20)) WHERE CODIGO_INSTRUCAO_COBRANCA IN (2, 6)");
    // The fee instruction answers to occurrence "28" and generates no remittance; without it the
    // fee movement in the P > V case would match no instruction.
    fx::inserir(c, "NORVA_FIN.INSTRUCAO_COBRANCA",
                {{"CODIGO_INSTRUCAO_COBRANCA", kTarifa},
                 {"DESCRICAO", "Débito de Tarifas"},
                 {"TIPO_COMPLEMENTO", fx::nulo()},
                 {"GERA_REMESSA", 0},
                 {"OCORRENCIA_PLUGBOLETO", "28"}});
    teste::ServicoDeTeste servico;
    const auto cliente = servico.cliente();
    int proximoNumero = 80000;
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        // Both parameters are rewritten on every iteration, so a case never inherits the previous
        // one's discount type or liquidation mode.
        Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = :d")
            .bind("d", caso.tipoDesconto ? QVariant(caso.tipoDesconto) : fx::nulo())
            .exec();
        Consulta(c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET VALOR_LIQUIDAR_RETORNO = :v")
            .bind("v", caso.valorLiquidar)
            .exec();
        // Starting from 80000, the first case gets "80001" and its bill the integration id
        // "PB80001".
        const QString nossoNumero = QString::number(++proximoNumero);
        fx::Titulo t;
        t.numeroBanco = nossoNumero;
        const qint64 titulo = fx::criarTitulo(c, t);
        const std::pair<QString, QVariant> tit{"t", qlonglong(titulo)};
        // The discount deadline falls after the payment date given to the bill below, so the
        // payment counts as inside the window.
        if (caso.descontoPercentual > 0)
            Consulta(c, "UPDATE NORVA_FIN.TITULO_RECEBER SET DESCONTO = :p, DATA_DESCONTO = :d"
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :t")
                .bind("p", caso.descontoPercentual)
                .bind("d", QDate(2026, 3, 20))
                .bind("t", qlonglong(titulo))
                .exec();

        plugboleto::BoletoSimulado b;
        b.idIntegracao = "PB" + nossoNumero;
        b.nossoNumero = nossoNumero;
        b.valor = QStringLiteral("100,00");
        b.dataEmissao = QStringLiteral("01/03/2026");
        // Every movement carries a zero value; the amount paid travels only in valorPago.
        for (int codigo : caso.movimentos)
            b.movimentos.append({codigo == kTarifa ? 28 : codigo, QStringLiteral("Movimento"),
                                 QStringLiteral("10/03/2026"), QStringLiteral("0,00")});
        if (caso.pagamento) {
            b.situacao = QStringLiteral("LIQUIDADO");
            b.pagamentoRealizado = true;
            b.valorPago = QString::number(caso.pago, 'f', 2).replace('.', ',');
            b.dataPagamento = QStringLiteral("10/03/2026");
            b.dataCredito = QStringLiteral("11/03/2026");
        }
        servico.servico->registrarBoleto(b);

        const qint64 retorno = fx::criarRetorno(c);
        const std::pair<QString, QVariant> r{"r", qlonglong(retorno)};
        // Consults the single bill by its integration id and stages its movements as lines of the
        // new return.
        plugboleto::ConsultaBoletoPlugBoleto(c, *cliente, int(retorno), int(fx::kConta), b.idIntegracao,
                                             fx::kBanco, fx::kEmpresa);
        EXPECT_EQ(
            numero(c, "SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :r", {r}),
            caso.movimentos.size());
        // However many movements come back, at most one line may book the bank movement, and none
        // when nothing was paid.
        EXPECT_EQ(numero(c,
                         "SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :r"
                         " AND EXECUTA_MOV_BANCARIO = 1",
                         {r}),
                  caso.pagamento ? 1 : 0);

        // Supplies the "Sim" that processing asks for; the texts it recorded are printed if the
        // outcome is not Processado.
        Respostas respostas({BotaoSim});
        const TotaisProcessamento totais = processar(c, retorno);
        ASSERT_EQ(totais.desfecho, TotaisProcessamento::Desfecho::Processado)
            << respostas.textos().toStdString();
        // Both a receipt and a bank movement are expected exactly when the case names a
        // Recebimento, so one count serves both checks.
        const int lancamentos = caso.recebimento ? 1 : 0;
        EXPECT_EQ(efeitos(c, retorno).recebimentos, lancamentos);
        EXPECT_EQ(efeitos(c, retorno).movimentos, lancamentos);
        EXPECT_EQ(totais.liquidadas, caso.liquidado);
        EXPECT_EQ(totais.titulosBaixados, caso.baixado ? 1 : 0);
        EXPECT_EQ(
            valor(c, "SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                  {tit})
                .isNull(),
            !caso.baixado);
        // With nothing booked there is no receipt or settling item to inspect.
        if (!caso.recebimento) continue;

        Consulta q(c, "SELECT R.VALOR_BRUTO, R.VALOR_LIQUIDO, R.DESCONTO1, R.ACRESCIMO1, M.VALOR"
                      " FROM NORVA_FIN.RECEBIMENTO_TITULO R JOIN NORVA_FIN.MOVIMENTO_BANCARIO M"
                      " ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO"
                      " WHERE R.SEQUENCIAL_TITULO_RECEBER = :t");
        q.bind("t", qlonglong(titulo)).exec();
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.numero("VALOR_BRUTO"), caso.recebimento->bruto);
        EXPECT_DOUBLE_EQ(q.numero("VALOR_LIQUIDO"), caso.recebimento->liquido);
        EXPECT_DOUBLE_EQ(q.numero("DESCONTO1"), caso.recebimento->desconto);
        EXPECT_DOUBLE_EQ(q.numero("ACRESCIMO1"), caso.recebimento->acrescimo);
        // The bank movement carries the net amount, so in the P > V case it is 110, not the
        // title's 100.
        EXPECT_DOUBLE_EQ(q.numero("VALOR"), caso.recebimento->liquido);

        // The settling line's log item says what was booked.
        Consulta item(c, "SELECT I.VALOR_PAGO, I.DESCONTO, I.ACRESCIMO, I.VALOR_TITULO, I.LIQUIDADO"
                         " FROM NORVA_FIN.LOG_RETORNO_ITEM I JOIN NORVA_FIN.LOG_RETORNO L"
                         " ON L.ID_LOG_RETORNO = I.ID_LOG_RETORNO"
                         " WHERE L.SEQUENCIAL_RETORNO = :r AND I.CODIGO_OCORRENCIA = :o");
        // Filtering on the liquidation occurrence picks the settling line's item, not those of the
        // entry or fee lines.
        item.bind("r", qlonglong(retorno)).bind("o", fx::kOcorrenciaLiquidacao).exec();
        ASSERT_TRUE(item.next());
        EXPECT_DOUBLE_EQ(item.numero("VALOR_PAGO"), caso.recebimento->liquido);
        EXPECT_DOUBLE_EQ(item.numero("DESCONTO"), caso.recebimento->desconto);
        EXPECT_DOUBLE_EQ(item.numero("ACRESCIMO"), caso.recebimento->acrescimo);
        EXPECT_DOUBLE_EQ(item.numero("VALOR_TITULO"), 100);
        EXPECT_EQ(item.numero("LIQUIDADO"), caso.liquidado);
    }
}

INSTANCIAR_MOTORES(MovimentosServico);

} // namespace
