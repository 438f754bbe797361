// Cost of the test installation: the schema alone (baseline) and with the demo data generator.
#include "db/instalador.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each iteration installs into its own new temporary folder, and the counter n gives each one a
// distinct file name inside it. The folder and its address are built with the clock paused.
void instalar(benchmark::State& estado, bool demo) {
    int n = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        QTemporaryDir dir;
        const QString servidor = "sqlite:" + dir.filePath(QString::number(++n));
        estado.ResumeTiming();
        cobranca::db::instalar(servidor, "BENCH", "senha-de-bench", "SENHADEPAPEL123",
                               {.gerar = demo, .titulos = int(estado.range(0))});
    }
    // Items are the requested titles times the runs: BM_SoEsquema at Arg(0) reports zero, and
    // BM_ComDemo at Arg(10000) with one iteration reports 10,000.
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}

void BM_SoEsquema(benchmark::State& estado) {
    instalar(estado, false);
}
void BM_ComDemo(benchmark::State& estado) {
    instalar(estado, true);
}

BENCHMARK(BM_SoEsquema)->Arg(0)->Unit(benchmark::kMillisecond);
// One iteration per size, because each run installs everything anew.
BENCHMARK(BM_ComDemo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
