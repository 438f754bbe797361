#pragma once
// The stand-in service on a free loopback port and a client configured for it. The client's time limits
// run on a clock the test ends by hand: no test waits for real time to pass.
#include "plugboleto/cliente_plugboleto.h"
#include "simulado/servico_simulado.h"

#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>

namespace teste {

inline QString tokenAleatorio() {
    QString t;
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    return t;
}

// A clock that never runs out by itself. esgotar(ms) ends the silence limit of that many ms the moment
// the client arms it (at once when it is armed already), from the event loop, as a timer would;
// esgotarPrazo() ends the request's deadline the same way.
class RelogioManual : public QObject, public cobranca::plugboleto::RelogioPlugBoleto {
public:
    void armar(int ms, std::function<void()> esgotado) override {
        ms_ = ms;
        esgotado_ = std::move(esgotado);
        ++geracao_;
        armados << ms;
        tentar();
    }
    void armarPrazo(int ms, std::function<void()> esgotado) override {
        prazo_ = std::move(esgotado);
        ++geracaoPrazo_;
        prazos << ms;
        tentarPrazo();
    }
    void desarmar() override {
        esgotado_ = nullptr;
        prazo_ = nullptr;
        ++geracao_;
        ++geracaoPrazo_;
    }
    void esgotarPrazo() {
        pedirPrazo_ = true;
        tentarPrazo();
    }
    void esgotar(int ms) {
        alvo_ = ms;
        tentar();
    }
    QList<int> armados; // every silence limit armed, in order
    QList<int> prazos;  // every deadline armed, in order

private:
    // The limit ends only if it is still the one armed when the event loop gets to it; one re-armed in
    // between (the client does so on every sign of life) gets its own turn.
    void tentar() {
        if (alvo_ == 0 || !esgotado_ || ms_ != alvo_) return;
        const int geracao = geracao_;
        QTimer::singleShot(0, this, [this, geracao] {
            if (geracao != geracao_ || !esgotado_ || alvo_ == 0) return;
            alvo_ = 0;
            esgotado_();
        });
    }
    void tentarPrazo() {
        if (!pedirPrazo_ || !prazo_) return;
        const int geracao = geracaoPrazo_;
        QTimer::singleShot(0, this, [this, geracao] {
            if (geracao != geracaoPrazo_ || !prazo_ || !pedirPrazo_) return;
            pedirPrazo_ = false;
            prazo_();
        });
    }
    int ms_ = 0, alvo_ = 0, geracao_ = 0, geracaoPrazo_ = 0;
    bool pedirPrazo_ = false;
    std::function<void()> esgotado_, prazo_;
};

struct ServicoDeTeste {
    cobranca::plugboleto::ConfiguracaoPlugBoleto cfg;
    std::unique_ptr<cobranca::plugboleto::ServicoSimulado> servico;
    // The clock of the last client made; lives as long as that client.
    QPointer<RelogioManual> relogio;

    ServicoDeTeste() {
        cfg.cnpjSh = QStringLiteral("11222333000181");
        cfg.tokenSh = tokenAleatorio();
        cfg.cnpjCedente = QStringLiteral("44555666000199");
        // Different figures, so a test can tell which limit it ends and which one a message names.
        cfg.timeoutConexaoMs = 2000;
        cfg.timeoutLeituraMs = 300;
        servico = std::make_unique<cobranca::plugboleto::ServicoSimulado>(
            cobranca::plugboleto::ServicoSimulado::Credenciais{cfg.cnpjSh, cfg.tokenSh, cfg.cnpjCedente});
        servico->iniciar();
        cfg.url = servico->endereco();
        // A request the service holds meets the client's read limit; the figure is the configured one.
        servico->aoReter = [this](const auto&) {
            if (relogio) relogio->esgotar(cfg.timeoutLeituraMs);
        };
    }

    // The stand-in's hook holds `this`.
    ServicoDeTeste(const ServicoDeTeste&) = delete;
    ServicoDeTeste& operator=(const ServicoDeTeste&) = delete;

    // A client on a manual clock.
    std::unique_ptr<cobranca::plugboleto::ClientePlugBoleto> cliente() {
        auto r = std::make_unique<RelogioManual>();
        relogio = r.get();
        return cobranca::plugboleto::CriaClientePlugBoleto(cfg, std::move(r));
    }
};

} // namespace teste
