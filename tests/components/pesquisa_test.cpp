#include "components/filtro_colunas.h"
#include "components/modelo_resultado.h"
#include "components/pesquisa_global7.h"
#include "components/pesquisa_global_nv.h"
#include "session/consulta.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(TextoPesquisa, LinhasPorMarcadores) {
    TextoPesquisa t;
    t.montar("SELECT A, B\nFROM T", "  Nome \"X\" ");
    EXPECT_EQ(t.linhas(),
              (QStringList{"SELECT * FROM (", "SELECT A, B\nFROM T", ") PESQUISA", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */", "ORDER BY \"Nome \"\"X\"\"\""}));
    t.definirFiltro("\"A\" = :P");
    t.definirFiltro("\"B\" = :P"); // replaces, never adds
    t.definirOrdem("\"B\" DESC");
    EXPECT_EQ(t.texto(),
              "SELECT * FROM (\nSELECT A, B\nFROM T\n) PESQUISA\n/* Clausula WHERE */\nWHERE \"B\" = :P\n"
              "/* Clausula ORDER BY */\nORDER BY \"B\" DESC");
    t.definirFiltro({});
    t.definirOrdem({});
    EXPECT_EQ(t.linhas().size(), 5);
    t.montar("SELECT 1", "");
    EXPECT_EQ(t.linhas().last(), "/* Clausula ORDER BY */");
}

TEST(TF_PesquisaGlobal_nv, CaptionsNaOrdemDoComando) {
    const QString sql = "SELECT CODIGO \"Código Cliente\", NOME \"Código\", X \"Código Cliente\" FROM T";
    const QStringList c = TF_PesquisaGlobal_nv::captionsDe(sql);
    EXPECT_EQ(c, (QStringList{"Código Cliente", "Código"}));
    EXPECT_EQ(TF_PesquisaGlobal_nv::semCaptions(sql, c), "SELECT CODIGO , NOME , X  FROM T");
    // Captions written as aliases with AS take the keyword with them; a column named like it stays.
    const QString comAs = "SELECT B.NOME AS \"Nome\", B.CODIGO_BANCO as \"Código\", B.BAS\"X\" FROM T";
    EXPECT_EQ(TF_PesquisaGlobal_nv::semCaptions(comAs, TF_PesquisaGlobal_nv::captionsDe(comAs)),
              "SELECT B.NOME , B.CODIGO_BANCO , B.BAS FROM T");
}

namespace {

struct Linha {
    int codigo;
    const char* nome;
    double valor;
};
// Names chosen to catch a text that acts as SQL or as a wildcard.
const Linha kLinhas[] = {
    {1, "Maria da Silva", 10.5}, {2, "JOÃO SILVA", 12}, {3, "O'Brien", 100},
    {4, "50% off", 50},          {5, "a_b", 7},         {6, "Ana Souza", 12},
    {7, "silvana", 3},           {8, "axb", 70},        {9, "150 off", 5},
    {10, "a*b?[c]", 0.25},
};

class Pesquisa : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor());
        con = teste::conectar(inst);
        QSqlQuery ddl(con->db());
        ASSERT_TRUE(ddl.exec("CREATE TABLE NORVA.TESTE_PESQUISA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                             "NOME VARCHAR(200), VALOR NUMERIC(15,2))"));
        for (const Linha& l : kLinhas)
            Consulta(*con, "INSERT INTO NORVA.TESTE_PESQUISA (CODIGO, NOME, VALOR) VALUES (:C, :N, :V)")
                .bind("C", l.codigo)
                .bind("N", QString::fromUtf8(l.nome))
                .bind("V", l.valor)
                .exec();
        antes = instalarDialogs(roteiro);
    }
    void TearDown() override { instalarDialogs(antes); }

    // The result column of every row the grid shows, in order.
    static QList<int> codigos(const PesquisaBase& d) {
        QList<int> r;
        const QAbstractItemModel* m = d.grid->model();
        for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data(Qt::EditRole).toInt();
        return r;
    }
    static void caixa(PesquisaBase& d, Caixa c) {
        (c == Caixa::Maiusculas   ? d.rbMaiusculas
         : c == Caixa::Minusculas ? d.rbMinusculas
                                  : d.rbIdentico)
            ->setChecked(true);
    }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::shared_ptr<DialogsRoteiro> roteiro = std::make_shared<DialogsRoteiro>();
    std::shared_ptr<Dialogs> antes;
};

