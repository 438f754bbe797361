// `cobranca db init`: creates the test installation (and the host's settings file when it is missing).
#include "comandos.h"

#include "db/instalador.h"
#include "session/conexao.h"
#include "session/configuracao.h"
#include "session/erros.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>

namespace host {

namespace {

// What may be shown of a server: never a password inside a conninfo or URL.
QString servidorVisivel(const QString& servidor) {
    QString s = servidor;
    s.replace(QRegularExpression(QStringLiteral("password=\\S*")), QStringLiteral("password=***"));
    s.replace(QRegularExpression(QStringLiteral("(://[^:/@]+):[^@]*@")), QStringLiteral("\\1:***@"));
    return s;
}

// The user a PostgreSQL server text names ("user=…" or the URL's), empty when it names none.
QString usuarioDoServidor(const QString& servidor) {
    const QString s = servidor.trimmed();
    if (s.startsWith(QStringLiteral("postgres"))) return QUrl(s).userName();
    for (const auto& [chave, valor] : cobranca::Conexao::paresConninfo(s))
        if (chave == u"user") return valor;
    return {};
}

int executar(const QStringList& args) {
    const QString caminho = cobranca::Configuracao::caminhoPadrao();
    const bool novo = !QFileInfo::exists(caminho);
    cobranca::Configuracao cfg = cobranca::Configuracao::carregar(caminho);
    const QString servidor = servidorPadrao(args);
    const bool postgres = cobranca::Conexao::motorDe(servidor) == cobranca::Motor::PostgreSQL;

    // Missing settings get generated secrets; existing ones are kept.
    bool mudou = novo;
    auto garantir = [&](const char* chave, const QString& valor) {
        if (!cfg.valor(chave).isEmpty()) return;
        cfg.definir(chave, valor);
        mudou = true;
    };
    garantir(cobranca::Configuracao::SenhaPapel, cobranca::db::gerarSenha(29));
    garantir("host/servidor", servidor);
    garantir("host/empresa", "1");
    QString usuarioOpcao = opcao(args, "--usuario");
    // On PostgreSQL the user written in the server text is the one to log in with: a user left in the
    // settings by an embedded installation (with its generated password) would be refused by the server.
    if (postgres && usuarioOpcao.isEmpty()) usuarioOpcao = usuarioDoServidor(servidor);
    if (!usuarioOpcao.isEmpty() && cfg.valor("host/usuario") != usuarioOpcao) {
        cfg.definir("host/usuario", usuarioOpcao);
        mudou = true;
    }
    // On PostgreSQL the server checks the user (from --usuario or the conninfo); there is no password of
    // ours to generate.
    if (!postgres) {
        garantir("host/usuario", "DEMO");
        garantir("host/senha", cobranca::db::gerarSenha(20));
    }
    if (mudou) cfg.salvar(caminho);
    const QString usuario = cfg.valor("host/usuario");
    const QString senha = postgres ? QString() : cfg.valor("host/senha");

    if (cobranca::db::instalacaoExiste(servidor, usuario, senha)) {
        if (!flag(args, "--recriar")) {
            std::fprintf(stderr,
                         "cobranca: já existe uma instalação em %s (use --recriar para substituí-la).\n",
                         qUtf8Printable(servidorVisivel(servidor)));
            return 1;
        }
        std::fprintf(stderr, "Removendo a instalação existente…\n");
        cobranca::db::removerInstalacao(servidor, usuario, senha);
    }

    cobranca::db::OpcoesDemo demo;
    demo.gerar = flag(args, "--demo");
    if (const QString n = opcao(args, "--titulos"); !n.isEmpty()) {
        bool ok = false;
        demo.titulos = n.toInt(&ok);
        if (!ok || demo.titulos < 0) {
            std::fprintf(stderr, "cobranca: --titulos espera um número inteiro não negativo.\n");
            return 2;
        }
    }
    std::fprintf(stderr, "Instalando em %s%s…\n", qUtf8Printable(servidorVisivel(servidor)),
                 demo.gerar ? qUtf8Printable(
                                  QStringLiteral(" com dados de demonstração (%1 títulos)").arg(demo.titulos))
                            : "");
    QElapsedTimer relogio;
    relogio.start();
    cobranca::db::instalar(servidor, usuario, senha, cfg.valor(cobranca::Configuracao::SenhaPapel), demo);
    std::printf("Instalação criada em %s (%.1f s).\n", qUtf8Printable(servidorVisivel(servidor)),
                relogio.elapsed() / 1000.0);
    std::printf("Configurações %s: %s\n", mudou ? "gravadas em" : "lidas de", qUtf8Printable(caminho));
    return 0;
}

} // namespace

REGISTRAR_COMANDO(
    "db init", "cria a instalação de teste do banco de dados",
    "[--servidor S] [--demo] [--titulos N] [--usuario U] [--recriar]\n\n"
    "Cria as tabelas, rotinas e sequências da instalação (SQLite: uma pasta; PostgreSQL: esquemas\n"
    "num banco existente). Sem --servidor usa a chave host/servidor das configurações ou a pasta\n"
    "de demonstração. Cria o arquivo de configurações, se faltar, com senhas geradas (nunca\n"
    "mostradas). --demo gera dados de demonstração (--titulos títulos, 200 por padrão).\n"
    "Uma instalação existente só é substituída com --recriar.",
    executar);

} // namespace host
