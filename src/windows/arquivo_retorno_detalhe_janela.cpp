#include "windows/arquivo_retorno_detalhe_janela.h"

#include "windows/plugboleto_janela.h"

#include "components/data_edit.h"
#include "components/exporta_grid.h"
#include "components/habilita_controles.h"
#include "components/pesquisa_global7.h"
#include "processamento/importa_componente.h"
#include "processamento/importacao.h"
#include "processamento/log_retorno.h"
#include "processamento/processamento.h"
#include "retorno/conversoes.h"
#include "retorno/despacho.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_titulo.h"
#include "windows/consultas_janelas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFileInfo>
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
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

using retorno::sqlNumero;

namespace {

const QString kForm = QStringLiteral("F_ArquivoRetornoDetalhe");

// Register row columns the window writes (the rest are joined or derived).
const char* const kCamposRegistro[] = {"DATA", "NOME_ARQUIVO", "SEQUENCIAL_CONTA_CORRENTE", "EXCLUIDO",
                                       "SITUACAO_PLUGBOLETO"};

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
    explicit Progresso(QProgressBar* barra) : barra_(barra) { relogio_.start(); }
    void definirMaximo(int m) override {
        ProgressoImportacao::definirMaximo(m);
        barra_->setMaximum(std::max(m, 1));
    }
    void definirPosicao(int p) override {
        ProgressoImportacao::definirPosicao(p);
        barra_->setValue(std::min(p, barra_->maximum()));
        if (relogio_.elapsed() >= 50) {
            relogio_.restart();
            QCoreApplication::processEvents();
        }
    }

private:
    QProgressBar* barra_;
    QElapsedTimer relogio_;
};

// How processing follows and feeds the window.
class TF_ArquivoRetornoDetalheJanela::Acompanhamento : public JanelaProcessamento {
public:
    explicit Acompanhamento(TF_ArquivoRetornoDetalheJanela& j) : j_(j) {}
    void aoIniciar(const RetornoEmProcessamento&) override {
        j_.processou = true;
        j_.DtvRetorno->viewport()->update();
    }
    void gravarPendencias() override { j_.cdsRetorno.post(); }
    void iniciarProgresso(int maximo) override {
        QProgressBar* b = j_.barraProcessamento();
        b->setMaximum(std::max(maximo, 1));
        b->setValue(0);
        b->setVisible(true);
    }
    void avancarProgresso() override {
        QProgressBar* b = j_.barraProcessamento();
        b->setValue(b->value() + 1);
    }
    void antesDasLinhas() override { j_.B_ImportarArquivo->setEnabled(false); }
    void depoisDaLinha(int) override { QCoreApplication::processEvents(); }
    void aoConcluir(const TotaisProcessamento& t) override {
        if (t.desfecho == TotaisProcessamento::Desfecho::Processado) {
            j_.B_ProcessarRetorno->setEnabled(false);
            j_.btnExcluir->setEnabled(false);
        }
    }
    void aoTerminar() override { j_.barraProcessamento()->setVisible(false); }

private:
    TF_ArquivoRetornoDetalheJanela& j_;
};

TF_ArquivoRetornoDetalheJanela::TF_ArquivoRetornoDetalheJanela(TF_ArquivoRetorno& registro)
    : TCF_DetailGrid7(&registro), frame(registro.conexao()), cdsRetorno(frame.cdsRetorno),
      cdsErros(registro.conexao()), F_ArquivoRetorno(registro) {
    setWindowTitle(QStringLiteral("Importação do Arquivo Retorno"));
    cdsErros.definirSql("SELECT E.ID_LOG_RETORNO_ERRO, E.ID_LOG_RETORNO, E.LINHA, E.MENSAGEM"
                        "\nFROM NORVA_FIN.LOG_RETORNO_ERRO E"
                        "\nJOIN NORVA_FIN.LOG_RETORNO L ON L.ID_LOG_RETORNO = E.ID_LOG_RETORNO"
                        "\nWHERE L.SEQUENCIAL_RETORNO = CAST(:SEQUENCIAL_RETORNO AS BIGINT)"
                        "\nORDER BY E.ID_LOG_RETORNO_ERRO");
    cdsErros.definirTipo("LINHA", TipoCampo::Inteiro);

    pesquisarTitulo = [this](const QString& sql) -> QVariant {
        TF_PesquisaGlobal7* p = pesquisaGlobal7();
        if (!p) return {};
        p->setConexao(&frame.conexao());
        return p->Open(sql, 1, 2, 0, pgWordSearch);
    };
    pesquisarConta = [this](const QString& sql) -> QVariant {
        TF_PesquisaGlobal7* p = pesquisaGlobal7();
        if (!p) return {};
        p->setConexao(&frame.conexao());
        return p->Open(sql, 6, 1, 0, pgWordSearch);
    };
    executarTitulo = [](TF_ArquivoRetornoDetalheTitulo& t) { t.exec(); };
    ImportaRetornoComponente = [](TF_ArquivoRetornoDetalheJanela& j) { j.importarPeloComponente(); };
    importarPlugBoleto = [](TF_ArquivoRetornoDetalheJanela& j) { j.painelPlugBoleto->importar(); };

    // Staging dataset events besides the frame's own (after insert, before post).
    cdsRetorno.afterScroll = [this](ClientDataset&) {
        if (B_Corrige) aplicarRegrasAcoes();
    };
    cdsRetorno.afterDelete = [this](ClientDataset& d) {
        if (d.vazio()) {
            ExcluiLogRetorno(frame.conexao(), qint64(frame.registro.SEQUENCIAL_RETORNO));
            abrirErros();
        }
    };
    montar();
    progresso_ = std::make_unique<Progresso>(ProgressaoImportacao);
    frame.ProgressaoImportacao = progresso_.get();
}