const char* kSql = "SELECT CODIGO, NOME, VALOR FROM NORVA.TESTE_PESQUISA";

} // namespace

TEST_P(Pesquisa, OperadoresCaixasETextosHostis) {
    struct Caso {
        const char* campo;
        Operador op;
        QString texto;
        Caixa caixa;
        QList<int> esperados;
    } casos[] = {
        {"NOME", Operador::Contendo, "silva", Caixa::Maiusculas, {1, 2, 7}},
        {"NOME", Operador::Finalizado, "silva", Caixa::Maiusculas, {1, 2}},
        {"NOME", Operador::Finalizado, "silva", Caixa::Identico, {}},
        {"NOME", Operador::Finalizado, "Silva", Caixa::Identico, {1}},
        {"NOME", Operador::Iniciado, "SIL", Caixa::Minusculas, {7}},
        {"NOME", Operador::Contendo, "joão", Caixa::Maiusculas, {2}}, // accents change case too
        {"NOME", Operador::Iniciado, "JOÃO", Caixa::Minusculas, {2}},
        {"NOME", Operador::Iniciado, "  Ana  ", Caixa::Identico, {6}}, // the text is trimmed
        {"NOME", Operador::Contendo, "50%", Caixa::Maiusculas, {4}},
        {"NOME", Operador::Contendo, "a_b", Caixa::Identico, {5}},
        {"NOME", Operador::Contendo, "*b?[", Caixa::Identico, {10}},
        {"NOME", Operador::Contendo, "' OR 1=1 --", Caixa::Maiusculas, {}},
        {"NOME", Operador::Igual, "x' OR '1'='1", Caixa::Identico, {}},
        {"NOME", Operador::Contendo, QString(10000, 'A'), Caixa::Maiusculas, {}},
        {"NOME", Operador::Igual, "axb", Caixa::Identico, {8}},
        {"NOME", Operador::Diferente, "axb", Caixa::Identico, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
        {"NOME", Operador::Menor, "A", Caixa::Identico, {4, 9}},
        {"CODIGO", Operador::Maior, "5", Caixa::Identico, {6, 7, 8, 9, 10}},
        {"CODIGO", Operador::MenorIgual, "2", Caixa::Identico, {1, 2}},
        {"CODIGO", Operador::Contendo, "1", Caixa::Maiusculas, {1, 10}},
        {"VALOR", Operador::MaiorIgual, "50", Caixa::Identico, {3, 4, 8}},
    };
    TF_PesquisaGlobal7 d;
    d.setConexao(con.get());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.left(40).toStdString() + " em " + c.campo);
        d.setResult(0);
        d.preparar(kSql, 1, 1, 3, pgWordSearch, "CODIGO");
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(c.campo, Qt::MatchFixedString));
        d.ComboBox2->setCurrentIndex(int(c.op));
        caixa(d, c.caixa);
        d.Word_Search->setText(c.texto);
        d.Localizar();
        EXPECT_TRUE(roteiro->exibidas.isEmpty()) << roteiro->exibidas.value(0).texto.toStdString();
        if (c.esperados.size() == 1) {
            // One row found: the dialog accepts it at once.
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.concluir(true).toInt(), c.esperados[0]);
        } else {
            EXPECT_EQ(codigos(d), c.esperados);
            EXPECT_NE(d.result(), QDialog::Accepted);
        }
    }
}

