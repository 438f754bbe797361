#include "windows/arquivo_retorno.h"
#include "windows/barra_janela.h"

#include "components/exporta_grid.h"
#include "components/num_edit.h"
#include "components/pesquisa_global_nv.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno_atencao.h"
#include "windows/arquivo_retorno_detalhe_janela.h"
#include "windows/consultas_janelas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

namespace {

const QStringList kNaoGravados = {"NOME_BANCO",           "PROCESSADO",      "REGISTROS_IMPORTADOS",
                                  "REGISTROS_REJEITADOS", "TOTAL_REGISTROS", "REGISTROS_EXCLUIDOS",
                                  "NUMERO_CONTA",         "SITUACAO"};

} // namespace

TF_ArquivoRetorno::TF_ArquivoRetorno(Conexao& conexao, QWidget* parent)
    : QDialog(parent), Main_CDS(conexao), c_(conexao) {
    setWindowTitle(QStringLiteral("Arquivo de Retorno"));
    Main_CDS.definirSql(sqlListaRetornos(conexao.dialeto()));
    Main_CDS.definirTabelaAtualizacao("NORVA_FIN.RETORNO", {"SEQUENCIAL_RETORNO"});
    Main_CDS.definirSomenteLeitura(kNaoGravados);
    for (const char* c : {"SEQUENCIAL_RETORNO", "CODIGO_BANCO", "CODIGO_EMPRESA", "SEQUENCIAL_CONTA_CORRENTE",
                          "EXCLUIDO", "PROCESSADO", "REGISTROS_IMPORTADOS", "REGISTROS_REJEITADOS",
                          "REGISTROS_EXCLUIDOS", "TOTAL_REGISTROS"})
        Main_CDS.definirTipo(c, TipoCampo::Inteiro);
    Main_CDS.definirTipo("DATA", TipoCampo::DataHora);
    Main_CDS.definirTipo("NUMERO_CONTA", TipoCampo::Texto);
    Main_CDS.afterPost = [this](ClientDataset&) { AtualizaBotoes(); };
    Main_CDS.afterDelete = [this](ClientDataset&) { AtualizaBotoes(); };
    // A blank file name is stored as "." (the column is never empty in the host).
    Main_CDS.beforePost = [](ClientDataset& d) {
        if (d.texto("NOME_ARQUIVO").trimmed().isEmpty()) d.setCampo("NOME_ARQUIVO", QStringLiteral("."));
    };
    executarDetalhe = [](TF_ArquivoRetornoDetalheJanela& d) { d.exec(); };
    executarAtencao = [](TF_ArquivoRetornoAtencao& a) { a.exec(); };
    pesquisarBanco = [this] {
        TF_PesquisaGlobal_nv p(this);
        p.setConexao(&c_);
        return p.Open("SELECT B.NOME AS \"Nome\", B.CODIGO_BANCO AS \"Código\" FROM NORVA_FIN.BANCO B"
                      " WHERE B.RETORNO_COBRANCA_ELETRONICA IS NOT NULL"
                      " OR B.CODIGO_BANCO IN (SELECT A.CODIGO_BANCO FROM NORVA_FIN.AGENCIA A"
                      " JOIN NORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"
                      " WHERE C.UTILIZA_COBREBEMX = 1)",
                      2, 1, 0, pgWordSearch, -1);
    };
    montar();
}

TF_ArquivoRetorno::~TF_ArquivoRetorno() {
    // The grid's model observes the dataset; it goes first.
    delete DtvRetorno;
    DtvRetorno = nullptr;
    delete modelo;
}

