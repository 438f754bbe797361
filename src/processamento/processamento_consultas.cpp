#include "processamento/processamento_consultas.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QLocale>
#include <QRegularExpression>

namespace cobranca::processamento {

namespace {

QVariant opcional(const std::optional<qint64>& o) {
    return o ? QVariant(qlonglong(*o)) : Consulta::nulo(QMetaType::LongLong);
}

std::optional<qint64> inteiro(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return qint64(v.toDouble());
}

// The session's date format is DD/MM/YYYY; like the host's conversion, two-digit years and single-digit
// days and months are taken too.
bool ehData(const QString& texto) {
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch()) return false;
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2) ano += ano < 50 ? 2000 : 1900;
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

bool ehNumero(const QString& texto) {
    static const QRegularExpression formato(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return formato.match(texto.trimmed()).hasMatch();
}

} // namespace

TituloProcessamento Q_Titulo(Conexao& c, qint64 titulo) {
    Consulta q(c,
               "SELECT DATA_BAIXA, COALESCE(SEQUENCIAL_BORDERO, 0) AS SEQUENCIAL_BORDERO,"
               " COALESCE(RETORNADO_CARTEIRA_COBRANCA, 0) AS RETORNADO_CARTEIRA_COBRANCA"
               " FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER" +
                   c.dialeto().bloqueioLinhas());
    q.bind("SEQUENCIAL_TITULO_RECEBER", qlonglong(titulo)).exec();
    TituloProcessamento t;
    if (!q.next()) return t;
    t.existe = true;
    t.DATA_BAIXA = paraData(q.valor("DATA_BAIXA"));
    t.SEQUENCIAL_BORDERO = qint64(q.numero("SEQUENCIAL_BORDERO"));
    t.RETORNADO_CARTEIRA_COBRANCA = qint64(q.numero("RETORNADO_CARTEIRA_COBRANCA"));
    return t;
}

std::optional<BorderoDados> Q_BorderoDados(Conexao& c, qint64 bordero) {
    Consulta q(c, "SELECT B.SEQUENCIAL_BORDERO, B.CODIGO_FACTORING, F.RAZAO_SOCIAL, B.CODIGO_EMPRESA,"
                  " B.CODIGO_BANCO, BC.NOME"
                  " FROM NORVA_FIN.BORDERO B"
                  " LEFT JOIN NORVA_FIN.FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING"
                  " LEFT JOIN NORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = B.CODIGO_BANCO"
                  " WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO");
    q.bind("SEQUENCIAL_BORDERO", qlonglong(bordero)).exec();
    if (!q.next()) return std::nullopt;
    BorderoDados b;
    b.SEQUENCIAL_BORDERO = qint64(q.numero("SEQUENCIAL_BORDERO"));
    b.CODIGO_FACTORING = inteiro(q.valor("CODIGO_FACTORING"));
    b.RAZAO_SOCIAL = q.texto("RAZAO_SOCIAL");
    b.CODIGO_EMPRESA = inteiro(q.valor("CODIGO_EMPRESA"));
    b.CODIGO_BANCO = inteiro(q.valor("CODIGO_BANCO"));
    b.NOME = q.texto("NOME");
    return b;
}

qint64 BuscaTipoBaixaContaRetorno(Conexao& c, std::optional<qint64> carteira, std::optional<qint64> conta,
                                  qint64 titulo) {
    Consulta q(c, "SELECT R.CODIGO_TIPO_BAIXA FROM " +
                      c.dialeto().tabelaDeRotina("NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO",
                                                 ":CONTA, :TITULO, :CARTEIRA") +
                      " R" + c.dialeto().primeiraLinha());
    q.bind("CONTA", opcional(conta)).bind("TITULO", qlonglong(titulo)).bind("CARTEIRA", opcional(carteira));
    q.exec();
    if (!q.next()) return 0;
    return qint64(q.numero("CODIGO_TIPO_BAIXA"));
}

qint64 BuscaTipoBaixaFactoring(Conexao& c, qint64 factoring, std::optional<qint64> empresa) {
    Consulta q(c, "SELECT COALESCE((SELECT D.TIPO_BAIXA FROM NORVA_FIN.DESCONTO_DUPLICATA_FACTORING D"
                  " WHERE D.ID_PARAMETRO = P.ID_PARAMETRO AND D.CODIGO_FACTORING = :FACTORING"
                  " AND D.TIPO_BAIXA IS NOT NULL ORDER BY D.ID_DESCONTO_DUPLICATA_FACTORING" +
                      c.dialeto().primeiraLinha() +
                      "), P.TIPO_BAIXA_DESCONTO_DUPLICATA) AS TIPO_BAIXA"
                      " FROM NORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA");
    q.bind("FACTORING", qlonglong(factoring)).bind("EMPRESA", opcional(empresa)).exec();
    if (!q.next()) return 0;
    return qint64(q.numero("TIPO_BAIXA"));
}

int TipoBaixaRecebimentoFatura(Conexao& c, qint64 tipo) {
    Consulta q(c, "SELECT 1 AS FATURA FROM NORVA_FIN.TIPO_BAIXA"
                  " WHERE CODIGO_TIPO_BAIXA = :TIPO AND TIPO = 'N'");
    q.bind("TIPO", qlonglong(tipo)).exec();
    return q.next() ? 1 : 0;
}

qint64 BuscaInstrucaoBanco(Conexao& c, std::optional<qint64> ocorrencia, qint64 banco) {
    Consulta q(c, "SELECT " +
                      c.dialeto().rotina("NORVA_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA") +
                      "(:BANCO, :INSTRUCAO, 'RET') AS INSTRUCAO");
    q.bind("BANCO", qlonglong(banco)).bind("INSTRUCAO", opcional(ocorrencia)).exec();
    if (!q.next()) return -1;
    return qint64(q.numero("INSTRUCAO"));
}

InstrucaoRetornada BuscaInstrucaoBancoComComplemento(Conexao& c, std::optional<qint64> ocorrencia,
                                                     qint64 banco) {
    Consulta q(c, "SELECT X.INSTRUCAO, (SELECT IC.TIPO_COMPLEMENTO FROM NORVA_FIN.INSTRUCAO_COBRANCA IC"
                  " WHERE IC.CODIGO_INSTRUCAO_COBRANCA = X.INSTRUCAO) AS TIPO_COMPLEMENTO FROM (SELECT " +
                      c.dialeto().rotina("NORVA_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA") +
                      "(:BANCO, :INSTRUCAO, 'RET') AS INSTRUCAO) X");
    q.bind("BANCO", qlonglong(banco)).bind("INSTRUCAO", opcional(ocorrencia)).exec();
    InstrucaoRetornada r;
    if (!q.next()) return r;
    r.codigo = qint64(q.numero("INSTRUCAO"));
    r.TIPO_COMPLEMENTO = q.texto("TIPO_COMPLEMENTO").trimmed();
    return r;
}

qint64 RetornaTitCartCobranca(Conexao& c, qint64 instrucao, std::optional<qint64> tipoCobranca1,
                              std::optional<qint64> tipoCobranca2) {
    Consulta q(c,
               "SELECT COALESCE(RETORNA_TIT_CARTEIRA_COBRANCA, 0) AS RETORNA, TIPO_COBRANCA1, TIPO_COBRANCA2"
               " FROM NORVA_FIN.INSTRUCAO_BANCO WHERE CODIGO_INSTRUCAO_COBRANCA = :COD"
               " ORDER BY ID_INSTRUCAO_BANCO" +
                   c.dialeto().primeiraLinha());
    q.bind("COD", qlonglong(instrucao)).exec();
    if (!q.next()) return 0;
    const qint64 retorna = qint64(q.numero("RETORNA"));
    if (retorna != 1) return retorna;
    const std::optional<qint64> t1 = inteiro(q.valor("TIPO_COBRANCA1"));
    const std::optional<qint64> t2 = inteiro(q.valor("TIPO_COBRANCA2"));
    if (t1 && *t1 != tipoCobranca1.value_or(0)) return 0;
    if (t2 && *t2 != tipoCobranca2.value_or(0)) return 0;
    return 1;
}

void validarComplemento(qint64 instrucao, const QString& tipo, const QString& complemento) {
    const QString texto = complemento.isEmpty() ? QStringLiteral("-") : complemento;
    if (tipo == QLatin1String("D") && !ehData(texto))
        throw ErroBanco(
            QStringLiteral("Complemento \"%1\" da instrução %2 não é uma data válida (DD/MM/AAAA).")
                .arg(texto)
                .arg(instrucao));
    if (tipo == QLatin1String("N") && !ehNumero(texto))
        throw ErroBanco(QStringLiteral("Complemento \"%1\" da instrução %2 não é um número válido.")
                            .arg(texto)
                            .arg(instrucao));
}

void Q_ValidaInstrucao(Conexao& c, qint64 instrucao, const QString& complemento) {
    Consulta q(c, "SELECT TIPO_COMPLEMENTO FROM NORVA_FIN.INSTRUCAO_COBRANCA"
                  " WHERE CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO");
    q.bind("INSTRUCAO", qlonglong(instrucao)).exec();
    if (!q.next()) return;
    validarComplemento(instrucao, q.texto("TIPO_COMPLEMENTO").trimmed(), complemento);
}

bool ExisteInstrucaoTitulo(Conexao& c, qint64 instrucao, qint64 titulo) {
    Consulta q(c, "SELECT 1 AS EXISTE FROM NORVA_FIN.INSTRUCAO_TITULO"
                  " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO AND CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO" +
                      c.dialeto().primeiraLinha());
    q.bind("TITULO", qlonglong(titulo)).bind("INSTRUCAO", qlonglong(instrucao)).exec();
    return q.next();
}

void AtualizaDataInstrucaoTitulo(Conexao& c, qint64 titulo, qint64 instrucao) {
    Consulta q(c, "UPDATE NORVA_FIN.INSTRUCAO_TITULO SET DATA = " + c.dialeto().agora() +
                      " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = (SELECT MIN(I.SEQUENCIAL_INSTRUCAO_RECEBER)"
                      " FROM NORVA_FIN.INSTRUCAO_TITULO I WHERE I.SEQUENCIAL_TITULO_RECEBER = :TITULO"
                      " AND I.CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO)");
    q.bind("TITULO", qlonglong(titulo)).bind("INSTRUCAO", qlonglong(instrucao)).exec();
}

QString BuscaTipoRemessaConta(Conexao& c, qint64 sequencialContaCorrente, const QString& numeroConta,
                              int empresa, int banco) {
    qint64 conta = sequencialContaCorrente;
    if (conta <= 0) {
        Consulta q(c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM NORVA_FIN.CONTA_CORRENTE C"
                      " JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                      " WHERE C.NUMERO_CONTA = :NUMERO_CONTA"
                      " AND (C.CODIGO_EMPRESA = :EMPRESA OR :TODAS_EMPRESAS = 1)"
                      " AND (A.CODIGO_BANCO = :BANCO OR :TODOS_BANCOS = 1)"
                      " ORDER BY C.SEQUENCIAL_CONTA_CORRENTE" +
                          c.dialeto().primeiraLinha());
        q.bind("NUMERO_CONTA", numeroConta)
            .bind("EMPRESA", empresa)
            .bind("TODAS_EMPRESAS", empresa == 0 ? 1 : 0)
            .bind("BANCO", banco)
            .bind("TODOS_BANCOS", banco == 0 ? 1 : 0)
            .exec();
        if (!q.next()) return {};
        conta = qint64(q.numero("SEQUENCIAL_CONTA_CORRENTE"));
    }
    Consulta q(c, "SELECT TIPO_REMESSA FROM NORVA_FIN.CONTA_CORRENTE"
                  " WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE");
    q.bind("SEQUENCIAL_CONTA_CORRENTE", qlonglong(conta)).exec();
    return q.next() ? q.texto("TIPO_REMESSA").trimmed() : QString();
}

ParametrosEmpresa qryParametros(Conexao& c, int empresa) {
    Consulta q(c, "SELECT TIPO_DESCONTO_COBRANCA, TIPO_ACRESCIMO_COBRANCA, INSTRUCAO_ABATIMENTO_COBRANCA"
                  " FROM NORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
    q.bind("EMPRESA", empresa).exec();
    ParametrosEmpresa p;
    if (!q.next()) return p;
    p.TIPO_DESCONTO_COBRANCA = q.texto("TIPO_DESCONTO_COBRANCA");
    p.TIPO_ACRESCIMO_COBRANCA = q.texto("TIPO_ACRESCIMO_COBRANCA");
    p.INSTRUCAO_ABATIMENTO_COBRANCA = inteiro(q.valor("INSTRUCAO_ABATIMENTO_COBRANCA"));
    return p;
}

} // namespace cobranca::processamento
