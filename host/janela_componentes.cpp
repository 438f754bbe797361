// `cobranca janela componentes`: every shared window component on the demo installation, so a person
// can try them: the list window with its rights, grid, print preview and export; the data control with
// its detail form; the lookup button, the numeric edit, the CPF/CNPJ edits and the global search.
#include "comandos.h"

#include "components/detail_grid7.h"
#include "components/dialogs_qt.h"
#include "components/entry_grid7.h"
#include "components/exporta_grid.h"
#include "components/habilita_controles.h"
#include "components/impressao_grid.h"
#include "components/local_brasileiro.h"
#include "components/modelo_cds.h"
#include "components/num_edit.h"
#include "components/nv_datacontrol.h"
#include "components/nv_dbedit.h"
#include "components/nv_pesquisa.h"
#include "components/observacao_dataset.h"
#include "components/pesquisa_global7.h"
#include "session/clientdataset.h"
#include "session/conexao.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <cstdio>

namespace host {

namespace {

using namespace cobranca;

// The detail form of a client: the data control opens it for new and changed rows.
class DetalheCliente : public TCF_DetailGrid7 {
public:
    // Each edit is bound to one column of the dataset the data control passes in, and becomes
    // owned by the form once its layout is installed.
    DetalheCliente(ClientDataset& ds, QWidget* pai) : TCF_DetailGrid7(pai) {
        setWindowTitle(QStringLiteral("Cliente"));
        auto* f = new QFormLayout;
        codigo = new TDBEdit;
        codigo->setDataSource(&ds, "CODIGO_CLIENTE");
        auto* razao = new TDBEdit;
        razao->setDataSource(&ds, "RAZAO_SOCIAL");
        auto* tipo = new TDBEdit;
        tipo->setDataSource(&ds, "TIPO_PESSOA");
        documento = new TnvDBEdit;
        documento->setDataSource(&ds, "CPF_CNPJ");
        // The check is on and Number is off, unlike the "Só números" edit of the main window.
        documento->MorviqueOptions.Validate = true;
        documento->MorviqueOptions.Number = false;
        // The document check follows the person type of the row.
        auto ajustar = [this, &ds] {
            documento->MorviqueOptions.Types =
                ds.ativo() && ds.texto("TIPO_PESSOA") == "F" ? TTipo::Cpf : TTipo::Cnpj;
        };
        // Every change the dataset reports, of any kind and on any row, recomputes the type; the
        // change kind and the number are ignored.
        tipoPessoa.ligar(&ds, [ajustar](ClientDataset::Mudanca, int) { ajustar(); });
        f->addRow(QStringLiteral("Código"), codigo);
        f->addRow(QStringLiteral("Razão social"), razao);
        f->addRow(QStringLiteral("Tipo (F/J)"), tipo);
        f->addRow(QStringLiteral("CPF/CNPJ"), documento);
        layoutCliente()->addLayout(f);
        layoutCliente()->addStretch(1);
        resize(420, 200);
    }
    // Public so the data control can put the first focus on it when it builds the form.
    TDBEdit* codigo;
    TnvDBEdit* documento;
    // Holds the dataset observation made in the constructor for as long as the form lives.
    ObservacaoDataset tipoPessoa;
};

class JanelaComponentes : public TCF_EntryGrid7 {
public:
    explicit JanelaComponentes(Conexao& c) : TCF_EntryGrid7(nullptr, &c), conexao_(c) {
        setWindowTitle(QStringLiteral("Componentes"));
        resize(900, 600);
        // The column order matters: the cell style below reads column 2 as TIPO_PESSOA and column
        // 3 as CPF_CNPJ, so reordering this SELECT moves the highlight.
        Main_CDS->definirSql("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CPF_CNPJ, FONE, EMAIL\n"
                             "FROM NORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE");
        // Changes are written back to NORVA_FIN.CLIENTE, with rows identified by CODIGO_CLIENTE.
        Main_CDS->definirTabelaAtualizacao("NORVA_FIN.CLIENTE", {"CODIGO_CLIENTE"});
        Main_CDS->definirTitulo("CODIGO_CLIENTE", QStringLiteral("Código"));
        Main_CDS->definirTitulo("RAZAO_SOCIAL", QStringLiteral("Razão social"));
        Main_CDS->definirTitulo("TIPO_PESSOA", QStringLiteral("Tipo"));
        Main_CDS->definirTitulo("CPF_CNPJ", QStringLiteral("CPF/CNPJ"));

        grade = new QTableView;
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Cells are not edited in place; inserting and changing go through the detail form of the
        // data control.
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grade->setWordWrap(false);
        grade->verticalHeader()->setDefaultSectionSize(20);
        Main_DTS->acompanhar(grade);
        // Documents that fail their check stand out.
        Main_DTS->estiloCelula = [](const ClientDataset& ds, int linha, int coluna) {
            ModeloClientDataset::Estilo e;
            const QString doc = ds.value(linha, 3).toString();
            const bool valido =
                ds.value(linha, 2).toString() == "F" ? Tmorvique::ValidaCPF(doc) : Tmorvique::ValidaCNPJ(doc);
            if (!valido && coluna == 3) {
                e.fundo = QColor(255, 220, 220);
                e.negrito = true;
            }
            return e;
        };
        PrintGrid->definirGrid(grade, QStringLiteral("Clientes"));
        layoutCliente()->addWidget(grade, 1);

        controle = new TnvDataControl(this);
        controle->MainTable = Main_CDS.get();
        // Each new or changed row gets a fresh detail form on Main_CDS, and the control is
        // repointed to that form's save buttons and first field, so nothing from an earlier form
        // is reused.
        controle->FormDetail = [this](QWidget* pai) -> QDialog* {
            auto* d = new DetalheCliente(*Main_CDS, pai);
            controle->FirstTabField = d->codigo;
            controle->setButtonPost(d->B_Grava);
            controle->setButtonPostInsert(d->B_Novo);
            return d;
        };
        controle->setButtonInsert(B_Novo);
        controle->setButtonEdit(B_Altera);
        // After a delete the buttons are refreshed, since the row under them may be gone.
        controle->setButtonDelete(B_Exclui, [this] { AtualizaBotoes(); });

        auto* exportar =
            adicionarBotao("B_Exporta", QStringLiteral("E&xporta"), QStringLiteral("Exportar dados do grid"),
                           style()->standardIcon(QStyle::SP_DriveFDIcon), Template_Separator3);
        // Run through protegido so an error becomes a message instead of leaving the Qt slot as an
        // exception.
        QObject::connect(exportar, &QToolButton::clicked, this,
                         [this] { protegido([this] { ExportaGridExcel(grade); }); });
        QObject::connect(B_Localiza, &QToolButton::clicked, this,
                         [this] { protegido([this] { pesquisaGlobal(); }); });

        // The entry components of the forms, on their own.
        painel = new QGroupBox(QStringLiteral("Componentes de entrada"));
        auto* f = new QFormLayout(painel);
        auto* linhaBanco = new QHBoxLayout;
        banco = new TNumEdit;
        // Whole numbers with no thousands separator, to hold a bank code.
        banco->setDecimals(0);
        banco->setShowSeparator(false);
        auto* lookup = new TnvPesquisa;
        auto* nomeBanco = new QLabel(QStringLiteral("(F3 ou ... para pesquisar)"));
        lookup->MorviqueOptions.Connection = &conexao_;
        // Result 1 and ResultDesc 2 match the SELECT's code and name columns, in that order, which
        // go to the numeric edit and the label set just below.
        lookup->MorviqueOptions.setSQL("SELECT CODIGO_BANCO \"Código\", NOME \"Nome\" FROM NORVA_FIN.BANCO");
        lookup->MorviqueOptions.Result = 1;
        lookup->MorviqueOptions.ResultDesc = 2;
        lookup->setReturn(banco);
        lookup->setDescription(nomeBanco);
        linhaBanco->addWidget(banco);
        linhaBanco->addWidget(lookup);
        linhaBanco->addWidget(nomeBanco, 1);
        f->addRow(QStringLiteral("Banco"), linhaBanco);
        auto* valor = new TNumEdit;
        valor->MinValue = 0.01;
        valor->MaxValue = 1000000;
        // The label repeats MinValue and MaxValue above; changing the range means changing both.
        f->addRow(QStringLiteral("Valor (0,01 a 1.000.000,00)"), valor);
        auto* cpf = new TnvDBEdit;
        // The type is fixed to CPF here, unlike the detail form's edit, whose type follows the
        // row.
        cpf->MorviqueOptions = {TTipo::Cpf, true, false};
        f->addRow(QStringLiteral("CPF"), cpf);
        auto* cnpj = new TnvDBEdit;
        cnpj->MorviqueOptions = {TTipo::Cnpj, true, false};
        f->addRow(QStringLiteral("CNPJ"), cnpj);
        auto* numero = new TnvDBEdit;
        numero->MorviqueOptions.Number = true;
        f->addRow(QStringLiteral("Só números"), numero);
        auto* alternar = new QPushButton(QStringLiteral("Somente leitura"));
        alternar->setCheckable(true);
        // HabilitaControles switches every control of the panel, this button included, so it is
        // enabled again at once; otherwise it could not be switched back.
        QObject::connect(alternar, &QPushButton::toggled, this, [this, alternar](bool ligado) {
            HabilitaControles(painel, !ligado);
            alternar->setEnabled(true);
        });
        f->addRow(QString(), alternar);
        layoutCliente()->addWidget(painel);
    }

private:
    void pesquisaGlobal() {
        TF_PesquisaGlobal7 d(this);
        d.setConexao(&conexao_);
        const QVariant v = d.Open("SELECT T.NUMERO_TITULO, C.RAZAO_SOCIAL, T.DATA_VENCIMENTO, T.VALOR\n"
                                  "FROM NORVA_FIN.TITULO_RECEBER T\n"
                                  "JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
                                  1, 2, 3, pgWordSearch, "NUMERO_TITULO");
        // A null value means nothing was chosen, and then no message is shown.
        if (!v.isNull()) dialogs().mensagem(QStringLiteral("Título escolhido: ") + v.toString(), informacao);
    }

