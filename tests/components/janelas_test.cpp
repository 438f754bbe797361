/*
 * Exercises the form classes with Qt Test and GoogleTest. The tests cover key handling in the
 * single form, and the toolbar and menu wiring of the list, detail and single forms. Against a
 * real database for each engine, they check how a list window built on TCF_EntryGrid7 enables its
 * buttons from user rights and row count, keeps its grid and dataset cursor in step, writes rows
 * and reconciles refused ones, prints, and keeps bound edit boxes working. The database tests
 * share the Janelas fixture, which creates a table whose CHECK on TOTAL lets a test make the
 * database refuse a row. The fixture also installs a scripted dialog service that records every
 * message box and supplies queued answers; TearDown restores the previous service and clears the
 * reconcile prompt so no handler leaks into the next test.
 */
#include "components/detail_grid7.h"
#include "components/entry_grid7.h"
#include "components/impressao_grid.h"
#include "components/modelo_cds.h"
#include "components/nv_datacontrol.h"
#include "components/nv_dbedit.h"
#include "components/reconcilia.h"
#include "session/clientdataset.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(TCF_Global_Form7, EnterComoTabERegraDaGradePadrao) {
    TCF_Single_Form7 janela;
    auto* a = new QLineEdit;
    auto* b = new QLineEdit;
    auto* padrao = new TDBGrid;
    auto* avancada = new QTableView;
    auto* c = new QLineEdit;
    // Both views share one 2x3 model, so index (1,2) is the last cell of the second row in each.
    QStandardItemModel modelo(2, 3);
    padrao->setModel(&modelo);
    avancada->setModel(&modelo);
    for (QWidget* w : std::initializer_list<QWidget*>{a, b, padrao, avancada, c})
        janela.layoutCliente()->addWidget(w);
    janela.show();
    // Key events and hasFocus checks only behave as in real use once the window is the active one.
    QApplication::setActiveWindow(&janela);

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    // The Return is consumed as a focus move, so nothing is typed into the edit.
    EXPECT_EQ(a->text(), "");

    padrao->setFocus();
    // In a TDBGrid, Return moves the current cell one column right within the row instead of
    // leaving the grid.
    padrao->setCurrentIndex(modelo.index(1, 2));
    QTest::keyClick(padrao, Qt::Key_Return);
    EXPECT_TRUE(padrao->hasFocus());
    EXPECT_EQ(padrao->currentIndex(), modelo.index(1, 0)); // from the last column back to the first
    // Keypad Enter follows the same rule, here moving from column 0 to column 1.
    QTest::keyClick(padrao, Qt::Key_Enter);
    EXPECT_EQ(padrao->currentIndex(), modelo.index(1, 1));

    avancada->setFocus();
    // A plain QTableView does not get the grid rule: Return leaves it like Tab and focus reaches
    // the next edit.
    QTest::keyClick(avancada, Qt::Key_Return);
    EXPECT_TRUE(c->hasFocus());
    // Other keys are the controls' own; Esc does not close the window.
    QTest::keyClick(c, Qt::Key_X);
    EXPECT_EQ(c->text(), "x");
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_TRUE(janela.isVisible());
}

