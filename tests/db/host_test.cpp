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

// Exit code and the UTF-8 decoded standard output and standard error of one run; the assertions
// read all three.
struct Saida {
    int codigo = -1;
    QString out, err;
};

// Each test gets a fresh QTemporaryDir holding both the settings file and the SQLite server, so
// runs never share an installation and everything goes when the fixture does.
class Host : public ::testing::Test {
protected:
    void SetUp() override {
        // The built program is looked for one level above the test binary's folder; without it the
        // test is skipped, not failed.
        programa = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../cobranca");
        if (!QFileInfo::exists(programa)) GTEST_SKIP() << "programa cobranca não compilado";
        // The "config" folder does not exist yet, so `db init` has to create the folder as well as
        // the file.
        config = dir.filePath("config/cobranca.conf");
        servidor = "sqlite:" + dir.filePath("demo");
    }
    // Every child gets a copy of the system environment with COBRANCA_CONFIG pointing at this
    // test's file, so no run reads or writes the user's own settings.
    Saida rodar(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("COBRANCA_CONFIG", config);
        p.setProcessEnvironment(env);
        p.start(programa, args);
        // Waits up to 120000 ms (two minutes); the outputs are read only after this, in one piece.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir;
    QString programa, config, servidor;
};

TEST_F(Host, DbInitCriaConfiguracoesEInstalacaoSemMostrarSegredos) {
    // Thirty demo titles keep the installation small; the other tests use 10, 20 or 200 as their
    // checks need.
    const Saida s = rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "30"});
    ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
    EXPECT_TRUE(s.out.contains(config));
    ASSERT_TRUE(QFileInfo::exists(config));
    // Only the group and other read bits are checked: the owner keeps whatever bits the program
    // sets.
    EXPECT_EQ(QFile(config).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const auto cfg = cobranca::Configuracao::carregar(config);
    const QString papel = cfg.valor(cobranca::Configuracao::SenhaPapel);
    // Same shape that db::gerarSenha is held to in the installer test: 29 characters, uppercase
    // letters and digits only.
    EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{29}$").match(papel).hasMatch());
    EXPECT_FALSE(cfg.valor("host/senha").isEmpty());
    EXPECT_EQ(cfg.valor("host/servidor"), servidor);
    EXPECT_EQ(cfg.valor("host/empresa"), "1");
    // Neither generated secret may show up on either stream, not even in a success message.
    for (const QString& segredo : {papel, cfg.valor("host/senha")}) {
        EXPECT_FALSE(s.out.contains(segredo));
        EXPECT_FALSE(s.err.contains(segredo));
    }

    // An existing installation is kept unless asked to recreate it.
    const Saida de_novo = rodar({"db", "init"});
    // A second init on the same settings fails, and its error must name the option that allows
    // recreating.
    EXPECT_NE(de_novo.codigo, 0);
    EXPECT_TRUE(de_novo.err.contains("--recriar"));
    EXPECT_EQ(rodar({"db", "init", "--recriar"}).codigo, 0);
}

TEST_F(Host, ConectarMostraHoraEEmpresaEFalhaComSenhaDoPapelErrada) {
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "10"}).codigo, 0);
    // The configured company is "1", so `--empresa 2` must override it for this run.
    Saida s = rodar({"conectar", "--empresa", "2"});
    ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
    // The whole standard output is exactly one line: the server's date and time, then the company
    // code with a name in parentheses.
    EXPECT_TRUE(QRegularExpression(
                    "^Conectado: servidor \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d, empresa 2 \\(.+\\)\\n$")
                    .match(s.out)
                    .hasMatch())
        << qPrintable(s.out);

    auto cfg = cobranca::Configuracao::carregar(config);
    // Only the role password in the file changes; saving it again goes through
    // Configuracao::salvar, the same path the host uses.
    cfg.definir(cobranca::Configuracao::SenhaPapel, "SENHAERRADA0000000000000000000");
    cfg.salvar(config);
    s = rodar({"conectar"});
    EXPECT_NE(s.codigo, 0);
    // The failure must name NORVA_USER, must not echo the wrong password, and must print nothing
    // on standard output.
    EXPECT_TRUE(s.err.contains("NORVA_USER")) << qPrintable(s.err);
    EXPECT_FALSE(s.err.contains("SENHAERRADA"));
    EXPECT_TRUE(s.out.isEmpty());
}

