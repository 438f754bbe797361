// The frame's message box, file-name rule, instruction lookups and reader choice by account.
#include "retorno/arquivo_retorno_detalhe.h"

#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/instrucao_banco.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "text/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace cobranca {

using namespace retorno;

// ProgressaoImportacao points at the frame's own progressoPadrao_ until a caller points it
// elsewhere, so it is never null after construction; configurarCdsRetorno runs last, once the
// other members are set.
TF_ArquivoRetornoDetalhe::TF_ArquivoRetornoDetalhe(Conexao& conexao)
    : ProgressaoImportacao(&progressoPadrao_), cdsRetorno(conexao), conexao_(conexao) {
    // The window stays responsive while a file is read; asking the event loop at every line of a large
    // file cost more than reading it, so it is asked every few hundredths of a second.
    processarEventos = [relogio = std::make_shared<QElapsedTimer>()] {
        // With no application object there is no event loop to ask.
        if (!QCoreApplication::instance()) return;
        // Every copy of the std::function shares this one timer. The first call finds it not
        // started and processes at once, and the restart below counts the 30 ms from the end of
        // each processing.
        if (relogio->isValid() && relogio->elapsed() < 30) return;
        QCoreApplication::processEvents();
        relogio->start();
    };
    configurarCdsRetorno();
}

TF_ArquivoRetornoDetalhe::~TF_ArquivoRetornoDetalhe() = default;

void TF_ArquivoRetornoDetalhe::gravarLinhaRetorno(double titulo, double conta) {
    // The line number and note are taken before post, and the count of held-back inserts is
    // compared across it: if it goes from 3 to 4, the dataset kept this insert back and the row
    // waits in linhasAdiadas; otherwise it is counted now.
    LinhaAdiada l{titulo, conta, int(cdsRetorno.inteiro("LINHA")), cdsRetorno.texto("OBS_IMPORTACAO")};
    const int antes = cdsRetorno.insercoesAdiadas();
    cdsRetorno.post();
    if (cdsRetorno.insercoesAdiadas() > antes)
        linhasAdiadas.push_back(std::move(l));
    else
        contarLinhaGravada(l);
}

void TF_ArquivoRetornoDetalhe::contarLinhaGravada(const LinhaAdiada& l) {
    ++estatistica.linhasGravadas;
    // A title or account key above zero means the lookup found one; the callback runs after the
    // counts, so it sees them updated.
    if (!l.observacao.isEmpty()) ++estatistica.comObservacao;
    if (l.titulo > 0) ++estatistica.titulosEncontrados;
    if (l.conta > 0) ++estatistica.contasEncontradas;
    if (aoGravarLinha) aoGravarLinha(l.linha, l.observacao);
}

std::optional<LinhaLida>
TF_ArquivoRetornoDetalhe::primeiraLinha(const QString& sql, const QList<QPair<QString, QVariant>>& valores) {
    if (lote) return lote->primeiraLinha(sql, valores);
    return lerPrimeiraLinha(conexao_, sql, valores);
}

QByteArray TF_ArquivoRetornoDetalhe::conteudoArquivo() const {
    // Without conteudoImportado, each call reads the file again.
    return conteudoImportado ? *conteudoImportado : lerArquivoRetorno(ArquivoImportado);
}

int TF_ArquivoRetornoDetalhe::ExibeMensagem(const QString& Msg, int tipoMensagem) {
    // Confirmations need the user's answer and are always shown; any other held message answers
    // BotaoOk, as if it had been acknowledged.
    if (mensagensRetidas && tipoMensagem != confirmacao) {
        mensagensRetidas->emplace_back(Msg, tipoMensagem);
        return BotaoOk;
    }
    return dialogs().mensagem(Msg, tipoMensagem);
}

