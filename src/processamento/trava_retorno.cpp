#include "processamento/trava_retorno.h"

#include "retorno/arquivo_texto.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace cobranca::retorno {

namespace {

// The engine's own connection under the driver's, for what the driver cannot do well with large bytes.
template <typename T> T* conexaoDoMotor(Conexao& c, std::initializer_list<const char*> tipos) {
    const QVariant h = c.db().driver()->handle();
    const bool doTipo = h.isValid() && std::any_of(tipos.begin(), tipos.end(), [&](const char* t) {
                            return qstrcmp(h.typeName(), t) == 0;
                        });
    T* const* p = doTipo ? static_cast<T* const*>(h.constData()) : nullptr;
    if (!p || !*p) throw ErroBanco(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return *p;
}

sqlite3* conexaoSqlite(Conexao& c) {
    return conexaoDoMotor<sqlite3>(c, {"sqlite3*"});
}

PGconn* conexaoPostgres(Conexao& c) {
    // The driver names the type by its typedef or by the struct behind it.
    PGconn* pg = conexaoDoMotor<PGconn>(c, {"PGconn*", "pg_conn*"});
    // A statement of the driver may still be handing out its rows, and the connection takes no other
    // until it is done: any statement through the driver ends it, as the driver's own next one would.
    if (PQtransactionStatus(pg) == PQTRANS_ACTIVE) Consulta(c, "SELECT 1").exec();
    if (PQtransactionStatus(pg) == PQTRANS_ACTIVE)
        throw ErroBanco(QStringLiteral("Outro comando ainda está em andamento na conexão."));
    return pg;
}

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
    // A file that could not be read again leaves no bytes (null): none of an earlier import may stand
    // for it.
    if (c.motor() == Motor::SQLite) {
        Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = :ARQUIVO_RETORNO"
                      " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
        q.bind("ARQUIVO_RETORNO", bytes.isEmpty() ? Consulta::nulo() : QVariant(bytes))
            .bind("SEQUENCIAL_RETORNO", retorno)
            .exec();
        return;
    }
    // PostgreSQL's driver sends bytes as an escaped text of two to four times their size, built in
    // several copies; for a return of 10k lines that cost a fifth of the import. They go as a binary
    // parameter on the driver's own connection, a large file in pieces appended in the same transaction,
    // so the memory of an import stays that of a piece.
    PGconn* pg = conexaoPostgres(c);
    constexpr qsizetype kPedaco = 4 << 20;
    const QByteArray chave = QByteArray::number(retorno);
    for (qsizetype de = 0; de == 0 || de < bytes.size(); de += kPedaco) {
        const QByteArray pedaco = bytes.mid(de, kPedaco);
        const char* valores[2] = {bytes.isEmpty() ? nullptr : pedaco.constData(), chave.constData()};
        const int tamanhos[2] = {int(pedaco.size()), 0};
        const int formatos[2] = {1, 0};
        const char* sql = de == 0 ? "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = $1"
                                    " WHERE SEQUENCIAL_RETORNO = CAST($2 AS BIGINT)"
                                  : "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = ARQUIVO_RETORNO || $1"
                                    " WHERE SEQUENCIAL_RETORNO = CAST($2 AS BIGINT)";
        PGresult* r = PQexecParams(pg, sql, 2, nullptr, valores, tamanhos, formatos, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString erro = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (!ok) throw ErroBanco(erro.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : erro);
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