TF_ArquivoRetornoDetalheJanela::~TF_ArquivoRetornoDetalheJanela() {
    cdsRetorno.afterScroll = nullptr;
    cdsRetorno.afterDelete = nullptr;
    // The grids and their models observe datasets that are members of this window: they go first.
    delete DtvRetorno;
    delete gridErros;
    delete modeloRetorno;
    delete modeloErros;
    frame.ProgressaoImportacao = nullptr;
}

ClientDataset& TF_ArquivoRetornoDetalheJanela::reg() const {
    return F_ArquivoRetorno.Main_CDS;
}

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
    for (QToolButton* b : {B_ImportarArquivo, B_ProcessarRetorno})
        b->setFixedWidth(std::max(65, b->fontMetrics().horizontalAdvance(b->text().remove(u'&')) + 12));
    B_ProcessarRetorno->setEnabled(false);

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
    for (int i = 0; i < layouts.size(); ++i) {
        auto* r = new QRadioButton(layouts[i], rgLayout);
        rgLayoutBotoes->addButton(r, i);
        lr->addWidget(r);
    }
    rgLayout->setEnabled(false);
    cab->addWidget(rgLayout, 0, 5, 3, 1);
    cab->setColumnStretch(4, 1);
    raiz->addLayout(cab);

    paineis = new QStackedWidget(this);
    pnlTitulos = new QWidget(paineis);
    auto* lt = new QVBoxLayout(pnlTitulos);
    lt->setContentsMargins(8, 0, 8, 0);
    auto* faixa =
        new QLabel(QStringLiteral("Pressione <F3> para pesquisar nas colunas Destacadas"), pnlTitulos);
    faixa->setStyleSheet(QStringLiteral("background: #dde4f0; padding: 2px; font-weight: bold;"));
    lt->addWidget(faixa);
    auto* meio = new QHBoxLayout;
    modeloRetorno = new ModeloDataset(cdsRetorno, colunasRetorno(), nullptr);
    DtvRetorno = new QTableView(pnlTitulos);
    prepararGrid(DtvRetorno, modeloRetorno);
    modeloRetorno->podeMoverCursor = [this] { return !ocupado_; };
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
    for (QPushButton* b : {B_Corrige, btnDetalhes, btnExcluir}) lb->addWidget(b);
    lb->addStretch(1);
    meio->addWidget(colunaBotoes);
    lt->addLayout(meio, 1);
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
    PNL_RetornoPlugBoleto = painelPlugBoleto;
    paineis->addWidget(PNL_RetornoPlugBoleto);

    auto* erros = new QGroupBox(QStringLiteral("Erros do Retorno"), this);
    auto* le = new QVBoxLayout(erros);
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
    divisor->setStretchFactor(0, 4);
    divisor->setStretchFactor(1, 1);
    raiz->addWidget(divisor, 1);
    resize(1100, 650);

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
    connect(btnSelecionarTodos, &QPushButton::clicked, this, [this] {
        if (!ocupado_) executarAcao([&] { MarcaSelecao(1); });
    });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this] {
        if (!ocupado_) executarAcao([&] { MarcaSelecao(0); });
    });
    connect(Sair1, &QAction::triggered, this, &QWidget::close);
    connect(DBEContaCorrente, &QLineEdit::editingFinished, this, [this] {
        if (!DBEContaCorrente->isEnabled() || DBEContaCorrente->isReadOnly() || ocupado_) return;
        if (DBEContaCorrente->text() == reg().texto("NUMERO_CONTA")) return;
        executarAcao([&] {
            reg().edit();
            reg().setCampo("NUMERO_CONTA", DBEContaCorrente->text().trimmed());
            DBEContaCorrenteExit();
        });
    });
    connect(nvPesquisa1, &QToolButton::clicked, this, [this] {
        if (ocupado_) return;
        executarAcao([&] {
            const QVariant v = pesquisarConta(
                "SELECT C.NUMERO_CONTA AS \"Conta\", C.NOME AS \"Nome\", C.SEQUENCIAL_CONTA_CORRENTE AS "
                "\"ID\","
                " C.DIGITO, A.CODIGO_AGENCIA, C.SEQUENCIAL_CONTA_CORRENTE"
                " FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
                "C.SEQUENCIAL_AGENCIA"
                " WHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = " +
                QString::number(reg().inteiro("CODIGO_BANCO")) +
                " AND (C.CODIGO_EMPRESA = " + QString::number(reg().inteiro("CODIGO_EMPRESA")) +
                " OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL F"
                " WHERE F.CODIGO_EMPRESA = " +
                QString::number(reg().inteiro("CODIGO_EMPRESA")) + "))");
            if (v.isNull()) return;
            const QVariant numero = BuscaValor(frame.conexao(), "NORVA_FIN.CONTA_CORRENTE", "NUMERO_CONTA",
                                               "SEQUENCIAL_CONTA_CORRENTE", v.toLongLong());
            reg().edit();
            reg().setCampo("NUMERO_CONTA", numero.toString());
            DBEContaCorrente->setText(numero.toString());
            DBEContaCorrenteExit();
        });
    });
    auto* f3 =
        new QShortcut(QKeySequence(Qt::Key_F3), DBEContaCorrente, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, nvPesquisa1, &QToolButton::click);
    connect(DtvRetorno, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const QString campo = modeloRetorno->colunas()[i.column()].campo;
        if (campo == u"SEQUENCIAL_TITULO_RECEBER")
            acao(&TF_ArquivoRetornoDetalheJanela::pesquisarTituloDaLinha);
        if (campo == u"NUMERO_CONTA_CORRENTE") acao(&TF_ArquivoRetornoDetalheJanela::pesquisarContaDaLinha);
    });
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

