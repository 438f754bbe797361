#include "processamento/processamento.h"

#include "processamento/trava_retorno.h"
#include "retorno/arquivo_texto.h"

#include "processamento/processamento_consultas.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"
#include "text/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace cobranca {

using namespace processamento;

namespace {

// The texts of processing, as the user reads them.
namespace texto {
const QString tituloConfirmar = QStringLiteral(".:: Confirmar Processamento do Retorno ::.");
const QString confirmar = QStringLiteral("Deseja realmente processar os títulos importados?");
const QString semLinhas = QStringLiteral("Não existe nenhum título importado para processar o retorno.\n\n"
                                         "Importe algum \"arquivo retorno\" para poder processá-lo !");
const QString semItemAtivo = QStringLiteral("Não existe item Ativo para ser processado.\n\n"
                                            "Verifique se não foram todos Ignorados/Excluído!");
const QString titulosLiquidados =
    QStringLiteral("O arquivo de retorno contém títulos já liquidados (títulos destacados em vermelho)! "
                   "Deseja continuar o processamento?");
const QString jaProcessado = QStringLiteral("Este retorno já foi processado.");
const QString arquivamentoConcluido =
    QStringLiteral("Este retorno já foi processado; o arquivo \"%1\", guardado "
                   "no processamento, foi renomeado para .BAK agora.");
const QString tituloConcluido = QStringLiteral(".:: Confirma Processamento Retorno ::.");
const QString concluido = QStringLiteral("Processamento concluído!\nForam processadas %1 linhas.");
const QString tituloInconsistencias = QStringLiteral(".:: Inconsistências no Processamento de Retorno ::.");
const QString inconsistencias = QStringLiteral("Existe %1 linha(s) com inconsistência no Retorno.\n"
                                               "Acerte essas inconsistências e tente processar novamente.");
const QString problemas = QStringLiteral("\nProblemas ao executar processo.\n"
                                         "Verifique os erros e tente processar novamente!");
const QString linhaIgnorada = QStringLiteral("Linha Ignorada");
const QString comAcrescimo = QStringLiteral("Titulo com acréscimo");
const QString comDesconto = QStringLiteral("Titulo com desconto");
const QString parcial = QStringLiteral("Liquidação Parcial");
} // namespace texto

// A line failed in a run without savepoints: the run starts over, each line in its own savepoint.
struct RefazerIsolando {};

// Failed lines go to the database through this key of NORVA.CLAUSULA_IN.
constexpr int kChaveFalhas = 1;

QString numero(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

std::optional<qint64> inteiro(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return qint64(v.toDouble());
}

QString mensagemDe(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e)) return erro->mensagem();
    return QString::fromUtf8(e.what());
}

// Savepoint commands cannot be prepared on every engine; they run as they are (and count as statements).
void comandoTransacao(Conexao& c, const QString& sql) {
    c.registrarExecucao(sql);
    QSqlQuery q(c.db());
    if (!q.exec(sql)) throw ErroBanco(q.lastError().text());
}

FabricaProcessamento& fabricaPlugBoleto() {
    static FabricaProcessamento f;
    return f;
}

// Runs `passo`; an error becomes the closing's error (its text followed by the closing's advice).
template <class F> void passoDeFechamento(Conexao& c, F passo) {
    try {
        passo();
    } catch (const std::exception& e) {
        if (c.emTransacao()) {
            try {
                c.rollback();
            } catch (...) {
            }
        }
        throw Erro(mensagemDe(e) + texto::problemas);
    }
}

} // namespace

