/*
 * Exposes processing as a C entry point. It reads the return on the library's connection and
 * checks that any file to archive is the one the return's import recorded, with the bytes it kept.
 * It then runs B_ProcessarRetornoClick with a console progress reporter and copies the outcome and
 * totals into the caller's struct. An Abort during the run is reported as abandoned rather than as
 * a failure.
 */
#include "processamento/processamento_export.h"

#include "processamento/processamento.h"
#include "processamento/trava_retorno.h"
#include "retorno/arquivo_texto.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QFileInfo>
#include <cstdio>

using namespace cobranca;

namespace {

// Progress of a long run on stderr, about once per tenth of the lines.
class JanelaConsole : public JanelaProcessamento {
public:
    void iniciarProgresso(int maximo) override {
        maximo_ = maximo;
        // Reports once per tenth of the lines. With 95 lines the step is 9, so progress prints at
        // 9, 18, …, 90 and again at 95; fewer than 10 lines give a step of 1.
        passo_ = std::max(1, maximo / 10);
    }
    void depoisDaLinha(int indice) override {
        const int feitas = indice + 1;
        // The last line always prints, even when its count is not a multiple of the step.
        if (feitas % passo_ == 0 || feitas == maximo_)
            std::fprintf(stderr, "processando: %d/%d linhas\n", feitas, maximo_);
    }

private:
    int maximo_ = 0;
    int passo_ = 1;
};

bool mesmoArquivo(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    // When both files exist, canonical paths resolve links and relative parts. Otherwise only the
    // absolute paths are compared.
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

void cobranca_processar_retorno(double sequencial_retorno, const char* arquivo_importado,
                                CobrancaTotaisProcessamento* saida) {
    Conexao& c = DBXConnection();
    RetornoEmProcessamento retorno = RetornoEmProcessamento::ler(c, qint64(sequencial_retorno));
    if (arquivo_importado) {
        // Only the file the return's import read is stored in it and renamed: any other path (the
        // installation's own database among them) is refused before anything runs.
        const QString arquivo = QString::fromUtf8(arquivo_importado);
        const auto log = LogRetorno(c, retorno.SEQUENCIAL_RETORNO).atual();
        if (!log || log->ARQUIVO.isEmpty() || !mesmoArquivo(arquivo, log->ARQUIVO))
            throw Erro(
                QStringLiteral("O arquivo \"%1\" não é o arquivo importado no retorno %2 (%3); nada foi "
                               "processado.")
                    .arg(arquivo)
                    .arg(retorno.SEQUENCIAL_RETORNO)
                    .arg(log && !log->ARQUIVO.isEmpty() ? log->ARQUIVO
                                                        : QStringLiteral("nenhum arquivo importado")));
        // The same name is not enough: the bytes must be those the import read and kept.
        if (retorno::compararArquivoGuardado(c, retorno.SEQUENCIAL_RETORNO, arquivo) ==
            retorno::ComparacaoArquivo::Diferente)
            throw Erro(
                QStringLiteral("O arquivo \"%1\" foi alterado depois da importação do retorno %2; nada "
                               "foi processado.")
                    .arg(arquivo)
                    .arg(retorno.SEQUENCIAL_RETORNO));
        retorno.ArquivoImportado = arquivo;
    }
    JanelaConsole janela;
    TotaisProcessamento t;
    // Stays at not-processed until the run returns, so an aborted run never reports processed.
    int desfecho = COBRANCA_NAO_PROCESSADO;
    try {
        t = B_ProcessarRetornoClick(c, retorno, &janela);
        desfecho = t.desfecho == TotaisProcessamento::Desfecho::Processado ? COBRANCA_PROCESSADO
                   : t.desfecho == TotaisProcessamento::Desfecho::ComInconsistencias
                       ? COBRANCA_COM_INCONSISTENCIAS
                       : COBRANCA_NAO_PROCESSADO;
    } catch (const Abort&) {
        desfecho = COBRANCA_ABANDONADO;
    }
    // A null saida is allowed: the run still happens and only the totals are dropped. After an
    // Abort, t keeps its default-constructed totals.
    if (!saida) return;
    *saida = CobrancaTotaisProcessamento{desfecho,     t.linhas,      t.processadas,       t.ignoradas,
                                         t.rejeitadas, t.liquidadas,  t.movimentos,        t.recebimentos,
                                         t.instrucoes, t.abatimentos, t.arquivado ? 1 : 0, t.titulosBaixados};
}
