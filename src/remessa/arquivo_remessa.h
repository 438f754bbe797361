#pragma once
// The remittance file: created (or emptied) when opened, Windows-1252, every record ending in CR LF,
// written through one buffer.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

namespace cobranca::remessa {

class ArquivoRemessa {
public:
    // Creates the file, emptying an existing one; a failure (a folder that does not exist, no right to
    // write) throws cobranca::Erro.
    explicit ArquivoRemessa(const QString& caminho);
    ~ArquivoRemessa();
    ArquivoRemessa(const ArquivoRemessa&) = delete;
    ArquivoRemessa& operator=(const ArquivoRemessa&) = delete;

    void escreverRegistro(QStringView registro);
    // A record already in the file's code page.
    void escreverRegistro(QByteArrayView bytes);
    // Text without a line end (a record cut short by a failure).
    void escreverParcial(QStringView texto);
    void escreverParcial(QByteArrayView bytes);
    // Writes what is buffered and closes; a disk error throws cobranca::Erro.
    void fechar();
    // Closing after another failure: keeps what can be written, reports nothing.
    void fecharSemErro() noexcept;
    qint64 bytesEscritos() const { return escritos_ + buffer_.size(); }

private:
    void descarregar();

    QFile arquivo_;
    QByteArray buffer_;
    qint64 escritos_ = 0;
};

} // namespace cobranca::remessa
