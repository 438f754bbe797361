#include "components/pesquisa_global7.h"
#include "library/biblioteca.h"
#include "text/dialogs.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace cobranca;

TEST(Biblioteca, PesquisaGlobalDaCargaAoLibExit) {
    Biblioteca::reiniciarParaTestes();
    EXPECT_EQ(F_PesquisaGlobal7(), nullptr);
    Biblioteca::carregar();
    QPointer<QWidget> pesquisa = F_PesquisaGlobal7();
    ASSERT_TRUE(pesquisa);
    EXPECT_EQ(pesquisa, pesquisaGlobal7());
    EXPECT_EQ(pesquisa->windowTitle(), "Pesquisa ");
    // Without a screen no box could be answered: the console keeps the messages.
    EXPECT_TRUE(dynamic_cast<DialogsConsole*>(&dialogs()));
    Biblioteca::finalizar();
    EXPECT_TRUE(pesquisa.isNull());
    EXPECT_EQ(F_PesquisaGlobal7(), nullptr);
    EXPECT_EQ(pesquisaGlobal7(), nullptr); // and none is made again after LibExit
    Biblioteca::reiniciarParaTestes();
}
