/*
 * The return-file window lists return headers from NORVA_FIN.RETORNO, filtered by company, bank
 * and date range. Its buttons create a return, open one in the detail window, ignore or delete
 * one, export the grid and review pending returns. The constructor sets the query, the field types
 * and three replaceable hooks (detail, attention and bank search), and montar builds the filters,
 * grid, menu and signal wiring. FormShow fills the filters once and closes the list; abrirLista
 * reloads it for Localiza, for a new return when the list is closed, after an ignore and after a
 * failed delete. The button handlers run inside executarAcao, so an Abort ends them quietly and
 * any other error goes to the error box.
 */
#include "windows/arquivo_retorno.h"

#include "components/data_edit.h"
#include "components/exporta_grid.h"
#include "components/impressao_grid.h"
#include "components/num_edit.h"
#include "components/pesquisa_global_nv.h"
#include "retorno/cadastro_retorno.h"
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
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

namespace {

// This text serves both as the bank label and as the warning when a typed bank code is not found.
const QString kBancoNaoEncontrado =
    QStringLiteral("Banco Não Encontrado ou sem Rotina de Retorno cadastrada");

// Main_CDSAfterOpen flags these columns so they are not written back. NOME_BANCO and SITUACAO are
// still set on a new row so that the grid can show them.
const QStringList kNaoGravados = {"NOME_BANCO",           "PROCESSADO",      "REGISTROS_IMPORTADOS",
                                  "REGISTROS_REJEITADOS", "TOTAL_REGISTROS", "REGISTROS_EXCLUIDOS",
                                  "NUMERO_CONTA",         "SITUACAO"};

} // namespace

TF_ArquivoRetorno::TF_ArquivoRetorno(Conexao& conexao, QWidget* parent)
    : TCF_EntryGrid7(parent, &conexao), Main_CDS(*TCF_EntryGrid7::Main_CDS), c_(conexao) {
    setWindowTitle(QStringLiteral("Arquivo de Retorno"));
    Main_CDS.definirSql(sqlListaRetornos(conexao.dialeto()));
    // Written back to the return row; which columns, and by which key, the flags say once it opens.
    Main_CDS.definirTabelaAtualizacao("NORVA_FIN.RETORNO", {"SEQUENCIAL_RETORNO"});
    // Counters and keys are typed as integers so that Main_CDS.inteiro and the grid's integer
    // format read them as numbers.
    for (const char* c : {"SEQUENCIAL_RETORNO", "CODIGO_BANCO", "CODIGO_EMPRESA", "SEQUENCIAL_CONTA_CORRENTE",
                          "EXCLUIDO", "PROCESSADO", "REGISTROS_IMPORTADOS", "REGISTROS_REJEITADOS",
                          "REGISTROS_EXCLUIDOS", "TOTAL_REGISTROS"})
        Main_CDS.definirTipo(c, TipoCampo::Inteiro);
    Main_CDS.definirTipo("DATA", TipoCampo::DataHora);
    Main_CDS.definirTipo("NUMERO_CONTA", TipoCampo::Texto);
    // A blank file name is stored as "." (the column is never empty in the host).
    Main_CDS.beforePost = [](ClientDataset& d) {
        if (d.texto("NOME_ARQUIVO").trimmed().isEmpty()) d.setCampo("NOME_ARQUIVO", QStringLiteral("."));
    };
    // By default the hooks run the real dialogs modally. They are members that can be replaced, so
    // a caller can answer without a window.
    executarDetalhe = [](TF_ArquivoRetornoDetalheJanela& d) { d.exec(); };
    executarAtencao = [](TF_ArquivoRetornoAtencao& a) { a.exec(); };
    pesquisarBanco = [this] {
        TF_PesquisaGlobal_nv p(this);
        p.setConexao(&c_);
        // The search lists only banks that have RETORNO_COBRANCA_ELETRONICA set or that own an
        // account with UTILIZA_COBREBEMX = 1. A null result means nothing was chosen.
        return p.Open("SELECT B.NOME AS \"Nome\", B.CODIGO_BANCO AS \"Código\" FROM NORVA_FIN.BANCO B"
                      " WHERE B.RETORNO_COBRANCA_ELETRONICA IS NOT NULL"
                      " OR B.CODIGO_BANCO IN (SELECT A.CODIGO_BANCO FROM NORVA_FIN.AGENCIA A"
                      " JOIN NORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"
                      " WHERE C.UTILIZA_COBREBEMX = 1)",
                      2, 1, 0, pgWordSearch, -1);
    };
    montar();
    // The base opens the list when the window shows; until "Localiza" it asks for nothing that exists.
    SetarParametroMainQuery();
}

