#pragma once
// Return files as the banks send them: single-byte Windows-1252 text, one record per line, lines ended by
// CR LF, LF or CR, the last line end optional. One byte is one character, so positions count bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cobranca::retorno {

// The whole of a return file, the one way it is read: the import checks, reads and keeps the same bytes,
// and processing compares them with the file it archives. Throws cobranca::Erro when the path is not a
// file or cannot be read.
QByteArray lerArquivoRetorno(const QString& caminho);
// The same, but nothing when the path names no file (one moved away since it was imported).
std::optional<QByteArray> lerArquivoRetornoSeExistir(const QString& caminho);
// The same file `pedaco` bytes at a time, each piece with its offset, for as long as `cada` returns true;
// the same errors. Returns false when `cada` stopped it.
bool lerArquivoRetornoEmPedacos(const QString& caminho, qsizetype pedaco,
                                const std::function<bool(qint64 de, const QByteArray& pedaco)>& cada);

class ArquivoTexto {
public:
    // No layout reads past this column; the rest of a longer line is skipped so that a file without line
    // ends cannot fill the memory.
    static constexpr qsizetype kLarguraMaxima = 2048;

    // Throws cobranca::Erro when the file cannot be opened.
    explicit ArquivoTexto(const QString& caminho);
    // The bytes of a file already in memory.
    explicit ArquivoTexto(const QByteArray& conteudo);
    ~ArquivoTexto();

    // Lines in the file (a last line without its end counts); reading starts over afterwards.
    int contarLinhas();
    // The next line without its end; false at the end of the file. Throws on a read error.
    bool lerLinha(QString& linha);
    // The same as the file's bytes, not decoded; the view holds until the next read.
    bool lerLinha(QByteArrayView& linha);

private:
    bool encher();
    void recomecar();
    [[noreturn]] void falhaLeitura() const;

    std::unique_ptr<QIODevice> arquivo_; // null for bytes already in memory: they are the one block
    QString nome_;
    QByteArray conteudo_;
    QByteArray bloco_;
    QByteArray emendada_; // a line that runs across blocks (or past kLarguraMaxima), put together
    qsizetype pos_ = 0;
    bool fim_ = false;
    bool crPendente_ = false; // the last line ended at a CR; a LF right after it belongs to that end
};

} // namespace cobranca::retorno
