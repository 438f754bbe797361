// The installer: what it accepts and refuses, that it keeps only hashes, and the demo generator.
#include "support/banco_teste.h"

#include "db/instalador.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace cobranca;

namespace {

// The third argument is the user's password and the fourth the role password: a short or lowercase
// role password, a short user password and a user name with a space and a semicolon are each
// refused.
TEST(Instalador, RecusaSenhasFracasEUsuarioInvalido) {
    QTemporaryDir dir;
    const QString servidor = "sqlite:" + dir.filePath("inst");
    const QString papel = db::gerarSenha();
    EXPECT_EQ(papel.size(), 29);
    EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{29}$").match(papel).hasMatch());
    EXPECT_THROW(db::instalar(servidor, "DEMO", "senha-boa-123", "curta"), Erro);
    EXPECT_THROW(db::instalar(servidor, "DEMO", "senha-boa-123", "minusculas123"), Erro);
    EXPECT_THROW(db::instalar(servidor, "DEMO", "curta", papel), Erro);
    EXPECT_THROW(db::instalar(servidor, "DE MO;", "senha-boa-123", papel), Erro);
    // None of the refused calls may leave an installation behind.
    EXPECT_FALSE(db::instalacaoExiste(servidor, "", ""));

    db::instalar(servidor, "demo", "senha-boa-123", papel);
    EXPECT_TRUE(db::instalacaoExiste(servidor, "", ""));
    // A second installation over the first is refused; removing it lets one be made again.
    EXPECT_THROW(db::instalar(servidor, "demo", "senha-boa-123", papel), Erro);
    db::removerInstalacao(servidor, "", "");
    EXPECT_FALSE(db::instalacaoExiste(servidor, "", ""));
    EXPECT_NO_THROW(db::instalar(servidor, "demo", "senha-boa-123", papel));
}

// Reads the raw bytes of every SQLite file the installer makes, so a plain-text password anywhere
// in them, tables or free pages, fails the test.
TEST(Instalador, GuardaSoResumosDasSenhas) {
    QTemporaryDir dir;
    const QString pasta = dir.filePath("inst");
    const QString senha = "senha-do-usuario-42", papel = db::gerarSenha();
    db::instalar("sqlite:" + pasta, "demo", senha, papel);
    for (const char* arquivo : {"instalacao.db", "norva.db", "norva_fin.db", "norva_fis.db", "norva_mat.db", "norva_ven.db"}) {
        QFile f(QDir(pasta).filePath(arquivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(senha.toUtf8())) << arquivo;
        EXPECT_FALSE(bytes.contains(papel.toUtf8())) << arquivo;
        // Like the settings file, no database file may be readable by group or others.
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0) << arquivo;
    }
    // The salt goes before the password: salt "sal" and password "x" hash the bytes "salx" with
    // SHA-256, as lowercase hex.
    EXPECT_EQ(db::resumoSenha("sal", "x"),
              QString::fromLatin1(QCryptographicHash::hash("salx", QCryptographicHash::Sha256).toHex()));
}

// Parameterised per engine through teste::BancoTeste; INSTANCIAR_MOTORES below runs each test on
// every engine.
class Demo : public teste::BancoTeste {};

// Every row of the tables, in key order, as text: two runs must match exactly.
QStringList conteudo(Conexao& c) {
    // Each table with its key column; ordering by the key makes the text independent of how the
    // engine stores rows.
    const char* const tabelas[][2] = {{"NORVA_FIS.EMPRESA", "CODIGO_EMPRESA"},
                                      {"NORVA_FIN.BANCO", "CODIGO_BANCO"},
                                      {"NORVA_FIN.CONTA_CORRENTE", "SEQUENCIAL_CONTA_CORRENTE"},
                                      {"NORVA_FIN.CLIENTE", "CODIGO_CLIENTE"},
                                      {"NORVA_FIN.CLIENTE_ENDERECO", "ID_CLIENTE_ENDERECO"},
                                      {"NORVA_FIN.TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"},
                                      {"NORVA_FIN.RECEBIMENTO_TITULO", "ID_RECEBIMENTO_TITULO"},
                                      {"NORVA_FIN.INSTRUCAO_TITULO", "SEQUENCIAL_INSTRUCAO_RECEBER"},
                                      {"NORVA_FIN.INSTRUCAO_BANCO", "ID_INSTRUCAO_BANCO"}};
    QStringList linhas;
    for (const auto& [tabela, chave] : tabelas) {
        Consulta q(c, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, chave));
        q.exec();
        while (q.next()) {
            QStringList campos;
            // Every column is turned to text and joined with '|', prefixed with the table name, so
            // one line compares a whole row.
            for (int i = 0; i < q.registro().count(); ++i) campos << q.valor(i).toString();
            linhas << QString(tabela) + ": " + campos.join('|');
        }
    }
    return linhas;
}

