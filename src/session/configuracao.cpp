#include "session/configuracao.h"

#include "session/erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cobranca {

namespace {

QString erroGravacao(const QString& caminho) {
    return QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(caminho);
}

// Every missing folder on the way is made owner-only at birth; folders that already exist (the user's
// config folder) are left as they are.
void criarPastaPrivada(const QString& pasta, const QString& caminho) {
    const QFileInfo info(pasta);
    if (info.isDir()) return;
    const QString acima = info.absolutePath();
    if (acima != info.absoluteFilePath()) criarPastaPrivada(acima, caminho);
    if (::mkdir(QFile::encodeName(pasta).constData(), 0700) != 0 && errno != EEXIST)
        throw Erro(erroGravacao(caminho));
}

} // namespace

void gravarArquivoPrivado(const QString& caminho, const QByteArray& conteudo,
                          const std::function<void(const QString&)>& antesDeRenomear) {
    const QFileInfo destino(caminho);
    criarPastaPrivada(destino.absolutePath(), caminho);
    // mkstemp creates the file 0600 whatever the umask, so no other user can open it at any moment;
    // the rename puts the whole new content in place at once.
    QByteArray modelo = QFile::encodeName(destino.absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0) throw Erro(erroGravacao(caminho));
    const QString temporario = QFile::decodeName(modelo);
    bool ok = true;
    for (qsizetype feito = 0; ok && feito < conteudo.size();) {
        const ssize_t n = ::write(fd, conteudo.constData() + feito, size_t(conteudo.size() - feito));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        feito += n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    try {
        if (ok && antesDeRenomear) antesDeRenomear(temporario);
    } catch (...) {
        ::unlink(modelo.constData());
        throw;
    }
    if (!ok || ::rename(modelo.constData(), QFile::encodeName(destino.absoluteFilePath()).constData()) != 0) {
        ::unlink(modelo.constData());
        throw Erro(erroGravacao(caminho));
    }
}

QString Configuracao::caminhoPadrao() {
    const QByteArray env = qgetenv("COBRANCA_CONFIG");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/cobranca/cobranca.conf";
}

// Format: "chave = valor" lines, "#" comments. Kept trivial on purpose (no escapes, no sections) so
// a person can edit it and nothing in it is ever interpreted.
Configuracao Configuracao::carregar(const QString& caminho) {
    Configuracao c;
    QFile f(caminho);
    if (!f.exists()) return c;
    const auto perms = f.permissions();
    if (perms &
        (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
        throw Erro(QStringLiteral("O arquivo de configuração %1 não pode ser lido por outros usuários "
                                  "(use chmod 600).")
                       .arg(caminho));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(caminho));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine().trimmed();
        if (linha.isEmpty() || linha.startsWith('#')) continue;
        const qsizetype eq = linha.indexOf('=');
        if (eq < 0) continue;
        c.definir(linha.left(eq).trimmed(), linha.mid(eq + 1).trimmed());
    }
    return c;
}

void Configuracao::salvar(const QString& caminho) const {
    QByteArray texto;
    for (const auto& [k, v] : itens_) texto += (k + " = " + v + "\n").toUtf8();
    gravarArquivoPrivado(caminho, texto);
}

QString Configuracao::valor(const QString& chave) const {
    for (const auto& [k, v] : itens_)
        if (k == chave) return v;
    return {};
}

void Configuracao::definir(const QString& chave, const QString& valor) {
    for (auto& [k, v] : itens_)
        if (k == chave) {
            v = valor;
            return;
        }
    itens_.append({chave, valor});
}

} // namespace cobranca
