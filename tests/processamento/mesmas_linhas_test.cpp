// Processing writes the same rows whatever the size of its batches: a return with every kind of line
// (settlements with discount and surcharge, entries, excluded lines, a title named twice in a row and far
// apart, titles settled before, borderos of a bank and of factoring companies, the open value of an
// account rule), returns under the abatement, partial and hold rules, and a run
// with failing lines (a complement, lines without a title), processed line by line, in small batches and in
// the usual ones. Every row they leave is compared, value by value, with the rows the line-by-line processing
// left on this data (tests/data/processamento_linhas_<engine>.txt: the keys of a sequence and the user differ
// by engine).
#include "apoio_processamento.h"

#include <QFile>

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

class MesmasLinhas : public teste::BancoTeste {};

// The file variant with a batch size of the test's choosing.
class ProcessamentoEmLotes : public ProcessamentoRetorno {
public:
    ProcessamentoEmLotes(Conexao& c, RetornoEmProcessamento r, int linhasPorLote)
        : ProcessamentoRetorno(c, std::move(r)), linhasPorLote_(linhasPorLote) {}

protected:
    int linhasPorLote() const override { return linhasPorLote_; }

private:
    int linhasPorLote_;
};

// How a column is shown: numbers with two decimals, dates as dates, texts as they are; a clock column
// only as set or not.
enum class Tipo { N, D, T, Relogio };
struct Coluna {
    const char* nome;
    Tipo tipo;
};
struct Tabela {
    const char* nome;
    const char* chave;
    std::vector<Coluna> colunas;
};

