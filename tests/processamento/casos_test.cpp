// What one staged line does, case by case: the hold rules, the company's discount and surcharge rules,
// the account's settlement rules, the dates, the borderos and their settlement types, the complement
// check, titles settled before or not found. Each case is a return of its own in one installation.
#include "apoio_processamento.h"

#include "session/utilitarios.h"

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

// Expected receipt row and its movement. The four amounts are compared with the receipt's columns,
// and the movement's VALOR is compared with liquido.
struct Recebimento {
    double bruto = 0, liquido = 0, desconto = 0, acrescimo = 0;
    QDate data;      // invalid: the server's today
    QDate movimento; // the movement's date; invalid: the server's today
    // Expected CONTA_DESCONTO1 and CONTA_ACRESCIMO1 read as ints, or an invalid QVariant when the
    // column must be null.
    QVariant contaDesconto = QVariant(), contaAcrescimo = QVariant();
};

// The company and account rules to apply, the title and line to stage, and what processing must
// leave. By default it stages a fixture title and a fixture line with no rules.
struct Caso {
    const char* nome;
    // Company and account rules for the case.
    const char* tipoDesconto = nullptr;
    const char* tipoAcrescimo = nullptr;
    // Written to every account's VALOR_LIQUIDAR_RETORNO. With "A" the open value is expected to be
    // settled whatever the line paid.
    const char* valorLiquidar = nullptr;
    // Written to every account's RETORNO_DATA_BAIXA_TITULO. With "C" the write-off is expected on
    // the line's operation date, or on the credit date without one, and the movement on the credit
    // date.
    const char* dataBaixa = nullptr;
    fx::Titulo titulo = {};
    fx::Linha linha = {};
    // Creates no title, so the line refers to key 0.
    bool semTitulo = false;
    // Expected.
    Efeitos efeitos = {};
    std::optional<Recebimento> recebimento = {};
    // Whether the title must have a DATA_BAIXA afterwards; checked only when a title was created.
    bool baixado = false;
    // Expected SITUACAO of the staged line: O when processed, R when rejected.
    const char* situacao = "O";
    const char* motivo = "";
    int liquidado = 0;
    // Setting it makes the case a failure: outcome ComInconsistencias, no log items, PROCESSADO 0
    // and REJEITADO 1.
    const char* erro = nullptr;        // part of the error row
    const char* complemento = nullptr; // of the abatement (or returned) instruction with that text
    const char* nossoNumero = nullptr; // the title's bank number afterwards
    // The title's collection data afterwards: correspondent's number, returned carteira, factoring
    // identifier and returned-from-portfolio mark (checked when `cobranca` is set).
    bool cobranca = false;
    const char* correspondente = nullptr;
    std::optional<int> carteira = {};
    const char* identificador = nullptr;
    std::optional<int> retornado = {};
};

// d10 is the date most cases expect for both write-off and movement. d9 and d11 are the operation
// and credit dates in the C account cases.
const QDate d9(2026, 3, 9), d10(2026, 3, 10), d11(2026, 3, 11);
// A fixture line that differs only in the amount paid.
const fx::Linha pago(double v) {
    fx::Linha l;
    l.pago = v;
    return l;
}

