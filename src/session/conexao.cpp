#include "session/conexao.h"

#include "session/consulta.h"
#include "session/erros.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cobranca {

namespace {
std::atomic<int> contadorConexoes{0};

const char* const kEsquemas[][2] = {{"norva.db", "NORVA"},
                                    {"norva_fin.db", "NORVA_FIN"},
                                    {"norva_fis.db", "NORVA_FIS"},
                                    {"norva_mat.db", "NORVA_MAT"},
                                    {"norva_ven.db", "NORVA_VEN"}};

// Every page of a schema file the connection caches is held in the heap, so the cache is what bounds a
// connection's memory. No memory map: the pages read through one count as the process's memory for as
// long as it runs, and a run over 100k titles or lines kept them all (50-80 MB more; the map made such
// a run a third faster, and a run of 10k lines a few percent).
constexpr int kCacheKbPorArquivo = 8 * 1024;

// The C library gives heap back to the system whenever the free top passes its threshold: SQLite frees
// and retakes its statement memory at every savepoint, so an import of many lines spent a third of its
// time in that round trip. A fixed threshold keeps a little free heap at hand; set once per process.
void ajustarDevolucaoDoHeap() {
#ifdef __GLIBC__
    static std::once_flag feito;
    std::call_once(feito, [] {
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TOP_PAD, 4 * 1024 * 1024);
    });
#endif
}

void executar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw ErroBanco(q.lastError().text());
}
} // namespace

Conexao::Conexao(QString nomeConexao)
    : nome_(std::move(nomeConexao) + "#" + QString::number(++contadorConexoes)),
      dialeto_(Dialeto::para(Motor::SQLite)) {
    ajustarDevolucaoDoHeap();
}

Conexao::~Conexao() {
    close();
}

Motor Conexao::motorDe(const QString& servidor) {
    const QString s = servidor.trimmed();
    if (s.startsWith("postgresql://") || s.startsWith("postgres://")) return Motor::PostgreSQL;
    if (s.startsWith("sqlite:")) return Motor::SQLite;
    // A libpq key=value text starts with a key ("host=/tmp/pg port=…" names a socket folder, not a path).
    static const QRegularExpression chave(QStringLiteral("^[A-Za-z_]+\\s*="));
    if (chave.match(s).hasMatch()) return Motor::PostgreSQL;
    return Motor::SQLite;
}

QList<QPair<QString, QString>> Conexao::paresConninfo(const QString& servidor) {
    QList<QPair<QString, QString>> pares;
    const QString s = servidor;
    const qsizetype n = s.size();
    auto malformado = [&s](const QString& motivo) {
        return ErroBanco(QStringLiteral("Texto de conexão inválido (%1): \"%2\".")
                             .arg(motivo, s.contains(QStringLiteral("password")) ? QStringLiteral("…") : s));
    };
    qsizetype i = 0;
    for (;;) {
        while (i < n && s[i].isSpace()) ++i;
        if (i >= n) break;
        const qsizetype inicioChave = i;
        while (i < n && !s[i].isSpace() && s[i] != u'=') ++i;
        const QString chave = s.mid(inicioChave, i - inicioChave);
        while (i < n && s[i].isSpace()) ++i;
        if (i >= n || s[i] != u'=')
            throw malformado(QStringLiteral("falta \"=\" depois de \"%1\"").arg(chave));
        ++i;
        while (i < n && s[i].isSpace()) ++i;
        QString valor;
        if (i < n && s[i] == u'\'') {
            ++i;
            bool fechado = false;
            while (i < n) {
                if (s[i] == u'\\' && i + 1 < n) {
                    valor += s[i + 1];
                    i += 2;
                } else if (s[i] == u'\'') {
                    ++i;
                    fechado = true;
                    break;
                } else {
                    valor += s[i++];
                }
            }
            if (!fechado) throw malformado(QStringLiteral("aspas sem fechamento"));
        } else {
            while (i < n && !s[i].isSpace()) {
                if (s[i] == u'\\' && i + 1 < n) ++i;
                valor += s[i++];
            }
        }
        pares.append({chave, valor});
    }
    return pares;
}

bool Conexao::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

void Conexao::open() {
    if (isOpen()) return;
    const Motor m = motorDe(database);
    dialeto_ = Dialeto::para(m);
    try {
        if (m == Motor::SQLite) {
            QString pasta = database.trimmed();
            if (pasta.startsWith("sqlite:")) pasta = pasta.mid(7);
            abrirSqlite(pasta);
        } else {
            abrirPostgres(database.trimmed());
        }
        if (afterConnect) afterConnect(*this);
    } catch (...) {
        close();
        throw;
    }
}

