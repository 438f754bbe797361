// Import of a 10,000-line Bradesco return whose titles all exist, on each engine (PostgreSQL when
// COBRANCA_TEST_PG names a server): lines per second, statements per line, and the memory left behind.
// Baseline in the same run: reading and interpreting the same file without the database, against a C
// getline loop over the same bytes; and the same with the check an import makes first.
// COBRANCA_BENCH_DETALHE=1 prints, per statement text, the time until the next statement starts.
// The whole import routine (the command line's: checks, lock, replacement of the staged lines, reader,
// kept bytes, log) at 1k, 10k and 100k lines, with its cost per 1,000 lines to show whether it grows.
#include "db/instalador.h"
#include "processamento/importacao.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/arquivo_texto.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "session/configuracao.h"
#include "session/consulta.h"
#include "session/global_library.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"
#include "text/windows1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace cobranca;

namespace {

constexpr int kTitulos = 10000;
constexpr qint64 kPrimeiroTitulo = 100000;

QString conninfoAdmin() {
    return qEnvironmentVariable("COBRANCA_TEST_PG").trimmed();
}

void executar(Conexao& c, const QString& sql) {
    Consulta(c, sql).exec();
}

// One bank, one account, the company's parameters, the instructions of the file's occurrences and the
// titles the file speaks of.
void criarBase(Conexao& c) {
    c.iniciarTransacao();
    executar(
        c,
        "INSERT INTO NORVA_FIN.BANCO (CODIGO_BANCO, NOME, RETORNO_COBRANCA_ELETRONICA, PREFIXO_RETORNO,"
        " EXTENSAO_RETORNO) VALUES (237, 'BRADESCO', 'ex_importa_retorno_cobranca_bradesco', 'CB', 'RET')");
    executar(c, "INSERT INTO NORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO)"
                " VALUES (1, 237, 1234, '5')");
    executar(
        c,
        "INSERT INTO NORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA,"
        " NUMERO_CONTA, DIGITO, ATIVA, LAYOUT_RETORNO, VALIDA_PREFIXO_EXT_RETORNO)"
        " VALUES (1, 1, 1, '0012345', '6', 'S', 1, 1)");
    executar(
        c,
        "INSERT INTO NORVA_FIN.CARTEIRA (CODIGO_CARTEIRA, CODIGO_BANCO, CARTEIRA_IMPRESSAO, IMPRIME_BOLETO)"
        " VALUES (9, 237, '09', 1)");
    executar(c, "INSERT INTO NORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, CODIGO_BANCO, CODIGO_CARTEIRA)"
                " VALUES (1, 237, 9)");
    executar(c,
             "INSERT INTO NORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO)"
             " VALUES (50, 'CRB')");
    executar(
        c,
        "INSERT INTO NORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, CODIGO_HISTORICO, CODIGO_TIPO_BAIXA,"
        " TIPO_DESCONTO_COBRANCA) VALUES (1, 1, 50, 3, 'N')");
    executar(c,
             "INSERT INTO NORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA)"
             " VALUES (21, 'LIQUIDACAO', 0)");
    executar(
        c,
        "INSERT INTO NORVA_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_INSTRUCAO_COBRANCA, CODIGO_BANCO,"
        " CODIGO_INSTRUCAO, LIQUIDA_TITULO) VALUES (1, 21, 237, 6, 1)");
    executar(c, "INSERT INTO NORVA_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO,"
                " SEQUENCIAL_CONTA_CORRENTE, EXCLUIDO) VALUES (1, 1, 237, 1, 0)");
    Consulta t(
        c,
        "INSERT INTO NORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA,"
        " CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA,"
        " DATA_VENCIMENTO, VALOR, NUMERO_TITULO_BANCO)"
        " VALUES (:SEQ, :NUMERO, 1, 1, 1, 237, 1, 1, :VENCIMENTO, 100, :NOSSO)");
    for (qint64 i = 0; i < kTitulos; ++i) {
        const qint64 seq = kPrimeiroTitulo + i;
        t.bind("SEQ", seq)
            .bind("NUMERO", QStringLiteral("NF-%1").arg(seq))
            .bind("VENCIMENTO", QDate(2024, 3, 10))
            .bind("NOSSO", QString::number(seq))
            .exec();
    }
    c.commit();
}

// A Bradesco return of `linhas` details, each for a title of the base.
QByteArray arquivoBradesco(int linhas) {
    QByteArray b;
    auto linha = [&](QString s) {
        s = s.leftJustified(400, u' ').left(400);
        b += paraWindows1252(s);
        b += "\r\n";
    };
    auto em = [](QString& s, int de, const QString& v) { s.replace(de - 1, v.size(), v); };
    QString cab(400, u' ');
    em(cab, 1, "02RETORNO01COBRANCA");
    em(cab, 77, "237BRADESCO");
    em(cab, 380, "190324");
    em(cab, 395, "000001");
    linha(cab);
    for (int i = 0; i < linhas; ++i) {
        QString d(400, u' ');
        const qint64 titulo = kPrimeiroTitulo + i % kTitulos;
        em(d, 1, "1");
        em(d, 21, "00090123400123456");
        em(d, 38, QString::number(1).rightJustified(10, u'0'));
        em(d, 48, QString::number(titulo).rightJustified(15, u'0'));
        em(d, 71, QString::number(titulo).rightJustified(11, u'0'));
        em(d, 109, "06150324");
        em(d, 176, QString(26, u'0'));
        em(d, 254, QStringLiteral("0000000009500"));
        em(d, 296, "180324");
        em(d, 319, "00");
        em(d, 395, QString::number(i + 2).rightJustified(6, u'0'));
        linha(d);
    }
    QString tr(400, u' ');
    em(tr, 1, "9201237");
    em(tr, 395, QString::number(linhas + 2).rightJustified(6, u'0'));
    linha(tr);
    return b;
}

// One installation per engine for the whole run (the test harness's), and a folder for the files.
struct Instalacao {
    QTemporaryDir pasta;
    teste::Instalacao inst;
    std::unique_ptr<Conexao> c;

