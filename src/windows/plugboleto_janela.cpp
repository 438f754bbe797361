/*
 * Panel of the return detail window for returns handled by the boleto service. The constructor
 * builds the widgets and the dataset over the return's staged lines, and routes every button but
 * cancel through a guard that refuses while a consult runs or the window is busy. carregar opens
 * the lines and sets the situation label; importar sends a chosen file to the service; the consult
 * fetches answers, with progress and cancel; marks in the first column select lines for deletion.
 * AtualizaBotoesPlugBoleto keeps the panel's and the window's buttons in step with the stored
 * situation and token, which are read from the database each time they are needed.
 */
#include "windows/plugboleto_janela.h"

#include "plugboleto/cliente_plugboleto.h"
#include "plugboleto/retorno_plugboleto.h"
#include "processamento/importacao.h"
#include "processamento/log_retorno.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"
#include "text/dialogs.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_detalhe_janela.h"
#include "windows/modelo_dataset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

namespace {

namespace texto {
// Compared with the situation column read from the database, so the text has to match exactly.
const QString processado = QStringLiteral("Processado");
const QString emProcessamento = QStringLiteral("Em Processamento");
const QString naoImportado = QStringLiteral("Arquivo de Retorno não foi Importado, Verifique!");
const QString iniciado = QStringLiteral("Processo de Consulta de Títulos Iniciado... Aguarde!!");
const QString concluido = QStringLiteral("Processo de Consulta de Títulos Concluido!");
const QString consultaConcluida = QStringLiteral("Processo de Consulta de títulos no Plug Boleto concluído!");
const QString remover = QStringLiteral("Deseja remover o(s) registro(s) selecionado(s) ?");
} // namespace texto

// The delete marks go to the database through this key of NORVA.CLAUSULA_IN.
constexpr int kChaveExclusao = 22;

// Each line starts with SELECIONA_EXCLUI at 0, so marks live only in memory and every reopen
// clears them. The LEFT JOINs keep a line even when its account, title or client is missing.
const QString kSqlRetornoPlugBoleto = QStringLiteral(
    "SELECT AR.*, CC.NOME,"
    " CASE AR.SITUACAO WHEN 'O' THEN 'OK' WHEN 'R' THEN 'REJEITADO' ELSE '' END AS DESC_SITUACAO,"
    " CASE AR.CONCILIADO WHEN 'S' THEN 'Sim' WHEN 'N' THEN 'Não' END AS DESC_CONCILIADO,"
    " CC.LAYOUT_REMESSA, CC.LAYOUT_RETORNO, CL.RAZAO_SOCIAL, CL.CODIGO_CLIENTE, 0 AS SELECIONA_EXCLUI"
    " FROM NORVA_FIN.ARQUIVO_RETORNO AR"
    " LEFT JOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = AR.SEQUENCIAL_CONTA_CORRENTE"
    " LEFT JOIN NORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER"
    " LEFT JOIN NORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
    " WHERE AR.SEQUENCIAL_RETORNO = CAST(:SEQUENCIAL_RETORNO AS BIGINT)"
    " ORDER BY AR.ID_ARQUIVO_RETORNO");

// Holds the window still (no repaint) for the given time, as the concluded label asks.
void esperar(int ms) {
    // Blocks the calling thread for the whole time.
    QThread::msleep(ulong(ms));
}

} // namespace