TF_ArquivoRetorno::~TF_ArquivoRetorno() {
    // The grid's row colours ask this window; the grid goes before the base closes the list under it.
    delete DtvRetorno;
    DtvRetorno = nullptr;
}

void TF_ArquivoRetorno::montar() {
    // The base's delete stays hidden; "&Exclui" on the bar ignores first and then presses it.
    btnIgnorado->setText(QStringLiteral("&Exclui"));
    btnIgnorado->show();
    B_Exclui->hide();
    QVBoxLayout* raiz = layoutCliente();
    raiz->setContentsMargins(0, 0, 0, 6);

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
    cxDataInicial = new TDataEdit(this);
    cxDataFinal = new TDataEdit(this);
    // The date edits use the same pattern as kFormatoDataCurta.
    for (QDateEdit* d : {cxDataInicial, cxDataFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    filtros->addWidget(cxDataInicial, 2, 1);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this), 2, 2, Qt::AlignCenter);
    filtros->addWidget(cxDataFinal, 2, 3);
    // Column 4 takes the spare width, so the filter widgets keep their sizes.
    filtros->setColumnStretch(4, 1);

    // ExibeAtencao shows or hides this box, depending on whether the company has pending returns.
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

    // The grid's columns, captions and widths. Every column is read-only, so the list changes only
    // through the buttons.
    Main_DTS->definirColunas(
        {{"SEQUENCIAL_RETORNO", QStringLiteral("Nº Retorno"), FormatoColuna::Inteiro, 80},
         {"DATA", QStringLiteral("Data"), FormatoColuna::DataHora, 140},
         {"NOME_ARQUIVO", QStringLiteral("Nome do Arquivo"), FormatoColuna::Texto, 330},
         {"SITUACAO", QStringLiteral("Situação"), FormatoColuna::Texto, 90},
         {"REGISTROS_IMPORTADOS", QStringLiteral("Importados"), FormatoColuna::Inteiro, 80},
         {"REGISTROS_REJEITADOS", QStringLiteral("Rejeitados"), FormatoColuna::Inteiro, 80},
         {"REGISTROS_EXCLUIDOS", QStringLiteral("Ignorado"), FormatoColuna::Inteiro, 80},
         {"TOTAL_REGISTROS", QStringLiteral("Total"), FormatoColuna::Inteiro, 80}});
    Main_DTS->definirTudoSomenteLeitura(true);
    DtvRetorno = new QTableView(this);
    DtvRetorno->setObjectName("DtvRetorno");
    prepararGrid(DtvRetorno, Main_DTS);
    PrintGrid->definirGrid(DtvRetorno, windowTitle());
    // Each row takes its colours from corLinha, which chooses them from the SITUACAO text.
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

    // acao wraps a member function pointer in a slot that runs it through executarAcao. For
    // example, acao(&TF_ArquivoRetorno::B_NovoClick) gives a lambda that calls B_NovoClick() and
    // catches its Abort.
    auto acao = [this](auto f) { return [this, f] { executarAcao([&] { (this->*f)(); }); }; };
    connect(B_Novo, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_NovoClick));
    connect(B_Altera, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_AlteraClick));
    connect(btnIgnorado, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::btnIgnoradoClick));
    connect(B_Exclui, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_ExcluiClick));
    connect(B_Localiza, &QToolButton::clicked, this, acao(&TF_ArquivoRetorno::B_LocalizaClick));
    connect(btnVerAtencao, &QPushButton::clicked, this, acao(&TF_ArquivoRetorno::btnVerAtencaoClick));
    connect(btnExportaExcel, &QPushButton::clicked, this, acao(&TF_ArquivoRetorno::btnExportaExcelClick));
    // A double-click opens the row only while editing is enabled, and it goes through the button
    // so it gets the same error handling.
    connect(DtvRetorno, &QTableView::doubleClicked, this, [this] {
        if (B_Altera->isEnabled()) B_Altera->click();
    });
    connect(nedtCodBanco, &TNumEdit::saiu, this, [this] {
        executarAcao([&] {
            // A known bank, or code 0 (no bank filter), ends here quietly; only a non-zero unknown
            // code warns.
            if (nedtCodBancoExit() || codigoBanco() == 0) return;
            // A typed code that is no bank is said at once, and the code is there to be corrected.
            dialogs().mensagem(kBancoNaoEncontrado, alerta);
            // This is deferred to the event loop, so the focus change that raised saiu completes
            // before focus is sent back to the field.
            QTimer::singleShot(0, nedtCodBanco, [this] {
                nedtCodBanco->setFocus(Qt::OtherFocusReason);
                nedtCodBanco->selectAll();
            });
        });
    });
    connect(nvPesquisa1, &QToolButton::clicked, this, [this] {
        executarAcao([&] {
            const QVariant v = pesquisarBanco();
            if (v.isNull()) return;
            nedtCodBanco->setValue(v.toDouble());
            // Refreshes the bank label for the chosen code, as leaving the field would.
            nedtCodBancoExit();
        });
    });
    // Changing the company only rechecks pending returns; the grid keeps its rows until the next
    // Localiza.
    connect(comboEmpresas, qOverload<int>(&QComboBox::activated), this,
            [this] { executarAcao([&] { ExibeAtencao(VisualizaAtencao()); }); });

    // The grid's pop-up menu. Its "&Exclui" ignores first, so the base menu's own delete item (which
    // presses the hidden B_Exclui) gives up the shared Ctrl+Del.
    Exclui1->setShortcut(QKeySequence());
    Exclui1->setVisible(false);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Exclui2 = PopupMenu1->addAction(QStringLiteral("&Exclui"));
    Exclui2->setObjectName("Exclui2");
    Exclui2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Localizar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName("Localizar1");
    Localizar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    for (QAction* a : {Exclui2, Localizar1}) {
        // The shortcuts work anywhere in the window, not only while the menu is open, because the
        // actions are also added to the window.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(Exclui2, &QAction::triggered, this, [this] {
        if (btnIgnorado->isEnabled()) btnIgnorado->click();
    });
    connect(Localizar1, &QAction::triggered, this, [this] {
        B_Localiza->click();
        // The attention box is refreshed even when Localiza was refused on the dates, because that
        // Abort is caught inside the button's own slot.
        executarAcao([&] { ExibeAtencao(VisualizaAtencao()); });
    });
    // F3 opens the bank search only while the code field has focus.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), nedtCodBanco, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, nvPesquisa1, &QToolButton::click);
    DtvRetorno->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DtvRetorno, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DtvRetorno->viewport()->mapToGlobal(p)); });
}

