#pragma once
// The HTTP client of the boleto service: every request carries the JSON content type and the three
// identification headers, runs with a connect, a read and an overall time limit, takes in at most a
// configured number of bytes of the answer (reading it in small blocks, so memory stays near that
// figure whatever the server sends), never sends a body twice on its own, and waits in a local event
// loop so the window keeps painting meanwhile.
#include "plugboleto/configuracao_plugboleto.h"
#include "session/erros.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace cobranca::plugboleto {

// The service answered with an HTTP status outside 2xx; the body is kept for the caller's message.
class ErroHttpPlugBoleto : public Erro {
public:
    ErroHttpPlugBoleto(int status, QString corpo, QString mensagem)
        : Erro(std::move(mensagem)), status_(status), corpo_(std::move(corpo)) {}
    int status() const { return status_; }
    const QString& corpo() const { return corpo_; }

private:
    int status_;
    QString corpo_;
};

// The clock of the time limits. Two run at once: the silence limit, armed when a request starts
// (connect limit) and re-armed whenever the answer shows life (read limit), and the request's deadline,
// armed once when it starts and never moved, so a server that trickles a byte now and then still ends.
// The client arms them with the configured ms and reports that figure when one runs out; the default
// counts real time with QTimers, tests end a limit when they choose.
class RelogioPlugBoleto {
public:
    virtual ~RelogioPlugBoleto() = default;
    // `esgotado` runs from the event loop once `ms` pass without another armar or desarmar.
    virtual void armar(int ms, std::function<void()> esgotado) = 0;
    // `esgotado` runs from the event loop once `ms` pass without a desarmar.
    virtual void armarPrazo(int ms, std::function<void()> esgotado) = 0;
    // Both limits stop (the request is over).
    virtual void desarmar() = 0;
};
std::unique_ptr<RelogioPlugBoleto> RelogioQTimer();

class ClientePlugBoleto {
public:
    explicit ClientePlugBoleto(ConfiguracaoPlugBoleto configuracao,
                               std::unique_ptr<RelogioPlugBoleto> relogio = RelogioQTimer());
    ~ClientePlugBoleto();
    ClientePlugBoleto(const ClientePlugBoleto&) = delete;
    ClientePlugBoleto& operator=(const ClientePlugBoleto&) = delete;

    // `caminho` is appended to the base address ("/api/v1/retornos", "/api/v1/boletos?IdIntegracao=…");
    // its parts are already percent-encoded. The answer's body on a 2xx status; ErroHttpPlugBoleto on
    // any other status; Erro with a Portuguese text on a network failure, a time limit or an answer over
    // the size limit; Abort when cancelar() ended the request. A post whose connection drops before the
    // answer is not sent again: the service may have taken it, and only the person can tell.
    QByteArray get(const QString& caminho);
    QByteArray post(const QString& caminho, const QByteArray& corpo);

    // Ends the request under way (for a cancel button the window handles during the wait).
    void cancelar();

    // `texto` with every occurrence of the token blanked out: anything the service or the network
    // layer says passes through here before it reaches a message.
    QString semSegredo(QString texto) const;

    const ConfiguracaoPlugBoleto& configuracao() const { return cfg_; }

private:
    QByteArray executar(const QString& caminho, const QByteArray* corpo);

    ConfiguracaoPlugBoleto cfg_;
    std::unique_ptr<QNetworkAccessManager> rede_;
    std::unique_ptr<RelogioPlugBoleto> relogio_;
    QPointer<QNetworkReply> emCurso_;
    bool cancelado_ = false;
};

// A client with the installation's settings (CriaClientePlugBoleto); the caller owns it.
std::unique_ptr<ClientePlugBoleto> CriaClientePlugBoleto();
std::unique_ptr<ClientePlugBoleto> CriaClientePlugBoleto(const ConfiguracaoPlugBoleto& configuracao);
std::unique_ptr<ClientePlugBoleto> CriaClientePlugBoleto(const ConfiguracaoPlugBoleto& configuracao,
                                                         std::unique_ptr<RelogioPlugBoleto> relogio);

} // namespace cobranca::plugboleto
