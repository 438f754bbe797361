// Several `remessa --nova` of one account at once, each a separate program with its own connection, on
// every engine: each remittance gets its own number and its own key, and every open title goes into
// exactly one of them.
#include "session/configuracao.h"
#include "support/banco_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

namespace {

class RemessaConcorrente : public teste::BancoTeste {};

// Four separate processes share one settings file and one account, so only the database can keep
// them apart.
TEST_P(RemessaConcorrente, NovasRemessasSimultaneasDaMesmaContaTemNumerosDistintos) {
    const QString programa = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../cobranca");
    if (!QFileInfo::exists(programa)) GTEST_SKIP() << "programa cobranca não compilado";
    const teste::Instalacao inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 40});
    QTemporaryDir dir;
    // The settings carry the installation's server, user, passwords and company 1, so each child
    // connects as the test installation does.
    cobranca::Configuracao cfg;
    cfg.definir("host/servidor", inst.servidor);
    cfg.definir("host/usuario", inst.usuario);
    cfg.definir("host/senha", inst.senha);
    cfg.definir("host/empresa", "1");
    cfg.definir(cobranca::Configuracao::SenhaPapel, inst.senhaPapel);
    const QString config = dir.filePath("cobranca.conf");
    cfg.salvar(config);

    auto con = teste::conectar(inst);
    const auto contar = [&](const char* sql) { return teste::valor(*con, QString::fromLatin1(sql)).toInt(); };
    const int antes = contar("SELECT COUNT(*) FROM NORVA_FIN.REMESSA");
    const int ultimo =
        contar("SELECT ULTIMA_REMESSA FROM NORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
    // Open titles of account 1 not already waiting in an unsent remittance: the ones a new
    // remittance should take.
    const int abertos =
        contar("SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER t WHERE t.SEQUENCIAL_CONTA_CORRENTE = 1"
               " AND t.DATA_BAIXA IS NULL AND NOT EXISTS (SELECT 1 FROM NORVA_FIN.INSTRUCAO_TITULO x"
               " WHERE x.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER"
               " AND x.SEQUENCIAL_REMESSA IS NOT NULL AND COALESCE(x.ENVIADA, 0) = 0)");
    ASSERT_GT(abertos, 0);

    constexpr int kProgramas = 4;
    std::vector<std::unique_ptr<QProcess>> programas;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("COBRANCA_CONFIG", config);
    // All four are started before any is waited on, so they run at the same time; each writes its
    // own file, R0.REM to R3.REM.
    for (int i = 0; i < kProgramas; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(programa,
                 {"remessa", "--conta", "1", "--nova", "--saida", dir.filePath(QString("R%1.REM").arg(i))});
        programas.push_back(std::move(p));
    }
    for (auto& p : programas) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(QString::fromUtf8(p->readAllStandardError()));
    }

    // Four new remittance rows, one per process.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NORVA_FIN.REMESSA"), antes + kProgramas);
    // As many distinct positive numbers as rows for the account means no two remittances share a
    // number.
    EXPECT_EQ(
        contar(
            "SELECT COUNT(DISTINCT NUMERO_REMESSA) FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = 1"
            " AND NUMERO_REMESSA > 0"),
        contar("SELECT COUNT(*) FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    // Example: with last number 3 before the run, the highest is now 7 and the account's counter
    // also reads 7.
    EXPECT_EQ(contar("SELECT MAX(NUMERO_REMESSA) FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
              ultimo + kProgramas);
    EXPECT_EQ(
        contar("SELECT ULTIMA_REMESSA FROM NORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
        ultimo + kProgramas);
    // Each title waits in one remittance only: the first to get the lock took them all.
    EXPECT_EQ(
        teste::valor(*con,
                     "SELECT COUNT(*) FROM NORVA_FIN.INSTRUCAO_TITULO i JOIN NORVA_FIN.REMESSA r"
                     " ON r.SEQUENCIAL_REMESSA = i.SEQUENCIAL_REMESSA WHERE r.SEQUENCIAL_CONTA_CORRENTE = 1"
                     " AND r.NUMERO_REMESSA > :ultimo",
                     {{"ultimo", ultimo}})
            .toInt(),
        abertos);
}

INSTANCIAR_MOTORES(RemessaConcorrente);

} // namespace
