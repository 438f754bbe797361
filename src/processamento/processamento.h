#pragma once
// The money path without widgets: processing of a return's staged lines (file and boleto-service
// variants), its log, the collection-component import and the boleto-service import. The windows and the
// command line drive it and keep only presentation and dialogs. It may call text, session, remessa,
// retorno and the plugboleto client; never components, windows or the library, and never Qt Widgets: it
// talks to the person only through dialogs() and follows a run through JanelaProcessamento.
//
// Return processing turns the staged lines of one return into settlements, bank movements, returned
// instructions and a log, all lines in one read-committed transaction. The lines are read, decided and
// written a batch at a time, so a run holds one batch of lines whatever the return's size.
#include "processamento/log_retorno.h"
#include "processamento/processamento_comando.h"
#include "processamento/processamento_consultas.h"
#include "processamento/processamento_linha.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cobranca {

class Conexao;

// What processing reads of the return register row and of the detail window.
struct RetornoEmProcessamento {
    qint64 SEQUENCIAL_RETORNO = 0;
    int CODIGO_BANCO = 0;
    int CODIGO_EMPRESA = 0;
    qint64 SEQUENCIAL_CONTA_CORRENTE = 0;
    QString NUMERO_CONTA;
    // The company selected in the register window (company parameters); 0: the return's own.
    int empresaSelecionada = 0;
    // The file imported in this window; empty when the lines were imported elsewhere (no archive then).
    QString ArquivoImportado;

    int empresaParametros() const { return empresaSelecionada ? empresaSelecionada : CODIGO_EMPRESA; }

    // The register row of a return as the database holds it; throws when there is none.
    static RetornoEmProcessamento ler(Conexao& c, qint64 sequencialRetorno);
};

// A line that failed, as the error grid shows it.
struct FalhaLinha {
    qint64 ID_ARQUIVO_RETORNO = 0;
    std::optional<qint64> LINHA;
    QString MENSAGEM;
};

struct TotaisProcessamento {
    enum class Desfecho {
        NaoProcessado,     // the user declined, or the account's lines are not processed here
        Processado,        // committed
        ComInconsistencias // rolled back; the failed lines are marked R
    };
    Desfecho desfecho = Desfecho::NaoProcessado;
    int linhas = 0;      // staged lines
    int processadas = 0; // lines that ran the statement
    int ignoradas = 0;   // excluded lines
    int rejeitadas = 0;  // failed lines
    // What the run left in the database (0 after a rollback).
    int liquidadas = 0;      // log items marked LIQUIDADO (a partial receipt is one too)
    int titulosBaixados = 0; // titles this run left with a settlement date
    int movimentos = 0;
    int recebimentos = 0; // title and invoice receipts
    int instrucoes = 0;
    int abatimentos = 0;
    bool arquivado = false; // file stored in the return row and renamed to .BAK
    QList<FalhaLinha> falhas;
};

// How the detail window follows a run. Every member has a default that does nothing, which is what the
// command line needs.
class JanelaProcessamento {
public:
    virtual ~JanelaProcessamento() = default;
    // At the start: `processou` set; a bank-341 return reloads its error list.
    virtual void aoIniciar(const RetornoEmProcessamento&) {}
    // Pending edits of the log, the lines and the error list are posted and written.
    virtual void gravarPendencias() {}
    // Abandoned after the checks: the lines dataset goes back into edit.
    virtual void aoAbandonar() {}
    virtual void iniciarProgresso(int maximo) {}
    virtual void avancarProgresso() {}
    // Before the first line: remember the current line, detach the grid, disable the import button.
    virtual void antesDasLinhas() {}
    // After every line, whatever happened: let the window process pending events.
    virtual void depoisDaLinha(int indice) {}
    // A failed line's error row, as the error grid gets it.
    virtual void erroDeLinha(const FalhaLinha&) {}
    // Closing, before the message: B_ProcessarRetorno and btnExcluir disabled after a committed run; the
    // register row shows the log's totals.
    virtual void aoConcluir(const TotaisProcessamento&) {}
    // The common end: progress hidden, lines reopened, grid following the dataset again.
    virtual void aoTerminar() {}
};

// A line as processing reads it: the staged row and the internal instruction of its occurrence.
struct LinhaLida {
    LinhaRetorno linha;
    retorno::InstrucaoRetornada instrucao;
    int indice = 0; // its position in the run
};

// One processing run over the lines of a return. The file variant is this class; the PlugBoleto variant
// overrides the marked steps.
class ProcessamentoRetorno {
public:
    ProcessamentoRetorno(Conexao& conexao, RetornoEmProcessamento retorno,
                         JanelaProcessamento* janela = nullptr);
    virtual ~ProcessamentoRetorno();
    ProcessamentoRetorno(const ProcessamentoRetorno&) = delete;
    ProcessamentoRetorno& operator=(const ProcessamentoRetorno&) = delete;

    // Preparation, the lines and the closing (the start's question is B_ProcessarRetornoClick's).
    // Abandoning after a refusal throws Abort; an error in the closing steps throws Erro with the
    // closing's text.
    TotaisProcessamento processar();

protected:
    static constexpr int kLinhasPorLote = 512;

