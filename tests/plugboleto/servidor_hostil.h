#pragma once
// A loopback HTTP server that misbehaves in one chosen way, for the client's defences: an endless body
// (with or without chunks), a body trickled a byte at a time, a connection closed without an answer.
// It counts the requests it reads and the bytes the system took from it, which bounds what the client
// can have taken in.
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace teste {

class ServidorHostil {
public:
    enum class Modo {
        Enorme,     // 200 declaring a body of `maximo` bytes, and sending it
        SemTamanho, // 200 without Content-Length, a body that never ends (until `maximo`)
        EmPedacos,  // 200 chunked, chunks that never end (until `maximo`)
        Gotejando,  // 200 with a length, one byte of the body per turn of the event loop (or
                    // `intervaloGotaMs`)
        Fecha,      // reads the request and closes the connection without a word
    };

    explicit ServidorHostil(Modo modo, qint64 maximo = qint64(1) << 30) : modo_(modo), maximo_(maximo) {
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { ler(s); });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s](qint64 n) {
                    enviados += n;
                    if (aoEnviar) aoEnviar(enviados);
                    alimentar(s);
                });
            }
        });
        servidor_.listen(QHostAddress::LocalHost);
    }

    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort()); }

    int intervaloGotaMs = 0; // between two bytes of Gotejando
    int pedidos = 0;         // requests read in full
    qint64 enviados = 0;     // bytes of answer the system took from the server
    std::function<void(qint64 enviados)> aoEnviar;

private:
    void ler(QTcpSocket* s) {
        QByteArray& b = entrada_[s];
        b += s->readAll();
        const qsizetype fim = b.indexOf("\r\n\r\n");
        if (fim < 0) return;
        qint64 tamanho = 0;
        for (const QByteArray& linha : b.left(fim).split('\n'))
            if (linha.toLower().startsWith("content-length:")) tamanho = linha.mid(15).trimmed().toLongLong();
        if (b.size() < fim + 4 + tamanho) return;
        entrada_.remove(s);
        ++pedidos;
        switch (modo_) {
        case Modo::Fecha:
            s->close();
            return;
        case Modo::Enorme:
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(maximo_) + "\r\n\r\n");
            break;
        case Modo::SemTamanho:
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
            break;
        case Modo::EmPedacos:
            s->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
            break;
        case Modo::Gotejando:
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
            break;
        }
        respondendo_ = true;
    }

    // Keeps a little queued at a time, so `enviados` follows what the client reads.
    void alimentar(QTcpSocket* s) {
        if (!respondendo_ || s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() > 0) return;
        if (corpo_ >= maximo_) {
            s->close();
            return;
        }
        if (modo_ == Modo::Gotejando) {
            QTimer::singleShot(intervaloGotaMs, s, [this, s] {
                if (s->bytesToWrite() == 0 && s->state() == QAbstractSocket::ConnectedState) {
                    ++corpo_;
                    s->write("{");
                }
            });
            return;
        }
        const QByteArray bloco(64 * 1024, 'x');
        corpo_ += bloco.size();
        if (modo_ == Modo::EmPedacos)
            s->write(QByteArray::number(bloco.size(), 16) + "\r\n" + bloco + "\r\n");
        else
            s->write(bloco);
    }

    Modo modo_;
    qint64 maximo_;
    qint64 corpo_ = 0;
    bool respondendo_ = false;
    QTcpServer servidor_;
    QHash<QTcpSocket*, QByteArray> entrada_;
};

} // namespace teste
