#pragma once
// The one import of a return file, for the detail window and the command line: the register row, the
// reader of the bank or account, the checks, the replacement of the staged lines, the reader run, the
// import entry of the return's log, and what came of it.
#include "retorno/arquivo_retorno_detalhe.h"

#include <QString>
#include <functional>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

struct PedidoImportacao {
    double sequencialRetorno = 0; // an existing return; 0 with a conta: a new one
    double contaCorrente = 0;     // SEQUENCIAL_CONTA_CORRENTE
    QString arquivo;
    bool substituir = false; // replace staged lines without asking
    // Boleto-service accounts: consult the token the return already has, send no file.
    bool somenteConsulta = false;
    ProgressoImportacao* progresso = nullptr;
    std::function<void(int linha, const QString& observacao)> observacao;
    // The detail window's frame: the import reads into its staging dataset (which the grid shows) with
    // its register row, layout and bank as the window set them; the window has already asked whether to
    // replace the staged lines and chosen the path by the account's kind.
    TF_ArquivoRetornoDetalhe* janela = nullptr;
};

struct ResumoImportacao {
    double sequencialRetorno = 0;
    QString leitor;
    int linhasArquivo = 0;
    EstatisticaImportacao estatistica;
    bool recusado = false; // the user kept the staged lines
    // The reader staged no line (empty file, no detail of the layout's type, a layout the reader does
    // not read): the lines staged before stay, and `mensagem` says so.
    bool nadaImportado = false;
    QString mensagem;
    // A return of a boleto-service account: the protocol the service gave the file, and how many of
    // the staged lines it matched to registered bills (the others are not conciliated).
    bool servicoBoleto = false;
    QString protocolo;
    int conciliadas = 0;
    int naoConciliadas = 0;
};

ResumoImportacao importarRetorno(Conexao& conexao, const PedidoImportacao& pedido);

// The return's register and its log keep the file's path in this many characters: a longer path is
// refused before anything changes.
constexpr qsizetype kCaminhoMaximoRetorno = 255;
void verificarCaminhoRetorno(const QString& caminho);
// What an import that staged nothing says; `linhasMantidas`: the return had lines, and keeps them.
QString mensagemNadaImportado(const QString& arquivo, double banco, int layout, bool linhasMantidas);

// The question before the staged lines of a return are replaced: true when there are none, when
// `substituir` says so, or when the user answers Yes.
bool ConfirmaSobreposicao(Conexao& c, double sequencialRetorno, bool substituir);
// Removes every staged line of the return.
void ExcluiLinhasRetorno(Conexao& c, double sequencialRetorno);

// The return an import works on, as the register row gives it.
struct RetornoImportado {
    double sequencial = 0, empresa = 0, banco = 0, conta = 0;
};

// Accounts whose remittance type is "PM" or "PA" get their returns through the boleto service: the file
// goes to the service and its consult stages the lines. The layer that talks to the service installs
// this step; without it such accounts are refused.
using ImportacaoServicoBoleto =
    std::function<void(Conexao&, const RetornoImportado&, const PedidoImportacao&, ResumoImportacao&)>;
void instalarImportacaoServicoBoleto(ImportacaoServicoBoleto importacao);

// Whatever ends an import early: its transaction goes back and the staging dataset shows the table
// again. In every case the frame gets back what the import lent it: its start step, progress, post
// handler and the bytes of the file.
class DesfazImportacao {
public:
    DesfazImportacao(Conexao& c, TF_ArquivoRetornoDetalhe& f);
    ~DesfazImportacao();
    DesfazImportacao(const DesfazImportacao&) = delete;
    DesfazImportacao& operator=(const DesfazImportacao&) = delete;
    // The import committed (or went back on its own): nothing to undo.
    void concluir() { concluido_ = true; }

private:
    Conexao& c_;
    TF_ArquivoRetornoDetalhe& f_;
    ProgressoImportacao* progresso_;
    std::function<void()> aoIniciarGravacao_;
    std::function<void(int, const QString&)> aoGravarLinha_;
    bool concluido_ = false;
};

// The export name of the reader for a return, as the detail window chooses it (bank, or the account when
// some account of the bank names its own reader); sets f.SeqConta in the second case. Empty when none.
QString nomeLeitorRetorno(TF_ArquivoRetornoDetalhe& f);

} // namespace cobranca::retorno