RetornoEmProcessamento RetornoEmProcessamento::ler(Conexao& c, qint64 sequencialRetorno) {
    Consulta q(c,
               "SELECT R.SEQUENCIAL_RETORNO, R.CODIGO_EMPRESA, R.CODIGO_BANCO, R.SEQUENCIAL_CONTA_CORRENTE,"
               " CC.NUMERO_CONTA FROM NORVA_FIN.RETORNO R"
               " LEFT JOIN NORVA_FIN.CONTA_CORRENTE CC"
               " ON CC.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE"
               " WHERE R.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
    q.bind("SEQUENCIAL_RETORNO", qlonglong(sequencialRetorno)).exec();
    if (!q.next()) throw Erro(QStringLiteral("Retorno %1 não encontrado.").arg(sequencialRetorno));
    RetornoEmProcessamento r;
    r.SEQUENCIAL_RETORNO = sequencialRetorno;
    r.CODIGO_EMPRESA = int(q.numero("CODIGO_EMPRESA"));
    r.CODIGO_BANCO = int(q.numero("CODIGO_BANCO"));
    r.SEQUENCIAL_CONTA_CORRENTE = qint64(q.numero("SEQUENCIAL_CONTA_CORRENTE"));
    r.NUMERO_CONTA = q.texto("NUMERO_CONTA");
    return r;
}

ProcessamentoRetorno::ProcessamentoRetorno(Conexao& conexao, RetornoEmProcessamento retorno,
                                           JanelaProcessamento* janela)
    : c_(conexao), retorno_(std::move(retorno)), janela_(janela ? *janela : padrao_),
      qryProcessaRetorno(conexao) {}

ProcessamentoRetorno::~ProcessamentoRetorno() = default;

namespace {
// The line's rule for the value to settle: its account's, "P" when the account has none.
const char* const kValorLiquidar =
    "CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NULL THEN COALESCE(AR.VALOR_LIQUIDAR_RETORNO, 'P')"
    " ELSE COALESCE(CC.VALOR_LIQUIDAR_RETORNO, 'P') END";
} // namespace

QList<LinhaLida> ProcessamentoRetorno::lerLinhas(qint64 depoisDe, int quantas) {
    const Dialeto& d = c_.dialeto();
    Consulta q(
        c_,
        QStringLiteral(
            // The internal instruction once per occurrence of the page, not once per line.
            "WITH P AS (SELECT A.* FROM NORVA_FIN.ARQUIVO_RETORNO A"
            " WHERE A.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO AND A.ID_ARQUIVO_RETORNO > :DEPOIS_DE"
            " ORDER BY A.ID_ARQUIVO_RETORNO%3),"
            " O AS (SELECT X.CODIGO_OCORRENCIA, %2(CAST(:CODIGO_BANCO AS BIGINT),"
            " CAST(X.CODIGO_OCORRENCIA AS BIGINT), 'RET') AS INSTRUCAO_RETORNADA"
            " FROM (SELECT DISTINCT CODIGO_OCORRENCIA FROM P) X)"
            " SELECT AR.ID_ARQUIVO_RETORNO, AR.LINHA, AR.SEQUENCIAL_TITULO_RECEBER, "
            "AR.SEQUENCIAL_CONTA_CORRENTE,"
            " AR.SEQUENCIAL_CONTA_ORIGINAL, AR.NOSSO_NUMERO, AR.NOSSO_NUMERO_CORRESPONDENTE,"
            " AR.IDENTIFICADOR_TITULO_BANCO, AR.CARTEIRA_BANCO, AR.CARTEIRA_TITULO, AR.CODIGO_OCORRENCIA,"
            " AR.DESCRICAO_OCORRENCIA, AR.MOTIVO_REJEICAO, AR.DATA_MOVIMENTO, AR.DATA_CREDITO,"
            " AR.DATA_OPERACAO, AR.DATA_VENCIMENTO, AR.VENCIDO, AR.VALOR_PAGO, AR.VALOR_DESCONTO,"
            " AR.VALOR_ACRESCIMO, AR.VALOR_BRUTO, AR.VALOR_TITULO, AR.NUMERO_TITULO, AR.CODIGO_EMPRESA,"
            " AR.CONTA_ACRESCIMO1, AR.CONTA_DESCONTO1, AR.CODIGO_TIPO_BAIXA, AR.CODIGO_HISTORICO,"
            " AR.CODIGO_ESPECIE_MOVIMENTO, AR.TIPO_COBRANCA1, AR.TIPO_COBRANCA2, AR.ATUALIZA_NOSSO_NUMERO,"
            " AR.EXECUTA_RET_INSTRUCAO, AR.EXECUTA_MOV_BANCARIO, AR.OBS_IMPORTACAO, AR.EXCLUIDO,"
            " AR.COMPLEMENTO, %1 AS VALOR_LIQUIDAR_RETORNO, CC.RETORNO_DATA_BAIXA_TITULO,"
            " O.INSTRUCAO_RETORNADA, IC.TIPO_COMPLEMENTO AS TIPO_COMPLEMENTO_INSTRUCAO"
            " FROM P AR"
            " LEFT JOIN O ON O.CODIGO_OCORRENCIA = AR.CODIGO_OCORRENCIA"
            " LEFT JOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
            "AR.SEQUENCIAL_CONTA_CORRENTE"
            " LEFT JOIN NORVA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
            "O.INSTRUCAO_RETORNADA"
            " ORDER BY AR.ID_ARQUIVO_RETORNO")
            .arg(QLatin1String(kValorLiquidar),
                 d.rotina("NORVA_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA"),
                 d.primeirasLinhas(QStringLiteral(":QUANTAS"))));
    q.bind("CODIGO_BANCO", qlonglong(retorno_.CODIGO_BANCO))
        .bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO))
        .bind("DEPOIS_DE", qlonglong(depoisDe))
        .bind("QUANTAS", quantas)
        .exec();
    // Columns by position: a name lookup per value would build the row's record every time.
    const QSqlRecord registro = q.registro();
    QHash<const char*, int> posicoes;
    auto v = [&](const char* coluna) {
        auto it = posicoes.find(coluna);
        if (it == posicoes.end()) it = posicoes.insert(coluna, registro.indexOf(QLatin1String(coluna)));
        return q.valor(*it);
    };
    auto numero = [&](const char* coluna) { return v(coluna).toDouble(); };
    auto texto = [&](const char* coluna) { return v(coluna).toString(); };
    QList<LinhaLida> linhas;
    while (q.next()) {
        LinhaLida lida;
        LinhaRetorno& l = lida.linha;
        l.ID_ARQUIVO_RETORNO = qint64(numero("ID_ARQUIVO_RETORNO"));
        l.LINHA = inteiro(v("LINHA"));
        l.SEQUENCIAL_TITULO_RECEBER = qint64(numero("SEQUENCIAL_TITULO_RECEBER"));
        l.SEQUENCIAL_CONTA_CORRENTE = qint64(numero("SEQUENCIAL_CONTA_CORRENTE"));
        l.SEQUENCIAL_CONTA_ORIGINAL = inteiro(v("SEQUENCIAL_CONTA_ORIGINAL"));
        l.NOSSO_NUMERO = texto("NOSSO_NUMERO");
        l.NOSSO_NUMERO_CORRESPONDENTE = texto("NOSSO_NUMERO_CORRESPONDENTE");
        l.IDENTIFICADOR_TITULO_BANCO = texto("IDENTIFICADOR_TITULO_BANCO").trimmed();
        l.CARTEIRA_BANCO = inteiro(v("CARTEIRA_BANCO"));
        l.CARTEIRA_TITULO = inteiro(v("CARTEIRA_TITULO"));
        l.CODIGO_OCORRENCIA = inteiro(v("CODIGO_OCORRENCIA"));
        l.DESCRICAO_OCORRENCIA = texto("DESCRICAO_OCORRENCIA");
        l.MOTIVO_REJEICAO = texto("MOTIVO_REJEICAO");
        l.DATA_MOVIMENTO = paraData(v("DATA_MOVIMENTO"));
        l.DATA_CREDITO = paraData(v("DATA_CREDITO"));
        l.DATA_OPERACAO = paraData(v("DATA_OPERACAO"));
        l.DATA_VENCIMENTO = paraData(v("DATA_VENCIMENTO"));
        l.VENCIDO = int(numero("VENCIDO"));
        l.VALOR_PAGO = numero("VALOR_PAGO");
        l.VALOR_DESCONTO = numero("VALOR_DESCONTO");
        l.VALOR_ACRESCIMO = numero("VALOR_ACRESCIMO");
        l.VALOR_BRUTO = numero("VALOR_BRUTO");
        l.VALOR_TITULO = numero("VALOR_TITULO");
        l.VALOR_ABERTO = valoresAbertos_.value(l.ID_ARQUIVO_RETORNO);
        l.NUMERO_TITULO = texto("NUMERO_TITULO");
        l.CODIGO_EMPRESA = inteiro(v("CODIGO_EMPRESA"));
        l.CONTA_ACRESCIMO1 = inteiro(v("CONTA_ACRESCIMO1"));
        l.CONTA_DESCONTO1 = inteiro(v("CONTA_DESCONTO1"));
        l.CODIGO_TIPO_BAIXA = inteiro(v("CODIGO_TIPO_BAIXA"));
        l.CODIGO_HISTORICO = inteiro(v("CODIGO_HISTORICO"));
        l.CODIGO_ESPECIE_MOVIMENTO = texto("CODIGO_ESPECIE_MOVIMENTO");
        l.VALOR_LIQUIDAR_RETORNO = texto("VALOR_LIQUIDAR_RETORNO");
        l.TIPO_COBRANCA1 = inteiro(v("TIPO_COBRANCA1"));
        l.TIPO_COBRANCA2 = inteiro(v("TIPO_COBRANCA2"));
        l.ATUALIZA_NOSSO_NUMERO = int(numero("ATUALIZA_NOSSO_NUMERO"));
        l.EXECUTA_RET_INSTRUCAO = int(numero("EXECUTA_RET_INSTRUCAO"));
        l.EXECUTA_MOV_BANCARIO = int(numero("EXECUTA_MOV_BANCARIO"));
        l.OBS_IMPORTACAO = texto("OBS_IMPORTACAO");
        l.EXCLUIDO = int(numero("EXCLUIDO"));
        l.COMPLEMENTO = texto("COMPLEMENTO");
        l.RETORNO_DATA_BAIXA_TITULO = texto("RETORNO_DATA_BAIXA_TITULO");
        lida.instrucao.codigo = qint64(numero("INSTRUCAO_RETORNADA"));
        lida.instrucao.TIPO_COMPLEMENTO = texto("TIPO_COMPLEMENTO_INSTRUCAO").trimmed();
        linhas.append(std::move(lida));
    }
    return linhas;
}