    explicit Instalacao(Motor motor) : inst(teste::criarInstalacao(motor)), c(teste::conectar(inst)) {
        criarBase(*c);
    }
    QString arquivo(int linhas) {
        const QString caminho = pasta.filePath(QStringLiteral("CB%1.RET").arg(linhas));
        if (!QFile::exists(caminho)) {
            QFile f(caminho);
            f.open(QIODevice::WriteOnly);
            f.write(arquivoBradesco(linhas));
        }
        return caminho;
    }
};

std::unique_ptr<Instalacao> g_sqlite, g_pg;

Instalacao& instalacao(Motor m) {
    auto& i = m == Motor::SQLite ? g_sqlite : g_pg;
    if (!i) i = std::make_unique<Instalacao>(m);
    return *i;
}

// Resident memory now, in KiB.
long residenteKb() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toLong() * 4 : 0;
}

// The engine's installation, or none (and the case skipped) when no server is named for PostgreSQL.
Instalacao* instalacaoDoCaso(benchmark::State& estado, Motor motor) {
    if (motor == Motor::PostgreSQL && conninfoAdmin().isEmpty()) {
        estado.SkipWithError("COBRANCA_TEST_PG não definido");
        return nullptr;
    }
    return &instalacao(motor);
}

void importar(benchmark::State& estado, Motor motor) {
    Instalacao* inst = instalacaoDoCaso(estado, motor);
    if (!inst) return;
    const int linhas = int(estado.range(0));
    Conexao& c = *inst->c;
    const QString caminho = inst->arquivo(linhas);
    auto roteiro = std::make_shared<DialogsRoteiro>();
    const auto anterior = instalarDialogs(roteiro);
    const LeitorRetorno leitor = leitorRetorno("ex_importa_retorno_cobranca_bradesco");
    const bool detalhe = qEnvironmentVariableIntValue("COBRANCA_BENCH_DETALHE") == 1;
    qint64 comandos = 0, gravadas = 0, encontrados = 0;
    long memoria = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        executar(c, "DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        TF_ArquivoRetornoDetalhe f(c);
        f.registro.SEQUENCIAL_RETORNO = 1;
        f.registro.CODIGO_BANCO = 237;
        f.registro.SEQUENCIAL_CONTA_CORRENTE = 1;
        f.registro.CODIGO_EMPRESA = 1;
        f.codigo_banco = 237;
        f.rgLayout = 1;
        f.ArquivoImportado = caminho;
        f.abrirRetorno();
        f.cdsRetorno.definirManterLinhasGravadas(false);
        const qint64 antes = c.execucoes();
        const long memoriaAntes = residenteKb();
        estado.ResumeTiming();
        QHash<QString, qint64> tempos;
        QHash<QString, int> vezes;
        QElapsedTimer relogio;
        QString anterior;
        if (detalhe)
            c.observador = [&](const QString& sql) {
                if (!anterior.isEmpty()) {
                    tempos[anterior] += relogio.nsecsElapsed();
                    ++vezes[anterior];
                }
                anterior = sql;
                relogio.restart();
            };
        TF_ArquivoRetornoDetalhe* form = &f;
        leitor(&form);
        c.observador = nullptr;
        for (auto it = tempos.cbegin(); it != tempos.cend(); ++it)
            std::fprintf(stderr, "%9.1f ms %7d  %s\n", double(it.value()) / 1e6, vezes[it.key()],
                         qPrintable(it.key().left(100).replace('\n', ' ')));
        estado.PauseTiming();
        comandos += c.execucoes() - antes;
        memoria = std::max(memoria, residenteKb() - memoriaAntes);
        gravadas += f.estatistica.linhasGravadas;
        encontrados += f.estatistica.titulosEncontrados;
        estado.ResumeTiming();
    }
    instalarDialogs(anterior);
    if (gravadas != qint64(linhas) * estado.iterations() || encontrados != gravadas)
        estado.SkipWithError("linhas não gravadas ou títulos não encontrados");
    estado.SetItemsProcessed(estado.iterations() * linhas);
    estado.counters["comandos_por_linha"] = double(comandos) / double(estado.iterations() * linhas);
    estado.counters["memoria_residente_kb"] = double(memoria);
}