// mostrada_ is set by FormShow, so every show after FormShow skips the base's handler and calls
// QDialog's directly.
void TF_ArquivoRetorno::showEvent(QShowEvent* e) {
    // Loaded once: showing the window again (or after its maker loaded it) keeps its filters.
    if (mostrada_)
        QDialog::showEvent(e);
    else
        TCF_EntryGrid7::showEvent(e);
}

int TF_ArquivoRetorno::empresaSelecionada() const {
    // With no selection the company is 0.
    return comboEmpresas->currentIndex() < 0 ? 0 : comboEmpresas->currentData().toInt();
}

void TF_ArquivoRetorno::selecionarEmpresa(int codigo) {
    const int i = comboEmpresas->findData(codigo);
    // An unknown code leaves the current selection as it is.
    if (i >= 0) comboEmpresas->setCurrentIndex(i);
}

int TF_ArquivoRetorno::codigoBanco() const {
    // The edit holds a double; the cast drops any fraction, and montar sets the edit to zero
    // decimals.
    return int(nedtCodBanco->Value());
}

QString TF_ArquivoRetorno::nomeBanco() const {
    return lblBanco->text();
}

void TF_ArquivoRetorno::Main_CDSAfterOpen() {
    TCF_EntryGrid7::Main_CDSAfterOpen();
    // Joined and summed columns are never written; the row is found by its key alone.
    SetFlagField(Main_CDS, kNaoGravados, {});
    SetFlagKey(Main_CDS, {"SEQUENCIAL_RETORNO"});
}

