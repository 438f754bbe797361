// The HTTP client against the stand-in service over real loopback HTTP: what every request carries, and
// each failure a real network or service produces, with the token kept out of every message.
#include "apoio_plugboleto.h"
#include "servidor_hostil.h"

#include "plugboleto/configuracao_plugboleto.h"
#include "session/configuracao.h"
#include "session/erros.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::plugboleto;
using Falha = ServicoSimulado::Falha;
using Rota = ServicoSimulado::Rota;

namespace {

const QString kBoleto = QStringLiteral("/api/v1/boletos?IdIntegracao=ABC");

TEST(ClientePlugBoleto, EveryRequestCarriesContentTypeAndIdentification) {
    teste::ServicoDeTeste t;
    t.servico->registrarBoleto(BoletoSimulado{.idIntegracao = "ABC"});
    auto cliente = t.cliente();
    const QByteArray corpo = cliente->get(kBoleto);
    EXPECT_TRUE(corpo.contains("\"IdIntegracao\":\"ABC\""));
    EXPECT_THROW(cliente->post("/api/v1/retornos", "{}"), ErroHttpPlugBoleto); // no file in it: 400

    ASSERT_EQ(t.servico->pedidos.size(), 2);
    for (const auto& p : t.servico->pedidos) {
        EXPECT_EQ(p.cabecalhos.value("content-type"), "application/json");
        EXPECT_EQ(p.cabecalhos.value("cnpj-sh"), t.cfg.cnpjSh.toLatin1());
        EXPECT_EQ(p.cabecalhos.value("token-sh"), t.cfg.tokenSh.toLatin1());
        EXPECT_EQ(p.cabecalhos.value("cnpj-cedente"), t.cfg.cnpjCedente.toLatin1());
    }
    EXPECT_EQ(t.servico->pedidos[0].metodo, "GET");
    EXPECT_EQ(t.servico->pedidos[1].metodo, "POST");
    EXPECT_EQ(t.servico->pedidos[1].corpo, "{}");
}

// One failure of the network or the service, and the words the person reads about it.
struct CasoFalha {
    const char* nome;
    ServicoSimulado::Roteiro roteiro;
    bool pararServico;
    const char* trecho;
    int status; // an HTTP error status, 0 for the other failures
};

class FalhasDoCliente : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(FalhasDoCliente, EndsWithAClearMessageWithoutTheToken) {
    const CasoFalha& caso = GetParam();
    teste::ServicoDeTeste t;
    t.cfg.limiteResposta = 64 * 1024;
    t.servico->programar(Rota::Boleto, caso.roteiro);
    if (caso.pararServico) t.servico->parar();
    auto cliente = t.cliente();
    try {
        cliente->get(kBoleto);
        FAIL() << "no failure";
    } catch (const ErroHttpPlugBoleto& e) {
        EXPECT_EQ(e.status(), caso.status);
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.trecho))) << e.what();
        EXPECT_FALSE(e.corpo().contains(t.cfg.tokenSh, Qt::CaseInsensitive));
        EXPECT_FALSE(e.mensagem().contains(t.cfg.tokenSh, Qt::CaseInsensitive));
    } catch (const Erro& e) {
        EXPECT_EQ(caso.status, 0) << e.what();
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.trecho))) << e.what();
        EXPECT_FALSE(e.mensagem().contains(t.cfg.tokenSh, Qt::CaseInsensitive));
    }
}

ServicoSimulado::Roteiro roteiro(Falha f, int status = 500, QByteArray corpo = {}, qint64 tamanho = 0,
                                 bool semTamanho = false) {
    return {f, status, corpo, tamanho, semTamanho};
}