const std::vector<Tabela> kTabelas = {
    {"NORVA_FIN.TITULO_RECEBER",
     "SEQUENCIAL_TITULO_RECEBER",
     {{"SEQUENCIAL_TITULO_RECEBER", Tipo::N},
      {"DATA_BAIXA", Tipo::D},
      {"NUMERO_TITULO_BANCO", Tipo::T},
      {"NOSSO_NUMERO_BCOCORRESPONDENTE", Tipo::T},
      {"IDENTIFICADOR_TITULO_BANCO", Tipo::N},
      {"CARTEIRA_RETORNO_BANCO", Tipo::N},
      {"RETORNADO_CARTEIRA_COBRANCA", Tipo::N},
      {"USUARIO_RETORNO_CARTEIRA", Tipo::T},
      {"DATA_RETORNO_CARTEIRA", Tipo::Relogio}}},
    {"NORVA_FIN.ARQUIVO_RETORNO",
     "ID_ARQUIVO_RETORNO",
     {{"ID_ARQUIVO_RETORNO", Tipo::N}, {"SITUACAO", Tipo::T}, {"REJEITADO", Tipo::N}}},
    {"NORVA_FIN.INSTRUCAO_TITULO",
     "SEQUENCIAL_INSTRUCAO_RECEBER",
     {{"SEQUENCIAL_INSTRUCAO_RECEBER", Tipo::N},
      {"DATA", Tipo::Relogio},
      {"USUARIO", Tipo::N},
      {"CODIGO_INSTRUCAO_COBRANCA", Tipo::N},
      {"SEQUENCIAL_TITULO_RECEBER", Tipo::N},
      {"SEQUENCIAL_RETORNO", Tipo::N},
      {"COMPLEMENTO", Tipo::T},
      {"OBSERVACAO", Tipo::T}}},
    {"NORVA_FIN.MOVIMENTO_BANCARIO",
     "SEQUENCIAL_MOVIMENTO_BANCARIO",
     {{"SEQUENCIAL_MOVIMENTO_BANCARIO", Tipo::N},
      {"ORIGEM", Tipo::T},
      {"CODIGO_HISTORICO", Tipo::N},
      {"VALOR", Tipo::N},
      {"SEQUENCIAL_CONTA_CORRENTE", Tipo::N},
      {"DATA", Tipo::D},
      {"DOCUMENTO", Tipo::T},
      {"CODIGO_ESPECIE_MOVIMENTO", Tipo::T},
      {"CODIGO_EMPRESA", Tipo::N}}},
    {"NORVA_FIN.RECEBIMENTO_TITULO",
     "ID_RECEBIMENTO_TITULO",
     {{"ID_RECEBIMENTO_TITULO", Tipo::N},
      {"SEQUENCIAL_TITULO_RECEBER", Tipo::N},
      {"SEQUENCIAL_MOVIMENTO_BANCARIO", Tipo::N},
      {"CODIGO_TIPO_BAIXA", Tipo::N},
      {"DATA", Tipo::D},
      {"VALOR_BRUTO", Tipo::N},
      {"VALOR_LIQUIDO", Tipo::N},
      {"ACRESCIMO1", Tipo::N},
      {"CONTA_ACRESCIMO1", Tipo::N},
      {"DESCONTO1", Tipo::N},
      {"CONTA_DESCONTO1", Tipo::N},
      {"USUARIO", Tipo::T}}},
    {"NORVA_FIN.RECEBIMENTO_FATURA",
     "SEQUENCIAL_RECEBIMENTO_FATURA",
     {{"SEQUENCIAL_RECEBIMENTO_FATURA", Tipo::N},
      {"SEQUENCIAL_TITULO_RECEBER", Tipo::N},
      {"CODIGO_TIPO_BAIXA", Tipo::N},
      {"DATA", Tipo::D},
      {"DATA_BASE", Tipo::D},
      {"VALOR_BRUTO", Tipo::N},
      {"VALOR_LIQUIDO", Tipo::N},
      {"ACRESCIMO1", Tipo::N},
      {"ACRESCIMO2", Tipo::N},
      {"DESCONTO1", Tipo::N},
      {"DESCONTO2", Tipo::N},
      {"CONTA_ACRESCIMO1", Tipo::N},
      {"CONTA_ACRESCIMO2", Tipo::N},
      {"CONTA_DESCONTO1", Tipo::N},
      {"CONTA_DESCONTO2", Tipo::N}}},
    {"NORVA_FIN.RELAC_ABATIMENTO_COBRANCA",
     "ID_RELAC_ABATIMENTO_COBRANCA",
     {{"ID_RELAC_ABATIMENTO_COBRANCA", Tipo::N},
      {"SEQUENCIAL_INSTRUCAO_RECEBER", Tipo::N},
      {"ID_RECEBIMENTO_TITULO", Tipo::N}}},
    {"NORVA_FIN.LOG_RETORNO",
     "ID_LOG_RETORNO",
     {{"ID_LOG_RETORNO", Tipo::N},
      {"SEQUENCIAL_RETORNO", Tipo::N},
      {"IMPORTADOS", Tipo::N},
      {"REJEITADOS", Tipo::N},
      {"PROCESSADO", Tipo::N},
      {"EXCLUIDO", Tipo::N}}},
    {"NORVA_FIN.LOG_RETORNO_ITEM",
     "ID_LOG_RETORNO_ITEM",
     {{"ID_LOG_RETORNO_ITEM", Tipo::N},
      {"ID_LOG_RETORNO", Tipo::N},
      {"SEQUENCIAL_TITULO_RECEBER", Tipo::N},
      {"CODIGO_OCORRENCIA", Tipo::N},
      {"DESCRICAO_OCORRENCIA", Tipo::T},
      {"DATA_VENCIMENTO", Tipo::D},
      {"DATA_LIQUIDACAO", Tipo::D},
      {"ACRESCIMO", Tipo::N},
      {"DESCONTO", Tipo::N},
      {"VALOR_TITULO", Tipo::N},
      {"VALOR_PAGO", Tipo::N},
      {"MOTIVO", Tipo::T},
      {"LIQUIDADO", Tipo::N},
      {"CARTEIRA_BANCO", Tipo::N}}},
    {"NORVA_FIN.LOG_RETORNO_ERRO", "ID_LOG_RETORNO_ERRO", {{"LINHA", Tipo::N}, {"MENSAGEM", Tipo::T}}},
};

