#pragma once
// The return detail window ("Importação do Arquivo Retorno"): the Qt view over the import frame
// (TF_ArquivoRetornoDetalhe of the return layer, which readers receive). It works on the current row of
// the register window: loads it, imports a file through the bank's or the account's reader, shows and
// corrects the staged lines, and starts the processing.
#include "components/detail_grid7.h"
#include "components/modelo_cds.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "session/clientdataset.h"

#include <QVariantList>
#include <functional>

class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace cobranca {

class TF_ArquivoRetorno;
class TF_ArquivoRetornoDetalheTitulo;
class PainelRetornoPlugBoleto;

// On the detail base: "&Novo" (save, then a new return loaded here), "&Grava" (save and close), exit; the
// import and processing buttons are the window's own.
class TF_ArquivoRetornoDetalheJanela : public TCF_DetailGrid7 {
    Q_OBJECT
public:
    explicit TF_ArquivoRetornoDetalheJanela(TF_ArquivoRetorno& registro);
    ~TF_ArquivoRetornoDetalheJanela() override;

    // The non-visual part the readers work on (cdsRetorno, ArquivoImportado, codigo_banco, SeqConta...).
    TF_ArquivoRetornoDetalhe frame;
    ClientDataset& cdsRetorno;
    ClientDataset cdsErros;
    TF_ArquivoRetorno& F_ArquivoRetorno;

    bool processou = false;
    int utiliza_cobrebemx = 0;
    double FSequencialContaCorrente = 0;

    // Tool bar besides the base's.
    QToolButton *B_ImportarArquivo = nullptr, *B_ProcessarRetorno = nullptr;
    // Header.
    QDateTimeEdit* edtData = nullptr;
    QLabel* lblNomeBanco = nullptr;
    QLabel* lblArquivo = nullptr;
    QLineEdit* DBEContaCorrente = nullptr;
    QToolButton* nvPesquisa1 = nullptr;
    QLabel* lblNomeConta = nullptr;
    QGroupBox* rgLayout = nullptr;
    QButtonGroup* rgLayoutBotoes = nullptr;
    // Lines panel and the PlugBoleto panel in the same place.
    QStackedWidget* paineis = nullptr;
    QWidget* pnlTitulos = nullptr;
    QWidget* PNL_RetornoPlugBoleto = nullptr;
    PainelRetornoPlugBoleto* painelPlugBoleto = nullptr; // the same widget, with its actions
    QTableView* DtvRetorno = nullptr;
    ModeloDataset* modeloRetorno = nullptr;
    QPushButton *B_Corrige = nullptr, *btnDetalhes = nullptr, *btnExcluir = nullptr;
    QProgressBar* ProgressaoImportacao = nullptr;
    QPushButton *btnSelecionarTodos = nullptr, *btnDesmarcarTodos = nullptr, *b_InverterSelecao = nullptr,
                *btnExportaExcel = nullptr;
    QWidget* botoesSelecao = nullptr;
    QWidget* colunaBotoes = nullptr;
    QTableView* gridErros = nullptr;
    ModeloDataset* modeloErros = nullptr;

    // Operations of the window. Pressed "&Novo" (remetenteShow() is B_Novo), the show handler first saves
    // the register row and inserts a new one, then loads that.
    void FormShow() override;
    void B_ImportarArquivoClick();
    void ImportaRetornoRotinaBanco();
    void B_ProcessarRetornoClick();
    QString BuscaTipoRemessaConta();
    QString ExibePainelTipoRemessa(double conta);
    void ExibeBotoesSelecao(bool visivel);
    void AtualizaDataBaixaTitulos();
    void MarcaSelecao(int valor);
    void b_InverterSelecaoClick();
    void btnExportaExcelClick();
    void DBEContaCorrenteExit();
    double BuscaContaPorNumero(int empresa, int banco, const QString& numero);
    void SetSequencialContaCorrente(double chave) { FSequencialContaCorrente = chave; }
    void B_CorrigeClick();
    void btnExcluirClick();
    void btnDetalhesClick();
    // "Chave Título" cell search (button or F3) and the "Nº C/C" cell search (F3 in that cell).
    void pesquisarTituloDaLinha();
    void pesquisarContaDaLinha();
    void B_GravaClick();
    // The closing steps after the modal run: pending line edits written, a changed register row saved or
    // dropped as the person answers, and the logs of a return left without lines removed.
    void concluirFechamento();

    CoresLinha corLinha(int linha, bool selecionada) const;
    // True while a file is read or lines are processed (see `ocupado_`).
    bool ocupado() const { return ocupado_; }

    // The action rules of the open state, after an import, an exclusion or a load.
    void aplicarRegrasAcoes();
    // Every action and the editable fields set from the return's state (open, processed, excluded) and
    // its lines: on load and after each import, exclusion and processing run, failed ones included.
    void atualizarAcoes();
    // The progress bar processing drives: the one of the panel the lines are shown in.
    QProgressBar* barraProcessamento() const;

    // Searches and sub-windows, replaceable by tests: the chosen key (null: none).
    std::function<QVariant(const QString& sql)> pesquisarTitulo;
    std::function<QVariant(const QString& sql)> pesquisarConta;
    std::function<void(TF_ArquivoRetornoDetalheTitulo&)> executarTitulo;
    // The other two import paths live elsewhere; they are plugged in here.
    std::function<void(TF_ArquivoRetornoDetalheJanela&)> ImportaRetornoComponente;
    std::function<void(TF_ArquivoRetornoDetalheJanela&)> importarPlugBoleto;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class Progresso;
    class Acompanhamento;
    friend class Acompanhamento;

    void montar();
    ClientDataset& reg() const;
    // Whether the return is processed, asked of the database on load and after each processing run.
    bool retornoProcessado() const;
    void lerProcessado();
    bool retornoExcluido() const;
    void sincronizarFrame();
    void abrirErros();
    void mostrarArquivoDoLog();
    // The import of an account whose files the outside collection component reads.
    void importarPeloComponente();
    // The data control's closing question; false when the window must stay open.
    bool resolverPendencias(bool podeCancelar);
    void gravarRegistro(); // post and apply the register row, then back into edit
    void posicionarLinhaAtual();
    QVariantList instantaneoRegistro() const;
    // Runs `f` over the staging dataset in one transaction: all its posts or none.
    void emTransacao(const std::function<void()>& f);
    void definirLayout(int layout);
    void habilitarConta(bool habilitada);
    // Runs a user action unless a file is being read or lines are processed.
    void acao(void (TF_ArquivoRetornoDetalheJanela::*f)());
    // The audit row of a line whose title ("Tit.") or account ("CC") key was changed by hand.
    void auditarTrocaDeChave(const QString& chave, qint64 antiga, qint64 nova);

    std::unique_ptr<Progresso> progresso_;
    // A file being read or lines being processed: the import and the processing let the window handle
    // its events (repaint, the progress bar), so every action, the close button included, is refused
    // while this is set; the staging dataset has one writer at a time.
    bool ocupado_ = false;
    QVariantList instantaneo_;
    bool mostrada_ = false;
    bool processado_ = false;
};

} // namespace cobranca
