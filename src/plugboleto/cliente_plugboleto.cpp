#include "plugboleto/cliente_plugboleto.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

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

// How much of an error body goes into a message: enough for the service's explanation, not a page.
constexpr qsizetype kTrechoCorpo = 1000;

QString trecho(const QString& texto) {
    return texto.size() <= kTrechoCorpo ? texto : texto.left(kTrechoCorpo) + QStringLiteral("…");
}

class RelogioTimer : public RelogioPlugBoleto {
public:
    RelogioTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (esgotado_) esgotado_();
        });
    }
    void armar(int ms, std::function<void()> esgotado) override {
        esgotado_ = std::move(esgotado);
        timer_.start(ms);
    }
    void desarmar() override {
        timer_.stop();
        esgotado_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> esgotado_;
};

enum class Fase { Conexao, Leitura };
enum class Interrupcao { Nenhuma, TempoConexao, TempoLeitura, Tamanho };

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
    // Time limits are ours (connect and read apart), not Qt's single transfer limit.
    pedido.setTransferTimeout(0);

    cancelado_ = false;
    std::unique_ptr<QNetworkReply> resposta(corpo ? rede_->post(pedido, *corpo) : rede_->get(pedido));
    emCurso_ = resposta.get();

    QByteArray recebido;
    QStringList errosTls;
    Fase fase = Fase::Conexao;
    Interrupcao interrupcao = Interrupcao::Nenhuma;
    QEventLoop espera;
    QNetworkReply* r = resposta.get();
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
    QObject::connect(r, &QNetworkReply::requestSent, r, conectado);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [&](qint64 enviados, qint64) {
        if (enviados > 0) conectado();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        const QVariant tamanho = r->header(QNetworkRequest::ContentLengthHeader);
        if (tamanho.isValid() && tamanho.toLongLong() > cfg_.limiteResposta)
            interromper(Interrupcao::Tamanho);
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [&] {
        recebido += r->readAll();
        if (recebido.size() > cfg_.limiteResposta)
            interromper(Interrupcao::Tamanho);
        else
            conectado();
    });
    QObject::connect(r, &QNetworkReply::sslErrors, r, [&](const QList<QSslError>& erros) {
        // Reported, never ignored: a certificate the system does not trust ends the request.
        for (const QSslError& e : erros) errosTls << e.errorString();
    });
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    relogio_->armar(cfg_.timeoutConexaoMs, esgotado);
    if (!r->isFinished()) espera.exec();
    relogio_->desarmar();
    emCurso_ = nullptr;

    if (cancelado_) throw Abort();
    if (interrupcao == Interrupcao::Nenhuma) recebido += r->readAll();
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
    case Interrupcao::Nenhuma:
        break;
    }
    if (recebido.size() > cfg_.limiteResposta)
        throw Erro(QStringLiteral("A resposta do PlugBoleto em %1 passou do limite de %2 bytes.")
                       .arg(onde)
                       .arg(cfg_.limiteResposta));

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