// The dataset runs on the window's connection, and retorno() reads the window's register row, so
// that row has to be on the return being shown.
PainelRetornoPlugBoleto::PainelRetornoPlugBoleto(TF_ArquivoRetornoDetalheJanela& janela, QWidget* pai)
    : QWidget(pai), CDS_RetornoPlugBoleto(janela.frame.conexao()), j_(janela) {
    setObjectName(QStringLiteral("PNL_RetornoPlugBoleto"));
    InstalaProcessamentoPlugBoleto();
    InstalaImportacaoPlugBoleto();
    CDS_RetornoPlugBoleto.definirSql(kSqlRetornoPlugBoleto);
    // Typed as an integer so the marks compare against 1 the same way in the model and in the
    // loops here.
    CDS_RetornoPlugBoleto.definirTipo("SELECIONA_EXCLUI", TipoCampo::Inteiro);
    // Defaults used outside tests: a client built from the installation's settings and a real
    // pause.
    criarCliente = [] { return plugboleto::CriaClientePlugBoleto(); };
    aguardar = esperar;

    auto* raiz = new QVBoxLayout(this);
    GRB_Titulos = new QGroupBox(QStringLiteral("Títulos"), this);
    auto* lt = new QHBoxLayout(GRB_Titulos);
    B_ConsultaRetornoPlugBoleto = new QPushButton(QStringLiteral("Consultar"), GRB_Titulos);
    LBL_SituacaoPlugBoleto = new QLabel(QStringLiteral("Situação:"), GRB_Titulos);
    LBL_SituacaoPB = new QLabel(GRB_Titulos);
    LBL_SituacaoProcessamento = new QLabel(GRB_Titulos);
    // The processing label and the cancel button stay hidden until a consult starts.
    LBL_SituacaoProcessamento->setVisible(false);
    B_CancelarConsulta = new QPushButton(QStringLiteral("Cancelar"), GRB_Titulos);
    B_CancelarConsulta->setVisible(false);
    lt->addWidget(B_ConsultaRetornoPlugBoleto);
    lt->addWidget(LBL_SituacaoPlugBoleto);
    lt->addWidget(LBL_SituacaoPB);
    lt->addWidget(LBL_SituacaoProcessamento, 1);
    lt->addWidget(B_CancelarConsulta);
    raiz->addWidget(GRB_Titulos);

    auto* meio = new QHBoxLayout;
    CXG_RetornoPlugBoleto = new QTableView(this);
    // The first column is a check-box column, which the model makes clickable only while the
    // return is not processed.
    modelo = new ModeloDataset(
        CDS_RetornoPlugBoleto,
        {{"SELECIONA_EXCLUI", QStringLiteral("Excluir"), FormatoColuna::Marca, 70},
         {"SEQUENCIAL_TITULO_RECEBER", QStringLiteral("Chave Título"), FormatoColuna::Inteiro, 109},
         {"NUMERO_TITULO", QStringLiteral("Número Título"), FormatoColuna::Texto, 156},
         {"DESC_CONCILIADO", QStringLiteral("Conciliado"), FormatoColuna::Texto, 90},
         {"NUMERO_CONTA_CORRENTE", QStringLiteral("Conta"), FormatoColuna::Texto, 74},
         {"NUMERO_AGENCIA", QStringLiteral("Agência"), FormatoColuna::Texto, 68},
         {"NOSSO_NUMERO", QStringLiteral("Nosso Número"), FormatoColuna::Texto, 200},
         {"CODIGO_CLIENTE", QStringLiteral("Cliente"), FormatoColuna::Inteiro, 77},
         {"RAZAO_SOCIAL", QStringLiteral("Razão Social"), FormatoColuna::Texto, 245},
         {"CODIGO_OCORRENCIA", QStringLiteral("Ocorrencia"), FormatoColuna::Texto, 99},
         {"DESCRICAO_OCORRENCIA", QStringLiteral("Descrição"), FormatoColuna::Texto, 172},
         {"CARTEIRA_TITULO", QStringLiteral("Carteira"), FormatoColuna::Texto, 103}},
        this);
    CXG_RetornoPlugBoleto->setModel(modelo);
    // Widths are applied as given, without the title-width floor that prepararGrid uses.
    for (int i = 0; i < modelo->colunas().size(); ++i)
        CXG_RetornoPlugBoleto->setColumnWidth(i, modelo->colunas()[i].largura);
    CXG_RetornoPlugBoleto->verticalHeader()->setVisible(false);
    meio->addWidget(CXG_RetornoPlugBoleto, 1);
    auto* botoes = new QVBoxLayout;
    auto botao = [&](const QString& rotulo, const QString& dica) {
        auto* b = new QPushButton(rotulo, this);
        b->setToolTip(dica);
        botoes->addWidget(b);
        return b;
    };
    B_MarcarTodosPlugBoleto = botao(QStringLiteral("Todos"), QStringLiteral("Selecionar Todos Plug Boleto"));
    B_DesmarcarTodosPlugBoleto = botao(QStringLiteral("Nenhum"), QStringLiteral("Desmarcar Todos Boletos"));
    B_InverterSelecaoPlugBoleto = botao(QStringLiteral("Inverter"), QStringLiteral("Inverter Seleção"));
    B_ExcluiTituloPlugBoleto = botao(QStringLiteral("Excluir"), QStringLiteral("Excluir Registro"));
    botoes->addStretch(1);
    meio->addLayout(botoes);
    raiz->addLayout(meio, 1);
    PGB_RetornoPlugBoleto = new QProgressBar(this);
    PGB_RetornoPlugBoleto->setVisible(false);
    raiz->addWidget(PGB_RetornoPlugBoleto);

    // Each handler runs through executarAcao only when no consult is running and the window is not
    // busy.
    auto ligar = [this](QPushButton* b, auto f) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            if (consultando_ || j_.ocupado()) return;
            executarAcao(f);
        });
    };
    ligar(B_ConsultaRetornoPlugBoleto, [this] { B_ConsultaRetornoPlugBoletoClick(); });
    ligar(B_ExcluiTituloPlugBoleto, [this] { B_ExcluiTituloPlugBoletoClick(); });
    ligar(B_MarcarTodosPlugBoleto, [this] { MarcaTodosPlugBoleto(1); });
    ligar(B_DesmarcarTodosPlugBoleto, [this] { MarcaTodosPlugBoleto(0); });
    ligar(B_InverterSelecaoPlugBoleto, [this] { B_InverterSelecaoPlugBoletoClick(); });
    // Only raises the flag; the running consult reads it through opcoes.cancelado.
    connect(B_CancelarConsulta, &QPushButton::clicked, this, [this] { cancelado_ = true; });
}

