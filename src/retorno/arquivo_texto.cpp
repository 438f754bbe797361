#include "retorno/arquivo_texto.h"

#include "session/erros.h"
#include "text/windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace cobranca::retorno {

namespace {

constexpr qsizetype kBloco = 64 * 1024;

const QString kIlegivel = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2");

} // namespace

QByteArray lerArquivoRetorno(const QString& caminho) {
    if (!QFileInfo(caminho).isFile()) throw Erro(kIlegivel.arg(caminho, QStringLiteral("não é um arquivo")));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw Erro(kIlegivel.arg(caminho, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Erro(kIlegivel.arg(caminho, f.errorString()));
    return bytes;
}

std::optional<QByteArray> lerArquivoRetornoSeExistir(const QString& caminho) {
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) return std::nullopt;
    return lerArquivoRetorno(caminho);
}

ArquivoTexto::ArquivoTexto(const QString& caminho)
    : arquivo_(std::make_unique<QFile>(caminho)), nome_(caminho) {
    if (!arquivo_->open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                       .arg(caminho, arquivo_->errorString()));
}

ArquivoTexto::ArquivoTexto(const QByteArray& conteudo) : arquivo_(std::make_unique<QBuffer>()) {
    static_cast<QBuffer*>(arquivo_.get())->setData(conteudo);
    arquivo_->open(QIODevice::ReadOnly);
}

ArquivoTexto::~ArquivoTexto() = default;

void ArquivoTexto::falhaLeitura() const {
    throw Erro(QStringLiteral("Erro de leitura no arquivo \"%1\": %2").arg(nome_, arquivo_->errorString()));
}

bool ArquivoTexto::encher() {
    if (fim_) return false;
    bloco_.resize(kBloco);
    const qint64 n = arquivo_->read(bloco_.data(), kBloco);
    if (n < 0) falhaLeitura();
    bloco_.resize(n);
    pos_ = 0;
    if (n == 0) fim_ = true;
    return n > 0;
}

int ArquivoTexto::contarLinhas() {
    int linhas = 0;
    bool meioDeLinha = false, cr = false;
    QByteArray buf(kBloco, Qt::Uninitialized);
    if (!arquivo_->seek(0)) falhaLeitura();
    for (;;) {
        const qint64 n = arquivo_->read(buf.data(), kBloco);
        if (n < 0) falhaLeitura();
        if (n == 0) break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                if (!cr) ++linhas;
                cr = false;
                meioDeLinha = false;
            } else if (c == '\r') {
                ++linhas;
                cr = true;
                meioDeLinha = false;
            } else {
                cr = false;
                meioDeLinha = true;
            }
        }
    }
    if (meioDeLinha) ++linhas;
    if (!arquivo_->seek(0)) falhaLeitura();
    bloco_.clear();
    pos_ = 0;
    fim_ = false;
    crPendente_ = false;
    return linhas;
}

bool ArquivoTexto::lerLinha(QString& linha) {
    QByteArray bytes;
    bool algo = false;
    for (;;) {
        if (pos_ >= bloco_.size() && !encher()) {
            if (!algo) return false;
            break;
        }
        const char* inicio = bloco_.constData() + pos_;
        const qsizetype resta = bloco_.size() - pos_;
        if (crPendente_) {
            crPendente_ = false;
            if (*inicio == '\n') {
                ++pos_;
                continue;
            }
        }
        qsizetype i = 0;
        while (i < resta && inicio[i] != '\n' && inicio[i] != '\r') ++i;
        const qsizetype cabe = std::max<qsizetype>(0, std::min(i, kLarguraMaxima - bytes.size()));
        bytes.append(inicio, cabe);
        algo = true;
        pos_ += i;
        if (i < resta) {
            crPendente_ = inicio[i] == '\r';
            ++pos_;
            break;
        }
    }
    linha = deWindows1252(bytes);
    return true;
}

} // namespace cobranca::retorno
