#pragma once
// Load and unload of the library and the process-wide objects.
#include <QDateTime>
#include <QString>

class QWidget;

namespace cobranca {

class Biblioteca {
public:
    // Creates the process-wide objects (at load). Idempotent while loaded.
    static void carregar();
    // Frees them in order (LibExit); afterwards every export refuses to run.
    static void finalizar();
    static bool carregada();
    // Throws unless the library is loaded and LibExit has not run.
    static void exigirCarregada();
    // Back to "not loaded" after LibExit, so one test program can run several life cycles.
    static void reiniciarParaTestes();
};

// Connection settings text of DBSyncXE.
struct ConfiguracaoConexao {
    QString servidor, usuario, senha, empresa;
};
ConfiguracaoConexao lerConfiguracaoConexao(const QString& texto);

// The register's clock check: at most 3 hours (0.125 day) apart either way.
bool relogiosProximos(const QDateTime& servidor, const QDateTime& local);

// The global search dialog, when a window system exists (created lazily after load otherwise).
QWidget* F_PesquisaGlobal7();

} // namespace cobranca
