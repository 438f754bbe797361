/*
 * Serves one remittance to a writer as a dataset of named text columns, and prepares new
 * remittances for an account. The raw columns are declared once in an X-macro that yields both
 * their enum and their SQL. Those of the remittance, its bank, company, agency and account come
 * from one statement read once; the rest come from a row statement; each job column is a formatter
 * over both. RemessaCnab400::abrir must come first: it loads instruction codes, settings, shared
 * columns and totals, refuses negative amounts and opens the rows. Then first, next, eof and texto
 * walk them, formatting a column once per row when asked.
 */
#include "db/remessa_consulta.h"

#include "db/instalador.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"
#include "text/campos.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace cobranca::db {

namespace {

// What the statement reads, as the tables hold it; every column of the job is formatted from these in
// one place below. The nosso número comes from the installation's PKG_REMESSA routines.
#define COLUNAS_BRUTAS(X)                                                                                    \
    X(CODIGO_INSTRUCAO, "it.CODIGO_INSTRUCAO_COBRANCA")                                                      \
    X(DATA_INSTRUCAO, "it.DATA")                                                                             \
    X(VALOR_INSTRUCAO, "it.VALOR")                                                                           \
    X(VENCIMENTO_NOVO, "it.DATA_VENCIMENTO_NOVA")                                                            \
    X(NUMERO_REMESSA, "r.NUMERO_REMESSA")                                                                    \
    X(DATA_REMESSA, "r.DATA")                                                                                \
    X(BANCO_REMESSA, "r.CODIGO_BANCO")                                                                       \
    X(NOME_BANCO_REMESSA, "br.NOME")                                                                         \
    X(DENSIDADE, "br.DENSIDADE_GRAVACAO")                                                                    \
    X(VERSAO_ARQUIVO, "br.VERSAO_LEIAUTE_ARQUIVO")                                                           \
    X(VERSAO_LOTE, "br.VERSAO_LEIAUTE_LOTE")                                                                 \
    X(TITULO, "t.SEQUENCIAL_TITULO_RECEBER")                                                                 \
    X(NUMERO_TITULO, "t.NUMERO_TITULO")                                                                      \
    X(BANCO_TITULO, "t.CODIGO_BANCO")                                                                        \
    X(NOME_BANCO_TITULO, "bt.NOME")                                                                          \
    X(CORRESPONDENTE, "t.BANCO_CORRESPONDENTE")                                                              \
    X(NOME_CORRESPONDENTE, "bc.NOME")                                                                        \
    X(EMISSAO, "t.DATA_EMISSAO")                                                                             \
    X(VENCIMENTO, "t.DATA_VENCIMENTO")                                                                       \
    X(VALOR, "t.VALOR")                                                                                      \
    X(DESCONTO, "t.DESCONTO")                                                                                \
    X(DATA_DESCONTO, "t.DATA_DESCONTO")                                                                      \
    X(MORA, "t.MORA_DIARIA")                                                                                 \
    X(MULTA, "t.MULTA")                                                                                      \
    X(ABATIMENTO_TITULO, "t.ABATIMENTO")                                                                     \
    X(NUMERO_BANCO, "t.NUMERO_TITULO_BANCO")                                                                 \
    X(NUMERO_CORRESPONDENTE, "t.NOSSO_NUMERO_BCOCORRESPONDENTE")                                             \
    X(IDENTIFICADOR, "t.IDENTIFICADOR_TITULO_BANCO")                                                         \
    X(NOTA, "t.NOTA_SAIDA")                                                                                  \
    X(SERIE, "t.SERIE")                                                                                      \
    X(CHAVE_NFE, "t.CHAVE_ACESSO_NFE")                                                                       \
    X(VALOR_NOTA, "t.VALOR_TOTAL_NOTA")                                                                      \
    X(DATA_NOTA, "t.DATA_EMISSAO_NOTA")                                                                      \
    X(OBSERVACAO, "t.OBSERVACAO")                                                                            \
    X(RECEBIDO, "(SELECT SUM(rt.VALOR_BRUTO) FROM NORVA_FIN.RECEBIMENTO_TITULO rt"                           \
                " WHERE rt.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER)")                        \
    X(PESSOA_EMPRESA, "e.TIPO_PESSOA")                                                                       \
    X(DOC_EMPRESA, "e.CNPJ_CPF")                                                                             \
    X(NOME_EMPRESA, "e.RAZAO_SOCIAL")                                                                        \
    X(LOGRADOURO_EMPRESA, "e.LOGRADOURO")                                                                    \
    X(NUMERO_EMPRESA, "e.NUMERO")                                                                            \
    X(BAIRRO_EMPRESA, "e.BAIRRO")                                                                            \
    X(CIDADE_EMPRESA, "e.CIDADE")                                                                            \
    X(UF_EMPRESA, "e.UF")                                                                                    \
    X(CEP_EMPRESA, "e.CEP")                                                                                  \
    X(AGENCIA, "ag.CODIGO_AGENCIA")                                                                          \
    X(DIGITO_AGENCIA, "ag.DIGITO")                                                                           \
    X(CNPJ_AGENCIA, "ag.CNPJ")                                                                               \
    X(CONTA, "cc.SEQUENCIAL_CONTA_CORRENTE")                                                                 \
    X(NUMERO_CONTA, "cc.NUMERO_CONTA")                                                                       \
    X(DIGITO_CONTA, "cc.DIGITO")                                                                             \
    X(CODIGO_EMPRESA_BANCO, "cc.CODIGO_EMPRESA_BANCO")                                                       \
    X(IDENTIFICACAO, "cc.IDENTIFICACAO_EMPRESA_COBRANCA")                                                    \
    X(CEDENTE, "cc.CODIGO_CEDENTE")                                                                          \
    X(DIGITO_CEDENTE, "cc.DIGITO_CEDENTE")                                                                   \
    X(USO_BANCO, "cc.USO_BANCO_COBRANCA")                                                                    \
    X(TIPO_CNPJ_REMESSA, "cc.TIPO_CNPJ_REMESSA")                                                             \
    X(LAYOUT, "cc.LAYOUT_REMESSA")                                                                           \
    X(DIAS_RECEB, "cc.DIAS_RECEB_APOS_VENCIMENTO")                                                           \
    X(ACEITE, "cc.ACEITE_COBRANCA")                                                                          \
    X(IMPRIME_SACADOR, "cc.IMPRIME_SACADOR_AVALISTA")                                                        \
    X(SACADOR, "cc.SACADOR_AVALISTA")                                                                        \
    X(DOC_AVALISTA, "cc.CPF_CNPJ_AVALISTA")                                                                  \
    X(PESSOA_AVALISTA, "cc.TIPO_PESSOA_AVALISTA")                                                            \
    X(RESPONSABILIDADE, "cc.RESPONSABILIDADE_EMISSAO")                                                       \
    X(BENEFICIARIO, "cc.NOME_BENEFICIARIO")                                                                  \
    X(EMPRESA_MAE, "cc.NOME_EMPRESA_MAE")                                                                    \
    X(COBREBEMX, "cc.UTILIZA_COBREBEMX")                                                                     \
    X(CODIGO_CARTEIRA, "ca.CODIGO_CARTEIRA")                                                                 \
    X(CARTEIRA_IMPRESSAO, "ca.CARTEIRA_IMPRESSAO")                                                           \
    X(CARTEIRA_REMESSA, "ca.CARTEIRA_REMESSA")                                                               \
    X(VARIACAO, "ca.VARIACAO")                                                                               \
    X(TIPO_COBRANCA, "ca.TIPO_COBRANCA")                                                                     \
    X(IMPRIME_BOLETO, "ca.IMPRIME_BOLETO")                                                                   \
    X(ESPECIE, "ca.ESPECIE_BOLETO")                                                                          \
    X(INSTRUCAO_1, "ca.INSTRUCAO_1")                                                                         \
    X(INSTRUCAO_2, "ca.INSTRUCAO_2")                                                                         \
    X(DIAS_PROTESTO, "ca.DIAS_PROTESTO")                                                                     \
    X(DIAS_DEVOLUCAO, "ca.DIAS_DEVOLUCAO")                                                                   \
    X(REGISTRADA, "ec.COBRANCA_REGISTRADA")                                                                  \
    X(CLIENTE, "cl.CODIGO_CLIENTE")                                                                          \
    X(NOME_CLIENTE, "cl.RAZAO_SOCIAL")                                                                       \
    X(PESSOA_CLIENTE, "cl.TIPO_PESSOA")                                                                      \
    X(DOC_CLIENTE, "cl.CPF_CNPJ")                                                                            \
    X(FONE, "cl.FONE")                                                                                       \
    X(LOGRADOURO_CLIENTE,                                                                                    \
      "CASE WHEN ce.ID_CLIENTE_ENDERECO IS NULL THEN pe.LOGRADOURO ELSE ce.LOGRADOURO END")                  \
    X(NUMERO_CLIENTE, "CASE WHEN ce.ID_CLIENTE_ENDERECO IS NULL THEN pe.NUMERO ELSE ce.NUMERO END")          \
    X(BAIRRO_CLIENTE, "CASE WHEN ce.ID_CLIENTE_ENDERECO IS NULL THEN pe.BAIRRO ELSE ce.BAIRRO END")          \
    X(CIDADE_CLIENTE, "CASE WHEN ce.ID_CLIENTE_ENDERECO IS NULL THEN pe.CIDADE ELSE ce.CIDADE END")          \
    X(UF_CLIENTE, "CASE WHEN ce.ID_CLIENTE_ENDERECO IS NULL THEN pe.UF ELSE ce.UF END")                      \
    X(CEP_CLIENTE, "CASE WHEN ce.ID_CLIENTE_ENDERECO IS NULL THEN pe.CEP ELSE ce.CEP END")                   \
    X(NOSSO_NUMERO, "@NOSSO_NUMERO")                                                                         \
    X(NOSSO_NUMERO_BRADESCO, "@NOSSO_NUMERO_BRADESCO")

// One enumerator per raw column, in the macro's order, so B_x indexes both kBrutas and a row's
// values; B_TOTAL is the number of raw columns.
enum Bruta : int {
#define ENUM_BRUTA(nome, expr) B_##nome,
    COLUNAS_BRUTAS(ENUM_BRUTA)
#undef ENUM_BRUTA
        B_TOTAL
};

// A raw column's macro name, which becomes the alias X_name in the statements, and its SQL
// expression or one of the placeholders @NOSSO_NUMERO and @NOSSO_NUMERO_BRADESCO.
struct ColunaBruta {
    const char* nome;
    const char* expressao;
};
// Indexed by Bruta: the same macro expansion keeps this table and the enum in one order, so adding
// an entry to COLUNAS_BRUTAS is enough for both.
constexpr ColunaBruta kBrutas[] = {
#define LINHA_BRUTA(nome, expr) {#nome, expr},
    COLUNAS_BRUTAS(LINHA_BRUTA)
#undef LINHA_BRUTA
};

// A title without a number at the bank carries "." (or nothing).
QString semNumero(const QString& coluna) {
    // Both TRIM tests are needed because a blank text is not NULL; the column text is substituted
    // three times into the condition.
    return QStringLiteral("(%1 IS NULL OR TRIM(%1) = '' OR TRIM(%1) = '.')").arg(coluna);
}

// The number as the job's bank prints it, check digit included: the stored number when the bank issues
// the bill; otherwise the bank's PKG_REMESSA routine; "0" when the title has none.
QString expressaoNossoNumero(const Dialeto& d) {
    const QString n = QStringLiteral("t.NUMERO_TITULO_BANCO");
    // The remittance carteira when set, else the printing one; only the 237/457 and 104 branches
    // pass it to their routine.
    const QString carteira = QStringLiteral("COALESCE(ca.CARTEIRA_REMESSA, ca.CARTEIRA_IMPRESSAO)");
    // Each routine call is spelled by the dialect from its qualified name; the branches differ
    // only in the name after PKG_REMESSA and in their arguments.
    auto r = [&d](const char* rotina) { return d.rotina(QStringLiteral("NORVA_FIN.PKG_REMESSA.") + rotina); };
    // The agreement's size is the length of the account's company code as text: a code 1234567
    // gives 7, which the Brasil routine treats as a long agreement, 17 digits and no check digit.
    const QString convenio = QStringLiteral("LENGTH(%1)").arg(d.comoTexto("cc.CODIGO_EMPRESA_BANCO"));
    // The WHEN order decides: a title without a number gives '0' before anything else, a title
    // with IMPRIME_BOLETO = 0 keeps its stored number before any bank is looked at, and a
    // remittance bank not listed, or a NULL bank code, falls to the ELSE with the stored number as
    // it is.
    return QStringLiteral("CASE WHEN %1 THEN '0'"
                          " WHEN ca.IMPRIME_BOLETO = 0 THEN %2")
               .arg(semNumero(n), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO IN (237, 457) THEN %1(%2, %3)")
               .arg(r("NUMERO_TITULO_BRADESCO"), carteira, n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 1 THEN %1(%2, %3)")
               .arg(r("NUMERO_TITULO_BRASIL"), n, convenio) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 104 THEN %1(%2, %3, cc.UTILIZA_COBREBEMX)")
               .arg(r("NUMERO_TITULO_BANCO_CEF"), carteira, n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 320 THEN %1(%2, %3)")
               .arg(r("NUMERO_TITULO_BICBANCO"), d.comoTexto("ag.CODIGO_AGENCIA"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 399 THEN %1(%2)").arg(r("NUMERO_TITULO_HSBC"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 409 THEN %1(%2)").arg(r("NUMERO_TITULO_UNIBANCO"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 422 THEN %1(%2)").arg(r("NUMERO_TITULO_SAFRA"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 453 THEN %1(cc.IDENTIFICACAO_EMPRESA_COBRANCA, %2)")
               .arg(r("NUMERO_TITULO_RURAL"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 745 THEN %1(%2)").arg(r("NUMERO_TITULO_CITIBANK"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 33 THEN %1(%2)").arg(r("NUMERO_TITULO_SANTANDER"), n) +
           QStringLiteral(" WHEN r.CODIGO_BANCO = 748 THEN %1(%2, cc.POSTO_AGENCIA, cc.CODIGO_CEDENTE, %3)")
               .arg(r("NUMERO_TITULO_SICREDI"), d.comoTexto("ag.CODIGO_AGENCIA"), n) +
           QStringLiteral(" ELSE %1 END").arg(n);
}

// Unlike the main number this one follows the title's own bank (or a correspondent 238), not the
// remittance's, and yields NULL both for a title without a number and for any other bank, since
// the CASE has no ELSE.
QString expressaoNossoNumeroBradesco(const Dialeto& d) {
    const QString n = QStringLiteral("t.NUMERO_TITULO_BANCO");
    return QStringLiteral(
               "CASE WHEN %1 THEN NULL WHEN t.CODIGO_BANCO IN (237, 457) OR t.BANCO_CORRESPONDENTE = 238"
               " THEN %2(COALESCE(ca.CARTEIRA_REMESSA, ca.CARTEIRA_IMPRESSAO), %3) END")
        .arg(semNumero(n), d.rotina("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_BRADESCO"), n);
}

// Columns of the remittance, its bank, company, agency and account are the same on every row: read once.
bool daRemessa(const ColunaBruta& c) {
    // Decided by the expression's table alias alone: the CASE expressions, the received-amount
    // subquery and the @ placeholders start with none of these prefixes, so they are all per-row
    // columns.
    for (const char* prefixo : {"r.", "br.", "e.", "ag.", "cc."})
        if (QByteArrayView(c.expressao).startsWith(prefixo)) return true;
    return false;
}

// Lists either the shared columns or the per-row ones, always in kBrutas order; abrir and
// Dados::ler rely on that order to put each value back at its Bruta index.
QString selecionar(const Dialeto& d, bool remessa) {
    QStringList colunas;
    for (const ColunaBruta& c : kBrutas) {
        if (daRemessa(c) != remessa) continue;
        QString e = QString::fromLatin1(c.expressao);
        // The placeholders are replaced here, so the nosso número is computed by the database
        // inside the row statement, where the r, cc, ag, ca and t aliases it uses are joined.
        if (e == u"@NOSSO_NUMERO") e = expressaoNossoNumero(d);
        if (e == u"@NOSSO_NUMERO_BRADESCO") e = expressaoNossoNumeroBradesco(d);
        colunas << e + QStringLiteral(" AS X_") + QLatin1StringView(c.nome);
    }
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", "));
}

// Needs every inner join to match: a remittance of another bank, or one whose account, agency,
// bank or company row is missing, yields no row, and abrir then leaves the shared columns null.
QString sqlRemessa(const Dialeto& d) {
    return selecionar(d, true) +
           QStringLiteral(
               " FROM NORVA_FIN.REMESSA r"
               " JOIN NORVA_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
               "r.SEQUENCIAL_CONTA_CORRENTE"
               " JOIN NORVA_FIN.AGENCIA ag ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA"
               " JOIN NORVA_FIN.BANCO br ON br.CODIGO_BANCO = r.CODIGO_BANCO"
               " JOIN NORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = r.CODIGO_EMPRESA"
               " WHERE r.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA AND r.CODIGO_BANCO = :CODIGO_BANCO");
}

// One row per instruction line still to send: approved, not yet sent (NULL counts as not sent) and
// of an instruction that produces remittance lines. The client's address prefers the 'C' address
// and falls back, column by column, to the 'P' one. Bank, correspondent, species and carteira are
// outer joins, so their columns may be null. Instructions the bank skips are not filtered here but
// in Dados::ler.
QString sqlLinhas(const Dialeto& d) {
    return selecionar(d, false) +
           QStringLiteral(
               " FROM NORVA_FIN.INSTRUCAO_TITULO it"
               " JOIN NORVA_FIN.REMESSA r ON r.SEQUENCIAL_REMESSA = it.SEQUENCIAL_REMESSA"
               " JOIN NORVA_FIN.INSTRUCAO_COBRANCA ic ON ic.CODIGO_INSTRUCAO_COBRANCA = "
               "it.CODIGO_INSTRUCAO_COBRANCA"
               " JOIN NORVA_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = "
               "it.SEQUENCIAL_TITULO_RECEBER"
               " JOIN NORVA_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
               "r.SEQUENCIAL_CONTA_CORRENTE"
               " JOIN NORVA_FIN.AGENCIA ag ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA"
               " LEFT JOIN NORVA_FIN.BANCO bt ON bt.CODIGO_BANCO = t.CODIGO_BANCO"
               " LEFT JOIN NORVA_FIN.BANCO bc ON bc.CODIGO_BANCO = t.BANCO_CORRESPONDENTE"
               " JOIN NORVA_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE"
               " LEFT JOIN NORVA_FIN.CLIENTE_ENDERECO ce ON ce.CODIGO_CLIENTE = t.CODIGO_CLIENTE"
               " AND ce.TIPO_ENDERECO = 'C'"
               " LEFT JOIN NORVA_FIN.CLIENTE_ENDERECO pe ON pe.CODIGO_CLIENTE = t.CODIGO_CLIENTE"
               " AND pe.TIPO_ENDERECO = 'P'"
               " LEFT JOIN NORVA_FIN.ESPECIE_COBRANCA ec ON ec.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA"
               " LEFT JOIN NORVA_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = ec.CODIGO_CARTEIRA"
               " WHERE it.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA AND r.CODIGO_BANCO = :CODIGO_BANCO"
               " AND it.APROVADA = 1 AND COALESCE(it.ENVIADA, 0) = 0 AND ic.GERA_REMESSA = 1"
               " ORDER BY it.SEQUENCIAL_LINHA, it.SEQUENCIAL_INSTRUCAO_RECEBER");
}

// The rows the totals count: those of the row statement, less the instructions the bank does not send
// (integers of our own table, written into the text).
QString deOndeTotais(const QSet<qint64>& naoGera) {
    // The same filter as the row statement, with only the joins the totals read.
    QString sql = QStringLiteral(
        " FROM NORVA_FIN.INSTRUCAO_TITULO it"
        " JOIN NORVA_FIN.REMESSA r ON r.SEQUENCIAL_REMESSA = it.SEQUENCIAL_REMESSA"
        " JOIN NORVA_FIN.INSTRUCAO_COBRANCA ic ON ic.CODIGO_INSTRUCAO_COBRANCA = it.CODIGO_INSTRUCAO_COBRANCA"
        " JOIN NORVA_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = it.SEQUENCIAL_TITULO_RECEBER"
        " JOIN NORVA_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE"
        " LEFT JOIN NORVA_FIN.ESPECIE_COBRANCA ec ON ec.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA"
        " LEFT JOIN NORVA_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = ec.CODIGO_CARTEIRA"
        " WHERE it.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA AND r.CODIGO_BANCO = :CODIGO_BANCO"
        " AND it.APROVADA = 1 AND COALESCE(it.ENVIADA, 0) = 0 AND ic.GERA_REMESSA = 1");
    // An empty set adds no clause at all; otherwise the codes are sorted so that the same set
    // always gives the same text, and being integers read from INSTRUCAO_BANCO they are written
    // into the text as plain numbers.
    if (!naoGera.isEmpty()) {
        QList<qint64> codigos(naoGera.cbegin(), naoGera.cend());
        std::sort(codigos.begin(), codigos.end());
        QStringList lista;
        for (qint64 c : codigos) lista << QString::number(c);
        sql += QStringLiteral(" AND it.CODIGO_INSTRUCAO_COBRANCA NOT IN (") + lista.join(u',') + u')';
    }
    return sql;
}

// The totals in one aggregate: per title first (its amount counts once however many lines it has), then
// per collection type.
QString sqlTotais(const QSet<qint64>& naoGera) {
    // The inner query has one row per title: its amount, its collection type (0 without a
    // carteira), its line count and SO_ABATIMENTO, which MIN makes 1 only when every line is the
    // rebate instruction. The outer query gives per type: lines, amount times lines, titles,
    // amount of titles, smallest amount and rebate-only titles. Titles of 100.00 with two lines
    // and 50.00 with one, both type 0, give 3, 250.00, 2, 150.00, 50.00, 0.
    return QStringLiteral("SELECT TIPO, SUM(LINHAS), SUM(LINHAS * VALOR), COUNT(*), SUM(VALOR), MIN(VALOR),"
                          " SUM(SO_ABATIMENTO) FROM (SELECT t.SEQUENCIAL_TITULO_RECEBER, t.VALOR AS VALOR,"
                          " COALESCE(ca.TIPO_COBRANCA, 0) AS TIPO, COUNT(*) AS LINHAS,"
                          " MIN(CASE WHEN it.CODIGO_INSTRUCAO_COBRANCA = :ABATIMENTO THEN 1 ELSE 0 END)"
                          " AS SO_ABATIMENTO") +
           deOndeTotais(naoGera) +
           QStringLiteral(" GROUP BY t.SEQUENCIAL_TITULO_RECEBER, t.VALOR, COALESCE(ca.TIPO_COBRANCA, 0)) x"
                          " GROUP BY TIPO");
}

// The titles whose only lines here are rebates (few, when any).
QString sqlSoAbatimento(const QSet<qint64>& naoGera) {
    // The same per-title grouping as sqlTotais, kept only where every line is the rebate
    // instruction; it is bound with :ABATIMENTO like the totals.
    return QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER") + deOndeTotais(naoGera) +
           QStringLiteral(
               " GROUP BY t.SEQUENCIAL_TITULO_RECEBER"
               " HAVING MIN(CASE WHEN it.CODIGO_INSTRUCAO_COBRANCA = :ABATIMENTO THEN 1 ELSE 0 END)"
               " = 1");
}

// The first title with a negative amount, for the refusal.
QString sqlValorNegativo(const QSet<qint64>& naoGera) {
    // Ordered like the rows, so the error names the first negative title a writer would meet;
    // abrir reads only its first row.
    return QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER, t.VALOR, t.NUMERO_TITULO") +
           deOndeTotais(naoGera) +
           QStringLiteral(" AND t.VALOR < 0 ORDER BY it.SEQUENCIAL_LINHA, it.SEQUENCIAL_INSTRUCAO_RECEBER");
}

// --- Formats of the job's columns ----------------------------------------------------------------

QString zerosEsquerda(qint64 v, int largura) {
    // The sign is dropped and a number wider than `largura` is kept whole: -5 at width 3 gives
    // "005", 12345 at width 3 gives "12345".
    QString s = QString::number(v < 0 ? -v : v);
    if (s.size() < largura) s.prepend(QString(largura - s.size(), u'0'));
    return s;
}

// Scales to `casas` implied decimals and rounds to the nearest integer: 12.5 gives 1250, and with
// four places 2.0 gives 20000.
qint64 centavos(double v, int casas = 2) {
    return qint64(std::llround(v * std::pow(10.0, casas)));
}

// A plain number as the dataset gives it: no thousands separators, a point before the decimals.
QString simples(double v) {
    // Whole values print without decimals (150.0 gives "150"); others use up to 15 significant
    // digits (0.33 gives "0.33"). QString::number ignores the locale, so the separator is always a
    // point.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// A null value gives a null QString, which is how nulo later reports a null column; doubles go
// through simples, and dates and date-times become ISO text.
QString texto(const QVariant& v) {
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return simples(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

// An invalid date, as a null column gives, yields a null text rather than zeros; 15 December 2026
// gives "151226", and ddmmaaaa gives "15122026".
QString ddmmaa(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString();
}
QString ddmmaaaa(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
}

// Only "F" selects the first code; any other type, blank included, gives the second.
QString pessoa(const QString& tipo, const char* fisica, const char* juridica) {
    return QLatin1StringView(tipo == u"F" ? fisica : juridica);
}

// One row as the statements gave it (the remittance's columns shared by all rows), with typed readers.
struct Bruto {
    // Points at Dados::colunasRemessa, so every Bruto of a job shares the single read of the
    // shared columns; it must be set before at() reads one of them.
    const std::vector<QVariant>* remessa = nullptr;
    // Sized for every raw column; the shared ones stay null here and are never read from this
    // vector.
    std::vector<QVariant> linha = std::vector<QVariant>(B_TOTAL);
    const QVariant& at(Bruta b) const {
        // Built once from kBrutas on first use, so at() does not test the prefixes again on every
        // read.
        static const std::vector<bool> daRemessaPorColuna = [] {
            std::vector<bool> r;
            for (const ColunaBruta& c : kBrutas) r.push_back(daRemessa(c));
            return r;
        }();
        return daRemessaPorColuna[size_t(b)] ? (*remessa)[size_t(b)] : linha[size_t(b)];
    }
    QString s(Bruta b) const { return texto(at(b)); }
    double d(Bruta b) const { return at(b).isNull() ? 0.0 : at(b).toDouble(); }
    // Null reads as 0, and the value is rounded to the nearest integer: 2.6 gives 3, and a text
    // that is not a number reads as 0.
    qint64 i(Bruta b) const { return at(b).isNull() ? 0 : qint64(std::llround(at(b).toDouble())); }
    bool nulo(Bruta b) const { return at(b).isNull(); }
    QDate data(Bruta b) const { return paraData(at(b)); }
};

// What the job's columns need from the whole remittance.
struct Remessa {
    // Detail lines in the job, summed from the totals' line counts; first() and next() use it for
    // the end.
    int linhas = 0;
    // Titles and their amounts count each title once, however many lines it has.
    int titulos = 0;
    double valorTitulos = 0;
    bool moraPercentual = true; // NORVA.CONFIG_NORVA.CALCULO_MORA "METODO_C"
    QSet<qint64> soAbatimento;  // titles whose only instruction here is a rebate
    // Internal code of the rebate instruction; abrir replaces this default when the company's
    // PARAMETROS gives one.
    qint64 instrucaoAbatimento = 4;
    // Indexed by the clamped collection type; valor holds each type's amount times its line count.
    qint64 quantidade[5] = {}; // rows by collection type 0 … 4
    double valor[5] = {};
    // An internal code absent here goes out unchanged in CODIGO_INSTRUCAO_COBRANCA.
    QHash<qint64, qint64> movimento; // the bank's movement code of each internal instruction
};

// What a formatter sees of one row: its raw values, the remittance totals and the zero-based index
// of the row in the job. It holds references, so it lives only for the call in texto.
struct Linha {
    const Bruto& b;
    const Remessa& r;
    int indice;

    // An account value of 1 switches money columns to plain numbers and the species to DM.
    bool cobreBemX() const { return b.i(B_COBREBEMX) == 1; }
    // Money column: 13 (or `largura`) digits with two implied decimals, the plain number for accounts of
    // the outside boleto component.
    QString dinheiro(double v, int largura = 13) const {
        // For example 123.45 gives "0000000012345" at width 13, or "123.45" for such an account.
        return cobreBemX() ? simples(v) : zerosEsquerda(centavos(v), largura);
    }
    bool avalistaImpresso() const { return b.i(B_IMPRIME_SACADOR) == 1; }
    QString docEmpresa() const { return SomenteNumeros(b.s(B_DOC_EMPRESA)); }
    // The guarantor's document falls back to the company's when the account has none.
    QString docAvalista() const {
        const QString a = SomenteNumeros(b.s(B_DOC_AVALISTA));
        return a.isEmpty() ? docEmpresa() : a;
    }
    QString tipoEmpresa() const { return pessoa(b.s(B_PESSOA_EMPRESA), "01", "02"); }
    QDate vencimento() const {
        // A new due date set by the instruction wins over the title's own.
        return b.nulo(B_VENCIMENTO_NOVO) ? b.data(B_VENCIMENTO) : b.data(B_VENCIMENTO_NOVO);
    }
    double valorMoraDiaria() const {
        // In percentage mode MORA_DIARIA is a daily rate on the amount: 1000.00 at 0.033 gives
        // 0.33. Otherwise it already is the daily amount.
        return Arredonda(r.moraPercentual ? b.d(B_VALOR) * b.d(B_MORA) / 100 : b.d(B_MORA), 2);
    }
    // The inverse: in amount mode the daily amount over the title's amount, 0.33 on 1000.00 giving
    // 0.033; a zero or negative amount gives 0.
    double percentualMoraDiaria() const {
        const double valor = b.d(B_VALOR);
        if (r.moraPercentual) return b.d(B_MORA);
        return valor > 0 ? b.d(B_MORA) / valor * 100 : 0;
    }
    // Fine and discount are stored as percentages of the title's amount: 2 on 1000.00 gives 20.00.
    double valorMulta() const { return Arredonda(b.d(B_VALOR) * b.d(B_MULTA) / 100, 2); }
    double percentualMulta() const { return Arredonda(b.d(B_MULTA), 2); }
    double desconto() const { return Arredonda(b.d(B_VALOR) * b.d(B_DESCONTO) / 100, 2); }
    // Bank 604 takes the rebate stored on the title; every other bank only the value of a rebate
    // instruction line, so its other lines report 0.
    double abatimento() const {
        if (b.i(B_BANCO_REMESSA) == 604) return b.d(B_ABATIMENTO_TITULO);
        return b.i(B_CODIGO_INSTRUCAO) == r.instrucaoAbatimento ? b.d(B_VALOR_INSTRUCAO) : 0.0;
    }
    QString enderecoCliente() const {
        // A blank number leaves the street alone, without a trailing comma.
        const QString numero = b.s(B_NUMERO_CLIENTE).trimmed();
        return numero.isEmpty() ? b.s(B_LOGRADOURO_CLIENTE) : b.s(B_LOGRADOURO_CLIENTE) + ", " + numero;
    }
    QString carteiraImpressao() const {
        // Remittance bank 224 with a title of bank 237 always prints carteira 6; otherwise the
        // remittance carteira, else the printing one.
        if (b.i(B_BANCO_REMESSA) == 224 && b.i(B_BANCO_TITULO) == 237) return QStringLiteral("6");
        return b.nulo(B_CARTEIRA_REMESSA) ? b.s(B_CARTEIRA_IMPRESSAO) : b.s(B_CARTEIRA_REMESSA);
    }
    int tipoCobranca() const { return int(std::clamp<qint64>(b.i(B_TIPO_COBRANCA), 0, 4)); }
};

// Three-digit code, then the name, cut to 18: code 1 with a 20-letter name gives "001" and the
// name's first 15 letters.
QString descBanco(qint64 codigo, const QString& nome) {
    return (zerosEsquerda(codigo, 3) + nome).left(18);
}

// Chosen by the title's bank code: "1" and "0" for the codes listed, "9" for any other.
QString moeda(qint64 banco) {
    switch (banco) {
    case 246:
    case 104:
        return QStringLiteral("1");
    case 422:
    case 655:
    case 453:
    case 707:
    case 749:
    case 637:
    case 643:
    case 4:
    case 623:
        return QStringLiteral("0");
    default:
        return QStringLiteral("9");
    }
}

using Formato = QString (*)(const Linha& l);

// A job column: the name writers ask for and the function that formats it from a row.
struct ColunaJob {
    const char* nome;
    Formato formato;
};

// Each entry is a capture-free lambda, so it converts to the Formato pointer; `b` is a short name
// for the row's raw values, and the void cast keeps the entries that never use it from warning.
#define COL(nome, ...)                                                                                       \
    {                                                                                                        \
        nome, [](const Linha& l) -> QString {                                                                \
            const Bruto& b = l.b;                                                                            \
            (void)b;                                                                                         \
            return __VA_ARGS__;                                                                              \
        }                                                                                                    \
    }

// The job's columns in output order: names for colunas() and indiceColuna(), indices for texto();
// a null QString result makes the column null. Row 0's SEQUENCIAL_LINHA is "000002" and
// TOTAL_LINHAS of 10 lines is "000012". SEU_NUMERO is the account in 10 digits plus the title in
// 15. NOTA_FISCAL without a note is NUMERO_TITULO up to its first '/'. PORCENTAGEM_MULTA_CHAR of 2
// is "0200". PORCENTAGEM_MORA_MES is 30 daily rates in cents, 15 wide for bank 1. The
// QTDE_COBRANCA_ counts are three times each type's lines.
const ColunaJob kColunas[] = {
    COL("SEQUENCIAL_LINHA", zerosEsquerda(l.indice + 2, 6)),
    COL("TOTAL_LINHAS", zerosEsquerda(l.r.linhas + 2, 6)),
    COL("QTD_TITULOS", QString::number(l.r.titulos)),
    COL("VALOR_TOTAL_TITULOS", simples(Arredonda(l.r.valorTitulos, 2))),
    COL("CODIGO_BANCO", b.s(B_BANCO_TITULO)),
    COL("CODIGO_BANCO_REMESSA", b.s(B_BANCO_REMESSA)),
    COL("NOME_BANCO_REMESSA", b.s(B_NOME_BANCO_REMESSA)),
    COL("DENSIDADE_GRAVACAO", b.s(B_DENSIDADE)),
    COL("VERSAO_LEIAUTE_ARQUIVO", b.s(B_VERSAO_ARQUIVO)),
    COL("VERSAO_LEIAUTE_LOTE", b.s(B_VERSAO_LOTE)),
    COL("DESC_BANCO", descBanco(b.i(B_BANCO_TITULO), b.s(B_NOME_BANCO_TITULO))),
    COL("BANCO_CORRESPONDENTE", b.s(B_CORRESPONDENTE)),
    COL("DESC_BANCO_CORRESPONDENTE",
        b.nulo(B_CORRESPONDENTE) ? QString() : descBanco(b.i(B_CORRESPONDENTE), b.s(B_NOME_CORRESPONDENTE))),
    COL("NOME_BANCO", b.s(B_NOME_CORRESPONDENTE)),
    COL("NUMERO_REMESSA", b.s(B_NUMERO_REMESSA)),
    // Formatted for the bank: Sicredi's header takes eight digits, year first.
    COL("DATA_REMESSA", b.i(B_BANCO_REMESSA) == 748
                            ? b.data(B_DATA_REMESSA).toString(QStringLiteral("yyyyMMdd"))
                            : ddmmaa(b.data(B_DATA_REMESSA))),
    COL("DATA_REMESSA_240", ddmmaaaa(b.data(B_DATA_REMESSA))),
    COL("DATA_HORA_REMESSA_240",
        paraDataHora(b.at(B_DATA_REMESSA)).toString(QStringLiteral("ddMMyyyyHHmmss"))),
    COL("TIPO_INSCRICAO_EMPRESA", l.tipoEmpresa()),
    COL("INSCRICAO_EMPRESA", l.docEmpresa()),
    COL("NOME_EMPRESA", b.s(B_NOME_EMPRESA)),
    COL("NOME_EMPRESA_MAE", b.s(B_EMPRESA_MAE)),
    COL("NOME_BENEFICIARIO", b.s(B_BENEFICIARIO)),
    COL("TIPO_INSCRICAO_AGENCIA", QStringLiteral("02")),
    COL("INSCRICAO_AGENCIA", SomenteNumeros(b.s(B_CNPJ_AGENCIA))),
    COL("PREFIXO_AGENCIA", b.s(B_AGENCIA)),
    COL("DIGITO_AGENCIA", b.s(B_DIGITO_AGENCIA)),
    COL("CONTA_CORRENTE", b.s(B_NUMERO_CONTA).trimmed()),
    COL("DIGITO_CONTA_CORRENTE", b.s(B_DIGITO_CONTA)),
    COL("CODIGO_EMPRESA_BANCO",
        b.nulo(B_CODIGO_EMPRESA_BANCO) ? QString() : QString::number(b.i(B_CODIGO_EMPRESA_BANCO))),
    COL("IDENTIFICACAO_EMPRESA_COBRANCA", b.s(B_IDENTIFICACAO)),
    COL("CODIGO_CEDENTE", b.s(B_CEDENTE)),
    COL("DIGITO_CEDENTE", b.s(B_DIGITO_CEDENTE)),
    COL("CODIGO_CEDENTE_FORMATADO", b.s(B_CEDENTE) + b.s(B_DIGITO_CEDENTE)),
    COL("USO_BANCO_COBRANCA", b.s(B_USO_BANCO)),
    COL("TIPO_CNPJ_REMESSA", b.s(B_TIPO_CNPJ_REMESSA)),
    COL("LAYOUT_REMESSA", b.s(B_LAYOUT)),
    COL("DIAS_RECEB_APOS_VENCIMENTO", b.s(B_DIAS_RECEB)),
    COL("ACEITE_COBRANCA", b.s(B_ACEITE)),
    COL("IMPRIME_SACADOR_AVALISTA", QString::number(b.i(B_IMPRIME_SACADOR))),
    COL("SACADOR_AVALISTA", b.s(B_SACADOR)),
    COL("SACADOR_AVALISTA_PREENCHIDO", l.avalistaImpresso() ? b.s(B_SACADOR) : b.s(B_NOME_EMPRESA)),
    COL("CPF_CNPJ_AVALISTA", l.docAvalista()),
    COL("TIPO_INSCRICAO_SACADOR", l.avalistaImpresso() ? QStringLiteral("04") : l.tipoEmpresa()),
    COL("TIPO_INSCRICAO_SACADOR2",
        l.avalistaImpresso() ? pessoa(b.s(B_PESSOA_AVALISTA), "03", "04") : l.tipoEmpresa()),
    COL("TIPO_INSCRICAO_SACADOR3", pessoa(b.s(B_PESSOA_AVALISTA), "01", "02")),
    COL("TIPO_INSCRICAO_SACADOR4",
        l.avalistaImpresso() ? pessoa(b.s(B_PESSOA_AVALISTA), b.s(B_RESPONSABILIDADE) == u"B" ? "01" : "03",
                                      b.s(B_RESPONSABILIDADE) == u"B" ? "02" : "04")
                             : l.tipoEmpresa()),
    COL("TIPO_INSCRICAO_SAC_AVALISTA", pessoa(b.s(B_PESSOA_AVALISTA), "02", "01")),
    COL("TIPO_INSCRICAO_SAC_AVALISTA637", pessoa(b.s(B_PESSOA_AVALISTA), "01", "02")),
    COL("TIPO_INSCRICAO_SAC_AVAL_240", pessoa(b.s(B_PESSOA_AVALISTA), "01", "02")),
    COL("INSCRICAO_EMPRESA_SACADOR", l.avalistaImpresso() ? l.docAvalista() : l.docEmpresa()),
    COL("LOGRADOURO_SACADOR", b.s(B_LOGRADOURO_EMPRESA) + ", " + b.s(B_NUMERO_EMPRESA)),
    COL("BAIRRO_SACADOR", b.s(B_BAIRRO_EMPRESA)),
    COL("CEP_SACADOR", SomenteNumeros(b.s(B_CEP_EMPRESA))),
    COL("CIDADE_SACADOR", b.s(B_CIDADE_EMPRESA)),
    COL("ESTADO_SACADOR", b.s(B_UF_EMPRESA)),
    COL("SEU_NUMERO", zerosEsquerda(b.i(B_CONTA), 10) + zerosEsquerda(b.i(B_TITULO), 15)),
    COL("CHAVE", zerosEsquerda(b.i(B_TITULO), 11)),
    COL("SEQUENCIAL_TITULO_RECEBER", b.s(B_TITULO)),
    COL("NUMERO_TITULO", b.s(B_NUMERO_TITULO)),
    COL("NOTA_FISCAL", b.nulo(B_NOTA) ? b.s(B_NUMERO_TITULO).section(u'/', 0, 0) : b.s(B_NOTA)),
    COL("NOTA_SAIDA", b.s(B_NOTA)),
    COL("SERIE", b.s(B_SERIE)),
    COL("CHAVE_ACESSO_NFE", b.s(B_CHAVE_NFE)),
    COL("VALOR_TOTAL_NOTA_FORMATADO", zerosEsquerda(centavos(b.d(B_VALOR_NOTA)), 13)),
    COL("DATA_EMISSAO_NOTA", ddmmaaaa(b.data(B_DATA_NOTA))),
    COL("DATA_EMISSAO_NS", ddmmaa(b.data(B_DATA_NOTA))),
    COL("NOSSO_NUMERO", b.s(B_NOSSO_NUMERO)),
    COL("NOSSO_NUMERO_BRADESCO", b.s(B_NOSSO_NUMERO_BRADESCO)),
    COL("NOSSO_NUMERO_CREDIT_PARTNERS",
        b.i(B_BANCO_TITULO) == 341 && !b.nulo(B_NUMERO_BANCO) && b.s(B_NUMERO_BANCO) != u"."
            ? SomenteNumeros(b.s(B_NUMERO_BANCO))
            : QString()),
    COL("NUMERO_TITULO_BANCO", b.s(B_NUMERO_BANCO)),
    COL("NOSSO_NUMERO_BCOCORRESPONDENTE", b.s(B_NUMERO_CORRESPONDENTE)),
    COL("IDENTIFICADOR_TITULO_BANCO",
        b.nulo(B_IDENTIFICADOR) ? QStringLiteral("000000000") : b.s(B_IDENTIFICADOR)),
    COL("CODIGO_CARTEIRA", b.s(B_CODIGO_CARTEIRA)),
    COL("CARTEIRA_IMPRESSAO", l.carteiraImpressao()),
    COL("CARTEIRA_REMESSA", b.nulo(B_CARTEIRA_REMESSA) ? b.s(B_CARTEIRA_IMPRESSAO) : b.s(B_CARTEIRA_REMESSA)),
    COL("TIPO_CARTEIRA", b.s(B_CARTEIRA_IMPRESSAO) == u"358" ? QStringLiteral("D") : QStringLiteral("I")),
    COL("VARIACAO_CARTEIRA", b.s(B_VARIACAO)),
    // Citibank and BIC number the collection types their own way.
    COL("TIPO_COBRANCA",
        [&b] {
            // Titles of bank 745 shift types 0 and 1 to 1 and 2; those of 320 send 0 as 1 and 1 as
            // 4; every other type and bank sends the stored type.
            const qint64 tipo = b.i(B_TIPO_COBRANCA), banco = b.i(B_BANCO_TITULO);
            if (banco == 745 && tipo <= 1) return QString::number(tipo + 1);
            if (banco == 320 && tipo <= 1) return QString::number(tipo == 0 ? 1 : 4);
            return QString::number(tipo);
        }()),
    COL("ESPECIE_BOLETO", l.cobreBemX() ? QStringLiteral("DM") : b.s(B_ESPECIE)),
    COL("IMPRIME_BOLETO", b.s(B_IMPRIME_BOLETO)),
    COL("COBRANCA_REGISTRADA", b.s(B_REGISTRADA)),
    COL("INSTRUCAO_1", b.s(B_INSTRUCAO_1)),
    COL("INSTRUCAO_2", b.s(B_INSTRUCAO_2)),
    COL("DIAS_PROTESTO", b.s(B_DIAS_PROTESTO)),
    COL("PROTESTAR", b.i(B_DIAS_PROTESTO) > 0 ? QStringLiteral("1") : QStringLiteral("2")),
    COL("DIAS_DEVOLUCAO", b.s(B_DIAS_DEVOLUCAO)),
    COL("CODIGO_INSTRUCAO_COBRANCA",
        QString::number(l.r.movimento.value(b.i(B_CODIGO_INSTRUCAO), b.i(B_CODIGO_INSTRUCAO)))),
    COL("POSSUE_APENAS_INST_ABATIMENTO",
        l.r.soAbatimento.contains(b.i(B_TITULO)) ? QStringLiteral("1") : QStringLiteral("0")),
    COL("DATA_INSTRUCAO", b.data(B_DATA_INSTRUCAO).toString(QStringLiteral("yyyyMMdd"))),
    COL("DATA_EMISSAO", ddmmaa(b.data(B_EMISSAO))),
    COL("DATA_VENCIMENTO", ddmmaa(l.vencimento())),
    COL("DATA_EMISSAO_240", ddmmaaaa(b.data(B_EMISSAO))),
    COL("DATA_VENCIMENTO_240", ddmmaaaa(l.vencimento())),
    COL("DATA_DESCONTO",
        b.nulo(B_DATA_DESCONTO) ? QStringLiteral("000000") : ddmmaa(b.data(B_DATA_DESCONTO))),
    COL("DATA_DESCONTO_240",
        b.nulo(B_DATA_DESCONTO) ? QStringLiteral("00000000") : ddmmaaaa(b.data(B_DATA_DESCONTO))),
    COL("DATA_MORA", b.d(B_MORA) > 0 ? ddmmaa(l.vencimento()) : QStringLiteral("000000")),
    COL("DATA_MULTA", ddmmaa(l.vencimento().addDays(1))),
    COL("DATA_MULTA_240", ddmmaaaa(l.vencimento().addDays(1))),
    COL("MOEDA", moeda(b.i(B_BANCO_TITULO))),
    COL("VALOR", l.dinheiro(b.d(B_VALOR))),
    COL("VALOR_ABERTO", l.dinheiro(b.d(B_VALOR) - b.d(B_RECEBIDO))),
    COL("VALOR_DESCONTO", l.dinheiro(l.desconto())),
    COL("VALOR_ABATIMENTO", l.dinheiro(l.abatimento())),
    COL("VALOR_MORA_DIARIA", l.dinheiro(l.valorMoraDiaria())),
    COL("VALOR_MORA_DIARIA_S_FORMATO", simples(l.valorMoraDiaria())),
    COL("PORCENTAGEM_MORA_DIARIA", b.i(B_BANCO_TITULO) == 756
                                       ? simples(Arredonda(l.percentualMoraDiaria(), 2))
                                       : l.dinheiro(l.percentualMoraDiaria())),
    COL("PORCENTAGEM_MORA_MES",
        zerosEsquerda(centavos(30 * l.percentualMoraDiaria()), b.i(B_BANCO_TITULO) == 1 ? 15 : 13)),
    COL("VALOR_MULTA", simples(l.valorMulta())),
    COL("VALOR_MULTA_FORMATADO", zerosEsquerda(centavos(l.valorMulta()), 10)),
    COL("VALOR_MULTA_DIARIA", simples(Arredonda(l.valorMulta() / 30, 2))),
    COL("PORCENTAGEM_MULTA", simples(l.percentualMulta())),
    COL("PORCENTAGEM_MULTA_CHAR", zerosEsquerda(centavos(l.percentualMulta()), 4)),
    COL("PORCENTAGEM_MULTA_2C", zerosEsquerda(centavos(l.percentualMulta()), 15)),
    COL("PORCENTAGEM_MULTA_4C", zerosEsquerda(centavos(b.d(B_MULTA), 4), 13)),
    COL("CODIGO_CLIENTE", b.s(B_CLIENTE)),
    COL("RAZAO_SOCIAL_CLIENTE", b.s(B_NOME_CLIENTE)),
    COL("TIPO_INSCRICAO_CLIENTE", b.s(B_PESSOA_CLIENTE) == u"F"   ? QStringLiteral("01")
                                  : b.s(B_PESSOA_CLIENTE) == u"J" ? QStringLiteral("02")
                                                                  : QStringLiteral("03")),
    COL("TIPO_INSCRICAO_CLIENTE_NA", pessoa(b.s(B_PESSOA_CLIENTE), "02", "01")),
    COL("CPF_CNPJ_CLIENTE", SomenteNumeros(b.s(B_DOC_CLIENTE))),
    COL("ENDERECO_CLIENTE", l.enderecoCliente()),
    // The street cut so that street, a space and the number fit in 25.
    COL("ENDERECO_CLIENTE_FORMATADO",
        [&b] {
            // Example: a 28-letter street with number "1234" keeps 20 letters, a space and the
            // number, 25 in all; a number of 24 or more characters keeps no street, and the result
            // is longer than 25.
            const QString numero = b.s(B_NUMERO_CLIENTE).trimmed();
            const QString rua = b.s(B_LOGRADOURO_CLIENTE).trimmed();
            if (numero.isEmpty()) return rua.left(25);
            return rua.left(std::max<qsizetype>(0, 25 - 1 - numero.size())) + u' ' + numero;
        }()),
    COL("BAIRRO_CLIENTE", b.s(B_BAIRRO_CLIENTE)),
    COL("CIDADE_CLIENTE", b.s(B_CIDADE_CLIENTE)),
    COL("UF_CLIENTE", b.s(B_UF_CLIENTE)),
    COL("CEP_CLIENTE", SomenteNumeros(b.s(B_CEP_CLIENTE))),
    COL("FONE_CLIENTE", SomenteNumeros(b.s(B_FONE))),
    COL("OBSERVACAO",
        [&b] {
            // CR LF pairs become a single blank before lone CR and LF are replaced; an empty or
            // null observation goes out as one blank, so this column is never null.
            QString o = b.s(B_OBSERVACAO);
            o.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
            return o.isEmpty() ? QStringLiteral(" ") : o;
        }()),
    COL("QTDE_COBRANCA_SIMPLES", zerosEsquerda(3 * l.r.quantidade[0], 6)),
    COL("QTDE_COBRANCA_VINCULADA", zerosEsquerda(3 * l.r.quantidade[4], 6)),
    COL("QTDE_COBRANCA_CAUCIONADA", zerosEsquerda(3 * l.r.quantidade[1], 6)),
    COL("QTDE_COBRANCA_DESCONTADA", zerosEsquerda(3 * l.r.quantidade[2], 6)),
    COL("VALOR_COBRANCA_SIMPLES", zerosEsquerda(centavos(l.r.valor[0]), 17)),
    COL("VALOR_COBRANCA_VINCULADA", zerosEsquerda(centavos(l.r.valor[4]), 17)),
    COL("VALOR_COBRANCA_CAUCIONADA", zerosEsquerda(centavos(l.r.valor[1]), 17)),
    COL("VALOR_COBRANCA_DESCONTADA", zerosEsquerda(centavos(l.r.valor[2]), 17)),
};
#undef COL

// The bank's movement code of each internal instruction, and the instructions the bank skips.
struct InstrucoesBanco {
    // Internal instruction code → the bank's movement code.
    QHash<qint64, qint64> codigo;
    // Internal codes flagged NAO_GERA_REMESSA = 1: their lines are left out of both the rows and
    // the totals.
    QSet<qint64> naoGera;
};

// Rows come in ID_INSTRUCAO_BANCO order, and only the first row of each internal code counts, for
// both its code and its skip flag; later duplicates are ignored.
InstrucoesBanco instrucoesDoBanco(Conexao& c, int banco) {
    InstrucoesBanco r;
    Consulta q(c, "SELECT CODIGO_INSTRUCAO_COBRANCA, CODIGO_INSTRUCAO, NAO_GERA_REMESSA"
                  " FROM NORVA_FIN.INSTRUCAO_BANCO WHERE CODIGO_BANCO = :banco ORDER BY ID_INSTRUCAO_BANCO");
    q.bind("banco", banco).exec();
    while (q.next()) {
        const qint64 interna = q.valor(0).toLongLong();
        if (r.codigo.contains(interna)) continue;
        r.codigo.insert(interna, q.valor(1).toLongLong());
        if (q.valor(2).toInt() == 1) r.naoGera.insert(interna);
    }
    return r;
}

} // namespace

// The rows are streamed: the totals some columns need come from a light first pass, and the writers'
// return to the first row (for the trailer) is served from a copy of it; only reading on after such a
// return runs the statement again.
struct RemessaCnab400::Dados {
    // Set by abrir; the row statement runs again on this connection when first() is followed by
    // next().
    Conexao* conexao = nullptr;
    int banco = 0;
    qint64 sequencial = 0;
    Remessa remessa;
    QSet<qint64> naoGera;
    // The shared columns at their Bruta indices, read once in abrir; every other entry stays null.
    std::vector<QVariant> colunasRemessa = std::vector<QVariant>(B_TOTAL);
    std::vector<int> daLinha; // raw columns of the row statement, in its order
    // Null once the rows run out and after first(); next() runs the statement again then.
    std::unique_ptr<Consulta> consulta;
    // atual is the row the columns format; primeira keeps a copy of the first row, so first() can
    // return to it without a statement.
    Bruto atual, primeira;
    // Zero-based row of atual; set to remessa.linhas at the end.
    int indice = 0;
    // Starts true, so a job never opened reads as empty.
    bool fim = true;
    bool reler = false; // back on the first row after moving on: the statement must run again
    // The current row's columns as formatted so far.
    mutable std::vector<QString> valores = std::vector<QString>(std::size(kColunas));
    // Marks which entries of valores belong to the current row; limpar clears only these marks,
    // and texto recomputes a column the first time it is asked on each row.
    mutable std::vector<bool> feitos = std::vector<bool>(std::size(kColunas));

    // Always a new statement from the start; the previous one, if any, is dropped.
    void executar() {
        consulta = std::make_unique<Consulta>(*conexao, sqlLinhas(conexao->dialeto()));
        // SQLite reads row by row while other statements run on the connection (the writer's address
        // query, the host's own); the PostgreSQL driver would lose a row-by-row result to them, so there
        // the result comes whole.
        consulta->query().setForwardOnly(conexao->motor() == Motor::SQLite);
        // Bound like the totals, so rows and counts cover the same remittance and bank.
        consulta->bind("SEQUENCIAL_REMESSA", sequencial).bind("CODIGO_BANCO", banco).exec();
    }
    // Advances to the next row the bank sends, placing each value of the statement at its Bruta
    // index through daLinha; rows of skipped instructions are passed over here, which keeps the
    // rows in step with the totals that exclude them in SQL.
    bool ler() {
        while (consulta->next()) {
            Bruto b;
            b.remessa = &colunasRemessa;
            for (size_t k = 0; k < daLinha.size(); ++k) b.linha[size_t(daLinha[k])] = consulta->valor(int(k));
            if (naoGera.contains(b.i(B_CODIGO_INSTRUCAO))) continue;
            atual = std::move(b);
            return true;
        }
        // At the end the statement is released, so next() finds no statement and stops.
        consulta.reset();
        return false;
    }
    void limpar() { std::fill(feitos.begin(), feitos.end(), false); }
};

// Starts with an empty state, so eof() is true until abrir.
RemessaCnab400::RemessaCnab400() : d_(std::make_unique<Dados>()) {}
RemessaCnab400::~RemessaCnab400() = default;

// Built once, in kColunas order, so a name's position here is the column number texto takes.
const std::vector<QString>& RemessaCnab400::colunas() {
    static const std::vector<QString> nomes = [] {
        std::vector<QString> n;
        for (const ColunaJob& c : kColunas) n.push_back(QString::fromLatin1(c.nome));
        return n;
    }();
    return nomes;
}

// Known as soon as abrir returns, before any row past the first is read.
int RemessaCnab400::linhas() const {
    return d_->remessa.linhas;
}

// A no-op while still on the first row. Otherwise it restores the saved first row and marks the
// statement to run again, so the job can be read from the start without touching the database
// until next() is called; a job with no lines is at its end right away.
void RemessaCnab400::first() {
    Dados& d = *d_;
    if (d.indice == 0 && !d.reler) return;
    d.limpar();
    d.indice = 0;
    d.fim = d.remessa.linhas == 0;
    d.atual = d.primeira;
    d.reler = true;
    d.consulta.reset();
}

// After first(), the statement runs again and its first row is consumed, so the following ler
// lands on the second row; at the end the index is set to the line count.
void RemessaCnab400::next() {
    Dados& d = *d_;
    if (d.fim) return;
    d.limpar();
    if (d.reler) {
        d.executar();
        d.ler(); // the first row again
        d.reler = false;
    }
    if (d.consulta && d.ler()) {
        ++d.indice;
    } else {
        d.fim = true;
        d.indice = d.remessa.linhas;
    }
}

bool RemessaCnab400::eof() const {
    return d_->fim;
}

// Names match without regard to case, since the lookup upper-cases them; an unknown name gives -1.
int RemessaCnab400::indiceColuna(QStringView nome) const {
    static const QHash<QString, int> indices = [] {
        QHash<QString, int> h;
        int i = 0;
        for (const ColunaJob& c : kColunas) h.insert(QString::fromLatin1(c.nome), i++);
        return h;
    }();
    return indices.value(nome.toString().toUpper(), -1);
}

// At the end, or for an index outside kColunas, the view is null, so nulo reports true. The view
// points into the row's cache and refers to this text only until the column is formatted again on
// another row.
QStringView RemessaCnab400::texto(int coluna) const {
    if (eof() || coluna < 0 || coluna >= int(std::size(kColunas))) return {};
    if (!d_->feitos[size_t(coluna)]) {
        const Linha l{d_->atual, d_->remessa, d_->indice};
        QString v = kColunas[coluna].formato(l);
        // A line break or a tab typed into a name or an address would split the bank's record: every
        // control character goes out as a blank.
        // (Only a text that has one is touched: a null column must stay null.)
        if (std::any_of(v.cbegin(), v.cend(), caractereDeControle))
            for (QChar& ch : v)
                if (caractereDeControle(ch)) ch = u' ';
        d_->valores[size_t(coluna)] = std::move(v);
        d_->feitos[size_t(coluna)] = true;
    }
    return d_->valores[size_t(coluna)];
}

// True for a formatter's null QString as well as at the end; an empty text that is not null
// reports false.
bool RemessaCnab400::nulo(int coluna) const {
    return texto(coluna).isNull();
}

// The two parameters a writer may ask for, by case-insensitive name; any other gives a null text.
QString RemessaCnab400::parametro(QStringView nome) const {
    if (!d_) return QString();
    if (nome.compare(u"CODIGO_BANCO", Qt::CaseInsensitive) == 0) return QString::number(d_->banco);
    if (nome.compare(u"SEQUENCIAL_REMESSA", Qt::CaseInsensitive) == 0) return QString::number(d_->sequencial);
    return QString();
}

// Each call starts from a new, empty state, so a job can be reopened on another remittance. The
// steps run in order because each feeds the next: the skip set shapes the totals and the rows, the
// rebate code the totals and the rebate-only set, and the shared columns must be in place before
// the first row is read.
void RemessaCnab400::abrir(Conexao& c, int codigoBanco, qint64 sequencialRemessa) {
    d_ = std::make_unique<Dados>();
    Dados& d = *d_;
    d.conexao = &c;
    d.banco = codigoBanco;
    d.sequencial = sequencialRemessa;
    Remessa& remessa = d.remessa;
    const InstrucoesBanco instrucoes = instrucoesDoBanco(c, codigoBanco);
    remessa.movimento = instrucoes.codigo;
    d.naoGera = instrucoes.naoGera;
    {
        Consulta q(c, "SELECT CALCULO_MORA FROM NORVA.CONFIG_NORVA");
        q.exec();
        // Without a CONFIG_NORVA row the default stays; with one, only the exact text METODO_C,
        // trimmed, keeps percentage mode.
        if (q.next()) remessa.moraPercentual = q.valor(0).toString().trimmed() == u"METODO_C";
    }
    {
        Consulta q(c, "SELECT p.INSTRUCAO_ABATIMENTO_COBRANCA FROM NORVA_FIN.PARAMETROS p"
                      " JOIN NORVA_FIN.REMESSA r ON r.CODIGO_EMPRESA = p.CODIGO_EMPRESA"
                      " WHERE r.SEQUENCIAL_REMESSA = :remessa");
        q.bind("remessa", sequencialRemessa).exec();
        // A missing parameter row or a null value keeps the default rebate code.
        if (q.next() && !q.valor(0).isNull()) remessa.instrucaoAbatimento = q.valor(0).toLongLong();
    }
    {
        Consulta q(c, sqlRemessa(c.dialeto()));
        q.bind("SEQUENCIAL_REMESSA", sequencialRemessa).bind("CODIGO_BANCO", codigoBanco).exec();
        // Values come back in the shared columns' kBrutas order, so k walks them while i skips the
        // per-row indices; with no row every shared column stays null.
        if (q.next()) {
            int k = 0;
            for (int i = 0; i < B_TOTAL; ++i)
                if (daRemessa(kBrutas[i])) d.colunasRemessa[size_t(i)] = q.valor(k++);
        }
    }
    // The per-row indices in kBrutas order, the same order sqlLinhas selects them in.
    for (int i = 0; i < B_TOTAL; ++i)
        if (!daRemessa(kBrutas[i])) d.daLinha.push_back(i);

    // What the columns need from the whole job: counts, totals, titles with only a rebate.
    {
        // The totals and rebate-only statements take :ABATIMENTO; the negative-amount one does not
        // and is bound without it.
        auto ligar = [&](Consulta& q) -> Consulta& {
            return q.bind("SEQUENCIAL_REMESSA", sequencialRemessa)
                .bind("CODIGO_BANCO", codigoBanco)
                .bind("ABATIMENTO", remessa.instrucaoAbatimento);
        };
        Consulta q(c, sqlTotais(d.naoGera));
        ligar(q).exec();
        bool negativo = false, abatimentos = false;
        while (q.next()) {
            // Types are clamped to 0 … 4, so a type outside that range is counted with 0 or 4.
            const int tipo = int(std::clamp<qint64>(q.valor(0).toLongLong(), 0, 4));
            const qint64 linhas = q.valor(1).toLongLong();
            remessa.linhas += int(linhas);
            remessa.quantidade[tipo] += linhas;
            remessa.valor[tipo] += q.valor(2).toDouble();
            remessa.titulos += q.valor(3).toInt();
            remessa.valorTitulos += q.valor(4).toDouble();
            // Any type's smallest amount below zero marks the job; the refusal comes only after
            // all totals are read.
            negativo = negativo || q.valor(5).toDouble() < 0;
            abatimentos = abatimentos || q.valor(6).toLongLong() > 0;
        }
        // The rebate-only titles are read only when some type counted one.
        if (abatimentos) {
            Consulta s(c, sqlSoAbatimento(d.naoGera));
            ligar(s).exec();
            while (s.next()) remessa.soAbatimento.insert(s.valor(0).toLongLong());
        }
        // Banks take amounts without a sign: a negative one would go out as a positive amount.
        if (negativo) {
            Consulta n(c, sqlValorNegativo(d.naoGera));
            n.bind("SEQUENCIAL_REMESSA", sequencialRemessa).bind("CODIGO_BANCO", codigoBanco).exec();
            // The aggregate saw a negative amount, so this statement has at least one row; the
            // amount is shown with two decimals in Brazilian format.
            n.next();
            throw Erro(QStringLiteral("O título %1 (sequencial %2) tem valor negativo (%3): a remessa não "
                                      "foi gerada.")
                           .arg(n.valor(2).toString().trimmed())
                           .arg(n.valor(0).toLongLong())
                           .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                    .toString(n.valor(1).toDouble(), 'f', 2)));
        }
    }

    // The first row is copied to primeira after the read; with no rows fim is true and indice
    // stays 0.
    d.executar();
    d.fim = !d.ler();
    d.primeira = d.atual;
    d.indice = 0;
}

// Only CNPJ is kept, in any case; other parameters are ignored.
void ConsultaEnderecoDocumento::setParametro(const QString& nome, const QString& valor) {
    if (nome.compare(u"CNPJ", Qt::CaseInsensitive) == 0) cnpj_ = valor;
}

// Rebuilds the dataset on each open; a document with no digits, or one found nowhere, leaves it
// with no rows, otherwise it has exactly one.
void ConsultaEnderecoDocumento::open() {
    linhas_ = DataSetMemoria({"endereco", "cep", "cidade", "uf"}, QStringLiteral("Q_BradescoRegistro7"));
    const QString documento = SomenteNumeros(cnpj_);
    if (!documento.isEmpty()) {
        // The company first, then a client with that document (its billing address when it has one).
        Consulta q(c_, "SELECT LOGRADOURO, NUMERO, BAIRRO, CEP, CIDADE, UF, 0 AS ORDEM FROM NORVA_FIS.EMPRESA"
                       " WHERE CNPJ_CPF = :documento"
                       " UNION ALL"
                       " SELECT ce.LOGRADOURO, ce.NUMERO, ce.BAIRRO, ce.CEP, ce.CIDADE, ce.UF,"
                       " CASE WHEN ce.TIPO_ENDERECO = 'C' THEN 1 ELSE 2 END AS ORDEM"
                       " FROM NORVA_FIN.CLIENTE cl JOIN NORVA_FIN.CLIENTE_ENDERECO ce"
                       " ON ce.CODIGO_CLIENTE = cl.CODIGO_CLIENTE WHERE cl.CPF_CNPJ = :documento"
                       " ORDER BY 7");
        // ORDER BY 7 sorts by ORDEM: the company's address (0) first, then a client's billing
        // address (1), then its other addresses (2); only the first row found is used.
        q.bind("documento", documento).exec();
        if (q.next()) {
            // Each value is trimmed; the address is the street, then ", number" and " - district"
            // only when present, as in "Rua A, 10 - Centro".
            auto t = [&q](int i) { return q.valor(i).toString().trimmed(); };
            QString endereco = t(0);
            if (!t(1).isEmpty()) endereco += ", " + t(1);
            if (!t(2).isEmpty()) endereco += " - " + t(2);
            const int l = linhas_.adicionarLinha();
            // The four fields go through FormataCampo with widths 45, 8, 20 and 2, the CEP reduced
            // to digits first.
            linhas_.definir(l, 0, FormataCampo(endereco, u'A', 45, true));
            linhas_.definir(l, 1, FormataCampo(SomenteNumeros(t(3)), u'N', 8, true));
            linhas_.definir(l, 2, FormataCampo(t(4), u'A', 20, true));
            linhas_.definir(l, 3, FormataCampo(t(5), u'A', 2, true));
        }
    }
    linhas_.first();
    aberta_ = true;
}

// Fails when no account with that key joins an agency and a bank. Prefix and extension fall back
// to the bank's when the account's are null, the writer also when blank; the directory comes from
// the company's PARAMETROS, outer-joined, so it may be empty. layout is assigned only when the
// account has one.
ContaRemessa lerContaRemessa(Conexao& c, int conta) {
    Consulta q(
        c,
        "SELECT cc.SEQUENCIAL_CONTA_CORRENTE, cc.CODIGO_EMPRESA, ag.CODIGO_BANCO,"
        // A blank writer on the account is no writer: the bank's holds.
        " COALESCE(NULLIF(TRIM(cc.REMESSA_COBRANCA_ELETRONICA), ''), b.REMESSA_COBRANCA_ELETRONICA),"
        " COALESCE(cc.PREFIXO_REMESSA, b.PREFIXO_REMESSA), COALESCE(cc.EXTENSAO_REMESSA, b.EXTENSAO_REMESSA),"
        " p.DIRETORIO_REMESSA, cc.ULTIMA_REMESSA, cc.LAYOUT_REMESSA"
        " FROM NORVA_FIN.CONTA_CORRENTE cc"
        " JOIN NORVA_FIN.AGENCIA ag ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA"
        " JOIN NORVA_FIN.BANCO b ON b.CODIGO_BANCO = ag.CODIGO_BANCO"
        " LEFT JOIN NORVA_FIN.PARAMETROS p ON p.CODIGO_EMPRESA = cc.CODIGO_EMPRESA"
        " WHERE cc.SEQUENCIAL_CONTA_CORRENTE = :conta");
    q.bind("conta", conta).exec();
    if (!q.next()) throw Erro(QStringLiteral("Conta corrente %1 não encontrada.").arg(conta));
    ContaRemessa r;
    r.conta = q.valor(0).toInt();
    r.empresa = q.valor(1).toInt();
    r.banco = q.valor(2).toInt();
    r.escritor = q.valor(3).toString().trimmed();
    r.prefixo = q.valor(4).toString().trimmed();
    r.extensao = q.valor(5).toString().trimmed();
    r.diretorio = q.valor(6).toString().trimmed();
    r.ultimaRemessa = q.valor(7).toInt();
    if (!q.valor(8).isNull()) r.layout = q.valor(8).toInt();
    return r;
}

// The highest remittance key of the account that is neither excluded nor closed, a NULL flag or
// situation counting as open; with none, MAX is NULL and the result is 0.
qint64 ultimaRemessaAberta(Conexao& c, int conta) {
    Consulta q(
        c, "SELECT MAX(SEQUENCIAL_REMESSA) FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = :conta"
           " AND COALESCE(EXCLUIDO, 0) = 0 AND COALESCE(SITUACAO, 'A') = 'A'");
    q.bind("conta", conta).exec();
    return q.next() ? q.valor(0).toLongLong() : 0;
}

// Creates a new open remittance of the account and one line for each of its open titles, all in
// one transaction that is rolled back and rethrown on any failure. Returns the remittance's key;
// `linhas`, when not null, receives the number of lines, set only after the commit.
qint64 prepararRemessa(Conexao& c, const ContaRemessa& conta, int* linhas) {
    c.iniciarTransacao();
    try {
        // The account's row is the lock: a second preparation of the same account waits here until this
        // one ends and then counts on from its number (the value read with the account is stale by then).
        Consulta numerar(
            c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET ULTIMA_REMESSA = COALESCE(ULTIMA_REMESSA, 0) + 1"
               " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta");
        // Updating the counter first both takes the number and locks the row before anything else
        // is written.
        numerar.bind("conta", conta.conta).exec();
        // Exactly one row must change; zero means the account does not exist.
        if (numerar.linhasAfetadas() != 1)
            throw Erro(QStringLiteral("Conta corrente %1 não encontrada.").arg(conta.conta));
        int numero = 0;
        {
            // Read back inside the transaction, so the number is this update's own: ULTIMA_REMESSA
            // 41 becomes 42, and the remittance is number 42.
            Consulta q(c, "SELECT ULTIMA_REMESSA FROM NORVA_FIN.CONTA_CORRENTE WHERE "
                          "SEQUENCIAL_CONTA_CORRENTE = :conta");
            q.bind("conta", conta.conta).exec();
            q.next();
            numero = q.valor(0).toInt();
        }
        // Keys come from the sequences, which other sessions (processing, other accounts) draw from too.
        const qint64 remessa = qint64(ProximoSequencial(c, QStringLiteral("NORVA_FIN.SQ_REMESSA")));
        // The new remittance is open (situation A), not excluded, and dated with the database's
        // current time.
        Consulta(c, "INSERT INTO NORVA_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO,"
                    " SEQUENCIAL_CONTA_CORRENTE, NUMERO_REMESSA, DATA, SITUACAO, EXCLUIDO)"
                    " VALUES (:remessa, :empresa, :banco, :conta, :numero, " +
                        c.dialeto().agora() + ", 'A', 0)")
            .bind("remessa", remessa)
            .bind("empresa", conta.empresa)
            .bind("banco", conta.banco)
            .bind("conta", conta.conta)
            .bind("numero", numero)
            .exec();
        // Open titles of the account without an instruction still waiting in a remittance, each an entry
        // line of the new remittance in title order: one statement, keys from the sequence.
        const QString deOnde =
            QStringLiteral(" FROM NORVA_FIN.TITULO_RECEBER t"
                           " WHERE t.SEQUENCIAL_CONTA_CORRENTE = :conta AND t.DATA_BAIXA IS NULL"
                           " AND NOT EXISTS (SELECT 1 FROM NORVA_FIN.INSTRUCAO_TITULO x"
                           " WHERE x.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER"
                           " AND x.SEQUENCIAL_REMESSA IS NOT NULL AND COALESCE(x.ENVIADA, 0) = 0)");
        QString chave;
        // SQLite counts the titles, advances the sequence row by that count in one statement and
        // numbers the rows from the old value: with VALOR 100 and 3 titles it becomes 103 and the
        // keys are 101, 102, 103 in title order. PostgreSQL draws one nextval per inserted row.
        if (c.motor() == Motor::SQLite) {
            // The sequence is a row here: the block of keys is taken at once (the write lock is held).
            Consulta contar(c, "SELECT COUNT(*)" + deOnde);
            contar.bind("conta", conta.conta).exec();
            contar.next();
            const qint64 n = contar.valor(0).toLongLong();
            Consulta reservar(c,
                              "UPDATE NORVA_FIN.SQ_INSTRUCAO_TITULO SET VALOR = VALOR + :n RETURNING VALOR");
            reservar.bind("n", n).exec();
            reservar.next();
            chave = QString::number(reservar.valor(0).toLongLong() - n) +
                    " + ROW_NUMBER() OVER (ORDER BY t.SEQUENCIAL_TITULO_RECEBER)";
        } else {
            chave = QStringLiteral("nextval('norva_fin.sq_instrucao_titulo')");
        }
        // Every line gets instruction code 1, no user, approved and not sent, with
        // SEQUENCIAL_LINHA 1, 2, … in title order; the same deOnde filter as the count keeps the
        // key block and the rows in step.
        Consulta inserir(
            c, "INSERT INTO NORVA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, DATA, USUARIO,"
               " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_REMESSA,"
               " SEQUENCIAL_LINHA, APROVADA, ENVIADA)"
               " SELECT " +
                   chave + ", " + c.dialeto().agora() +
                   ", NULL, 1, t.SEQUENCIAL_TITULO_RECEBER, :remessa,"
                   " ROW_NUMBER() OVER (ORDER BY t.SEQUENCIAL_TITULO_RECEBER), 1, 0" +
                   deOnde);
        inserir.bind("conta", conta.conta).bind("remessa", remessa).exec();
        const int inseridas = int(inserir.linhasAfetadas());
        c.commit();
        if (linhas) *linhas = inseridas;
        return remessa;
    } catch (...) {
        // Undoes the counter, the remittance and its lines together; the error then goes on to the
        // caller.
        c.rollback();
        throw;
    }
}

} // namespace cobranca::db
