/*
 * Builds the attention window over the return register: a read-only list of the pending returns of
 * the register's selected company, with bank, account, return number and date, and a row count
 * underneath. The register creates it and runs it, FormShow reads the list again for the company
 * chosen at that moment, and a double click on a row sets the register's bank and period from that
 * row, runs the register's bank check and search, and closes the dialog with accept.
 */
#include "windows/arquivo_retorno_atencao.h"

#include "components/impressao_grid.h"
#include "components/modelo_cds.h"
#include "components/num_edit.h"
#include "session/conexao.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/consultas_janelas.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

TF_ArquivoRetornoAtencao::TF_ArquivoRetornoAtencao(TF_ArquivoRetorno& registro)
    : TCF_EntryGrid7(&registro, &registro.conexao()), Main_CDS(*TCF_EntryGrid7::Main_CDS),
      registro_(registro) {
    setWindowTitle(QStringLiteral("Arquivo de Retorno Atenção"));
    // Every tool-bar button but exit is hidden, so the window can only list rows and choose one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{B_Novo, B_Altera, btnIgnorado, B_Exclui, Template_Separator2,
                                         B_Localiza, B_Print, Template_Separator3})
        w->hide();
    Main_CDS.definirSql(sqlRetornosPendentes(registro.conexao().dialeto()));
    Main_CDS.definirTipo("CODIGO_BANCO", TipoCampo::Inteiro);
    Main_CDS.definirTipo("SEQUENCIAL_RETORNO", TipoCampo::Inteiro);
    Main_CDS.definirTipo("NUMERO_CONTA", TipoCampo::Texto);
    Main_CDS.definirTipo("DATA_RETORNO", TipoCampo::Data);
    // Set again in FormShow, so the list follows whatever company is selected in the register when
    // the window is shown.
    Main_CDS.definirParametro("EMPRESA", registro.empresaSelecionada());

    QVBoxLayout* raiz = layoutCliente();
    raiz->setContentsMargins(0, 0, 0, 6);
    Main_DTS->definirColunas(
        {{"CODIGO_BANCO", QStringLiteral("Banco"), FormatoColuna::Inteiro, 60},
         {"DESCRICAO_BANCO", QStringLiteral("Nome Banco"), FormatoColuna::Texto, 220},
         {"NUMERO_CONTA", QStringLiteral("Número Conta"), FormatoColuna::Texto, 110},
         {"SEQUENCIAL_RETORNO", QStringLiteral("Número Retorno"), FormatoColuna::Inteiro, 110},
         {"DATA_RETORNO", QStringLiteral("Data"), FormatoColuna::Data, 100}});
    Main_DTS->definirTudoSomenteLeitura(true);
    grid = new QTableView(this);
    grid->setObjectName("grid");
    prepararGrid(grid, Main_DTS);
    grid->horizontalHeader()->setStretchLastSection(true);
    PrintGrid->definirGrid(grid, windowTitle());
    raiz->addWidget(grid, 1);
    // The row count under "Data".
    rodape = new QLabel(this);
    rodape->setAlignment(Qt::AlignRight);
    rodape->setContentsMargins(8, 0, 8, 0);
    raiz->addWidget(rodape);
    connect(grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { executarAcao([&] { escolherLinha(i.row()); }); });
    resize(680, 380);
}

TF_ArquivoRetornoAtencao::~TF_ArquivoRetornoAtencao() = default;

void TF_ArquivoRetornoAtencao::showEvent(QShowEvent* e) {
    // Loaded by its maker before it is shown: the show does not load it twice.
    if (mostrada_)
        QDialog::showEvent(e);
    else
        TCF_EntryGrid7::showEvent(e);
}

void TF_ArquivoRetornoAtencao::FormShow() {
    mostrada_ = true;
    Main_CDS.definirParametro("EMPRESA", registro_.empresaSelecionada());
    TCF_EntryGrid7::FormShow();
    // Closed and opened again so the query runs with the parameter just set, even if the base
    // opening had already opened it.
    Main_CDS.fechar();
    Main_CDS.abrir();
    rodape->setText(QStringLiteral("Registros: %1").arg(Main_CDS.rowCount()));
}

void TF_ArquivoRetornoAtencao::escolherLinha(int linha) {
    // An invalid index (row -1) or a row past the end does nothing and leaves the dialog open.
    if (linha < 0 || linha >= Main_CDS.rowCount()) return;
    Main_CDS.irPara(linha);
    registro_.nedtCodBanco->setValue(double(Main_CDS.inteiro("CODIGO_BANCO")));
    // Both period dates take the return's date, so the register searches that single day.
    registro_.cxDataInicial->setDate(Main_CDS.data("DATA_RETORNO"));
    registro_.cxDataFinal->setDate(Main_CDS.data("DATA_RETORNO"));
    // Called before the search so lblBanco shows the bank's name; its false result for an unknown
    // bank is not checked.
    registro_.nedtCodBancoExit();
    registro_.B_LocalizaClick();
    accept();
}

} // namespace cobranca