    // Erro is shown as an error message and Abort is swallowed silently; any other exception
    // passes through.
    static void protegido(const std::function<void()>& f) {
        try {
            f();
        } catch (const Erro& e) {
            dialogs().mensagem(e.mensagem(), erro);
        } catch (const Abort&) {
        }
    }

    // The connection is owned by executar, whose unique_ptr is declared before the window and so
    // outlives it.
    Conexao& conexao_;
    QTableView* grade = nullptr;
    TnvDataControl* controle = nullptr;
    QGroupBox* painel = nullptr;
    TNumEdit* banco = nullptr;
};

int executar(const QStringList& args) {
    // Only a QApplication can show windows; a console-only core application is refused with exit
    // 2.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "cobranca: janelas precisam de uma sessão gráfica.\n");
        return 2;
    }
    // Dialogs and locale are installed before any widget is built, so the window uses them from
    // the start.
    instalarDialogsQtSeJanelas();
    instalarLocalBrasileiro();
    // Throws before any window exists when the company is not found.
    auto conexao = conexaoDoHost(args, QStringLiteral("Componentes"));
    JanelaComponentes janela(*conexao);
    const QString imagem = opcao(args, "--imagem");
    // --imagem alone also means open and exit, with the picture saved.
    if (flag(args, "--fechar") || !imagem.isEmpty()) {
        // A quick check that everything builds and opens (CI, no display), optionally as a picture.
        janela.show();
        // One pass of the event loop lets the window lay out and paint before the count is printed
        // and the picture grabbed.
        QApplication::processEvents();
        std::printf("%d clientes\n", janela.Main_CDS->rowCount());
        if (!imagem.isEmpty() && !janela.grab().save(imagem)) {
            std::fprintf(stderr, "cobranca: não foi possível gravar %s\n", qUtf8Printable(imagem));
            return 1;
        }
        return 0;
    }
    janela.show();
    // Runs until the window closes; the exit code is the one QApplication returns.
    return QApplication::exec();
}

} // namespace

// The help text lists the options executar reads: --servidor and --empresa reach conexaoDoHost,
// --fechar and --imagem the quick exit.
REGISTRAR_COMANDO("janela componentes", "mostra os componentes de janela numa consulta de demonstração",
                  "[--servidor S] [--empresa N] [--fechar] [--imagem ARQ.png]\n\n"
                  "Abre uma janela de lista sobre os clientes da instalação com os componentes\n"
                  "compartilhados: direitos de inserir/excluir, grade, impressão, exportação para\n"
                  "Excel, formulário de detalhe (Novo, Altera, Exclui), pesquisa global (Localiza),\n"
                  "botão de pesquisa com F3, campo numérico com faixa e validação de CPF/CNPJ.\n"
                  "--fechar abre, carrega a lista, mostra quantos clientes há e sai; --imagem grava\n"
                  "também a janela num arquivo PNG.",
                  executar);

} // namespace host
