// The boleto service client against hostile loopback servers, on the real clock and the settings an
// installation runs with (32 MB cap, 3 s read limit) and a short overall deadline: for each server,
// how long the request took to end, the peak memory it added and the message it ended with.
//
//   bench_plugboleto_hostil [deadline ms, default 10000]
#include "plugboleto/cliente_plugboleto.h"
#include "plugboleto/servidor_hostil.h"
#include "session/erros.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Peak resident memory of this process so far, in KiB; reset() starts a new peak from what is resident.
struct Pico {
    static void reset() {
        QFile f("/proc/self/clear_refs");
        if (f.open(QIODevice::WriteOnly)) f.write("5");
    }
    static qint64 kib(const char* campo) {
        QFile f("/proc/self/status");
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& linha : f.readAll().split('\n'))
            if (linha.startsWith(campo))
                return linha.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }
};

struct Caso {
    const char* nome;
    teste::ServidorHostil::Modo modo;
    bool post;
    int intervaloGotaMs;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using Modo = teste::ServidorHostil::Modo;
    const int prazo = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const Caso casos[] = {
        {"1 GB declarado", Modo::Enorme, false, 0},
        {"1 GB sem tamanho", Modo::SemTamanho, false, 0},
        {"1 GB em pedaços", Modo::EmPedacos, false, 0},
        {"1 GB em pedaços (envio)", Modo::EmPedacos, true, 0},
        {"1 byte a cada 2 s", Modo::Gotejando, false, 2000},
        {"fecha sem responder (envio)", Modo::Fecha, true, 0},
    };
    std::printf("%-30s %10s %12s %10s %8s  %s\n", "servidor", "tempo ms", "pico +MiB", "enviados", "pedidos",
                "mensagem");
    for (const Caso& caso : casos) {
        teste::ServidorHostil servidor(caso.modo);
        servidor.intervaloGotaMs = caso.intervaloGotaMs;
        cobranca::plugboleto::ConfiguracaoPlugBoleto cfg;
        cfg.url = servidor.endereco();
        cfg.cnpjSh = QStringLiteral("11222333000181");
        cfg.tokenSh = QStringLiteral("0123456789abcdef0123456789abcdef");
        cfg.cnpjCedente = QStringLiteral("44555666000199");
        cfg.timeoutLeituraMs = 3000;
        cfg.timeoutTotalMs = prazo;
        auto cliente = cobranca::plugboleto::CriaClientePlugBoleto(cfg);
        Pico::reset();
        const qint64 antes = Pico::kib("VmRSS:");
        QElapsedTimer relogio;
        relogio.start();
        QString mensagem = QStringLiteral("(sem erro)");
        try {
            caso.post ? cliente->post("/api/v1/retornos", "{\"Arquivo\":\"MQ==\"}")
                      : cliente->get("/api/v1/boletos?IdIntegracao=ABC");
        } catch (const cobranca::Erro& e) {
            mensagem = e.mensagem();
        }
        const qint64 ms = relogio.elapsed();
        const qint64 pico = Pico::kib("VmHWM:");
        std::printf("%-30s %10lld %12.1f %10lld %8d  %s\n", caso.nome, static_cast<long long>(ms),
                    double(pico - antes) / 1024.0, static_cast<long long>(servidor.enviados),
                    servidor.pedidos, qUtf8Printable(mensagem.left(110)));
        std::fflush(stdout);
    }
    return 0;
}