    // --- Variant steps -------------------------------------------------------------------------------
    // The next `quantas` lines after key `depoisDe`, in the order of the window's dataset, and how many
    // lines there are.
    virtual QList<LinhaLida> lerLinhas(qint64 depoisDe, int quantas);
    virtual int contarLinhas();
    // How many lines are decided and written together.
    virtual int linhasPorLote() const { return kLinhasPorLote; }
    // Whether the active-line check and the settled-title question run (file lines only).
    virtual bool verificaItensAtivos() const { return true; }
    // An excluded line: counted as ignored, only logged.
    virtual bool linhaIgnorada(const LinhaRetorno& l) const { return l.EXCLUIDO != 0; }
    // Before a line's log item: PlugBoleto lines recompute their amounts from the title here.
    virtual void prepararValores(LinhaRetorno&) {}
    // The line's log item before processing decides its reason (cdsLogItemAfterInsert).
    virtual ItemLogRetorno itemLog(const LinhaRetorno& l) const { return itemLogDaLinha(l, parametros_); }
    // What a line decides: the statement's inputs and the log item's reason and settlement mark.
    virtual void prepararLinha(LinhaRetorno& linha, EntradasProcessaRetorno& e, ItemLogRetorno& item);
    // The log's EXCLUIDO at the end of a run; none for PlugBoleto returns.
    virtual std::optional<int> excluidoDoLog() const { return totais_.ignoradas; }
    // Inside the transaction, just before the commit of a run without failed lines.
    virtual void antesDoCommit() {}

    // --- Shared pieces -------------------------------------------------------------------------------
    // The hold rule of a settling line.
    bool retida(const LinhaRetorno& l) const;
    // What every line hands on as it is (amounts at zero), and its title as it was before the line.
    processamento::TituloProcessamento entradasDaLinha(const LinhaRetorno& l, EntradasProcessaRetorno& e);
    // The internal instruction of the occurrence of the line being decided.
    const retorno::InstrucaoRetornada& instrucaoDaLinha() const { return instrucaoDaLinha_; }
    // What a settling line may record, by the hold rule and the company's discount rule, and the log
    // item's reason and settlement mark. File and boleto-service lines decide it in this one step.
    void decidirLiquidacao(const LinhaRetorno& l, EntradasProcessaRetorno& e, ItemLogRetorno& item) const;
    // The settlement type of a title in a bordero (raises the bordero messages); nothing when the
    // bordero gives none (no row, or neither factoring nor bank).
    std::optional<qint64> tipoBaixaBordero(const LinhaRetorno& l, qint64 bordero);

    Conexao& c_;
    RetornoEmProcessamento retorno_;
    JanelaProcessamento padrao_;
    JanelaProcessamento& janela_;
    ParametrosEmpresa parametros_;
    TotaisProcessamento totais_;

private:
    bool jaProcessado();
    void bloquearTitulos();
    bool concluirArquivamento();
    // Whether any line is active, and whether an active line's title is settled.
    std::pair<bool, bool> itensAtivos();
    void lerValoresAbertos();
    void processarLinhas(LogRetorno& log, qint64 idLog, bool cadaLinhaIsolada);
    void processarLote(QList<LinhaLida>& lote, LogRetorno& log, qint64 idLog, bool cadaLinhaIsolada);
    void gravarLote(QList<LinhaLida>& lote, LogRetorno& log, qint64 idLog);
    void fecharSemFalhas(LogRetorno& log, qint64 idLog);
    void fecharComFalhas();
    void guardarArquivo();
    bool renomearArquivo();

    ComandoProcessaRetorno qryProcessaRetorno;
    bool arquivoGuardado_ = false;
    // The open value of the lines whose account settles it, as it was before the run.
    QHash<qint64, double> valoresAbertos_;
    // The titles of the batch being decided, as the lines before it left them.
    QHash<qint64, processamento::TituloProcessamento> titulosDoLote_;
    retorno::InstrucaoRetornada instrucaoDaLinha_;
    // Lines whose progress the window was shown (a batch replayed line by line shows none twice).
    int linhasAcompanhadas_ = 0;
    // The title key of the line being decided or written alone, for its error row.
    std::optional<qint64> chaveEmCurso_;
};

// The settlement inputs a line gives both processing paths: company, account, history, movement kind,
// title number, the dates by the account's settlement-date rule, and the gross value.
void EntradasDeLiquidacao(EntradasProcessaRetorno& e, const LinhaRetorno& l);
// A text as the host stores it: an empty one is a null.
std::optional<QString> textoOuNulo(const QString& t);

// The whole processing as "&Processar Retorno" starts it: the confirmation, the account's kind of lines,
// then the run. Nothing happens when the user answers "No" or the account's lines are not processed here.
TotaisProcessamento B_ProcessarRetornoClick(Conexao& conexao, const RetornoEmProcessamento& retorno,
                                            JanelaProcessamento* janela = nullptr);

// The PlugBoleto variant, installed by the code that implements it; without one, PlugBoleto returns are
// left as they are.
using FabricaProcessamento = std::function<std::unique_ptr<ProcessamentoRetorno>(
    Conexao&, const RetornoEmProcessamento&, JanelaProcessamento*)>;
void instalarProcessamentoPlugBoleto(FabricaProcessamento fabrica);

} // namespace cobranca