std::pair<bool, bool> ProcessamentoRetorno::itensAtivos() {
    Consulta q(c_,
               "SELECT COALESCE(MAX(CASE WHEN COALESCE(AR.EXCLUIDO, 0) = 0 THEN 1 ELSE 0 END), 0) AS ATIVO,"
               " COALESCE(MAX(CASE WHEN COALESCE(AR.EXCLUIDO, 0) = 0 AND AR.SEQUENCIAL_TITULO_RECEBER > 0"
               " AND T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END), 0) AS LIQUIDADO"
               " FROM NORVA_FIN.ARQUIVO_RETORNO AR LEFT JOIN NORVA_FIN.TITULO_RECEBER T"
               " ON T.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER"
               " WHERE AR.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
    q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO)).exec();
    if (!q.next()) return {false, false};
    return {q.numero("ATIVO") != 0, q.numero("LIQUIDADO") != 0};
}

// Read before the run, as the window shows them: a title named again later in the return keeps, for that
// line, the open value it had before this run settled anything. Only lines whose account settles the
// open value use it.
void ProcessamentoRetorno::lerValoresAbertos() {
    valoresAbertos_.clear();
    Consulta q(c_, QStringLiteral("SELECT AR.ID_ARQUIVO_RETORNO, COALESCE(%1(AR.SEQUENCIAL_TITULO_RECEBER),"
                                  " AR.VALOR_ABERTO, 0) AS VALOR_ABERTO FROM NORVA_FIN.ARQUIVO_RETORNO AR"
                                  " LEFT JOIN NORVA_FIN.CONTA_CORRENTE CC"
                                  " ON CC.SEQUENCIAL_CONTA_CORRENTE = AR.SEQUENCIAL_CONTA_CORRENTE"
                                  " WHERE AR.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO AND %2 <> 'P'")
                       .arg(c_.dialeto().rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"),
                            QLatin1String(kValorLiquidar)));
    q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO)).exec();
    while (q.next()) valoresAbertos_.insert(qint64(q.valor(0).toDouble()), q.valor(1).toDouble());
}

bool ProcessamentoRetorno::retida(const LinhaRetorno& l) const {
    if (l.EXECUTA_MOV_BANCARIO != 1) return false;
    const ParametrosEmpresa& p = parametros_;
    return (p.descontoRetem() && l.VALOR_TITULO > l.VALOR_PAGO) ||
           (p.acrescimoRetemNaoVencido() && l.VALOR_ACRESCIMO > 0 && l.VENCIDO == 0) ||
           (p.acrescimoRetemSempre() && l.VALOR_ACRESCIMO > 0);
}

