/*
 * Every row goes through inserir, which turns a list of column and value pairs into one INSERT
 * with named placeholders, and every generated key comes from proximo on a named sequence; the
 * base data uses fixed codes instead. criarBase has to run first, because titles, returns and
 * lines refer to its company, bank 237, account 10, client 1, instructions, settlement types and
 * accounting codes by fixed value. A test then creates titles, then a return with its log row,
 * then stages lines that point at both. inserirLinha splits the paid amount into discount,
 * surcharge and gross.
 */
#pragma once
// A small installation for processing: one company, Bradesco (237) with two accounts, the company's
// parameters, the internal instructions of a few occurrences, settlement types, borderos, and helpers that
// create titles, returns and staged lines directly (as the import would have left them). Header-only and
// free of the test framework, so the benchmark builds the same data.
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

namespace fixture {

using cobranca::Conexao;
using cobranca::Consulta;

// Used wherever a column must hold SQL NULL rather than an empty string, a zero or an invalid
// date.
inline QVariant nulo() {
    return Consulta::nulo();
}

// The SQL is built from the pairs in order, each column getting the placeholder ":" plus its own
// name. For example, table T with {{"A", 1}, {"B", "x"}} becomes "INSERT INTO T (A, B) VALUES (:A,
// :B)". Table and column names are pasted in as text, so callers pass literal identifiers. Only
// the values go through bind.
inline void inserir(Conexao& c, const QString& tabela,
                    std::initializer_list<std::pair<QString, QVariant>> colunas) {
    QStringList nomes, marcas;
    for (const auto& [nome, valor] : colunas) {
        nomes << nome;
        marcas << ":" + nome;
    }
    Consulta q(c, "INSERT INTO " + tabela + " (" + nomes.join(", ") + ") VALUES (" + marcas.join(", ") + ")");
    for (const auto& [nome, valor] : colunas) q.bind(nome, valor);
    q.exec();
}

inline void executar(Conexao& c, const QString& sql) {
    Consulta(c, sql).exec();
}

// Draws the next value of the named sequence through ProximoSequencial and widens it to qint64 for
// the key columns.
inline qint64 proximo(Conexao& c, const char* sequencia) {
    return qint64(cobranca::ProximoSequencial(c, QString::fromLatin1(sequencia)));
}

constexpr int kEmpresa = 1;
constexpr int kBanco = 237;
constexpr qint64 kConta = 10;      // no account rules
constexpr qint64 kContaRegra = 11; // an account rule with settlement type 1
// The parameters name this code as the rebate instruction. In criarBase it has no bank occurrence,
// so no INSTRUCAO_BANCO row maps a bank code to it, and it is the only instruction with
// GERA_REMESSA set.
constexpr qint64 kInstrucaoAbatimento = 30;

// Bank occurrences of Bradesco and the internal instructions they map to.
constexpr int kOcorrenciaEntrada = 2;     // -> 2, settles nothing
constexpr int kOcorrenciaLiquidacao = 6;  // -> 6, settles
constexpr int kOcorrenciaVencimento = 14; // -> 14, complement is a date

// Borderos.
constexpr qint64 kBorderoBanco = 100;           // negotiated with bank 237
constexpr qint64 kBorderoFactoring = 101;       // factoring 7, no settlement type anywhere
constexpr qint64 kBorderoFactoringFatura = 102; // factoring 8, settlement type 2 (invoice receipt)
constexpr qint64 kBorderoVazio = 103;           // neither factoring nor bank

// All keys are fixed, so this builds the data once on an empty schema. Both accounts share agency
// 1 and return layout 1, and their numbers are 5000 plus the key, giving 5010 and 5011.
inline void criarBase(Conexao& c) {
    inserir(c, "NORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", kEmpresa}, {"RAZAO_SOCIAL", "Empresa Teste Ltda"}});
    inserir(c, "NORVA_FIN.BANCO", {{"CODIGO_BANCO", kBanco}, {"NOME", "BRADESCO"}});
    inserir(c, "NORVA_FIN.AGENCIA",
            {{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_BANCO", kBanco}, {"CODIGO_AGENCIA", 1234}, {"DIGITO", "5"}});
    for (qint64 conta : {kConta, kContaRegra})
        inserir(c, "NORVA_FIN.CONTA_CORRENTE",
                {{"SEQUENCIAL_CONTA_CORRENTE", conta},
                 {"SEQUENCIAL_AGENCIA", 1},
                 {"CODIGO_EMPRESA", kEmpresa},
                 {"NUMERO_CONTA", QString::number(5000 + conta)},
                 {"NOME", "Conta " + QString::number(conta)},
                 {"ATIVA", "S"},
                 {"TIPO_REMESSA", "SM"},
                 {"LAYOUT_RETORNO", 1}});
    // Only account 11 gets a return rule. It has no bank portfolio, settles into account 11
    // itself, and uses history 1 and settlement type 1.
    inserir(c, "NORVA_FIN.CONTA_CORRENTE_RETORNO",
            {{"ID_CONTA_CORRENTE_RETORNO", 1},
             {"SEQUENCIAL_CONTA_CORRENTE", kContaRegra},
             {"CARTEIRA_BANCO", nulo()},
             {"SEQUENCIAL_CONTA_LIQUIDACAO", kContaRegra},
             {"CODIGO_HISTORICO_BANCARIO", 1},
             {"CODIGO_TIPO_BAIXA", 1},
             {"CODIGO_CARTEIRA", nulo()}});
    // The surcharge and discount accounts 501 and 502 set here are the same ones inserirLinha
    // writes into CONTA_ACRESCIMO1 and CONTA_DESCONTO1 on every line.
    inserir(c, "NORVA_FIN.PARAMETROS",
            {{"ID_PARAMETRO", 1},
             {"CODIGO_EMPRESA", kEmpresa},
             {"INSTRUCAO_ABATIMENTO_COBRANCA", kInstrucaoAbatimento},
             {"CODIGO_HISTORICO", 1},
             {"CODIGO_TIPO_BAIXA", 1},
             {"REC_ACRESCIMO1", 501},
             {"REC_DESCONTO1", 502}});
    // Type 1 is 'T' and type 2 is 'N'. Type 2 is the one the factoring 8 discount row points at.
    inserir(c, "NORVA_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 1}, {"DESCRICAO", "Normal"}, {"TIPO", "T"}});
    inserir(c, "NORVA_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 2}, {"DESCRICAO", "Fatura"}, {"TIPO", "N"}});
    inserir(c, "NORVA_FIN.HISTORICO_BANCARIO",
            {{"CODIGO_HISTORICO_BANCARIO", 1},
             {"DESCRICAO", "Recebimento"},
             {"CODIGO_ESPECIE_MOVIMENTO", "CRE"}});
    inserir(c, "NORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"RAZAO_SOCIAL", "Cliente Teste"}});
    struct Instrucao {
        int codigo;
        const char* descricao;
        const char* complemento;
        int geraRemessa;
        int ocorrencia; // 0: no bank code
        int liquida;
    };
    const Instrucao instrucoes[] = {
        {kOcorrenciaEntrada, "Entrada Confirmada", nullptr, 0, kOcorrenciaEntrada, 0},
        {kOcorrenciaLiquidacao, "Liquidação Normal", nullptr, 0, kOcorrenciaLiquidacao, 1},
        {kOcorrenciaVencimento, "Vencimento Alterado", "D", 0, kOcorrenciaVencimento, 0},
        {int(kInstrucaoAbatimento), "Abatimento", "N", 1, 0, 0},
    };
    // Counts only the INSTRUCAO_BANCO rows actually written. The three instructions with a bank
    // code get ids 1, 2 and 3; the rebate instruction is skipped by the check below.
    int id = 0;
    for (const Instrucao& i : instrucoes) {
        inserir(c, "NORVA_FIN.INSTRUCAO_COBRANCA",
                {{"CODIGO_INSTRUCAO_COBRANCA", i.codigo},
                 {"DESCRICAO", i.descricao},
                 {"TIPO_COMPLEMENTO", i.complemento ? QVariant(i.complemento) : nulo()},
                 {"GERA_REMESSA", i.geraRemessa}});
        // The liquida value goes into both LIQUIDA_TITULO and RETORNA_TIT_CARTEIRA_COBRANCA, so
        // among these rows only occurrence 6 does either.
        if (i.ocorrencia)
            inserir(c, "NORVA_FIN.INSTRUCAO_BANCO",
                    {{"ID_INSTRUCAO_BANCO", ++id},
                     {"CODIGO_INSTRUCAO_COBRANCA", i.codigo},
                     {"CODIGO_BANCO", kBanco},
                     {"CODIGO_INSTRUCAO", i.ocorrencia},
                     {"LIQUIDA_TITULO", i.liquida},
                     // A settlement returns the title from the portfolio of a bordero.
                     {"RETORNA_TIT_CARTEIRA_COBRANCA", i.liquida},
                     {"TIPO_COBRANCA1", nulo()},
                     {"TIPO_COBRANCA2", nulo()}});
    }
    inserir(c, "NORVA_FIN.FACTORING", {{"CODIGO_FACTORING", 7}, {"RAZAO_SOCIAL", "Fomento Sul"}});
    inserir(c, "NORVA_FIN.FACTORING", {{"CODIGO_FACTORING", 8}, {"RAZAO_SOCIAL", "Fomento Norte"}});
    // Only factoring 8 gets this row, and it points at settlement type 2. Factoring 7 has no row,
    // so nothing here gives it a settlement type.
    inserir(c, "NORVA_FIN.DESCONTO_DUPLICATA_FACTORING",
            {{"ID_DESCONTO_DUPLICATA_FACTORING", 1},
             {"ID_PARAMETRO", 1},
             {"CODIGO_FACTORING", 8},
             {"TIPO_BAIXA", 2}});
    // Each tuple is (key, factoring, bank). The bank bordero has a bank and no factoring, the two
    // factoring borderos have the reverse, and the empty bordero has neither.
    const std::tuple<qint64, QVariant, QVariant> borderos[] = {{kBorderoBanco, nulo(), kBanco},
                                                               {kBorderoFactoring, 7, nulo()},
                                                               {kBorderoFactoringFatura, 8, nulo()},
                                                               {kBorderoVazio, nulo(), nulo()}};
    for (const auto& [seq, factoring, banco] : borderos)
        inserir(c, "NORVA_FIN.BORDERO",
                {{"SEQUENCIAL_BORDERO", seq},
                 {"CODIGO_FACTORING", factoring},
                 {"CODIGO_EMPRESA", kEmpresa},
                 {"CODIGO_BANCO", banco}});
}

// The default value of 100.0 equals Linha's default valorTitulo, so a default line pays a default
// title in full.
struct Titulo {
    double valor = 100.0;
    QDate vencimento = QDate(2026, 3, 5);
    QString numeroBanco = QStringLiteral("00012345");
    std::optional<qint64> bordero;
    std::optional<QDate> baixa; // settled before the return (a receipt of the whole value)
};

// Every title goes to company 1, client 1, bank 237 and account 10 whatever the arguments say. The
// title number is "NF" plus the sequence value, the same pattern inserirLinha writes from the
// line's titulo.
inline qint64 criarTitulo(Conexao& c, const Titulo& t = {}) {
    const qint64 seq = proximo(c, "NORVA_FIN.SQ_TITULO_RECEBER");
    inserir(c, "NORVA_FIN.TITULO_RECEBER",
            {{"SEQUENCIAL_TITULO_RECEBER", seq},
             {"NUMERO_TITULO", QStringLiteral("NF%1").arg(seq)},
             {"CODIGO_EMPRESA", kEmpresa},
             {"CODIGO_EMPRESA_LOCAL", kEmpresa},
             {"CODIGO_CLIENTE", 1},
             {"CODIGO_BANCO", kBanco},
             {"SEQUENCIAL_CONTA_CORRENTE", kConta},
             {"VALOR", t.valor},
             {"DATA_VENCIMENTO", t.vencimento},
             {"NUMERO_TITULO_BANCO", t.numeroBanco},
             {"SEQUENCIAL_BORDERO", t.bordero ? QVariant(qlonglong(*t.bordero)) : nulo()}});
    // For a title settled before the return, writes a manual-origin bank movement and a receipt of
    // the full value on that date. Each has its own sequence key, so the title already holds one
    // receipt before any run.
    if (t.baixa) {
        const qint64 mov = proximo(c, "NORVA_FIN.SQ_MOVIMENTO_BANCARIO");
        inserir(c, "NORVA_FIN.MOVIMENTO_BANCARIO",
                {{"SEQUENCIAL_MOVIMENTO_BANCARIO", mov},
                 {"ORIGEM", "M"},
                 {"VALOR", t.valor},
                 {"SEQUENCIAL_CONTA_CORRENTE", kConta},
                 {"DATA", *t.baixa},
                 {"CODIGO_EMPRESA", kEmpresa}});
        inserir(c, "NORVA_FIN.RECEBIMENTO_TITULO",
                {{"ID_RECEBIMENTO_TITULO", proximo(c, "NORVA_FIN.SQ_RECEB_TITULO")},
                 {"SEQUENCIAL_TITULO_RECEBER", seq},
                 {"SEQUENCIAL_MOVIMENTO_BANCARIO", mov},
                 {"CODIGO_TIPO_BAIXA", 1},
                 {"DATA", *t.baixa},
                 {"VALOR_BRUTO", t.valor},
                 {"VALOR_LIQUIDO", t.valor},
                 {"USUARIO", "MANUAL"}});
    }
    return seq;
}

// A return of the account with its import log row.
inline qint64 criarRetorno(Conexao& c, const QString& arquivo = QStringLiteral("/retornos/CB010301.RET"),
                           qint64 conta = kConta) {
    // The RETORNO row only carries "." as its file name; the given path is stored in the log row.
    // The log's counts all start at zero.
    const qint64 seq = proximo(c, "NORVA_FIN.SQ_RETORNO");
    inserir(c, "NORVA_FIN.RETORNO",
            {{"SEQUENCIAL_RETORNO", seq},
             {"CODIGO_EMPRESA", kEmpresa},
             {"CODIGO_BANCO", kBanco},
             {"DATA", QDateTime(QDate(2026, 3, 12), QTime(9, 0))},
             {"NOME_ARQUIVO", "."},
             {"SEQUENCIAL_CONTA_CORRENTE", conta},
             {"EXCLUIDO", 0}});
    inserir(c, "NORVA_FIN.LOG_RETORNO",
            {{"ID_LOG_RETORNO", proximo(c, "NORVA_FIN.SQ_LOG_RETORNO")},
             {"SEQUENCIAL_RETORNO", seq},
             {"DATA", QDateTime(QDate(2026, 3, 12), QTime(9, 0))},
             {"ARQUIVO", arquivo},
             {"ESTRUTURA", "OK"},
             {"REGISTROS", 0},
             {"IMPORTADOS", 0},
             {"REJEITADOS", 0},
             {"EXCLUIDO", 0}});
    return seq;
}

// A staged line as a reader and the frame leave it. The amounts are split as the frame splits them from
// the paid amount and the title's value, unless given.
struct Linha {
    qint64 titulo = 0;
    double valorTitulo = 100.0;
    double pago = 100.0;
    int ocorrencia = kOcorrenciaLiquidacao;
    int liquida = 1; // EXECUTA_MOV_BANCARIO
    int vencido = 0;
    int excluido = 0;
    int atualizaNossoNumero = 0;
    qint64 conta = kConta;
    std::optional<qint64> carteiraBanco;
    QString nossoNumero = QStringLiteral("12345");
    QString complemento;
    QDate movimento = QDate(2026, 3, 10);
    QDate credito = QDate(2026, 3, 11);
    // Left invalid by default, so the data lambda below writes DATA_OPERACAO as NULL unless a test
    // sets it.
    QDate operacao;
    QString valorLiquidar = QStringLiteral("P");
    QString correspondente;
    QString identificador;
};

// Example with valorTitulo 100. A payment of 95 gives discount 5, surcharge 0 and gross 100. A
// payment of 130 gives surcharge 30 and gross 100. A payment of 100 gives gross 100 and neither
// adjustment. A payment of 0 matches neither branch, so the gross is 0 with no discount.
inline qint64 inserirLinha(Conexao& c, qint64 retorno, const Linha& l, int numeroLinha = 0) {
    double desconto = 0, acrescimo = 0, bruto = l.pago;
    if (l.pago > l.valorTitulo) {
        acrescimo = l.pago - l.valorTitulo;
        bruto = l.valorTitulo;
    } else if (l.pago < l.valorTitulo && l.pago != 0) {
        desconto = l.valorTitulo - l.pago;
        bruto = l.valorTitulo;
    }
    const qint64 id = proximo(c, "NORVA_FIN.SQ_ARQUIVO_RETORNO");
    // An invalid QDate becomes SQL NULL, so an unset date field never reaches the table as an
    // invalid date value.
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : nulo(); };
    // LINHA takes numeroLinha, or the staging id itself when numeroLinha is 0. VALOR_ABERTO always
    // equals valorTitulo, even for a title that already has a receipt. REJEITADO and PROCESSADO
    // start at 0, the state of a freshly imported line. The staging id is returned.
    inserir(
        c, "NORVA_FIN.ARQUIVO_RETORNO",
        {{"ID_ARQUIVO_RETORNO", id},
         {"SEQUENCIAL_RETORNO", retorno},
         {"LINHA", numeroLinha ? numeroLinha : int(id)},
         {"NOSSO_NUMERO", l.nossoNumero},
         {"NOSSO_NUMERO_CORRESPONDENTE", l.correspondente.isEmpty() ? nulo() : QVariant(l.correspondente)},
         {"IDENTIFICADOR_TITULO_BANCO", l.identificador.isEmpty() ? nulo() : QVariant(l.identificador)},
         {"SEQUENCIAL_TITULO_RECEBER", l.titulo},
         {"SEQUENCIAL_CONTA_CORRENTE", l.conta},
         {"SEQUENCIAL_CONTA_ORIGINAL", l.conta},
         {"CARTEIRA_BANCO", l.carteiraBanco ? QVariant(qlonglong(*l.carteiraBanco)) : nulo()},
         {"CARTEIRA_TITULO", 9},
         {"CODIGO_OCORRENCIA", l.ocorrencia},
         {"DESCRICAO_OCORRENCIA", "Ocorrência " + QString::number(l.ocorrencia)},
         {"MOTIVO_REJEICAO", "00"},
         {"DATA_MOVIMENTO", data(l.movimento)},
         {"DATA_CREDITO", data(l.credito)},
         {"DATA_OPERACAO", data(l.operacao)},
         {"DATA_VENCIMENTO", QDate(2026, 3, 5)},
         {"VENCIDO", l.vencido},
         {"VALOR_PAGO", l.pago},
         {"VALOR_DESCONTO", desconto},
         {"VALOR_ACRESCIMO", acrescimo},
         {"VALOR_BRUTO", bruto},
         {"VALOR_TITULO", l.valorTitulo},
         {"VALOR_ABERTO", l.valorTitulo},
         {"NUMERO_TITULO", QStringLiteral("NF%1").arg(l.titulo)},
         {"CODIGO_EMPRESA", kEmpresa},
         {"CONTA_ACRESCIMO1", 501},
         {"CONTA_DESCONTO1", 502},
         {"CODIGO_TIPO_BAIXA", 1},
         {"CODIGO_HISTORICO", 1},
         {"CODIGO_ESPECIE_MOVIMENTO", "CRE"},
         {"VALOR_LIQUIDAR_RETORNO", l.valorLiquidar},
         {"ATUALIZA_NOSSO_NUMERO", l.atualizaNossoNumero},
         {"EXECUTA_RET_INSTRUCAO", 1},
         {"EXECUTA_MOV_BANCARIO", l.liquida},
         {"OBS_IMPORTACAO", nulo()},
         {"REJEITADO", 0},
         {"PROCESSADO", 0},
         {"CONCILIADO", "S"},
         {"SELECIONA", 0},
         {"EXCLUIDO", l.excluido},
         {"COMPLEMENTO", l.complemento.isEmpty() ? nulo() : QVariant(l.complemento)}});
    return id;
}

} // namespace fixture
