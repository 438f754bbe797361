/*
 * Answers the return windows' questions to the register. Each lookup prepares one statement with
 * named parameters, binds them, executes it and reads either its first row or all rows. A missing
 * row becomes false, an empty list or string, nullopt or an invalid date. BuscaTipoRemessaConta
 * combines ContasPorNumero with TipoRemessaConta. The sqlPesquisa functions only build search
 * statement text, writing the bank and company numbers into it.
 */
#include "retorno/cadastro_retorno.h"

#include "session/conexao.h"
#include "session/consulta.h"

namespace cobranca::retorno {

bool RetornoProcessado(Conexao& c, qint64 sequencialRetorno) {
    // COALESCE turns a null flag into 0 before MAX, so a single entry with PROCESSADO above 0 is
    // enough.
    Consulta q(c, "SELECT MAX(COALESCE(PROCESSADO, 0)) AS PROCESSADO FROM NORVA_FIN.LOG_RETORNO"
                  " WHERE SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)");
    q.bind("RETORNO", qlonglong(sequencialRetorno)).exec();
    return q.next() && q.numero("PROCESSADO") > 0;
}

QList<qint64> ContasPorNumero(Conexao& c, const QString& numeroConta, int empresa, int banco) {
    // A 0 for :EMPRESA or :BANCO makes its OR true for every row, which drops that filter. The
    // ORDER BY puts the lowest key first.
    Consulta q(c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM NORVA_FIN.CONTA_CORRENTE C"
                  " JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                  " WHERE C.NUMERO_CONTA = :NUMERO"
                  " AND (CAST(:EMPRESA AS BIGINT) = 0 OR C.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT))"
                  " AND (CAST(:BANCO AS BIGINT) = 0 OR A.CODIGO_BANCO = CAST(:BANCO AS BIGINT))"
                  " ORDER BY C.SEQUENCIAL_CONTA_CORRENTE");
    q.bind("NUMERO", numeroConta).bind("EMPRESA", empresa).bind("BANCO", banco).exec();
    QList<qint64> chaves;
    while (q.next()) chaves << qint64(q.numero("SEQUENCIAL_CONTA_CORRENTE"));
    return chaves;
}

QString TipoRemessaConta(Conexao& c, qint64 sequencialContaCorrente) {
    Consulta q(c, "SELECT TIPO_REMESSA FROM NORVA_FIN.CONTA_CORRENTE"
                  " WHERE SEQUENCIAL_CONTA_CORRENTE = CAST(:CONTA AS BIGINT)");
    q.bind("CONTA", qlonglong(sequencialContaCorrente)).exec();
    // Spaces around the stored type are trimmed so callers compare the bare code.
    return q.next() ? q.texto("TIPO_REMESSA").trimmed() : QString();
}

// Several accounts may share a number across companies or banks: the lowest key decides, so that the
// import, the window and processing treat the same return alike.
QString BuscaTipoRemessaConta(Conexao& c, qint64 sequencialContaCorrente, const QString& numeroConta,
                              int empresa, int banco) {
    qint64 conta = sequencialContaCorrente;
    // A key above 0 is used as it stands, whatever the number says. Example: key 0 with accounts
    // 17 and 42 carrying the number reads the type of 17.
    if (conta <= 0) {
        const QList<qint64> chaves = ContasPorNumero(c, numeroConta, empresa, banco);
        // No account with that number gives an empty string, the same as a key with no row.
        if (chaves.isEmpty()) return {};
        conta = chaves.first();
    }
    return TipoRemessaConta(c, conta);
}

std::optional<ContaAtivaRetorno> qryContaCorrente(Conexao& c, int banco, int empresa,
                                                  const QString& numeroConta, qint64 chave) {
    // COUNT(*) OVER () puts the count of all matching rows on each row, so QTDE tells how many
    // accounts qualify even though only the first row is read. The company matches itself or any
    // of its branches in FILIAL.
    Consulta q(
        c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, C.LAYOUT_RETORNO, COALESCE(C.UTILIZA_COBREBEMX, 0)"
           " AS UTILIZA_COBREBEMX, COUNT(*) OVER () AS QTDE"
           " FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
           "C.SEQUENCIAL_AGENCIA"
           " WHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = CAST(:BANCO AS BIGINT)"
           " AND (C.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT) OR C.CODIGO_EMPRESA IN"
           " (SELECT F.CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA = CAST(:EMPRESA "
           "AS BIGINT)))"
           " AND C.NUMERO_CONTA = :NUMERO"
           " AND (CAST(:CHAVE AS BIGINT) = 0 OR C.SEQUENCIAL_CONTA_CORRENTE = CAST(:CHAVE AS BIGINT))");
    q.bind("BANCO", banco)
        .bind("EMPRESA", empresa)
        .bind("NUMERO", numeroConta)
        .bind("CHAVE", qlonglong(chave));
    q.exec();
    if (!q.next()) return std::nullopt;
    ContaAtivaRetorno r;
    r.SEQUENCIAL_CONTA_CORRENTE = qint64(q.numero("SEQUENCIAL_CONTA_CORRENTE"));
    r.NOME = q.texto("NOME");
    // A null layout stays an empty optional, unlike UTILIZA_COBREBEMX, which the query already
    // turns into 0.
    if (!q.valor("LAYOUT_RETORNO").isNull()) r.LAYOUT_RETORNO = int(q.numero("LAYOUT_RETORNO"));
    r.UTILIZA_COBREBEMX = int(q.numero("UTILIZA_COBREBEMX"));
    r.QTDE = int(q.numero("QTDE"));
    return r;
}

std::optional<ContaDaLinha> BuscaContaDaLinha(Conexao& c, qint64 sequencialContaCorrente) {
    // The inner join to AGENCIA means an account whose agency row is missing is not found either.
    Consulta q(c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.DIGITO, A.CODIGO_AGENCIA,"
                  " A.DIGITO AS DIGITO_AGENCIA FROM NORVA_FIN.CONTA_CORRENTE C"
                  " JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                  " WHERE C.SEQUENCIAL_CONTA_CORRENTE = CAST(:CHAVE AS BIGINT)");
    q.bind("CHAVE", qlonglong(sequencialContaCorrente)).exec();
    if (!q.next()) return std::nullopt;
    return ContaDaLinha{qint64(q.numero("SEQUENCIAL_CONTA_CORRENTE")), q.texto("NUMERO_CONTA"),
                        q.texto("DIGITO"), q.texto("CODIGO_AGENCIA"), q.texto("DIGITO_AGENCIA")};
}

// The bank code is a number, written into the text as such.
QString sqlPesquisaTitulos(int banco) {
    return "SELECT T.SEQUENCIAL_TITULO_RECEBER AS \"Chave Título\", T.NUMERO_TITULO AS \"N° Titulo\","
           " T.VALOR AS \"Valor\", C.RAZAO_SOCIAL AS \"Razão Social Cliente\", C.RAZAO_SOCIAL AS \"Nome "
           "Fantasia Cliente\""
           " FROM NORVA_FIN.TITULO_RECEBER T JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
           " WHERE T.CODIGO_BANCO = " +
           QString::number(banco) + " ORDER BY T.SEQUENCIAL_TITULO_RECEBER";
}

QString sqlPesquisaContas(int banco) {
    // Only active accounts are listed, sorted by agency and then by account number.
    return "SELECT C.NUMERO_CONTA AS \"N° Conta\", C.DIGITO AS \"Digito Conta\", C.NOME AS \"Descrição "
           "Conta\","
           " A.CODIGO_AGENCIA AS \"N° Agencia\", A.DIGITO AS \"Digito Agência\","
           " C.SEQUENCIAL_CONTA_CORRENTE AS \"Chave Conta Corrente\""
           " FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
           "C.SEQUENCIAL_AGENCIA"
           " WHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = " +
           QString::number(banco) + " ORDER BY A.CODIGO_AGENCIA, C.NUMERO_CONTA";
}

QString sqlPesquisaContasDaEmpresa(int banco, int empresa) {
    return "SELECT C.NUMERO_CONTA AS \"Conta\", C.NOME AS \"Nome\", C.SEQUENCIAL_CONTA_CORRENTE AS \"ID\","
           " C.DIGITO, A.CODIGO_AGENCIA, C.SEQUENCIAL_CONTA_CORRENTE"
           " FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
           "C.SEQUENCIAL_AGENCIA"
           " WHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = " +
           QString::number(banco) + " AND (C.CODIGO_EMPRESA = " + QString::number(empresa) +
           " OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL F"
           " WHERE F.CODIGO_EMPRESA = " +
           QString::number(empresa) + "))";
}

QDate DataBaixaTitulo(Conexao& c, qint64 titulo) {
    // A key of 0 or below returns an invalid date without querying.
    if (titulo <= 0) return {};
    Consulta q(c, "SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER"
                  " WHERE SEQUENCIAL_TITULO_RECEBER = CAST(:TITULO AS BIGINT)");
    q.bind("TITULO", titulo).exec();
    // An unknown title and a title without settlement both give an invalid date.
    if (!q.next() || q.valor("DATA_BAIXA").isNull()) return {};
    return paraData(q.valor("DATA_BAIXA"));
}

} // namespace cobranca::retorno