void TF_ArquivoRetorno::AtualizaBotoes() {
    TCF_EntryGrid7::AtualizaBotoes();
    const bool linhas = Main_CDS.ativo() && !Main_CDS.vazio();
    // The base's update runs first, so this overrides its setting: ignore/delete needs rows and
    // NO_Delete off.
    btnIgnorado->setEnabled(linhas && !NO_Delete);
}

void TF_ArquivoRetorno::FormShow() {
    // Once per window: showing it again (or after a call by the code that made it) keeps its filters.
    mostrada_ = true;
    TCF_EntryGrid7::FormShow();
    // The combo is cleared first, so a repeated FormShow does not list the companies twice.
    comboEmpresas->clear();
    for (const EmpresaLista& e : empresasPermitidas(c_)) comboEmpresas->addItem(e.texto, e.codigo);
    // The session's company is preselected when it is among the permitted ones; otherwise the
    // first company added stays selected.
    selecionarEmpresa(EmpresaAtual(c_));
    // Both dates default to the server's current day.
    const QDate hoje = DataHoraServidor(c_).date();
    cxDataInicial->setDate(hoje);
    cxDataFinal->setDate(hoje);
    // The list opens only on "Localiza".
    Main_CDS.fechar();
    // A company's default bank fills the field only when no code is set yet; a default of 0 means
    // none.
    const int padrao = bancoPadrao(c_, empresaSelecionada());
    if (padrao != 0 && codigoBanco() == 0) {
        nedtCodBanco->setValue(padrao);
        nedtCodBancoExit();
    }
    AtualizaBotoes();
    ExibeAtencao(VisualizaAtencao());
}

bool TF_ArquivoRetorno::nedtCodBancoExit() {
    const QVariant nome = BuscaValor(c_, "NORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", codigoBanco());
    // The return value tells whether the bank exists; the exit handler and the search both rely on
    // it.
    lblBanco->setText(nome.isNull() ? kBancoNaoEncontrado : nome.toString());
    return !nome.isNull();
}

void TF_ArquivoRetorno::SetarParametroMainQuery() {
    // The dates are passed as ISO text (yyyy-MM-dd), whatever the display format.
    Main_CDS.definirParametro("EMPRESA", empresaSelecionada());
    Main_CDS.definirParametro("BANCO", codigoBanco());
    Main_CDS.definirParametro("DATA_INICIAL", cxDataInicial->date().toString(Qt::ISODate));
    Main_CDS.definirParametro("DATA_FINAL", cxDataFinal->date().toString(Qt::ISODate));
}

void TF_ArquivoRetorno::abrirLista() {
    // The list is closed first so that the new parameters are used when it reopens.
    Main_CDS.fechar();
    SetarParametroMainQuery();
    // Opening runs AtualizaBotoes (after open) and puts the grid on the first row.
    Main_CDS.abrir();
    // The file name whole, never narrower than the column was.
    const int nome = Main_DTS->colunaDe("NOME_ARQUIVO");
    const int largura = DtvRetorno->columnWidth(nome);
    DtvRetorno->resizeColumnToContents(nome);
    // Example: a 330-pixel column whose longest name needs 250 stays at 330, and one that needs
    // 500 grows to 500.
    if (DtvRetorno->columnWidth(nome) < largura) DtvRetorno->setColumnWidth(nome, largura);
}

void TF_ArquivoRetorno::B_LocalizaClick() {
    nedtCodBanco->setFocus();
    // Equal dates are allowed; only an end date before the start date is refused.
    if (cxDataFinal->date() < cxDataInicial->date()) {
        dialogs().mensagem(
            QStringLiteral("A Data Inicial não poderá ser maior que a Data Final! Por favor, verifique! "),
            erro);
        // Abort after the message ends the action quietly and leaves the list as it was.
        throw Abort();
    }
    abrirLista();
    ExibeAtencao(VisualizaAtencao());
}

bool TF_ArquivoRetorno::VisualizaAtencao() {
    // The check runs per company; the bank and date filters do not take part.
    return existeRetornoPendente(c_, empresaSelecionada());
}

void TF_ArquivoRetorno::ExibeAtencao(bool visivel) {
    grpAtencao->setVisible(visivel);
    // The box is enabled and shown together, so a hidden box cannot take focus or clicks.
    grpAtencao->setEnabled(visivel);
    btnVerAtencao->setVisible(visivel);
    btnVerAtencao->setEnabled(visivel);
}

