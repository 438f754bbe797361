#include "library/biblioteca.h"

#include "components/dialogs_qt.h"
#include "components/local_brasileiro.h"
#include "components/pesquisa_global7.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

namespace cobranca {

namespace {
enum class Estado { NaoCarregada, Carregada, Finalizada };
Estado g_estado = Estado::NaoCarregada;
TGlobal_Library* g_global = nullptr;
} // namespace

void Biblioteca::carregar() {
    if (g_estado == Estado::Carregada) return;
    // (a) The widget platform needs no explicit set-up inside a shared library; under a window system the
    //     message boxes and file dialogs become Qt's.
    instalarDialogsQtSeJanelas();
    // (b) The database container, its connections closed.
    g_global = new TGlobal_Library();
    detalhe::definirGlobalLibrary(g_global);
    // (c) The search dialog needs a window system; without one it is made on first use.
    detalhe::criarPesquisaGlobal7(true);
    // (d) Brazilian numbers and dates whatever the machine's locale, and Qt's own buttons and dialogs in
    //     Portuguese.
    instalarLocalBrasileiro();
    g_estado = Estado::Carregada;
}

void Biblioteca::finalizar() {
    if (g_estado != Estado::Carregada) return;
    // (a) The search dialog leaves its global first, then is freed.
    detalhe::criarPesquisaGlobal7(false);
    // (b) The database container, which closes both connections.
    TGlobal_Library* global = g_global;
    g_global = nullptr;
    detalhe::definirGlobalLibrary(nullptr);
    delete global;
    // (c) Nothing to finalise for the widget platform.
    g_estado = Estado::Finalizada;
}

bool Biblioteca::carregada() {
    return g_estado == Estado::Carregada;
}

void Biblioteca::exigirCarregada() {
    if (g_estado == Estado::Finalizada)
        throw Erro(
            QStringLiteral("A biblioteca já foi finalizada (LibExit); nenhuma rotina pode ser chamada."));
    if (g_estado == Estado::NaoCarregada) carregar();
}

void Biblioteca::reiniciarParaTestes() {
    finalizar();
    g_estado = Estado::NaoCarregada;
}

QWidget* F_PesquisaGlobal7() {
    return pesquisaGlobal7();
}

ConfiguracaoConexao lerConfiguracaoConexao(const QString& texto) {
    ConfiguracaoConexao c;
    // Lines end at CR or LF; the name is everything before the first "=", matched whole and without
    // regard to case, so "SERVER NAME =" (a space before the sign) is another name.
    const QStringList linhas = texto.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
    auto valor = [&](const QString& nome) {
        for (const QString& l : linhas) {
            const qsizetype eq = l.indexOf('=');
            if (eq < 0) continue;
            if (l.left(eq).compare(nome, Qt::CaseInsensitive) == 0) return l.mid(eq + 1);
        }
        return QString();
    };
    c.servidor = valor("SERVER NAME");
    c.usuario = valor("USER NAME");
    c.senha = valor("PASSWORD");
    c.empresa = valor("DEFAULT COMPANY");
    return c;
}

bool relogiosProximos(const QDateTime& servidor, const QDateTime& local) {
    const qint64 limite = 3 * 3600 * 1000LL;
    const qint64 diff = servidor.msecsTo(local);
    return diff <= limite && diff >= -limite;
}

} // namespace cobranca