void TF_ArquivoRetornoDetalheJanela::acao(void (TF_ArquivoRetornoDetalheJanela::*f)()) {
    if (ocupado_) return;
    executarAcao([&] { (this->*f)(); });
}

bool TF_ArquivoRetornoDetalheJanela::retornoProcessado() const {
    return reg().numero("PROCESSADO") != 0;
}

bool TF_ArquivoRetornoDetalheJanela::retornoExcluido() const {
    return reg().numero("EXCLUIDO") > 0;
}

void TF_ArquivoRetornoDetalheJanela::sincronizarFrame() {
    RegistroRetorno& r = frame.registro;
    r.SEQUENCIAL_RETORNO = reg().numero("SEQUENCIAL_RETORNO");
    r.CODIGO_BANCO = reg().numero("CODIGO_BANCO");
    r.SEQUENCIAL_CONTA_CORRENTE = reg().numero("SEQUENCIAL_CONTA_CORRENTE");
    r.CODIGO_EMPRESA = reg().numero("CODIGO_EMPRESA");
    r.NUMERO_CONTA = reg().texto("NUMERO_CONTA");
    frame.codigo_banco = r.CODIGO_BANCO;
}

QVariantList TF_ArquivoRetornoDetalheJanela::instantaneoRegistro() const {
    QVariantList v;
    for (const char* c : kCamposRegistro) v << reg().campo(c);
    return v;
}

void TF_ArquivoRetornoDetalheJanela::abrirErros() {
    cdsErros.fechar();
    cdsErros.definirParametro("SEQUENCIAL_RETORNO", reg().inteiro("SEQUENCIAL_RETORNO"));
    cdsErros.abrir();
}

void TF_ArquivoRetornoDetalheJanela::mostrarArquivoDoLog() {
    const auto log = LogRetorno(frame.conexao(), reg().inteiro("SEQUENCIAL_RETORNO")).atual();
    lblArquivo->setText(log ? log->ARQUIVO : QString());
}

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

