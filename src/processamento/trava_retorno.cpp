#include "processamento/trava_retorno.h"

#include "retorno/arquivo_texto.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>

namespace cobranca::retorno {

namespace {

// The bytes kept in a return, a piece at a time. SQLite hands a statement a blob whole, so it is read
// through the engine's own incremental reading on the driver's connection; PostgreSQL reads a slice of
// the stored value.
class BytesGuardados {
public:
    BytesGuardados(Conexao& c, qint64 retorno) : c_(c), retorno_(retorno) {
        const bool servidor = c.motor() == Motor::PostgreSQL;
        // Neither length reads the bytes themselves.
        Consulta q(c, QStringLiteral("SELECT %1(ARQUIVO_RETORNO) FROM NORVA_FIN.RETORNO"
                                     " WHERE SEQUENCIAL_RETORNO = :RETORNO")
                          .arg(servidor ? "octet_length" : "length"));
        q.bind("RETORNO", retorno).exec();
        if (!q.next() || q.valor(0).isNull()) return;
        if (servidor) {
            tamanho = q.valor(0).toLongLong();
            return;
        }
        db_ = conexaoSqlite(c);
        if (sqlite3_blob_open(db_, "NORVA_FIN", "RETORNO", "ARQUIVO_RETORNO", retorno, 0, &blob_) !=
            SQLITE_OK)
            throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(db_)));
        tamanho = sqlite3_blob_bytes(blob_);
    }
    ~BytesGuardados() {
        if (blob_) sqlite3_blob_close(blob_);
    }
    BytesGuardados(const BytesGuardados&) = delete;
    BytesGuardados& operator=(const BytesGuardados&) = delete;

    std::optional<qint64> tamanho; // nullopt: none kept

    QByteArray ler(qint64 de, qsizetype n) {
        if (blob_) {
            QByteArray b(n, Qt::Uninitialized);
            if (sqlite3_blob_read(blob_, b.data(), int(n), int(de)) != SQLITE_OK)
                throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(db_)));
            return b;
        }
        Consulta q(c_, "SELECT substring(ARQUIVO_RETORNO FROM CAST(:DE AS INTEGER) FOR CAST(:N AS INTEGER))"
                       " FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
        q.bind("DE", de + 1).bind("N", qint64(n)).bind("RETORNO", retorno_).exec();
        return q.next() ? q.valor(0).toByteArray() : QByteArray();
    }

private:
    static sqlite3* conexaoSqlite(Conexao& c) {
        const QVariant h = c.db().driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 ||
            !*static_cast<sqlite3* const*>(h.constData()))
            throw ErroBanco(QStringLiteral("A conexão não é de um banco SQLite aberto."));
        return *static_cast<sqlite3* const*>(h.constData());
    }

    Conexao& c_;
    qint64 retorno_;
    sqlite3* db_ = nullptr;
    sqlite3_blob* blob_ = nullptr;
};

} // namespace

CarimboLinhas carimboLinhas(Conexao& c, qint64 retorno) {
    Consulta q(c, "SELECT COALESCE(MAX(ID_ARQUIVO_RETORNO), 0) AS MAIOR, COUNT(*) AS LINHAS"
                  " FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
    q.bind("RETORNO", retorno).exec();
    if (!q.next()) return {};
    return {qint64(q.numero("MAIOR")), qint64(q.numero("LINHAS"))};
}

void travarRetorno(Conexao& c, qint64 retorno, EsperaRetorno espera, const CarimboLinhas* visto) {
    const Dialeto& d = c.dialeto();
    Consulta q(c, "SELECT SEQUENCIAL_RETORNO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO" +
                      (espera == EsperaRetorno::Esperar ? d.bloqueioLinhas() : d.bloqueioLinhasSemEspera()));
    try {
        q.bind("RETORNO", retorno).exec();
        while (q.next()) {
        }
    } catch (const ErroBancoOcupado&) {
        throw Erro(
            QStringLiteral("O retorno %1 está sendo importado ou processado por outra sessão; tente de "
                           "novo quando ela terminar.")
                .arg(retorno));
    }
    if (visto && carimboLinhas(c, retorno) != *visto)
        throw Erro(
            QStringLiteral("As linhas do retorno %1 foram importadas de novo por outra sessão enquanto "
                           "esta aguardava; confira as linhas carregadas e tente outra vez.")
                .arg(retorno));
}

void guardarArquivoRetorno(Conexao& c, qint64 retorno, const QByteArray& bytes) {
    // PostgreSQL's driver sends bytes as an escaped text of four to eight times their size, several
    // copies at once, and escaping them cost a sixth of an import: the bytes go as base64 text, decoded
    // by the server, and a large file goes in pieces (appended in the same transaction), so the memory of
    // an import stays that of a piece.
    const bool servidor = c.motor() == Motor::PostgreSQL;
    constexpr qsizetype kPedaco = 3 << 20;
    const qsizetype primeiro = servidor ? std::min(kPedaco, bytes.size()) : bytes.size();
    const QString parametro =
        servidor ? QStringLiteral("decode(CAST(:BYTES AS TEXT), 'base64')") : QStringLiteral(":BYTES");
    auto valor = [&](qsizetype de, qsizetype n) {
        const QByteArray pedaco = bytes.mid(de, n);
        return servidor ? QVariant(QString::fromLatin1(pedaco.toBase64())) : QVariant(pedaco);
    };
    Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = " + parametro +
                      " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
    // A file that could not be read again leaves no bytes: none of an earlier import may stand for it.
    q.bind("BYTES", bytes.isEmpty() ? Consulta::nulo() : valor(0, primeiro))
        .bind("SEQUENCIAL_RETORNO", retorno)
        .exec();
    for (qsizetype de = primeiro; de < bytes.size(); de += kPedaco) {
        Consulta mais(c, "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = ARQUIVO_RETORNO || " + parametro +
                             " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
        mais.bind("BYTES", valor(de, kPedaco)).bind("SEQUENCIAL_RETORNO", retorno).exec();
    }
}

ComparacaoArquivo compararArquivoGuardado(Conexao& c, qint64 retorno, const QString& caminho,
                                          qsizetype pedaco) {
    const QFileInfo arquivo(caminho);
    if (caminho.isEmpty() || !arquivo.isFile()) return ComparacaoArquivo::SemArquivo;
    BytesGuardados guardado(c, retorno);
    if (!guardado.tamanho) return ComparacaoArquivo::SemBytes;
    if (arquivo.size() != *guardado.tamanho) return ComparacaoArquivo::Diferente;
    qint64 lidos = 0;
    const bool iguais = lerArquivoRetornoEmPedacos(caminho, pedaco, [&](qint64 de, const QByteArray& lido) {
        lidos = de + lido.size();
        return lidos <= *guardado.tamanho && lido == guardado.ler(de, lido.size());
    });
    return iguais && lidos == *guardado.tamanho ? ComparacaoArquivo::Igual : ComparacaoArquivo::Diferente;
}

} // namespace cobranca::retorno
