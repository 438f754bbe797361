#include "plugboleto/cliente_plugboleto.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace cobranca::plugboleto {

namespace {

// What the person reads for each kind of network failure; %1 is the service's address, %2 the network
// layer's own words.
const struct {
    QNetworkReply::NetworkError erro;
    const char* texto;
} kFalhasRede[] = {
    {QNetworkReply::ConnectionRefusedError, "Conexão recusada pelo PlugBoleto em %1. Verifique o endereço "
                                            "configurado e se o serviço está no ar."},
    {QNetworkReply::HostNotFoundError, "Servidor do PlugBoleto não encontrado: %1."},
    {QNetworkReply::RemoteHostClosedError, "O PlugBoleto em %1 encerrou a conexão sem responder."},
    {QNetworkReply::TimeoutError, "Tempo esgotado na comunicação com o PlugBoleto em %1."},
    {QNetworkReply::SslHandshakeFailedError, "Falha na conexão segura com o PlugBoleto em %1: %2"},
    {QNetworkReply::NetworkSessionFailedError, "Sem rede para falar com o PlugBoleto em %1: %2"},
    {QNetworkReply::TemporaryNetworkFailureError, "Sem rede para falar com o PlugBoleto em %1: %2"},
};
const char* const kFalhaRedeGeral = "Falha de comunicação com o PlugBoleto em %1: %2";
// A body sent on a connection that dropped before the answer: the service may have taken it, so it is
// not sent again behind the person's back.
const char* const kEnvioSemResposta = "O PlugBoleto em %1 não respondeu ao envio e a conexão foi encerrada. "
                                      "O envio não foi repetido: confira no PlugBoleto se ele foi recebido "
                                      "antes de enviar novamente.";

// The answer is taken from the network layer in blocks of this size at most; it reads no further
// from the socket until the block is taken, so a huge answer never piles up in memory.
constexpr qint64 kBlocoLeitura = 64 * 1024;

// How much of an error body goes into a message: enough for the service's explanation, not a page.
constexpr qsizetype kTrechoCorpo = 1000;

QString trecho(const QString& texto) {
    return texto.size() <= kTrechoCorpo ? texto : texto.left(kTrechoCorpo) + QStringLiteral("…");
}

class RelogioTimer : public RelogioPlugBoleto {
public:
    RelogioTimer() {
        for (Limite* l : {&espera_, &prazo_}) {
            l->timer.setSingleShot(true);
            QObject::connect(&l->timer, &QTimer::timeout, [l] {
                if (l->esgotado) l->esgotado();
            });
        }
    }
    void armar(int ms, std::function<void()> esgotado) override { espera_.armar(ms, std::move(esgotado)); }
    void armarPrazo(int ms, std::function<void()> esgotado) override {
        prazo_.armar(ms, std::move(esgotado));
    }
    void desarmar() override {
        for (Limite* l : {&espera_, &prazo_}) {
            l->timer.stop();
            l->esgotado = nullptr;
        }
    }

private:
    struct Limite {
        QTimer timer;
        std::function<void()> esgotado;
        void armar(int ms, std::function<void()> f) {
            esgotado = std::move(f);
            timer.start(ms);
        }
    };
    Limite espera_, prazo_;
};

// The body of a post, readable once. Handed over as a device that cannot rewind (and unbuffered), it
// makes the network layer fail with ContentReSendError where it would otherwise silently send it again
// on a new connection after the old one dropped without an answer.
class CorpoDeUmaVez : public QIODevice {
public:
    explicit CorpoDeUmaVez(const QByteArray& corpo) : corpo_(corpo) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return corpo_.size() - lido_ + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }

protected:
    qint64 readData(char* dados, qint64 max) override {
        const qint64 n = qMin(max, qint64(corpo_.size()) - lido_);
        std::memcpy(dados, corpo_.constData() + lido_, size_t(n));
        lido_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& corpo_;
    qint64 lido_ = 0;
};

enum class Fase { Conexao, Leitura };
enum class Interrupcao { Nenhuma, TempoConexao, TempoLeitura, Prazo, Tamanho };

} // namespace

std::unique_ptr<RelogioPlugBoleto> RelogioQTimer() {
    return std::make_unique<RelogioTimer>();
}

