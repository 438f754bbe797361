#pragma once
// The stand-in service on a free loopback port and a client configured for it, with time limits short
// enough that a request the service never answers ends within a fraction of a second.
#include "plugboleto/cliente_plugboleto.h"
#include "plugboleto/servico_simulado.h"

#include <QRandomGenerator>
#include <memory>

namespace teste {

inline QString tokenAleatorio() {
    QString t;
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    return t;
}

struct ServicoDeTeste {
    cobranca::plugboleto::ConfiguracaoPlugBoleto cfg;
    std::unique_ptr<cobranca::plugboleto::ServicoSimulado> servico;

    ServicoDeTeste() {
        cfg.cnpjSh = QStringLiteral("11222333000181");
        cfg.tokenSh = tokenAleatorio();
        cfg.cnpjCedente = QStringLiteral("44555666000199");
        cfg.timeoutConexaoMs = 2000;
        cfg.timeoutLeituraMs = 300;
        servico = std::make_unique<cobranca::plugboleto::ServicoSimulado>(
            cobranca::plugboleto::ServicoSimulado::Credenciais{cfg.cnpjSh, cfg.tokenSh, cfg.cnpjCedente});
        servico->iniciar();
        cfg.url = servico->endereco();
    }

    std::unique_ptr<cobranca::plugboleto::ClientePlugBoleto> cliente() const {
        return cobranca::plugboleto::CriaClientePlugBoleto(cfg);
    }
};

} // namespace teste