// The drivers' own words after an engine's message, in whichever language the program runs.
const char* const kPalavrasDoDriver[] = {" Unable to fetch row", " Não foi possível obter a linha",
                                         " QPSQL: Unable to create query",
                                         " QPSQL: Não foi possível criar a pesquisa"};

QString mostrar(const QVariant& v, Tipo tipo) {
    if (tipo == Tipo::Relogio) return v.isNull() ? QStringLiteral("-") : QStringLiteral("hora");
    if (v.isNull()) return QStringLiteral("-");
    switch (tipo) {
    case Tipo::N:
        return QString::number(v.toDouble(), 'f', 2);
    case Tipo::D:
        return paraData(v).toString(Qt::ISODate);
    default: {
        QString t = v.toString();
        for (const char* p : kPalavrasDoDriver) t.remove(QString::fromUtf8(p));
        return t.replace('\n', QStringLiteral("\\n"));
    }
    }
}

// Every row of the tables processing writes, one text line each.
QStringList linhas(Conexao& c) {
    QStringList saida;
    for (const Tabela& t : kTabelas) {
        QStringList nomes;
        for (const Coluna& col : t.colunas) nomes << col.nome;
        Consulta q(c, "SELECT " + nomes.join(", ") + " FROM " + t.nome + " ORDER BY " + t.chave);
        q.exec();
        while (q.next()) {
            QStringList valores{t.nome};
            for (int i = 0; i < int(t.colunas.size()); ++i) valores << mostrar(q.valor(i), t.colunas[i].tipo);
            saida << valores.join('|');
        }
    }
    return saida;
}

