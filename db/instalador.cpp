/*
 * Installs, detects and removes the application's database on either SQLite (a folder of files) or
 * PostgreSQL (schemas in one server database). instalar checks the credentials for the engine and
 * then dispatches to instalarSqlite or instalarPostgres. Both paths run the bundled SQL scripts
 * statement by statement through dividirComandos and adaptarComando, store a salt and salted
 * password hashes in the installation table, insert the first user and the configuration row, and
 * generate demo data only after the commit. A failed SQLite install deletes its files, while a
 * failed PostgreSQL install rolls back its transaction. removerInstalacao deletes the files or
 * drops the schemas, and definirSenhaPapel reuses the stored salt when it rewrites the role hash.
 */
#include "db/instalador.h"

#include "db/ddl.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace cobranca::db {

namespace {

// These are the files a SQLite installation consists of. The install creates each one, and a
// failure or removerInstalacao deletes each one.
const char* const kArquivosSqlite[] = {"instalacao.db", "norva.db",     "norva_fin.db",
                                       "norva_fis.db",  "norva_mat.db", "norva_ven.db"};
// removerInstalacao drops these schemas in this order with IF EXISTS, so a partly present
// installation is removed as well.
const char* const kEsquemasPostgres[] = {"norva_fin_pkg_instrucao_cobranca",
                                         "norva_fin_pkg_conta_corrente",
                                         "norva_fin_pkg_titulo_receber",
                                         "norva_fin_pkg_remessa",
                                         "norva_pkg_norva",
                                         "norva_ven",
                                         "norva_mat",
                                         "norva_fis",
                                         "norva_fin",
                                         "norva"};

// Whitespace is trimmed first so the prefix test still works; for example, " sqlite:/dados/x "
// becomes "/dados/x".
QString pastaSqlite(const QString& servidor) {
    QString p = servidor.trimmed();
    if (p.startsWith("sqlite:")) p = p.mid(7);
    return p;
}

void executar(Conexao& c, const QString& sql) {
    QSqlQuery q(c.db());
    // The error carries the driver message plus the first 200 characters of the statement, enough
    // to spot which script command failed.
    if (!q.exec(sql)) throw ErroBanco(q.lastError().text() + "\n" + sql.left(200));
}

// Scripts in file-name order: the portable schema, then what only one engine has.
QStringList scripts(Motor m) {
    QStringList r;
    auto pasta = [&r](const QString& p) {
        for (const QString& f : QDir(p).entryList({"*.sql"}, QDir::Files, QDir::Name)) r << p + "/" + f;
    };
    // On PostgreSQL the first postgres file by name runs before the portable schema, and the
    // remaining postgres files run after it.
    if (m == Motor::PostgreSQL) {
        // Schemas first; the routines need the tables.
        const QStringList pg = QDir(":/db/postgres").entryList({"*.sql"}, QDir::Files, QDir::Name);
        r << ":/db/postgres/" + pg.value(0);
        pasta(":/db/schema");
        for (qsizetype i = 1; i < pg.size(); ++i) r << ":/db/postgres/" + pg[i];
    } else {
        pasta(":/db/schema");
        pasta(":/db/sqlite");
    }
    return r;
}

// Each script is read and split into statements, and each statement is adapted to the engine,
// which may yield several SQL commands. The first failing command throws and stops the whole run.
void criarObjetos(Conexao& c) {
    for (const QString& script : scripts(c.motor()))
        for (const QString& comando : dividirComandos(lerScript(script)))
            for (const QString& sql : adaptarComando(comando, c.motor())) executar(c, sql);
}

// The table lives in the main SQLite schema on SQLite and in the norva schema on PostgreSQL.
QString tabelaInstalacao(const Conexao& c) {
    return c.motor() == Motor::SQLite ? QStringLiteral("main.INSTALACAO")
                                      : QStringLiteral("norva.instalacao");
}

// Deleting before inserting makes the write replace an existing key instead of hitting the primary
// key.
void gravarChave(Conexao& c, const QString& chave, const QString& valor) {
    const QString t = tabelaInstalacao(c);
    Consulta apaga(c, "DELETE FROM " + t + " WHERE CHAVE = :chave");
    apaga.bind("chave", chave).exec();
    Consulta grava(c, "INSERT INTO " + t + " (CHAVE, VALOR) VALUES (:chave, :valor)");
    grava.bind("chave", chave).bind("valor", valor).exec();
}

QString lerChave(Conexao& c, const QString& chave) {
    Consulta q(c, "SELECT VALOR FROM " + tabelaInstalacao(c) + " WHERE CHAVE = :chave");
    q.bind("chave", chave).exec();
    // An absent key yields an empty string, which definirSenhaPapel treats as "no salt yet".
    return q.next() ? q.valor(0).toString() : QString();
}

// Sixteen random bytes are filled as four 32-bit words from the system generator, then hex-encoded
// into 32 characters.
QString novoSal() {
    QByteArray b(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
    return QString::fromLatin1(b.toHex());
}

// The user name and password are checked only on SQLite, where the installer itself stores the
// user's hash. The role password is checked on both engines, and output of gerarSenha with a
// length of 8 or more always passes this check.
void validar(Motor m, const QString& usuario, const QString& senha, const QString& senhaPapel) {
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,29}$"));
    if (m == Motor::SQLite && !nome.match(usuario).hasMatch())
        throw Erro(QStringLiteral("Nome de usuário inválido: use letras, dígitos e _ (até 30)."));
    if (m == Motor::SQLite && senha.size() < 8)
        throw Erro(QStringLiteral("A senha do usuário deve ter ao menos 8 caracteres."));
    static const QRegularExpression papel(QStringLiteral("^[A-Z0-9]{8,}$"));
    if (!papel.match(senhaPapel).hasMatch())
        throw Erro(QStringLiteral(
            "A senha do papel NORVA_USER deve ter ao menos 8 caracteres, só letras maiúsculas e dígitos."));
}

// The rows every installation has: its first user and the configuration row.
void dadosIniciais(Conexao& c) {
    // The first user is named after whatever the dialect's GET_USUARIO routine returns, or an
    // empty name if it returns no row. The sequence is set to 1 so the next generated ID comes
    // after the row inserted with ID 1.
    Consulta u(c, "SELECT " + c.dialeto().rotina("NORVA.PKG_NORVA.GET_USUARIO") + "()");
    u.exec();
    const QString usuario = u.next() ? u.valor(0).toString() : QString();
    Consulta insere(c, "INSERT INTO NORVA.USUARIO (ID_USUARIO, NOME) VALUES (1, :nome)");
    insere.bind("nome", usuario).exec();
    ajustarSequencia(c, "NORVA.SQ_USUARIO", 1);
    // Audit off (0 would switch it on); interest as a daily percentage.
    Consulta config(c, "INSERT INTO NORVA.CONFIG_NORVA (ID_CONFIG_NORVA, ATIVA_LOG_AUDITORIA, CALCULO_MORA)"
                       " VALUES (1, 1, 'METODO_C')");
    config.exec();
}

void instalarSqlite(const QString& pasta, const QString& usuario, const QString& senha,
                    const QString& senhaPapel, const OpcoesDemo& demo) {
    const QDir dir(pasta);
    // The install refuses to run over an existing installation, and this check happens before any
    // folder is created.
    if (QFileInfo::exists(dir.filePath("instalacao.db")))
        throw Erro(QStringLiteral("Já existe uma instalação em %1.").arg(pasta));
    if (!QDir().mkpath(pasta)) throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    try {
        // The main file holds the login before anything can connect; the schema files start empty.
        {
            // The unique connection name avoids clashing with other registered connections. The
            // inner scope destroys raw and q before removeDatabase, which Qt requires.
            const QString nome = "instalador-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", nome);
                raw.setDatabaseName(dir.filePath("instalacao.db"));
                if (!raw.open()) throw ErroBanco(raw.lastError().text());
                const QString sal = novoSal();
                QSqlQuery q(raw);
                if (!q.exec("CREATE TABLE INSTALACAO (CHAVE TEXT NOT NULL PRIMARY KEY, VALOR TEXT)"))
                    throw ErroBanco(q.lastError().text());
                // All three hashes share one salt; the user key upper-cases the name, so "ana" is
                // stored as "usuario.ANA".
                const QList<QPair<QString, QString>> chaves = {
                    {"sal", sal},
                    {"usuario." + usuario.toUpper(), resumoSenha(sal, senha)},
                    {"papel.NORVA_USER", resumoSenha(sal, senhaPapel)}};
                for (const auto& [k, v] : chaves) {
                    q.prepare("INSERT INTO INSTALACAO (CHAVE, VALOR) VALUES (:k, :v)");
                    q.bindValue(":k", k);
                    q.bindValue(":v", v);
                    if (!q.exec()) throw ErroBanco(q.lastError().text());
                }
                q.finish();
                raw.close();
            }
            QSqlDatabase::removeDatabase(nome);
        }
        // Opening in Append mode creates an empty file without truncating one that exists; each
        // file is then limited to owner read and write.
        for (const char* arquivo : kArquivosSqlite) {
            QFile f(dir.filePath(arquivo));
            if (!f.open(QIODevice::Append))
                throw Erro(QStringLiteral("Não foi possível criar %1.").arg(f.fileName()));
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        Conexao c(QStringLiteral("Instalador"));
        // Conexao reaches the folder through the "sqlite:" form of the path.
        c.database = "sqlite:" + pasta;
        c.userName = usuario;
        c.password = senha;
        c.open();
        // A fresh installation has nothing to protect until it is complete (a failure deletes it), so
        // the install writes without syncing and with a cache that holds the demo data.
        for (const char* esquema : {"main", "NORVA", "NORVA_FIN", "NORVA_FIS", "NORVA_MAT", "NORVA_VEN"}) {
            executar(c, QStringLiteral("PRAGMA %1.synchronous=OFF").arg(esquema));
            // A negative cache_size is in KiB, so -262144 gives about 256 MiB per schema.
            executar(c, QStringLiteral("PRAGMA %1.cache_size=-262144").arg(esquema));
        }
        // Objects and initial rows share one transaction. Demo generation follows the commit, so
        // it runs outside that transaction.
        c.iniciarTransacao();
        criarObjetos(c);
        dadosIniciais(c);
        c.commit();
        if (demo.gerar) gerarDemo(c, demo);
        c.close();
    } catch (...) {
        // Any exception, whether from validation, SQL or file access, removes each listed file
        // before being rethrown.
        for (const char* arquivo : kArquivosSqlite) QFile::remove(dir.filePath(arquivo));
        throw;
    }
}

