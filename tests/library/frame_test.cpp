/*
 * Exercises the frame's session layer. It checks that the connection text is parsed the way
 * DBSyncXE reads it, that server and local clocks may differ by up to three hours, and that the
 * default company is converted using the process locale. Through the Frame fixture, which runs
 * once per Motor, it checks that DBSyncXE opens the session and sets the role, then the NLS
 * parameters, then the company. It also checks that bad credentials, a missing server and a wrong
 * role password each leave the connection closed, and that LibExit stops every entry. Biblioteca
 * is global state, so it is reset around each test. ConfiguracaoTemporaria swaps the
 * COBRANCA_CONFIG environment variable for the span of one test.
 */
#include "cobranca/exports.h"
#include "library/biblioteca.h"
#include "session/configuracao.h"
#include "session/erros.h"
#include "session/global_library.h"
#include "session/utilitarios.h"
#include "support/banco_teste.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// Points COBRANCA_CONFIG at a copy of the current settings with one key changed, for one test.
class ConfiguracaoTemporaria {
public:
    // Records the previous value before changing anything. It then writes the loaded settings,
    // with the one key overridden, into the temporary directory and points the variable at that
    // copy.
    ConfiguracaoTemporaria(const QString& chave, const QString& valor)
        : antes_(qEnvironmentVariable("COBRANCA_CONFIG")) {
        Configuracao c = Configuracao::carregar();
        c.definir(chave, valor);
        caminho_ = dir_.filePath("cobranca.conf");
        c.salvar(caminho_);
        qputenv("COBRANCA_CONFIG", caminho_.toLocal8Bit());
    }
    // The destructor body runs before the members are destroyed, so the variable is restored
    // before dir_ removes the file it pointed to.
    ~ConfiguracaoTemporaria() { qputenv("COBRANCA_CONFIG", antes_.toLocal8Bit()); }

private:
    QString antes_;
    QTemporaryDir dir_;
    QString caminho_;
};

// Each case gives a raw connection text and the four values expected from it; an absent key yields
// an empty string.
TEST(ConfiguracaoConexao, LinhasComoDBSyncXELe) {
    struct Caso {
        const char* texto;
        const char* servidor;
        const char* usuario;
        const char* senha;
        const char* empresa;
    } casos[] = {
        {"SERVER NAME=srv\r\nUSER NAME=u\r\nPASSWORD=p\r\nDEFAULT COMPANY=12", "srv", "u", "p", "12"},
        // any order, any case, extra names and lines without "="
        {"default company=3\nxyz=1\nsem igual\n\npassword=a=b\nuser name=U\rserver name=S", "S", "U", "a=b",
         "3"},
        // a space before "=" makes another name; a value keeps its spaces
        {"SERVER NAME =x\nSERVER NAME= y \nUSER NAME=", " y ", "", "", ""},
        // CR only
        {"SERVER NAME=a\rPASSWORD=b\rDEFAULT COMPANY=", "a", "", "b", ""},
        {"", "", "", "", ""},
    };
    // The text is the failure label, so a mismatch shows which case broke.
    for (const auto& c : casos) {
        const ConfiguracaoConexao r = lerConfiguracaoConexao(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.servidor, c.servidor) << c.texto;
        EXPECT_EQ(r.usuario, c.usuario) << c.texto;
        EXPECT_EQ(r.senha, c.senha) << c.texto;
        EXPECT_EQ(r.empresa, c.empresa) << c.texto;
    }
}

// The tolerance is inclusive: 15:00:00 against 12:00:00 passes, while 15:00:01 fails, in either
// direction.
TEST(RelogioServidor, TresHorasPassamUmSegundoAMaisNao) {
    const QDateTime local(QDate(2026, 12, 15), QTime(12, 0, 0));
    EXPECT_TRUE(relogiosProximos(local.addSecs(3 * 3600), local));
    EXPECT_TRUE(relogiosProximos(local.addSecs(-3 * 3600), local));
    EXPECT_FALSE(relogiosProximos(local.addSecs(3 * 3600 + 1), local));
    EXPECT_FALSE(relogiosProximos(local.addSecs(-3 * 3600 - 1), local));
}

// The current default is captured before being changed and restored at the end, so later tests see
// the locale they started with. Under pt_BR, "1,5" reads as 1.5; empty or non-numeric text gives
// 0.
TEST(EmpresaPadrao, ConvertidaComOLocaleDoProcesso) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(TGlobal_Library::empresaDe("12"), 12);
    EXPECT_EQ(TGlobal_Library::empresaDe(""), 0);
    EXPECT_EQ(TGlobal_Library::empresaDe("abc"), 0);
    EXPECT_EQ(TGlobal_Library::empresaDe("1,5"), 1.5);
    QLocale::setDefault(antes);
}