QString totais(const TotaisProcessamento& t) {
    return QStringLiteral("TOTAIS|%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
        .arg(int(t.desfecho))
        .arg(t.linhas)
        .arg(t.processadas)
        .arg(t.ignoradas)
        .arg(t.rejeitadas)
        .arg(t.liquidadas)
        .arg(t.titulosBaixados)
        .arg(t.movimentos)
        .arg(t.recebimentos)
        .arg(t.instrucoes)
        .arg(t.abatimentos);
}

void parametros(Conexao& c, const QVariant& desconto, const QVariant& acrescimo) {
    Consulta q(c,
               "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = :D, TIPO_ACRESCIMO_COBRANCA = :A");
    q.bind("D", desconto).bind("A", acrescimo).exec();
}

// The returns of the comparison, each processed in batches of `linhasPorLote` lines; the run's totals
// and then every row written.
QStringList processarTudo(Conexao& c, int linhasPorLote) {
    QStringList saida;
    auto processar = [&](qint64 r) {
        Respostas respostas;
        ProcessamentoEmLotes p(c, RetornoEmProcessamento::ler(c, r), linhasPorLote);
        saida << totais(p.processar());
    };
    c.iniciarTransacao();
    // The second account settles the title's open value, dated by the credit date.
    fx::executar(c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET VALOR_LIQUIDAR_RETORNO = 'A',"
                    " RETORNO_DATA_BAIXA_TITULO = 'C' WHERE SEQUENCIAL_CONTA_CORRENTE = 11");
    auto titulo = [&](fx::Titulo t = {}) { return fx::criarTitulo(c, t); };
    const qint64 r1 = fx::criarRetorno(c);
    const qint64 repetido = titulo(), aberto = titulo();
    const QList<fx::Linha> linhas1 = {
        {.titulo = titulo()},
        {.titulo = titulo(), .pago = 95},
        {.titulo = titulo(), .pago = 105, .vencido = 1},
        {.titulo = titulo(),
         .ocorrencia = fx::kOcorrenciaEntrada,
         .liquida = 0,
         .carteiraBanco = 9,
         .correspondente = "C-77",
         .identificador = "000123456789"},
        {.titulo = titulo(), .excluido = 1},
        {.titulo = titulo({.numeroBanco = "."}), .atualizaNossoNumero = 1, .nossoNumero = "999"},
        // The same title in two lines in a row: an entry, then its settlement.
        {.titulo = repetido, .ocorrencia = fx::kOcorrenciaEntrada, .liquida = 0},
        {.titulo = repetido},
        {.titulo = titulo({.baixa = QDate(2026, 3, 1)})},
        {.titulo = titulo({.bordero = fx::kBorderoFactoringFatura})},
        {.titulo = titulo({.bordero = fx::kBorderoBanco}), .conta = fx::kContaRegra},
        {.titulo = titulo({.bordero = fx::kBorderoVazio})},
        // The account's rule settles the open value, read before the run, in both lines of the title.
        {.titulo = aberto, .pago = 90, .conta = fx::kContaRegra},
        {.titulo = titulo(),
         .ocorrencia = fx::kOcorrenciaVencimento,
         .liquida = 0,
         .complemento = "15/04/2026"},
        {.titulo = titulo(), .conta = fx::kContaRegra, .operacao = QDate(2026, 3, 9)},
        {.titulo = aberto, .pago = 10, .conta = fx::kContaRegra},
        {.titulo = repetido, .ocorrencia = fx::kOcorrenciaEntrada, .liquida = 0},
    };
    for (int i = 0; i < linhas1.size(); ++i) fx::inserirLinha(c, r1, linhas1[i], i + 2);
    const qint64 r2 = fx::criarRetorno(c, "/retornos/CB020301.RET");
    fx::inserirLinha(c, r2, {.titulo = titulo(), .pago = 95}, 2);
    fx::inserirLinha(c, r2, {.titulo = titulo({.bordero = fx::kBorderoFactoringFatura}), .pago = 95}, 3);
    fx::inserirLinha(c, r2, {.titulo = titulo()}, 4);
    const qint64 r3 = fx::criarRetorno(c, "/retornos/CB030301.RET");
    fx::inserirLinha(c, r3, {.titulo = titulo(), .pago = 95}, 2);
    const qint64 r4 = fx::criarRetorno(c, "/retornos/CB040301.RET");
    fx::inserirLinha(c, r4, {.titulo = titulo(), .pago = 95}, 2);
    fx::inserirLinha(c, r4, {.titulo = titulo(), .pago = 105}, 3);
    const qint64 r5 = fx::criarRetorno(c, "/retornos/CB050301.RET");
    fx::inserirLinha(c, r5, {.titulo = titulo()}, 2);
    fx::inserirLinha(
        c, r5,
        {.titulo = titulo(), .ocorrencia = fx::kOcorrenciaVencimento, .liquida = 0, .complemento = "xx"}, 3);
    fx::inserirLinha(c, r5, {.titulo = titulo(), .pago = 95}, 4);
    // Lines without a title fail in the database.
    fx::inserirLinha(c, r5, {.titulo = 0}, 5);
    fx::inserirLinha(c, r5, {.titulo = 0, .ocorrencia = fx::kOcorrenciaEntrada, .liquida = 0}, 6);
    c.commit();

    processar(r1);
    parametros(c, "I", Consulta::nulo());
    processar(r2);
    parametros(c, "P", Consulta::nulo());
    processar(r3);
    parametros(c, "N", "T");
    processar(r4);
    parametros(c, Consulta::nulo(), Consulta::nulo());
    processar(r5);
    return saida + linhas(c);
}

QStringList esperado(Motor m) {
    QFile f(qEnvironmentVariable("COBRANCA_TEST_DATA") + "/processamento_linhas_" +
            (m == Motor::SQLite ? "SQLite" : "PostgreSQL") + ".txt");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST_P(MesmasLinhas, EmLotesComoLinhaALinha) {
    const QStringList previstas = esperado(motor());
    ASSERT_FALSE(previstas.isEmpty()) << "linhas esperadas não encontradas em tests/data";
    for (int linhasPorLote : {1, 3, 512}) {
        SCOPED_TRACE(linhasPorLote);
        Ambiente amb(motor());
        const QStringList obtidas = processarTudo(*amb.c, linhasPorLote);
        // Line by line, so a difference names its table and row.
        for (int i = 0; i < std::max(obtidas.size(), previstas.size()); ++i)
            EXPECT_EQ(obtidas.value(i), previstas.value(i)) << "linha " << i + 1;
    }
}

INSTANCIAR_MOTORES(MesmasLinhas);

} // namespace
