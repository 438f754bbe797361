/*
 * Builds the service settings from the installation settings and rejects any that cannot be used
 * before a request is made. `de` trims the four text keys and reads the numeric limits through
 * helpers that fall back to the struct's defaults when a key is blank. It then calls `validar`, so
 * a returned object has already passed every check. `carregar` only loads the installation
 * settings first. Every failure is thrown as Erro with a message that names the offending key,
 * never its value.
 */
#include "plugboleto/configuracao_plugboleto.h"

#include "session/configuracao.h"
#include "session/erros.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace cobranca::plugboleto {

namespace {

QString faltando(const char* chave) {
    return QStringLiteral("Configuração do PlugBoleto incompleta: informe \"%1\" no arquivo de configuração.")
        .arg(QLatin1String(chave));
}

QString invalida(const char* chave, const QString& esperado) {
    return QStringLiteral("Configuração do PlugBoleto inválida: \"%1\" deve ter %2.")
        .arg(QLatin1String(chave), esperado);
}

// A positive whole number, or the default when the key is absent.
qint64 numero(const Configuracao& c, const char* chave, qint64 padrao) {
    // A blank value counts as absent, so the default applies; "abc", "0" or "-5" throw instead of
    // falling back.
    const QString texto = c.valor(QLatin1String(chave)).trimmed();
    if (texto.isEmpty()) return padrao;
    bool ok = false;
    const qint64 v = texto.toLongLong(&ok);
    if (!ok || v <= 0) throw Erro(invalida(chave, QStringLiteral("um número inteiro positivo")));
    return v;
}

// A time limit in ms, at most an hour.
int milissegundos(const Configuracao& c, const char* chave, int padrao) {
    // Larger values are clamped rather than refused: "7200000" yields 3600000. The narrowing to
    // int happens only after the clamp, so it cannot wrap.
    return int(qMin<qint64>(numero(c, chave, padrao), 3600000));
}

bool localDestaMaquina(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress endereco(host);
    return !endereco.isNull() && endereco.isLoopback();
}

} // namespace

ConfiguracaoPlugBoleto ConfiguracaoPlugBoleto::de(const Configuracao& c) {
    ConfiguracaoPlugBoleto r;
    r.url = c.valor(QLatin1String(ChaveUrl)).trimmed();
    r.cnpjSh = c.valor(QLatin1String(ChaveCnpjSh)).trimmed();
    r.tokenSh = c.valor(QLatin1String(ChaveTokenSh)).trimmed();
    r.cnpjCedente = c.valor(QLatin1String(ChaveCnpjCedente)).trimmed();
    // Each default passed in is the fresh object's member initializer, so an absent key keeps
    // 15000, 60000 or 300000 ms.
    r.timeoutConexaoMs = milissegundos(c, ChaveTimeoutConexao, r.timeoutConexaoMs);
    r.timeoutLeituraMs = milissegundos(c, ChaveTimeoutLeitura, r.timeoutLeituraMs);
    r.timeoutTotalMs = milissegundos(c, ChaveTimeoutTotal, r.timeoutTotalMs);
    r.limiteResposta = numero(c, ChaveLimiteResposta, r.limiteResposta);
    // The numbers are read before this call, so a malformed limit is reported even when the url is
    // also missing.
    r.validar();
    return r;
}

ConfiguracaoPlugBoleto ConfiguracaoPlugBoleto::carregar() {
    return de(Configuracao::carregar());
}

void ConfiguracaoPlugBoleto::validar() const {
    // Static patterns are compiled once and shared by every call. The token pattern takes only
    // lowercase hex, so an uppercase token is refused, not lowered.
    static const QRegularExpression cnpj(QStringLiteral("^\\d{14}$"));
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{32}$"));
    // The table holds references to the members, not copies. It is walked in declaration order, so
    // the first bad key among url, software house CNPJ, token and beneficiary CNPJ is the one
    // reported.
    const struct {
        const char* chave;
        const QString& valor;
        const QRegularExpression* forma;
        const char* esperado;
    } campos[] = {
        {ChaveUrl, url, nullptr, nullptr},
        {ChaveCnpjSh, cnpjSh, &cnpj, "14 dígitos"},
        {ChaveTokenSh, tokenSh, &token, "32 caracteres hexadecimais minúsculos"},
        {ChaveCnpjCedente, cnpjCedente, &cnpj, "14 dígitos"},
    };
    for (const auto& campo : campos) {
        // Emptiness is checked before shape; the url has no pattern here and gets its own checks
        // below.
        if (campo.valor.isEmpty()) throw Erro(faltando(campo.chave));
        if (campo.forma && !campo.forma->match(campo.valor).hasMatch())
            throw Erro(invalida(campo.chave, QString::fromUtf8(campo.esperado)));
    }
    const QUrl endereco(url, QUrl::StrictMode);
    const QString esquema = endereco.scheme().toLower();
    if (!endereco.isValid() || endereco.host().isEmpty() || (esquema != "http" && esquema != "https") ||
        endereco.hasQuery() || endereco.hasFragment() || !endereco.userInfo().isEmpty())
        throw Erro(invalida(ChaveUrl, QStringLiteral("a forma https://servidor")));
    if (esquema == "http" && !localDestaMaquina(endereco.host()))
        throw Erro(QStringLiteral("Configuração do PlugBoleto inválida: \"%1\" deve usar https; o token da "
                                  "software house não trafega sem criptografia.")
                       .arg(QLatin1String(ChaveUrl)));
    // Covers objects whose fields were set directly rather than through `de`, since `validar` is
    // public.
    if (timeoutConexaoMs <= 0 || timeoutLeituraMs <= 0 || timeoutTotalMs <= 0 || limiteResposta <= 0)
        throw Erro(invalida(ChaveTimeoutLeitura, QStringLiteral("um número inteiro positivo")));
}

} // namespace cobranca::plugboleto