bool TF_ArquivoRetornoDetalhe::ValidarPadraoNomeArquivo(double SeqContaCorrente) {
    Consulta q(conexao_, "SELECT COALESCE(C.VALIDA_PREFIXO_EXT_RETORNO, 0) AS VALIDA"
                         "\nFROM NORVA_FIN.CONTA_CORRENTE C"
                         "\nWHERE C.SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQ_CONTA AS BIGINT)");
    q.bind("SEQ_CONTA", sqlNumero(SeqContaCorrente)).exec();
    // An account with no row is held to the rule; a NULL flag reads as 0, which exempts the
    // account.
    if (!q.next()) return true;
    return q.numero("VALIDA") == 1;
}

namespace {

// The file name without its folder, and the extension of the trimmed name without its dot (at most 10).
QString nomeSemPasta(const QString& caminho) {
    // The later of the last slash and the last backslash, so both separators work; with neither,
    // barra is -1 and mid(0) keeps the whole string.
    const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
    return caminho.mid(barra + 1);
}

QString extensao(const QString& caminho) {
    const QString nome = nomeSemPasta(aparar(caminho));
    const qsizetype ponto = nome.lastIndexOf(u'.');
    // No dot gives an empty extension, and so does a trailing dot: CB0101.RET gives RET, while
    // CB0101. gives nothing.
    return ponto < 0 ? QString() : nome.mid(ponto + 1, 10);
}

} // namespace

// The stored prefix is a LIKE pattern (so "%" and "_" in it are wildcards and an empty one takes every
// name); an extension only matches a non-empty one.
bool TF_ArquivoRetornoDetalhe::NomeArquivoPadraoBanco(const QString& NomeArquivo, double CodigoBanco) {
    // The account comes from the current return row, not from a parameter; an account the rule
    // does not cover accepts any name.
    const double seqConta = registro.SEQUENCIAL_CONTA_CORRENTE;
    if (!ValidarPadraoNomeArquivo(seqConta)) return true;
    const QString ext = extensao(NomeArquivo).toUpper();
    // Both branches below compare the extension for equality, so a name without one is refused
    // before querying.
    if (ext.isEmpty()) return false;
    // One branch checks the bank's own prefix and extension, the other those of the bank's
    // accounts. Both sides are upper-cased, so a prefix CB matches cb0101.ret.
    Consulta q(conexao_,
               "SELECT 1 AS ACHOU FROM NORVA_FIN.BANCO B"
               "\nWHERE CAST(:ARQUIVO AS VARCHAR(255)) LIKE COALESCE(UPPER(B.PREFIXO_RETORNO), '') || '%'"
               "\n  AND CAST(:EXTENSAO AS VARCHAR(10)) = UPPER(B.EXTENSAO_RETORNO)"
               "\n  AND B.CODIGO_BANCO = CAST(:BANCO AS BIGINT)"
               "\nUNION"
               "\nSELECT 1 AS ACHOU FROM NORVA_FIN.CONTA_CORRENTE C"
               "\nJOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
               "\nWHERE CAST(:ARQUIVO AS VARCHAR(255)) LIKE COALESCE(UPPER(C.PREFIXO_RETORNO), '') || '%'"
               "\n  AND CAST(:EXTENSAO AS VARCHAR(10)) = UPPER(C.EXTENSAO_RETORNO)"
               "\n  AND A.CODIGO_BANCO = CAST(:BANCO AS BIGINT)"
               "\n  AND (CAST(:SEQ_CONTA AS BIGINT) = 0"
               "\n       OR C.SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQ_CONTA AS BIGINT))");
    q.bind("ARQUIVO", nomeSemPasta(NomeArquivo).toUpper())
        .bind("EXTENSAO", ext)
        .bind("BANCO", sqlNumero(CodigoBanco))
        .bind("SEQ_CONTA", sqlNumero(seqConta > 0 ? seqConta : 0))
        .exec();
    return q.next();
}

int TF_ArquivoRetornoDetalhe::BuscaInstrucaoBanco(double InstrucaoRecebida, double Banco) {
    return int(retorno::BuscaInstrucaoBanco(conexao_, qint64(InstrucaoRecebida), qint64(Banco)));
}

