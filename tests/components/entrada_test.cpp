/*
 * Tests the data entry components, some against a real database. It checks the document-number
 * validators, the numeric filter of TnvDBEdit, and how TMorvique rewrites named parameters into
 * bound values. The Entrada fixture is parameterized by database engine: it creates a table,
 * inserts four rows, installs a scripted DialogsRoteiro that records each message and supplies
 * answers, and defines a ClientDataset over the table. The tests drive TnvDBEdit, the TnvPesquisa
 * lookup button and TnvDataControl through focus changes, clicks and modal dialogs, which are
 * answered from single-shot timers running inside the dialogs' event loops.
 */
#include "components/nv_datacontrol.h"
#include "components/nv_dbedit.h"
#include "components/nv_pesquisa.h"
#include "components/pesquisa_global_nv.h"
#include "session/clientdataset.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(Tmorvique, CnpjECpf) {
    const struct {
        const char* texto;
        bool cnpj;
        bool valido;
    } casos[] = {
        {"11.222.333/0001-81", true, true},
        {"11222333000181", true, true},
        {" 11 222 333 0001 81 ", true, true},
        {"11.222.333/0001-82", true, false}, // last digit changed
        {"11.222.333/0001-91", true, false}, // first check digit changed
        {"11.222.333/0001", true, false},    // 12 digits
        {"112223330001811", true, false},    // 15 digits
        {"11.222.333/0001-8l", true, false}, // a letter
        {"11,222,333/0001-81", true, false}, // a comma is not allowed
        {"11.111.111/1111-11", true, false}, // equal digits whose check digits do not work out
        {"00.000.000/0000-00", true, true},  // equal digits whose check digits work out
        {"", true, true},
        {" -./", true, true}, // no digit at all
        {"529.982.247-25", false, true},
        {"52998224725", false, true},
        {"529.982.247-24", false, false},
        {"529.982.247-35", false, false},
        {"529/982/247-25", false, false}, // slashes are not part of a CPF
        {"529.982.247-2", false, false},  // 10 digits
        {"529.982.247-255", false, false},
        {"000.000.000-00", false, true}, // the rule alone decides, as for any equal digits
        {"111.111.111-11", false, true},
        {"", false, true},
    };
    for (const auto& c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        // The case picks its validator, and a failure message names that validator and the text.
        EXPECT_EQ(c.cnpj ? Tmorvique::ValidaCNPJ(t) : Tmorvique::ValidaCPF(t), c.valido)
            << (c.cnpj ? "CNPJ " : "CPF ") << c.texto;
    }
}

TEST(TnvDBEdit, SoNumerosComUmSeparador) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TnvDBEdit e;
    e.MorviqueOptions.Number = true;
    e.show();
    // Traced: letters, the dot, the minus and the space are refused and only the first comma is
    // kept, giving 12,345. Backspace then removes the 5, and Home plus Delete removes the 1.
    QTest::keyClicks(&e, "1a2.3,4-x 5");
    EXPECT_EQ(e.text(), "12,345");
    QTest::keyClick(&e, Qt::Key_Backspace);
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.text(), "2,34");
    e.MorviqueOptions.Number = false;
    // With the filter off, a letter goes in; the caret is still at the start after Home, so it
    // lands first.
    QTest::keyClicks(&e, "a");
    EXPECT_EQ(e.text(), "a2,34");
    QLocale::setDefault(antes);
}

TEST(TMorvique, ParametrosViramValoresLigados) {
    TMorvique m;
    m.setSQL(
        "SELECT C.NUMERO, C.NOME FROM CONTA C\nWHERE C.EMPRESA = :EMPRESA\n"
        "AND C.DONO IN (SELECT E FROM X WHERE E = :empresa)\nAND C.TIPO = ':LITERAL' AND (C.BANCO = :BANCO)");
    // Each :NAME is listed in order of appearance. Names differing only in case are separate
    // entries, and a name inside quotes is not a parameter.
    ASSERT_EQ(m.Params.size(), 3);
    EXPECT_EQ(m.Params[0].nome, "EMPRESA");
    EXPECT_EQ(m.Params[1].nome, "empresa");
    EXPECT_EQ(m.Params[2].nome, "BANCO");
    m.Params[0].valor = 1;
    m.Params[1].valor = 1;
    m.Params[2].valor = "O'Brien";
    // substituir renames each occurrence to NV_PARAM_n by list position and puts the value under
    // that name, so a value containing an apostrophe is bound instead of being written into the
    // SQL text.
    TMorvique::Comando c = m.substituir();
    EXPECT_EQ(c.sql, "SELECT C.NUMERO, C.NOME FROM CONTA C\nWHERE C.EMPRESA = :NV_PARAM_0\n"
                     "AND C.DONO IN (SELECT E FROM X WHERE E = :NV_PARAM_1)\nAND C.TIPO = ':LITERAL' AND "
                     "(C.BANCO = :NV_PARAM_2)");
    EXPECT_EQ(c.valores.value("NV_PARAM_2").toString(), "O'Brien");
    // A name used twice but listed once: the second occurrence stays without a value.
    m.Params.removeAt(1);
    // After the removal, numbering closes up, so BANCO becomes NV_PARAM_1 while :empresa is left
    // unrenamed.
    c = m.substituir();
    EXPECT_TRUE(c.sql.contains("E = :empresa)"));
    EXPECT_TRUE(c.sql.contains("C.EMPRESA = :NV_PARAM_0"));
    EXPECT_TRUE(c.sql.contains("C.BANCO = :NV_PARAM_1"));
    // ParamByName matches regardless of case.
    EXPECT_EQ(m.ParamByName("banco")->valor.toString(), "O'Brien");
}

