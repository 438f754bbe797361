// The settings file holds the role password and the service token: no other user may read it at any
// moment, the moment it is being written included.
#include "session/configuracao.h"
#include "session/erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using cobranca::Configuracao;

namespace {

mode_t modo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// A permissive umask, as a session might have: the modes must not depend on it.
struct UmaskAberta {
    mode_t antes = ::umask(0);
    ~UmaskAberta() { ::umask(antes); }
};

TEST(Configuracao, ArquivoEPastasSoDoDonoDesdeACriacao) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath("a/b/cobranca.conf");
    UmaskAberta umask;
    Configuracao c;
    c.definir(Configuracao::SenhaPapel, "SEGREDO");

    QString temporario;
    mode_t modoTemporario = 0;
    cobranca::gravarArquivoPrivado(caminho, "banco/senha_papel = SEGREDO\n", [&](const QString& t) {
        temporario = t;
        modoTemporario = modo(t);
    });
    EXPECT_EQ(QFileInfo(temporario).absolutePath(), QFileInfo(caminho).absolutePath());
    EXPECT_EQ(modoTemporario, 0600u);
    EXPECT_FALSE(QFile::exists(temporario));
    EXPECT_EQ(modo(dir.filePath("a")), 0700u);
    EXPECT_EQ(modo(dir.filePath("a/b")), 0700u);
    EXPECT_EQ(modo(caminho), 0600u);

    // An old file others could read is replaced by an owner-only one, content and all.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
    c.salvar(caminho);
    EXPECT_EQ(modo(caminho), 0600u);
    EXPECT_EQ(Configuracao::carregar(caminho).valor(Configuracao::SenhaPapel), "SEGREDO");
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files | QDir::Hidden), QStringList{"cobranca.conf"});
}

TEST(Configuracao, FalhaAoGravarNaoDeixaTemporarioNemArquivoPelaMetade) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath("cobranca.conf");
    Configuracao velho;
    velho.definir("host/senha", "ANTIGA");
    velho.salvar(caminho);
    EXPECT_THROW(cobranca::gravarArquivoPrivado(caminho, "host/senha = NOVA\n",
                                                [](const QString&) { throw cobranca::Erro("disco cheio"); }),
                 cobranca::Erro);
    EXPECT_EQ(Configuracao::carregar(caminho).valor("host/senha"), "ANTIGA");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cobranca.conf"});
}

} // namespace