INSTANTIATE_TEST_SUITE_P(
    Rede, FalhasDoCliente,
    ::testing::Values(
        CasoFalha{"Recusada", {}, true, "Conexão recusada pelo PlugBoleto em http://127.0.0.1:", 0},
        CasoFalha{"SemResposta", roteiro(Falha::SemResposta), false, "não respondeu em 300 ms", 0},
        CasoFalha{"FechaConexao", roteiro(Falha::FechaConexao), false, "encerrou a conexão sem responder", 0},
        CasoFalha{"CorpoGrandeDeclarado", roteiro(Falha::CorpoGrande, 200, {}, 1 << 20), false,
                  "passou do limite de 65536 bytes", 0},
        CasoFalha{"CorpoGrandeSemTamanho", roteiro(Falha::CorpoGrande, 200, {}, 1 << 20, true), false,
                  "passou do limite de 65536 bytes", 0},
        CasoFalha{"Status500", roteiro(Falha::Status, 500, "{\"_mensagem\":\"Serviço fora do ar\"}"), false,
                  "erro HTTP 500: {\"_mensagem\":\"Serviço fora do ar\"}", 500}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ClientePlugBoleto, AWrongTokenIsRefusedWith401) {
    teste::ServicoDeTeste t;
    const QString certo = t.cfg.tokenSh;
    t.cfg.tokenSh = teste::tokenAleatorio();
    try {
        t.cliente()->get(kBoleto);
        FAIL();
    } catch (const ErroHttpPlugBoleto& e) {
        EXPECT_EQ(e.status(), 401);
        EXPECT_FALSE(e.mensagem().contains(t.cfg.tokenSh) || e.mensagem().contains(certo));
    }
}

TEST(ClientePlugBoleto, ATokenEchoedByTheServiceIsBlankedOut) {
    teste::ServicoDeTeste t;
    t.servico->programar(Rota::Boleto, roteiro(Falha::Status, 403,
                                               "{\"_mensagem\":\"token " +
                                                   t.cfg.tokenSh.toUpper().toLatin1() + " sem permissao\"}"));
    try {
        t.cliente()->get(kBoleto);
        FAIL();
    } catch (const ErroHttpPlugBoleto& e) {
        EXPECT_FALSE(e.corpo().contains(t.cfg.tokenSh, Qt::CaseInsensitive));
        EXPECT_TRUE(e.corpo().contains("token ******** sem permissao")) << e.what();
    }
}

// https to a server that never completes the handshake: the connect limit is the one armed, and ending
// it reads as a connect time-out with the configured figure.
TEST(ClientePlugBoleto, AHandshakeThatNeverEndsHitsTheConnectLimit) {
    teste::ServicoDeTeste t;
    t.cfg.url.replace("http://", "https://");
    t.cfg.timeoutConexaoMs = 300;
    t.cfg.timeoutLeituraMs = 60000;
    auto cliente = t.cliente();
    t.relogio->esgotar(300);
    try {
        cliente->get(kBoleto);
        FAIL();
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Tempo esgotado ao conectar ao PlugBoleto em https://127.0.0.1:"))
            << e.what();
        EXPECT_TRUE(e.mensagem().endsWith("(300 ms).")) << e.what();
    }
    // The read limit was never armed: the handshake did not end.
    EXPECT_EQ(t.relogio->armados, QList<int>{300});
}

TEST(ClientePlugBoleto, CancelEndsTheRequestUnderWaySilently) {
    teste::ServicoDeTeste t;
    t.servico->programar(Rota::Boleto, roteiro(Falha::SemResposta));
    t.servico->aoReter = nullptr; // no time limit runs out here: only the cancel ends the request
    auto cliente = t.cliente();
    QTimer::singleShot(0, [&] { cliente->cancelar(); });
    EXPECT_THROW(cliente->get(kBoleto), Abort);
}

// Hostile servers: each request ends with a Portuguese message, by the size cap or by the deadline,
// having taken in little more than the cap; a post is never sent twice.
struct CasoHostil {
    const char* nome;
    teste::ServidorHostil::Modo modo;
    bool post;
    const char* trecho;
};

class ServidorHostilTeste : public ::testing::TestWithParam<CasoHostil> {};

TEST_P(ServidorHostilTeste, EndsBoundedWithAMessageAndSendsOnce) {
    const CasoHostil& caso = GetParam();
    // What the system may hold in between on loopback (socket buffers on both ends) besides the cap.
    constexpr qint64 kLimite = 4 << 20, kFolga = 16 << 20;
    teste::ServicoDeTeste t;
    teste::ServidorHostil servidor(caso.modo);
    t.cfg.url = servidor.endereco();
    t.cfg.limiteResposta = kLimite;
    auto cliente = t.cliente();
    // The deadline ends the trickle after a few bytes; any other server that goes on past the cap and
    // the slack meets it too, and the message then names it instead of the size.
    servidor.aoEnviar = [&](qint64 enviados) {
        if (!t.relogio) return;
        if (enviados > kLimite + kFolga ||
            (caso.modo == teste::ServidorHostil::Modo::Gotejando && t.relogio->armados.size() > 5))
            t.relogio->esgotarPrazo();
    };
    try {
        caso.post ? cliente->post("/api/v1/retornos", "{\"Arquivo\":\"MQ==\"}") : cliente->get(kBoleto);
        FAIL() << "no failure";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.trecho))) << e.what();
    }
    EXPECT_EQ(servidor.pedidos, 1);
    EXPECT_LE(servidor.enviados, kLimite + kFolga);
    EXPECT_EQ(t.relogio->prazos, QList<int>{t.cfg.timeoutTotalMs});
}

