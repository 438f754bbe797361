#include "session/configuracao.h"

#include "session/erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace cobranca {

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
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // Create with owner-only permissions before any secret is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(caminho));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(&f);
    for (const auto& [k, v] : itens_) out << k << " = " << v << "\n";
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