void TF_ArquivoRetorno::btnVerAtencaoClick() {
    // The attention window is built on this window, and the hook then shows it.
    TF_ArquivoRetornoAtencao atencao(*this);
    atencao.FormShow();
    executarAtencao(atencao);
}

void TF_ArquivoRetorno::SetarDiretorioRetorno(const QString& pasta, int empresa) {
    // The folder is stored for the company first and only then cached, so a failed write leaves
    // the cached folder unchanged.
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
    // The folder is cached in DiretorioRetorno before the row is appended.
    DiretorioRetorno = PegarDiretorioRetorno(c_, empresaSelecionada());
    // The new row needs an open dataset; opening it here uses the current filters.
    if (!Main_CDS.ativo()) abrirLista();
    Main_CDS.append();
    // The key is taken from the database sequence before the detail window opens, so the detail
    // works with its final number.
    Main_CDS.setCampo("SEQUENCIAL_RETORNO", ProximoSequencial(c_, "NORVA_FIN.SQ_RETORNO"));
    Main_CDS.setCampo("CODIGO_EMPRESA", empresaSelecionada());
    Main_CDS.setCampo("CODIGO_BANCO", codigoBanco());
    Main_CDS.setCampo("NOME_BANCO", nomeBanco());
    // The server's date and time, like the default filter dates.
    Main_CDS.setCampo("DATA", DataHoraServidor(c_));
    Main_CDS.setCampo("EXCLUIDO", 0);
    Main_CDS.setCampo("PROCESSADO", 0);
    // NOME_BANCO and SITUACAO are flagged never to be written; they are set only so that the grid
    // shows the new row.
    Main_CDS.setCampo("SITUACAO", QStringLiteral("Pendente"));
}

void TF_ArquivoRetorno::B_NovoClick() {
    prepararNovaLinha();
    CreateFormDetail();
}

void TF_ArquivoRetorno::B_AlteraClick() {
    // Without a current row nothing opens and no message is shown.
    if (!Main_CDS.ativo() || Main_CDS.linhaAtual() < 0) return;
    CreateFormDetail();
}

void TF_ArquivoRetorno::CreateFormDetail() {
    TF_ArquivoRetornoDetalheJanela detalhe(*this);
    detalhe.FormShow();
    executarDetalhe(detalhe);
    // This runs after the hook returns, so it also runs when a replaced hook does not call exec.
    detalhe.concluirFechamento();
    // Situation, file name and totals come from the log the detail window wrote: the row is read again
    // so the list shows what was imported and processed without another "Localiza".
    recarregarLinha(qint64(detalhe.frame.registro.SEQUENCIAL_RETORNO));
    AtualizaBotoes();
}

void TF_ArquivoRetorno::recarregarLinha(qint64 retorno) {
    // A closed list, or one still inserting or editing, is left as it is.
    if (!Main_CDS.ativo() || Main_CDS.estado() != ClientDataset::Estado::Navegacao) return;
    Main_CDS.reabrir();
    // A number of zero or less, or one no longer in the list because of the filters or a deletion,
    // puts the cursor on the first row.
    if (retorno <= 0 || !Main_CDS.localizar("SEQUENCIAL_RETORNO", retorno)) Main_CDS.first();
    ExibeAtencao(VisualizaAtencao());
}

double TF_ArquivoRetorno::contarLinhas(const QString& condicao) const {
    // Counts the imported records of the current row. `condicao` is appended as it stands, so it
    // must start with " AND".
    Consulta q(c_, "SELECT COUNT(*) AS QTDE FROM NORVA_FIN.ARQUIVO_RETORNO"
                   " WHERE SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)" +
                       condicao);
    q.bind("RETORNO", Main_CDS.inteiro("SEQUENCIAL_RETORNO")).exec();
    // With no result row the count is 0.
    return q.next() ? q.numero("QTDE") : 0;
}

void TF_ArquivoRetorno::btnIgnoradoClick() {
    // The validation returns true only when the return has no imported records at all; B_Exclui
    // then asks its own question and deletes the return.
    if (ValidacaoRetornoExcluir()) B_Exclui->click();
}

