#pragma once
// Installation settings (secrets included) from one file readable by its owner only.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace cobranca {

class Configuracao {
public:
    // Path from COBRANCA_CONFIG, else <user config folder>/cobranca/cobranca.conf.
    static QString caminhoPadrao();

    // Reads the file at `caminho`; a missing file gives empty settings. A file that others can read is
    // refused: it holds the role password and service token.
    static Configuracao carregar(const QString& caminho = caminhoPadrao());

    // Writes the whole file at once (see gravarArquivoPrivado).
    void salvar(const QString& caminho = caminhoPadrao()) const;

    QString valor(const QString& chave) const;
    void definir(const QString& chave, const QString& valor);

    // Keys used across the library.
    static constexpr const char* SenhaPapel = "banco/senha_papel";

private:
    QList<QPair<QString, QString>> itens_;
};

// Replaces `caminho` with `conteudo` through a temporary file in the same folder that is owner-only
// (0600) from its creation, then renamed over the old one; missing folders are created 0700.
// `antesDeRenomear` sees the temporary file once it is written (tests check its permissions there).
void gravarArquivoPrivado(const QString& caminho, const QByteArray& conteudo,
                          const std::function<void(const QString& temporario)>& antesDeRenomear = {});

} // namespace cobranca