void TF_ArquivoRetorno::montar() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 6);

    auto* barra = barraJanela(this);
    B_Novo = botaoBarra(barra, QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = botaoBarra(barra, QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    btnIgnorado = botaoBarra(barra, QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    B_Exclui = botaoBarra(barra, QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    barra->addSeparator();
    B_Localiza = botaoBarra(barra, QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"));
    B_Print =
        botaoBarra(barra, QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    barra->addSeparator();
    B_Sair = botaoBarra(barra, QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    // The data control's own delete button stays hidden; "&Exclui" on the bar ignores first.
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == B_Exclui) a->setVisible(false);
    raiz->addWidget(barra);

    auto* filtros = new QGridLayout;
    filtros->setContentsMargins(8, 4, 8, 4);
    filtros->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    comboEmpresas = new QComboBox(this);
    comboEmpresas->setMinimumWidth(320);
    filtros->addWidget(comboEmpresas, 0, 1, 1, 4);
    filtros->addWidget(new QLabel(QStringLiteral("Banco"), this), 1, 0);
    nedtCodBanco = new TNumEdit(this);
    nedtCodBanco->setDecimals(0);
    nedtCodBanco->setShowSeparator(false);
    nedtCodBanco->setMaximumWidth(80);
    filtros->addWidget(nedtCodBanco, 1, 1);
    nvPesquisa1 = new QToolButton(this);
    nvPesquisa1->setText(QStringLiteral("..."));
    nvPesquisa1->setToolTip(QStringLiteral("Pesquisar banco (F3)"));
    filtros->addWidget(nvPesquisa1, 1, 2);
    lblBanco = new QLabel(this);
    lblBanco->setMinimumWidth(300);
    filtros->addWidget(lblBanco, 1, 3, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Período"), this), 2, 0);
    cxDataInicial = new QDateEdit(this);
    cxDataFinal = new QDateEdit(this);
    for (QDateEdit* d : {cxDataInicial, cxDataFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    filtros->addWidget(cxDataInicial, 2, 1);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this), 2, 2, Qt::AlignCenter);
    filtros->addWidget(cxDataFinal, 2, 3);
    filtros->setColumnStretch(4, 1);

    grpAtencao = new QGroupBox(QStringLiteral(" Atenção "), this);
    auto* la = new QVBoxLayout(grpAtencao);
    auto* texto =
        new QLabel(QStringLiteral("Exitem arquivos de retornos pendentes de processamento."), grpAtencao);
    texto->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    texto->setWordWrap(true);
    la->addWidget(texto);
    btnVerAtencao = new QPushButton(QStringLiteral("Verificar Casos"), grpAtencao);
    la->addWidget(btnVerAtencao, 0, Qt::AlignLeft);

    auto* cima = new QHBoxLayout;
    cima->addLayout(filtros, 1);
    cima->addWidget(grpAtencao);
    cima->setContentsMargins(0, 0, 8, 0);
    raiz->addLayout(cima);

    modelo =
        new ModeloDataset(Main_CDS,
                          {{"SEQUENCIAL_RETORNO", QStringLiteral("Nº Retorno"), FormatoColuna::Inteiro, 80},
                           {"DATA", QStringLiteral("Data"), FormatoColuna::DataHora, 140},
                           {"NOME_ARQUIVO", QStringLiteral("Nome do Arquivo"), FormatoColuna::Texto, 330},
                           {"SITUACAO", QStringLiteral("Situação"), FormatoColuna::Texto, 90},
                           {"REGISTROS_IMPORTADOS", QStringLiteral("Importados"), FormatoColuna::Inteiro},
                           {"REGISTROS_REJEITADOS", QStringLiteral("Rejeitados"), FormatoColuna::Inteiro},
                           {"REGISTROS_EXCLUIDOS", QStringLiteral("Ignorado"), FormatoColuna::Inteiro},
                           {"TOTAL_REGISTROS", QStringLiteral("Total"), FormatoColuna::Inteiro}},
                          nullptr);
    auto* banda = new QLabel(QStringLiteral("Registros: Importados, Rejeitados, Ignorado e Total"), this);
    banda->setVisible(false);
    DtvRetorno = new QTableView(this);
    prepararGrid(DtvRetorno, modelo);
    DtvRetorno->setItemDelegate(
        new DelegateCores([this](int l, bool s) { return corLinha(l, s); }, DtvRetorno));
    DtvRetorno->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(DtvRetorno, 1);

    auto* baixo = new QHBoxLayout;
    btnExportaExcel = new QPushButton(QStringLiteral("Exportar"), this);
    baixo->addStretch(1);
    baixo->addWidget(btnExportaExcel);
    baixo->setContentsMargins(8, 0, 8, 0);
    raiz->addLayout(baixo);
    resize(900, 560);

    auto acao = [this](auto f) { return [this, f] { executarAcao([&] { (this->*f)(); }); }; };
    connect(B_Novo, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_NovoClick));
    connect(B_Altera, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_AlteraClick));
    connect(btnIgnorado, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::btnIgnoradoClick));
    connect(B_Exclui, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_ExcluiClick));
    connect(B_Localiza, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_LocalizaClick));
    connect(B_Print, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_PrintClick));
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnVerAtencao, &QPushButton::clicked, this, acao(&TF_ArquivoRetorno::btnVerAtencaoClick));
    connect(btnExportaExcel, &QPushButton::clicked, this, acao(&TF_ArquivoRetorno::btnExportaExcelClick));
    connect(DtvRetorno, &QTableView::doubleClicked, this, [this] {
        if (B_Altera->isEnabled()) B_Altera->click();
    });
    connect(DtvRetorno->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid() && Main_CDS.ativo() && i.row() != Main_CDS.linhaAtual() &&
                    Main_CDS.estado() == ClientDataset::Estado::Navegacao)
                    Main_CDS.irPara(i.row());
            });
    connect(nedtCodBanco, &TNumEdit::saiu, this, [this] { executarAcao([&] { nedtCodBancoExit(); }); });
    connect(nvPesquisa1, &QToolButton::clicked, this, [this] {
        executarAcao([&] {
            const QVariant v = pesquisarBanco();
            if (v.isNull()) return;
            nedtCodBanco->setValue(v.toDouble());
            nedtCodBancoExit();
        });
    });
    connect(comboEmpresas, qOverload<int>(&QComboBox::activated), this,
            [this] { executarAcao([&] { ExibeAtencao(VisualizaAtencao()); }); });

    // Pop-up menu and shortcuts of the list.
    auto* menu = new QMenu(this);
    QAction* exclui = menu->addAction(QStringLiteral("&Exclui"));
    exclui->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QAction* localizar = menu->addAction(QStringLiteral("&Localizar"));
    localizar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    for (QAction* a : {exclui, localizar}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(exclui, &QAction::triggered, this, [this] {
        if (btnIgnorado->isEnabled()) btnIgnorado->click();
    });
    connect(localizar, &QAction::triggered, this, [this] {
        B_Localiza->click();
        executarAcao([&] { ExibeAtencao(VisualizaAtencao()); });
    });
    auto* novo = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(novo, &QShortcut::activated, this, [this] {
        if (B_Novo->isEnabled()) B_Novo->click();
    });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), nedtCodBanco, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, nvPesquisa1, &QToolButton::click);
    DtvRetorno->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DtvRetorno, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->exec(DtvRetorno->viewport()->mapToGlobal(p)); });
    AtualizaBotoes();
}