namespace {

// One expected menu entry: the action, its UTF-8 caption with the & mnemonic, and its shortcut.
struct ItemMenu {
    QAction* acao;
    const char* caption;
    QKeySequence atalho;
};

// Compares each action's text and shortcut; the caption labels a failing shortcut check.
void conferirMenu(const std::vector<ItemMenu>& itens) {
    for (const ItemMenu& i : itens) {
        EXPECT_EQ(i.acao->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(i.acao->shortcut(), i.atalho) << i.caption;
    }
}

} // namespace

TEST(TCF_Global_Form7, BarrasEMenusDasTresClasses) {
    // The list window needs a connection only to exist; none is opened.
    auto con = std::make_unique<Conexao>(QStringLiteral("JanelaSemBanco"));
    TCF_EntryGrid7 lista(nullptr, con.get());
    EXPECT_EQ(lista.windowTitle(), "<Inserir um Título>");
    // The toolbar height and the 65x26 size checked below are fixed layout values, so a layout
    // change shows up here.
    EXPECT_EQ(lista.Panel_ToolBar->height(), 37);
    const struct {
        QToolButton* b;
        const char* caption;
        const char* hint;
    } botoes[] = {
        {lista.B_Novo, "&Novo", "Cria um novo registro"},
        {lista.B_Altera, "&Altera", "Altera o registro corrente"},
        {lista.btnIgnorado, "&Ignorado", "Exclui o registro corrente"},
        {lista.B_Exclui, "&Exclui", "Exclui o registro corrente"},
        {lista.B_Localiza, "&Localiza", "Localiza um registro"},
        {lista.B_Print, "&Imprime", "Imprime relatório de conferência"},
        {lista.B_Sair, "&Sair", "Fechar a janela"},
    };
    for (const auto& b : botoes) {
        EXPECT_EQ(b.b->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.b->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.b->size(), QSize(65, 26));
    }
    // The window is never shown, so isVisibleTo is used: it asks whether the button would be
    // visible once the window is shown.
    EXPECT_FALSE(lista.btnIgnorado->isVisibleTo(&lista));
    conferirMenu({{lista.Novo1, "&Novo", QKeySequence(Qt::Key_Insert)},
                  {lista.Altera1, "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return)},
                  {lista.Exclui1, "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                  {lista.Localizar, "Localizar", QKeySequence(Qt::Key_F9)},
                  {lista.LimparFiltro, "Limpar Filtro", QKeySequence(Qt::Key_F10)},
                  {lista.Imprime1, "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P)},
                  {lista.Sair1, "&Sair", QKeySequence(Qt::CTRL | Qt::Key_F4)}});
    // QAction::isVisible is the action's own flag, so these hold whether or not the window is
    // shown.
    EXPECT_FALSE(lista.Localizar->isVisible());
    EXPECT_FALSE(lista.LimparFiltro->isVisible());
    int novos = 0;
    // Triggering the menu action Novo1 must reach B_Novo's clicked signal, counted by this lambda.
    QObject::connect(lista.B_Novo, &QToolButton::clicked, [&] { ++novos; });
    lista.Novo1->trigger();
    EXPECT_EQ(novos, 1);

    // A filter panel lends its buttons to the two hidden items.
    auto* painel = new TFiltroPainel(lista.areaCliente());
    painel->botaoLocalizar = new QPushButton(painel);
    painel->botaoLimparFiltro = new QPushButton(painel);
    int localizados = 0;
    QObject::connect(painel->botaoLocalizar, &QPushButton::clicked, [&] { ++localizados; });
    lista.LocalizaFiltro();
    EXPECT_TRUE(lista.Localizar->isVisible());
    lista.Localizar->trigger();
    EXPECT_EQ(localizados, 1);

    // Overrides FormShow to count its calls and record remetenteShow(), so the test can see what
    // Novo1 sets off on a detail form.
    struct Detalhe : TCF_DetailGrid7 {
        int mostras = 0;
        QObject* remetente = nullptr;
        void FormShow() override {
            ++mostras;
            remetente = remetenteShow();
        }
    } detalhe;
    EXPECT_EQ(detalhe.B_Novo->toolTip(), "Gravar e inserir um registro");
    EXPECT_EQ(detalhe.B_Grava->toolTip(), "Gravar e fechar a tela");
    conferirMenu({{detalhe.Novo1, "&Novo", QKeySequence(Qt::Key_Insert)},
                  {detalhe.Grava1, "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S)},
                  {detalhe.Sair1, "&Sair", QKeySequence(Qt::CTRL | Qt::Key_F4)},
                  {detalhe.Adiciona1, "&Adiciona", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                  {detalhe.Modifica1, "&Modifica", QKeySequence(Qt::CTRL | Qt::Key_Return)},
                  {detalhe.Exclui1, "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)}});
    // On the detail form, Novo1 runs FormShow once with B_Novo as the sender.
    detalhe.Novo1->trigger();
    EXPECT_EQ(detalhe.mostras, 1);
    EXPECT_EQ(detalhe.remetente, detalhe.B_Novo);
    int gravados = 0;
    QObject::connect(detalhe.B_Grava, &QToolButton::clicked, [&] { ++gravados; });
    detalhe.Grava1->trigger();
    EXPECT_EQ(gravados, 1);

    // The single form keeps Localizar hidden even once shown, and its Sair1 action closes it.
    TCF_Single_Form7 simples;
    simples.show();
    EXPECT_FALSE(simples.Localizar->isVisible());
    simples.Sair1->trigger();
    EXPECT_FALSE(simples.isVisible());
}

namespace {

// A list window over a table of the test, as a return window derives one.
class Lista : public TCF_EntryGrid7 {
public:
    // Sets the query and the update table with ID as key, adds a grid to the client area, binds it
    // to Main_DTS and gives PrintGrid the title that the print test looks for in the HTML.
    explicit Lista(Conexao* c) : TCF_EntryGrid7(nullptr, c) {
        Main_CDS->definirSql("SELECT ID, NOME, TOTAL FROM NORVA.TESTE_JANELA ORDER BY ID");
        Main_CDS->definirTabelaAtualizacao("NORVA.TESTE_JANELA", {"ID"});
        grade = new QTableView;
        layoutCliente()->addWidget(grade);
        Main_DTS->acompanhar(grade);
        PrintGrid->definirGrid(grade, "Lista de teste");
    }
    QTableView* grade;
};

// Runs each TEST_P once per database engine; motor() comes from BancoTeste.
class Janelas : public teste::BancoTeste {
protected:
    // The CHECK (TOTAL >= 0) is what later tests rely on to have a post refused, by writing -1, -5
    // and so on. instalarDialogs returns the service it replaces, kept in antes for TearDown.
    void SetUp() override {
        inst = teste::criarInstalacao(motor());
        con = teste::conectar(inst);
        QSqlQuery ddl(con->db());
        ASSERT_TRUE(
            ddl.exec("CREATE TABLE NORVA.TESTE_JANELA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                     "TOTAL NUMERIC(15,2) CHECK (TOTAL >= 0))"));
        antes = instalarDialogs(roteiro);
    }
    void TearDown() override {
        instalarDialogs(antes);
        definirPerguntaReconciliacao({});
    }
    // The default total of 1 also makes TOTAL count as ticked when it is shown as a check box.
    void inserir(int id, const QString& nome, double total = 1) {
        Consulta(*con, "INSERT INTO NORVA.TESTE_JANELA (ID, NOME, TOTAL) VALUES (:I, :N, :T)")
            .bind("I", id)
            .bind("N", nome)
            .bind("T", total)
            .exec();
    }
    // Replaces the current user's single row in DIREITO_USUARIO. An invalid QVariant is bound as a
    // typed SQL NULL, so direitos(QVariant(), 0, 1) stores NULL, 0 and 1.
    void direitos(QVariant inserir, QVariant alterar, QVariant excluir) {
        // The user comes from the database routine, named through the dialect so that each engine
        // gets its own call syntax.
        Consulta u(*con, "SELECT " + con->dialeto().rotina("NORVA.PKG_NORVA.GET_USUARIO") + "() AS U");
        u.exec();
        ASSERT_TRUE(u.next());
        const QString usuario = u.valor(0).toString();
        Consulta(*con, "DELETE FROM NORVA.DIREITO_USUARIO WHERE USUARIO = :U").bind("U", usuario).exec();
        auto n = [](const QVariant& v) { return v.isValid() ? v : Consulta::nulo(QMetaType::Int); };
        Consulta(*con, "INSERT INTO NORVA.DIREITO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) "
                       "VALUES (:U, :I, :A, :D)")
            .bind("U", usuario)
            .bind("I", n(inserir))
            .bind("A", n(alterar))
            .bind("D", n(excluir))
            .exec();
    }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    // Shared with the dialog layer: exibidas records each box shown, and respostas holds the
    // answers to give.
    std::shared_ptr<DialogsRoteiro> roteiro = std::make_shared<DialogsRoteiro>();
    std::shared_ptr<Dialogs> antes;
};

} // namespace

TEST_P(Janelas, DireitosELinhasDecidemOsBotoes) {
    // The table encodes Novo = NO_INSERT is not 1, Altera and Print = the table has rows, Exclui =
    // NO_DELETE is not 1 and rows exist. For {1, 0, 1, rows}: Novo is off because NO_INSERT is 1,
    // Altera is on because a row exists, and Exclui is off because NO_DELETE is 1.
    struct Caso {
        QVariant inserir, alterar, excluir;
        bool comLinhas;
        bool novo, altera, exclui;
    } casos[] = {
        {QVariant(), QVariant(), QVariant(), true, true, true, true},
        {0, 0, 0, true, true, true, true},
        {2, 2, 2, true, true, true, true}, // only 1 forbids
        {1, 0, 1, true, false, true, false},
        {0, 1, 0, true, true, true, true}, // the edit button follows only the rows
        {1, 1, 1, false, false, false, false},
        {0, 0, 0, false, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inserir.toString().toStdString() + "/" + c.excluir.toString().toStdString() +
                     (c.comLinhas ? " com linhas" : " vazia"));
        // Each case starts from an empty table, fresh rights and a new Lista, so no state carries
        // between cases.
        Consulta(*con, "DELETE FROM NORVA.TESTE_JANELA").exec();
        if (c.comLinhas) inserir(1, "Maria");
        direitos(c.inserir, c.alterar, c.excluir);
        Lista l(con.get());
        l.FormShow();
        EXPECT_EQ(l.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(l.B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(l.B_Print->isEnabled(), c.comLinhas);
        EXPECT_EQ(l.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(l.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(l.Altera1->isEnabled(), c.altera);
        EXPECT_EQ(l.Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(l.Imprime1->isEnabled(), c.comLinhas);
        // NO_Update still records the update right, although the Altera button does not follow it.
        EXPECT_EQ(l.NO_Update, c.alterar == QVariant(1));
        // Localiza is enabled in every case, whatever the rights or rows.
        EXPECT_TRUE(l.B_Localiza->isEnabled());
    }
}

TEST_P(Janelas, ExcluirAUltimaEGravarUmaNova) {
    inserir(1, "Maria");
    direitos(0, 0, 0);
    Lista l(con.get());
    l.B_Exclui->hide(); // a derived window may hide it
    l.show();           // the show handler runs here
    EXPECT_TRUE(l.B_Altera->isEnabled());
    EXPECT_TRUE(l.B_Exclui->isEnabled()); // untouched while hidden
    // Deleting the only row leaves the dataset empty, which turns off Altera, Print and Altera1,
    // while the hidden Exclui keeps the state it had.
    l.Main_CDSDelete();
    EXPECT_TRUE(l.Main_CDS->vazio());
    EXPECT_FALSE(l.B_Altera->isEnabled());
    EXPECT_FALSE(l.B_Print->isEnabled());
    EXPECT_FALSE(l.Altera1->isEnabled());
    EXPECT_TRUE(l.B_Exclui->isEnabled());
    EXPECT_TRUE(l.Exclui1->isEnabled()); // mirrors the hidden button's last state

    l.B_Exclui->show();
    l.Main_CDS->append();
    EXPECT_FALSE(l.B_Altera->isEnabled()); // nothing changes before the post
    l.Main_CDS->setCampo("ID", 2);
    l.Main_CDS->setCampo("NOME", "Novo");
    // The post writes ID 2 and turns the row-dependent buttons back on.
    l.Main_CDSPost();
    EXPECT_TRUE(l.B_Altera->isEnabled());
    EXPECT_TRUE(l.B_Exclui->isEnabled());
    EXPECT_TRUE(l.Imprime1->isEnabled());
    Consulta q(*con, "SELECT NOME FROM NORVA.TESTE_JANELA WHERE ID = 2");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor(0).toString(), "Novo");
    // The grid shows the new row, and its cursor sits on it.
    EXPECT_EQ(l.grade->model()->rowCount(), 1);
    EXPECT_EQ(l.grade->currentIndex().row(), 0);
    // No message box is shown at any point of this flow.
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

TEST_P(Janelas, FalhaNaConsultaDeDireitosMantemOsBotoes) {
    inserir(1, "Maria");
    Lista l(con.get());
    l.B_Novo->setEnabled(false);
    l.B_Altera->setEnabled(true);
    // With the connection closed, the rights query inside FormShow throws ErroBanco.
    con->close();
    EXPECT_THROW(l.FormShow(), ErroBanco);
    // The buttons keep the states set above, so the failed query changed neither of them.
    EXPECT_FALSE(l.B_Novo->isEnabled());
    EXPECT_TRUE(l.B_Altera->isEnabled());
    // Shown by the window system, the error ends in an error box.
    l.show();
    // Exactly one box is shown, and it is of type erro.
    ASSERT_EQ(roteiro->exibidas.size(), 1);
    EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
}

TEST_P(Janelas, GradeAcompanhaOCursorECores) {
    for (int i = 1; i <= 3; ++i) inserir(i, QString("Linha %1").arg(i), i);
    Lista l(con.get());
    // The lower-case "id" still makes column 0 read-only, so name matching here ignores case,
    // unlike SetFlagKey below.
    l.Main_DTS->definirSomenteLeitura({"id"});
    // Called for each cell; with totals 1, 2 and 3 only the third row has TOTAL > 2, so only cell
    // (2,1) gets a yellow background.
    l.Main_DTS->estiloCelula = [](const ClientDataset& ds, int linha, int coluna) {
        ModeloClientDataset::Estilo e;
        if (ds.value(linha, 2).toDouble() > 2 && coluna == 1) e.fundo = Qt::yellow;
        return e;
    };
    l.FormShow();
    QAbstractItemModel* m = l.grade->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "NOME");
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->index(1, 1).data(Qt::BackgroundRole).isValid());
    // The link runs both ways: the grid's current row moves the dataset cursor, and first() moves
    // the grid back to row 0.
    l.grade->setCurrentIndex(m->index(2, 1));
    EXPECT_EQ(l.Main_CDS->linhaAtual(), 2);
    l.Main_CDS->first();
    EXPECT_EQ(l.grade->currentIndex().row(), 0);
    // An edit through the grid is written when the row is left.
    EXPECT_TRUE(m->setData(m->index(1, 1), "Alterada"));
    // Leaving row 1 for row 0 posts the edited name, which the query below reads back.
    l.grade->setCurrentIndex(m->index(0, 1));
    Consulta q(*con, "SELECT NOME FROM NORVA.TESTE_JANELA WHERE ID = 2");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor(0).toString(), "Alterada");

    // A row the database refuses when the grid leaves it goes to the reconcile dialog.
    int perguntas = 0;
    // Every refused row now reaches this lambda, which answers raCancel.
    definirPerguntaReconciliacao([&](ErroReconciliacao&, QWidget*) {
        ++perguntas;
        return TReconcileAction::raCancel;
    });
    // -5 breaks the CHECK, so the post done when the grid leaves row 0 is refused.
    EXPECT_TRUE(m->setData(m->index(0, 2), -5));
    l.grade->setCurrentIndex(m->index(2, 1));
    // The prompt is asked once; the cursor still moves to row 2, row 0 goes back to its stored
    // TOTAL of 1, and no error box is shown.
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(l.Main_CDS->linhaAtual(), 2);
    EXPECT_EQ(m->index(0, 2).data(Qt::EditRole).toDouble(), 1);
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

TEST_P(Janelas, FlagsDoProvedor) {
    Lista l(con.get());
    l.FormShow();
    ClientDataset& ds = *l.Main_CDS;
    // Empty flags on NOME leave it out of the insert, so row 7 is stored with NOME as NULL despite
    // the value set.
    l.SetFlagField(ds, {"NOME"}, {});
    EXPECT_EQ(l.ProviderFlags(ds, "NOME"), TProviderFlags());
    ds.append();
    ds.setCampo("ID", 7);
    ds.setCampo("NOME", "não gravado");
    l.Main_CDSPost();
    Consulta q(*con, "SELECT NOME FROM NORVA.TESTE_JANELA WHERE ID = 7");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.valor(0).isNull());

    try {
        // The unknown name throws an Erro that names it; TOTAL, listed before it, already has
        // pfInUpdate, while NOME, listed after it, keeps empty flags.
        l.SetFlagField(ds, {"TOTAL", "NAO_EXISTE", "NOME"}, pfInUpdate);
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains("NAO_EXISTE"));
    }
    EXPECT_EQ(l.ProviderFlags(ds, "TOTAL"), TProviderFlags(pfInUpdate));
    EXPECT_EQ(l.ProviderFlags(ds, "NOME"), TProviderFlags());

    // A key name in another case matches nothing: no key, and nobody is in where any more.
    l.SetFlagKey(ds, {"id"});
    for (const char* c : {"ID", "NOME", "TOTAL"}) {
        EXPECT_FALSE(l.ProviderFlags(ds, c).testFlag(pfInKey)) << c;
        EXPECT_FALSE(l.ProviderFlags(ds, c).testFlag(pfInWhere)) << c;
    }
    EXPECT_TRUE(ds.chavesAtualizacao().isEmpty());
    // With ID as key, ID gets update, where and key flags, TOTAL only update, and the update table
    // is kept.
    l.SetFlagKey(ds, {"ID"});
    EXPECT_EQ(l.ProviderFlags(ds, "ID"), TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
    EXPECT_EQ(l.ProviderFlags(ds, "TOTAL"), TProviderFlags(pfInUpdate));
    EXPECT_EQ(ds.chavesAtualizacao(), QStringList{"ID"});
    EXPECT_EQ(ds.tabelaAtualizacao(), "NORVA.TESTE_JANELA");
}

TEST_P(Janelas, VisualizacaoDeImpressao) {
    inserir(1, "Maria <da> Silva", 10.5);
    Lista l(con.get());
    l.FormShow();
    const QString html = l.PrintGrid->html();
    EXPECT_TRUE(html.contains("Lista de teste"));
    // Cell text is HTML-escaped in the printed grid.
    EXPECT_TRUE(html.contains("Maria &lt;da&gt; Silva"));
    // Print opens a maximized, non-modal QPrintPreviewDialog, found among the top-level widgets
    // and closed at the end.
    l.B_Print->click();
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) preview = p;
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(preview->isModal());
    preview->close();
}

TEST_P(Janelas, ReconciliacaoDecideALinhaRecusada) {
    inserir(1, "Maria", 10);
    inserir(2, "José", 20);
    Lista l(con.get());
    l.FormShow();
    ClientDataset& ds = *l.Main_CDS;
    QList<ErroReconciliacao> vistos;
    QList<TReconcileAction> respostas;
    QVariant correcao;
    // Records each error, overwrites TOTAL's modified value when correcao is set, and returns the
    // next queued answer.
    definirPerguntaReconciliacao([&](ErroReconciliacao& e, QWidget*) {
        vistos << e;
        if (correcao.isValid())
            for (auto& c : e.campos)
                if (c.nome == "TOTAL") c.modificado = correcao;
        return respostas.takeFirst();
    });
    auto totalNoBanco = [&](int id) {
        Consulta q(*con, "SELECT TOTAL, NOME FROM NORVA.TESTE_JANELA WHERE ID = :I");
        q.bind("I", id).exec();
        // -99 marks a row that no longer exists.
        return q.next() ? q.valor(0).toDouble() : -99.0;
    };

    // Refused by the table's check, while someone else renamed the row: a conflict.
    Consulta(*con, "UPDATE NORVA.TESTE_JANELA SET NOME = 'Outra' WHERE ID = 1").exec();
    ds.first();
    ds.edit();
    ds.setCampo("TOTAL", -1);
    respostas = {TReconcileAction::raCancel};
    // The CHECK refuses -1; the prompt sees one ukModify error whose NOME field conflicts with the
    // value written by the other update.
    l.Main_CDSPost();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].tipo, TUpdateKind::ukModify);
    EXPECT_FALSE(vistos[0].mensagem.isEmpty());
    EXPECT_TRUE(vistos[0].temConflito());
    for (const auto& c : vistos[0].campos) {
        if (c.nome == "TOTAL") {
            EXPECT_TRUE(c.alterado);
            EXPECT_EQ(c.modificado.toDouble(), -1);
            EXPECT_EQ(c.original.toDouble(), 10);
        }
        if (c.nome == "NOME") {
            EXPECT_FALSE(c.alterado);
            EXPECT_TRUE(c.conflito);
            EXPECT_EQ(c.conflitante.toString(), "Outra");
        }
    }
    // raCancel drops the edit: TOTAL goes back to 10 and the dataset returns to browsing.
    EXPECT_EQ(ds.numero("TOTAL"), 10);
    EXPECT_EQ(ds.estado(), ClientDataset::Estado::Navegacao);

    // Corrected in the dialog: written.
    ds.edit();
    ds.setCampo("TOTAL", -1);
    respostas = {TReconcileAction::raCorrect};
    correcao = 15;
    // raCorrect with correcao 15 writes 15 instead of the refused -1.
    l.Main_CDSPost();
    EXPECT_EQ(totalNoBanco(1), 15);
    EXPECT_EQ(ds.texto("NOME"), "Maria"); // not re-read

    // Refreshed: the rows come again from the database.
    ds.edit();
    ds.setCampo("TOTAL", -2);
    correcao = QVariant();
    respostas = {TReconcileAction::raRefresh};
    // raRefresh reloads the rows, so NOME now shows the value written by the other update.
    l.Main_CDSPost();
    EXPECT_EQ(ds.texto("NOME"), "Outra");
    EXPECT_EQ(ds.numero("ID"), 1);

    // Merged: re-read, the change applied again (and refused again, then cancelled).
    ds.edit();
    ds.setCampo("TOTAL", -3);
    respostas = {TReconcileAction::raMerge, TReconcileAction::raCancel};
    l.Main_CDSPost();
    // Five errors so far: one each for Cancel, Correct and Refresh, then two for Merge, because
    // the merged change is refused again and the second answer cancels it; the stored total stays
    // 15.
    EXPECT_EQ(vistos.size(), 5);
    EXPECT_EQ(totalNoBanco(1), 15);

    // Dismissed: a silent cancel.
    ds.edit();
    ds.setCampo("TOTAL", -4);
    respostas = {TReconcileAction::raAbort};
    // raAbort ends the post with the Abort exception.
    EXPECT_THROW(l.Main_CDSPost(), Abort);

    // A row that vanished: deleting it again is refused; skipped, it stays in the list.
    Consulta(*con, "DELETE FROM NORVA.TESTE_JANELA WHERE ID = 2").exec();
    ds.last();
    respostas = {TReconcileAction::raSkip};
    // Deleting a row that is already gone is refused as ukDelete with no conflict; raSkip keeps
    // both rows in the dataset.
    l.Main_CDSDelete();
    EXPECT_EQ(vistos.last().tipo, TUpdateKind::ukDelete);
    EXPECT_FALSE(vistos.last().temConflito());
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

// Builds the reconcile form from one error with two fields, of which only NOME is marked as
// conflicting.
TEST(TReconcileErrorForm, LegendasEAcoes) {
    ErroReconciliacao e;
    e.tipo = TUpdateKind::ukModify;
    e.mensagem = "violação";
    e.campos = {{"NOME", "B", "C", "A", true, true}, {"TOTAL", 1, 1, 1, false, false}};
    {
        TReconcileErrorForm f(e);
        EXPECT_EQ(f.windowTitle(), "Erro");
        QStringList textos;
        // Gathers the texts of labels, buttons and group boxes, so the captions can be checked
        // wherever they sit in the form.
        for (QLabel* l : f.findChildren<QLabel*>()) textos << l->text();
        for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) textos << b->text();
        for (QGroupBox* g : f.findChildren<QGroupBox*>()) textos << g->title();
        for (const char* t : {"Tipo de Atualização:", "Mensagem de Erro:", "Ação", "OK", "Cancelar",
                              "Mostrar somente campos conflitantes", "Mostrar todos campos alterados",
                              "violação", "Modificado"})
            EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
        QStringList acoes;
        for (QRadioButton* r : f.acoes) acoes << r->text();
        // With a conflict the form offers five actions; the form built without one below offers
        // three.
        EXPECT_EQ(acoes, (QStringList{"Ignorar", "Cancelar", "Corrigir", "Atualizar", "Mesclar"}));
        EXPECT_EQ(f.grade->rowCount(), 2);
        // Ticking ConflictsOnly leaves only the conflicting field in the grid.
        f.ConflictsOnly->setChecked(true);
        EXPECT_EQ(f.grade->rowCount(), 1);
        // Editing column 1 and choosing Corrigir with OK writes the text back into
        // e.campos[0].modificado, because the form works on the error it was given.
        f.grade->item(0, 1)->setText("corrigido");
        f.acoes[2]->setChecked(true);
        // exec() blocks, so the OK click is queued to run once its event loop starts.
        QTimer::singleShot(0, [&] {
            for (QPushButton* b : f.findChildren<QPushButton*>())
                if (b->text() == "OK") b->click();
        });
        f.exec();
        EXPECT_EQ(f.acao(), TReconcileAction::raCorrect);
        EXPECT_EQ(e.campos[0].modificado.toString(), "corrigido");
    }
    e.campos[0].conflito = false;
    TReconcileErrorForm semConflito(e);
    EXPECT_EQ(semConflito.acoes.size(), 3);
    EXPECT_TRUE(semConflito.ConflictsOnly->isHidden());
    QTimer::singleShot(0, [&] {
        for (QPushButton* b : semConflito.findChildren<QPushButton*>())
            if (b->text() == "Cancelar") b->click();
    });
    // Cancelar ends the dialog with raAbort.
    semConflito.exec();
    EXPECT_EQ(semConflito.acao(), TReconcileAction::raAbort);
}

// Chosen columns: captions, display formats, a check box written through the dataset (a refused tick is
// not shown), and whole-row colours with the selection colour.
TEST_P(Janelas, ColunasEscolhidasFormatosEMarca) {
    inserir(1, "Primeira", 1);
    inserir(2, "Segunda", 0);
    Lista l(con.get());
    // TOTAL appears twice, once as a check mark and once as money; the 200 given for NOME is a
    // width that the grid must reach.
    l.Main_DTS->definirColunas({{"TOTAL", "Marca", FormatoColuna::Marca},
                                {"NOME", "Nome do cliente", FormatoColuna::Texto, 200},
                                {"TOTAL", "Total", FormatoColuna::Dinheiro},
                                {"ID", "Código", FormatoColuna::Inteiro}});
    // prepararGrid runs before FormShow, so captions and widths exist before any row is loaded.
    prepararGrid(l.grade, l.Main_DTS);
    QAbstractItemModel* m = l.grade->model();
    // Captions are there before the list opens, and each column is at least as wide as its caption.
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nome do cliente");
    EXPECT_GE(l.grade->columnWidth(1), 200);
    EXPECT_GT(l.grade->columnWidth(0), l.grade->fontMetrics().horizontalAdvance("Marca"));
    l.FormShow();
    // Money gets the currency prefix, integers are aligned right, and the mark column shows a
    // check state with no display text.
    EXPECT_EQ(m->index(0, 2).data().toString(), "R$ 1,00");
    EXPECT_EQ(m->index(0, 3).data().toString(), "1");
    EXPECT_EQ(m->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(m->index(0, 0).data().isValid());
    // Examples of the formats: negative money puts a spaced minus after the currency sign, and
    // Valor uses a dot for thousands and a comma for decimals.
    EXPECT_EQ(ModeloClientDataset::formatar(-2.5, FormatoColuna::Dinheiro), "R$ - 2,50");
    EXPECT_EQ(ModeloClientDataset::formatar(1234.5, FormatoColuna::Valor), "1.234,50");
    EXPECT_EQ(
        ModeloClientDataset::formatar(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)), FormatoColuna::DataHora),
        "05/03/2024 08:09:10");

    // The check box takes clicks only when allowed, and writes the row at once.
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsUserCheckable);
    // The tick is refused until definirMarcaEditavel(true); after that it writes TOTAL = 1 to the
    // database at once and leaves the dataset browsing.
    EXPECT_FALSE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    l.Main_DTS->definirMarcaEditavel(true);
    EXPECT_TRUE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    Consulta q(*con, "SELECT TOTAL FROM NORVA.TESTE_JANELA WHERE ID = 2");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor(0).toInt(), 1);
    EXPECT_EQ(l.Main_CDS->estado(), ClientDataset::Estado::Navegacao);

    // Row colours: the rule's text colour, the selection colour on the selected row.
    DelegateCores cores(
        [&](int linha, bool sel) -> CoresLinha {
            if (sel) return {Qt::white, corSelecao()};
            return {l.Main_DTS->textoExibido(linha, "ID") == "2" ? QColor(Qt::red) : QColor(Qt::black), {}};
        },
        nullptr);
    EXPECT_EQ(cores.cores(1, false).texto, QColor(Qt::red));
    EXPECT_EQ(cores.cores(0, true).fundo, QColor(10, 36, 106));
}

// Instantiates every Janelas TEST_P over the engines that the macro supplies.
INSTANCIAR_MOTORES(Janelas);

namespace {

// A list window with the data control and a detail form of one bound box, as the demo window has.
struct ListaComDetalhe {
    // The list is allocated on the heap and deleted by each test. FormDetail is the factory that
    // the data control calls to build the edit form. It places an unbound edit ahead of the NOME
    // box, names the box as FirstTabField and uses the form's Grava as the post button.
    explicit ListaComDetalhe(Conexao* c) : lista(new Lista(c)) {
        controle = new TnvDataControl(lista);
        controle->MainTable = lista->Main_CDS.get();
        controle->FormDetail = [this](QWidget* pai) -> QDialog* {
            form = new TCF_DetailGrid7(pai);
            nome = new TDBEdit;
            nome->setDataSource(lista->Main_CDS.get(), "NOME");
            form->layoutCliente()->addWidget(new QLineEdit);
            form->layoutCliente()->addWidget(nome);
            controle->FirstTabField = nome;
            controle->setButtonPost(form->B_Grava);
            return form;
        };
        // Altera on the list is the data control's edit button, so clicking it opens the form.
        controle->setButtonEdit(lista->B_Altera);
        lista->show();
    }
    // Opens the form for the current row and runs `noForm` inside it, with its box focused.
    void editar(const std::function<void()>& noForm) {
        QTimer::singleShot(0, [this, noForm] {
            // A failed ASSERT here only leaves the lambda, so the form stays open until the
            // click's modal loop is ended by other means.
            ASSERT_EQ(QApplication::activeModalWidget(), form);
            QApplication::setActiveWindow(form);
            nome->setFocus();
            noForm();
            if (form->isVisible()) form->reject();
        });
        lista->B_Altera->click();
    }
    Lista* lista;
    TnvDataControl* controle = nullptr;
    // Set by the factory each time a form is built, and null until the first edit.
    TCF_DetailGrid7* form = nullptr;
    TDBEdit* nome = nullptr;
};

} // namespace

TEST_P(Janelas, CaixaLigadaSobreviveAoDatasetEmQualquerOrdem) {
    inserir(1, "Maria");
    {
        auto ds = std::make_unique<ClientDataset>(*con);
        ds->definirSql("SELECT ID, NOME, TOTAL FROM NORVA.TESTE_JANELA");
        ds->abrir();
        TDBEdit caixa;
        caixa.setDataSource(ds.get(), "NOME");
        EXPECT_EQ(caixa.text(), "Maria");
        // Destroying the dataset first clears the box's DataSet, and atualizarCampo is then called
        // with no dataset bound.
        ds.reset();
        EXPECT_EQ(caixa.DataSet(), nullptr);
        caixa.setText("Joana");
        caixa.atualizarCampo();
    }
    // The demo's flow: Altera, Sair on the form, then the list window goes with the form still alive.
    for (bool formPrimeiro : {false, true}) {
        SCOPED_TRACE(formPrimeiro ? "form antes da lista" : "lista com o form");
        ListaComDetalhe j(con.get());
        j.editar([&] { j.form->B_Sair->click(); });
        ASSERT_TRUE(j.form);
        EXPECT_FALSE(j.form->isVisible());
        // Covers both deletion orders: the form before the list, or the list alone while the form
        // still exists.
        if (formPrimeiro) delete j.form;
        delete j.lista;
    }
}

TEST_P(Janelas, GravaLevaOTextoDaCaixaEmFoco) {
    inserir(1, "Maria");
    inserir(2, "Pedro");
    ListaComDetalhe j(con.get());
    auto nomeNoBanco = [&](int id) {
        Consulta q(*con, "SELECT NOME FROM NORVA.TESTE_JANELA WHERE ID = :I");
        q.bind("I", id).exec();
        return q.next() ? q.valor(0).toString() : QString();
    };
    // Typed, then Grava by click and by Ctrl+S, without leaving the box.
    j.editar([&] {
        // Typed text is still only in the box when Grava is clicked, yet the row is stored with
        // it.
        QTest::keyClick(j.nome, Qt::Key_End);
        QTest::keyClicks(j.nome, "x");
        j.form->B_Grava->click();
    });
    EXPECT_EQ(nomeNoBanco(1), "Mariax");
    // Moves the cursor to ID 2, so the next edit opens that row.
    j.lista->Main_CDS->localizar("ID", 2);
    j.editar([&] {
        j.nome->selectAll();
        QTest::keyClicks(j.nome, "Joana");
        // Ctrl+S stores the box's text and closes the form.
        QTest::keyClick(j.nome, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(j.form->isVisible());
    });
    EXPECT_EQ(nomeNoBanco(2), "Joana");
    // Closed with the text still in the box: the form asks, and No leaves the row as it was.
    roteiro->respostas = {BotaoNao};
    j.editar([&] {
        QTest::keyClick(j.nome, Qt::Key_End);
        QTest::keyClicks(j.nome, "y");
        // Ctrl+F4 closes the form with unsaved text; after No, both the database and the box keep
        // the previous name.
        QTest::keyClick(j.nome, Qt::Key_F4, Qt::ControlModifier);
    });
    ASSERT_EQ(roteiro->exibidas.size(), 1);
    EXPECT_EQ(roteiro->exibidas[0].texto, "Deseja gravar os dados alterados ?");
    EXPECT_EQ(nomeNoBanco(2), "Joana");
    EXPECT_EQ(j.nome->text(), "Joana");
    delete j.lista;
}