void instalarPostgres(const QString& servidor, const QString& usuario, const QString& senha,
                      const QString& senhaPapel, const OpcoesDemo& demo) {
    Conexao c(QStringLiteral("Instalador"));
    c.database = servidor;
    c.userName = usuario;
    c.password = senha;
    c.open();
    {
        Consulta q(c, "SELECT 1 FROM information_schema.schemata WHERE schema_name = 'norva'");
        q.exec();
        // The presence of the norva schema counts as an existing installation.
        if (q.next()) throw Erro(QStringLiteral("Já existe uma instalação neste banco de dados."));
    }
    // DDL is transactional here: a failure leaves the database as it was.
    c.iniciarTransacao();
    try {
        criarObjetos(c);
        const QString sal = novoSal();
        // Only the salt and the role hash are stored here; PostgreSQL gets no user hash because
        // the server authenticates the user.
        gravarChave(c, "sal", sal);
        gravarChave(c, "papel.NORVA_USER", resumoSenha(sal, senhaPapel));
        dadosIniciais(c);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    // Demo data is generated after the commit, so a failure here leaves the installed schema in
    // place.
    if (demo.gerar) gerarDemo(c, demo);
}

} // namespace

// Each character is drawn uniformly from the 36 letters and digits; a tamanho of zero or less
// returns an empty string.
QString gerarSenha(int tamanho) {
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    s.reserve(tamanho);
    for (int i = 0; i < tamanho; ++i) s += QChar(alfabeto[QRandomGenerator::system()->bounded(36)]);
    return s;
}