void TF_ArquivoRetornoDetalheJanela::habilitarConta(bool habilitada) {
    DBEContaCorrente->setEnabled(habilitada);
    DBEContaCorrente->setReadOnly(!habilitada);
    nvPesquisa1->setEnabled(habilitada);
    QPalette p = DBEContaCorrente->palette();
    p.setColor(QPalette::Base,
               habilitada ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    DBEContaCorrente->setPalette(p);
}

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
    instantaneo_ = instantaneoRegistro();
    const double contaLembrada = reg().numero("SEQUENCIAL_CONTA_CORRENTE");
    processou = false;
    utiliza_cobrebemx = 0;
    sincronizarFrame();
    lblNomeBanco->setText(reg().texto("NOME_BANCO"));
    edtData->setDateTime(reg().campo("DATA").toDateTime());

    frame.abrirRetorno();
    modeloRetorno->definirMarcaEditavel(!retornoProcessado() && !retornoExcluido());
    // The register row takes the account of the first staged line.
    reg().edit();
    if (!cdsRetorno.vazio()) {
        cdsRetorno.first();
        reg().setCampo("SEQUENCIAL_CONTA_CORRENTE", cdsRetorno.campo("SEQUENCIAL_CONTA_CORRENTE"));
        definirLayout(cdsRetorno.nulo("LAYOUT_RETORNO") ? -1 : int(cdsRetorno.inteiro("LAYOUT_RETORNO")));
        lblNomeConta->setText(cdsRetorno.texto("NOME"));
    } else {
        reg().setCampo("SEQUENCIAL_CONTA_CORRENTE", QVariant());
        lblNomeConta->clear();
    }
    sincronizarFrame();
    mostrarArquivoDoLog();
    abrirErros();
    F_ArquivoRetorno.DiretorioRetorno =
        PegarDiretorioRetorno(frame.conexao(), F_ArquivoRetorno.empresaSelecionada());
    DBEContaCorrente->setText(reg().texto("NUMERO_CONTA"));

    const bool aberto = !retornoExcluido() && !retornoProcessado();
    HabilitaControles(pnlTitulos, true);
    atualizarAcoes();
    if (!aberto && cdsRetorno.vazio())
        dialogs().mensagem(QStringLiteral("Esse Retorno não possui Histórico de Importação de Arquivo! "),
                           informacao);
    if (reg().texto("NUMERO_CONTA").trimmed().isEmpty()) {
        habilitarConta(aberto);
        paineis->setCurrentWidget(pnlTitulos);
    } else {
        executarAcao([&] { DBEContaCorrenteExit(); });
        ExibePainelTipoRemessa(contaLembrada);
        habilitarConta(false);
    }
    if (paineis->currentWidget() == PNL_RetornoPlugBoleto) painelPlugBoleto->carregar();
    DtvRetorno->resizeColumnToContents(modeloRetorno->colunaDe("DESCRICAO_OCORRENCIA"));
}

void TF_ArquivoRetornoDetalheJanela::aplicarRegrasAcoes() {
    const bool linhas = cdsRetorno.ativo() && !cdsRetorno.vazio();
    const bool aberto = !retornoProcessado() && !retornoExcluido();
    if (aberto) habilitarConta(!linhas);
    btnDetalhes->setEnabled(linhas);
    btnExcluir->setEnabled(linhas && aberto);
    bool corrige = false;
    if (linhas && cdsRetorno.linhaAtual() >= 0)
        corrige = cdsRetorno.texto("CODIGO_OCORRENCIA").trimmed() == u"16" &&
                  cdsRetorno.texto("MOTIVO_REJEICAO").left(32) == u"TÍTULO NÃO REGISTRADO NO SISTEMA" &&
                  reg().inteiro("CODIGO_BANCO") == 341 && !retornoProcessado();
    B_Corrige->setEnabled(corrige);
    for (QPushButton* b : {btnSelecionarTodos, btnDesmarcarTodos, b_InverterSelecao}) b->setEnabled(aberto);
}

QProgressBar* TF_ArquivoRetornoDetalheJanela::barraProcessamento() const {
    // The bar of the panel in front: PlugBoleto lines are processed with that panel's own bar.
    return paineis->currentWidget() == PNL_RetornoPlugBoleto ? painelPlugBoleto->PGB_RetornoPlugBoleto
                                                             : ProgressaoImportacao;
}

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

QString TF_ArquivoRetornoDetalheJanela::BuscaTipoRemessaConta() {
    Conexao& c = frame.conexao();
    double conta = reg().numero("SEQUENCIAL_CONTA_CORRENTE");
    if (conta <= 0) {
        const int empresa = F_ArquivoRetorno.empresaSelecionada();
        const int banco = int(reg().inteiro("CODIGO_BANCO"));
        Consulta q(c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM NORVA_FIN.CONTA_CORRENTE C"
                      " JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                      " WHERE C.NUMERO_CONTA = :NUMERO"
                      " AND (CAST(:EMPRESA AS BIGINT) = 0 OR C.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT))"
                      " AND (CAST(:BANCO AS BIGINT) = 0 OR A.CODIGO_BANCO = CAST(:BANCO AS BIGINT))" +
                          c.dialeto().primeiraLinha());
        q.bind("NUMERO", reg().texto("NUMERO_CONTA")).bind("EMPRESA", empresa).bind("BANCO", banco).exec();
        conta = q.next() ? q.numero("SEQUENCIAL_CONTA_CORRENTE") : 0;
    }
    const QVariant tipo = BuscaValor(c, "NORVA_FIN.CONTA_CORRENTE", "TIPO_REMESSA",
                                     "SEQUENCIAL_CONTA_CORRENTE", qlonglong(conta));
    return tipo.toString().trimmed();
}