void TF_ArquivoRetorno::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrada_) return;
    executarAcao([&] { FormShow(); });
}

int TF_ArquivoRetorno::empresaSelecionada() const {
    return comboEmpresas->currentIndex() < 0 ? 0 : comboEmpresas->currentData().toInt();
}

void TF_ArquivoRetorno::selecionarEmpresa(int codigo) {
    const int i = comboEmpresas->findData(codigo);
    if (i >= 0) comboEmpresas->setCurrentIndex(i);
}

int TF_ArquivoRetorno::codigoBanco() const {
    return int(nedtCodBanco->Value());
}

QString TF_ArquivoRetorno::nomeBanco() const {
    return lblBanco->text();
}

void TF_ArquivoRetorno::lerDireitos() {
    const Dialeto& d = c_.dialeto();
    Consulta q(c_, "SELECT COALESCE(" + d.rotina("NORVA.PKG_NORVA.GET_NO_INSERT") + "(), 0) AS NO_INSERT," +
                       " COALESCE(" + d.rotina("NORVA.PKG_NORVA.GET_NO_UPDATE") + "(), 0) AS NO_UPDATE," +
                       " COALESCE(" + d.rotina("NORVA.PKG_NORVA.GET_NO_DELETE") + "(), 0) AS NO_DELETE");
    q.exec();
    if (!q.next()) return;
    NO_Insert = q.numero("NO_INSERT") == 1;
    NO_Update = q.numero("NO_UPDATE") == 1;
    NO_Delete = q.numero("NO_DELETE") == 1;
}