// Cases run in order, each with its own title and return. Under rule I, paying 94.5 on a 100 title
// leaves 5.5. That amount becomes a second instruction with complement "5,5", linked to a receipt
// of 94.5 with no discount.
const Caso kCasos[] = {
    {.nome = "liquidação do valor do título",
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, d10, d10},
     .baixado = true,
     .liquidado = 1},
    {.nome = "desconto com regra N (em maiúsculas) retém a linha",
     .tipoDesconto = "n",
     .linha = pago(95),
     .motivo = "Titulo com desconto"},
    {.nome = "acréscimo com regra N em título vencido é liquidado",
     .tipoAcrescimo = "N",
     .linha =
         [] {
             fx::Linha l = pago(105);
             // Overdue, so under surcharge rule N the 5 above 100 is settled as surcharge; the
             // same line not overdue is held instead.
             l.vencido = 1;
             return l;
         }(),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 105, 0, 5, d10, d10, QVariant(), 501},
     .baixado = true,
     .liquidado = 1},
    {.nome = "acréscimo com regra N em título a vencer retém a linha",
     .tipoAcrescimo = "N",
     .linha = pago(105),
     .motivo = "Titulo com acréscimo"},
    {.nome = "acréscimo com regra T retém a linha mesmo vencido",
     .tipoAcrescimo = "t",
     .linha =
         [] {
             fx::Linha l = pago(105);
             // Also overdue, to show that rule T holds the line either way.
             l.vencido = 1;
             return l;
         }(),
     .motivo = "Titulo com acréscimo"},
    {.nome = "desconto com regra P é liquidação parcial",
     .tipoDesconto = "P",
     .linha = pago(95),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{95, 95, 0, 0, d10, d10},
     .motivo = "Liquidação Parcial"},
    {.nome = "desconto com regra I vira abatimento ligado ao recebimento",
     .tipoDesconto = "I",
     .linha = pago(94.5),
     .efeitos = {1, 1, 0, 2, 1},
     .recebimento = Recebimento{94.5, 94.5, 0, 0, d10, d10},
     .liquidado = 1,
     .complemento = "5,5"},
    {.nome = "desconto sem regra é concedido no recebimento",
     .linha = pago(95),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 95, 5, 0, d10, d10, 502},
     .baixado = true,
     .liquidado = 1},
    {.nome = "conta que liquida o valor em aberto ignora o que o arquivo diz",
     .valorLiquidar = "A",
     .linha = pago(95),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, d10, d10},
     .baixado = true,
     .liquidado = 1},
    {.nome = "conta C baixa na data da operação e movimenta no crédito",
     .dataBaixa = "C",
     .linha =
         [] {
             fx::Linha l;
             // With account rule C, an operation date of d9 puts the receipt on d9 and its
             // movement on d11.
             l.operacao = QDate(2026, 3, 9);
             return l;
         }(),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, d9, d11},
     .baixado = true,
     .liquidado = 1},
    {.nome = "conta C sem data de operação usa o crédito",
     .dataBaixa = "C",
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, d11, d11},
     .baixado = true,
     .liquidado = 1},
    {.nome = "data de 1899 é data nenhuma: baixa e movimento hoje",
     .linha =
         [] {
             fx::Linha l;
             // 1899-12-30 counts as no date, so both the receipt and the movement are expected on
             // the server's today.
             l.movimento = QDate(1899, 12, 30);
             return l;
         }(),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, QDate(), QDate()},
     .baixado = true,
     .liquidado = 1},
    {.nome = "complemento de data vazio rejeita a linha",
     .linha =
         [] {
             fx::Linha l;
             l.ocorrencia = fx::kOcorrenciaVencimento;
             // A due-date instruction that does not settle. Its complement is expected to be read
             // as "-", which is not a date, so the line is rejected.
             l.liquida = 0;
             return l;
         }(),
     .situacao = "R",
     .erro = "Complemento \"-\" da instrução 14 não é uma data válida"},
    {.nome = "complemento de data válido grava a instrução",
     .linha =
         [] {
             fx::Linha l;
             l.ocorrencia = fx::kOcorrenciaVencimento;
             l.liquida = 0;
             // A date as complement is recorded with the instruction, and the line is not
             // rejected.
             l.complemento = "20/04/2026";
             return l;
         }(),
     .efeitos = {0, 0, 0, 1, 0},
     .complemento = "20/04/2026"},
    {.nome = "ocorrência que não liquida só grava a instrução",
     .linha =
         [] {
             fx::Linha l;
             l.ocorrencia = fx::kOcorrenciaEntrada;
             // An entry occurrence that does not settle, so only the instruction is recorded and
             // no money moves.
             l.liquida = 0;
             return l;
         }(),
     .efeitos = {0, 0, 0, 1, 0}},
    {.nome = "borderô do banco sem tipo de baixa na conta rejeita a linha",
     .titulo = {.bordero = fx::kBorderoBanco},
     .situacao = "R",
     .erro = " Da empresa 1  está vinculado a um Borderô negociado com o Banco 237 - BRADESCO, Carteira 9,  "
             "e não "
             "foi encontrado Tipo de Baixa configurada nos Parametros de Cobrança para a conta do Título! "
             "Por favor, "
             "verifique!"},
    {.nome = "borderô do banco com regra da conta liquida com o tipo da regra",
     .titulo = {.bordero = fx::kBorderoBanco},
     .linha =
         [] {
             fx::Linha l;
             // The line names the account that has a settlement-type rule. The bank bordero title
             // then settles and is expected to be marked as returned from the portfolio.
             l.conta = fx::kContaRegra;
             return l;
         }(),
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, d10, d10},
     .baixado = true,
     .liquidado = 1,
     .cobranca = true,
     .retornado = 1},
    {.nome = "dados de cobrança gravados no título aberto",
     .linha =
         [] {
             fx::Linha l;
             l.ocorrencia = fx::kOcorrenciaEntrada;
             l.liquida = 0;
             // Collection data the title must carry afterwards. The identifier is compared as a
             // number written back as text.
             l.correspondente = "77001234";
             l.carteiraBanco = 9;
             l.identificador = "1234567890";
             return l;
         }(),
     .efeitos = {0, 0, 0, 1, 0},
     .cobranca = true,
     .correspondente = "77001234",
     .carteira = 9,
     .identificador = "1234567890"},
    {.nome = "borderô de factoring sem tipo de baixa rejeita a linha",
     .titulo = {.bordero = fx::kBorderoFactoring},
     .situacao = "R",
     .erro =
         " Da empresa 1 está vinculado a um Borderô  negociado com a Factoring 7 - Fomento Sul , e não foi "
         "encontrado Tipo de Baixa configurada nos Parametros Financeiro, aba \"Negociação Desconto "
         "Títulos\"! "
         "Por favor, verifique!"},
    {.nome = "borderô de factoring com tipo N grava recebimento de fatura",
     .titulo = {.bordero = fx::kBorderoFactoringFatura},
     .efeitos = {0, 0, 1, 1, 0},
     .baixado = true,
     .liquidado = 1},
    {.nome = "abatimento com recebimento de fatura grava a instrução sem ligação",
     .tipoDesconto = "I",
     .titulo = {.bordero = fx::kBorderoFactoringFatura},
     .linha = pago(95),
     .efeitos = {0, 0, 1, 2, 0},
     .liquidado = 1,
     .complemento = "5"},
    {.nome = "borderô sem factoring nem banco liquida como título fora de borderô",
     .titulo = {.bordero = fx::kBorderoVazio},
     .efeitos = {1, 1, 0, 1, 0},
     .recebimento = Recebimento{100, 100, 0, 0, d10, d10},
     .baixado = true,
     .liquidado = 1},
    {.nome = "título já baixado só recebe a instrução",
     .titulo = {.baixa = QDate(2026, 3, 1)},
     .efeitos = {0, 0, 0, 1, 0},
     .baixado = true},
    {.nome = "título não encontrado rejeita a linha em vez de gravar dinheiro sem título",
     .semTitulo = true,
     .situacao = "R",
     .erro = "título a receber inexistente"},
    {.nome = "nosso número gravado no título que não tem",
     .titulo = {.numeroBanco = "."},
     .linha =
         [] {
             fx::Linha l;
             l.ocorrencia = fx::kOcorrenciaEntrada;
             l.liquida = 0;
             // Asks the run to replace the title's bank number "." with the line's.
             l.atualizaNossoNumero = 1;
             l.nossoNumero = "987654";
             return l;
         }(),
     .efeitos = {0, 0, 0, 1, 0},
     .nossoNumero = "987654"},
};