void TF_ArquivoRetornoDetalheJanela::ExibeBotoesSelecao(bool visivel) {
    botoesSelecao->setVisible(visivel);
    colunaBotoes->setVisible(visivel);
}

QString TF_ArquivoRetornoDetalheJanela::ExibePainelTipoRemessa(double conta) {
    const QString tipo = BuscaValor(frame.conexao(), "NORVA_FIN.CONTA_CORRENTE", "TIPO_REMESSA",
                                    "SEQUENCIAL_CONTA_CORRENTE", qlonglong(conta))
                             .toString()
                             .trimmed();
    const bool plug = tipo == u"PM" || tipo == u"PA";
    paineis->setCurrentWidget(plug ? PNL_RetornoPlugBoleto : pnlTitulos);
    ExibeBotoesSelecao(!plug);
    return tipo;
}

void TF_ArquivoRetornoDetalheJanela::gravarRegistro() {
    const auto e = reg().estado();
    if (e != ClientDataset::Estado::Edicao && e != ClientDataset::Estado::Insercao) return;
    reg().setCampo("DATA", edtData->dateTime());
    reg().post();
    instantaneo_ = instantaneoRegistro();
    reg().edit();
}

void TF_ArquivoRetornoDetalheJanela::B_ImportarArquivoClick() {
    if (reg().texto("NUMERO_CONTA").trimmed().isEmpty()) {
        dialogs().mensagem(QStringLiteral("Cota Corrente não informada! Por favor, verifique! "), erro);
        throw Abort();
    }
    gravarRegistro();
    sincronizarFrame();
    processou = false;
    const QString tipo = BuscaTipoRemessaConta();
    if (tipo == u"PM" || tipo == u"PA") {
        importarPlugBoleto(*this);
        return;
    }
    if (cdsRetorno.ativo() && !cdsRetorno.vazio() &&
        !retorno::ConfirmaSobreposicao(frame.conexao(), reg().numero("SEQUENCIAL_RETORNO"), false))
        throw Abort();

    // Step 10 runs whatever happens: the progress hidden, the actions set again.
    struct Fim {
        TF_ArquivoRetornoDetalheJanela& j;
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
        if (arquivo.isEmpty()) return;
        frame.ArquivoImportado = arquivo;
        F_ArquivoRetorno.SetarDiretorioRetorno(QFileInfo(arquivo).absolutePath(),
                                               int(reg().inteiro("CODIGO_EMPRESA")));
        const QVariant cobreBemX =
            BuscaValor(frame.conexao(), "NORVA_FIN.CONTA_CORRENTE", "UTILIZA_COBREBEMX",
                       "SEQUENCIAL_CONTA_CORRENTE", reg().inteiro("SEQUENCIAL_CONTA_CORRENTE"));
        utiliza_cobrebemx = cobreBemX.toInt() == 1 ? 1 : 0;
        if (utiliza_cobrebemx == 1) {
            ImportaRetornoComponente(*this);
        } else {
            ImportaRetornoRotinaBanco();
        }
        perguntar = true;
    }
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
            ocupado_ = false;
            cdsRetorno.cancel();
            throw;
        }
        ocupado_ = false;
    } catch (const ErroCarregandoDll&) {
        dialogs().mensagem(QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!"), erro);
        return;
    }
    const bool linhas = !cdsRetorno.vazio() && !retornoProcessado();
    B_ProcessarRetorno->setEnabled(linhas);
    btnExcluir->setEnabled(linhas);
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
    AtualizaDataBaixaTitulos();
    dialogs().mensagem(QStringLiteral("Processo de Importação de títulos do Arquivo concluído!"), informacao);
}

