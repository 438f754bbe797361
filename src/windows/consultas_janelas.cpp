/*
 * This file holds SQL text and small queries shared by the return windows. sqlRetornosAgrupados
 * and kSituacao build the grouped return statement behind both the list and the pending query, and
 * existeRetornoPendente counts the rows of the pending query. The other functions each run single
 * statements through Consulta on the given connection.
 */
#include "windows/consultas_janelas.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"

#include <algorithm>

namespace cobranca {

namespace {

// One row per return with its log totals and situation; the account joined as `juncaoConta` says.
QString sqlRetornosAgrupados(const QString& colunas, const QString& juncaoConta, const QString& onde,
                             const QString& grupo) {
    // With "LEFT JOIN", returns without an account are kept, and with "JOIN" they are dropped. The
    // left join on LOG_RETORNO keeps a return that has no log rows, with null sums.
    return "SELECT " + colunas +
           "\nFROM NORVA_FIN.RETORNO R"
           "\nJOIN NORVA_FIN.BANCO B ON B.CODIGO_BANCO = R.CODIGO_BANCO"
           "\n" +
           juncaoConta +
           " NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE"
           "\nLEFT JOIN NORVA_FIN.LOG_RETORNO L ON L.SEQUENCIAL_RETORNO = R.SEQUENCIAL_RETORNO"
           "\nWHERE " +
           onde + "\nGROUP BY " + grupo;
}

// A deleted return is always 'Excluída'. Otherwise, if no log row is processed, it is 'Pendente',
// which also covers a return with no log rows because of the COALESCE. If any log row is
// processed, it is 'Processada': logs with PROCESSADO 0 and 1 give a maximum of 1.
const char* const kSituacao = "CASE WHEN COALESCE(R.EXCLUIDO, 0) = 1 THEN 'Excluída'"
                              " WHEN MAX(COALESCE(L.PROCESSADO, 0)) = 0 THEN 'Pendente'"
                              " ELSE 'Processada' END";

} // namespace

// The counts are sums over the return's log rows. Only REGISTROS_EXCLUIDOS is coalesced to 0, and
// a log row whose IMPORTADOS or REJEITADOS is null adds nothing to TOTAL_REGISTROS. Results are
// newest first.
QString sqlListaRetornos(const Dialeto& d) {
    const QString colunas =
        QStringLiteral(
            "R.SEQUENCIAL_RETORNO, R.CODIGO_BANCO, R.CODIGO_EMPRESA, R.DATA, R.NOME_ARQUIVO,"
            " R.SEQUENCIAL_CONTA_CORRENTE, R.SITUACAO_PLUGBOLETO, R.TOKEN_RETORNO_PLUGBOLETO,"
            " R.EXCLUIDO, B.NOME AS NOME_BANCO,"
            "\n MAX(COALESCE(L.PROCESSADO, 0)) AS PROCESSADO,"
            " SUM(L.IMPORTADOS) AS REGISTROS_IMPORTADOS, SUM(L.REJEITADOS) AS REGISTROS_REJEITADOS,"
            "\n COALESCE(SUM(COALESCE(L.EXCLUIDO, 0)), 0) AS REGISTROS_EXCLUIDOS,"
            " SUM(L.REJEITADOS + L.IMPORTADOS + COALESCE(L.EXCLUIDO, 0)) AS TOTAL_REGISTROS,"
            " CC.NUMERO_CONTA,\n ") +
        kSituacao + " AS SITUACAO";
    return sqlRetornosAgrupados(
               colunas, "LEFT JOIN",
               "R.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT)"
               " AND R.CODIGO_BANCO = CAST(:BANCO AS BIGINT)"
               "\n  AND " +
                   d.dataDe("R.DATA") + " BETWEEN " + d.dataDe(":DATA_INICIAL") + " AND " +
                   d.dataDe(":DATA_FINAL"),
               "R.SEQUENCIAL_RETORNO, R.CODIGO_BANCO, R.CODIGO_EMPRESA, R.DATA, R.NOME_ARQUIVO,"
               " R.SEQUENCIAL_CONTA_CORRENTE, R.SITUACAO_PLUGBOLETO,"
               " R.TOKEN_RETORNO_PLUGBOLETO, R.EXCLUIDO, B.NOME, CC.NUMERO_CONTA") +
           "\nORDER BY R.DATA DESC, R.SEQUENCIAL_RETORNO DESC";
}

// R.EXCLUIDO is in the GROUP BY because kSituacao reads it outside an aggregate. Pending returns
// are listed oldest first.
QString sqlRetornosPendentes(const Dialeto& d) {
    const QString data = d.dataDe("R.DATA");
    return sqlRetornosAgrupados(
               "R.CODIGO_BANCO, B.NOME AS DESCRICAO_BANCO, CC.NUMERO_CONTA,"
               " R.SEQUENCIAL_RETORNO, " +
                   data + " AS DATA_RETORNO",
               "JOIN", "R.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT)",
               "R.CODIGO_BANCO, B.NOME, CC.NUMERO_CONTA, R.SEQUENCIAL_RETORNO, R.EXCLUIDO, " + data) +
           "\nHAVING " + kSituacao + " = 'Pendente'\nORDER BY " + data + ", R.SEQUENCIAL_RETORNO";
}

bool existeRetornoPendente(Conexao& c, int empresa) {
    Consulta q(c, "SELECT COUNT(*) AS QTDE FROM (" +
                      sqlRetornosPendentes(c.dialeto()).section("\nORDER BY", 0, 0) + ") P");
    q.bind("EMPRESA", empresa).exec();
    return q.next() && q.numero("QTDE") > 0;
}

QList<EmpresaLista> empresasPermitidas(Conexao& c) {
    // After sorting, "< Todas >" comes after every company, because '(' sorts before '<'.
    QList<EmpresaLista> r{{0, QStringLiteral("< Todas >")}};
    Consulta q(c, "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA E"
                  "\nWHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS P)");
    q.exec();
    while (q.next()) {
        const int codigo = int(q.numero("CODIGO_EMPRESA"));
        // The number format "09" of the database: a blank for the sign, then two digits.
        const QString numero = (codigo < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
                               QStringLiteral("%1").arg(std::abs(codigo), 2, 10, QChar(u'0'));
        r.append({codigo, "(" + numero + ") " + q.texto("RAZAO_SOCIAL")});
    }
    std::sort(r.begin(), r.end(),
              [](const EmpresaLista& a, const EmpresaLista& b) { return a.texto < b.texto; });
    return r;
}

QString PegarDiretorioRetorno(Conexao& c, int empresa) {
    Consulta q(
        c,
        "SELECT DIRETORIO_RETORNO FROM NORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT)");
    q.bind("EMPRESA", empresa).exec();
    // The result is a null QString when the company has no parameters row.
    return q.next() ? q.texto("DIRETORIO_RETORNO") : QString();
}

void gravarDiretorioRetorno(Conexao& c, int empresa, const QString& pasta) {
    Consulta q(c, "UPDATE NORVA_FIN.PARAMETROS SET DIRETORIO_RETORNO = :PASTA"
                  " WHERE CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT)");
    // The statement only updates; a company with no parameters row is left unchanged.
    q.bind("PASTA", pasta).bind("EMPRESA", empresa).exec();
}

int bancoPadrao(Conexao& c, int empresa) {
    Consulta q(
        c, "SELECT BANCO_PADRAO FROM NORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT)");
    q.bind("EMPRESA", empresa).exec();
    return q.next() ? int(q.numero("BANCO_PADRAO")) : 0;
}

void ExcluiLogRetorno(Conexao& c, qint64 sequencialRetorno) {
    QList<qint64> logs;
    {
        Consulta q(c, "SELECT ID_LOG_RETORNO FROM NORVA_FIN.LOG_RETORNO"
                      " WHERE SEQUENCIAL_RETORNO = CAST(:SEQUENCIAL_RETORNO AS BIGINT)");
        q.bind("SEQUENCIAL_RETORNO", sequencialRetorno).exec();
        while (q.next()) logs << qint64(q.numero("ID_LOG_RETORNO"));
    }
    // Each log row is deleted in its own transaction, with its children first. A failure rolls
    // back only that row and rethrows, and the rows already handled stay deleted.
    for (qint64 id : logs) {
        c.iniciarTransacao();
        try {
            for (const char* tabela :
                 {"NORVA_FIN.LOG_RETORNO_ERRO", "NORVA_FIN.LOG_RETORNO_ITEM", "NORVA_FIN.LOG_RETORNO"}) {
                Consulta q(
                    c,
                    QStringLiteral("DELETE FROM %1 WHERE ID_LOG_RETORNO = CAST(:ID AS BIGINT)").arg(tabela));
                q.bind("ID", id).exec();
            }
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
    }
}

bool RegistraLogAuditoria(Conexao& c, const QString& form, const QString& action, const QString& texto) {
    const QVariant ativa = LeConfiguracao(c, QStringLiteral("ATIVA_LOG_AUDITORIA"));
    // The audit is on only when the setting exists, is not blank and converts to 0.
    if (ativa.isNull() || ativa.toString().trimmed().isEmpty() || ativa.toDouble() != 0) return false;
    try {
        Consulta q(c, "INSERT INTO NORVA.LOG_NORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"
                      "\nVALUES (" +
                          c.dialeto().rotina("NORVA.PKG_NORVA.GET_USUARIO") + "(), " + c.dialeto().agora() +
                          ", :FORM, :ACAO, :OBS)");
        // The user and time come from the dialect's routine and clock expressions, and each text
        // is cut to its first 50 characters.
        q.bind("FORM", form.left(50)).bind("ACAO", action.left(50)).bind("OBS", texto.left(50)).exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cobranca
