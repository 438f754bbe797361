/*
 * Records import errors against a return: garantirLogRetorno finds the return's log entry with the
 * lowest ID_LOG_RETORNO or creates one, and inserirErroRetorno adds error rows under that entry.
 * TF_ArquivoRetornoDetalhe deletes every error row of the return before an import and adds one row
 * per failing line through these two functions.
 */
#include "retorno/log_importacao.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"

namespace cobranca::retorno {

qint64 garantirLogRetorno(Conexao& c, qint64 sequencialRetorno) {
    // primeiraLinha() appends the dialect's row-limit clause, so only the entry with the lowest
    // key is read.
    Consulta q(c, "SELECT ID_LOG_RETORNO FROM NORVA_FIN.LOG_RETORNO"
                  " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO ORDER BY ID_LOG_RETORNO" +
                      c.dialeto().primeiraLinha());
    q.bind("SEQUENCIAL_RETORNO", qlonglong(sequencialRetorno)).exec();
    // An existing entry is reused, so repeated imports of one return share one entry.
    if (q.next()) return qint64(q.numero("ID_LOG_RETORNO"));
    // The key is taken from the sequence before the insert, so the new row's key can be returned
    // without reading it back.
    const qint64 id = qint64(ProximoSequencial(c, "NORVA_FIN.SQ_LOG_RETORNO"));
    Consulta i(c, "INSERT INTO NORVA_FIN.LOG_RETORNO (ID_LOG_RETORNO, SEQUENCIAL_RETORNO, DATA, EXCLUIDO)"
                  " VALUES (:ID_LOG_RETORNO, :SEQUENCIAL_RETORNO, " +
                      c.dialeto().agora() + ", 0)");
    i.bind("ID_LOG_RETORNO", qlonglong(id)).bind("SEQUENCIAL_RETORNO", qlonglong(sequencialRetorno)).exec();
    return id;
}

void inserirErroRetorno(Conexao& c, qint64 idLog, std::optional<qint64> linha, const QString& mensagem) {
    const qint64 id = qint64(ProximoSequencial(c, "NORVA_FIN.SQ_LOG_RETORNO_ERRO"));
    Consulta q(c,
               "INSERT INTO NORVA_FIN.LOG_RETORNO_ERRO (ID_LOG_RETORNO_ERRO, ID_LOG_RETORNO, LINHA, MENSAGEM)"
               " VALUES (:ID, :ID_LOG_RETORNO, :LINHA, :MENSAGEM)");
    q.bind("ID", qlonglong(id))
        .bind("ID_LOG_RETORNO", qlonglong(idLog))
        .bind("LINHA", linha ? QVariant(qlonglong(*linha)) : Consulta::nulo(QMetaType::LongLong))
        .bind("MENSAGEM", mensagem.left(4000))
        .exec();
}

} // namespace cobranca::retorno

namespace cobranca {

// The error rows speak of staged lines, and a new import has just replaced them all.
void TF_ArquivoRetornoDetalhe::LimparErrosImportacao() {
    // Deletes the error rows of every log entry of this return, not just the first one, while the
    // entries themselves stay.
    Consulta q(conexao_, "DELETE FROM NORVA_FIN.LOG_RETORNO_ERRO WHERE ID_LOG_RETORNO IN"
                         " (SELECT ID_LOG_RETORNO FROM NORVA_FIN.LOG_RETORNO"
                         " WHERE SEQUENCIAL_RETORNO = CAST(:SEQUENCIAL_RETORNO AS BIGINT))");
    q.bind("SEQUENCIAL_RETORNO", retorno::sqlNumero(registro.SEQUENCIAL_RETORNO)).exec();
}

void TF_ArquivoRetornoDetalhe::RegistrarErroImportacao(double linha, const QString& mensagem) {
    const qint64 log = retorno::garantirLogRetorno(conexao_, qint64(registro.SEQUENCIAL_RETORNO));
    // The line is truncated to a whole number (12.0 becomes 12) and is always given here, so LINHA
    // is never null for rows written this way.
    retorno::inserirErroRetorno(conexao_, log, qint64(linha), mensagem);
}

} // namespace cobranca