class Casos : public teste::BancoTeste {};

// All cases share one installation; the company and account rules are rewritten before each case.
TEST_P(Casos, EfeitosDeUmaLinha) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    // The server's date stands in wherever an expected date is left invalid.
    const QDate hoje = DataHoraServidor(c).date();
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        // Binds null for an unset rule, so a rule set by an earlier case is cleared.
        auto texto = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : fx::nulo(); };
        Consulta(c,
                 "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = :d, TIPO_ACRESCIMO_COBRANCA = :a")
            .bind("d", texto(caso.tipoDesconto))
            .bind("a", texto(caso.tipoAcrescimo))
            .exec();
        // No WHERE, so every account gets the case's rules, whichever account the line names.
        Consulta(
            c,
            "UPDATE NORVA_FIN.CONTA_CORRENTE SET VALOR_LIQUIDAR_RETORNO = :v, RETORNO_DATA_BAIXA_TITULO = :b")
            .bind("v", texto(caso.valorLiquidar))
            .bind("b", texto(caso.dataBaixa))
            .exec();
        // Key 0 when no title is created; the title checks below are skipped for it.
        const qint64 titulo = caso.semTitulo ? 0 : fx::criarTitulo(c, caso.titulo);
        const qint64 retorno = fx::criarRetorno(c);
        fx::Linha linha = caso.linha;
        linha.titulo = titulo;
        const qint64 id = fx::inserirLinha(c, retorno, linha);

        // Default script of two Yes answers.
        Respostas respostas;
        const TotaisProcessamento t = processar(c, retorno);
        // A case fails exactly when it names an error text.
        const bool falha = caso.erro != nullptr;
        EXPECT_EQ(t.desfecho, falha ? TotaisProcessamento::Desfecho::ComInconsistencias
                                    : TotaisProcessamento::Desfecho::Processado)
            << respostas.textos().toStdString();
        EXPECT_EQ(efeitos(c, retorno), caso.efeitos);
        const std::pair<QString, QVariant> r{"r", qlonglong(retorno)}, tit{"t", qlonglong(titulo)};
        EXPECT_EQ(valor(c, "SELECT SITUACAO FROM NORVA_FIN.ARQUIVO_RETORNO WHERE ID_ARQUIVO_RETORNO = :i",
                        {{"i", qlonglong(id)}})
                      .toString(),
                  caso.situacao);
        // The DATA_BAIXA check needs a title.
        if (titulo) {
            EXPECT_EQ(
                !valor(c,
                       "SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                       {tit})
                     .isNull(),
                caso.baixado);
        }
        // Query for the log item; %1 is the column read, or COUNT(*).
        const QString log = "SELECT %1 FROM NORVA_FIN.LOG_RETORNO_ITEM I JOIN NORVA_FIN.LOG_RETORNO L"
                            " ON L.ID_LOG_RETORNO = I.ID_LOG_RETORNO WHERE L.SEQUENCIAL_RETORNO = :r";
        const QString processado =
            "SELECT PROCESSADO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :r";
        // A rejected line leaves no log item and an unprocessed log. The error message must start
        // with the title key, e.g. " Chave Tit(0)" for the not-found case, and contain the case's
        // text.
        if (falha) {
            EXPECT_EQ(numero(c, log.arg("COUNT(*)"), {r}), 0);
            EXPECT_EQ(numero(c, processado, {r}), 0);
            const QString mensagem =
                valor(c,
                      "SELECT E.MENSAGEM FROM NORVA_FIN.LOG_RETORNO_ERRO E JOIN NORVA_FIN.LOG_RETORNO L"
                      " ON L.ID_LOG_RETORNO = E.ID_LOG_RETORNO WHERE L.SEQUENCIAL_RETORNO = :r",
                      {r})
                    .toString();
            EXPECT_TRUE(mensagem.startsWith(QStringLiteral(" Chave Tit(%1)").arg(titulo)))
                << mensagem.toStdString();
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(caso.erro))) << mensagem.toStdString();
            EXPECT_EQ(numero(c,
                             "SELECT REJEITADO FROM NORVA_FIN.ARQUIVO_RETORNO WHERE ID_ARQUIVO_RETORNO = :i",
                             {{"i", qlonglong(id)}}),
                      1);
        } else {
            // A processed return's log is PROCESSADO 1, and its item carries the expected motive
            // and settled flag.
            EXPECT_EQ(numero(c, processado, {r}), 1);
            EXPECT_EQ(valor(c, log.arg("MOTIVO"), {r}).toString(), caso.motivo);
            EXPECT_EQ(numero(c, log.arg("LIQUIDADO"), {r}), caso.liquidado);
        }
        // The receipt is joined to its movement. In every case that checks a receipt, the
        // movement's value must equal the net amount and the settlement type must be 1.
        if (caso.recebimento) {
            const Recebimento& e = *caso.recebimento;
            Consulta q(
                c, "SELECT R.VALOR_BRUTO, R.VALOR_LIQUIDO, R.DESCONTO1, R.ACRESCIMO1, R.DATA, M.DATA AS MOV,"
                   " M.VALOR, R.CONTA_DESCONTO1, R.CONTA_ACRESCIMO1, R.CODIGO_TIPO_BAIXA"
                   " FROM NORVA_FIN.RECEBIMENTO_TITULO R JOIN NORVA_FIN.MOVIMENTO_BANCARIO M"
                   " ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO"
                   " WHERE R.SEQUENCIAL_TITULO_RECEBER = :t");
            q.bind("t", qlonglong(titulo)).exec();
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.valor(0).toDouble(), e.bruto);
            EXPECT_DOUBLE_EQ(q.valor(1).toDouble(), e.liquido);
            EXPECT_DOUBLE_EQ(q.valor(2).toDouble(), e.desconto);
            EXPECT_DOUBLE_EQ(q.valor(3).toDouble(), e.acrescimo);
            EXPECT_EQ(paraData(q.valor(4)), e.data.isValid() ? e.data : hoje);
            EXPECT_EQ(paraData(q.valor(5)), e.movimento.isValid() ? e.movimento : hoje);
            EXPECT_DOUBLE_EQ(q.valor(6).toDouble(), e.liquido);
            // A null column becomes an invalid QVariant, so it equals an unset expected account.
            EXPECT_EQ(q.valor(7).isNull() ? QVariant() : QVariant(q.valor(7).toInt()), e.contaDesconto);
            EXPECT_EQ(q.valor(8).isNull() ? QVariant() : QVariant(q.valor(8).toInt()), e.contaAcrescimo);
            EXPECT_EQ(q.valor(9).toInt(), 1);
        }
        // Exactly one instruction of the return must carry the expected complement text.
        if (caso.complemento) {
            EXPECT_EQ(numero(c,
                             "SELECT COUNT(*) FROM NORVA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_RETORNO = :r"
                             " AND COMPLEMENTO = :c",
                             {r, {"c", QString::fromUtf8(caso.complemento)}}),
                      1);
        }
        // Besides the expected data, the user and date of the return to the portfolio must be
        // filled in every case that checks collection data.
        if (caso.cobranca) {
            Consulta q(
                c,
                "SELECT NOSSO_NUMERO_BCOCORRESPONDENTE, CARTEIRA_RETORNO_BANCO, IDENTIFICADOR_TITULO_BANCO,"
                " RETORNADO_CARTEIRA_COBRANCA, USUARIO_RETORNO_CARTEIRA, DATA_RETORNO_CARTEIRA"
                " FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :t");
            q.bind("t", qlonglong(titulo)).exec();
            ASSERT_TRUE(q.next());
            // A null column maps to an empty optional, so an unset expectation requires a null
            // column.
            auto inteiro = [](const QVariant& v) { return v.isNull() ? std::optional<int>() : v.toInt(); };
            EXPECT_EQ(q.valor(0).toString(), caso.correspondente ? caso.correspondente : "");
            EXPECT_EQ(inteiro(q.valor(1)), caso.carteira);
            // A null identifier compares as empty text, matching an unset expectation.
            EXPECT_EQ(q.valor(2).isNull() ? QString() : QString::number(q.valor(2).toLongLong()),
                      caso.identificador ? caso.identificador : "");
            EXPECT_EQ(inteiro(q.valor(3)), caso.retornado);
            EXPECT_FALSE(q.valor(4).toString().isEmpty());
            EXPECT_FALSE(q.valor(5).isNull());
        }
        // Compares the title's bank number after processing.
        if (caso.nossoNumero) {
            EXPECT_EQ(valor(c,
                            "SELECT NUMERO_TITULO_BANCO FROM NORVA_FIN.TITULO_RECEBER"
                            " WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                            {tit})
                          .toString(),
                      caso.nossoNumero);
        }
    }
}

// Instantiates the test for each engine.
INSTANCIAR_MOTORES(Casos);

} // namespace
