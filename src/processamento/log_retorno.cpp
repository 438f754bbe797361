/*
 * Writes the import log of a return: one log row holding the file, its record count and the
 * totals, then one item per processed line and the line errors. registrarImportacao fills that row
 * when an import stages lines; inserirItens, gravarTotais and inserirErro then write against the
 * log's id, which garantir or atual give. The three helpers below turn an invalid date, an absent
 * optional and an empty string into typed nulls, so those columns get NULL rather than a zero or
 * blank.
 */
#include "processamento/log_retorno.h"

#include "retorno/log_importacao.h"
#include "session/comando_em_lote.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"

namespace cobranca {

namespace {

QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : Consulta::nulo(QMetaType::QDate);
}
QVariant opcional(const std::optional<qint64>& o) {
    return o ? QVariant(qlonglong(*o)) : Consulta::nulo(QMetaType::LongLong);
}
QVariant texto(const QString& t) {
    return t.isEmpty() ? Consulta::nulo(QMetaType::QString) : QVariant(t);
}

} // namespace

// When regraValorLiquidar holds and the line does not settle by the file's value, the item records
// the open value as paid, with no addition or discount. For example, VALOR_ABERTO 100, VALOR_PAGO
// 103 and VALOR_ACRESCIMO 3 give VALOR_PAGO 100 and ACRESCIMO 0.
ItemLogRetorno itemLogDaLinha(const LinhaRetorno& l, const ParametrosEmpresa& p, bool regraValorLiquidar) {
    ItemLogRetorno i;
    i.SEQUENCIAL_TITULO_RECEBER = l.SEQUENCIAL_TITULO_RECEBER;
    i.CODIGO_OCORRENCIA = l.CODIGO_OCORRENCIA;
    i.DESCRICAO_OCORRENCIA = l.DESCRICAO_OCORRENCIA;
    i.DATA_VENCIMENTO = l.DATA_VENCIMENTO;
    // A line that settles on the credit date logs that date; any other line logs its movement
    // date.
    i.DATA_LIQUIDACAO = l.baixaNaDataCredito() ? l.DATA_CREDITO : l.DATA_MOVIMENTO;
    i.VALOR_TITULO = l.VALOR_TITULO;
    const bool valorAberto = regraValorLiquidar && !l.liquidaValorDoArquivo();
    i.ACRESCIMO = valorAberto ? 0 : l.VALOR_ACRESCIMO;
    // The discount is also zeroed when the company's parameters use partial discount, and a
    // negative discount is clamped, so -5 logs 0.
    i.DESCONTO = valorAberto || p.descontoParcial() ? 0 : std::max(0.0, l.VALOR_DESCONTO);
    i.VALOR_PAGO = valorAberto ? l.VALOR_ABERTO : l.VALOR_PAGO;
    return i;
}

LogRetorno::LogRetorno(Conexao& conexao, qint64 sequencialRetorno)
    : c_(conexao), retorno_(sequencialRetorno) {}

// Gives the return's oldest log row (lowest id), using the dialect's first-row clause, or nullopt
// when the return has no log yet.
std::optional<LogRetorno::Linha> LogRetorno::atual() {
    Consulta q(c_, "SELECT ID_LOG_RETORNO, ARQUIVO FROM NORVA_FIN.LOG_RETORNO"
                   " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO ORDER BY ID_LOG_RETORNO" +
                       c_.dialeto().primeiraLinha());
    q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno_)).exec();
    if (!q.next()) return std::nullopt;
    return Linha{qint64(q.numero("ID_LOG_RETORNO")), q.texto("ARQUIVO")};
}

qint64 LogRetorno::garantir() {
    return retorno::garantirLogRetorno(c_, retorno_);
}