bool TF_ArquivoRetorno::ValidacaoRetornoExcluir() {
    // Without a current row the action ends silently.
    if (!Main_CDS.ativo() || Main_CDS.linhaAtual() < 0) throw Abort();
    if (Main_CDS.numero("EXCLUIDO") > 0) {
        dialogs().mensagem(QStringLiteral("ATENÇÃO: Esse Retoro já esta Excluído/Ignorado!"), alerta);
        throw Abort();
    }
    if (retorno::RetornoProcessado(c_, Main_CDS.inteiro("SEQUENCIAL_RETORNO"))) {
        dialogs().mensagem(QStringLiteral("ATENÇÃO: Não é possível excluir um retorno já processado!"),
                           alerta);
        throw Abort();
    }
    // Any record still active blocks the ignore; only when every imported record is excluded can
    // it go on.
    if (contarLinhas(" AND COALESCE(EXCLUIDO, 0) = 0") > 0) {
        dialogs().mensagem(
            QStringLiteral("ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo "
                           "importado!\rExcluir os itens importados antes de prosseguir com a "
                           "exclusão desta retorno."),
            alerta);
        throw Abort();
    }
    // Example: 3 records, all with EXCLUIDO = 1, give excluidas 3, a confirmation,
    // LOG_RETORNO.EXCLUIDO set to 3 and the row marked EXCLUIDO 1. With no records, excluidas is
    // 0, no question is asked and the return goes to deletion.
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
        // LOG_RETORNO receives the count of ignored records, while the return row's EXCLUIDO below
        // receives only 0 or 1.
        q.bind("EXCLUIDO", excluidas).bind("RETORNO", retorno).exec();
    }
    // With nothing imported, true hands over to B_Exclui's confirmation and delete.
    if (contarLinhas(QString()) == 0) return true;
    Main_CDS.edit();
    Main_CDS.setCampo("EXCLUIDO", excluidas > 0 ? 1 : 0);
    Main_CDS.post();
    // The list is reopened so that its computed columns show the change, and the cursor then goes
    // back to the same return.
    abrirLista();
    Main_CDS.localizar("SEQUENCIAL_RETORNO", retorno);
    // false keeps btnIgnoradoClick from pressing delete.
    return false;
}

void TF_ArquivoRetorno::B_ExcluiClick() {
    if (!Main_CDS.ativo() || Main_CDS.linhaAtual() < 0) return;
    // Declining returns quietly rather than throwing Abort.
    if (dialogs().mensagem(QStringLiteral("Deseja excluir registro?"), confirmacao) != BotaoSim) return;
    // Main_CDSBeforeDelete.
    if (retorno::RetornoProcessado(c_, Main_CDS.inteiro("SEQUENCIAL_RETORNO"))) {
        dialogs().mensagem(
            QStringLiteral("ATENÇÃO: Este retorno já foi processado e não poderá ser excluido!"), alerta);
        throw Abort();
    }
    // Any imported record blocks deletion here, even an ignored one.
    if (contarLinhas(QString()) > 0) {
        dialogs().mensagem(
            QStringLiteral(
                "ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo importado!"),
            alerta);
        throw Abort();
    }
    const qint64 retorno = Main_CDS.inteiro("SEQUENCIAL_RETORNO");
    // The log rows and the return row go in one transaction. If either fails, both are rolled back
    // and the list is reopened to match the database before the error reaches executarAcao.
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
    // A closed or empty list exports nothing, and no message is shown.
    if (Main_CDS.ativo() && !Main_CDS.vazio()) ExportaGridExcel(DtvRetorno);
}

CoresLinha TF_ArquivoRetorno::corLinha(int linha, bool selecionada) const {
    // A selected row ignores its situation and uses the selection colour.
    if (selecionada) return {Qt::white, corSelecao()};
    // Rows are compared on the first three letters of the displayed text, upper-cased: "Excluído"
    // gives EXC and grey, "Pendente" gives PEN and red, anything else black. An empty background
    // leaves the default.
    const QString s = Main_DTS->textoExibido(linha, "SITUACAO").left(3).toUpper();
    if (s == u"EXC") return {QColor(109, 109, 109), {}};
    if (s == u"PEN") return {Qt::red, {}};
    return {Qt::black, {}};
}

} // namespace cobranca
