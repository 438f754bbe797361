#include "plugboleto/banco_plugboleto.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"
#include "text/campos.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

namespace cobranca::plugboleto {

namespace {

// The host's database keeps an empty text as null; the other engines are made to do the same, so a
// line reads alike everywhere (processing turns a null complement into "-").
QVariant textoOuNulo(const QString& t) {
    return t.isEmpty() ? Consulta::nulo() : QVariant(t);
}

// A number written into a text column, as the host's implicit conversion would.
QVariant numeroComoTexto(qint64 n) {
    return QVariant(QString::number(n));
}

// The first key a statement yields, 0 when none.
int primeiraChave(Consulta& q) {
    q.exec();
    return q.next() ? q.valor(0).toInt() : 0;
}

// Leading zeros off a digit string, so two bank numbers compare as numbers without a cast that would
// lose digits or fail on an empty text.
QString semZerosAEsquerda(const QString& digitos) {
    qsizetype i = 0;
    while (i < digitos.size() && digitos[i] == '0') ++i;
    return digitos.mid(i);
}

// The nosso número as the remittance prints it when the company prints the bill (wallet IMPRIME_BOLETO
// 1), per bank of the search: routines of the host package NORVA_FIN.PKG_REMESSA over the title (T),
// its account (CC) and agency (AG) and the wallet of its charging kind (CA). Candidates never have a
// null or "." number, so {N} needs no default. {WALLET} is the remittance wallet, else the printing one.
struct RegraImpressao {
    std::vector<int> bancos;
    const char* expressao;
};
const RegraImpressao kRegrasImpressao[] = {
    {{1}, "{NUMERO_TITULO_BRASIL}({N}, LENGTH(TRIM({TEXTO:CC.CODIGO_EMPRESA_BANCO})))"},
    {{104}, "{NUMERO_TITULO_BANCO_CEF}({WALLET}, {N}, CC.UTILIZA_COBREBEMX)"},
    {{237, 633, 229}, "{NUMERO_TITULO_BRADESCO}({WALLET}, {N})"},
    // Left-padded to 12 with spaces (a null as one space): after the final trim only the cut remains.
    {{653}, "SUBSTR(COALESCE({NUMERO_TITULO_BRADESCO}({WALLET}, {N}), ' '), 1, 12)"},
    {{246}, "CASE WHEN T.CODIGO_BANCO = 237 THEN {NUMERO_TITULO_BRADESCO}(CA.CARTEIRA_IMPRESSAO, {N}) END"},
    {{348}, "{NUMERO_TITULO_BRADESCO}(CA.CARTEIRA_IMPRESSAO, {N})"},
    {{224}, "CASE WHEN T.CODIGO_BANCO = 237 THEN {NUMERO_TITULO_BRADESCO}({WALLET}, {N}) ELSE {N} END"},
    {{399, 637}, "{NUMERO_TITULO_HSBC}({N})"},
    {{320}, "'0' || {NUMERO_TITULO_BICBANCO}(AG.CODIGO_AGENCIA, {N})"},
    {{707}, "{NUMERO_TITULO_BRADESCO}(CA.VARIACAO, {N})"},
    {{409}, "{NUMERO_TITULO_UNIBANCO}({N})"},
    {{422}, "{NUMERO_TITULO_SAFRA}({N})"},
    {{453},
     "{NUMERO_TITULO_RURAL}(CC.IDENTIFICACAO_EMPRESA_COBRANCA, "
     "CASE WHEN LENGTH({N}) >= 7 THEN SUBSTR({N}, LENGTH({N}) - 6) ELSE '0' END)"},
    {{745}, "{NUMERO_TITULO_CITIBANK}({N})"},
    {{353, 33, 4}, "{NUMERO_TITULO_SANTANDER}({N})"},
};
const char* const kImpressaoPadrao = "{N}";

QString expressaoImpressao(const Dialeto& d, int banco) {
    QString e = QString::fromLatin1(kImpressaoPadrao);
    for (const RegraImpressao& r : kRegrasImpressao)
        if (std::find(r.bancos.begin(), r.bancos.end(), banco) != r.bancos.end())
            e = QString::fromLatin1(r.expressao);
    e.replace("{N}", "T.NUMERO_TITULO_BANCO");
    e.replace("{WALLET}", "COALESCE(NULLIF(TRIM(CA.CARTEIRA_REMESSA), ''), CA.CARTEIRA_IMPRESSAO)");
    e.replace("{TEXTO:CC.CODIGO_EMPRESA_BANCO}", d.comoTexto("CC.CODIGO_EMPRESA_BANCO"));
    static const QRegularExpression rotina(QStringLiteral("\\{(NUMERO_TITULO_[A-Z_]+)\\}"));
    QRegularExpressionMatch m;
    while ((m = rotina.match(e)).hasMatch())
        e.replace(m.capturedStart(), m.capturedLength(), d.rotina("NORVA_FIN.PKG_REMESSA." + m.captured(1)));
    return e;
}

void inserirArquivoRetorno(Conexao& c, const std::vector<std::pair<const char*, QVariant>>& colunas) {
    QStringList nomes, parametros;
    for (const auto& [nome, valor] : colunas) {
        nomes << QLatin1String(nome);
        parametros << ":" + QLatin1String(nome);
    }
    Consulta q(c, "INSERT INTO NORVA_FIN.ARQUIVO_RETORNO (" + nomes.join(", ") + ")\nVALUES (" +
                      parametros.join(", ") + ")");
    for (const auto& [nome, valor] : colunas) q.bind(QLatin1String(nome), valor);
    q.exec();
}

qint64 proximoIdArquivoRetorno(Conexao& c) {
    return qint64(ProximoSequencial(c, QStringLiteral("NORVA_FIN.SQ_ARQUIVO_RETORNO")));
}

} // namespace

QString BuscaTokenRetornoPlugBoleto(Conexao& c, int sequencialRetorno) {
    Consulta q(c, "SELECT TOKEN_RETORNO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = "
                  ":SEQUENCIAL_RETORNO");
    q.bind("SEQUENCIAL_RETORNO", sequencialRetorno).exec();
    return q.next() ? q.texto("TOKEN_RETORNO_PLUGBOLETO") : QString();
}

void GravaTokenRetornoPlugBoleto(Conexao& c, int sequencialRetorno, const QString& token) {
    Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET TOKEN_RETORNO_PLUGBOLETO = :TOKEN WHERE SEQUENCIAL_RETORNO = "
                  ":SEQUENCIAL_RETORNO");
    q.bind("TOKEN", token).bind("SEQUENCIAL_RETORNO", sequencialRetorno).exec();
}