// A pasted text past the limit (the engine itself refuses a pattern of 50,000 bytes) gets a message of
// its own, for the text operators and the others alike.
TEST_P(Pesquisa, TextoLongoDemaisRecusadoComMensagem) {
    TF_PesquisaGlobal7 d;
    d.setConexao(con.get());
    for (const Operador op : {Operador::Contendo, Operador::Igual}) {
        roteiro->exibidas.clear();
        d.preparar(kSql, 1, 1, 3, pgWordSearch, "CODIGO");
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("NOME", Qt::MatchFixedString));
        d.ComboBox2->setCurrentIndex(int(op));
        // Within what the box holds (32,767 characters), past what a search takes.
        d.Word_Search->setText(QString(20001, u'*'));
        d.Localizar();
        ASSERT_EQ(roteiro->exibidas.size(), 1);
        EXPECT_EQ(roteiro->exibidas[0].texto,
                  QString::fromUtf8("O texto da pesquisa tem 20.001 caracteres; informe no máximo 16.000."));
        EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
    }
}

TEST_P(Pesquisa, TextoNaoNumericoContraColunaNumerica) {
    TF_PesquisaGlobal7 d;
    d.setConexao(con.get());
    for (Caixa cx : {Caixa::Maiusculas, Caixa::Identico}) {
        for (Operador op : {Operador::Igual, Operador::Menor, Operador::Contendo}) {
            roteiro->exibidas.clear();
            d.preparar(kSql, 1, 3, int(op) + 1, pgWordSearch);
            caixa(d, cx);
            d.Word_Search->setText("abc");
            d.Localizar(); // never throws out of the dialog's action
            if (!roteiro->exibidas.isEmpty()) {
                // The database refused the comparison: its message, as an error box.
                EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
                EXPECT_FALSE(roteiro->exibidas[0].texto.isEmpty());
                EXPECT_EQ(cx, Caixa::Identico) << "a text comparison cannot fail";
            } else if (op != Operador::Menor) {
                // Compared as texts (or, on SQLite, a number with a text): nothing is equal to or contains
                // "abc"; what "<" gives follows the engine's ordering of texts and numbers.
                EXPECT_TRUE(codigos(d).isEmpty());
            }
        }
    }
}

TEST_P(Pesquisa, EstiloAcaoLocalizarEUmaLinhaAceita) {
    TF_PesquisaGlobal7 d;
    d.setConexao(con.get());
    d.preparar(kSql, 2, 1, 3, pgSingle);
    EXPECT_TRUE(d.barraPesquisa->isHidden());
    EXPECT_FALSE(d.acLocalizar->isEnabled());
    d.Word_Search->setText("O'Brien");
    d.show();
    QTest::keyClick(&d, Qt::Key_F3);
    EXPECT_EQ(codigos(d).size(), 10); // F3 did nothing
    EXPECT_TRUE(d.isVisible());
    d.hide();

    d.preparar(kSql, 2, 2, 3, pgWordSearch);
    EXPECT_FALSE(d.barraPesquisa->isHidden());
    EXPECT_EQ(d.ComboBox1->currentText().toUpper(), "NOME"); // the engine's spelling of the name
    EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");
    EXPECT_FALSE(d.acLocalizar->isEnabled());
    d.Word_Search->setText("b");
    EXPECT_TRUE(d.acLocalizar->isEnabled());
    d.Word_Search->setText("o'b");
    d.acLocalizar->trigger();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.concluir(true).toString(), "O'Brien");
    EXPECT_FALSE(d.modelo().aberto());

    // Enter in the search text searches and takes the focus to the grid.
    d.preparar(kSql, 1, 2, 3, pgWordSearch);
    d.show();
    QApplication::setActiveWindow(&d);
    d.Word_Search->setFocus();
    d.Word_Search->setText("off");
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
    EXPECT_EQ(codigos(d), (QList<int>{4, 9}));
    EXPECT_TRUE(d.grid->hasFocus());
    // Nothing found: the text keeps the focus, and a second Enter does not close the dialog.
    d.Word_Search->setFocus();
    d.Word_Search->setText("nada disso");
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
    EXPECT_EQ(d.grid->model()->rowCount(), 0);
    EXPECT_TRUE(d.Word_Search->hasFocus());
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    d.hide();

    // Without an operator from the caller the dialog contains, as the lookup button does.
    d.preparar(kSql, 1, 2, 0, pgWordSearch);
    EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");

    // Cancelled: null; accepted with several rows: the current one.
    d.preparar(kSql, 1, 2, 3, pgWordSearch);
    EXPECT_TRUE(d.concluir(false).isNull());
    d.preparar(kSql, 1, 2, 3, pgWordSearch, "CODIGO");
    d.grid->setCurrentIndex(d.grid->model()->index(4, 1));
    EXPECT_EQ(d.concluir(true).toInt(), 5);
}

