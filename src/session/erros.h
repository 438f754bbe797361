#pragma once
// Failures are exceptions carrying the Portuguese text the user sees.
#include <QByteArray>
#include <QString>
#include <exception>

namespace cobranca {

class Erro : public std::exception {
public:
    explicit Erro(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& mensagem() const noexcept { return mensagem_; }

private:
    QString mensagem_;
    QByteArray utf8_;
};

// A database error: the driver's text, never the statement's bound values.
class ErroBanco : public Erro {
public:
    using Erro::Erro;
};

// Another session holds the lock the statement needs, longer than the connection waits for it.
class ErroBancoOcupado : public ErroBanco {
public:
    using ErroBanco::ErroBanco;
};

// The silent cancel: unwinds without a message of its own (the user has already been told).
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace cobranca
