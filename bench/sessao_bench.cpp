// Single-row prepared lookups per second on each engine: the baseline for the import and processing
// figures. The same lookup through a bare QSqlQuery runs alongside, so the statement helper's own cost
// shows as a ratio measured in the same run.
#include "session/conexao.h"
#include "session/consulta.h"
#include "support/banco_teste.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace cobranca;

namespace {

struct Ambiente {
    std::unique_ptr<Conexao> con;
    QList<qint64> titulos;
};

// Closed in main, while the application still exists: a connection outliving it crashes at exit.
std::map<Motor, Ambiente> ambientes;

Ambiente& ambiente(Motor m) {
    Ambiente& a = ambientes[m];
    if (!a.con) {
        db::OpcoesDemo demo;
        demo.gerar = true;
        demo.titulos = 2000;
        a.con = teste::conectar(teste::criarInstalacao(m, demo));
        Consulta q(*a.con, "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER");
        q.exec();
        while (q.next()) a.titulos << q.valor(0).toLongLong();
    }
    return a;
}

const QString kBusca =
    "SELECT VALOR, DATA_VENCIMENTO FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :titulo";

void BM_ConsultaPreparada(benchmark::State& st, Motor m) {
    Ambiente& a = ambiente(m);
    qsizetype i = 0;
    for (auto _ : st) {
        Consulta q(*a.con, kBusca);
        q.bind("titulo", a.titulos[i++ % a.titulos.size()]).exec();
        benchmark::DoNotOptimize(q.next());
        benchmark::DoNotOptimize(q.valor(0));
    }
    st.counters["consultas/s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}

void BM_QSqlQueryDireta(benchmark::State& st, Motor m) {
    Ambiente& a = ambiente(m);
    QSqlQuery q(a.con->db());
    q.prepare(kBusca);
    qsizetype i = 0;
    for (auto _ : st) {
        q.bindValue(":titulo", a.titulos[i++ % a.titulos.size()]);
        q.exec();
        benchmark::DoNotOptimize(q.next());
        benchmark::DoNotOptimize(q.value(0));
        q.finish();
    }
    st.counters["consultas/s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (Motor m : teste::motores()) {
        const std::string nome = m == Motor::SQLite ? "SQLite" : "PostgreSQL";
        benchmark::RegisterBenchmark(("ConsultaPreparada/" + nome).c_str(), BM_ConsultaPreparada, m)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("QSqlQueryDireta/" + nome).c_str(), BM_QSqlQueryDireta, m)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ambientes.clear();
    teste::limparInstalacoes();
    return 0;
}
