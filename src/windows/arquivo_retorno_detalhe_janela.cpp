/*
 * Implements the return detail window over the register window's current row (reg()) and the
 * frame's staging dataset cdsRetorno. FormShow loads the row, copies its key fields into
 * frame.registro, opens the staged lines and the error list, and chooses the lines panel or the
 * PlugBoleto panel from the account's remittance type. Edits to lines go through cdsRetorno, and
 * edits that touch many rows run inside one transaction through emTransacao. Button states come
 * from atualizarAcoes and aplicarRegrasAcoes. Closing runs resolverPendencias, which compares a
 * snapshot of the register fields to decide whether to ask about saving.
 */
#include "windows/arquivo_retorno_detalhe_janela.h"

#include "windows/plugboleto_janela.h"

#include "components/data_edit.h"
#include "components/exporta_grid.h"
#include "components/habilita_controles.h"
#include "processamento/importa_componente.h"
#include "processamento/importacao.h"
#include "processamento/log_retorno.h"
#include "processamento/processamento.h"
#include "retorno/cadastro_retorno.h"
#include "retorno/conversoes.h"
#include "retorno/instrucao_banco.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_titulo.h"
#include "windows/consultas_janelas.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>

namespace cobranca {

namespace {

// Form name written into the audit rows made by auditarTrocaDeChave.
const QString kForm = QStringLiteral("F_ArquivoRetornoDetalhe");

// Register row columns the window writes (the rest are joined or derived).
const char* const kCamposRegistro[] = {"DATA", "NOME_ARQUIVO", "SEQUENCIAL_CONTA_CORRENTE", "EXCLUIDO",
                                       "SITUACAO_PLUGBOLETO"};

} // namespace

// A reference to the register window's main dataset, so every edit, post and cancel here acts on
// that window's row directly.
ClientDataset& TF_ArquivoRetornoDetalheJanela::reg() const {
    return F_ArquivoRetorno.Main_CDS;
}

// Refused while ocupado_ is set; otherwise the member call is handed to executarAcao.
void TF_ArquivoRetornoDetalheJanela::acao(void (TF_ArquivoRetornoDetalheJanela::*f)()) {
    if (ocupado_) return;
    executarAcao([&] { (this->*f)(); });
}

bool TF_ArquivoRetornoDetalheJanela::retornoProcessado() const {
    return processado_;
}

// Cached in processado_, because retornoProcessado only reads the cache; call this again after
// anything that can change the processed state.
void TF_ArquivoRetornoDetalheJanela::lerProcessado() {
    processado_ = retorno::RetornoProcessado(frame.conexao(), reg().inteiro("SEQUENCIAL_RETORNO"));
}

// Any value above zero in EXCLUIDO counts as excluded.
bool TF_ArquivoRetornoDetalheJanela::retornoExcluido() const {
    return reg().numero("EXCLUIDO") > 0;
}

// The readers work on frame.registro, not on the dataset, so this has to run again whenever the
// row's account changes. FormShow calls it twice for that reason.
void TF_ArquivoRetornoDetalheJanela::sincronizarFrame() {
    RegistroRetorno& r = frame.registro;
    r.SEQUENCIAL_RETORNO = reg().numero("SEQUENCIAL_RETORNO");
    r.CODIGO_BANCO = reg().numero("CODIGO_BANCO");
    r.SEQUENCIAL_CONTA_CORRENTE = reg().numero("SEQUENCIAL_CONTA_CORRENTE");
    r.CODIGO_EMPRESA = reg().numero("CODIGO_EMPRESA");
    r.NUMERO_CONTA = reg().texto("NUMERO_CONTA");
    frame.codigo_banco = r.CODIGO_BANCO;
}

// Field values in kCamposRegistro order. resolverPendencias compares this list with instantaneo_
// to tell a real change from a row left in edit only for display values.
QVariantList TF_ArquivoRetornoDetalheJanela::instantaneoRegistro() const {
    QVariantList v;
    for (const char* c : kCamposRegistro) v << reg().campo(c);
    return v;
}

// Closed and reopened with the new parameter so the error grid follows the loaded return.
void TF_ArquivoRetornoDetalheJanela::abrirErros() {
    cdsErros.fechar();
    cdsErros.definirParametro("SEQUENCIAL_RETORNO", reg().inteiro("SEQUENCIAL_RETORNO"));
    cdsErros.abrir();
}

// Shows the file name of the current log entry, or blanks the label when there is none.
void TF_ArquivoRetornoDetalheJanela::mostrarArquivoDoLog() {
    const auto log = LogRetorno(frame.conexao(), reg().inteiro("SEQUENCIAL_RETORNO")).atual();
    lblArquivo->setText(log ? log->ARQUIVO : QString());
}

// A value with no matching button, such as -1, unchecks all buttons. Exclusivity is turned off for
// that step because an exclusive QButtonGroup keeps one button checked. frame.rgLayout takes the
// value in either case, including -1.
void TF_ArquivoRetornoDetalheJanela::definirLayout(int layout) {
    if (QAbstractButton* b = rgLayoutBotoes->button(layout)) {
        b->setChecked(true);
    } else {
        rgLayoutBotoes->setExclusive(false);
        for (QAbstractButton* x : rgLayoutBotoes->buttons()) x->setChecked(false);
        rgLayoutBotoes->setExclusive(true);
    }
    frame.rgLayout = layout;
}

// Besides disabling the box, this paints its base in the Button colour so a locked account looks
// grey, and it also enables or disables the search button with it.
void TF_ArquivoRetornoDetalheJanela::habilitarConta(bool habilitada) {
    DBEContaCorrente->setEnabled(habilitada);
    DBEContaCorrente->setReadOnly(!habilitada);
    nvPesquisa1->setEnabled(habilitada);
    QPalette p = DBEContaCorrente->palette();
    p.setColor(QPalette::Base,
               habilitada ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    DBEContaCorrente->setPalette(p);
}

// Runs each time the window is shown by the register, including after "&Novo", where the current
// row is written, the window's closing steps run, and a new row is prepared before loading.
void TF_ArquivoRetornoDetalheJanela::FormShow() {
    mostrada_ = true;
    if (remetenteShow() == B_Novo) {
        // Save and new: the register row is written, a new one inserted, and this window loads it.
        cdsRetorno.post();
        gravarRegistro();
        reg().post();
        concluirFechamento();
        F_ArquivoRetorno.prepararNovaLinha();
    }
    // The snapshot is taken before the row enters edit below. If the first staged line carries a
    // different account, that counts as a change when the window closes.
    instantaneo_ = instantaneoRegistro();
    // The row's stored account, read before the first staged line overrides it; it chooses the
    // panel at the ExibePainelTipoRemessa call further down.
    const double contaLembrada = reg().numero("SEQUENCIAL_CONTA_CORRENTE");
    processou = false;
    utiliza_cobrebemx = 0;
    sincronizarFrame();
    lerProcessado();
    lblNomeBanco->setText(reg().texto("NOME_BANCO"));
    edtData->setDateTime(reg().campo("DATA").toDateTime());

    // Opens the staged lines. Lines stay markable only while the return is neither processed nor
    // excluded.
    frame.abrirRetorno();
    modeloRetorno->definirMarcaEditavel(!retornoProcessado() && !retornoExcluido());
    // The register row takes the account of the first staged line.
    reg().edit();
    if (!cdsRetorno.vazio()) {
        cdsRetorno.first();
        reg().setCampo("SEQUENCIAL_CONTA_CORRENTE", cdsRetorno.campo("SEQUENCIAL_CONTA_CORRENTE"));
        // A null LAYOUT_RETORNO becomes -1, which unchecks every layout button.
        definirLayout(cdsRetorno.nulo("LAYOUT_RETORNO") ? -1 : int(cdsRetorno.inteiro("LAYOUT_RETORNO")));
        lblNomeConta->setText(cdsRetorno.texto("NOME"));
    } else {
        reg().setCampo("SEQUENCIAL_CONTA_CORRENTE", QVariant());
        lblNomeConta->clear();
    }
    sincronizarFrame();
    mostrarArquivoDoLog();
    abrirErros();
    // Import directory for the company selected in the register window.
    F_ArquivoRetorno.DiretorioRetorno =
        PegarDiretorioRetorno(frame.conexao(), F_ArquivoRetorno.empresaSelecionada());
    DBEContaCorrente->setText(reg().texto("NUMERO_CONTA"));

    const bool aberto = !retornoExcluido() && !retornoProcessado();
    HabilitaControles(pnlTitulos, true);
    atualizarAcoes();
    // Only a closed return (processed or excluded) with no staged lines gets this notice.
    if (!aberto && cdsRetorno.vazio())
        dialogs().mensagem(QStringLiteral("Esse Retorno não possui Histórico de Importação de Arquivo! "),
                           informacao);
    // With no account number, the box is editable only while the return is open, and the lines
    // panel is shown. Otherwise the number is resolved as if the box had been left, and the
    // account is locked.
    if (reg().texto("NUMERO_CONTA").trimmed().isEmpty()) {
        habilitarConta(aberto);
        paineis->setCurrentWidget(pnlTitulos);
    } else {
        executarAcao([&] { DBEContaCorrenteExit(); });
        ExibePainelTipoRemessa(contaLembrada);
        habilitarConta(false);
    }
    // The PlugBoleto panel loads its own data only when it is the panel in front.
    if (paineis->currentWidget() == PNL_RetornoPlugBoleto) painelPlugBoleto->carregar();
    DtvRetorno->resizeColumnToContents(modeloRetorno->colunaDe("DESCRICAO_OCORRENCIA"));
}

// An open return with lines keeps its account locked, since the lines fix it. Correction depends
// on the bank, the current line's occurrence and rejection motive, and the processed state.
void TF_ArquivoRetornoDetalheJanela::aplicarRegrasAcoes() {
    const bool linhas = cdsRetorno.ativo() && !cdsRetorno.vazio();
    const bool aberto = !retornoProcessado() && !retornoExcluido();
    if (aberto) habilitarConta(!linhas);
    btnDetalhes->setEnabled(linhas);
    btnExcluir->setEnabled(linhas && aberto);
    bool corrige = false;
    if (linhas && cdsRetorno.linhaAtual() >= 0)
        corrige = retorno::LinhaCorrigivel(int(reg().inteiro("CODIGO_BANCO")),
                                           cdsRetorno.texto("CODIGO_OCORRENCIA"),
                                           cdsRetorno.texto("MOTIVO_REJEICAO"), retornoProcessado());
    B_Corrige->setEnabled(corrige);
    for (QPushButton* b : {btnSelecionarTodos, btnDesmarcarTodos, b_InverterSelecao}) b->setEnabled(aberto);
}

QProgressBar* TF_ArquivoRetornoDetalheJanela::barraProcessamento() const {
    // The bar of the panel in front: PlugBoleto lines are processed with that panel's own bar.
    return paineis->currentWidget() == PNL_RetornoPlugBoleto ? painelPlugBoleto->PGB_RetornoPlugBoleto
                                                             : ProgressaoImportacao;
}

// When the return is closed, this overrides the account and correction states that
// aplicarRegrasAcoes set. Export stays enabled in every state.
void TF_ArquivoRetornoDetalheJanela::atualizarAcoes() {
    const bool aberto = !retornoProcessado() && !retornoExcluido();
    const bool linhas = cdsRetorno.ativo() && !cdsRetorno.vazio();
    B_ImportarArquivo->setEnabled(aberto);
    for (QToolButton* b : {B_Grava, B_Novo}) b->setEnabled(aberto);
    for (QAction* a : {Grava1, Novo1}) a->setEnabled(aberto);
    edtData->setReadOnly(!aberto);
    modeloRetorno->definirMarcaEditavel(aberto);
    aplicarRegrasAcoes();
    if (!aberto) {
        habilitarConta(false);
        B_Corrige->setEnabled(false);
    }
    btnExportaExcel->setEnabled(true);
    // A pending return with lines may be processed whenever it is opened, not only right after its import.
    B_ProcessarRetorno->setEnabled(aberto && linhas);
}

// Asks using the row's account key and number, the company selected in the register window and the
// row's bank.
QString TF_ArquivoRetornoDetalheJanela::BuscaTipoRemessaConta() {
    return retorno::BuscaTipoRemessaConta(frame.conexao(), reg().inteiro("SEQUENCIAL_CONTA_CORRENTE"),
                                          reg().texto("NUMERO_CONTA"), F_ArquivoRetorno.empresaSelecionada(),
                                          int(reg().inteiro("CODIGO_BANCO")));
}

void TF_ArquivoRetornoDetalheJanela::ExibeBotoesSelecao(bool visivel) {
    botoesSelecao->setVisible(visivel);
    colunaBotoes->setVisible(visivel);
}

// Types "PM" and "PA" show the PlugBoleto panel and hide the selection buttons. Any other type,
// empty included, shows the lines panel. The type is returned to the caller.
QString TF_ArquivoRetornoDetalheJanela::ExibePainelTipoRemessa(double conta) {
    const QString tipo = retorno::TipoRemessaConta(frame.conexao(), qint64(conta));
    const bool plug = tipo == u"PM" || tipo == u"PA";
    paineis->setCurrentWidget(plug ? PNL_RetornoPlugBoleto : pnlTitulos);
    ExibeBotoesSelecao(!plug);
    return tipo;
}

// Does nothing unless the row is in edit or insert. It copies the date box into the row, posts,
// takes a new snapshot so the saved state is the baseline, and puts the row back in edit.
void TF_ArquivoRetornoDetalheJanela::gravarRegistro() {
    const auto e = reg().estado();
    if (e != ClientDataset::Estado::Edicao && e != ClientDataset::Estado::Insercao) return;
    reg().setCampo("DATA", edtData->dateTime());
    reg().post();
    instantaneo_ = instantaneoRegistro();
    reg().edit();
}

// The current line is remembered before the work. On any exception the transaction is rolled back,
// the lines are reopened from the database, the write-off dates are reapplied, and the exception
// is rethrown. On success the cursor goes back to the remembered line only if that index still
// exists.
void TF_ArquivoRetornoDetalheJanela::emTransacao(const std::function<void()>& f) {
    Conexao& c = frame.conexao();
    const int atual = cdsRetorno.linhaAtual();
    c.iniciarTransacao();
    try {
        f();
        c.commit();
    } catch (...) {
        c.rollback();
        // The dataset shows what the database holds again.
        frame.abrirRetorno();
        AtualizaDataBaixaTitulos();
        throw;
    }
    if (atual >= 0 && atual < cdsRetorno.rowCount()) cdsRetorno.irPara(atual);
}

// Writes valor into SELECIONA on every line in one transaction. Nothing happens when the lines are
// closed or the return is processed or excluded.
void TF_ArquivoRetornoDetalheJanela::MarcaSelecao(int valor) {
    if (!cdsRetorno.ativo() || retornoProcessado() || retornoExcluido()) return;
    emTransacao([&] {
        for (int i = 0; i < cdsRetorno.rowCount(); ++i) {
            cdsRetorno.irPara(i);
            cdsRetorno.edit();
            cdsRetorno.setCampo("SELECIONA", valor);
            cdsRetorno.post();
        }
    });
}

// A value of 1 becomes 0, and any other value, 0 or otherwise, becomes 1.
void TF_ArquivoRetornoDetalheJanela::b_InverterSelecaoClick() {
    if (!cdsRetorno.ativo() || retornoProcessado() || retornoExcluido()) return;
    emTransacao([&] {
        for (int i = 0; i < cdsRetorno.rowCount(); ++i) {
            cdsRetorno.irPara(i);
            cdsRetorno.edit();
            cdsRetorno.setCampo("SELECIONA", cdsRetorno.inteiro("SELECIONA") == 1 ? 0 : 1);
            cdsRetorno.post();
        }
    });
}

void TF_ArquivoRetornoDetalheJanela::btnExportaExcelClick() {
    if (cdsRetorno.ativo() && !cdsRetorno.vazio()) ExportaGridExcel(DtvRetorno);
}

// Zero matches or more than one match each show a message and throw Abort. Only a single match
// returns, with its key as a double.
double TF_ArquivoRetornoDetalheJanela::BuscaContaPorNumero(int empresa, int banco, const QString& numero) {
    const QList<qint64> chaves = retorno::ContasPorNumero(frame.conexao(), numero, empresa, banco);
    if (chaves.isEmpty()) {
        dialogs().mensagemTitulada(
            QStringLiteral("Não existe uma conta com esse número, por favor, verifique!"), erro,
            QStringLiteral("Atenção"));
        throw Abort();
    }
    if (chaves.size() > 1) {
        dialogs().mensagemTitulada(
            QStringLiteral("Existe mais de uma conta com esse número, por favor, use a pesquisa."), alerta,
            QStringLiteral("Atenção"));
        throw Abort();
    }
    return double(chaves.first());
}

// An empty number or "0" is ignored. limpar empties the row's number, the box and the account
// name.
void TF_ArquivoRetornoDetalheJanela::DBEContaCorrenteExit() {
    const QString numero = reg().texto("NUMERO_CONTA").trimmed();
    if (numero.isEmpty() || numero == u"0") return;
    const int empresa = F_ArquivoRetorno.empresaSelecionada();
    const int banco = int(reg().inteiro("CODIGO_BANCO"));
    auto limpar = [&] {
        reg().edit();
        reg().setCampo("NUMERO_CONTA", QString());
        DBEContaCorrente->clear();
        lblNomeConta->clear();
    };
    double chave = 0;
    // A failed lookup clears the entry before the Abort continues to the caller.
    try {
        chave = BuscaContaPorNumero(empresa, banco, numero);
    } catch (const Abort&) {
        limpar();
        throw;
    }
    if (const auto conta =
            retorno::qryContaCorrente(frame.conexao(), banco, empresa, numero, qint64(chave))) {
        SetSequencialContaCorrente(double(conta->SEQUENCIAL_CONTA_CORRENTE));
        lblNomeConta->setText(conta->NOME);
        // QTDE above 1 clears the entry and sends the person to the search button.
        // FSequencialContaCorrente was already set above.
        if (conta->QTDE > 1) {
            limpar();
            DBEContaCorrente->setFocus();
            dialogs().mensagem(
                QStringLiteral("Existem várias contas correntes com o número informado.\r"
                               "Informe a conta corrente desejada clicando no botão de Pesquisa!"),
                alerta);
            paineis->setCurrentWidget(pnlTitulos);
            throw Abort();
        }
        definirLayout(conta->LAYOUT_RETORNO.value_or(-1));
        rgLayout->setEnabled(false);
        // Only a stored value of exactly 1 turns cobrebemx on.
        utiliza_cobrebemx = conta->UTILIZA_COBREBEMX == 1 ? 1 : 0;
        // A nonzero key is written into the row and saved at once through gravarRegistro.
        if (FSequencialContaCorrente != 0) {
            reg().edit();
            reg().setCampo("SEQUENCIAL_CONTA_CORRENTE", qlonglong(FSequencialContaCorrente));
            gravarRegistro();
        }
    } else {
        dialogs().mensagem(QStringLiteral("Conta Corrente não encontrada! "), erro);
        paineis->setCurrentWidget(pnlTitulos);
        limpar();
        reg().setCampo("SEQUENCIAL_CONTA_CORRENTE", QVariant());
        utiliza_cobrebemx = 0;
    }
    sincronizarFrame();
    // The panel follows FSequencialContaCorrente only when a number is still in the row after the
    // steps above.
    if (!reg().texto("NUMERO_CONTA").trimmed().isEmpty()) ExibePainelTipoRemessa(FSequencialContaCorrente);
}

// The enabled check also guards calls that do not come from the button. The line gets the fixed
// corrected code and the bank's description for it, and the rules are applied again because the
// line may no longer qualify.
void TF_ArquivoRetornoDetalheJanela::B_CorrigeClick() {
    if (!B_Corrige->isEnabled() || cdsRetorno.linhaAtual() < 0) return;
    const QString descricao =
        retorno::DescricaoOcorrenciaCorrigida(frame.conexao(), int(reg().inteiro("CODIGO_BANCO")));
    cdsRetorno.edit();
    cdsRetorno.setCampo("CODIGO_OCORRENCIA", retorno::kOcorrenciaCorrigida);
    cdsRetorno.setCampo("DESCRICAO_OCORRENCIA", descricao);
    cdsRetorno.post();
    aplicarRegrasAcoes();
}

void TF_ArquivoRetornoDetalheJanela::auditarTrocaDeChave(const QString& chave, qint64 antiga, qint64 nova) {
    if (antiga == nova) return;
    RegistraLogAuditoria(frame.conexao(), kForm, QStringLiteral("update"),
                         "Alterou registro de retorno do arquivo \"" + lblArquivo->text() + "\": Linha(" +
                             QString::number(cdsRetorno.inteiro("LINHA")) + "), chave " + chave + " Antiga(" +
                             QString::number(antiga) + "), chave " + chave + " Nova(" +
                             QString::number(nova) + ")");
}

void TF_ArquivoRetornoDetalheJanela::pesquisarTituloDaLinha() {
    if (retornoProcessado() || retornoExcluido() || cdsRetorno.linhaAtual() < 0) return;
    // Only a line without a title number can have its title chosen by hand.
    if (!cdsRetorno.texto("NUMERO_TITULO").trimmed().isEmpty()) return;
    const QVariant escolha = pesquisarTitulo(retorno::sqlPesquisaTitulos(int(reg().inteiro("CODIGO_BANCO"))));
    if (escolha.isNull()) return;
    const qint64 antiga = cdsRetorno.inteiro("SEQUENCIAL_TITULO_RECEBER");
    const qint64 nova = escolha.toLongLong();
    // Written at once, and the audit row only after the line is stored: a refused write changes nothing
    // and leaves no audit of a change that did not happen.
    cdsRetorno.edit();
    cdsRetorno.setCampo("SEQUENCIAL_TITULO_RECEBER", nova);
    cdsRetorno.post();
    auditarTrocaDeChave(QStringLiteral("Tit."), antiga, nova);
}

// The chosen account's number, digit, agency and agency digit are copied onto the line together
// with its key. The audit row is written after the post.
void TF_ArquivoRetornoDetalheJanela::pesquisarContaDaLinha() {
    if (retornoProcessado() || retornoExcluido() || cdsRetorno.linhaAtual() < 0) return;
    const QVariant escolha = pesquisarConta(retorno::sqlPesquisaContas(int(reg().inteiro("CODIGO_BANCO"))));
    if (escolha.isNull()) return;
    const auto conta = retorno::BuscaContaDaLinha(frame.conexao(), escolha.toLongLong());
    if (!conta) return;
    const qint64 antiga = cdsRetorno.inteiro("SEQUENCIAL_CONTA_CORRENTE");
    const qint64 nova = conta->SEQUENCIAL_CONTA_CORRENTE;
    cdsRetorno.edit();
    cdsRetorno.setCampo("SEQUENCIAL_CONTA_CORRENTE", nova);
    cdsRetorno.setCampo("NUMERO_CONTA_CORRENTE", conta->NUMERO_CONTA);
    cdsRetorno.setCampo("DIGITO_CONTA_CORRENTE", conta->DIGITO);
    cdsRetorno.setCampo("NUMERO_AGENCIA", conta->CODIGO_AGENCIA);
    cdsRetorno.setCampo("DIGITO_AGENCIA", conta->DIGITO_AGENCIA);
    cdsRetorno.post();
    auditarTrocaDeChave(QStringLiteral("CC"), antiga, nova);
}

// An empty or closed dataset shows a message and throws Abort. After confirmation, any pending
// line edit is posted before the loop.
void TF_ArquivoRetornoDetalheJanela::btnExcluirClick() {
    if (!cdsRetorno.ativo() || cdsRetorno.vazio()) {
        dialogs().mensagem(QStringLiteral("Nenhum registro selecionado para ser excluído!"), alerta);
        throw Abort();
    }
    if (dialogs().confirmar(QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                            QStringLiteral(".:: Confirmação de Exclusão ::.")) != BotaoSim)
        return;
    cdsRetorno.post();
    int marcadas = 0;
    // Selected lines are marked EXCLUIDO=1 and unselected in one transaction. Lines that are not
    // selected are left alone.
    emTransacao([&] {
        for (int i = 0; i < cdsRetorno.rowCount(); ++i) {
            cdsRetorno.irPara(i);
            if (cdsRetorno.inteiro("SELECIONA") != 1) continue;
            ++marcadas;
            cdsRetorno.edit();
            cdsRetorno.setCampo("SELECIONA", 0);
            cdsRetorno.setCampo("EXCLUIDO", 1);
            cdsRetorno.post();
        }
    });
    // Runs after the transaction, so no selected line means nothing was written; the person is
    // told and focus returns to the grid.
    if (marcadas == 0) {
        frame.ExibeMensagem(QStringLiteral("Nenhum registro selecionado para ser excluído!"), alerta);
        if (DtvRetorno->isVisible()) DtvRetorno->setFocus();
        throw Abort();
    }
    atualizarAcoes();
    // Import stays enabled only if atualizarAcoes allowed it and the dataset is empty.
    B_ImportarArquivo->setEnabled(B_ImportarArquivo->isEnabled() && cdsRetorno.vazio());
}

// Opens the title sub-window for the current line's title key through executarTitulo.
void TF_ArquivoRetornoDetalheJanela::btnDetalhesClick() {
    if (cdsRetorno.linhaAtual() < 0) return;
    TF_ArquivoRetornoDetalheTitulo titulo(frame.conexao(), this);
    titulo.chave_titulo = cdsRetorno.inteiro("SEQUENCIAL_TITULO_RECEBER");
    titulo.FormShow();
    executarTitulo(titulo);
}

// The snapshot is retaken after the posts so that the close's resolverPendencias finds no change
// and asks nothing.
void TF_ArquivoRetornoDetalheJanela::B_GravaClick() {
    cdsRetorno.post();
    gravarRegistro();
    reg().post();
    instantaneo_ = instantaneoRegistro();
    close();
}

void TF_ArquivoRetornoDetalheJanela::closeEvent(QCloseEvent* e) {
    // A file being read or lines being processed: the window stays until the work ends. What is still in
    // the focused box counts as a change (Ctrl+F4 and the frame press no button).
    if (!ocupado_) confirmarEdicao();
    if (ocupado_ || !resolverPendencias(true)) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TF_ArquivoRetornoDetalheJanela::showEvent(QShowEvent* e) {
    // The register loads the window before it shows it modally: the show does not load it twice.
    if (mostrada_)
        QDialog::showEvent(e);
    else
        TCF_DetailGrid7::showEvent(e);
}

// A failed line post keeps the window open only when podeCancelar is true. An edited date is
// copied into the row first so it takes part in the comparison.
bool TF_ArquivoRetornoDetalheJanela::resolverPendencias(bool podeCancelar) {
    if (!executarAcao([&] { cdsRetorno.post(); }) && podeCancelar) return false;
    ClientDataset& r = reg();
    if (r.ativo() && r.linhaAtual() >= 0 && !edtData->isReadOnly() &&
        edtData->dateTime() != r.campo("DATA").toDateTime()) {
        r.edit();
        r.setCampo("DATA", edtData->dateTime());
    }
    const auto e = r.estado();
    // A new row always triggers the question. An edited row triggers it only when the snapshot
    // differs.
    if (e == ClientDataset::Estado::Insercao ||
        (e == ClientDataset::Estado::Edicao && instantaneoRegistro() != instantaneo_)) {
        const int resposta =
            dialogs().confirmarCancelavel(QStringLiteral("Deseja gravar os dados alterados ?"));
        if (resposta == BotaoCancelar && podeCancelar) return false;
        // Past the close (no way to keep the window), an unanswered question saves: nothing is dropped
        // unless the person said so.
        if (resposta != BotaoNao) {
            // A failed save keeps the window open when that is allowed; otherwise the row's
            // changes are dropped.
            if (!executarAcao([&] { r.post(); })) {
                if (podeCancelar) return false;
                r.cancel();
            }
        } else {
            r.cancel();
        }
    } else if (e == ClientDataset::Estado::Edicao) {
        // Only display values changed (totals, account name): nothing to write.
        r.cancel();
    }
    // The date box shows what the row now holds, so a discarded date is not offered again by the closing
    // steps that follow.
    if (r.ativo() && r.linhaAtual() >= 0 && r.estado() == ClientDataset::Estado::Navegacao)
        edtData->setDateTime(r.campo("DATA").toDateTime());
    return true;
}

// Runs resolverPendencias with no way to cancel. Then, when the lines are open and empty and the
// return has a key above 0, its logs are removed.
void TF_ArquivoRetornoDetalheJanela::concluirFechamento() {
    resolverPendencias(false);
    if (cdsRetorno.ativo() && cdsRetorno.vazio() && frame.registro.SEQUENCIAL_RETORNO > 0)
        executarAcao([&] { ExcluiLogRetorno(frame.conexao(), qint64(frame.registro.SEQUENCIAL_RETORNO)); });
}

// Before processing, bank 341 with occurrence "16" starts red. For a line not excluded, a filled
// write-off date with a situation other than "OK" is red. Otherwise a selected line is white on
// the selection colour. Excluded lines are grey (109,109,109). A selected line without a
// background gets (220,226,240), so a red selected line keeps red text on that colour.
CoresLinha TF_ArquivoRetornoDetalheJanela::corLinha(int linha, bool selecionada) const {
    auto texto = [&](const char* campo) { return modeloRetorno->textoExibido(linha, campo); };
    QColor cor = Qt::black;
    QColor fundo;
    if (!processou && reg().inteiro("CODIGO_BANCO") == 341 && texto("CODIGO_OCORRENCIA") == u"16")
        cor = Qt::red;
    if (texto("EXCLUIDO") != u"1") {
        if (!texto("DATA_BAIXA").trimmed().isEmpty() && texto("DESC_SITUACAO") != u"OK")
            cor = Qt::red;
        else if (selecionada) {
            cor = Qt::white;
            fundo = corSelecao();
        }
    } else {
        cor = QColor(109, 109, 109);
    }
    if (selecionada && !fundo.isValid()) fundo = QColor(220, 226, 240);
    return {cor, fundo};
}

} // namespace cobranca