int BuscaTituloPorNumeroBanco(Conexao& c, const QString& numeroBanco) {
    Consulta q(c,
               "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO_BANCO = "
               ":NUMERO_BANCO ORDER BY SEQUENCIAL_TITULO_RECEBER" +
                   c.dialeto().primeiraLinha());
    q.bind("NUMERO_BANCO", numeroBanco);
    return primeiraChave(q);
}

int LocalizaTituloPorNossoNumero(Conexao& c, const QString& nossoNumero, int codigoBanco) {
    const Dialeto& d = c.dialeto();
    int titulo = 0;
    // 1. Equal as numbers after dropping every non-digit, of the bank or its correspondent. A text
    //    without digits is no number and matches nothing.
    const QString digitos = SomenteNumeros(nossoNumero);
    if (!digitos.isEmpty()) {
        const QString numero = d.somenteNumeros("NUMERO_TITULO_BANCO");
        Consulta q(c, "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER\n"
                      "WHERE (CODIGO_BANCO = :BANCO OR BANCO_CORRESPONDENTE = :BANCO)\n"
                      "AND " +
                          numero + " <> '' AND LTRIM(" + numero +
                          ", '0') = :NUMERO\n"
                          "ORDER BY SEQUENCIAL_TITULO_RECEBER" +
                          d.primeiraLinha());
        q.bind("BANCO", codigoBanco).bind("NUMERO", semZerosAEsquerda(digitos));
        titulo = primeiraChave(q);
    }
    // 2. An open title of the bank whose number, as the remittance prints it, is the text.
    if (titulo == 0) {
        Consulta q(c,
                   "SELECT T.SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER T\n"
                   "JOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
                   "T.SEQUENCIAL_CONTA_CORRENTE\n"
                   "JOIN NORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
                   "JOIN NORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
                   "JOIN NORVA_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA\n"
                   "WHERE T.CODIGO_BANCO = :CODIGO_BANCO AND T.DATA_BAIXA IS NULL\n"
                   "AND T.NUMERO_TITULO_BANCO IS NOT NULL AND T.NUMERO_TITULO_BANCO <> '.'\n"
                   "AND TRIM(" +
                       d.comoTexto("CASE CA.IMPRIME_BOLETO WHEN 0 THEN T.NUMERO_TITULO_BANCO WHEN 1 THEN " +
                                   expressaoImpressao(d, codigoBanco) + " END") +
                       ") = :NOSSO_NUMERO\n"
                       "ORDER BY T.SEQUENCIAL_TITULO_RECEBER" +
                       d.primeiraLinha());
        q.bind("CODIGO_BANCO", codigoBanco).bind("NOSSO_NUMERO", nossoNumero);
        titulo = primeiraChave(q);
    }
    // 3. The very text, of the bank.
    if (titulo == 0) {
        Consulta q(c, "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER\n"
                      "WHERE NUMERO_TITULO_BANCO = :NOSSO_NUMERO AND CODIGO_BANCO = :BANCO\n"
                      "ORDER BY SEQUENCIAL_TITULO_RECEBER" +
                          d.primeiraLinha());
        q.bind("NOSSO_NUMERO", nossoNumero).bind("BANCO", codigoBanco);
        titulo = primeiraChave(q);
    }
    return titulo;
}