TEST_P(Pesquisa, RowidFicaForaEOrdemPorColuna) {
    TF_PesquisaGlobal7 d;
    d.setConexao(con.get());
    d.preparar("SELECT CODIGO AS ROWID, NOME, VALOR FROM NORVA.TESTE_PESQUISA", 2, 1, 3, pgWordSearch);
    QStringList campos;
    for (int i = 0; i < d.ComboBox1->count(); ++i) campos << d.ComboBox1->itemText(i).toUpper();
    EXPECT_EQ(campos, (QStringList{"NOME", "VALOR"}));
    EXPECT_TRUE(d.grid->isColumnHidden(0));
    EXPECT_FALSE(d.grid->isColumnHidden(1));

    d.ordenarPor(2); // VALOR
    EXPECT_TRUE(d.textoConsulta().linhas().last().startsWith("ORDER BY \""));
    QList<double> valores;
    for (int i = 0; i < d.modelo().rowCount(); ++i) valores << d.modelo().valor(i, 2).toDouble();
    EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end()));
    EXPECT_TRUE(d.grid->isColumnHidden(0));
    // The order survives a search, and a search survives a new order.
    d.Word_Search->setText("off");
    d.Localizar();
    EXPECT_EQ(d.modelo().rowCount(), 2);
    EXPECT_EQ(d.modelo().valor(0, 1).toString(), "150 off");
    d.ordenarPor(1);
    EXPECT_EQ(d.modelo().valor(0, 1).toString(), "150 off");
    EXPECT_EQ(d.modelo().rowCount(), 2);
}

