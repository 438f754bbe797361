/*
 * The process-wide Dialogs lives behind a function-local static shared pointer, alongside the
 * captions of the four message kinds and two implementations. The console one prints to stderr and
 * answers confirmations from an environment variable. The scripted one records every call in
 * exibidas and pops its answers and file names from queues. Their mensagem and mensagemTitulada
 * check tituloDe first, so an unknown type returns BotaoNenhum without printing or recording
 * anything.
 */
#include "text/dialogs.h"

#include <QFileInfo>
#include <cstdio>

namespace cobranca {

namespace {
std::shared_ptr<Dialogs>& atual() {
    // The static is created on first use, so a console implementation exists before anything is
    // installed and dialogs() always has an object to return.
    static std::shared_ptr<Dialogs> d = std::make_shared<DialogsConsole>();
    return d;
}
} // namespace

QString Dialogs::tituloDe(int tipo) {
    switch (tipo) {
    case alerta:
        return QStringLiteral(".:: Advertência ::.");
    case erro:
        return QStringLiteral(".:: Erro ::.");
    case confirmacao:
        return QStringLiteral(".:: Confirmação ::.");
    case informacao:
        return QStringLiteral(".:: Informação ::.");
    default:
        return {};
    }
}

Dialogs& dialogs() {
    return *atual();
}

std::shared_ptr<Dialogs> instalarDialogs(std::shared_ptr<Dialogs> d) {
    auto anterior = atual();
    // Installing null puts a fresh console implementation back instead of leaving the slot empty.
    // The previous one is returned so the caller can reinstall it.
    atual() = d ? std::move(d) : std::make_shared<DialogsConsole>();
    return anterior;
}

// Example: "a\r\nb\rc" becomes "a\nb\nc". CRLF is replaced first so that it gives one line end,
// not two.
QString linhasDeTerminal(QString texto) {
    // The system's messages end their lines with a bare CR, which a terminal takes as "back to the
    // start of this line" and overwrites the text.
    return texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

int DialogsConsole::mensagem(const QString& texto, int tipo) {
    const QString titulo = tituloDe(tipo);
    if (titulo.isEmpty()) return BotaoNenhum;
    std::fprintf(stderr, "%s %s\n", qUtf8Printable(titulo), qUtf8Printable(linhasDeTerminal(texto)));
    // The text was already printed above, so confirmar gets an empty text and prints only the
    // answer.
    if (tipo == confirmacao) return confirmar(QString(), titulo);
    return BotaoOk;
}

int DialogsConsole::confirmar(const QString& texto, const QString& titulo) {
    if (!texto.isEmpty())
        std::fprintf(stderr, "%s %s\n", qUtf8Printable(titulo), qUtf8Printable(linhasDeTerminal(texto)));
    // Only a case-insensitive "sim" answers Yes; an unset, empty or other value answers No.
    const bool sim = qgetenv("COBRANCA_CONFIRMACAO").toLower() == "sim";
    std::fprintf(stderr, "  -> %s\n", sim ? "Sim" : "Não");
    return sim ? BotaoSim : BotaoNao;
}

int DialogsConsole::mensagemTitulada(const QString& texto, int tipo, const QString& titulo) {
    if (tituloDe(tipo).isEmpty()) return BotaoNenhum;
    // A confirmation goes to confirmar under the caller's caption. Other kinds are printed under
    // that caption, not under the kind's own.
    if (tipo == confirmacao) return confirmar(texto, titulo);
    std::fprintf(stderr, "%s %s\n", qUtf8Printable(titulo), qUtf8Printable(linhasDeTerminal(texto)));
    return BotaoOk;
}

int DialogsRoteiro::mensagem(const QString& texto, int tipo) {
    const QString titulo = tituloDe(tipo);
    if (titulo.isEmpty()) return BotaoNenhum;
    // The message is recorded before answering, so a test sees it even when no answer is queued.
    exibidas.append({texto, tipo, titulo});
    if (tipo != confirmacao) return BotaoOk;
    return respostas.isEmpty() ? BotaoNao : respostas.takeFirst();
}

int DialogsRoteiro::confirmar(const QString& texto, const QString& titulo) {
    // There is no type check here: the confirmation is recorded under whatever caption the caller
    // gives.
    exibidas.append({texto, confirmacao, titulo});
    return respostas.isEmpty() ? BotaoNao : respostas.takeFirst();
}

int DialogsRoteiro::mensagemTitulada(const QString& texto, int tipo, const QString& titulo) {
    if (tituloDe(tipo).isEmpty()) return BotaoNenhum;
    exibidas.append({texto, tipo, titulo});
    if (tipo != confirmacao) return BotaoOk;
    return respostas.isEmpty() ? BotaoNao : respostas.takeFirst();
}

int DialogsRoteiro::confirmarCancelavel(const QString& texto) {
    exibidas.append({texto, confirmacao, tituloDe(confirmacao)});
    // Cancel comes back only when a test has queued BotaoCancelar.
    return respostas.isEmpty() ? BotaoNao : respostas.takeFirst();
}

QString DialogsRoteiro::abrirArquivo(const QString& titulo, const QString& filtro, const QString&) {
    // File dialogs are recorded with type -1 and no text, which tells them apart from messages in
    // exibidas.
    exibidas.append({QString(), -1, titulo, filtro});
    return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
}

QString DialogsRoteiro::salvarArquivo(const QString& titulo, const QString& filtro,
                                      const QString& extensaoPadrao) {
    exibidas.append({QString(), -1, titulo, filtro});
    QString nome = arquivos.isEmpty() ? QString() : arquivos.takeFirst();
    // Example: a queued "retorno" with extension "ret" becomes "retorno.ret". "retorno.txt", and
    // an empty name (a cancel), are left as they are.
    if (!nome.isEmpty() && !extensaoPadrao.isEmpty() && QFileInfo(nome).suffix().isEmpty())
        nome += "." + extensaoPadrao;
    return nome;
}

} // namespace cobranca