// SetUp builds an installation for the engine under test and sets its role password. SetUp and
// TearDown both reset Biblioteca, so each test starts and ends with no session.
class Frame : public teste::BancoTeste {
protected:
    void SetUp() override {
        teste::BancoTeste::SetUp();
        inst = teste::criarInstalacao(GetParam());
        teste::configurarSenhaPapel(inst.senhaPapel);
        Biblioteca::reiniciarParaTestes();
    }
    void TearDown() override { Biblioteca::reiniciarParaTestes(); }
    // The two leading arguments are null; the text reaches DBSyncXE as Latin-1.
    void sincronizar(const QString& texto) { DBSyncXE(nullptr, nullptr, texto.toLatin1().constData()); }
    teste::Instalacao inst;
};

// The observer is attached after carregar and before DBSyncXE, so it records every statement the
// session opening issues. posicao returns the first statement naming a routine, or -1, and the
// checks then require role < NLS < company.
TEST_P(Frame, DBSyncXEAbreASessaoNaOrdemEComAEmpresa) {
    QStringList executadas;
    Biblioteca::carregar();
    DBXConnection().observador = [&](const QString& sql) { executadas << sql; };
    sincronizar(inst.textoConexao(2));
    ASSERT_TRUE(DBXConnection().isOpen());
    auto posicao = [&](const char* rotina) {
        for (qsizetype i = 0; i < executadas.size(); ++i)
            if (executadas[i].contains(rotina, Qt::CaseInsensitive)) return i;
        return qsizetype(-1);
    };
    const qsizetype papel = posicao("SET_ROLE_NORVA_USER"), nls = posicao("SET_NLS_PARAMETERS"),
                    empresa = posicao("SET_EMPRESA");
    EXPECT_GE(papel, 0);
    EXPECT_GT(nls, papel);
    EXPECT_GT(empresa, nls);
    EXPECT_EQ(EmpresaAtual(), 2);
    SetEmpresa(7);
    EXPECT_EQ(EmpresaAtual(), 7);
}

// With the DEFAULT COMPANY line removed entirely, the session starts at company 0.
TEST_P(Frame, SemEmpresaPadraoUsaZero) {
    QString texto = inst.textoConexao(1);
    texto.replace(QRegularExpression("DEFAULT COMPANY=[^\r\n]*"), "");
    sincronizar(texto);
    EXPECT_EQ(EmpresaAtual(), 0);
}

// The error must say something, must not repeat the wrong password, and must leave the connection
// closed.
TEST_P(Frame, CredenciaisErradasDeixamAConexaoFechadaSemSegredo) {
    const QString senhaErrada = "SENHA-ERRADA-123";
    QString texto = inst.textoConexao(1);
    texto.replace("PASSWORD=" + inst.senha, "PASSWORD=" + senhaErrada);
    // The throwaway PostgreSQL cluster trusts local sockets, so there a user that does not exist
    // stands for wrong credentials.
    if (GetParam() == Motor::PostgreSQL) texto.replace("USER NAME=" + inst.usuario, "USER NAME=ninguem_aqui");
    try {
        sincronizar(texto);
        FAIL() << "conectou com senha errada";
    } catch (const ErroBanco& e) {
        EXPECT_FALSE(e.mensagem().contains(senhaErrada));
        EXPECT_FALSE(e.mensagem().isEmpty());
    }
    EXPECT_FALSE(DBXConnection().isOpen());
}

// SQLite gets a path that does not exist; other engines get a database name prefixed so that it
// matches none.
TEST_P(Frame, ServidorInexistenteChegaAoChamador) {
    QString texto = inst.textoConexao(1);
    if (GetParam() == Motor::SQLite)
        texto.replace(inst.servidor, "sqlite:/nao/existe");
    else
        texto.replace("dbname=", "dbname=nao_existe_");
    EXPECT_THROW(sincronizar(texto), ErroBanco);
    EXPECT_FALSE(DBXConnection().isOpen());
}

// The wrong role password is active only while cfg lives. The message must name the role but not
// echo the password.
TEST_P(Frame, SenhaDoPapelErradaFalhaComMensagemClara) {
    ConfiguracaoTemporaria cfg("banco/senha_papel", "NAOEAOSENHADOPAPEL0000000000X");
    try {
        sincronizar(inst.textoConexao(1));
        FAIL() << "papel habilitado com senha errada";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains("NORVA_USER")) << qPrintable(e.mensagem());
        EXPECT_FALSE(e.mensagem().contains("NAOEAOSENHADOPAPEL"));
    }
    EXPECT_FALSE(DBXConnection().isOpen());
}

// After LibExit, setting the company, connecting again and reaching the global library all throw
// Erro.
TEST_P(Frame, NadaFuncionaDepoisDeLibExit) {
    sincronizar(inst.textoConexao(1));
    LibExit();
    EXPECT_THROW(SetEmpresa(1), Erro);
    EXPECT_THROW(sincronizar(inst.textoConexao(1)), Erro);
    EXPECT_THROW(Global_Library(), Erro);
}

INSTANCIAR_MOTORES(Frame);

} // namespace