TEST_P(Pesquisa, LocalFiltraAoDigitar) {
    TF_PesquisaGlobal_nv d;
    d.setConexao(con.get());
    d.preparar("SELECT CODIGO \"Código\", NOME \"Nome\", VALOR \"Valor\" FROM NORVA.TESTE_PESQUISA", 1, 3, 3,
               pgWordSearch, -1, "CODIGO");
    EXPECT_EQ(d.Campos(), (QStringList{"Código", "Nome", "Valor"}));
    EXPECT_EQ(d.grid->model()->headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(d.modelo().nomes()[1].toUpper(), "NOME"); // the statement ran without its captions
    EXPECT_EQ(codigos(d), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A numeric column with a text operator: equal to the number.
    d.Word_Search->setText("12");
    EXPECT_EQ(codigos(d), (QList<int>{2, 6}));
    d.Word_Search->setText("");
    EXPECT_EQ(codigos(d).size(), 10);
    d.ComboBox1->setCurrentIndex(1);
    d.Word_Search->setText("silva");
    EXPECT_EQ(codigos(d), (QList<int>{1, 2, 7}));
    d.rbIdentico->setChecked(true);
    EXPECT_EQ(codigos(d), (QList<int>{7}));
    d.ComboBox2->setCurrentIndex(int(Operador::Finalizado));
    EXPECT_TRUE(codigos(d).isEmpty());
    d.Word_Search->setText("Silva");
    EXPECT_EQ(codigos(d), (QList<int>{1}));
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
    EXPECT_EQ(d.concluir(true).toInt(), 1);
    EXPECT_EQ(d.valorAceito(1).toString(), "Maria da Silva");
}

TEST_P(Pesquisa, PaginadoBuscaEOrdenaNoBanco) {
    TF_PesquisaGlobal_nv d;
    d.setConexao(con.get());
    const QString sql =
        "SELECT CODIGO \"Código\", NOME \"Nome\" FROM NORVA.TESTE_PESQUISA WHERE CODIGO <= :ATE";
    d.preparar(sql, 1, 2, 1, pgWordSearch, 3, "Código", {{"ATE", 9}});
    EXPECT_EQ(d.modelo().rowCount(), 3);
    EXPECT_TRUE(d.modelo().canFetchMore());
    d.modelo().fetchMore();
    EXPECT_EQ(d.modelo().rowCount(), 6);
    d.Word_Search->setText("O'");
    d.Localizar();
    EXPECT_EQ(codigos(d), (QList<int>{3}));
    EXPECT_TRUE(d.isHidden()); // no automatic accept in this dialog
    d.Word_Search->setText("a");
    d.ComboBox2->setCurrentIndex(int(Operador::Contendo));
    d.Localizar();
    d.ordenarPor(0, Qt::DescendingOrder);
    while (d.modelo().canFetchMore()) d.modelo().fetchMore();
    EXPECT_EQ(codigos(d), (QList<int>{8, 7, 6, 5, 2, 1}));
    EXPECT_TRUE(d.textoConsulta().texto().contains("WHERE UPPER("));
    EXPECT_TRUE(d.textoConsulta().linhas().last().startsWith("ORDER BY \"Código\" DESC"));
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

TEST_P(Pesquisa, LocalFiltraPorColunaJuntoComOTexto) {
    // An empty name and an ampersand, besides the common rows.
    Consulta(*con, "INSERT INTO NORVA.TESTE_PESQUISA (CODIGO, NOME, VALOR) VALUES (11, NULL, 12)").exec();
    Consulta(*con, "INSERT INTO NORVA.TESTE_PESQUISA (CODIGO, NOME, VALOR) VALUES (12, 'P&G', 1)").exec();
    const QString sql = "SELECT CODIGO \"Código\", NOME \"Nome\", VALOR \"Valor\" FROM NORVA.TESTE_PESQUISA";
    TF_PesquisaGlobal_nv d;
    d.setConexao(con.get());
    d.preparar(sql, 1, 2, 3, pgWordSearch, -1, "CODIGO");
    d.show();
    QApplication::setActiveWindow(&d);
    FiltroColunas& f = d.filtroColunas();
    CabecalhoFiltro* cab = f.cabecalho();
    ASSERT_TRUE(f.ativo());
    EXPECT_EQ(f.valoresDe(0).mid(8), (QStringList{"9", "10", "11", "12"})); // numbers in their order
    const QStringList nomes = f.valoresDe(1);
    EXPECT_EQ(nomes.first(), ""); // the empty name, listed first
    EXPECT_EQ(nomes.size(), 12);

    // The header's button opens the column's values; it does not sort.
    QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, cab->botao(2).center());
    QMenu* m = f.menu();
    ASSERT_TRUE(m->isVisible());
    EXPECT_EQ(cab->sortIndicatorSection(), -1);
    const QString doze = d.grid->model()->index(1, 2).data().toString(); // VALOR of row 2, as shown
    QAction* todos = m->actions().first();
    EXPECT_EQ(todos->text(), "(Todos)");
    EXPECT_TRUE(todos->isChecked());
    EXPECT_EQ(m->actions().size(), 1 + 10); // 12 appears in three rows, once in the list
    auto item = [](QMenu* menu, const QString& texto) {
        for (QAction* a : menu->actions())
            if (a->text() == texto) return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(item(m, doze), nullptr);
    item(m, doze)->trigger();
    EXPECT_EQ(codigos(d), (QList<int>{2, 6, 11}));
    EXPECT_TRUE(f.filtrada(2));

    // With the search text: both hold.
    d.ComboBox1->setCurrentIndex(1);
    d.Word_Search->setText("silva");
    EXPECT_EQ(codigos(d), (QList<int>{2}));
    d.Word_Search->setText("");
    EXPECT_EQ(codigos(d), (QList<int>{2, 6, 11}));

    // The keyboard: Alt+Down on the grid opens the current column's list; the first value is the empty one.
    d.grid->setFocus();
    d.grid->setCurrentIndex(d.grid->model()->index(0, 1));
    QTest::keyClick(d.grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(m->isVisible());
    EXPECT_EQ(m->actions().value(1)->text(), "(Vazios)");
    EXPECT_NE(item(m, "P&&G"), nullptr); // no mnemonic
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Return);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(codigos(d), (QList<int>{11}));

    // "(Todos)" clears one column's filter and keeps the other's.
    f.abrirMenu(1)->actions().first()->trigger();
    EXPECT_EQ(codigos(d), (QList<int>{2, 6, 11}));
    EXPECT_FALSE(f.filtrada(1));
    item(f.abrirMenu(1), "P&&G")->trigger();
    EXPECT_TRUE(codigos(d).isEmpty());
    f.abrirMenu(2)->actions().first()->trigger();
    EXPECT_EQ(codigos(d), (QList<int>{12}));
    f.abrirMenu(1)->actions().first()->trigger();
    EXPECT_EQ(codigos(d).size(), 12);

    // A click on the title away from the button still sorts.
    QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(cab->sectionViewportPosition(0) + 3, 5));
    EXPECT_EQ(cab->sortIndicatorSection(), 0);

    // Sorted and filtered, the grid's first row is the source's sixth: the result is that row's.
    d.grid->sortByColumn(0, Qt::DescendingOrder);
    f.definir(2, doze);
    EXPECT_EQ(codigos(d), (QList<int>{11, 6, 2}));
    d.grid->setCurrentIndex(d.grid->model()->index(1, 1));
    EXPECT_EQ(d.concluir(true).toInt(), 6);
    EXPECT_EQ(d.valorAceito(1).toString(), "Ana Souza");
    EXPECT_FALSE(f.filtrada(2));
    d.hide();
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

TEST_P(Pesquisa, PaginadoSemFiltroDeColuna) {
    const QString sql = "SELECT CODIGO \"Código\", NOME \"Nome\", VALOR \"Valor\" FROM NORVA.TESTE_PESQUISA";
    TF_PesquisaGlobal_nv d;
    d.setConexao(con.get());
    d.preparar(sql, 1, 2, 3, pgWordSearch, -1, "CODIGO");
    d.filtroColunas().definir(1, "axb");
    EXPECT_EQ(codigos(d), (QList<int>{8}));
    // The same dialog opened paged: the earlier filter is gone and the grid offers none.
    d.preparar(sql, 1, 2, 3, pgWordSearch, 20, "Código");
    d.show();
    QApplication::setActiveWindow(&d);
    FiltroColunas& f = d.filtroColunas();
    EXPECT_FALSE(f.ativo());
    EXPECT_FALSE(f.filtrada(1));
    EXPECT_EQ(codigos(d).size(), 10);
    EXPECT_TRUE(f.cabecalho()->botao(1).isEmpty());
    EXPECT_EQ(f.abrirMenu(1), nullptr);
    d.grid->setFocus();
    d.grid->setCurrentIndex(d.grid->model()->index(0, 1));
    QTest::keyClick(d.grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(f.menu()->isVisible());
    // A click where the button would be is a click on the title: the grid orders in the database.
    const int s = f.cabecalho()->sectionViewportPosition(0) + f.cabecalho()->sectionSize(0) - 12;
    QTest::mouseClick(f.cabecalho()->viewport(), Qt::LeftButton, {}, QPoint(s, 5));
    EXPECT_TRUE(d.textoConsulta().linhas().last().startsWith("ORDER BY \"C"));
    d.hide();
    // Opened local again: a fresh start.
    d.preparar(sql, 1, 2, 3, pgWordSearch, -1);
    EXPECT_TRUE(f.ativo());
    EXPECT_EQ(codigos(d).size(), 10);
}

INSTANCIAR_MOTORES(Pesquisa);
