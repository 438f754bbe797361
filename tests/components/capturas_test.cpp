// Pictures of the search dialog and of a list window over the demo installation, saved into the build
// folder so a person can check that captions read well and grids line up.
#include "components/entry_grid7.h"
#include "components/modelo_cds.h"
#include "components/pesquisa_global7.h"
#include "session/clientdataset.h"
#include "support/banco_teste.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// The aliases hold spaces and accents, so they are double-quoted and the grid headers read as
// written.
const char* const kClientes = "SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\", "
                              "NOME_FANTAZIA \"Nome Fantasia\" FROM NORVA_FIN.CLIENTE";

// A list window with a plain table over its main dataset, used for a picture of TCF_EntryGrid7
// filled with clients.
class ListaClientes : public TCF_EntryGrid7 {
public:
    explicit ListaClientes(Conexao* c) : TCF_EntryGrid7(nullptr, c) {
        setWindowTitle(QStringLiteral("Clientes"));
        // Ordered by code so the picture shows the same rows from run to run.
        Main_CDS->definirSql(QString(kClientes) + " ORDER BY CODIGO_CLIENTE");
        grade = new QTableView;
        layoutCliente()->addWidget(grade);
        Main_DTS->acompanhar(grade);
    }
    QTableView* grade;
};

// Shows the widget at a fixed 900x420 before capturing, so every picture has one size.
void salvar(QWidget& w, const char* nome) {
    w.resize(900, 420);
    w.show();
    EXPECT_TRUE(teste::salvarCaptura(w, nome)) << nome;
}

TEST(Capturas, PesquisaGlobalEListaDeClientes) {
    db::OpcoesDemo demo;
    demo.gerar = true;
    const auto inst = teste::criarInstalacao(Motor::SQLite, demo);
    const auto con = teste::conectar(inst);

    TF_PesquisaGlobal7 pesquisa;
    pesquisa.setConexao(con.get());
    // Searching for a by words fills the grid before the picture is taken.
    pesquisa.preparar(kClientes, 1, 2, 3, pgWordSearch, "\"Razão Social\"");
    pesquisa.Word_Search->setText(QStringLiteral("a"));
    pesquisa.Localizar();
    salvar(pesquisa, "pesquisa_global.png");

    ListaClientes lista(con.get());
    lista.Main_CDS->abrir();
    lista.grade->resizeColumnsToContents();
    // The demo must have clients; a picture of an empty list would show nothing about how rows
    // line up.
    EXPECT_GT(lista.Main_CDS->rowCount(), 0);
    salvar(lista, "lista_entry_grid7.png");
}

} // namespace