// The grid's model watches the dataset, which is gone by the time the widget deletes its children.
PainelRetornoPlugBoleto::~PainelRetornoPlugBoleto() {
    CXG_RetornoPlugBoleto->setModel(nullptr);
    delete modelo;
}

qint64 PainelRetornoPlugBoleto::retorno() const {
    // The key of the return is the SEQUENCIAL_RETORNO of the window's register row.
    return j_.F_ArquivoRetorno.Main_CDS.inteiro("SEQUENCIAL_RETORNO");
}

// The situation and the token are read where the service's answers and processing write them: the
// register row may still hold what it had before this window sent, consulted or processed.
bool PainelRetornoPlugBoleto::processado() const {
    // Each call queries the database, so carregar and AtualizaBotoesPlugBoleto always see the
    // current situation.
    return BuscaValor(j_.frame.conexao(), "NORVA_FIN.RETORNO", "SITUACAO_PLUGBOLETO", "SEQUENCIAL_RETORNO",
                      qlonglong(retorno()))
               .toString() == texto::processado;
}

QString PainelRetornoPlugBoleto::token() const {
    // Also looked up on every call, so a token written by an import or a consult is seen at once.
    return plugboleto::BuscaTokenRetornoPlugBoleto(j_.frame.conexao(), int(retorno()));
}

// Closing before setting the parameter makes each open reload the lines of the current return.
void PainelRetornoPlugBoleto::abrirDataset() {
    CDS_RetornoPlugBoleto.fechar();
    CDS_RetornoPlugBoleto.definirParametro("SEQUENCIAL_RETORNO", qlonglong(retorno()));
    CDS_RetornoPlugBoleto.abrir();
}

void PainelRetornoPlugBoleto::carregar() {
    abrirDataset();
    // Once processed, the lines can no longer be marked for deletion.
    modelo->definirMarcaEditavel(!processado());
    LBL_SituacaoPB->setText(processado() ? texto::processado : texto::emProcessamento);
    LBL_SituacaoProcessamento->setVisible(false);
    // Passing false skips the token check, so this call only turns actions off.
    AtualizaBotoesPlugBoleto(false);
}

void PainelRetornoPlugBoleto::AtualizaBotoesPlugBoleto(bool consulta) {
    // A processed return turns off the panel's consult and delete and the window's process and
    // import buttons, and nothing else is checked.
    if (processado()) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{j_.B_ProcessarRetorno, j_.B_ImportarArquivo,
                                             B_ConsultaRetornoPlugBoleto, B_ExcluiTituloPlugBoleto})
            w->setEnabled(false);
        return;
    }
    // With no lines there is nothing to delete, process or consult.
    if (!CDS_RetornoPlugBoleto.ativo() || CDS_RetornoPlugBoleto.vazio()) {
        B_ExcluiTituloPlugBoleto->setEnabled(false);
        j_.B_ProcessarRetorno->setEnabled(false);
        B_ConsultaRetornoPlugBoleto->setEnabled(false);
    }
    // Only after an import or a consult does the token decide: consult follows its presence, and
    // with a token process and delete are turned on too.
    if (consulta) {
        const bool comToken = !token().isEmpty();
        B_ConsultaRetornoPlugBoleto->setEnabled(comToken);
        if (comToken) {
            j_.B_ProcessarRetorno->setEnabled(true);
            B_ExcluiTituloPlugBoleto->setEnabled(true);
        }
    }
}

