/*
 * Turns one portable SQL installation script into the statements an engine runs. dividirComandos
 * scans the text one character at a time, keeping quoted strings, dollar-quoted bodies and trigger
 * bodies intact while splitting at the remaining semicolons. adaptarComando then rewrites each
 * piece for PostgreSQL or SQLite, sometimes into two statements. lerScript loads the script text,
 * so the order of calls is read, split, then adapt each statement.
 */
#include "db/ddl.h"

#include "session/erros.h"

#include <QFile>
#include <QRegularExpression>

namespace cobranca::db {

QStringList dividirComandos(const QString& script) {
    QStringList comandos;
    QString atual;
    const qsizetype n = script.size();
    // Closes the statement being built. Its text is trimmed, and an empty result is dropped, so
    // ";;", a trailing ";" or a script of only comments adds nothing.
    auto fechar = [&] {
        const QString c = atual.trimmed();
        if (!c.isEmpty()) comandos << c;
        atual.clear();
    };
    static const QRegularExpression inicioGatilho(QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+)?TRIGGER\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fimGatilho(QStringLiteral("\\bEND\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        // Drops a line comment up to its newline and keeps a single newline in its place, so the
        // words on either side of the comment stay apart. A comment on the last line runs to the
        // end of the script.
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            const qsizetype fim = script.indexOf('\n', i);
            i = fim < 0 ? n : fim;
            atual += '\n';
            continue;
        }
        // Copies a quoted string whole, so a ";" inside it never splits the statement. A doubled
        // '' is an escaped quote and does not end the string; for example, 'it''s;' is copied as
        // one piece. An unterminated quote runs to the end of the script.
        if (c == '\'') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == '\'' && j + 1 < n && script[j + 1] == '\'') {
                    j += 2;
                    continue;
                }
                if (script[j] == '\'') break;
                ++j;
            }
            atual += script.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == '$') {
            // A dollar-quoted body ($$ … $$ or $tag$ … $tag$) of a PostgreSQL routine.
            static const QRegularExpression marca(QStringLiteral("\\$[A-Za-z_]*\\$"));
            // The match is anchored at i, so only a "$" that opens a $$ or $tag$ marker starts a
            // body. Any other "$" falls through and is copied as an ordinary character.
            const auto m = marca.match(script, i, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                // The same marker closes the body, searched for after the opening one. Without a
                // closing marker, the body runs to the end of the script. i is set one short
                // because the loop increments it.
                const qsizetype fim = script.indexOf(m.captured(), i + m.capturedLength());
                const qsizetype ate = fim < 0 ? n : fim + m.capturedLength();
                atual += script.mid(i, ate - i);
                i = ate - 1;
                continue;
            }
        }
        if (c == ';') {
            // Inside a SQLite trigger only the ";" after END closes the statement.
            if (inicioGatilho.match(atual).hasMatch() && !fimGatilho.match(atual.trimmed()).hasMatch()) {
                atual += c;
                continue;
            }
            fechar();
            continue;
        }
        atual += c;
    }
    // Flushes a last statement that has no closing ";".
    fechar();
    return comandos;
}

// For PostgreSQL, only the word BLOB changes, and always into one statement.
QStringList adaptarComando(const QString& comando, Motor motor) {
    if (motor == Motor::PostgreSQL) {
        QString c = comando;
        static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
        c.replace(blob, QStringLiteral("BYTEA"));
        return {c};
    }
    static const QRegularExpression sequencia(QStringLiteral("^CREATE\\s+SEQUENCE\\s+([A-Z_]+\\.[A-Z_0-9]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // For SQLite, a sequence becomes a one-column table holding a single row that starts at 0, so
    // this case returns two statements.
    if (const auto m = sequencia.match(comando); m.hasMatch())
        return {QStringLiteral("CREATE TABLE %1 (VALOR INTEGER NOT NULL)").arg(m.captured(1)),
                QStringLiteral("INSERT INTO %1 (VALOR) VALUES (0)").arg(m.captured(1))};
    static const QRegularExpression indice(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+([A-Z_0-9]+)\\s+ON\\s+([A-Z_]+)\\.([A-Z_0-9]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString c = comando;
    // Moves the schema from the table onto the index name. For example, "CREATE UNIQUE INDEX IX_A
    // ON S.T" becomes "CREATE UNIQUE INDEX S.IX_A ON T".
    if (const auto m = indice.match(c); m.hasMatch())
        c.replace(m.capturedStart(), m.capturedLength(),
                  QStringLiteral("CREATE %1INDEX %2.%3 ON %4")
                      .arg(m.captured(1), m.captured(3), m.captured(2), m.captured(4)));
    static const QRegularExpression decimal(
        QStringLiteral("\\bNUMERIC\\s*\\(\\s*\\d+\\s*,\\s*[1-9]\\d*\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only NUMERIC with a nonzero scale turns into REAL. NUMERIC(10,2) becomes REAL, while
    // NUMERIC(10,0) stays exact.
    c.replace(decimal, QStringLiteral("REAL"));
    return {c};
}

QString lerScript(const QString& recurso) {
    QFile f(recurso);
    // A script that cannot be opened throws Erro naming the resource.
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Script de instalação %1 não encontrado.").arg(recurso));
    // The script is decoded as UTF-8, so accented names in the text survive.
    return QString::fromUtf8(f.readAll());
}

} // namespace cobranca::db