// The result is SHA-256 over the UTF-8 salt followed by the secret, as 64 lowercase hex
// characters.
QString resumoSenha(const QString& sal, const QString& segredo) {
    return QString::fromLatin1(
        QCryptographicHash::hash((sal + segredo).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void instalar(const QString& servidor, const QString& usuario, const QString& senha,
              const QString& senhaPapel, const OpcoesDemo& demo) {
    const Motor m = Conexao::motorDe(servidor);
    validar(m, usuario, senha, senhaPapel);
    if (m == Motor::SQLite)
        instalarSqlite(pastaSqlite(servidor), usuario, senha, senhaPapel, demo);
    else
        instalarPostgres(servidor, usuario, senha, senhaPapel, demo);
}

// On SQLite only the file's existence is checked, so the credentials are not used and nothing
// connects.
bool instalacaoExiste(const QString& servidor, const QString& usuario, const QString& senha) {
    if (Conexao::motorDe(servidor) == Motor::SQLite)
        return QFileInfo::exists(QDir(pastaSqlite(servidor)).filePath("instalacao.db"));
    Conexao c(QStringLiteral("Instalador"));
    c.database = servidor;
    c.userName = usuario;
    c.password = senha;
    c.open();
    Consulta q(c, "SELECT 1 FROM information_schema.schemata WHERE schema_name = 'norva'");
    q.exec();
    return q.next();
}

void removerInstalacao(const QString& servidor, const QString& usuario, const QString& senha) {
    if (Conexao::motorDe(servidor) == Motor::SQLite) {
        const QDir dir(pastaSqlite(servidor));
        for (const char* arquivo : kArquivosSqlite) {
            QFile::remove(dir.filePath(arquivo));
            // The rollback journal SQLite may leave beside each file is removed too.
            QFile::remove(dir.filePath(QString(arquivo) + "-journal"));
        }
        return;
    }
    Conexao c(QStringLiteral("Instalador"));
    c.database = servidor;
    c.userName = usuario;
    c.password = senha;
    c.open();
    executar(c, "SET client_min_messages TO WARNING"); // no notice per object dropped
    for (const char* esquema : kEsquemasPostgres)
        executar(c, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(esquema));
}

// Reusing the stored salt keeps the other hashes that share it valid; a new salt is created only
// when none is stored.
void definirSenhaPapel(Conexao& c, const QString& senhaPapel) {
    QString sal = lerChave(c, "sal");
    if (sal.isEmpty()) {
        sal = novoSal();
        gravarChave(c, "sal", sal);
    }
    gravarChave(c, "papel.NORVA_USER", resumoSenha(sal, senhaPapel));
}

// On SQLite the sequence is a table whose VALOR column holds the last value used. On PostgreSQL
// setval(seq, n) makes the next value n+1, so ultimo=1 gives 2. A value of zero or less uses
// setval(seq, 1, false), so the next value is 1.
void ajustarSequencia(Conexao& c, const QString& sequencia, qint64 ultimo) {
    if (c.motor() == Motor::SQLite) {
        Consulta q(c, "UPDATE " + sequencia + " SET VALOR = :valor");
        q.bind("valor", ultimo).exec();
    } else if (ultimo > 0) {
        Consulta q(c, "SELECT setval('" + sequencia.toLower() + "', :valor)");
        q.bind("valor", ultimo).exec();
    } else {
        Consulta q(c, "SELECT setval('" + sequencia.toLower() + "', 1, false)");
        q.exec();
    }
}

} // namespace cobranca::db