void TF_ArquivoRetornoDetalheJanela::importarPeloComponente() {
    Conexao& c = frame.conexao();
    const auto conta = lerContaComponente(c, reg().numero("SEQUENCIAL_CONTA_CORRENTE"));
    if (!conta) throw Erro(QStringLiteral("Conta Corrente não encontrada! "));
    ContextoImportacaoComponente contexto(frame);
    contexto.qryContaCorrente = *conta;
    contexto.DiretorioRetorno = F_ArquivoRetorno.DiretorioRetorno;
    contexto.codigoBanco = F_ArquivoRetorno.codigoBanco();
    contexto.nomeBanco = F_ArquivoRetorno.nomeBanco();
    contexto.PROCESSADO = reg().numero("PROCESSADO");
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
        ocupado_ = false;
        cdsRetorno.cancel();
        throw;
    }
    ocupado_ = false;
}

void TF_ArquivoRetornoDetalheJanela::AtualizaDataBaixaTitulos() {
    cdsRetorno.post();
    Conexao& c = frame.conexao();
    for (int i = 0; i < cdsRetorno.rowCount(); ++i) {
        cdsRetorno.irPara(i);
        if (cdsRetorno.inteiro("EXCLUIDO") != 0 || !cdsRetorno.nulo("DATA_BAIXA")) continue;
        const qint64 titulo = cdsRetorno.inteiro("SEQUENCIAL_TITULO_RECEBER");
        if (titulo <= 0) continue;
        Consulta q(c, "SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER"
                      " WHERE SEQUENCIAL_TITULO_RECEBER = CAST(:TITULO AS BIGINT)");
        q.bind("TITULO", titulo).exec();
        if (!q.next() || q.valor("DATA_BAIXA").isNull()) continue;
        cdsRetorno.edit();
        cdsRetorno.setCampo("DATA_BAIXA", paraData(q.valor("DATA_BAIXA")));
        cdsRetorno.post();
    }
    if (!cdsRetorno.vazio()) cdsRetorno.first();
}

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

double TF_ArquivoRetornoDetalheJanela::BuscaContaPorNumero(int empresa, int banco, const QString& numero) {
    Conexao& c = frame.conexao();
    Consulta q(c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM NORVA_FIN.CONTA_CORRENTE C"
                  " JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                  " WHERE C.NUMERO_CONTA = :NUMERO"
                  " AND (CAST(:EMPRESA AS BIGINT) = 0 OR C.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT))"
                  " AND (CAST(:BANCO AS BIGINT) = 0 OR A.CODIGO_BANCO = CAST(:BANCO AS BIGINT))");
    q.bind("NUMERO", numero).bind("EMPRESA", empresa).bind("BANCO", banco).exec();
    QList<double> chaves;
    while (q.next()) chaves << q.numero("SEQUENCIAL_CONTA_CORRENTE");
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
    return chaves.first();
}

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
    try {
        chave = BuscaContaPorNumero(empresa, banco, numero);
    } catch (const Abort&) {
        limpar();
        throw;
    }
    // qryContaCorrente: active accounts of the bank's agencies of the company or one of its branches.
    Conexao& c = frame.conexao();
    Consulta q(
        c, "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, C.LAYOUT_RETORNO, COALESCE(C.UTILIZA_COBREBEMX, 0)"
           " AS UTILIZA_COBREBEMX, COUNT(*) OVER () AS QTDE"
           " FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
           "C.SEQUENCIAL_AGENCIA"
           " WHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = CAST(:BANCO AS BIGINT)"
           " AND (C.CODIGO_EMPRESA = CAST(:EMPRESA AS BIGINT) OR C.CODIGO_EMPRESA IN"
           " (SELECT F.CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA = CAST(:EMPRESA "
           "AS BIGINT)))"
           " AND C.NUMERO_CONTA = :NUMERO"
           " AND (CAST(:CHAVE AS BIGINT) = 0 OR C.SEQUENCIAL_CONTA_CORRENTE = CAST(:CHAVE AS BIGINT))");
    q.bind("BANCO", banco)
        .bind("EMPRESA", empresa)
        .bind("NUMERO", numero)
        .bind("CHAVE", qlonglong(chave))
        .exec();
    if (q.next()) {
        SetSequencialContaCorrente(q.numero("SEQUENCIAL_CONTA_CORRENTE"));
        lblNomeConta->setText(q.texto("NOME"));
        if (q.numero("QTDE") > 1) {
            limpar();
            DBEContaCorrente->setFocus();
            dialogs().mensagem(
                QStringLiteral("Existem várias contas correntes com o número informado.\r"
                               "Informe a conta corrente desejada clicando no botão de Pesquisa!"),
                alerta);
            paineis->setCurrentWidget(pnlTitulos);
            throw Abort();
        }
        definirLayout(q.valor("LAYOUT_RETORNO").isNull() ? -1 : int(q.numero("LAYOUT_RETORNO")));
        rgLayout->setEnabled(false);
        utiliza_cobrebemx = q.numero("UTILIZA_COBREBEMX") == 1 ? 1 : 0;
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
    if (!reg().texto("NUMERO_CONTA").trimmed().isEmpty()) ExibePainelTipoRemessa(FSequencialContaCorrente);
}

