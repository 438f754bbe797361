// Faults that must neither lose nor double money: a process killed in the middle of a run (at a line, just
// before the commit, just after it) and two processes running the same return at once. The runs happen in
// child processes: this test program started again with ProcessamentoFilho.Executa as its only test.
#include "apoio_processamento.h"

#include "session/erros.h"
#include "session/global_library.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

// --- The child ---------------------------------------------------------------------------------------

QString env(const char* nome) {
    return qEnvironmentVariable(nome);
}

// Dies (SIGKILL, no clean-up of any kind) at a chosen statement, or pauses at a chosen line until the
// parent says go on.
class JanelaFilho : public JanelaProcessamento {
public:
    JanelaFilho(Conexao& c) {
        bool ok = false;
        matarLinha_ = env("COBRANCA_PROC_MATAR_LINHA").toInt(&ok);
        if (!ok) matarLinha_ = -1;
        matarComando_ = env("COBRANCA_PROC_MATAR_COMANDO").toInt();
        matarSql_ = env("COBRANCA_PROC_MATAR_SQL");
        pausa_ = env("COBRANCA_PROC_PAUSA").isEmpty() ? -1 : env("COBRANCA_PROC_PAUSA").toInt();
        matarNaConclusao_ = !env("COBRANCA_PROC_MATAR_CONCLUSAO").isEmpty();
        c.observador = [this](const QString& sql) {
            if (contando_ && ++comandos_ >= matarComando_) std::raise(SIGKILL);
            if (!matarSql_.isEmpty() && sql.startsWith(matarSql_)) std::raise(SIGKILL);
        };
    }
    void avancarProgresso() override {
        if (++linha_ - 1 == matarLinha_) contando_ = true;
    }
    // Between the run's commit and the renaming of its file.
    void aoConcluir(const TotaisProcessamento&) override {
        if (matarNaConclusao_) std::raise(SIGKILL);
    }
    void depoisDaLinha(int i) override {
        if (i != pausa_) return;
        std::printf("@@PAUSA@@\n");
        std::fflush(stdout);
        std::string resposta;
        std::getline(std::cin, resposta);
    }

private:
    int matarLinha_ = -1, matarComando_ = 0, pausa_ = -1, linha_ = 0, comandos_ = 0;
    bool contando_ = false, matarNaConclusao_ = false;
    QString matarSql_;
};

TEST(ProcessamentoFilho, Executa) {
    if (env("COBRANCA_PROC_FILHO").isEmpty()) GTEST_SKIP() << "só como processo filho";
    static TGlobal_Library sessao;
    Conexao c(QStringLiteral("Filho"));
    c.database = env("COBRANCA_PROC_SERVIDOR");
    c.userName = env("COBRANCA_PROC_USUARIO");
    c.password = env("COBRANCA_PROC_SENHA");
    c.setParametro("DEFAULT COMPANY", "1");
    c.afterConnect = [](Conexao& con) { sessao.DBXConnectionAfterConnect(con); };
    c.open();
    JanelaFilho janela(c);
    int desfecho = -1;
    try {
        desfecho =
            int(processar(c, env("COBRANCA_PROC_RETORNO").toLongLong(), env("COBRANCA_PROC_ARQUIVO"), &janela)
                    .desfecho);
    } catch (const Abort&) {
        desfecho = 99;
    }
    std::printf("@@DESFECHO=%d@@\n", desfecho);
    std::fflush(stdout);
}

// --- The parent ------------------------------------------------------------------------------------

class Falhas : public teste::BancoTeste {};

struct Filho {
    QProcess processo;
    QByteArray saida;

    Filho(const teste::Instalacao& inst, qint64 retorno, const QList<QPair<QString, QString>>& extras) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("COBRANCA_PROC_FILHO", "1");
        e.insert("COBRANCA_PROC_SERVIDOR", inst.servidor);
        e.insert("COBRANCA_PROC_USUARIO", inst.usuario);
        e.insert("COBRANCA_PROC_SENHA", inst.senha);
        e.insert("COBRANCA_PROC_RETORNO", QString::number(retorno));
        e.insert("COBRANCA_CONFIRMACAO", "sim");
        for (const auto& [k, v] : extras) e.insert(k, v);
        processo.setProcessEnvironment(e);
        // The child's messages go to this program's error output; only its standard output is read.
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo.start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=ProcessamentoFilho.Executa"});
    }
    // Reads the child's output until `marca` shows up or the child ends.
    bool esperar(const QByteArray& marca) {
        while (!saida.contains(marca)) {
            if (processo.state() == QProcess::NotRunning) {
                saida += processo.readAllStandardOutput();
                return saida.contains(marca);
            }
            processo.waitForReadyRead(60000);
            saida += processo.readAllStandardOutput();
        }
        return true;
    }
    void terminar() {
        processo.waitForFinished(300000);
        saida += processo.readAllStandardOutput();
    }
    int desfecho() const {
        const qsizetype i = saida.indexOf("@@DESFECHO=");
        if (i < 0) return -1;
        return saida.mid(i + 11, saida.indexOf("@@", i + 11) - i - 11).toInt();
    }
};

