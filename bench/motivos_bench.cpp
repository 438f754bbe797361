// Reason texts: building every table from the embedded data (the cost of the first line a reader
// decodes), and decoding one line per reading shape, including the common table of Sicredi that an
// occurrence reaches only after the whole table is checked for a group of its own.
#include "retorno/fixture_retorno.h"
#include "retorno/motivos.h"

#include <benchmark/benchmark.h>

using namespace cobranca::retorno;
using teste_retorno::Linha400;

namespace {

void CargaDasTabelas(benchmark::State& estado) {
    const QByteArray dados = dadosMotivos(), descartadas = dadosMotivosDescartados();
    for (auto _ : estado) benchmark::DoNotOptimize(lerTabelasMotivos(dados, descartadas));
}
BENCHMARK(CargaDasTabelas)->Unit(benchmark::kMicrosecond);

struct Caso {
    const char16_t* leitor;
    int ocorrencia;
    int de;
    const char* campo;
};
constexpr Caso casos[] = {
    {u"bradesco", 2, 319, "00172199030405060708"},
    {u"sicredi", 2, 319, "A D 0304"},
    {u"votorantim", 24, 367, "31113160"},
    {u"banconordeste", 2, 280,
     "10000000000000000000000000000000100000000000000000000000000000000000000000001"},
};

void Decodificar(benchmark::State& estado) {
    const Caso& c = casos[estado.range(0)];
    const QString linha = Linha400(u'1').em(c.de, QString::fromLatin1(c.campo));
    const auto leituras = leiturasMotivo(c.leitor);
    estado.SetLabel(QString::fromUtf16(c.leitor).toStdString());
    for (auto _ : estado) benchmark::DoNotOptimize(decodificarMotivo(leituras, c.ocorrencia, linha));
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(Decodificar)->DenseRange(0, std::size(casos) - 1);

} // namespace

BENCHMARK_MAIN();
