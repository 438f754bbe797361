#pragma once
// Installation settings (secrets included) from one file readable by its owner only.
#include <QList>
#include <QPair>
#include <QString>

namespace cobranca {

class Configuracao {
public:
    // Path from COBRANCA_CONFIG, else <user config folder>/cobranca/cobranca.conf.
    static QString caminhoPadrao();

    // Reads the file at `caminho`; a missing file gives empty settings. A file that others can read is
    // refused: it holds the role password and service token.
    static Configuracao carregar(const QString& caminho = caminhoPadrao());

    // Writes (creating the folder) with permissions 0600.
    void salvar(const QString& caminho = caminhoPadrao()) const;

    QString valor(const QString& chave) const;
    void definir(const QString& chave, const QString& valor);

    // Keys used across the library.
    static constexpr const char* SenhaPapel = "banco/senha_papel";

private:
    QList<QPair<QString, QString>> itens_;
};

} // namespace cobranca