void TF_ArquivoRetorno::AtualizaBotoes() {
    B_Novo->setEnabled(!NO_Insert);
    const bool linhas = Main_CDS.ativo() && !Main_CDS.vazio();
    B_Altera->setEnabled(linhas);
    B_Print->setEnabled(linhas);
    B_Exclui->setEnabled(linhas && !NO_Delete);
    btnIgnorado->setEnabled(linhas && !NO_Delete);
}

void TF_ArquivoRetorno::FormShow() {
    // Once per window: showing it again (or after a call by the code that made it) keeps its filters.
    mostrada_ = true;
    lerDireitos();
    comboEmpresas->clear();
    for (const EmpresaLista& e : empresasPermitidas(c_)) comboEmpresas->addItem(e.texto, e.codigo);
    selecionarEmpresa(EmpresaAtual(c_));
    const QDate hoje = DataHoraServidor(c_).date();
    cxDataInicial->setDate(hoje);
    cxDataFinal->setDate(hoje);
    Main_CDS.fechar();
    const int padrao = bancoPadrao(c_, empresaSelecionada());
    if (padrao != 0 && codigoBanco() == 0) {
        nedtCodBanco->setValue(padrao);
        nedtCodBancoExit();
    }
    AtualizaBotoes();
    ExibeAtencao(VisualizaAtencao());
}

void TF_ArquivoRetorno::nedtCodBancoExit() {
    const QVariant nome = BuscaValor(c_, "NORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", codigoBanco());
    lblBanco->setText(nome.isNull()
                          ? QStringLiteral("Banco Não Encontrado ou sem Rotina de Retorno cadastrada")
                          : nome.toString());
}

void TF_ArquivoRetorno::abrirLista() {
    Main_CDS.fechar();
    Main_CDS.definirParametro("EMPRESA", empresaSelecionada());
    Main_CDS.definirParametro("BANCO", codigoBanco());
    Main_CDS.definirParametro("DATA_INICIAL", cxDataInicial->date().toString(Qt::ISODate));
    Main_CDS.definirParametro("DATA_FINAL", cxDataFinal->date().toString(Qt::ISODate));
    Main_CDS.abrir();
    DtvRetorno->resizeColumnToContents(modelo->colunaDe("NOME_ARQUIVO"));
    if (!Main_CDS.vazio()) DtvRetorno->selectRow(Main_CDS.linhaAtual());
    AtualizaBotoes();
}

void TF_ArquivoRetorno::B_LocalizaClick() {
    nedtCodBanco->setFocus();
    if (cxDataFinal->date() < cxDataInicial->date()) {
        dialogs().mensagem(
            QStringLiteral("A Data Inicial não poderá ser maior que a Data Final! Por favor, verifique! "),
            erro);
        throw Abort();
    }
    abrirLista();
    ExibeAtencao(VisualizaAtencao());
}

bool TF_ArquivoRetorno::VisualizaAtencao() {
    return existeRetornoPendente(c_, empresaSelecionada());
}

void TF_ArquivoRetorno::ExibeAtencao(bool visivel) {
    grpAtencao->setVisible(visivel);
    grpAtencao->setEnabled(visivel);
    btnVerAtencao->setVisible(visivel);
    btnVerAtencao->setEnabled(visivel);
}