void importarRotina(benchmark::State& estado, Motor motor) {
    Instalacao* inst = instalacaoDoCaso(estado, motor);
    if (!inst) return;
    const int linhas = int(estado.range(0));
    retorno::PedidoImportacao pedido;
    pedido.sequencialRetorno = 1;
    pedido.arquivo = inst->arquivo(linhas);
    pedido.substituir = true;
    const auto anterior = instalarDialogs(std::make_shared<DialogsRoteiro>());
    qint64 gravadas = 0;
    for (auto _ : estado)
        gravadas += retorno::importarRetorno(*inst->c, pedido).estatistica.titulosEncontrados;
    instalarDialogs(anterior);
    if (gravadas != qint64(linhas) * estado.iterations())
        estado.SkipWithError("linhas não gravadas ou títulos não encontrados");
    estado.SetItemsProcessed(estado.iterations() * linhas);
    // Seconds per line times a million: milliseconds per 1,000 lines.
    estado.counters["ms_por_mil_linhas"] = benchmark::Counter(
        linhas / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Seconds of CPU of this thread: on a loaded machine the wall clock counts the other programs' turns too.
double segundosDeCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A C getline loop over the same bytes: the floor a parser is compared with (CPU seconds, the best of a
// few).
double segundosGetline(const QByteArray& bytes) {
    double melhor = 0;
    for (int rodada = 0; rodada < 10; ++rodada) {
        const double inicio = segundosDeCpu();
        std::FILE* f = fmemopen(const_cast<char*>(bytes.constData()), size_t(bytes.size()), "r");
        char* linha = nullptr;
        size_t tamanho = 0;
        qint64 linhas = 0;
        while (getline(&linha, &tamanho, f) >= 0) ++linhas;
        std::free(linha);
        std::fclose(f);
        benchmark::DoNotOptimize(linhas);
        const double s = segundosDeCpu() - inicio;
        if (rodada == 0 || s < melhor) melhor = s;
    }
    return melhor;
}

// Reading and interpreting the same file, without the database: the baseline. With `verificar`, the
// whole reading an import makes before it stages anything: the count, the check that the file is a return
// of the bank, and the lines.
void interpretar(benchmark::State& estado, bool verificar) {
    const int linhas = int(estado.range(0));
    const QByteArray bytes = arquivoBradesco(linhas);
    const retorno::DescritorLeitor& d = *retorno::leitorCnab400("ex_importa_retorno_cobranca_bradesco");
    qint64 detalhes = 0;
    double total = 0;
    for (auto _ : estado) {
        const double inicio = segundosDeCpu();
        retorno::ArquivoTexto a(bytes);
        benchmark::DoNotOptimize(a.contarLinhas());
        if (verificar) {
            retorno::ArquivoTexto v(bytes);
            if (!retorno::motivoRecusa(d, v).isEmpty()) estado.SkipWithError("arquivo recusado");
        }
        retorno::EstadoLeitura e;
        retorno::LinhaDetalhe l;
        QByteArrayView linha;
        while (a.lerLinha(linha))
            if (retorno::interpretarLinha(d, linha, e, l, e.anoAtual) == retorno::TipoLinha::Detalhe) {
                benchmark::DoNotOptimize(retorno::resolverDataCredito(d, l, e, 0, e.anoAtual));
                ++detalhes;
            }
        total += segundosDeCpu() - inicio;
    }
    estado.SetItemsProcessed(detalhes);
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
    estado.counters["x_getline"] = total / double(estado.iterations()) / segundosGetline(bytes);
}

void BM_ImportarBradesco_SQLite(benchmark::State& estado) {
    importar(estado, Motor::SQLite);
}
void BM_ImportarBradesco_PostgreSQL(benchmark::State& estado) {
    importar(estado, Motor::PostgreSQL);
}
void BM_ImportarRetorno_SQLite(benchmark::State& estado) {
    importarRotina(estado, Motor::SQLite);
}
void BM_ImportarRetorno_PostgreSQL(benchmark::State& estado) {
    importarRotina(estado, Motor::PostgreSQL);
}
void BM_InterpretarBradesco_SemBanco(benchmark::State& estado) {
    interpretar(estado, false);
}
void BM_VerificarEInterpretarBradesco(benchmark::State& estado) {
    interpretar(estado, true);
}

BENCHMARK(BM_InterpretarBradesco_SemBanco)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerificarEInterpretarBradesco)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportarBradesco_SQLite)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportarBradesco_PostgreSQL)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportarRetorno_SQLite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportarRetorno_PostgreSQL)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sqlite.reset();
    g_pg.reset();
    teste::limparInstalacoes();
    return 0;
}
