// The stand-in host's `db init` and `conectar`, run as the program a person runs.
#include "session/configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Saida {
    int codigo = -1;
    QString out, err;
};

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        programa = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../cobranca");
        if (!QFileInfo::exists(programa)) GTEST_SKIP() << "programa cobranca não compilado";
        config = dir.filePath("config/cobranca.conf");
        servidor = "sqlite:" + dir.filePath("demo");
    }
    Saida rodar(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("COBRANCA_CONFIG", config);
        p.setProcessEnvironment(env);
        p.start(programa, args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir;
    QString programa, config, servidor;
};

TEST_F(Host, DbInitCriaConfiguracoesEInstalacaoSemMostrarSegredos) {
    const Saida s = rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "30"});
    ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
    EXPECT_TRUE(s.out.contains(config));
    ASSERT_TRUE(QFileInfo::exists(config));
    EXPECT_EQ(QFile(config).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const auto cfg = cobranca::Configuracao::carregar(config);
    const QString papel = cfg.valor(cobranca::Configuracao::SenhaPapel);
    EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{29}$").match(papel).hasMatch());
    EXPECT_FALSE(cfg.valor("host/senha").isEmpty());
    EXPECT_EQ(cfg.valor("host/servidor"), servidor);
    EXPECT_EQ(cfg.valor("host/empresa"), "1");
    for (const QString& segredo : {papel, cfg.valor("host/senha")}) {
        EXPECT_FALSE(s.out.contains(segredo));
        EXPECT_FALSE(s.err.contains(segredo));
    }

    // An existing installation is kept unless asked to recreate it.
    const Saida de_novo = rodar({"db", "init"});
    EXPECT_NE(de_novo.codigo, 0);
    EXPECT_TRUE(de_novo.err.contains("--recriar"));
    EXPECT_EQ(rodar({"db", "init", "--recriar"}).codigo, 0);
}

TEST_F(Host, ConectarMostraHoraEEmpresaEFalhaComSenhaDoPapelErrada) {
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "10"}).codigo, 0);
    Saida s = rodar({"conectar", "--empresa", "2"});
    ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
    EXPECT_TRUE(QRegularExpression(
                    "^Conectado: servidor \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d, empresa 2 \\(.+\\)\\n$")
                    .match(s.out)
                    .hasMatch())
        << qPrintable(s.out);

    auto cfg = cobranca::Configuracao::carregar(config);
    cfg.definir(cobranca::Configuracao::SenhaPapel, "SENHAERRADA0000000000000000000");
    cfg.salvar(config);
    s = rodar({"conectar"});
    EXPECT_NE(s.codigo, 0);
    EXPECT_TRUE(s.err.contains("NORVA_USER")) << qPrintable(s.err);
    EXPECT_FALSE(s.err.contains("SENHAERRADA"));
    EXPECT_TRUE(s.out.isEmpty());
}

// The demo's main job: an example return of each layout, staged and processed by the host commands.
TEST_F(Host, RetornoExemploImportadoEProcessadoNosDoisLeiautes) {
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "200"}).codigo, 0);
    struct Caso {
        int conta;
        const char* arquivo; // under the bank's prefix and extension
        const char* leitor;
    };
    for (const Caso& c : {Caso{1, "CB151201.RET", "ex_importa_retorno_cobranca_bradesco"},
                          Caso{2, "CBR151201.RET", "ex_importa_retorno_cobranca_brasil"}}) {
        const QString arquivo = dir.filePath(c.arquivo), conta = QString::number(c.conta);
        Saida s = rodar({"retorno", "exemplo", "--conta", conta, "--titulos", "5", "--saida", arquivo});
        ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
        s = rodar({"retorno", "importar", "--conta", conta, "--arquivo", arquivo, "--silencioso", "--json"});
        ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
        const QJsonObject importacao = QJsonDocument::fromJson(s.out.toUtf8()).object();
        EXPECT_EQ(importacao["leitor"].toString(), c.leitor);
        EXPECT_EQ(importacao["linhas_gravadas"].toInt(), 5) << qPrintable(s.out);
        EXPECT_EQ(importacao["titulos_encontrados"].toInt(), 5);
        EXPECT_EQ(importacao["contas_encontradas"].toInt(), 5);
        s = rodar({"retorno", "processar", "--retorno", QString::number(importacao["retorno"].toInt()),
                   "--sim", "--json"});
        ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
        const QString ultima = s.out.trimmed().section('\n', -1);
        const QJsonObject totais = QJsonDocument::fromJson(ultima.toUtf8()).object();
        EXPECT_EQ(totais["itens_liquidados"].toInt(), 5) << qPrintable(s.out);
        EXPECT_EQ(totais["titulos_baixados"].toInt(), 5);
        EXPECT_EQ(totais["recebimentos"].toInt(), 5);
    }
}

} // namespace
