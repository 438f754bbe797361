// Pictures of the local pick list with a column filtered and of a column's drop-down, saved into the build
// folder so a person can check the header buttons and the list of values.
#include "components/filtro_colunas.h"
#include "components/pesquisa_global_nv.h"
#include "support/banco_teste.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(Capturas, PesquisaLocalComFiltroDeColuna) {
    db::OpcoesDemo demo;
    demo.gerar = true;
    const auto inst = teste::criarInstalacao(Motor::SQLite, demo);
    const auto con = teste::conectar(inst);

    TF_PesquisaGlobal_nv d;
    d.setConexao(con.get());
    d.preparar(
        "SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\", NOME_FANTAZIA \"Nome Fantasia\" "
        "FROM NORVA_FIN.CLIENTE",
        1, 2, 3, pgWordSearch, -1, "CODIGO_CLIENTE");
    d.resize(900, 420);
    d.show();
    d.grid->resizeColumnsToContents();
    FiltroColunas& f = d.filtroColunas();
    const QStringList valores = f.valoresDe(2);
    ASSERT_FALSE(valores.isEmpty());
    f.definir(2, valores.first());
    QMenu* m = f.abrirMenu(1);
    ASSERT_NE(m, nullptr);
    QCoreApplication::processEvents();

    // The drop-down is a window of its own: a picture apart.
    for (auto [w, nome] : {std::pair<QWidget*, const char*>{&d, "pesquisa_local_filtro.png"},
                           {m, "pesquisa_local_filtro_menu.png"}}) {
        EXPECT_TRUE(teste::salvarCaptura(*w, nome)) << nome;
    }
}
