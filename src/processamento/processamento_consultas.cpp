#include "processamento/processamento_consultas.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/opcional.h"

#include <QLocale>
#include <QRegularExpression>

namespace cobranca::processamento {

namespace {

// The session's date format is DD/MM/YYYY; like the host's conversion, two-digit years and single-digit
// days and months are taken too.
bool ehData(const QString& texto) {
    // The pattern is compiled once. Day and month take one or two digits and the year two or four,
    // and anything before or after the trimmed text makes the match fail before a date is built.
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch()) return false;
    int ano = m.captured(3).toInt();
    // Two-digit years pivot at 50: "05/03/49" becomes 2049 and "05/03/50" becomes 1950.
    if (m.captured(3).size() == 2) ano += ano < 50 ? 2000 : 1900;
    // The captures are day, month and year in that order. QDate rejects impossible dates, so
    // "31/02/2024" fits the pattern but is not a date.
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

bool ehNumero(const QString& texto) {
    // Takes an optional sign, then digits with an optional point or comma and fraction, or a
    // fraction alone. So "1,5", "-3." and ",25" pass, while "1.2.3", "1e3" and an empty text do
    // not.
    static const QRegularExpression formato(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return formato.match(texto.trimmed()).hasMatch();
}

} // namespace

QHash<qint64, TituloProcessamento> Q_Titulos(Conexao& c, qint64 retorno, qint64 de, qint64 ate, bool travar) {
    // Titles come from the return's lines whose ID_ARQUIVO_RETORNO lies between de and ate
    // inclusive. COALESCE turns a missing bordero or mark into 0, and the dialect's row-lock
    // clause is appended only when travar is set.
    Consulta q(c, "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA,"
                  " COALESCE(T.SEQUENCIAL_BORDERO, 0) AS SEQUENCIAL_BORDERO,"
                  " COALESCE(T.RETORNADO_CARTEIRA_COBRANCA, 0) AS RETORNADO_CARTEIRA_COBRANCA"
                  " FROM NORVA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER IN"
                  " (SELECT A.SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.ARQUIVO_RETORNO A"
                  " WHERE A.SEQUENCIAL_RETORNO = :RETORNO AND A.ID_ARQUIVO_RETORNO BETWEEN :DE AND :ATE)" +
                      (travar ? c.dialeto().bloqueioLinhas() : QString()));
    q.bind("RETORNO", qlonglong(retorno)).bind("DE", qlonglong(de)).bind("ATE", qlonglong(ate)).exec();
    QHash<qint64, TituloProcessamento> titulos;
    while (q.next()) {
        TituloProcessamento t;
        t.existe = true;
        t.DATA_BAIXA = paraData(q.valor(1));
        t.SEQUENCIAL_BORDERO = qint64(q.valor(2).toDouble());
        t.RETORNADO_CARTEIRA_COBRANCA = qint64(q.valor(3).toDouble());
        // Keyed by title, so lines of the range naming the same title give one entry. A title with
        // no TITULO_RECEBER row never enters the hash.
        titulos.insert(qint64(q.valor(0).toDouble()), t);
    }
    return titulos;
}

std::optional<BorderoDados> Q_BorderoDados(Conexao& c, qint64 bordero) {
    Consulta q(c, "SELECT B.SEQUENCIAL_BORDERO, B.CODIGO_FACTORING, F.RAZAO_SOCIAL, B.CODIGO_EMPRESA,"
                  " B.CODIGO_BANCO, BC.NOME"
                  " FROM NORVA_FIN.BORDERO B"
                  " LEFT JOIN NORVA_FIN.FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING"
                  " LEFT JOIN NORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = B.CODIGO_BANCO"
                  " WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO");
    q.bind("SEQUENCIAL_BORDERO", qlonglong(bordero)).exec();
    // An unknown bordero gives nullopt. The LEFT JOINs keep a bordero whose factoring or bank row
    // is absent, with those columns null.
    if (!q.next()) return std::nullopt;
    BorderoDados b;
    b.SEQUENCIAL_BORDERO = qint64(q.numero("SEQUENCIAL_BORDERO"));
    b.CODIGO_FACTORING = inteiroOpcional(q.valor("CODIGO_FACTORING"));
    b.RAZAO_SOCIAL = q.texto("RAZAO_SOCIAL");
    b.CODIGO_EMPRESA = inteiroOpcional(q.valor("CODIGO_EMPRESA"));
    b.CODIGO_BANCO = inteiroOpcional(q.valor("CODIGO_BANCO"));
    b.NOME = q.texto("NOME");
    return b;
}

qint64 BuscaTipoBaixaContaRetorno(Conexao& c, std::optional<qint64> carteira, std::optional<qint64> conta,
                                  qint64 titulo) {
    // The account rules come from a table routine wrapped by the dialect, called with account,
    // title and carteira in that order. Only its first row is read, and no row gives 0.
    Consulta q(c, "SELECT R.CODIGO_TIPO_BAIXA FROM " +
                      c.dialeto().tabelaDeRotina("NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO",
                                                 ":CONTA, :TITULO, :CARTEIRA") +
                      " R" + c.dialeto().primeiraLinha());
    q.bind("CONTA", parametroOpcional(conta))
        .bind("TITULO", qlonglong(titulo))
        .bind("CARTEIRA", parametroOpcional(carteira));
    q.exec();
    if (!q.next()) return 0;
    return qint64(q.numero("CODIGO_TIPO_BAIXA"));
}

qint64 BuscaTipoBaixaFactoring(Conexao& c, qint64 factoring, std::optional<qint64> empresa) {
    // The factoring entry with the lowest ID that has a settlement type wins. Without one,
    // COALESCE falls back to the company's TIPO_BAIXA_DESCONTO_DUPLICATA, and a company without a
    // PARAMETROS row gives 0.
    Consulta q(c, "SELECT COALESCE((SELECT D.TIPO_BAIXA FROM NORVA_FIN.DESCONTO_DUPLICATA_FACTORING D"
                  " WHERE D.ID_PARAMETRO = P.ID_PARAMETRO AND D.CODIGO_FACTORING = :FACTORING"
                  " AND D.TIPO_BAIXA IS NOT NULL ORDER BY D.ID_DESCONTO_DUPLICATA_FACTORING" +
                      c.dialeto().primeiraLinha() +
                      "), P.TIPO_BAIXA_DESCONTO_DUPLICATA) AS TIPO_BAIXA"
                      " FROM NORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA");
    q.bind("FACTORING", qlonglong(factoring)).bind("EMPRESA", parametroOpcional(empresa)).exec();
    if (!q.next()) return 0;
    return qint64(q.numero("TIPO_BAIXA"));
}

int TipoBaixaRecebimentoFatura(Conexao& c, qint64 tipo) {
    Consulta q(c, "SELECT 1 AS FATURA FROM NORVA_FIN.TIPO_BAIXA"
                  " WHERE CODIGO_TIPO_BAIXA = :TIPO AND TIPO = 'N'");
    q.bind("TIPO", qlonglong(tipo)).exec();
    // Gives 1 only when the settlement type exists with TIPO 'N'; an unknown type gives 0.
    return q.next() ? 1 : 0;
}

void validarComplemento(qint64 instrucao, const QString& tipo, const QString& complemento) {
    // An empty complement is checked as "-", which is neither a date nor a number, so types D and
    // N reject it. Any other type accepts every complement.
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
    // An instruction with no INSTRUCAO_COBRANCA row is not checked at all. The stored type is
    // trimmed, so "D " still counts as D.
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
    // Only the row with the lowest SEQUENCIAL_INSTRUCAO_RECEBER for this title and instruction
    // gets the dialect's current time. When none matches, nothing is updated.
    Consulta q(c, "UPDATE NORVA_FIN.INSTRUCAO_TITULO SET DATA = " + c.dialeto().agora() +
                      " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = (SELECT MIN(I.SEQUENCIAL_INSTRUCAO_RECEBER)"
                      " FROM NORVA_FIN.INSTRUCAO_TITULO I WHERE I.SEQUENCIAL_TITULO_RECEBER = :TITULO"
                      " AND I.CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO)");
    q.bind("TITULO", qlonglong(titulo)).bind("INSTRUCAO", qlonglong(instrucao)).exec();
}

ParametrosEmpresa qryParametros(Conexao& c, int empresa) {
    Consulta q(c, "SELECT TIPO_DESCONTO_COBRANCA, TIPO_ACRESCIMO_COBRANCA, INSTRUCAO_ABATIMENTO_COBRANCA"
                  " FROM NORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
    q.bind("EMPRESA", empresa).exec();
    ParametrosEmpresa p;
    // Without a row the rules stay default: empty texts, so every ParametrosEmpresa predicate is
    // false, and no abatement instruction.
    if (!q.next()) return p;
    p.TIPO_DESCONTO_COBRANCA = q.texto("TIPO_DESCONTO_COBRANCA");
    p.TIPO_ACRESCIMO_COBRANCA = q.texto("TIPO_ACRESCIMO_COBRANCA");
    p.INSTRUCAO_ABATIMENTO_COBRANCA = inteiroOpcional(q.valor("INSTRUCAO_ABATIMENTO_COBRANCA"));
    return p;
}

} // namespace cobranca::processamento
