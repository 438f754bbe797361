/*
 * Reads bank return files from disk or from memory. The free functions read a whole file, or read
 * a file in pieces with their offsets. Each of them first checks that the path is a regular file
 * and checks the device's error after every read. ArquivoTexto hands out lines one at a time.
 * encher refills a 64 KiB block, lerLinha returns a view into that block or joins pieces in
 * emendada_, and crPendente_ carries a trailing CR across calls so that CR LF counts as one end.
 * contarLinhas scans the source separately, then calls recomecar to send reading back to the
 * start.
 */
#include "retorno/arquivo_texto.h"

#include "session/erros.h"
#include "text/windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace cobranca::retorno {

namespace {

constexpr qsizetype kBloco = 64 * 1024;

const QString kIlegivel = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2");

} // namespace

namespace {

void abrirArquivoRetorno(QFile& f) {
    // A missing path or a directory is rejected here with its own reason, before open is tried.
    if (!QFileInfo(f.fileName()).isFile())
        throw Erro(kIlegivel.arg(f.fileName(), QStringLiteral("não é um arquivo")));
    if (!f.open(QIODevice::ReadOnly)) throw Erro(kIlegivel.arg(f.fileName(), f.errorString()));
}

void conferirLeitura(const QFile& f) {
    // Called after every read, because an empty or short result alone cannot tell the end of the
    // file from a failure, while the device's error state can.
    if (f.error() != QFileDevice::NoError) throw Erro(kIlegivel.arg(f.fileName(), f.errorString()));
}

} // namespace

QByteArray lerArquivoRetorno(const QString& caminho) {
    QFile f(caminho);
    abrirArquivoRetorno(f);
    QByteArray bytes = f.readAll();
    conferirLeitura(f);
    return bytes;
}

bool lerArquivoRetornoEmPedacos(const QString& caminho, qsizetype pedaco,
                                const std::function<bool(qint64, const QByteArray&)>& cada) {
    QFile f(caminho);
    abrirArquivoRetorno(f);
    // Example with pedaco 4 and a 10-byte file: `cada` sees offsets 0, 4 and 8 with 4, 4 and 2
    // bytes, then the empty read returns true. An empty file never calls `cada`.
    for (qint64 de = 0;;) {
        const QByteArray lido = f.read(pedaco);
        conferirLeitura(f);
        if (lido.isEmpty()) return true;
        if (!cada(de, lido)) return false;
        de += lido.size();
    }
}

std::optional<QByteArray> lerArquivoRetornoSeExistir(const QString& caminho) {
    // An empty path and anything that is not a regular file give nothing, but a file that exists
    // and fails to read still throws.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) return std::nullopt;
    return lerArquivoRetorno(caminho);
}

ArquivoTexto::ArquivoTexto(const QString& caminho)
    : arquivo_(std::make_unique<QFile>(caminho)), nome_(caminho) {
    if (!arquivo_->open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                       .arg(caminho, arquivo_->errorString()));
}

// There is no device here, so bloco_ already holds every byte with pos_ at 0, and encher ends
// reading once they are used.
ArquivoTexto::ArquivoTexto(const QByteArray& conteudo) : conteudo_(conteudo), bloco_(conteudo) {}

ArquivoTexto::~ArquivoTexto() = default;

void ArquivoTexto::falhaLeitura() const {
    throw Erro(QStringLiteral("Erro de leitura no arquivo \"%1\": %2").arg(nome_, arquivo_->errorString()));
}

bool ArquivoTexto::encher() {
    if (fim_ || !arquivo_) {
        fim_ = true;
        return false;
    }
    // The block is sized to the full 64 KiB first so read can write straight into it, then cut to
    // the count that came back.
    bloco_.resize(kBloco);
    const qint64 n = arquivo_->read(bloco_.data(), kBloco);
    if (n < 0) falhaLeitura();
    bloco_.resize(n);
    pos_ = 0;
    if (n == 0) fim_ = true;
    return n > 0;
}

void ArquivoTexto::recomecar() {
    if (arquivo_) {
        if (!arquivo_->seek(0)) falhaLeitura();
        // An empty block with pos_ at 0 makes the next lerLinha call encher first.
        bloco_.clear();
    } else {
        bloco_ = conteudo_;
    }
    pos_ = 0;
    fim_ = false;
    crPendente_ = false;
}