// What the host refuses before the library sees it, each with its own words.
TEST_F(Host, EmpresaInvalidaECaminhoLongoDemaisRecusadosComMensagem) {
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "10"}).codigo, 0);
    // Each case pairs arguments with a fragment expected in standard error.
    const struct {
        QStringList args;
        const char* trecho;
    } casos[] = {
        {{"conectar", "--empresa", "abc"},
         "A empresa deve ser informada pelo seu código numérico (recebido \"abc\")"},
        {{"conectar", "--empresa", "-1"}, "código numérico (recebido \"-1\")"},
        {{"conectar", "--empresa", "999999"}, "Empresa 999999 não encontrada no banco de dados."},
        {{"remessa", "--conta", "1", "--nova", "--empresa", "999999"}, "Empresa 999999 não encontrada"},
        {{"retorno", "importar", "--conta", "1", "--arquivo", "/tmp/" + QString(251, 'a')},
         "o caminho do arquivo de retorno tem 256 caracteres e o cadastro do retorno guarda até 255"},
    };
    // Every case must exit non-zero, print its fragment on standard error and leave standard
    // output empty.
    for (const auto& caso : casos) {
        const Saida s = rodar(caso.args);
        EXPECT_NE(s.codigo, 0) << qPrintable(caso.args.join(' '));
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(caso.trecho))) << qPrintable(s.err);
        EXPECT_TRUE(s.out.isEmpty()) << qPrintable(s.out);
    }
}

// The demo's main job: an example return of each layout, staged and processed by the host commands (the
// Bradesco and Banco do Brasil layouts, readers of other banks on the Bradesco one, Sicoob's CNAB 400 and
// CNAB 240).
TEST_F(Host, RetornoExemploImportadoEProcessadoEmCadaLeiaute) {
    // Two hundred titles, so each account used below has at least the five titles its example
    // return asks for.
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "200"}).codigo, 0);
    struct Caso {
        int conta;
        const char* arquivo; // under the bank's prefix and extension
        const char* leitor;
    };
    // Account number, example file name and the reader name the import JSON must report.
    for (const Caso& c : {Caso{1, "CB151201.RET", "ex_importa_retorno_cobranca_bradesco"},
                          Caso{2, "CBR151201.RET", "ex_importa_retorno_cobranca_brasil"},
                          Caso{11, "FIBRA1.RET", "ex_importa_retorno_cobranca_fibrav4"},
                          Caso{12, "INDUSTRIAL1.RET", "ex_importa_retorno_cobranca_industrial_brasil"},
                          Caso{13, "RENDIMENTO1.RET", "ex_importa_retorno_cobranca_rendimento"},
                          Caso{7, "SC151207.RET", "ex_importa_retorno_cobranca_sicoob"},
                          Caso{16, "C240151216.RET", "ex_importa_retorno_cobranca_cnab240"}}) {
        const QString arquivo = dir.filePath(c.arquivo), conta = QString::number(c.conta);
        // `retorno exemplo` writes a five-title return for the account; the next two commands
        // import it, then process it.
        Saida s = rodar({"retorno", "exemplo", "--conta", conta, "--titulos", "5", "--saida", arquivo});
        ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
        s = rodar({"retorno", "importar", "--conta", conta, "--arquivo", arquivo, "--silencioso", "--json"});
        ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
        // Output that is not JSON gives an empty object, so the fields read as empty or 0 and the
        // checks fail instead of crashing.
        const QJsonObject importacao = QJsonDocument::fromJson(s.out.toUtf8()).object();
        EXPECT_EQ(importacao["leitor"].toString(), c.leitor);
        EXPECT_EQ(importacao["linhas_gravadas"].toInt(), 5) << qPrintable(s.out);
        EXPECT_EQ(importacao["titulos_encontrados"].toInt(), 5);
        EXPECT_EQ(importacao["contas_encontradas"].toInt(), 5);
        // `--sim` is passed on every processing run; the totals are taken from the output's last
        // line.
        s = rodar({"retorno", "processar", "--retorno", QString::number(importacao["retorno"].toInt()),
                   "--sim", "--json"});
        ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
        // trimmed() drops the final line end, so section('\n', -1) returns the last non-empty
        // line.
        const QString ultima = s.out.trimmed().section('\n', -1);
        const QJsonObject totais = QJsonDocument::fromJson(ultima.toUtf8()).object();
        EXPECT_EQ(totais["itens_liquidados"].toInt(), 5) << qPrintable(s.out);
        EXPECT_EQ(totais["titulos_baixados"].toInt(), 5);
        EXPECT_EQ(totais["recebimentos"].toInt(), 5);
    }
}

// The CNAB 240 account's remittance: written in the account's layout item, every record 240 characters.
TEST_F(Host, RemessaDaContaCnab240) {
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "200"}).codigo, 0);
    const QString arquivo = dir.filePath("C240.REM");
    const Saida s = rodar({"remessa", "--conta", "16", "--nova", "--saida", arquivo, "--json"});
    ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
    const QJsonObject o = QJsonDocument::fromJson(s.out.toUtf8()).object();
    // The JSON's "layout" field must be 0.
    EXPECT_EQ(o["layout"].toInt(), 0);
    const int titulos = o["linhas"].toInt();
    ASSERT_GT(titulos, 0);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> registros = f.readAll().split('\n');
    // Example: 10 titles give 3·10 + 4 = 34 records, and the final "\n" adds an empty 35th piece.
    ASSERT_EQ(registros.size(), 3 * titulos + 4 + 1); // the last line end leaves an empty piece
    EXPECT_TRUE(registros.last().isEmpty());
    for (qsizetype i = 0; i + 1 < registros.size(); ++i) {
        // Splitting on '\n' leaves the '\r' on each piece, so a 240-character record measures 241.
        EXPECT_EQ(registros[i].size(), 241) << i;
        EXPECT_TRUE(registros[i].endsWith('\r')) << i;
        EXPECT_TRUE(registros[i].startsWith("001")) << i;
    }
}