void PainelRetornoPlugBoleto::importar() {
    TF_ArquivoRetorno& registro = j_.F_ArquivoRetorno;
    const QString arquivo =
        dialogs().abrirArquivo(QStringLiteral("Arquivo de Retorno"), QString(), registro.DiretorioRetorno);
    // A cancelled file dialog gives an empty path and leaves everything unchanged.
    if (arquivo.isEmpty()) return;
    j_.frame.ArquivoImportado = arquivo;
    // The chosen folder is stored per company, for the next time the dialog opens.
    registro.SetarDiretorioRetorno(QFileInfo(arquivo).absolutePath(),
                                   int(registro.Main_CDS.inteiro("CODIGO_EMPRESA")));
    const QString texto = TextoArquivoPlugBoleto(arquivo);
    const ClientDataset& r = registro.Main_CDS;
    plugboleto::RetornoPlugBoleto ret{int(retorno()), int(r.inteiro("CODIGO_EMPRESA")),
                                      int(r.inteiro("CODIGO_BANCO")),
                                      int(r.inteiro("SEQUENCIAL_CONTA_CORRENTE"))};
    const auto cliente = criarCliente();
    // The rows are gone once the send starts, whatever the service answers: the grid shows it.
    try {
        ImportaArquivoPlugBoleto(j_.frame.conexao(), *cliente, ret, texto);
    } catch (...) {
        // Reopens so the grid shows the state the failed send left, then passes the error on.
        abrirDataset();
        throw;
    }
    abrirDataset();
    // The import may have stored a token, so the buttons are set with the token check.
    AtualizaBotoesPlugBoleto(true);
}

void PainelRetornoPlugBoleto::B_ConsultaRetornoPlugBoletoClick() {
    // Existing lines are about to be overwritten, so the user has to confirm; a refusal aborts the
    // action.
    if (CDS_RetornoPlugBoleto.ativo() && !CDS_RetornoPlugBoleto.vazio() &&
        !retorno::ConfirmaSobreposicao(j_.frame.conexao(), double(retorno()), false))
        throw Abort();
    // A consult needs the token that an import stores.
    if (token().isEmpty()) {
        dialogs().mensagem(texto::naoImportado, alerta);
        throw Abort();
    }
    LBL_SituacaoProcessamento->setText(texto::iniciado);
    LBL_SituacaoProcessamento->setVisible(true);
    B_ConsultaRetornoPlugBoleto->setEnabled(false);

    // The window's actions stay off while the requests run; only the cancel button answers.
    consultando_ = true;
    cancelado_ = false;
    B_CancelarConsulta->setVisible(true);
    // Clears the consult flag and hides cancel when the block ends, whether it ends normally or by
    // an exception.
    struct Fim {
        PainelRetornoPlugBoleto& p;
        ~Fim() {
            p.consultando_ = false;
            p.B_CancelarConsulta->setVisible(false);
        }
    };
    const ClientDataset& r = j_.F_ArquivoRetorno.Main_CDS;
    {
        Fim fim{*this};
        plugboleto::RetornoPlugBoleto ret{int(retorno()), int(r.inteiro("CODIGO_EMPRESA")),
                                          int(r.inteiro("CODIGO_BANCO")),
                                          int(r.inteiro("SEQUENCIAL_CONTA_CORRENTE"))};
        plugboleto::OpcoesConsultaPlugBoleto opcoes;
        opcoes.cancelado = [this] { return cancelado_; };
        // Shows the count of requests done, e.g. "(3/10)" after three of ten.
        opcoes.progresso = [this](int feitos, int total) {
            LBL_SituacaoProcessamento->setText(texto::iniciado +
                                               QStringLiteral(" (%1/%2)").arg(feitos).arg(total));
        };
        const auto cliente = criarCliente();
        try {
            // Sends the path stored by importar in this window's frame.
            ConsultaLinhasPlugBoleto(j_.frame.conexao(), *cliente, ret, j_.frame.ArquivoImportado, opcoes);
        } catch (const Abort&) {
            // A cancelled consult shows what it wrote so far; the label and "Consultar" stay as a failure
            // leaves them.
            abrirDataset();
            throw;
        }
        // Only Abort is caught above; any other exception leaves the block without reopening the
        // lines.
        abrirDataset();
    }
    LBL_SituacaoProcessamento->setText(texto::concluido);
    // Draws the label now, since the pause that follows blocks the thread.
    LBL_SituacaoProcessamento->repaint();
    aguardar(4000);
    LBL_SituacaoProcessamento->setVisible(false);
    dialogs().mensagem(texto::consultaConcluida, informacao);
    AtualizaBotoesPlugBoleto(true);
    if (!j_.B_ProcessarRetorno->isEnabled()) j_.B_ProcessarRetorno->setEnabled(true);
}

