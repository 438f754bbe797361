// Building the return detail window: its widgets, grids, shortcuts and the wiring of its actions.
#include "windows/arquivo_retorno_detalhe_janela.h"

#include "windows/plugboleto_janela.h"

#include "components/data_edit.h"
#include "components/habilita_controles.h"
#include "components/pesquisa_global7.h"
#include "processamento/importa_componente.h"
#include "processamento/processamento.h"
#include "retorno/cadastro_retorno.h"
#include "retorno/conversoes.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_titulo.h"
#include "windows/consultas_janelas.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

namespace {

// Column order here is the grid's column order, and the double-click and F3 handlers in montar()
// find a column's field by its index in this list, so the field names SEQUENCIAL_TITULO_RECEBER
// and NUMERO_CONTA_CORRENTE must stay spelled exactly as those handlers test them.
QList<ColunaGrid> colunasRetorno() {
    using F = FormatoColuna;
    return {
        {"SELECIONA", QStringLiteral("Excluir"), F::Marca, 55},
        {"LINHA", QStringLiteral("Linha"), F::Inteiro, 50},
        {"SEQUENCIAL_TITULO_RECEBER", QStringLiteral("Chave Título"), F::Inteiro, 90},
        {"NUMERO_CONTA_CORRENTE", QStringLiteral("Nº C/C"), F::Texto, 80},
        {"DIGITO_CONTA_CORRENTE", QStringLiteral("Dig. C/C"), F::Texto},
        {"NUMERO_AGENCIA", QStringLiteral("Nº Agência"), F::Texto},
        {"DIGITO_AGENCIA", QStringLiteral("Dig. Agência"), F::Texto},
        {"NUMERO_TITULO", QStringLiteral("Nº Título"), F::Texto, 90},
        {"NOSSO_NUMERO", QStringLiteral("Nosso Nº"), F::Texto, 110},
        {"NOSSO_NUMERO_CORRESPONDENTE", QStringLiteral("Nosso Nº Corresp."), F::Texto},
        {"CODIGO_OCORRENCIA", QStringLiteral("Ocorrência"), F::Inteiro, 0, 2},
        {"DESCRICAO_OCORRENCIA", QStringLiteral("Descrição da Ocorrência"), F::Texto, 220},
        {"CARTEIRA_TITULO", QStringLiteral("Carteira Título"), F::Inteiro},
        {"CARTEIRA_BANCO", QStringLiteral("Carteira Banco"), F::Inteiro},
        {"VALOR_ABERTO", QStringLiteral("Valor Aberto"), F::Dinheiro, 100},
        {"VALOR_PAGO", QStringLiteral("Valor Pago"), F::Dinheiro, 100},
        {"VALOR_DESPESA", QStringLiteral("Valor Despesas"), F::Dinheiro, 100},
        {"VALOR_ACRESCIMO", QStringLiteral("Valor Acréscimo"), F::Dinheiro, 100},
        {"VALOR_DESCONTO", QStringLiteral("Valor Desconto"), F::Dinheiro, 100},
        {"VALOR_BRUTO", QStringLiteral("Valor Bruto"), F::Dinheiro, 100},
        {"MOTIVO_PROTESTO", QStringLiteral("Motivo Protesto"), F::Texto},
        {"VALOR_ENCARGOS", QStringLiteral("Valor Encargos"), F::Dinheiro, 100},
        {"CODIGO_EMPRESA_BANCO", QStringLiteral("Cód. da Empresa no Banco"), F::Inteiro},
        {"IDENTIFICACAO_EMPRESA", QStringLiteral("Id. da Empresa Cobradora"), F::Texto, 150},
        {"DATA_CREDITO", QStringLiteral("Data Crédito"), F::Data, 85},
        {"DATA_MOVIMENTO", QStringLiteral("Data Movimento"), F::Data, 85},
        {"DATA_BAIXA", QStringLiteral("Data Baixa"), F::Data, 85},
        {"SEU_NUMERO", QStringLiteral("Seu Nº"), F::Texto},
        {"OBS_IMPORTACAO", QStringLiteral("Observação da Importação"), F::Texto, 260},
        {"MOTIVO_REJEICAO", QStringLiteral("Motivo Rejeição"), F::Texto, 260},
        {"DESC_SITUACAO", QStringLiteral("Situação"), F::Texto},
        {"IDENTIFICADOR_TITULO_BANCO", QStringLiteral("Identificador Título Factoring"), F::Texto},
    };
}

} // namespace