void TF_ArquivoRetorno::btnVerAtencaoClick() {
    TF_ArquivoRetornoAtencao atencao(*this);
    atencao.FormShow();
    executarAtencao(atencao);
}

void TF_ArquivoRetorno::SetarDiretorioRetorno(const QString& pasta, int empresa) {
    gravarDiretorioRetorno(c_, empresa, pasta);
    DiretorioRetorno = pasta;
}

void TF_ArquivoRetorno::prepararNovaLinha() {
    // Before insert: the bank must exist.
    const QVariant banco = BuscaValor(c_, "NORVA_FIN.BANCO", "CODIGO_BANCO", "CODIGO_BANCO", codigoBanco());
    if (banco.isNull()) {
        dialogs().mensagem(QStringLiteral("O Banco informado (%1) não foi localizado !\r\r"
                                          "Informe um Banco válido para processar um novo retorno.")
                               .arg(codigoBanco()),
                           alerta);
        throw Abort();
    }
    DiretorioRetorno = PegarDiretorioRetorno(c_, empresaSelecionada());
    if (!Main_CDS.ativo()) abrirLista();
    Main_CDS.append();
    Main_CDS.setCampo("SEQUENCIAL_RETORNO", ProximoSequencial(c_, "NORVA_FIN.SQ_RETORNO"));
    Main_CDS.setCampo("CODIGO_EMPRESA", empresaSelecionada());
    Main_CDS.setCampo("CODIGO_BANCO", codigoBanco());
    Main_CDS.setCampo("NOME_BANCO", nomeBanco());
    Main_CDS.setCampo("DATA", DataHoraServidor(c_));
    Main_CDS.setCampo("EXCLUIDO", 0);
    Main_CDS.setCampo("PROCESSADO", 0);
    Main_CDS.setCampo("SITUACAO", QStringLiteral("Pendente"));
}

void TF_ArquivoRetorno::B_NovoClick() {
    prepararNovaLinha();
    CreateFormDetail();
}

void TF_ArquivoRetorno::B_AlteraClick() {
    if (!Main_CDS.ativo() || Main_CDS.linhaAtual() < 0) return;
    CreateFormDetail();
}

void TF_ArquivoRetorno::CreateFormDetail() {
    TF_ArquivoRetornoDetalheJanela detalhe(*this);
    detalhe.FormShow();
    executarDetalhe(detalhe);
    detalhe.concluirFechamento();
    if (Main_CDS.ativo() && Main_CDS.linhaAtual() >= 0) DtvRetorno->selectRow(Main_CDS.linhaAtual());
    AtualizaBotoes();
}

double TF_ArquivoRetorno::contarLinhas(const QString& condicao) const {
    Consulta q(c_, "SELECT COUNT(*) AS QTDE FROM NORVA_FIN.ARQUIVO_RETORNO"
                   " WHERE SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)" +
                       condicao);
    q.bind("RETORNO", Main_CDS.inteiro("SEQUENCIAL_RETORNO")).exec();
    return q.next() ? q.numero("QTDE") : 0;
}

void TF_ArquivoRetorno::btnIgnoradoClick() {
    if (ValidacaoRetornoExcluir()) B_Exclui->click();
}

