// Remittance writing: a 100,000-title Bradesco job from an in-memory dataset, against writing the same
// bytes with a plain buffered write in the same run.
#include "remessa/catalogo.h"
#include "remessa/dataset_memoria.h"
#include "text/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace cobranca;

namespace {

// The file holds kTitulos detail rows and two more records. Line sequences run from 2 to kTitulos
// + 1, and the total is kTitulos + 2, which is why counters use kTitulos + 2.
constexpr int kTitulos = 100000;

// In memory when the system has a RAM folder, so both sides measure the writing and not the disk.
QTemporaryDir& pasta() {
    // Static, so one folder serves the whole run and is removed with its files at exit. Under
    // /dev/shm it uses the remessa-XXXXXX template; otherwise it uses the system's temporary
    // location.
    static auto d = QFile::exists("/dev/shm") ? std::make_unique<QTemporaryDir>("/dev/shm/remessa-XXXXXX")
                                              : std::make_unique<QTemporaryDir>();
    return *d;
}

// A job like the host's: every column the Bradesco writer reads, values varying per title.
TrabalhoRemessaMemoria& trabalho() {
    // Built on the first call and kept for the life of the process. main calls trabalho() before
    // the cases run, so building 100,000 rows is not timed by either case.
    static TrabalhoRemessaMemoria* t = [] {
        auto* j = new TrabalhoRemessaMemoria;
        j->arquivo = pasta().filePath("REMESSA_BRADESCO.TXT");
        // kTitulos + 2 as six zero-padded digits, "100002", shared by every row.
        const QString total = QStringLiteral("%1").arg(kTitulos + 2, 6, 10, QChar(u'0'));
        for (int i = 0; i < kTitulos; ++i) {
            const QString n = QString::number(i + 1);
            // Values vary by i. For i = 2: sequence "000004", amount 1000 + 74 = 1074 padded to 13
            // digits, and NOSSO_NUMERO "09" followed by "0000000003". The fine is "0000" when i is
            // a multiple of 3, printing alternates, and the collection type is "2" on every fifth
            // title.
            j->dados.adicionarLinha({
                {"CODIGO_EMPRESA_BANCO", "4567890"},
                {"NOME_EMPRESA", "Indústria e Comércio Exemplo Ltda"},
                {"DATA_REMESSA", "150324"},
                {"NUMERO_REMESSA", "42"},
                {"CARTEIRA_IMPRESSAO", "9"},
                {"PREFIXO_AGENCIA", "1234"},
                {"CONTA_CORRENTE", "12345"},
                {"DIGITO_CONTA_CORRENTE", "7"},
                {"SEU_NUMERO", QStringLiteral("%1").arg(i + 1, 25, 10, QChar(u'0'))},
                {"PORCENTAGEM_MULTA_CHAR", i % 3 ? "0200" : "0000"},
                {"NOSSO_NUMERO", QStringLiteral("09%1").arg(i + 1, 10, 10, QChar(u'0'))},
                {"IMPRIME_BOLETO", i % 2 ? "1" : "0"},
                {"CODIGO_INSTRUCAO_COBRANCA", "01"},
                {"NUMERO_TITULO", "NF" + n + "-1"},
                {"DATA_VENCIMENTO", "300424"},
                {"VALOR", QStringLiteral("%1").arg(1000 + i * 37, 13, 10, QChar(u'0'))},
                {"ESPECIE_BOLETO", "DM"},
                {"ACEITE_COBRANCA", "N"},
                {"DATA_EMISSAO", "010324"},
                {"INSTRUCAO_1", "06"},
                {"INSTRUCAO_2", "00"},
                {"VALOR_MORA_DIARIA", "0000000000041"},
                {"DATA_DESCONTO", "000000"},
                {"TIPO_COBRANCA", i % 5 ? "1" : "2"},
                {"POSSUE_APENAS_INST_ABATIMENTO", "0"},
                {"VALOR_DESCONTO", "0000000000000"},
                {"VALOR_ABATIMENTO", "0000000000000"},
                {"TIPO_INSCRICAO_CLIENTE", "01"},
                {"CPF_CNPJ_CLIENTE", "00012345678909"},
                {"RAZAO_SOCIAL_CLIENTE", "João da Conceição " + n},
                {"ENDERECO_CLIENTE_FORMATADO", "Rua D'Ávila 100"},
                {"CIDADE_CLIENTE", "São Paulo"},
                {"UF_CLIENTE", "SP"},
                {"CEP_CLIENTE", "01310100"},
                {"IMPRIME_SACADOR_AVALISTA", "0"},
                {"SACADOR_AVALISTA", ""},
                {"CHAVE_ACESSO_NFE", ""},
                {"LAYOUT_REMESSA", "1"},
                {"SEQUENCIAL_LINHA", QStringLiteral("%1").arg(i + 2, 6, 10, QChar(u'0'))},
                {"TOTAL_LINHAS", total},
            });
        }
        return j;
    }();
    return *t;
}

// Mean seconds per run of BM_EscritaSimples, registered first and so run first. If that case is
// filtered out, this stays 0 and BM_RemessaBradesco leaves out its ratio.
double g_segundosEscritaSimples = 0;

// The same bytes, written record by record through the C library's buffered stream.
void BM_EscritaSimples(benchmark::State& state) {
    TrabalhoRemessaMemoria& j = trabalho();
    EscritorRemessa_t escritor = remessa::escritorRemessa(u"bradesco");
    cobranca::TF_ArquivoRemessaDetalhe* p = &j;
    escritor(&p);
    QFile f(j.arquivo);
    f.open(QIODevice::ReadOnly);
    const QByteArray conteudo = f.readAll();
    const QByteArray destino = QFile::encodeName(pasta().filePath("SIMPLES.TXT"));
    double total = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        std::FILE* saida = std::fopen(destino.constData(), "wb");
        // Writes the bytes in pieces of 402, the last one shorter: 1,005 bytes would go as 402,
        // 402 and 201.
        for (qsizetype i = 0; i < conteudo.size(); i += 402)
            std::fwrite(conteudo.constData() + i, 1, std::min<qsizetype>(402, conteudo.size() - i), saida);
        std::fclose(saida);
        // Timed by hand around open, write and close, to keep a mean comparable with the writer's
        // own.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
    g_segundosEscritaSimples = total / double(state.iterations());
    // Items are records (kTitulos + 2 per run), and bytes are the file's size.
    state.SetItemsProcessed(state.iterations() * (kTitulos + 2));
    state.SetBytesProcessed(state.iterations() * conteudo.size());
}
BENCHMARK(BM_EscritaSimples)->Unit(benchmark::kMillisecond);

void BM_RemessaBradesco(benchmark::State& state) {
    TrabalhoRemessaMemoria& j = trabalho();
    EscritorRemessa_t escritor = remessa::escritorRemessa(u"bradesco");
    double total = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        cobranca::TF_ArquivoRemessaDetalhe* p = &j;
        // Each call rewrites the same file at j.arquivo.
        escritor(&p);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
    const double porExecucao = total / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * (kTitulos + 2));
    // The size is taken after the loop, from the last file written.
    state.SetBytesProcessed(state.iterations() * QFile(j.arquivo).size());
    // A mean of 0.5 s gives 100,002 / 0.5 = 200,004 records per second.
    state.counters["registros_por_s"] = double(kTitulos + 2) / porExecucao;
    if (g_segundosEscritaSimples > 0)
        state.counters["x_escrita_simples"] = porExecucao / g_segundosEscritaSimples;
}
BENCHMARK(BM_RemessaBradesco)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the dataset before any case starts its clock.
    trabalho();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