TEST_P(Demo, DuasExecucoesDaoOsMesmosDados) {
    // Each installation runs the generator itself (the templates are per options), so use two
    // option sets with the same seed and compare what they share.
    const db::OpcoesDemo a{.gerar = true, .titulos = 60};
    QTemporaryDir dir;
    auto inst1 = teste::criarInstalacao(motor(), a);
    QStringList primeira, segunda;
    {
        auto c = teste::conectar(inst1);
        primeira = conteudo(*c);
    }
    // On SQLite the second installation goes straight through db::instalar into a new folder with
    // the same credentials and options; other engines get a second teste::criarInstalacao with the
    // same seed.
    if (motor() == Motor::SQLite) {
        // A fresh run outside the template cache.
        const QString servidor = "sqlite:" + dir.filePath("de-novo");
        db::instalar(servidor, inst1.usuario, inst1.senha, inst1.senhaPapel, a);
        teste::Instalacao inst2 = inst1;
        inst2.servidor = servidor;
        auto c = teste::conectar(inst2);
        segunda = conteudo(*c);
    } else {
        auto inst2 = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 60, .semente = a.semente});
        auto c = teste::conectar(inst2);
        segunda = conteudo(*c);
    }
    // More than 100 lines rules out two empty or near-empty results matching trivially.
    EXPECT_GT(primeira.size(), 100);
    EXPECT_EQ(primeira, segunda);
}

TEST_P(Demo, TemOQueRemessasERetornosPrecisam) {
    auto inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 60});
    auto c = teste::conectar(inst);
    // First column of the first row as an integer, or -1 when the query returns no row.
    auto conta = [&](const QString& sql) {
        Consulta q(*c, sql);
        q.exec();
        return q.next() ? q.valor(0).toInt() : -1;
    };
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER"), 60);
    EXPECT_GT(
        conta("SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL AND DESCONTO > 0"), 0);
    // Each of the checks below needs at least one row of a given kind: the demo must produce each
    // shape that remittance and return code will meet.
    EXPECT_GT(conta("SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO_BANCO = '.'"), 0);
    EXPECT_GT(conta("SELECT COUNT(*) FROM NORVA_FIN.CLIENTE_ENDERECO WHERE TIPO_ENDERECO = 'C'"), 0);
    EXPECT_GT(conta("SELECT COUNT(*) FROM NORVA_FIN.CONTA_CORRENTE WHERE SEQ_CONTA_CREDITO IS NOT NULL"), 0);
    EXPECT_GT(
        conta("SELECT COUNT(*) FROM NORVA_FIN.CONTA_CORRENTE WHERE RETORNO_COBRANCA_ELETRONICA IS NOT NULL"),
        0);
    // Exactly two rows in PARAMETROS.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NORVA_FIN.PARAMETROS"), 2);
    // A Bradesco and a Banco do Brasil remittance, each with approved lines numbered from 1.
    EXPECT_EQ(conta("SELECT COUNT(DISTINCT R.CODIGO_BANCO) FROM NORVA_FIN.REMESSA R"
                    " JOIN NORVA_FIN.INSTRUCAO_TITULO I ON I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA"
                    " WHERE I.APROVADA = 1 AND R.CODIGO_BANCO IN (237, 1)"),
              2);
    EXPECT_EQ(
        conta("SELECT MIN(SEQUENCIAL_LINHA) FROM NORVA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = 1"),
        1);
    // Keys drawn after the demo do not collide with its rows.
    EXPECT_EQ(conta("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM NORVA_FIN.TITULO_RECEBER"), 60);
    // The dialect writes the engine's own next-value SQL for the sequence.
    Consulta q(*c, c->dialeto().proximoValor("NORVA_FIN.SQ_TITULO_RECEBER"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor(0).toInt(), 61);
}

INSTANCIAR_MOTORES(Demo);

} // namespace
