#pragma once
// Where the boleto service is and how the installation identifies itself to it. Everything comes from
// the installation settings file; nothing here has a built-in value except the time limits.
#include <QString>

namespace cobranca {
class Configuracao;
}

namespace cobranca::plugboleto {

struct ConfiguracaoPlugBoleto {
    QString url;         // scheme and host (an optional port and path prefix are kept)
    QString cnpjSh;      // software house, 14 digits
    QString tokenSh;     // software house token: a secret, never logged, shown or put in an error text
    QString cnpjCedente; // beneficiary, 14 digits
    int timeoutConexaoMs = 15000;             // until the request is on the wire (TCP and, for https, TLS)
    int timeoutLeituraMs = 60000;             // longest silence while waiting for or reading the answer
    int timeoutTotalMs = 300000;              // the whole request, however lively the server looks
    qint64 limiteResposta = 32 * 1024 * 1024; // a consult of a large return stays far below this

    // Keys of the settings file.
    static constexpr const char* ChaveUrl = "plugboleto/url";
    static constexpr const char* ChaveCnpjSh = "plugboleto/cnpj_sh";
    static constexpr const char* ChaveTokenSh = "plugboleto/token_sh";
    static constexpr const char* ChaveCnpjCedente = "plugboleto/cnpj_cedente";
    static constexpr const char* ChaveTimeoutConexao = "plugboleto/timeout_conexao_ms";
    static constexpr const char* ChaveTimeoutLeitura = "plugboleto/timeout_leitura_ms";
    static constexpr const char* ChaveTimeoutTotal = "plugboleto/timeout_total_ms";
    static constexpr const char* ChaveLimiteResposta = "plugboleto/limite_resposta_bytes";

    // Reads and checks the settings (see validar).
    static ConfiguracaoPlugBoleto de(const Configuracao& c);
    static ConfiguracaoPlugBoleto carregar(); // from the installation's settings file

    // Refuses a missing or malformed setting with a message naming its key (never the token's value),
    // and a plain-http address to anything but this machine: the token would travel in clear.
    void validar() const;
};

} // namespace cobranca::plugboleto