void PainelRetornoPlugBoleto::B_ExcluiTituloPlugBoletoClick() {
    // Any answer but yes leaves the lines as they are.
    if (dialogs().mensagem(texto::remover, confirmacao) != BotaoSim) return;
    Conexao& c = j_.frame.conexao();
    // Cleared first so numbers left from an earlier run that failed cannot join this delete.
    LimpaClausulaIn(c, kChaveExclusao);
    CXG_RetornoPlugBoleto->setUpdatesEnabled(false);
    struct Fim {
        QWidget* w;
        ~Fim() { w->setUpdatesEnabled(true); }
    } fim{CXG_RetornoPlugBoleto};
    // Collects the IDs of lines marked with exactly 1 into the key's rows.
    for (int i = 0; i < CDS_RetornoPlugBoleto.rowCount(); ++i) {
        const int coluna = CDS_RetornoPlugBoleto.indiceCampo("SELECIONA_EXCLUI");
        if (CDS_RetornoPlugBoleto.value(i, coluna).toInt() == 1)
            InsereClausulaIn(c, kChaveExclusao,
                             QVariant(CDS_RetornoPlugBoleto
                                          .value(i, CDS_RetornoPlugBoleto.indiceCampo("ID_ARQUIVO_RETORNO"))
                                          .toDouble()));
    }
    // Limited to the current return, so an ID from another return cannot be deleted; with no marks
    // nothing matches.
    Consulta q(c, "DELETE FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO"
                  " AND ID_ARQUIVO_RETORNO IN (SELECT NUMERO FROM NORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE)");
    q.bind("SEQUENCIAL_RETORNO", qlonglong(retorno())).bind("CHAVE", kChaveExclusao).exec();
    LimpaClausulaIn(c, kChaveExclusao);
    // Reopening reloads the remaining lines, and all marks go back to 0.
    abrirDataset();
}

// Sets each line's mark through edit and post, with repaints held off during the loop, then
// returns the cursor to the first line.
void PainelRetornoPlugBoleto::MarcaTodosPlugBoleto(int valor) {
    if (!CDS_RetornoPlugBoleto.ativo()) return;
    CXG_RetornoPlugBoleto->setUpdatesEnabled(false);
    for (int i = 0; i < CDS_RetornoPlugBoleto.rowCount(); ++i) {
        CDS_RetornoPlugBoleto.irPara(i);
        CDS_RetornoPlugBoleto.edit();
        CDS_RetornoPlugBoleto.setCampo("SELECIONA_EXCLUI", valor);
        CDS_RetornoPlugBoleto.post();
    }
    if (!CDS_RetornoPlugBoleto.vazio()) CDS_RetornoPlugBoleto.first();
    CXG_RetornoPlugBoleto->setUpdatesEnabled(true);
}

// Flips every mark: 1 becomes 0 and any other value becomes 1, then the cursor goes back to the
// line it was on.
void PainelRetornoPlugBoleto::B_InverterSelecaoPlugBoletoClick() {
    if (!CDS_RetornoPlugBoleto.ativo()) return;
    CXG_RetornoPlugBoleto->setUpdatesEnabled(false);
    const int atual = CDS_RetornoPlugBoleto.linhaAtual();
    for (int i = 0; i < CDS_RetornoPlugBoleto.rowCount(); ++i) {
        CDS_RetornoPlugBoleto.irPara(i);
        CDS_RetornoPlugBoleto.edit();
        CDS_RetornoPlugBoleto.setCampo("SELECIONA_EXCLUI",
                                       CDS_RetornoPlugBoleto.numero("SELECIONA_EXCLUI") == 1 ? 0 : 1);
        CDS_RetornoPlugBoleto.post();
    }
    if (atual >= 0) CDS_RetornoPlugBoleto.irPara(atual);
    CXG_RetornoPlugBoleto->setUpdatesEnabled(true);
}

// Hides the progress bar and reloads the lines; the label changes only on success, and the buttons
// follow the stored situation.
void PainelRetornoPlugBoleto::aposProcessar(bool ok) {
    PGB_RetornoPlugBoleto->setVisible(false);
    abrirDataset();
    if (ok) LBL_SituacaoPB->setText(texto::processado);
    AtualizaBotoesPlugBoleto(false);
}

} // namespace cobranca
