#pragma once
// Subcommands of the stand-in host. Each lives in its own file and registers itself with
// REGISTRAR_COMANDO, so adding one touches nothing else.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace cobranca {
class Conexao;
}

namespace host {

struct Comando {
    QString nome;                                         // e.g. "db init", "remessa", "retorno importar"
    QString resumo;                                       // one line for `cobranca --help`
    QString ajuda;                                        // full text for `cobranca <nome> --help`
    std::function<int(const QStringList& args)> executar; // args after the command's words
};

void registrar(Comando c);
const QList<Comando>& comandos();

// The library, loaded once with dlopen (path from COBRANCA_LIB, else next to the executable).
void* biblioteca();
// An export of the library by name; throws when it does not exist.
void* exportacao(const char* nome);

// Small argument helpers: "--nome valor" / "--nome=valor"; flags "--nome".
QString opcao(const QStringList& args, const QString& nome, const QString& padrao = QString());
bool flag(const QStringList& args, const QString& nome);

// Loads the library and connects it (DBSyncXE + SetEmpresa) with the installation settings of the host:
// server from --servidor or the settings key "host/servidor" (default: the demo folder), user and
// password from the settings, company from --empresa or "host/empresa".
void conectarBiblioteca(const QStringList& args);
// The company of --empresa, else the settings' "host/empresa", else 1.
QString empresaPadrao(const QStringList& args);
// The host's own connection (its own name: the library's connections live in the same process),
// opened with the same session set-up as the library's.
std::unique_ptr<cobranca::Conexao> conexaoDoHost(const QStringList& args, const QString& nome);
QString servidorPadrao(const QStringList& args);

struct Registro {
    explicit Registro(Comando c) { registrar(std::move(c)); }
};

} // namespace host

#define HOST_CONCAT2(a, b) a##b
#define HOST_CONCAT(a, b) HOST_CONCAT2(a, b)
#define REGISTRAR_COMANDO(...)                                                                               \
    static ::host::Registro HOST_CONCAT(registro_, __LINE__) {                                               \
        ::host::Comando {                                                                                    \
            __VA_ARGS__                                                                                      \
        }                                                                                                    \
    }
