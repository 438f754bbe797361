#include "windows/arquivo_retorno_atencao.h"
#include "windows/barra_janela.h"

#include "components/num_edit.h"
#include "session/conexao.h"
#include "windows/acao_janela.h"
#include "windows/arquivo_retorno.h"
#include "windows/consultas_janelas.h"
#include "windows/modelo_dataset.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace cobranca {

TF_ArquivoRetornoAtencao::TF_ArquivoRetornoAtencao(TF_ArquivoRetorno& registro)
    : QDialog(&registro), Main_CDS(registro.conexao()), registro_(registro) {
    setWindowTitle(QStringLiteral("Arquivo de Retorno Atenção"));
    Main_CDS.definirSql(sqlRetornosPendentes(registro.conexao().dialeto()));
    Main_CDS.definirTipo("CODIGO_BANCO", TipoCampo::Inteiro);
    Main_CDS.definirTipo("SEQUENCIAL_RETORNO", TipoCampo::Inteiro);
    Main_CDS.definirTipo("NUMERO_CONTA", TipoCampo::Texto);
    Main_CDS.definirTipo("DATA_RETORNO", TipoCampo::Data);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 6);
    auto* barra = barraJanela(this);
    auto* sair = botaoBarra(barra, QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    raiz->addWidget(barra);
    connect(sair, &QToolButton::clicked, this, &QDialog::reject);

    modelo_ = new ModeloDataset(
        Main_CDS,
        {{"CODIGO_BANCO", QStringLiteral("Banco"), FormatoColuna::Inteiro, 60},
         {"DESCRICAO_BANCO", QStringLiteral("Nome Banco"), FormatoColuna::Texto, 220},
         {"NUMERO_CONTA", QStringLiteral("Número Conta"), FormatoColuna::Texto, 110},
         {"SEQUENCIAL_RETORNO", QStringLiteral("Número Retorno"), FormatoColuna::Inteiro, 110},
         {"DATA_RETORNO", QStringLiteral("Data"), FormatoColuna::Data, 100}},
        nullptr);
    grid = new QTableView(this);
    prepararGrid(grid, modelo_);
    grid->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(grid, 1);
    rodape = new QLabel(this);
    rodape->setAlignment(Qt::AlignRight);
    rodape->setContentsMargins(8, 0, 8, 0);
    raiz->addWidget(rodape);
    connect(grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { executarAcao([&] { escolherLinha(i.row()); }); });
    resize(680, 380);
}

TF_ArquivoRetornoAtencao::~TF_ArquivoRetornoAtencao() {
    delete grid;
    delete modelo_;
}

void TF_ArquivoRetornoAtencao::FormShow() {
    Main_CDS.fechar();
    Main_CDS.definirParametro("EMPRESA", registro_.empresaSelecionada());
    Main_CDS.abrir();
    rodape->setText(QStringLiteral("Registros: %1").arg(Main_CDS.rowCount()));
}

void TF_ArquivoRetornoAtencao::escolherLinha(int linha) {
    if (linha < 0 || linha >= Main_CDS.rowCount()) return;
    Main_CDS.irPara(linha);
    registro_.nedtCodBanco->setValue(double(Main_CDS.inteiro("CODIGO_BANCO")));
    registro_.cxDataInicial->setDate(Main_CDS.data("DATA_RETORNO"));
    registro_.cxDataFinal->setDate(Main_CDS.data("DATA_RETORNO"));
    registro_.nedtCodBancoExit();
    registro_.B_LocalizaClick();
    accept();
}

} // namespace cobranca
