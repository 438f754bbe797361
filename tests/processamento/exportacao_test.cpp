// The headless export, called as the stand-in host calls it: after DBSyncXE, on the library's connection,
// with the outcome and the totals in the caller's structure.
#include "apoio_processamento.h"

#include "cobranca/exports.h"
#include "library/biblioteca.h"
#include "processamento/processamento_export.h"

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

class Exportacao : public teste::BancoTeste {
protected:
    void TearDown() override { Biblioteca::reiniciarParaTestes(); }
};

TEST_P(Exportacao, ProcessaDevolveTotaisEDesfechos) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    const qint64 bom = fx::criarRetorno(c), ruim = fx::criarRetorno(c);
    fx::inserirLinha(c, bom, {.titulo = fx::criarTitulo(c)});
    fx::inserirLinha(c, bom, {.titulo = fx::criarTitulo(c), .pago = 95});
    fx::inserirLinha(c, bom,
                     {.titulo = fx::criarTitulo(c), .ocorrencia = fx::kOcorrenciaEntrada, .liquida = 0});
    fx::inserirLinha(c, bom, {.titulo = fx::criarTitulo(c), .excluido = 1});
    fx::inserirLinha(c, ruim, {.titulo = 0});

    // The answers are scripted before the library is loaded, so it keeps them instead of message boxes.
    Respostas respostas({BotaoNao, BotaoSim, BotaoSim, BotaoSim});
    Biblioteca::reiniciarParaTestes();
    Biblioteca::carregar();
    DBSyncXE(nullptr, nullptr, amb.inst.textoConexao(1).toLatin1().constData());

    CobrancaTotaisProcessamento t{};
    cobranca_processar_retorno(double(bom), nullptr, &t);
    EXPECT_EQ(t.desfecho, COBRANCA_NAO_PROCESSADO);

    cobranca_processar_retorno(double(bom), nullptr, &t);
    EXPECT_EQ(t.desfecho, COBRANCA_PROCESSADO);
    EXPECT_EQ(t.linhas, 4);
    EXPECT_EQ(t.processadas, 3);
    EXPECT_EQ(t.ignoradas, 1);
    EXPECT_EQ(t.rejeitadas, 0);
    EXPECT_EQ(t.liquidadas, 2);
    EXPECT_EQ(t.movimentos, 2);
    EXPECT_EQ(t.recebimentos, 2);
    EXPECT_EQ(t.instrucoes, 3);
    EXPECT_EQ(t.arquivado, 0);

    cobranca_processar_retorno(double(bom), nullptr, &t);
    EXPECT_EQ(t.desfecho, COBRANCA_ABANDONADO);

    cobranca_processar_retorno(double(ruim), nullptr, &t);
    EXPECT_EQ(t.desfecho, COBRANCA_COM_INCONSISTENCIAS);
    EXPECT_EQ(t.rejeitadas, 1);
    EXPECT_EQ(t.movimentos, 0);
    EXPECT_EQ(efeitos(c, bom), (Efeitos{2, 2, 0, 3, 0}));
    LibExit();
}

INSTANCIAR_MOTORES(Exportacao);

} // namespace