ClientePlugBoleto::ClientePlugBoleto(ConfiguracaoPlugBoleto configuracao,
                                     std::unique_ptr<RelogioPlugBoleto> relogio)
    : cfg_(std::move(configuracao)), rede_(std::make_unique<QNetworkAccessManager>()),
      relogio_(relogio ? std::move(relogio) : RelogioQTimer()) {
    cfg_.validar();
    // The service is reached directly: a proxy from the environment would see the token.
    rede_->setProxy(QNetworkProxy::NoProxy);
}

ClientePlugBoleto::~ClientePlugBoleto() = default;

QByteArray ClientePlugBoleto::get(const QString& caminho) {
    return executar(caminho, nullptr);
}

QByteArray ClientePlugBoleto::post(const QString& caminho, const QByteArray& corpo) {
    return executar(caminho, &corpo);
}

void ClientePlugBoleto::cancelar() {
    cancelado_ = true;
    if (emCurso_) emCurso_->abort();
}

QString ClientePlugBoleto::semSegredo(QString texto) const {
    if (!cfg_.tokenSh.isEmpty()) texto.replace(cfg_.tokenSh, QStringLiteral("********"), Qt::CaseInsensitive);
    return texto;
}

QByteArray ClientePlugBoleto::executar(const QString& caminho, const QByteArray* corpo) {
    QString base = cfg_.url;
    while (base.endsWith('/')) base.chop(1);
    const QUrl url(base + caminho, QUrl::StrictMode);
    const QString onde = url.scheme() + "://" + url.authority();

    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    pedido.setRawHeader("cnpj-sh", cfg_.cnpjSh.toLatin1());
    pedido.setRawHeader("token-sh", cfg_.tokenSh.toLatin1());
    pedido.setRawHeader("cnpj-cedente", cfg_.cnpjCedente.toLatin1());
    // A redirect elsewhere would carry the token to another party; the same origin already has it.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // HTTP/1.1 only: it tells exactly when the request is on the wire, which is where the connect limit
    // hands over to the read limit.
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Time limits are ours (connect, read and overall apart), not Qt's single transfer limit.
    pedido.setTransferTimeout(0);
    std::unique_ptr<CorpoDeUmaVez> envio;
    if (corpo) {
        envio = std::make_unique<CorpoDeUmaVez>(*corpo);
        pedido.setHeader(QNetworkRequest::ContentLengthHeader, corpo->size());
        pedido.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }

    cancelado_ = false;
    std::unique_ptr<QNetworkReply> resposta(envio ? rede_->post(pedido, envio.get()) : rede_->get(pedido));
    emCurso_ = resposta.get();
    QNetworkReply* r = resposta.get();
    r->setReadBufferSize(kBlocoLeitura);

    QByteArray recebido;
    QStringList errosTls;
    Fase fase = Fase::Conexao;
    Interrupcao interrupcao = Interrupcao::Nenhuma;
    QEventLoop espera;
    const auto interromper = [&](Interrupcao motivo) {
        if (interrupcao == Interrupcao::Nenhuma) interrupcao = motivo;
        r->abort();
    };
    const auto esgotado = [&] {
        interromper(fase == Fase::Conexao ? Interrupcao::TempoConexao : Interrupcao::TempoLeitura);
    };
    const auto conectado = [&] {
        fase = Fase::Leitura;
        relogio_->armar(cfg_.timeoutLeituraMs, esgotado);
    };
    // Counts the bytes as they arrive and stops at the first block past the limit, before keeping it.
    const auto ler = [&] {
        while (interrupcao == Interrupcao::Nenhuma && r->bytesAvailable() > 0) {
            if (recebido.size() + r->bytesAvailable() > cfg_.limiteResposta) {
                interromper(Interrupcao::Tamanho);
                return;
            }
            recebido += r->read(kBlocoLeitura);
        }
    };
    QObject::connect(r, &QNetworkReply::requestSent, r, conectado);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [&](qint64 enviados, qint64) {
        if (enviados > 0) conectado();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        const QVariant tamanho = r->header(QNetworkRequest::ContentLengthHeader);
        if (tamanho.isValid() && tamanho.toLongLong() > cfg_.limiteResposta)
            interromper(Interrupcao::Tamanho);
        else if (tamanho.isValid())
            recebido.reserve(tamanho.toLongLong());
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [&] {
        ler();
        if (interrupcao == Interrupcao::Nenhuma) conectado();
    });
    QObject::connect(r, &QNetworkReply::sslErrors, r, [&](const QList<QSslError>& erros) {
        // Reported, never ignored: a certificate the system does not trust ends the request.
        for (const QSslError& e : erros) errosTls << e.errorString();
    });
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    relogio_->armarPrazo(cfg_.timeoutTotalMs, [&] { interromper(Interrupcao::Prazo); });
    relogio_->armar(cfg_.timeoutConexaoMs, esgotado);
    if (!r->isFinished()) espera.exec();
    relogio_->desarmar();
    emCurso_ = nullptr;

    if (cancelado_) throw Abort();
    ler();
    switch (interrupcao) {
    case Interrupcao::Tamanho:
        throw Erro(QStringLiteral("A resposta do PlugBoleto em %1 passou do limite de %2 bytes "
                                  "(configuração \"%3\").")
                       .arg(onde)
                       .arg(cfg_.limiteResposta)
                       .arg(QLatin1String(ConfiguracaoPlugBoleto::ChaveLimiteResposta)));
    case Interrupcao::TempoConexao:
        throw Erro(QStringLiteral("Tempo esgotado ao conectar ao PlugBoleto em %1 (%2 ms).")
                       .arg(onde)
                       .arg(cfg_.timeoutConexaoMs));
    case Interrupcao::TempoLeitura:
        throw Erro(QStringLiteral("O PlugBoleto em %1 não respondeu em %2 ms.")
                       .arg(onde)
                       .arg(cfg_.timeoutLeituraMs));
    case Interrupcao::Prazo:
        throw Erro(
            QStringLiteral("O PlugBoleto em %1 não concluiu a resposta em %2 ms (configuração \"%3\").")
                .arg(onde)
                .arg(cfg_.timeoutTotalMs)
                .arg(QLatin1String(ConfiguracaoPlugBoleto::ChaveTimeoutTotal)));
    case Interrupcao::Nenhuma:
        break;
    }
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        const QString texto = semSegredo(QString::fromUtf8(recebido));
        throw ErroHttpPlugBoleto(status.toInt(), texto,
                                 QStringLiteral("O PlugBoleto respondeu com o erro HTTP %1: %2")
                                     .arg(status.toInt())
                                     .arg(trecho(texto.trimmed())));
    }
    if (r->error() != QNetworkReply::NoError) {
        QString modelo = QString::fromUtf8(kFalhaRedeGeral);
        for (const auto& f : kFalhasRede)
            if (f.erro == r->error()) modelo = QString::fromUtf8(f.texto);
        if (corpo && (r->error() == QNetworkReply::RemoteHostClosedError ||
                      r->error() == QNetworkReply::ContentReSendError))
            modelo = QString::fromUtf8(kEnvioSemResposta);
        const QString detalhe = errosTls.isEmpty() ? r->errorString() : errosTls.join(QStringLiteral("; "));
        modelo = modelo.contains(QLatin1String("%2")) ? modelo.arg(onde, detalhe) : modelo.arg(onde);
        throw Erro(semSegredo(modelo));
    }
    if (!status.isValid())
        throw Erro(QStringLiteral("O PlugBoleto em %1 não deu uma resposta HTTP.").arg(onde));
    return recebido;
}

std::unique_ptr<ClientePlugBoleto> CriaClientePlugBoleto() {
    return CriaClientePlugBoleto(ConfiguracaoPlugBoleto::carregar());
}

std::unique_ptr<ClientePlugBoleto> CriaClientePlugBoleto(const ConfiguracaoPlugBoleto& configuracao) {
    return std::make_unique<ClientePlugBoleto>(configuracao);
}

std::unique_ptr<ClientePlugBoleto> CriaClientePlugBoleto(const ConfiguracaoPlugBoleto& configuracao,
                                                         std::unique_ptr<RelogioPlugBoleto> relogio) {
    return std::make_unique<ClientePlugBoleto>(configuracao, std::move(relogio));
}

} // namespace cobranca::plugboleto