void TF_ArquivoRetornoDetalheJanela::B_CorrigeClick() {
    if (!B_Corrige->isEnabled() || cdsRetorno.linhaAtual() < 0) return;
    const int instrucao = frame.BuscaInstrucaoBanco(12, reg().numero("CODIGO_BANCO"));
    const QVariant descricao = BuscaValor(frame.conexao(), "NORVA_FIN.INSTRUCAO_COBRANCA", "DESCRICAO",
                                          "CODIGO_INSTRUCAO_COBRANCA", instrucao);
    cdsRetorno.edit();
    cdsRetorno.setCampo("CODIGO_OCORRENCIA", 12);
    cdsRetorno.setCampo("DESCRICAO_OCORRENCIA", descricao.isNull() ? QString() : descricao.toString());
    cdsRetorno.post();
    aplicarRegrasAcoes();
}

void TF_ArquivoRetornoDetalheJanela::pesquisarTituloDaLinha() {
    if (retornoProcessado() || retornoExcluido() || cdsRetorno.linhaAtual() < 0) return;
    if (!cdsRetorno.texto("NUMERO_TITULO").trimmed().isEmpty()) return;
    const QString sql =
        "SELECT T.SEQUENCIAL_TITULO_RECEBER AS \"Chave Título\", T.NUMERO_TITULO AS \"N° Titulo\","
        " T.VALOR AS \"Valor\", C.RAZAO_SOCIAL AS \"Razão Social Cliente\", C.RAZAO_SOCIAL AS \"Nome "
        "Fantasia Cliente\""
        " FROM NORVA_FIN.TITULO_RECEBER T JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
        " WHERE T.CODIGO_BANCO = " +
        QString::number(reg().inteiro("CODIGO_BANCO")) + " ORDER BY T.SEQUENCIAL_TITULO_RECEBER";
    const QVariant escolha = pesquisarTitulo(sql);
    if (escolha.isNull()) return;
    const qint64 antiga = cdsRetorno.inteiro("SEQUENCIAL_TITULO_RECEBER");
    const qint64 nova = escolha.toLongLong();
    // Written at once, and the audit row only after the line is stored: a refused write changes nothing
    // and leaves no audit of a change that did not happen.
    cdsRetorno.edit();
    cdsRetorno.setCampo("SEQUENCIAL_TITULO_RECEBER", nova);
    cdsRetorno.post();
    if (antiga != nova)
        RegistraLogAuditoria(frame.conexao(), kForm, QStringLiteral("update"),
                             "Alterou registro de retorno do arquivo \"" + lblArquivo->text() +
                                 "\":" + " Linha(" + QString::number(cdsRetorno.inteiro("LINHA")) + ")," +
                                 " chave Tit. Antiga(" + QString::number(antiga) + ")," +
                                 " chave Tit. Nova(" + QString::number(nova) + ")");
}

void TF_ArquivoRetornoDetalheJanela::pesquisarContaDaLinha() {
    if (retornoProcessado() || retornoExcluido() || cdsRetorno.linhaAtual() < 0) return;
    const QString sql =
        "SELECT C.NUMERO_CONTA AS \"N° Conta\", C.DIGITO AS \"Digito Conta\", C.NOME AS \"Descrição Conta\","
        " A.CODIGO_AGENCIA AS \"N° Agencia\", A.DIGITO AS \"Digito Agência\","
        " C.SEQUENCIAL_CONTA_CORRENTE AS \"Chave Conta Corrente\""
        " FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = "
        "C.SEQUENCIAL_AGENCIA"
        " WHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = " +
        QString::number(reg().inteiro("CODIGO_BANCO")) + " ORDER BY A.CODIGO_AGENCIA, C.NUMERO_CONTA";
    const QVariant escolha = pesquisarConta(sql);
    if (escolha.isNull()) return;
    Consulta q(frame.conexao(),
               "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.DIGITO, A.CODIGO_AGENCIA,"
               " A.DIGITO AS DIGITO_AGENCIA FROM NORVA_FIN.CONTA_CORRENTE C"
               " JOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
               " WHERE C.SEQUENCIAL_CONTA_CORRENTE = CAST(:CHAVE AS BIGINT)");
    q.bind("CHAVE", escolha.toLongLong()).exec();
    if (!q.next()) return;
    const qint64 antiga = cdsRetorno.inteiro("SEQUENCIAL_CONTA_CORRENTE");
    const qint64 nova = qint64(q.numero("SEQUENCIAL_CONTA_CORRENTE"));
    cdsRetorno.edit();
    cdsRetorno.setCampo("SEQUENCIAL_CONTA_CORRENTE", nova);
    cdsRetorno.setCampo("NUMERO_CONTA_CORRENTE", q.texto("NUMERO_CONTA"));
    cdsRetorno.setCampo("DIGITO_CONTA_CORRENTE", q.texto("DIGITO"));
    cdsRetorno.setCampo("NUMERO_AGENCIA", q.texto("CODIGO_AGENCIA"));
    cdsRetorno.setCampo("DIGITO_AGENCIA", q.texto("DIGITO_AGENCIA"));
    cdsRetorno.post();
    if (antiga != nova)
        RegistraLogAuditoria(frame.conexao(), kForm, QStringLiteral("update"),
                             "Alterou registro de retorno do arquivo \"" + lblArquivo->text() +
                                 "\":" + " Linha(" + QString::number(cdsRetorno.inteiro("LINHA")) + ")," +
                                 " chave CC Antiga(" + QString::number(antiga) + ")," + " chave CC Nova(" +
                                 QString::number(nova) + ")");
}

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
    if (marcadas == 0) {
        frame.ExibeMensagem(QStringLiteral("Nenhum registro selecionado para ser excluído!"), alerta);
        if (DtvRetorno->isVisible()) DtvRetorno->setFocus();
        throw Abort();
    }
    atualizarAcoes();
    B_ImportarArquivo->setEnabled(B_ImportarArquivo->isEnabled() && cdsRetorno.vazio());
}