int BuscaInstrucaoOcorrenciaPlugBoleto(Conexao& c, qint64 ocorrencia) {
    // The host compares the text column with a number; "02" and "2" are the same movement there, and
    // here too without casting texts that are no numbers.
    Consulta q(c, "SELECT CODIGO_INSTRUCAO_COBRANCA FROM NORVA_FIN.INSTRUCAO_COBRANCA\n"
                  "WHERE TRIM(OCORRENCIA_PLUGBOLETO) <> '' AND LTRIM(TRIM(OCORRENCIA_PLUGBOLETO), '0') = "
                  ":OCORRENCIA\n"
                  "ORDER BY CODIGO_INSTRUCAO_COBRANCA" +
                      c.dialeto().primeiraLinha());
    q.bind("OCORRENCIA", semZerosAEsquerda(QString::number(ocorrencia)));
    q.exec();
    if (!q.next())
        throw Erro(QStringLiteral("Verifique em Codigo Instrucao Cobranca, a Ocorrencia do Plug Boleto"));
    return q.valor(0).toInt();
}

bool InstrucaoLiquidaTitulo(Conexao& c, int instrucao, int codigoBanco) {
    Consulta q(c, "SELECT COUNT(*) FROM NORVA_FIN.INSTRUCAO_BANCO IB\n"
                  "JOIN NORVA_FIN.INSTRUCAO_COBRANCA IC"
                  " ON IC.CODIGO_INSTRUCAO_COBRANCA = IB.CODIGO_INSTRUCAO_COBRANCA\n"
                  "WHERE IB.CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO AND IB.CODIGO_BANCO = :BANCO\n"
                  " AND COALESCE(IB.LIQUIDA_TITULO, 0) > 0 AND COALESCE(IC.GERA_REMESSA, 0) = 0");
    q.bind("INSTRUCAO", instrucao).bind("BANCO", codigoBanco).exec();
    return q.next() && q.valor(0).toInt() > 0;
}

void AtualizaDespesasTitulo(Conexao& c, double despesas, int titulo) {
    Consulta q(c,
               "UPDATE NORVA_FIN.TITULO_RECEBER SET DESPESAS = :DESPESAS WHERE SEQUENCIAL_TITULO_RECEBER = "
               ":TITULO");
    q.bind("DESPESAS", despesas).bind("TITULO", titulo).exec();
}

bool ExisteNossoNumeroArquivoRetorno(Conexao& c, int sequencialRetorno, const QString& nossoNumero) {
    Consulta q(c, "SELECT ID_ARQUIVO_RETORNO FROM NORVA_FIN.ARQUIVO_RETORNO\n"
                  "WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO AND NOSSO_NUMERO = :NOSSO_NUMERO" +
                      c.dialeto().primeiraLinha());
    q.bind("SEQUENCIAL_RETORNO", sequencialRetorno).bind("NOSSO_NUMERO", nossoNumero).exec();
    return q.next();
}

void ExcluiNossoNumeroArquivoRetorno(Conexao& c, int sequencialRetorno, const QString& nossoNumero) {
    Consulta q(c, "DELETE FROM NORVA_FIN.ARQUIVO_RETORNO\n"
                  "WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO AND NOSSO_NUMERO = :NOSSO_NUMERO");
    q.bind("SEQUENCIAL_RETORNO", sequencialRetorno).bind("NOSSO_NUMERO", nossoNumero).exec();
}