// A return of 24 lines: settlements, partial settlements (the company's rule P), occurrences that settle
// nothing and excluded lines. Returns the titles of the lines that settle.
QList<qint64> montarRetorno(Conexao& c, qint64 retorno) {
    QList<qint64> liquidados;
    for (int i = 0; i < 24; ++i) {
        const qint64 titulo = fx::criarTitulo(c);
        fx::Linha l{.titulo = titulo};
        switch (i % 4) {
        case 0:
            liquidados << titulo;
            break;
        case 1:
            l.pago = 70; // partial: the title stays open, so only the run's own guards stop a second receipt
            liquidados << titulo;
            break;
        case 2:
            l.ocorrencia = fx::kOcorrenciaEntrada;
            l.liquida = 0;
            break;
        default:
            l.excluido = i == 23 ? 1 : 0;
            if (!l.excluido) liquidados << titulo;
        }
        fx::inserirLinha(c, retorno, l, i + 1);
    }
    return liquidados;
}

// Nothing of a run is left: no receipt, no instruction, no situation, no log item, the return open.
void esperarNadaGravado(Conexao& c, qint64 retorno) {
    EXPECT_EQ(efeitos(c, retorno), Efeitos{});
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SITUACAO IS NOT NULL"), 0);
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.LOG_RETORNO_ITEM"), 0);
    EXPECT_EQ(numero(c, "SELECT COALESCE(MAX(PROCESSADO), 0) FROM NORVA_FIN.LOG_RETORNO"), 0);
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL"), 0);
}

// Each settling title has exactly one receipt, one movement, and the return is processed once.
void esperarUmaVez(Conexao& c, qint64 retorno, const QList<qint64>& liquidados) {
    const int n = int(liquidados.size());
    EXPECT_EQ(efeitos(c, retorno), (Efeitos{n, n, 0, 23, 0}));
    for (qint64 t : liquidados)
        EXPECT_EQ(
            numero(c,
                   "SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                   {{"t", qlonglong(t)}}),
            1)
            << "título " << t;
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.LOG_RETORNO_ITEM"), 24);
    EXPECT_EQ(numero(c, "SELECT PROCESSADO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :r",
                     {{"r", qlonglong(retorno)}}),
              1);
}

TEST_P(Falhas, ProcessoMortoNoMeioNaoDeixaNadaENovaExecucaoConclui) {
    // Kill points drawn once from a fixed seed: the same lines and statements on every run.
    QRandomGenerator sorteio(20261215);
    QList<QList<QPair<QString, QString>>> pontos;
    for (int i = 0; i < 3; ++i)
        pontos << QList<QPair<QString, QString>>{
            {"COBRANCA_PROC_MATAR_LINHA", QString::number(sorteio.bounded(22))},
            {"COBRANCA_PROC_MATAR_COMANDO", QString::number(1 + sorteio.bounded(6))}};
    // The last statement before the commit: the log's totals.
    pontos << QList<QPair<QString, QString>>{
        {"COBRANCA_PROC_MATAR_SQL", "UPDATE NORVA_FIN.LOG_RETORNO SET IMPORTADOS"}};
    for (const auto& ponto : pontos) {
        SCOPED_TRACE((ponto.first().first + "=" + ponto.first().second).toStdString());
        Ambiente amb(motor());
        Conexao& c = *amb.c;
        Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = 'P'").exec();
        const qint64 r = fx::criarRetorno(c);
        const QList<qint64> liquidados = montarRetorno(c, r);

        Filho filho(amb.inst, r, ponto);
        filho.terminar();
        EXPECT_EQ(filho.processo.exitStatus(), QProcess::CrashExit) << filho.saida.toStdString();
        esperarNadaGravado(c, r);

        Respostas respostas;
        EXPECT_EQ(processar(c, r).desfecho, TotaisProcessamento::Desfecho::Processado)
            << respostas.textos().toStdString();
        esperarUmaVez(c, r, liquidados);
    }
}

TEST_P(Falhas, ProcessoMortoDepoisDoCommitNaoProcessaDuasVezesEONovoConcluiOArquivamento) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = 'P'").exec();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("CB070301.RET");
    const QByteArray bytes = "02RETORNO\r\n";
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const qint64 r = fx::criarRetorno(c, arquivo);
    const QList<qint64> liquidados = montarRetorno(c, r);
    // Killed after the commit, before the file is renamed: the file's bytes went with the commit.
    Filho filho(amb.inst, r, {{"COBRANCA_PROC_ARQUIVO", arquivo}, {"COBRANCA_PROC_MATAR_CONCLUSAO", "1"}});
    filho.terminar();
    EXPECT_EQ(filho.processo.exitStatus(), QProcess::CrashExit) << filho.saida.toStdString();
    esperarUmaVez(c, r, liquidados);
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(valor(c, "SELECT ARQUIVO_RETORNO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :r",
                    {{"r", qlonglong(r)}})
                  .toByteArray(),
              bytes);

    // Started again with the same file, the run renames it and settles nothing more.
    {
        Respostas respostas;
        const TotaisProcessamento t = processar(c, r, arquivo);
        EXPECT_EQ(t.desfecho, TotaisProcessamento::Desfecho::Processado);
        EXPECT_TRUE(t.arquivado);
        EXPECT_EQ(t.processadas, 0);
        EXPECT_TRUE(respostas.textos().contains("foi renomeado para .BAK agora"))
            << respostas.textos().toStdString();
    }
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(QFile::exists(pasta.filePath("CB070301.BAK")));
    esperarUmaVez(c, r, liquidados);

    Respostas respostas;
    EXPECT_THROW(processar(c, r, arquivo), Abort);
    EXPECT_EQ(respostas.exibidas().last().texto, "Este retorno já foi processado.");
}