void TF_ArquivoRetornoDetalheJanela::btnDetalhesClick() {
    if (cdsRetorno.linhaAtual() < 0) return;
    TF_ArquivoRetornoDetalheTitulo titulo(frame.conexao(), this);
    titulo.chave_titulo = cdsRetorno.inteiro("SEQUENCIAL_TITULO_RECEBER");
    titulo.FormShow();
    executarTitulo(titulo);
}

void TF_ArquivoRetornoDetalheJanela::B_ProcessarRetornoClick() {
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
        frame.abrirRetorno();
        abrirErros();
        throw;
    }
    frame.abrirRetorno();
    AtualizaDataBaixaTitulos();
    abrirErros();
    if (paineis->currentWidget() == PNL_RetornoPlugBoleto)
        painelPlugBoleto->aposProcessar(t.desfecho == TotaisProcessamento::Desfecho::Processado);
    if (t.desfecho == TotaisProcessamento::Desfecho::NaoProcessado) return;
    // The register row shows the log's totals (display only).
    reg().edit();
    reg().setCampo("PROCESSADO", t.desfecho == TotaisProcessamento::Desfecho::Processado ? 1 : 0);
    reg().setCampo("REGISTROS_IMPORTADOS",
                   t.desfecho == TotaisProcessamento::Desfecho::Processado ? t.processadas : 0);
    reg().setCampo("REGISTROS_REJEITADOS", t.rejeitadas);
    reg().setCampo("TOTAL_REGISTROS", t.linhas);
    if (t.desfecho == TotaisProcessamento::Desfecho::Processado)
        reg().setCampo("SITUACAO", QStringLiteral("Processada"));
    // The actions follow the new state as the run ends (see Fim).
}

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

bool TF_ArquivoRetornoDetalheJanela::resolverPendencias(bool podeCancelar) {
    if (!executarAcao([&] { cdsRetorno.post(); }) && podeCancelar) return false;
    ClientDataset& r = reg();
    if (r.ativo() && r.linhaAtual() >= 0 && !edtData->isReadOnly() &&
        edtData->dateTime() != r.campo("DATA").toDateTime()) {
        r.edit();
        r.setCampo("DATA", edtData->dateTime());
    }
    const auto e = r.estado();
    if (e == ClientDataset::Estado::Insercao ||
        (e == ClientDataset::Estado::Edicao && instantaneoRegistro() != instantaneo_)) {
        const int resposta =
            dialogs().confirmarCancelavel(QStringLiteral("Deseja gravar os dados alterados ?"));
        if (resposta == BotaoCancelar && podeCancelar) return false;
        // Past the close (no way to keep the window), an unanswered question saves: nothing is dropped
        // unless the person said so.
        if (resposta != BotaoNao) {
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

void TF_ArquivoRetornoDetalheJanela::concluirFechamento() {
    resolverPendencias(false);
    if (cdsRetorno.ativo() && cdsRetorno.vazio() && frame.registro.SEQUENCIAL_RETORNO > 0)
        executarAcao([&] { ExcluiLogRetorno(frame.conexao(), qint64(frame.registro.SEQUENCIAL_RETORNO)); });
}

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
