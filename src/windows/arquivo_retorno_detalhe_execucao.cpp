// The return detail window's two long runs: reading a file into the staged lines, and processing them.
#include "windows/arquivo_retorno_detalhe_janela.h"

#include "windows/plugboleto_janela.h"

#include "processamento/importa_componente.h"
#include "processamento/importacao.h"
#include "processamento/log_retorno.h"
#include "processamento/processamento.h"
#include "retorno/cadastro_retorno.h"
#include "retorno/conversoes.h"
#include "retorno/despacho.h"
#include "retorno/instrucao_banco.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_titulo.h"
#include "windows/consultas_janelas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace cobranca {

// How processing follows and feeds the window.
class TF_ArquivoRetornoDetalheJanela::Acompanhamento : public JanelaProcessamento {
public:
    // Holds only a reference to the window; it lives on the stack of B_ProcessarRetornoClick,
    // inside the window's lifetime.
    explicit Acompanhamento(TF_ArquivoRetornoDetalheJanela& j) : j_(j) {}
    void aoIniciar(const RetornoEmProcessamento&) override {
        j_.processou = true;
        // Repainted at once so the grid reflects that a run has started.
        j_.DtvRetorno->viewport()->update();
    }
    // Pending edits on the staged lines are posted before processing reads them.
    void gravarPendencias() override { j_.cdsRetorno.post(); }
    void iniciarProgresso(int maximo) override {
        QProgressBar* b = j_.barraProcessamento();
        // At least 1, so an empty run (maximo 0) still gives the bar a valid range.
        b->setMaximum(std::max(maximo, 1));
        b->setValue(0);
        b->setVisible(true);
    }
    void avancarProgresso() override {
        QProgressBar* b = j_.barraProcessamento();
        b->setValue(b->value() + 1);
    }
    // Import stays off while lines are processed; Fim in B_ProcessarRetornoClick calls
    // atualizarAcoes again afterwards.
    void antesDasLinhas() override { j_.B_ImportarArquivo->setEnabled(false); }
    // Events are handled after each line so the window keeps painting and the bar advances during
    // a long run.
    void depoisDaLinha(int) override { QCoreApplication::processEvents(); }
    void aoConcluir(const TotaisProcessamento& t) override {
        // Only a Processado outcome turns off processing and deleting; any other outcome leaves
        // both buttons as they were.
        if (t.desfecho == TotaisProcessamento::Desfecho::Processado) {
            j_.B_ProcessarRetorno->setEnabled(false);
            j_.btnExcluir->setEnabled(false);
        }
    }
    void aoTerminar() override { j_.barraProcessamento()->setVisible(false); }

private:
    TF_ArquivoRetornoDetalheJanela& j_;
};

void TF_ArquivoRetornoDetalheJanela::B_ImportarArquivoClick() {
    // Without an account the error is shown and Abort stops the import before anything is saved.
    if (reg().texto("NUMERO_CONTA").trimmed().isEmpty()) {
        dialogs().mensagem(QStringLiteral("Cota Corrente não informada! Por favor, verifique! "), erro);
        throw Abort();
    }
    // The register row is saved and the frame synced first, so the import works on the current
    // row.
    gravarRegistro();
    sincronizarFrame();
    processou = false;
    const QString tipo = BuscaTipoRemessaConta();
    // PM and PA accounts go to the PlugBoleto import, skipping the file choice and progress below.
    if (tipo == u"PM" || tipo == u"PA") {
        importarPlugBoleto(*this);
        return;
    }
    // When staged lines already exist, overwriting them needs confirmation; a refusal aborts.
    if (cdsRetorno.ativo() && !cdsRetorno.vazio() &&
        !retorno::ConfirmaSobreposicao(frame.conexao(), reg().numero("SEQUENCIAL_RETORNO"), false))
        throw Abort();

    // Step 10 runs whatever happens: the progress hidden, the actions set again.
    struct Fim {
        TF_ArquivoRetornoDetalheJanela& j;
        // Runs on every way out of the block: a cancelled file dialog, an exception or a normal
        // end.
        ~Fim() {
            j.ocupado_ = false;
            j.ProgressaoImportacao->setVisible(false);
            j.atualizarAcoes();
        }
    };
    bool perguntar = false;
    {
        Fim fim{*this};
        ProgressaoImportacao->setValue(0);
        ProgressaoImportacao->setVisible(true);
        const QString arquivo = dialogs().abrirArquivo(QStringLiteral("Arquivo de Retorno"), QString(),
                                                       F_ArquivoRetorno.DiretorioRetorno);
        // An empty name means the file dialog was cancelled; Fim still hides the progress and
        // refreshes the actions.
        if (arquivo.isEmpty()) return;
        frame.ArquivoImportado = arquivo;
        // The chosen file's folder becomes the company's return folder, so the next dialog opens
        // there.
        F_ArquivoRetorno.SetarDiretorioRetorno(QFileInfo(arquivo).absolutePath(),
                                               int(reg().inteiro("CODIGO_EMPRESA")));
        const QVariant cobreBemX =
            BuscaValor(frame.conexao(), "NORVA_FIN.CONTA_CORRENTE", "UTILIZA_COBREBEMX",
                       "SEQUENCIAL_CONTA_CORRENTE", reg().inteiro("SEQUENCIAL_CONTA_CORRENTE"));
        // Only the value 1 selects the component import; null or any other value gives 0 and the
        // bank routine.
        utiliza_cobrebemx = cobreBemX.toInt() == 1 ? 1 : 0;
        if (utiliza_cobrebemx == 1) {
            ImportaRetornoComponente(*this);
        } else {
            ImportaRetornoRotinaBanco();
        }
        // Set only when the import returned normally; the block closes first, so Fim has already
        // refreshed the actions before the question below.
        perguntar = true;
    }
    // Processing is offered only if the import left it enabled.
    if (perguntar && B_ProcessarRetorno->isEnabled() &&
        dialogs().mensagem(QStringLiteral("Deseja processar o retorno?"), confirmacao) == BotaoSim)
        B_ProcessarRetornoClick();
}

