/*
 * Builds test installations of the host database and keeps everything it creates in one
 * process-wide Estado. For each engine and set of demo options, the first request installs a
 * template (a SQLite folder under the run's temporary root, or a PostgreSQL database made through
 * an admin connection), and each later request copies it: file copies for SQLite, CREATE DATABASE
 * ... TEMPLATE for PostgreSQL. criarInstalacao and conectar both write the installation's role
 * password into the run's settings file and point COBRANCA_CONFIG at it. limparInstalacoes drops
 * the recorded databases and deletes the root, so a later request rebuilds templates from scratch.
 */
#include "support/banco_teste.h"

#include "db/instalador.h"
#include "db/rotinas_sqlite.h"
#include "session/configuracao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

using cobranca::Conexao;
using cobranca::Motor;
using cobranca::db::OpcoesDemo;

namespace teste {

namespace {

// The files copied per SQLite installation; if any is missing from the template, QFile::copy fails
// and copiarPasta throws.
const char* const kArquivos[] = {"instalacao.db", "norva.db",     "norva_fin.db",
                                 "norva_fis.db",  "norva_mat.db", "norva_ven.db"};

// Everything a test run creates, made once and removed by limparInstalacoes.
struct Estado {
    // Created lazily by raiz; resetting it deletes the folder together with every template and
    // installation under it.
    std::unique_ptr<QTemporaryDir> raiz;
    QString usuario = QStringLiteral("TESTE");
    // Generated once per process, so every SQLite installation of the run shares these
    // credentials.
    QString senha = cobranca::db::gerarSenha(16);
    // Shared by both engines and written into the settings file by configurarSenhaPapel.
    QString senhaPapel = cobranca::db::gerarSenha(29);
    // The last password written to the settings file, which lets configurarSenhaPapel skip
    // rewriting it.
    QString senhaPapelGravada;
    QMap<QString, QString> modelos; // engine + demo options -> template folder or database
    QStringList bancosPg;           // every database to drop (templates included)
    std::unique_ptr<Conexao> adminPg;
    // Shared by SQLite folder names and PostgreSQL database names, and incremented before each
    // use, so no name repeats within the process.
    int contador = 0;
};

// The static initializer runs ativarRotinasSqlite once, on the first call, before the state is
// first used.
Estado& estado() {
    // Benchmarks build installations through here with a main of their own.
    static const bool rotinas = (cobranca::db::ativarRotinasSqlite(), true);
    (void)rotinas;
    static Estado e;
    return e;
}

QDir raiz() {
    Estado& e = estado();
    if (!e.raiz) {
        // QTemporaryDir replaces the XXXXXX with a unique suffix.
        e.raiz = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/cobranca-teste-XXXXXX");
        if (!e.raiz->isValid()) throw cobranca::Erro("Não foi possível criar a pasta temporária dos testes.");
    }
    return QDir(e.raiz->path());
}

// Options that differ in gerar, titulos, dataBase or semente get separate templates; options
// differing only in other fields share one.
QString chaveModelo(Motor m, const OpcoesDemo& d) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(int(m))
        .arg(d.gerar)
        .arg(d.titulos)
        .arg(d.dataBase.toString(Qt::ISODate))
        .arg(d.semente);
}

// --- PostgreSQL ---------------------------------------------------------------------------------

QString conninfoAdmin() {
    // Empty or unset means PostgreSQL is left out of motores.
    return qEnvironmentVariable("COBRANCA_TEST_PG").trimmed();
}

// Example: "host=/tmp port=55432 user=postgres" gives {host: /tmp, port: 55432, user: postgres};
// pieces with no '=' or beginning with '=' are dropped.
QMap<QString, QString> partes(const QString& conninfo) {
    QMap<QString, QString> r;
    for (const QString& par : conninfo.split(' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = par.indexOf('=');
        if (eq > 0) r[par.left(eq)] = par.mid(eq + 1);
    }
    return r;
}

// Example: admin "host=/tmp user=postgres password=x dbname=postgres" and banco "cobranca_t_1_2"
// give "dbname=cobranca_t_1_2 host=/tmp user=postgres", in QMap key order; the password travels
// separately through senhaPg.
QString conninfoBanco(const QString& banco) {
    QMap<QString, QString> p = partes(conninfoAdmin());
    p.remove("password");
    p["dbname"] = banco;
    QStringList r;
    for (auto it = p.cbegin(); it != p.cend(); ++it) r << it.key() + "=" + it.value();
    return r.join(' ');
}

QString usuarioPg() {
    const QString u = partes(conninfoAdmin()).value("user");
    // Falls back to the USER environment variable when the conninfo names no user.
    return u.isEmpty() ? qEnvironmentVariable("USER") : u;
}

QString senhaPg() {
    return partes(conninfoAdmin()).value("password");
}

// Opened once and reused for every CREATE and DROP until limparInstalacoes resets it.
Conexao& adminPg() {
    Estado& e = estado();
    if (!e.adminPg) {
        e.adminPg = std::make_unique<Conexao>(QStringLiteral("TesteAdmin"));
        e.adminPg->database = conninfoAdmin();
        e.adminPg->password = senhaPg();
        e.adminPg->open();
    }
    return *e.adminPg;
}

void executarAdmin(const QString& sql) {
    QSqlQuery q(adminPg().db());
    if (!q.exec(sql)) throw cobranca::ErroBanco(q.lastError().text());
}

// Example: prefix "tpl", process 4321, counter at 2 gives "cobranca_tpl_4321_3"; the process id
// keeps concurrent runs apart.
QString novoNomePg(const char* prefixo) {
    return QStringLiteral("cobranca_%1_%2_%3")
        .arg(prefixo)
        .arg(QCoreApplication::applicationPid())
        .arg(++estado().contador);
}

Instalacao criarPostgres(const OpcoesDemo& demo) {
    Estado& e = estado();
    const QString chave = chaveModelo(Motor::PostgreSQL, demo);
    if (!e.modelos.contains(chave)) {
        const QString modelo = novoNomePg("tpl");
        executarAdmin("CREATE DATABASE " + modelo);
        // Recorded before instalar runs, so the template is dropped at the end even when
        // installing it throws.
        e.bancosPg << modelo;
        cobranca::db::instalar(conninfoBanco(modelo), usuarioPg(), senhaPg(), e.senhaPapel, demo);
        e.modelos[chave] = modelo;
    }
    const QString banco = novoNomePg("t");
    // PostgreSQL refuses to copy a template that has other sessions connected to it.
    executarAdmin("CREATE DATABASE " + banco + " TEMPLATE " + e.modelos[chave]);
    e.bancosPg << banco;
    return {Motor::PostgreSQL, conninfoBanco(banco), usuarioPg(), senhaPg(), e.senhaPapel};
}

// --- SQLite -------------------------------------------------------------------------------------

void copiarPasta(const QString& de, const QString& para) {
    QDir().mkpath(para);
    for (const char* arquivo : kArquivos) {
        const QString destino = QDir(para).filePath(arquivo);
        if (!QFile::copy(QDir(de).filePath(arquivo), destino))
            throw cobranca::Erro(QStringLiteral("Não foi possível copiar a instalação para %1.").arg(para));
        // Owner read and write, so the copy is writable whatever permissions the template's files
        // carry.
        QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

Instalacao criarSqlite(const OpcoesDemo& demo) {
    Estado& e = estado();
    const QString chave = chaveModelo(Motor::SQLite, demo);
    if (!e.modelos.contains(chave)) {
        // Installed once per key as "modelo_N"; each call then copies it into a new
        // "instalacao_N".
        const QString modelo = raiz().filePath(QStringLiteral("modelo_%1").arg(++e.contador));
        cobranca::db::instalar("sqlite:" + modelo, e.usuario, e.senha, e.senhaPapel, demo);
        e.modelos[chave] = modelo;
    }
    const QString pasta = raiz().filePath(QStringLiteral("instalacao_%1").arg(++e.contador));
    copiarPasta(e.modelos[chave], pasta);
    return {Motor::SQLite, "sqlite:" + pasta, e.usuario, e.senha, e.senhaPapel};
}

} // namespace

std::vector<Motor> motores() {
    std::vector<Motor> m{Motor::SQLite};
    if (!conninfoAdmin().isEmpty()) m.push_back(Motor::PostgreSQL);
    return m;
}

std::string nomeMotor(const ::testing::TestParamInfo<Motor>& info) {
    return info.param == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

// Example: servidor "sqlite:/tmp/x", usuario "TESTE", empresa 1 gives four CRLF-separated lines
// ending "DEFAULT COMPANY=1".
QString Instalacao::textoConexao(int empresa) const {
    return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4")
        .arg(servidor, usuario, senha)
        .arg(empresa);
}

QString arquivoConfiguracao() {
    return raiz().filePath("cobranca.conf");
}

void configurarSenhaPapel(const QString& senhaPapel) {
    Estado& e = estado();
    const QString caminho = arquivoConfiguracao();
    // Set on every call, even when the file is not rewritten.
    qputenv("COBRANCA_CONFIG", QFile::encodeName(caminho));
    if (e.senhaPapelGravada == senhaPapel && QFile::exists(caminho)) return;
    // Loads the existing file first so only the role password changes.
    cobranca::Configuracao cfg = cobranca::Configuracao::carregar(caminho);
    cfg.definir(cobranca::Configuracao::SenhaPapel, senhaPapel);
    cfg.salvar(caminho);
    e.senhaPapelGravada = senhaPapel;
}

Instalacao criarInstalacao(Motor motor, const OpcoesDemo& demo) {
    Instalacao inst = motor == Motor::SQLite ? criarSqlite(demo) : criarPostgres(demo);
    configurarSenhaPapel(inst.senhaPapel);
    return inst;
}

std::unique_ptr<Conexao> conectar(const Instalacao& inst, int empresa) {
    // The library's own session set-up, run by an instance that nothing else uses.
    static cobranca::TGlobal_Library sessao;
    configurarSenhaPapel(inst.senhaPapel);
    auto c = std::make_unique<Conexao>(QStringLiteral("Teste"));
    c->database = inst.servidor;
    c->userName = inst.usuario;
    c->password = inst.senha;
    c->setParametro("DEFAULT COMPANY", QString::number(empresa));
    c->afterConnect = [](Conexao& con) { sessao.DBXConnectionAfterConnect(con); };
    c->open();
    return c;
}

void limparInstalacoes() {
    Estado& e = estado();
    if (!e.bancosPg.isEmpty()) {
        try {
            // The first failing drop ends the loop; the error is only printed so the folders and
            // connection below are still released.
            for (const QString& banco : e.bancosPg)
                executarAdmin("DROP DATABASE IF EXISTS " + banco + " WITH (FORCE)");
        } catch (const std::exception& ex) {
            fprintf(stderr, "aviso: bancos de teste não removidos: %s\n", ex.what());
        }
        e.bancosPg.clear();
    }
    // Reset after the drops, which need it.
    e.adminPg.reset();
    e.modelos.clear();
    e.raiz.reset();
}

void executar(cobranca::Conexao& con, const QString& sql, Parametros parametros) {
    cobranca::Consulta q(con, sql);
    for (const auto& [n, v] : parametros) q.bind(n, v);
    q.exec();
}

QVariant valor(cobranca::Conexao& con, const QString& sql, Parametros parametros) {
    cobranca::Consulta q(con, sql);
    for (const auto& [n, v] : parametros) q.bind(n, v);
    q.exec();
    return q.next() ? q.valor(0) : QVariant();
}

bool salvarCaptura(QWidget& w, const QString& nome) {
    // Lets pending paint events run so the grab shows the widget's current state.
    QCoreApplication::processEvents();
    return w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(nome));
}

} // namespace teste
