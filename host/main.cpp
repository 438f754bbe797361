// The stand-in host: what the real business application does with the library, as a command line.
#include "comandos.h"

#include "db/rotinas_sqlite.h"
#include "session/configuracao.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <dlfcn.h>
#include <memory>

namespace host {

namespace {
// The list is a function-local static, built on its first call, so a registration that runs during
// static initialization, before main, still appends to a constructed list.
QList<Comando>& lista() {
    static QList<Comando> l;
    return l;
}

// Lists every registered command with its summary, in registration order, with the names padded to
// 22 columns.
void imprimirAjuda() {
    std::printf("Uso: cobranca <comando> [opções]\n\nComandos:\n");
    for (const Comando& c : comandos())
        std::printf("  %-22s %s\n", qUtf8Printable(c.nome), qUtf8Printable(c.resumo));
    std::printf("\n`cobranca <comando> --help` mostra as opções de um comando.\n");
}
} // namespace

void registrar(Comando c) {
    lista().append(std::move(c));
}

const QList<Comando>& comandos() {
    return lista();
}

// Loads the library once. COBRANCA_LIB names it, or else libcobranca.so beside the executable is
// used. RTLD_NOW resolves every symbol at load time, so an unresolved dependency fails here and
// not at a later call. If dlopen fails, the lambda throws, the static stays uninitialized, and the
// next call tries again.
void* biblioteca() {
    static void* handle = [] {
        QString caminho = qEnvironmentVariable("COBRANCA_LIB");
        if (caminho.isEmpty()) caminho = QCoreApplication::applicationDirPath() + "/libcobranca.so";
        void* h = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h)
            throw cobranca::Erro(QStringLiteral("Não foi possível carregar %1: %2").arg(caminho, dlerror()));
        return h;
    }();
    return handle;
}

// Throws Erro when the name is not exported, so callers cast the pointer without a null check.
void* exportacao(const char* nome) {
    void* f = dlsym(biblioteca(), nome);
    if (!f) throw cobranca::Erro(QStringLiteral("Rotina %1 não encontrada na biblioteca.").arg(nome));
    return f;
}

// Takes both "--conta 5" and "--conta=5", and the first match wins. A name given last, with no
// value after it, is passed over, so "--conta" alone yields padrao.
QString opcao(const QStringList& args, const QString& nome, const QString& padrao) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == nome && i + 1 < args.size()) return args[i + 1];
        if (args[i].startsWith(nome + "=")) return args[i].mid(nome.size() + 1);
    }
    return padrao;
}

// Exact match only, so "--json=1" does not count as the flag.
bool flag(const QStringList& args, const QString& nome) {
    return args.contains(nome);
}

} // namespace host

int main(int argc, char** argv) {
    // Windows need a QApplication; everything else runs headless (and without a display).
    bool janela = argc > 1 && QByteArray(argv[1]) == "janela";
    // Help needs no window system.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--help" || QByteArray(argv[i]) == "-h") janela = false;
    std::unique_ptr<QCoreApplication> app;
    if (janela)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName("cobranca");
    // The embedded installation's host routines, on the library's connections too.
    cobranca::db::ativarRotinasSqlite();

    QStringList args = QCoreApplication::arguments().mid(1);
    // A bare invocation prints help and exits 2, a usage error; an explicit request for help exits
    // 0.
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "ajuda") {
        host::imprimirAjuda();
        return args.isEmpty() ? 2 : 0;
    }
    // The longest registered name that prefixes the arguments wins ("retorno importar" before "retorno").
    const host::Comando* escolhido = nullptr;
    qsizetype palavras = 0;
    for (const host::Comando& c : host::comandos()) {
        const QStringList nome = c.nome.split(' ');
        // Names are split on single spaces and compared with the first words of args. The strict
        // greater-than means that, of two identical names, the first one registered wins.
        if (nome.size() <= args.size() && args.mid(0, nome.size()) == nome && nome.size() > palavras) {
            escolhido = &c;
            palavras = nome.size();
        }
    }
    if (!escolhido) {
        std::fprintf(stderr, "cobranca: comando desconhecido \"%s\". Veja `cobranca --help`.\n",
                     qUtf8Printable(args.first()));
        return 2;
    }
    const QStringList resto = args.mid(palavras);
    // A help flag anywhere after the command's words shows that command's usage instead of running
    // it, and exits 0.
    if (resto.contains("--help") || resto.contains("-h")) {
        std::printf("Uso: cobranca %s %s\n", qUtf8Printable(escolhido->nome),
                    qUtf8Printable(escolhido->ajuda));
        return 0;
    }
    // Abort exits 1 without a message. Any other exception prints its text, passed through
    // linhasDeTerminal, and also exits 1.
    try {
        return escolhido->executar(resto);
    } catch (const cobranca::Abort&) {
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cobranca: %s\n",
                     qUtf8Printable(cobranca::linhasDeTerminal(QString::fromUtf8(e.what()))));
        return 1;
    }
}