std::optional<qint64> ProcessamentoRetorno::tipoBaixaBordero(const LinhaRetorno& l, qint64 bordero) {
    const std::optional<BorderoDados> b = Q_BorderoDados(c_, bordero);
    if (!b) return std::nullopt;
    const bool factoring = b->CODIGO_FACTORING.value_or(0) != 0;
    const bool banco = b->CODIGO_BANCO.value_or(0) != 0;
    if (!factoring && banco) {
        const qint64 tipo = BuscaTipoBaixaContaRetorno(c_, l.CARTEIRA_BANCO, l.SEQUENCIAL_CONTA_ORIGINAL,
                                                       l.SEQUENCIAL_TITULO_RECEBER);
        if (tipo == 0)
            throw Erro(" Da empresa " + numero(l.CODIGO_EMPRESA) +
                       "  está vinculado a um Borderô negociado com o Banco " + numero(b->CODIGO_BANCO) +
                       " - " + b->NOME + ", Carteira " + numero(l.CARTEIRA_TITULO) +
                       ",  e não foi encontrado Tipo de Baixa configurada nos Parametros de Cobrança para a "
                       "conta do Título! Por favor, verifique!");
        return tipo;
    }
    if (factoring) {
        const qint64 tipo = BuscaTipoBaixaFactoring(c_, *b->CODIGO_FACTORING, l.CODIGO_EMPRESA);
        if (tipo == 0)
            throw Erro(" Da empresa " + numero(l.CODIGO_EMPRESA) + " está vinculado a um Borderô " +
                       " negociado com a Factoring " + numero(b->CODIGO_FACTORING) + " - " + b->RAZAO_SOCIAL +
                       " , e não foi encontrado Tipo de Baixa" +
                       " configurada nos Parametros Financeiro, aba " + "\"Negociação Desconto Títulos\"" +
                       "! Por favor, verifique!");
        return tipo;
    }
    return std::nullopt;
}

TituloProcessamento ProcessamentoRetorno::entradasDaLinha(const LinhaRetorno& l, EntradasProcessaRetorno& e) {
    // Whether the title was settled before this line.
    const TituloProcessamento titulo = titulosDoLote_.value(l.SEQUENCIAL_TITULO_RECEBER);
    e.BAIXADO = titulo.existe && titulo.DATA_BAIXA.isValid() ? 1 : 0;
    // What the line hands on as it is; amounts start at zero.
    e.ATUALIZA_NOSSO_NUMERO = l.ATUALIZA_NOSSO_NUMERO;
    e.NOSSO_NUMERO = textoOuNulo(l.NOSSO_NUMERO);
    e.NOSSO_NUMERO_BCOCORRESPONDENTE = textoOuNulo(l.NOSSO_NUMERO_CORRESPONDENTE);
    e.CONTA_ACRESCIMO1 = l.CONTA_ACRESCIMO1;
    e.CONTA_DESCONTO1 = l.CONTA_DESCONTO1;
    e.SEQUENCIAL_TITULO_RECEBER = l.SEQUENCIAL_TITULO_RECEBER;
    e.VALOR_BRUTO = e.VALOR_PAGO = e.VALOR_DESCONTO = e.VALOR_ACRESCIMO = 0.0;
    e.INSERE_INSTRUCAO_ABATIMENTO = 0;
    return titulo;
}

void ProcessamentoRetorno::decidirLiquidacao(const LinhaRetorno& l, EntradasProcessaRetorno& e,
                                             ItemLogRetorno& item) const {
    const ParametrosEmpresa& p = parametros_;
    // The hold rule, else what the line's flags and the company's discount rule ask for.
    if (retida(l)) {
        e.INSERE_INSTRUCAO = e.INSERE_RECEBIMENTO = e.INSERE_INSTRUCAO_ABATIMENTO = e.LIQUIDACAO_PARCIAL =
            e.INSERE_RECEBIMENTO_FATURA = 0;
        item.MOTIVO = l.VALOR_ACRESCIMO > 0 ? texto::comAcrescimo : texto::comDesconto;
    } else {
        e.INSERE_INSTRUCAO = l.EXECUTA_RET_INSTRUCAO;
        e.INSERE_RECEBIMENTO = l.EXECUTA_MOV_BANCARIO;
        e.INSERE_INSTRUCAO_ABATIMENTO = p.descontoAbatimento() ? 1 : 0;
        if (p.descontoParcial() && l.VALOR_DESCONTO > 0) {
            e.LIQUIDACAO_PARCIAL = 1;
            item.MOTIVO = texto::parcial;
        } else {
            e.LIQUIDACAO_PARCIAL = 0;
        }
    }
    // The log item's settlement mark (a title settled before records nothing; the loop corrects it).
    item.LIQUIDADO = p.descontoParcial() && l.VALOR_DESCONTO > 0 ? 0 : (*e.INSERE_RECEBIMENTO == 1 ? 1 : 0);
}