// The import's progress bar; it lets the window repaint every few lines (see ocupado_).
class TF_ArquivoRetornoDetalheJanela::Progresso : public ProgressoImportacao {
public:
    // The clock starts here, so the first repaint can happen 50 ms after the progress object is
    // made.
    explicit Progresso(QProgressBar* barra) : barra_(barra) { relogio_.start(); }
    // The bar's maximum is at least 1, so a maximum of 0 gives a 0..1 bar and not the busy
    // indicator that QProgressBar shows when minimum and maximum are both 0.
    void definirMaximo(int m) override {
        ProgressoImportacao::definirMaximo(m);
        barra_->setMaximum(std::max(m, 1));
    }
    // The position is clamped to the bar's maximum because QProgressBar ignores values out of its
    // range; with a maximum of 100, a position of 120 leaves the bar full instead of stuck at its
    // last value.
    void definirPosicao(int p) override {
        ProgressoImportacao::definirPosicao(p);
        barra_->setValue(std::min(p, barra_->maximum()));
        // The event loop runs at most once per 50 ms, not once per line. Input delivered during
        // this call reaches the window's handlers mid-import, which is why those handlers return
        // early while ocupado_ is set.
        if (relogio_.elapsed() >= 50) {
            relogio_.restart();
            QCoreApplication::processEvents();
        }
    }

private:
    // The bar belongs to the window's widget tree, not to this object.
    QProgressBar* barra_;
    QElapsedTimer relogio_;
};

TF_ArquivoRetornoDetalheJanela::TF_ArquivoRetornoDetalheJanela(TF_ArquivoRetorno& registro)
    : TCF_DetailGrid7(&registro), frame(registro.conexao()), cdsRetorno(frame.cdsRetorno),
      cdsErros(registro.conexao()), F_ArquivoRetorno(registro) {
    setWindowTitle(QStringLiteral("Importação do Arquivo Retorno"));
    // This query lists the errors of every log row of the return named by :SEQUENCIAL_RETORNO,
    // ordered by error id.
    cdsErros.definirSql("SELECT E.ID_LOG_RETORNO_ERRO, E.ID_LOG_RETORNO, E.LINHA, E.MENSAGEM"
                        "\nFROM NORVA_FIN.LOG_RETORNO_ERRO E"
                        "\nJOIN NORVA_FIN.LOG_RETORNO L ON L.ID_LOG_RETORNO = E.ID_LOG_RETORNO"
                        "\nWHERE L.SEQUENCIAL_RETORNO = CAST(:SEQUENCIAL_RETORNO AS BIGINT)"
                        "\nORDER BY E.ID_LOG_RETORNO_ERRO");
    // LINHA is typed as an integer so the errors grid's Inteiro column gets a number and not text.
    cdsErros.definirTipo("LINHA", TipoCampo::Inteiro);

    // pesquisarTitulo returns an empty QVariant when pesquisaGlobal7() gives no search window;
    // callers read a null result as "nothing chosen".
    pesquisarTitulo = [this](const QString& sql) -> QVariant {
        TF_PesquisaGlobal7* p = pesquisaGlobal7();
        if (!p) return {};
        // The search is pointed at the frame's connection on every call, so it reads the same
        // database as the staged lines.
        p->setConexao(&frame.conexao());
        return p->Open(sql, 1, 2, 0, pgWordSearch);
    };
    pesquisarConta = [this](const QString& sql) -> QVariant {
        TF_PesquisaGlobal7* p = pesquisaGlobal7();
        if (!p) return {};
        p->setConexao(&frame.conexao());
        return p->Open(sql, 6, 1, 0, pgWordSearch);
    };
    // The default actions live in assignable members, and callers go through them; reassigning one
    // after construction changes what the window does.
    executarTitulo = [](TF_ArquivoRetornoDetalheTitulo& t) { t.exec(); };
    ImportaRetornoComponente = [](TF_ArquivoRetornoDetalheJanela& j) { j.importarPeloComponente(); };
    // painelPlugBoleto is dereferenced only when this runs. It is set by montar(), which the
    // constructor calls below.
    importarPlugBoleto = [](TF_ArquivoRetornoDetalheJanela& j) { j.painelPlugBoleto->importar(); };

    // Staging dataset events besides the frame's own (after insert, before post).
    cdsRetorno.afterScroll = [this](ClientDataset&) {
        // The B_Corrige test matters because B_Corrige is only created in montar(); a scroll
        // before that returns without applying the rules.
        if (B_Corrige) aplicarRegrasAcoes();
    };
    // When the last staged line is deleted, the return's log rows are removed and the errors grid
    // is reopened, so it no longer shows errors of lines that are gone.
    cdsRetorno.afterDelete = [this](ClientDataset& d) {
        if (d.vazio()) {
            ExcluiLogRetorno(frame.conexao(), qint64(frame.registro.SEQUENCIAL_RETORNO));
            abrirErros();
        }
    };
    // montar() must come first because it creates the ProgressaoImportacao bar that Progresso
    // needs.
    montar();
    progresso_ = std::make_unique<Progresso>(ProgressaoImportacao);
    // The frame gets only a raw pointer, and ownership stays with progresso_; the destructor
    // clears this pointer.
    frame.ProgressaoImportacao = progresso_.get();
}