ContaRetorno BuscaContaRetorno(Conexao& c, int sequencialContaCorrente) {
    Consulta q(c, "SELECT C.NUMERO_CONTA, C.DIGITO, A.CODIGO_AGENCIA, A.DIGITO AS DIGITO_AGENCIA\n"
                  "FROM NORVA_FIN.CONTA_CORRENTE C\n"
                  "JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                  "WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA");
    q.bind("CONTA", sequencialContaCorrente).exec();
    ContaRetorno r;
    if (!q.next()) return r;
    // Read as integers, as the host's fields give them: null is 0, anything but a number fails.
    const auto inteiro = [&](const char* coluna) -> qint64 {
        const QString t = q.texto(QLatin1String(coluna)).trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            throw Erro(QStringLiteral("'%1' não é um número válido em %2 da conta corrente %3.")
                           .arg(t, QLatin1String(coluna))
                           .arg(sequencialContaCorrente));
        return v;
    };
    r.numeroConta = inteiro("NUMERO_CONTA");
    r.digitoConta = inteiro("DIGITO");
    r.codigoAgencia = inteiro("CODIGO_AGENCIA");
    r.digitoAgencia = inteiro("DIGITO_AGENCIA");
    return r;
}

namespace {

using Colunas = std::vector<std::pair<const char*, QVariant>>;

// What a staged line of the service holds whether it was conciliated or not: the flags of a new line and
// the values the file's title brings. Both kinds of title name these members alike.
template <typename Titulo> Colunas colunasDaLinha(Conexao& c, const Titulo& t) {
    return {
        {"ID_ARQUIVO_RETORNO", proximoIdArquivoRetorno(c)},
        {"SEQUENCIAL_RETORNO", t.sequencialRetorno},
        {"CODIGO_EMPRESA", t.codigoEmpresa},
        {"CODIGO_EMPRESA_BANCO", Consulta::nulo(QMetaType::Double)},
        {"EXECUTA_MOV_BANCARIO", t.executaMovBancario ? 1 : 0},
        {"EXECUTA_RET_INSTRUCAO", 1},
        {"ATUALIZA_NOSSO_NUMERO", 0},
        {"REJEITADO", 0},
        {"PROCESSADO", 0},
        {"VALOR_PAGO", t.valorPago},
        {"VALOR_DESPESA", t.valorDespesa},
        {"VALOR_ENCARGOS", 0},
        {"VALOR_BRUTO", 0},
        {"SELECIONA", 0},
        {"SEU_NUMERO", textoOuNulo(t.seuNumero)},
        {"NOSSO_NUMERO", textoOuNulo(t.nossoNumero)},
        {"NUMERO_TITULO", textoOuNulo(t.numeroTitulo)},
        {"SEQUENCIAL_TITULO_RECEBER", t.sequencialTitulo},
        {"SEQUENCIAL_CONTA_CORRENTE", t.sequencialContaCorrente},
        {"SEQUENCIAL_CONTA_ORIGINAL", t.sequencialContaCorrente},
        {"CODIGO_OCORRENCIA", t.codigoOcorrencia},
        {"DESCRICAO_OCORRENCIA", textoOuNulo(t.descricaoOcorrencia)},
        {"DATA_OPERACAO", t.dataOperacao},
        {"DATA_CREDITO", t.dataCredito},
        {"DATA_MOVIMENTO", t.dataMovimento},
    };
}

} // namespace

void InsereTituloConciliado(Conexao& c, const TituloConciliado& t) {
    Colunas colunas = colunasDaLinha(c, t);
    colunas.insert(colunas.end(), {
                                      {"VALOR_TITULO", t.valorTitulo},
                                      {"VALOR_ACRESCIMO", t.valorAcrescimo},
                                      {"VALOR_DESCONTO", t.valorDesconto},
                                      {"COMPLEMENTO", textoOuNulo(t.complemento)},
                                      {"NUMERO_CONTA_CORRENTE", numeroComoTexto(t.numeroConta)},
                                      {"DIGITO_CONTA_CORRENTE", numeroComoTexto(t.digitoConta)},
                                      {"NUMERO_AGENCIA", numeroComoTexto(t.numeroAgencia)},
                                      {"DIGITO_AGENCIA", numeroComoTexto(t.digitoAgencia)},
                                      {"CARTEIRA_TITULO", t.carteira},
                                  });
    inserirArquivoRetorno(c, colunas);
}

void InsereTituloNaoConciliado(Conexao& c, const TituloNaoConciliado& t) {
    Colunas colunas = colunasDaLinha(c, t);
    colunas.insert(colunas.end(), {
                                      {"VALOR_ACRESCIMO", 0},
                                      {"VALOR_DESCONTO", 0},
                                      {"COMPLEMENTO", Consulta::nulo()},
                                      {"NUMERO_CONTA_CORRENTE", numeroComoTexto(t.conta.numeroConta)},
                                      {"DIGITO_CONTA_CORRENTE", numeroComoTexto(t.conta.digitoConta)},
                                      {"NUMERO_AGENCIA", numeroComoTexto(t.conta.codigoAgencia)},
                                      {"DIGITO_AGENCIA", numeroComoTexto(t.conta.digitoAgencia)},
                                      {"CONCILIADO", QStringLiteral("N")},
                                  });
    inserirArquivoRetorno(c, colunas);
}

} // namespace cobranca::plugboleto
