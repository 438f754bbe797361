#pragma once
// Every message box and file dialog of the library goes through this interface, so tests answer by
// script, the windows show Qt dialogs, and the command line prints to stderr.
#include <QString>
#include <QStringList>
#include <memory>

namespace cobranca {

// Kinds of Mensagem / ExibeMensagem.
enum TipoMensagem : int { alerta = 0, erro = 1, confirmacao = 2, informacao = 3 };

// Button identifiers returned by message boxes.
enum : int { BotaoNenhum = 0, BotaoOk = 1, BotaoCancelar = 2, BotaoSim = 6, BotaoNao = 7 };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows `texto` with the caption, icon and buttons of `tipo`; any other tipo shows nothing and gives 0.
    virtual int mensagem(const QString& texto, int tipo) = 0;
    // A Yes/No question with a caption of the caller's; returns BotaoSim or BotaoNao.
    virtual int confirmar(const QString& texto, const QString& titulo) = 0;
    // A message with the icon and buttons of `tipo` under a caption of the caller's. Without an override
    // the kind's own caption is shown.
    virtual int mensagemTitulada(const QString& texto, int tipo, const QString& titulo) {
        (void)titulo;
        return mensagem(texto, tipo);
    }
    // Yes, No or Cancel under the confirmation caption; BotaoSim, BotaoNao or BotaoCancelar. Where no
    // third answer exists it is the Yes/No confirmation.
    virtual int confirmarCancelavel(const QString& texto) { return mensagem(texto, confirmacao); }
    // File dialogs; an empty result means the user cancelled.
    virtual QString abrirArquivo(const QString& titulo, const QString& filtro, const QString& pasta) = 0;
    virtual QString salvarArquivo(const QString& titulo, const QString& filtro,
                                  const QString& extensaoPadrao) = 0;

    static QString tituloDe(int tipo); // ".:: Advertência ::." … ; empty for an unknown tipo
};

// The process's current implementation (never null: a console one until another is installed).
Dialogs& dialogs();
// Installs `d` and returns the previous one (tests restore it).
std::shared_ptr<Dialogs> instalarDialogs(std::shared_ptr<Dialogs> d);

// A message of the system as a terminal prints it: every line end (the system's bare CR included) a
// new line.
QString linhasDeTerminal(QString texto);

// Prints to stderr; confirmations are answered by COBRANCA_CONFIRMACAO ("sim"/"nao", default "nao");
// file dialogs return nothing. Used by the command line and whenever no window system is present.
class DialogsConsole : public Dialogs {
public:
    int mensagem(const QString& texto, int tipo) override;
    int confirmar(const QString& texto, const QString& titulo) override;
    int mensagemTitulada(const QString& texto, int tipo, const QString& titulo) override;
    QString abrirArquivo(const QString&, const QString&, const QString&) override { return {}; }
    QString salvarArquivo(const QString&, const QString&, const QString&) override { return {}; }
};

// Answers from a script, records what was shown; for tests.
class DialogsRoteiro : public Dialogs {
public:
    struct Exibida {
        QString texto;
        int tipo;
        QString titulo;
        QString filtro{}; // file dialogs only
    };
    QList<Exibida> exibidas;
    QList<int> respostas; // consumed by confirmations, in order; BotaoNao when exhausted
    // consumed by file dialogs, in order; "" when exhausted. A save dialog adds its default extension to a
    // name that has none, as the real dialog does.
    QStringList arquivos;
    int mensagem(const QString& texto, int tipo) override;
    int confirmar(const QString& texto, const QString& titulo) override;
    int confirmarCancelavel(const QString& texto) override;
    int mensagemTitulada(const QString& texto, int tipo, const QString& titulo) override;
    QString abrirArquivo(const QString& titulo, const QString& filtro, const QString& pasta) override;
    QString salvarArquivo(const QString& titulo, const QString& filtro,
                          const QString& extensaoPadrao) override;
};

} // namespace cobranca