INSTANTIATE_TEST_SUITE_P(
    Hostis, ServidorHostilTeste,
    ::testing::Values(
        CasoHostil{"CorpoSemFim", teste::ServidorHostil::Modo::SemTamanho, false,
                   "passou do limite de 4194304 bytes"},
        CasoHostil{"PedacosSemFim", teste::ServidorHostil::Modo::EmPedacos, false,
                   "passou do limite de 4194304 bytes"},
        CasoHostil{"PedacosSemFimNoEnvio", teste::ServidorHostil::Modo::EmPedacos, true,
                   "passou do limite de 4194304 bytes"},
        CasoHostil{"Gotejando", teste::ServidorHostil::Modo::Gotejando, false,
                   "não concluiu a resposta em 300000 ms (configuração \"plugboleto/timeout_total_ms\")"},
        CasoHostil{"FechaNoEnvio", teste::ServidorHostil::Modo::Fecha, true, "O envio não foi repetido"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The settings: every key named when missing or malformed, the token's value never.
TEST(ConfiguracaoPlugBoleto, RefusesMissingOrMalformedSettingsNamingTheKey) {
    const QString token = teste::tokenAleatorio();
    const auto com = [&](const char* chave, const QString& valor) {
        Configuracao c;
        c.definir(ConfiguracaoPlugBoleto::ChaveUrl, "https://sandbox.exemplo.com.br");
        c.definir(ConfiguracaoPlugBoleto::ChaveCnpjSh, "11222333000181");
        c.definir(ConfiguracaoPlugBoleto::ChaveTokenSh, token);
        c.definir(ConfiguracaoPlugBoleto::ChaveCnpjCedente, "44555666000199");
        if (chave) c.definir(QLatin1String(chave), valor);
        return c;
    };
    const ConfiguracaoPlugBoleto ok = ConfiguracaoPlugBoleto::de(com(nullptr, {}));
    EXPECT_EQ(ok.timeoutConexaoMs, 15000);
    EXPECT_EQ(ok.timeoutLeituraMs, 60000);
    EXPECT_EQ(ok.timeoutTotalMs, 300000);
    EXPECT_EQ(
        ConfiguracaoPlugBoleto::de(com(ConfiguracaoPlugBoleto::ChaveTimeoutTotal, "90000")).timeoutTotalMs,
        90000);
    EXPECT_EQ(
        ConfiguracaoPlugBoleto::de(com(ConfiguracaoPlugBoleto::ChaveTimeoutLeitura, "1500")).timeoutLeituraMs,
        1500);

    const struct {
        const char* chave;
        QString valor;
        const char* trecho;
    } casos[] = {
        {ConfiguracaoPlugBoleto::ChaveUrl, "", "informe \"plugboleto/url\""},
        {ConfiguracaoPlugBoleto::ChaveUrl, "ftp://servidor", "\"plugboleto/url\" deve ter"},
        {ConfiguracaoPlugBoleto::ChaveUrl, "http://sandbox.exemplo.com.br", "deve usar https"},
        {ConfiguracaoPlugBoleto::ChaveCnpjSh, "1122233300018", "\"plugboleto/cnpj_sh\" deve ter 14 dígitos"},
        {ConfiguracaoPlugBoleto::ChaveTokenSh, "", "informe \"plugboleto/token_sh\""},
        {ConfiguracaoPlugBoleto::ChaveTokenSh, token.toUpper(), "\"plugboleto/token_sh\" deve ter 32"},
        {ConfiguracaoPlugBoleto::ChaveTokenSh, token + "0", "\"plugboleto/token_sh\" deve ter 32"},
        {ConfiguracaoPlugBoleto::ChaveCnpjCedente, "", "informe \"plugboleto/cnpj_cedente\""},
        {ConfiguracaoPlugBoleto::ChaveTimeoutConexao, "0", "\"plugboleto/timeout_conexao_ms\" deve ter"},
        {ConfiguracaoPlugBoleto::ChaveTimeoutTotal, "-5", "\"plugboleto/timeout_total_ms\" deve ter"},
    };
    for (const auto& caso : casos) {
        try {
            ConfiguracaoPlugBoleto::de(com(caso.chave, caso.valor));
            ADD_FAILURE() << caso.chave << " " << caso.valor.toStdString();
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.trecho))) << e.what();
            EXPECT_FALSE(e.mensagem().contains(token, Qt::CaseInsensitive)) << e.what();
        }
    }
    // Plain http is fine on this machine (the stand-in service).
    EXPECT_NO_THROW(
        ConfiguracaoPlugBoleto::de(com(ConfiguracaoPlugBoleto::ChaveUrl, "http://127.0.0.1:8089")));
    EXPECT_NO_THROW(
        ConfiguracaoPlugBoleto::de(com(ConfiguracaoPlugBoleto::ChaveUrl, "http://localhost:8089")));
}

} // namespace
