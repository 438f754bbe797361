/*
 * Writes a remittance file through a single byte buffer. Each write either converts the text to
 * Windows-1252 or takes the bytes as given, appends them, and, once the buffer holds 256 KiB or
 * more, hands all of it to the unbuffered QFile. fechar drains the buffer and reports disk errors.
 * fecharSemErro and the destructor write what they can and report nothing.
 */
#include "remessa/arquivo_remessa.h"

#include "session/erros.h"
#include "text/windows1252.h"

namespace cobranca::remessa {

namespace {
// This is the flush threshold, not a hard cap: the constructor reserves 4096 bytes above it as
// room for the record that crosses the mark.
constexpr qsizetype kBuffer = 256 * 1024;
}

ArquivoRemessa::ArquivoRemessa(const QString& caminho) : arquivo_(caminho) {
    // Unbuffered because buffer_ is the only buffer, so a short write shows up at once as a short
    // count in descarregar.
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                       .arg(caminho, arquivo_.errorString()));
    buffer_.reserve(kBuffer + 4096);
}

ArquivoRemessa::~ArquivoRemessa() {
    fecharSemErro();
}

void ArquivoRemessa::escreverRegistro(QStringView registro) {
    acrescentarWindows1252(registro, buffer_);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kBuffer) descarregar();
}

void ArquivoRemessa::escreverParcial(QStringView texto) {
    acrescentarWindows1252(texto, buffer_);
    if (buffer_.size() >= kBuffer) descarregar();
}

void ArquivoRemessa::escreverRegistro(QByteArrayView bytes) {
    buffer_.append(bytes);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kBuffer) descarregar();
}

void ArquivoRemessa::escreverParcial(QByteArrayView bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kBuffer) descarregar();
}

void ArquivoRemessa::descarregar() {
    if (buffer_.isEmpty() || !arquivo_.isOpen()) return;
    const qint64 n = arquivo_.write(buffer_);
    if (n != buffer_.size()) {
        const QString motivo = arquivo_.errorString();
        // The buffer is dropped before the throw, so a later fecharSemErro or destructor does not
        // try the same bytes again.
        buffer_.clear();
        throw Erro(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(arquivo_.fileName(), motivo));
    }
    escritos_ += n;
    // resize(0) empties the buffer but keeps the reserved capacity for the next round of appends.
    buffer_.resize(0);
}

void ArquivoRemessa::fechar() {
    if (!arquivo_.isOpen()) return;
    descarregar();
    // It throws only when the device reports a real error; a false flush with NoError still goes
    // on to close.
    if (!arquivo_.flush() && arquivo_.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                       .arg(arquivo_.fileName(), arquivo_.errorString()));
    arquivo_.close();
}

void ArquivoRemessa::fecharSemErro() noexcept {
    try {
        if (arquivo_.isOpen()) {
            descarregar();
            arquivo_.close();
        }
    } catch (...) {
        arquivo_.close();
    }
}

} // namespace cobranca::remessa