// The installation is a folder with one file per schema, attached under the schema's name, and a
// main file (instalacao.db) that holds the installation's own users. With the rollback journal (never
// WAL) SQLite commits a transaction that spans attached files atomically through its super-journal.
void Conexao::abrirSqlite(const QString& pasta) {
    const QDir dir(pasta);
    const QString principal = dir.filePath("instalacao.db");
    if (pasta.isEmpty() || !QFileInfo::exists(principal))
        throw ErroBanco(
            QStringLiteral("Não foi possível abrir o banco de dados: instalação não encontrada em \"%1\".")
                .arg(pasta));
    db_ = QSqlDatabase::addDatabase("QSQLITE", nome_);
    db_.setDatabaseName(principal);
    db_.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
    if (!db_.open()) throw ErroBanco(db_.lastError().text());
    executar(db_, "PRAGMA journal_mode=DELETE");
    auto limitarMemoria = [&](const QString& esquema) {
        executar(db_, QStringLiteral("PRAGMA %1cache_size=-%2").arg(esquema).arg(kCacheKbPorArquivo));
        executar(db_, QStringLiteral("PRAGMA %1mmap_size=0").arg(esquema));
    };
    limitarMemoria(QString());
    for (const auto& e : kEsquemas) {
        const QString arquivo = dir.filePath(e[0]);
        if (!QFileInfo::exists(arquivo))
            throw ErroBanco(
                QStringLiteral("Não foi possível abrir o banco de dados: arquivo \"%1\" não encontrado.")
                    .arg(arquivo));
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("ATTACH DATABASE :arquivo AS %1").arg(e[1]));
        q.bindValue(":arquivo", arquivo);
        if (!q.exec()) throw ErroBanco(q.lastError().text());
        executar(db_, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(e[1]));
        executar(db_, QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(e[1]));
        limitarMemoria(QLatin1String(e[1]) + u'.');
    }
    executar(db_, "PRAGMA synchronous=NORMAL");
    // The installation checks its users like a server would; the password is bound, never in the text.
    Consulta login(*this, "SELECT INSTALACAO_LOGIN(:usuario, :senha)");
    login.bind("usuario", userName).bind("senha", password).exec();
}

void Conexao::abrirPostgres(const QString& servidor) {
    db_ = QSqlDatabase::addDatabase("QPSQL", nome_);
    QStringList opcoes;
    if (servidor.startsWith("postgres")) {
        const QUrl url(servidor);
        if (!url.host().isEmpty()) db_.setHostName(url.host());
        if (url.port() > 0) db_.setPort(url.port());
        db_.setDatabaseName(url.path().mid(1));
        if (!url.userName().isEmpty() && userName.isEmpty()) userName = url.userName();
        for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (k == "host")
                db_.setHostName(v);
            else if (k == "port")
                db_.setPort(v.toInt());
            else
                opcoes << k + "=" + v;
        }
    } else {
        for (const auto& [k, v] : paresConninfo(servidor)) {
            if (k == "host")
                db_.setHostName(v);
            else if (k == "port")
                db_.setPort(v.toInt());
            else if (k == "dbname")
                db_.setDatabaseName(v);
            else if (k == "user") {
                // The user of DBSyncXE wins over one written in the server text.
                if (userName.isEmpty()) userName = v;
            } else if (k != "password")
                opcoes << k + "=" + v;
        }
    }
    opcoes << "connect_timeout=15";
    db_.setConnectOptions(opcoes.join(';'));
    db_.setUserName(userName);
    db_.setPassword(password);
    if (!db_.open()) throw ErroBanco(db_.lastError().text());
    // Short statements over indexed rows: compiling a plan to machine code (which the server starts doing
    // once a plan's estimate is large, as a join with a routine's rows easily is) costs far more than it
    // saves here, half a second a statement.
    executar(db_, QStringLiteral("SET jit = off"));
}

void Conexao::limparCache() {
    cache_.clear();
}

void Conexao::close() {
    if (emTransacao_ && isOpen()) {
        try {
            rollback();
        } catch (...) {
        }
    }
    emTransacao_ = false;
    limparCache();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
    }
}

bool Conexao::ocupado(const QSqlError& e) const {
    const QString codigo = e.nativeErrorCode();
    if (motor() == Motor::SQLite) {
        bool ok = false;
        const int n = codigo.toInt(&ok) & 0xff;
        return ok && (n == 5 || n == 6);
    }
    return codigo == QLatin1String("55P03") || codigo == QLatin1String("40P01");
}

QString Conexao::mensagemOcupado(const QSqlError& e) {
    return QStringLiteral("O banco de dados está ocupado por outra sessão; tente de novo em instantes. (%1)")
        .arg(e.text());
}

void Conexao::iniciarTransacao() {
    if (emTransacao_) throw Erro(QStringLiteral("Já existe uma transação em andamento."));
    QSqlQuery q(db_);
    // SQLite takes the write lock here, and waits its busy time for another writer to end.
    if (!q.exec(motor() == Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                         : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"))) {
        const QSqlError e = q.lastError();
        if (ocupado(e)) throw ErroBancoOcupado(mensagemOcupado(e));
        throw ErroBanco(e.text());
    }
    emTransacao_ = true;
}

void Conexao::commit() {
    executar(db_, "COMMIT");
    emTransacao_ = false;
}

void Conexao::rollback() {
    emTransacao_ = false;
    executar(db_, "ROLLBACK");
}

QSqlQuery* Conexao::reservar(const QString& sql, bool& doCache) {
    if (!isOpen()) throw ErroBanco(QStringLiteral("A conexão com o banco de dados não está aberta."));
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->second.emUso) {
        it->second.emUso = true;
        doCache = true;
        return it->second.query.get();
    }
    auto q = std::make_unique<QSqlQuery>(db_);
    if (!q->prepare(sql)) throw ErroBanco(q->lastError().text());
    ++preparacoes_;
    if (it == cache_.end()) {
        Preparada& p = cache_[sql];
        p.query = std::move(q);
        p.emUso = true;
        doCache = true;
        return p.query.get();
    }
    // The cached one is busy (a statement run while its own results are being read): use a private one.
    doCache = false;
    return q.release();
}

void Conexao::devolver(const QString& sql, QSqlQuery* q, bool doCache) {
    if (!doCache) {
        q->finish();
        delete q;
        return;
    }
    // After a close the cache no longer owns (nor holds) the statement.
    auto it = cache_.find(sql);
    if (it == cache_.end() || it->second.query.get() != q) return;
    q->finish();
    it->second.emUso = false;
}

} // namespace cobranca