// The dataset callbacks capture this, so they are cleared first and no event can reach a window
// that is being torn down.
TF_ArquivoRetornoDetalheJanela::~TF_ArquivoRetornoDetalheJanela() {
    cdsRetorno.afterScroll = nullptr;
    cdsRetorno.afterDelete = nullptr;
    // The grids and their models observe datasets that are members of this window: they go first.
    delete DtvRetorno;
    delete gridErros;
    delete modeloRetorno;
    delete modeloErros;
    // This leaves the frame with no pointer to the progress object once progresso_ is destroyed
    // with the other members.
    frame.ProgressaoImportacao = nullptr;
}

// montar() builds the tool buttons, the header, the stacked panels, the errors grid and the
// splitter, then connects every signal. The widgets must exist before the connections that follow.
void TF_ArquivoRetornoDetalheJanela::montar() {
    QVBoxLayout* raiz = layoutCliente();
    raiz->setContentsMargins(0, 0, 0, 6);
    // The window's own buttons stand between the base's save buttons and exit; their captions are
    // longer than the base's, so the buttons are wider.
    QStyle* st = style();
    B_ImportarArquivo = adicionarBotao("B_ImportarArquivo", QStringLiteral("&Importar Arquivo"),
                                       QStringLiteral("Importar um arquivo de retorno"),
                                       st->standardIcon(QStyle::SP_DialogOpenButton), Template_Separator2);
    B_ProcessarRetorno = adicionarBotao("B_ProcessarRetorno", QStringLiteral("&Processar Retorno"),
                                        QStringLiteral("Processar as linhas do retorno"),
                                        st->standardIcon(QStyle::SP_MediaPlay), Template_Separator2);
    adicionarDivisor("Template_Separator4", B_ImportarArquivo);
    // Each button is at least 65 px wide, or else as wide as its caption without the mnemonic '&'
    // plus 12 px; a caption that measures 110 px gets a 122 px button.
    for (QToolButton* b : {B_ImportarArquivo, B_ProcessarRetorno})
        b->setFixedWidth(std::max(65, b->fontMetrics().horizontalAdvance(b->text().remove(u'&')) + 12));
    B_ProcessarRetorno->setEnabled(false);

    // In the header grid, row 0 holds the date and bank, row 1 the file and row 2 the account.
    // Column 5 holds the layout group across all three rows, and column 4 takes the spare width.
    auto* cab = new QGridLayout;
    cab->setContentsMargins(8, 4, 8, 4);
    cab->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    edtData = new TDataHoraEdit(this);
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    cab->addWidget(edtData, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Banco"), this), 0, 2);
    lblNomeBanco = new QLabel(this);
    lblNomeBanco->setMinimumWidth(220);
    cab->addWidget(lblNomeBanco, 0, 3, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Arquivo"), this), 1, 0);
    lblArquivo = new QLabel(this);
    // The file name can be selected with the mouse, so it can be copied.
    lblArquivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cab->addWidget(lblArquivo, 1, 1, 1, 4);
    cab->addWidget(new QLabel(QStringLiteral("Conta Corrente"), this), 2, 0);
    auto* conta = new QHBoxLayout;
    DBEContaCorrente = new QLineEdit(this);
    DBEContaCorrente->setMaximumWidth(120);
    nvPesquisa1 = new QToolButton(this);
    nvPesquisa1->setText(QStringLiteral("..."));
    nvPesquisa1->setToolTip(QStringLiteral("Pesquisar conta corrente (F3)"));
    lblNomeConta = new QLabel(this);
    lblNomeConta->setMinimumWidth(220);
    conta->addWidget(DBEContaCorrente);
    conta->addWidget(nvPesquisa1);
    conta->addWidget(lblNomeConta, 1);
    cab->addLayout(conta, 2, 1, 1, 4);
    rgLayout = new QGroupBox(QStringLiteral("Layout do Arquivo"), this);
    auto* lr = new QHBoxLayout(rgLayout);
    rgLayoutBotoes = new QButtonGroup(this);
    const QStringList layouts = {QStringLiteral("CNAB240 Febraban"), QStringLiteral("CNAB 400"),
                                 QStringLiteral("CNAB 444"), QStringLiteral("CNAB240 Autbank")};
    // Each radio button's id in rgLayoutBotoes is its index in layouts, 0 to 3, so reordering the
    // list changes which id means which layout.
    for (int i = 0; i < layouts.size(); ++i) {
        auto* r = new QRadioButton(layouts[i], rgLayout);
        rgLayoutBotoes->addButton(r, i);
        lr->addWidget(r);
    }
    // The layout choice is shown but cannot be changed by the user.
    rgLayout->setEnabled(false);
    cab->addWidget(rgLayout, 0, 5, 3, 1);
    cab->setColumnStretch(4, 1);
    raiz->addLayout(cab);

    // The stacked widget gets the titles panel at index 0 and the PlugBoleto panel at index 1, in
    // the order of the addWidget calls below.
    paineis = new QStackedWidget(this);
    pnlTitulos = new QWidget(paineis);
    auto* lt = new QVBoxLayout(pnlTitulos);
    lt->setContentsMargins(8, 0, 8, 0);
    auto* faixa =
        new QLabel(QStringLiteral("Pressione <F3> para pesquisar nas colunas Destacadas"), pnlTitulos);
    faixa->setStyleSheet(QStringLiteral("background: #dde4f0; padding: 2px; font-weight: bold;"));
    lt->addWidget(faixa);
    auto* meio = new QHBoxLayout;
    // The model is created without a parent, which is why the destructor deletes it after its
    // grid.
    modeloRetorno = new ModeloDataset(cdsRetorno, colunasRetorno(), nullptr);
    DtvRetorno = new QTableView(pnlTitulos);
    prepararGrid(DtvRetorno, modeloRetorno);
    // While ocupado_ is set, the grid may not move the dataset's current row, for example on a
    // click delivered through Progresso's processEvents during an import.
    modeloRetorno->podeMoverCursor = [this] { return !ocupado_; };
    // Each row is coloured by corLinha(row, selected); the legend built further down explains the
    // red and gray colours.
    DtvRetorno->setItemDelegate(
        new DelegateCores([this](int l, bool s) { return corLinha(l, s); }, DtvRetorno));
    // The two key columns are highlighted: their values come from the searches (F3).
    meio->addWidget(DtvRetorno, 1);
    colunaBotoes = new QWidget(pnlTitulos);
    auto* lb = new QVBoxLayout(colunaBotoes);
    lb->setContentsMargins(0, 0, 0, 0);
    B_Corrige = new QPushButton(QStringLiteral("&Corrige"), colunaBotoes);
    btnDetalhes = new QPushButton(QStringLiteral("&Detalhes"), colunaBotoes);
    btnExcluir = new QPushButton(QStringLiteral("&Excluir"), colunaBotoes);
    // The action buttons are stacked at the top of their column, and the stretch below keeps them
    // from spreading out.
    for (QPushButton* b : {B_Corrige, btnDetalhes, btnExcluir}) lb->addWidget(b);
    lb->addStretch(1);
    meio->addWidget(colunaBotoes);
    lt->addLayout(meio, 1);
    // The progress bar starts hidden and is driven through Progresso.
    ProgressaoImportacao = new QProgressBar(pnlTitulos);
    ProgressaoImportacao->setVisible(false);
    lt->addWidget(ProgressaoImportacao);
    botoesSelecao = new QWidget(pnlTitulos);
    auto* ls = new QHBoxLayout(botoesSelecao);
    ls->setContentsMargins(0, 0, 0, 0);
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), botoesSelecao);
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), botoesSelecao);
    b_InverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), botoesSelecao);
    btnExportaExcel = new QPushButton(QStringLiteral("Exportar"), botoesSelecao);
    for (QPushButton* b : {btnSelecionarTodos, btnDesmarcarTodos, b_InverterSelecao}) ls->addWidget(b);
    ls->addSpacing(16);
    // legenda adds a 12×12 bordered swatch filled with the colour's name, followed by its text
    // label.
    auto legenda = [&](const QColor& cor, const QString& texto) {
        auto* q = new QLabel(botoesSelecao);
        q->setFixedSize(12, 12);
        q->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black;").arg(cor.name()));
        ls->addWidget(q);
        ls->addWidget(new QLabel(texto, botoesSelecao));
    };
    legenda(Qt::red, QStringLiteral("Título já liquidado"));
    legenda(QColor(109, 109, 109), QStringLiteral("Linha excluída"));
    ls->addStretch(1);
    ls->addWidget(btnExportaExcel);
    lt->addWidget(botoesSelecao);
    paineis->addWidget(pnlTitulos);
    // The PlugBoleto returns have their own panel here.
    painelPlugBoleto = new PainelRetornoPlugBoleto(*this, paineis);
    // PNL_RetornoPlugBoleto and painelPlugBoleto point to the same panel.
    PNL_RetornoPlugBoleto = painelPlugBoleto;
    paineis->addWidget(PNL_RetornoPlugBoleto);

    auto* erros = new QGroupBox(QStringLiteral("Erros do Retorno"), this);
    auto* le = new QVBoxLayout(erros);
    // The errors model shows only the line and the message, and the message column stretches to
    // the grid's right edge.
    modeloErros =
        new ModeloDataset(cdsErros,
                          {{"LINHA", QStringLiteral("Linha"), FormatoColuna::Inteiro, 60},
                           {"MENSAGEM", QStringLiteral("Mensagem de Erro"), FormatoColuna::Texto, 600}},
                          nullptr);
    gridErros = new QTableView(erros);
    prepararGrid(gridErros, modeloErros);
    gridErros->horizontalHeader()->setStretchLastSection(true);
    le->addWidget(gridErros);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(paineis);
    divisor->addWidget(erros);
    // The panels get four parts of the height and the errors get one.
    divisor->setStretchFactor(0, 4);
    divisor->setStretchFactor(1, 1);
    raiz->addWidget(divisor, 1);
    resize(1100, 650);

    // ligar connects the clicked signal of a QToolButton or QPushButton, deduced from the
    // pointer's type, so that the handler runs through acao with the member pointer instead of
    // being connected directly.
    auto ligar = [this](auto* b, void (TF_ArquivoRetornoDetalheJanela::*f)()) {
        connect(b, &std::remove_pointer_t<decltype(b)>::clicked, this, [this, f] { acao(f); });
    };
    ligar(B_ImportarArquivo, &TF_ArquivoRetornoDetalheJanela::B_ImportarArquivoClick);
    ligar(B_ProcessarRetorno, &TF_ArquivoRetornoDetalheJanela::B_ProcessarRetornoClick);
    ligar(B_Grava, &TF_ArquivoRetornoDetalheJanela::B_GravaClick);
    // The base's "&Novo" runs the show handler again; here it runs as every other action does.
    disconnect(B_Novo, &QToolButton::clicked, this, nullptr);
    ligar(B_Novo, &TCF_DetailGrid7::B_NovoClick);
    ligar(B_Corrige, &TF_ArquivoRetornoDetalheJanela::B_CorrigeClick);
    ligar(btnDetalhes, &TF_ArquivoRetornoDetalheJanela::btnDetalhesClick);
    ligar(btnExcluir, &TF_ArquivoRetornoDetalheJanela::btnExcluirClick);
    ligar(b_InverterSelecao, &TF_ArquivoRetornoDetalheJanela::b_InverterSelecaoClick);
    ligar(btnExportaExcel, &TF_ArquivoRetornoDetalheJanela::btnExportaExcelClick);
    // Select all and unselect all run MarcaSelecao with 1 or 0 through executarAcao, and they do
    // nothing while the window is busy.
    connect(btnSelecionarTodos, &QPushButton::clicked, this, [this] {
        if (!ocupado_) executarAcao([&] { MarcaSelecao(1); });
    });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this] {
        if (!ocupado_) executarAcao([&] { MarcaSelecao(0); });
    });
    connect(Sair1, &QAction::triggered, this, &QWidget::close);
    // editingFinished also fires when focus is lost. The handler does nothing when the field is
    // disabled, read-only or busy, or when its text still equals NUMERO_CONTA, so leaving the
    // field unchanged does not edit the record.
    connect(DBEContaCorrente, &QLineEdit::editingFinished, this, [this] {
        if (!DBEContaCorrente->isEnabled() || DBEContaCorrente->isReadOnly() || ocupado_) return;
        if (DBEContaCorrente->text() == reg().texto("NUMERO_CONTA")) return;
        executarAcao([&] {
            reg().edit();
            // The trimmed text is stored, and then DBEContaCorrenteExit runs on the new value.
            reg().setCampo("NUMERO_CONTA", DBEContaCorrente->text().trimmed());
            DBEContaCorrenteExit();
        });
    });
    connect(nvPesquisa1, &QToolButton::clicked, this, [this] {
        if (ocupado_) return;
        executarAcao([&] {
            // The search offers the accounts of the record's bank and company. A null result means
            // the search was cancelled, and nothing changes.
            const QVariant v = pesquisarConta(retorno::sqlPesquisaContasDaEmpresa(
                int(reg().inteiro("CODIGO_BANCO")), int(reg().inteiro("CODIGO_EMPRESA"))));
            if (v.isNull()) return;
            const auto conta = retorno::BuscaContaDaLinha(frame.conexao(), v.toLongLong());
            // If no account is found for the chosen key, an empty account number is stored.
            const QString numero = conta ? conta->NUMERO_CONTA : QString();
            reg().edit();
            reg().setCampo("NUMERO_CONTA", numero);
            // setText does not emit editingFinished, so the typing handler above does not run a
            // second time; DBEContaCorrenteExit is called explicitly instead.
            DBEContaCorrente->setText(numero);
            DBEContaCorrenteExit();
        });
    });
    // A widget-scoped shortcut means F3 works only while the account field has focus, and it
    // clicks the search button.
    auto* f3 =
        new QShortcut(QKeySequence(Qt::Key_F3), DBEContaCorrente, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, nvPesquisa1, &QToolButton::click);
    // A double-click on the title key column opens the title search, and one on the account column
    // opens the account search; other columns do nothing.
    connect(DtvRetorno, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const QString campo = modeloRetorno->colunas()[i.column()].campo;
        if (campo == u"SEQUENCIAL_TITULO_RECEBER")
            acao(&TF_ArquivoRetornoDetalheJanela::pesquisarTituloDaLinha);
        if (campo == u"NUMERO_CONTA_CORRENTE") acao(&TF_ArquivoRetornoDetalheJanela::pesquisarContaDaLinha);
    });
    // F3 on the grid opens the account search on the account column, and the title search on any
    // other column or when no cell is current.
    auto* f3Grid = new QShortcut(QKeySequence(Qt::Key_F3), DtvRetorno, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3Grid, &QShortcut::activated, this, [this] {
        const QModelIndex i = DtvRetorno->currentIndex();
        const QString campo = i.isValid() ? modeloRetorno->colunas()[i.column()].campo : QString();
        if (campo == u"NUMERO_CONTA_CORRENTE")
            acao(&TF_ArquivoRetornoDetalheJanela::pesquisarContaDaLinha);
        else
            acao(&TF_ArquivoRetornoDetalheJanela::pesquisarTituloDaLinha);
    });
}

} // namespace cobranca