namespace {

// Line ends in a block: every CR, and every LF that does not close a CR LF (`crAntes`: the byte before
// the block was a CR).
int contarFins(const char* p, qsizetype n, bool crAntes) {
    int fins = 0;
    const char* const fim = p + n;
    // Example: "A\r\nB\n" with crAntes false has one CR and two LFs. The first LF closes the CR,
    // so the count is 2.
    for (const char* c = p; (c = static_cast<const char*>(std::memchr(c, '\r', fim - c))); ++c) ++fins;
    for (const char* c = p; (c = static_cast<const char*>(std::memchr(c, '\n', fim - c))); ++c)
        if (!(c == p ? crAntes : c[-1] == '\r')) ++fins;
    return fins;
}

} // namespace

int ArquivoTexto::contarLinhas() {
    int linhas = 0;
    // Starting from LF means an empty source adds no final line. Between blocks this holds the
    // previous block's last byte, so a CR LF split across two blocks counts once.
    char ultimo = '\n';
    auto contar = [&](const char* p, qsizetype n) {
        if (n == 0) return;
        linhas += contarFins(p, n, ultimo == '\r');
        ultimo = p[n - 1];
    };
    if (arquivo_) {
        QByteArray buf(kBloco, Qt::Uninitialized);
        if (!arquivo_->seek(0)) falhaLeitura();
        for (;;) {
            const qint64 n = arquivo_->read(buf.data(), kBloco);
            if (n < 0) falhaLeitura();
            if (n == 0) break;
            contar(buf.constData(), n);
        }
    } else {
        contar(conteudo_.constData(), conteudo_.size());
    }
    // A last line without its end.
    if (ultimo != '\n' && ultimo != '\r') ++linhas;
    // The scan moved the device, so reading starts over and lines already read come back again.
    recomecar();
    return linhas;
}

bool ArquivoTexto::lerLinha(QString& linha) {
    QByteArrayView bytes;
    if (!lerLinha(bytes)) return false;
    linha = deWindows1252(bytes);
    return true;
}

bool ArquivoTexto::lerLinha(QByteArrayView& linha) {
    bool algo = false, emendando = false;
    for (;;) {
        // At the end of the source, pieces already joined are returned as a last line without its
        // end.
        if (pos_ >= bloco_.size() && !encher()) {
            if (!algo) return false;
            break;
        }
        const char* inicio = bloco_.constData() + pos_;
        const qsizetype resta = bloco_.size() - pos_;
        // The LF that completes a CR from the previous call is skipped, even when it is the first
        // byte of a freshly filled block.
        if (crPendente_) {
            crPendente_ = false;
            if (*inicio == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* lf = static_cast<const char*>(std::memchr(inicio, '\n', resta));
        const qsizetype ateLf = lf ? lf - inicio : resta;
        // A CR is searched for only before the first LF, so the line ends at whichever of the two
        // comes first.
        const char* cr = static_cast<const char*>(std::memchr(inicio, '\r', ateLf));
        const qsizetype i = cr ? cr - inicio : ateLf;
        // False when neither end lies in the rest of the block, meaning the line continues in the
        // next block.
        const bool terminou = i < resta;
        if (!algo && terminou && i <= kLarguraMaxima) {
            // The whole line is in the block: a view of it, nothing copied.
            linha = QByteArrayView(inicio, i);
            crPendente_ = inicio[i] == '\r';
            pos_ += i + 1;
            return true;
        }
        if (!emendando) {
            emendada_.clear();
            emendando = true;
        }
        // At most what keeps emendada_ within kLarguraMaxima is appended, yet pos_ moves past all
        // i bytes. Example: a 3000-byte line keeps its first 2048 bytes.
        const qsizetype cabe = std::max<qsizetype>(0, std::min(i, kLarguraMaxima - emendada_.size()));
        emendada_.append(inicio, cabe);
        algo = true;
        pos_ += i;
        if (terminou) {
            crPendente_ = inicio[i] == '\r';
            ++pos_;
            break;
        }
    }
    // The view points into emendada_, which the next joined line clears.
    linha = emendada_;
    return true;
}

} // namespace cobranca::retorno
