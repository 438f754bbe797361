// Processing of a 10,000-line return on each engine (PostgreSQL when COBRANCA_TEST_PG names a server):
// lines per second and statements per line. The mix: half the lines settle their title, a tenth settle with
// a discount, three tenths only record an instruction, a tenth are excluded. Baseline in the same run:
// writing the same titles and staged lines (what an import writes), one statement each.
#include "db/instalador.h"
#include "processamento/fixture_processamento.h"
#include "processamento/processamento.h"
#include "session/configuracao.h"
#include "session/erros.h"
#include "session/global_library.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace cobranca;
namespace fx = fixture;

namespace {

// The lines per staged return; contadores divides by this to give per-line figures.
constexpr int kLinhas = 10000;

// An empty value means no server is named, and the PostgreSQL cases are skipped.
QString conninfoAdmin() {
    return qEnvironmentVariable("COBRANCA_TEST_PG").trimmed();
}

// One installation per engine for the whole run (the test harness's), with the fixture's base rows.
struct Instalacao {
    teste::Instalacao inst;
    std::unique_ptr<Conexao> c;

    // The fixture's base rows are created inside one transaction and committed before any case
    // runs.
    explicit Instalacao(Motor motor) : inst(teste::criarInstalacao(motor)), c(teste::conectar(inst)) {
        c->iniciarTransacao();
        fx::criarBase(*c);
        c->commit();
    }
};

// Created on first use by instalacao() and released in main before teste::limparInstalacoes().
std::unique_ptr<Instalacao> g_sqlite, g_pg;

// Builds the engine's installation on first call and hands back the same one afterwards. Every
// case on that engine therefore keeps adding returns and titles to the same tables.
Instalacao& instalacao(Motor m) {
    auto& i = m == Motor::SQLite ? g_sqlite : g_pg;
    if (!i) i = std::make_unique<Instalacao>(m);
    return *i;
}

// Builds one return of kLinhas lines in a single transaction, each line with a title of its own,
// numbered from 1. The kind follows i % 10: 0 to 4 keep the fixture's defaults, 5 sets pago to 95,
// 6 to 8 take the entry occurrence with liquida 0, and 9 is excluded. For example, i = 37 gives
// kind 7.
qint64 montarRetorno(Conexao& c) {
    c.iniciarTransacao();
    const qint64 r = fx::criarRetorno(c);
    for (int i = 0; i < kLinhas; ++i) {
        fx::Linha l{.titulo = fx::criarTitulo(c)};
        const int tipo = i % 10;
        if (tipo == 5) l.pago = 95;
        if (tipo >= 6 && tipo <= 8) {
            l.ocorrencia = fx::kOcorrenciaEntrada;
            l.liquida = 0;
        }
        l.excluido = tipo == 9 ? 1 : 0;
        fx::inserirLinha(c, r, l, i + 1);
    }
    c.commit();
    return r;
}

// Returns true after marking the case skipped, so the caller returns at once.
bool semServidor(benchmark::State& estado, Motor motor) {
    if (motor == Motor::PostgreSQL && conninfoAdmin().isEmpty()) {
        estado.SkipWithError("COBRANCA_TEST_PG não definido");
        return true;
    }
    return false;
}

// With one iteration: linhas is 10,000, kIsRate divides it by the elapsed time, and 30,000
// statements give 3 statements per line.
void contadores(benchmark::State& estado, qint64 comandos) {
    const double linhas = double(kLinhas) * double(estado.iterations());
    estado.counters["linhas/s"] = benchmark::Counter(linhas, benchmark::Counter::kIsRate);
    estado.counters["comandos/linha"] = double(comandos) / linhas;
}

// Baseline: times montarRetorno itself, counting every statement it runs through the connection's
// execution counter.
void gravarLinhas(benchmark::State& estado, Motor motor) {
    if (semServidor(estado, motor)) return;
    Conexao& c = *instalacao(motor).c;
    const qint64 antes = c.execucoes();
    for (auto _ : estado) montarRetorno(c);
    contadores(estado, c.execucoes() - antes);
}

// Only B_ProcessarRetornoClick is timed and counted. Building the return, scripting the dialog
// answers and reading the return happen with the clock paused.
void processarRetorno(benchmark::State& estado, Motor motor) {
    if (semServidor(estado, motor)) return;
    Conexao& c = *instalacao(motor).c;
    auto roteiro = std::make_shared<DialogsRoteiro>();
    // The previous dialogs are kept and put back after the loop, so later cases see them again.
    const auto anterior = instalarDialogs(roteiro);
    qint64 comandos = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        const qint64 r = montarRetorno(c);
        // Set again before every timed call, so each processing finds two Yes answers waiting.
        roteiro->respostas = {BotaoSim, BotaoSim};
        const RetornoEmProcessamento retorno = RetornoEmProcessamento::ler(c, r);
        const qint64 antes = c.execucoes();
        estado.ResumeTiming();
        const TotaisProcessamento t = B_ProcessarRetornoClick(c, retorno);
        estado.PauseTiming();
        comandos += c.execucoes() - antes;
        // A return that ends in any other outcome marks the case as failed; the loop still
        // finishes.
        if (t.desfecho != TotaisProcessamento::Desfecho::Processado)
            estado.SkipWithError("retorno não processado");
        estado.ResumeTiming();
    }
    instalarDialogs(anterior);
    contadores(estado, comandos);
}

void BM_GravacaoDasLinhas_SQLite(benchmark::State& s) {
    gravarLinhas(s, Motor::SQLite);
}
void BM_Processamento_SQLite(benchmark::State& s) {
    processarRetorno(s, Motor::SQLite);
}
void BM_GravacaoDasLinhas_PostgreSQL(benchmark::State& s) {
    gravarLinhas(s, Motor::PostgreSQL);
}
void BM_Processamento_PostgreSQL(benchmark::State& s) {
    processarRetorno(s, Motor::PostgreSQL);
}

// Each case runs once, since every run stages another 10,000 titles in the shared tables.
BENCHMARK(BM_GravacaoDasLinhas_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Processamento_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GravacaoDasLinhas_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Processamento_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections are released first, then the test installations are removed.
    g_sqlite.reset();
    g_pg.reset();
    teste::limparInstalacoes();
    return 0;
}
