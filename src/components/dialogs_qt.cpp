/*
 * Implements the Dialogs interface with Qt message boxes and file dialogs. Every message box goes
 * through mostrar, which builds an application-modal QMessageBox owned by the active window and
 * turns Qt's answer into a library Botao code through botaoDe. mensagem takes the icon and buttons
 * for its kind from the aparencias table. File filters in the host's pipe notation pass through
 * filtrosQt before reaching QFileDialog. instalarDialogsQtSeJanelas puts these dialogs in place
 * only under a QApplication on a real screen, and only while the console dialogs are still
 * installed.
 */
#include "components/dialogs_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace cobranca {

namespace {

// Icon and button set for one kind of message; tipo is matched against the kind that mensagem
// receives.
struct Aparencia {
    int tipo;
    QMessageBox::Icon icone;
    QMessageBox::StandardButtons botoes;
};

// One row per kind of Mensagem; the caption comes from Dialogs::tituloDe.
constexpr Aparencia aparencias[] = {
    {alerta, QMessageBox::Warning, QMessageBox::Ok},
    {erro, QMessageBox::Critical, QMessageBox::Ok},
    {confirmacao, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    {informacao, QMessageBox::Information, QMessageBox::Ok},
};

// Maps the StandardButton that exec returned to a library code; any button not listed here gives
// BotaoNenhum.
int botaoDe(int resposta) {
    switch (resposta) {
    case QMessageBox::Yes:
        return BotaoSim;
    case QMessageBox::No:
        return BotaoNao;
    case QMessageBox::Ok:
        return BotaoOk;
    case QMessageBox::Cancel:
        return BotaoCancelar;
    default:
        return BotaoNenhum;
    }
}

// May be null when no window of the application is active; the box then has no owner window.
QWidget* dono() {
    return QApplication::activeWindow();
}

int mostrar(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
            QMessageBox::StandardButtons botoes) {
    QMessageBox caixa(icone, titulo, texto, botoes, dono());
    caixa.setWindowModality(Qt::ApplicationModal);
    // Closing the box with Esc or its frame answers No, as the host's boxes do.
    if (botoes.testFlag(QMessageBox::Cancel))
        caixa.setEscapeButton(QMessageBox::Cancel);
    else if (botoes.testFlag(QMessageBox::No))
        caixa.setEscapeButton(QMessageBox::No);
    return botaoDe(caixa.exec());
}

} // namespace

// A kind missing from aparencias shows nothing and answers BotaoNenhum.
int DialogsQt::mensagem(const QString& texto, int tipo) {
    for (const Aparencia& a : aparencias)
        if (a.tipo == tipo) return mostrar(a.icone, tituloDe(tipo), texto, a.botoes);
    return BotaoNenhum;
}

int DialogsQt::confirmar(const QString& texto, const QString& titulo) {
    const int r = mostrar(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No);
    // Anything but Yes, BotaoNenhum included, counts as No, so callers only ever see these two
    // answers.
    return r == BotaoSim ? BotaoSim : BotaoNao;
}

int DialogsQt::confirmarCancelavel(const QString& texto) {
    return mostrar(QMessageBox::Question, tituloDe(confirmacao), texto,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QStringList DialogsQt::filtrosQt(const QString& filtro) {
    QStringList saida;
    const QStringList partes = filtro.split('|');
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString padroes = partes[i + 1];
        // Qt separates patterns with spaces, so "*.xls;*.xlsx" becomes "*.xls *.xlsx".
        padroes.replace(';', ' ');
        saida << partes[i] + " (" + padroes + ")";
    }
    return saida;
}

QString DialogsQt::abrirArquivo(const QString& titulo, const QString& filtro, const QString& pasta) {
    return QFileDialog::getOpenFileName(dono(), titulo, pasta, filtrosQt(filtro).join(";;"));
}

QString DialogsQt::salvarArquivo(const QString& titulo, const QString& filtro,
                                 const QString& extensaoPadrao) {
    QFileDialog d(dono(), titulo);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setNameFilters(filtrosQt(filtro));
    d.setDefaultSuffix(extensaoPadrao);
    // The callers ask their own question about an existing file.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog returns an empty string.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

void instalarDialogsQtSeJanelas() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Without a screen nobody could answer a box: it would wait for ever.
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == "offscreen" || plataforma == "minimal") return;
    // Some other Dialogs is already installed, so it is kept.
    if (!dynamic_cast<DialogsConsole*>(&dialogs())) return;
    instalarDialogs(std::make_shared<DialogsQt>());
}

} // namespace cobranca
