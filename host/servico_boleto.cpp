// `cobranca servico-boleto`: the stand-in of the boleto service on this machine, for the demo. The library
// reaches it through the installation settings, so the command writes its address and credentials there
// (generating what is missing) and never prints the token.
#include "comandos.h"

#include "plugboleto/configuracao_plugboleto.h"
#include "session/configuracao.h"
#include "session/erros.h"
#include "simulado/servico_simulado.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <cstdio>

namespace {

using cobranca::Configuracao;
using cobranca::plugboleto::ConfiguracaoPlugBoleto;
using cobranca::plugboleto::ServicoSimulado;

constexpr quint16 kPortaPadrao = 8089;

QString tokenNovo() {
    QString t;
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QChar('0'));
    return t;
}

// A value the settings lack is filled in; true when something changed.
bool completar(Configuracao& c, const char* chave, const QString& valor) {
    if (!c.valor(QLatin1String(chave)).trimmed().isEmpty()) return false;
    c.definir(QLatin1String(chave), valor);
    return true;
}

int executar(const QStringList& args) {
    const QString caminho = Configuracao::caminhoPadrao();
    Configuracao cfg = Configuracao::carregar(caminho);
    const QUrl atual(cfg.valor(QLatin1String(ConfiguracaoPlugBoleto::ChaveUrl)).trimmed());
    bool ok = true;
    const quint16 pedida =
        host::opcao(args, "--porta").isEmpty()
            ? quint16(atual.host() == "127.0.0.1" && atual.port() > 0 ? atual.port() : kPortaPadrao)
            : host::opcao(args, "--porta").toUShort(&ok);
    if (!ok) {
        std::fprintf(stderr, "cobranca: --porta deve ser um número de 0 a 65535.\n");
        return 2;
    }

    // The port is taken before anything is written, so the settings name a port that is ours.
    ServicoSimulado servico({});
    const quint16 porta = servico.iniciar(pedida);
    const QString endereco = QStringLiteral("http://127.0.0.1:%1").arg(porta);

    // Port 0 asks for any free port: the settings are pointed at the one taken.
    bool mudou = false;
    if (pedida == 0 && cfg.valor(QLatin1String(ConfiguracaoPlugBoleto::ChaveUrl)).trimmed() != endereco) {
        cfg.definir(QLatin1String(ConfiguracaoPlugBoleto::ChaveUrl), endereco);
        mudou = true;
    }
    mudou |= completar(cfg, ConfiguracaoPlugBoleto::ChaveUrl, endereco);
    mudou |= completar(cfg, ConfiguracaoPlugBoleto::ChaveCnpjSh, QStringLiteral("11222333000181"));
    mudou |= completar(cfg, ConfiguracaoPlugBoleto::ChaveTokenSh, tokenNovo());
    mudou |= completar(cfg, ConfiguracaoPlugBoleto::ChaveCnpjCedente, QStringLiteral("44555666000199"));
    if (mudou) {
        cfg.salvar(caminho);
        std::fprintf(stderr, "Configuração do PlugBoleto gravada em %s (chaves plugboleto/*).\n",
                     qUtf8Printable(caminho));
    }
    const ConfiguracaoPlugBoleto pb = ConfiguracaoPlugBoleto::de(cfg);
    if (QUrl(pb.url).authority() != QUrl(endereco).authority())
        std::fprintf(stderr, "Aviso: %s aponta para %s; a biblioteca não usará este serviço.\n",
                     ConfiguracaoPlugBoleto::ChaveUrl, qUtf8Printable(pb.url));

    servico.definirCredenciais({pb.cnpjSh, pb.tokenSh, pb.cnpjCedente});
    servico.conciliarTodos = !host::flag(args, "--sem-conciliar");
    servico.aoReceber = [](const ServicoSimulado::Pedido& p) {
        std::fprintf(stderr, "%s %s\n", qUtf8Printable(p.metodo), qUtf8Printable(p.alvo));
    };
    std::fprintf(stderr, "Serviço de boleto simulado em %s (Ctrl+C encerra).\n", qUtf8Printable(endereco));
    // The address on stdout, once listening and configured: a script that started the service in the
    // background waits for this line.
    std::printf("%s\n", qUtf8Printable(endereco));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

REGISTRAR_COMANDO("servico-boleto", "serviço de boleto (PlugBoleto) simulado nesta máquina",
                  "[--porta P] [--sem-conciliar]\n\n"
                  "Atende em http://127.0.0.1:P (padrão: a porta de plugboleto/url, senão 8089) os pedidos\n"
                  "que a biblioteca faz ao PlugBoleto: envio de arquivo de retorno, consulta do protocolo e\n"
                  "leitura de boletos. Cada título do arquivo vira um boleto conciliado, exceto as entradas\n"
                  "rejeitadas (ocorrência 03); com --sem-conciliar nenhum é conciliado.\n"
                  "Grava no arquivo de configuração o endereço e as credenciais que faltarem.\n"
                  "--porta 0: uma porta livre qualquer, gravada em plugboleto/url.\n"
                  "O endereço sai em stdout quando o serviço já atende; cada pedido, em stderr.",
                  executar);