// Bad files through `retorno importar`: each a JSON error with its exit code, no return left behind for
// the account; and `retorno processar --arquivo` takes only the file the import read.
TEST_F(Host, ArquivosRuinsNaLinhaDeComando) {
    ASSERT_EQ(rodar({"db", "init", "--servidor", servidor, "--demo", "--titulos", "20"}).codigo, 0);
    // Writes the bytes into the test folder and returns the full path; the file is closed when f
    // goes out of scope at the lambda's end.
    auto escrever = [&](const QString& nome, const QByteArray& bytes) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // One 400-character record starting with '7', ended by CR LF.
    const QByteArray tipo7 = QByteArray(1, '7') + QByteArray(399, ' ') + "\r\n";
    // A Bradesco return header: record 0, "2RETORNO", the bank at 77–79.
    QByteArray cabecalho = QByteArray("02RETORNO") + QByteArray(391, ' ');
    // The header is "02RETORNO" (9) plus 391 spaces, 400 in all; zero-based index 76 is the
    // existing comment's position 77.
    cabecalho.replace(76, 3, "237");
    cabecalho += "\r\n";
    // Each case has a trace label, the file given to the import, the expected exit code and the
    // start of the JSON error message.
    const struct {
        const char* nome;
        QString arquivo;
        int codigo;
        const char* mensagem;
    } casos[] = {
        {"vazio", escrever("CB010101.RET", {}), 1, "Arquivo não é um retorno do Banco Bradesco."},
        {"sem cabeçalho", escrever("CB010105.RET", tipo7 + tipo7), 1,
         "Arquivo não é um retorno do Banco Bradesco."},
        {"outro tipo de registro", escrever("CB010102.RET", cabecalho + tipo7 + tipo7), 5,
         "Nenhum título foi importado"},
        {"nome fora do padrão", escrever("XX010103.RET", tipo7), 1, "Nome do arquivo fora do padrão"},
        {"não existe", dir.filePath("CB010104.RET"), 1, "Não foi possível ler o arquivo"},
    };
    // SCOPED_TRACE tags every failure with the case label, since all cases share one account and
    // one command.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = rodar({"retorno", "importar", "--conta", "1", "--arquivo", c.arquivo, "--json"});
        // The process exit code and the JSON error's "codigo" must both equal the case's code.
        EXPECT_EQ(s.codigo, c.codigo) << qPrintable(s.err);
        const QJsonObject erro = QJsonDocument::fromJson(s.out.toUtf8()).object()["erro"].toObject();
        EXPECT_EQ(erro["codigo"].toInt(), c.codigo) << qPrintable(s.out);
        EXPECT_TRUE(erro["mensagem"].toString().startsWith(QString::fromUtf8(c.mensagem)))
            << qPrintable(s.out);
        // The return made for the account went again.
        EXPECT_FALSE(erro.contains("retorno")) << qPrintable(s.out);
        // On a terminal the system's CR is a new line.
        EXPECT_FALSE(s.err.contains('\r'));
    }

    // A good file, then processing with another file named: refused, nothing renamed.
    const QString bom = dir.filePath("CB010105.RET");
    ASSERT_EQ(rodar({"retorno", "exemplo", "--conta", "1", "--titulos", "3", "--saida", bom}).codigo, 0);
    Saida s = rodar({"retorno", "importar", "--conta", "1", "--arquivo", bom, "--silencioso", "--json"});
    ASSERT_EQ(s.codigo, 0) << qPrintable(s.err);
    const QString retorno =
        QString::number(QJsonDocument::fromJson(s.out.toUtf8()).object()["retorno"].toInt());
    const QString outro = escrever("CB010106.RET", tipo7);
    // Processing with a file other than the imported one must exit 1 and leave that file where it
    // is.
    s = rodar({"retorno", "processar", "--retorno", retorno, "--sim", "--arquivo", outro, "--json"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(QJsonDocument::fromJson(s.out.toUtf8())
                    .object()["erro"]
                    .toObject()["mensagem"]
                    .toString()
                    .contains("não é o arquivo importado"))
        << qPrintable(s.out);
    EXPECT_TRUE(QFileInfo::exists(outro));
    // With the imported file named, processing succeeds and the file is renamed from .RET to .BAK.
    s = rodar({"retorno", "processar", "--retorno", retorno, "--sim", "--arquivo", bom, "--json"});
    EXPECT_EQ(s.codigo, 0) << qPrintable(s.err);
    EXPECT_FALSE(QFileInfo::exists(bom));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("CB010105.BAK")));
}

} // namespace