void ProcessamentoRetorno::prepararLinha(LinhaRetorno& l, EntradasProcessaRetorno& e, ItemLogRetorno& item) {
    const ParametrosEmpresa& p = parametros_;
    const TituloProcessamento titulo = entradasDaLinha(l, e);
    e.INSERE_RECEBIMENTO_FATURA = 0;
    decidirLiquidacao(l, e, item);
    item.CARTEIRA_BANCO = l.CARTEIRA_BANCO;
    // The internal instruction of the bank's occurrence, and the instruction's texts.
    const InstrucaoRetornada& instrucao = instrucaoDaLinha();
    e.INSTRUCAO_RETORNADA = instrucao.codigo;
    e.SEQUENCIAL_RETORNO = retorno_.SEQUENCIAL_RETORNO;
    e.OBS_INSTRUCAO = textoOuNulo(l.MOTIVO_REJEICAO);
    e.COMPLEMENTO = textoOuNulo(l.COMPLEMENTO);
    e.INSTRUCAO_ABATIMENTO_COBRANCA = p.INSTRUCAO_ABATIMENTO_COBRANCA;
    // Outside a bordero the input stays empty, so the statement clears the returned-from-portfolio mark.
    if (titulo.SEQUENCIAL_BORDERO != 0)
        e.RETORNA_TIT_CARTEIRA_COBRANCA =
            RetornaTitCartCobranca(c_, *e.INSTRUCAO_RETORNADA, l.TIPO_COBRANCA1, l.TIPO_COBRANCA2);
    // Settlement inputs: the type (bordero rules first), the movement's data, the dates, the amounts.
    if (*e.INSERE_RECEBIMENTO == 1) {
        const std::optional<qint64> tipoBordero =
            titulo.SEQUENCIAL_BORDERO != 0 ? tipoBaixaBordero(l, titulo.SEQUENCIAL_BORDERO) : std::nullopt;
        if (tipoBordero) {
            e.INSERE_RECEBIMENTO_FATURA =
                titulo.RETORNADO_CARTEIRA_COBRANCA == 1 ? 0 : TipoBaixaRecebimentoFatura(c_, *tipoBordero);
            e.CODIGO_TIPO_BAIXA = *tipoBordero;
        } else {
            // Not in a bordero, or in one that names neither a factoring company nor a bank: settled like
            // any title, with the type the import found for the line.
            e.INSERE_RECEBIMENTO_FATURA = 0;
            e.CODIGO_TIPO_BAIXA = l.CODIGO_TIPO_BAIXA;
        }
        EntradasDeLiquidacao(e, l);
        if (!l.liquidaValorDoArquivo()) {
            e.VALOR_PAGO = l.VALOR_ABERTO;
        } else {
            e.VALOR_PAGO = l.VALOR_PAGO;
            e.VALOR_DESCONTO = l.VALOR_DESCONTO;
            e.VALOR_ACRESCIMO = l.VALOR_ACRESCIMO;
        }
        e.CONTA_DESCONTO1 = l.CONTA_DESCONTO1;
        e.CONTA_ACRESCIMO1 = l.CONTA_ACRESCIMO1;
    }
    // What the statement writes on the title and the line.
    e.CARTEIRA_RETORNO_BANCO = l.CARTEIRA_BANCO;
    e.SITUACAO = QStringLiteral("O");
    e.IDENTIFICADOR_TITULO_BANCO = textoOuNulo(l.IDENTIFICADOR_TITULO_BANCO);
    // The complement must convert to the instruction's complement type.
    if (l.EXECUTA_RET_INSTRUCAO == 1)
        validarComplemento(instrucao.codigo, instrucao.TIPO_COMPLEMENTO, l.COMPLEMENTO);
}

int ProcessamentoRetorno::contarLinhas() {
    Consulta q(c_, "SELECT COUNT(*) AS LINHAS FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = "
                   ":SEQUENCIAL_RETORNO");
    q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO)).exec();
    return q.next() ? int(q.numero("LINHAS")) : 0;
}

bool ProcessamentoRetorno::jaProcessado() {
    return retorno::RetornoProcessado(c_, qint64(retorno_.SEQUENCIAL_RETORNO));
}

// Runs of returns that share titles take them in one order (their keys), so that overlapping runs wait
// for each other instead of deadlocking half-way (on SQLite the write lock taken with the transaction
// already serialises them).
void ProcessamentoRetorno::bloquearTitulos() {
    const QString bloqueio = c_.dialeto().bloqueioLinhas();
    if (bloqueio.isEmpty()) return;
    Consulta q(c_, "SELECT T.SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER T"
                   " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT A.SEQUENCIAL_TITULO_RECEBER"
                   " FROM NORVA_FIN.ARQUIVO_RETORNO A WHERE A.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO)"
                   " ORDER BY T.SEQUENCIAL_TITULO_RECEBER" +
                       bloqueio);
    q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO)).exec();
    while (q.next()) {
    }
}