bool TF_ArquivoRetorno::ValidacaoRetornoExcluir() {
    if (!Main_CDS.ativo() || Main_CDS.linhaAtual() < 0) throw Abort();
    if (Main_CDS.numero("EXCLUIDO") > 0) {
        dialogs().mensagem(QStringLiteral("ATENÇÃO: Esse Retoro já esta Excluído/Ignorado!"), alerta);
        throw Abort();
    }
    if (Main_CDS.numero("PROCESSADO") > 0) {
        dialogs().mensagem(QStringLiteral("ATENÇÃO: Não é possível excluir um retorno já processado!"),
                           alerta);
        throw Abort();
    }
    if (contarLinhas(" AND COALESCE(EXCLUIDO, 0) = 0") > 0) {
        dialogs().mensagem(
            QStringLiteral("ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo "
                           "importado!\rExcluir os itens importados antes de prosseguir com a "
                           "exclusão desta retorno."),
            alerta);
        throw Abort();
    }
    const int excluidas = int(contarLinhas(" AND EXCLUIDO = 1"));
    if (excluidas > 0 &&
        dialogs().mensagem(QStringLiteral("Deseja realmente Ignorar/Excluir esse Retorno?\n\n"
                                          "OBS: ESSE RETORNO SERÁ IGNORADO POR COMPLETO!"),
                           confirmacao) != BotaoSim)
        throw Abort();
    const qint64 retorno = Main_CDS.inteiro("SEQUENCIAL_RETORNO");
    {
        Consulta q(c_, "UPDATE NORVA_FIN.LOG_RETORNO SET EXCLUIDO = :EXCLUIDO"
                       " WHERE SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)");
        q.bind("EXCLUIDO", excluidas).bind("RETORNO", retorno).exec();
    }
    if (contarLinhas(QString()) == 0) return true;
    Main_CDS.edit();
    Main_CDS.setCampo("EXCLUIDO", excluidas > 0 ? 1 : 0);
    Main_CDS.post();
    abrirLista();
    Main_CDS.localizar("SEQUENCIAL_RETORNO", retorno);
    DtvRetorno->selectRow(Main_CDS.linhaAtual());
    return false;
}

void TF_ArquivoRetorno::B_ExcluiClick() {
    if (!Main_CDS.ativo() || Main_CDS.linhaAtual() < 0) return;
    if (dialogs().mensagem(QStringLiteral("Deseja excluir registro?"), confirmacao) != BotaoSim) return;
    // Main_CDSBeforeDelete.
    if (Main_CDS.numero("PROCESSADO") > 0) {
        dialogs().mensagem(
            QStringLiteral("ATENÇÃO: Este retorno já foi processado e não poderá ser excluido!"), alerta);
        throw Abort();
    }
    if (contarLinhas(QString()) > 0) {
        dialogs().mensagem(
            QStringLiteral(
                "ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo importado!"),
            alerta);
        throw Abort();
    }
    const qint64 retorno = Main_CDS.inteiro("SEQUENCIAL_RETORNO");
    c_.iniciarTransacao();
    try {
        Consulta q(c_,
                   "DELETE FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)");
        q.bind("RETORNO", retorno).exec();
        Main_CDS.remove();
        c_.commit();
    } catch (...) {
        c_.rollback();
        abrirLista();
        throw;
    }
}

void TF_ArquivoRetorno::btnExportaExcelClick() {
    if (Main_CDS.ativo() && !Main_CDS.vazio()) ExportaGridExcel(DtvRetorno);
}

void TF_ArquivoRetorno::B_PrintClick() {
    if (!Main_CDS.ativo() || Main_CDS.vazio()) return;
    QString html =
        QStringLiteral("<h3>Arquivo de Retorno</h3><table border=1 cellspacing=0 cellpadding=3><tr>");
    for (const ColunaGrid& c : modelo->colunas()) html += "<th>" + c.titulo.toHtmlEscaped() + "</th>";
    html += "</tr>";
    for (int l = 0; l < modelo->rowCount(); ++l) {
        html += "<tr>";
        for (int c = 0; c < modelo->columnCount(); ++c)
            html += "<td>" + modelo->index(l, c).data().toString().toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    html += "</table>";
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageSize(QPageSize(QPageSize::Letter));
    impressora.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    QPrintPreviewDialog previa(&impressora, this);
    previa.setWindowState(Qt::WindowMaximized);
    connect(&previa, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* p) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(p);
    });
    previa.exec();
}

CoresLinha TF_ArquivoRetorno::corLinha(int linha, bool selecionada) const {
    if (selecionada) return {Qt::white, corSelecao()};
    const QString s = modelo->textoExibido(linha, "SITUACAO").left(3).toUpper();
    if (s == u"EXC") return {QColor(109, 109, 109), {}};
    if (s == u"PEN") return {Qt::red, {}};
    return {Qt::black, {}};
}

} // namespace cobranca
