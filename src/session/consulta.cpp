/*
 * Runs one SQL statement on a query reserved from the connection in the constructor and handed
 * back in the destructor. The constructor finds the statement's `:name` placeholders once per
 * distinct text. `bind` records each name it sets, and `exec` refuses to run while any expected
 * name is still unbound. A failed run becomes ErroBancoOcupado or ErroBanco. For SQLite,
 * `paraMotor` binds dates as text, and `paraData`/`paraDataHora` read either form back.
 */
#include "session/consulta.h"

#include "session/conexao.h"
#include "session/erros.h"
#include "session/marcas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace cobranca {

namespace {
// Placeholder lists per statement text; statements are few and fixed, so this stays small.
QHash<QString, QStringList>& cachePlaceholders() {
    static QHash<QString, QStringList> c;
    return c;
}

bool inicioNome(QChar c) {
    return c.isLetter() || c == '_';
}
bool parteNome(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}
} // namespace

QList<MarcaSql> marcasSql(const QString& sql) {
    QList<MarcaSql> marcas;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quoted run is skipped up to the next identical quote; a doubled quote simply closes
        // and reopens it, so the text inside still yields no marks.
        if (c == '\'' || c == '"') {
            const qsizetype fim = sql.indexOf(c, i + 1);
            // An unclosed quote ends the scan, so no colon after it becomes a mark.
            if (fim < 0) break;
            i = fim;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // A `--` comment runs to the end of its line; without a newline the rest of the text
            // is comment.
            const qsizetype fim = sql.indexOf('\n', i);
            if (fim < 0) break;
            i = fim;
        } else if (c == ':') {
            // Both colons of `::` are consumed, so in `x::date` the word `date` is not a
            // placeholder.
            if (i + 1 < n && sql[i + 1] == ':') {
                ++i; // a PostgreSQL cast
                continue;
            }
            if (i + 1 < n && inicioNome(sql[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && parteNome(sql[j])) ++j;
                // Example: in "WHERE A = :Chave" the colon is at 10 and the name ends at 16,
                // giving {10, 6, "Chave"}.
                marcas.append({i, j - i, sql.mid(i + 1, j - i - 1)});
                // Set to the last name character so the loop's ++i resumes right after the name.
                i = j - 1;
            }
        }
    }
    return marcas;
}

QStringList Consulta::placeholders(const QString& sql) {
    QStringList nomes;
    for (const MarcaSql& m : marcasSql(sql))
        if (!nomes.contains(m.nome)) nomes << m.nome;
    return nomes;
}

Consulta::Consulta(Conexao& conexao, QString sql) : conexao_(conexao), sql_(std::move(sql)) {
    auto& cache = cachePlaceholders();
    auto it = cache.constFind(sql_);
    // The cache is keyed by the full text, so each distinct statement is scanned once per process.
    if (it == cache.constEnd()) it = cache.insert(sql_, placeholders(sql_));
    esperados_ = QSet<QString>(it->begin(), it->end());
    // The same `doCache_` is passed to `devolver` in the destructor.
    q_ = conexao_.reservar(sql_, doCache_);
}

Consulta::~Consulta() {
    if (q_) conexao_.devolver(sql_, q_, doCache_);
}

Consulta& Consulta::bind(const QString& nome, const QVariant& valor) {
    // Names compare case-sensitively; an unknown name throws before anything is bound.
    if (!esperados_.contains(nome))
        throw Erro(QStringLiteral("Parâmetro :%1 não existe na instrução.").arg(nome));
    q_->bindValue(":" + nome, paraMotor(valor));
    ligados_.insert(nome);
    return *this;
}

// Positional binds are not recorded in `ligados_`, so the unbound check in `exec` covers named
// placeholders only.
Consulta& Consulta::bind(int posicao, const QVariant& valor) {
    q_->bindValue(posicao, paraMotor(valor));
    return *this;
}

// SQLite keeps dates as ISO text, so comparisons and date() work on what was bound.
QVariant Consulta::paraMotor(const QVariant& valor) const {
    // Nulls pass through untouched so their type survives. A QDateTime becomes "yyyy-MM-dd
    // HH:mm:ss" text, losing milliseconds and zone.
    if (conexao_.motor() != Motor::SQLite || valor.isNull()) return valor;
    if (valor.typeId() == QMetaType::QDate) return valor.toDate().toString(Qt::ISODate);
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    return valor;
}

Consulta& Consulta::exec() {
    // Checked before the execution is registered or sent, so a missing value never reaches the
    // database.
    for (const QString& nome : esperados_)
        if (!ligados_.contains(nome))
            throw Erro(QStringLiteral("Parâmetro :%1 sem valor na instrução.").arg(nome));
    conexao_.registrarExecucao(sql_);
    if (!q_->exec()) {
        const QSqlError e = q_->lastError();
        // The failed result is finished before throwing, so the query handed back in the
        // destructor holds no active result.
        q_->finish();
        if (conexao_.ocupado(e)) throw ErroBancoOcupado(Conexao::mensagemOcupado(e));
        throw ErroBanco(e.text());
    }
    return *this;
}

bool Consulta::next() {
    return q_->next();
}

QVariant Consulta::valor(int coluna) const {
    return q_->value(coluna);
}

QVariant Consulta::valor(const QString& coluna) const {
    const int i = q_->record().indexOf(coluna);
    if (i < 0) throw Erro(QStringLiteral("Campo \"%1\" não encontrado.").arg(coluna));
    return q_->value(i);
}

QString Consulta::texto(const QString& coluna) const {
    const QVariant v = valor(coluna);
    // A null reads as an empty string, indistinguishable from stored empty text.
    return v.isNull() ? QString() : v.toString();
}

double Consulta::numero(const QString& coluna) const {
    const QVariant v = valor(coluna);
    // A null reads as 0.0, indistinguishable from a stored zero.
    return v.isNull() ? 0.0 : v.toDouble();
}

QSqlRecord Consulta::registro() const {
    return q_->record();
}

int Consulta::linhasAfetadas() const {
    return q_->numRowsAffected();
}

QDate paraData(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString();
    // Only the first 10 characters are parsed, so SQLite text "yyyy-MM-dd HH:mm:ss" gives its
    // date; unparsable text gives an invalid QDate.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QDateTime paraDataHora(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QString s = v.toString();
    // The space becomes `T` so SQLite's "yyyy-MM-dd HH:mm:ss" parses as ISO; left(19) drops
    // fractions. Date-only text fails that parse and falls back to midnight.
    s.replace(' ', 'T');
    QDateTime d = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(s.left(10), Qt::ISODate).startOfDay();
    return d;
}

} // namespace cobranca