TEST_P(Falhas, DoisProcessosAoMesmoTempoLiquidamUmaVez) {
    if (motor() != Motor::PostgreSQL) GTEST_SKIP() << "o SQLite já serializa as transações que gravam";
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = 'P'").exec();
    const qint64 r = fx::criarRetorno(c);
    const QList<qint64> liquidados = montarRetorno(c, r);

    // The first run stops half-way, holding its locks; the second starts and waits for them.
    Filho primeiro(amb.inst, r, {{"COBRANCA_PROC_PAUSA", "11"}});
    ASSERT_TRUE(primeiro.esperar("@@PAUSA@@")) << primeiro.saida.toStdString();
    Filho segundo(amb.inst, r, {});
    bool esperando = false;
    for (int i = 0; i < 1000000 && !esperando && segundo.processo.state() != QProcess::NotRunning; ++i) {
        esperando = numero(c, "SELECT COUNT(*) FROM pg_stat_activity"
                              " WHERE datname = current_database() AND wait_event_type = 'Lock'") > 0;
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(esperando) << segundo.saida.toStdString();
    primeiro.processo.write("segue\n");
    primeiro.processo.closeWriteChannel();
    primeiro.terminar();
    segundo.terminar();

    EXPECT_EQ(primeiro.desfecho(), int(TotaisProcessamento::Desfecho::Processado))
        << primeiro.saida.toStdString();
    EXPECT_EQ(segundo.desfecho(), 99) << segundo.saida.toStdString();
    esperarUmaVez(c, r, liquidados);
}

// Two returns that pay the same titles in opposite line order, run at once: the second waits for the
// first instead of deadlocking with it, and both are processed.
TEST_P(Falhas, RetornosSobrepostosEmOrdemInversaNaoSeTravam) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = 'P'").exec();
    const qint64 r1 = fx::criarRetorno(c);
    const qint64 r2 = fx::criarRetorno(c);
    constexpr int kTitulos = 12;
    QList<qint64> titulos;
    for (int i = 0; i < kTitulos; ++i) titulos << fx::criarTitulo(c);
    for (int i = 0; i < kTitulos; ++i) {
        // Partial payments: the titles stay open, so each line of both returns records a receipt.
        fx::inserirLinha(c, r1, fx::Linha{.titulo = titulos[i], .pago = 30}, i + 1);
        fx::inserirLinha(c, r2, fx::Linha{.titulo = titulos[kTitulos - 1 - i], .pago = 20}, i + 1);
    }

    Filho primeiro(amb.inst, r1, {{"COBRANCA_PROC_PAUSA", "5"}});
    ASSERT_TRUE(primeiro.esperar("@@PAUSA@@")) << primeiro.saida.toStdString();
    Filho segundo(amb.inst, r2, {});
    if (motor() == Motor::PostgreSQL) {
        bool esperando = false;
        for (int i = 0; i < 1000000 && !esperando && segundo.processo.state() != QProcess::NotRunning; ++i) {
            esperando = numero(c, "SELECT COUNT(*) FROM pg_stat_activity"
                                  " WHERE datname = current_database() AND wait_event_type = 'Lock'") > 0;
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(esperando) << segundo.saida.toStdString();
    }
    primeiro.processo.write("segue\n");
    primeiro.processo.closeWriteChannel();
    primeiro.terminar();
    segundo.terminar();

    EXPECT_EQ(primeiro.desfecho(), int(TotaisProcessamento::Desfecho::Processado))
        << primeiro.saida.toStdString();
    EXPECT_EQ(segundo.desfecho(), int(TotaisProcessamento::Desfecho::Processado))
        << segundo.saida.toStdString();
    for (qint64 t : titulos)
        EXPECT_EQ(
            numero(c,
                   "SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                   {{"t", qlonglong(t)}}),
            2)
            << "título " << t;
}

INSTANCIAR_MOTORES(Falhas);

} // namespace