// garantir makes sure a log row exists before the update. The update then zeroes IMPORTADOS and
// REJEITADOS, so totals from an earlier processing do not carry over to a new import. An empty
// file name is stored as NULL.
void LogRetorno::registrarImportacao(const QString& arquivo, int registros) {
    const qint64 id = garantir();
    Consulta q(c_, "UPDATE NORVA_FIN.LOG_RETORNO SET ARQUIVO = :ARQUIVO, ESTRUTURA = 'OK',"
                   " REGISTROS = :REGISTROS, IMPORTADOS = 0, REJEITADOS = 0"
                   " WHERE ID_LOG_RETORNO = :ID_LOG_RETORNO");
    q.bind("ARQUIVO", texto(arquivo))
        .bind("REGISTROS", registros)
        .bind("ID_LOG_RETORNO", qlonglong(id))
        .exec();
}

void LogRetorno::inserirItem(qint64 idLog, const ItemLogRetorno& i) {
    inserirItens(idLog, {i});
}

void LogRetorno::inserirItens(qint64 idLog, const QList<ItemLogRetorno>& itens) {
    // One sequence value is drawn per item before the batch is built, and ids[k] is paired with
    // itens[k] in the loop below.
    const QList<double> ids = ProximosSequenciais(c_, "NORVA_FIN.SQ_LOG_RETORNO_ITEM", int(itens.size()));
    ComandoEmLote q(
        c_,
        "INSERT INTO NORVA_FIN.LOG_RETORNO_ITEM (ID_LOG_RETORNO_ITEM, ID_LOG_RETORNO,"
        " SEQUENCIAL_TITULO_RECEBER, CODIGO_OCORRENCIA, DESCRICAO_OCORRENCIA, DATA_VENCIMENTO,"
        " DATA_LIQUIDACAO, ACRESCIMO, DESCONTO, VALOR_TITULO, VALOR_PAGO, MOTIVO, LIQUIDADO, CARTEIRA_BANCO)"
        " VALUES {LINHAS}",
        "(:ID, :ID_LOG_RETORNO, :SEQUENCIAL_TITULO_RECEBER, :CODIGO_OCORRENCIA, :DESCRICAO_OCORRENCIA,"
        " :DATA_VENCIMENTO, :DATA_LIQUIDACAO, :ACRESCIMO, :DESCONTO, :VALOR_TITULO, :VALOR_PAGO, :MOTIVO,"
        " :LIQUIDADO, :CARTEIRA_BANCO)");
    for (qsizetype k = 0; k < itens.size(); ++k) {
        const ItemLogRetorno& i = itens[k];
        q.adicionar({qlonglong(ids[k]), qlonglong(idLog), qlonglong(i.SEQUENCIAL_TITULO_RECEBER),
                     opcional(i.CODIGO_OCORRENCIA), texto(i.DESCRICAO_OCORRENCIA), data(i.DATA_VENCIMENTO),
                     data(i.DATA_LIQUIDACAO), i.ACRESCIMO, i.DESCONTO, i.VALOR_TITULO, i.VALOR_PAGO,
                     texto(i.MOTIVO), i.LIQUIDADO, opcional(i.CARTEIRA_BANCO)});
    }
    q.executar();
}

void LogRetorno::gravarTotais(qint64 idLog, int importados, int rejeitados, int processado,
                              std::optional<int> excluido) {
    // When excluido is absent, the bound NULL falls through COALESCE and the stored EXCLUIDO is
    // kept.
    Consulta q(c_, "UPDATE NORVA_FIN.LOG_RETORNO SET IMPORTADOS = :IMPORTADOS, REJEITADOS = :REJEITADOS,"
                   " PROCESSADO = :PROCESSADO, EXCLUIDO = COALESCE(:EXCLUIDO, EXCLUIDO)"
                   " WHERE ID_LOG_RETORNO = :ID_LOG_RETORNO");
    q.bind("IMPORTADOS", importados)
        .bind("REJEITADOS", rejeitados)
        .bind("PROCESSADO", processado)
        .bind("EXCLUIDO", excluido ? QVariant(*excluido) : Consulta::nulo(QMetaType::Int))
        .bind("ID_LOG_RETORNO", qlonglong(idLog))
        .exec();
}

void LogRetorno::inserirErro(qint64 idLog, std::optional<qint64> linha, const QString& mensagem) {
    retorno::inserirErroRetorno(c_, idLog, linha, mensagem);
}

} // namespace cobranca