TotaisProcessamento ProcessamentoRetorno::processar() {
    // A return is settled once: a second run (another process, or the command line after the window)
    // would record the receipts of partial settlements again.
    if (jaProcessado()) {
        // A run that was ended between its commit and the renaming of its file: this one renames it.
        if (concluirArquivamento()) {
            dialogs().mensagemTitulada(texto::arquivamentoConcluido.arg(retorno_.ArquivoImportado),
                                       informacao, texto::tituloConcluido);
            totais_.desfecho = TotaisProcessamento::Desfecho::Processado;
            return totais_;
        }
        dialogs().mensagem(texto::jaProcessado, alerta);
        throw Abort();
    }

    // Preparation. The window writes every posted line at once, so the table holds what it shows; its
    // pending edits are written before the lines are read.
    const int quantidade = contarLinhas();
    if (quantidade == 0) {
        dialogs().mensagem(texto::semLinhas, alerta);
        throw Abort();
    }
    janela_.iniciarProgresso(quantidade);
    LogRetorno log(c_, retorno_.SEQUENCIAL_RETORNO);
    if (const auto atual = log.atual()) {
        // Only when it changed: SQLite writes a changed row whole, the kept file's bytes with it.
        Consulta q(c_, "UPDATE NORVA_FIN.RETORNO SET NOME_ARQUIVO = :NOME_ARQUIVO"
                       " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO"
                       " AND NOME_ARQUIVO IS DISTINCT FROM :NOME_ARQUIVO");
        q.bind("NOME_ARQUIVO", atual->ARQUIVO.isEmpty() ? Consulta::nulo() : QVariant(atual->ARQUIVO))
            .bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO))
            .exec();
    }
    janela_.gravarPendencias();
    // The lines as read here are the ones processed: an import that replaces them meanwhile is found once
    // the return is taken.
    const retorno::CarimboLinhas visto = retorno::carimboLinhas(c_, retorno_.SEQUENCIAL_RETORNO);
    totais_.linhas = int(visto.linhas);
    if (verificaItensAtivos()) {
        const auto [ativo, liquidado] = itensAtivos();
        if (!ativo) {
            dialogs().mensagem(texto::semItemAtivo, alerta);
            janela_.aoAbandonar();
            throw Abort();
        }
        if (liquidado && dialogs().confirmar(texto::titulosLiquidados, texto::tituloConfirmar) != BotaoSim) {
            janela_.aoAbandonar();
            throw Abort();
        }
    }
    lerValoresAbertos();

    // A run is tried first without savepoints. Most runs have no failing line, and then the result is
    // the same; at the first failure the attempt is rolled back and the run starts over with each batch in
    // its own savepoint, and a batch that fails again line by line, each line in its own savepoint, so
    // every failing line is found and listed.
    qint64 idLog = 0;
    for (bool cadaLinhaIsolada = false;; cadaLinhaIsolada = true) {
        c_.iniciarTransacao();
        try {
            // A second run of the return waits here for the first to end, and then finds it processed.
            retorno::travarRetorno(c_, retorno_.SEQUENCIAL_RETORNO, retorno::EsperaRetorno::Esperar, &visto);
            if (jaProcessado()) {
                c_.rollback();
                dialogs().mensagem(texto::jaProcessado, alerta);
                throw Abort();
            }
            bloquearTitulos();
            idLog = log.garantir();
            janela_.antesDasLinhas();
            parametros_ = qryParametros(c_, retorno_.empresaParametros());
            processarLinhas(log, idLog, cadaLinhaIsolada);
            break;
        } catch (const RefazerIsolando&) {
            c_.rollback();
            totais_ = TotaisProcessamento{};
            totais_.linhas = int(visto.linhas);
            janela_.iniciarProgresso(totais_.linhas);
        } catch (...) {
            // An error outside a line's own handling: nothing of the run may stay half-written.
            if (c_.emTransacao()) {
                try {
                    c_.rollback();
                } catch (...) {
                }
            }
            throw;
        }
    }

    if (totais_.falhas.isEmpty())
        fecharSemFalhas(log, idLog);
    else
        fecharComFalhas();
    janela_.aoTerminar();
    return totais_;
}

// The lines in batches: a batch ends at its size or before a line whose title a line of the batch already
// names (that line must find the title as the batch leaves it). A title-less line (key 0) is read back by
// nothing, and excluded lines write nothing but their log item.
void ProcessamentoRetorno::processarLinhas(LogRetorno& log, qint64 idLog, bool cadaLinhaIsolada) {
    linhasAcompanhadas_ = 0;
    QList<LinhaLida> lote;
    QSet<qint64> titulos;
    int indice = 0;
    auto fechar = [&] {
        if (!lote.isEmpty()) processarLote(lote, log, idLog, cadaLinhaIsolada);
        lote.clear();
        titulos.clear();
    };
    const int porLote = std::max(1, linhasPorLote());
    const int porLeitura = std::max(porLote, kLinhasPorLote);
    for (qint64 depoisDe = 0;;) {
        QList<LinhaLida> lidas = lerLinhas(depoisDe, porLeitura);
        if (lidas.isEmpty()) break;
        depoisDe = lidas.back().linha.ID_ARQUIVO_RETORNO;
        for (LinhaLida& lida : lidas) {
            const qint64 titulo = linhaIgnorada(lida.linha) ? 0 : lida.linha.SEQUENCIAL_TITULO_RECEBER;
            if (lote.size() >= porLote || (titulo != 0 && titulos.contains(titulo))) fechar();
            if (titulo != 0) titulos.insert(titulo);
            lida.indice = indice++;
            lote.append(std::move(lida));
        }
        if (lidas.size() < porLeitura) break;
    }
    fechar();
}

void ProcessamentoRetorno::processarLote(QList<LinhaLida>& lote, LogRetorno& log, qint64 idLog,
                                         bool cadaLinhaIsolada) {
    if (!cadaLinhaIsolada) {
        try {
            gravarLote(lote, log, idLog);
        } catch (const std::exception&) {
            throw RefazerIsolando();
        }
        return;
    }
    if (lote.size() > 1) {
        comandoTransacao(c_, QStringLiteral("SAVEPOINT LOTE_RETORNO"));
        try {
            gravarLote(lote, log, idLog);
            comandoTransacao(c_, QStringLiteral("RELEASE SAVEPOINT LOTE_RETORNO"));
            return;
        } catch (const std::exception&) {
            comandoTransacao(c_, QStringLiteral("ROLLBACK TO SAVEPOINT LOTE_RETORNO"));
            comandoTransacao(c_, QStringLiteral("RELEASE SAVEPOINT LOTE_RETORNO"));
        }
    }
    // Each line is undone on its own when it fails, as a statement of the host's block would be; the
    // others go on (the whole run is rolled back at the end anyway).
    for (LinhaLida& lida : lote) {
        QList<LinhaLida> uma{lida};
        comandoTransacao(c_, QStringLiteral("SAVEPOINT LINHA_RETORNO"));
        try {
            gravarLote(uma, log, idLog);
            comandoTransacao(c_, QStringLiteral("RELEASE SAVEPOINT LINHA_RETORNO"));
        } catch (const std::exception& ex) {
            comandoTransacao(c_, QStringLiteral("ROLLBACK TO SAVEPOINT LINHA_RETORNO"));
            comandoTransacao(c_, QStringLiteral("RELEASE SAVEPOINT LINHA_RETORNO"));
            const LinhaRetorno& l = lida.linha;
            FalhaLinha f;
            f.ID_ARQUIVO_RETORNO = l.ID_ARQUIVO_RETORNO;
            f.LINHA = l.LINHA;
            f.MENSAGEM =
                l.OBS_IMPORTACAO.trimmed() + " Chave Tit(" + numero(chaveEmCurso_) + ")" + mensagemDe(ex);
            ++totais_.rejeitadas;
            totais_.falhas.append(f);
            janela_.erroDeLinha(f);
        }
    }
}