void TF_ArquivoRetornoDetalheJanela::ImportaRetornoRotinaBanco() {
    retorno::PedidoImportacao pedido;
    pedido.arquivo = frame.ArquivoImportado;
    pedido.janela = &frame;
    retorno::ResumoImportacao resumo;
    try {
        ocupado_ = true;
        QCoreApplication::processEvents();
        try {
            resumo = retorno::importarRetorno(frame.conexao(), pedido);
        } catch (...) {
            // On any failure the busy flag is cleared and the pending staged line cancelled before
            // rethrowing; only ErroCarregandoDll is turned into a message below.
            ocupado_ = false;
            cdsRetorno.cancel();
            throw;
        }
        ocupado_ = false;
    } catch (const ErroCarregandoDll&) {
        dialogs().mensagem(QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!"), erro);
        return;
    }
    // Processing and deleting are enabled only when lines were staged and the return is not
    // already processed.
    const bool linhas = !cdsRetorno.vazio() && !retornoProcessado();
    B_ProcessarRetorno->setEnabled(linhas);
    btnExcluir->setEnabled(linhas);
    // When nothing was imported the message is shown and neither the totals nor the write-off
    // dates change.
    if (resumo.nadaImportado) {
        dialogs().mensagem(resumo.mensagem, alerta);
        return;
    }
    // cdsLogAfterPost: the register row shows the new totals (display only).
    reg().edit();
    reg().setCampo("REGISTROS_IMPORTADOS", 0);
    reg().setCampo("REGISTROS_REJEITADOS", 0);
    reg().setCampo("TOTAL_REGISTROS", 0);
    mostrarArquivoDoLog();
    // Fills the write-off dates of the newly staged lines.
    AtualizaDataBaixaTitulos();
    dialogs().mensagem(QStringLiteral("Processo de Importação de títulos do Arquivo concluído!"), informacao);
}

void TF_ArquivoRetornoDetalheJanela::importarPeloComponente() {
    Conexao& c = frame.conexao();
    const auto conta = lerContaComponente(c, reg().numero("SEQUENCIAL_CONTA_CORRENTE"));
    // A missing account stops the import with an error before any state changes.
    if (!conta) throw Erro(QStringLiteral("Conta Corrente não encontrada! "));
    ContextoImportacaoComponente contexto(frame);
    contexto.qryContaCorrente = *conta;
    contexto.DiretorioRetorno = F_ArquivoRetorno.DiretorioRetorno;
    contexto.codigoBanco = F_ArquivoRetorno.codigoBanco();
    contexto.nomeBanco = F_ArquivoRetorno.nomeBanco();
    contexto.PROCESSADO = retornoProcessado() ? 1 : 0;
    // These callbacks let the component routine toggle the window's buttons and refresh the
    // register row as it logs.
    contexto.habilitarProcessamento = [this](bool h) {
        B_ProcessarRetorno->setEnabled(h);
        btnExcluir->setEnabled(h);
    };
    contexto.aposRegistroLog = [this] {
        // cdsLogAfterPost: the register row shows the new totals (display only).
        reg().edit();
        reg().setCampo("REGISTROS_IMPORTADOS", 0);
        reg().setCampo("REGISTROS_REJEITADOS", 0);
        reg().setCampo("TOTAL_REGISTROS", 0);
        mostrarArquivoDoLog();
    };
    ocupado_ = true;
    try {
        cobranca::ImportaRetornoComponente(contexto);
    } catch (...) {
        // Same cleanup as the bank routine: busy flag cleared and the pending line cancelled, then
        // the error passes on.
        ocupado_ = false;
        cdsRetorno.cancel();
        throw;
    }
    ocupado_ = false;
}

void TF_ArquivoRetornoDetalheJanela::AtualizaDataBaixaTitulos() {
    // Any pending edit is posted before the loop moves between rows.
    cdsRetorno.post();
    for (int i = 0; i < cdsRetorno.rowCount(); ++i) {
        cdsRetorno.irPara(i);
        // Deleted lines and lines that already have a date are skipped, so an existing date is
        // never overwritten.
        if (cdsRetorno.inteiro("EXCLUIDO") != 0 || !cdsRetorno.nulo("DATA_BAIXA")) continue;
        const QDate baixa =
            retorno::DataBaixaTitulo(frame.conexao(), cdsRetorno.inteiro("SEQUENCIAL_TITULO_RECEBER"));
        // An invalid date, meaning no write-off was found, leaves the line unchanged.
        if (!baixa.isValid()) continue;
        cdsRetorno.edit();
        cdsRetorno.setCampo("DATA_BAIXA", baixa);
        cdsRetorno.post();
    }
    // Leaves the dataset on its first row when it has any.
    if (!cdsRetorno.vazio()) cdsRetorno.first();
}

void TF_ArquivoRetornoDetalheJanela::B_ProcessarRetornoClick() {
    // Staged lines and the register row are saved before the run reads them from the database.
    cdsRetorno.post();
    gravarRegistro();
    RetornoEmProcessamento r;
    r.SEQUENCIAL_RETORNO = reg().inteiro("SEQUENCIAL_RETORNO");
    r.CODIGO_BANCO = int(reg().inteiro("CODIGO_BANCO"));
    r.CODIGO_EMPRESA = int(reg().inteiro("CODIGO_EMPRESA"));
    r.SEQUENCIAL_CONTA_CORRENTE = reg().inteiro("SEQUENCIAL_CONTA_CORRENTE");
    r.NUMERO_CONTA = reg().texto("NUMERO_CONTA");
    r.empresaSelecionada = F_ArquivoRetorno.empresaSelecionada();
    r.ArquivoImportado = frame.ArquivoImportado;
    Acompanhamento acompanhamento(*this);
    struct Fim {
        TF_ArquivoRetornoDetalheJanela& j;
        ~Fim() {
            j.ocupado_ = false;
            j.barraProcessamento()->setVisible(false);
            // Also after a failed run: the import, disabled while lines were processed, comes back.
            try {
                // Wrapped because an exception leaving a destructor during unwinding would end the
                // program with std::terminate.
                j.atualizarAcoes();
            } catch (...) {
            }
        }
    } fim{*this};
    ocupado_ = true;
    TotaisProcessamento t;
    try {
        t = cobranca::B_ProcessarRetornoClick(frame.conexao(), r, &acompanhamento);
    } catch (...) {
        // After a failure the window rereads the return, its errors and its processed state to
        // show what the run left, then rethrows.
        frame.abrirRetorno();
        abrirErros();
        lerProcessado();
        throw;
    }
    lerProcessado();
    frame.abrirRetorno();
    AtualizaDataBaixaTitulos();
    abrirErros();
    // The PlugBoleto panel is told only whether the outcome was Processado.
    if (paineis->currentWidget() == PNL_RetornoPlugBoleto)
        painelPlugBoleto->aposProcessar(t.desfecho == TotaisProcessamento::Desfecho::Processado);
    // A NaoProcessado outcome leaves the register row untouched.
    if (t.desfecho == TotaisProcessamento::Desfecho::NaoProcessado) return;
    // The register row shows the log's totals (display only).
    reg().edit();
    reg().setCampo("PROCESSADO", t.desfecho == TotaisProcessamento::Desfecho::Processado ? 1 : 0);
    // With Processado, 8 processed, 2 rejected and 10 lines, the row gets 8, 2 and 10; any other
    // outcome gives 0, 2 and 10 with PROCESSADO 0.
    reg().setCampo("REGISTROS_IMPORTADOS",
                   t.desfecho == TotaisProcessamento::Desfecho::Processado ? t.processadas : 0);
    reg().setCampo("REGISTROS_REJEITADOS", t.rejeitadas);
    reg().setCampo("TOTAL_REGISTROS", t.linhas);
    if (t.desfecho == TotaisProcessamento::Desfecho::Processado)
        reg().setCampo("SITUACAO", QStringLiteral("Processada"));
    // The actions follow the new state as the run ends (see Fim).
}

} // namespace cobranca