namespace {

// Each test gets a fresh installation and connection on the engine given by the test parameter.
class Entrada : public teste::BancoTeste {
protected:
    void SetUp() override {
        antesLocal = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        inst = teste::criarInstalacao(motor());
        con = teste::conectar(inst);
        QSqlQuery ddl(con->db());
        // An ASSERT failing in SetUp stops the test before the rows, dialogs and dataset are
        // created.
        ASSERT_TRUE(ddl.exec("CREATE TABLE NORVA.TESTE_ENTRADA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                             "NOME VARCHAR(60), DOCUMENTO VARCHAR(20), EMPRESA INTEGER)"));
        const struct {
            int codigo;
            const char* nome;
            int empresa;
        } linhas[] = {
            {10, "Banco do Brasil", 1}, {12, "O'Brien Bank", 1}, {33, "Santander", 2}, {341, "Itaú", 1}};
        // Values are bound, so apostrophes and accented names are stored exactly.
        for (const auto& l : linhas)
            Consulta(*con, "INSERT INTO NORVA.TESTE_ENTRADA (CODIGO, NOME, EMPRESA) VALUES (:C, :N, :E)")
                .bind("C", l.codigo)
                .bind("N", QString::fromUtf8(l.nome))
                .bind("E", l.empresa)
                .exec();
        // instalarDialogs returns the Dialogs it replaced; it is kept so TearDown can restore it.
        antes = instalarDialogs(roteiro);
        ds = std::make_unique<ClientDataset>(*con);
        ds->definirSql("SELECT CODIGO, NOME, DOCUMENTO, EMPRESA FROM NORVA.TESTE_ENTRADA ORDER BY CODIGO");
        // CODIGO is the key the dataset uses to find its row when posting and deleting.
        ds->definirTabelaAtualizacao("NORVA.TESTE_ENTRADA", {"CODIGO"});
        janela = std::make_unique<QWidget>();
        new QVBoxLayout(janela.get());
    }
    void TearDown() override {
        janela.reset(); // bound boxes go before their dataset
        ds.reset();
        instalarDialogs(antes);
        QLocale::setDefault(antesLocal);
    }
    // Adding the widget to the layout reparents it to the window, which then owns and destroys it.
    template <typename W> W* adicionar(W* w) {
        janela->layout()->addWidget(w);
        return w;
    }
    void mostrar() {
        janela->show();
        QApplication::setActiveWindow(janela.get());
    }
    // Reads straight from the database, not the dataset, so it shows what was really written; a
    // missing row returns the marker text, which the delete checks compare against.
    QString noBanco(const char* coluna, int codigo) {
        Consulta q(*con, QString("SELECT %1 FROM NORVA.TESTE_ENTRADA WHERE CODIGO = :C").arg(coluna));
        q.bind("C", codigo).exec();
        return q.next() ? q.valor(0).toString() : QStringLiteral("<nenhuma>");
    }

    QLocale antesLocal;
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::unique_ptr<ClientDataset> ds;
    std::unique_ptr<QWidget> janela;
    std::shared_ptr<DialogsRoteiro> roteiro = std::make_shared<DialogsRoteiro>();
    std::shared_ptr<Dialogs> antes;
};

} // namespace

// The dataset opens on its first row, code 10, which post writes back at the end.
TEST_P(Entrada, DocumentoInvalidoAvisaEAindaGrava) {
    ds->abrir();
    auto* doc = adicionar(new TnvDBEdit);
    auto* outro = adicionar(new QLineEdit);
    doc->setDataSource(ds.get(), "DOCUMENTO");
    mostrar();
    const struct {
        TTipo tipo;
        bool validar;
        const char* texto;
        const char* aviso; // null: no warning
    } casos[] = {
        {TTipo::Cnpj, true, "11.222.333/0001-82", "O CNPJ Informado é Inválido !"},
        {TTipo::Cnpj, true, "11.222.333/0001", "O CNPJ Informado é Inválido !"},
        {TTipo::Cnpj, true, "11.222.333/0001-81", nullptr},
        {TTipo::Cpf, true, "529/982/247-25", "O CPF Informado é Inválido !"},
        {TTipo::Cpf, true, "529.982.247-24", "O CPF Informado é Inválido !"},
        {TTipo::Cpf, true, "529.982.247-25", nullptr},
        {TTipo::Cpf, false, "529.982.247-24", nullptr},
        {TTipo::Normal, true, "529.982.247-24", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        roteiro->exibidas.clear();
        // Validation only runs when the type is CNPJ or CPF and Validate is on; the last two cases
        // have an invalid CPF but no warning.
        doc->MorviqueOptions.Types = c.tipo;
        doc->MorviqueOptions.Validate = c.validar;
        doc->setFocus();
        // Selecting first makes the typed text replace the previous case's text.
        doc->selectAll();
        QTest::keyClicks(doc, c.texto);
        outro->setFocus();
        QApplication::processEvents();
        if (c.aviso) {
            ASSERT_EQ(roteiro->exibidas.size(), 1);
            EXPECT_EQ(roteiro->exibidas[0].texto, QString::fromUtf8(c.aviso));
            EXPECT_EQ(roteiro->exibidas[0].tipo, alerta);
            EXPECT_TRUE(doc->hasFocus());
            // On a warning, focus returns to the box with the whole text selected for correction.
            EXPECT_EQ(doc->selectedText(), QString::fromUtf8(c.texto));
        } else {
            EXPECT_TRUE(roteiro->exibidas.isEmpty());
            EXPECT_TRUE(outro->hasFocus());
        }
        // The text reaches the field either way.
        EXPECT_EQ(ds->texto("DOCUMENTO"), QString::fromUtf8(c.texto));
    }
    // The last case's text is what reaches the database, showing an unvalidated value is saved
    // unchanged.
    ds->post();
    EXPECT_EQ(noBanco("DOCUMENTO", 10), "529.982.247-24");
}

TEST_P(Entrada, PesquisaNaSaidaDoCampo) {
    auto* codigo = adicionar(new QLineEdit);
    auto* botao = adicionar(new TnvPesquisa);
    auto* descricao = adicionar(new QLabel("antes"));
    auto* outro = adicionar(new QLineEdit);
    botao->MorviqueOptions.Connection = con.get();
    botao->MorviqueOptions.setSQL("SELECT CODIGO \"Código\", NOME \"Nome\" FROM NORVA.TESTE_ENTRADA\n"
                                  "WHERE EMPRESA = :EMPRESA");
    // Result and ResultDesc count columns from 1: the first column fills the return box and the
    // second the description label.
    botao->MorviqueOptions.Result = 1;
    botao->MorviqueOptions.ResultDesc = 2;
    botao->setReturn(codigo);
    botao->setDescription(descricao);
    int params = 0;
    botao->OnParam = [&](TnvPesquisa* p) {
        ++params;
        p->MorviqueOptions.ParamByName("EMPRESA")->valor = 1;
    };
    mostrar();

    // The design aid runs the statement once and says so.
    botao->setActive(true);
    ASSERT_EQ(roteiro->exibidas.size(), 1);
    EXPECT_EQ(roteiro->exibidas[0].texto, "SQL Executado com Sucesso !");
    EXPECT_EQ(roteiro->exibidas[0].tipo, informacao);
    EXPECT_FALSE(botao->Active());
    EXPECT_EQ(params, 1);
    params = 0;
    roteiro->exibidas.clear();

    // Left empty: no lookup at all.
    codigo->setFocus();
    outro->setFocus();
    EXPECT_EQ(descricao->text(), "antes");
    EXPECT_EQ(params, 0);

    const struct {
        const char* texto;
        const char* descricao; // null: not found
    } casos[] = {
        {"12", "O'Brien Bank"}, {"341", "Itaú"}, {"33", nullptr}, {"abc", nullptr}, {"' OR 1=1 --", nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        roteiro->exibidas.clear();
        codigo->setFocus();
        codigo->setText(QString::fromUtf8(c.texto));
        outro->setFocus();
        QApplication::processEvents();
        if (c.descricao) {
            EXPECT_EQ(descricao->text(), QString::fromUtf8(c.descricao));
            EXPECT_TRUE(roteiro->exibidas.isEmpty());
            EXPECT_TRUE(outro->hasFocus());
        } else {
            ASSERT_EQ(roteiro->exibidas.size(), 1);
            EXPECT_EQ(roteiro->exibidas[0].texto, "...Não Encontrado");
            EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
            // Not found shows an error box, puts the same text in the label and sends focus back
            // to the code box.
            EXPECT_EQ(descricao->text(), "...Não Encontrado");
            EXPECT_TRUE(codigo->hasFocus());
        }
    }
}

// The window closing with a code typed in the box: the box goes with the focus on it, and the button
// neither looks the code up in a half-destroyed box nor tells the person anything on the way out.
TEST_P(Entrada, JanelaFechandoComCodigoNoCampoNaoPesquisa) {
    auto* codigo = adicionar(new QLineEdit);
    auto* botao = adicionar(new TnvPesquisa);
    botao->MorviqueOptions.Connection = con.get();
    botao->MorviqueOptions.setSQL("SELECT CODIGO \"Código\", NOME \"Nome\" FROM NORVA.TESTE_ENTRADA");
    botao->MorviqueOptions.Result = 1;
    botao->setReturn(codigo);
    int params = 0;
    botao->OnParam = [&](TnvPesquisa*) { ++params; };
    mostrar();
    codigo->setFocus();
    codigo->setText("33");
    // The return box is destroyed while it still has focus and before the window, so its loss of
    // focus happens while the button is still alive.
    delete codigo;
    janela.reset();
    EXPECT_EQ(params, 0);
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

TEST_P(Entrada, CliqueEscolheCodigoEDescricao) {
    ds->abrir();
    // The current row is code 33, whose EMPRESA is 2; the box below edits that field.
    ds->localizar("CODIGO", 33);
    auto* codigo = adicionar(new TnvDBEdit);
    codigo->setDataSource(ds.get(), "EMPRESA");
    auto* botao = adicionar(new TnvPesquisa);
    auto* descricao = adicionar(new QLabel);
    botao->MorviqueOptions.Connection = con.get();
    botao->MorviqueOptions.setSQL(
        "SELECT EMPRESA \"Empresa\", NOME \"Nome\" FROM NORVA.TESTE_ENTRADA WHERE CODIGO > :MINIMO");
    // A minimum of 11 leaves out code 10 from the choices.
    botao->MorviqueOptions.Params[0].valor = 11;
    botao->MorviqueOptions.Result = 1;
    botao->MorviqueOptions.ResultDesc = 2;
    botao->setReturn(codigo);
    botao->setDescription(descricao);
    int clicados = 0;
    QObject::connect(botao, &TnvPesquisa::clicado, [&] { ++clicados; });
    mostrar();

    QStringList campos;
    // The lookup dialog is modal, so this runs inside its event loop after click() opens it. It
    // reads the captions taken from the column aliases and the default search mode and width,
    // filters to one row, and accepts it.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TF_PesquisaGlobal_nv*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        campos = d->Campos();
        EXPECT_EQ(d->ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(d->width(), 468);
        d->Word_Search->setText("Itaú"); // filters the first field locally: nothing is 0
        d->ComboBox1->setCurrentIndex(1);
        EXPECT_EQ(d->grid->model()->rowCount(), 1);
        d->aceitar();
    });
    botao->click();
    EXPECT_EQ(campos, (QStringList{"Empresa", "Nome"}));
    // Accepting puts the dataset into edit mode and writes the chosen first column to the bound
    // field. The description is filled, focus goes to the return box, and the clicado signal fires
    // once.
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Edicao);
    EXPECT_EQ(ds->inteiro("EMPRESA"), 1);
    EXPECT_EQ(codigo->text(), "1");
    EXPECT_EQ(descricao->text(), "Itaú");
    EXPECT_EQ(janela->focusWidget(), codigo);
    EXPECT_EQ(clicados, 1);

    // Cancelled: nothing changes, the click event still comes. F3 in the box clicks too.
    QTest::keyClick(codigo, Qt::Key_F3); // the click comes once the key is handled
    QTimer::singleShot(0, [&] {
        // Rejecting the dialog leaves the field and description untouched; clicado is still
        // emitted.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    // The F3 press queues the click, so processEvents opens the dialog, and the timer rejects it
    // from inside its loop.
    QApplication::processEvents();
    EXPECT_EQ(clicados, 2);
    EXPECT_EQ(descricao->text(), "Itaú");
    EXPECT_TRUE(roteiro->exibidas.isEmpty());
}

TEST_P(Entrada, ControleDeDados) {
    ds->abrir();
    QWidget* campoNome = nullptr;
    auto* controle = new TnvDataControl(janela.get());
    controle->MainTable = ds.get();
    // FormDetail builds the detail dialog on demand; the edit bound to NOME is kept so its focus
    // can be checked.
    controle->FormDetail = [&](QWidget* pai) {
        auto* f = new QDialog(pai);
        auto* l = new QVBoxLayout(f);
        auto* nome = new TDBEdit(f);
        nome->setDataSource(ds.get(), "NOME");
        l->addWidget(new QLineEdit(f));
        l->addWidget(nome);
        campoNome = nome;
        return f;
    };
    auto* inserir = adicionar(new QPushButton("Novo"));
    auto* gravarNovo = adicionar(new QPushButton("Gravar e novo"));
    auto* excluir = adicionar(new QPushButton("Excluir"));
    QStringList ordem;
    controle->setButtonInsert(inserir, [&] { ordem << "antes do novo"; });
    controle->setButtonDelete(excluir, [&] { ordem << "depois de excluir"; });
    controle->setButtonPostInsert(gravarNovo, [&] { ordem << "depois de gravar e novo"; });
    mostrar();

    // New row in the detail form; closing it asks, and Yes saves.
    roteiro->respostas = {BotaoSim};
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        ds->setCampo("CODIGO", 500);
        ds->setCampo("NOME", "Novo banco");
        f->close();
    });
    // With no first field set, the form chooses its own focus.
    controle->FirstTabField = nullptr;
    inserir->click();
    EXPECT_EQ(ordem, QStringList{"antes do novo"});
    ASSERT_EQ(roteiro->exibidas.size(), 1);
    EXPECT_EQ(roteiro->exibidas[0].texto, "Deseja gravar os dados alterados ?");
    EXPECT_EQ(noBanco("NOME", 500), "Novo banco");
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Navegacao);

    // Cancel keeps the form open; No then drops the row.
    roteiro->exibidas.clear();
    // Cancel on the first close keeps the form open, and No on the second discards the new row, so
    // two questions are asked and the row count is unchanged.
    roteiro->respostas = {BotaoCancelar, BotaoNao};
    controle->FirstTabField = campoNome;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->focusWidget(), campoNome);
        f->close();
        EXPECT_TRUE(f->isVisible());
        f->close();
    });
    const int linhas = ds->rowCount();
    controle->Insert(true);
    EXPECT_EQ(roteiro->exibidas.size(), 2);
    EXPECT_EQ(ds->rowCount(), linhas);

    // Save and new: the pending row is written, a new one starts without the form.
    ds->append();
    ds->setCampo("CODIGO", 501);
    // Save-and-new posts the pending row and appends a new one without opening the form, then runs
    // its callback.
    gravarNovo->click();
    EXPECT_EQ(noBanco("CODIGO", 501), "501");
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Insercao);
    EXPECT_EQ(ordem.last(), "depois de gravar e novo");
    // Discards the empty row left by save-and-new so the delete tests start from browsing.
    ds->cancel();

    // Delete asks first; No keeps the row.
    ds->localizar("CODIGO", 500);
    roteiro->exibidas.clear();
    roteiro->respostas = {BotaoNao};
    // Delete asks first; No leaves the row in the database and skips the callback.
    excluir->click();
    EXPECT_EQ(noBanco("CODIGO", 500), "500");
    EXPECT_EQ(roteiro->exibidas[0].texto, "Deseja excluir registro?");
    roteiro->respostas = {BotaoSim};
    excluir->click();
    EXPECT_EQ(noBanco("CODIGO", 500), "<nenhuma>");
    EXPECT_EQ(ordem.last(), "depois de excluir");

    // A delete the database refuses is rolled back and reaches the caller.
    ds->localizar("CODIGO", 501);
    // The row is removed outside the dataset, so the dataset's own delete cannot find it and
    // Delete throws. The transaction is closed and the dataset still shows code 501.
    Consulta(*con, "DELETE FROM NORVA.TESTE_ENTRADA WHERE CODIGO = 501").exec();
    roteiro->respostas = {BotaoSim};
    EXPECT_THROW(controle->Delete(), ErroBanco);
    EXPECT_FALSE(con->emTransacao());
    EXPECT_EQ(ds->inteiro("CODIGO"), 501);
}

// Instantiates the parameterized Entrada tests.
INSTANCIAR_MOTORES(Entrada);