// A batch's lines decided one by one on the titles as the batch found them, then written together. The
// run's totals take the batch only once it is written.
void ProcessamentoRetorno::gravarLote(QList<LinhaLida>& lote, LogRetorno& log, qint64 idLog) {
    const qint64 primeira = lote.front().linha.ID_ARQUIVO_RETORNO,
                 ultima = lote.back().linha.ID_ARQUIVO_RETORNO;
    titulosDoLote_ = Q_Titulos(c_, retorno_.SEQUENCIAL_RETORNO, primeira, ultima);
    TotaisProcessamento soma;
    QList<ItemLogRetorno> itens;
    struct Decidida {
        EntradasProcessaRetorno e;
        qsizetype item;
        qint64 titulo;
    };
    QList<Decidida> decididas;
    for (LinhaLida& lida : lote) {
        LinhaRetorno& l = lida.linha;
        // The window follows each line once, however often a failing batch is tried.
        const bool acompanha = lida.indice >= linhasAcompanhadas_;
        if (acompanha) janela_.avancarProgresso();
        if (linhaIgnorada(l)) {
            ++soma.ignoradas;
            if (l.SEQUENCIAL_TITULO_RECEBER > 0) {
                ItemLogRetorno item = itemLog(l);
                item.MOTIVO = texto::linhaIgnorada;
                item.LIQUIDADO = 0;
                item.CARTEIRA_BANCO = l.CARTEIRA_BANCO;
                itens.append(item);
            }
        } else {
            instrucaoDaLinha_ = lida.instrucao;
            Decidida d{{}, itens.size(), l.SEQUENCIAL_TITULO_RECEBER};
            chaveEmCurso_ = std::nullopt;
            try {
                prepararValores(l);
                ItemLogRetorno item = itemLog(l);
                prepararLinha(l, d.e, item);
                itens.append(item);
            } catch (...) {
                chaveEmCurso_ = d.e.SEQUENCIAL_TITULO_RECEBER;
                throw;
            }
            decididas.append(std::move(d));
        }
        if (acompanha) {
            linhasAcompanhadas_ = lida.indice + 1;
            janela_.depoisDaLinha(lida.indice);
        }
    }

    chaveEmCurso_ = decididas.size() == 1 ? decididas.front().e.SEQUENCIAL_TITULO_RECEBER : std::nullopt;
    QList<EntradasProcessaRetorno*> entradas;
    for (Decidida& d : decididas) entradas.append(&d.e);
    const QList<EfeitosProcessaRetorno> efeitos = qryProcessaRetorno.executar(entradas);
    // A title this batch settled: one that was open, got a receipt, and is settled now.
    bool podeBaixar = false;
    for (qsizetype k = 0; k < decididas.size(); ++k)
        podeBaixar |=
            efeitos[k].recebimentosTitulo + efeitos[k].recebimentosFatura > 0 && decididas[k].e.BAIXADO == 0;
    const QHash<qint64, TituloProcessamento> depois =
        podeBaixar ? Q_Titulos(c_, retorno_.SEQUENCIAL_RETORNO, primeira, ultima, false)
                   : QHash<qint64, TituloProcessamento>();
    for (qsizetype k = 0; k < decididas.size(); ++k) {
        const Decidida& d = decididas[k];
        const EfeitosProcessaRetorno& ef = efeitos[k];
        ItemLogRetorno& item = itens[d.item];
        const bool recebeu = ef.recebimentosTitulo + ef.recebimentosFatura > 0;
        if (!recebeu) item.LIQUIDADO = 0;
        if (recebeu && d.e.BAIXADO == 0 && depois.value(d.titulo).DATA_BAIXA.isValid())
            ++soma.titulosBaixados;
        ++soma.processadas;
        soma.liquidadas += item.LIQUIDADO;
        soma.movimentos += ef.movimentos;
        soma.recebimentos += ef.recebimentosTitulo + ef.recebimentosFatura;
        soma.instrucoes += ef.instrucoes;
        soma.abatimentos += ef.abatimentos;
    }
    log.inserirItens(idLog, itens);

    totais_.processadas += soma.processadas;
    totais_.ignoradas += soma.ignoradas;
    totais_.liquidadas += soma.liquidadas;
    totais_.titulosBaixados += soma.titulosBaixados;
    totais_.movimentos += soma.movimentos;
    totais_.recebimentos += soma.recebimentos;
    totais_.instrucoes += soma.instrucoes;
    totais_.abatimentos += soma.abatimentos;
}

// The log's totals (and with them PROCESSADO = 1) and the file's bytes are written in the run's
// transaction, so a run is either wholly committed, marked processed and its file kept, or not at all;
// renaming the file is the one step after it, and a run started again finishes it.
void ProcessamentoRetorno::fecharSemFalhas(LogRetorno& log, qint64 idLog) {
    passoDeFechamento(c_, [&] {
        log.gravarTotais(idLog, totais_.processadas, 0, 1, excluidoDoLog());
        guardarArquivo();
        antesDoCommit();
        c_.commit();
    });
    totais_.desfecho = TotaisProcessamento::Desfecho::Processado;
    janela_.aoConcluir(totais_);
    passoDeFechamento(c_, [&] { renomearArquivo(); });
    dialogs().mensagemTitulada(texto::concluido.arg(totais_.processadas), informacao, texto::tituloConcluido);
}