int TF_ArquivoRetornoDetalhe::BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco) {
    // Only the net lookup goes through the group's lookups; BuscaInstrucaoBanco always queries.
    if (lote) return lote->instrucaoLiquida(qint64(InstrucaoRecebida), qint64(Banco));
    return retorno::BuscaInstrucaoBancoLiquida(conexao_, qint64(InstrucaoRecebida), qint64(Banco));
}

int TF_ArquivoRetornoDetalhe::RetornadoCartCobranca(double ASequencial) {
    Consulta q(conexao_, "SELECT COALESCE(RETORNADO_CARTEIRA_COBRANCA, 0) AS RETORNADO"
                         "\nFROM NORVA_FIN.TITULO_RECEBER"
                         "\nWHERE SEQUENCIAL_TITULO_RECEBER = CAST(:SEQUENCIAL AS BIGINT)");
    q.bind("SEQUENCIAL", sqlNumero(ASequencial)).exec();
    // A missing title and a NULL flag both give 0.
    return q.next() ? int(q.numero("RETORNADO")) : 0;
}

int TF_ArquivoRetornoDetalhe::RetornaTitCartCobranca(double ACod, double ATipoCobranca1,
                                                     double ATipoCobranca2) {
    return int(retorno::RetornaTitCartCobranca(conexao_, qint64(ACod), qint64(ATipoCobranca1),
                                               qint64(ATipoCobranca2)));
}

QString TF_ArquivoRetornoDetalhe::BuscaRetornoCobrancaConta(double codigo_banco, double conta,
                                                            double& seqConta) {
    // Cleared first, so every early return leaves seqConta at 0.
    seqConta = 0;
    const std::optional<QString> numero = digitosDeNumero(conta);
    // When digitosDeNumero gives nothing for the number, the result is an empty reader name.
    if (!numero) return {};
    // The account's reader wins over the bank's unless it is blank; prefix and extension fall back
    // to the bank's only when the account's are NULL.
    Consulta q(
        conexao_,
        "SELECT COALESCE(NULLIF(TRIM(CC.RETORNO_COBRANCA_ELETRONICA), ''), B.RETORNO_COBRANCA_ELETRONICA)"
        " AS RETORNO_COBRANCA_ELETRONICA,"
        "\n COALESCE(CC.PREFIXO_RETORNO, B.PREFIXO_RETORNO) AS PREFIXO_RETORNO,"
        "\n COALESCE(CC.EXTENSAO_RETORNO, B.EXTENSAO_RETORNO) AS EXTENSAO_RETORNO,"
        "\n COALESCE(CC.UTILIZA_COBREBEMX, 0) AS UTILIZA_COBREBEMX, CC.SEQUENCIAL_CONTA_CORRENTE"
        "\nFROM NORVA_FIN.BANCO B"
        "\nJOIN NORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO"
        "\nJOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"
        "\nWHERE B.CODIGO_BANCO = CAST(:BANCO AS BIGINT)"
        "\n  AND (CAST(:QUALQUER AS INTEGER) = 1 OR " +
            sqlNumeroDeTexto("CC.NUMERO_CONTA") + " = CAST(:CONTA AS VARCHAR(30)))" +
            conexao_.dialeto().primeiraLinha());
    // With conta 0, QUALQUER is 1 and any account of the bank matches; the dialect's first-row
    // clause then keeps one of them, in no order the query sets.
    q.bind("BANCO", sqlNumero(codigo_banco))
        .bind("QUALQUER", conta == 0 ? 1 : 0)
        .bind("CONTA", *numero)
        .exec();
    if (!q.next()) return {};
    // Set only once a row is found; the reader name comes back trimmed.
    seqConta = q.numero("SEQUENCIAL_CONTA_CORRENTE");
    return aparar(q.texto("RETORNO_COBRANCA_ELETRONICA"));
}

} // namespace cobranca