// The import kept the bytes it read: a file changed since then is neither stored nor renamed.
// Bytes already kept are not written again.
void ProcessamentoRetorno::guardarArquivo() {
    switch (retorno::compararArquivoGuardado(c_, retorno_.SEQUENCIAL_RETORNO, retorno_.ArquivoImportado)) {
    case retorno::ComparacaoArquivo::SemArquivo:
    case retorno::ComparacaoArquivo::Diferente:
        return;
    case retorno::ComparacaoArquivo::SemBytes:
        retorno::guardarArquivoRetorno(c_, retorno_.SEQUENCIAL_RETORNO,
                                       retorno::lerArquivoRetorno(retorno_.ArquivoImportado));
        break;
    case retorno::ComparacaoArquivo::Igual:
        break;
    }
    arquivoGuardado_ = true;
}

// A rename that fails (the .BAK exists, the folder is read-only) leaves the file where it is.
bool ProcessamentoRetorno::renomearArquivo() {
    if (!arquivoGuardado_) return false;
    totais_.arquivado = true;
    const QFileInfo info(retorno_.ArquivoImportado);
    return QFile::rename(retorno_.ArquivoImportado, info.path() + "/" + info.completeBaseName() + ".BAK");
}

bool ProcessamentoRetorno::concluirArquivamento() {
    if (retorno::compararArquivoGuardado(c_, retorno_.SEQUENCIAL_RETORNO, retorno_.ArquivoImportado) !=
        retorno::ComparacaoArquivo::Igual)
        return false;
    arquivoGuardado_ = true;
    return renomearArquivo();
}

void ProcessamentoRetorno::fecharComFalhas() {
    c_.rollback();
    totais_.liquidadas = totais_.titulosBaixados = totais_.movimentos = totais_.recebimentos =
        totais_.instrucoes = totais_.abatimentos = 0;
    totais_.desfecho = TotaisProcessamento::Desfecho::ComInconsistencias;
    dialogs().mensagemTitulada(texto::inconsistencias.arg(totais_.rejeitadas), alerta,
                               texto::tituloInconsistencias);
    // The run's totals, the failed lines' marks and their error rows are kept (written after the rollback,
    // all at once).
    passoDeFechamento(c_, [&] {
        c_.iniciarTransacao();
        LogRetorno log(c_, retorno_.SEQUENCIAL_RETORNO);
        const qint64 idLog = log.garantir();
        log.gravarTotais(idLog, 0, totais_.rejeitadas, 0, excluidoDoLog());
        LimpaClausulaIn(c_, kChaveFalhas);
        for (const FalhaLinha& f : totais_.falhas)
            InsereClausulaIn(c_, kChaveFalhas, QVariant(double(f.ID_ARQUIVO_RETORNO)));
        Consulta q(c_, "UPDATE NORVA_FIN.ARQUIVO_RETORNO SET SITUACAO = 'R', REJEITADO = 1"
                       " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO AND ID_ARQUIVO_RETORNO IN"
                       " (SELECT NUMERO FROM NORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE)");
        q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno_.SEQUENCIAL_RETORNO))
            .bind("CHAVE", kChaveFalhas)
            .exec();
        LimpaClausulaIn(c_, kChaveFalhas);
        for (const FalhaLinha& f : totais_.falhas) log.inserirErro(idLog, f.LINHA, f.MENSAGEM);
        c_.commit();
    });
    janela_.aoConcluir(totais_);
}

TotaisProcessamento B_ProcessarRetornoClick(Conexao& conexao, const RetornoEmProcessamento& retorno,
                                            JanelaProcessamento* janela) {
    if (janela) janela->aoIniciar(retorno);
    if (dialogs().confirmar(texto::confirmar, texto::tituloConfirmar) != BotaoSim) return {};
    const QString tipo =
        BuscaTipoRemessaConta(conexao, retorno.SEQUENCIAL_CONTA_CORRENTE, retorno.NUMERO_CONTA,
                              retorno.empresaParametros(), retorno.CODIGO_BANCO);
    if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA")) {
        if (!fabricaPlugBoleto()) return {};
        return fabricaPlugBoleto()(conexao, retorno, janela)->processar();
    }
    // Every other account reads its lines from a file, as the import treats it.
    ProcessamentoRetorno p(conexao, retorno, janela);
    return p.processar();
}

void instalarProcessamentoPlugBoleto(FabricaProcessamento fabrica) {
    fabricaPlugBoleto() = std::move(fabrica);
}

std::optional<QString> textoOuNulo(const QString& t) {
    // The host's texts know no empty value: an empty text is a null.
    if (t.isEmpty()) return std::nullopt;
    return t;
}

void EntradasDeLiquidacao(EntradasProcessaRetorno& e, const LinhaRetorno& l) {
    e.CODIGO_EMPRESA = l.CODIGO_EMPRESA;
    e.SEQUENCIAL_CONTA_CORRENTE = l.SEQUENCIAL_CONTA_CORRENTE;
    e.CODIGO_HISTORICO = l.CODIGO_HISTORICO;
    e.CODIGO_ESPECIE_MOVIMENTO = textoOuNulo(l.CODIGO_ESPECIE_MOVIMENTO);
    e.NUMERO_TITULO = textoOuNulo(l.NUMERO_TITULO);
    auto data = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
    if (l.baixaNaDataCredito()) {
        e.DATA_CREDITO = data(l.DATA_CREDITO);
        e.DATA_OPERACAO = data(l.DATA_OPERACAO);
    } else {
        e.DATA_CREDITO = data(l.DATA_MOVIMENTO);
        e.DATA_OPERACAO = std::nullopt;
    }
    e.VALOR_BRUTO = l.VALOR_BRUTO;
}

} // namespace cobranca
